#pragma once
// "Change Supplier for Items": the item master reduced to one change, the supplier of an item,
// for the clerk entering a purchase order. Its only write is the item's supplier.
//
// Opener's contract (purchase-order entry, through the window registry), in this order:
//   SupplierOnly = True        Qt property: every field of the detail but the supplier is locked
//   load()                     lists once, with no search text
//   strSearchText = <code>     Qt property: the search of the next listing (used once)
//   RefreshData()              invokable: lists again
//   shown modally              nothing is read back; the result is the item's new supplier
// Failures of the listing, the item's load, the lookups and the save show their description
// and the window carries on. Closing the window (CLOSE, the close box, Ctrl+F4) over a typed
// supplier asks "Save changes?".
#include "masters/ItemListHalf.h"
#include "ui/UnsavedEntries.h"
#include "ui/Window.h"
#include "ui_frmBuildProductSupplierOnly.h"

#include <QButtonGroup>
#include <QDialog>
#include <functional>

class frmBuildProductSupplierOnly : public QDialog, public ui::Window, public Ui::frmBuildProductSupplierOnly,
                                    public masters::ItemListHalf {
    Q_OBJECT
    Q_PROPERTY(bool SupplierOnly READ SupplierOnly WRITE setSupplierOnly)
    Q_PROPERTY(QString strSearchText READ SearchText WRITE setSearchText)
public:
    explicit frmBuildProductSupplierOnly(QWidget* parent = nullptr);

    QString SearchText() const { return strSearchText; }
    void setSearchText(const QString& v) { strSearchText = v; }
    Q_INVOKABLE void RefreshData();
    void DisableControl(bool blnDisable);

    QString strSearchText;
    QRadioButton* optSorting[2];
    QPushButton* cmdSearch[3];

public slots:
    void Form_Load();
    void Form_Unload();
    void Form_QueryUnload(int& Cancel);
    void tabBuildFile_Click() override;
    void cmdOptions_Click(int Index) override;
    void optSorting_Click(int Index);
    void chkActive_Click();
    void txtSearch_KeyPress(int& KeyAscii);
    void grdListing_DblClick();
    void grdListing_KeyDown(int& KeyCode, int Shift);
    void cmdSearch_Click(int Index);
    void cmdSave_Click();
    void cmdCancel_Click();
    void txtSupplierCode_Validate(bool& Cancel);
    void txtManufacturer_Validate(bool& Cancel);
    void txtUOMCode_Validate(bool& Cancel);
    void txtDownTime_Validate(bool& Cancel);
    void txtListCost_Validate(bool& Cancel);
    void txtMarkupIn_Validate(bool& Cancel);
    void txtMarkupOut_Validate(bool& Cancel);
    void txtPacking_Validate(bool& Cancel);

private:
    // Runs a step whose failure shows only its description; False when it failed.
    bool plain(const std::function<void()>& body);
    void LoadData(const QString& ItemID);
    bool lookUp(int Index, bool browse);
    void optMT_Click(int Index);

    QString m_loadedItem;   // the item the detail shows; empty for none
    int m_loadedEditCount = 0;   // its version as read: the save writes only while the row carries it
    ui::UnsavedEntries m_entries{this};   // the detail's entries
};
