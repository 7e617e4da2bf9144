/*
 * Edits one location's procurement plan for a year: a header and a grid of item lines with four
 * quarter quantities, a unit cost, a method and a funding source. The grid's cells hold the
 * working data as text; one floating text box and one floating list edit them, and Enter carries
 * the entry from cell to cell. An accepted figure remakes its line's totals through recomputeRow
 * and then the grand total through DisplayTotal. Lines come from the stored plan, the item picker
 * or the consolidation, and SaveData reads them back from the cells after cmdSave_Click has
 * checked them.
 */
#include "purchasing/procurementplans/frmAPPDetails.h"

#include "login/clsCurrentUser.h"
#include "purchasing/PurchasingShared.h"
#include "purchasing/procurementplans/PlanPrinting.h"
#include "records/HandOverLists.h"
#include "server/procs/purchasing/ProcurementPlanProcs.h"
#include "startup/DocumentDates.h"
#include "startup/InputHelpers.h"
#include "startup/ListLoaders.h"
#include "startup/Lookups.h"
#include "startup/RefreshFlag.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "ui/FlexGrid.h"
#include "ui/Ui.h"
#include "ui/WaitCursor.h"

#include <QHeaderView>
#include <QRegularExpression>
#include <QScrollBar>

INV_REGISTER_WINDOW(frmAPPDetails)

using namespace modInventory;

namespace {

// The order here is the column order of the grid: captions and widths are taken by column number,
// and the rows built in Form_Load and cmdConsolidate_Click list their values in the same order. A
// column added or moved has to change in all of these places, or figures land under the wrong
// caption.
const char* const kTitles[frmAPPDetails::colCount] = {"Item Code", "Item Description", "1st Qtr", "2nd Qtr", "3rd Qtr", "4th Qty",
                                                      "Total Qty.", "Unit Cost", "Total Cost", "Procurement Method", "Source of Funding",
                                                      "For Order Qty"};
// Widths in twips, 1440 to the inch, so 1000 is about 0.69 inch.
const int kWidths[frmAPPDetails::colCount] = {1000, 4200, 850, 850, 850, 850, 1000, 1000, 1100, 2000, 2000, 1300};
// The largest quarter quantity and unit cost a line takes (a line's total stays far inside the
// money columns).
constexpr double kMaxQuantity = 9999999;
constexpr double kMaxCost = 99999999;

// Gives a bare double with no sign of failure, so text that is not a number passes unnoticed here.
// That is why cmdSave_Click runs checkRanges before SaveData reads the cells through this
// function.
double valueOf(const QString& text)
{
    return purchasing::leadingValue(text);
}
QString plain(double v)
{
    return purchasing::generalNumber(v);
}
// An amount as plain text, without the trailing zeros of its four decimals.
QString plainMoney(const Currency& c)
{
    QString t = c.toString(4);
    // The zeros removed must reach the end of the text, and the decimal point stops the match from
    // running into the whole part: 437.5000 becomes 437.5 and 100.0000 becomes 100, not 1.
    t.remove(QRegularExpression(QStringLiteral("\\.?0+$")));
    return t.isEmpty() || t == QLatin1String("-") ? QStringLiteral("0") : t;
}

} // namespace

// The two editors are children of the grid's viewport, so the cell rectangles from visualRect
// place them without conversion. The grid's own editing is switched off, because a figure typed
// straight into a cell would bypass recomputeRow and leave the totals behind.
frmAPPDetails::frmAPPDetails(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    txtEntry = new QLineEdit(grdDetails->viewport());
    txtEntry->setObjectName(QStringLiteral("txtEntry"));
    txtEntry->hide();
    cbEntry = new QComboBox(grdDetails->viewport());
    cbEntry->setObjectName(QStringLiteral("cbEntry"));
    cbEntry->hide();
    grdDetails->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdDetails->horizontalHeader()->setStretchLastSection(false);
    // An editor stays where it was put while the cells move under it, so scrolling closes both
    // editors instead of leaving them over another line.
    connect(grdDetails->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { hideEditors(); });
    connect(grdDetails->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { hideEditors(); });
    wireHandlers();
}

