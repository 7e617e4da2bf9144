// The order lines of frmPODetails: the grid's layout, the saved lines and the for-order list,
// lines added by hand, from requisitions and from request orders, the cell buttons, the grid's
// editing events, line removal, hiding and the supplier change.
#include "purchasing/frmPODetails.h"

#include "Decimal.h"
#include "purchasing/POMoney.h"
#include "purchasing/POWindows.h"
#include "purchasing/PurchasingShared.h"
#include "records/HandOverLists.h"
#include "records/clsItem.h"
#include "records/clsItemMaster.h"
#include "server/procs/purchasing/ForOrderProcs.h"
#include "server/procs/purchasing/POEntryProcs.h"
#include "startup/Computations.h"
#include "startup/Lookups.h"
#include "startup/modInventory.h"
#include "ui/FlexGrid.h"
#include "ui/GridModel.h"
#include "ui/Ui.h"
#include "ui/WaitCursor.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QSignalBlocker>
#include <cmath>

namespace {

// Captions run in column order, 34 in all, split by "|"; the sign before each sets its alignment,
// "<" left and ">" right. A caption falls on a column by its position alone, so inserting or
// moving one here without the matching Col constants would put the headings over the wrong
// figures.
const QString kFormat = QStringLiteral(
    "<  |<RIV |<Code |<Name of Item & Description |>Avg. Cons. |>Min. Stock |>On Hand |>UOM |>For Order |>Packing |>Units |>Cost "
    "|>Total|>Disc(%)|>Net Total |<Free |<Mark |<Delivery Time |<StartDate |<EndDate |<MinOrAvg |<New |<B.O. |<Percent |< POQty |< PO # "
    "|< GLCODE |< UOM ID |< RIV # |< ORIGItemID |<VAT |<|<Add Discount |< Last Purchase ");
// Differs from kFormat in two captions: the eleventh reads B.O. instead of Units, and the
// twenty-third reads Qty instead of B.O. A change to the columns has to be made in both strings.
const QString kRePOFormat = QStringLiteral(
    "<  |<RIV |<Code |<Name of Item & Description |>Avg. Cons. |>Min. Stock |>On Hand |>UOM |>For Order |>Packing |>B.O. |>Cost "
    "|>Total|>Disc(%)|>Net Total |<Free |<Mark |<Delivery Time |<StartDate |<EndDate |<MinOrAvg |<New |<Qty |<Percent |< POQty |< PO # "
    "|< GLCODE |< UOM ID |< RIV # |< ORIGItemID |<VAT |<|<Add Discount |< Last Purchase ");

// A number as plain text: its shortest form, no fixed decimals, no grouping, never an exponent
// (the cells are read back by their leading number: "1e-06" would read as 1).
QString plain(double v)
{
    return purchasing::generalNumber(v);
}

// Units as plain number text: how a line takes the units a requisition, the chart or the packing
// dialog hands over, shown as they stand.
QString unitsText(double units)
{
    return plain(units);
}

// A figure the window loaded or worked out: kept whole, shown in its column's format.
QVariant shownUnits(double units)
{
    return purchasing::gridFigure(plain(units));
}
QVariant shownAmount(Currency amount)
{
    return purchasing::gridFigure(poentry::plainAmountText(amount));
}

// Builds "Name Description" from the item master, or "Generic Name Description" when withGeneric
// is set. The item must already have been found by a search, since the master's texts are read
// without a check.
QString itemDescription(clsItem& item, bool withGeneric)
{
    const auto master = item.ItemMaster();
    QString text = master->ItemName.trimmed() + QLatin1Char(' ') + master->ItemDesc;
    if (withGeneric) text = master->Generic()->GenericName().trimmed() + QLatin1Char(' ') + text;
    return text;
}

// Text in another form, an empty one included, gives an invalid QDate, which fillLineFromItem
// passes on to AverageConsumption as it is.
QDate periodDate(const QString& text)
{
    return QDate::fromString(text.trimmed(), QStringLiteral("MM/dd/yyyy"));
}

} // namespace

// ------------------------------------------------------------------ layout

QString frmPODetails::cellValue(int row, int col) const
{
    // Reads the value kept in the cell, not what the column's formatter shows. Units and costs are
    // read this way before they are calculated with or handed to a dialog, so rounding on screen
    // does not get into the figures.
    return ui::GridModel::displayText(geList->grid()->CellValue(row, col));
}

void frmPODetails::setFigure(int row, int col, const QVariant& figure)
{
    // The cell is written first because an open editor gets its new text by reading the cell back
    // through cellValue.
    geList->grid()->setCellValue(row, col, figure);
    // An editor open on the cell takes the figure whole, quietly: leaving it unchanged then
    // writes nothing back, and the cell keeps the figure and its format.
    if (geList->isEditing() && geList->editRow() == row && geList->editCol() == col) {
        QSignalBlocker quiet(geList->editor());
        geList->editor()->setText(cellValue(row, col));
    }
}

// Builds an empty grid with its columns, formats, limits, buttons and locks. It puts m_filling
// back to what it was instead of clearing it: cmdGenerate_Click has it set already and goes on
// filling after this returns, while cmdDelete_Click calls with it off. The grid's event handlers
// that test the flag do nothing while the layout is rebuilt.
void frmPODetails::initializeGrid()
{
    const bool was = m_filling;
    m_filling = true;
    geList->ResetGrid();
    geList->SetAllowNewRow(false);
    const bool q7tx = isSite("Q7TX");
    // The format strings name 34 columns. The two more at Q7TX are ColRequested and ColRONumber,
    // so code that writes to those has to check the site or the column count first.
    geList->setCols(q7tx ? 36 : 34);
    geList->setFixedCols(0);
    // One caption row and one blank line. Lines therefore start at row 1, and the rest of the code
    // counts on at least one line row being there, even in an order with nothing in it.
    geList->setRows(2);
    geList->setFormatString(m_rePO ? kRePOFormat : kFormat);
    // Every figure is kept whole in its cell (what the lines and the save read). What the clerk
    // typed, and what a line takes over as plain text (a requisition's units, a request order's
    // figures), is kept as text and shows as it stands; a figure loaded or worked out here is kept as
    // a purchasing::GridFigure and shows in its format: the units in two decimals, amounts and the
    // discount in the display format, a prorated share in its own pattern.
    ui::GridModel* model = geList->grid()->gridModel();
    // Makes a column's formatter. A value kept as a string is returned as it stands, a figure with
    // its own pattern follows that pattern, and any other figure gets the given number of
    // decimals. A count below 0 means the display decimals, looked up when the cell is shown and
    // not when the formatter is made.
    const auto shown = [](int decimals) {
        return [decimals](const QVariant& v) {
            const QString kept = ui::GridModel::displayText(v);
            if (v.typeId() == QMetaType::QString || kept.isEmpty()) return kept;
            if (const auto figure = purchasing::gridFigureOf(v); figure && !figure->pattern.isEmpty()) {
                // A "#" after the point is a digit shown only when significant: 10 in "######.####"
                // is "10."; nothing at all shows as 0, not as a lone point. A "0" there always shows.
                QString text = purchasing::formatNumber(poentry::leadingNumber(kept), figure->pattern);
                // Counts the "#" signs that end the pattern, which is how many closing zeros may
                // go. "######.####" gives 4, so a text of 12.5000 loses three zeros and stops at
                // 12.5; "#####.00" gives 0, so both decimals stay.
                int optional = 0;
                for (qsizetype i = figure->pattern.size() - 1; i >= 0 && figure->pattern.at(i) == QLatin1Char('#'); --i) ++optional;
                // Both the text and the pattern must have a point before zeros are dropped.
                // Without that test a whole number such as 100 would lose zeros that belong to its
                // value.
                if (text.contains(QLatin1Char('.')) && figure->pattern.contains(QLatin1Char('.')))
                    while (optional-- > 0 && text.endsWith(QLatin1Char('0'))) text.chop(1);
                return text == QLatin1String(".") || text.isEmpty() ? QStringLiteral("0") : text;
            }
            return poentry::shownFigure(kept, decimals < 0 ? poentry::displayDecimals() : decimals);
        };
    };
    // Formatters change what is shown, not what is kept. These six columns are the ones whose
    // cells may hold a GridFigure, so a new column filled with figures needs its own formatter
    // here.
    model->setFormatter(ColUnits, shown(2));
    for (int c : {ColCost, ColDisc, ColAddDiscount, ColTotal, ColNet}) model->setFormatter(c, shown(-1));
    sizeColumns();
    geList->SetColumnMaxLength(ColCode, 20);
    geList->SetColumnMaxLength(ColRIV, 15);
    geList->SetColumnMaxLength(ColUnits, 7);
    geList->SetColumnMaxLength(ColFree, 5);
    geList->SetColumnMaxLength(ColPacking, 5);
    geList->SetColumnMaxLength(ColVAT, 1);
    const bool wholeSites = isSite("YAVEXO") || isSite("KORVU") || isSite("KWZT");
    geList->SetColumnFilter(ColUnits, wholeSites || isSite("ZIRNO") ? 2 : 3);
    geList->SetColumnFilter(ColPacking, wholeSites ? 2 : 3);
    geList->SetColumnFilter(ColFree, 3);
    geList->SetColumnFilter(ColDisc, isSite("ZIRNO") ? 0 : 3);
    geList->SetColumnFilter(ColAddDiscount, 2);
    geList->SetColumnFilter(ColNet, 2);
    geList->SetColumnFilter(ColVAT, 1);
    // A pasted quantity or discount is checked against its own range, not an amount's.
    for (int c : {ColUnits, ColPacking, ColFree}) geList->SetColRange(c, ui::NumberRange::quantity(true));
    // The discount must lie between 0 and 100 except at ZIRNO, which sets no range here and has
    // its typed discount rewritten by geList_txtValidate.
    if (!isSite("ZIRNO")) geList->SetColRange(ColDisc, ui::NumberRange{Currency(), Currency(100), false});
    // Cell buttons for the units, free goods, unit of measure and cost are given only while the
    // order's status is "U". The layout has to be built again if that status changes.
    if (m_orderStatus == QLatin1String("U")) {
        geList->SetColumnButton(ColCode, 1);
        geList->SetColumnButton(ColUnits, 2);
        geList->SetColumnButton(ColFree, 2);
        geList->SetColumnButton(ColUOM, 1);
        geList->SetColumnButton(ColCost, 1);
    }
    const QList<int> open{ColCode, ColUOM, ColUnits, ColCost, ColDisc, ColVAT, ColAddDiscount};
    // Locks each column outside the open list, and locks the open ones as well when the order is
    // not editable. The later calls for ColName and ColCode depend on coming after this loop,
    // which would otherwise undo them.
    for (int c = 0; c < geList->Cols(); ++c) geList->SetColumnLock(c, !(open.contains(c) && editable()));
    if (q7tx) {
        geList->SetColumnLock(ColName, false);
        geList->SetColumnButton(ColName, 1);
    }
    // This choice settles ColCode last, over what the button block and the lock loop set for it.
    // With option 1 checked the codes come from a picker, so the column is locked and has no
    // button; otherwise the code can be looked up, and typed while the order is editable.
    if (optManualPO[1]->isChecked()) {
        geList->SetColumnLock(ColCode, true);
        geList->SetColumnButton(ColCode, 0);
    } else {
        geList->SetColumnButton(ColCode, 1);
        geList->SetColumnLock(ColCode, !editable());
    }
    m_filling = was;
}

