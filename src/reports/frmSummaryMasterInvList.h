#pragma once
// The summary of the master inventory per location for one month: per stock location the value
// at the start of the month, what came in and went out, and the value at its end. The location
// list is kept for the users who know it, but the report covers every stock location.
#include "reports/ReportWindow.h"
#include "ui_frmSummaryMasterInvList.h"

#include <QDialog>

class frmSummaryMasterInvList : public QDialog, public reports::ReportWindow, public Ui::frmSummaryMasterInvList {
    Q_OBJECT
public:
    explicit frmSummaryMasterInvList(QWidget* parent = nullptr);

public slots:
    void Form_Load();
    void cboLocation_Change();
    void cboLocation_Validate(bool& Cancel);
    void cmdOptions_Click(int Index);
};
