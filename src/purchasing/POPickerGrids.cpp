/*
 * Turns database rows into text cells for the two purchase-order picker grids and sets their
 * alignment and column widths. Both fills take the same path: captions and rows are built first,
 * handed to the grid's model in one reset, then aligned and sized. Columns are addressed by
 * position, so captions, cells and widths must stay in step with LineColumn and listRecordColumn.
 */
#include "purchasing/POPickerGrids.h"

#include "Currency.h"
#include "ui/FlexGrid.h"

#include <QGroupBox>
#include <algorithm>

namespace pickers {

namespace {
// The grid's width; until its window is first laid out, the window's own width tells it.
int listWidth(const ui::FlexGrid& grid)
{
    return std::max(grid.width(), grid.window()->width() - 24);
}
} // namespace

QString quantityText(const QVariant& v)
{
    // Fifteen significant digits without trailing zeros: 2.50 gives "2.5" and a stored
    // 0.30000000000000004 gives "0.3". Null or non-numeric values give "0".
    return QString::number(v.toDouble(), 'g', 15);
}

QString amountText(const QVariant& v)
{
    return Currency::fromVariant(v).toString(2);
}

void fillOrderList(ui::FlexGrid& grid, const db::Rows& rows, bool multi)
{
    const QStringList captions{QStringLiteral("P.O. #"), QStringLiteral("P.O. Date"), QStringLiteral("Total"),
                               multi ? QStringLiteral("R.I.V #") : QStringLiteral("P.R #"),
                               multi ? QStringLiteral("R.I.V Date") : QStringLiteral("P.R Date"), QStringLiteral("RecordNumber"),
                               QStringLiteral("Invoice #"), QStringLiteral("Remarks")};
    const QString date = QStringLiteral("MM/dd/yyyy");
    std::vector<QVariantList> lines;
    // The values follow the captions' order. The record number lands at index 5, which
    // listRecordColumn names, so a column inserted before it must move that constant too.
    for (const db::Row& r : rows)
        lines.push_back({r.text(QStringLiteral("PONumber")), r.date(QStringLiteral("PODate")).toString(date),
                         amountText(QVariant::fromValue(r.money(QStringLiteral("Total")))), r.text(QStringLiteral("RIVNumber")),
                         r.date(QStringLiteral("RIVDate")).toString(date), QString::number(r.int64(QStringLiteral("RecordNumber"))),
                         r.text(QStringLiteral("InvoiceNumber")), r.text(QStringLiteral("Remarks"))});
    grid.gridModel()->reset(captions, std::move(lines));
    grid.gridModel()->setAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    grid.gridModel()->setHeaderAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    if (multi) {
        const int widths[8] = {1500, 1300, 1500, 1300, 1300, 1700, 0, 3000};
        for (int c = 0; c < 8; ++c) grid.setColWidth(c, ui::FlexGrid::twips(widths[c]));
    } else {
        // A seventh of the list and 200 twips each, the record number hidden, the remarks twice.
        const int seventh = listWidth(grid) / 7 + ui::FlexGrid::twips(200);
        // Every column gets the common width first; the two exceptions below would be overwritten
        // if they came before the loop.
        for (int c = 0; c < 8; ++c) grid.setColWidth(c, seventh);
        grid.setColWidth(5, 0);
        grid.setColWidth(7, 2 * seventh);
    }
    if (!rows.isEmpty()) grid.setRow(1);
}

void fillLineList(ui::FlexGrid& grid, const db::Rows& rows)
{
    QStringList captions{QStringLiteral("Product Name"), QStringLiteral("Qty."), QStringLiteral("Amount"), QStringLiteral("Code"),
                         QStringLiteral("Packing"), QStringLiteral("SequenceNumber")};
    // Seven blank captions bring the six named ones up to lineCount, one for each of the thirteen
    // cells a line has.
    for (int c = lineOrigQty; c < lineCount; ++c) captions << QString();
    std::vector<QVariantList> lines;
    for (const db::Row& r : rows) {
        QVariantList v;
        for (int c = 0; c < lineCount; ++c) {
            // Read by position, so the procedure's result columns must keep the order of
            // LineColumn.
            const QVariant value = r.at(c);
            // Codes and requisition numbers stay text because quantityText would read "00123" as a
            // number and show "123".
            if (c == lineAmount || c == lineNetCost) v << amountText(value);
            else if (c == lineName || c == lineCode || c == lineRIV) v << value.toString();
            else v << quantityText(value);
        }
        lines.push_back(v);
    }
    grid.gridModel()->reset(captions, std::move(lines));
    for (int c : {int(lineQty), int(lineAmount)}) {
        grid.gridModel()->setAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        grid.gridModel()->setHeaderAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    // The figures and the code a seventh of the grid each, the name four, the sequence number and
    // the seventh column 1000 twips; what the lines carry beyond them is not shown.
    const int seventh = listWidth(grid) / 7;
    // Hiding every column first leaves those from lineFree on at width 0. With a list 700 wide a
    // seventh is 100: the name takes 400 and the four others 400 together, so the columns already
    // exceed the grid before the two fixed ones are added.
    for (int c = 0; c < lineCount; ++c) grid.setColWidth(c, 0);
    grid.setColWidth(lineName, 4 * seventh);
    for (int c : {int(lineQty), int(lineAmount), int(lineCode), int(linePacking)}) grid.setColWidth(c, seventh);
    grid.setColWidth(lineSequence, ui::FlexGrid::twips(1000));
    grid.setColWidth(lineSequence + 1, ui::FlexGrid::twips(1000));
    if (!rows.isEmpty()) grid.setRow(1);
}

// Both style sheets are replaced on each call, so exactly one of the two captions is red, and any
// other style sheet set on either box is lost.
void markActiveFrame(QGroupBox* list, QGroupBox* details, bool listActive)
{
    const QString active = QStringLiteral("QGroupBox::title { color: red; }");
    const QString other = QStringLiteral("QGroupBox::title { color: palette(highlight); }");
    list->setStyleSheet(listActive ? active : other);
    details->setStyleSheet(listActive ? other : active);
}

} // namespace pickers
