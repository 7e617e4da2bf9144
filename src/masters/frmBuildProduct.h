#pragma once
// "Build File (Product File)": the item master. The list tab lists, searches and prints the items;
// the detail tab shows one item's fields, checks them while the user types, and saves the item in
// one transaction: the record, its discount and fixed prices, the new selling prices carried to
// every location that stocks it (or its room-class prices rebuilt), its history row and the user
// log line. The notices come after the commit.
//
// Opener's contract (the main window's command table, through the window registry): create,
// load(), show modeless; once open, the same window is brought forward. The Qt property
// SupplierOnly (False for the item master) may be set before load(): True disables every field
// but the supplier on the detail tab.
#include "masters/ItemListHalf.h"
#include "records/clsItemMaster.h"
#include "ui/UnsavedEntries.h"
#include "ui/Window.h"
#include "ui_frmBuildProduct.h"

#include <QButtonGroup>
#include <QDate>
#include <QHash>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class clsItemMaster;
class frmPriceIncrease;

class frmBuildProduct : public QWidget, public ui::Window, public Ui::frmBuildProduct, public masters::ItemListHalf {
    Q_OBJECT
    Q_PROPERTY(bool SupplierOnly READ SupplierOnly WRITE setSupplierOnly)
public:
    explicit frmBuildProduct(QWidget* parent = nullptr);
    ~frmBuildProduct() override;

    // Enables (True) or disables the twenty fields that a supplier-only opening locks; the packing
    // only for a user who may edit it.
    void DisableControl(bool blnDisable);
    // The Medicare type and category codes of the buttons selected ("" when none).
    QString GetMedicareType() const;
    QString GetMedicareCategory() const;
    // Lists the items again (the pending search text is used once).
    Q_INVOKABLE void RefreshData();

    // Control arrays.
    QRadioButton* optSorting[2];  // Code, Desc
    QRadioButton* optStat[2];     // Active, Inactive
    QPushButton* cmdSearch[4];    // supplier, unit of measure, manufacturer, group type
    QRadioButton* optTagging[3];  // Essential, Non-Critical, Critical

public slots:
    void Form_Load();
    // An item being entered or edited on the detail tab: "Save changes?" before the window closes.
    void Form_QueryUnload(int& Cancel);
    void Form_Unload();
    void tabBuildFile_Click() override;
    void cmdOptions_Click(int Index) override;
    void optSorting_Click(int Index);
    void optStat_Click(int Index);
    void chkActive_Click();
    void chkSearchALL_Click();
    void chkShowGMAPItems_Click();
    void chkDisplayPirelda_Click();
    void txtSearch_KeyPress(int& KeyAscii);
    void grdListing_DblClick();
    void grdListing_KeyDown(int& KeyCode, int Shift);
    void cmdSearch_Click(int Index);
    void cmdCancel_Click();
    void cmdSave_Click();
    void cmdPrintBar_Click();
    void cmdRandBarcode_Click();

    void txtListCost_Validate(bool& Cancel);
    void txtDownTime_Validate(bool& Cancel);
    void txtMarkupIn_Validate(bool& Cancel);
    void txtMarkupOut_Validate(bool& Cancel);
    void txtPacking_Validate(bool& Cancel);
    void txtValue_Validate(bool& Cancel);
    void txtSupplierCode_Validate(bool& Cancel);
    void txtManufacturer_Validate(bool& Cancel);
    void txtUOMCode_Validate(bool& Cancel);
    void txtGroupCode_Validate(bool& Cancel);
    void txtMDRP_Validate(bool& Cancel);
    void txtDueDate_Validate(bool& Cancel);
    void dtpExpiry_Validate(bool& Cancel);
    void txtFixedPrice_Validate(bool& Cancel);
    void txtFixedCharge_Validate(bool& Cancel);
    void txtFixedEmp_Validate(bool& Cancel);
    void txtLow_Validate(bool& Cancel);
    void txtHigh_Validate(bool& Cancel);
    void txtPPMPCost_Validate(bool& Cancel);
    void txtMWP_Validate(bool& Cancel);
    void txtMRP_Validate(bool& Cancel);

    void txtListCost_KeyPress(int& KeyAscii);
    void txtHigh_KeyPress(int& KeyAscii);
    void txtLow_KeyPress(int& KeyAscii);
    void txtQty_KeyPress(int& KeyAscii);

private:
    // A procedure whose failure box names the program "Inventory" (the load and the save).
    void inventoryGuard(const QString& procedure, const std::function<void()>& body, bool rethrow = false);

