// Line entry of the requisition window: picking an item, the buttons inside the cells (packing,
// unit, description, for-order information), quantities and costs with the line total, the
// limits of site Q7TX, Enter's moves, deleting a line, the total and the consumption boxes.
#include "purchasing/frmRIVDetails.h"

#include "purchasing/PurchasingShared.h"
#include "records/CodeTables.h"
#include "records/clsItem.h"
#include "records/clsItemMaster.h"
#include "server/procs/purchasing/ForOrderProcs.h"
#include "server/procs/purchasing/RequestOrderProcs.h"
#include "startup/Computations.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"

using namespace modInventory;
using purchasing::formatNumber;
using purchasing::generalNumber;
using purchasing::leadingValue;

// Handles what the user does in the grid: cell buttons, typing, Enter, clicks and row deletion.
// Buttons open a search or dialog and write its result into the current row, and typed quantities
// and prices pass through quantityLimit and lineTotal. Figures that a cell shows rounded are kept
// whole in m_loadedPrices, indexed by row minus one, and are used only while the cell's text, item
// and packing are unchanged. Code that changes a row's item or removes a row must therefore keep
// that list, and m_storedLines beside it, in step with the grid. Enter's target column waits in
// intNextCol until the next cell is entered.
int frmRIVDetails::OKRow(int Row) const
{
    // The last three columns are left out of the test. With 20 columns, 0 to 16 are looked at.
    for (int c = 0; c <= geList->ColCount() - 4; ++c) {
        if (c == colUOM) continue;
        // The column is returned plus one, because 0 means a complete row: an empty column 0 gives
        // 1, an empty column 4 gives 5.
        if (geList->CellText(Row, c).isEmpty()) return c + 1;
    }
    return 0;
}

void frmRIVDetails::ClearRow(int Row)
{
    for (int c = 0; c < geList->ColCount(); ++c) geList->setCellText(Row, c, QString());
}

// Compares trimmed text and leaves out the current row, so picking a row's own item again does not
// count as a duplicate. An empty text would match another row whose cell is empty.
bool frmRIVDetails::LookForString(const QString& Text, int Col) const
{
    const QString wanted = Text.trimmed();
    for (int r = 1; r < geList->RowCount(); ++r)
        if (r != geList->CurrentRow() && geList->CellText(r, Col).trimmed() == wanted) return true;
    return false;
}

// Adds up the total cells that read as numbers. A blank one, as lineTotal leaves for a zero
// product, adds nothing.
double frmRIVDetails::TotalForColumn() const
{
    double total = 0;
    for (int r = 1; r < geList->RowCount(); ++r)
        if (const auto v = purchasing::strictNumber(geList->CellText(r, colTotal))) total += *v;
    return total;
}

void frmRIVDetails::showTotal()
{
    lblTotal->setText(formatNumber(TotalForColumn(), QStringLiteral("#,###,###,##0.00")));
}

void frmRIVDetails::LoadToText()
{
    // The columns are laid out before the cells are read, since the four figures come from columns
    // that have to exist.
    geList->setColCount(layoutColumns());
    const int r = geList->CurrentRow();
    // Row 0 is the title row. Without a current line the boxes keep what they show.
    if (r < 1 || r >= geList->RowCount()) return;
    txtStocksUsed->setText(geList->CellText(r, colStockUsed));
    txtInterval->setText(geList->CellText(r, colInterval));
    txtConsumption->setText(geList->CellText(r, colConsumption));
    txtReOrder->setText(geList->CellText(r, colReOrder));
}

// Asks how much of an item on a request order is still open for the selected location. This
// requisition's own record number goes along with the question.
double frmRIVDetails::checkROQty(const QString& DocNumber, const QString& ItemID) const
{
    return fn_getROQty_Remaining(Connection(), cboLocation->Tag(), DocNumber, ItemID, m_recordNumber, true);
}

// Writes quantity times price into the total cell: 3 at 12.5 gives 37.50. A zero product gives a
// blank cell and not 0.00. The texts are passed in because the one being typed may still be in the
// editor only.
void frmRIVDetails::lineTotal(int row, const QString& qtyText, const QString& priceText)
{
    const double product = leadingValue(qtyText) * leadingValue(priceText);
    geList->setCellText(row, colTotal, product == 0 ? QString() : formatNumber(product, QStringLiteral("#########0.00")));
}