void frmPODetails::sizeColumns()
{
    // Does nothing until initializeGrid has given the grid its columns, because the Col positions
    // used below would not exist yet.
    if (geList->Cols() < 34) return;
    // A thirteenth of the grid is the unit of the visible columns' widths.
    const int W = std::max(ui::FlexGrid::twips(820), geList->width() / 13 - ui::FlexGrid::twips(100));
    const bool yxle = isSite("YXLE");
    geList->setColWidth(ColMark, std::max(ui::FlexGrid::twips(250), 22));
    // W follows the width of the grid: at 1300 wide it is 100 less the fixed margin, but never
    // under the floor given above. The columns sized from W grow with the window, while those with
    // a fixed twips width do not.
    geList->setColWidth(ColUnits, W);
    geList->setColWidth(ColName, 4 * W - ui::FlexGrid::twips(500));
    geList->setColWidth(ColCode, W);
    geList->setColWidth(ColRIV, W + ui::FlexGrid::twips(250));
    // A discount column already wider than the minimum keeps its width. The cost column is one and
    // a half times this one, for example 90 beside 60, so the discount has to be sized first.
    geList->setColWidth(ColDisc, std::max(geList->ColWidth(ColDisc), ui::FlexGrid::twips(800)));
    geList->setColWidth(ColCost, int(std::lround(geList->ColWidth(ColDisc) * 1.5)));
    geList->setColWidth(ColTotal, ui::FlexGrid::twips(1300));
    geList->setColWidth(ColUOM, ui::FlexGrid::twips(800));
    geList->setColWidth(ColNet, ui::FlexGrid::twips(1500));
    // Width 0 hides a column. On hand stock, like the last purchase further down, is shown at YXLE
    // alone.
    geList->setColWidth(ColOnHand, yxle ? W : 0);
    // Hidden columns still carry data the code needs: ColSelected holds the mark of a chosen line
    // and ColForOrder the pieces ordered. They are hidden by width and not removed, so the
    // positions of the other columns stay the same.
    for (int c : {ColForOrder, ColSelected, ColDeliveryTime, ColStartDate, ColEndDate, ColMinOrAvg, ColNew, ColAvgCons, ColMinStock, ColFree})
        geList->setColWidth(c, 0);
    geList->setColWidth(ColBackOrder, W - ui::FlexGrid::twips(100));
    // Hides a run of neighbouring columns, from the percent to the original item. A new column
    // placed between those two would be hidden with them.
    for (int c = ColPercent; c <= ColOrigItem; ++c) geList->setColWidth(c, 0);
    geList->setColWidth(ColVAT, ui::FlexGrid::twips(500));
    geList->setColWidth(ColSequence, ui::FlexGrid::twips(500));
    geList->setColWidth(ColLastPurchase, yxle ? 3 * W - ui::FlexGrid::twips(500) : 0);
    if (isSite("KWZT")) geList->setColWidth(ColPacking, 0);
    if (geList->Cols() > ColRONumber) {
        geList->setColWidth(ColRequested, 0);
        geList->setColWidth(ColRONumber, 0);
    }
}

void frmPODetails::Form_Resize()
{
    ResizeContainer();
}

// The form's layouts re-anchor the frames, the tab and both grids as the window changes size; what
// is left is the order grid's columns, which follow its width.
void frmPODetails::ResizeContainer()
{
    sizeColumns();
}

// Fills the grid with whole lines at once (one model reset): the captions stay.
void frmPODetails::fillLines(std::vector<QVariantList> lines, const QIcon& mark)
{
    ui::GridModel* model = geList->grid()->gridModel();
    QStringList captions;
    for (int c = 0; c < model->columnCount(); ++c) captions << model->caption(c);
    // The count is taken before the lines are moved into the model, because the vector's contents
    // cannot be relied on afterwards.
    const int count = int(lines.size());
    model->reset(captions, std::move(lines));
    // The pictures are set after the reset, on rows 1 to count, since row 0 holds the captions.
    // One picture goes on all the lines, so the caller's ColSelected texts must agree with it.
    for (int r = 1; r <= count; ++r) geList->grid()->setCellPicture(r, ColMark, mark);
}

// Its length is the grid's current column count, so initializeGrid has to run before lines are
// built. The cells are empty strings, which the formatters leave blank instead of showing as 0.
QVariantList frmPODetails::emptyLine() const
{
    return QVariantList(geList->Cols(), QString());
}

// ------------------------------------------------------------------ lists

void frmPODetails::cmdGenerate_Click()
{
    line(100);
    // With the flag up, the editing events ignore the cells being filled, and the totals are
    // worked out once at the end instead of after each cell. A record number other than 0 means a
    // saved order, whose own lines are loaded; 0 means a new one, which starts from the for-order
    // list.
    m_filling = true;
    if (m_recordNumber != 0) loadSavedLines();
    else listForOrders();
    m_filling = false;
    line(110);
    refreshTotals(QStringLiteral("Gross: "));
    lblFreeTotal->setText(QStringLiteral("Total: ") + poentry::DoubleDisplayFormat(TotalFree()));
    cmdGenerate->setEnabled(true);
    cmdAdd->setEnabled(editable());
}

