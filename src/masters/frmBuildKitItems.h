#pragma once
// "Build File (Package Items)": the components of kits. The package box lists the kit types; the
// components belong to the item that carries the chosen type (tbInvKitItems.KitID is that item's
// code), and are listed, added, changed and printed here. Closing the window (CLOSE, the close
// box, Ctrl+F4) over a typed component asks "Save changes?".
#include "ui/UnsavedEntries.h"
#include "ui/Window.h"
#include "ui_frmBuildKitItems.h"

#include <QDialog>
#include <optional>

class frmBuildKitItems : public QDialog, public ui::Window, public Ui::frmBuildKitItems {
    Q_OBJECT
public:
    explicit frmBuildKitItems(QWidget* parent = nullptr);

    QPushButton* cmdOptions[5];
    QRadioButton* optStatus[2];
    QRadioButton* optConsumed[2];

    // The item code of the kit the package box stands for; empty when no item carries its type.
    QString kitItem() const { return m_kitItem; }
    void RefreshData();
    // Shows a component of the current kit with its version, or clears the fields for a new one
    // (blank code). True when the item is a component of the kit.
    bool LoadData(const QString& ItemID);

public slots:
    void Form_Load();
    void Form_Unload();
    void cboKit_Change();
    void chkActive_Click();
    void tabBuildFile_Click();
    void cmdOptions_Click(int Index);
    void grdListing_Click();
    void txtCode_KeyPress(int& KeyAscii);
    void txtCode_Validate(bool& Cancel);
    void cmdSave_Click();
    void cmdCancel_Click();
    void Form_QueryUnload(int& Cancel);

private:
    void UpdateBottonStatus(int Tab);
    void chooseKit();
    void lockCode(bool locked);

    QString mstrItemID;
    bool mblnHasRecords = false;
    QString m_kitItem;
    std::optional<int> m_loadedVersion;   // of the component shown, as read; empty for a new one
    ui::UnsavedEntries m_entries{this};   // the edit tab's entries
};
