#pragma once
// One master inventory list for several stock locations and one month: per location and item the
// quantity out of the month and the stock on hand, in the drug / non-drug layout (ReportType 1) or
// per classification (ReportType 2).
#include "reports/ReportWindow.h"
#include "ui_frmMasterInvConsolidated.h"

#include <QDialog>

class frmMasterInvConsolidated : public QDialog, public reports::ReportWindow, public Ui::frmMasterInvConsolidated {
    Q_OBJECT
    Q_PROPERTY(int ReportType MEMBER ReportType)
public:
    explicit frmMasterInvConsolidated(QWidget* parent = nullptr);
    int ReportType = 1;

public slots:
    void Form_Load();
    void cmdOptions_Click(int Index);
};
