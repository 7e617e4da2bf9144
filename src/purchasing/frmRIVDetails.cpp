// The entry window's frame: the load (a new or a saved requisition, by site), the line grid's
// layout, the header fields and the close.
#include "purchasing/frmRIVDetails.h"

#include "Decimal.h"
#include "purchasing/PurchasingShared.h"
#include "records/Lookup.h"
#include "records/clsSupplier.h"
#include "server/procs/records/LookupProcs.h"
#include "startup/ListLoaders.h"
#include "startup/Lookups.h"
#include "startup/modInventory.h"
#include "ui/FlexGrid.h"
#include "ui/GridModel.h"
#include "ui/KeyPress.h"
#include "ui/Ui.h"

#include <QApplication>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cmath>
#include <utility>

INV_REGISTER_WINDOW(frmRIVDetails)

using namespace modInventory;
using purchasing::formatNumber;
using purchasing::generalNumber;

frmRIVDetails::frmRIVDetails(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    // The two option buttons are reached by index from here on, so the array can be filled only
    // after setupUi has created them.
    optApprove[0] = optApprove_0;
    optApprove[1] = optApprove_1;
    wireHandlers();
    useEntryKeys();
    // Enter in an employee ID box finds the employee first, then moves on.
    txtReq->setProperty(ui::kKeepsEnter, true);
    txtSectionHeadID->setProperty(ui::kKeepsEnter, true);
    // The justification holds at most 255 characters, as its column.
    connect(txtRemarks, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = txtRemarks->toPlainText();
        if (text.size() <= rivWidth::Purpose) return;
        // The blocker keeps the shortened text from raising textChanged a second time.
        // setPlainText puts the cursor at the start, so it is moved back to the end, where typing
        // goes on.
        QSignalBlocker quiet(txtRemarks);
        txtRemarks->setPlainText(text.left(rivWidth::Purpose));
        txtRemarks->moveCursor(QTextCursor::End);
    });
    // The total follows every change of a line's total and of the lines themselves, however made:
    // typed, picked, imported, deleted or loaded.
    const ui::GridModel* lines = geList->grid()->gridModel();
    connect(lines, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
        // One signal may cover a block of cells, so the test asks whether column 9 lies within it:
        // a change from column 3 to 9 counts, one from 3 to 8 does not. During the load the total
        // is left alone, because Form_Load shows it once at the end.
        if (!m_loading && from.column() <= colTotal && colTotal <= to.column()) showTotal();
        // A kept exact price goes with the first other text written into its cell.
        if (from == to) {
            // The model does not count the heading, the grid does: model row 0 is grid row 1,
            // whose kept values are entry 0 of m_loadedPrices. The bounds check also covers lines
            // added after the load, which have no entry.
            const int r = from.row() + geList->grid()->FixedRows();
            if (r - 1 >= 0 && r - 1 < m_loadedPrices.size()) {
                const auto kept = m_loadedPrices[r - 1].constFind(from.column());
                if (kept != m_loadedPrices[r - 1].constEnd() && kept->shown != geList->CellText(r, from.column()))
                    m_loadedPrices[r - 1].remove(from.column());
            }
        }
    });
    connect(lines, &QAbstractItemModel::rowsRemoved, this, [this] {
        if (!m_loading) showTotal();
    });
    connect(lines, &QAbstractItemModel::modelReset, this, [this] {
        if (!m_loading) showTotal();
    });
    // The figures of the current line and the print option are no entries of the requisition; the
    // approval is decided by Verify / Save alone.
    m_entries.leaveOut({txtStocksUsed, txtInterval, txtConsumption, txtReOrder, chkShort, frmApprove});
}

bool frmRIVDetails::atSite(const char* site) const
{
    return gstrClientName == QLatin1String(site);
}

// One answer for everything that depends on the approval step: the Verify button and its frame,
// two-decimal prices, and the four consumption columns that can be typed in.
bool frmRIVDetails::approvalSite() const
{
    return atSite("TRAVE") || atSite("YXLE");
}

// The two extra columns are colDocNum and colTLocID. Code that touches them must first check for
// this site, since elsewhere the grid ends at column 25.
int frmRIVDetails::layoutColumns() const
{
    return atSite("Q7TX") ? 28 : 26;
}

