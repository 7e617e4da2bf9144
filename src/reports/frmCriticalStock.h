#pragma once
// The critical stock report: the items of one stock location at or below their minimum level,
// of one supplier or of all.
#include "reports/ReportWindow.h"
#include "ui_frmCriticalStock.h"

#include <QDialog>

class frmCriticalStock : public QDialog, public reports::ReportWindow, public Ui::frmCriticalStock {
    Q_OBJECT
public:
    explicit frmCriticalStock(QWidget* parent = nullptr);

public slots:
    void Form_Load();
    void cboLocation_Change();
    void cboLocation_Validate(bool& Cancel);
    void cmdSearchSupplier_Click();
    void cmdOptions_Click(int Index);
};
