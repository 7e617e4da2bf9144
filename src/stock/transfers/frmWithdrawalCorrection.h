#pragma once
// "Withdrawal Correction Entry for none retails item": puts the quantity of a posted transfer's
// non-retail line back at the location it was issued from, line by line, each in one transaction
// (the line marked corrected, one 'WR' movement through the stock service).
#include "ui/Window.h"
#include "ui_frmWithdrawalCorrection.h"

#include <QDialog>

class frmWithdrawalCorrection : public QDialog, public ui::Window, public Ui::frmWithdrawalCorrection {
    Q_OBJECT
public:
    explicit frmWithdrawalCorrection(QWidget* parent = nullptr);
    bool loadCorrectionItems();

public slots:
    void Form_Load();
    void cboLocation_Change();
    void cboLocation_Validate(bool& Cancel);
    void cmdSearch_Click();
    void cmdSearchbyDoc_Click();
    void txtDocNum_KeyPress(int& KeyAscii);
    void MSHFlexGrid1_Click();
    void MSHFlexGrid2_Click();
    void cmdSave_Click();
    void cmdCancel_Click();

private:
    void search(int kind);
    bool validateLocation();
    qint64 currentDocument() const;

    int m_lastSearch = 0;
    QString m_location;   // set by each check of the location: on leaving the box and by the searches
};
