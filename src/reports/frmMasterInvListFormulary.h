#pragma once
// The master inventory list of one location and month in formulary order, or (isKitCostReport)
// the kit cost summary of one location or of all.
#include "reports/ReportWindow.h"
#include "ui_frmMasterInvListFormulary.h"

#include <QDialog>

class frmMasterInvListFormulary : public QDialog, public reports::ReportWindow, public Ui::frmMasterInvListFormulary {
    Q_OBJECT
    Q_PROPERTY(bool isKitCostReport MEMBER isKitCostReport)
public:
    explicit frmMasterInvListFormulary(QWidget* parent = nullptr);
    bool isKitCostReport = false;

public slots:
    void Form_Load();
    void Form_Unload();
    void cboLocation_Change();
    void cboLocation_Validate(bool& Cancel);
    void chkAll_Click();
    void cmdOptions_Click(int Index);
};
