#pragma once
// The purchase-order line picker of receiving: the posted orders of one supplier at one location
// still open for receiving, and the lines still due of the order under the cursor. Without a PO
// number it picks an order ("Select Invoice #"); with one it picks a line of that order ("Select
// Item"). The opener sets every input before each opening (the window is made anew each time);
// Select fills every output and accepts, Close and Esc hand nothing back.
#include "purchasing/POListHalf.h"
#include "ui/Window.h"
#include "ui_frmListPO.h"

#include <QDialog>

class frmListPO : public QDialog, public ui::Window, public Ui::frmListPO, public purchasing::POListHalf {
    Q_OBJECT
    Q_PROPERTY(double RRRecordNumber MEMBER RRRecordNumber)
    Q_PROPERTY(QString RIVNumber MEMBER RIVNumber)
    Q_PROPERTY(QString SearchString MEMBER SearchString)
    Q_PROPERTY(QString LocationID MEMBER LocationID)
    Q_PROPERTY(QString SupplierID MEMBER SupplierID)
    Q_PROPERTY(QString InvoiceNumber MEMBER InvoiceNumber)
    Q_PROPERTY(double Recordnumber MEMBER Recordnumber)
    Q_PROPERTY(QString PONumber MEMBER PONumber)
    Q_PROPERTY(bool AllItems MEMBER AllItems)
    Q_PROPERTY(QString ItemID MEMBER ItemID)
    Q_PROPERTY(double Packing MEMBER Packing)
    Q_PROPERTY(double SequenceNumber MEMBER SequenceNumber)
    Q_PROPERTY(bool EP MEMBER EP)
public:
    explicit frmListPO(QWidget* parent = nullptr);

    double RRRecordNumber = 0;
    QString RIVNumber;
    double Packing = 0;
    double SequenceNumber = 0;

    // Purchase-order mode: no PO number given.
    bool orderMode() const { return PONumber.trimmed().isEmpty(); }

public slots:
    void Form_Load();
    void txtSearch_KeyPress(int& KeyAscii);
    void flexMSHList_GotFocus();
    void flexMSHList_LostFocus();
    void flexMSHList_DblClick();
    void flexMSHList_KeyDown(int& KeyCode, int Shift);
    void flexMSHDetails_GotFocus();
    void flexMSHDetails_LostFocus();
    void flexMSHDetails_DblClick();
    void chkAll_Click();
    void cmdRefresh_Click();
    void cmdOK_Click() override;
    void cmdCancel_Click();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void loadDetails(const QString& recordNumber) override;
};
