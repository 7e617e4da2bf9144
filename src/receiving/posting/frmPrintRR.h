#pragma once
// Print of one receiving report (or return to a supplier) chosen by supplier and invoice
// (document) number; OK prints it as the register's Print does.
#include "ui/Window.h"
#include "ui_frmPrintRR.h"

#include <QDialog>

class frmPrintRR : public QDialog, public ui::Window, public Ui::frmPrintRR {
    Q_OBJECT
    Q_PROPERTY(QString SummaryCode MEMBER m_summaryCode)
public:
    explicit frmPrintRR(QWidget* parent = nullptr);

public slots:
    void Form_Load();
    void cmdSearch_Click();
    void txtSupplierCode_Validate(bool& Cancel);
    void txtDocNum_Validate(bool& Cancel);
    void cmdOptions_Click(int Index);

private:
    QString m_summaryCode;
    bool m_browse = false;
};