QString frmRIVDetails::DoubleDisplayFormat(double Value) const
{
    QString pattern = QStringLiteral("0.0000");
    // The approval sites come first, so their two decimals win over the configured count.
    // Elsewhere a count of 3 gives "0.000", and a count of 0 or a switched-off setting leaves the
    // four decimals.
    if (approvalSite()) pattern = QStringLiteral("0.00");
    else if (IsRRDecimal && RRDecimalPoint > 0) pattern = QStringLiteral("0.") + QString(RRDecimalPoint, QLatin1Char('0'));
    return formatNumber(Value, pattern);
}

void frmRIVDetails::Form_KeyPress(int& KeyAscii)
{
    // Enter on a command button presses it and then moves on, as Enter does on every field here.
    if (KeyAscii != 13) return;
    auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
    // A focused button of another window, such as a dialog opened on top, is left to that window.
    if (!button || button->window() != window()) return;
    KeyAscii = 0;
    button->click();
    // The click may have closed this window or moved the focus itself; the focus moves on only if
    // neither happened.
    if (isVisible() && button->hasFocus()) ui::focusNextField(button);
}

// Builds the window in a fixed order: site-dependent fields, location lists, grid layout, then the
// requisition itself, and the read-only state last. The lists and the grid must be ready before
// loadRequisition writes into them.
void frmRIVDetails::Form_Load()
{
    line(100);
    IsSaved = false;
    const bool q7tx = atSite("Q7TX");
    // Falls back to the workstation's date when no valid server date is at hand.
    const QDate today = gdteServerDate.isValid() ? gdteServerDate.date() : QDate::currentDate();
    frmDueDate->setVisible(q7tx);
    cmdAddRO->setVisible(q7tx);
    lblReqLocation->setVisible(q7tx);
    cboReqLocation->setVisible(q7tx);
    if (q7tx) dtDueDate->setDate(today);
    line(102);
    cboLocation->setEnabled(!m_lockLocation);
    dpRIV->setDate(today);
    // Held until the lines are in, so that the grid's signals do not add up the total again for
    // each cell written.
    m_loading = true;
    line(104);
    LoadLocation(*cboLocation, false, true, false, false, true, q7tx ? RequestOrderLoc : QString());
    // The combo's tag carries the ID of the location whose name is shown; the change and validate
    // handlers keep it in step.
    cboLocation->setTag(cboLocation->BoundText());
    if (q7tx) {
        LoadLocation(*cboReqLocation, false, true, false, false, true);
        // The requesting location starts with no choice, no text and no ID, so the first entry of
        // the list is not taken for a decision of the user.
        cboReqLocation->setCurrentIndex(-1);
        cboReqLocation->setEditText(QString());
        cboReqLocation->setTag(QString());
    }
    line(106);
    initializeGrid();
    line(108);
    cmdVerify->setVisible(approvalSite());
    cmdVerify->setEnabled(false);   // a choice of YES or NO comes first
    Frame3->setVisible(approvalSite());
    frmSectionHead->setVisible(atSite("QZ"));
    frmReviewBy->setVisible(atSite("QZ"));
    frmSupplier->setVisible(IsRIVSupplier);
    if (atSite("KELVRA")) {
        lblRIV->setText(QStringLiteral("PR #"));
        setWindowTitle(QStringLiteral("PR"));
    }
    line(110);
    // 1 opens a new requisition with the current user as requisitioner, 2 a saved one, whose
    // location and EP flag can no longer be changed. Any other value leaves the header as set up
    // so far.
    if (m_options == 1) {
        txtRIV->setText(QStringLiteral("NEW"));
        txtReq->setText(gstrUserID);
        lblReq->setText(gobjCurrentUser ? gobjCurrentUser->Employeename().toUpper() : QString());
    } else if (m_options == 2) {
        cboLocation->setEnabled(false);
        chkEP->setEnabled(false);
        loadRequisition();
    }
    line(112);
    // Comes after initializeGrid and loadRequisition, because both set enabled states, locks or
    // buttons of their own that would otherwise undo it.
    if (!blnEditable) applyReadOnly();
    m_loading = false;
    showTotal();
    // Taken after the last write to the fields, so that what the load filled in does not count as
    // an unsaved entry when the window closes.
    m_entries.markSaved();
    m_print = false;
}

