#pragma once
// "Return to Supplier" in one step: a quantity of one item leaves a location for its supplier at
// Save, as one 'RS' movement of the stock service (the supplier in TargetLocationID), refused when
// it would take the stock below zero. No document, no credit memo, nothing to post; no menu opens it.
#include "returns/SupplierBoxHalf.h"
#include "ui/UnsavedEntries.h"
#include "ui/Window.h"
#include "ui_frmReturnSupplier.h"

#include <QWidget>

class frmReturnSupplier : public QWidget, public ui::Window, public Ui::frmReturnSupplier, public returns::SupplierBoxHalf {
    Q_OBJECT
public:
    explicit frmReturnSupplier(QWidget* parent = nullptr);

    QPushButton* cmdOption[3];

public slots:
    void Form_Load();
    void cboLocation_Change();
    void cboLocation_Validate(bool& Cancel);
    void txtProdCode_Validate(bool& Cancel);
    void txtSupplierCode_Validate(bool& Cancel) override;
    void txtQuantity_GotFocus();
    void txtQuantity_Validate(bool& Cancel);
    void cmdSearch_Click();
    void cmdOption_Click(int Index);
    void Form_QueryUnload(int& Cancel);

private:
    void ClearFields();
    // Moves the entry out of stock; false when refused (nothing written, the entry kept).
    bool save();
    // The entry (the item, quantity, supplier and date; the location stays from one entry to the next).
    ui::UnsavedEntries m_entries{this};
    bool m_leaving = false;   // EXIT asked its own question
};
