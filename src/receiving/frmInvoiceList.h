#pragma once
// "Invoice Information": the invoice picker. It lists a supplier's posted documents (receiving
// reports "PU" or returns "RS") at a location and the lines of the document under the cursor.
// Without an invoice number it picks a document (the invoice step); with one it lists only that
// document and picks one of its lines (the item step). Select hands back the current document's
// and line's values and accepts; Close and the close box hand back no choice (InvoiceNum and
// ItemID empty), and Esc does nothing. For a return (isReturn) only documents and lines with
// something left to return or to correct are listed, each line with its own unit cost.
//
// The window is made anew for each opening (through the registry, by name), so every input is
// the opener's own: nothing of an earlier opening (an RR number, the period mode) reaches the
// next one. Codes and lot numbers come back as the texts they are.
#include "ui/Window.h"
#include "ui_frmInvoiceList.h"

#include <QDialog>

class frmInvoiceList : public QDialog, public ui::Window, public Ui::frmInvoiceList {
    Q_OBJECT
    // inputs
    Q_PROPERTY(bool EnableSearch MEMBER EnableSearch)
    Q_PROPERTY(bool isReturn MEMBER isReturn)
    Q_PROPERTY(bool frmPurchase MEMBER frmPurchase)
    Q_PROPERTY(QString SupplierID MEMBER SupplierID)
    Q_PROPERTY(QString LocationID MEMBER LocationID)
    Q_PROPERTY(QString InvoiceNum MEMBER InvoiceNum)
    Q_PROPERTY(QString SummaryCode MEMBER SummaryCode)
    Q_PROPERTY(QString RRNumber MEMBER RRNumber)
    Q_PROPERTY(bool PrintWithTransDate MEMBER PrintWithTransDate)
    Q_PROPERTY(QString StartDate MEMBER StartDate)
    Q_PROPERTY(QString EndDate MEMBER EndDate)
    Q_PROPERTY(QString PU_Type MEMBER PU_Type)
    Q_PROPERTY(double ExceptRecord MEMBER ExceptRecord)
    // outputs
    Q_PROPERTY(QString PONumber MEMBER PONumber)
    Q_PROPERTY(QString RIVNumber MEMBER RIVNumber)
    Q_PROPERTY(double ReceivedQTY MEMBER ReceivedQTY)
    Q_PROPERTY(QString ItemID MEMBER ItemID)
    Q_PROPERTY(double netCost MEMBER netCost)
    Q_PROPERTY(QString ExpirationDate MEMBER ExpirationDate)
    Q_PROPERTY(QString LotNumber MEMBER LotNumber)
    Q_PROPERTY(double Quantity MEMBER Quantity)
    Q_PROPERTY(double Recordnumber MEMBER Recordnumber)
    Q_PROPERTY(int Packing MEMBER Packing)
    Q_PROPERTY(QString Docnum MEMBER Docnum)
    Q_PROPERTY(QString VatInclusive MEMBER VatInclusive)
    Q_PROPERTY(double VAT MEMBER VAT)
    Q_PROPERTY(double Discount MEMBER Discount)
    Q_PROPERTY(double FixedDiscount MEMBER FixedDiscount)
public:
    // The columns of the document list and of the lines grid.
    enum ListCol { ListInvoice = 0, ListDate = 1, ListAmount = 2, ListPO = 3, ListRIV = 4, ListRecord = 5, ListDocnum = 6 };
    enum LineCol {
        LineName = 0, LineQuantity = 1, LineAmount = 2, LineCode = 3, LineLot = 4, LineExpiry = 5, LinePacking = 6, LineRR = 7,
        LineVatInclusive = 8, LineVAT = 9, LineDiscount = 10, LineFixedDiscount = 11, LineUnitCost = 12
    };

    explicit frmInvoiceList(QWidget* parent = nullptr);

    bool EnableSearch = false;
    bool isReturn = false;
    bool frmPurchase = false;   // kept for the openers that set it; each opening is its own
    QString SupplierID;
    QString LocationID;
    QString InvoiceNum;
    QString SummaryCode;
    QString RRNumber;
    bool PrintWithTransDate = false;   // list within StartDate .. EndDate ("yyyy/MM/dd")
    QString StartDate;
    QString EndDate;
    QString PU_Type;
    double ExceptRecord = 0;   // a return being edited: its own lines do not count against what is left

    QString PONumber;
    QString RIVNumber;
    double ReceivedQTY = 0;
    QString ItemID;
    double netCost = 0;
    QString ExpirationDate;
    QString LotNumber;
    double Quantity = 0;
    double Recordnumber = 0;
    int Packing = 0;
    QString Docnum;
    QString VatInclusive;
    double VAT = 0;
    double Discount = 0;
    double FixedDiscount = 0;

    // The item step: an invoice number was given.
    bool itemStep() const { return !m_openedWith.isEmpty(); }

public slots:
    void Form_Load();
    void Form_Activate();
    void txtSearchInvoice_KeyPress(int& KeyAscii);
    void cmdSelect_Click();
    void cmdCancel_Click();
    void flexMSHInvoice_DblClick();
    void flexMSHInvoice_GotFocus();
    void flexInvDetails_DblClick();

public:
    // Any end but Select hands back no choice.
    void done(int result) override;

private:
    void LoadInvoiceList(const QString& invoice, bool search);
    void LoadInvoiceDetails(const QString& invoice);
    void ClearInvoiceList();
    void ClearInvoiceDetails();
    void showList(const db::Rows& rows, bool withDocnum);
    QString currentInvoice() const;
    bool m_filling = false;
    QString m_openedWith;
};