// A requisition that may not change: its header and lines are shown, Print, TRACK P.R. and Close
// work. The grid stays scrollable, every column locked.
void frmRIVDetails::applyReadOnly()
{
    for (QWidget* w : {static_cast<QWidget*>(cboLocation), static_cast<QWidget*>(dpRIV), static_cast<QWidget*>(txtReq),
                       static_cast<QWidget*>(cmdReq), static_cast<QWidget*>(txtRemarks), static_cast<QWidget*>(cmdReason),
                       static_cast<QWidget*>(chkEP), static_cast<QWidget*>(cboReqLocation), static_cast<QWidget*>(dtDueDate),
                       static_cast<QWidget*>(frmSupplier), static_cast<QWidget*>(frmSectionHead), static_cast<QWidget*>(frmReviewBy),
                       static_cast<QWidget*>(frmApprove), static_cast<QWidget*>(txtStocksUsed), static_cast<QWidget*>(txtInterval),
                       static_cast<QWidget*>(txtConsumption), static_cast<QWidget*>(txtReOrder), static_cast<QWidget*>(cmdAddGeneric),
                       static_cast<QWidget*>(cmdAddRO), static_cast<QWidget*>(cmdDelete), static_cast<QWidget*>(cmdVerify),
                       static_cast<QWidget*>(cmdSave), static_cast<QWidget*>(txtRIV)})
        w->setEnabled(false);
    // The grid itself stays enabled, as a disabled one could not be scrolled; locking the columns
    // and removing their buttons stops the input instead.
    for (int c = 0; c < geList->ColCount(); ++c) {
        geList->SetColLocked(c, true);
        geList->SetColButton(c, 0);
    }
    cmdPrint->setEnabled(true);
    cmdClose->setEnabled(true);
    // TRACK P.R. belongs to the lines, which take no input here.
    cmdTRACK->setEnabled(false);
    // Nothing is written from here: the command only prints.
    cmdPrint->setText(QStringLiteral("&Print"));
}

// A positive result is a width in twips, 0 hides the column, and -1 means the layout sets no width
// at all. The site is a parameter because the function is static and reads no window state.
int frmRIVDetails::layoutWidth(int col, const QString& site)
{
    // W: the grid's width in twips over 20, to the nearest whole number (a half to the even one).
    const int W = int(std::nearbyint(kDesignGridWidth / 20.0));
    // For the design width of 11355, W is 568 (from 567.75) and c0 is 994. That gives the
    // description 6 * 568 - 900 = 2508 twips and the total 3 * 994 - 1500 = 1482.
    const int c0 = int(std::nearbyint(1.75 * W));
    const bool approval = site == QLatin1String("TRAVE") || site == QLatin1String("YXLE");
    switch (col) {
    case colCode: return c0;
    case colDescription: return 6 * W - 900;
    case colPacking: return 800;
    case colQty: return W;
    case colUOM: return W + 600;
    case colPrice1: return c0 - 50;
    case colPrice2: case colPrice3: case colPrice4: return c0 - 300;
    case colTotal: return 3 * c0 - 1500;
    case colBOH: return 600;
    case colLastDelivery: return c0;
    case colAMC: return 900;
    case colRemarks: return 2500;
    case colStockUsed: return 800;
    case colInterval: case colConsumption: case colReOrder: return approval ? 800 : -1;
    case colDocNum: case colTLocID: return -1;   // the control's own width, as 23 to 25 elsewhere
    default: return 0;                            // 12, 14 to 20: hidden
    }
}

