/*
 * Enters a purchase order line by line and saves it. txtProdCode_Validate looks an item up and
 * fills the entry boxes, cmdOK_Click copies the boxes into the current grid row, and moving
 * through the grid brings a row back through ShowCurrentLine. The last grid row is kept as the
 * blank one for the next entry. cmdSave_Click takes its lines from the grid and not from the
 * boxes, so a line counts once cmdOK_Click has stored it. m_loading mutes the row and date
 * handlers while code changes those widgets, and m_aveCost carries the cost behind the rounded
 * label.
 */
#include "purchasing/orderplanning/frmPurchaseOrder.h"

#include "purchasing/POSave.h"
#include "purchasing/POWindows.h"
#include "purchasing/PurchasingShared.h"
#include "records/clsItem.h"
#include "records/clsItemMaster.h"
#include "records/clsSupplier.h"
#include "server/procs/purchasing/ForOrderProcs.h"
#include "startup/Computations.h"
#include "startup/DocumentDates.h"
#include "startup/InputHelpers.h"
#include "startup/ListLoaders.h"
#include "startup/Lookups.h"
#include "startup/RefreshFlag.h"
#include "startup/modInventory.h"
#include "ui/FlexGrid.h"
#include "ui/GridModel.h"
#include "ui/KeyPress.h"
#include "ui/Ui.h"
#include "ui/WaitCursor.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QValueAxis>
#include <cmath>

INV_REGISTER_WINDOW(frmPurchaseOrder)

using namespace modInventory;
using purchasing::formatNumber;
using purchasing::generalNumber;
using purchasing::leadingValue;

