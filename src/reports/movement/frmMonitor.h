#pragma once
// The inventory monitoring window: ten stock and purchasing reports of a location, a
// classification and a period. WhatReport chooses the report: 1 inventory monitoring, 2 inventory
// master report, 3 cost centre utilization, 4 corrections, 5 and 6 count analysis forward and
// backward, 7 and 8 over- and under-stocked items (Overstock 1 and 2: no period), 9 top
// suppliers, 10 undelivered items.
#include "reports/ReportWindow.h"
#include "ui_frmMonitor.h"

#include <QDialog>

class frmMonitor : public QDialog, public reports::ReportWindow, public Ui::frmMonitor {
    Q_OBJECT
    Q_PROPERTY(int WhatReport MEMBER WhatReport)
    Q_PROPERTY(int Overstock MEMBER Overstock)
public:
    explicit frmMonitor(QWidget* parent = nullptr);
    int WhatReport = 0;
    int Overstock = 0;

public slots:
    void Form_Load();
    void Form_Unload();
    void cboLocation_Change();
    void cboLocation_Validate(bool& Cancel);
    void cboClassification_Validate(bool& Cancel);
    void cboSubClass_Validate(bool& Cancel);
    void chkAll_Click();
    void Check1_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

private:
    void LoadSubClass();
    // The key of the row the list shows; "" when its text names none.
    static QString chosenKey(const ui::DataCombo& combo);
    reports::PrintJob monitoringJob(const QString& location, const QString& classification);
};
