#pragma once
// "Kit Assembly": turns component stock at a location into kits. The clerk picks the location and
// the kit, sees how many kits the components on hand allow, types how many to assemble, and Save
// assembles them in one transaction that checks the stock again under lock. Closing the window
// (Exit, the close box, Ctrl+F4) over a chosen kit or a typed count asks "Save changes?".
#include "ui/UnsavedEntries.h"
#include "ui/Window.h"
#include "ui_frmKitAssembly.h"

#include <QDialog>

class frmKitAssembly : public QDialog, public ui::Window, public Ui::frmKitAssembly {
    Q_OBJECT
public:
    explicit frmKitAssembly(QWidget* parent = nullptr);

    QPushButton* cmdOption[2];

public slots:
    void Form_Load();
    void Form_QueryUnload(int& Cancel);
    void cboLocation_Change();
    void cboLocation_Validate(bool& Cancel);
    void txtProdCode_Validate(bool& Cancel);
    void txtProdCode_KeyDown(int& KeyCode, int Shift);
    void txtManualCount_KeyDown(int& KeyCode, int Shift);
    void txtManualCount_KeyPress(int& KeyAscii);
    void cmdOption_Click(int Index);

private:
    void clearKit();
    static void enterMovesOn(QWidget* box, int& KeyCode);
    void assemble(const QString& LocationID, const QString& KitID, double Count);

    ui::UnsavedEntries m_entries{this};   // the kit and count since the entry was last emptied
};