void frmPODetails::loadSavedLines()
{
    db::Connection& c = modInventory::Connection();
    // A second run shows the lines again in place of the first.
    initializeGrid();
    // A reorder reads its lines through its own procedure, but both results are read below by the
    // same field names, so the two procedures have to keep those names alike.
    const db::Rows rows = m_rePO ? sp_Inv_SearchREPODetails(c, m_recordNumber) : sp_Inv_SearchPODetails(c, m_recordNumber);
    // An order without lines keeps the blank grid made above and cannot be processed. The return
    // comes before the first row is read, which would not exist.
    if (rows.isEmpty()) {
        cmdProcess->setEnabled(false);
        return;
    }
    strPONumber = rows.first().text(QStringLiteral("PO #"));
    fraItemList->setEnabled(true);
    // The stored lines are appended to below, so without this a second load would hold each of
    // them twice.
    m_storedLines.clear();
    const bool q7tx = isSite("Q7TX");
    bool fromRequestOrders = false;
    std::vector<QVariantList> lines;
    lines.reserve(size_t(rows.size()));
    for (const db::Row& r : rows) {
        QVariantList l = emptyLine();
        const double quantity = r.number(QStringLiteral("Quantity"));
        const double packing = r.number(QStringLiteral("Packing"));
        const Currency cost = r.money(QStringLiteral("ListCost"));
        l[ColCode] = r.text(QStringLiteral("ItemID"));
        l[ColName] = r.text(QStringLiteral("Description"));
        l[ColAvgCons] = plain(r.number(QStringLiteral("AvgCons")));
        l[ColMinStock] = plain(r.number(QStringLiteral("MinStock")));
        l[ColOnHand] = plain(r.number(QStringLiteral("OnHand")));
        // The quantity counts packs and this column counts pieces: 3 packs of 12 give 36.
        l[ColForOrder] = plain(quantity * packing);
        l[ColUnits] = shownUnits(quantity);
        l[ColCost] = shownAmount(cost);
        // lineTotal may give no amount. The cell is then left as an empty string, so it shows
        // blank and not as a total of zero.
        const auto total = poentry::lineTotal(quantity, cost);
        l[ColTotal] = total ? shownAmount(*total) : QVariant(QString());
        l[ColDisc] = purchasing::gridFigure(plain(r.number(QStringLiteral("Discount"))));
        l[ColAddDiscount] = shownAmount(r.money(QStringLiteral("Add Discount")));
        l[ColNet] = shownAmount(r.money(QStringLiteral("NetAmount")));
        l[ColPacking] = plain(packing);
        l[ColDeliveryTime] = plain(r.number(QStringLiteral("DownTime")));
        l[ColStartDate] = r.text(QStringLiteral("StartDate"));
        l[ColEndDate] = r.text(QStringLiteral("EndDate"));
        l[ColUOM] = r.text(QStringLiteral("UnitOfMeasure"));
        l[ColUOMID] = plain(r.number(QStringLiteral("UnitOfMeasureID")));
        l[ColBackOrder] = plain(r.number(QStringLiteral("BackOrder")));
        l[ColRIVRecord] = plain(r.number(QStringLiteral("RIVRecordNumber")));
        l[ColMinOrAvg] = r.flag(QStringLiteral("MinimumOrAverage")) ? QStringLiteral("*") : QString();
        l[ColNew] = QStringLiteral("N");
        // Saved lines count as chosen. This text and the m_marked picture that fillLines sets
        // below must go together, as markLine keeps them when a line is toggled.
        l[ColSelected] = QStringLiteral("*");
        l[ColFree] = plain(r.number(QStringLiteral("Free")));
        l[ColRIV] = r.text(QStringLiteral("RIVNumber"));
        l[ColGLCode] = r.text(QStringLiteral("GLCode"));
        l[ColVAT] = r.text(QStringLiteral("WithVAT"));
        const QDate last = r.date(QStringLiteral("transdate"));
        l[ColLastPurchase] = last.isValid() ? QLocale().toString(last, QLocale::ShortFormat) : QString();
        if (q7tx) {
            // A missing requested quantity stays blank, so it can be told apart from a stored
            // quantity of 0.
            l[ColRequested] = r.isNull(QStringLiteral("ForOrderQty")) ? QString() : plain(r.number(QStringLiteral("ForOrderQty")));
            l[ColRONumber] = r.text(QStringLiteral("RONumber"));
            if (!r.text(QStringLiteral("RONumber")).isEmpty()) fromRequestOrders = true;
        }
        // What was stored is kept by trimmed item code, as a list, because one item may stand on
        // several lines. The entries of a code follow the order in which the rows were read.
        m_storedLines[r.text(QStringLiteral("ItemID")).trimmed()].append(
                             StoredPOLine{r.value(QStringLiteral("ForOrderQty")), r.value(QStringLiteral("POItemDesc")),
                                          r.value(QStringLiteral("RONumber")), r.value(QStringLiteral("OrigItemID")),
                                          r.value(QStringLiteral("GLCode"))});
        lines.push_back(std::move(l));
    }
    fillLines(std::move(lines), m_marked);
    if (m_rePO) {
        // The new order's fixed discount is what its lines carry of the one they came with.
        Currency shares;
        for (const db::Row& r : rows) shares += r.money(QStringLiteral("Add Discount"));
        m_loadedFixedDiscount = shares;
        txtAddDiscount->setText(poentry::DoubleDisplayFormat(shares));
    }
    // One line with a request order number is enough to treat the whole order as made from request
    // orders, and this can happen at Q7TX alone. With m_manualPO off, cmdAdd_Click opens a picker
    // instead of adding a blank line.
    if (fromRequestOrders) {
        chooseOption(1);
        m_manualPO = false;
    }
    cmdProcess->setEnabled(editable());
}

void frmPODetails::listForOrders()
{
    db::Connection& c = modInventory::Connection();
    lblLoading->show();
    pbLoading->setValue(0);
    // repaint draws the label at once. An ordinary update would wait for the event loop, which
    // does not run again until the query below has finished.
    lblLoading->repaint();
    // The period for the list runs from seven months to one month before the server date, so the
    // latest month is left out.
    const QDate start = modInventory::SubtractMonths(QStringLiteral("m"), 7, modInventory::gdteServerDate);
    const QDate end = modInventory::SubtractMonths(QStringLiteral("m"), 1, modInventory::gdteServerDate);
    // The query runs before the grid is cleared, so the earlier lines stay in place until the new
    // ones have arrived.
    const db::Rows rows = sp_Inv_ForOrderList(c, cboLocation->Tag(), start, end);
    initializeGrid();
    fraItemList->setEnabled(true);
    cmdAdd->setEnabled(editable());
    cmdProcess->setEnabled(editable());
    // With nothing to order, the grid stays at its one blank line and there are no unmarked lines
    // to hide, so the hide box is switched off. The loading label has to go before the message
    // opens.
    if (rows.isEmpty()) {
        lblLoading->hide();
        ui::MsgBox(QStringLiteral("No items found."), ui::Buttons::OK, ui::Icon::Information);
        chkHide->setEnabled(false);
        return;
    }
    // The row count is above 0 here because an empty list has returned already. A progress bar
    // whose minimum and maximum are both 0 would show a busy indicator instead of progress.
    pbLoading->setMaximum(int(rows.size()));
    std::vector<QVariantList> lines;
    lines.reserve(size_t(rows.size()));
    for (const db::Row& r : rows) {
        QVariantList l = emptyLine();
        const double forOrder = r.number(QStringLiteral("For Order"));
        const int packing = r.integer(QStringLiteral("Packing"));
        // Whole packs, rounded up; a proposal never asks for less than nothing.
        double packs = decimal::ceil(forOrder / (packing == 0 ? 1 : packing));
        // For 25 pieces in packs of 12 the division gives 2.08, which becomes 3 packs and so 36
        // pieces. A packing of 0 is divided as 1 to avoid a division by zero. Written as a
        // negation, the test turns negative results and NaN alike into 0.
        if (!(packs > 0)) packs = 0;
        // A cost that does not fit in a Currency is taken as zero, so one bad figure does not stop
        // the list.
        const auto cost = Currency::tryFromDouble(r.number(QStringLiteral("Cost"))).value_or(Currency());
        l[ColCode] = r.text(QStringLiteral("Code"));
        l[ColName] = r.text(QStringLiteral("ItemName"));
        l[ColAvgCons] = plain(r.number(QStringLiteral("Avg. Cons.")));
        l[ColMinStock] = plain(r.number(QStringLiteral("Min. Stock")));
        l[ColOnHand] = plain(r.number(QStringLiteral("OnHand")));
        l[ColForOrder] = plain(packs * packing);
        l[ColUnits] = shownUnits(packs);
        l[ColCost] = shownAmount(cost);
        const auto total = poentry::lineTotal(packs, cost);
        l[ColTotal] = total ? shownAmount(*total) : QVariant(QString());
        // Proposed lines carry no discount yet, so the net total starts equal to the total, blank
        // when the total is blank.
        l[ColNet] = l[ColTotal];
        l[ColPacking] = plain(packing);
        l[ColDeliveryTime] = plain(r.number(QStringLiteral("DownTime")));
        l[ColStartDate] = r.text(QStringLiteral("StartDate"));
        l[ColEndDate] = r.text(QStringLiteral("EndDate"));
        l[ColMinOrAvg] = r.flag(QStringLiteral("MinimumOrAverage")) ? QStringLiteral("*") : QString();
        lines.push_back(std::move(l));
    }
    // Unlike saved lines, proposals start unmarked, with ColSelected left empty by emptyLine. The
    // clerk then picks the wanted ones by clicking the mark column, which geList_Click handles.
    fillLines(std::move(lines), m_unmarked);
    pbLoading->setValue(pbLoading->maximum());
    geList->setRow(1);
    geList->setCol(ColRIV);
    chkHide->setEnabled(true);
    lblLoading->hide();
}

// ------------------------------------------------------------------ adding lines

void frmPODetails::CleanRow(int row)
{
    // Only the texts: the mark picture stays.
    for (int c = 0; c < geList->Cols(); ++c) geList->setTextMatrix(row, c, QString());
    // The row is emptied and not deleted, so row numbers held by the caller stay valid. The cursor
    // ends on the mark column of this row, so a caller that wants another cell current must set it
    // afterwards.
    geList->setRow(row);
    geList->setCol(ColMark);
}

void frmPODetails::appendManualLine()
{
    const int last = geList->Rows() - 1;
    // A last row without a code is used again, so pressing Add several times does not pile up
    // blank lines.
    if (!geList->TextMatrix(last, ColCode).trimmed().isEmpty()) geList->setRows(geList->Rows() + 1);
    const int row = geList->Rows() - 1;
    // The "+" in the mark column's text tells an added line from a proposed one. geList_Click does
    // not toggle a line that has it.
    geList->setTextMatrix(row, ColMark, QStringLiteral("+"));
    geList->setRow(row);
    geList->setCol(ColCode);
    geList->SetFocus();
}

