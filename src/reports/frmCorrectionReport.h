#pragma once
// The report on corrections (ReportType 1) and the inventory summary of all transactions
// (ReportType 2) of one stock location; the by-range window adds a report period and offers the
// report as a workbook. Only the inventory summary has a menu; both windows are registered.
#include "reports/ReportWindow.h"
#include "ui_frmCorrectionReport.h"
#include "ui_frmCorrectionReportByRange.h"

#include <QDialog>

class frmCorrectionReport : public QDialog, public reports::ReportWindow, public Ui::frmCorrectionReport {
    Q_OBJECT
    Q_PROPERTY(int ReportType MEMBER ReportType)
public:
    explicit frmCorrectionReport(QWidget* parent = nullptr);
    int ReportType = 0;

public slots:
    void Form_Load();
    void cboLocation_Change();
    void cboLocation_Validate(bool& Cancel);
    void cmdOptions_Click(int Index);
};

class frmCorrectionReportByRange : public QDialog, public reports::ReportWindow, public Ui::frmCorrectionReportByRange {
    Q_OBJECT
    Q_PROPERTY(int ReportType MEMBER ReportType)
public:
    explicit frmCorrectionReportByRange(QWidget* parent = nullptr);
    int ReportType = 0;

public slots:
    void Form_Load();
    void cboLocation_Change();
    void cboLocation_Validate(bool& Cancel);
    void cmdOptions_Click(int Index);
};
