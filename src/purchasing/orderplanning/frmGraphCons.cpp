/*
 * Works out how much of one item to order from its withdrawals per month, and edits the order's
 * free goods. Form_Load fills the widgets from the public members, LoadGraph fetches the months
 * and the average, and Recompute derives the order from the text of the labels and boxes, so those
 * texts are the state the figures share. A new period reruns LoadGraph, while a new basis or box
 * value reruns Recompute alone. In the free goods grid a row counts as an item once its
 * description is filled. cmdOK_Click checks everything, then copies it back into the members.
 */
#include "purchasing/orderplanning/frmGraphCons.h"

#include "purchasing/PurchasingShared.h"
#include "records/clsItem.h"
#include "records/clsItemMaster.h"
#include "server/procs/purchasing/ForOrderProcs.h"
#include "startup/Computations.h"
#include "startup/InputHelpers.h"
#include "startup/modInventory.h"
#include "ui/KeyPress.h"
#include "ui/Ui.h"
#include "ui/WaitCursor.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QValueAxis>
#include <cmath>

INV_REGISTER_WINDOW(frmGraphCons)

using namespace modInventory;
using purchasing::formatNumber;
using purchasing::generalNumber;
using purchasing::leadingValue;

namespace {

const QString kDateText = QStringLiteral("MM/dd/yyyy");
// The upper end is the limit boxesRead also sets on the quantity of a free goods line.
const ui::NumberRange kFreeRange{Currency(), Currency(32767), false};
const ui::NumberRange kMonthsRange{Currency(), Currency(999), false};

// A period date handed in as text; what does not read as a date counts as none.
QDate readDate(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    for (const char* format : {"MM/dd/yyyy", "M/d/yyyy", "yyyy-MM-dd"}) {
        // Just the first ten characters are tried, so "03/05/2024 00:00:00" still reads, as 5
        // March since the month comes first.
        const QDate d = QDate::fromString(t.left(10), QLatin1String(format));
        if (d.isValid()) return d;
    }
    const QDateTime dt = QDateTime::fromString(t, Qt::ISODate);
    return dt.isValid() ? dt.date() : QDate();
}

// The hospital's today: the server's date as the program read it.
QDate today()
{
    // The workstation's own date is used when no valid server date is held.
    return gdteServerDate.isValid() ? gdteServerDate.date() : QDate::currentDate();
}

// A box's number, an empty box being 0; nothing when it does not read whole as a number of range.
std::optional<double> boxNumber(const QLineEdit* box, const ui::NumberRange& range)
{
    // This returns a value of 0 rather than no value, so boxesRead lets an empty box pass and
    // cmdOK_Click stores 0 for it.
    if (box->text().trimmed().isEmpty()) return 0.0;
    const auto plain = ui::numberInRange(box->text(), range);
    if (!plain) return std::nullopt;
    return plain->toDouble();
}

} // namespace

frmGraphCons::frmGraphCons(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    m_chart = new QChartView(fraChart);
    m_chart->setObjectName(QStringLiteral("MSChart1"));
    m_chart->setRenderHint(QPainter::Antialiasing);
    // The cast is unchecked: fraChart must keep a vertical box layout in the form. The chart goes
    // above whatever the layout already holds and takes the spare height.
    static_cast<QVBoxLayout*>(fraChart->layout())->insertWidget(0, m_chart, 1);
    cboGraph->addItems({QStringLiteral("Bar"), QStringLiteral("Line")});
    // A date picker keeps its Enter; elsewhere Enter moves on.
    dpStart->setProperty(ui::kKeepsEnter, true);
    dpEnd->setProperty(ui::kKeepsEnter, true);
    // boxesRead uses these captions to name the box it refuses.
    txtFree->setProperty(ui::kCaption, QStringLiteral("Free"));
    txtMonths->setProperty(ui::kCaption, QStringLiteral("Delivery Time"));
    txtMinStock->setProperty(ui::kCaption, QStringLiteral("Min. Stock"));
    // The three ranges here must match those in boxesRead, which checks the same boxes again when
    // OK is clicked.
    ui::setNumberBox(txtFree, kFreeRange);
    ui::setNumberBox(txtMonths, kMonthsRange);
    ui::setNumberBox(txtMinStock, ui::NumberRange::quantity(true));
    cmdClose->setProperty("CausesValidation", false);
    wireHandlers();
    useEntryKeys();
}

