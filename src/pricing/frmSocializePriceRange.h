#pragma once
// The cost ranges of one side and, per range, the two mark-ups of every room class: saved with
// their log and, when the user wants, the side's room-class prices rebuilt, in one transaction.
// "Build Price Ranges" opens the range builder.
#include "pricing/PricingInput.h"
#include "ui/GridEntry.h"
#include "ui/UnsavedEntries.h"
#include "ui/Window.h"
#include "ui_frmSocializePriceRange.h"

#include <QAction>
#include <QDialog>
#include <optional>

class frmSocializePriceRange : public QDialog, public ui::Window, public Ui::frmSocializePriceRange {
    Q_OBJECT
    Q_PROPERTY(int ItemType MEMBER ItemType)
public:
    explicit frmSocializePriceRange(QWidget* parent = nullptr);
    // 1 the CSR side, anything else the pharmacy side.
    int ItemType = 0;
    QAction* mnuBuildPriceRanges;
    enum { colBlank, colID, colRoomClass, colRate, colRate2 };

public slots:
    void Form_Load();
    void grdListing_DblClick();
    void grdRoomRates_ValidateEntry(bool& Cancel);
    void grdRoomRates_AfterValidate();
    void cmdSave_Click();
    void cmdCancel_Click();
    void mnuBuildPriceRanges_Click();
    void Form_QueryUnload(int& Cancel);

private:
    void loadRange();
    void onTabChanged(int index);
    void openRates();
    // The save of the rates (and the rebuild when asked); true when it went through to "DONE.".
    bool saveRates();
    bool pharmacy() const { return ItemType != 1; }
    bool m_switching = false;
    std::optional<int> m_ratesVersion;   // the range's version read with the rates shown
    pricing::ExactCells m_exact;   // the loaded rates behind the two-decimal texts
    bool m_typed = false;          // the entry being checked was typed into
    ui::UnsavedEntries m_entries{this};   // the rates of the range shown
};
