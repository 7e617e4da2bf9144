#pragma once
// The purchase subsidiary ledgers of one month at one warehouse: every delivery (ReportType 1),
// free goods (2), initial stock (3), replacements (4), and the monthly purchase summary (5).
#include "reports/ReportWindow.h"
#include "ui_frmPurchaseLedger.h"

#include <QDialog>

class frmPurchaseLedger : public QDialog, public reports::ReportWindow, public Ui::frmPurchaseLedger {
    Q_OBJECT
    Q_PROPERTY(int ReportType MEMBER ReportType)
public:
    explicit frmPurchaseLedger(QWidget* parent = nullptr);
    int ReportType = 0;

public slots:
    void Form_Load();
    void cboLocation_Change();
    void cboLocation_Validate(bool& Cancel);
    void cmdOptions_Click(int Index);
};
