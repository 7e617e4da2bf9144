/*
 * Picks lines of one requisition to be ordered and hands them over in gcolForOrder. Entering a row
 * of the RIV list loads its lines and the items of other suppliers. Typed figures go through
 * validateCell, which keeps quantity, packing and percentage in step and then calls DeductTotal
 * for the group's parent row. The cells themselves are the state: columns of width 0 hold the
 * tick, the group and the order mark, and cmdOK_Click reads them back. m_filling and m_loading
 * hold back the grids' own events while code fills them.
 */
#include "purchasing/frmListRIV.h"

#include "Decimal.h"
#include "purchasing/PurchasingSupport.h"
#include "startup/InputHelpers.h"
#include "startup/modInventory.h"
#include "ui/FlexGrid.h"
#include "ui/Ui.h"
#include "ui/WaitCursor.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <algorithm>

INV_REGISTER_WINDOW(frmListRIV)

using namespace modInventory;
using purchasing::colours::LightBlue;
using purchasing::colours::LightGreen;
using purchasing::colours::Pink;

namespace {

// In cCheckMark a star means ticked, in cOnPO already on an order; an empty cell means it is not.
const QString kTickMark = QStringLiteral("*");

// At this client the order form can be searched, the RIV number and order form narrow the list,
// and cmdOK_Click does not refuse lines marked as already ordered.
bool atQ7TX()
{
    return gstrClientName == QLatin1String("Q7TX");
}

QString percentText(double v)
{
    // Ties go to the even digit: 12.125 gives 12.12 and 12.375 gives 12.38.
    return QString::number(decimal::roundHalfEven(v, 2), 'f', 2);
}

// A whole number, empty for 0.
QString packsText(double v)
{
    // Zero is tested after rounding, so 0.4 gives an empty text too.
    const double r = decimal::roundHalfEven(v, 0);
    return r == 0 ? QString() : QString::number(r, 'f', 0);
}

// A number as the cells show it, without trailing zeros.
QString plain(double v)
{
    // Fifteen significant digits hide the binary remainder: 0.1 + 0.2 reads 0.3.
    return QString::number(v, 'g', 15);
}

// A generic group ID that names no group.
bool noGroup(const QString& id)
{
    const QString t = id.trimmed();
    return t.isEmpty() || t == QLatin1String("0");
}

} // namespace

frmListRIV::frmListRIV(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    purchasing::paintSwatch(shpParent, LightGreen);
    purchasing::paintSwatch(shpOrdered, LightBlue);
    flexMSHRIV->setSelectionByRow(true);
    flexMSHRIV->setSelectionMode(QAbstractItemView::SingleSelection);
    flexMSHRIV->horizontalHeader()->setStretchLastSection(true);
    connect(flexMSHRIV, &ui::FlexGrid::RowColChange, this, [this] {
        // Refilling the list can move its current row. m_filling keeps that from loading details;
        // whoever refilled the list loads them afterwards.
        if (!m_filling) run(QStringLiteral("flexMSHRIV_EnterCell"), [&] { headerEntered(); });
    });
    wireHandlers();
    // The picker does not see its controls' keys first: Esc closes it only while none has the focus.
    setEscapeOnlyUnfocused();
}

// ------------------------------------------------------------------------- arithmetic

double frmListRIV::GetPercent(double Qty, double Packing, double Requested)
{
    if (Qty <= 0) return 0;
    if (Requested <= 0) return Packing * 100;
    // Qty counts packs and Requested counts pieces: 5 packs of 12 against 80 pieces give 75.
    return Qty * Packing / Requested * 100;
}

double frmListRIV::GetPackingQty(double Packing, double Quantity)
{
    // A packing of zero or less counts as 1 instead of becoming the divisor, so 30 pieces are then
    // 30 packs.
    if (Packing <= 0 || !decimal::representable(Packing) || !decimal::representable(Quantity)) Packing = 1;
    // Decided on the decimal value: 30 pieces in packs of 4 are 8 packs, 0.3 x 10 in packs of 3 one.
    const decimal::Fixed q = decimal::fromDouble(Quantity), p = decimal::fromDouble(Packing);
    // Both figures carry the fixed-point scale and the division cancels it, so q is scaled once
    // more beforehand to keep the decimals of the quotient. The ceiling then fills the last pack:
    // 25 pieces in packs of 10 are 2.5, so 3.
    return decimal::toDouble(decimal::ceiling(decimal::divHalfEven(q * decimal::kScale, p)));
}

// Percent of Total in pieces, then in whole packs: 50 percent of 100 is 50 pieces, in packs of 12
// about 4.17, so 5 packs. Rounding up can thus order more than the percentage asked for.
double frmListRIV::GetQuantity(double Percent, double Total, double Packing)
{
    return GetPackingQty(Packing, Percent / 100 * Total);
}

