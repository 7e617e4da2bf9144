#pragma once
// The tabular inventory report of one location and item class over a period: per item the stock
// at the start, what came in, what went out and the stock at the end. No menu opens it; it prints
// for ReportType 1 only.
#include "reports/ReportWindow.h"
#include "ui_frmInventoryTabular.h"

#include <QDialog>

class frmInventoryTabular : public QDialog, public reports::ReportWindow, public Ui::frmInventoryTabular {
    Q_OBJECT
    Q_PROPERTY(int ReportType MEMBER ReportType)
public:
    explicit frmInventoryTabular(QWidget* parent = nullptr);
    int ReportType = 0;

public slots:
    void Form_Load();
    void cboLocation_Change();
    void cboLocation_Validate(bool& Cancel);
    void cmdOptions_Click(int Index);
};
