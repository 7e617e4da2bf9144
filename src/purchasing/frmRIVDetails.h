#pragma once
// The requisition entry window "P.R. Details": one purchase requisition, its header and its lines,
// opened modally by the register for a new requisition or on a saved one. Its lines are typed,
// picked from the item lookup, taken from the for-order chart or, at site Q7TX, from request
// orders. Save, Print / Save and Verify / Save write the whole requisition in one transaction
// and close the window with IsSaved set.
//
// The code is split by topic: the frame and header (frmRIVDetails.cpp), line entry
// (frmRIVDetailsLines.cpp), save, verification, signatories and prints (frmRIVDetailsSave.cpp),
// and the imports (frmRIVDetailsImports.cpp).
#include "server/procs/purchasing/RequisitionProcs.h"
#include "ui/UnsavedEntries.h"
#include "ui/Window.h"
#include "ui_frmRIVDetails.h"

#include <QDialog>
#include <QHash>
#include <optional>
#include <vector>

class frmRIVDetails : public QDialog, public ui::Window, public Ui::frmRIVDetails {
    Q_OBJECT
    // Set by the register before the load; IsSaved read after the window closed.
    Q_PROPERTY(int Options READ Options WRITE setOptions)
    Q_PROPERTY(int Recordnumber READ Recordnumber WRITE setRecordnumber)
    Q_PROPERTY(bool LockLocation READ LockLocation WRITE setLockLocation)
    Q_PROPERTY(bool blnEditable MEMBER blnEditable)
    Q_PROPERTY(QString RequestOrderLoc MEMBER RequestOrderLoc)
    Q_PROPERTY(bool IsSaved MEMBER IsSaved)
public:
    explicit frmRIVDetails(QWidget* parent = nullptr);

    // The line grid's columns.
    enum Column {
        colCode = 0, colDescription = 1, colPacking = 2, colQty = 3, colUOM = 4, colPrice1 = 5, colPrice2 = 6, colPrice3 = 7,
        colPrice4 = 8, colTotal = 9, colBOH = 10, colLastDelivery = 11, colUOMID = 12, colAMC = 13, colDDate = 14, colDQty = 15,
        colStartDate = 16, colEndDate = 17, colGeneric = 18, colDT = 19, colSSL = 20, colRemarks = 21, colStockUsed = 22,
        colInterval = 23, colConsumption = 24, colReOrder = 25, colDocNum = 26, colTLocID = 27
    };
    // The grid's width in twips when its columns are laid out (before the window is first shown).
    static constexpr int kDesignGridWidth = 11355;

    int Options() const { return m_options; }
    void setOptions(int v) { m_options = v; }
    int Recordnumber() const { return m_recordNumber; }
    void setRecordnumber(int v) { m_recordNumber = v; }
    bool LockLocation() const { return m_lockLocation; }
    void setLockLocation(bool v) { m_lockLocation = v; }
    bool blnEditable = true;
    QString RequestOrderLoc;
    bool IsSaved = false;

    QRadioButton* optApprove[2] = {};