// Leaves the grid with its captions and one empty row, which stays for a new plan and is replaced
// when a stored one is loaded. Widths and alignments are set only here; the later resets bring
// just captions and rows.
void frmAPPDetails::initializeGrid()
{
    hideEditors();
    QStringList captions;
    for (const char* t : kTitles) captions << QLatin1String(t);
    std::vector<QVariantList> rows;
    rows.push_back(QVariantList(colCount, QString()));
    grdDetails->gridModel()->reset(captions, std::move(rows));
    for (int c = 0; c < colCount; ++c) {
        grdDetails->setColWidth(c, ui::FlexGrid::twips(kWidths[c]));
        if (c >= colQ1 && c <= colTotalCost) grdDetails->setColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    // Set apart from the loop because the two text columns, method and funding source, lie between
    // the total cost and this one.
    grdDetails->setColAlignment(colForOrder, Qt::AlignRight | Qt::AlignVCenter);
}

// Prepares an empty plan first and then fills in the stored one only when m_options is 1. The
// order counts: GetServerDate runs before gdteServerDate is read, and the column widths are set
// before the stored rows go in.
void frmAPPDetails::Form_Load()
{
    line(100);
    GetServerDate();
    LoadLocation(*cboLocation, false, false, false, false, true);
    cboLocation->setCurrentIndex(-1);
    cboLocation->setTag(QString());
    initializeGrid();
    dtTransdate->setDateTime(gdteServerDate);
    cmdConsolidate->setVisible(false);
    if (m_options != 1) return;
    line(102);
    const auto h = sp_Inv_SearchAPPHeader(Connection(), m_recordNumber);
    if (!h) return;
    {
        // The box's signals are held back while it is filled, and the tag is then set straight
        // from the record. If cboLocation_Change ran on the stored text, a location that is not
        // the selected entry of the list would lose its ID.
        const QSignalBlocker quiet(cboLocation);
        cboLocation->setBoundText(h->text(QStringLiteral("LocationID")));
        cboLocation->setEditText(h->text(QStringLiteral("Location")));
    }
    cboLocation->setTag(h->text(QStringLiteral("LocationID")));
    showConsolidate();
    dtTransdate->setDateTime(h->dateTime(QStringLiteral("transdate")));
    m_loadedGrandTotal = h->money(QStringLiteral("GrandTotal"));
    // Kept as text in the same format that DisplayTotal uses, since SaveData compares the two
    // texts to learn whether the total is still the loaded one. A different format in either place
    // would make them differ after each recount, and the rounded figure would be stored.
    m_loadedGrandText = purchasing::formatNumber(m_loadedGrandTotal.toDouble(), QStringLiteral("#,##0.00"));
    txtTotalCounter->setText(m_loadedGrandText);
    chkSupplementary->setChecked(h->flag(QStringLiteral("issupplementary")));
    chkSupplementary->setEnabled(false);   // the mark is the first save's
    m_editCount = h->integer(QStringLiteral("EditCount"));
    line(104);
    const db::Rows lines = sp_Inv_SearchAPPDetails(Connection(), m_recordNumber);
    std::vector<QVariantList> rows;
    rows.reserve(lines.size() + 1);
    for (const db::Row& r : lines)
        rows.push_back({r.text(QStringLiteral("ItemID")), r.text(QStringLiteral("Description")), plain(r.number(QStringLiteral("FirstQty"))),
                        plain(r.number(QStringLiteral("SecondQty"))), plain(r.number(QStringLiteral("ThirdQty"))),
                        plain(r.number(QStringLiteral("FourthQty"))), plain(r.number(QStringLiteral("Qty"))),
                        plainMoney(r.money(QStringLiteral("UnitCost"))),
                        plainMoney(r.money(QStringLiteral("TotalCost"))),
                        r.text(QStringLiteral("ProcMethod")), r.text(QStringLiteral("SrcofFunding")), plain(r.number(QStringLiteral("ForOrder")))});
    // The extra empty row is the one cmdAdd_Click fills with the next item.
    rows.push_back(QVariantList(colCount, QString()));
    QStringList captions;
    for (const char* t : kTitles) captions << QLatin1String(t);
    grdDetails->gridModel()->reset(captions, std::move(rows));
    grdDetails->setRow(grdDetails->Rows() - 1);
    // A posted plan is shown, never changed: its status as stored now decides.
    if (h->text(QStringLiteral("Status")) == QLatin1String("P")) {
        fraButton1->setEnabled(false);
        Frame1->setEnabled(false);
        cmdConsolidate->setEnabled(false);
    }
}

// Callers set the location's tag first, because the answer rests on it. An empty tag ends the test
// before the lookup is made, so the button stays hidden while no location is known.
void frmAPPDetails::showConsolidate()
{
    cmdConsolidate->setVisible(!locationTag().isEmpty() && IsConsolidatePPMPLocation(locationTag()));
}

// Here the tag gets an ID only while the text is exactly that of the selected list entry. Typing
// one more letter empties it, so the plan cannot be saved under the location chosen before;
// cmdSave_Click refuses an empty tag.
void frmAPPDetails::cboLocation_Change()
{
    cboLocation->setTag(cboLocation->currentIndex() >= 0 && cboLocation->currentText() == cboLocation->itemText(cboLocation->currentIndex())
                            ? cboLocation->BoundText()
                            : QString());
}

// Checks the text again on leaving the box. The ID handed back replaces the tag whether or not the
// check passes, and a failed check sets Cancel to hold the user in the box.
void frmAPPDetails::cboLocation_Validate(bool& Cancel)
{
    line(100);
    QString id;
    bool stockRoom = false;
    const bool ok = ValidateLocation(cboLocation->currentText(), id, stockRoom, true);
    cboLocation->setTag(id);
    showConsolidate();
    if (!ok) Cancel = true;
}

QString frmAPPDetails::takenMessage(const QString& tail)
{
    return cboLocation->currentText() + QStringLiteral("'s APP for the year ") + QString::number(dtTransdate->date().year()) + tail;
}

// A location chosen from the list is checked as on leaving the box, the focus left free.
void frmAPPDetails::cboLocation_Click()
{
    line(100);
    QString id;
    bool stockRoom = false;
    ValidateLocation(cboLocation->currentText(), id, stockRoom, true);
    cboLocation->setTag(id);
    showConsolidate();
}

// A plan marked supplementary is exempt from the rule of one plan for a location and year. For the
// others the year is taken from the plan's date, so a changed date can turn a free location into a
// taken one.
bool frmAPPDetails::LocationAvailable()
{
    // A saved plan's box shows its stored mark, locked.
    if (chkSupplementary->isChecked()) return true;
    return !sp_Inv_APPYearTaken(Connection(), locationTag(), dtTransdate->date().year(), m_recordNumber);
}

// Only warns: Cancel stays unset, so the user can leave the date as it is and change the location
// instead. cmdSave_Click asks the same question again and refuses there.
void frmAPPDetails::dtTransdate_Validate(bool& Cancel)
{
    (void)Cancel;
    line(100);
    if (!LocationAvailable())
        ui::MsgBox(takenMessage(QStringLiteral(" was already made. Please change location or year.")), ui::Buttons::OK, ui::Icon::None);
}

void frmAPPDetails::hideEditors()
{
    if (txtEntry) txtEntry->hide();
    if (cbEntry) cbEntry->hide();
}

// Places the text box over a cell and loads the cell's text into it. m_textRow and m_textCol
// remember that cell, because the grid's current cell may already be another one when commitText
// stores the figure.
void frmAPPDetails::openText(int row, int col)
{
    cbEntry->hide();
    grdDetails->setRow(row);
    grdDetails->setCol(col);
    // Grid rows count from 1 and the model's from 0, so grid row 1 is model row 0.
    const QRect cell = grdDetails->visualRect(grdDetails->model()->index(row - 1, col));
    m_textRow = row;
    m_textCol = col;
    txtEntry->setGeometry(cell);
    txtEntry->setText(grdDetails->TextMatrix(row, col));
    txtEntry->show();
    txtEntry->setFocus();
    txtEntry->selectAll();
}

// loadCombo: the list editor over the cell, with the procurement methods or the sources of
// funding.
void frmAPPDetails::openList(int row, int col)
{
    txtEntry->hide();
    grdDetails->setRow(row);
    grdDetails->setCol(col);
    m_listRow = row;
    m_listCol = col;
    const QStringList names = col == colMethod ? sp_Inv_ProcurementMethodNames(Connection()) : sp_Inv_SourceOfFundingNames(Connection());
    {
        // Clearing and refilling the list changes its selection, and the blocked signals keep
        // those changes from reaching a handler. The cell's text is then looked up so that the
        // list opens on the present choice.
        const QSignalBlocker quiet(cbEntry);
        cbEntry->clear();
        cbEntry->addItems(names);
        cbEntry->setCurrentIndex(cbEntry->findText(grdDetails->TextMatrix(row, col)));
    }
    const QRect cell = grdDetails->visualRect(grdDetails->model()->index(row - 1, col));
    cbEntry->setGeometry(cell.adjusted(0, 0, 0, 4));
    cbEntry->show();
    cbEntry->setFocus();
}

// Searches line by line, the quarters before the total, and stops at the first cell found. When it
// returns false, row and col are left as they were.
bool frmAPPDetails::findDecimals(int& row, int& col) const
{
    for (int r = 1; r < grdDetails->Rows(); ++r)
        for (int c = colQ1; c <= colTotalQty; ++c)
            if (HasDecimals(grdDetails->TextMatrix(r, c))) {
                row = r;
                col = c;
                return true;
            }
    return false;
}

// Decides what a click or an Enter opens. A decimal quantity in the row goes before the wanted
// cell: with 2.5 in the 2nd quarter, a click on the unit cost opens the 2nd quarter again.
// Otherwise quarters and unit cost get the text box, method and funding source the list, and other
// columns or a row without an item close both editors.
void frmAPPDetails::clickCell(int row, int col)
{
    if (readOnly() || row < 1 || row >= grdDetails->Rows()) return;
    grdDetails->setRow(row);
    grdDetails->setCol(col);
    for (int c = colQ1; c <= colTotalQty; ++c) {
        if (HasDecimals(grdDetails->TextMatrix(row, c))) {
            modErrorHandling::ShowInfo(QStringLiteral("Decimal is not allowed."));
            openText(row, c);
            return;
        }
    }
    const bool hasItem = !grdDetails->TextMatrix(row, colCode).trimmed().isEmpty();
    if (!hasItem) {
        hideEditors();
        return;
    }
    if ((col >= colQ1 && col <= colQ4) || col == colUnitCost) openText(row, col);
    else if (col == colMethod || col == colFunding) openList(row, col);
    else hideEditors();
}

void frmAPPDetails::grdDetails_Click()
{
    line(100);
    clickCell(grdDetails->Row(), grdDetails->Col());
}

// Rebuilds both totals from the cells: quarters of 10, 20, 0 and 5 give 35, and at a unit cost of
// 12.5 the line comes to 437.5. Callers run DisplayTotal afterwards, because it adds up the cells
// written here.
void frmAPPDetails::recomputeRow(int row)
{
    const double qty = valueOf(grdDetails->TextMatrix(row, colQ1)) + valueOf(grdDetails->TextMatrix(row, colQ2)) +
                       valueOf(grdDetails->TextMatrix(row, colQ3)) + valueOf(grdDetails->TextMatrix(row, colQ4));
    grdDetails->setTextMatrix(row, colTotalQty, plain(qty));
    const Currency total = Currency::fromDouble(valueOf(grdDetails->TextMatrix(row, colUnitCost))) * qty;
    grdDetails->setTextMatrix(row, colTotalCost, plainMoney(total));
}

// Enter stores the figure and moves on through the four quarters to the procurement method; after
// a unit cost the box just closes. Other keys only pass through the numeric filter.
void frmAPPDetails::txtEntry_KeyPress(int& KeyAscii)
{
    KeyAscii = ValidateNumericKey(txtEntry->text(), KeyAscii, false);
    if (KeyAscii != 13) return;
    KeyAscii = 0;
    line(100);
    const int row = grdDetails->Row(), col = grdDetails->Col();
    if (grdDetails->TextMatrix(row, colCode).trimmed().isEmpty()) {
        txtEntry->hide();
        return;
    }
    // Stored before the decimal test, so a refused quantity stays in the cell: openText reads it
    // back for correction, and findDecimals still finds it when the plan is saved. The totals are
    // not remade until it is corrected.
    grdDetails->setTextMatrix(row, col, txtEntry->text());
    if (col >= colQ1 && col <= colQ4 && HasDecimals(txtEntry->text())) {
        modErrorHandling::ShowInfo(QStringLiteral("Decimal is not allowed."));
        openText(row, col);
        return;
    }
    recomputeRow(row);
    DisplayTotal();
    if (col >= colQ1 && col < colQ4) clickCell(row, col + 1);
    else if (col == colQ4) clickCell(row, colMethod);
    else txtEntry->hide();
}

// Returns false only for a refused quarter. Text equal to the cell's counts as nothing to do, so
// opening and leaving a cell of a loaded line does not remake the totals it was read with.
bool frmAPPDetails::commitText()
{
    // A figure typed and left without Enter (a click elsewhere, Save) goes into its cell, never
    // dropped; a quarter with decimals is refused as Enter refuses it.
    if (!txtEntry->isVisible() || m_textRow < 1 || m_textRow >= grdDetails->Rows()) return true;
    const int row = m_textRow, col = m_textCol;
    if (grdDetails->TextMatrix(row, colCode).trimmed().isEmpty() || grdDetails->TextMatrix(row, col) == txtEntry->text()) return true;
    if (col >= colQ1 && col <= colQ4 && HasDecimals(txtEntry->text())) {
        modErrorHandling::ShowInfo(QStringLiteral("Decimal is not allowed."));
        openText(row, col);
        return false;
    }
    grdDetails->setTextMatrix(row, col, txtEntry->text());
    recomputeRow(row);
    DisplayTotal();
    return true;
}

void frmAPPDetails::txtEntry_Validate(bool& Cancel)
{
    if (!commitText()) Cancel = true;
}

// Enter stores the choice and goes on, from the method to the funding source of the same line and
// from there to the 1st quarter of the next line. On the last row the list just closes.
void frmAPPDetails::cbEntry_KeyPress(int& KeyAscii)
{
    if (KeyAscii != 13) {
        KeyAscii = 0;   // chosen from, not typed into
        return;
    }
    KeyAscii = 0;
    line(100);
    const int row = grdDetails->Row(), col = grdDetails->Col();
    grdDetails->setTextMatrix(row, col, cbEntry->currentText());
    // Marks the cell as done, so that cbEntry_LostFocus does not write to it a second time when
    // the list is closed.
    m_listRow = -1;
    if (col == colMethod) clickCell(row, colFunding);
    else if (row >= grdDetails->Rows() - 1) cbEntry->hide();
    else clickCell(row + 1, colQ1);
}

// Takes over a choice that was left without Enter. The cell comes from m_listRow and m_listCol,
// since a click elsewhere may already have moved the grid's current cell.
void frmAPPDetails::cbEntry_LostFocus()
{
    if (m_listRow >= 1 && m_listRow < grdDetails->Rows() && cbEntry->isVisible())
        grdDetails->setTextMatrix(m_listRow, m_listCol, cbEntry->currentText());
    m_listRow = -1;
    cbEntry->hide();
}

// Adds up the line totals as they stand in the cells, without remaking them. A cell that does not
// read as an amount is passed over.
void frmAPPDetails::DisplayTotal()
{
    Currency sum;
    for (int r = 1; r < grdDetails->Rows(); ++r) {
        bool ok = false;
        const Currency c = Currency::fromString(grdDetails->TextMatrix(r, colTotalCost).trimmed(), &ok);
        if (ok) sum += c;
    }
    txtTotalCounter->setText(purchasing::formatNumber(sum.toDouble(), QStringLiteral("#,##0.00")));
}

// Returns 0 for a complete row, otherwise the number of the first empty column plus one, so that
// the code column can be told from success. An empty 2nd quarter, the fourth column, gives 4.
// Description and totals are not tested.
int frmAPPDetails::OKRow(int row) const
{
    const int tested[] = {colCode, colQ1, colQ2, colQ3, colQ4, colUnitCost, colMethod, colFunding};
    for (int c : tested)
        if (grdDetails->TextMatrix(row, c).trimmed().isEmpty()) return c + 1;
    return 0;
}

void frmAPPDetails::cmdAdd_Click()
{
    line(100);
    hideEditors();
    // Only a pick confirmed with OK is merged: the list is emptied before the picker opens.
    gcolGenericPPMP.Clear();
    std::unique_ptr<QWidget> picker = purchasing::openByName(QStringLiteral("frmAPPItems"), cmdAdd->text().remove(QLatin1Char('&')),
                                                             {{"forBidding", false}, {"LocationID", locationTag()}}, this);
    if (!picker) return;
    line(102);
    const bool accepted = purchasing::showModal(picker.get()) == QDialog::Accepted;
    picker.reset();
    line(104);
    if (accepted) {
        // gcolGenericPPMP counts from 1 and outlives the picker, which is already destroyed here.
        // An item whose code is in the grid is skipped, so its quantities stay; rows just added
        // are searched too, so an item listed twice gives one line.
        for (int i = 1; i <= gcolGenericPPMP.Count(); ++i) {
            const auto e = gcolGenericPPMP.Item(i);
            bool present = false;
            for (int r = 1; r < grdDetails->Rows() && !present; ++r) present = grdDetails->TextMatrix(r, colCode) == e->GLCode;
            if (present) continue;
            // The last row is filled while its description is empty, and after that a new row is
            // added for the next item. Three items picked into an empty plan fill row 1 and then
            // add rows 2 and 3.
            int last = grdDetails->Rows() - 1;
            if (!grdDetails->TextMatrix(last, colDescription).trimmed().isEmpty()) {
                grdDetails->setRows(grdDetails->Rows() + 1);
                last = grdDetails->Rows() - 1;
            }
            grdDetails->setTextMatrix(last, colCode, e->GLCode);
            grdDetails->setTextMatrix(last, colDescription, e->GenericName);
            grdDetails->setTextMatrix(last, colUnitCost, plain(e->ListCost));
        }
    }
    DisplayTotal();
    // Opens the first line whose 1st quarter still counts as zero, ready for typing. This runs
    // after a cancelled pick as well.
    for (int r = 1; r < grdDetails->Rows(); ++r) {
        if (!grdDetails->TextMatrix(r, colCode).isEmpty() && valueOf(grdDetails->TextMatrix(r, colQ1)) == 0) {
            clickCell(r, colQ1);
            break;
        }
    }
}

void frmAPPDetails::cmdDelete_Click()
{
    line(100);
    hideEditors();
    const int row = grdDetails->Row();
    if (row >= 1 && row < grdDetails->Rows()) {
        // An incomplete line is removed without asking: OKRow is then not 0, and the question
        // after it is skipped. Only a complete line has to be confirmed.
        if (OKRow(row) != 0 ||
            ui::MsgBox(QStringLiteral("Are you sure to delete the current row?"), ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("MESSAGE")) ==
                ui::Answer::Yes) {
            RemoveGridRow(*grdDetails, row);
            grdDetails->setCol(colCode);
            grdDetails->setFocus();
        }
    }
    DisplayTotal();
}

// Enter looks from the top for a row whose code equals the text, when that is a number, or whose
// description contains it in any letter case. The first row to meet either test wins, so typing
// 100 may stop at a description with 100 in it before the item of that code.
void frmAPPDetails::txtSearch_KeyPress(int& KeyAscii)
{
    if (KeyAscii != 13) return;
    KeyAscii = 0;
    line(100);
    const QString wanted = txtSearch->text();
    bool numeric = false;
    wanted.toDouble(&numeric);
    for (int r = 1; r < grdDetails->Rows(); ++r) {
        const bool match = (numeric && grdDetails->TextMatrix(r, colCode) == wanted) ||
                           (!grdDetails->TextMatrix(r, colDescription).isEmpty() &&
                            grdDetails->TextMatrix(r, colDescription).toLower().contains(wanted.toLower()));
        if (!match) continue;
        grdDetails->setTopRow(r);
        grdDetails->setRow(r);
        grdDetails->setRowBackColor(r, palette().color(QPalette::Highlight));
        return;
    }
}

void frmAPPDetails::cmdConsolidate_Click()
{
    line(100);
    hideEditors();
    // The consolidated lines replace the plan's lines, typed ones included, unasked.
    ui::WaitCursor busy;
    line(102);
    // The year is that of the plan's date and the location that of the tag. Method and funding
    // source are left empty on the lines built from the result.
    const db::Rows found = sp_inv_APPConsolidated(Connection(), dtTransdate->date().year(), locationTag());
    std::vector<QVariantList> rows;
    for (const db::Row& r : found)
        rows.push_back({r.text(QStringLiteral("ItemID")), r.text(QStringLiteral("ItemName")) + QLatin1Char(' ') + r.text(QStringLiteral("ItemDesc")),
                        plain(r.number(QStringLiteral("First_QTY"))), plain(r.number(QStringLiteral("Second_QTY"))),
                        plain(r.number(QStringLiteral("Third_QTY"))), plain(r.number(QStringLiteral("Fourth_QTY"))),
                        plain(r.number(QStringLiteral("Quantity"))),
                        plainMoney(r.money(QStringLiteral("ListCost"))),
                        plainMoney(r.money(QStringLiteral("TotalCost"))), QString(),
                        QString(), plain(r.number(QStringLiteral("ForOrder")))});
    rows.push_back(QVariantList(colCount, QString()));
    QStringList captions;
    for (const char* t : kTitles) captions << QLatin1String(t);
    grdDetails->gridModel()->reset(captions, std::move(rows));
    grdDetails->setRow(grdDetails->Rows() - 1);
    DisplayTotal();
}

bool frmAPPDetails::checkRanges()
{
    for (int r = 1; r < grdDetails->Rows(); ++r) {
        if (grdDetails->TextMatrix(r, colCode).trimmed().isEmpty()) continue;
        for (int c : {int(colQ1), int(colQ2), int(colQ3), int(colQ4), int(colUnitCost)}) {
            const QString text = grdDetails->TextMatrix(r, c).trimmed();
            const double max = c == colUnitCost ? kMaxCost : kMaxQuantity;
            const std::optional<double> v = text.isEmpty() ? std::optional<double>(0) : purchasing::strictNumber(text);
            if (!v || *v < 0 || *v > max) {
                modErrorHandling::ShowInfo(QStringLiteral("Line %1: %2 must be a number from 0 to %3.")
                                               .arg(r)
                                               .arg(QLatin1String(kTitles[c]), purchasing::formatNumber(max, QStringLiteral("#,##0"))));
                openText(r, c);
                return false;
            }
        }
    }
    return true;
}

// Returns false with the reason in failure and shows no message itself, so that no open box holds
// up the transaction. The record number and the refresh flag change only after the outcome is
// Saved.
bool frmAPPDetails::SaveData(QString& failure)
{
    ui::WaitCursor busy;
    APPPlan plan;
    plan.RecordNumber = m_recordNumber;
    plan.EditCount = m_editCount;
    plan.LocationID = locationTag();
    plan.TransDate = dtTransdate->dateTime();
    plan.UserID = gobjCurrentUser ? gobjCurrentUser->EmployeeCode() : gstrUserID;
    plan.isSupplementary = chkSupplementary->isChecked();
    // The cells and the grand total are stored as they stand: a line's totals are made when its
    // figures are typed, a loaded or consolidated line keeps the totals it was read with.
    for (int r = 1; r < grdDetails->Rows(); ++r) {
        if (grdDetails->TextMatrix(r, colCode).trimmed().isEmpty()) continue;
        APPLine l;
        l.ItemID = grdDetails->TextMatrix(r, colCode).trimmed();
        l.First = valueOf(grdDetails->TextMatrix(r, colQ1));
        l.Second = valueOf(grdDetails->TextMatrix(r, colQ2));
        l.Third = valueOf(grdDetails->TextMatrix(r, colQ3));
        l.Fourth = valueOf(grdDetails->TextMatrix(r, colQ4));
        l.Quantity = valueOf(grdDetails->TextMatrix(r, colTotalQty));
        l.UnitCost = Currency::fromDouble(valueOf(grdDetails->TextMatrix(r, colUnitCost)));
        l.TotalCost = Currency::fromString(grdDetails->TextMatrix(r, colTotalCost).trimmed());
        l.ProcMethod = grdDetails->TextMatrix(r, colMethod);
        l.SrcofFunding = grdDetails->TextMatrix(r, colFunding);
        plan.lines.append(l);
    }
    // The box shows the total to the cent; while it shows what the load put there the stored
    // figure is written back.
    const QString total = txtTotalCounter->text().trimmed();
    // A stored total of 1234.5678 is shown as 1,234.57; while that text stands, 1234.5678 is
    // written back. Any other text is parsed after its thousands commas are removed.
    plan.GrandTotal = m_recordNumber > 0 && total == m_loadedGrandText ? m_loadedGrandTotal
                                                                       : Currency::fromString(QString(total).remove(QLatin1Char(',')));
    db::Connection& c = Connection();
    APPSaveOutcome outcome;
    try {
        db::Transaction t(c);
        outcome = sp_Inv_SaveAPP(c, plan);
        if (outcome.result != APPSaveResult::Saved) {
            t.rollback();
        } else {
            t.commit();
        }
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
        return false;
    }
    // LocationAvailable was asked before the save, but another workstation can store a plan for
    // the same location and year in between, so the save's own answer is checked too.
    if (outcome.result == APPSaveResult::PlanTaken) {
        failure = takenMessage(QStringLiteral(" was already made. Please change location."));
        return false;
    }
    if (outcome.result == APPSaveResult::ChangedElsewhere) {
        failure = QStringLiteral("This plan was posted or changed on another workstation. Nothing was saved.");
        return false;
    }
    // A new plan gets its record number here, and cmdSave_Click prints with it.
    m_recordNumber = outcome.RecordNumber;
    gblnRefreshList = true;
    return true;
}

// commitText has to run before hideEditors, because it looks only at a visible text box and would
// leave a typed figure out of the plan. The checks then go one at a time, each stopping the save
// with its own message, and SaveData comes last.
void frmAPPDetails::cmdSave_Click()
{
    line(100);
    if (!commitText()) return;
    hideEditors();
    if (locationTag().isEmpty()) {
        modErrorHandling::ShowInfo(QStringLiteral("Please select a location."));
        cboLocation->setFocus();
        return;
    }
    if (!LocationAvailable()) {
        ui::MsgBox(takenMessage(QStringLiteral(" was already made. Please change location.")), ui::Buttons::OK, ui::Icon::None);
        return;
    }
    int row = 0, col = 0;
    if (findDecimals(row, col)) {
        modErrorHandling::ShowInfo(QStringLiteral("Decimal is not allowed."));
        openText(row, col);
        return;
    }
    if (!checkRanges() || !CheckDocumentDate(dtTransdate)) return;
    line(102);
    QString failure;
    if (!SaveData(failure)) {
        // The kind of message is chosen by the wording SaveData put into failure. Whoever rewords
        // those texts has to change these tests too, or an ordinary refusal appears as a critical
        // error.
        if (failure.endsWith(QLatin1String("Please change location.")) || failure.startsWith(QLatin1String("This plan was")))
            ui::MsgBox(failure, ui::Buttons::OK, ui::Icon::None);
        else
            ui::MsgBox(QStringLiteral("Data not save") + QStringLiteral("\r\n") + failure, ui::Buttons::OK, ui::Icon::Critical);
        return;
    }
    line(104);
    // Set before unload() so that Form_QueryUnload lets the saved plan close without asking about
    // leaving unsaved.
    m_closing = true;
    if (ui::MsgBox(QStringLiteral("Print PPMP?"), ui::Buttons::YesNo, ui::Icon::Question) == ui::Answer::Yes) plans::PrintPPMP(m_recordNumber, true);
    unload();
}

void frmAPPDetails::cmdExit_Click()
{
    line(100);
    m_closing = true;
    if (ui::MsgBox(QStringLiteral("Are you sure you want to exit without saving?"), ui::Buttons::YesNo, ui::Icon::Question) == ui::Answer::Yes)
        unload();
}

// Asks when the window is closed by a way other than Save or Exit, both of which have set
// m_closing by then. Setting Cancel to 1 keeps the form open.
void frmAPPDetails::Form_QueryUnload(int& Cancel)
{
    if (m_closing) return;
    if (ui::MsgBox(QStringLiteral("Are you sure you want to exit without saving?"), ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::Yes)
        Cancel = 1;
}
