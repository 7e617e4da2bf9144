/*
 * Runs a modal location picker and keeps two things apart: m_locationId, the choice remembered
 * between showings, and m_result, whether this showing was accepted. LocationID() gives the id
 * just while m_result is true, so a cancelled picker can still offer the old choice next time.
 * setUpPicker() must come first, since the other methods use the pointers it stores.
 */
#include "mainwindow/LocationPickerHalf.h"

#include "server/procs/mainwindow/LocationLists.h"
#include "startup/modInventory.h"
#include "ui/DataCombo.h"
#include "ui/Ui.h"
#include "ui/Window.h"

#include <QDialog>

namespace locationPicker {
void fill(ui::DataCombo& box, const QString& keptId)
{
    box.setRowSource(sp_Inv_ListActiveLocations(modInventory::Connection()), QStringLiteral("Location"), QStringLiteral("LocationID"));
    // Set after the row source, so that the kept id is looked for in the fresh list.
    if (!keptId.isEmpty()) box.setBoundText(keptId);
}
} // namespace locationPicker

namespace mainwindow {

void LocationPickerHalf::setUpPicker(QDialog* dialog, ui::Window* window, ui::DataCombo* box)
{
    m_dialog = dialog;
    m_window = window;
    m_box = box;
}

bool LocationPickerHalf::showPicker(const QString& FormCaption)
{
    m_caption = FormCaption;
    // Cleared before the load, so that after a failed load LocationID() does not return the id of
    // an earlier showing.
    m_result = false;
    if (!m_window->load()) return false;
    ui::current().execModal(m_dialog);
    return m_result;
}

void LocationPickerHalf::startLoad()
{
    m_dialog->setWindowTitle(m_caption);
    m_result = false;
}

void LocationPickerHalf::listLocations()
{
    locationPicker::fill(*m_box, m_locationId);
    m_dialog->setFixedSize(m_dialog->sizeHint());
}

void LocationPickerHalf::keepShownLocation()
{
    if (!m_box->BoundText().isEmpty()) m_locationId = m_box->BoundText();
}

QString LocationPickerHalf::shownLocation() const
{
    // The location shown is the one taken, never one kept from before.
    const QString chosen = m_box->BoundText();
    if (chosen.isEmpty()) {
        ui::MsgBox(QStringLiteral("Please select a location."), ui::Buttons::OK, ui::Icon::Information);
        m_box->setFocus();
    }
    return chosen;
}

void LocationPickerHalf::takeLocation(const QString& chosen)
{
    m_locationId = chosen;
    m_result = true;
    m_dialog->accept();
}

void LocationPickerHalf::cancel()
{
    m_result = false;
    m_dialog->reject();
}

} // namespace mainwindow
