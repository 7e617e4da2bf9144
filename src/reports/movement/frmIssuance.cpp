/*
 * Prints one of several stock reports for a source location and a period, chosen by ReportOption.
 * Form_Load fills both location lists and sets the title, so ReportOption must be set before it
 * runs. cmdOK_Click checks the location and the period, then builds a job whose template and
 * values depend on the option. The caption and the export offer are added at the end for whichever
 * report was chosen.
 */
#include "reports/movement/frmIssuance.h"

#include "report/Report.h"
#include "server/procs/reports/MovementReportProcs.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"

INV_REGISTER_WINDOW(frmIssuance)

using namespace modInventory;
using reports::usDate;

frmIssuance::frmIssuance(QWidget* parent) : QDialog(parent), reports::ReportWindow(this)
{
    setupUi(this);
    wireHandlers();
    setEscapeButton(cmdCancel);   // Cancel
    useEntryKeys();
}

void frmIssuance::Form_Load()
{
    line(100);
    loadStockRooms(*cboLocation);
    line(102);
    loadAllLocations(*cboTargetLocation);
    dtpPeriod_0->setDate(QDate::currentDate());
    dtpPeriod_1->setDate(QDate::currentDate());
    chkExpired->setVisible(true);
    switch (ReportOption) {
    case 1: setWindowTitle(QStringLiteral("Summary of Issuances")); break;
    case 4: setWindowTitle(QStringLiteral("Purchase Subsidiary Ledger (Emergency Purchase)")); break;
    case 5: setWindowTitle(QStringLiteral("Summary of Issuances By Item")); break;
    case 6: setWindowTitle(QStringLiteral("Report Physical Count")); break;
    default: break;
    }
}

void frmIssuance::cboLocation_Change() { locationChanged(*cboLocation); }

void frmIssuance::cboLocation_Validate(bool& Cancel) { validateLocation(*cboLocation, Cancel); }

void frmIssuance::cboTargetLocation_Change() { locationChanged(*cboTargetLocation); }

// The common location check runs first, and its refusal ends the handler. Only a target that
// passes is compared with the source, because stock issued from a location to itself is not
// accepted here.
void frmIssuance::cboTargetLocation_Validate(bool& Cancel)
{
    line(100);
    validateLocation(*cboTargetLocation, Cancel, false);
    if (Cancel) return;
    if (locationId(*cboTargetLocation) == locationId(*cboLocation)) {
        ui::MsgBox(QStringLiteral("Invalid Target Location..."), ui::Buttons::OK, ui::Icon::Critical);
        Cancel = true;
    }
}

void frmIssuance::cmdCancel_Click() { unload(); }

// With neither the retail nor the consumption option chosen the result is "A", so the letter is
// never empty.
QString frmIssuance::scope() const
{
    if (optRetail->isChecked()) return QStringLiteral("Y");
    if (optConsumption->isChecked()) return QStringLiteral("N");
    return QStringLiteral("A");
}

void frmIssuance::cmdOK_Click()
{
    line(100);
    const QString source = locationId(*cboLocation);
    if (source.isEmpty()) {
        cboLocation->setFocus();
        return;
    }
    const QDate first = dtpPeriod_0->date(), last = dtpPeriod_1->date();
    if (!reports::ReportWindow::checkPeriod(first, last, false)) return;
    line(102);
    // Several templates get the day after the period as their end: a last day of 31 January goes
    // out as 1 February. The period text for the reader keeps 31 January.
    const QString start = usDate(first), end = usDate(last), dayAfter = usDate(last.addDays(1));
    const QString name = locationName(*cboLocation);
    const QString period = start + QStringLiteral(" to ") + end;
    const QString letter = scope();
    reports::PrintJob job;
    // A subreport does not take over the values of its main report, so the filters are listed
    // again for it. The location name and the period text go to the main report alone. Whoever
    // changes a filter must change both lists.
    switch (ReportOption) {
    case 1:
        if (chkExpired->isChecked()) {
            const bool unpostedOnly = gstrClientName == QLatin1String("GOVRT");
            // The values are captured by copy, so the stored step does not depend on the locals of
            // this handler. Its end date is last.addDays(1), the same day that the template gets
            // as dayAfter.
            job.fill = [source, first, last, unpostedOnly](db::Connection& run, reports::RunProgress&) {
                sp_Inv_IssuanceReport(run, report::sessionKey(), source, first, last.addDays(1), unpostedOnly);
            };
            job.report = {QStringLiteral("rptIssuance_Expired.rpt"),
                          {source, start, dayAfter, letter, name, period},
                          {{QStringLiteral("IssuanceSummary"), {source, start, dayAfter, letter}}}};
        } else {
            // The detailed summary takes the end day itself (its template adds the day).
            job.report = {QStringLiteral("SummaryOfIssuancesDetailed.rpt"),
                          {source, start, end, letter, name, period},
                          {{QStringLiteral("SUMMARY"), {source, start, end, letter}}}};
        }
        break;
    case 4:
        job.report = {QStringLiteral("rptSubsidiaryLedger_Supplier_EP.rpt"),
                      {start, end, source},
                      {{QStringLiteral("InvoiceSummary"), {start, end, source}}}};
        break;
    case 5:
        job.report = {QStringLiteral("SummaryOfIssuancesByItem.rpt"),
                      {source, start, dayAfter, letter, name, period},
                      {{QStringLiteral("SUMMARY"), {source, start, dayAfter, letter}}}};
        break;
    case 6:
        // This template takes the dates as date values, where the other reports here get them as
        // text.
        job.report = {QStringLiteral("rptPhysicalCountOldFormat.rpt"), {source.trimmed(), first, last}, {}};
        break;
    case 7:
        job.report = {QStringLiteral("SummaryOfIssuancesClassification.rpt"),
                      {source, start, dayAfter, letter, name, period},
                      {{QStringLiteral("SUMMARY"), {source, start, dayAfter, letter}}}};
        break;
    case 8: {
        // No target chosen: "0", which names none.
        QString target = locationId(*cboTargetLocation);
        if (target.isEmpty()) target = QStringLiteral("0");
        job.report = {QStringLiteral("SummaryOfIssuancesByItem_targetloc.rpt"),
                      {source, start, dayAfter, letter, name, period, target},
                      {{QStringLiteral("SUMMARY"), {source, start, dayAfter, letter, target}}}};
        break;
    }
    case 9:
        // Only the start counts here, though the whole period is checked.
        job.report = {QStringLiteral("Report_NonMovingInventoryItem.rpt"), {source, start, Address1, name}, {}};
        break;
    // An option without a report, such as 2 or 3, prints nothing and leaves the window open.
    default:
        return;
    }
    // Form_Load sets no title for options 7, 8 and 9, so these print under the title the window
    // already has.
    job.caption = windowTitle();
    job.groupTree = true;
    job.askExport = true;
    line(104);
    print(job);
}
