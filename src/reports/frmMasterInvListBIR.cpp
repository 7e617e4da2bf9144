/*
 * Prints four different reports of a stock location, chosen by ReportType, which is a text here
 * and must be set before Form_Load. cmdOptions_Click settles the location first, since all four
 * branches use it, and then each branch picks a template and its parameters. The consumption
 * report and the physical inventory also carry a fill step that runs under the session key; the
 * other two hand their values straight to the template.
 */
#include "reports/frmMasterInvListBIR.h"

#include "report/Report.h"
#include "reporting/ReportServices.h"
#include "server/procs/reports/StockListProcs.h"
#include "server/procs/reports/StockReportProcs.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"

INV_REGISTER_WINDOW(frmMasterInvListBIR)

using namespace modInventory;

frmMasterInvListBIR::frmMasterInvListBIR(QWidget* parent) : QDialog(parent), reports::ReportWindow(this)
{
    setupUi(this);
    wireHandlers();
    setEscapeButton(cmdOptions_1);   // Cancel
    useEntryKeys();
}

void frmMasterInvListBIR::Form_Load()
{
    line(100);
    loadStockRooms(*cboLocation);
    dtpReportDate->setDate(QDate::currentDate());
    // Both boxes belong to the physical inventory list, the one with an empty ReportType; the
    // rentals box appears at ZOBAN only.
    chkAll->setVisible(ReportType.isEmpty());
    chkRentals->setVisible(ReportType.isEmpty() && gstrClientName == QLatin1String("ZOBAN"));
}

void frmMasterInvListBIR::cboLocation_Change() { locationChanged(*cboLocation); }

void frmMasterInvListBIR::cboLocation_Validate(bool& Cancel) { validateLocation(*cboLocation, Cancel); }

// The list is only disabled: its text and key stay, and unticking the box brings them back into
// use.
void frmMasterInvListBIR::chkAll_Click() { cboLocation->setEnabled(!chkAll->isChecked()); }

void frmMasterInvListBIR::cmdOptions_Click(int Index)
{
    line(100);
    if (Index != 0) {
        unload();
        return;
    }
    const bool zoban = gstrClientName == QLatin1String("ZOBAN");
    // All Locations counts for the tax-bureau list only, and not at ZOBAN.
    const bool all = ReportType.isEmpty() && !zoban && chkAll->isChecked();
    // With all locations chosen the key stays empty on purpose and the test below is passed over;
    // otherwise an empty key ends the click.
    const QString location = all ? QString() : locationId(*cboLocation);
    if (!all && location.isEmpty()) {
        cboLocation->setFocus();
        return;
    }
    line(102);
    reports::PrintJob job;
    job.groupTree = true;
    if (ReportType == QLatin1String("1")) {
        QString file = QStringLiteral("MinimumStockLevelReportForOrder.rpt");
        // Locations 20 and 21 have templates of their own, and QOV has a separate one for them.
        // Location 19 gets the plain template even at QOV.
        if (location == QLatin1String("20") || location == QLatin1String("21"))
            file = gstrClientName == QLatin1String("QOV") ? QStringLiteral("MinimumStockLevelReportForOrder_QOV.rpt")
                                                          : QStringLiteral("MinimumStockLevelReportForOrder_WithWhouse.rpt");
        job.report = {file, {location}, {}};
        job.caption = QStringLiteral("Minimum Stock Level Report");
        // Set to true above for the other reports; this one goes without the group tree.
        job.groupTree = false;
    } else if (ReportType == QLatin1String("3")) {
        job.report = {QStringLiteral("PriceListAll_PerLocation.rpt"), {Company, Address1, location}, {}};
        job.caption = QStringLiteral("Price List - Per Location");
    } else if (ReportType == QLatin1String("5")) {
        // The twelve months up to this one.
        const QDate today = QDate::currentDate();
        // On 15 March 2024 start is 1 April 2023 and after is 16 March 2024: eleven whole months
        // and the current one up to today. Going back from the first of the month keeps start on a
        // first day whatever today is.
        const QDate start = QDate(today.year(), today.month(), 1).addMonths(-11);
        const QDate after = today.addDays(1);
        job.fill = [location, start, after](db::Connection& run, reports::RunProgress&) {
            sp_Inv_ConsumptionByMonth(run, report::sessionKey(), location, start, after);
        };
        job.report = {QStringLiteral("ConsumptionOnMonth_New.rpt"), {location}, {}};
        job.caption = QStringLiteral("Consumption Report");
    } else {
        // Any type other than "1", "3" and "5" ends up here, though all locations can be chosen
        // with the empty type alone.
        const QDate day = dtpReportDate->date();
        // A single location travels as a list of one, so that the fill step has the same form in
        // both cases.
        QStringList locations{location};
        if (all) {
            // The list was started with the location key, which is empty when all are chosen; it
            // has to go, or an empty key would be passed along with the real ones.
            locations.clear();
            for (const auto& [id, name] : server::stockRooms(Connection())) locations << id;
        }
        job.fill = [locations, day](db::Connection& run, reports::RunProgress& progress) {
            progress.check();
            sp_Inv_InventoryAtDate(run, report::sessionKey(), locations, day);
        };
        if (zoban) {
            // ZOBAN passes four values by position and the other clients pass four by name, though
            // the template's file name is the same. The rentals choice shows twice: in the heading
            // text and as "1" or "0".
            const bool rentals = chkRentals->isChecked();
            job.report = {QStringLiteral("ReportInventoryMasterListBIR.rpt"),
                          {locationName(*cboLocation) + (rentals ? QStringLiteral(" - RENTALS") : QString()), reports::usDate(day),
                           location, rentals ? QStringLiteral("1") : QStringLiteral("0")},
                          {}};
        } else {
            QVariantMap named;
            // Empty when all locations are chosen.
            named.insert(QStringLiteral("@LocationID"), location);
            named.insert(QStringLiteral("Location"), locationName(*cboLocation));
            named.insert(QStringLiteral("ReportDate"), reports::usDate(day));
            // The date goes in twice, as text in the usDate form under ReportDate and as
            // year-month-day under this name.
            named.insert(QStringLiteral("@ReportDate"), day.toString(QStringLiteral("yyyy-MM-dd")));
            job.report = {QStringLiteral("ReportInventoryMasterListBIR.rpt"), {}, {}};
            job.namedParameters = named;
            // This list turns the export offer on for itself and every report opened afterwards in
            // this run; the window asks no question of its own.
            modInventory::gblnExportReport = true;
        }
        job.caption = QStringLiteral("Physical Inventory");
    }
    line(104);
    print(job);
}