    // The grid's layout; called by the load.
    void initializeGrid();
    // The grid's column count at this site (28 at Q7TX, else 26).
    int layoutColumns() const;
    // A column's width in twips as the layout sets it (for a grid of the design width).
    static int layoutWidth(int col, const QString& site);
    // The window's number format of prices, totals and consumption figures.
    QString DoubleDisplayFormat(double Value) const;
    // 0 when the line's columns 0 to ColCount - 4 (column 4 aside) are all filled, else 1 plus the
    // first empty one.
    int OKRow(int Row) const;
    void ClearRow(int Row);
    // Whether a line other than the current one holds the text in the column.
    bool LookForString(const QString& Text, int Col) const;
    // The sum of the line totals (column 9).
    double TotalForColumn() const;
    // The current line's consumption figures into the four boxes.
    void LoadToText();
    // What the request order of a line still allows.
    double checkROQty(const QString& DocNumber, const QString& ItemID) const;
    // Writes the requisition (one transaction) and prints it when Print / Save asked; False when
    // a check stopped it or another workstation changed it (nothing written).
    bool SaveData();
    QString getRemarks(const QString& DocNumber) const;
    // The record number the last save wrote (a new requisition's included).
    int savedRecordNumber() const { return m_savedRecord; }

public slots:
    void Form_KeyPress(int& KeyAscii);
    void Form_Load();
    // Entries not saved yet: "Save changes?" before the window closes (Close, Esc, the close box).
    void Form_QueryUnload(int& Cancel);
    void Form_Unload();
    void cboLocation_Change();
    void cboLocation_Validate(bool& Cancel);
    void cboReqLocation_Change();
    void cboReqLocation_Validate(bool& Cancel);
    void txtSupplierCode_Validate(bool& Cancel);
    void cmdSearch_Click();
    void cmdReason_Click();
    void cmdClose_Click();
    // line entry
    void geList_CmdButtonClick();
    void geList_txtKeyPress(int& KeyAscii);
    void geList_txtChange();
    void geList_txtKeyDown(int& KeyCode, int Shift);
    void geList_EnterCell();
    void geList_Click();
    void cmdDelete_Click();
    // save, verification, signatories, prints
    void cmdSave_Click();
    void cmdPrint_Click();
    void cmdVerify_Click();
    void optApprove_Click(int Index);
    void cmdTRACK_Click();
    void cmdReq_Click();
    void cmdSection_Click();
    void cmdReviewedBy_Click();
    void txtReq_GotFocus();
    void txtReq_KeyPress(int& KeyAscii);
    void txtReq_Validate(bool& Cancel);
    void txtSectionHeadID_GotFocus();
    void txtSectionHeadID_KeyPress(int& KeyAscii);
    // imports
    void cmdAddGeneric_Click();
    void cmdAddRO_Click();

private:
    bool atSite(const char* site) const;
    bool approvalSite() const;
    void loadRequisition();
    void applyReadOnly();
    // line entry
    // True when an item was written into the current line.
    bool pickItem();
    bool rowHasItem(int row) const;
    void changePacking();
    void pickUnit();
    void editDescription();
    void forOrderInfo();
    void lineTotal(int row, const QString& qtyText, const QString& priceText);
    // The limits of site Q7TX for a line's quantity: the message, or empty when it passes.
    QString quantityLimit(int row, const QString& qtyText) const;
    void showTotal();
    // save
    // The save of Save, Print / Save and the close's question: checks, writes, logs; False when
    // it stopped (the reason has been said).
    bool saveRequisition();
    bool readLines(std::vector<RIVLineValues>& lines);
    RIVHeaderValues headerValues() const;
    bool saveChecks();
    void pickEmployee(QLineEdit* idBox, const std::function<void(const QString&)>& showName, const std::function<void()>& afterChoice);
    // imports
    int rowForImport();
    void writeLastDelivery(int row, const QDate& date, double quantity);

    // The prices and figures that the window's number formats show rounded (loaded, or a price
    // from the packing dialog): a line saved unchanged keeps its exact values. One entry per line,
    // by column. An entry holds while its cell shows the same text for the same item and packing;
    // a pick, the packing dialog or another text written into the cell drops it.
    struct ExactPrice {
        QString shown;
        Currency exact;   // a price
        QString item;
        QString packing;
        double number = 0;   // a quantity or figure
    };
    QList<QHash<int, ExactPrice>> m_loadedPrices;
    // The stored values of each loaded line that its row does not show at this site: written back
    // as loaded while the row holds the same item.
    struct StoredLine {
        QString item;
        QVariant GLCode, VatInclusive, StockUsed, Interval, Consumption, ReOrder, DocNum, TLocID;
    };
    QList<StoredLine> m_storedLines;
    void keepExactPrice(int row, int col, const QString& shown, const Currency& exact);
    void dropExactPrices(int row);
    std::optional<Currency> exactPrice(int row, int col, const QString& text) const;
    // The kept figure of the cell while it shows `text`, else the text's leading value.
    double exactFigure(int row, int col, const QString& text) const;
    // The kept figure of the cell while it shows `text`, if one is kept.
    std::optional<double> keptFigure(int row, int col, const QString& text) const;

    ui::UnsavedEntries m_entries{this};
    int m_options = 0;
    int m_recordNumber = 0;
    bool m_lockLocation = false;
    bool m_loading = false;
    bool m_print = false;
    QString m_approval;
    int m_editCount = 0;
    int m_savedRecord = 0;
    bool m_searchRequested = false;
    bool blnJumpPending = false;
    int intNextCol = 0;
};
