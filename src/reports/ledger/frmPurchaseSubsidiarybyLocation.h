#pragma once
// The purchase subsidiary ledger over a period filtered by location, purchase type, supplier and
// terms, each one value or every value (its "All" box).
#include "reports/CodeLookup.h"
#include "reports/ReportWindow.h"
#include "ui_frmPurchaseSubsidiarybyLocation.h"

#include <QDialog>
#include <optional>

class frmPurchaseSubsidiarybyLocation : public QDialog, public reports::ReportWindow, public Ui::frmPurchaseSubsidiarybyLocation {
    Q_OBJECT
public:
    explicit frmPurchaseSubsidiarybyLocation(QWidget* parent = nullptr);

public slots:
    void Form_Load();
    void cboLocation_Change();
    void cboLocation_Validate(bool& Cancel);
    void txtSupplierCode_KeyPress(int& KeyAscii);
    void txtSupplierCode_Validate(bool& Cancel);
    void cmdSearch_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

private:
    void LoadPurchaseTypes();
    std::optional<reports::CodeLookup> m_supplier;
    // The key of the listed row a combo shows; "" for a text the list does not hold.
    static QString listedKey(const ui::DataCombo& combo);
};
