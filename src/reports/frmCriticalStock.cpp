/*
 * Gathers a stock location and an optional supplier code and sends them to one template. The
 * location handlers and the supplier search pass the controls on to shared ReportWindow helpers,
 * and cmdOptions_Click reads back what these left in the list and the code box. The job has no
 * fill step, so the template gets nothing from here but those two values.
 */
#include "reports/frmCriticalStock.h"

#include "AppError.h"
#include "records/clsSupplier.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"

INV_REGISTER_WINDOW(frmCriticalStock)

frmCriticalStock::frmCriticalStock(QWidget* parent) : QDialog(parent), reports::ReportWindow(this)
{
    setupUi(this);
    wireHandlers();
    setEscapeButton(cmdOptions_1);   // Cancel
    useEntryKeys();
}

void frmCriticalStock::Form_Load()
{
    line(100);
    loadStockRooms(*cboLocation);
    fraSupplier->setVisible(true);
}

void frmCriticalStock::cboLocation_Change() { locationChanged(*cboLocation); }

void frmCriticalStock::cboLocation_Validate(bool& Cancel) { validateLocation(*cboLocation, Cancel); }

void frmCriticalStock::cmdSearchSupplier_Click()
{
    line(100);
    searchSupplier(*txtSupplierCode, *txtSupplierName);
}

void frmCriticalStock::cmdOptions_Click(int Index)
{
    line(100);
    if (Index != 0) {
        unload();
        return;
    }
    // The list's Tag goes as it is (blanks included); an empty one prints nothing.
    const QString location = cboLocation->Tag() == QLatin1String("0") ? cboLocation->BoundText() : cboLocation->Tag();
    // Blanks are trimmed for this test only: a Tag of blanks alone stops here, while a key with
    // trailing blanks keeps them on its way to the template.
    if (location.trimmed().isEmpty()) {
        cboLocation->setFocus();
        return;
    }
    const QString supplier = txtSupplierCode->text().trimmed();
    line(102);
    // A typed supplier code goes to the template as it stands.
    reports::PrintJob job;
    job.report = {QStringLiteral("CriticalStockReport2.rpt"), {location, supplier}, {}};
    job.caption = QStringLiteral("Critical Stock Report");
    job.groupTree = true;
    line(104);
    print(job);
}
