/*
 * Prints either an issuance summary or a purchase subsidiary ledger for one location and period,
 * as ReportOption says. The issuance reports (1, 6 and 7) first run a procedure that prepares
 * their data, and their templates get only texts to show. The ledgers (2 and 5) get their filters
 * as report values and need a purchase type. ReportOption must be set before Form_Load, which
 * chooses the title and shows or hides the type list by it.
 */
#include "reports/movement/frmIssuanceTransType.h"

#include "report/Report.h"
#include "server/procs/reports/MovementReportProcs.h"
#include "startup/ListLoaders.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"

INV_REGISTER_WINDOW(frmIssuanceTransType)

using namespace modInventory;
using reports::usDate;

frmIssuanceTransType::frmIssuanceTransType(QWidget* parent) : QDialog(parent), reports::ReportWindow(this)
{
    setupUi(this);
    wireHandlers();
    setEscapeButton(cmdCancel);   // Cancel
    useEntryKeys();
}

void frmIssuanceTransType::Form_Load()
{
    line(100);
    loadStockRooms(*cboLocation);
    LoadTransType(*cboTransType, false);
    dtpPeriod_0->setDate(QDate::currentDate());
    dtpPeriod_1->setDate(QDate::currentDate());
    if (ReportOption == 1) setWindowTitle(QStringLiteral("Summary of Issuances"));
    else if (ReportOption == 2) setWindowTitle(QStringLiteral("Purchase Subsidiary Ledger"));
    // Reports 6 and 7 do not filter by purchase type, so its label and list are hidden.
    if (ReportOption == 6 || ReportOption == 7) {
        Label1_3->setVisible(false);
        cboTransType->setVisible(false);
    } else if (ReportOption == 5) {
        Label1_3->setVisible(true);
        cboTransType->setVisible(true);
    }
}

void frmIssuanceTransType::cboLocation_Change() { locationChanged(*cboLocation); }

void frmIssuanceTransType::cboLocation_Validate(bool& Cancel) { validateLocation(*cboLocation, Cancel); }

void frmIssuanceTransType::chkAll_Click() { cboTransType->setEnabled(!chkAll->isChecked()); }

void frmIssuanceTransType::cmdCancel_Click() { unload(); }

// The trimmed text must match a row exactly, case included, and that row must be the current one.
// Typing over the text of a chosen row therefore gives an empty key instead of the old one.
QString frmIssuanceTransType::purchaseType() const
{
    const int i = cboTransType->findText(cboTransType->currentText().trimmed(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0 || i != cboTransType->currentIndex()) return {};
    return cboTransType->BoundText().trimmed();
}

void frmIssuanceTransType::cmdOK_Click()
{
    line(100);
    const QString source = locationId(*cboLocation);
    if (source.isEmpty()) {
        cboLocation->setFocus();
        return;
    }
    const QDate first = dtpPeriod_0->date(), last = dtpPeriod_1->date();
    if (!checkPeriod(first, last, false)) return;
    line(102);
    const QString start = usDate(first), end = usDate(last);
    const QString period = start + QStringLiteral(" to ") + end;
    reports::PrintJob job;
    // The outer lambda may capture by reference because it is called only within this handler. The
    // inner one is stored in the job, so it holds copies.
    const auto issuances = [&](const QString& file) {
        const bool unpostedOnly = gstrClientName == QLatin1String("GOVRT");
        // The procedure gets the day after the period as its end: for 1 to 31 March it is given 1
        // April.
        job.fill = [source, first, last, unpostedOnly](db::Connection& run, reports::RunProgress&) {
            sp_Inv_IssuanceReport(run, report::sessionKey(), source, first, last.addDays(1), unpostedOnly);
        };
        job.report = {file, {period, locationName(*cboLocation)}, {{QStringLiteral("IssuanceSummary"), {}}}};
    };
    switch (ReportOption) {
    case 1: issuances(QStringLiteral("rptIssuance.rpt")); break;
    case 6: issuances(QStringLiteral("rptissuancebyitem.rpt")); break;
    case 7: issuances(QStringLiteral("rptissuancebytargetlocation.rpt")); break;
    case 2:
    case 5: {
        // A typed or foreign purchase type is refused, never read as "all types".
        const bool allTypes = ReportOption == 2 && chkAll->isChecked();
        const QString type = purchaseType();
        bool number = false;
        // An empty or non-numeric key leaves number false, which is what the refusal below tests.
        const int id = type.toInt(&number);
        if (!allTypes && !number) {
            ui::MsgBox(QStringLiteral("Please select a purchase type."), ui::Buttons::OK, ui::Icon::Information);
            cboTransType->setFocus();
            return;
        }
        // Zero stands for all types in report 2. With the key "3", report 2 sends the integer 3
        // and report 5 the floating-point 3.0. The subreport gets the same list as the main
        // report.
        const QVariantList values = ReportOption == 2 ? QVariantList{start, end, source, allTypes ? 0 : id}
                                                      : QVariantList{start, end, source, double(id)};
        job.report = {ReportOption == 2 ? QStringLiteral("rptSubsidiaryLedger_New.rpt") : QStringLiteral("rptSubsidiaryLedger_Class.rpt"),
                      values,
                      {{QStringLiteral("InvoiceSummary"), values}}};
        break;
    }
    default:
        return;
    }
    job.caption = windowTitle();
    job.groupTree = true;
    line(104);
    print(job);
}