    void LoadRights();
    void LoadData(const QString& ItemID);
    void newItem();
    void fillLists();
    void SetAntimicrobialClass(int Code);
    int GetAntimicrobialClassID() const;

    // The rules that run whenever their control's value changes, the program's changes included.
    void chkVA_Click();
    void chkHMOB_Click();
    void chkHMO_Click();
    void chkPirelda_Click();
    void chkWithContract_Click();
    void chkMedicare_Click();
    void chkNonMedicare_Click();
    void optMT_Click(int Index);
    void optDiscount_Click();
    void cboClass_Change();
    void wireRule(QAbstractButton* control, const QString& handler, const std::function<void()>& rule, bool onSelectOnly = false);

    // Rule 1 of the numeric boxes; rule 3 of the code boxes (0 supplier, 1 unit, 2 manufacturer,
    // 3 group type).
    bool numericRule(QLineEdit* box, bool rewrite = true);
    bool resolveCode(int Index, bool browse);
    // A box that reads 0 when empty and has to hold a number otherwise: False after its message.
    bool optionalNumber(QLineEdit* box, const QString& message);
    // The amount column of the list in the workstation's number format.
    void FormatDisplayAmount();
    bool checkBarCode(const QString& Text);
    bool itemExists();
    // The item's row copied into the history table (when the database has one), under the user.
    void Query_InvMaster_Log(db::Connection& c, const QString& UserID, const QString& ItemID);
    // The checks of the save, in order; False after the first failing one's message and focus.
    bool saveChecks();
    bool inputChecks();
    // The prices and the confirmation: the answer (1, 2 or 3), or 0 when a check after the
    // confirmation refused the save.
    int confirmPrices();
    void fillRecord(clsItemMaster& rec);
    void writeItem(int answer);

    QString mstrSearchText;
    bool m_loading = false;
    ui::UnsavedEntries m_entries{this};   // the detail tab's entries

    // The item as loaded, for the save's change tests.
    double mdblOldListCost = 0, mdblOldMarkupIn = 0, mdblOldMarkupOut = 0, mdblOldPacking = 1, mdblOldAverageCost = 0;
    // The texts the cost and packing boxes showed at the load: a box left so saves the value read.
    QHash<const QLineEdit*, QString> m_loadedTexts;
    // The item as read, which the save fills from the boxes: what the detail does not show (the
    // other pair of Medicare codes, the flags of switches that are off) is written back as read, and
    // its version and costs as read (`Loaded`) let the record write only while the row is as it was.
    std::shared_ptr<const clsItemMaster> m_loadedItem;
    // "Pirelda Item" as the load left it (it shows the item's mark at one site only), and the
    // discount as shown: the kind, the value's text and the expiry date.
    bool m_pireldaAtLoad = false;
    db::Rows m_antimicrobialClasses;   // the active classes the list offers
    int m_antimicrobialAtLoad = 0;     // the item's class as loaded, kept when the list cannot show it
    struct ShownDiscount {
        bool amount = false;
        QString value;
        QDate expiry;
    };
    std::optional<ShownDiscount> m_loadedDiscount;
    ShownDiscount shownDiscount() const;
    // The discount as loaded: its value's text also as the box's own rule rewrites it on leaving.
    bool discountAsLoaded() const;
    // The Medicare check boxes and buttons as shown ("M" or "N" or "-", then the type and category
    // codes); as the load left them, the item's stored codes are saved as read.
    QString shownMedicare() const;
    QString m_loadedMedicare;
    double mdblOldMWP = 0, mdblOldMRP = 0;
    double mdblOldVAMarkUpIn = 0, mdblOldVAMarkUpOut = 0, mdblOldHMOMarkUpIn = 0, mdblOldHMOMarkUpOut = 0;

    // The new prices of the save that the propagation carries (0: not computed).
    double m_newPriceIn = 0, m_newPriceOut = 0;
    double m_oldPriceIn = 0, m_oldPriceOut = 0;   // at the loaded mark-ups
    double m_newVAPriceIn = 0, m_newVAPriceOut = 0, m_oldVAPriceIn = 0, m_oldVAPriceOut = 0;
    double m_newHMOPriceIn = 0, m_newHMOPriceOut = 0, m_oldHMOPriceIn = 0, m_oldHMOPriceOut = 0;

    // The verification window, made once and shown for every save that asks.
    std::unique_ptr<frmPriceIncrease> m_priceIncrease;
    // The columns the history copies (the two tables' catalogues, read once).
    std::optional<QStringList> m_logColumns;
};
