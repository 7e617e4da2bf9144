/*
 * Prints one of two reports for a location, chosen by isKitCostReport. The formulary list covers a
 * whole month and has its rows filled by a procedure before the template prints; the kit cost
 * summary has no fill and hands its template just the location. The flag also decides on load
 * which controls show, and unloading resets it, so an opener has to set it before the window
 * loads.
 */
#include "reports/frmMasterInvListFormulary.h"

#include "report/Report.h"
#include "reporting/ReportServices.h"
#include "server/procs/reports/StockListProcs.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"

INV_REGISTER_WINDOW(frmMasterInvListFormulary)

frmMasterInvListFormulary::frmMasterInvListFormulary(QWidget* parent) : QDialog(parent), reports::ReportWindow(this)
{
    setupUi(this);
    wireHandlers();
    setEscapeButton(cmdOptions_1);   // Cancel
    useEntryKeys();
}

void frmMasterInvListFormulary::Form_Load()
{
    line(100);
    loadStockRooms(*cboLocation);
    dtpReportDate->setDate(QDate::currentDate());
    // The month belongs to the formulary list, All Locations to the kit cost summary.
    dtpReportDate->setVisible(!isKitCostReport);
    Label1_0->setVisible(!isKitCostReport);
    chkAll->setVisible(isKitCostReport);
}

// The next opening gets the formulary list unless its opener asks for the kit cost summary.
void frmMasterInvListFormulary::Form_Unload() { isKitCostReport = false; }

void frmMasterInvListFormulary::cboLocation_Change() { locationChanged(*cboLocation); }

void frmMasterInvListFormulary::cboLocation_Validate(bool& Cancel) { validateLocation(*cboLocation, Cancel); }

void frmMasterInvListFormulary::chkAll_Click() { cboLocation->setEnabled(!chkAll->isChecked()); }

void frmMasterInvListFormulary::cmdOptions_Click(int Index)
{
    line(100);
    if (Index != 0) {
        unload();
        return;
    }
    // A tick counts for the kit cost summary alone; the formulary list needs one real location.
    const bool all = isKitCostReport && chkAll->isChecked();
    const QString location = all ? QStringLiteral("%") : locationId(*cboLocation);
    if (location.isEmpty()) {
        cboLocation->setFocus();
        return;
    }
    line(102);
    reports::PrintJob job;
    job.groupTree = true;
    if (isKitCostReport) {
        job.report = {QStringLiteral("KitCostSummary.rpt"), {location}, {}};
        job.caption = QStringLiteral("Kit Cost Summary");
    } else {
        // Whatever day is picked, its whole month is listed: 17 February 2024 gives a start of 1
        // February, a next of 1 March and a heading that ends on 29 February. Stepping back one
        // day from next spares any table of month lengths.
        const QDate start(dtpReportDate->date().year(), dtpReportDate->date().month(), 1);
        const QDate next = start.addMonths(1);
        const QString period = reports::usDate(start) + QStringLiteral(" to ") + reports::usDate(next.addDays(-1));
        // The fill works on copies, so it does not read the controls while running. It gets next,
        // one day past the end shown in the heading.
        job.fill = [location, start, next](db::Connection& run, reports::RunProgress&) {
            sp_Inv_MasterInventoryListFormulary(run, report::sessionKey(), start, next, location);
        };
        job.report = {QStringLiteral("rptMasterInvList_Formulary.rpt"), {period, locationName(*cboLocation)}, {}};
        job.caption = QStringLiteral("Master Inventory List");
    }
    line(104);
    print(job);
}
