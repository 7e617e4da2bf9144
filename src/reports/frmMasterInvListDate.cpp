/*
 * Prints physical count lists of one location in four forms: by formulary, by unit of measure,
 * plain, or by supplier. The option handlers all lead to showFrames, which shows the entry boxes
 * that fit the choice, and the two searches turn a typed code into a checked code and its name.
 * cmdOptions_Click reads the options in a fixed order and builds the job from the first that is
 * set.
 */
#include "reports/frmMasterInvListDate.h"

#include "AppError.h"
#include "records/Lookup.h"
#include "records/clsSupplier.h"
#include "ui/KeyPress.h"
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
    setEscapeButton(cmdOptions_1);   // Cancel
    useEntryKeys();
    // Enter in a code box runs its search, then moves on as Enter does elsewhere.
    txtSupplierCode->setProperty(ui::kKeepsEnter, true);
    txtUOMCode->setProperty(ui::kKeepsEnter, true);
}

void frmMasterInvListDate::Form_Load()
{
    line(100);
    loadStockRooms(*cboLocation);
    dtpReportDate->setDate(QDate::currentDate());
    // Brings the frames in line with the options as the form has them, before anything is clicked.
    showFrames();
}

void frmMasterInvListDate::cboLocation_Change() { locationChanged(*cboLocation); }

void frmMasterInvListDate::cboLocation_Validate(bool& Cancel) { validateLocation(*cboLocation, Cancel); }

// Works out both frames afresh from the present state of the options, so it does not matter which
// handler called it or in what order the clicks arrived.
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

// Enter in a code box runs its search, then goes to the next field.
void frmMasterInvListDate::txtSupplierCode_KeyPress(int& KeyAscii)
{
    if (KeyAscii != 13) return;
    // Code 13 is Enter. Setting it to 0 uses the key up here, so the search and the move to the
    // next field are all it does; other keys pass unchanged.
    KeyAscii = 0;
    cmdSearchSupplier_Click();
    ui::focusNextField(txtSupplierCode);
}

void frmMasterInvListDate::txtUOMCode_KeyPress(int& KeyAscii)
{
    if (KeyAscii != 13) return;
    KeyAscii = 0;
    cmdSearch_Click();
    ui::focusNextField(txtUOMCode);
}

void frmMasterInvListDate::cmdSearch_Click()
{
    line(100);
    const QString code = records::lookCodeUp(CodeLookup::UnitOfMeasure, txtUOMCode->text());
    // The name is asked for only when the first lookup gave a code; no code counts as no name.
    const std::optional<QString> name = code.isEmpty() ? std::nullopt : server::unitOfMeasureName(Connection(), code);
    // Both boxes are written together: a code with a name fills the two, and a failure of either
    // lookup empties the two, so a code never stays beside the name of another unit.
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
    // The templates take the negative quantities box as 1 or 0, and each of the four gets it as
    // its last parameter.
    const int negative = chkNegative->isChecked() ? 1 : 0;
    const QString location = locationId(*cboLocation);
    if (location.isEmpty()) {
        cboLocation->setFocus();
        return;
    }
    line(102);
    // A typed code goes to the template as it stands (one naming nothing prints an empty list); an
    // empty one means every supplier or unit.
    const QString supplier = txtSupplierCode->text().trimmed();
    const QString unit = txtUOMCode->text().trimmed();
    reports::PrintJob job;
    // The order of these tests decides if more than one option is set. The supplier list is not
    // tested for: it is what remains when the other three are off.
    if (chkFormulary->isChecked()) {
        // The formulary list is the one form with a fill step, run with mode 2; the other three
        // rely on their parameters alone.
        job.fill = [location](db::Connection& run, reports::RunProgress&) { sp_Inv_FormularyReport(run, report::sessionKey(), location, 2); };
        // The chosen date reaches this template only, and as a date value, not as text.
        job.report = {QStringLiteral("rptPhysicalCount_Formulary.rpt"), {dtpReportDate->date(), location, negative}, {}};
    } else if (chkUOM->isChecked()) {
        job.report = {QStringLiteral("rptPhysicalCountByUOM.rpt"), {location, Company, Address1, unit, negative}, {}};
    } else if (OptNone->isChecked()) {
        // The empty text holds the place where the supplier template below takes its code, so both
        // templates get five values in the same order.
        job.report = {QStringLiteral("rptPhysicalCountNone.rpt"), {location, QStringLiteral(""), Company, Address1, negative}, {}};
    } else {
        job.report = {QStringLiteral("rptPhysicalCountSupplier.rpt"), {location, supplier, Company, Address1, negative}, {}};
    }
    job.caption = QStringLiteral("Physical Inventory");
    job.groupTree = true;
    // Each client but KWZT is offered the export.
    job.askExport = gstrClientName != QLatin1String("KWZT");
    line(104);
    print(job);
}