// Fails at the first ticked line with a code whose For Order is blank or 0. Lines without a tick
// or a code do not count, so unticking a line is enough to get past it.
bool frmListRIV::EntryOK() const
{
    for (int r = 1; r < flexMSHDetails->Rows(); ++r)
        if (!flexMSHDetails->CellText(r, cCode).isEmpty() && flexMSHDetails->CellText(r, cCheckMark) == kTickMark
            && modTools::Val(flexMSHDetails->CellText(r, cForOrder)) == 0)
            return false;
    return true;
}

// ------------------------------------------------------------------------- opening

RIVListFilter frmListRIV::listFilter() const
{
    RIVListFilter f;
    f.upTo = dp->date();
    f.locationId = LocationID;
    f.supplierId = SupplierID;
    f.rivSupplier = IsRIVSupplier;
    // For other clients these two fields keep the defaults of RIVListFilter.
    if (atQ7TX()) {
        f.rivNumber = RIVNumber;
        f.orderForm = txtOF->text().remove(QLatin1Char('\'')).trimmed();
    }
    return f;
}

void frmListRIV::Form_Load()
{
    line(100);
    // Stays set until Form_Activate, so that entering cells during the load does not yet decide
    // whether OK is enabled.
    m_loading = true;
    setWindowTitle(Title);
    frameOrderForm->setVisible(atQ7TX() && SearchOrderForm);
    fraOther->setVisible(false);
    dp->setDate(QDate::currentDate());
    if (atQ7TX()) {
        // The order form must be in its box before LoadHeader, because listFilter reads it from
        // there and not from OFNumber.
        txtOF->setText(OFNumber);
        txtOFLocation->setText(OFLocation);
        chkOrderForm->setChecked(!OFNumber.isEmpty());
        txtOF->setEnabled(chkOrderForm->isChecked());
        cmdOF->setEnabled(chkOrderForm->isChecked());
    }
    line(102);
    InitializeHeader();
    LoadHeader();
    line(104);
    InitializeDetails();
    loadDetails(headerRecord());
    line(106);
    InitializeOtherDetails();
    LoadOtherDetails(headerRecord());
    line(108);
    // RIVNumber was an input up to here, since listFilter reads it for both loads above. From now
    // on it is an output that cmdOK_Click fills, so it must not be cleared any earlier.
    RIVNumber.clear();
    Recordnumber = 0;
    TheresEntry = false;
    adjustSize();
}

void frmListRIV::Form_Activate()
{
    m_loading = false;
}

void frmListRIV::InitializeHeader()
{
    m_filling = true;
    // One blank line stands in for an empty list; its empty record number becomes record 0 in
    // loadDetails.
    flexMSHRIV->gridModel()->reset({QStringLiteral("RIV #"), QStringLiteral("RecordNumber")}, {QVariantList{QString(), QString()}});
    // The record number sits in a column of width 0, where headerRecord reads it.
    flexMSHRIV->setColWidth(1, 0);
    m_filling = false;
}

void frmListRIV::LoadHeader()
{
    const RIVListFilter f = listFilter();
    const db::Rows rows = EP ? sp_Inv_List_RIV_EP(Connection(), f) : sp_Inv_List_RIV(Connection(), f);
    if (rows.isEmpty()) {
        InitializeHeader();
        return;
    }
    m_filling = true;
    std::vector<QVariantList> lines;
    for (const db::Row& r : rows) lines.push_back({r.text(QStringLiteral("RIVNumber")), QString::number(r.int64(QStringLiteral("RecordNumber")))});
    flexMSHRIV->gridModel()->reset({QStringLiteral("RIV #"), QStringLiteral("RecordNumber")}, std::move(lines));
    flexMSHRIV->setColWidth(1, 0);
    // The first requisition becomes the current one while m_filling is still set, so its lines are
    // not loaded from here. Form_Load and reloadAll do that after this method returns.
    flexMSHRIV->setRow(1);
    m_filling = false;
    SetGridFocusColors(*flexMSHRIV, true);
}

QString frmListRIV::headerRecord() const
{
    // The caption counts as a row, so fewer than 2 means there is no requisition.
    if (flexMSHRIV->Rows() < 2) return QString();
    return flexMSHRIV->TextMatrix(flexMSHRIV->Row(), 1);
}

