/*
 * Shows one item's selling prices for each room class at one location, lets the user edit or
 * recompute them, and saves them with a log. Form_Load reads the location first, because whether
 * it is pharmacy-priced decides what the grids are filled from. Loading stored rows also keeps a
 * stamp of them, one for the regular grid and one for the HMO grid. A click opens an editor over a
 * price cell, and commitEntry puts its text back into the grid. Edits, computed prices and swapped
 * costs stay in the grid until a save collects the cells, checks the stamp and replaces the rows
 * in one transaction.
 */
#include "pricing/frmSocializeSellingPrices.h"

#include "masters/RecordSaves.h"
#include "pricing/PricingInput.h"
#include "server/procs/pricing/RoomRateRebuild.h"
#include "server/procs/pricing/SellingPriceProcs.h"
#include "startup/InputHelpers.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "ui/GridModel.h"
#include "ui/Ui.h"
#include "ui/WaitCursor.h"

#include <QKeyEvent>
#include <QLocale>
#include <QPalette>

INV_REGISTER_WINDOW(frmSocializeSellingPrices)

using namespace modInventory;

namespace {

// A mark-up as the grid shows it: a plain number, empty for NULL.
QString priceRateText(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return QString();
    return QLocale().toString(v.toDouble(), 'g', 15);
}

// An amount as the grid shows it: two decimals; a typed text that is no number stays as typed.
QString priceMoneyText(const QVariant& v)
{
    // Text gets into a money column in two ways: an entry commitEntry could not accept as an
    // amount, or a cost from plainNumber. Both are shown as they stand, so a cost written by
    // chkCurrent_Click is not cut to two decimals.
    if (v.typeId() == QMetaType::QString) return v.toString();
    return pricing::boundText(v);
}

// Loaded amounts and rates: a missing one is 0.
QVariant money(const QVariant& v)
{
    // A missing amount becomes a Currency zero, not a plain 0, so a loaded money column holds one
    // type and the formatters treat its cells alike.
    if (v.isNull() || !v.isValid()) return QVariant::fromValue(Currency());
    return QVariant::fromValue(Currency::fromVariant(v));
}

// List costs and rates are kept as doubles, while average costs and prices go through money() as
// Currency. collect keeps the same split when it gathers the cells for a save.
QVariant number(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return QVariant(0.0);
    return QVariant(v.toDouble());
}

// An HMO cell as loaded or typed: a plain number, neither formatted nor rounded.
QString hmoText(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString) return v.toString();
    // What is neither text nor Currency is a double here: a list cost, a rate, a typed price or
    // one computed by chkAllHMORates_Click.
    if (v.metaType() != QMetaType::fromType<Currency>()) return QString::number(v.toDouble(), 'g', 15);
    // The loop stops at the decimal point, so zeros of the whole part survive: 12.5000 becomes
    // 12.5, and 100.0000 becomes "100." and then 100.
    QString text = v.value<Currency>().toString(4);   // to the column's four decimals, without trailing zeros
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text;
}

// A number cell's value; a price is a Currency.
double valueOf(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>().toDouble();
    return v.toDouble();
}

// Reads a cell or a loaded value for arithmetic without asking the user anything: missing counts
// as 0 and text goes through NumOrZero. collect is the stricter reader, which can stop a save.
double orZero(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return 0;
    if (v.typeId() == QMetaType::QString) return modTools::NumOrZero(v.toString());
    return valueOf(v);
}

// A cost written by "Use Current Cost": plain number text, read back by Save as the number it shows.
QVariant plainNumber(double v)
{
    return QVariant(modTools::VariantText(v));
}

// The placeholder takes the rate columns, two for the regular prices and one for the HMO prices.
// The value lists in both saves follow this order, so a column added or moved here has to be added
// or moved there too.
const QString kColumns = QStringLiteral("LocationID, ItemID, RoomClassID, ListCost, AverageCost, %1, SellingPriceIn, SellingPriceOut");

} // namespace

