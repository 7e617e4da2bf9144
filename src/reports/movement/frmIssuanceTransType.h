#pragma once
// The purchase subsidiary ledgers by purchase type (ReportOption 2 all suppliers, 5 by
// classification) and, at site GOVRT, the issuance summaries through the issuance work table
// (1 detailed, 6 by item, 7 by target location).
#include "reports/ReportWindow.h"
#include "ui_frmIssuanceTransType.h"

#include <QDialog>

class frmIssuanceTransType : public QDialog, public reports::ReportWindow, public Ui::frmIssuanceTransType {
    Q_OBJECT
    Q_PROPERTY(int ReportOption MEMBER ReportOption)
public:
    explicit frmIssuanceTransType(QWidget* parent = nullptr);
    int ReportOption = 0;

public slots:
    void Form_Load();
    void cboLocation_Change();
    void cboLocation_Validate(bool& Cancel);
    void chkAll_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

private:
    // The key of the listed purchase type the box shows; "" for a text the list does not hold.
    QString purchaseType() const;
};
