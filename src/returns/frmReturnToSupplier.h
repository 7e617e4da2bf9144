#pragma once
// "Return To Supplier": a return of stock to a supplier against one of its invoices, under a
// credit-memo number, or a correction entry that gives back part of an earlier return. Lines come
// from the invoice picker (or a typed item code of the invoice); each keeps its own cost,
// discounts and VAT. SAVE writes the document unposted in one transaction through
// returns::saveReturn, which re-checks the number and what may still go back; the register of
// returns posts it out of stock. Opened modally by the register: Recordnumber in (0 new),
// IsSaved out.
#include "returns/SupplierBoxHalf.h"
#include "ui/Window.h"
#include "ui_frmReturnToSupplier.h"

#include "Currency.h"

#include <QDate>
#include <QDialog>
#include <optional>

class frmReturnToSupplier : public QDialog, public ui::Window, public Ui::frmReturnToSupplier, public returns::SupplierBoxHalf {
    Q_OBJECT
    Q_PROPERTY(double Recordnumber MEMBER Recordnumber)
    Q_PROPERTY(bool IsSaved MEMBER IsSaved)
public:
    // The detail grid: fourteen columns and a hidden per-line list cost.
    enum Col {
        colCode = 0, colName = 1, colUnitCost = 2, colQuantity = 3, colTotal = 4, colExpiry = 5, colLot = 6, colAverageCost = 7,
        colPacking = 8, colVatInclusive = 9, colVAT = 10, colDiscount = 11, colFixedDiscount = 12, colUnitCostCopy = 13, colListCost = 14,
        kCols = 15
    };

    explicit frmReturnToSupplier(QWidget* parent = nullptr);

    double Recordnumber = 0;
    bool IsSaved = false;

    // The line amount: Q x U x (1 - D/100) x (1 + V/100), V = 0 when the cost includes VAT, to four
    // places (a half to the even neighbour); nothing when it leaves the money range.
    static std::optional<Currency> lineTotal(double quantity, Currency unitCost, Currency discount, Currency vat, bool vatInclusive);

    QString summaryCode() const { return strSummaryCode; }
    bool correction() const { return blnCorrection; }

public slots:
    void Form_Load();
    void cboLocation_Change();
    void cboLocation_Validate(bool& Cancel);
    void txtDocNum_Validate(bool& Cancel);
    void txtSupplierCode_Validate(bool& Cancel) override;
    void cmdSearch_Click();
    void cmdInvoice_Click();
    void cmdCM_Click();
    void cmdItem_Click();
    void txtProdCode_Validate(bool& Cancel);
    void txtProdCode_Change();
    void txtWithdraw_Change();
    void txtUnitCost_Change();
    void txtWithdraw_Validate(bool& Cancel);
    void txtUnitCost_Validate(bool& Cancel);
    void cmdOK_Click();
    void cmdAdd_Click();
    void cmdDelete_Click();
    void grdDetails_DblClick();
    void grdDetails_KeyPress(int& KeyAscii);
    void grdDetails_GotFocus();
    void cmdSave_Click();
    void cmdExit_Click();
    void Form_QueryUnload(int& Cancel);

private:
    void loadDetails();
    void setUpGrid();
    void LoadToText();
    void LoadProductInfo();
    void ComputeNetAmount();
    void DisplayTotal();
    void DisplayLineNumber();
    bool SaveData();
    // Another line of the grid (the current row left out) holding the item: their quantity.
    double otherLines(const QString& item) const;
    // The limit of a quantity on the current line: empty when it may go back, else the message.
    QString quantityRefusal(double quantity, bool fromOK) const;
    bool lineFromPicker();
    void takeLine(Currency netCost, const QString& lot, const QDate& expiry, double discount, double fixedDiscount, double vat,
                  const QString& vatInclusive);
    void takeTypedInvoiceLine();
    std::unique_ptr<QWidget> openPicker(const QString& invoice, const QString& code);

    QString strSummaryCode;   // "PU" against an invoice, "RS" a correction of a return
    bool blnCorrection = false;
    bool blnNewItem = false;
    bool m_takingPickedLine = false;   // the picker's line is being taken: the code's own lookup takes none
    QString m_lineCode;                // the code whose invoice line the line boxes hold
    QString strPONumber;
    QString strRIVNumber;
    int m_editCount = 0;
    QString m_caption;
};
