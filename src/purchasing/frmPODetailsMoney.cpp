// The money of frmPODetails: line totals and nets, the counted totals and their labels, the
// header discount, the proration of the fixed discount, the checks of typed amounts, and the free
// goods with their total.
#include "purchasing/frmPODetails.h"

#include "purchasing/POMoney.h"
#include "purchasing/PurchasingShared.h"
#include "records/clsItem.h"
#include "records/clsItemMaster.h"
#include "server/procs/purchasing/POEntryProcs.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"

namespace {

// The header discount and the line percentages lie between these.
constexpr double kMaxPercent = 100;
// The largest free quantity the order takes.
constexpr double kMaxQuantity = 9999999;

QString lineRefusal(int row, const QString& title, const QString& maximum)
{
    return QStringLiteral("Line %1: %2 must be a number from 0 to %3.").arg(row).arg(title, maximum);
}

} // namespace

// ------------------------------------------------------------------ counted lines

bool frmPODetails::isCounted(int row) const
{
    // Either mark is enough, and the comparison is exact. The column totals and the proration
    // choose their rows through this test.
    return geList->TextMatrix(row, ColMark) == QLatin1String("+") || geList->TextMatrix(row, ColSelected) == QLatin1String("*");
}

// One marked line is enough, so the search stops at the first. Row 0 holds the headings, so line
// rows start at 1.
bool frmPODetails::CanSave() const
{
    for (int r = 1; r < geList->Rows(); ++r)
        if (geList->TextMatrix(r, ColMark).trimmed() == QLatin1String("+") || geList->TextMatrix(r, ColSelected).trimmed() == QLatin1String("*"))
            return true;
    return false;
}

// Looks for "+" alone: a line counted through its "*" does not make this true.
bool frmPODetails::TheresAdditional() const
{
    for (int r = 1; r < geList->Rows(); ++r)
        if (geList->TextMatrix(r, ColMark) == QLatin1String("+")) return true;
    return false;
}

Currency frmPODetails::TotalForColumn() const
{
    // The counted lines' Total cells as they keep them: the figure each line shows is the one
    // summed and saved.
    Currency sum;
    // A counted line whose Total cell gives no amount adds zero and does not stop the sum.
    for (int r = 1; r < geList->Rows(); ++r)
        if (isCounted(r)) sum += poentry::leadingAmount(cellValue(r, ColTotal)).value_or(Currency());
    return sum;
}

// Sums the nets after the line discounts but before the header discount, which orderNet takes off.
Currency frmPODetails::TotalForColumnNet() const
{
    Currency sum;
    for (int r = 1; r < geList->Rows(); ++r)
        if (isCounted(r)) sum += poentry::leadingAmount(cellValue(r, ColNet)).value_or(Currency());
    return sum;
}

// There are three outcomes: an empty box is a discount of 0, a number from 0 to 100 with both ends
// included is returned, and anything else gives no value. Callers must tell the last case from a
// real zero.
std::optional<double> frmPODetails::headerDiscount() const
{
    // Underscores are dropped before reading, so "5_" reads as 5 and a box holding nothing but
    // underscores counts as empty.
    const QString text = txtDiscount->text().remove(QLatin1Char('_')).trimmed();
    if (text.isEmpty()) return 0.0;
    const auto v = poentry::typedNumber(text);
    if (!v || *v < 0 || *v > kMaxPercent) return std::nullopt;
    return v;
}

Currency frmPODetails::orderNet() const
{
    // An invalid percentage counts as 0 here, which would show the undiscounted net. A caller that
    // must not show that figure tests headerDiscount first, as refreshNetLabel does.
    return poentry::lessHeaderDiscount(TotalForColumnNet(), headerDiscount().value_or(0));
}

