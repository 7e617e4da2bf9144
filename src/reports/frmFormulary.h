#pragma once
// Six reports of one stock location, by ReportType: 1 the formulary report (stock and cost),
// 2 the price list by formulary, 3 and 4 the for-order reports by generic name and by brand,
// 5 the unprocessed purchase requisitions, 6 the undelivered purchase orders (with a period
// except at GOVRT).
#include "reports/ReportWindow.h"
#include "ui_frmFormulary.h"

#include <QDialog>

class frmFormulary : public QDialog, public reports::ReportWindow, public Ui::frmFormulary {
    Q_OBJECT
    Q_PROPERTY(int ReportType MEMBER ReportType)
public:
    explicit frmFormulary(QWidget* parent = nullptr);
    int ReportType = 1;

public slots:
    void Form_Load();
    void cboLocation_Change();
    void cboLocation_Validate(bool& Cancel);
    void cmdOptions_Click(int Index);
};
