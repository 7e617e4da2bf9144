/*
 * Prints the master inventory list of one location or of all special areas, over a span taken from
 * two date pickers. The check boxes and options settle which of three templates is used and keep
 * each other consistent as they are clicked; cmdOptions_Click then checks the period and the
 * location, looks up whether a list was posted, and builds a job whose fill step depends on the
 * special areas box.
 */
#include "reports/frmMasterInvList.h"

#include "report/Report.h"
#include "server/procs/reporting/ReportWorkTables.h"
#include "server/procs/reports/StockReportProcs.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"

INV_REGISTER_WINDOW(frmMasterInvList)

using namespace modInventory;

frmMasterInvList::frmMasterInvList(QWidget* parent) : QDialog(parent), reports::ReportWindow(this)
{
    setupUi(this);
    wireHandlers();
    setEscapeButton(cmdOptions_1);   // Cancel
    useEntryKeys();
}

void frmMasterInvList::Form_Load()
{
    line(100);
    loadStockRooms(*cboLocation);
    dtpPeriod_0->setDate(QDate::currentDate());
    dtpPeriod_1->setDate(QDate::currentDate());
}

void frmMasterInvList::cboLocation_Change() { locationChanged(*cboLocation); }

void frmMasterInvList::cboLocation_Validate(bool& Cancel) { validateLocation(*cboLocation, Cancel); }

void frmMasterInvList::chkSpecialAreas_Click()
{
    line(100);
    if (chkSpecialAreas->isChecked()) {
        // Text and Tag are emptied together, so that no single location stays behind while the
        // special areas are chosen.
        cboLocation->setText(QString());
        cboLocation->setTag(QString());
        cboLocation->setEnabled(false);
    } else {
        // Back to the pharmacy warehouse, whatever the list held before.
        cboLocation->setEnabled(true);
        cboLocation->setText(QStringLiteral("PHARMACY WAREHOUSE"));
        // Set after the text, so that this key has the last word over whatever the change of text
        // may set off.
        cboLocation->setTag(QStringLiteral("19"));
    }
}

void frmMasterInvList::chkBySupplier_Click()
{
    line(100);
    if (chkBySupplier->isChecked()) {
        // The supplier list takes neither filter, so both options are cleared and the frame is
        // disabled for as long as the box is ticked.
        optExZero->setChecked(false);
        optNegQty->setChecked(false);
    }
    Frame1->setEnabled(!chkBySupplier->isChecked());
}

// The two options exclude each other, and neither is chosen at first.
void frmMasterInvList::optExZero_Click()
{
    // Unticking leaves the other option alone, so both can be off, which selects the plain list.
    if (optExZero->isChecked()) optNegQty->setChecked(false);
}

void frmMasterInvList::optNegQty_Click()
{
    if (optNegQty->isChecked()) optExZero->setChecked(false);
}

void frmMasterInvList::cmdOptions_Click(int Index)
{
    line(100);
    if (Index != 0) {
        unload();
        return;
    }
    // The pickers show months but keep the day they hold: the span runs from the start day up to
    // the end day (not counted; the filtered list's short period ends the day before it).
    const QDate start = dtpPeriod_0->date();
    const QDate after = dtpPeriod_1->date();
    // With the pickers on 5 March and 5 April, after is 5 April and last is 4 April. The fill step
    // takes after as its bound, the posted lookup takes last, and the two period texts end on 5
    // April and 4 April.
    const QDate last = after.addDays(-1);
    if (!checkPeriod(start, after, true)) return;
    line(102);
    const bool special = chkSpecialAreas->isChecked();
    // The key stays empty for the special areas, and the test below lets that pass; for a single
    // location an empty key ends the click.
    const QString location = special ? QString() : locationId(*cboLocation);
    if (!special && location.isEmpty()) {
        cboLocation->setFocus();
        return;
    }
    db::Connection& c = Connection();
    QStringList areas;
    // No special area defined: the list is empty.
    if (special) areas = server::specialAreaLocations(c);
    line(104);
    // Looked up on the window's own connection before the job is built, because the mark is a
    // plain parameter of each template.
    const QString posted = server::masterListPosted(c, location, start, last) ? QStringLiteral("POSTED") : QString();
    const QString title = special ? QStringLiteral("Pharmacy Special Areas") : locationName(*cboLocation);
    const QString period = reports::usDate(start) + QStringLiteral(" to ") + reports::usDate(after);
    const QString shortPeriod = reports::usDate(start) + QStringLiteral(" to ") + reports::usDate(last);

    reports::PrintJob job;
    job.fill = [special, areas, location, start, after](db::Connection& run, reports::RunProgress&) {
        // The special areas go through a procedure of their own with the list of location keys,
        // and leave before the clearing and insert meant for a single location.
        if (special) {
            sp_Inv_ConsolidateSpecialAreas(run, report::sessionKey(), areas, start, after);
            return;
        }
        server::clearReportRows(run, QStringLiteral("tbInvRptMasterInvList"), report::sessionKey());
        sp_Inv_InsertMasterInventoryList(run, report::sessionKey(), location, start, after);
    };
    // The supplier box is tested first, so it wins over the two filter options.
    if (chkBySupplier->isChecked()) {
        job.report = {QStringLiteral("rptMasterInvList_Supplier.rpt"), {period, title, posted}, {}};
    } else if (optExZero->isChecked() || optNegQty->isChecked()) {
        // This template gets the location, the dates and both filters as 1 or 0, besides the
        // heading texts. It is also the one that shows the shorter period.
        job.report = {QStringLiteral("rptMasterInvList_Filtered.rpt"),
                      {location, reports::isoSlashDate(start), reports::isoSlashDate(after), optExZero->isChecked() ? 1 : 0,
                       optNegQty->isChecked() ? 1 : 0, Company, shortPeriod, title, posted},
                      {}};
    } else {
        job.report = {QStringLiteral("rptMasterInvList.rpt"), {period, title, posted}, {}};
    }
    job.caption = QStringLiteral("Master Inventory List");
    job.groupTree = true;
    job.askExport = gstrClientName != QLatin1String("GOVRT");
    job.exportAt = reports::PrintJob::ExportAt::AfterClose;
    line(106);
    print(job);
}
