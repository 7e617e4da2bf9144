/*
 * Lists the movements of one item at one location over a period, with the item's current figures
 * above them. The location's id is kept in the Tag of cboLocation, and the other methods read it
 * from there, not from the text shown. OK, the two sort options and both recompute commands end in
 * listStock, which checks the period, refreshes the header through loadHeader and then binds the
 * rows. Print and View Summary are enabled only when that listing found rows.
 */
#include "stock/stockcard/frmStockCard.h"

#include "records/clsItem.h"
#include "records/clsItemMaster.h"
#include "reporting/ReportServices.h"
#include "server/procs/stock/StockCardProcs.h"
#include "stock/stockcard/frmStockCardSummary.h"
#include "startup/InputHelpers.h"
#include "startup/ListLoaders.h"
#include "startup/Lookups.h"
#include "startup/modInventory.h"
#include "ui/GridModel.h"
#include "ui/Ui.h"
#include "ui/WaitCursor.h"

#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>

INV_REGISTER_WINDOW(frmStockCard)

using namespace modInventory;

namespace {

const QString kDate = QStringLiteral("MM/dd/yyyy");


} // namespace

frmStockCard::frmStockCard(QWidget* parent) : QWidget(parent), ui::Window(this)
{
    setupUi(this);
    grdStock->setSelectionByRow(true);
    grdStock->horizontalHeader()->setStretchLastSection(true);
    // The grid's tool tip follows the pointer: the date of the movement under it.
    grdStock->viewport()->setMouseTracking(true);
    // A Qt item view receives its mouse and tool tip events on the viewport, so a filter on the
    // grid itself would not see them.
    grdStock->viewport()->installEventFilter(this);
    wireHandlers();
    useEntryKeys();
}

bool frmStockCard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != grdStock->viewport()) return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseMove) {
        const QModelIndex at = grdStock->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        // Model rows count from 0 while TextMatrix counts the heading as row 0, so the first
        // movement, model row 0, is read as row 1. Away from the rows the tip becomes empty, and
        // the ToolTip branch then hides it.
        grdStock->setToolTip(at.isValid() ? grdStock->TextMatrix(at.row() + 1, 0) : QString());
    } else if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (grdStock->toolTip().isEmpty()) QToolTip::hideText();
        else QToolTip::showText(help->globalPos(), grdStock->toolTip(), grdStock->viewport());
        // Returning true ends the event here, so the view's own tool tip handling does not run
        // after it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmStockCard::Form_Load()
{
    line(100);
    frameBlockedQty->setVisible(site("QEF"));
    LoadLocation(*cboLocation, false, true, false, false, true);
    // Taken after the list is filled, so that the tag holds the id of the location shown at the
    // start even if the user never touches the box.
    cboLocation->setTag(cboLocation->BoundText());
    line(102);
    // Has to run before the date lines below, which read gdteServerDate. The period therefore
    // starts as the server's current day, not the workstation's, and the end date cannot go past
    // it.
    GetServerDate();
    txtStartDate->setDate(gdteServerDate.date());
    txtEndDate->setDate(gdteServerDate.date());
    txtEndDate->setMaximumDate(gdteServerDate.date());
    cmdOK->setEnabled(false);
    cmdPrint->setEnabled(false);
    cmdSummary->setEnabled(false);
    lblSapWarehouse->setVisible(site("QOV"));
    txtSapWarehouse->setVisible(site("QOV"));
    lblListCost->setVisible(!site("KWZT"));
    txtListCost->setVisible(!site("KWZT"));
    lblMinStockLevel->setVisible(site("ZOBAN"));
    txtMinStockLevel->setVisible(site("ZOBAN"));
    // The ADS boxes stay hidden until loadHeader meets an item with IsADSStock, and the compute
    // button until setLocationRules finds the location that uses it.
    lblADS->hide();
    txtADS->hide();
    cmdCompute_Bal->hide();
    clearGrid();
}

void frmStockCard::Form_Activate()
{
    // The header follows the stock the other windows may have moved meanwhile.
    if (!txtProdCode->text().trimmed().isEmpty() && !cboLocation->Tag().trimmed().isEmpty()) loadHeader();
}

void frmStockCard::cboLocation_Change()
{
    cboLocation->setTag(cboLocation->BoundText());
}

