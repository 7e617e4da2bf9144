#pragma once
// "Receiving Stock Entry": one receiving report entered, edited or corrected. The register opens
// it with Recordnumber (0 for a new report) and ForPosting set before the load and reads IsSaved
// after it closed.
//
// A new report opens locked until its transaction type (and manual receiving) is confirmed; a
// saved one opens loaded, its type fixed. The lines stand in grdDetails, one report line a row
// from row 1 on, 41 columns (Col below; every cell a text, "*"/"Y" marks as noted). The line
// being entered stands in the boxes of "Purchased Item Entry": LoadToText shows the grid's current
// row there, UPDATE LIST (the line half) writes it back. Nothing reaches the database before SAVE.
//
// The window is split over three files: frame, opening, types and modes, loading, confirm, DELETE,
// Remove PO and EXIT (frmPurchaseRecording.cpp); the line display and the checks of the entry
// boxes (frmPurchaseRecordingLines.cpp); the item and invoice pickers and the correction start
// (frmPurchaseRecordingPickers.cpp). Costing, UPDATE LIST, the item-code check, the purchase-order
// pulls and SAVE are the line half's (receiving/RRLineHalf.h), called through lineHalf().
#include "Currency.h"
#include "ui/UnsavedEntries.h"
#include "ui/Window.h"
#include "ui_frmPurchaseRecording.h"

#include <QDate>
#include <QDialog>
#include <QString>
#include <QStringList>

namespace receiving { class RRLineHalf; }

class frmPurchaseRecording : public QDialog, public ui::Window, public Ui::frmPurchaseRecording {
    Q_OBJECT
    Q_PROPERTY(double Recordnumber READ Recordnumber WRITE setRecordnumber)
    Q_PROPERTY(QString PONumber READ PONumber WRITE setPONumber)
    Q_PROPERTY(bool ForPosting READ ForPosting WRITE setForPosting)
    Q_PROPERTY(bool EP READ EP WRITE setEP)
    Q_PROPERTY(QString strTransNum MEMBER strTransNum)
    Q_PROPERTY(bool IsSaved MEMBER IsSaved)
public:
    // The columns of grdDetails.
    enum Col {
        ColCode = 0, ColName = 1, ColListCost = 2, ColPacking = 3, ColQty = 4, ColTotalCost = 5, ColNetCost = 6,
        ColQtyOrdered = 7, ColBackOrder = 8, ColExpiry = 9, ColLot = 10, ColDiscount = 11, ColDeal1 = 12, ColDeal2 = 13,
        ColVAT = 14, ColMarkupIn = 15, ColMarkupOut = 16, ColOldListCost = 17, ColSellingPriceOut = 18, ColWithLot = 19,
        ColDeleted = 20,       // "X": a saved line deleted (hidden, kept for the save)
        ColFree = 21,          // "*"
        ColDonation = 22,      // "*"
        ColRegular = 23,       // "*"
        ColUnused = 24,
        ColPORecord = 25, ColADS = 26 /* "Y" */, ColTransfer = 27 /* "Y" */, ColAverageCost = 28, ColTranscode = 29,
        ColVatInclusive = 30 /* "Y" */, ColPOSequence = 31, ColAddDiscount = 32, ColPONumber = 33, ColKit = 34 /* "Y" */,
        ColUpdateAllLoc = 35 /* "Y" */, ColTargetLocation = 36, ColPriceStatus = 37 /* "I" / "D" */, ColRIVNumber = 38,
        ColGross = 39, ColTotalGross = 40,
        ColCount = 41
    };

    // The report-level and line-level values the window's procedures (and the line half) share.
    struct State {
        bool blnNewItem = false;          // the entry boxes hold a new line, not yet in the grid
        bool blnPO = false;               // purchase-order lines were pulled into the report
        qint64 intPORecordNumber = 0;     // the report's purchase order
        bool blnOutsideSupplier = false;  // the type needs no purchase order
        bool blnCorrection = false;       // a correction entry
        bool blnFirstLoad = false;        // only while the opening runs
        bool blnAdd = false;              // ADD pending: the next item pick offers the supplier's orders
        bool blnNeedsPO = false;          // the type needs a purchase order
        bool blnManual = false;           // manual receiving
        bool blnWholeQuantity = false;    // quantities must be whole (switch 65)
        bool blnFreeGoods = false;        // the free-goods type (key 3)
        bool blnConfirmed = false;        // a new report's type was confirmed
        QString strTargetLocationID;      // target location of the line's transfer into code
        QString strTargetLocationName;
        QString strTranferCaption;        // the transfer box's own caption
        QString strTranscode;             // the code the line's item converts into
        QString strLineRIVNumber;         // requisition number of the line
        QString strFormCaption;           // the caption at opening
        QString strRRRecordNumber;        // set by the save
        QString strSupplierID;            // the supplier the supplier box last found
        double dblMarkupIn = 0, dblMarkupOut = 0, dblSellingPriceIn = 0, dblSellingPriceOut = 0, dblOldListCost = 0;
        // The multiple-PO number shown as a preview ("MULTIPLE n"); the save draws the real one. 0
        // when the report is against one order. A saved report keeps its stored number.
        qint64 multiPOPreview = 0;
        qint64 storedMultiPO = 0;
        QString storedPONumber;           // a saved report's PONumber as its opening read it
        // The report's edit count as loaded; the save writes only while the stored one is the same.
        int EditCount = 0;
    };
    State state;