// Each grid gets its own in-cell editor, whose commit runs commitEntry with that editor and grid.
// The grids' own editing is switched off, so values typed by the user reach the cells through
// these editors, and the event filter sees their keys first.
frmSocializeSellingPrices::frmSocializeSellingPrices(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    txtEntry = new ui::CellEditor(grdRates);
    txtEntry->setObjectName(QStringLiteral("txtEntry"));
    txtEntry->setCommit([this] { commitEntry(txtEntry, grdRates); });
    txtEntry_2 = new ui::CellEditor(grdHMORates);
    txtEntry_2->setObjectName(QStringLiteral("txtEntry_2"));
    txtEntry_2->setCommit([this] { commitEntry(txtEntry_2, grdHMORates); });
    for (ui::CellEditor* e : {txtEntry, txtEntry_2}) e->installEventFilter(this);
    grdRates->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdHMORates->setEditTriggers(QAbstractItemView::NoEditTriggers);
    wireHandlers();
}

void frmSocializeSellingPrices::Form_Load()
{
    // ItemID, LocationID and isListCost have to be set before this runs, as the queries, the
    // highlighted cost box and the price basis depend on them.
    line(100);
    // The cost the prices are figured from stands out.
    QPalette info = txtListCost->palette();
    info.setColor(QPalette::Base, palette().color(QPalette::ToolTipBase));
    QPalette plain = txtListCost->palette();
    plain.setColor(QPalette::Base, palette().color(QPalette::Base));
    txtListCost->setPalette(isListCost ? info : plain);
    txtAverageCost->setPalette(isListCost ? plain : info);
    db::Connection& c = Connection();
    const auto location = c.row(QStringLiteral("SELECT Location, isPharmaPrice FROM tbInvLocation WHERE LocationID = :l"),
                                {{QStringLiteral("l"), LocationID}});
    // A location that is not found, or whose flag is NULL, counts as not pharmacy-priced. This has
    // to be known before LoadItemPrices, since both loads branch on it.
    m_pharmacy = location && location->value(QStringLiteral("isPharmaPrice")).toInt() != 0;
    line(102);
    const auto item = c.row(QStringLiteral("SELECT ItemName, ItemDesc, ListCost, AverageCost FROM tbInvMaster WHERE ItemID = :i"),
                            {{QStringLiteral("i"), ItemID}});
    if (item) {
        // The master's costs are kept besides being shown, because chkCurrent_Click puts them into
        // the grids later.
        m_masterList = number(item->value(QStringLiteral("ListCost")));
        m_masterAverage = money(item->value(QStringLiteral("AverageCost")));
        txtListCost->setText(plainNumber(orZero(m_masterList)).toString());
        txtAverageCost->setText(plainNumber(orZero(m_masterAverage)).toString());
    }
    line(104);
    // With the switch off the second tab is hidden, and LoadItemPrices does not run load_HMORates
    // either, so the HMO grid is left without its columns.
    tabSocialize->setTabVisible(1, gclsSwitches.enableSocializePricingHMORates());
    LoadItemPrices(false);
    txtInfo->setPlainText(QStringList{item ? item->text(QStringLiteral("ItemName")) : QString(),
                                      item ? item->text(QStringLiteral("ItemDesc")) : QString(),
                                      location ? location->text(QStringLiteral("Location")) : QString(),
                                      m_pharmacy ? QStringLiteral("Use pharmacy price") : QStringLiteral("Use CSR price")}
                              .join(QLatin1Char('\n')));
    tabSocialize->setCurrentIndex(0);
}

void frmSocializeSellingPrices::LoadItemPrices(bool computed)
{
    load_RegularRates(computed);
    if (gclsSwitches.enableSocializePricingHMORates()) load_HMORates();
}

// Sets a grid up afresh before a load. Old cells are cleared so that nothing from a longer earlier
// load stays behind, and the formatters only change how a value is shown, not the value in the
// cell. With plain set, money and rate columns both use hmoText, so HMO figures are not rounded to
// two decimals.
void frmSocializeSellingPrices::shapeGrid(ui::FlexGrid* grid, int rows, const QString& format, std::initializer_list<int> widths,
                                          std::initializer_list<int> moneyCols, std::initializer_list<int> rateCols, bool plain)
{
    grid->setCols(int(widths.size()));
    grid->setRows(rows);
    grid->gridModel()->clearCells();
    int c = 0;
    for (const int w : widths) grid->setColWidth(c++, ui::FlexGrid::twips(w));
    // The captions widen a column too narrow for them.
    grid->setFormatString(format);
    for (const int m : moneyCols) grid->gridModel()->setFormatter(m, plain ? &hmoText : &priceMoneyText);
    for (const int r : rateCols) grid->gridModel()->setFormatter(r, plain ? &hmoText : &priceRateText);
}