void frmStockCard::cboLocation_Validate(bool& Cancel)
{
    line(100);
    QString id;
    bool stockRoom = false;
    const bool ok = ValidateLocation(cboLocation->currentText(), id, stockRoom, true);
    cboLocation->setTag(id);
    cmdOK->setEnabled(ok);
    if (!ok) Cancel = true;
    // Runs after the tag is set, because the rule is decided from the tag and not from the text in
    // the box.
    setLocationRules();
}

void frmStockCard::setLocationRules()
{
    // At ZOBAN the location "18" recomputes from a date on, never its whole card.
    const bool fromDate = site("ZOBAN") && cboLocation->Tag().trimmed() == QLatin1String("18");
    cmdCompute_Bal->setVisible(fromDate);
    cmdRecompute->setEnabled(!fromDate);
}

void frmStockCard::txtProdCode_Change()
{
    cmdOK->setEnabled(!txtProdCode->text().trimmed().isEmpty());
}

void frmStockCard::txtStartDate_Change()
{
    // A new period calls for a new listing. The item and the order of the dates are not checked
    // here, since listStock checks both.
    cmdOK->setEnabled(true);
}

void frmStockCard::txtEndDate_Change()
{
    cmdOK->setEnabled(true);
}

void frmStockCard::clearHeader()
{
    for (QLineEdit* box : {txtProdName, txtOnHand, txtAveCost, txtAveCons, txtListCost, txtLastInvCount, txtADS, txtMinStockLevel,
                           txtSapWarehouse, txtReserved, txtExpired, txtDamaged})
        box->clear();
}

void frmStockCard::clearGrid()
{
    // Binding no rows and no columns drops the earlier listing, and the single row left is the
    // heading. Print and View Summary go off with it until a listing finds rows again.
    grdStock->bind(db::Rows{}, QStringList{});
    grdStock->setRows(1);
    cmdPrint->setEnabled(false);
    cmdSummary->setEnabled(false);
}

// On failure the figures shown stay as they were and the caller decides what follows: listStock
// clears header and grid, txtProdCode_Validate cancels the entry, and Form_Activate ignores the
// result.
bool frmStockCard::loadHeader()
{
    line(200);
    const QString location = cboLocation->Tag().trimmed();
    QString code = txtProdCode->text().trimmed();
    if (location.isEmpty() || code.isEmpty()) return false;
    // The box may hold a barcode, so it is resolved first and the search uses the result. After a
    // successful search the box takes the item's own ItemID, which the later queries, reports and
    // log lines read.
    txtProdCode->setText(ResolveBarcode(code));
    clsItem item;
    item.setActiveConnection(Connection());
    line(202);
    if (!item.SearchItem(txtProdCode->text(), cboLocation->currentText(), location, false, QString())) return false;
    line(204);
    txtProdCode->setText(item.ItemID);
    // The master record can be absent. The name, packing and list cost then stay blank, and the
    // average cost falls back to 0 if the location has none.
    const std::shared_ptr<clsItemMaster> master = item.ItemMaster();
    txtProdName->setText(master ? (master->ItemName.trimmed() + QLatin1Char(' ') + master->ItemDesc.trimmed()) : QString());
    txtOnHand->setText(modTools::VariantText(item.OnHand));
    // The location's average cost, else the master's.
    const double locationCost = item.AverageCost.toDouble();
    txtAveCost->setText(modTools::VariantText(locationCost != 0 ? locationCost : (master ? master->AverageCost.toDouble() : 0.0)));
    // Despite its name this box holds the packing, and cmdSummary_Click passes it on as Packing.
    txtAveCons->setText(master ? QString::number(master->Packing) : QString());
    txtListCost->setText(master ? modTools::VariantText(master->ListCost) : QString());
    txtLastInvCount->setText(item.LastInventoryCount.isValid() ? item.LastInventoryCount.toString(kDate) : QString());
    lblADS->setVisible(item.IsADSStock);
    txtADS->setVisible(item.IsADSStock);
    txtADS->setText(item.IsADSStock ? modTools::VariantText(item.ADSStock) : QString());
    txtMinStockLevel->setText(modTools::VariantText(item.MinimumStockLevel));
    txtSapWarehouse->setText(QStringLiteral("0"));
    txtReserved->setText(modTools::VariantText(item.ReservedQty));
    txtExpired->setText(modTools::VariantText(item.ExpiredQty));
    txtDamaged->setText(modTools::VariantText(item.DamagedQty));
    cmdOK->setEnabled(true);
    return true;
}