void frmPODetails::cmdAdd_Click()
{
    line(100);
    modInventory::GetServerDate();
    // The manual case comes first because a line added by hand needs no supplier. The pickers
    // below do need one, unless m_isEP is set.
    if (m_manualPO) {
        appendManualLine();
        return;
    }
    line(102);
    if (!m_isEP && (txtSupplierCode->text().trimmed().isEmpty() || lblSupplierName->text().isEmpty())) {
        ui::MsgBox(QStringLiteral("You need to select a supplier first."), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
        txtSupplierCode->setFocus();
        return;
    }
    // Level 4 at Q7TX takes its lines from request orders; every other case goes through the
    // requisition picker.
    if (isSite("Q7TX") && cboPOLevel->Tag().toInt() == 4) {
        addRequestOrderLines();
        return;
    }
    addRequisitionLines();
}

// Opens the picker and waits for it to close. gcolForOrder carries data both ways: it goes in
// holding the order's present lines, and the callers then read the chosen lines from it. The
// window is returned still alive because the callers take further values from its properties; it
// is null when the window could not be opened.
std::unique_ptr<QWidget> frmPODetails::openRequisitionPicker()
{
    clsForOrderCollection& list = modInventory::gcolForOrder;
    // The lines the order holds already, for the picker to show as chosen.
    while (list.Count() > 0) list.Remove(list.Count());
    const QDateTime now = QDateTime::currentDateTime();
    for (int r = 1; r < geList->Rows(); ++r) {
        const QString code = geList->TextMatrix(r, ColCode);
        if (code.trimmed().isEmpty()) continue;
        // The units come from cellValue, so the picker gets the whole quantity and not the two
        // decimals on screen. The requisition's record and the original item go along, so they can
        // be told from the same item taken elsewhere.
        list.Add(QString(), QString(), geList->TextMatrix(r, ColGLCode), code, now, now, poentry::leadingNumber(geList->TextMatrix(r, ColPacking)), 0,
                 0, 0, 0, 0, poentry::leadingNumber(cellValue(r, ColUnits)), 0, 0, QString(),
                 poentry::leadingNumber(geList->TextMatrix(r, ColRIVRecord)), geList->TextMatrix(r, ColOrigItem), QString(), 0, 0);
    }
    const bool q7tx = isSite("Q7TX");
    auto picker = poentry::openWindow(
        QStringLiteral("frmListRIV"), QStringLiteral("List RIV"),
        {{"RIVNumber", q7tx ? QString() : txtRIV->text().trimmed()},
         {"SearchOrderForm", q7tx && cboPOLevel->Tag().toInt() == 1},
         {"OFNumber", txtOFNumber->text()},
         {"OFLocation", cboReqLocation->currentText()},
         {"OFLocationID", cboReqLocation->Tag()},
         {"PORecordNumber", m_recordNumber},
         {"EP", m_isEP},
         {"Title", lblSupplierName->text()},
         {"PRDate", modInventory::gdteServerDate},
         {"LocationID", cboLocation->Tag()},
         {"SupplierID", txtSupplierCode->text().trimmed()}});
    if (picker) poentry::showModal(picker.get());
    return picker;
}

// Merges the picker's choice into the order. A chosen item that is already on a line updates that
// line, and one that is not gets a new row. addRIVColumnLines takes the same picker's choice
// without this merging.
void frmPODetails::addRequisitionLines()
{
    db::Connection& c = modInventory::Connection();
    clsForOrderCollection& list = modInventory::gcolForOrder;
    line(104);
    const bool q7tx = isSite("Q7TX");
    const auto picker = openRequisitionPicker();
    if (!picker) return;
    const QString rivNumber = poentry::valueOf(picker.get(), "RIVNumber").toString();
    line(108);
    // The requesting location is first looked up from the requisition. If the picker also gives an
    // order form number, that form's location replaces it. This runs before the check for entries,
    // so the header follows the picker even when no line was chosen.
    if (q7tx) {
        QString id;
        const QString name = modInventory::GetRequestingLocation(rivNumber.trimmed(), id, true);
        cboReqLocation->setEditText(name);
        cboReqLocation->setTag(id);
        txtOFNumber->setText(poentry::valueOf(picker.get(), "OFNumber").toString());
        if (!txtOFNumber->text().isEmpty()) {
            cboReqLocation->setEditText(poentry::valueOf(picker.get(), "OFLocation").toString());
            cboReqLocation->setTag(poentry::valueOf(picker.get(), "OFLocationID").toString());
        }
    }
    // When nothing was chosen the lines stay untouched, and an order of status "U" can be
    // processed only if TheresAdditional finds something in it.
    if (!poentry::valueOf(picker.get(), "TheresEntry").toBool()) {
        if (m_orderStatus == QLatin1String("U")) cmdProcess->setEnabled(TheresAdditional());
        return;
    }
    line(110);
    cmdSearch->setEnabled(m_isEP);
    const qint64 rivRecord = poentry::valueOf(picker.get(), "Recordnumber").toLongLong();
    const bool wixo = isSite("WIXO");
    clsItem item;
    item.setActiveConnection(c);
    int lastNew = -1;
    m_filling = true;
    for (int i = 1; i <= list.Count(); ++i) {
        const ForOrder e = *list.Item(i);
        const QString code = e.ItemID.trimmed();
        // A line of the same item (at one site: of the same requisition line) takes the new
        // quantity and packing.
        int match = -1;
        // Row 0 is the captions, so the search starts at 1 and stops at the first match. At WIXO
        // the same item may stand on several lines, so the sequence number has to agree as well.
        for (int r = 1; r < geList->Rows() && match < 0; ++r) {
            if (geList->TextMatrix(r, ColCode).trimmed() != code) continue;
            if (wixo && poentry::leadingNumber(geList->TextMatrix(r, ColSequence)) != e.SequenceNumber) continue;
            match = r;
        }
        if (match > 0) {
            // The chosen figures replace those of the line and are not added to them: a line of 5
            // taken again with 8 becomes 8, not 13.
            geList->setTextMatrix(match, ColPacking, plain(e.Packing));
            // The units taken anew show with two decimals and no digit before the point below 1.
            setFigure(match, ColUnits, purchasing::gridFigure(plain(e.ForOrderQuantity), QStringLiteral("#####.00")));
            // The line is now requested with the quantity taken: the one it stores, and the one
            // its units are held to.
            if (q7tx) geList->setTextMatrix(match, ColRequested, plain(e.ForOrderQuantity));
            recomputeLine(match);
            continue;
        }
        // A new line goes into the last row unless that row has a name: a row whose item was not
        // found takes the next line.
        if (geList->Rows() < 2 || !geList->TextMatrix(geList->Rows() - 1, ColName).isEmpty()) geList->setRows(geList->Rows() + 1);
        const int r = geList->Rows() - 1;
        // LookForString skips the current row, so the new row must be made current before the
        // duplicate check below. Otherwise the line could find its own code and be refused.
        geList->setRow(r);
        if (q7tx) geList->setTextMatrix(r, ColRequested, plain(e.ForOrderQuantity));
        geList->setTextMatrix(r, ColMark, QStringLiteral("+"));
        geList->setTextMatrix(r, ColRIV, rivNumber);
        geList->setTextMatrix(r, ColRIVRecord, rivRecord > 0 ? QString::number(rivRecord) : QString());
        geList->setTextMatrix(r, ColOrigItem, e.OrigItemID);
        geList->setTextMatrix(r, ColCode, code);
        geList->setTextMatrix(r, ColUnits, unitsText(e.ForOrderQuantity));
        geList->setTextMatrix(r, ColPacking, plain(e.Packing));
        geList->setTextMatrix(r, ColCost, poentry::plainAmountText(poentry::leadingAmount(e.UnitCost).value_or(Currency())));
        geList->setTextMatrix(r, ColSequence, plain(e.SequenceNumber));
        if (item.SearchItem(code, cboLocation->currentText(), cboLocation->Tag(), false, QString())) {
            // The item listed on another row and the requisition line on another row (not
            // necessarily the same one): the line is already on the order.
            if (LookForString(item.ItemID, ColCode) && LookForString(plain(e.SequenceNumber), ColSequence)) {
                geList->setCol(ColCode);
                ui::MsgBox(QStringLiteral("Item is already in the list."), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
                CleanRow(r);
                continue;
            }
            // Both flags are off, so the packing and cost written from the requisition stay, and
            // the last purchase and VAT columns are left alone.
            fillLineFromItem(r, item, false, false);
            lastNew = r;
        }
        // Runs for an item that was not found as well, because its units and cost have been
        // written by then. A refused duplicate does not get here; its row has been emptied.
        recomputeLine(r);
    }
    line(112);
    // A last row left without a code, for example after a refused duplicate, is removed. The test
    // on row 1 keeps one line in the grid.
    const int last = geList->Rows() - 1;
    if (last > 1 && geList->TextMatrix(last, ColCode).trimmed().isEmpty()) geList->DeleteRow(last);
    m_filling = false;
    // The row is checked against the count again because a row may just have been deleted. The
    // cursor goes to the units of the last new line whose item was found.
    if (lastNew > 0 && lastNew < geList->Rows()) {
        geList->setRow(lastNew);
        geList->setCol(ColUnits);
    }
    cmdProcess->setEnabled(true);
    cboPOType->setEnabled(false);
    refreshTotals();
}

void frmPODetails::addRIVColumnLines()
{
    clsForOrderCollection& list = modInventory::gcolForOrder;
    line(114);
    const auto picker = openRequisitionPicker();
    if (!picker || !poentry::valueOf(picker.get(), "TheresEntry").toBool()) return;
    const QString rivNumber = poentry::valueOf(picker.get(), "RIVNumber").toString();
    const qint64 rivRecord = poentry::valueOf(picker.get(), "Recordnumber").toLongLong();
    line(116);
    clsItem item;
    item.setActiveConnection(modInventory::Connection());
    m_filling = true;
    // Each chosen line goes into a row of its own, the item already on another line or not; only
    // the same item of the same requisition line is refused.
    for (int i = 1; i <= list.Count(); ++i) {
        const ForOrder e = *list.Item(i);
        // Takes the last row if it has no code. After the first pass that is the spare row added
        // at the end of the pass before.
        if (!geList->TextMatrix(geList->Rows() - 1, ColCode).trimmed().isEmpty()) geList->setRows(geList->Rows() + 1);
        const int r = geList->Rows() - 1;
        geList->setRow(r);
        geList->setTextMatrix(r, ColMark, QStringLiteral("+"));
        geList->setTextMatrix(r, ColRIV, rivNumber);
        geList->setTextMatrix(r, ColCode, e.ItemID.trimmed());
        geList->setTextMatrix(r, ColUnits, unitsText(e.ForOrderQuantity));
        geList->setTextMatrix(r, ColPacking, plain(e.Packing));
        geList->setTextMatrix(r, ColCost, poentry::plainAmountText(poentry::leadingAmount(e.UnitCost).value_or(Currency())));
        geList->setTextMatrix(r, ColRIVRecord, rivRecord > 0 ? QString::number(rivRecord) : QString());
        geList->setTextMatrix(r, ColOrigItem, e.OrigItemID);
        geList->setTextMatrix(r, ColSequence, plain(e.SequenceNumber));
        if (isSite("Q7TX")) geList->setTextMatrix(r, ColRequested, plain(e.ForOrderQuantity));
        if (item.SearchItem(e.ItemID.trimmed(), cboLocation->currentText(), cboLocation->Tag(), false, QString())) {
            if (LookForString(item.ItemID, ColCode) && LookForString(plain(e.SequenceNumber), ColSequence)) {
                geList->setCol(ColCode);
                ui::MsgBox(QStringLiteral("Item is already in the list."), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
                CleanRow(r);
            } else {
                // Keeps the packing and cost from the requisition, as addRequisitionLines does,
                // but also fills in the last purchase date and clears the VAT mark.
                fillLineFromItem(r, item, false, true);
                geList->setCol(ColUnits);
            }
        }
        recomputeLine(r);
        // Leaves a spare blank row for the next pass, so the grid ends one row too long and the
        // last row is dropped after the loop. With an empty list no spare row was added, and
        // dropping one would take away a real line, hence the check on the count there.
        geList->setRows(geList->Rows() + 1);
        geList->setRow(geList->Rows() - 1);
    }
    line(118);
    // The spare row after the last line goes.
    if (list.Count() > 0) geList->DeleteRow(geList->Rows() - 1);
    m_filling = false;
    geList->setRow(1);
    refreshTotals();
}

void frmPODetails::addRequestOrderLines()
{
    db::Connection& c = modInventory::Connection();
    line(120);
    // A list left by an earlier picker (here or in another window) is never this order's choice.
    modInventory::gcolRequestOrders.clear();
    const auto picker = poentry::openWindow(QStringLiteral("frmRODetails"), QStringLiteral("Request Orders"),
                                            {{"LocationID", cboLocation->Tag()},
                                             {"forPO", true},
                                             {"Recordnumber", QString::number(m_recordNumber)},
                                             {"isPR", false},
                                             {"ReqType", QString::number(cboPOLevel->Tag().toInt())}});
    if (!picker) return;
    poentry::showModal(picker.get());
    line(122);
    m_filling = true;
    bool added = false;
    for (const QVariant& v : modInventory::gcolRequestOrders) {
        // An entry is a list of texts: the request order at 0, the item code at 1 and the
        // requested quantity at 3. Shorter entries are skipped, since reading index 3 would go out
        // of range.
        const QStringList e = v.toStringList();
        if (e.size() < 4) continue;
        const QString document = e.at(0), code = e.at(1), requested = e.at(3);
        // Each line's own requesting location, unit and cost: none when its request order or its
        // code is not found, never the line before's.
        QString requesting;
        cboReqLocation->setEditText(modInventory::GetRequestingLocation(document, requesting, false));
        cboReqLocation->setTag(requesting);
        QString uom, uomId;
        double listCost = 0;
        if (const auto info = sp_Inv_GLCode_Info(c, code, 2)) {
            uom = info->text(QStringLiteral("UOM"));
            uomId = info->text(QStringLiteral("UOM_ID"));
            listCost = info->number(QStringLiteral("ListCost"));
        }
        const db::Rows figures = sp_Inv_ListForOrder_By_GLCode_Specific(c, cboLocation->Tag(), code);
        // A code without stock figures gets no line, because the item's name, code, packing and
        // stock on hand are all taken from that row.
        if (figures.isEmpty()) continue;
        const db::Row& f = figures.first();
        const int packing = f.integer(QStringLiteral("Packing"));
        bool listed = false;
        // A line counts as listed when both the request order and the code agree. The same item
        // from two request orders therefore gets two lines, while choosing one request order again
        // adds nothing.
        for (int r = 1; r < geList->Rows() && !listed; ++r)
            listed = geList->TextMatrix(r, ColRONumber) == document && geList->TextMatrix(r, ColCode) == code;
        if (listed) continue;
        // The last row takes the line unless it holds a code.
        if (!geList->TextMatrix(geList->Rows() - 1, ColCode).isEmpty()) geList->setRows(geList->Rows() + 1);
        const int r = geList->Rows() - 1;
        geList->setTextMatrix(r, ColSelected, QStringLiteral("*"));
        geList->grid()->setCellPicture(r, ColMark, m_requestOrder);
        geList->setTextMatrix(r, ColCode, f.text(QStringLiteral("GLCode")));
        geList->setTextMatrix(r, ColName, f.text(QStringLiteral("Item Name")));
        geList->setTextMatrix(r, ColUOM, uom);
        // A request order's line keeps its cost in the general number format and its units as
        // requested, the request order's own figures (a number plainly written).
        geList->setTextMatrix(r, ColCost, plain(listCost));
        geList->setTextMatrix(r, ColOnHand, plain(f.number(QStringLiteral("BOH"))));
        geList->setTextMatrix(r, ColUOMID, uomId);
        // A quantity that can be read is stored as a plain number, so that later reading by
        // leading number gives its full value. One that cannot be read is kept as it was written,
        // for the clerk to see.
        if (const auto units = poentry::typedNumber(requested)) geList->setTextMatrix(r, ColUnits, plain(*units));
        else geList->setTextMatrix(r, ColUnits, requested);
        geList->setTextMatrix(r, ColRequested, requested);
        // A packing of 0 or less is left blank and not written as a number.
        geList->setTextMatrix(r, ColPacking, packing > 0 ? plain(packing) : QString());
        geList->setTextMatrix(r, ColRONumber, document);
        // Priced on the units the line orders, as every other line: its Total and Net Total are
        // what the order stores, sums and prints for it.
        recomputeLine(r);
        geList->setRow(r);
        geList->setCol(ColUnits);
        added = true;
    }
    m_filling = false;
    if (added) geList->SetFocus();
    refreshTotals();
}

// Copies a found item into a row. fromItemMaster also takes the packing and list cost from the
// item, as a code lookup needs, and is off for requisition lines, which bring their own.
// lastPurchase also sets the last purchase date and clears the VAT mark. Nothing is priced here,
// so the callers run recomputeLine afterwards.
void frmPODetails::fillLineFromItem(int row, clsItem& item, bool fromItemMaster, bool lastPurchase)
{
    const auto master = item.ItemMaster();
    geList->setTextMatrix(row, ColCode, item.ItemID);
    geList->setTextMatrix(row, ColName, itemDescription(item, isSite("VOKE")));
    if (fromItemMaster) geList->setTextMatrix(row, ColPacking, QString::number(master->Packing));
    geList->setTextMatrix(row, ColUOM, item.UOMDescription);
    geList->setTextMatrix(row, ColUOMID, QString::number(item.UOM));
    geList->setTextMatrix(row, ColOnHand, plain(item.OnHand));
    geList->setTextMatrix(row, ColDeliveryTime,
                          poentry::DoubleDisplayFormat(item.POMonthsToDeliver != 0 ? item.POMonthsToDeliver : modInventory::POMonthsToDeliver));
    // A minimum stock level is written only when the item has one. Its "*" flag is cleared
    // otherwise, so a mark from an earlier item in this row does not stay.
    if (item.MinimumStockLevel > 0) {
        geList->setTextMatrix(row, ColMinStock, plain(item.MinimumStockLevel));
        geList->setTextMatrix(row, ColMinOrAvg, item.MinimumOrAverageConsumption ? QStringLiteral("*") : QString());
    } else {
        geList->setTextMatrix(row, ColMinOrAvg, QString());
    }
    // GetAverageConsumption: the withdrawals' monthly average over the item's period.
    geList->setTextMatrix(row, ColAvgCons,
                          poentry::DoubleDisplayFormat(modInventory::AverageConsumption(item.ItemID, cboLocation->Tag(), periodDate(item.StartDate),
                                                                                        periodDate(item.EndDate), QStringLiteral("WD"))));
    if (fromItemMaster) setFigure(row, ColCost, purchasing::gridFigure(plain(item.ListCost)));
    geList->setTextMatrix(row, ColStartDate, item.StartDate);
    geList->setTextMatrix(row, ColEndDate, item.EndDate);
    if (!lastPurchase) return;
    geList->setTextMatrix(row, ColLastPurchase,
                          item.LastDeliveryDate.isValid() ? QLocale().toString(item.LastDeliveryDate, QLocale::ShortFormat) : QString());
    // Another item's VAT mark does not carry over to this one.
    geList->setTextMatrix(row, ColVAT, QString());
}

// ------------------------------------------------------------------ cell buttons

void frmPODetails::geList_CmdButtonClick()
{
    line(100);
    // The current column decides what the button does. geList_txtKeyPress also comes through here
    // when Enter is pressed in the code column, so the lookup has one path for both the mouse and
    // the keyboard.
    switch (geList->Col()) {
    case ColRIV:
        if (editable()) addRIVColumnLines();
        break;
    case ColCode: codeLookup(); break;
    case ColName: descriptionOrChart(); break;
    case ColUOM: unitLookup(); break;
    case ColCost: costList(); break;
    default: break;
    }
}

void frmPODetails::codeLookup()
{
    const int row = geList->Row();
    clsItem item;
    item.setActiveConnection(modInventory::Connection());
    QString text = geList->TextMatrix(row, ColCode);
    const QString search = modInventory::ResolveBarcode(text);
    // Here the supplier's code goes into the search, while the requisition paths pass an empty
    // one. If no item is found or chosen, the row stays as it was.
    if (!item.SearchItem(search, cboLocation->currentText(), cboLocation->Tag(), false, txtSupplierCode->text().trimmed())) return;
    // The current row is left out of the comparison, so looking up a line's own item again is
    // accepted. WIXO skips the check because an item may stand there on more than one line.
    if (!isSite("WIXO") && LookForString(item.ItemID, ColCode)) {
        geList->setCol(ColCode);
        ui::MsgBox(QStringLiteral("Item is already in the list."), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
        CleanRow(row);
        geList->setTextEntry(QString());
        return;
    }
    // The writes to the cells and the open entry below would otherwise set off the editing events
    // with the row half filled. The line is priced once when it is complete.
    m_filling = true;
    geList->setTextEntry(item.ItemID);
    fillLineFromItem(row, item, true, true);
    // A line whose item was picked here is part of the order.
    if (geList->TextMatrix(row, ColMark).trimmed().isEmpty() && geList->TextMatrix(row, ColSelected).trimmed().isEmpty())
        geList->setTextMatrix(row, ColMark, QStringLiteral("+"));
    recomputeLine(row);
    m_filling = false;
    refreshTotals();
}

// Serves two purposes by site: Q7TX edits the line's description, and the other sites open the
// consumption chart, which can hand back free goods, units and stock levels. Both need an item on
// the line first.
void frmPODetails::descriptionOrChart()
{
    const int row = geList->Row();
    if (geList->TextMatrix(row, ColCode).trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Please select a item first."), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
        geList->setCol(ColCode);
        return;
    }
    if (isSite("Q7TX")) {
        const auto editor = poentry::openWindow(QStringLiteral("frmChangeDesc"), QStringLiteral("Description"),
                                                {{"Description", geList->TextMatrix(row, ColName)}});
        if (!editor) return;
        poentry::showModal(editor.get());
        if (poentry::valueOf(editor.get(), "isOK").toBool()) {
            geList->setTextMatrix(row, ColName, poentry::valueOf(editor.get(), "Description").toString());
            // An open entry gets the new description too, so leaving the cell does not write the
            // old text back.
            geList->setTextEntry(geList->TextMatrix(row, ColName));
        }
        return;
    }
    // The order cannot be saved or closed while the chart is open. Both states are remembered so
    // that a button which was off before does not come on afterwards.
    const bool saveWas = cmdProcess->isEnabled(), closeWas = cmdClose->isEnabled();
    cmdProcess->setEnabled(false);
    cmdClose->setEnabled(false);
    const auto chart = poentry::openWindow(
        QStringLiteral("frmGraphCons"), QStringLiteral("Consumption Chart"),
        {{"PORecordNumber", m_recordNumber},
         {"PONumber", txtPONumber->text()},
         {"ItemCode", geList->TextMatrix(row, ColCode)},
         {"MinStock", poentry::leadingNumber(geList->TextMatrix(row, ColMinStock))},
         {"LocationID", cboLocation->Tag()},
         {"Location", cboLocation->currentText()},
         {"StartDate", geList->TextMatrix(row, ColStartDate)},
         {"EndDate", geList->TextMatrix(row, ColEndDate)},
         {"Free", qRound(poentry::leadingNumber(geList->TextMatrix(row, ColFree)))},
         {"MinStockOrAvg", geList->TextMatrix(row, ColMinOrAvg) == QLatin1String("*")},
         {"FreeGoods", FreeGoodsList()}});
    if (chart) {
        poentry::showModal(chart.get());
        // The chart hands the order's free goods back as it got them unless applied.
        if (editable()) TakeFreeGoods(poentry::valueOf(chart.get(), "FreeGoods").toList());
        // Rounds to a whole number, halves away from zero, and gives a blank for zero: 2.5 becomes
        // "3" and 0.4 becomes "".
        auto whole = [](double v) { return std::lround(v) == 0 ? QString() : QString::number(std::lround(v)); };
        // The free quantity is taken back whether or not the chart has an entry. The units, stock
        // levels and period below are taken only when it has one.
        geList->setTextMatrix(row, ColFree, whole(poentry::valueOf(chart.get(), "Free").toDouble()));
        if (poentry::valueOf(chart.get(), "HaveEntry").toBool()) {
            const long units = std::lround(poentry::valueOf(chart.get(), "ForOrder").toDouble());
            // The units are written before ColForOrder is worked out, because the next step reads
            // them back from the cell: 3 units with a packing of 12 give 36.
            geList->setTextMatrix(row, ColUnits, units == 0 ? QString() : unitsText(double(units)));
            geList->setTextMatrix(row, ColForOrder, whole(poentry::leadingNumber(geList->TextMatrix(row, ColPacking))
                                                          * poentry::leadingNumber(cellValue(row, ColUnits))));
            geList->setTextMatrix(row, ColMinStock, whole(poentry::valueOf(chart.get(), "MinStock").toDouble()));
            geList->setTextMatrix(row, ColAvgCons, whole(poentry::valueOf(chart.get(), "AvgCons").toDouble()));
            geList->setTextMatrix(row, ColDeliveryTime, poentry::DoubleDisplayFormat(poentry::valueOf(chart.get(), "DownTime").toDouble()));
            geList->setTextMatrix(row, ColStartDate, poentry::valueOf(chart.get(), "StartDate").toString());
            geList->setTextMatrix(row, ColEndDate, poentry::valueOf(chart.get(), "EndDate").toString());
            geList->setTextMatrix(row, ColMinOrAvg, poentry::valueOf(chart.get(), "MinStockOrAvg").toBool() ? QStringLiteral("*") : QString());
            recomputeLine(row);
        }
    }
    if (saveWas) cmdProcess->setEnabled(m_orderStatus == QLatin1String("U"));
    if (closeWas) cmdClose->setEnabled(true);
    refreshTotals();
}

void frmPODetails::unitLookup()
{
    const int row = geList->Row();
    clsUnitOfMeasure unit;
    unit.setActiveConnection(modInventory::Connection());
    if (!unit.SearchUOM(QString())) return;
    geList->setTextEntry(unit.Description);
    // The shown text and the hidden id are written together, since the line would otherwise name
    // one unit and carry the id of another.
    geList->setTextMatrix(row, ColUOMID, QString::number(unit.Code));
    geList->setTextMatrix(row, ColUOM, unit.Description);
    geList->setCol(ColUOM);
}

void frmPODetails::costList()
{
    const int row = geList->Row();
    if (geList->TextMatrix(row, ColCode).trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("You have not entered the item code."), ui::Buttons::OK, ui::Icon::Information);
        geList->setCol(ColCost);
        return;
    }
    const auto list = poentry::openWindow(QStringLiteral("frmCost"), QStringLiteral("List of Previous Costs"),
                                          {{"Description", geList->TextMatrix(row, ColName)}, {"ItemID", geList->TextMatrix(row, ColCode)}});
    if (!list) return;
    poentry::showModal(list.get());
    const double cost = poentry::valueOf(list.get(), "ListCost").toDouble();
    // No cost picked, a zero or a NaN all fail this test and leave the line's cost as it was. So
    // does a cost that does not fit in a Currency, just below.
    if (!(cost > 0)) return;
    const auto amount = Currency::tryFromDouble(cost);
    if (!amount) return;
    setFigure(row, ColCost, shownAmount(*amount));
    recomputeLine(row);
    refreshTotals();
}

// Packing is locked in the grid, so it is changed through this dialog and only while the order is
// editable.
void frmPODetails::geList_DblClick()
{
    line(100);
    if (geList->Col() != ColPacking || !editable()) return;
    packingChange();
}

void frmPODetails::packingChange()
{
    const int row = geList->Row();
    const auto dialog = poentry::openWindow(QStringLiteral("frmChangePacking"), QStringLiteral("Change Packing"),
                                            {{"Packing", geList->TextMatrix(row, ColPacking)},
                                             {"Quantity", cellValue(row, ColUnits)},
                                             {"UnitCost", cellValue(row, ColCost)}});
    if (!dialog) return;
    poentry::showModal(dialog.get());
    if (poentry::valueOf(dialog.get(), "isCanceled").toBool()) return;
    geList->setTextMatrix(row, ColPacking, poentry::valueOf(dialog.get(), "Packing").toString());
    const QString units = poentry::valueOf(dialog.get(), "Quantity").toString();
    // A blank quantity stays blank. Other text is cut down to its leading number, the form in
    // which the rest of the code reads units.
    geList->setTextMatrix(row, ColUnits, units.trimmed().isEmpty() ? units : unitsText(poentry::leadingNumber(units)));
    // The dialog's cost is used only if it can be read as an amount; otherwise the cell keeps its
    // cost.
    const auto cost = poentry::leadingAmount(poentry::valueOf(dialog.get(), "UnitCost").toString());
    if (cost) setFigure(row, ColCost, shownAmount(*cost));
    // Worked out from the cells, so the new packing and units must both be in place first: 24 with
    // 2 units gives 48.
    geList->setTextMatrix(row, ColForOrder, plain(poentry::leadingNumber(geList->TextMatrix(row, ColPacking))
                                                  * poentry::leadingNumber(cellValue(row, ColUnits))));
    recomputeLine(row);
    refreshTotals();
}

// ------------------------------------------------------------------ editing events

void frmPODetails::markLine(int row, bool marked)
{
    // A line's choice is held twice, as "*" in the hidden ColSelected and as the picture in
    // ColMark. Changing both here keeps what the code reads in step with what the clerk sees.
    geList->setTextMatrix(row, ColSelected, marked ? QStringLiteral("*") : QString());
    geList->grid()->setCellPicture(row, ColMark, marked ? m_marked : m_unmarked);
}

void frmPODetails::geList_Click()
{
    line(100);
    // Marks can be toggled only on an order that has not been saved; the lines of a saved one stay
    // chosen. Caption clicks, added lines with "+" and lines without a code are passed over below.
    if (m_recordNumber != 0 || m_filling) return;
    const int row = geList->Row();
    if (row >= 1 && geList->Col() == ColMark && geList->TextMatrix(row, ColMark) != QLatin1String("+")
        && !geList->TextMatrix(row, ColCode).trimmed().isEmpty())
        markLine(row, geList->TextMatrix(row, ColSelected).isEmpty());
    refreshTotals();
}

// Searches from the right on the current row for a cell that can be edited and is not hidden by
// width 0. It gives -1 when there is none, which matches no column, so Enter then opens no new
// line.
int frmPODetails::lastEditableColumn() const
{
    for (int c = geList->Cols() - 1; c >= 0; --c)
        if (geList->cellEditable(geList->Row(), c) && geList->ColWidth(c) > 0) return c;
    return -1;
}

void frmPODetails::geList_KeyDown(int& KeyCode, int Shift)
{
    (void)Shift;
    line(100);
    // Space on the mark column does the same as a click there. Setting KeyCode to 0 uses the key
    // up.
    if (KeyCode == 32 && geList->Col() == ColMark) {
        geList_Click();
        KeyCode = 0;
        return;
    }
    geList_txtKeyDown(KeyCode, Shift);
}

void frmPODetails::geList_txtKeyDown(int& KeyCode, int Shift)
{
    (void)Shift;
    // Lines keyed in by hand: Down on the last line, once it has an item, opens the next one.
    if (KeyCode == 40 && m_manualPO && editable() && geList->Row() == geList->Rows() - 1
        && !geList->TextMatrix(geList->Row(), ColCode).trimmed().isEmpty()) {
        KeyCode = 0;
        appendManualLine();
    }
}

void frmPODetails::geList_txtKeyPress(int& KeyAscii)
{
    line(100);
    if (KeyAscii != 13) return;
    const int row = geList->Row(), col = geList->Col();
    // In the code column Enter looks the code up instead of moving on, so the new-line step below
    // does not apply there.
    if (col == ColCode) {
        geList_CmdButtonClick();
        return;
    }
    // Enter past the last cell of the last line keyed in by hand opens the next line.
    if (m_manualPO && editable() && row == geList->Rows() - 1 && col == lastEditableColumn()
        && !geList->TextMatrix(row, ColCode).trimmed().isEmpty()) {
        // The entry is checked here because appendManualLine moves the cursor to another row. A
        // refused entry keeps the clerk on the cell and opens no line.
        bool cancel = false;
        geList_txtValidate(cancel);
        if (cancel) {
            KeyAscii = 0;
            return;
        }
        KeyAscii = 0;
        appendManualLine();
    }
}

// Reprices the line while the clerk is still typing, before geList_txtValidate has accepted
// anything. A refused entry has therefore already changed the totals, which is why the validation
// prices the line again after restoring the cell.
void frmPODetails::geList_txtChange()
{
    if (m_filling) return;
    line(100);
    const int row = geList->Row(), col = geList->Col();
    switch (col) {
    case ColUnits:
        // Takes the text being typed, not the cell: with a packing of 12, typing 3 gives 36 at
        // once.
        geList->setTextMatrix(row, ColForOrder, plain(poentry::leadingNumber(geList->TextEntry())
                                                      * poentry::leadingNumber(geList->TextMatrix(row, ColPacking))));
        recomputeLine(row);
        break;
    case ColCost:
    case ColDisc:
    case ColAddDiscount:
        recomputeLine(row);
        cmdProcess->setEnabled(editable());
        break;
    default:
        break;
    }
    refreshTotals();
}

// Checks an entry when the clerk leaves it. Refusals come first and set Cancel; then typed figures
// are brought into a form that reads back correctly; pricing, VAT marks and totals come last, so
// they work on the final value.
void frmPODetails::geList_txtValidate(bool& Cancel)
{
    if (m_filling) return;
    line(100);
    const int row = geList->Row(), col = geList->Col();
    const QString refusal = checkLineEntry(row, col, geList->TextEntry());
    if (!refusal.isEmpty()) {
        ui::MsgBox(refusal, ui::Buttons::OK, ui::Icon::Exclamation);
        // The value before the entry comes back.
        if (row == m_cellRow && col == m_cellCol) {
            // m_cellBefore was taken by geList_EnterCell, so it is used only if it belongs to this
            // cell. It is put back as the original value and not as text, so a figure keeps its
            // format, and the line is priced again because the refused text had already been
            // counted.
            geList->setTextEntry(ui::GridModel::displayText(m_cellBefore));
            geList->grid()->setCellValue(row, col, m_cellBefore);
            recomputeLine(row);
            refreshTotals();
        }
        Cancel = true;
        return;
    }
    line(102);
    // At ZIRNO the discount typed is rewritten in the display format; it is kept whole.
    if (col == ColDisc && isSite("ZIRNO"))
        setFigure(row, ColDisc, purchasing::gridFigure(plain(poentry::typedNumber(cellValue(row, ColDisc)).value_or(0))));
    if (col == ColUnits && isSite("Q7TX") && optManualPO[1]->isChecked()) {
        const double requested = poentry::leadingNumber(geList->TextMatrix(row, ColRequested));
        // A line may not order more than was requested: with 10 requested, typing 12 puts 10 back
        // in the entry and keeps the clerk there.
        if (requested < poentry::leadingNumber(geList->TextEntry())) {
            ui::MsgBox(QStringLiteral("Quantity should not exceed PR Quantity"), ui::Buttons::OKCancel, ui::Icon::Information);
            geList->setTextEntry(plain(requested));
            Cancel = true;
            return;
        }
    }
    line(104);
    // A typed figure stays as typed. One the lines would read otherwise by its leading number (the
    // workstation's grouping or decimal comma: "1,250" would count as 1) is rewritten as its plain
    // number, which is what it was meant as.
    const QVariant kept = geList->grid()->CellValue(row, col);
    const QString typed = cellValue(row, col);
    // Figures set by the code are passed over, since they are not kept as strings. Where "1,250"
    // is read as 1250 its leading number is 1, so the cell becomes "1250"; a typed "12" reads the
    // same both ways and stays as it is.
    if (kept.typeId() == QMetaType::QString && !typed.trimmed().isEmpty()) {
        if (col == ColUnits) {
            if (const auto number = poentry::typedNumber(typed); number && poentry::leadingNumber(typed) != *number)
                geList->setTextMatrix(row, col, plain(*number));
        } else if (col == ColCost || col == ColAddDiscount) {
            if (const auto amount = poentry::typedAmount(typed); amount && poentry::leadingAmount(typed) != amount)
                geList->setTextMatrix(row, col, poentry::plainAmountText(*amount));
        }
    }
    recomputeLine(row);
    markVatable();
    refreshTotals();
}

// Writes "Y" on the lines whose item is vatable and leaves the marks of other lines alone. As it
// runs after each accepted entry, a vatable item gets its "Y" back even if the mark was cleared by
// hand.
void frmPODetails::markVatable()
{
    QStringList codes;
    for (int r = 1; r < geList->Rows(); ++r) codes << geList->TextMatrix(r, ColCode);
    // Every line's item asked at once: one statement for the order, not one a line.
    const QSet<QString> vatable = sp_Inv_VatableItems(modInventory::Connection(), cboLocation->Tag(), codes);
    if (vatable.isEmpty()) return;
    const auto IsItemVatable = [&](const QString& ItemID) { return vatable.contains(ItemID.trimmed()); };
    for (int r = 1; r < geList->Rows(); ++r)
        if (IsItemVatable(geList->TextMatrix(r, ColCode))) geList->setTextMatrix(r, ColVAT, QStringLiteral("Y"));
}

void frmPODetails::geList_EnterCell()
{
    if (m_filling) return;
    line(100);
    const int row = geList->Row(), col = geList->Col();
    cmdDelete->setEnabled(m_orderStatus == QLatin1String("U") && !m_posted);
    // A cost or free quantity means nothing before the units: the cursor goes to For Order.
    if ((col == ColFree || col == ColCost) && row >= 1 && poentry::leadingNumber(cellValue(row, ColUnits)) == 0)
        geList->setCol(ColForOrder);
    // Row and column are read again because the step above may have moved the cursor. The value
    // remembered here is what geList_txtValidate restores, so it must belong to the cell the clerk
    // is really in.
    m_cellRow = geList->Row();
    m_cellCol = geList->Col();
    m_cellBefore = m_cellRow >= 1 ? geList->grid()->CellValue(m_cellRow, m_cellCol) : QVariant();
    line(102);
    const QString riv = row >= 1 ? geList->TextMatrix(row, ColRIV) : QString();
    if (!riv.trimmed().isEmpty()) {
        // The header follows the line the cursor is on: entering a line with a requisition loads
        // that requisition's user, purpose and date. A line without one leaves the header as it
        // was.
        txtRIV->setText(riv.trimmed());
        if (const auto user = sp_Inv_GetRIVUser(modInventory::Connection(), riv)) {
            txtReq->setText(user->text(QStringLiteral("UserID")));
            lblReq->setText(user->text(QStringLiteral("RIv User")));
            txtRemarks->setText(user->text(QStringLiteral("Purpose")));
            // The order carries the requisition's own date, not the day it was made.
            if (const QDate dated = user->date(QStringLiteral("RIVDate")); dated.isValid()) {
                // A date edit does not hold a date past its maximum, so the maximum is raised
                // first. It is never lowered here.
                dpRIV->setMaximumDate(std::max(dpRIV->maximumDate(), dated));
                dpRIV->setDate(dated);
            }
        }
    }
    refreshTotals();
}

// The up arrow on the units is refused while the line has no item, and the entry is cleared so
// that no quantity stays without one. The cursor then goes to the requisition column;
// geList_DownClick does the same but goes to the code column.
void frmPODetails::geList_UpClick()
{
    line(100);
    if (geList->Col() != ColUnits || !geList->TextMatrix(geList->Row(), ColCode).trimmed().isEmpty()) return;
    ui::MsgBox(QStringLiteral("Please select an item first."), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
    geList->setTextEntry(QString());
    geList->setCol(ColRIV);
}

void frmPODetails::geList_DownClick()
{
    line(100);
    if (geList->Col() != ColUnits || !geList->TextMatrix(geList->Row(), ColCode).trimmed().isEmpty()) return;
    ui::MsgBox(QStringLiteral("Please select an item first."), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
    geList->setTextEntry(QString());
    geList->setCol(ColCode);
}

// Tells whether another line has this text in the column, ignoring spaces at both ends but not
// case. The current row is skipped, so a caller testing a row it has just filled must make that
// row current first.
bool frmPODetails::LookForString(const QString& text, int col) const
{
    const QString wanted = text.trimmed();
    const int current = geList->Row();
    for (int r = 1; r < geList->Rows(); ++r)
        if (r != current && geList->TextMatrix(r, col).trimmed() == wanted) return true;
    return false;
}

// ------------------------------------------------------------------ removing and hiding lines

void frmPODetails::cmdDelete_Click()
{
    line(100);
    const int row = geList->Row(), col = geList->Col();
    // With a caption row and one line left, the grid is laid out afresh instead of deleting the
    // line, which keeps one blank line in place. This happens without a question, as does removing
    // a line that has no code.
    if (geList->Rows() == 2) {
        initializeGrid();
    } else if (geList->TextMatrix(row, ColCode).isEmpty()) {
        geList->ShowEditor(false);
        geList->DeleteRow(row);
    } else if (ui::MsgBox(QStringLiteral("Are you sure to remove this row?"), ui::Buttons::YesNo, ui::Icon::Question) == ui::Answer::Yes) {
        // The editor is closed before the row goes, so that it is not left open over the line that
        // moves up.
        geList->ShowEditor(false);
        geList->DeleteRow(row);
        cmdProcess->setEnabled(m_orderStatus == QLatin1String("U") && !m_posted);
    } else {
        geList->setRow(row);
        geList->setCol(col);
    }
    line(102);
    geList->SetFocus();
    geList->setRow(1);
    // Run by hand so that the remembered cell and its value belong to row 1 and not to a line that
    // may be gone. It also brings the delete button, header fields and totals up to date.
    geList_EnterCell();
    lockLocation();
}

void frmPODetails::chkHide_Click()
{
    line(100);
    geList->ShowEditor(false);
    // Drawing is off during the loop, so the grid is painted once and not after each row. Lines
    // that are not counted get height 0 and stay in the grid, so loops over the rows still meet
    // them; clearing the box gives them the default height again.
    geList->setRedraw(false);
    const int height = geList->grid()->verticalHeader()->defaultSectionSize();
    for (int r = 1; r < geList->Rows(); ++r)
        if (!isCounted(r)) geList->setRowHeight(r, chkHide->isChecked() ? 0 : height);
    geList->setRedraw(true);
    if (fraItemList->isEnabled() && geList->GridEnabled() && geList->isVisible()) geList->SetFocus();
}

// ------------------------------------------------------------------ supplier change

void frmPODetails::cmdChange_Click()
{
    line(100);
    const QString code = geList->TextMatrix(geList->Row(), ColCode);
    const auto window = poentry::openWindow(QStringLiteral("frmBuildProductSupplierOnly"), QStringLiteral("Change Supplier for Items"),
                                            {{"SupplierOnly", true}});
    if (!window) return;
    // The item in the window's search box, and listed.
    if (auto* search = window->findChild<QLineEdit*>(QStringLiteral("txtSearch"))) search->setText(code);
    // The window is reached by property and method names given as text, so renaming strSearchText
    // or RefreshData there would break this without a compile error. The search text has to be set
    // before the refresh that uses it.
    window->setProperty("strSearchText", code);
    QMetaObject::invokeMethod(window.get(), "RefreshData");
    poentry::showModal(window.get());
    line(102);
    // Runs however the window was closed, because RefreshGrid compares the lines with the
    // suppliers now stored and does not depend on what the window reports.
    RefreshGrid();
}

void frmPODetails::RefreshGrid()
{
    // Every line whose item the item master gives another supplier now leaves the order, in one
    // pass; items the master does not know stay. The pass keeps a blank row below a single line.
    ui::WaitCursor busy;
    const int rows = geList->Rows();
    // The codes are held from index 0 while the lines start at row 1, so row r is found at r - 1
    // below.
    QStringList codes;
    for (int r = 1; r < rows; ++r) codes << geList->TextMatrix(r, ColCode);
    const QHash<QString, QString> suppliers = sp_Inv_ItemSuppliers(modInventory::Connection(), codes);
    const QString supplier = txtSupplierCode->text().trimmed();
    // One entry per row and one more, empty: a code that stands in two lines leaves with both.
    QStringList leaving(rows);
    for (int r = 1; r < rows; ++r) {
        // A line leaves only if its item has a known supplier that differs from the order's. An
        // item missing from the result is not taken as a mismatch.
        const auto it = suppliers.constFind(codes.at(r - 1).trimmed());
        if (it != suppliers.constEnd() && it.value() != supplier) leaving[r - 1] = codes.at(r - 1);
    }
    m_filling = true;
    geList->ShowEditor(false);
    for (const QString& code : std::as_const(leaving)) {
        // Keeps the grid from losing its last line row: with one line, Rows goes from 2 to 3 and
        // the deletion brings it back to 2. The check comes before the skip of empty entries, so
        // it also runs for lines that stay.
        if (geList->Rows() <= 2) geList->setRows(geList->Rows() + 1);
        if (code.isEmpty()) continue;
        // Lines are found by code and not by their old row number, because each deletion moves the
        // later rows up. One entry removes one line and then stops, so a code on two lines relies
        // on having two entries.
        for (int r = 1; r < geList->Rows(); ++r) {
            if (geList->TextMatrix(r, ColCode) != code) continue;
            geList->DeleteRow(r);
            geList->setRow(geList->Rows() - 1);
            break;
        }
    }
    m_filling = false;
    refreshTotals();
}
