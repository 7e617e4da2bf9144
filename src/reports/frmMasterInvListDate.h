#pragma once
// The physical count sheets of one location: by supplier, by formulary, by unit of measure or
// plain, each with the flag "Negative OnHand" (only the items whose stock is below zero).
#include "reports/ReportWindow.h"
#include "ui_frmMasterInvListDate.h"

#include <QDialog>

class frmMasterInvListDate : public QDialog, public reports::ReportWindow, public Ui::frmMasterInvListDate {
    Q_OBJECT
public:
    explicit frmMasterInvListDate(QWidget* parent = nullptr);

public slots:
    void Form_Load();
    void cboLocation_Change();
    void cboLocation_Validate(bool& Cancel);
    void chkSupplier_Click();
    void chkFormulary_Click();
    void chkUOM_Click();
    void OptNone_Click();
    void cmdSearchSupplier_Click();
    void cmdSearch_Click();
    void txtSupplierCode_KeyPress(int& KeyAscii);
    void txtUOMCode_KeyPress(int& KeyAscii);
    void cmdOptions_Click(int Index);

private:
    void showFrames();
};
