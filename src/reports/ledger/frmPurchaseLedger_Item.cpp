#include "reports/ledger/frmPurchaseLedger_Item.h"

#include "AppError.h"
#include "records/clsItem.h"
#include "records/clsItemMaster.h"
#include "report/Report.h"
#include "server/procs/LedgerReportProcs.h"
#include "ui/Ui.h"

INV_REGISTER_WINDOW(frmPurchaseLedger_Item)

using reports::usDate;

frmPurchaseLedger_Item::frmPurchaseLedger_Item(QWidget* parent) : QDialog(parent), reports::ReportWindow(this)
{
    setupUi(this);
    wireHandlers();
    useEntryKeys();
    noValidation(cmdOptions_1);
}

void frmPurchaseLedger_Item::Form_Load()
{
    line(100);
    if (ReportType == 2) chkAll->setVisible(true);
    const QDate today = QDate::currentDate();
    dtpPeriod_0->setDate(today);
    dtpPeriod_1->setDate(today);
    loadStockRooms(*cboLocation);
    dtpReportDate->setDate(today);
}

void frmPurchaseLedger_Item::txtItemCode_GotFocus() { txtItemCode->selectAll(); }

bool frmPurchaseLedger_Item::searchItem()
{
    if (txtItemCode->text().trimmed().isEmpty()) {
        txtItemName->clear();
        return true;
    }
    try {
        if (ReportType == 1) {
            // Among the items of the chosen location.
            clsItem item;
            if (!item.SearchItem(txtItemCode->text(), cboLocation->Text(), cboLocation->Tag(), false, QString())) return false;
            txtItemCode->setText(item.ItemID);
            txtItemName->setText(item.ItemMaster() ? item.ItemMaster()->ItemName : QString());
        } else {
            clsItemMaster item;
            if (!item.SearchItem(txtItemCode->text())) return false;
            txtItemCode->setText(item.ItemID);
            txtItemName->setText(item.ItemName);
        }
        return true;
    } catch (const ui::ProgramEnded&) {
        throw;
    } catch (const AppError& e) {
        ui::MsgBox(e.description());
        return true;
    }
}

void frmPurchaseLedger_Item::txtItemCode_Validate(bool& Cancel)
{
    if (!searchItem()) Cancel = true;
}

void frmPurchaseLedger_Item::cmdSearch_Click()
{
    line(100);
    searchItem();
}

void frmPurchaseLedger_Item::cboLocation_Change() { locationChanged(*cboLocation); }

void frmPurchaseLedger_Item::cboLocation_Validate(bool& Cancel) { validateLocation(*cboLocation, Cancel); }

void frmPurchaseLedger_Item::chkAll_Click() { cboLocation->setEnabled(!chkAll->isChecked()); }

void frmPurchaseLedger_Item::cmdOptions_Click(int Index)
{
    line(100);
    if (Index != 0) {
        unload();
        return;
    }
    const QString item = txtItemCode->text().trimmed();
    if (item.isEmpty()) {
        ui::MsgBox(QStringLiteral("Please select an item."), ui::Buttons::OK, ui::Icon::Information);
        txtItemCode->setFocus();
        return;
    }
    const bool all = ReportType == 2 && chkAll->isChecked();
    const QString location = all ? QStringLiteral("%") : locationId(*cboLocation);
    if (location.isEmpty()) {
        cboLocation->setFocus();
        return;
    }
    const QDate first = dtpPeriod_0->date(), last = dtpPeriod_1->date();
    if (!checkPeriod(first, last, true)) return;
    line(102);
    reports::PrintJob job;
    const QVariantList values{item, usDate(first), usDate(last), location};
    if (ReportType == 1) {
        job.report = {QStringLiteral("rptSubsidiaryLedger_All_items.rpt"), values, {}};
        job.caption = QStringLiteral("Purchase Subsidiary Ledger");
    } else if (ReportType == 2) {
        job.fill = [item, location, first, last](db::Connection& run, reports::RunProgress&) {
            sp_Inv_ItemLedgerReport(run, report::sessionKey(), item, location, first, last.addDays(1));
        };
        job.report = {QStringLiteral("MasterInvListPerItem.rpt"), values, {}};
        job.caption = QStringLiteral("Master Inventory List Per Item");
    } else {
        return;
    }
    job.groupTree = true;
    line(104);
    print(job);
}