// Sets up columns, headings, widths, entry rules and locks for the current site. The column count
// must come first, since the loops and the per-column settings below address columns by number.
void frmRIVDetails::initializeGrid()
{
    const bool q7tx = atSite("Q7TX");
    const bool approval = approvalSite();
    geList->setColCount(layoutColumns());
    // The heading and one blank line, which a new requisition starts with and a saved one without
    // lines keeps.
    geList->setRowCount(2);
    geList->setFixedColCount(0);
    geList->setFixedRowCount(1);
    QString format = QStringLiteral("<Item Code |<Item Description |>Packing|>Qty. |<U.O.M. |>Price 1|>Price 2|>Price 3|>Price 4|>Total |<B.O.H "
                                    "|<Date/Qty LD |<UOMID |A.M.C. |DDATE |DQTY |DT   |SSL ");
    if (approval) format += QStringLiteral("| StockUsed | Interval | Consumption | Reorder  ");
    geList->setFormatText(format);
    // A shown column is at least as wide as its heading.
    const QFontMetrics heading = geList->grid()->horizontalHeader()->fontMetrics();
    for (int c = 0; c < geList->ColCount(); ++c) {
        const int twips = layoutWidth(c, gstrClientName);
        // A width of -1 matches neither branch, so the column stays as the control made it. Zero
        // is handled apart, because the heading's minimum would make a hidden column visible
        // again.
        if (twips > 0)
            geList->setColumnWidth(c, std::max(ui::FlexGrid::twips(twips), heading.horizontalAdvance(geList->CellText(0, c)) + 12));
        else if (twips == 0)
            geList->setColumnWidth(c, 0);
    }
    geList->SetColMaxLength(colCode, 20);
    geList->SetColMaxLength(colQty, 10);
    geList->SetColMaxLength(colPrice1, 12);
    geList->SetColMaxLength(colRemarks, rivWidth::Remarks);
    geList->SetColEntryKind(colCode, 1);
    // The same flag picks the entry kind and the range of the quantity, so the two agree on
    // whether fractions may be typed.
    const bool fractions = atSite("KORVU") || atSite("VOKE");
    geList->SetColEntryKind(colQty, fractions ? 2 : 3);
    geList->SetColRange(colQty, ui::NumberRange::quantity(fractions));
    if (!atSite("VOKE")) geList->SetColEntryKind(colPacking, atSite("KORVU") ? 2 : 3);
    for (int c : {colPrice1, colPrice2, colPrice3, colPrice4}) geList->SetColEntryKind(c, 2);
    geList->SetColButton(colUOM, 1);
    geList->SetColButton(colPacking, 1);
    geList->SetColLocked(colCode, true);
    // The item code is picked: what is typed in its cell is the picker's search ("..." or Enter).
    geList->SetColButton(colCode, 1);
    geList->SetColSearch(colCode, true);
    if (q7tx) {
        geList->SetColLocked(colDescription, false);
        geList->SetColButton(colDescription, 1);
        geList->SetColMaxLength(colDescription, rivWidth::Description);
    } else {
        geList->SetColLocked(colDescription, true);
    }
    for (int c : {colUOM, colTotal, colBOH, colLastDelivery, colUOMID, colAMC, colDDate, colDQty, colDT, colSSL, colPacking})
        geList->SetColLocked(c, true);
    // Hidden columns and the figures of other sites are written by the window only, never typed.
    for (int c : {colStartDate, colEndDate, colGeneric}) geList->SetColLocked(c, true);
    // The approval sites keep these four columns open, as their figures are entered there.
    if (!approval)
        for (int c : {colStockUsed, colInterval, colConsumption, colReOrder}) geList->SetColLocked(c, true);
    // Written after setFormatText, whose DT and SSL headings fall on columns 16 and 17; columns 19
    // to 21 get theirs here.
    geList->setCellText(0, colDT, QStringLiteral("DT"));
    geList->setCellText(0, colSSL, QStringLiteral("SSL"));
    geList->setCellText(0, colRemarks, QStringLiteral("REMARKS"));
}