// Rewrites the Total and Net cells of one line from its units, cost and discounts. On false
// neither cell has been touched, so the earlier figures stay. The order's labels are not updated
// here; the caller follows with refreshTotals once its lines are done.
bool frmPODetails::recomputeLine(int row)
{
    if (row < 1 || row >= geList->Rows()) return false;
    const QString unitsText = cellValue(row, ColUnits), costText = cellValue(row, ColCost);
    // A row counts as blank when code, units and cost are all empty; with one of them filled in,
    // the calculation goes on.
    if (geList->TextMatrix(row, ColCode).trimmed().isEmpty() && unitsText.trimmed().isEmpty() && costText.trimmed().isEmpty()) return false;
    const auto cost = poentry::leadingAmount(costText);
    // Without a readable cost, or when lineTotal gives no value, there is nothing to write and the
    // line is left alone.
    const auto total = cost ? poentry::lineTotal(poentry::leadingNumber(unitsText), *cost) : std::nullopt;
    if (!total) return false;
    const Currency add = poentry::leadingAmount(cellValue(row, ColAddDiscount)).value_or(Currency());
    // Kept whole, shown in the display format.
    geList->grid()->setCellValue(row, ColTotal, purchasing::gridFigure(poentry::plainAmountText(*total)));
    // The net is worked out from the calculated total, not from the text just put in the Total
    // cell, so the display format cannot alter it.
    geList->grid()->setCellValue(
        row, ColNet, purchasing::gridFigure(poentry::plainAmountText(poentry::lineNet(*total, poentry::leadingNumber(cellValue(row, ColDisc)), add))));
    return true;
}

// The prefix goes to lblOrderTotal alone; lblTotal shows the bare figure. The labels are read from
// the Total and Net cells, so changed lines must go through recomputeLine first.
void frmPODetails::refreshTotals(const QString& prefix)
{
    const QString total = poentry::DoubleDisplayFormat(TotalForColumn());
    lblOrderTotal->setText(prefix + total);
    lblTotal->setText(total);
    refreshNetLabel();
    lockLocation();
}

void frmPODetails::refreshNetLabel()
{
    // A percentage that is not one shows no net until it is corrected.
    lblNet->setText(headerDiscount() ? poentry::DoubleDisplayFormat(orderNet()) : QString());
}

// Judges text typed for one cell before it is stored: the edited figure comes from the argument,
// the line's other figures from the grid. An empty result means the entry is acceptable; otherwise
// the result is the message to show. Nothing is written.
QString frmPODetails::checkLineEntry(int row, int col, const QString& text) const
{
    const QString maximum = poentry::maximumAmountText();
    const auto totalFits = [&](double units, Currency cost) { return poentry::lineTotal(units, cost).has_value(); };
    switch (col) {
    case ColUnits: {
        // A cost that cannot be read counts as zero, so units can be entered before the cost.
        const auto cost = poentry::leadingAmount(cellValue(row, ColCost)).value_or(Currency());
        if (!totalFits(poentry::leadingNumber(text), cost)) return lineRefusal(row, QStringLiteral("Total"), maximum);
        return {};
    }
    case ColCost: {
        const auto cost = poentry::leadingAmount(text);
        if (!cost || *cost < Currency()) return lineRefusal(row, QStringLiteral("Cost"), maximum);
        // A cost that is valid by itself is still refused when its product with the units already
        // in the line gives no total.
        if (!totalFits(poentry::leadingNumber(cellValue(row, ColUnits)), *cost))
            return lineRefusal(row, QStringLiteral("Total"), maximum);
        return {};
    }
    case ColDisc: {
        // An emptied percentage is accepted as no discount, and so is an emptied additional
        // discount below.
        if (text.trimmed().isEmpty()) return {};
        const auto v = poentry::typedNumber(text);
        if (!v || *v < 0 || *v > kMaxPercent) return lineRefusal(row, QStringLiteral("Disc(%)"), QStringLiteral("100"));
        return {};
    }
    case ColAddDiscount: {
        if (text.trimmed().isEmpty()) return {};
        const auto cost = poentry::leadingAmount(cellValue(row, ColCost)).value_or(Currency());
        const auto total = poentry::lineTotal(poentry::leadingNumber(cellValue(row, ColUnits)), cost).value_or(Currency());
        // The additional discount may take all that the percentage leaves, but no more. With 10
        // units at 5.00 and 10 percent, the total is 50.00 and the remainder 45.00: 45.00 is
        // accepted and 45.01 refused.
        const Currency remainder = poentry::netBeforeAdditional(total, poentry::leadingNumber(cellValue(row, ColDisc)));
        const auto add = poentry::typedAmount(text);
        if (!add || *add < Currency() || *add > remainder)
            return lineRefusal(row, QStringLiteral("Add Discount"), poentry::DoubleDisplayFormat(std::max(remainder, Currency())));
        return {};
    }
    default:
        return {};
    }
}