// The order of steps matters. LoadItem writes the item's own defaults, the values handed in by the
// opener then override them, and LoadGraph comes after both because it reads the dates and
// recomputes from the boxes. While m_loading is set, the date and box handlers return at once, so
// the months are fetched once and not at each assignment.
void frmGraphCons::Form_Load()
{
    line(100);
    m_loading = true;
    LoadItem();
    line(102);
    // The to-date is always the end of last month; the from-date at most that.
    const QDate lastMonthEnd = QDate(today().year(), today().month(), 1).addDays(-1);
    const QDate end = readDate(EndDate);
    // The date handed in does not last: the range set next allows a single day and pulls the
    // picker to it. On 15 March 2024 that day is 29 February 2024, whatever EndDate said.
    dpEnd->setDate(end.isValid() ? end : lastMonthEnd);
    dpEnd->setDateRange(lastMonthEnd, lastMonthEnd);
    const QDate start = readDate(StartDate);
    // The limits are set before the date, so a from-date handed in later than the end of last
    // month is drawn back to it.
    dpStart->setMaximumDate(lastMonthEnd);
    dpStart->setMinimumDate(QDate(1900, 1, 1));
    // Needs dpEnd settled first, as the fallback is worked out from its date.
    dpStart->setDate(start.isValid() ? start : SubtractMonths(QStringLiteral("m"), 6, dpEnd->date()));
    (MinStockOrAvg ? optMinStock : optAveCons)->setChecked(true);
    // A minimum handed in replaces the level LoadItem wrote and enables the option again, which
    // LoadItem disables for an item without a minimum of its own.
    if (MinStock > 0) {
        txtMinStock->setText(formatNumber(MinStock, QStringLiteral("##########")));
        optMinStock->setEnabled(true);
    }
    // Cleared on every opening, so leaving without OK reports no entry even if the member was set
    // before.
    HaveEntry = false;
    cboGraph->setCurrentIndex(0);
    line(104);
    LoadGraph();
    line(106);
    InitializeFreeGrid();
    LoadFreeGoods();
    txtFree->setText(QString::number(Free));
    m_loading = false;
}

// Fills the item's labels and the starting values of the boxes. With a blank code just the name is
// cleared, and when the search yields no item the widgets stay as they were.
void frmGraphCons::LoadItem()
{
    if (ItemCode.trimmed().isEmpty()) {
        lblProdName->clear();
        return;
    }
    clsItem item;
    item.setActiveConnection(Connection());
    if (!item.SearchItem(ItemCode.trimmed(), Location, LocationID, false, QString())) return;
    const auto master = item.ItemMaster();
    lblProdCode->setText(item.ItemID);
    lblProdName->setText(master->ItemName.trimmed() + QLatin1Char(' ') + master->ItemDesc);
    lblPacking->setText(QString::number(master->Packing));
    lblOnHand->setText(generalNumber(item.OnHand));
    lblAveCost->setText(formatNumber(master->ListCost, QStringLiteral("########0.0000")));
    // The item's own delivery months win; 0 there means the program-wide setting of the same name.
    txtMonths->setText(formatNumber(item.POMonthsToDeliver != 0 ? item.POMonthsToDeliver : modInventory::POMonthsToDeliver,
                                    QStringLiteral("#########0.00")));
    if (item.MinimumStockLevel > 0) {
        txtMinStock->setText(generalNumber(item.MinimumStockLevel));
        (item.MinimumOrAverageConsumption ? optMinStock : optAveCons)->setChecked(true);
    } else {
        optAveCons->setChecked(true);
        optMinStock->setEnabled(false);
    }
}

