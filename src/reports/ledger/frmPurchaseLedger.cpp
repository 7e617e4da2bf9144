/*
 * Prints a purchase ledger or summary for one location and one calendar month. ReportType, set by
 * the opener, picks the template when the print button is pressed. The templates do their own
 * selection from the parameters, as no fill step is attached to the job.
 */
#include "reports/ledger/frmPurchaseLedger.h"

#include "startup/ListLoaders.h"

INV_REGISTER_WINDOW(frmPurchaseLedger)

using reports::usDate;

frmPurchaseLedger::frmPurchaseLedger(QWidget* parent) : QDialog(parent), reports::ReportWindow(this)
{
    setupUi(this);
    wireHandlers();
    setEscapeButton(cmdOptions_1);   // Cancel
    useEntryKeys();
    noValidation(cmdOptions_1);
}

void frmPurchaseLedger::Form_Load()
{
    line(100);
    // The warehouses, the workstation's default chosen.
    modInventory::LoadLocation(*cboLocation, false, true, true);
    cboLocation->setTag(cboLocation->BoundText());
    dtpReportDate->setDate(QDate::currentDate());
}

void frmPurchaseLedger::cboLocation_Change() { locationChanged(*cboLocation); }

void frmPurchaseLedger::cboLocation_Validate(bool& Cancel) { validateLocation(*cboLocation, Cancel); }

void frmPurchaseLedger::cmdOptions_Click(int Index)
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
    // The first and the last calendar day of the picked month.
    const QDate picked = dtpReportDate->date();
    // Picking 14 February 2023 gives 1 and 28 February. The month is added to the first day, not
    // to the picked one, because Qt shortens a day the next month lacks: 31 January plus one month
    // is 28 February.
    const QDate first(picked.year(), picked.month(), 1);
    const QDate last = first.addMonths(1).addDays(-1);
    line(102);
    reports::PrintJob job;
    // Types 1 to 3 take real dates, while 4 and 5 take them as text from usDate, and 5 wants the
    // location last. Keep form and order in step with each template.
    const QVariantList dates{location, first, last};
    switch (ReportType) {
    case 1: job.report = {QStringLiteral("rptSubsidiaryLedger.rpt"), dates, {}}; break;
    case 2: job.report = {QStringLiteral("rptSubsidiaryLedger_2.rpt"), dates, {{QStringLiteral("InvoiceSummary"), dates}}}; break;
    case 3: job.report = {QStringLiteral("rptSubsidiaryLedger_3.rpt"), dates, {{QStringLiteral("InvoiceSummary"), dates}}}; break;
    case 4: job.report = {QStringLiteral("rptSubsidiaryLedger_4.rpt"), {location, usDate(first), usDate(last)}, {}}; break;
    case 5: job.report = {QStringLiteral("PurchaseSummaryMonthly.rpt"), {usDate(first), usDate(last), location}, {}}; break;
    // Reached with the initial ReportType of 0 as well: nothing is printed and the window stays
    // open.
    default: return;
    }
    job.caption = QStringLiteral("Purchase Subsidiary Ledger");
    job.groupTree = true;
    line(104);
    print(job);
}