void frmListRIV::InitializeDetails()
{
    ui::GridEntry& g = *flexMSHDetails;
    g.ResetGrid();
    g.setCols(cCount);
    g.setRows(2);
    g.setFixedCols(0);
    g.setFormatString(QStringLiteral("  |<Description |<Code |>For Order |>Requested |>%  |>Packing |>PO Qty |<PO # |<Generic |<GenericID |"
                                     "Check Mark |Qty Total |Parent |UnitCost | Sequence #"));
    // The format string gives this column neither the spaced caption nor an alignment mark, so the
    // caption and the right alignment of heading and cells are set by hand.
    g.setTextMatrix(0, cUnitCost, QStringLiteral("Unit Cost"));
    g.grid()->gridModel()->setHeaderAlignment(cUnitCost, Qt::AlignRight | Qt::AlignVCenter);
    g.grid()->gridModel()->setAlignment(cUnitCost, Qt::AlignRight | Qt::AlignVCenter);
    // W, a ninth of the grid: the description four of them less 400 twips, the figures one each;
    // the requested quantity keeps the grid's own width, the percentage and the rest are hidden.
    const int W = std::max(g.width(), g.minimumWidth()) / 9;
    // Every width starts at 0, so a column not named below stays hidden. The cells that hold the
    // marks depend on this.
    for (int c = 0; c < cCount; ++c) g.setColWidth(c, 0);
    g.setColWidth(cCheck, ui::FlexGrid::twips(300));
    g.setColWidth(cCode, W);
    g.setColWidth(cDescription, 4 * W - ui::FlexGrid::twips(400));
    for (int c : {cForOrder, cPacking, cPOQty, cUnitCost}) g.setColWidth(c, W);
    g.setColWidth(cRequested, g.grid()->horizontalHeader()->defaultSectionSize());
    g.setColWidth(cSequence, ui::FlexGrid::twips(1000));
    // Quantity, packing and cost are open for typing. The percentage stays locked until
    // headerEntered opens it, which it does only when an earlier choice is shown again.
    for (int c = 0; c < cCount; ++c) g.SetColumnLock(c, !(c == cForOrder || c == cPacking || c == cUnitCost));
    // No minus in a quantity or packing; the cost takes a plain amount.
    g.SetColumnFilter(cForOrder, 3);
    g.SetColumnFilter(cPercent, 2);
    g.SetColumnFilter(cPacking, 3);
    g.SetColumnFilter(cUnitCost, 3);
    g.SetColumnMaxLength(cForOrder, 12);
    g.SetColumnMaxLength(cPercent, 6);
    g.SetColumnMaxLength(cPacking, 6);
    g.SetColumnMaxLength(cUnitCost, 15);
}