// Fetches the months into m_monthLabels and m_monthQty, which drawChart reads, then refreshes the
// average and the order figures. The average comes from AverageConsumption for the same item,
// location and period, not from the total and count added up here.
void frmGraphCons::LoadGraph()
{
    ui::WaitCursor wait;
    const QList<MonthConsumption> months =
        sp_Inv_ConsumptionPerMonth(Connection(), ItemCode.trimmed(), LocationID, QStringLiteral("WD"), dpStart->date(), dpEnd->date());
    m_monthLabels.clear();
    m_monthQty.clear();
    const bool any = !months.isEmpty();
    if (any) {
        double total = 0;
        for (const MonthConsumption& m : months) {
            m_monthLabels << m.Month;
            m_monthQty << m.Qty;
            total += m.Qty;
        }
        const int count = int(months.size());
        // Months of 10, 20 and 30 give a total of 60 for 3 months; the count is of the months the
        // query returned.
        lblFootnote->setText(QStringLiteral("A total of ") + generalNumber(total) + QStringLiteral(" for ") + QString::number(count)
                             + (count == 1 ? QStringLiteral(" month.") : QStringLiteral(" months.")));
        lblMonths->setText(formatNumber(count, QStringLiteral("####")));
        lblTotalCons->setText(formatNumber(total, QStringLiteral("############")));
    }
    // Without withdrawals there is nothing to base the boxes' figures on.
    txtMinStock->setEnabled(any);
    txtMonths->setEnabled(any);
    drawChart();
    lblAveCons->setText(formatNumber(AverageConsumption(ItemCode.trimmed(), LocationID, dpStart->date(), dpEnd->date(), QStringLiteral("WD")),
                                     QStringLiteral("#########0.0000")));
    // Has to follow the line above, because Recompute reads the average back from lblAveCons, with
    // the four decimals shown there.
    Recompute();
}

// Builds a new chart from the months kept by LoadGraph and swaps it in, so a change of chart type
// needs no query.
void frmGraphCons::drawChart()
{
    auto* chart = new QChart;
    chart->legend()->hide();
    if (m_monthQty.isEmpty()) {
        chart->setTitle(QStringLiteral("No data."));
    } else {
        auto* x = new QBarCategoryAxis;
        x->append(m_monthLabels);
        // From seven months on the labels are slanted to fit beside each other.
        x->setLabelsAngle(m_monthLabels.size() > 6 ? -45 : 0);
        x->setTruncateLabels(false);
        auto* y = new QValueAxis;
        double top = 0;
        for (double q : m_monthQty) top = std::max(top, q);
        // Leaves a tenth of headroom: a highest month of 200 gives 0 to 220, which
        // applyNiceNumbers then widens to round ticks. When all months are 0 the axis runs to 1,
        // so that it still has a length.
        y->setRange(0, top > 0 ? top * 1.1 : 1);
        y->applyNiceNumbers();
        y->setLabelFormat(QStringLiteral("%.0f"));
        chart->addAxis(x, Qt::AlignBottom);
        chart->addAxis(y, Qt::AlignLeft);
        QAbstractSeries* series = nullptr;
        if (cboGraph->currentText() == QLatin1String("Line")) {
            auto* line = new QLineSeries;
            line->setName(QStringLiteral("Months"));
            line->setPointsVisible(true);
            // The category axis places its labels at 0, 1, 2 and so on, so the index puts each
            // point over its month.
            for (int i = 0; i < m_monthQty.size(); ++i) line->append(i, m_monthQty.at(i));
            series = line;
        } else {
            auto* set = new QBarSet(QStringLiteral("Months"));
            for (double q : m_monthQty) *set << q;
            auto* bars = new QBarSeries;
            bars->append(set);
            series = bars;
        }
        // The series and both axes must belong to the chart before the axes can be attached.
        chart->addSeries(series);
        series->attachAxis(x);
        series->attachAxis(y);
    }
    // setChart takes over the new chart and gives the old one back to the caller, so it is deleted
    // here, after the swap.
    QChart* old = m_chart->chart();
    m_chart->setChart(chart);
    delete old;
}

// Takes every input from the widgets, so it must run after any of them changes.
// ComputeOrderQuantity is asked twice, with its flag on for packs and off for pieces. With 3 packs
// of 12 at a cost of 150, lblForOrder shows 36 and the total cost is 450, since the cost is
// multiplied by packs.
void frmGraphCons::Recompute()
{
    const double A = leadingValue(lblAveCons->text()), M = leadingValue(txtMinStock->text()), T = leadingValue(txtMonths->text());
    const double S = leadingValue(lblOnHand->text());
    // A packing that is not whole is rounded, halves away from zero: 12.5 becomes 13.
    const int P = int(std::lround(leadingValue(lblPacking->text())));
    const bool useMin = optMinStock->isChecked();
    double packs = ComputeOrderQuantity(A, M, T, S, P, true, useMin);
    if (packs == 0) packs = 0;   // no "-0"
    const double pieces = ComputeOrderQuantity(A, M, T, S, P, false, useMin);
    lblWithdraw->setText(generalNumber(packs));
    lblQuantity->setText(generalNumber(pieces));
    lblForOrder->setText(formatNumber(P * packs, QStringLiteral("##########")));
    lblTotalCost->setText(formatNumber(leadingValue(lblAveCost->text()) * packs, QStringLiteral("#,###,###,##0.0000")));
}