void frmStockCard::txtProdCode_Validate(bool& Cancel)
{
    line(100);
    // An empty code is accepted without Cancel, so the user can leave the box; OK is switched off
    // because there is nothing to list.
    if (txtProdCode->text().trimmed().isEmpty()) {
        txtProdName->clear();
        cmdOK->setEnabled(false);
        return;
    }
    if (!loadHeader()) {
        cmdOK->setEnabled(false);
        Cancel = true;
    }
}

void frmStockCard::listStock()
{
    line(100);
    // Logged before the checks, so a request refused for an empty item or a reversed period is
    // recorded too.
    SaveUserLog(QStringLiteral("Generate StockCard Report. ItemID# : ") + txtProdCode->text() + QStringLiteral(" in Location : ") +
                cboLocation->currentText().trimmed());
    if (txtProdCode->text().trimmed().isEmpty()) return;
    // Equal dates pass and list a single day; only an end before the start is refused.
    if (txtEndDate->date() < txtStartDate->date()) {
        ui::MsgBox(QStringLiteral("Invalid report period..."));
        return;
    }
    ui::WaitCursor wait;
    line(102);
    // An item or location that does not resolve lists nothing under an old header.
    if (!loadHeader()) {
        clearHeader();
        clearGrid();
        return;
    }
    line(104);
    // Read after loadHeader, which may have replaced a typed barcode with the item's ID.
    const QString location = cboLocation->Tag().trimmed(), item = txtProdCode->text().trimmed();
    // The sort direction is a choice between two procedures with the same arguments, so a change
    // to the arguments of one call belongs in the other as well.
    const db::Rows rows = optASC->isChecked() ? sp_Inv_StockCardList_ASC(Connection(), location, item, txtStartDate->date(), txtEndDate->date())
                                              : sp_Inv_StockCardList(Connection(), location, item, txtStartDate->date(), txtEndDate->date());
    line(106);
    if (rows.isEmpty()) {
        clearGrid();
        return;
    }
    // Binding comes first because the widths, alignments and formatters below apply to the columns
    // it brings. The width loop also stops at the grid's own column count, so a result with fewer
    // than 15 columns is not overrun.
    grdStock->bind(rows);
    // Particulars (a supplier's or location's name, a count's justification) take the room the
    // short references leave.
    static const int widths[] = {2300, 1000, 700, 800, 4000, 1500, 900, 1100, 1000, 1100, 1300, 1400, 1000, 900, 1000};
    for (int c = 0; c < int(std::size(widths)) && c < grdStock->Cols(); ++c) grdStock->setColWidth(c, ui::FlexGrid::twips(widths[c]));
    for (int c : {2, 3, 6, 7, 8, 11, 12, 13}) grdStock->setColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    // The movement's date keeps its time, so 14:30 shows as 02:30 PM, while column 10 shows the
    // date alone. Null values become blank text in both.
    grdStock->gridModel()->setFormatter(0, [](const QVariant& v) {
        return v.isNull() ? QString() : db::toDateTime(v).toString(QStringLiteral("MM/dd/yyyy hh:mm AP"));
    });
    grdStock->gridModel()->setFormatter(10, [](const QVariant& v) { return v.isNull() ? QString() : db::toDate(v).toString(kDate); });
    cmdPrint->setEnabled(true);
    cmdSummary->setEnabled(true);
}

void frmStockCard::cmdOK_Click()
{
    listStock();
}

void frmStockCard::optASC_Click()
{
    // listStock reads the direction from optASC itself, so the option must already be switched
    // when this runs.
    listStock();
}

void frmStockCard::optDESC_Click()
{
    listStock();
}