void frmListRIV::loadDetails(const QString& RecNo)
{
    ui::WaitCursor busy;
    InitializeDetails();
    // A blank or non-numeric text becomes record 0.
    const qint64 record = RecNo.trimmed().isEmpty() ? 0 : RecNo.trimmed().toLongLong();
    const RIVListFilter f = listFilter();
    db::Connection& c = Connection();
    const db::Rows records = EP ? sp_Inv_List_RIV_Details_EP(c, record, f) : sp_Inv_List_RIV_Details(c, record, f);
    // The grid then stays as InitializeDetails left it, with its captions and one blank row.
    if (records.isEmpty()) return;

    // One grid row while it is being built. The rows are gathered here first because a later
    // record of the same group can still change an earlier row; the model then gets them in one
    // go, and the flags are applied as lock and colour afterwards.
    struct Line {
        QStringList cells;
        bool parent = false;
        bool editable = false;
        bool requested = false;
    };
    std::vector<Line> lines;
    auto blank = [] { return QStringList(cCount, QString()); };
    const bool wixo = gstrClientName == QLatin1String("WIXO");
    // The requested item of a line: its request and, once ordered, the order's quantity and number.
    auto request = [&](Line& l, const db::Row& r) {
        const double forOrder = r.number(QStringLiteral("For Order")), poQty = r.number(QStringLiteral("PO Qty."));
        l.cells[cCheckMark] = l.cells[cParent] = kTickMark;
        l.cells[cForOrder] = l.cells[cQtyTotal] = l.cells[cRequested] = plain(forOrder);
        // The requisition line's cost and sequence, as a plain line's: the order prices the item
        // by them and ties its line to the requisition line.
        l.cells[cUnitCost] = plain(r.money(QStringLiteral("UnitCost")).toDouble());
        l.cells[cSequence] = QString::number(r.int64(QStringLiteral("SequenceNumber")));
        l.requested = true;
        l.editable = true;
        // For an item of a group any ordered quantity is enough to close it: the tick goes and the
        // row is locked. A plain line is closed only once the ordered quantity reaches the
        // requested one.
        if (poQty > 0) {
            l.cells[cPOQty] = plain(poQty);
            l.cells[cPONumber] = r.text(QStringLiteral("PO #"));
            l.cells[cOnPO] = kTickMark;
            l.cells[cCheckMark].clear();
            l.cells[cParent].clear();
            l.editable = false;
        }
    };
    // Compared with the latest group only, so the records of one group must arrive without another
    // group between them: A, A, B gives two blocks, while A, B, A would list A twice. Plain lines
    // in between do no harm, as they leave this value alone.
    QString lastGroup;
    for (const db::Row& r : records) {
        const QString group = r.text(QStringLiteral("GenericID"));
        const QString code = r.text(QStringLiteral("Code"));
        if (noGroup(group)) {
            Line l{blank()};
            const double forOrder = r.number(QStringLiteral("For Order")), poQty = r.number(QStringLiteral("PO Qty."));
            l.cells[cCode] = code;
            l.cells[cDescription] = r.text(QStringLiteral("Description"));
            l.cells[cPacking] = QString::number(r.integer(QStringLiteral("Packing")));
            l.cells[cGenericID] = group;
            l.cells[cCheckMark] = l.cells[cParent] = kTickMark;
            // At this client the cell offers what is still open: 100 requested with 40 ordered
            // shows 60, elsewhere 100. cRequested holds 100 in both cases, so percentages refer to
            // the whole request.
            l.cells[cForOrder] = plain(wixo ? forOrder - poQty : forOrder);
            l.cells[cQtyTotal] = l.cells[cRequested] = plain(forOrder);
            l.cells[cUnitCost] = plain(r.money(QStringLiteral("UnitCost")).toDouble());   // as stored, never rounded for the cell
            l.cells[cSequence] = QString::number(r.int64(QStringLiteral("SequenceNumber")));
            l.editable = l.requested = true;
            // Ordered in full (or more): shown as already on an order.
            if (poQty > 0 && poQty >= forOrder) {
                l.cells[cPOQty] = plain(poQty);
                l.cells[cPONumber] = r.text(QStringLiteral("PO #"));
                // This mark makes flexMSHDetails_EnterCell lock the row again each time it is
                // entered. With the tick cleared as well, EntryOK and cmdOK_Click pass the line
                // over.
                l.cells[cOnPO] = kTickMark;
                l.cells[cCheckMark].clear();
                l.cells[cParent].clear();
                l.editable = false;
            }
            lines.push_back(std::move(l));
        } else if (group != lastGroup) {
            lastGroup = group;
            const db::Rows items = EP ? sp_Inv_List_RIV_Details_GLCode_Only_EP(c, group)
                                      : sp_Inv_List_RIV_Details_GLCode_Only(c, group, SupplierID);
            // A group that brings no items gets no parent row either.
            if (items.isEmpty()) continue;
            const QString name = items.first().text(QStringLiteral("GenericName"));
            Line parent{blank()};
            parent.parent = true;
            parent.cells[cCode] = parent.cells[cGenericID] = group;
            parent.cells[cDescription] = parent.cells[cGeneric] = name;
            // cQtyTotal of the parent is the figure in pieces against which groupTotal and
            // DeductTotal measure the items below it.
            parent.cells[cForOrder] = parent.cells[cQtyTotal] = parent.cells[cRequested] = plain(r.number(QStringLiteral("For Order")));
            // isParent goes by this T. Such a row takes no tick and no typed figure.
            parent.cells[cUnitCostFlag] = QStringLiteral("T");
            lines.push_back(std::move(parent));
            for (const db::Row& item : items) {
                Line l{blank()};
                l.cells[cCode] = item.text(QStringLiteral("Code"));
                l.cells[cDescription] = QStringLiteral("    ") + item.text(QStringLiteral("Description"));
                l.cells[cPacking] = QString::number(item.integer(QStringLiteral("Packing")));
                l.cells[cGenericID] = group;
                l.cells[cGeneric] = name;
                // Only the item named by the record comes ticked and open. The others of the group
                // are listed as a choice, unticked and locked until setChecked opens them.
                if (l.cells[cCode] == code) request(l, r);
                lines.push_back(std::move(l));
            }
        } else {
            // Another line of the group shown last: its requested item among the group's rows.
            for (Line& l : lines)
                if (!l.parent && l.cells[cCode] == code) request(l, r);
        }
    }
    if (lines.empty()) return;

    ui::GridEntry& g = *flexMSHDetails;
    ui::GridModel* model = g.grid()->gridModel();
    QStringList captions;
    for (int col = 0; col < cCount; ++col) captions << model->caption(col);
    std::vector<QVariantList> values;
    values.reserve(lines.size());
    for (const Line& l : lines) values.emplace_back(l.cells.begin(), l.cells.end());
    g.setRedraw(false);
    model->reset(captions, std::move(values));
    const QIcon checked = purchasing::tickPicture(true), unchecked = purchasing::tickPicture(false);
    for (int i = 0; i < int(lines.size()); ++i) {
        const Line& l = lines[size_t(i)];
        // The lock counts the caption as row 0, while pictures and colours go to the model, which
        // counts lines from 0.
        const int row = i + 1;
        g.SetRowLock(row, !l.editable);
        // A parent row is green and has no box, and a line already on an order has no box either.
        // A line with an order number turns blue, and cmdOK_Click looks for that colour.
        if (l.parent) model->setRowBackColor(i, LightGreen);
        else if (l.cells[cOnPO].isEmpty()) model->setCellPicture(i, cCheck, l.cells[cCheckMark] == kTickMark ? checked : unchecked);
        if (!l.cells[cPONumber].isEmpty()) model->setRowBackColor(i, LightBlue);
    }
    g.setRedraw(true);
    // Put back rather than cleared: during Form_Load the flag was already set and has to stay so
    // until Form_Activate.
    const bool quiet = m_loading;
    m_loading = true;
    g.setRow(1);
    g.setCol(cDescription);
    m_loading = quiet;
}

