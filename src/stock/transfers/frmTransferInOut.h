#pragma once
// "Stock Transfer In/Out": the header and lines of one transfer (new, open, or a correction entry),
// each line checked against the source's stock when it is accepted and again at the save. The
// lines grid ends with an empty entry row; moving to a row (or Enter on it) loads it into the
// entry fields, "." deletes it. The
// save is one transaction of sp_Inv_SaveTransfer; a refusal keeps what was typed. A line's unit
// cost is proposed from the target's cost basis (its mark-up on the list cost, its YAVEXO price,
// or the average cost). EXIT asks before it drops the entries; the close box and Esc ask
// "Save changes?" when the header or the lines changed.
#include "Currency.h"
#include "server/procs/stock/TransferProcs.h"
#include "ui/UnsavedEntries.h"
#include "ui/Window.h"
#include "ui_frmTransferInOut.h"

#include <QDate>
#include <QDialog>
#include <QHash>

class frmTransferInOut : public QDialog, public ui::Window, public Ui::frmTransferInOut {
    Q_OBJECT
    Q_PROPERTY(double Recordnumber MEMBER m_recordNumber)
    Q_PROPERTY(QString RequestNumber MEMBER m_requestNumber)
    Q_PROPERTY(bool IsSaved MEMBER m_saved)
public:
    explicit frmTransferInOut(QWidget* parent = nullptr);

    // Grid columns.
    enum Col { Code, Name, Quantity, UnitCost, TotalCost, Retail, Ads, ExpDate, Transfer, KitTransfer, AverageCost, OnHand, LotNumber, ColCount };
    bool blnCorrection = false;
    bool blnAvgCostBasis = false;   // switch 59 at the load: every line at the average cost
    bool blnYavexoPrice = false;    // the target validated last prices at its YAVEXO price
    QRadioButton* optConsumed[2] = {};

public slots:
    void Form_Load();
    void cmdCode_Click();
    void cmdDoc_Click();
    void txtProdCode_KeyPress(int& KeyAscii);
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
    void cmdSave_Click();
    void cmdExit_Click();
    void chkTransfer_Click();
    void Form_QueryUnload(int& Cancel);
    void cboLocation_Validate(bool& Cancel);
    void cboTargetLocation_Validate(bool& Cancel);
    void txtDocNum_Validate(bool& Cancel);
    void txtTransDate_Validate(bool& Cancel);
    void dtExpDate_KeyDown(int& KeyCode, int Shift);
    void txtLotNumber_KeyDown(int& KeyCode, int Shift);
    void chkPostingDate_Click();

private:
    QString source() const;
    // Whether the user may transfer out of the source chosen ("Unauthorized Access..." when not).
    bool sourceAllowed();
    QString target() const;
    // The lines in the grid, the empty entry row not counted.
    int lineCount() const;
    int entryRow() const { return grdDetails->Rows() - 1; }
    void addEntryRow();
    // Selects a grid row without loading it (the window's own moves).
    void selectRow(int row);
    // The line holding an item, the row `besides` not counted; 0 when none.
    int rowOfItem(const QString& item, int besides) const;
    void clearEntry();
    void showTotals();
    void DisplayLineNumber();
    void ShowTotal();
    void lockLocations();
    void loadDocument();
    void LoadDetailsRequest();
    void showLocation(ui::DataCombo& box, const QString& id, const QString& name);
    // The target's mark-up, price rule and For Retail options, as its validation sets them.
    void showTarget();
    void applyRetailOptions();
    Currency proposedUnitCost(const db::Row& item) const;
    void showPieces();
    // Refuses (with its message) a quantity text that reads as a number beyond the quantity range.
    bool quantityOutOfRange();
    bool saveTransfer();
    // Shows a picked item (or a line's item) at the source: name, stock and costs, the options.
    bool showItem(const QString& code, bool proposeCost);
    void getPPMP();
    void getBlockedQty();
    void enableEntry(bool enabled);
    // The entry fields as the site has them (at the load): the quantity box's range, the unit
    // cost typed or not, the site's boxes.
    void prepareEntry();
    // The 30-day rule of a dated transfer (switch 58): whether the date lies past it, and its refusal.
    bool pastThirtyDays() const;
    void refuseDate();
    // Loads a grid row into the entry fields; the entry row empties them.
    void loadRow(int row);
    void showCorrection();
    bool readQuantity(double& q) const;
    bool readUnitCost(double& c) const;
    // What a correction may take back of an item (step "Correction exceeds issued quantity.").
    double correctionLimit(const QString& code);
    transfers::TransferDocument document() const;

    double m_recordNumber = 0;
    QString m_requestNumber;
    bool m_saved = false;
    int m_editRow = 0;   // the grid row the entry fields edit; 0 a new line
    int m_editCount = 0;
    QString m_pickedCode;   // the code whose item the entry fields show
    qint64 m_correctsRecord = 0;
    QDateTime m_shownPosting;   // the posting date a saved document opened with; the save keeps it unless changed
    QHash<QString, QDate> m_storedExpiry;   // the expiry dates the loaded lines were stored with
    QHash<QString, double> m_broughtQuantity;   // a loaded correction's quantity per item, what it may take back
    QString m_storedIRDocNum;   // the request number the header holds; kept where switch 68 is off
    bool m_targetStockRoom = true;
    double m_markup = 0;
    bool m_quietGrid = false;   // the window moves the grid's current row itself
    bool m_leaving = false;     // EXIT was confirmed: the entries are dropped without another question
    bool m_thirtyDays = false;      // switch 58: the clerk dates the transfer, at most 30 days back
    bool m_dateRefused = false;     // the date lies past the 30 days: SAVE stays disabled until it is changed
    bool m_numberRefused = false;   // the number is an open transfer's: entry and SAVE disabled
    QDateTime m_openedDate;         // the transaction date as the load left it
    ui::UnsavedEntries m_entries{this};
};