// Fills the header fields and then the lines of the record set by the register. Besides the
// visible cells it keeps two lists with one entry per line, for values that the cells show rounded
// or not at all. Runs under m_loading and expects the grid already laid out.
void frmRIVDetails::loadRequisition()
{
    line(200);
    db::Connection& c = Connection();
    // Without a header row the fields keep their state from Form_Load, and the lines are still
    // looked up.
    const auto h = sp_Inv_SearchRIVHeader(c, m_recordNumber);
    if (h) {
        cboLocation->setText(h->text(QStringLiteral("Location")));
        // Setting the text can run cboLocation_Change, which takes the tag from the list. The
        // stored ID is therefore written after it, here and for the requesting location below.
        cboLocation->setTag(h->text(QStringLiteral("LocationID")));
        txtRIV->setText(h->text(QStringLiteral("RIV #")));
        dpRIV->setDate(h->date(QStringLiteral("RIV Date")));
        txtRemarks->setPlainText(h->text(QStringLiteral("Purpose")));
        txtReq->setText(h->text(QStringLiteral("RequisitionerID")));
        m_editCount = h->integer(QStringLiteral("EditCount"));
        if (atSite("Q7TX")) {
            // Without a stored due date the picker keeps the day that Form_Load gave it.
            if (!h->isNull(QStringLiteral("DueDate"))) dtDueDate->setDate(h->date(QStringLiteral("DueDate")));
            cboReqLocation->setText(h->text(QStringLiteral("ReqLocation")));
            cboReqLocation->setTag(h->text(QStringLiteral("ReqLocID")));
        }
        if (atSite("QZ")) {
            txtSectionHeadID->setText(h->text(QStringLiteral("SHID")));
            cmdSection_Click();
            txtReviewByID->setText(h->text(QStringLiteral("ReviewedID")));
            cmdReviewedBy_Click();
        }
        chkEP->setChecked(h->flag(QStringLiteral("EP")));
        chkEP->setEnabled(false);
        cmdReq_Click();
        if (approvalSite()) {
            const QVariant approved = h->value(QStringLiteral("Approved"));
            // A stored 1 checks the first option and calls its handler with index 0, a stored 0
            // the second with index 1. NULL becomes -1, which checks neither and calls no handler.
            const int a = approved.isNull() ? -1 : approved.toInt();
            optApprove[0]->setChecked(a == 1);
            optApprove[1]->setChecked(a == 0);
            if (a == 0 || a == 1) optApprove_Click(a == 1 ? 0 : 1);
        }
        if (IsRIVSupplier) {
            txtSupplierCode->setText(h->text(QStringLiteral("SupplierID")));
            txtSupplierName->setText(h->text(QStringLiteral("Supplier")));
        }
    }
    line(202);
    const db::Rows lines = sp_Inv_SearchRIVDetails(c, m_recordNumber);
    // The grid keeps its one blank line and the kept values stay untouched.
    if (lines.isEmpty()) return;
    const bool q7tx = atSite("Q7TX");
    const QString qtyPattern = atSite("KWZT") ? QStringLiteral("#########0.00") : QStringLiteral("#########");
    geList->setRedraw(false);
    // One row more than there are lines, for the heading: three lines need four rows.
    geList->setRowCount(int(lines.size()) + 1);
    // Both lists get one entry per line in grid order, so grid row r belongs to entry r - 1. Code
    // that removes or inserts a grid row has to keep them aligned.
    m_loadedPrices.clear();
    m_storedLines.clear();
    int r = 1;
    for (const db::Row& l : lines) {
        const double qty = l.number(QStringLiteral("Qty"));
        const Currency price = l.money(QStringLiteral("UnitCost"));
        geList->setCellText(r, colCode, l.text(QStringLiteral("ItemID")));
        geList->setCellText(r, colDescription, l.text(QStringLiteral("Description")));
        geList->setCellText(r, colPacking, l.isNull(QStringLiteral("Packing")) ? QString() : QString::number(l.integer(QStringLiteral("Packing"))));
        geList->setCellText(r, colQty, formatNumber(qty, qtyPattern));
        QHash<int, ExactPrice> exact;
        // Keeps the exact number when the cell's text does not give it back. A quantity of 2.4
        // shown as "2" is kept; a quantity of 2 is not, as the text is enough. The item and
        // packing are stored with it, to tell later whether the line is still the same.
        const auto keepFigure = [&](int col, double value) {
            const QString text = geList->CellText(r, col);
            if (purchasing::leadingValue(text) != value)
                exact.insert(col, ExactPrice{text, Currency(), geList->CellText(r, colCode), geList->CellText(r, colPacking), value});
        };
        keepFigure(colQty, qty);
        geList->setCellText(r, colUOM, l.text(QStringLiteral("UOMName")));
        geList->setCellText(r, colUOMID, l.isNull(QStringLiteral("UOM")) ? QString() : QString::number(l.integer(QStringLiteral("UOM"))));
        geList->setCellText(r, colBOH, generalNumber(l.number(QStringLiteral("BOH"))));
        geList->setCellText(r, colAMC, generalNumber(l.number(QStringLiteral("AMC"))));
        writeLastDelivery(r, l.date(QStringLiteral("DDate")), l.number(QStringLiteral("dQty")));
        geList->setCellText(r, colDQty, generalNumber(l.number(QStringLiteral("dQty"))));
        const QPair<int, Currency> prices[] = {{colPrice1, price},
                                               {colPrice2, l.money(QStringLiteral("UnitCost1"))},
                                               {colPrice3, l.money(QStringLiteral("UnitCost2"))},
                                               {colPrice4, l.money(QStringLiteral("UnitCost3"))}};
        for (const auto& [col, value] : prices) {
            const QString text = DoubleDisplayFormat(value.toDouble());
            geList->setCellText(r, col, text);
            // The comparison reads the shown text back: at a two-decimal site 12.3456 shows as
            // 12.35 and is kept, while 12.50 comes back equal and is not.
            if (Currency::fromString(text) != value)
                exact.insert(col, ExactPrice{text, value, geList->CellText(r, colCode), geList->CellText(r, colPacking)});
        }
        // Appended only after the price and quantity cells are written. The dataChanged handler
        // finds no entry for this row until then, so those writes cannot drop anything.
        m_loadedPrices.append(exact);
        // Stored for every line at every site, even where the columns are shown, so that the index
        // stays the same as in m_loadedPrices. The values stay variants, so a NULL is still a
        // NULL.
        m_storedLines.append(StoredLine{l.text(QStringLiteral("ItemID")), l.value(QStringLiteral("GLCode")), l.value(QStringLiteral("VatInclusive")),
                                        l.value(QStringLiteral("StockUsed")), l.value(QStringLiteral("Interval")),
                                        l.value(QStringLiteral("Consumption")), l.value(QStringLiteral("ReOrder")),
                                        l.value(QStringLiteral("Docnum")), l.value(QStringLiteral("tlocid"))});
        // Worked out from the exact price and quantity, not from the shown texts. At two decimals,
        // 1.2345 times 3 is 3.7035 and shows as 3.70, where the shown 1.23 would have given 3.69.
        geList->setCellText(r, colTotal, DoubleDisplayFormat(decimal::roundHalfEven(price.toDouble() * qty, 4)));
        if (approvalSite()) {
            geList->setCellText(r, colStockUsed, DoubleDisplayFormat(l.number(QStringLiteral("StockUsed"))));
            geList->setCellText(r, colInterval, DoubleDisplayFormat(l.number(QStringLiteral("Interval"))));
            geList->setCellText(r, colConsumption, DoubleDisplayFormat(l.number(QStringLiteral("Consumption"))));
            geList->setCellText(r, colReOrder, DoubleDisplayFormat(l.number(QStringLiteral("ReOrder"))));
            // The same rule as keepFigure, but the line's entry is already in the list by now, so
            // the figures go into its last element. They are added after their cells are written,
            // so the change handler does not see them too early.
            for (const auto& [col, name] : {std::pair{colStockUsed, "StockUsed"}, std::pair{colInterval, "Interval"},
                                            std::pair{colConsumption, "Consumption"}, std::pair{colReOrder, "ReOrder"}}) {
                const QString text = geList->CellText(r, col);
                const double value = l.number(QLatin1String(name));
                if (purchasing::leadingValue(text) != value)
                    m_loadedPrices.last().insert(col, ExactPrice{text, Currency(), geList->CellText(r, colCode), geList->CellText(r, colPacking), value});
            }
        }
        geList->setCellText(r, colGeneric, l.flag(QStringLiteral("Generic")) ? QStringLiteral("*") : QString());
        geList->setCellText(r, colDT, generalNumber(l.number(QStringLiteral("DT"))));
        geList->setCellText(r, colSSL, generalNumber(l.number(QStringLiteral("SSL"))));
        geList->setCellText(r, colRemarks, l.text(QStringLiteral("Remarks")));
        if (q7tx) {
            geList->setCellText(r, colDocNum, l.text(QStringLiteral("Docnum")));
            geList->setCellText(r, colTLocID, l.text(QStringLiteral("tlocid")));
        }
        ++r;
    }
    geList->setRedraw(true);
    geList_Click();
}

