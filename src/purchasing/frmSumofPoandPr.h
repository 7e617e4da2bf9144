#pragma once
// The summary of purchase orders and requisitions of one location over a period, with an Excel
// copy into the data folder at every site but one.
#include "ui/Window.h"
#include "ui_frmSumofPoandPr.h"

#include <QDialog>

class frmSumofPoandPr : public QDialog, public ui::Window, public Ui::frmSumofPoandPr {
    Q_OBJECT
    Q_PROPERTY(int ReportType MEMBER ReportType)
public:
    explicit frmSumofPoandPr(QWidget* parent = nullptr);
    int ReportType = 0;

public slots:
    void Form_Load();
    void cboLocation_Change();
    void cboLocation_Validate(bool& Cancel);
    void cmdOptions_Click(int Index);
};
