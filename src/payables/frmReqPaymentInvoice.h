#pragma once
// "Invoice List": the posted receiving reports of a supplier that no other request for payment
// pays; Select hands one back (accepted) unless the request holds it already.
#include "Currency.h"
#include "ui/Window.h"
#include "ui_frmReqPaymentInvoice.h"

#include <QDialog>

class frmReqPaymentInvoice : public QDialog, public ui::Window, public Ui::frmReqPaymentInvoice {
    Q_OBJECT
    Q_PROPERTY(QString getSupplierID MEMBER getSupplierID)
public:
    explicit frmReqPaymentInvoice(QWidget* parent = nullptr);

    // Positions of the list.
    enum Column { colInvoice = 0, colDate, colAmount, colRR, colRRDate, colRecord, colPO, colPODate, colCount };

    // In: the supplier, the request being entered (0: new) and the reports its lines pay.
    QString getSupplierID;
    qint64 OwnRequest = 0;
    QList<qint64> Taken;
    // Out (when accepted): the line's texts, its amount to the cent and its report.
    QString Invoice, RRText, POText;
    Currency Amount;
    qint64 RRRecordNumber = 0;

public slots:
    void Form_Load();
    void cmdSelect_Click();
    void cmdCancel_Click();
    void flexMSHInvoice_DblClick();

private:
    void LoadInvoices();
};
