/*
 * Shows the consumption and order figures of one item at one location and lets the user take them
 * over into an order. The caller sets the item, the location and the period before Form_Load,
 * which fills the chart and the grid; a change of either date fills both again through reload. The
 * grid's text is the only store of the figures: cmdUse_Click reads them back from it into the
 * public members, so the caller gets them as rounded for display.
 */
#include "purchasing/orderplanning/frmForOrderInfo.h"

#include "purchasing/PurchasingShared.h"
#include "server/procs/purchasing/ForOrderProcs.h"
#include "startup/Computations.h"
#include "startup/modInventory.h"
#include "ui/FlexGrid.h"
#include "ui/GridModel.h"
#include "ui/WaitCursor.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHeaderView>
#include <QValueAxis>
#include <cmath>

INV_REGISTER_WINDOW(frmForOrderInfo)

using namespace modInventory;
using purchasing::formatNumber;
using purchasing::leadingValue;

namespace {
const QString kFigure = QStringLiteral("#########0.00");
}

frmForOrderInfo::frmForOrderInfo(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    m_chart = new QChartView(fraChart);
    m_chart->setObjectName(QStringLiteral("MSChart1"));
    m_chart->setRenderHint(QPainter::Antialiasing);
    // The cast is unchecked: fraChart must keep a vertical box layout in the form. Stretch 1 gives
    // the chart the spare height.
    static_cast<QVBoxLayout*>(fraChart->layout())->insertWidget(0, m_chart, 1);
    flexGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    flexGrid->horizontalHeader()->hide();
    flexGrid->verticalHeader()->hide();
    cmdClose->setProperty("CausesValidation", false);
    wireHandlers();
    setEscapeCloses();
}

// Takes a GridRow value. TextMatrix counts the heading as row 0, so rowPacking, which is 0, is
// read from row 1.
QString frmForOrderInfo::figure(int row) const
{
    return flexGrid->TextMatrix(row + 1, 1);
}

void frmForOrderInfo::Form_Load()
{
    line(100);
    // Setting the two dates below can run their change handlers; the flag makes reload return at
    // once, so nothing is loaded with a half-set period.
    m_loading = true;
    std::vector<QVariantList> rows(rowCount, QVariantList{QString(), QString()});
    // The order must match GridRow, because the loop below pairs title and row by number.
    const char* titles[] = {"Packing", "Stock On Hand", "Average Monthly Consumption", "Ceiling", "Floor", "Intransit",
                            "Actual Order by piece", "For Order"};
    for (int r = 0; r < rowCount; ++r) rows[r][0] = QString::fromLatin1(titles[r]);
    flexGrid->gridModel()->reset({QString(), QString()}, std::move(rows));
    flexGrid->setFixedCols(1);
    flexGrid->gridModel()->setAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    // The value column a quarter of the grid, the titles the rest; the grid as tall as its rows.
    const int quarter = std::max(80, flexGrid->minimumWidth() / 4);
    // With a minimum width of 400 the quarter is 100, which gives columns of 296 and 100; the 4
    // leaves room for the frame.
    flexGrid->setColWidth(0, quarter * 3 - 4);
    flexGrid->setColWidth(1, quarter);
    flexGrid->horizontalHeader()->setStretchLastSection(true);
    flexGrid->setFixedHeight(rowCount * flexGrid->verticalHeader()->defaultSectionSize() + 2 * flexGrid->frameWidth());
    line(102);
    if (const auto info = sp_Inv_ForOrder_Item_Info(Connection(), ItemID)) {
        lblItemCode->setText(info->text(QStringLiteral("ItemID")));
        lblItemName->setText(info->text(QStringLiteral("Item Name")));
        lblGeneric->setText(info->text(QStringLiteral("Generic")));
        lblGLCode->setText(info->text(QStringLiteral("GLCode")));
    }
    lblLocation->setText(QStringLiteral("( ") + Location + QStringLiteral(" )"));
    dpStart->setDate(StartDate);
    dpEnd->setDate(EndDate);
    dpStart->setMaximumDate(EndDate);
    line(104);
    LoadGraph(LocationID, ItemID, dpStart->date(), dpEnd->date());
    LoadGrid(ItemID, LocationID, dpStart->date(), dpEnd->date());
    // Cleared so that closing without a choice returns 0, which frmGLCode takes as no change.
    QuantityForOrder = 0;
    PiecesForOrder = 0;
    lblScheme->setText(gintForOrderMode == 2 ? QStringLiteral("Floor-Ceiling Computation") : QStringLiteral("Min-Stock Computation"));
    TheresEntry = false;
    m_loading = false;
}