// Fills the regular grid either with the stored rows or, when computed is true, with the prices
// roomRatePreview works out. Both sources give the same column names, except that a computed row
// has a single Price for IN and OUT.
void frmSocializeSellingPrices::load_RegularRates(bool computed)
{
    line(100);
    // By cost ranges every room class has a row once the item is stocked here; by the room
    // classes' own mark-ups only the stored rows are shown. A room class without a stored row
    // shows 0 costs, rates and prices. Computed prices are the rebuild's, for every room class.
    const bool ranges = gclsSwitches.PriceTablePharmacyRange() || !m_pharmacy;
    tabSocialize->setTabText(0, ranges && !m_pharmacy ? QStringLiteral("CSR Rates") : QStringLiteral("Pharmacy Rates"));
    db::Connection& c = Connection();
    db::Rows rows;
    if (computed) {
        // The preview does not touch m_regularStamp. A save after it is still checked against the
        // stored rows this window last read or saved.
        RoomRateRebuild r;
        r.IsPharmacy = m_pharmacy;
        r.PriceRanges = gclsSwitches.PriceTablePharmacyRange();
        r.ListCost = isListCost;
        r.ItemID = ItemID;
        r.LocationID = LocationID;
        rows = roomRatePreview(c, r);
    } else {
        // Read before the rows: a save between the two can only make this window's save refused.
        m_regularStamp = sp_Inv_ItemRoomPricesStamp(c, ItemID, LocationID, false);
        // The first query starts from the item's stock row and cross joins the room classes, so an
        // item not stocked here gives no rows at all, while a class without a stored price comes
        // back with NULLs. The second starts from the stored prices and supplies 0 for the second
        // rate.
        const QString sql = ranges
            ? QStringLiteral("SELECT D.RoomClassID, D.RoomClass, E.ListCost, E.AverageCost, E.RoomRate, E.RoomRate2, "
                             "E.SellingPriceIn AS Price, E.SellingPriceOut AS PriceOut FROM tbInvent I CROSS JOIN BUILD_FILE.TbCoRoomClass D "
                             "LEFT JOIN tbInvSocialize E ON E.ItemID = I.ItemID AND E.LocationID = I.LocationID AND E.RoomClassID = D.RoomClassID "
                             "WHERE I.ItemID = :i AND I.LocationID = :l ORDER BY D.RoomClassID")
            : QStringLiteral("SELECT A.RoomClassID, B.RoomClass, A.ListCost, A.AverageCost, A.RoomRate, 0 AS RoomRate2, "
                             "A.SellingPriceIn AS Price, A.SellingPriceOut AS PriceOut FROM tbInvSocialize A "
                             "LEFT JOIN BUILD_FILE.TbCoRoomClass B ON B.RoomClassID = A.RoomClassID "
                             "WHERE A.ItemID = :i AND A.LocationID = :l ORDER BY A.RoomClassID");
        rows = c.rows(sql, {{QStringLiteral("i"), ItemID}, {QStringLiteral("l"), LocationID}});
    }
    line(102);
    // Row 0 holds the captions, and at least one row is kept below them: three room classes give 4
    // rows, none gives 2. That spare row has a blank ClassID, which is how hasRows, openEntry and
    // collect recognise it.
    shapeGrid(grdRates, std::max(2, int(rows.size()) + 1),
              QStringLiteral(" |<ClassID |<Room Class |>List Cost |>Average Cost |>Rate |>Rate 2 |>Price IN |>Price OUT "),
              {0, 696, 2580, 1260, 1224, 768, 768, 1020, 1020}, {colListCost, colAverageCost, colPriceIn, colPriceOut},
              {colRate, colRate2});
    for (int r = 0; r < rows.size(); ++r) {
        const db::Row& row = rows.at(r);
        // The first row's costs are remembered for the whole load. chkCurrent_Click writes this
        // pair back to the rows when its box is cleared.
        if (r == 0) {
            m_loadedList = orZero(row.value(QStringLiteral("ListCost")));
            m_loadedAverage = orZero(row.value(QStringLiteral("AverageCost")));
        }
        grdRates->setTextMatrix(r + 1, colClassID, row.text(QStringLiteral("RoomClassID")));
        grdRates->setTextMatrix(r + 1, colRoomClass, row.text(QStringLiteral("RoomClass")));
        grdRates->setCellValue(r + 1, colListCost, number(row.value(QStringLiteral("ListCost"))));
        grdRates->setCellValue(r + 1, colAverageCost, money(row.value(QStringLiteral("AverageCost"))));
        grdRates->setCellValue(r + 1, colRate, number(row.value(QStringLiteral("RoomRate"))));
        grdRates->setCellValue(r + 1, colRate2, number(row.value(QStringLiteral("RoomRate2"))));
        grdRates->setCellValue(r + 1, colPriceIn, money(row.value(QStringLiteral("Price"))));
        grdRates->setCellValue(r + 1, colPriceOut, money(row.value(computed ? QStringLiteral("Price") : QStringLiteral("PriceOut"))));
    }
}

