#pragma once
// "Request For Payment": the register of the requests for payment, open or (with "Show Posted")
// posted, with New (through the supplier prompt), Edit, Print, Post, Delete, Refresh and Exit.
// Post and Delete decide on what the database holds when they run, not on what the list showed.
#include "ui/Window.h"
#include "ui_frmReqPaymentHeader.h"

#include <QWidget>

class frmReqPaymentHeader : public QWidget, public ui::Window, public Ui::frmReqPaymentHeader {
    Q_OBJECT
public:
    explicit frmReqPaymentHeader(QWidget* parent = nullptr);

    // Positions of the list.
    enum Column { colRecord = 0, colPayee, colTin, colAmountDue, colSpecial, colPrepared, colStatus, colSupplier, colCount };

    void LoadHeader();
    QPushButton* cmdOptions[7] = {};

public slots:
    void Form_Load();
    void cmdOptions_Click(int Index);
    void chkPosted_Click();
    void flexMSHHeader_DblClick();
    void flexMSHHeader_KeyPress(int& KeyAscii);

private:
    qint64 currentRecord() const;
    void editRequest();
    void printRequest(qint64 record);
    bool PostRequest(qint64 record);
    // False when the user answered No.
    bool deleteRequest(qint64 record);
};
