#pragma once
// One item over a period: its purchase subsidiary ledger at a stock room (ReportType 1), or its
// opening, in, out and closing stock at one or every location (2).
#include "reports/CodeLookup.h"
#include "reports/ReportWindow.h"
#include "ui_frmPurchaseLedger_Item.h"

#include <QDialog>
#include <optional>

class frmPurchaseLedger_Item : public QDialog, public reports::ReportWindow, public Ui::frmPurchaseLedger_Item {
    Q_OBJECT
    Q_PROPERTY(int ReportType MEMBER ReportType)
public:
    explicit frmPurchaseLedger_Item(QWidget* parent = nullptr);
    int ReportType = 0;

public slots:
    void Form_Load();
    void txtItemCode_GotFocus();
    void txtItemCode_Validate(bool& Cancel);
    void cmdSearch_Click();
    void cboLocation_Change();
    void cboLocation_Validate(bool& Cancel);
    void chkAll_Click();
    void cmdOptions_Click(int Index);

private:
    std::optional<reports::CodeLookup> m_item;
};