void frmSocializeSellingPrices::load_HMORates()
{
    line(100);
    // HMO prices exist at pharmacy-priced locations only: elsewhere the tab stays empty. The rate
    // shown is the room class's present HMO mark-up.
    db::Rows rows;
    // Read before the rows, as for the regular prices: a change made between the two reads then
    // makes the save refuse, instead of going unnoticed. It is taken even where the grid stays
    // empty.
    m_hmoStamp = sp_Inv_ItemRoomPricesStamp(Connection(), ItemID, LocationID, true);
    if (m_pharmacy)
        rows = Connection().rows(QStringLiteral("SELECT A.RoomClassID, B.RoomClass, A.ListCost, A.AverageCost, B.HMORoomRateMarkUp, "
                                                "A.SellingPriceIn, A.SellingPriceOut FROM tbInvSocialize_HMO A "
                                                "LEFT JOIN BUILD_FILE.TbCoRoomClass B ON B.RoomClassID = A.RoomClassID "
                                                "WHERE A.LocationID = :l AND A.ItemID = :i ORDER BY A.RoomClassID"),
                                 {{QStringLiteral("i"), ItemID}, {QStringLiteral("l"), LocationID}});
    line(102);
    shapeGrid(grdHMORates, std::max(2, int(rows.size()) + 1),
              QStringLiteral(" |<ClassID |<Room Class |<List Cost |<Average Cost |<Rate |<Price IN |<Price OUT "),
              {0, 696, 2580, 1260, 1224, 768, 1020, 1020}, {hmoListCost, hmoAverageCost, hmoPriceIn, hmoPriceOut}, {hmoRate}, true);
    for (int r = 0; r < rows.size(); ++r) {
        const db::Row& row = rows.at(r);
        grdHMORates->setTextMatrix(r + 1, hmoClassID, row.text(QStringLiteral("RoomClassID")));
        grdHMORates->setTextMatrix(r + 1, hmoRoomClass, row.text(QStringLiteral("RoomClass")));
        grdHMORates->setCellValue(r + 1, hmoListCost, number(row.value(QStringLiteral("ListCost"))));
        grdHMORates->setCellValue(r + 1, hmoAverageCost, money(row.value(QStringLiteral("AverageCost"))));
        // This is the class's mark-up of today, not the rate stored with the price, so saving the
        // grid writes today's mark-up into HMORoomRate.
        grdHMORates->setCellValue(r + 1, hmoRate, number(row.value(QStringLiteral("HMORoomRateMarkUp"))));
        grdHMORates->setCellValue(r + 1, hmoPriceIn, money(row.value(QStringLiteral("SellingPriceIn"))));
        grdHMORates->setCellValue(r + 1, hmoPriceOut, money(row.value(QStringLiteral("SellingPriceOut"))));
    }
}

// Tells a real load from the spare blank row. The saves depend on it: they delete before they
// insert, so saving an empty grid would only remove rows.
bool frmSocializeSellingPrices::hasRows(ui::FlexGrid* grid, int classCol) const
{
    return grid->Rows() >= 2 && !grid->TextMatrix(1, classCol).trimmed().isEmpty();
}

void frmSocializeSellingPrices::grdRates_Click()
{
    // Only the two price columns open the editor. A click on any other column closes it.
    const int col = grdRates->Col();
    if (col == colPriceIn || col == colPriceOut) openEntry(txtEntry, grdRates, grdRates->Row(), col);
    else txtEntry->close();
}

