/*
 * Builds a print job from the window's dates, location and classification, and prints it.
 * Form_Load fills the lists and starts both dates at today. On OK, cmdOptions_Click has job() pick
 * the template, its parameters, the caption and, for some types, a fill step; then it checks the
 * location and hands the job to print. A fill step gets its database connection when it is run and
 * passes report::sessionKey() to its procedure. ReportType has to be set before Form_Load, which
 * already reads it to hide the classification.
 */
#include "reports/rangedate/frmReportRangeDate.h"

#include "report/Report.h"
#include "reports/ForOrderFill.h"
#include "server/procs/reports/RangeDateReportProcs.h"
#include "startup/ListLoaders.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"

INV_REGISTER_WINDOW(frmReportRangeDate)

using namespace modInventory;
using reports::usDate;

frmReportRangeDate::frmReportRangeDate(QWidget* parent) : QDialog(parent), reports::ReportWindow(this)
{
    setupUi(this);
    wireHandlers();
    setEscapeButton(cmdOptions_1);   // Cancel
    useEntryKeys();
}

void frmReportRangeDate::Form_Load()
{
    line(100);
    loadUserLocations(*cboLocation);
    dtpReportDate->setDate(QDate::currentDate());
    dtEndDate->setDate(QDate::currentDate());
    line(102);
    LoadItemClass(*cboClassification);
    if (ReportType == QLatin1String("27")) {
        lblClassification->setVisible(false);
        cboClassification->setVisible(false);
    }
}

void frmReportRangeDate::cboLocation_Change() { locationChanged(*cboLocation); }

void frmReportRangeDate::cboLocation_Validate(bool& Cancel) { validateLocation(*cboLocation, Cancel); }

// The types listed are those whose case in job() passes no location to the template or the fill
// step, so this list and job() must change together. Type 7 and unknown types fall to true, but
// cmdOptions_Click has left by then because job() gave nothing.
bool frmReportRangeDate::needsLocation(int type)
{
    switch (type) {
    case 2: case 5: case 15: case 21: case 25: return false;
    default: return true;
    }
}

