#pragma once
// The summaries of sales (charges and cash sales less their credit memos) of the stock rooms over
// a period: ReportOption 1 the summary report of sales (site KWZT), 2 the consolidated summary of
// chosen locations or of all of them. At site GOVRT one location and a patient type instead.
#include "reports/ReportWindow.h"
#include "ui_frmConsolidated.h"

#include <QDialog>

class frmConsolidated : public QDialog, public reports::ReportWindow, public Ui::frmConsolidated {
    Q_OBJECT
    Q_PROPERTY(int ReportOption MEMBER ReportOption)
public:
    explicit frmConsolidated(QWidget* parent = nullptr);
    int ReportOption = 0;

public slots:
    void Form_Load();
    void chkAllLocations_Click();
    void cmdOptions_Click(int Index);
};
