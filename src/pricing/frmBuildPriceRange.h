#pragma once
// The cost ranges of one side (pharmacy or CSR): listed, added and changed; a range that would
// overlap another, or whose minimum exceeds its maximum, is refused.
#include "pricing/PricingInput.h"
#include "ui/UnsavedEntries.h"
#include "ui/Window.h"
#include "ui_frmBuildPriceRange.h"

#include <QDialog>
#include <QHash>
#include <QPushButton>

class frmBuildPriceRange : public QDialog, public ui::Window, public Ui::frmBuildPriceRange {
    Q_OBJECT
    Q_PROPERTY(int ItemType MEMBER ItemType)
public:
    explicit frmBuildPriceRange(QWidget* parent = nullptr);
    // 1 the CSR ranges, anything else the pharmacy ones.
    int ItemType = 0;
    QPushButton* cmdOptions[5];

public slots:
    void Form_Load();
    void cmdOptions_Click(int Index);
    void grdListing_DblClick();
    void txtMin_KeyPress(int& KeyAscii);
    void txtMax_KeyPress(int& KeyAscii);
    void cmdSave_Click();
    void cmdCancel_Click();
    void Form_QueryUnload(int& Cancel);

private:
    void LoadList();
    // Checks and saves the range on the edit tab; true when it was saved.
    bool saveRange();
    bool pharmacy() const { return ItemType != 1; }
    QHash<qint64, int> m_versions;   // each range's version as the list read it, by PriceID
    // The bounds of the range opened for editing, as shown and as stored: a box still showing its
    // text saves the stored bound, never the two decimals shown.
    pricing::ExactCells m_bounds;
    ui::UnsavedEntries m_entries{this};   // the bounds on the edit tab
};
