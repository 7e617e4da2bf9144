/*
 * Prints one list for several stock rooms and a single month. Form_Load puts the rooms in the list
 * with their keys attached; cmdOptions_Click collects the keys and names of the selected ones,
 * widens the chosen date to its whole month and passes the keys to the fill step and the names to
 * the heading.
 */
#include "reports/frmMasterInvConsolidated.h"

#include "report/Report.h"
#include "server/procs/reports/StockReportProcs.h"
#include "reporting/ReportServices.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"

#include <QListWidget>

INV_REGISTER_WINDOW(frmMasterInvConsolidated)

frmMasterInvConsolidated::frmMasterInvConsolidated(QWidget* parent) : QDialog(parent), reports::ReportWindow(this)
{
    setupUi(this);
    wireHandlers();
    setEscapeButton(cmdOptions_1);   // Cancel
    // No entry keys: a list and a month only.
}

void frmMasterInvConsolidated::Form_Load()
{
    line(100);
    dtpReportDate->setDate(QDate::currentDate());
    // Every stock room, at every site: the keys ride as the rows' data, whatever their length.
    QList<std::pair<QString, QString>> rooms = server::stockRooms(modInventory::Connection());
    // Emptied first, so that loading again does not list the rooms twice.
    lstLocation->clear();
    for (const auto& [id, name] : rooms) {
        auto* item = new QListWidgetItem(name.trimmed(), lstLocation);
        item->setData(Qt::UserRole, id);
    }
}

void frmMasterInvConsolidated::cmdOptions_Click(int Index)
{
    line(100);
    if (Index != 0) {
        unload();
        return;
    }
    // No location chosen: nothing to print, and nothing is said.
    const QStringList locations = selectedKeys(*lstLocation);
    if (locations.isEmpty()) return;
    // The day held by the picker does not matter. 17 February 2024 gives 1 February as first and 1
    // March as next; the fill step gets these two, while the period text ends one day before next,
    // on 29 February.
    const QDate first(dtpReportDate->date().year(), dtpReportDate->date().month(), 1);
    const QDate next = first.addMonths(1);
    const QString period = reports::usDate(first) + QStringLiteral(" to ") + reports::usDate(next.addDays(-1));
    const QString chosen = names(*lstLocation);
    line(102);
    reports::PrintJob job;
    job.fill = [locations, first, next](db::Connection& run, reports::RunProgress&) {
        sp_Inv_MasterInvConsolidated(run, report::sessionKey(), locations, first, next);
    };
    // The two templates take the same two texts in opposite order: names then period for type 2,
    // period then names for the other. Parameters go by position, so exchanging them would swap
    // the headings.
    if (ReportType == 2)
        job.report = {QStringLiteral("rptMasterInvConsolidated_PerClassification.rpt"), {chosen, period}, {}};
    else
        job.report = {QStringLiteral("rptMasterInvConsolidated.rpt"), {period, chosen}, {}};
    job.caption = QStringLiteral("Master Inventory List (Consolidated)");
    job.groupTree = true;
    job.askExport = true;
    job.exportFolder = modInventory::ExportedDocumentsFolder();
    line(104);
    print(job);
}
