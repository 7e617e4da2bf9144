#include "reports/frmMasterInvListDate.h"

#include "AppError.h"
#include "records/Lookup.h"
#include "records/clsSupplier.h"
#include "report/Report.h"
#include "server/procs/records/LookupProcs.h"
#include "server/procs/reports/StockReportProcs.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"

INV_REGISTER_WINDOW(frmMasterInvListDate)

using namespace modInventory;

frmMasterInvListDate::frmMasterInvListDate(QWidget* parent) : QDialog(parent), reports::ReportWindow(this)
{
    setupUi(this);
    wireHandlers();
    useEntryKeys();
}

void frmMasterInvListDate::Form_Load()
{
    line(100);
    loadStockRooms(*cboLocation);
    dtpReportDate->setDate(QDate::currentDate());
    showFrames();
}

void frmMasterInvListDate::cboLocation_Change() { locationChanged(*cboLocation); }

void frmMasterInvListDate::cboLocation_Validate(bool& Cancel) { validateLocation(*cboLocation, Cancel); }

void frmMasterInvListDate::showFrames()
{
    fraSupplier->setVisible(chkSupplier->isChecked());
    fraUOM->setVisible(chkUOM->isChecked());
}

void frmMasterInvListDate::chkSupplier_Click() { showFrames(); }
void frmMasterInvListDate::chkFormulary_Click() { showFrames(); }
void frmMasterInvListDate::chkUOM_Click() { showFrames(); }
void frmMasterInvListDate::OptNone_Click() { showFrames(); }

void frmMasterInvListDate::cmdSearchSupplier_Click()
{
    line(100);
    searchSupplier(*txtSupplierCode, *txtSupplierName);
}

void frmMasterInvListDate::cmdSearch_Click()
{
    line(100);
    const QString code = records::lookCodeUp(CodeLookup::UnitOfMeasure, txtUOMCode->text());
    const std::optional<QString> name = code.isEmpty() ? std::nullopt : server::unitOfMeasureName(Connection(), code);
    txtUOMCode->setText(name ? code : QString());
    txtUOMDesc->setText(name ? *name : QString());
}

void frmMasterInvListDate::cmdOptions_Click(int Index)
{
    line(100);
    if (Index != 0) {
        unload();
        return;
    }
    const int negative = chkNegative->isChecked() ? 1 : 0;
    const QString location = locationId(*cboLocation);
    if (location.isEmpty()) {
        cboLocation->setFocus();
        return;
    }
    line(102);
    // A typed code is checked before anything prints; an empty one means every supplier or unit.
    const QString supplier = txtSupplierCode->text().trimmed();
    const QString unit = txtUOMCode->text().trimmed();
    reports::PrintJob job;
    if (chkFormulary->isChecked()) {
        job.fill = [location](db::Connection& run, reports::RunProgress&) { sp_Inv_FormularyReport(run, report::sessionKey(), location, 2); };
        job.report = {QStringLiteral("rptPhysicalCount_Formulary.rpt"), {dtpReportDate->date(), location, negative}, {}};
    } else if (chkUOM->isChecked()) {
        if (!unit.isEmpty() && !server::unitOfMeasureName(Connection(), unit)) {
            ui::MsgBox(QStringLiteral("Unit of measure not found."), ui::Buttons::OK, ui::Icon::Information);
            txtUOMCode->setFocus();
            return;
        }
        job.report = {QStringLiteral("rptPhysicalCountByUOM.rpt"), {location, Company, Address1, unit, negative}, {}};
    } else if (OptNone->isChecked()) {
        job.report = {QStringLiteral("rptPhysicalCountNone.rpt"), {location, QStringLiteral(""), Company, Address1, negative}, {}};
    } else {
        if (!supplier.isEmpty()) {
            clsSupplier s;
            if (!s.LoadSupplier(supplier)) {
                ui::MsgBox(QStringLiteral("Supplier not found."), ui::Buttons::OK, ui::Icon::Information);
                txtSupplierCode->setFocus();
                return;
            }
        }
        job.report = {QStringLiteral("rptPhysicalCountSupplier.rpt"), {location, supplier, Company, Address1, negative}, {}};
    }
    job.caption = QStringLiteral("Physical Inventory");
    job.groupTree = true;
    job.askExport = gstrClientName != QLatin1String("KWZT");
    line(104);
    print(job);
}
