#pragma once
// The stock of a location that expires within the next one, two or three months from a start
// date: from deliveries (ExpiredType 1), from stock transfers into it (2) or from its counts (3).
#include "reports/ReportWindow.h"
#include "ui_frmExpiringDrugs.h"

#include <QDialog>

class frmExpiringDrugs : public QDialog, public reports::ReportWindow, public Ui::frmExpiringDrugs {
    Q_OBJECT
    Q_PROPERTY(int ExpiredType MEMBER ExpiredType)
    Q_PROPERTY(QString ReportType MEMBER ReportType)
public:
    explicit frmExpiringDrugs(QWidget* parent = nullptr);
    int ExpiredType = 0;
    // The report's title, built by OK.
    QString ReportType;

public slots:
    void Form_Load();
    void cboLocation_Change();
    void cboLocation_Validate(bool& Cancel);
    void cmdOptions_Click(int Index);
};