void frmListRIV::InitializeOtherDetails()
{
    ui::GridEntry& g = *geList;
    g.ResetGrid();
    g.setCols(8);
    g.setRows(2);
    g.setFixedCols(1);
    g.setFormatString(QStringLiteral("  |<Code  |<GL Code  |<Description |<SupplierID|<Supplier Name               |<For Order|<Packing "));
    // In twips, except the first, which goes to the grid unconverted.
    const int widths[8] = {18, 1000, 1200, 3000, 1000, 3000, 1000, 1000};
    for (int c = 0; c < 8; ++c) g.setColWidth(c, c == 0 ? widths[c] : ui::FlexGrid::twips(widths[c]));
    for (int c = 1; c < 8; ++c) g.SetColumnLock(c, true);
    // Moving an item to this supplier changes the item master: only with its right.
    g.SetColumnButton(4, isMaster ? 1 : 0);
}

void frmListRIV::LoadOtherDetails(const QString& RecNo)
{
    const qint64 record = RecNo.trimmed().isEmpty() ? 0 : RecNo.trimmed().toLongLong();
    const db::Rows rows = sp_Inv_List_RIV_OtherSupplier(Connection(), record, SupplierID);
    InitializeOtherDetails();
    if (rows.isEmpty()) return;
    ui::GridModel* model = geList->grid()->gridModel();
    QStringList captions;
    for (int col = 0; col < 8; ++col) captions << model->caption(col);
    std::vector<QVariantList> values;
    for (const db::Row& r : rows)
        values.push_back({QString(), r.text(QStringLiteral("Code")), r.text(QStringLiteral("GLCode")), r.text(QStringLiteral("Description")),
                          r.text(QStringLiteral("SupplierID")), r.text(QStringLiteral("SupplierName")), plain(r.number(QStringLiteral("ForOrder"))),
                          QString::number(r.integer(QStringLiteral("Packing")))});
    model->reset(captions, std::move(values));
}

// The list's change event is held back while it refills, so both detail grids are loaded here by
// hand. The list must come first, because headerRecord reads its current row.
void frmListRIV::reloadAll()
{
    LoadHeader();
    loadDetails(headerRecord());
    LoadOtherDetails(headerRecord());
}

// Loads both grids for the requisition under the cursor, then lays the opener's earlier choice
// over the lines. The order matters: loadDetails rebuilds the grid and would wipe out anything
// laid on it before.
void frmListRIV::headerEntered()
{
    line(100);
    SetGridFocusColors(*flexMSHRIV, true);
    loadDetails(headerRecord());
    LoadOtherDetails(headerRecord());
    line(102);
    // Without an earlier choice the lines stand as loaded and the percentage stays locked.
    if (gcolForOrder.Count() == 0) return;
    // The opener's earlier choice, shown as chosen again.
    ui::GridEntry& g = *flexMSHDetails;
    ui::GridModel* model = g.grid()->gridModel();
    g.setRedraw(false);
    for (const auto& item : gcolForOrder) {
        for (int row = 1; row < g.Rows(); ++row) {
            if (g.CellText(row, cCode) != item->ItemID) continue;
            g.setCellText(row, cForOrder, plain(item->ForOrderQuantity));
            g.setCellText(row, cPacking, plain(item->Packing));
            g.setCellText(row, cPercent, packsText(GetPercent(item->ForOrderQuantity, item->Packing, modTools::Val(g.CellText(row, cRequested)))));
            g.setCellText(row, cCheckMark, kTickMark);
            g.setCellText(row, cParent, kTickMark);
            // Lines come locked unless they were requested, so a line chosen earlier has to be
            // opened for typing again.
            g.SetRowLock(row, false);
            model->setCellPicture(row - 1, cCheck, purchasing::tickPicture(true));
            for (int col = 1; col < cCount; ++col) model->setCellBackColor(row - 1, col, Pink);
            DeductTotal(row);
        }
    }
    // From here a percentage may be typed as well.
    g.SetColumnLock(cPercent, false);
    g.setRow(1);
    g.setCol(cDescription);
    g.setRedraw(true);
}

// ------------------------------------------------------------------------- header and date

