#pragma once
// "Update Product Table (Location)": the items a stock location carries (tbInvent), listed with
// their stock-level colours, printed, and edited one at a time on the detail tab: mark-ups and
// selling prices (regular, VA and HMO), stock levels, flags and the columns of some sites. A new
// item comes from the item master with its prices computed from the location's cost rule.
//
// The window is split over three files: the frame and the list (this one's .cpp), the detail and
// its field rules (frmBuildProductDeptDetail.cpp), the save (frmBuildProductDeptSave.cpp).
#include "Currency.h"
#include "server/procs/masters/PerLocationProcs.h"
#include "ui/UnsavedEntries.h"
#include "ui/Window.h"
#include "ui_frmBuildProductDept.h"

#include <QWidget>
#include <optional>

class clsItemMaster;
struct DetailValues;

class frmBuildProductDept : public QWidget, public ui::Window, public Ui::frmBuildProductDept {
    Q_OBJECT
public:
    explicit frmBuildProductDept(QWidget* parent = nullptr);

    QPushButton* cmdOptions[5];
    QRadioButton* optSorting[4];
    QRadioButton* optStatus[2];

    // The character code of the last key typed on the detail tab; 0 when the tab opens.
    double pubKeyAscii = 0;

    // Lists the location's items (search, sort, inactive box) and returns to the list tab.
    void RefreshData();
    // Fills the detail with the item at the location in the location box, or clears it for a new
    // record (blank code). True when the location carries the item. An item it does not carry
    // changes nothing; with ShowError the error notice says so.
    bool LoadData(const QString& ItemID, bool ShowError);
    // The active cabinets into the cabinet box.
    void LoadCabinet();

public slots:
    void Form_Load();
    // An item being entered or edited on the detail tab: "Save changes?" before the window closes.
    void Form_QueryUnload(int& Cancel);
    void Form_Unload();
    void Form_KeyPress(int& KeyAscii);
    void cmdOptions_Click(int Index);
    void cmdCancel_Click();
    void cmdChild_Click();
    void cmdShowPrices_Click();
    void cmdSave_Click();
    void tabBuildFile_Click();
    void grdListing_Click();
    void grdListing_DblClick();
    void grdListing_KeyDown(int& KeyCode, int Shift);
    void optSorting_Click(int Index);
    void chkActive_Click();
    void cboLocation_Change();
    void txtSearch_KeyDown(int& KeyCode, int Shift);
    void txtSearch_KeyPress(int& KeyAscii);
    void txtCode_Validate(bool& Cancel);
    void txtItemID_Validate(bool& Cancel);
    void txtMarkupIn_Change();
    void txtMarkupOut_Change();
    void txtMarkupIn_Validate(bool& Cancel);
    void txtMarkupOut_Validate(bool& Cancel);
    void txtVAMarkUpIn_Validate(bool& Cancel);
    void txtVAMarkUpOut_Validate(bool& Cancel);
    void txtHMOMarkUpIn_Validate(bool& Cancel);
    void txtHMOMarkUpOut_Validate(bool& Cancel);
    void txtAverageCost_Validate(bool& Cancel);
    void txtAverageConsumption_Validate(bool& Cancel);
    void txtMinimumStockLevel_Validate(bool& Cancel);
    void txtMaximumStockLevel_Validate(bool& Cancel);
    void txtSellingPriceIn_Validate(bool& Cancel);
    void txtSellingPriceOut_Validate(bool& Cancel);
    void txtLC_Validate(bool& Cancel);
    void txtFloor_Validate(bool& Cancel);
    void txtCeiling_Validate(bool& Cancel);
    void txtAverageCost_KeyPress(int& KeyAscii);

private:
    // Enter in a selling-price box: the focus goes to the next box of the price entry when it is
    // enabled, before the Tab that Enter stands for moves on from there. Run by Form_KeyPress.
    void txtSellingPriceIn_KeyPress(int& KeyAscii);
    void txtSellingPriceOut_KeyPress(int& KeyAscii);
    // Rules of check boxes that run whenever the value changes, also when code sets it.
    void chkFloor_Click();
    void chkCeiling_Click();
    void chkADSStock_Click();
    void chkVAT_Click();
    void grdListing_RowColChange();

    void UpdateBottonStatus(int Tab);
    void colourRows();
    void printList();
    void clearDetail();
    void fillFromMaster(clsItemMaster& master);
    bool locationAllowsEdit() const { return m_locationValid; }

    // Mark-ups and prices.
    void highlightMarkup(QLineEdit* box, const QString& masterMarkup);
    void setMasterMarkup(QLineEdit* box, const QString& masterMarkup);
    bool markupToPrice(bool inPatient, bool& Cancel);
    // A VA or HMO mark-up prices its box; left with Enter, `focus` takes the focus afterwards.
    bool tierMarkupToPrice(QLineEdit* markup, QLineEdit* price, const QString& message, QLineEdit* focus, bool& Cancel);
    // The cost the location's prices come from; nothing after the notice that the average cost
    // is missing.
    std::optional<double> locationPriceCost();
    // The cost of the VA and HMO prices: the average cost, or the list cost when it is 0.
    double tierPriceCost();
    int packingValue() const;
    bool numberBox(QLineEdit* box, const QString& message, int decimals, bool negativeToZero = true);
    // A selling price as its boxes show it, however it arrives.
    static QString sellingPriceText(double price);

    // The save: checks, then one transaction.
    bool readSaveValues(DetailValues& v);

    QString mstrItemID;
    QString mstrSearchText;
    bool mblnHasRecords = false;
    int m_listings = 0;   // RefreshData runs, so that the opening lists the location once
    bool m_locationValid = false;   // mblnLocationValid
    bool mblnMDRPItem = false;
    Currency mdblOldSellingPriceIn;
    Currency mdblOldSellingPriceOut;
    QString m_markupInTag;
    QString m_markupOutTag;
    // The location the detail was loaded or cleared for: the save writes there, whatever the
    // location box shows meanwhile; false after a load that failed (nothing to save).
    QString m_detailLocationID;
    QString m_detailLocationName;
    bool m_detailValid = false;
    // The row the detail shows as it was read (its version and the values other work moves) and
    // the texts its boxes showed; none for an item new to the location. The save writes only
    // while the row is as it was read, and a moved value only when its box was changed.
    std::optional<InventLoaded> m_loadedRow;
    double m_loadedPPMP = 0;
    TierRatesRead m_loadedVA, m_loadedHMO;
    QHash<const QLineEdit*, QString> m_loadedTexts;
    QHash<const QLineEdit*, double> m_loadedNumbers;
    bool boxChanged(const QLineEdit* box) const { return !m_loadedTexts.contains(box) || m_loadedTexts.value(box) != box->text(); }
    ui::UnsavedEntries m_entries{this};   // the detail tab's entries
    bool m_listing = false;
};
