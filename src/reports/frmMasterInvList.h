#pragma once
// The master inventory list of one stock location, or of the special areas taken together, for a
// span of whole months: the plain list, the list without zero or with negative quantities only, or
// the list by supplier; marked "POSTED" when a posted list of the location lies in the span.
#include "reports/ReportWindow.h"
#include "ui_frmMasterInvList.h"

#include <QDialog>

class frmMasterInvList : public QDialog, public reports::ReportWindow, public Ui::frmMasterInvList {
    Q_OBJECT
public:
    explicit frmMasterInvList(QWidget* parent = nullptr);

public slots:
    void Form_Load();
    void cboLocation_Change();
    void cboLocation_Validate(bool& Cancel);
    void chkSpecialAreas_Click();
    void chkBySupplier_Click();
    void optExZero_Click();
    void optNegQty_Click();
    void cmdOptions_Click(int Index);

private:
};