// Draws one bar per month, or hides the chart when the period has no rows. The footnote is written
// in both cases.
void frmForOrderInfo::LoadGraph(const QString& locationId, const QString& itemId, const QDate& start, const QDate& end)
{
    db::Connection& c = Connection();
    const QList<MonthConsumption> months = sp_Inv_ConsumptionPerMonth_Two(c, itemId, locationId, QStringLiteral("WD"), start, end);
    if (months.isEmpty()) {
        m_chart->hide();
    } else {
        auto* chart = new QChart;
        chart->setTitle(QStringLiteral("CONSUMPTION GRAPH"));
        chart->legend()->hide();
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
        x->setTitleText(QStringLiteral("Month"));
        x->setLabelsAngle(-45);
        x->setTruncateLabels(false);
        auto* y = new QValueAxis;
        y->setTitleText(QStringLiteral("Consumption"));
        // A tenth of headroom above the tallest bar: 200 gives an axis up to 220. If no month is
        // above 0 the axis runs to 1, since a range from 0 to 0 could not be drawn.
        y->setRange(0, top > 0 ? top * 1.1 : 1);
        y->setLabelFormat(QStringLiteral("%.0f"));
        chart->addAxis(x, Qt::AlignBottom);
        chart->addAxis(y, Qt::AlignLeft);
        series->attachAxis(x);
        series->attachAxis(y);
        // setChart hands the previous chart back to the caller, so it has to be deleted here, and
        // only once the view no longer uses it.
        QChart* old = m_chart->chart();
        m_chart->setChart(chart);
        delete old;
        // A period with rows shows the chart again after one without.
        m_chart->show();
    }
    // The total is asked for separately over the exact dates rather than added up from the bars.
    const double total = Fn_Inventory_Item_Consumption(c, itemId, locationId, start, end);
    lblFootnote->setText(QStringLiteral("Total Consumption: ") + purchasing::generalNumber(total));
}

void frmForOrderInfo::LoadGrid(const QString& itemId, const QString& locationId, const QDate& start, const QDate& end)
{
    const auto f = sp_Inv_Item_ForOrder(Connection(), itemId, locationId, start, end);
    // Without figures the value column stays empty: "&Use For Order" then hands back 0 as the
    // quantity and as the AMC.
    if (!f) return;
    auto set = [this](int row, double value) { flexGrid->setTextMatrix(row + 1, 1, formatNumber(value, kFigure)); };
    // Each flag decides on its own whether the manual or the calculated limit is shown, and the
    // row's title changes with it, so one limit can be manual and the other calculated.
    const bool isCeiling = f->flag(QStringLiteral("IsCeiling")), isFloor = f->flag(QStringLiteral("IsFloor"));
    set(rowAMC, f->number(QStringLiteral("AMC")));
    set(rowOnHand, f->number(QStringLiteral("BOH")));
    flexGrid->setTextMatrix(rowCeiling + 1, 0, isCeiling ? QStringLiteral("Ceiling (Manual)") : QStringLiteral("Ceiling"));
    set(rowCeiling, isCeiling ? f->number(QStringLiteral("ManualCeiling")) : f->number(QStringLiteral("Ceiling")));
    flexGrid->setTextMatrix(rowFloor + 1, 0, isFloor ? QStringLiteral("Floor (Manual)") : QStringLiteral("Floor"));
    set(rowFloor, isFloor ? f->number(QStringLiteral("ManualFloor")) : f->number(QStringLiteral("Floor")));
    set(rowInTransit, f->number(QStringLiteral("IT")));
    set(rowPacking, f->number(QStringLiteral("Packing")));
    // Both manual limits and their flags go in along with the calculated figures and the order
    // mode; the choice between them is made inside the computation.
    const double balance = ComputeOrderBalance(f->number(QStringLiteral("AMC")), f->number(QStringLiteral("BOH")), f->number(QStringLiteral("IT")),
                                               f->number(QStringLiteral("SSL")), f->number(QStringLiteral("LT")),
                                               f->number(QStringLiteral("SSLMonths")), gintForOrderMode, isFloor, isCeiling,
                                               f->number(QStringLiteral("ManualFloor")), f->number(QStringLiteral("ManualCeiling")));
    set(rowPieces, balance);
    // The packs from the balance as shown, with two decimals.
    set(rowForOrder, ToWholePacks(leadingValue(figure(rowPieces)), int(std::lround(leadingValue(figure(rowPacking))))));
}

void frmForOrderInfo::reload()
{
    // Blocks the date handlers while Form_Load is still setting the boxes.
    if (m_loading) return;
    line(100);
    ui::WaitCursor wait;
    LoadGraph(LocationID, ItemID, dpStart->date(), dpEnd->date());
    LoadGrid(ItemID, LocationID, dpStart->date(), dpEnd->date());
}

void frmForOrderInfo::dpStart_Change()
{
    reload();
}

void frmForOrderInfo::dpEnd_Change()
{
    reload();
}

void frmForOrderInfo::cmdUse_Click()
{
    line(100);
    QuantityForOrder = leadingValue(figure(rowForOrder));
    PiecesForOrder = leadingValue(figure(rowPieces));
    // The period goes back as it stands in the boxes, so that the caller can store the dates that
    // belong to these figures.
    StartDate = dpStart->date();
    EndDate = dpEnd->date();
    AMC = leadingValue(figure(rowAMC));
    TheresEntry = true;
    unload();
}

void frmForOrderInfo::cmdClose_Click()
{
    unload();
}

void frmForOrderInfo::Form_KeyPress(int& KeyAscii)
{
    if (KeyAscii != 27) return;
    // Zero marks the key as used, so that Esc isn't handled a second time.
    KeyAscii = 0;
    unload();
}