    explicit frmPurchaseRecording(QWidget* parent = nullptr);
    ~frmPurchaseRecording() override;

    double Recordnumber() const { return double(m_recordNumber); }
    void setRecordnumber(double v) { m_recordNumber = qint64(v); }
    qint64 recordNumber() const { return m_recordNumber; }
    QString PONumber() const { return m_poNumber; }
    void setPONumber(const QString& v) { m_poNumber = v; }
    bool ForPosting() const { return m_forPosting; }
    void setForPosting(bool v) { m_forPosting = v; }
    bool EP() const { return m_ep; }
    void setEP(bool v) { m_ep = v; }

    QString strTransNum;
    bool IsSaved = false;
    // What the boxes show now is the saved report: for an opener that fills boxes of the loaded
    // report itself (the register's invoice figures at ZEV) before showing the window.
    Q_INVOKABLE void markSaved() { m_entries.markSaved(); }

    // ---- the grid and the line (also used by the line half)
    // Columns, titles and widths of grdDetails; the rows and cells stay.
    void LoadGrid();
    // Grand total of column 5 over the lines not marked "X", plus freight, less invoice discount.
    void DisplayTotal();
    // " n/ m": the current row and the number of line rows.
    void DisplayLineNumber();
    // An amount or a quantity as receiving shows it: at least two decimals and as many more as the
    // value has (to a double's 15 significant digits; an amount exact to its four), or the hospital
    // profile's fixed count of decimals, or ten at site TRUK.
    QString DoubleDisplayFormat(double value) const;
    QString DoubleDisplayFormat(Currency value) const;
    // A figure is shown in a format but kept as typed or computed: the box or cell keeps the value
    // behind its shown text, and the costing, UPDATE LIST and SAVE read that value, so a format of
    // fewer decimals never changes what is stored. A box retyped since gives its own text.
    void showFigure(QLineEdit* box, const QString& shown, const QString& value);
    void showFigure(QLineEdit* box, double value);
    void showFigure(QLineEdit* box, Currency value);
    static QString figureText(const QLineEdit* box);
    // A line cell's value (a figure cell's value behind its shown text), and a figure cell set
    // with its shown text and its value, or from a box as it shows and holds it.
    QString cellValue(int row, int col) const;
    void setFigureCell(int row, int col, const QString& shown, const QString& value);
    void setFigureCell(int row, int col, const QLineEdit* box);
    // Some line row holds an item code.
    bool TheresEntry() const;
    void CheckTranscode(const QString& itemId, const QString& locationId);
    void CheckKitConvert(const QString& itemId);
    // The grid's current row into the entry boxes; the item's figures from its record.
    void LoadToText();
    void LoadProductInfo();
    // Lists the purchase orders of a report against several into grdPO.
    void LoadHeaderMultiple(qint64 recordNumber);
    // One order's row of grdPO as the list shows it, when the order is added and when a saved
    // report is opened again: number, dates in the short form, total in two decimals.
    static QStringList orderListTexts(const QString& number, const QDate& poDate, Currency total, const QString& riv, const QDate& rivDate);
    // The expiry box's text, empty when nothing is typed ("  /  /    ").
    QString expiryText() const;
    void setExpiryText(const QString& text);
    // The location chosen (the tag of cboLocation).
    QString locationID() const;
    // The requisitioner's ID from its start, and the name beside it when the employee is found.
    void showRequisitioner(const QString& employeeID);
    // The number of a box or caption as the checks read it (0 when not a number).
    static double num(const QString& text);

    // Lines stand: the supplier box and its search stay locked whatever opens them (the P.O. number
    // box does); a saved report and two sites keep their own rules.
    void lockSupplierToLines();
    // Ticks or clears a box as a user's click does: its click handling runs when its state changes.
    void tickBox(QCheckBox* box, bool ticked);
    // The entry boxes hold an item code (and, unless not asked, a quantity other than 0): a line
    // shown there, typed or listed, that UPDATE LIST is to put into the grid first.
    bool entryPending(bool withQuantity = true) const;
    // The back order the quantity leaves on the order line: ordered, less what earlier deliveries
    // brought ("Posted"), less this one; empty when nothing stays owed (or with switch 111).
    void refreshBackOrder();

    // The opener's view of the picker windows, created through the registry per opening.
    receiving::RRLineHalf& half() const;

public slots:
    void Form_Load();
    void Form_Activate();
    void Form_QueryUnload(int& Cancel);

