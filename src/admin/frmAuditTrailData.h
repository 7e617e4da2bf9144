#pragma once
// "Audit Trail Logs": the check boxes, text boxes and option buttons of another window with their
// values, as a snapshot taken before an edit ("Original Data") and one after it ("Edited Data").
// A caller records the window (loadControlValues), loads this one (its load shows the first
// snapshot), records the window again after the edit, writes that snapshot into grdEdited
// (loadDetails) and compares the two (checkData).
#include "ui/Window.h"
#include "ui_frmAuditTrailData.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class frmAuditTrailData : public QWidget, public ui::Window, public Ui::frmAuditTrailData {
    Q_OBJECT
public:
    explicit frmAuditTrailData(QWidget* parent = nullptr);

    // Builds the snapshot table from the controls of frmObject, in the order of its children.
    void loadControlValues(QWidget* frmObject);
    // Writes the snapshot table into the grid: the header, one empty row, then a row per control.
    void loadDetails(ui::FlexGrid* objGrid);
    // The grid rows whose Value differs between the two grids (blanks around ignored); a row that
    // "Edited Data" lacks counts as differing.
    QList<int> checkData() const;
    // Whether the control is a member of a control array (named <array>_<index>).
    static bool IsControlArray(const QWidget* objCtrl);

    // The snapshot table, one row of eight texts per control.
    const QList<QStringList>& snapshot() const { return m_table; }

public slots:
    void Form_Load();

private:
    QList<QStringList> m_table;
};