// Column 11 ("mm-dd-yyyy/quantity", the date left out for none) and column 14 of a line.
void frmRIVDetails::writeLastDelivery(int row, const QDate& date, double quantity)
{
    // The first of January 1900 stands for no delivery, whether it comes from the data or from an
    // invalid date. With a quantity of 12, column 11 then shows "/12" while column 14 holds
    // 01/01/1900; a delivery on 5 March 2024 gives "03-05-2024/12" and 03/05/2024.
    const QDate d = date.isValid() ? date : QDate(1900, 1, 1);
    const QString shownDate = d == QDate(1900, 1, 1) ? QString() : d.toString(QStringLiteral("MM-dd-yyyy"));
    geList->setCellText(row, colLastDelivery, shownDate + QLatin1Char('/') + formatNumber(quantity, QStringLiteral("########")));
    geList->setCellText(row, colDDate, d.toString(QStringLiteral("MM/dd/yyyy")));
}

void frmRIVDetails::cboLocation_Change()
{
    cboLocation->setTag(cboLocation->BoundText());
}

void frmRIVDetails::cboLocation_Validate(bool& Cancel)
{
    line(100);
    QString id;
    bool stockRoom = false;
    // A failed check keeps the focus in the box through Cancel. The tag is replaced either way
    // with what the check left in id, so the ID of the previous location does not stay behind a
    // text that no longer matches it.
    if (!ValidateLocation(cboLocation->currentText(), id, stockRoom, true)) Cancel = true;
    cboLocation->setTag(id);
}

