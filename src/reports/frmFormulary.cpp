/*
 * Prints one of six reports on a stock location, chosen by ReportType, which has to be set before
 * Form_Load because the title and the visible date boxes follow from it. cmdOptions_Click turns
 * the same number into a template, its parameters and, for types 1 to 4, a fill step that runs
 * under the session key. The window title doubles as the caption of the printed report.
 */
#include "reports/frmFormulary.h"

#include "report/Report.h"
#include "reporting/ReportServices.h"
#include "reports/ForOrderFill.h"
#include "server/procs/reports/StockReportProcs.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"

INV_REGISTER_WINDOW(frmFormulary)

using namespace modInventory;

namespace {

// An empty result marks an unknown type; Form_Load then leaves the title as the form has it.
QString formularyCaption(int type)
{
    switch (type) {
    case 1: return QStringLiteral("Formulary Report");
    case 2: return QStringLiteral("Price List by Formulary");
    case 3: return QStringLiteral("For Order Report by Generic");
    case 4: return QStringLiteral("For Order Report by Brand");
    case 5: return QStringLiteral("Unprocessed PR Report");
    case 6: return QStringLiteral("Undelivered PO Report");
    default: return QString();
    }
}

} // namespace

frmFormulary::frmFormulary(QWidget* parent) : QDialog(parent), reports::ReportWindow(this)
{
    setupUi(this);
    wireHandlers();
    setEscapeButton(cmdOptions_1);   // Cancel
    useEntryKeys();
}

void frmFormulary::Form_Load()
{
    line(100);
    // The server's date comes first; the workstation's clock is used only while no valid server
    // date is held.
    const QDate today = gdteServerDate.isValid() ? gdteServerDate.date() : QDate::currentDate();
    dtpReportDate->setDate(today);
    dtEndDate->setDate(today);
    if (!formularyCaption(ReportType).isEmpty()) setWindowTitle(formularyCaption(ReportType));
    // This test has to agree with case 6 of cmdOptions_Click: GOVRT sends no dates there, so it is
    // shown no date boxes here.
    const bool period = ReportType == 6 && gstrClientName != QLatin1String("GOVRT");
    for (QWidget* w : {static_cast<QWidget*>(Label1_0), static_cast<QWidget*>(dtpReportDate), static_cast<QWidget*>(Label1_2),
                       static_cast<QWidget*>(dtEndDate)})
        w->setVisible(period);
    loadStockRooms(*cboLocation);
}

void frmFormulary::cboLocation_Change() { locationChanged(*cboLocation); }

void frmFormulary::cboLocation_Validate(bool& Cancel) { validateLocation(*cboLocation, Cancel); }

void frmFormulary::cmdOptions_Click(int Index)
{
    line(100);
    if (Index != 0) {
        unload();
        return;
    }
    const QString location = locationId(*cboLocation);
    if (location.isEmpty()) {
        cboLocation->setFocus();
        return;
    }
    const QString name = locationName(*cboLocation);
    // One choice in two forms: a letter for the template and a flag for the fill step. When
    // MinimumOrAverage is true they are "B" and true, otherwise "A" and false. The lambda captures
    // the local flag by value.
    const QString mode = MinimumOrAverage ? QStringLiteral("B") : QStringLiteral("A");
    const bool useMinStock = MinimumOrAverage;
    line(102);
    reports::PrintJob job;
    switch (ReportType) {
    case 1:
    case 2: {
        const int fillMode = ReportType == 1 ? 1 : 2;
        // The fill captures copies, so it reads no control of the window when it is run.
        job.fill = [location, fillMode](db::Connection& run, reports::RunProgress&) {
            sp_Inv_FormularyReport(run, report::sessionKey(), location, fillMode);
        };
        job.report = {ReportType == 1 ? QStringLiteral("rptFormulary.rpt") : QStringLiteral("rptFormularyPriceList.rpt"), {name}, {}};
        job.groupTree = true;
        break;
    }
    case 3:
    case 4:
        // Both for-order reports share this fill and differ only in the template. The formulary
        // step runs with mode 2, as for the price list, and the for-order step follows it on the
        // same connection and session key.
        job.fill = [location, useMinStock](db::Connection& run, reports::RunProgress&) {
            sp_Inv_FormularyReport(run, report::sessionKey(), location, 2);
            reports::fillForOrder(run, report::sessionKey(), location, {}, useMinStock);
        };
        job.report = {ReportType == 3 ? QStringLiteral("ForOrderByGeneric.rpt") : QStringLiteral("ForOrder.rpt"), {location, mode, name}, {}};
        break;
    case 5:
        job.report = {QStringLiteral("PRReport.rpt"), {location, name}, {}};
        break;
    case 6:
        if (gstrClientName == QLatin1String("GOVRT")) {
            job.report = {QStringLiteral("POreport.rpt"), {location, name}, {}};
        } else {
            // The template is the one GOVRT uses, with the period, company and address added after
            // the two common values. Parameters go by position, so their order matters.
            job.report = {QStringLiteral("POreport.rpt"),
                          {location, name, reports::usDate(dtpReportDate->date()), reports::usDate(dtEndDate->date()), Company, Address1},
                          {}};
        }
        break;
    default:
        return;
    }
    job.caption = windowTitle();
    // "Initializing..." while the price table fills.
    struct Status {
        QLabel* label;
        // Runs on each way out of the function from here on, an exception in print included, so
        // the label cannot stay on the screen.
        ~Status() { label->setVisible(false); }
    } status{lblStatus};
    // Type 1 has a fill step too but shows no label.
    lblStatus->setVisible(ReportType >= 2 && ReportType <= 4);
    line(104);
    print(job);
}