namespace {

// Dates are written into the grid and parsed back from it with this one pattern; a different one
// on either side would make stored periods unreadable.
const QString kOrderDateText = QStringLiteral("MM/dd/yyyy");
const QString kTwoDecimals = QStringLiteral("#########0.00");

QDate orderToday()
{
    // Falls back to the workstation's date when no valid server date is held.
    return gdteServerDate.isValid() ? gdteServerDate.date() : QDate::currentDate();
}

void message(const QString& text)
{
    ui::MsgBox(text, ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
}

} // namespace

frmPurchaseOrder::frmPurchaseOrder(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    m_chart = new QChartView(fraChart);
    m_chart->setObjectName(QStringLiteral("msChart1"));
    m_chart->setRenderHint(QPainter::Antialiasing);
    fraChart->layout()->addWidget(m_chart);
    // Lines are changed through the boxes and cmdOK_Click, not in the cells.
    grdDetails->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (QDateEdit* d : {dpRIV, dpPO, dpExpected, dpStart, dpEnd}) d->setProperty(ui::kKeepsEnter, true);
    cmdExit->setProperty("CausesValidation", false);
    wireHandlers();
    useEntryKeys();
    // A change of row reloads the boxes and queries the item and its months again. Methods that
    // move the row as part of a larger step therefore set m_loading first and call ShowCurrentLine
    // themselves when the grid is settled.
    connect(grdDetails, &ui::FlexGrid::RowColChange, this, [this] {
        if (m_loading) return;
        run(QStringLiteral("grdDetails_RowColChange"), [this] {
            ShowCurrentLine();
            ShowLineCounter();
        });
    });
}

void frmPurchaseOrder::Form_Load()
{
    line(100);
    m_loading = true;
    LoadLocation(*cboLocation, false, true, true);
    // The tag holds the location's ID, and it is the tag that the lookups, averages and save read;
    // the box's text is just the name.
    cboLocation->setTag(cboLocation->BoundText());
    line(102);
    // Neither the order nor the R.I.V. can be dated after today. The expected delivery below gets
    // no such limit.
    for (QDateEdit* d : {dpPO, dpRIV}) {
        d->setMaximumDate(orderToday());
        d->setDate(orderToday());
    }
    dpExpected->setDate(orderToday());
    dpStart->setMaximumDate(orderToday());
    dpEnd->setMaximumDate(orderToday());
    // The period starts as this year up to today: on 15 March 2024 it is 1 January to 15 March.
    dpStart->setDate(QDate(orderToday().year(), 1, 1));
    dpEnd->setDate(orderToday());
    grdDetails->setCols(colCount);
    // The header and the blank entry row.
    grdDetails->setRows(2);
    grdDetails->setFormatString(QStringLiteral("Code|<Product Name & Description|>Packing|>For Order|>Delivery|>Min. Stock|"
                                               ">Ave. Cons.|>Stock|>Ave. Cost|>Total Cost|Start Date|End Date"));
    // One width per column, in the order of the header text above.
    const int widths[colCount] = {800, 4000, 1000, 1000, 1000, 1150, 1150, 1000, 1000, 1000, 1400, 1400};
    for (int c = 0; c < colCount; ++c) grdDetails->setColWidth(c, ui::FlexGrid::twips(widths[c]));
    // The line keeps the item's average cost as loaded (four decimals); two are shown.
    grdDetails->gridModel()->setFormatter(colAveCost, [](const QVariant& v) {
        // Text that is no number, as in the blank entry row, is shown unchanged.
        const auto cost = purchasing::strictNumber(v.toString());
        return cost ? formatNumber(*cost, QStringLiteral("########0.00")) : v.toString();
    });
    grdDetails->setRow(1);
    m_loading = false;
    line(104);
    RefreshGraph();
    // Stays 0 until cmdSave_Click has committed an order.
    Recordnumber = 0;
    ComputeGrandTotal();
    ShowLineCounter();
}

// ------------------------------------------------------------------ header

void frmPurchaseOrder::cboLocation_Click()
{
    cboLocation->setTag(cboLocation->BoundText());
}

// Cancel keeps the user in the box when the location is refused. The tag is overwritten either
// way, so a refusal does not leave the previous location's ID behind by omission; checkEntries
// turns down a blank one.
void frmPurchaseOrder::cboLocation_Validate(bool& Cancel)
{
    line(100);
    QString id;
    bool stockRoom = false;
    if (!ValidateLocation(cboLocation->currentText(), id, stockRoom, true)) Cancel = true;
    cboLocation->setTag(id);
}

void frmPurchaseOrder::txtSupplierCode_Validate(bool& Cancel)
{
    line(100);
    // searchAll is set by cmdSearch_Click for one call. It is cleared at once, so that the next
    // ordinary validation goes by the typed code again.
    const bool all = searchAll;
    searchAll = false;
    // A blank code may be left and clears the name, unless the search button asked for the full
    // list.
    if (txtSupplierCode->text().trimmed().isEmpty() && !all) {
        txtSupplierName->clear();
        return;
    }
    clsSupplier supplier;
    supplier.setActiveConnection(Connection());
    if (!supplier.SearchSupplier(all ? QString() : txtSupplierCode->text())) {
        Cancel = true;
        return;
    }
    txtSupplierCode->setText(supplier.SupplierID);
    txtSupplierName->setText(supplier.SupplierName);
}

// Runs the validation directly with searchAll set, so any typed code is ignored for the search.
// The focus moves on from the supplier box only when a supplier was found.
void frmPurchaseOrder::cmdSearch_Click()
{
    line(100);
    searchAll = true;
    bool cancel = false;
    txtSupplierCode_Validate(cancel);
    txtSupplierCode->setFocus();
    if (!cancel) ui::focusNextField(txtSupplierCode);
}

// There are three outcomes. A found employee fills the box and the name; nothing found with chosen
// unset clears both; nothing found with chosen set leaves them as they were. The focus goes to the
// requisitioner only if the caller asked for it and chosen is set.
void frmPurchaseOrder::employeeLookup(QLineEdit* id, QLabel* name, bool toRequisitioner)
{
    const poentry::EmployeeChoice e = poentry::findEmployee(id->text().trimmed(), id->text());
    if (e.found) {
        id->setText(e.ID);
        name->setText(e.Name);
        if (toRequisitioner && e.chosen) txtReq->setFocus();
    } else if (!e.chosen) {
        id->clear();
        name->clear();
    }
}

void frmPurchaseOrder::cmdReq_Click()
{
    line(100);
    employeeLookup(txtReq, lblReq, false);
}

void frmPurchaseOrder::cmdVO_Click()
{
    line(100);
    employeeLookup(txtVO, lblVO, true);
}

// Enter does what the button beside the box does.
void frmPurchaseOrder::txtReq_KeyPress(int& KeyAscii)
{
    if (KeyAscii == 13) cmdReq_Click();
}

void frmPurchaseOrder::txtVO_KeyPress(int& KeyAscii)
{
    if (KeyAscii == 13) cmdVO_Click();
}

// ------------------------------------------------------------------ the line being entered

void frmPurchaseOrder::txtProdCode_Validate(bool& Cancel)
{
    line(100);
    const QString code = txtProdCode->text();
    // A blank code clears the name alone and lets the user move on; the other boxes keep their
    // values.
    if (code.trimmed().isEmpty()) {
        txtProdName->clear();
        return;
    }
    clsItem item;
    item.setActiveConnection(Connection());
    if (!item.SearchItem(code, cboLocation->currentText(), cboLocation->Tag(), false, QString())) {
        Cancel = true;
        return;
    }
    line(102);
    const auto master = item.ItemMaster();
    txtProdCode->setText(item.ItemID);
    txtProdName->setText(master->ItemName.trimmed() + QLatin1Char(' ') + master->ItemDesc);
    txtPacking->setText(QString::number(master->Packing));
    lblOnHand->setText(generalNumber(item.OnHand));
    showAverageCost(master->AverageCost);
    // The item's own delivery months win; 0 there means the program-wide setting.
    txtMonths->setText(formatNumber(item.POMonthsToDeliver != 0 ? item.POMonthsToDeliver : modInventory::POMonthsToDeliver, kTwoDecimals));
    if (item.MinimumStockLevel > 0) {
        txtMinStock->setText(generalNumber(item.MinimumStockLevel));
        (item.MinimumOrAverageConsumption ? optMinStock : optAveCons)->setChecked(true);
    } else {
        // The box keeps what it held; the rule is the average.
        optAveCons->setChecked(true);
        optMinStock->setEnabled(false);
    }
    // The average has to be in its label first, since OrderQuantity reads it from there along with
    // the packing, stock, months and minimum set above.
    lblAveCons->setText(formatNumber(AverageOver(), kTwoDecimals));
    txtWithdraw->setText(generalNumber(OrderQuantity()));
    line(104);
    RefreshGraph();
}

// Worked out anew at each call from the code, location and period now on screen. It feeds two
// labels: lblAveCons, the line's own average, and lblAverage, the one that goes with the chart.
double frmPurchaseOrder::AverageOver() const
{
    return AverageConsumption(txtProdCode->text().trimmed(), cboLocation->Tag(), dpStart->date(), dpEnd->date(), QStringLiteral("WD"));
}

double frmPurchaseOrder::OrderQuantity() const
{
    // 12.5 counts as 12 and 13.5 as 14.
    const int packing = int(std::nearbyint(leadingValue(txtPacking->text())));   // halves to the even neighbour
    const double packs = ComputeOrderQuantity(leadingValue(lblAveCons->text()), leadingValue(txtMinStock->text()),
                                              leadingValue(txtMonths->text()), leadingValue(lblOnHand->text()), packing, true,
                                              optMinStock->isChecked());
    // A negative zero equals 0 as well, so it is returned as a plain 0 and not shown with a minus
    // sign.
    return packs == 0 ? 0.0 : packs;
}

// Any edit of the line enables cmdOK again, which cmdOK_Click turns off once the line is stored.
// The handlers of the other line boxes do the same.
void frmPurchaseOrder::txtProdCode_Change()
{
    cmdOK->setEnabled(true);
}

void frmPurchaseOrder::txtPacking_Change()
{
    cmdOK->setEnabled(true);
}

void frmPurchaseOrder::txtMonths_Change()
{
    cmdOK->setEnabled(true);
}

void frmPurchaseOrder::txtWithdraw_Change()
{
    cmdOK->setEnabled(true);
}

void frmPurchaseOrder::txtMinStock_Change()
{
    cmdOK->setEnabled(true);
    // Without a minimum there is nothing to base the order on, so the option can be picked only
    // while the box is not 0.
    optMinStock->setEnabled(leadingValue(txtMinStock->text()) != 0);
}

void frmPurchaseOrder::txtMinStock_KeyPress(int& KeyAscii)
{
    KeyAscii = AllowNumericKey(KeyAscii);
}

void frmPurchaseOrder::txtMonths_KeyPress(int& KeyAscii)
{
    KeyAscii = AllowNumericKey(KeyAscii);
}

void frmPurchaseOrder::txtPacking_KeyPress(int& KeyAscii)
{
    KeyAscii = AllowNumericKey(KeyAscii);
}

void frmPurchaseOrder::txtWithdraw_KeyPress(int& KeyAscii)
{
    KeyAscii = AllowNumericKey(KeyAscii);
}

void frmPurchaseOrder::txtTotalCost_KeyPress(int& KeyAscii)
{
    KeyAscii = AllowNumericKey(KeyAscii);
}

// A new date does not redraw at once; it enables the button, and the query waits for the click.
// ShowCurrentLine sets the dates with m_loading on because it refreshes the chart itself.
void frmPurchaseOrder::dpStart_Change()
{
    if (!m_loading) cmdGraph->setEnabled(true);
}

void frmPurchaseOrder::dpEnd_Change()
{
    if (!m_loading) cmdGraph->setEnabled(true);
}

// Redraws the chart for the current item, location and period and puts the matching average in
// lblAverage. The line's own lblAveCons is not touched: cmdRecompute_Click carries the new average
// over when the user wants it.
void frmPurchaseOrder::RefreshGraph()
{
    ui::WaitCursor wait;
    const QList<MonthConsumption> months = sp_Inv_ConsumptionPerMonth(Connection(), txtProdCode->text().trimmed(), cboLocation->Tag(),
                                                                      QStringLiteral("WD"), dpStart->date(), dpEnd->date());
    auto* chart = new QChart;
    chart->legend()->hide();
    if (months.isEmpty()) {
        chart->setTitle(QStringLiteral("No data."));
    } else {
        auto* set = new QBarSet(QStringLiteral("Consumption"));
        QStringList labels;
        double top = 0;
        for (const MonthConsumption& m : months) {
            *set << m.Qty;
            labels << m.Month;
            top = std::max(top, m.Qty);
        }
        auto* series = new QBarSeries;
        series->append(set);
        chart->addSeries(series);
        auto* x = new QBarCategoryAxis;
        x->append(labels);
        x->setLabelsAngle(labels.size() > 6 ? -45 : 0);
        auto* y = new QValueAxis;
        // A highest month of 50 gives 0 to 55 before rounding to even ticks; all zeros give 0 to
        // 1, so that the axis has a length.
        y->setRange(0, top > 0 ? top * 1.1 : 1);
        y->applyNiceNumbers();
        y->setLabelFormat(QStringLiteral("%.0f"));
        chart->addAxis(x, Qt::AlignBottom);
        chart->addAxis(y, Qt::AlignLeft);
        // Possible only now that the series and both axes belong to the chart.
        series->attachAxis(x);
        series->attachAxis(y);
        // Counts the month borders between the two dates, whatever the days: 1 January to 15 March
        // 2024 gives 2, and two dates in the same month give 0.
        const int boundaries = (dpEnd->date().year() * 12 + dpEnd->date().month()) - (dpStart->date().year() * 12 + dpStart->date().month());
        lblConsCaption->setText(QStringLiteral("Average Consumption for ") + QString::number(boundaries) + QStringLiteral(" month/s"));
    }
    // The view hands the old chart back when it takes the new one, so it is deleted here after the
    // swap.
    QChart* old = m_chart->chart();
    m_chart->setChart(chart);
    delete old;
    lblAverage->setText(formatNumber(AverageOver(), kTwoDecimals));
    cmdOK->setEnabled(true);
    cmdRecompute->setEnabled(true);
    // The chart now matches the dates; dpStart_Change or dpEnd_Change enables the button again.
    cmdGraph->setEnabled(false);
}

void frmPurchaseOrder::cmdGraph_Click()
{
    line(100);
    RefreshGraph();
}

// Adopts the chart's average for the line and works the order out from it. The label must be set
// before OrderQuantity reads it. The button stays off until RefreshGraph has run again.
void frmPurchaseOrder::cmdRecompute_Click()
{
    line(100);
    lblAveCons->setText(lblAverage->text());
    txtWithdraw->setText(generalNumber(OrderQuantity()));
    cmdRecompute->setEnabled(false);
    cmdOK->setEnabled(true);
}

// ------------------------------------------------------------------ the grid

void frmPurchaseOrder::cmdOK_Click()
{
    line(100);
    int row = grdDetails->Row();
    // With no line selected the entry goes to the blank last row; otherwise the selected row is
    // overwritten.
    if (row < 1) row = grdDetails->Rows() - 1;
    // The order must be that of the grid's columns, as the loop below stores by position. The cost
    // comes from m_aveCost, not from its label, which holds two decimals.
    const QString values[] = {txtProdCode->text(), txtProdName->text(), txtPacking->text(), txtWithdraw->text(), txtMonths->text(),
                              txtMinStock->text(), lblAveCons->text(), lblOnHand->text(), m_aveCost, txtTotalCost->text(),
                              dpStart->date().toString(kOrderDateText), dpEnd->date().toString(kOrderDateText)};
    // Adding and selecting a row would otherwise set off the row handler, which loads boxes and
    // runs queries, before the grid is ready.
    m_loading = true;
    for (int c = 0; c < colCount; ++c) grdDetails->setTextMatrix(row, c, values[c]);
    // Storing into the last row uses up the blank one, so another is added. With 4 rows, an entry
    // in row 3 makes 5 and selects row 4. This must be decided before the row count changes.
    const bool last = row == grdDetails->Rows() - 1;
    if (last) {
        grdDetails->setRows(grdDetails->Rows() + 1);
        grdDetails->setRow(row + 1);
    }
    m_loading = false;
    if (last) {
        scrollToRow(row + 1);
        // Loads the new blank row, which empties the line's boxes for the next item.
        ShowCurrentLine();
        txtProdCode->setFocus();
    } else {
        grdDetails->setFocus();
    }
    // Comes after ShowCurrentLine, whose changes to the boxes and whose RefreshGraph enable the
    // button again.
    cmdOK->setEnabled(false);
    ComputeGrandTotal();
    ShowLineCounter();
}

// Meant for the last row, which both callers pass. With 12 rows and row 11, the top row becomes 5,
// so that rows 5 to 11 can be seen.
void frmPurchaseOrder::scrollToRow(int row)
{
    if (row > 7) grdDetails->setTopRow(grdDetails->Rows() - 7);
}

// Copies the selected row into the boxes, then refreshes the chart and the item's data for it. The
// header row is ignored. The box list must follow the first six columns.
void frmPurchaseOrder::ShowCurrentLine()
{
    const int row = grdDetails->Row();
    if (row < 1) return;
    QLineEdit* boxes[] = {txtProdCode, txtProdName, txtPacking, txtWithdraw, txtMonths, txtMinStock};
    for (int c = 0; c < 6; ++c) boxes[c]->setText(grdDetails->TextMatrix(row, c));
    lblAveCons->setText(grdDetails->TextMatrix(row, colAveCons));
    lblOnHand->setText(grdDetails->TextMatrix(row, colStock));
    lblAveCost->setText(grdDetails->TextMatrix(row, colAveCost));
    // The cell's raw value, with the decimals the column's formatter hides, so that storing the
    // line again does not lose them.
    m_aveCost = grdDetails->CellValue(row, colAveCost).toString();
    txtTotalCost->setText(grdDetails->TextMatrix(row, colTotalCost));
    const QDate start = QDate::fromString(grdDetails->TextMatrix(row, colStartDate), kOrderDateText);
    const QDate end = QDate::fromString(grdDetails->TextMatrix(row, colEndDate), kOrderDateText);
    m_loading = true;
    // A row without dates, such as the blank one, leaves the period of the previous line in place.
    if (start.isValid()) dpStart->setDate(start);
    if (end.isValid()) dpEnd->setDate(end);
    m_loading = false;
    RefreshGraph();
    // Runs last, so that the present stock, name and cost replace those just read from the row.
    // The grid keeps its stored values until cmdOK_Click writes the boxes back.
    RefreshItemInfo();
}

void frmPurchaseOrder::showAverageCost(const Currency& cost)
{
    // The two forms must be set together: 12.3412 is kept whole here and shown as 12.34.
    m_aveCost = cost.toString(4);
    lblAveCost->setText(formatNumber(cost.toDouble(), QStringLiteral("########0.00")));
}

// Reads the item by its exact code, without a search. A blank code or one that does not load
// clears the code, name, stock and cost, but not the quantities of the line.
void frmPurchaseOrder::RefreshItemInfo()
{
    ui::WaitCursor wait;
    clsItem item;
    item.setActiveConnection(Connection());
    if (!txtProdCode->text().trimmed().isEmpty() && item.loadItem(txtProdCode->text().trimmed(), cboLocation->Tag())) {
        const auto master = item.ItemMaster();
        txtProdCode->setText(item.ItemID);
        txtProdName->setText(master->ItemName.trimmed() + QLatin1Char(' ') + master->ItemDesc);
        lblOnHand->setText(generalNumber(item.OnHand));
        showAverageCost(master->AverageCost);
    } else {
        txtProdCode->clear();
        txtProdName->clear();
        lblOnHand->clear();
        lblAveCost->clear();
        m_aveCost.clear();
    }
}

void frmPurchaseOrder::grdDetails_DblClick()
{
    line(100);
    ShowCurrentLine();
    txtProdCode->setFocus();
    ShowLineCounter();
}

// Adds no row: the last one is already the blank entry row, so it is enough to go there.
void frmPurchaseOrder::cmdAdd_Click()
{
    line(100);
    const int last = grdDetails->Rows() - 1;
    m_loading = true;
    grdDetails->setRow(last);
    m_loading = false;
    scrollToRow(last);
    ShowCurrentLine();
    txtProdCode->setFocus();
    ShowLineCounter();
}

void frmPurchaseOrder::cmdDelete_Click()
{
    line(100);
    const int row = grdDetails->Row();
    // The last row is spared because it is the entry row: of 5 rows, 1 to 3 can be removed and 4
    // cannot.
    if (row >= 1 && row < grdDetails->Rows() - 1) {
        m_loading = true;
        grdDetails->RemoveItem(row);
        m_loading = false;
    }
    grdDetails->setFocus();
    // The row handler was muted during the removal, so the row now selected is loaded here.
    ShowCurrentLine();
    ComputeGrandTotal();
    ShowLineCounter();
}

void frmPurchaseOrder::ComputeGrandTotal()
{
    double total = 0;
    for (int r = 1; r < grdDetails->Rows(); ++r) {
        const auto v = purchasing::strictNumber(grdDetails->TextMatrix(r, colTotalCost));
        // Each line is brought to two decimals before it is added, so the total agrees with the
        // amounts as shown: two lines of 10.004 make 20.00, not 20.01. Rows without a number add
        // nothing.
        if (v) total += formatNumber(*v, QStringLiteral("########0.00")).toDouble();
    }
    txtTotalCounter->setText(formatNumber(total, QStringLiteral("###,###,##0.00")));
}

// The second figure counts the blank entry row too: with two stored lines, the first shows as 1/
// 3.
void frmPurchaseOrder::ShowLineCounter()
{
    txtLineCounter->setText(QStringLiteral(" %1/ %2").arg(grdDetails->Row()).arg(grdDetails->Rows() - 1));
}

// ------------------------------------------------------------------ save and exit

bool frmPurchaseOrder::checkEntries()
{
    // The checks run from the header to the lines and stop at the first refusal, after telling the
    // user what is wrong. Nothing has been written to the database by then.
    if (txtSupplierCode->text().trimmed().isEmpty()) {
        message(QStringLiteral("Invalid supplier..."));
        txtSupplierCode->setFocus();
        return false;
    }
    if (txtPONumber->text().trimmed().isEmpty()) {
        message(QStringLiteral("Invalid Purchase Order Number..."));
        txtPONumber->setFocus();
        return false;
    }
    // The same day for both dates is accepted.
    if (dpRIV->date() > dpPO->date()) {
        message(QStringLiteral("P.O. date should be later than R.I.V. date.  Please enter the correct P.O. date."));
        dpRIV->setFocus();
        return false;
    }
    if (!modInventory::CheckDocumentDate(dpPO, QStringLiteral("P.O. Date"))
        || !modInventory::CheckDocumentDate(dpExpected, QStringLiteral("Expected Delivery")))
        return false;
    if (cboLocation->Tag().trimmed().isEmpty()) {
        message(QStringLiteral("Please select a location."));
        cboLocation->setFocus();
        return false;
    }
    for (int r = 1; r < grdDetails->Rows(); ++r) {
        // The entry row, and any other row without a code, is not a line; cmdSave_Click leaves out
        // the same rows.
        if (grdDetails->TextMatrix(r, colCode).trimmed().isEmpty()) continue;
        const auto packs = purchasing::strictNumber(grdDetails->TextMatrix(r, colForOrder));
        if (!packs || *packs <= 0) {
            message(QStringLiteral("Line %1: For Order must be above 0.").arg(r));
            // m_loading is off here, so moving to the refused row also loads it into the boxes,
            // ready to be corrected.
            grdDetails->setRow(r);
            return false;
        }
    }
    return true;
}

// Gathers the order from the header boxes and the grid, then saves it in one transaction. The
// window closes only after the commit; a refusal leaves it open with everything still entered.
void frmPurchaseOrder::cmdSave_Click()
{
    line(100);
    if (!checkEntries()) return;
    line(102);
    poentry::POOrder order;
    order.numbering = poentry::POOrder::Numbering::Typed;
    order.PONumber = txtPONumber->text().trimmed();
    POHeaderValues& h = order.Header;
    h.SupplierID = txtSupplierCode->text().trimmed();
    h.OrderDate = dpPO->date().startOfDay();
    h.LocationID = cboLocation->Tag().trimmed();
    h.Remarks = txtRemarks->text().trimmed();
    h.Requisitioner = txtReq->text().trimmed();
    h.RIVNumber = txtRIV->text().trimmed();
    // Without an R.I.V. number the date is left null, although the picker shows one.
    h.RIVDate = h.RIVNumber.isEmpty() ? QDateTime() : dpRIV->date().startOfDay();
    h.ApprovedBy = lblVO->text().trimmed();
    h.EmployeeID = h.UserID = gstrUserID.trimmed();
    Currency total;
    for (int r = 1; r < grdDetails->Rows(); ++r) {
        const QString code = grdDetails->TextMatrix(r, colCode).trimmed();
        if (code.isEmpty()) continue;
        poentry::POLine l;
        l.ItemID = code;
        // Units are the packs of the For Order column, which checkEntries has found to be above 0.
        l.Units = leadingValue(grdDetails->TextMatrix(r, colForOrder));
        l.Packing = leadingValue(grdDetails->TextMatrix(r, colPacking));
        l.DeliveryTime = leadingValue(grdDetails->TextMatrix(r, colDelivery));
        l.MinStock = leadingValue(grdDetails->TextMatrix(r, colMinStock));
        l.AvgCons = leadingValue(grdDetails->TextMatrix(r, colAveCons));
        l.OnHand = leadingValue(grdDetails->TextMatrix(r, colStock));
        // The cost as loaded, not as shown.
        l.UnitCost = Currency::tryFromDouble(leadingValue(grdDetails->CellValue(r, colAveCost).toString())).value_or(Currency());
        l.Total = Currency::tryFromDouble(leadingValue(grdDetails->TextMatrix(r, colTotalCost))).value_or(Currency());
        // Lines carry no deduction here, so the net is the total, and the header's cost is the sum
        // of the lines.
        l.Net = l.Total;
        l.StartDate = grdDetails->TextMatrix(r, colStartDate);
        l.EndDate = grdDetails->TextMatrix(r, colEndDate);
        total += l.Net;
        order.Lines << l;
    }
    h.TotalCost = total;
    line(104);
    db::Connection& c = Connection();
    // Opened just before the save. The return on a refusal leaves it uncommitted, so commit must
    // stay on the successful path.
    db::Transaction t(c);
    const poentry::POSaveResult result = poentry::savePurchaseOrder(c, order);
    if (!result.saved()) {
        message(result.refusal);
        // Recognised by the wording of the refusal: if that text changes, the focus no longer goes
        // to the number box.
        if (result.refusal.contains(QLatin1String("P.O. #"))) txtPONumber->setFocus();
        return;
    }
    t.commit();
    // Set after the commit, along with the flag to refresh the list, so that neither announces an
    // order that was not stored.
    Recordnumber = int(result.RecordNumber);
    gblnRefreshList = true;
    // Must be set before unload, or Form_QueryUnload would ask about leaving without saving.
    m_leaving = true;
    unload();
}

void frmPurchaseOrder::cmdExit_Click()
{
    if (ui::MsgBox(QStringLiteral("Are you sure you want to exit without saving?"), ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::Yes)
        return;
    // The question has been answered here; without this Form_QueryUnload would put it a second
    // time.
    m_leaving = true;
    unload();
}

void frmPurchaseOrder::Form_QueryUnload(int& Cancel)
{
    // Closing with lines in the list (Esc, Ctrl+F4, the close box) asks as EXIT does.
    bool lines = false;
    // Stops at the first row with a code. Header entries and a line still in the boxes do not
    // count, so such a window closes without a question.
    for (int r = 1; r < grdDetails->Rows() && !lines; ++r) lines = !grdDetails->TextMatrix(r, colCode).trimmed().isEmpty();
    if (m_leaving || !lines) return;
    if (ui::MsgBox(QStringLiteral("Are you sure you want to exit without saving?"), ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::Yes)
        Cancel = 1;
}