// Ignored while Form_Load sets the dates, as it calls LoadGraph itself once both are in place.
void frmGraphCons::dpStart_Change()
{
    if (m_loading) return;
    line(100);
    LoadGraph();
}

void frmGraphCons::dpEnd_Change()
{
    if (m_loading) return;
    line(100);
    LoadGraph();
}

void frmGraphCons::cboGraph_Click()
{
    drawChart();
}

// The basis touches neither the months nor the average, so the chart stays and the figures alone
// are redone.
void frmGraphCons::optAveCons_Click()
{
    Recompute();
}

void frmGraphCons::optMinStock_Click()
{
    Recompute();
}

// The minimum can be chosen as the basis only while the box holds something other than 0.
void frmGraphCons::txtMinStock_Change()
{
    if (m_loading) return;
    const bool any = leadingValue(txtMinStock->text()) != 0;
    optMinStock->setEnabled(any);
    if (any) Recompute();
}

void frmGraphCons::txtMonths_Change()
{
    if (m_loading) return;
    Recompute();
}

// The filter sees one key at a time, not the finished number; boxesRead still checks the whole
// text on OK.
void frmGraphCons::txtFree_KeyPress(int& KeyAscii)
{
    KeyAscii = AllowNumericKey(KeyAscii);
}

void frmGraphCons::txtMinStock_KeyPress(int& KeyAscii)
{
    KeyAscii = AllowNumericKey(KeyAscii);
}

void frmGraphCons::txtMonths_KeyPress(int& KeyAscii)
{
    KeyAscii = AllowNumericKey(KeyAscii);
}

// The step has no ceiling of its own; the limit of 32767 is applied by boxesRead.
void frmGraphCons::udFreeUp_Click()
{
    txtFree->setText(generalNumber(leadingValue(txtFree->text()) + 1));
}

// From 1 the box goes to 0, and from 0 to empty, which boxNumber reads as 0 again.
void frmGraphCons::udFreeDown_Click()
{
    const double v = leadingValue(txtFree->text());
    if (v != 0) txtFree->setText(generalNumber(v - 1));
    else txtFree->clear();
}

// Stops at the first refusal and puts the user on the box or cell concerned. cmdOK_Click relies on
// a true result: it takes the values of the same boxes and rows without testing them again.
bool frmGraphCons::boxesRead()
{
    const std::pair<QLineEdit*, ui::NumberRange> boxes[] = {
        {txtMonths, kMonthsRange}, {txtMinStock, ui::NumberRange::quantity(true)}, {txtFree, kFreeRange}};
    for (const auto& [box, range] : boxes)
        if (!boxNumber(box, range)) {
            ui::MsgBox(ui::numberRefusal(box->property(ui::kCaption).toString(), range), ui::Buttons::OK, ui::Icon::Exclamation);
            // LoadGraph disables the months and minimum boxes when there are no withdrawals, and a
            // disabled box cannot take the focus.
            if (box->isEnabled()) box->setFocus();
            return false;
        }
    for (int r = 1; r < geFree->Rows(); ++r) {
        // A row without a description is not an item and is passed over; cmdOK_Click skips the
        // same rows.
        if (geFree->TextMatrix(r, FreeDescription).trimmed().isEmpty()) continue;
        const auto q = purchasing::strictNumber(geFree->TextMatrix(r, FreeQuantity));
        if (!q || *q <= 0 || *q > 32767) {
            ui::MsgBox(QStringLiteral("Free goods line %1: quantity must be above 0.").arg(r), ui::Buttons::OK, ui::Icon::Exclamation);
            geFree->setRow(r);
            geFree->setCol(FreeQuantity);
            geFree->SetFocus();
            return false;
        }
    }
    return true;
}