    // type and modes
    void cboTransType_Change();
    void chkManual_Click();
    void chkMultiple_Click();
    void chkRegular_Click();
    void chkDonation_Click();
    void chkFree_Click();
    void chkTransfer_Click();
    void cboLocation_Change();
    void cboLocation_Validate(bool& Cancel);
    void cboTerms_Change();
    void cmdAdd_Click();
    void cmdConfirm_Click();
    void cmdDelete_Click();
    void cmdDeletePO_Click();
    void cmdExit_Click();

    // header boxes
    void txtDocNum_GotFocus();
    void txtDocNum_Validate(bool& Cancel);
    void txtPONumber_Change();
    void txtPONumber_GotFocus();
    // The header's code boxes select their text on the focus; the remarks put the caret at the end.
    void txtRemarks_GotFocus();
    void txtReq_GotFocus();
    void txtRIV_GotFocus();
    void txtSupplierCode_GotFocus();
    void txtPurchaserCode_GotFocus();
    void txtPONumber_Validate(bool& Cancel);
    void txtFreightCharge_Change();
    void txtInvoiceDiscount_Change();
    void dpInvoice_KeyDown(int& KeyCode, int Shift);
    void dpPO_KeyDown(int& KeyCode, int Shift);
    void dpRIV_KeyDown(int& KeyCode, int Shift);
    void txtTransDate_KeyDown(int& KeyCode, int Shift);
    void txtReq_KeyPress(int& KeyAscii);
    void txtPurchaserCode_KeyPress(int& KeyAscii);

    // line boxes
    void txtProdCode_Change();
    void txtProdCode_GotFocus();
    void txtProdCode_Validate(bool& Cancel);
    void txtWithdraw_Change();
    void txtWithdraw_GotFocus();
    void txtWithdraw_KeyPress(int& KeyAscii);
    void txtWithdraw_Validate(bool& Cancel);
    void txtUnitCost_Change();
    void txtUnitCost_GotFocus();
    void txtUnitCost_KeyPress(int& KeyAscii);
    // Enter moves two fields on (the window's Enter and one more).
    void txtAddDiscount_KeyPress(int& KeyAscii);
    void txtVAT_KeyPress(int& KeyAscii);
    void txtUnitCost_Validate(bool& Cancel);
    void txtDeal1_Change();
    void txtDeal1_GotFocus();
    void txtDeal1_Validate(bool& Cancel);
    void txtDeal2_Change();
    void txtDeal2_GotFocus();
    void txtDeal2_Validate(bool& Cancel);
    void txtDiscount_Change();
    void txtDiscount_GotFocus();
    void txtDiscount_Validate(bool& Cancel);
    void txtAddDiscount_Change();
    void txtAddDiscount_GotFocus();
    void txtAddDiscount_Validate(bool& Cancel);
    void txtVAT_Change();
    void txtVAT_GotFocus();
    void txtVAT_Validate(bool& Cancel);
    void txtBackOrder_GotFocus();
    void txtNewPacking_Change();
    void txtNewPacking_GotFocus();
    void txtNewPacking_Validate(bool& Cancel);
    void txtLotNumber_Change();
    void txtExpiration_Change();
    void txtExpiration_KeyDown(int& KeyCode, int Shift);
    void txtExpiration_Validate(bool& Cancel);

    // grids
    void grdDetails_DblClick();
    void grdDetails_GotFocus();
    void grdDetails_LostFocus();

    // pickers and the line half's commands
    void cmdCode_Click();
    void cmdInvoice_Click();
    void cmdOK_Click();
    void cmdPO_Click();
    void cmdSearchPO_Click();
    void cmdSave_Click();
    void cmdSearch_Click();
    void txtSupplierCode_Validate(bool& Cancel);
    void cmdReq_Click();
    void cmdPur_Click();
    void cmdRIV_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadDetails();
    bool isAuto();
    bool showLocation();   // false: closed without a choice
    void grdDetails_EnterCell();
    void grdDetails_KeyPress(int KeyAscii);
    void grdPO_KeyPress(int KeyAscii);
    void lockEntry(bool locked);
    // The figure boxes' shared check: deal, discount, additional discount, VAT.
    bool checkFigure(QLineEdit* box, const QString& notice, bool emptyAccepted, bool roundedTest, const QString& negative,
                     int wholeDigits, double maximum, const QString& caption);
    void recompute();
    void selectAll(QLineEdit* box);
    void removeDetailRow(int row);
    void hideMarkedRows();
    void showMultiPONumber(qint64 number);
    // A report the register listed may have been deleted or posted since: says so and stops.
    bool reportStillOpen();

    qint64 m_recordNumber = 0;
    QString m_poNumber;
    bool m_forPosting = false;
    bool m_ep = false;
    bool m_exitConfirmed = false;
    // The header and the lines as opened (the entry line's boxes are a view of one line).
    ui::UnsavedEntries m_entries{this};
    bool m_loadingRow = false;
    // A change of an entry box: UPDATE LIST is offered again.
    void entryChanged();
    // The purchase-order number when the box was entered: leaving it looks the order up only
    // when it changed.
    QString m_poNumberOnEntry;
};
