/*
 * Prints the purchases of one supplier over a period: the subsidiary ledger at one location
 * (ReportType 1) or the list of receiving reports for all locations (2). The opener must set
 * ReportType before the window loads, because Form_Load hides the location list by it and the
 * print button later picks the template by it. The supplier code is handled by m_supplier, but
 * printing reads the code box itself.
 */
#include "reports/ledger/frmPurchaseLedger_Supplier.h"

#include "startup/ListLoaders.h"
#include "ui/Ui.h"

INV_REGISTER_WINDOW(frmPurchaseLedger_Supplier)

using reports::usDate;

frmPurchaseLedger_Supplier::frmPurchaseLedger_Supplier(QWidget* parent) : QDialog(parent), reports::ReportWindow(this)
{
    setupUi(this);
    wireHandlers();
    setEscapeButton(cmdOptions_1);   // Cancel
    useEntryKeys();
    noValidation(cmdOptions_1);
    // Needs setupUi to have run, as the lookup is built on the two supplier boxes. The supplier
    // handlers use it without testing that it is filled.
    m_supplier.emplace(*txtSupplierCode, *txtSupplierName, reports::CodeLookup::supplier());
}

void frmPurchaseLedger_Supplier::Form_Load()
{
    line(100);
    const QDate today = QDate::currentDate();
    dtpPeriod_0->setDate(today);
    dtpPeriod_1->setDate(today);
    modInventory::LoadLocation(*cboLocation, false, true, true);
    cboLocation->setTag(cboLocation->BoundText());
    dtpReportDate->setDate(today);
    // The list is loaded in both cases and merely hidden here, so it may still hold a location
    // that this report must not use.
    if (ReportType == 2) {
        Label1_1->setVisible(false);
        cboLocation->setVisible(false);
    }
}

void frmPurchaseLedger_Supplier::txtSupplierCode_GotFocus() { m_supplier->gotFocus(); }

void frmPurchaseLedger_Supplier::txtSupplierCode_Validate(bool& Cancel) { m_supplier->validate(Cancel); }

void frmPurchaseLedger_Supplier::cmdSearch_Click()
{
    line(100);
    m_supplier->search();
}

void frmPurchaseLedger_Supplier::cboLocation_Change() { locationChanged(*cboLocation); }

void frmPurchaseLedger_Supplier::cboLocation_Validate(bool& Cancel) { validateLocation(*cboLocation, Cancel); }

void frmPurchaseLedger_Supplier::cmdOptions_Click(int Index)
{
    line(100);
    if (Index != 0) {
        unload();
        return;
    }
    // An empty code or a start after the end prints an empty report.
    const QString supplier = txtSupplierCode->text().trimmed();
    const QDate first = dtpPeriod_0->date(), last = dtpPeriod_1->date();
    reports::PrintJob job;
    if (ReportType == 1) {
        // The location is checked inside this branch only; for the receiving reports the list is
        // hidden, and sending the focus there would leave the user with no visible cause.
        const QString location = locationId(*cboLocation);
        if (location.isEmpty()) {
            cboLocation->setFocus();
            return;
        }
        // The ledger, its Heading and its InvoiceSummary share one set of values, so the three
        // parts agree on period, location and supplier.
        const QVariantList values{usDate(first), usDate(last), location, supplier};
        job.report = {QStringLiteral("rptSubsidiaryLedger_Per_Supplier.rpt"), values, {{QStringLiteral("Heading"), values}, {QStringLiteral("InvoiceSummary"), values}}};
        job.caption = QStringLiteral("Purchase Subsidiary Ledger");
    } else if (ReportType == 2) {
        // Every location, whatever the hidden list holds; the end day whole.
        job.report = {QStringLiteral("RRReport.rpt"), {usDate(first), usDate(last) + QStringLiteral(" 23:59:59.99"), QStringLiteral("%"), supplier}, {}};
        job.caption = QStringLiteral("List of Receiving Reports");
    } else {
        // An unset ReportType of 0 ends here: no report, and the window stays open.
        return;
    }
    job.groupTree = true;
    line(102);
    print(job);
}