void frmStockCard::cmdRecompute_Click()
{
    line(100);
    const QString item = txtProdCode->text().trimmed();
    const QString location = cboLocation->Tag().trimmed();
    // Without both an item and a location there is no card to recompute, so this ends before the
    // question is asked.
    if (item.isEmpty() || location.isEmpty()) return;
    if (ui::MsgBox(QStringLiteral("This procedure may take some time. Do you still wish to continue?"), ui::Buttons::YesNo, ui::Icon::Question) !=
        ui::Answer::Yes)
        return;
    line(102);
    {
        // The inner block ends the wait cursor and the transaction before the completion message
        // opens, so neither lasts while the user reads it.
        ui::WaitCursor wait;
        db::Transaction t(Connection());
        // No date is passed, so the period in the boxes does not limit this recompute, unlike
        // cmdCompute_Bal_Click, which passes a starting date.
        sp_Inv_UpdateBalance(Connection(), item, location);
        t.commit();
    }
    ui::MsgBox(QStringLiteral("Stock card balance update has been completed."), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
    line(104);
    // The location is logged by its id here, whereas listStock logs the text shown in the box.
    SaveUserLog(QStringLiteral("Recompute Balance. ItemID# : ") + txtProdCode->text() + QStringLiteral(" on Location : ") + location);
    // Listing again after the commit brings the recomputed balances into both the header and the
    // rows.
    listStock();
}

void frmStockCard::cmdCompute_Bal_Click()
{
    line(100);
    // A count inside the listed period stands: the balance is not computed over it.
    for (int r = 1; r < grdStock->Rows(); ++r)
        if (grdStock->TextMatrix(r, 1).trimmed() == QLatin1String("AD")) {
            ui::MsgBox(QStringLiteral("Program doesn't allow to Re-compute of stock.\nThere is Adjustments made w/in the specific range of Transaction."),
                       ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
            return;
        }
    const QString item = txtProdCode->text().trimmed();
    const QString location = cboLocation->Tag().trimmed();
    if (item.isEmpty() || location.isEmpty()) return;
    if (ui::MsgBox(QStringLiteral("This procedure may take some time. Do you still wish to continue?"), ui::Buttons::YesNo, ui::Icon::Question) !=
        ui::Answer::Yes)
        return;
    line(102);
    {
        ui::WaitCursor wait;
        db::Transaction t(Connection());
        // Starts at midnight, so the whole of the start date is included; the end date is not
        // passed. The location comes before the item here, the reverse of sp_Inv_UpdateBalance,
        // and as both are strings the compiler would not notice a swap.
        sp_Recompute_StockOnHand(Connection(), location, item, QDateTime(txtStartDate->date(), QTime(0, 0)));
        t.commit();
    }
    ui::MsgBox(QStringLiteral("Stock card balance update has been completed."), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
    listStock();
}

void frmStockCard::cmdPrint_Click()
{
    line(100);
    ui::WaitCursor wait;
    SaveUserLog(QStringLiteral("Click Print StockCard Report"));
    line(102);
    // The location, item and period the boxes hold at this moment.
    const QString location = cboLocation->Tag().trimmed(), item = txtProdCode->text().trimmed();
    const QDate start = txtStartDate->date(), end = txtEndDate->date();
    // The values are passed by position, and the two reports differ: the tabular one takes the
    // item second and the dates as text, the other takes the dates as QDate values and the item
    // last.
    if (chkTabular->isChecked())
        OpenMainReport(modTools::GetReportPath(QStringLiteral("StockCardReport.rpt")),
                       QVariantList{location, item, start.toString(kDate), end.toString(kDate)});
    else
        OpenMainReport(modTools::GetReportPath(QStringLiteral("rptStockCard.rpt")), QVariantList{location, start, end, item});
    line(104);
    ShowReportViewer(false, QStringLiteral("Stock Card"));
}

void frmStockCard::cmdSummary_Click()
{
    line(100);
    // The boxes as they stand: the item, location and period, and the header's figures.
    const QDate start = txtStartDate->date(), end = txtEndDate->date();
    frmStockCardSummary summary(this);
    summary.setWindowTitle(txtProdName->text());
    summary.DateRange = start.toString(kDate) + QStringLiteral(" to ") + end.toString(kDate);
    summary.LocationID = cboLocation->Tag().trimmed();
    summary.ItemID = txtProdCode->text().trimmed();
    summary.StartDate = start;
    summary.EndDate = end;
    summary.Location = cboLocation->currentText();
    summary.ProductCode = txtProdCode->text();
    summary.ProductName = txtProdName->text();
    // This text ends on the day after the end date: 05/01/2024 to 05/31/2024 gives
    // 05/01/2024-06/01/2024, while DateRange above keeps 05/31/2024.
    summary.ReportPeriod = start.toString(kDate) + QLatin1Char('-') + end.addDays(1).toString(kDate);
    summary.StockOnHand = txtOnHand->text();
    summary.Packing = txtAveCons->text();
    summary.AverageCost = txtAveCost->text();
    summary.ListCost = txtListCost->text();
    line(102);
    // The fields above must be filled before loading, because the summary's Form_Load reads the
    // location, item, dates and title from them. If loading fails, the dialog is not opened.
    if (!summary.load()) return;
    ui::current().execModal(&summary);
    // The summary's own Print and Close buttons already unload it, so this covers a dialog that
    // ended in another way.
    if (!summary.isUnloaded()) summary.unload();
}

void frmStockCard::cmdClose_Click()
{
    unload();
}
