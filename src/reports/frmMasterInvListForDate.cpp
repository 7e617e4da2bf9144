/*
 * Gathers a location and a period and turns them into one of three print jobs, picked by
 * ReportType: 1 and 2 give the monitoring reports, other values the master list. The print button
 * checks the inputs and builds a reports::PrintJob. Where the report needs prepared rows, the job
 * also carries a fill step working under report::sessionKey(). The opener sets ReportType through
 * the property; unloading puts it back to 0, so each opening for a monitoring report must set it
 * anew.
 */
#include "reports/frmMasterInvListForDate.h"

#include "report/Report.h"
#include "reporting/ReportServices.h"
#include "server/procs/reporting/ReportWorkTables.h"
#include "server/procs/reports/StockListProcs.h"
#include "server/procs/reports/StockReportProcs.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"

INV_REGISTER_WINDOW(frmMasterInvListForDate)

using namespace modInventory;

frmMasterInvListForDate::frmMasterInvListForDate(QWidget* parent) : QDialog(parent), reports::ReportWindow(this)
{
    setupUi(this);
    wireHandlers();
    setEscapeButton(cmdOptions_1);   // Cancel
    useEntryKeys();
    connect(dtpReportDate, &QDateEdit::editingFinished, this, [this] { applyPeriodRule(); });
    connect(dtpEndDate, &QDateEdit::editingFinished, this, [this] { applyPeriodRule(); });
}

void frmMasterInvListForDate::Form_Load()
{
    line(100);
    loadStockRooms(*cboLocation);
    dtpReportDate->setDate(QDate::currentDate());
    dtpEndDate->setDate(QDate::currentDate());
    chkAllLocations->setVisible(ReportType != 0);
}

// Repeats the test of Form_Load, so a ReportType set after loading still shows or hides the box.
void frmMasterInvListForDate::Form_Activate() { chkAllLocations->setVisible(ReportType != 0); }

// The next opening prints the master list unless its opener asks for a monitoring report.
void frmMasterInvListForDate::Form_Unload() { ReportType = 0; }

void frmMasterInvListForDate::cboLocation_Change() { locationChanged(*cboLocation); }

void frmMasterInvListForDate::cboLocation_Validate(bool& Cancel) { validateLocation(*cboLocation, Cancel); }

// The list is disabled but not cleared, so its choice counts again once the box is unchecked.
void frmMasterInvListForDate::chkAllLocations_Click() { cboLocation->setEnabled(!chkAllLocations->isChecked()); }

// A start after the end becomes the end: the list covers that one day.
void frmMasterInvListForDate::applyPeriodRule()
{
    // With a start of 10 March and an end of 5 March the start becomes 5 March; the end itself
    // stays as picked.
    if (dtpReportDate->date() > dtpEndDate->date()) dtpReportDate->setDate(dtpEndDate->date());
}

void frmMasterInvListForDate::cmdOptions_Click(int Index)
{
    line(100);
    if (Index != 0) {
        unload();
        return;
    }
    applyPeriodRule();
    const QDate start = dtpReportDate->date();
    const QDate end = dtpEndDate->date();
    // The fill procedures get the day after the end, the templates the end itself: for an end of
    // 31 January the fills get 1 February.
    const QDate after = end.addDays(1);
    // The tick counts for the monitoring reports alone, since the master list hides the box.
    const bool all = ReportType != 0 && chkAllLocations->isChecked();
    const QString location = all ? QString() : locationId(*cboLocation);
    if (!all && location.isEmpty()) {
        cboLocation->setFocus();
        return;
    }
    line(102);
    reports::PrintJob job;
    job.groupTree = true;
    if (ReportType == 1) {
        job.report = {QStringLiteral("PRPOMonitoring.rpt"), {reports::usDate(start), reports::usDate(end), all ? QStringLiteral("X") : location}, {}};
        job.caption = QStringLiteral("PR and PO Monitoring");
    } else if (ReportType == 2) {
        // Either the id of each stock room or a list of one, so the loop in the fill serves both
        // cases. The ids are read here, before the job is printed.
        const QStringList locations = all ? [] {
            QStringList ids;
            for (const auto& [id, name] : server::stockRooms(Connection())) ids << id;
            return ids;
        }() : QStringList{location};
        job.fill = [locations, start, after](db::Connection& run, reports::RunProgress& progress) {
            // Clearing stands before the loop because the insert runs once per location; inside
            // it, each pass would drop the rows of the locations before.
            server::clearReportRows(run, QStringLiteral("tbInvRptMasterInvList"), report::sessionKey());
            for (const QString& id : locations) {
                progress.check();
                sp_Inv_InsertMasterInventoryList(run, report::sessionKey(), id, start, after);
            }
        };
        job.report = {QStringLiteral("InventoryMonitoringSummary.rpt"),
                      {reports::usDate(start), reports::usDate(end), all ? QStringLiteral("%") : location}, {}};
        job.caption = QStringLiteral("Inventory Monitoring Summary");
    } else {
        // The mode is read before the opening sets it back to 0.
        const short mode = gintReportMode;
        const bool final = gstrClientName == QLatin1String("ZEV") && mode == 1;
        job.fill = [final, location, start, after](db::Connection& run, reports::RunProgress&) {
            if (final) {
                // The snapshot of the period comes first, as the final list is drawn from it.
                sp_Inv_BackUptbinvMaster(run, location, start, after);
                sp_Inv_MasterInventoryListFormularyFinal(run, report::sessionKey(), location, start, after);
            } else {
                sp_Inv_MasterInventoryListFormulary(run, report::sessionKey(), start, after, location);
            }
        };
        QString file = QStringLiteral("rptMasterInvList_Formulary.rpt");
        // The switch decides the template alone; the fill above does not read it. Mode 2 shares
        // the fill of the plain list and differs from it by its template.
        if (GetSwitch(QStringLiteral("69"))) {
            if (mode == 1 && gstrClientName == QLatin1String("ZEV")) file = QStringLiteral("rptMasterInvList_FormularyFINAL.rpt");
            else if (mode == 2) file = QStringLiteral("rptMasterInvList_Formulary_NEG.rpt");
        }
        job.report = {file, {reports::usDate(start) + QStringLiteral(" to ") + reports::usDate(end), locationName(*cboLocation)}, {}};
        job.caption = QStringLiteral("Master Inventory List");
    }
    line(104);
    print(job);
}