// ------------------------------------------------------------------ header discount, prorate

void frmPODetails::txtDiscount_Change()
{
    line(100);
    // Runs while the user is still typing: 150 empties the net label and correcting it to 15
    // brings the net back. The message waits for txtDiscount_Validate.
    refreshNetLabel();
}

void frmPODetails::txtDiscount_GotFocus()
{
    txtDiscount->selectAll();
}

void frmPODetails::txtDiscount_Validate(bool& Cancel)
{
    line(100);
    // An empty box passes, since headerDiscount reads it as 0.
    if (headerDiscount()) return;
    ui::MsgBox(QStringLiteral("Invalid entry..."));
    Cancel = true;
}

// Works in two passes: the first gathers units and the amount available, the second writes the
// shares. The grid is not changed until the amount has passed the checks, so a refusal leaves the
// lines as they were.
void frmPODetails::cmdProrate_Click()
{
    line(100);
    // The question only warns: closing it goes on.
    ui::MsgBox(QStringLiteral("Are you sure you want to continue?"), ui::Buttons::OK, ui::Icon::None);
    line(102);
    // The counted lines share the fixed discount by their units; what is shared is never more
    // than what their percentages leave.
    QList<int> rows;
    // Runs parallel to rows: the share at index i belongs to the grid row at index i, so both
    // lists must be filled together.
    QList<double> units;
    Currency available;
    for (int r = 1; r < geList->Rows(); ++r) {
        // A counted line without an item code takes no share and adds nothing to the amount
        // available.
        if (!isCounted(r) || geList->TextMatrix(r, ColCode).trimmed().isEmpty()) continue;
        rows << r;
        const double u = poentry::leadingNumber(cellValue(r, ColUnits));
        units << u;
        const auto cost = poentry::leadingAmount(cellValue(r, ColCost)).value_or(Currency());
        available += poentry::netBeforeAdditional(poentry::lineTotal(u, cost).value_or(Currency()),
                                                  poentry::leadingNumber(cellValue(r, ColDisc)));
    }
    const auto fixed = fixedDiscount();
    const auto shares = fixed ? poentry::prorate(*fixed, units) : std::nullopt;
    // The amount must be above zero and may equal what is available. If two lines leave 45.00 and
    // 60.00, then 105.00 passes and 105.01 is refused. The presence of fixed is tested first
    // because the next two terms read it.
    if (!fixed || *fixed <= Currency() || *fixed > available || !shares) {
        ui::MsgBox(QStringLiteral("Invalid Entry.."));
        return;
    }
    line(104);
    for (int i = 0; i < rows.size(); ++i) {
        // A share shows in the prorate's own pattern (10 as "10."), kept whole.
        setFigure(rows.at(i), ColAddDiscount, purchasing::gridFigure(poentry::plainAmountText(shares->at(i)), QStringLiteral("######.####")));
        // The share must already be in the cell, because recomputeLine reads the additional
        // discount from the grid. It replaces the discount the line had before.
        recomputeLine(rows.at(i));
    }
    refreshTotals();
}

