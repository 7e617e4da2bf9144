#include "mainwindow/frmSelectLocation.h"

#include "server/procs/LocationLists.h"
#include "startup/modInventory.h"
#include "ui/DataCombo.h"
#include "ui/Ui.h"

INV_REGISTER_WINDOW(frmSelectLocation)

namespace locationPicker {
void fill(ui::DataCombo& box, const QString& keptId)
{
    box.setRowSource(sp_Inv_ListActiveLocations(modInventory::Connection()), QStringLiteral("Location"), QStringLiteral("LocationID"));
    if (!keptId.isEmpty()) box.setBoundText(keptId);
}
} // namespace locationPicker

frmSelectLocation::frmSelectLocation(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    wireHandlers();
}

bool frmSelectLocation::ShowDialog(const QString& FormCaption, QString& LocationID)
{
    m_caption = FormCaption;
    m_result = false;
    if (!load()) return false;
    ui::current().execModal(this);
    if (m_result) LocationID = m_locationId;
    return m_result;
}

void frmSelectLocation::Form_Load()
{
    line(100);
    setWindowTitle(m_caption);
    m_result = false;
    line(102);
    locationPicker::fill(*cmbLocation, m_locationId);
    setFixedSize(sizeHint());
}

void frmSelectLocation::cmbLocation_Change()
{
    if (!cmbLocation->BoundText().isEmpty()) m_locationId = cmbLocation->BoundText();
}

void frmSelectLocation::cmdOK_Click()
{
    line(100);
    // The location shown is the one taken, never one kept from before.
    const QString chosen = cmbLocation->BoundText();
    if (chosen.isEmpty()) {
        ui::MsgBox(QStringLiteral("Please select a location."), ui::Buttons::OK, ui::Icon::Information);
        cmbLocation->setFocus();
        return;
    }
    m_locationId = chosen;
    m_result = true;
    accept();
}

void frmSelectLocation::cmdCancel_Click()
{
    m_result = false;
    reject();
}
