#pragma once
// "RR Correction": the header of a posted delivery corrected (transaction type, supplier, invoice
// number and date, terms), its stock-card rows following the invoice number and supplier. The
// report is picked through frmRRList; its lines are shown for reference only. Save is possible
// only while a report is loaded, and refused once its invoice has a voucher where the hospital
// stops postings at a voucher.
#include "ui/Window.h"
#include "ui_frmRRAdjust.h"

#include <QDialog>

class frmRRAdjust : public QDialog, public ui::Window, public Ui::frmRRAdjust {
    Q_OBJECT
public:
    explicit frmRRAdjust(QWidget* parent = nullptr);

    enum Column { colItem, colName, colListCost, colQuantity, colVat, colDiscount, colTotal, colCount };

    // The record number of the report loaded; 0 when none.
    qint64 loadedRecord() const { return m_loaded; }

public slots:
    void Form_Load();
    void cboLocation_Change();
    void cboLocation_Validate(bool& Cancel);
    void txtRRNum_KeyPress(int& KeyAscii);
    void cmdRRSearch_Click();
    void txtSupplierCode_KeyPress(int& KeyAscii);
    void txtSupplierCode_Validate(bool& Cancel);
    void cmdSearch_Click();
    void cmdSave_Click();
    void Command1_Click();

private:
    void LoadRRHeader(qint64 RecordNumber);
    void LoadRRLines(qint64 RecordNumber);
    // Looks the typed supplier up (the lookup lets the user choose); false when none was found.
    bool checkSupplier();
    void setLoaded(qint64 RecordNumber);

    qint64 m_loaded = 0;
    QString m_voucherTransNum;    // the invoice number and supplier as loaded: the voucher's key
    QString m_voucherSupplier;
};