// Typing exactly the displayed text again still yields the loaded amount; a different text is read
// as typed and gives no value when it is not an amount.
std::optional<Currency> frmPODetails::fixedDiscount() const
{
    // The loaded amount while the box still shows it: the display's decimals never round it.
    if (m_loadedFixedDiscount && txtAddDiscount->text() == poentry::DoubleDisplayFormat(*m_loadedFixedDiscount))
        return m_loadedFixedDiscount;
    return poentry::typedAmount(txtAddDiscount->text());
}

// ------------------------------------------------------------------ free goods

void frmPODetails::InitializeFreeGoodsGrid()
{
    geFree->setCols(6);
    geFree->setRows(2);
    // The bars separate the columns, and < and > align them left and right. Column 0 has no
    // heading.
    geFree->setFormatString(QStringLiteral("|<Code|<Description|>Quantity|>Unit Cost|>Total Cost"));
    geFree->SetColumnFilter(FreeCode, 1);
    geFree->SetColumnFilter(FreeQuantity, 3);
    geFree->SetColumnFilter(FreeUnitCost, 2);
    geFree->SetColumnFilter(FreeTotal, 2);
    // Code, quantity and unit cost can be edited on an unposted order with status "U", or on a
    // re-PO whatever its status. These fields must therefore be set before the grid is
    // initialized. Description and total stay locked because the code fills them in.
    const bool open = (m_orderStatus == QLatin1String("U") && !m_posted) || m_rePO;
    geFree->SetColumnLock(FreeTotal, true);
    geFree->SetColumnLock(FreeDescription, true);
    geFree->SetColumnLock(FreeCode, !open);
    geFree->SetColumnLock(FreeQuantity, !open);
    geFree->SetColumnLock(FreeUnitCost, !open);
    geFree->SetColWidth(0, ui::FlexGrid::twips(250));
    geFree->SetColWidth(FreeCode, ui::FlexGrid::twips(1500));
    geFree->SetColWidth(FreeDescription, ui::FlexGrid::twips(5748));
    geFree->SetColWidth(FreeQuantity, ui::FlexGrid::twips(1500));
    geFree->SetColWidth(FreeUnitCost, ui::FlexGrid::twips(1500));
    geFree->SetColWidth(FreeTotal, ui::FlexGrid::twips(1500));
}

void frmPODetails::LoadFreeGoods()
{
    geFree->setRows(2);
    // Cutting the grid to two rows and removing row 1 clears the previous order's lines.
    geFree->RemoveRow(1);
    // A re-PO orders what is still due of a delivery: the order's free goods came with it.
    const db::Rows rows = m_rePO ? db::Rows() : sp_Inv_ListFree(modInventory::Connection(), m_recordNumber);
    m_storedFree.clear();
    int n = 0;
    for (const db::Row& r : rows) {
        ++n;
        // Line n needs n + 1 rows, because the headings take row 0.
        if (geFree->Rows() < n + 1) geFree->setRows(n + 1);
        geFree->SetText(n, FreeCode, r.text(QStringLiteral("Code")));
        geFree->SetText(n, FreeDescription, r.text(QStringLiteral("Description")));
        geFree->SetText(n, FreeQuantity, purchasing::generalNumber(r.number(QStringLiteral("Qty"))));
        geFree->SetText(n, FreeUnitCost, poentry::plainAmountText(r.money(QStringLiteral("Unit Cost"))));
        geFree->SetText(n, FreeTotal, poentry::plainAmountText(r.money(QStringLiteral("Total Cost"))));
        // Quantity and unit cost are remembered as the grid gives them back, the total as the
        // amount from the record.
        m_storedFree.insert(r.text(QStringLiteral("Code")).trimmed(),
                            StoredFree{geFree->GetText(n, FreeQuantity), geFree->GetText(n, FreeUnitCost), r.money(QStringLiteral("Total Cost"))});
    }
}