// Gives the message to show, or an empty text when the quantity may stand. Typing and saving both
// call it, so they apply the same limits. The PPMP is asked first, and only the first limit
// exceeded is told.
QString frmRIVDetails::quantityLimit(int row, const QString& qtyText) const
{
    if (!atSite("Q7TX")) return QString();
    const QString item = geList->CellText(row, colCode);
    if (item.trimmed().isEmpty()) return QString();
    QString allocation;
    if (!IsWithinPPMP(leadingValue(qtyText), cboLocation->Tag(), item, allocation))
        return QStringLiteral("Insufficient PPMP!\r\nPPMP: ") + allocation;
    const QString doc = geList->CellText(row, colDocNum);
    if (!doc.trimmed().isEmpty()) {
        const double remaining = checkROQty(doc, item);
        // Exactly the remaining quantity passes: with 5 remaining, 5 is accepted and 6 is refused.
        if (leadingValue(qtyText) > remaining) return QStringLiteral("Exceeds remaining RO quantity!\r\nRO Qty: ") + generalNumber(remaining);
    }
    return QString();
}

// ------------------------------------------------------------------------------- the events

void frmRIVDetails::geList_CmdButtonClick()
{
    line(100);
    // A requisition shown read-only opens none of the cell dialogs.
    if (!blnEditable) return;
    switch (geList->CurrentCol()) {
    case colCode: (void)pickItem(); break;
    case colPacking: changePacking(); break;
    case colUOM: pickUnit(); break;
    case colDescription:
        if (atSite("Q7TX")) editDescription();
        break;
    case colAMC: forOrderInfo(); break;
    default: break;
    }
}