void frmRIVDetails::cboReqLocation_Change()
{
    cboReqLocation->setTag(cboReqLocation->BoundText());
}

// Works as cboLocation_Validate does, with the requesting location's own text and tag.
void frmRIVDetails::cboReqLocation_Validate(bool& Cancel)
{
    line(100);
    QString id;
    bool stockRoom = false;
    if (!ValidateLocation(cboReqLocation->currentText(), id, stockRoom, true)) Cancel = true;
    cboReqLocation->setTag(id);
}

void frmRIVDetails::txtSupplierCode_Validate(bool& Cancel)
{
    line(100);
    const bool searched = m_searchRequested;
    // Read once and cleared before any return, so that a search asked for by the button does not
    // turn the next ordinary leaving of the box into a search.
    m_searchRequested = false;
    // An empty code is allowed and clears the name with it; only the search button goes on from an
    // empty box.
    if (txtSupplierCode->text().trimmed().isEmpty() && !searched) {
        txtSupplierName->clear();
        return;
    }
    line(102);
    clsSupplier supplier;
    supplier.setActiveConnection(Connection());
    // The button passes an empty text, so a code already typed does not narrow its search. On
    // success both boxes are filled from the record found, which replaces the code as typed.
    if (supplier.SearchSupplier(searched ? QString() : txtSupplierCode->text().trimmed())) {
        txtSupplierCode->setText(supplier.SupplierID);
        txtSupplierName->setText(supplier.SupplierName);
        // Once found, the supplier is fixed for as long as the window is open, except at this one
        // site, where it can be chosen again.
        if (!atSite("KORVU")) {
            txtSupplierCode->setEnabled(false);
            cmdSearch->setEnabled(false);
        }
    } else {
        Cancel = true;
    }
}

void frmRIVDetails::cmdSearch_Click()
{
    m_searchRequested = true;
    // The result is dropped: a button click has no focus change to hold back, and a search without
    // a choice leaves the boxes as they were.
    bool Cancel = false;
    txtSupplierCode_Validate(Cancel);
}

void frmRIVDetails::cmdReason_Click()
{
    line(100);
    QString text = txtRemarks->toPlainText();
    while (!text.isEmpty() && text.front().isSpace()) text.remove(0, 1);
    // The lookup gets the present text without its leading blanks. A chosen reason passes through
    // the textChanged handler like typed text and is cut to the same length.
    const QString chosen = records::lookCodeUp(CodeLookup::RequisitionReason, text);
    // Closing the list without a choice keeps what the box holds.
    if (!chosen.isEmpty()) txtRemarks->setPlainText(chosen);
}

void frmRIVDetails::cmdClose_Click()
{
    // Closes by way of unload, so that Form_QueryUnload can still ask about unsaved entries and
    // keep the window open.
    unload();
}

void frmRIVDetails::Form_QueryUnload(int& Cancel)
{
    line(100);
    // A read-only requisition has nothing to save and closes without a question.
    if (!blnEditable) return;
    // A save made from the closing question must not print, even if an earlier Print / Save had
    // set the flag.
    m_print = false;
    if (!m_entries.mayClose(cmdSave)) Cancel = 1;
}

void frmRIVDetails::Form_Unload()
{
    // The lock holds for one opening; the register has to set it again before the next load of the
    // same window.
    m_lockLocation = false;
}
