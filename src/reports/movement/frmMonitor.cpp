/*
 * Prints the inventory monitoring report and a group of related reports, chosen by WhatReport.
 * Form_Load fills the lists and shows only the controls that the report and the site use, so
 * WhatReport and Overstock must be set before it runs. cmdOK_Click checks the classification, the
 * period and the location in that order, then builds the job itself or, for report 1, leaves it to
 * monitoringJob. Overstock is cleared after printing and on closing, so that it does not carry
 * over to the next use.
 */
#include "reports/movement/frmMonitor.h"

#include "AppError.h"
#include "report/Report.h"
#include "reporting/ReportServices.h"
#include "server/procs/reports/MovementReportProcs.h"
#include "startup/ListLoaders.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"

#include <QLocale>

INV_REGISTER_WINDOW(frmMonitor)

using namespace modInventory;
using reports::usDate;

frmMonitor::frmMonitor(QWidget* parent) : QDialog(parent), reports::ReportWindow(this)
{
    setupUi(this);
    wireHandlers();
    setEscapeButton(cmdCancel);   // Cancel
    useEntryKeys();
}

void frmMonitor::Form_Load()
{
    line(100);
    // The subclass controls serve one site and report 1 only, so their list is not read from the
    // database in other cases.
    if (gstrClientName == QLatin1String("TOXY") && WhatReport == 1) {
        frameSubClass->setVisible(true);
        chkSubClass->setVisible(true);
        LoadSubClass();
    }
    line(102);
    loadStockRooms(*cboLocation);
    LoadItemClass(*cboClassification);
    // The tag follows the chosen key and is renewed when the box is validated. cmdOK_Click does
    // not read it but asks chosenKey again.
    cboClassification->setTag(chosenKey(*cboClassification));
    dtpPeriod_0->setDate(QDate::currentDate());
    dtpPeriod_1->setDate(QDate::currentDate());
    frmDate->setVisible(true);
    frmClassification->setVisible(true);
    chkAllLocation->setVisible(false);
    line(104);
    switch (WhatReport) {
    case 1:
        chkAllLocation->setVisible(gclsSwitches.EnableInventoryMonitoringAllLocations());
        if (gstrClientName == QLatin1String("TIRQ")) {
            chkExclude->setVisible(true);
            chkExclude->setChecked(true);
        }
        setWindowTitle(QStringLiteral("Inventory Monitoring Report"));
        break;
    case 2: setWindowTitle(QStringLiteral("Inventory Master Report")); break;
    case 9:
        setWindowTitle(QStringLiteral("Top Supplier"));
        frmClassification->setVisible(false);
        break;
    case 10:
        setWindowTitle(QStringLiteral("Undelivered Items Report"));
        chkAllLocation->setVisible(true);
        frmClassification->setVisible(false);
        break;
    default: break;
    }
    // The hidden dates keep today's value, so the period check in cmdOK_Click still has a valid
    // period to work on.
    if (Overstock == 1 || Overstock == 2) frmDate->setVisible(false);
}

// A value of 1 or 2 left behind would hide the dates the next time the window loads.
void frmMonitor::Form_Unload() { Overstock = 0; }

// A failed load is shown as a message and Form_Load goes on without the list. The order of the
// handlers matters: ProgramEnded is passed on first, so that the end of the program is not taken
// for a load error, and AppError comes before the general case to show its own description.
void frmMonitor::LoadSubClass()
{
    try {
        cboSubClass->setRowSource(sp_Inv_ActiveSubClasses(Connection()), QStringLiteral("SubClassDesc"), QStringLiteral("SubClassID"));
    } catch (const ui::ProgramEnded&) {
        throw;
    } catch (const AppError& e) {
        ui::MsgBox(e.description());
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromLocal8Bit(e.what()));
    }
}

// The text in the box must still equal that of the selected record. If "Drugs" is selected and the
// user changes it to "Drug", the result is empty, so a stale key is not used.
QString frmMonitor::chosenKey(const ui::DataCombo& combo)
{
    return combo.selectedRecord() && combo.currentText() == combo.Text() ? combo.BoundText().trimmed() : QString();
}

void frmMonitor::cboLocation_Change() { locationChanged(*cboLocation); }

void frmMonitor::cboLocation_Validate(bool& Cancel) { validateLocation(*cboLocation, Cancel); }

// The lists carry their IDs as row data: an ID is never cut out of the shown text.
void frmMonitor::cboClassification_Validate(bool&) { cboClassification->setTag(chosenKey(*cboClassification)); }

void frmMonitor::cboSubClass_Validate(bool&) { cboSubClass->setTag(chosenKey(*cboSubClass)); }

void frmMonitor::chkAll_Click() { cboClassification->setEnabled(!chkAll->isChecked()); }

void frmMonitor::Check1_Click() { cboSubClass->setEnabled(!Check1->isChecked()); }

void frmMonitor::cmdCancel_Click() { unload(); }

