#pragma once
// "Print MRIS": the issue printout of a transfer named by its target location and document number
// (or picked from the issued documents); printed through the one MRIS parameter list.
#include "ui/Window.h"
#include "ui_frmPrintMRIS.h"

#include <QDialog>

class frmPrintMRIS : public QDialog, public ui::Window, public Ui::frmPrintMRIS {
    Q_OBJECT
public:
    explicit frmPrintMRIS(QWidget* parent = nullptr);
    QPushButton* cmdOptions[2] = {};

public slots:
    void Form_Load();
    void cboTargetLocation_Validate(bool& Cancel);
    void txtDocNum_Validate(bool& Cancel);
    void cmdInvoice_Click();
    void cmdOptions_Click(int Index);

private:
    // The transfer last chosen in the picker: its record, number and target.
    qint64 m_pickedRecord = 0;
    QString m_pickedNumber, m_pickedTarget;
};