Currency frmPODetails::TotalFree() const
{
    Currency sum;
    for (int r = 1; r < geFree->Rows(); ++r) {
        // A row without a code is not a free item yet, so a figure left in it does not count.
        if (geFree->GetText(r, FreeCode).trimmed().isEmpty()) continue;
        sum += poentry::typedAmount(geFree->GetText(r, FreeTotal)).value_or(Currency());
    }
    return sum;
}

void frmPODetails::cmdAddFree_Click()
{
    geFree->setRows(geFree->Rows() + 1);
}

void frmPODetails::cmdDeleteFree_Click()
{
    line(100);
    const int row = geFree->Row();
    // The range test keeps the heading row from being removed; the total is refreshed either way.
    if (row >= 1 && row < geFree->Rows()) geFree->RemoveRow(row);
    lblFreeTotal->setText(QStringLiteral("Total: ") + poentry::DoubleDisplayFormat(TotalFree()));
}

void frmPODetails::geFree_ValidateEntry(bool& Cancel)
{
    line(100);
    const int row = geFree->Row();
    switch (geFree->Col()) {
    case FreeCode:
        ValidateFreeCode(Cancel);
        return;
    case FreeQuantity: {
        const auto q = poentry::typedNumber(geFree->TextEntry());
        if (!q || *q < 0 || *q > kMaxQuantity) {
            // Fixed notation without decimals prints the limit as 9999999; the default format
            // would shorten it to 1e+07.
            ui::MsgBox(lineRefusal(row, QStringLiteral("Quantity"), QString::number(kMaxQuantity, 'f', 0)), ui::Buttons::OK,
                       ui::Icon::Exclamation);
            Cancel = true;
        }
        return;
    }
    case FreeUnitCost: {
        const auto cost = poentry::typedAmount(geFree->TextEntry());
        if (!cost || *cost < Currency()) {
            ui::MsgBox(lineRefusal(row, QStringLiteral("Unit Cost"), poentry::maximumAmountText()), ui::Buttons::OK, ui::Icon::Exclamation);
            Cancel = true;
        }
        return;
    }
    default:
        return;
    }
}

