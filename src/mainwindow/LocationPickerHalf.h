#pragma once
// What the two location pickers of the report commands share: the caption, the active locations
// with the last choice offered again, the modal showing, OK's check of the location shown and
// Cancel. The range picker adds its dates.
#include <QString>

class QDialog;
namespace ui { class DataCombo; class Window; }

namespace locationPicker {
// Lists the active locations by name and chooses the one kept from an earlier choice.
void fill(ui::DataCombo& box, const QString& keptId);
}

namespace mainwindow {

class LocationPickerHalf {
public:
    QString LocationID() const { return m_result ? m_locationId : QString(); }

protected:
    LocationPickerHalf() = default;
    ~LocationPickerHalf() = default;
    LocationPickerHalf(const LocationPickerHalf&) = delete;
    LocationPickerHalf& operator=(const LocationPickerHalf&) = delete;

    // After setupUi: the dialog and its location list.
    void setUpPicker(QDialog* dialog, ui::Window* window, ui::DataCombo* box);
    // Loads the dialog under the caption and shows it modally; true when OK accepted a location.
    bool showPicker(const QString& FormCaption);
    // The load's first step: the caption, nothing chosen yet.
    void startLoad();
    // The load's last step: the locations listed, the dialog sized to them.
    void listLocations();
    // Keeps the location shown as the one offered next time.
    void keepShownLocation();
    // The location shown; empty, after "Please select a location." with the focus on the list, when none.
    QString shownLocation() const;
    // OK's end: the location taken and the dialog accepted.
    void takeLocation(const QString& chosen);
    // Cancel: nothing chosen.
    void cancel();

    QString m_caption;
    QString m_locationId;
    bool m_result = false;

private:
    QDialog* m_dialog = nullptr;
    ui::Window* m_window = nullptr;
    ui::DataCombo* m_box = nullptr;
};

} // namespace mainwindow
