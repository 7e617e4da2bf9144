/*
 * Collects a location, a purchase type, a supplier, terms and a period, and prints the purchase
 * subsidiary ledger for them. Form_Load fills the lists and sets both dates to today, while the
 * events of the supplier box go to one lookup object made in the constructor. cmdOK_Click turns
 * each filter into a key, or into the pattern "%" when its All box is ticked. It stops at the
 * first filter that comes out empty, so print gets a job only when all four are filled.
 */
#include "reports/ledger/frmPurchaseSubsidiarybyLocation.h"

#include "server/procs/reports/LedgerReportProcs.h"
#include "startup/ListLoaders.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"

INV_REGISTER_WINDOW(frmPurchaseSubsidiarybyLocation)

frmPurchaseSubsidiarybyLocation::frmPurchaseSubsidiarybyLocation(QWidget* parent) : QDialog(parent), reports::ReportWindow(this)
{
    setupUi(this);
    wireHandlers();
    setEscapeButton(cmdCancel);   // Cancel
    // No entry keys: Enter moves nowhere (in the supplier box it searches), text stays as typed.
    noValidation(cmdCancel);
    // The lookup is bound to the two supplier boxes, so it can be made only after setupUi has
    // created them. The supplier handlers use it without testing that it exists.
    m_supplier.emplace(*txtSupplierCode, *txtSupplierName, reports::CodeLookup::supplier());
}

void frmPurchaseSubsidiarybyLocation::Form_Load()
{
    line(100);
    const QDate today = QDate::currentDate();
    dtpPeriod_0->setDate(today);
    dtpPeriod_1->setDate(today);
    // The user's own locations, the workstation's default chosen.
    modInventory::LoadLocation(*cboLocation, false, true, false, false, true);
    cboLocation->setTag(cboLocation->BoundText());
    line(102);
    LoadPurchaseTypes();
    line(104);
    modInventory::LoadTerms(*cboTerms);
    // Terms start with no row chosen, so listedKey gives an empty key and OK refuses until a row
    // is picked or the All box is ticked.
    cboTerms->setEditText(QString());
    cboTerms->setCurrentIndex(-1);
}

void frmPurchaseSubsidiarybyLocation::LoadPurchaseTypes()
{
    const db::Rows rows = sp_Inv_ActivePurchaseTypes(modInventory::Connection());
    if (rows.isEmpty()) return;
    cboTransType->setRowSource(rows, QStringLiteral("PU_Name"), QStringLiteral("PU_ID"));
    cboTransType->setCurrentIndex(0);
}

void frmPurchaseSubsidiarybyLocation::cboLocation_Change() { locationChanged(*cboLocation); }

void frmPurchaseSubsidiarybyLocation::cboLocation_Validate(bool& Cancel) { validateLocation(*cboLocation, Cancel); }

void frmPurchaseSubsidiarybyLocation::txtSupplierCode_KeyPress(int& KeyAscii) { m_supplier->keyPress(KeyAscii); }

void frmPurchaseSubsidiarybyLocation::txtSupplierCode_Validate(bool& Cancel) { m_supplier->validate(Cancel); }

void frmPurchaseSubsidiarybyLocation::cmdSearch_Click()
{
    line(100);
    m_supplier->search();
}

void frmPurchaseSubsidiarybyLocation::cmdCancel_Click() { unload(); }

QString frmPurchaseSubsidiarybyLocation::listedKey(const ui::DataCombo& combo)
{
    // The first row with this text must also be the current one. If rows 0 and 2 both read "Cash"
    // and row 2 is current, the search gives 0 and the result is empty.
    const int i = combo.findText(combo.currentText().trimmed(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0 || i != combo.currentIndex()) return {};
    return combo.BoundText().trimmed();
}

void frmPurchaseSubsidiarybyLocation::cmdOK_Click()
{
    line(100);
    // Returns nothing, so "return refuse(...)" shows the message, moves the focus to the box at
    // fault and leaves the handler in one statement.
    const auto refuse = [](const QString& text, QWidget* focus) {
        ui::MsgBox(text);
        focus->setFocus();
    };
    // A text the list does not hold is no choice (and never "every value").
    const QString location = chkAllLocation->isChecked() ? QStringLiteral("%") : locationId(*cboLocation);
    if (location.isEmpty()) return refuse(QStringLiteral("Please select Location"), cboLocation);
    const QString type = chkAllPurchaseTypes->isChecked() ? QStringLiteral("%") : listedKey(*cboTransType);
    if (type.isEmpty()) return refuse(QStringLiteral("No purchase type selected"), cboTransType);
    const QString supplier = chkAllSupplier->isChecked() ? QStringLiteral("%") : txtSupplierCode->text();
    if (supplier.trimmed().isEmpty()) return refuse(QStringLiteral("Please specify Supplier"), txtSupplierCode);
    const QString terms = chkAllTerms->isChecked() ? QStringLiteral("%") : listedKey(*cboTerms);
    if (terms.isEmpty()) return refuse(QStringLiteral("Please specify Terms"), cboTerms);
    const QDate first = dtpPeriod_0->date(), last = dtpPeriod_1->date();
    line(102);
    reports::PrintJob job;
    // The last day's text gets a time, so the upper bound is the end of that day and not its first
    // moment.
    job.report = {QStringLiteral("PurchaseSubsidiary_ByLocation.rpt"),
                  {location, type, supplier, terms, reports::usDate(first), reports::usDate(last) + QStringLiteral(" 23:59:59.99")},
                  {}};
    job.caption = QStringLiteral("Purchase Subsidiary Ledger");
    job.groupTree = true;
    line(104);
    print(job);
}
