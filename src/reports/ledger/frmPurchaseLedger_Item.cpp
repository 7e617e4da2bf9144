/*
 * Prints a report on one item over a period, with ReportType choosing between the purchase ledger
 * (1) and the stock movement list (2). The item code goes through m_item, whose search depends on
 * the same ReportType, and the print button reads the code box directly. Only the stock list runs
 * a fill step first and may cover all locations.
 */
#include "reports/ledger/frmPurchaseLedger_Item.h"

#include "records/clsItem.h"
#include "records/clsItemMaster.h"
#include "report/Report.h"
#include "server/procs/reports/LedgerReportProcs.h"
#include "ui/Ui.h"

INV_REGISTER_WINDOW(frmPurchaseLedger_Item)

using reports::usDate;

frmPurchaseLedger_Item::frmPurchaseLedger_Item(QWidget* parent) : QDialog(parent), reports::ReportWindow(this)
{
    setupUi(this);
    wireHandlers();
    setEscapeButton(cmdOptions_1);   // Cancel
    useEntryKeys();
    noValidation(cmdOptions_1);
    // The ledger looks among the items of the chosen stock room, the stock list among all.
    m_item.emplace(*txtItemCode, *txtItemName, [this](const QString& typed, QString& code, QString& name) {
        // ReportType is read at each search, not when the lookup is built, because the opener can
        // set it only after the constructor has run.
        if (ReportType != 1) return reports::CodeLookup::itemMaster()(typed, code, name);
        clsItem item;
        // On a miss code and name are left as they came in.
        if (!item.SearchItem(typed, cboLocation->Text(), cboLocation->Tag(), false, QString())) return false;
        code = item.ItemID;
        // An item without a master record still counts as found, with an empty name.
        name = item.ItemMaster() ? item.ItemMaster()->ItemName : QString();
        return true;
    });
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

void frmPurchaseLedger_Item::txtItemCode_GotFocus() { m_item->gotFocus(); }

void frmPurchaseLedger_Item::txtItemCode_Validate(bool& Cancel) { m_item->validate(Cancel); }

void frmPurchaseLedger_Item::cmdSearch_Click()
{
    line(100);
    m_item->search();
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
    // An empty code or a start after the end prints an empty report.
    const QString item = txtItemCode->text().trimmed();
    // Ticking the box has effect for the stock list alone; the ledger always asks for a chosen
    // stock room.
    const bool all = ReportType == 2 && chkAll->isChecked();
    const QString location = all ? QStringLiteral("%") : locationId(*cboLocation);
    if (location.isEmpty()) {
        cboLocation->setFocus();
        return;
    }
    const QDate first = dtpPeriod_0->date(), last = dtpPeriod_1->date();
    line(102);
    reports::PrintJob job;
    // Both templates take the same four values in this order, with "%" as the location when all
    // are wanted.
    const QVariantList values{item, usDate(first), usDate(last), location};
    if (ReportType == 1) {
        job.report = {QStringLiteral("rptSubsidiaryLedger_All_items.rpt"), values, {}};
        job.caption = QStringLiteral("Purchase Subsidiary Ledger");
    } else if (ReportType == 2) {
        // The fill gets the day after the picked end, while the template gets the end itself: for
        // 1 to 31 May the procedure receives 1 May and 1 June.
        job.fill = [item, location, first, last](db::Connection& run, reports::RunProgress&) {
            sp_Inv_ItemLedgerReport(run, report::sessionKey(), item, location, first, last.addDays(1));
        };
        job.report = {QStringLiteral("MasterInvListPerItem.rpt"), values, {}};
        job.caption = QStringLiteral("Master Inventory List Per Item");
    } else {
        // Any ReportType other than 1 or 2, the initial 0 included, ends here without printing.
        return;
    }
    job.groupTree = true;
    line(104);
    print(job);
}