void frmListRIV::dp_Change()
{
    // The date is the upper limit in listFilter, so a new one can change the list and with it the
    // lines below.
    reloadAll();
}

void frmListRIV::dp_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    if (KeyCode == 13) flexMSHRIV->setFocus();
}

void frmListRIV::flexMSHRIV_Click()
{
    headerEntered();
}

void frmListRIV::flexMSHRIV_GotFocus()
{
    SetGridFocusColors(*flexMSHRIV, true);
}

void frmListRIV::flexMSHRIV_LostFocus()
{
    SetGridFocusColors(*flexMSHRIV, false);
}

// ------------------------------------------------------------------------- checking lines

bool frmListRIV::isParent(int row) const
{
    return flexMSHDetails->CellText(row, cUnitCostFlag) == QLatin1String("T");
}

// Keeps the star, the picture and the lock of one line in step. A single untick passes
// clearQuantity, so ticking the line again means entering its quantity anew. Check-all does not,
// so clearing and setting that box brings the lines back with their quantities. The percentage is
// cleared either way.
void frmListRIV::setChecked(int row, bool checked, bool clearQuantity)
{
    ui::GridEntry& g = *flexMSHDetails;
    g.setCellText(row, cCheckMark, checked ? kTickMark : QString());
    g.setCellText(row, cParent, checked ? kTickMark : QString());
    g.grid()->gridModel()->setCellPicture(row - 1, cCheck, purchasing::tickPicture(checked));
    g.SetRowLock(row, !checked);
    if (!checked) {
        if (clearQuantity) g.setCellText(row, cForOrder, QString());
        g.setCellText(row, cPercent, QString());
    }
}

void frmListRIV::flexMSHDetails_DblClick()
{
    ui::GridEntry& g = *flexMSHDetails;
    const int row = g.Row();
    if (g.Col() != cCheck || row < 1 || row >= g.Rows() || isParent(row) || g.CellText(row, cCode).isEmpty()) return;
    setChecked(row, g.CellText(row, cCheckMark) != kTickMark, true);
}

void frmListRIV::flexMSHDetails_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    // 32 is the space bar. It goes through the double-click's own tests, so it works only with the
    // cursor in the tick column.
    if (KeyCode != 32) return;
    KeyCode = 0;
    flexMSHDetails_DblClick();
}

void frmListRIV::chkCheckAll_Click()
{
    ui::GridEntry& g = *flexMSHDetails;
    const bool all = chkCheckAll->isChecked();
    g.setCol(cCheck);
    for (int row = 1; row < g.Rows(); ++row)
        if (!isParent(row) && !g.CellText(row, cCode).isEmpty()) setChecked(row, all, false);
}

void frmListRIV::flexMSHDetails_EnterCell()
{
    ui::GridEntry& g = *flexMSHDetails;
    const int row = g.Row();
    if (row < 1 || row >= g.Rows()) return;
    // OK is judged anew at each move to another cell, so a ticked line left without a quantity
    // disables it.
    if (!m_loading) cmdOK->setEnabled(EntryOK());
    // The figures before any typing. When the packing changes, validateCell needs the old packs
    // and the old packing to know how many pieces the line stood for.
    m_previousPacking = modTools::Val(g.CellText(row, cPacking));
    m_previousQuantity = modTools::Val(g.CellText(row, cForOrder));
    // setChecked opens any line it ticks; this closes a line already on an order again before it
    // can be typed into.
    if (g.CellText(row, cOnPO) == kTickMark || isParent(row)) g.SetRowLock(row, true);
}

void frmListRIV::flexMSHDetails_txtValidate(bool& Cancel)
{
    Q_UNUSED(Cancel);
    validateCell(flexMSHDetails->EditText());
}

