/*
 * Lets the user pick one location, with listing and closing left to the shared picker half.
 * ShowDialog writes the caller's LocationID only after showPicker returns true.
 */
#include "mainwindow/frmSelectLocation.h"

INV_REGISTER_WINDOW(frmSelectLocation)

frmSelectLocation::frmSelectLocation(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    setUpPicker(this, this, cmbLocation);
    wireHandlers();
}

bool frmSelectLocation::ShowDialog(const QString& FormCaption, QString& LocationID)
{
    if (!showPicker(FormCaption)) return false;
    LocationID = m_locationId;
    return true;
}

void frmSelectLocation::Form_Load()
{
    line(100);
    startLoad();
    line(102);
    listLocations();
}

void frmSelectLocation::cmbLocation_Change()
{
    keepShownLocation();
}

void frmSelectLocation::cmdOK_Click()
{
    line(100);
    const QString chosen = shownLocation();
    // With no location shown, OK does nothing and the dialog stays open.
    if (!chosen.isEmpty()) takeLocation(chosen);
}

void frmSelectLocation::cmdCancel_Click()
{
    cancel();
}