// Builds report 1 in one of three ways. With switch "3" off, or at site PAWY, the template gets
// the filters as values. Otherwise a procedure prepares the data first and the template gets
// mainly texts to show. The caller has already checked the location, the classification and the
// period.
reports::PrintJob frmMonitor::monitoringJob(const QString& location, const QString& classification)
{
    const QDate first = dtpPeriod_0->date(), last = dtpPeriod_1->date();
    const QString allClasses = chkAll->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
    const QString exclude = chkExclude->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
    reports::PrintJob job;
    if (!GetSwitch(QStringLiteral("3"))) {
        job.report = {QStringLiteral("InventoryMonitoring.rpt"),
                      {location, usDate(first), usDate(last), allClasses, classification, Company, Address1,
                       locationName(*cboLocation), exclude, usDate(last)},
                      {}};
    } else if (gstrClientName == QLatin1String("PAWY")) {
        // For 1 to 31 March this template gets 1 April as its end, while the one above gets 31
        // March.
        job.report = {QStringLiteral("rptMonitor.rpt"), {location, classification, allClasses, usDate(first), usDate(last.addDays(1))}, {}};
    } else {
        // Both the switch and the ticked box are needed. The procedure then gets an empty
        // location, and the title reads "All Location".
        const bool everyLocation = gclsSwitches.EnableInventoryMonitoringAllLocations() && chkAllLocation->isChecked();
        const QString fillLocation = everyLocation ? QString() : location;
        const QString title = everyLocation ? QStringLiteral("All Location") : locationName(*cboLocation);
        // No value means every classification, which keeps it apart from a key that happens to be
        // empty.
        const std::optional<QString> fillClass = chkAll->isChecked() ? std::nullopt : std::optional<QString>(classification);
        // All values are copied into the stored step, so later changes in the window do not alter
        // the job.
        job.fill = [fillLocation, fillClass, first, last](db::Connection& run, reports::RunProgress&) {
            sp_Inv_MonitoringReport(run, report::sessionKey(), fillLocation, fillClass, first, last.addDays(1));
        };
        // English month abbreviations whatever the workstation's language.
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        // 5 March 2024 is written as 05-Mar-2024.
        const QString period = english.toString(first, QStringLiteral("dd-MMM-yyyy")) + QStringLiteral(" to ") +
                               english.toString(last, QStringLiteral("dd-MMM-yyyy"));
        if (gstrClientName == QLatin1String("TOXY")) {
            // The asterisk replaces the key while Check1 is ticked, which also disables the
            // subclass list.
            const QString subClass = Check1->isChecked() ? QStringLiteral("*") : chosenKey(*cboSubClass);
            job.report = {QStringLiteral("rptMonitor.rpt"),
                          {locationName(*cboLocation), period, subClass, chkSubClass->isChecked() ? QStringLiteral("Y") : QStringLiteral("N")},
                          {}};
        } else {
            job.report = {QStringLiteral("rptMonitor.rpt"), {title, period}, {}};
        }
    }
    job.caption = QStringLiteral("Inventory Monitoring Report");
    job.groupTree = true;
    // The window's own export offer, besides the one the opening of a template makes while the
    // program-wide flag is on.
    job.askExport = true;
    return job;
}

void frmMonitor::cmdOK_Click()
{
    line(100);
    const QString classification = chosenKey(*cboClassification);
    if (!chkAll->isChecked() && classification.isEmpty()) {
        ui::MsgBox(QStringLiteral("Classification Needed"), ui::Buttons::OK, ui::Icon::Information);
        Overstock = 0;
        return;
    }
    const QDate first = dtpPeriod_0->date(), last = dtpPeriod_1->date();
    if (!checkPeriod(first, last, false)) return;
    // Only report 10 may go on without a location. Report 1 needs one even when its own box for
    // all locations is ticked.
    const bool everyLocation = WhatReport == 10 && chkAllLocation->isChecked();
    const QString location = locationId(*cboLocation);
    if (location.isEmpty() && !everyLocation) {
        cboLocation->setFocus();
        return;
    }
    line(102);
    const QString name = locationName(*cboLocation);
    reports::PrintJob job;
    switch (WhatReport) {
    case 1: job = monitoringJob(location, classification); break;
    case 2:
        job.report = {QStringLiteral("InventoryReport.rpt"), {location, usDate(first), usDate(last)}, {}};
        job.caption = QStringLiteral("Inventory Master Report");
        job.groupTree = true;
        break;
    case 3:
        job.report = {QStringLiteral("DispensedItems.rpt"), {location, usDate(first), usDate(last), name, Company}, {}};
        job.caption = QStringLiteral("Cost Center Utilization of Drugs/Supplies");
        break;
    case 4:
        job.report = {QStringLiteral("CorrectionByDate.rpt"), {location.trimmed(), usDate(first), usDate(last)}, {}};
        job.caption = QStringLiteral("Report On Corrections");
        job.groupTree = true;
        break;
    case 5:
        // Reports 5 and 6 take the dates before the location, while 2, 3 and 4 put the location
        // first. The values have no names here, so their order must be kept.
        job.report = {QStringLiteral("InventoryCountAnalysis_New.rpt"), {usDate(first), usDate(last), location}, {}};
        break;
    case 6:
        job.report = {QStringLiteral("InventoryCountAnalysis_New_Backward.rpt"), {usDate(first), usDate(last), location}, {}};
        break;
    case 7:
    case 8:
        // One template serves both reports: the last value is 1 for report 7 and 2 for report 8.
        // "X" stands for all classifications, and the dates are not sent.
        job.report = {QStringLiteral("OverUnderStockedReport.rpt"),
                      {location, chkAll->isChecked() ? QStringLiteral("X") : classification, WhatReport == 7 ? 1 : 2},
                      {}};
        break;
    case 9:
        job.report = {QStringLiteral("TopSupplier.rpt"), {location, usDate(first), usDate(last)}, {}};
        break;
    case 10:
        job.report = {QStringLiteral("MonthlyUndeliveredReport.rpt"),
                      {everyLocation ? QStringLiteral("X") : location, usDate(first), usDate(last)},
                      {}};
        break;
    // An unknown report number ends here, before print and before Overstock is cleared.
    default:
        return;
    }
    line(104);
    print(job);
    // Reached only after print. A refused period or a missing location returns earlier and leaves
    // Overstock as it was for the next try.
    Overstock = 0;
}