void frmSocializeSellingPrices::grdHMORates_Click()
{
    const int col = grdHMORates->Col();
    if (col == hmoPriceIn || col == hmoPriceOut) openEntry(txtEntry_2, grdHMORates, grdHMORates->Row(), col);
    else txtEntry_2->close();
}

void frmSocializeSellingPrices::openEntry(ui::CellEditor* editor, ui::FlexGrid* grid, int row, int col)
{
    // colClassID serves both grids, since ClassID is the second column in each layout. The test
    // keeps the editor off the captions and off rows that belong to no room class, where collect
    // would skip the price.
    if (row < 1 || row >= grid->Rows() || grid->TextMatrix(row, colClassID).trimmed().isEmpty()) {
        editor->close();
        return;
    }
    grid->setRow(row);
    grid->setCol(col);
    const QString shown = grid->TextMatrix(row, col);
    // The text as shown is kept on the editor so that commitEntry can tell an untouched cell from
    // a changed one.
    editor->setProperty("shown", shown);
    editor->open(row, col, shown);
}

void frmSocializeSellingPrices::commitEntry(ui::CellEditor* editor, ui::FlexGrid* grid)
{
    // A price left as it was shown keeps its exact value; a typed one is kept as typed ("1,234.50"
    // reads 1234.5), a text that is no number stays as text for Save to name, and a blank one
    // leaves the room class without a price.
    const int row = editor->row();
    const int col = editor->col();
    const QString typed = editor->text().trimmed();
    // Without this return, passing through a cell with Enter would round it: a price of 12.3456
    // shows as 12.35, and 12.35 would be written back.
    if (typed == editor->property("shown").toString().trimmed()) return;
    if (typed.isEmpty()) {
        grid->setCellValue(row, col, QVariant());
        return;
    }
    bool ok = false;
    const double v = QLocale::c().toDouble(QString(typed).remove(QLatin1Char(',')), &ok);
    // A negative amount, or one above kMaxAmount, is kept as text like a word would be. collect
    // then hands it to readNumber with the same limits, so the user hears of it at the save and
    // not while moving through the cells.
    if (ok && v >= 0 && v <= pricing::kMaxAmount) grid->setCellValue(row, col, v);
    else grid->setCellValue(row, col, typed);
}