std::optional<reports::PrintJob> frmReportRangeDate::job() const
{
    bool known = false;
    const int type = ReportType.toInt(&known);
    // The last test accepts the number only in its plain spelling: "05" and "+5" both convert to
    // 5, but 5 written back is "5", so neither gives a job. Text that is no number leaves known
    // false.
    if (!known || type < 1 || type > 28 || type == 7 || ReportType != QString::number(type)) return std::nullopt;
    const QDate start = dtpReportDate->date(), end = dtEndDate->date();
    const QString S = usDate(start), E = usDate(end);
    // The end day with its last moment added, for the templates that get a date and time as upper
    // bound: a movement at three in the afternoon of the last day still falls inside. E alone
    // names just the day.
    const QString Eplus = E + QStringLiteral(" 23:59:59.99");
    const QString L = locationId(*cboLocation), N = locationName(*cboLocation);
    const QString C = Company, A = Address1;
    const QString all = QStringLiteral("%");
    const QString site = gstrClientName;
    // The fill steps take dates instead of text, with the day after the period as the upper bound:
    // 1 to 31 March goes out as 1 March and 1 April.
    const QDate endExclusive = end.addDays(1);

    reports::PrintJob j;
    QString exportName;
    // Captured by value because the job is returned and its fill step runs after job() has ended;
    // references to these locals would dangle by then. The helper below may hold j by reference,
    // as it is called only inside job().
    auto movement = [L, start, endExclusive](db::Connection& run, reports::RunProgress&) {
        sp_Inv_RangeDateMovement(run, report::sessionKey(), L, start, endExclusive);
    };
    // The values carry no names, so their order in each case is all that ties them to the
    // template's parameters. Reordering a list means changing the template too.
    auto use = [&j](const char* file, QVariantList values, const char* caption) {
        j.report = {QString::fromLatin1(file), std::move(values), {}};
        j.caption = QString::fromLatin1(caption);
    };
    switch (type) {
    case 1: use("ReportDiscountList.rpt", {S, E, L, A}, "Report Discount From Supplier"); break;
    // The same template as type 3, with "%" in the place where type 3 puts the location.
    case 2: use("RRReport.rpt", {S, Eplus, all, all}, "List of Receiving Reports"); break;
    case 3: use("RRReport.rpt", {S, Eplus, L, all}, "List of Receiving Reports"); break;
    case 4: use("FastMovingDrugs.rpt", {S, Eplus, L, C, A}, "Fast Moving Drugs Reports"); j.fill = movement; break;
    case 5: use("DOHReport.rpt", {S, E, C, A}, "Essential Drugs Report"); break;
    case 6:
        use("rptInventoryMonitoringAndCostOfSales.rpt", {L, S, E, C, A}, "Inventory Monitoring and Cost of Sales");
        j.fill = movement;
        exportName = QStringLiteral("Inventory Monitoring and Cost of Sales");
        break;
    case 8:
        use("rptListofCreatedPO.rpt", {S, E, L, C, A}, "List of Created PO");
        j.groupTree = true;
        exportName = QStringLiteral("List of Created PO");
        break;
    case 9:
        use("rptListofCreatedRecievingReports.rpt", {S, E, L, C, A}, "List of Created Receiving Report");
        exportName = QStringLiteral("List of Created Receiving Report");
        break;
    case 10: {
        // The key counts only while a row is selected and the text shown still equals the list's
        // Text(). Otherwise the key is empty, and so is the list of classes given to the fill
        // step.
        const QString key = cboClassification->selectedRecord() && cboClassification->currentText() == cboClassification->Text()
                                ? cboClassification->BoundText().trimmed()
                                : QString();
        const QStringList classes = key.isEmpty() ? QStringList() : QStringList{key};
        // The template gets the key between asterisks, so key 12 arrives as "*12*"; without a key
        // it gets an empty value, not "**".
        use("rptForOrder_KWZT.rpt", {L, key.isEmpty() ? QString() : QString(QLatin1Char('*') + key + QLatin1Char('*')),
                                     cboClassification->Text().trimmed(), C, A, N},
            "ReOrdering Report");
        j.fill = [L, classes](db::Connection& run, reports::RunProgress&) {
            reports::fillForOrder(run, report::sessionKey(), L, classes, false);
        };
        exportName = QStringLiteral("ReOrdering Report");
        break;
    }
    case 11:
        use("rptInventorMonitoring2.rpt", {S, E, L, C, A}, "Inventory Monitoring and Cost of Sales");
        j.fill = movement;
        exportName = QStringLiteral("Inventory Monitoring and Cost of Sales");
        break;
    case 12: use("rptFastMovingDrugs_ByRank.rpt", {S, Eplus, L, C, A}, "Fast Moving Drugs Reports"); j.fill = movement; break;
    case 13: use("rptFastMovingDrugs_ByUnitCost.rpt", {S, Eplus, L, C, A}, "Fast Moving Drugs Reports"); j.fill = movement; break;
    case 14: use("rptFastMovingDrugs_ByTotalCost.rpt", {S, Eplus, L, C, A}, "Fast Moving Drugs Reports"); j.fill = movement; break;
    case 15: use("DOHReportUpload.rpt", {S, E, C, A}, "Essential Drugs Report"); j.groupTree = true; break;
    case 16:
        // Both templates take the same values in the same order, so only the file name depends on
        // the site.
        use(site == QLatin1String("ZUK") ? "rptDrugConsumption.rpt" : "rptConsumption.rpt", {C, A, N, S, E, L},
            "Consumption Report Detailed");
        j.fill = [L, start, endExclusive](db::Connection& run, reports::RunProgress&) {
            sp_Inv_RangeDateOutLines(run, report::sessionKey(), L, start, endExclusive);
        };
        // Setting the name here is what turns the export on for type 16 further down; at other
        // sites it stays empty and that branch is passed over.
        if (site == QLatin1String("ZEV") || site == QLatin1String("ZUK")) exportName = QStringLiteral("Consumption");
        break;
    case 17:
        use("rptCorrectionHistory.rpt", {L, S, E}, "BOH Adjustment History Report");
        exportName = QStringLiteral("BOH Adjustment History Report");
        break;
    case 18:
        use("rptChangesInPrice.rpt", {L, S, E}, "Monthly Price Adjustment Report");
        exportName = QStringLiteral("Monthly Price Adjustment Report");
        break;
    case 19: use("NotFastMovingDrugs.rpt", {S, Eplus, L, C, A}, "Fast Moving Drugs Reports"); j.fill = movement; break;
    case 20:
        use("rptConsumptionSummarized.rpt", {C, A, N, S, E, L}, "Consumption Report Summarized");
        j.fill = movement;
        break;
    case 21: use("DrugsAndMedsExpiryReport.rpt", {S, E}, "Drugs and Medicine Expiry Date Report"); break;
    case 22:
    case 23: {
        // Types 22 and 23 share the template and the fill step. Only the caption and the two flags
        // differ: true for 22, false for 23.
        const bool fast = type == 22;
        use("DrugSpeed.rpt", {}, fast ? "Fast Moving Drugs" : "Slow Moving Drugs");
        j.namedParameters = {{QStringLiteral("@StartDate"), S},   {QStringLiteral("@EndDate"), E},
                             {QStringLiteral("@isFast"), fast},   {QStringLiteral("@Speed"), fast},
                             {QStringLiteral("@LocationID"), L}, {QStringLiteral("Location"), N}};
        j.fill = movement;
        break;
    }
    case 24: use("PriceChangeTracking.rpt", {L, S, E}, "Price Change Tracking"); break;
    case 25:
        use("LeadTimeAnalysis.rpt", {S, E}, "Inventory LeadTime Analysis");
        j.fill = [start, endExclusive](db::Connection& run, reports::RunProgress&) {
            sp_Inv_LeadTimeAnalysis(run, report::sessionKey(), start, endExclusive);
        };
        break;
    case 26: use("DrugSpeed.rpt", {S, E, 3, L, N}, "Non Moving Items"); j.fill = movement; break;
    case 27: use("ROCancelled.rpt", {S, E, L}, "Cancelled RO"); break;
    case 28: use("rptSOA.rpt", {C, A, S, E, L}, "Statement of Accountability"); j.fill = movement; break;
    default: return std::nullopt;
    }

    // The exports: the health department's and the consumption files before the viewer; at KWZT
    // every report after it, named after the template when the report has no export name.
    if (site == QLatin1String("KWZT")) {
        // This branch is tested first, so at this site types 5, 15 and 16 also export after the
        // viewer and never reach their own branches below.
        j.askExport = true;
        j.exportAt = reports::PrintJob::ExportAt::AfterViewer;
        j.exportName = exportName;
    } else if (type == 5) {
        j.askExport = true;
        j.exportName = QStringLiteral("Essential Drugs Report");
    } else if (type == 15) {
        // The upload file: the template's text layout.
        j.askExport = true;
        j.exportName = QStringLiteral("doh_d_bal");
        j.exportAsText = true;
    } else if (type == 16 && !exportName.isEmpty()) {
        j.askExport = true;
        j.exportName = exportName;
    }
    return j;
}

void frmReportRangeDate::cmdOptions_Click(int Index)
{
    line(100);
    // Index 0 is OK; every other index closes the window without printing.
    if (Index != 0) {
        unload();
        return;
    }
    const std::optional<reports::PrintJob> printJob = job();
    if (!printJob) return;
    // The conversion needs no check here, since job() gives nothing for a type that does not
    // convert.
    const int type = ReportType.toInt();
    // A location is demanded only when the report reads one and the list is not hidden.
    // isVisibleTo asks about the list relative to this window, so the answer does not depend on
    // the window itself being on screen. The focus moving to the list is the only sign to the
    // clerk.
    if (needsLocation(type) && cboLocation->isVisibleTo(this) && locationId(*cboLocation).isEmpty()) {
        cboLocation->setFocus();
        return;
    }
    line(102);
    print(*printJob);
}
