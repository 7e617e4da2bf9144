/*
 * Shows the totals of one item's movements at a location over a period, as eight pairs of quantity
 * and cost plus the sales, and prints them. The opener fills the public fields before the window
 * loads, Form_Load puts one summary row into the boxes, and cmdPrint_Click sends the texts of
 * those boxes, so the report carries the figures as displayed. The arrays built in the constructor
 * give each box the index that both methods use.
 */
#include "stock/stockcard/frmStockCardSummary.h"

#include "reporting/ReportServices.h"
#include "server/procs/stock/StockCardProcs.h"
#include "startup/InputHelpers.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"
#include "ui/WaitCursor.h"

INV_REGISTER_WINDOW(frmStockCardSummary)

using namespace modInventory;

frmStockCardSummary::frmStockCardSummary(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    QLineEdit* const quantities[] = {txtQuantity_0, txtQuantity_1, txtQuantity_2, txtQuantity_3,
                                     txtQuantity_4, txtQuantity_5, txtQuantity_6, txtQuantity_7};
    QLineEdit* const costs[] = {txtCost_0, txtCost_1, txtCost_2, txtCost_3, txtCost_4, txtCost_5, txtCost_6, txtCost_7};
    for (int i = 0; i < 8; ++i) {
        txtQuantity[i] = quantities[i];
        txtCost[i] = costs[i];
    }
    txtSales[0] = txtSales_0;
    txtSales[1] = txtSales_1;
    txtSales[2] = txtSales_2;
    txtSales[3] = txtSales_3;
    wireHandlers();
    // &Print is the cancel button: Esc prints, not &Close.
    setEscapeButton(cmdPrint);
}

// Inserts a comma every three digits, going left from the decimal point: 1234567.8912 has its
// point at 7, so commas go in at 4 and then 1, giving 1,234,567.8912. The sign is taken off first,
// since otherwise -123456 would become -,123,456.
QString frmStockCardSummary::amountText(const Currency& value)
{
    QString text = value.toString(4);
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative) text.remove(0, 1);
    int point = int(text.indexOf(QLatin1Char('.')));
    // Without a decimal point the grouping starts from the end of the text.
    if (point < 0) point = int(text.size());
    for (int i = point - 3; i > 0; i -= 3) text.insert(i, QLatin1Char(','));
    return negative ? QLatin1Char('-') + text : text;
}

void frmStockCardSummary::Form_Load()
{
    line(100);
    lblTitle->setText(DateRange);
    ui::WaitCursor wait;
    const db::Row r = sp_Inv_StockCardSummary(Connection(), LocationID, ItemID, StartDate, EndDate);
    line(102);
    // The position of a name is the index of its box, so both lists must keep the same order. The
    // print list relies on it too: 3 is the returned stock and 7 the adjustments.
    const char* quantities[] = {"QtyWithdrawn", "QtyInDept", "QtyInSupplier", "QtyReturned", "QtySoldIn", "QtySoldOut", "QtySoldCash", "QtyAdjust1"};
    const char* costs[] = {"CostWithdrawn", "CostInDept", "CostInSupplier", "costreturned", "CostSoldIn", "CostSoldOut", "CostSoldCash", "CostAdjust1"};
    for (int i = 0; i < 8; ++i) {
        txtQuantity[i]->setText(modTools::VariantText(r.number(QLatin1String(quantities[i]))));
        txtCost[i]->setText(amountText(r.money(QLatin1String(costs[i]))));
    }
    const char* sales[] = {"SalesSoldIn", "SalesSoldOut", "SalesSoldCash"};
    // The three sales are added as Currency values, not from the grouped texts, and the sum goes
    // to the fourth box.
    Currency total;
    for (int i = 0; i < 3; ++i) {
        const Currency value = r.money(QLatin1String(sales[i]));
        txtSales[i]->setText(amountText(value));
        total += value;
    }
    // The total as a plain number, without grouping or trailing zeros.
    txtSales[3]->setText(modTools::VariantText(total.toString(4).toDouble()));
}

void frmStockCardSummary::cmdPrint_Click()
{
    line(100);
    // The report takes these by position, and they do not follow the box indexes: the adjustment
    // pair (7) and the returned pair (3) come after the single sales figures, and the sales total
    // is last.
    const QVariantList values{
        Location, ProductCode, ProductName, ReportPeriod, StockOnHand, Packing, AverageCost, ListCost,
        txtQuantity[0]->text(), txtQuantity[1]->text(), txtQuantity[2]->text(), txtQuantity[4]->text(), txtQuantity[5]->text(),
        txtQuantity[6]->text(), txtCost[0]->text(), txtCost[1]->text(), txtCost[2]->text(), txtCost[4]->text(), txtCost[5]->text(),
        txtCost[6]->text(), txtSales[0]->text(), txtSales[1]->text(), txtSales[2]->text(), txtQuantity[7]->text(), txtCost[7]->text(),
        txtQuantity[3]->text(), txtCost[3]->text(), txtSales[3]->text()};
    OpenMainReport_Two(modTools::GetReportPath(QStringLiteral("StockCardSummary.rpt")), false, values);
    line(102);
    // The texts were copied into the list before this, so the window can close ahead of the viewer
    // without losing them.
    unload();
    ShowReportViewer(true, QStringLiteral("Stockcard Summary"));
}

void frmStockCardSummary::cmdClose_Click()
{
    unload();
}
