/*
 * Declares two independent print windows. One has a procedure prepare the prices of a location
 * before printing; the other passes an item code and a period straight to its template.
 */
#pragma once
// The selling prices of the active items stocked at one location: a price list by
// classification or by product name, or a price checklist.
#include "reports/CodeLookup.h"
#include "reports/ReportWindow.h"
#include "ui_frmPriceIncreaseProoflistFromMaster.h"
#include "ui_frmPriceList.h"

#include <QDialog>
#include <optional>

class frmPriceList : public QDialog, public reports::ReportWindow, public Ui::frmPriceList {
    Q_OBJECT
public:
    explicit frmPriceList(QWidget* parent = nullptr);

public slots:
    void Form_Load();
    void cboLocation_Change();
    void cboLocation_Validate(bool& Cancel);
    void chkPrint_Click();
    void cmdOptions_Click(int Index);
};

class frmPriceIncreaseProoflistFromMaster : public QDialog,
                                            public reports::ReportWindow,
                                            public Ui::frmPriceIncreaseProoflistFromMaster {
    Q_OBJECT
    Q_PROPERTY(int ReportType MEMBER ReportType)
public:
    explicit frmPriceIncreaseProoflistFromMaster(QWidget* parent = nullptr);
    int ReportType = 0;

public slots:
    void Form_Load();
    void txtItemCode_GotFocus();
    void txtItemCode_KeyPress(int& KeyAscii);
    void txtItemCode_Validate(bool& Cancel);
    void cmdSearch_Click();
    void cmdOptions_Click(int Index);

private:
    // Filled in the constructor after setupUi, because the lookup is built on the code and name
    // boxes. The item handlers use it without a test, so it must stay filled as long as the window
    // lives.
    std::optional<reports::CodeLookup> m_item;
};
