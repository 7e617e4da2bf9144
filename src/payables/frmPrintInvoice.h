#pragma once
// The print of one supplier document: an invoice ("Print Invoice"), a receiving report ("Print
// Receiving Report", also by purchase type, by RR number or by lot) or a return to a supplier
// ("Print Return to Supplier (by Document #)"). The opener sets WhatReport (1 invoice or return
// document, 2 receiving report), SummaryCode ("PU" or "RS") and PU_Type before the load; the
// window is made anew for each opening. The receiving report found (by the document number, the
// picker, Proceed or the RR list) counts only for the supplier and number it was found for.
#include "ui/Window.h"
#include "ui_frmPrintInvoice.h"

#include <QDialog>

class frmPrintInvoice : public QDialog, public ui::Window, public Ui::frmPrintInvoice {
    Q_OBJECT
    Q_PROPERTY(int WhatReport MEMBER WhatReport)
    Q_PROPERTY(QString SummaryCode MEMBER SummaryCode)
    Q_PROPERTY(QString PU_Type READ puType WRITE setPuType)
public:
    explicit frmPrintInvoice(QWidget* parent = nullptr);

    int WhatReport = 1;
    QString SummaryCode = QStringLiteral("PU");
    double strPUType = 0;
    QString puType() const { return QString::number(strPUType); }
    void setPuType(const QString& type) { strPUType = type.trimmed().toDouble(); }

    // The receiving report the window holds now (0: none) and what it was found for.
    qint64 recordNumber() const { return m_record; }

public slots:
    void Form_Load();
    void Form_Activate();
    void cmdSearch_Click();
    void txtSupplierCode_Validate(bool& Cancel);
    void txtDocNum_Validate(bool& Cancel);
    void cmdInvoice_Click();
    void chkPrintRRNumber_Click();
    void cmdProceed_Click();
    void chkPrintLotNumber_Click();
    void cmdOptions_Click(int Index);

private:
    void setCaption();
    void holdRecord(qint64 record);
    // The report for the shown supplier and number: the one held, else the first one on file.
    qint64 currentRecord();
    bool m_byPeriod = false;
    qint64 m_record = 0;
    QString m_recordSupplier, m_recordDocument;
};
