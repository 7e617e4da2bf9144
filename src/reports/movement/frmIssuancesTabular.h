#pragma once
// The yearly issuances table of one location and one item class: per item the quantity issued in
// each month of the chosen half of a year (ReportType 1).
#include "reports/ReportWindow.h"
#include "ui_frmIssuancesTabular.h"

#include <QDialog>

class frmIssuancesTabular : public QDialog, public reports::ReportWindow, public Ui::frmIssuancesTabular {
    Q_OBJECT
    Q_PROPERTY(int ReportType MEMBER ReportType)
public:
    explicit frmIssuancesTabular(QWidget* parent = nullptr);
    int ReportType = 0;

public slots:
    void Form_Load();
    void cboLocation_Change();
    void cboLocation_Validate(bool& Cancel);
    void cmdOptions_Click(int Index);
};