// Looks up the typed code and, when accepted, fills in the row's code, description and unit cost.
// The row's total is left to geFree_AfterValidate, which runs RefreshFreeTotals for the code
// column too.
void frmPODetails::ValidateFreeCode(bool& Cancel)
{
    const int row = geFree->Row();
    clsItem item;
    item.setActiveConnection(modInventory::Connection());
    if (!item.SearchItem(geFree->TextEntry(), cboLocation->currentText(), cboLocation->Tag(), false, QString())) {
        Cancel = true;
        return;
    }
    // Compares the code the search found, not the typed text. The row being edited is passed over,
    // so entering its own code again is accepted.
    for (int r = 1; r < geFree->Rows(); ++r)
        if (r != row && geFree->GetText(r, FreeCode).trimmed() == item.ItemID.trimmed()) {
            ui::MsgBox(QStringLiteral("Item is already in the list."), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
            Cancel = true;
            return;
        }
    const auto master = item.ItemMaster();
    geFree->setTextEntry(item.ItemID);
    geFree->SetText(row, FreeCode, item.ItemID);
    geFree->SetText(row, FreeDescription, master->ItemName.trimmed() + QLatin1Char(' ') + master->ItemDesc);
    geFree->SetText(row, FreeUnitCost, poentry::plainAmountText(master->AverageCost));
}

void frmPODetails::geFree_AfterValidate()
{
    line(100);
    // Another item brings its cost, and the line's total follows it as it follows the quantity.
    if (geFree->Col() == FreeQuantity || geFree->Col() == FreeUnitCost || geFree->Col() == FreeCode) RefreshFreeTotals();
}

// Lists the rows that have a code, without their costs. TakeFreeGoods compares against this same
// shape, so a key added here must be in the lists it receives.
QVariantList frmPODetails::FreeGoodsList() const
{
    QVariantList goods;
    for (int r = 1; r < geFree->Rows(); ++r) {
        const QString code = geFree->GetText(r, FreeCode).trimmed();
        if (code.isEmpty()) continue;
        goods << QVariantMap{{QStringLiteral("Code"), code},
                             {QStringLiteral("Description"), geFree->GetText(r, FreeDescription)},
                             {QStringLiteral("Quantity"), poentry::typedNumber(geFree->GetText(r, FreeQuantity)).value_or(0)}};
    }
    return goods;
}

void frmPODetails::TakeFreeGoods(const QVariantList& goods)
{
    // An unchanged list leaves the grid alone, with its costs and totals. The comparison includes
    // the order of the goods, so a reordered list rebuilds the rows.
    if (goods == FreeGoodsList()) return;
    // A code kept keeps its unit cost; a new one takes the item's average cost.
    QHash<QString, QString> costs;
    // The costs must be collected before the rows are cleared below. If a code stands in two rows,
    // the later row's cost is kept.
    for (int r = 1; r < geFree->Rows(); ++r) costs.insert(geFree->GetText(r, FreeCode).trimmed(), geFree->GetText(r, FreeUnitCost));
    geFree->setRows(2);
    geFree->RemoveRow(1);
    int n = 0;
    for (const QVariant& v : goods) {
        const QVariantMap m = v.toMap();
        const QString code = m.value(QStringLiteral("Code")).toString();
        ++n;
        if (geFree->Rows() < n + 1) geFree->setRows(n + 1);
        geFree->SetText(n, FreeCode, code);
        geFree->SetText(n, FreeDescription, m.value(QStringLiteral("Description")).toString());
        // Fifteen significant digits keep 1234567 as typed; the default six would write
        // 1.23457e+06.
        geFree->SetText(n, FreeQuantity, QString::number(m.value(QStringLiteral("Quantity")).toDouble(), 'g', 15));
        QString cost = costs.value(code);
        // Tests for the code, not for an empty cost, so a kept item with a blank cost stays blank
        // and is not looked up. When a new item cannot be loaded, its cost stays empty and counts
        // as zero in the total.
        if (!costs.contains(code)) {
            clsItemMaster master;
            master.setActiveConnection(modInventory::Connection());
            if (master.loadItem(code)) cost = poentry::plainAmountText(master.AverageCost);
        }
        geFree->SetText(n, FreeUnitCost, cost);
        const auto total = poentry::lineTotal(poentry::typedNumber(geFree->GetText(n, FreeQuantity)).value_or(0),
                                              poentry::typedAmount(cost).value_or(Currency()));
        geFree->SetText(n, FreeTotal, total ? poentry::DoubleDisplayFormat(*total) : QString());
    }
    lblFreeTotal->setText(QStringLiteral("Total: ") + poentry::DoubleDisplayFormat(TotalFree()));
}

// Works on the grid's current row, so it must run while the edited row is still current. A
// quantity of 3 at 12.50 makes a total of 37.50.
void frmPODetails::RefreshFreeTotals()
{
    const int row = geFree->Row();
    const double quantity = poentry::typedNumber(geFree->GetText(row, FreeQuantity)).value_or(0);
    const Currency cost = poentry::typedAmount(geFree->GetText(row, FreeUnitCost)).value_or(Currency());
    const auto total = poentry::lineTotal(quantity, cost);
    // With no total to show, the cell is emptied so that no outdated figure remains, and TotalFree
    // then adds zero for the row. The cell is set before the label, which sums the cells.
    geFree->SetText(row, FreeTotal, total ? poentry::DoubleDisplayFormat(*total) : QString());
    lblFreeTotal->setText(QStringLiteral("Total: ") + poentry::DoubleDisplayFormat(TotalFree()));
}
