#pragma once
// The location picker of a report command: ShowDialog shows it modally with the command's caption
// and hands the chosen active location back. Only OK accepts; Cancel and the close box leave the
// caller's values as they were.
#include "ui/Window.h"
#include "ui_frmSelectLocation.h"

#include <QDialog>

namespace ui { class DataCombo; }

namespace locationPicker {
// Lists the active locations by name and chooses the one kept from an earlier choice.
void fill(ui::DataCombo& box, const QString& keptId);
}

class frmSelectLocation : public QDialog, public ui::Window, public Ui::frmSelectLocation {
    Q_OBJECT
    // What a menu command sets before the load and reads after the modal showing (Accepted: chosen).
    Q_PROPERTY(QString FormCaption MEMBER m_caption)
    Q_PROPERTY(QString LocationID READ LocationID)
public:
    QString LocationID() const { return m_result ? m_locationId : QString(); }

    explicit frmSelectLocation(QWidget* parent = nullptr);

    // True when the user chose a location with OK; LocationID then holds its ID.
    bool ShowDialog(const QString& FormCaption, QString& LocationID);

public slots:
    void Form_Load();
    void cmbLocation_Change();
    void cmdOK_Click();
    void cmdCancel_Click();

private:
    QString m_caption;
    QString m_locationId;
    bool m_result = false;
};
