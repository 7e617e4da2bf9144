#include "reports/frmSummaryMasterInvList.h"

#include "report/Report.h"
#include "reporting/ReportServices.h"
#include "server/procs/reports/StockReportProcs.h"
#include "startup/modInventory.h"

INV_REGISTER_WINDOW(frmSummaryMasterInvList)

frmSummaryMasterInvList::frmSummaryMasterInvList(QWidget* parent) : QDialog(parent), reports::ReportWindow(this)
{
    setupUi(this);
    wireHandlers();
    // Cancel is the cancel button: Esc presses it, turning the export offer on as its click does.
    setEscapeButton(cmdOptions_1);
    useEntryKeys();
}

void frmSummaryMasterInvList::Form_Load()
{
    line(100);
    loadStockRooms(*cboLocation);
    dtpReportDate->setDate(QDate::currentDate());
}

void frmSummaryMasterInvList::cboLocation_Change() { locationChanged(*cboLocation); }

void frmSummaryMasterInvList::cboLocation_Validate(bool& Cancel) { validateLocation(*cboLocation, Cancel); }

void frmSummaryMasterInvList::cmdOptions_Click(int Index)
{
    line(100);
    // Either button turns the export offer on for every report opened afterwards in this run.
    modInventory::gblnExportReport = true;
    if (Index != 0) {
        unload();
        return;
    }
    const QDate first(dtpReportDate->date().year(), dtpReportDate->date().month(), 1);
    const QDate next = first.addMonths(1);
    line(102);
    reports::PrintJob job;
    job.fill = [first, next](db::Connection& run, reports::RunProgress& progress) {
        sp_Inv_SummaryPerLocation(run, report::sessionKey(), first, next, progress);
    };
    job.report = {QStringLiteral("ReportSummaryPerLocation.rpt"), {reports::usDate(first), reports::usDate(next)}, {}};
    job.caption = QStringLiteral("Summary Per Location");
    job.groupTree = true;
    // The window's own question comes while the viewer already shows the report.
    job.askExport = true;
    job.exportAt = reports::PrintJob::ExportAt::AfterViewer;
    // The template's name and the day, one file a day: a second export that day replaces it.
    job.exportFileName = QStringLiteral("ReportSummaryPerLocation%1.xlsx").arg(QDate::currentDate().toString(QStringLiteral("MMddyyyy")));
    line(104);
    print(job);
}
