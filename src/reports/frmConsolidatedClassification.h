#pragma once
// The reordering report of one location for the item classifications the user picks: per item
// the minimum and maximum, the average monthly consumption and the quantity to order.
#include "reports/ReportWindow.h"
#include "ui_frmConsolidatedClassification.h"

#include <QDialog>

class frmConsolidatedClassification : public QDialog, public reports::ReportWindow, public Ui::frmConsolidatedClassification {
    Q_OBJECT
public:
    explicit frmConsolidatedClassification(QWidget* parent = nullptr);

public slots:
    void Form_Load();
    void cboLocation_Change();
    void cboLocation_Validate(bool& Cancel);
    void cmdOptions_Click(int Index);

private:
    void LoadClassification();
};
