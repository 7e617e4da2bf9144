#pragma once
// The proof list of selling-price changes of one location: increases or decreases, for in- or
// out-patients, over a period.
#include "reports/ReportWindow.h"
#include "ui_frmProofList.h"

#include <QDialog>

class frmProofList : public QDialog, public reports::ReportWindow, public Ui::frmProofList {
    Q_OBJECT
public:
    explicit frmProofList(QWidget* parent = nullptr);

public slots:
    void Form_Load();
    void cboLocation_Change();
    void cboLocation_Validate(bool& Cancel);
    void cmdOptions_Click(int Index);
};
