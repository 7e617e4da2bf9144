#pragma once
// The issuance summaries of a source location over a period (detailed, by item, by classification,
// to one target location, and the expired-stock issuances), the emergency-purchase ledger, the
// old-format count sheet and the non-moving inventory report. ReportOption chooses the report:
// 1 detailed, 4 emergency purchases, 5 by item, 6 count sheet, 7 by classification, 8 by target
// location, 9 non-moving items.
#include "reports/ReportWindow.h"
#include "ui_frmIssuance.h"

#include <QDialog>

class frmIssuance : public QDialog, public reports::ReportWindow, public Ui::frmIssuance {
    Q_OBJECT
    Q_PROPERTY(int ReportOption MEMBER ReportOption)
public:
    explicit frmIssuance(QWidget* parent = nullptr);
    int ReportOption = 0;

public slots:
    void Form_Load();
    void cboLocation_Change();
    void cboLocation_Validate(bool& Cancel);
    void cboTargetLocation_Change();
    void cboTargetLocation_Validate(bool& Cancel);
    void cmdOK_Click();
    void cmdCancel_Click();

private:
    // "A" all, "Y" retail, "N" consumption.
    QString scope() const;
};