// Searches an item from the text in the editor and fills the current row with it. True means the
// row was filled; a closed search or an item already listed gives False, and Enter then keeps the
// cursor on the code.
bool frmRIVDetails::pickItem()
{
    line(200);
    clsItem item;
    item.setActiveConnection(Connection());
    if (!item.SearchItem(geList->EditText(), cboLocation->currentText(), cboLocation->Tag(), false, QString())) return false;
    line(202);
    if (LookForString(item.ItemID, colCode)) {
        geList->setCurrentCol(colCode);
        ui::MsgBox(QStringLiteral("Item is already in the list."), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
        geList->setEditText(QString());
        return false;
    }
    line(204);
    const int r = geList->CurrentRow();
    const auto master = item.ItemMaster();
    // The whole figures kept for this row belong to the item it held before, so they are dropped
    // before the new ones are written.
    dropExactPrices(r);
    // Editor and cell are both set: the editor lies over the current cell, and the code is read
    // back from the cell later.
    geList->setEditText(item.ItemID);
    geList->setCellText(r, colCode, item.ItemID);
    geList->setCellText(r, colDescription, master ? master->ItemName.trimmed() + QLatin1Char(' ') + master->ItemDesc : QString());
    // The item's packing: a picked line saves with it.
    geList->setCellText(r, colPacking, QString::number(item.Packing));
    geList->setCellText(r, colUOM, item.UOMDescription);
    geList->setCellText(r, colPrice1, generalNumber(item.ListCost));
    geList->setCellText(r, colBOH, generalNumber(item.OnHand));
    writeLastDelivery(r, item.LastDeliveryDate, item.LastDeliveryQty);
    geList->setCellText(r, colDQty, formatNumber(item.LastDeliveryQty, QStringLiteral("########")));
    geList->setCellText(r, colUOMID, QString::number(item.UOM));
    geList->setCellText(r, colStockUsed, formatNumber(item.StockUsed, QStringLiteral("######0.00")));
    geList->setCellText(r, colInterval, formatNumber(item.Interval, QStringLiteral("######0.00")));
    geList->setCellText(r, colConsumption, formatNumber(item.Consumption, QStringLiteral("######0.00")));
    geList->setCellText(r, colReOrder, formatNumber(item.ReOrder, QStringLiteral("######0.00")));
    lineTotal(r, geList->CellText(r, colQty), geList->CellText(r, colPrice1));
    line(206);
    // The button in the consumption column is shown only for an item that has a figure here. It is
    // the one that leads to forOrderInfo.
    if (const auto amc = sp_Inv_AMC(Connection(), item.ItemID, cboLocation->Tag(), QStringLiteral("WD"))) {
        geList->setCellText(r, colAMC, formatNumber(amc->number(QStringLiteral("AMC")), QStringLiteral("########0.00")));
        geList->SetColButton(colAMC, 1);
    } else {
        geList->SetColButton(colAMC, 0);
    }
    geList->setCurrentCol(colQty);
    return true;
}

// Lets a dialog convert quantity and unit cost to another packing. The results are read from the
// dialog itself, so it has to live until the last of them has been taken.
void frmRIVDetails::changePacking()
{
    line(300);
    const int r = geList->CurrentRow();
    std::unique_ptr<QWidget> dialog =
        purchasing::openByName(QStringLiteral("frmChangePacking"), QStringLiteral("Packing"),
                               {{"Packing", geList->CellText(r, colPacking)},
                                {"Quantity", geList->CellText(r, colQty)},
                                {"UnitCost", geList->CellText(r, colPrice1)}},
                               this);
    if (!dialog) return;
    purchasing::showModal(dialog.get());
    if (purchasing::valueOf(dialog.get(), "isCanceled").toBool()) return;
    line(302);
    dropExactPrices(r);
    const QString packing = purchasing::valueOf(dialog.get(), "Packing").toString();
    geList->setCellText(r, colPacking, packing);
    geList->setEditText(packing);
    geList->setCellText(r, colQty, purchasing::valueOf(dialog.get(), "Quantity").toString());
    const QString cost = purchasing::valueOf(dialog.get(), "UnitCost").toString();
    const QString shown = formatNumber(leadingValue(cost), QStringLiteral("#######0.00"));
    geList->setCellText(r, colPrice1, shown);
    // The cost is shown in two decimals; the save takes it whole while the cell still shows it.
    bool exact = false;
    const Currency whole = Currency::fromString(cost.trimmed(), &exact);
    // Only a cost that loses digits is kept. A cost of 1.2345 shows as 1.23 and is kept whole,
    // while 1.50 equals what is shown and needs no entry. The packing cell is already set at this
    // point, and it has to be, because keepExactPrice records it.
    if (exact && Currency::fromString(shown) != whole) keepExactPrice(r, colPrice1, shown, whole);
    // Computed from the shown cost, so 10 at 1.2345 gives 12.30. Unlike lineTotal, a zero product
    // shows 0.00 here.
    geList->setCellText(r, colTotal, formatNumber(leadingValue(geList->CellText(r, colPrice1)) * leadingValue(geList->CellText(r, colQty)),
                                                  QStringLiteral("#########0.00")));
    showTotal();
}

// Records the whole figure together with the text shown and the row's present item and packing.
// Those three are the conditions for its later use, so the cells must be up to date before the
// call. Missing entries for earlier rows are filled with empty ones to keep index and row in step.
void frmRIVDetails::keepExactPrice(int row, int col, const QString& shown, const Currency& exact)
{
    while (m_loadedPrices.size() < row) m_loadedPrices.append(QHash<int, ExactPrice>());
    m_loadedPrices[row - 1].insert(col, ExactPrice{shown, exact, geList->CellText(row, colCode), geList->CellText(row, colPacking)});
}

// Empties the row's entry but does not remove it, since removal would shift the entries of the
// rows below.
void frmRIVDetails::dropExactPrices(int row)
{
    if (row >= 1 && row - 1 < m_loadedPrices.size()) m_loadedPrices[row - 1].clear();
}

// Gives the whole price only if nothing the user can see has changed. With 1.2345 kept under the
// text 1.23, the cell text 1.23 gives 1.2345 back, and a typed 1.30 gives nothing. A different
// item or packing gives nothing either.
std::optional<Currency> frmRIVDetails::exactPrice(int row, int col, const QString& text) const
{
    if (row < 1 || row - 1 >= m_loadedPrices.size()) return std::nullopt;
    const auto kept = m_loadedPrices[row - 1].constFind(col);
    if (kept == m_loadedPrices[row - 1].constEnd() || kept->shown != text || kept->item != geList->CellText(row, colCode) ||
        kept->packing != geList->CellText(row, colPacking))
        return std::nullopt;
    return kept->exact;
}

// The same test as in exactPrice, for quantities and other figures kept as plain numbers.
std::optional<double> frmRIVDetails::keptFigure(int row, int col, const QString& text) const
{
    if (row >= 1 && row - 1 < m_loadedPrices.size()) {
        const auto kept = m_loadedPrices[row - 1].constFind(col);
        if (kept != m_loadedPrices[row - 1].constEnd() && kept->shown == text && kept->item == geList->CellText(row, colCode)
            && kept->packing == geList->CellText(row, colPacking))
            return kept->number;
    }
    return std::nullopt;
}

double frmRIVDetails::exactFigure(int row, int col, const QString& text) const
{
    return keptFigure(row, col, text).value_or(leadingValue(text));
}

void frmRIVDetails::pickUnit()
{
    line(400);
    clsUnitOfMeasure unit;
    unit.setActiveConnection(Connection());
    if (!unit.SearchUOM(QString())) return;
    const int r = geList->CurrentRow();
    geList->setEditText(unit.Description);
    // The ID goes into its own column and is the part a save reads. The description is what the
    // user sees, so the two have to be set together.
    geList->setCellText(r, colUOMID, QString::number(unit.Code));
    geList->setCellText(r, colUOM, unit.Description);
}

void frmRIVDetails::editDescription()
{
    line(500);
    const int r = geList->CurrentRow();
    std::unique_ptr<QWidget> dialog = purchasing::openByName(QStringLiteral("frmChangeDesc"), QStringLiteral("Item Description"),
                                                             {{"Description", geList->CellText(r, colDescription)}}, this);
    if (!dialog) return;
    purchasing::showModal(dialog.get());
    if (!purchasing::valueOf(dialog.get(), "isOK").toBool()) return;
    // Cut to the column's width, because readLines refuses a longer description.
    geList->setCellText(r, colDescription, purchasing::valueOf(dialog.get(), "Description").toString().left(rivWidth::Description));
    geList->setEditText(geList->CellText(r, colDescription));
}

// Opens the consumption window for the current item over a period and takes back average, quantity
// and period. A period already on the line has precedence over the item's own.
void frmRIVDetails::forOrderInfo()
{
    line(600);
    const int r = geList->CurrentRow();
    // A line without a consumption period of its own (a picked item's) asks over the item's period
    // at the location, else over the last month up to today.
    const QDate today = gdteServerDate.isValid() ? gdteServerDate.date() : QDate::currentDate();
    QString endText = geList->CellText(r, colEndDate), startText = geList->CellText(r, colStartDate);
    // The item is asked only when both dates are blank. If just one is there, the other is worked
    // out below.
    if (endText.trimmed().isEmpty() && startText.trimmed().isEmpty()) {
        clsItem item;
        item.setActiveConnection(Connection());
        if (item.loadItem(geList->CellText(r, colCode).trimmed(), cboLocation->Tag())) {
            startText = item.StartDate;
            endText = item.EndDate;
        }
    }
    QDate end = QDate::fromString(endText, QStringLiteral("MM/dd/yyyy"));
    QDate start = QDate::fromString(startText, QStringLiteral("MM/dd/yyyy"));
    if (!end.isValid()) end = today;
    // The start hangs on the end chosen above, so the two stay a month apart. Where the earlier
    // month is shorter its last day is taken: an end on 31 March starts on the last day of
    // February.
    if (!start.isValid()) start = end.addMonths(-1);
    std::unique_ptr<QWidget> dialog = purchasing::openByName(QStringLiteral("frmForOrderInfo"), QStringLiteral("A.M.C."),
                                                             {{"StartDate", start},
                                                              {"EndDate", end},
                                                              {"ItemID", geList->CellText(r, colCode)},
                                                              {"LocationID", cboLocation->Tag()},
                                                              {"Location", cboLocation->currentText()}},
                                                             this);
    if (!dialog) return;
    purchasing::showModal(dialog.get());
    if (!purchasing::valueOf(dialog.get(), "TheresEntry").toBool()) return;
    geList->setCellText(r, colAMC, formatNumber(purchasing::valueOf(dialog.get(), "AMC").toDouble(), QStringLiteral("#########0.00")));
    geList->setEditText(geList->CellText(r, colAMC));
    geList->setCellText(r, colQty, formatNumber(purchasing::valueOf(dialog.get(), "QuantityForOrder").toDouble(), QStringLiteral("############")));
    // The period used is written back to the line, so opening the window again starts from it.
    geList->setCellText(r, colStartDate, purchasing::valueOf(dialog.get(), "StartDate").toDate().toString(QStringLiteral("MM/dd/yyyy")));
    geList->setCellText(r, colEndDate, purchasing::valueOf(dialog.get(), "EndDate").toDate().toString(QStringLiteral("MM/dd/yyyy")));
    lineTotal(r, geList->CellText(r, colQty), geList->CellText(r, colPrice1));
}

bool frmRIVDetails::rowHasItem(int row) const
{
    return !geList->CellText(row, colCode).trimmed().isEmpty();
}

void frmRIVDetails::geList_txtKeyPress(int& KeyAscii)
{
    // A line without an item takes no quantity or price.
    const int col = geList->CurrentCol();
    // Enter (13) is let through even on a line without an item, so the cursor can still be moved
    // on.
    if ((col == colQty || col == colPrice1) && KeyAscii != 13 && !rowHasItem(geList->CurrentRow())) KeyAscii = 0;
}

void frmRIVDetails::geList_txtChange()
{
    const int r = geList->CurrentRow();
    if (r < 1) return;
    // What arrives otherwise (a paste) is taken back as well.
    if ((geList->CurrentCol() == colQty || geList->CurrentCol() == colPrice1) && !rowHasItem(r)) {
        // An editor already empty is not set again, so clearing it does not lead to a further
        // clearing.
        if (!geList->EditText().isEmpty()) geList->setEditText(QString());
        return;
    }
    switch (geList->CurrentCol()) {
    case colQty: {
        // The limits of site Q7TX are said at each change of the quantity; the line total then
        // stays as it was, and Save refuses the quantity.
        const QString problem = quantityLimit(r, geList->EditText());
        if (!problem.isEmpty()) {
            ui::MsgBox(problem, ui::Buttons::OK, ui::Icon::Exclamation);
            break;
        }
        // While typing, the column being edited is read from the editor and the other factor from
        // its cell.
        lineTotal(r, geList->EditText(), geList->CellText(r, colPrice1));
        break;
    }
    case colPrice1:
        lineTotal(r, geList->CellText(r, colQty), geList->EditText());
        break;
    default:
        break;
    }
}

// Decides where Enter leads: from the code to the quantity, from the quantity to the price, and
// from the price to the quantity of the next line. Here only the column is noted; geList_EnterCell
// makes the jump.
void frmRIVDetails::geList_txtKeyDown(int& KeyCode, int Shift)
{
    (void)Shift;
    if (KeyCode != 13 || !blnEditable) return;
    const int row = geList->CurrentRow();
    switch (geList->CurrentCol()) {
    case colCode:
        // Nothing picked (the search closed, or the item already listed): the cell stays.
        intNextCol = colCode;
        run(QStringLiteral("geList_CmdButtonClick"), [this] {
            if (pickItem()) intNextCol = colQty;
        });
        break;
    case colQty:
        intNextCol = colPrice1;
        break;
    case colPrice1:
        intNextCol = colQty;
        // Past the last line a line with an item opens a new one.
        run(QStringLiteral("geList_txtKeyDown"), [&] {
            if (row + 1 >= geList->RowCount()) {
                // A last line without an item opens no further line, which keeps empty rows from
                // piling up at the end.
                if (geList->CellText(row, colCode).trimmed().isEmpty()) return;
                geList->setRowCount(geList->RowCount() + 1);
                geList->setCurrentRow(row + 1);
                geList->setCurrentCol(colCode);
                intNextCol = colCode;
                return;
            }
            geList->setCurrentRow(row + 1);
            geList->setCurrentCol(colQty);
        });
        break;
    default:
        break;
    }
    // Raised after the row moves above, so it is still standing when the next cell is entered.
    blnJumpPending = true;
}

void frmRIVDetails::geList_EnterCell()
{
    if (!blnJumpPending) return;
    // Lowered before the column is set: if that enters a cell and calls this method again, the
    // call returns at once.
    blnJumpPending = false;
    geList->setCurrentCol(intNextCol);
}

void frmRIVDetails::geList_Click()
{
    line(100);
    // A click chooses its own cell, so a jump left over from Enter must not carry the cursor away.
    blnJumpPending = false;
    showTotal();
    LoadToText();
}

// Removes the current line and the entries kept for it. The grid is never left without a line: a
// sole line is emptied by ClearRow instead of being removed.
void frmRIVDetails::cmdDelete_Click()
{
    line(100);
    const int r = geList->CurrentRow();
    if (r < 1 || r >= geList->RowCount()) return;
    // Only a complete line is worth a question. One that OKRow finds unfinished is deleted without
    // asking.
    if (OKRow(r) == 0 &&
        ui::MsgBox(QStringLiteral("Are you sure to delete the current row?"), ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("MESSAGE")) ==
            ui::Answer::No)
        return;
    line(102);
    geList->ShowEditor(false);
    if (geList->RowCount() == 2) ClearRow(r);
    else if (r == geList->RowCount() - 1) geList->setRowCount(geList->RowCount() - 1);
    else geList->DeleteRow(r);
    // Read after the deletion: true when one line without an item is left, and then nothing kept
    // applies any more.
    const bool cleared = geList->RowCount() == 2 && geList->CellText(1, colCode).isEmpty();
    // Both lists are indexed by row minus one and may be shorter than the grid. Deleting row 2 of
    // 4 removes index 1, so the figures of rows 3 and 4 move up with their lines. Without this
    // they would be matched against the wrong rows.
    if (r - 1 < m_loadedPrices.size()) {
        if (cleared) m_loadedPrices.clear();
        else m_loadedPrices.removeAt(r - 1);
    }
    if (r - 1 < m_storedLines.size()) {
        if (cleared) m_storedLines.clear();
        else m_storedLines.removeAt(r - 1);
    }
    geList->setCurrentCol(colCode);
    geList->SetFocus();
}