// Takes the typed text as an argument and the row and column from the grid, so it serves the
// grid's own validation as well as cmdOK_Click with an edit still open. A locked cell or a parent
// row is left alone.
void frmListRIV::validateCell(const QString& typed)
{
    ui::GridEntry& g = *flexMSHDetails;
    const int row = g.Row(), col = g.Col();
    if (row < 1 || row >= g.Rows() || isParent(row) || !g.cellEditable(row, col)) return;
    const double value = modTools::Val(typed);
    const double packing = modTools::Val(g.CellText(row, cPacking));
    const double requested = modTools::Val(g.CellText(row, cRequested));
    switch (col) {
    case cForOrder:
        // With a packing of 12 and 120 pieces requested, 5 packs give 50.00.
        g.setCellText(row, cPercent, percentText(GetPercent(value, packing, requested)));
        break;
    case cPercent: {
        // More than 100 is cut to 100, in the cell too. The quantity follows from the total of the
        // group, or from the line's own request when it has no parent.
        double percent = value;
        if (percent > 100) {
            percent = 100;
            g.setCellText(row, cPercent, QStringLiteral("100"));
        }
        g.setCellText(row, cForOrder, packsText(GetQuantity(percent, groupTotal(row), packing)));
        break;
    }
    case cPacking: {
        double newPacking = value;
        // Zero, a blank or anything below counts as a packing of 1, and the cell is made to say
        // so.
        if (newPacking <= 0) {
            newPacking = 1;
            g.setCellText(row, cPacking, QStringLiteral("1"));
        }
        // The same pieces in the new packing, in whole packs.
        const double packs = GetPackingQty(newPacking, m_previousQuantity * m_previousPacking);
        g.setCellText(row, cForOrder, packsText(packs));
        g.setCellText(row, cPercent, percentText(GetPercent(packs, newPacking, requested)));
        // A second change of packing without leaving the cell has to start from these figures: 3
        // packs of 25 are 75 pieces, which in packs of 10 make 8.
        m_previousPacking = newPacking;
        m_previousQuantity = packs;
        break;
    }
    default:
        // The cost ends here. It bears on no quantity, so the group's percentage is left as it is.
        return;
    }
    DeductTotal(row);
}

void frmListRIV::flexMSHDetails_DownClick()
{
    // Below 1 the editor goes blank rather than showing 0 or a negative figure.
    if (modTools::Val(flexMSHDetails->EditText()) < 1) flexMSHDetails->setEditText(QString());
}

// ------------------------------------------------------------------------- generic groups

int frmListRIV::GetGenericRow(int row) const
{
    // Walks upwards to the parent of the row's group. The rows of a group must stand together
    // right below their parent, as loadDetails builds them, since the first row of another group
    // ends the search. The result 0, the caption's row, means there is no parent, and the callers
    // test for it.
    const ui::GridEntry& g = *flexMSHDetails;
    const QString group = g.CellText(row, cGenericID);
    if (noGroup(group) || isParent(row)) return 0;
    for (int r = row - 1; r >= 1; --r) {
        if (g.CellText(r, cGenericID) != group) return 0;
        if (isParent(r)) return r;
    }
    return 0;
}

double frmListRIV::groupTotal(int row) const
{
    const int parent = GetGenericRow(row);
    // A plain line's percentage is of its own request.
    return modTools::Val(flexMSHDetails->CellText(parent > 0 ? parent : row, cQtyTotal));
}

// Works out how much of the group's total its items cover, in pieces: 5 packs of 10 and 2 packs of
// 15 are 80 pieces, which is 80.00 of a total of 100. A row without a parent changes nothing, and
// a total of 0 gives 0.00 instead of a division by zero.
void frmListRIV::DeductTotal(int row)
{
    ui::GridEntry& g = *flexMSHDetails;
    const int parent = GetGenericRow(row);
    if (parent == 0) return;
    const QString group = g.CellText(parent, cGenericID);
    double pieces = 0;
    // The group ends at another group's row, at a further parent or at the end of the grid.
    for (int r = parent + 1; r < g.Rows() && g.CellText(r, cGenericID) == group && !isParent(r); ++r)
        pieces += modTools::Val(g.CellText(r, cForOrder)) * modTools::Val(g.CellText(r, cPacking));
    const double total = modTools::Val(g.CellText(parent, cQtyTotal));
    g.setCellText(parent, cPercent, percentText(total > 0 ? pieces / total * 100 : 0));
}

// ------------------------------------------------------------------------- hand-over and closing

