#pragma once
// One supplier over a period: its purchase subsidiary ledger at a warehouse (ReportType 1), or
// the list of its receiving reports at every location (2).
#include "reports/CodeLookup.h"
#include "reports/ReportWindow.h"
#include "ui_frmPurchaseLedger_Supplier.h"

#include <QDialog>
#include <optional>

class frmPurchaseLedger_Supplier : public QDialog, public reports::ReportWindow, public Ui::frmPurchaseLedger_Supplier {
    Q_OBJECT
    Q_PROPERTY(int ReportType MEMBER ReportType)
public:
    explicit frmPurchaseLedger_Supplier(QWidget* parent = nullptr);
    int ReportType = 0;

public slots:
    void Form_Load();
    void txtSupplierCode_GotFocus();
    void txtSupplierCode_Validate(bool& Cancel);
    void cmdSearch_Click();
    void cboLocation_Change();
    void cboLocation_Validate(bool& Cancel);
    void cmdOptions_Click(int Index);

private:
    std::optional<reports::CodeLookup> m_supplier;
};