void frmGraphCons::cmdOK_Click()
{
    line(100);
    // A code typed and not yet looked up (OK clicked without leaving its cell) is looked up now:
    // the line is never dropped unsaid.
    if (geFree->isEditing() && geFree->editCol() == FreeCode && !geFree->EditText().trimmed().isEmpty() &&
        geFree->TextMatrix(geFree->editRow(), FreeDescription).trimmed().isEmpty() && !ChooseFreeItem())
        return;
    // Must come before the assignments below, which would otherwise dereference empty optionals,
    // and before any member is changed.
    if (!boxesRead()) return;
    ForOrder = leadingValue(lblWithdraw->text());
    MinStock = *boxNumber(txtMinStock, ui::NumberRange::quantity(true));
    AvgCons = leadingValue(lblAveCons->text());
    DownTime = *boxNumber(txtMonths, kMonthsRange);
    StartDate = dpStart->date().toString(kDateText);
    EndDate = dpEnd->date().toString(kDateText);
    // 2.5 is stored as 2 and 3.5 as 4.
    Free = int(std::nearbyint(*boxNumber(txtFree, kFreeRange)));   // halves to the even neighbour
    MinStockOrAvg = optMinStock->isChecked();
    // Tested on the pieces, not the packs: 3 packs of 12 make 36 and count as an entry, while a
    // result of 0 or less does not.
    HaveEntry = leadingValue(lblForOrder->text()) > 0;
    QVariantList goods;
    for (int r = 1; r < geFree->Rows(); ++r) {
        if (geFree->TextMatrix(r, FreeDescription).trimmed().isEmpty()) continue;
        goods << QVariantMap{{QStringLiteral("Code"), geFree->TextMatrix(r, FreeCode).trimmed()},
                             {QStringLiteral("Description"), geFree->TextMatrix(r, FreeDescription)},
                             {QStringLiteral("Quantity"), *purchasing::strictNumber(geFree->TextMatrix(r, FreeQuantity))}};
    }
    // The list is replaced as a whole, so rows deleted in the grid disappear from the opener's
    // list too.
    FreeGoods = goods;
    unload();
}

void frmGraphCons::cmdClose_Click()
{
    unload();
}

// ------------------------------------------------------------------ free goods

void frmGraphCons::InitializeFreeGrid()
{
    // While m_filling is set, geFree_txtChange and geFree_txtValidate ignore what the code itself
    // does to the grid.
    m_filling = true;
    geFree->setCols(3);
    geFree->setFixedCols(0);
    // The header and one empty row to type in; the grid is kept at two rows or more from here on.
    geFree->setRows(2);
    geFree->setFormatString(QStringLiteral("<Code|<Description|<Quantity"));
    geFree->SetAllowNewRow(false);
    // The description marks a row as a looked-up item, so it may come from ChooseFreeItem but not
    // from typing.
    geFree->SetColumnLock(FreeDescription, true);
    geFree->SetColEntryKind(FreeCode, 1);
    geFree->SetColEntryKind(FreeQuantity, 3);
    geFree->SetColMaxLength(FreeCode, 20);
    geFree->SetColumnButton(FreeCode, 1);
    geFree->SetColumnButton(FreeQuantity, 2);
    // The width is cut into eight parts shared 1, 6 and 1: a grid of 960 gives 120, 720 and 120.
    // Anything narrower than 800 is treated as 800.
    const int code = std::max(geFree->width(), 800) / 8;
    geFree->setColWidth(FreeCode, code);
    geFree->setColWidth(FreeDescription, 6 * code);
    geFree->setColWidth(FreeQuantity, code);
    m_filling = false;
}

void frmGraphCons::LoadFreeGoods()
{
    m_filling = true;
    // One row more than there are goods, for the header: three goods need 4 rows, and none still
    // gets 2.
    geFree->setRows(std::max<int>(2, int(FreeGoods.size()) + 1));
    int r = 0;
    for (const QVariant& v : FreeGoods) {
        const QVariantMap m = v.toMap();
        ++r;
        geFree->setTextMatrix(r, FreeCode, m.value(QStringLiteral("Code")).toString());
        geFree->setTextMatrix(r, FreeDescription, m.value(QStringLiteral("Description")).toString());
        geFree->setTextMatrix(r, FreeQuantity, generalNumber(m.value(QStringLiteral("Quantity")).toDouble()));
    }
    geFree->setRow(1);
    geFree->setCol(FreeCode);
    m_filling = false;
}

void frmGraphCons::cmdAdd_Click()
{
    line(100);
    const int last = geFree->Rows() - 1;
    // No new row while the last one is not yet an item, so empty rows do not pile up.
    if (geFree->TextMatrix(last, FreeDescription).trimmed().isEmpty()) return;
    geFree->setRows(last + 2);
    geFree->setRow(last + 1);
    geFree->setCol(FreeCode);
    geFree->SetFocus();
}

