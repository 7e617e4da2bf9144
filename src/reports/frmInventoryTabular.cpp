/*
 * Prints the stock movement of one location and item class between two dates. Form_Load fills both
 * lists and sets the dates; cmdOptions_Click packs the choices into a job whose fill step rebuilds
 * this session's rows in the work table, while the class goes to the template as a parameter and
 * plays no part in the fill.
 */
#include "reports/frmInventoryTabular.h"

#include "report/Report.h"
#include "server/procs/reporting/ReportWorkTables.h"
#include "server/procs/reports/StockReportProcs.h"
#include "startup/ListLoaders.h"
#include "startup/modInventory.h"

INV_REGISTER_WINDOW(frmInventoryTabular)

frmInventoryTabular::frmInventoryTabular(QWidget* parent) : QDialog(parent), reports::ReportWindow(this)
{
    setupUi(this);
    wireHandlers();
    setEscapeButton(cmdOptions_1);   // Cancel
    useEntryKeys();
}

void frmInventoryTabular::Form_Load()
{
    line(100);
    loadStockRooms(*cboLocation);
    modInventory::LoadItemClass(*cboClass);
    const QDate today = QDate::currentDate();
    for (QDateEdit* d : {dpStart, dpEnd}) {
        // The latest date allowed is fixed when the form loads, from the workstation's clock.
        d->setMaximumDate(today);
        d->setDate(today);
    }
    if (ReportType == 1) setWindowTitle(QStringLiteral("Inventory Report Tabular"));
}

void frmInventoryTabular::cboLocation_Change() { locationChanged(*cboLocation); }

void frmInventoryTabular::cboLocation_Validate(bool& Cancel) { validateLocation(*cboLocation, Cancel); }

void frmInventoryTabular::cmdOptions_Click(int Index)
{
    line(100);
    if (Index != 0) {
        unload();
        return;
    }
    // ReportType starts at 0, so the opener must set it to 1 or the print button does nothing.
    if (ReportType != 1) return;
    const QDate start = dpStart->date(), end = dpEnd->date();
    const QString location = locationId(*cboLocation);
    if (location.isEmpty()) {
        cboLocation->setFocus();
        return;
    }
    line(102);
    reports::PrintJob job;
    job.fill = [location, start, end](db::Connection& run, reports::RunProgress&) {
        // Clearing comes before the insert, or rows of an earlier run under the same session key
        // would mix with the new ones.
        server::clearReportRows(run, QStringLiteral("tbInvRptMasterInvList"), report::sessionKey());
        // The upper bound is the day after the chosen end, so that the end day itself counts: 1 to
        // 31 March is passed as 1 March and 1 April. The heading below still gets 31 March.
        sp_Inv_InsertMasterInventoryList(run, report::sessionKey(), location, start, end.addDays(1));
    };
    // The class's name as the heading takes it: its first 90 characters.
    const QString className = cboClass->Text().left(90).trimmed();
    job.report = {QStringLiteral("InventoryReportTabular.rpt"),
                  {reports::usDate(start), reports::usDate(end), location, cboClass->BoundText().trimmed(), className,
                   locationName(*cboLocation)},
                  {}};
    job.caption = QStringLiteral("Inventory Report");
    line(104);
    print(job);
}