// Handles keys in both editors before the editors see them. Returning true swallows the key;
// whatever is not decided here goes on to the dialog's own filter.
bool frmSocializeSellingPrices::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == txtEntry || watched == txtEntry_2) && event->type() == QEvent::KeyPress) {
        auto* editor = static_cast<ui::CellEditor*>(watched);
        ui::FlexGrid* grid = editor == txtEntry ? grdRates : grdHMORates;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter writes the price and goes from IN to OUT, then to IN of the next row. Past the
            // last row the editor closes.
            const int row = editor->row();
            const int col = editor->col();
            const int priceIn = editor == txtEntry ? int(colPriceIn) : int(hmoPriceIn);
            const int priceOut = editor == txtEntry ? int(colPriceOut) : int(hmoPriceOut);
            // The commit has to come before openEntry, which replaces the position and the "shown"
            // text that commitEntry works from. From Price IN in row 3 the editor goes to Price
            // OUT in row 3, and from there to Price IN in row 4.
            editor->commit();
            const int nextRow = col == priceIn ? row : row + 1;
            const int nextCol = col == priceIn ? priceOut : priceIn;
            if (nextRow < grid->Rows()) openEntry(editor, grid, nextRow, nextCol);
            else grid->setFocus();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            // Escape closes the editor without calling commit here, unlike Enter.
            editor->close();
            grid->setFocus();
            return true;
        }
        const QString typed = key->text();
        if (typed.size() == 1 && typed.at(0).isPrint() && editor == txtEntry) {
            // The regular prices take digits, one point and "+".
            QString kept = editor->text();
            // The selected text is about to be replaced, so it does not count in the search for a
            // point. With ".50" selected in "12.50", a typed point is accepted because only "12"
            // would remain.
            if (editor->hasSelectedText()) kept.remove(editor->selectionStart(), editor->selectedText().size());
            const QChar ch = typed.at(0);
            if (!QStringLiteral("1234567890.+").contains(ch) || (ch == QLatin1Char('.') && kept.contains(ch))) return true;
        } else if (typed.size() == 1 && typed.at(0).isPrint() && typed != QLatin1String(",")) {
            // The HMO prices leave the decision to ValidateNumericKey, where 0 means the key is
            // refused. A comma does not get this far and is let through, as commitEntry removes
            // commas before reading the number.
            if (ValidateNumericKey(editor->text(), typed.at(0).unicode(), false) == 0) return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmSocializeSellingPrices::chkCurrent_Click()
{
    line(100);
    // The cost columns show the item master's present costs while ticked, the loaded ones when
    // cleared, as plain numbers, in every row (also the one empty row of a load without rows); the
    // prices stay as they are. The HMO grid follows, except at NUXE with HMO rates.
    const bool current = chkCurrent->isChecked();
    // The costs are written as text, so the regular grid shows their digits in full, and collect
    // reads them back through readNumber. Nothing is stored until a save.
    const QVariant list = plainNumber(current ? orZero(m_masterList) : m_loadedList);
    const QVariant average = plainNumber(current ? orZero(m_masterAverage) : m_loadedAverage);
    for (int r = 1; r < grdRates->Rows(); ++r) {
        grdRates->setCellValue(r, colListCost, list);
        grdRates->setCellValue(r, colAverageCost, average);
    }
    if (gclsSwitches.enableSocializePricingHMORates() && gstrClientName == QLatin1String("NUXE")) return;
    for (int r = 1; r < grdHMORates->Rows(); ++r) {
        // The HMO grid has its cost columns only after load_HMORates has shaped it. With HMO rates
        // switched off it has not been, and its rows are passed over.
        if (grdHMORates->Cols() <= hmoAverageCost) continue;
        grdHMORates->setCellValue(r, hmoListCost, list);
        grdHMORates->setCellValue(r, hmoAverageCost, average);
    }
}

void frmSocializeSellingPrices::cmdAuto_Click()
{
    line(100);
    ui::WaitCursor busy;
    // Replaces what the grid shows, edited prices included, with computed rows. The tables stay
    // unchanged until cmdSave_Click.
    load_RegularRates(true);
}

void frmSocializeSellingPrices::cmdCopyFromRateA_Click()
{
    // Row 1 is the first room class and the source, so the copy starts at row 2. Cell values are
    // copied, not the two-decimal texts, so each class gets the exact price.
    for (int r = 2; r < grdRates->Rows(); ++r)
        for (const int col : {int(colPriceIn), int(colPriceOut)}) grdRates->setCellValue(r, col, grdRates->CellValue(1, col));
}

// Turns a grid into the rows to save, or returns nothing when a cell cannot be read. The callers
// then stop without a message of their own, since readNumber has already named the cell's column,
// and they do so before any transaction is opened.
std::optional<QList<frmSocializeSellingPrices::Price>> frmSocializeSellingPrices::collect(ui::FlexGrid* grid, const Columns& c)
{
    // A cell's number: an emptied cell counts 0, a typed text is read or named in a box.
    const auto cell = [grid](int row, int col, double max) -> std::optional<QVariant> {
        const QVariant v = grid->CellValue(row, col);
        if (v.isNull() || !v.isValid()) return QVariant(0.0);
        if (v.typeId() != QMetaType::QString) return QVariant(valueOf(v));
        if (v.toString().trimmed().isEmpty()) return QVariant(0.0);
        // The caption in row 0 names the column to the user. It is trimmed because the format
        // string pads its captions with blanks.
        const auto read = pricing::readNumber(v.toString(), grid->TextMatrix(0, col).trimmed(), 0, max);
        if (!read) return std::nullopt;
        return QVariant(*read);
    };
    QList<Price> prices;
    for (int r = 1; r < grid->Rows(); ++r) {
        Price p;
        // The room class's ID as loaded: a blank in it is part of the key.
        p.RoomClassID = grid->TextMatrix(r, c.classId);
        if (p.RoomClassID.trimmed().isEmpty()) continue;
        const auto in = cell(r, c.in, pricing::kMaxAmount);
        if (!in) return std::nullopt;
        const auto out = cell(r, c.out, pricing::kMaxAmount);
        if (!out) return std::nullopt;
        const auto list = cell(r, c.list, pricing::kMaxAmount);
        const auto average = cell(r, c.average, pricing::kMaxAmount);
        const auto rate = cell(r, c.rate, pricing::kMaxMarkup);
        // A negative column number means the grid has no second rate. An empty value then stands
        // in so the check below passes, and the HMO save does not bind it.
        const auto rate2 = c.rate2 < 0 ? std::optional<QVariant>(QVariant()) : cell(r, c.rate2, pricing::kMaxMarkup);
        if (!list || !average || !rate || !rate2) return std::nullopt;
        p.ListCost = *list;
        p.AverageCost = QVariant::fromValue(Currency::fromDouble(average->toDouble()));
        p.Rate = *rate;
        p.Rate2 = *rate2;
        p.In = Currency::fromDouble(in->toDouble());
        p.Out = Currency::fromDouble(out->toDouble());
        prices.append(p);
    }
    return prices;
}

// Replaces the item's stored prices at this location with the grid's rows. Cells are read first,
// so a box about a bad entry does not hold a transaction open.
void frmSocializeSellingPrices::cmdSave_Click()
{
    line(100);
    if (!hasRows(grdRates, colClassID)) return;
    // The columns are matched by position with the fields of Columns, so their order counts.
    // cmdSave_HMO_Click passes the same list with -1 for the second rate.
    const auto prices = collect(grdRates, {colClassID, colRoomClass, colListCost, colAverageCost, colRate, colRate2, colPriceIn, colPriceOut});
    if (!prices) return;
    line(104);
    QString stamp;
    if (!masters::saveUnlessChanged([&] {
            ui::WaitCursor busy;
            db::Connection& c = Connection();
            db::Transaction t(c);
            // The check runs inside the transaction and before the DELETE, while the stored rows
            // are still those the stamp was taken from. After the DELETE it would compare against
            // this save's own changes.
            sp_Inv_NeedItemRoomPricesUnchanged(c, ItemID, LocationID, false, m_regularStamp);
            c.exec(QStringLiteral("DELETE FROM tbInvSocialize WHERE ItemID = :i AND LocationID = :l"),
                   {{QStringLiteral("i"), ItemID}, {QStringLiteral("l"), LocationID}});
            const QString columns = kColumns.arg(QStringLiteral("RoomRate, RoomRate2"));
            const QString values = QStringLiteral(":l, :i, :c, :lc, :ac, :r, :r2, :pi, :po");
            for (const Price& p : *prices) {
                const db::Params params{{QStringLiteral("l"), LocationID}, {QStringLiteral("i"), ItemID}, {QStringLiteral("c"), p.RoomClassID},
                                        {QStringLiteral("lc"), p.ListCost}, {QStringLiteral("ac"), p.AverageCost}, {QStringLiteral("r"), p.Rate},
                                        {QStringLiteral("r2"), p.Rate2}, {QStringLiteral("pi"), QVariant::fromValue(p.In)},
                                        {QStringLiteral("po"), QVariant::fromValue(p.Out)}};
                c.exec(QStringLiteral("INSERT INTO tbInvSocialize (%1) VALUES (%2)").arg(columns, values), params);
                // The log row takes the same values as the price row plus the user, and the
                // database supplies the time. Both inserts share the transaction, so prices and
                // log are committed together.
                db::Params logged = params;
                logged.insert(QStringLiteral("u"), gstrUserID);
                c.exec(QStringLiteral("INSERT INTO tbinvSocializePriceChangeLog (%1, UserID, TransDate) VALUES (%2, :u, %3)")
                           .arg(columns, values, c.dialect().now()),
                       logged);
            }
            // Taken after the inserts and before the commit, so it describes the rows just
            // written. It goes into a local first, and m_regularStamp changes only once the save
            // has gone through; a second save from the same window then passes the check.
            stamp = sp_Inv_ItemRoomPricesStamp(c, ItemID, LocationID, false);
            t.commit();
        }))
        return;
    m_regularStamp = stamp;   // this window's own save is what it shows now
    line(106);
    modErrorHandling::ShowInfo(QStringLiteral("DONE."));
}

void frmSocializeSellingPrices::chkAllHMORates_Click()
{
    line(100);
    if (!chkAllHMORates->isChecked()) return;
    if (hasRows(grdHMORates, hmoClassID)) {
        // In the grid only: each price from the cost of the hospital's basis and the rate cell (a
        // missing one counts as 0), unrounded; the save keeps the price column's four decimals.
        for (int r = 1; r < grdHMORates->Rows(); ++r) {
            if (grdHMORates->TextMatrix(r, hmoClassID).trimmed().isEmpty()) continue;
            // isListCost picks the cost, and the rate is a percentage on top of it: a cost of 80
            // with a rate of 12.5 gives 80 * 1.125 = 90, for both IN and OUT.
            const double cost = orZero(grdHMORates->CellValue(r, isListCost ? hmoListCost : hmoAverageCost));
            const double rate = orZero(grdHMORates->CellValue(r, hmoRate));
            const QVariant price = QVariant(cost * (1 + rate / 100));
            grdHMORates->setCellValue(r, hmoPriceIn, price);
            grdHMORates->setCellValue(r, hmoPriceOut, price);
        }
        return;
    }
    // No rows yet: the item's HMO prices at this location are built from the room classes' HMO
    // mark-ups, then both tabs show the stored prices.
    line(102);
    {
        ui::WaitCursor busy;
        db::Connection& c = Connection();
        db::Transaction t(c);
        RoomRateRebuild r;
        r.ItemID = ItemID;
        r.LocationID = LocationID;
        r.ListCost = isListCost;
        r.UserID = gstrUserID;
        // Unlike the branch above, this one writes to the database at once, without waiting for
        // cmdSave_HMO_Click.
        sp_Inv_BuildItemHMORoomRates(c, r);
        t.commit();
    }
    line(104);
    // Reading the tables again also renews both stamps, so the next HMO save is checked against
    // the rows just built.
    LoadItemPrices(false);
}

// Works like cmdSave_Click, but on the HMO tables, with one rate column and the HMO stamp. The two
// stamps are separate, so saving one tab leaves the other's check as it was.
void frmSocializeSellingPrices::cmdSave_HMO_Click()
{
    line(100);
    if (!hasRows(grdHMORates, hmoClassID)) return;
    const auto prices = collect(grdHMORates, {hmoClassID, hmoRoomClass, hmoListCost, hmoAverageCost, hmoRate, -1, hmoPriceIn, hmoPriceOut});
    if (!prices) return;
    line(104);
    QString stamp;
    if (!masters::saveUnlessChanged([&] {
            ui::WaitCursor busy;
            db::Connection& c = Connection();
            db::Transaction t(c);
            sp_Inv_NeedItemRoomPricesUnchanged(c, ItemID, LocationID, true, m_hmoStamp);
            c.exec(QStringLiteral("DELETE FROM tbInvSocialize_HMO WHERE ItemID = :i AND LocationID = :l"),
                   {{QStringLiteral("i"), ItemID}, {QStringLiteral("l"), LocationID}});
            const QString columns = kColumns.arg(QStringLiteral("HMORoomRate"));
            const QString values = QStringLiteral(":l, :i, :c, :lc, :ac, :r, :pi, :po");
            for (const Price& p : *prices) {
                const db::Params params{{QStringLiteral("l"), LocationID}, {QStringLiteral("i"), ItemID}, {QStringLiteral("c"), p.RoomClassID},
                                        {QStringLiteral("lc"), p.ListCost}, {QStringLiteral("ac"), p.AverageCost}, {QStringLiteral("r"), p.Rate},
                                        {QStringLiteral("pi"), QVariant::fromValue(p.In)}, {QStringLiteral("po"), QVariant::fromValue(p.Out)}};
                c.exec(QStringLiteral("INSERT INTO tbInvSocialize_HMO (%1) VALUES (%2)").arg(columns, values), params);
                db::Params logged = params;
                logged.insert(QStringLiteral("u"), gstrUserID);
                c.exec(QStringLiteral("INSERT INTO tbinvSocializePriceChangeLog_HMO (%1, UserID, TransDate) VALUES (%2, :u, %3)")
                           .arg(columns, values, c.dialect().now()),
                       logged);
            }
            stamp = sp_Inv_ItemRoomPricesStamp(c, ItemID, LocationID, true);
            t.commit();
        }))
        return;
    m_hmoStamp = stamp;
    line(106);
    modErrorHandling::ShowInfo(QStringLiteral("DONE."));
}

void frmSocializeSellingPrices::cmdCancel_Click()
{
    unload();
}
