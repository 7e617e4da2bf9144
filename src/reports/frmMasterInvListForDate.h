#pragma once
// The formulary master list of one location over a period (plain, negative stocks, or the final
// list from the period's stock snapshot), the PR and PO monitoring report (ReportType 1) and the
// inventory monitoring summary (ReportType 2).
#include "reports/ReportWindow.h"
#include "ui_frmMasterInvListForDate.h"

#include <QDialog>

class frmMasterInvListForDate : public QDialog, public reports::ReportWindow, public Ui::frmMasterInvListForDate {
    Q_OBJECT
    Q_PROPERTY(int ReportType MEMBER ReportType)
public:
    explicit frmMasterInvListForDate(QWidget* parent = nullptr);
    int ReportType = 0;

public slots:
    void Form_Load();
    void Form_Activate();
    void Form_Unload();
    void cboLocation_Change();
    void cboLocation_Validate(bool& Cancel);
    void chkAllLocations_Click();
    void cmdOptions_Click(int Index);

private:
    void applyPeriodRule();
};
