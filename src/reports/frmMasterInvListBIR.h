#pragma once
// One window for four reports of a stock location, by ReportType: "" the physical inventory list
// in the tax bureau's format (stock at the chosen date), "1" the items below their minimum stock
// level, "3" the price list of the location, "5" the consumption per month.
#include "reports/ReportWindow.h"
#include "ui_frmMasterInvListBIR.h"

#include <QDialog>

class frmMasterInvListBIR : public QDialog, public reports::ReportWindow, public Ui::frmMasterInvListBIR {
    Q_OBJECT
    Q_PROPERTY(QString ReportType MEMBER ReportType)
public:
    explicit frmMasterInvListBIR(QWidget* parent = nullptr);
    QString ReportType;

public slots:
    void Form_Load();
    void cboLocation_Change();
    void cboLocation_Validate(bool& Cancel);
    void chkAll_Click();
    void cmdOptions_Click(int Index);
};
