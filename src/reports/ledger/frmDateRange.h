#pragma once
// The purchase subsidiary ledger of all suppliers over a period, in receiving-report order: one
// purchase type or all of them and, at KWZT, also as a summary or for one location.
#include "reports/ReportWindow.h"
#include "ui_frmDateRange.h"

#include <QDialog>

class frmDateRange : public QDialog, public reports::ReportWindow, public Ui::frmDateRange {
    Q_OBJECT
    Q_PROPERTY(QString ReportType MEMBER ReportType)
public:
    explicit frmDateRange(QWidget* parent = nullptr);
    QString ReportType;

public slots:
    void Form_Load();
    void cboTransType_LostFocus();
    void cboLocation_Change();
    void cboLocation_Validate(bool& Cancel);
    void chkAll_Click();
    void chkLocInclude_Click();
    void chkSum_Click();
    void cmdOK_Click();
    void cmdClose_Click();

private:
    bool kwzt() const;
    // The key of the listed purchase type the box shows; "" for a text the list does not hold.
    QString purchaseType() const;
};