void frmListRIV::cmdOK_Click()
{
    line(100);
    ui::GridEntry& g = *flexMSHDetails;
    // An edit still open goes through validateCell before the check, so that the figures depending
    // on it are worked out first.
    if (g.isEditing()) validateCell(g.EditText());
    if (!EntryOK()) {
        ui::MsgBox(QStringLiteral("Transaction cannot continue because a selected item has no quantity.  Please check the FOR ORDER column."),
                   ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
        return;
    }
    line(102);
    OFNumber = txtOF->text().remove(QLatin1Char('\'')).trimmed();
    OFLocation = txtOFLocation->text();
    // The box shows the location's name; its ID travels in the Tag property, where cmdOF_Click
    // puts it.
    OFLocationID = txtOFLocation->property("Tag").toString();
    const double record = double(modTools::Val(headerRecord()));
    // Built here and handed over only when complete: a refusal leaves the opener's list as it was.
    clsForOrderCollection chosen;
    for (int row = 1; row < g.Rows(); ++row) {
        if (g.CellText(row, cCheckMark) != kTickMark || g.CellText(row, cCode).isEmpty()) continue;
        // Blue means the line is already on an order. Loading leaves such a line unticked, so it
        // is met here only when it was ticked afterwards.
        if (!atQ7TX() && g.grid()->CellBackColor(row, cCheckMark) == LightBlue) {
            ui::MsgBox(QStringLiteral("Some checked items already have PO. Uncheck them to proceed."), ui::Buttons::OK, ui::Icon::Information);
            return;
        }
        const QDateTime now = QDateTime::currentDateTime();
        chosen.Add(g.CellText(row, cDescription), QString(), g.CellText(row, cGenericID), g.CellText(row, cCode), now, now,
                   modTools::Val(g.CellText(row, cPacking)), 0, 0, 0, 0, 0, modTools::Val(g.CellText(row, cForOrder)),
                   modTools::Val(g.CellText(row, cPercent)), modTools::Val(g.CellText(row, cPOQty)),
                   plain(modTools::Val(g.CellText(row, cPONumber))), record, g.CellText(row, cCode), QString(),
                   modTools::Val(g.CellText(row, cUnitCost)), modTools::Val(g.CellText(row, cSequence)));
    }
    line(104);
    Recordnumber = record;
    RIVNumber = flexMSHRIV->Rows() > 1 ? flexMSHRIV->TextMatrix(flexMSHRIV->Row(), 0) : QString();
    gcolForOrder = chosen;
    // False since Form_Load, so the opener can tell a choice from a plain close.
    TheresEntry = true;
    accept();
}

void frmListRIV::cmdClose_Click()
{
    unload();
}

void frmListRIV::cmdOpen_Click()
{
    const bool show = !fraOther->isVisible();
    fraOther->setVisible(show);
    cmdOpen->setText(show ? QStringLiteral("Hide Other Items") : QStringLiteral("View Other Items"));
    adjustSize();
    // The frame changes the height of the window, so it is centred again between the top and
    // bottom of the usable screen: 600 high on 1000 leaves 200 above it. Its horizontal place is
    // kept.
    if (const QScreen* s = screen()) move(x(), s->availableGeometry().top() + (s->availableGeometry().height() - frameGeometry().height()) / 2);
}

void frmListRIV::geList_CmdButtonClick()
{
    line(100);
    ui::GridEntry& g = *geList;
    const int row = g.Row();
    // Column 4 holds the supplier ID, the only column given a button. The right is tested here as
    // well, not only when the button is set up.
    if (g.Col() != 4 || row < 1 || row >= g.Rows() || !isMaster) return;
    // Title, also the caption of this window, serves as the name of the new supplier. Any answer
    // but Yes leaves the item where it is.
    if (ui::MsgBox(QStringLiteral("Do you want to change supplier from ") + g.CellText(row, 5) + QStringLiteral(" to ") + Title + QStringLiteral("?"),
                   ui::Buttons::YesNo, ui::Icon::Question)
        != ui::Answer::Yes)
        return;
    line(102);
    db::Connection& c = Connection();
    db::Transaction t(c);
    sp_Inv_ChangeItemSupplier(c, g.CellText(row, 1), SupplierID);
    t.commit();
    line(104);
    // Read again after the commit, since the item's supplier decides in which of the two grids it
    // belongs. Ticks and figures entered since the last load are lost.
    headerEntered();
}

// ------------------------------------------------------------------------- order form (one site)

void frmListRIV::chkOrderForm_Click()
{
    const bool use = chkOrderForm->isChecked();
    if (!use) {
        txtOF->clear();
        txtOFLocation->clear();
        // The ID must go together with the name, or cmdOK_Click would hand over a location that is
        // no longer shown.
        txtOFLocation->setProperty("Tag", QString());
    }
    txtOF->setEnabled(use);
    cmdOF->setEnabled(use);
    reloadAll();
}

void frmListRIV::cmdOF_Click()
{
    line(100);
    std::unique_ptr<QWidget> w = purchasing::openByName(
        QStringLiteral("frmRODetails"), frameOrderForm->title(),
        {{"Search", txtOF->text().remove(QLatin1Char('\''))}, {"LocationID", LocationID}, {"forPO", true},
         {"Recordnumber", QString::number(qint64(PORecordNumber))}, {"isPR", false}, {"ReqType", QStringLiteral("5")}}, this);
    // openByName has already told the user why nothing opened.
    if (!w) return;
    purchasing::showModal(w.get());
    line(102);
    // The window is closed but still owned by w, so its values can be read until this method ends.
    txtOF->setText(purchasing::valueOf(w.get(), "Docnum").toString());
    txtOFLocation->setText(purchasing::valueOf(w.get(), "TlocationName").toString());
    txtOFLocation->setProperty("Tag", purchasing::valueOf(w.get(), "TlocationID").toString());
    // listFilter reads the order form from its box, so the list has to be loaded again once the
    // box is filled.
    reloadAll();
}

void frmListRIV::txtOF_KeyPress(int& KeyAscii)
{
    if (KeyAscii != 13) return;
    KeyAscii = 0;
    cmdOF_Click();
}