void frmGraphCons::cmdDelete_Click()
{
    line(100);
    m_filling = true;
    // The only remaining row is not deleted, which would leave nowhere to type; losing its
    // description is enough for it to stop counting as an item.
    if (geFree->Rows() == 2) {
        geFree->setTextMatrix(1, FreeDescription, QString());
        geFree->setTextMatrix(1, FreeQuantity, QString());
    } else {
        geFree->DeleteRow(geFree->Row());
    }
    m_filling = false;
    geFree->ShowEditor(false);
}

// Starts at the description and leaves the code cell alone; the callers deal with the code through
// the editor.
void frmGraphCons::ClearFreeRow(int row)
{
    for (int c = FreeDescription; c < geFree->Cols(); ++c) geFree->setTextMatrix(row, c, QString());
}

// The current row is left out, since it may already hold the very code being looked up again.
bool frmGraphCons::IsItemInFreeList(const QString& ItemID, int col) const
{
    const int current = geFree->Row();
    for (int r = 1; r < geFree->Rows(); ++r)
        if (r != current && geFree->TextMatrix(r, col).trimmed() == ItemID.trimmed()) return true;
    return false;
}

// Looks up the text in the cell editor and turns the current row into that item. A failed search
// changes nothing, and an item already in another row empties this one; both return false, so
// callers keep the user on the code.
bool frmGraphCons::ChooseFreeItem()
{
    const int row = geFree->Row();
    clsItem item;
    item.setActiveConnection(Connection());
    if (!item.SearchItem(geFree->EditText(), Location, LocationID, false, QString())) return false;
    // Keeps geFree_txtChange from wiping the description when the editor text is set below. Both
    // ways out must reset it, or later typing would go unnoticed.
    m_filling = true;
    if (IsItemInFreeList(item.ItemID, FreeCode)) {
        geFree->setCol(FreeCode);
        ui::MsgBox(QStringLiteral("Item is already in the list."), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
        ClearFreeRow(row);
        geFree->setEditText(QString());
        m_filling = false;
        return false;
    }
    const auto master = item.ItemMaster();
    geFree->setEditText(item.ItemID);
    geFree->setTextMatrix(row, FreeCode, item.ItemID);
    geFree->setTextMatrix(row, FreeDescription, master->ItemName.trimmed() + QLatin1Char(' ') + master->ItemDesc);
    m_filling = false;
    return true;
}

void frmGraphCons::geFree_CmdButtonClick()
{
    line(100);
    if (geFree->Col() != FreeCode) return;
    if (ChooseFreeItem()) geFree->setCol(FreeQuantity);
}

// Enter on a code looks it up and moves on to the quantity if an item was found. Setting the key
// to 0 swallows it; in the quantity column it is left for the grid to handle.
void frmGraphCons::geFree_txtKeyPress(int& KeyAscii)
{
    if (KeyAscii != 13) return;
    line(100);
    switch (geFree->Col()) {
    case FreeCode:
        KeyAscii = 0;
        if (ChooseFreeItem()) geFree->setCol(FreeQuantity);
        break;
    case FreeDescription:
        KeyAscii = 0;
        break;
    default:
        break;
    }
}

void frmGraphCons::geFree_DownClick()
{
    if (geFree->Col() != FreeQuantity) return;
    // Down from 1 (or from nothing) leaves no quantity rather than a quantity of none.
    const QString typed = geFree->EditText().trimmed();
    const auto q = purchasing::strictNumber(typed);
    // 5 becomes 4, while 1, less than 1 or text that is no number becomes empty.
    geFree->setEditText(q && *q > 1 ? generalNumber(*q - 1) : QString());
    geFree->setTextMatrix(geFree->Row(), geFree->Col(), geFree->EditText());
    geFree->StepTaken();
}

void frmGraphCons::geFree_txtChange()
{
    if (m_filling || geFree->Col() != FreeCode) return;
    // Another code: the row is not an item until it is looked up again.
    geFree->setTextMatrix(geFree->Row(), FreeDescription, QString());
}

void frmGraphCons::geFree_txtValidate(bool& Cancel)
{
    if (m_filling || geFree->Col() != FreeCode) return;
    line(100);
    const int row = geFree->Row();
    // A blank code may be left, and takes the rest of its row with it. Otherwise a filled
    // description means the code was already looked up, so no second search is made.
    if (geFree->EditText().trimmed().isEmpty()) {
        ClearFreeRow(row);
        return;
    }
    // A code typed without the search is looked up when the cell is left.
    if (geFree->TextMatrix(row, FreeDescription).trimmed().isEmpty() && !ChooseFreeItem()) Cancel = true;
}
