/*
 * Lists the locations found for Transcode, preselects the first, and on Command1 copies the chosen
 * ID and name out before accepting. Form_Load empties both results first, so an opener that finds
 * no ID knows that nothing was chosen. Transcode must be set before the load.
 */
#include "receiving/frmLocationSelector.h"

#include "server/procs/receiving/ReceivingEntryProcs.h"
#include "startup/modInventory.h"

INV_REGISTER_WINDOW(frmLocationSelector)

frmLocationSelector::frmLocationSelector(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    cboLocation->setEditable(false);
    wireHandlers();
}

void frmLocationSelector::Form_Load()
{
    line(100);
    TargetLocationID.clear();
    TargetLocationName.clear();
    const db::Rows rows = targetLocations(modInventory::Connection(), Transcode);
    cboLocation->setRowSource(rows, QStringLiteral("Location"), QStringLiteral("LocationID"));
    if (!rows.isEmpty()) cboLocation->setCurrentIndex(0);
    Command1->setEnabled(!rows.isEmpty());
}

void frmLocationSelector::Command1_Click()
{
    if (cboLocation->currentIndex() < 0) return;
    TargetLocationID = cboLocation->BoundText();
    TargetLocationName = cboLocation->currentText();
    accept();
}
