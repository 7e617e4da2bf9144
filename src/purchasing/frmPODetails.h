#pragma once
// "Purchase Order Entry": one purchase order entered, edited, ordered again (re-PO) or viewed. The
// register opens it modally with Recordnumber, OrderStatus and RePO set before the load and reads
// IsSaved after it closed.
//
// The order lines stand in geList (columns below), the free goods in geFree; every amount of a
// line is worked out as Currency from its cells (Total = Units x Cost, Net = Total less Disc(%) of
// it less Add Discount) and written in the display format. A line counts (totals, save) when
// column 0 holds "+" (added here) or its Mark holds "*" (chosen among the listed ones). SAVE writes
// header, lines and free goods in one transaction (purchasing/POSave).
//
// The window is split over four files: this window's frame, load and header fields
// (frmPODetails.cpp), the order lines (frmPODetailsLines.cpp), the money and the free goods
// (frmPODetailsMoney.cpp) and the save and cancel (frmPODetailsSave.cpp).
#include "Currency.h"
#include "purchasing/POSave.h"
#include "ui/UnsavedEntries.h"
#include "ui/Window.h"
#include "ui_frmPODetails.h"

#include <QDialog>
#include <QHash>
#include <QIcon>
#include <memory>
#include <optional>
#include <vector>

class clsItem;

class frmPODetails : public QDialog, public ui::Window, public Ui::frmPODetails {
    Q_OBJECT
    Q_PROPERTY(int Recordnumber READ Recordnumber WRITE setRecordnumber)
    Q_PROPERTY(QString OrderStatus READ OrderStatus WRITE setOrderStatus)
    Q_PROPERTY(bool RePO READ RePO WRITE setRePO)
    Q_PROPERTY(bool isEP READ isEP WRITE setIsEP)
    Q_PROPERTY(bool IsSaved READ IsSaved)
public:
    // The columns of geList.
    enum Col {
        ColMark = 0, ColRIV = 1, ColCode = 2, ColName = 3, ColAvgCons = 4, ColMinStock = 5, ColOnHand = 6, ColUOM = 7,
        ColForOrder = 8, ColPacking = 9, ColUnits = 10, ColCost = 11, ColTotal = 12, ColDisc = 13, ColNet = 14, ColFree = 15,
        ColSelected = 16, ColDeliveryTime = 17, ColStartDate = 18, ColEndDate = 19, ColMinOrAvg = 20, ColNew = 21,
        ColBackOrder = 22, ColPercent = 23, ColPOQty = 24, ColPONumber = 25, ColGLCode = 26, ColUOMID = 27, ColRIVRecord = 28,
        ColOrigItem = 29, ColVAT = 30, ColSequence = 31, ColAddDiscount = 32, ColLastPurchase = 33,
        ColRequested = 34, ColRONumber = 35   // site Q7TX only
    };
    // The columns of geFree.
    enum FreeCol { FreeCode = 1, FreeDescription = 2, FreeQuantity = 3, FreeUnitCost = 4, FreeTotal = 5 };

    explicit frmPODetails(QWidget* parent = nullptr);
    ~frmPODetails() override;

    int Recordnumber() const { return m_recordNumber; }
    void setRecordnumber(int v) { m_recordNumber = v; }
    QString OrderStatus() const { return m_orderStatus; }
    void setOrderStatus(const QString& v) { m_orderStatus = v; }
    bool RePO() const { return m_rePO; }
    void setRePO(bool v) { m_rePO = v; }
    bool isEP() const { return m_isEP; }
    void setIsEP(bool v) { m_isEP = v; }
    bool IsSaved() const { return m_isSaved; }

    QRadioButton* optManualPO[2];

    // Whether a line counts: added here ("+") or marked ("*").
    bool isCounted(int row) const;
    // Whether something may be saved: a line added or marked.
    bool CanSave() const;
    // Whether a line was added here.
    bool TheresAdditional() const;
    // Sums of the counted lines' Total and Net Total.
    Currency TotalForColumn() const;
    Currency TotalForColumnNet() const;
    // The order's net: the counted nets less the header's discount percentage.
    Currency orderNet() const;
    Currency TotalFree() const;
    // Whether a text stands in a column of a line other than the current one (both trimmed).
    bool LookForString(const QString& text, int col) const;
    // The manual-entry option is chosen.
    bool IsManualPO() const { return m_manualPO; }

public slots:
    void Form_Load();
    void Form_KeyPress(int& KeyAscii);
    void Form_Resize();

    // header
    void cboLocation_Change();
    void cboLocation_Validate(bool& Cancel);
    void cboReqLocation_Change();
    void cboReqLocation_Validate(bool& Cancel);
    void cboTerms_Change();
    void cboCurrency_Change();
    void cboPOLevel_Change();
    void cboProcMode_Change();
    void cboPOType_Click();
    void cmdSearch_Click();
    void txtSupplierCode_Change();
    void txtSupplierCode_GotFocus();
    void txtSupplierCode_KeyPress(int& KeyAscii);
    void cmdReq_Click();
    void txtReq_GotFocus();
    void txtReq_KeyPress(int& KeyAscii);
    void cmdApproveBy_Click();
    void txtApprovedByID_GotFocus();
    void txtApprovedByID_KeyPress(int& KeyAscii);
    void txtPONumber_Validate(bool& Cancel);
    void optManualPO_Click(int Index);
    void txtRIV_Change();
    void dpPO_KeyDown(int& KeyCode, int Shift);
    void dpRIV_KeyDown(int& KeyCode, int Shift);
    void dpCancel_KeyDown(int& KeyCode, int Shift);

    // order lines
    void cmdGenerate_Click();
    void cmdAdd_Click();
    void cmdDelete_Click();
    void cmdChange_Click();
    void chkHide_Click();
    void geList_Click();
    void geList_DblClick();
    void geList_EnterCell();
    void geList_CmdButtonClick();
    void geList_UpClick();
    void geList_DownClick();
    void geList_txtKeyDown(int& KeyCode, int Shift);
    void geList_txtKeyPress(int& KeyAscii);
    void geList_KeyDown(int& KeyCode, int Shift);
    void geList_txtChange();
    void geList_txtValidate(bool& Cancel);

    // money and free goods
    void txtDiscount_Change();
    void txtDiscount_GotFocus();
    void txtDiscount_Validate(bool& Cancel);
    void cmdProrate_Click();
    void cmdAddFree_Click();
    void cmdDeleteFree_Click();
    void geFree_ValidateEntry(bool& Cancel);
    void geFree_AfterValidate();

    // save, cancel, close
    void cmdProcess_Click();
    void cmdCancel_Click();
    void cmdClose_Click();
    // Entries not saved yet: "Save changes?" before the window closes (CLOSE, Esc, the close box).
    void Form_QueryUnload(int& Cancel);

private:
    // ---- frame and load (frmPODetails.cpp)
    void arrangeForSite();
    void loadHeader();
    void loadApprovedBy();
    void LoadProcurement();
    int procurementId() const;
    // An ID the load found on none of a list's rows: kept for the save while the list shows none.
    void keepUnlisted(ui::DataCombo* combo, int id);
    int savedId(ui::DataCombo* combo) const;
    void SetTermsBySupplier(const QString& supplierId);
    void PurposetoRemarks();
    void chooseOption(int index);
    void lockLocation();
    bool isSite(const char* code) const;
    // Only an unprocessed order that is not posted takes changes; a re-PO is a new order.
    bool editable() const { return (m_orderStatus == QLatin1String("U") && !m_posted) || m_rePO; }

    // ---- order lines (frmPODetailsLines.cpp)
    void initializeGrid();
    void sizeColumns();
    void ResizeContainer();
    // Puts whole lines into the grid at once, each with the mark picture.
    void fillLines(std::vector<QVariantList> lines, const QIcon& mark);
    QVariantList emptyLine() const;
    void loadSavedLines();
    void listForOrders();
    // Fills the for-order list with the order's lines and shows the requisition picker modally.
    std::unique_ptr<QWidget> openRequisitionPicker();
    // ADD ITEM's lines from requisitions: a line of an item the order holds updates that line.
    void addRequisitionLines();
    // The RIV column's: every chosen line in a row of its own.
    void addRIVColumnLines();
    void addRequestOrderLines();
    void appendManualLine();
    // Fills a line from an item found at the order's location.
    // From the item master also the packing and the list cost (a requisition line brings its own);
    // with lastPurchase also the item's last delivery date, the VAT mark cleared.
    void fillLineFromItem(int row, clsItem& item, bool fromItemMaster, bool lastPurchase);
    void CleanRow(int row);
    void removeLine(int row);
    void codeLookup();
    void descriptionOrChart();
    void unitLookup();
    void costList();
    void packingChange();
    void markLine(int row, bool marked);
    void markVatable();
    void RefreshGrid();
    int lastEditableColumn() const;
    // A cell's figure as kept (the grid shows units, costs and discounts in their format).
    QString cellValue(int row, int col) const;
    // Writes a figure the window loaded or worked out (purchasing::GridFigure) into a line's cell.
    void setFigure(int row, int col, const QVariant& figure);

    // ---- money (frmPODetailsMoney.cpp)
    // Recomputes Total and Net Total of a line from its cells; false when the total is beyond the
    // money range (the cells then stay).
    bool recomputeLine(int row);
    // The fixed discount of the header box: as loaded while the box shows it, else as typed.
    std::optional<Currency> fixedDiscount() const;
    void refreshTotals(const QString& prefix = QStringLiteral("Total: "));
    void refreshNetLabel();
    std::optional<double> headerDiscount() const;
    QString checkLineEntry(int row, int col, const QString& text) const;
    void InitializeFreeGoodsGrid();
    void LoadFreeGoods();
    void RefreshFreeTotals();
    void ValidateFreeCode(bool& Cancel);
    // The free goods as the consumption chart edits them (Code, Description, Quantity), and back.
    QVariantList FreeGoodsList() const;
    void TakeFreeGoods(const QVariantList& goods);

    // ---- save (frmPODetailsSave.cpp)
    bool checkEntries();
    poentry::POOrder orderFromWindow() const;
    // The checks, the question, the save, the log and the print; False when it stopped (the
    // reason has been said). `answered`: the question was answered, or the order saved.
    bool saveOrder(bool* answered);
    // The opened order's lines still numbered 'NEW' take the header's number; "Unable to fix ..."
    // when some keep it.
    void repairLineNumbers();

    ui::UnsavedEntries m_entries{this};
    int m_recordNumber = 0;
    QString m_orderStatus = QStringLiteral("U");
    std::optional<Currency> m_loadedFixedDiscount;   // the saved order's, kept whole
    // The saved order's procurement when no entry of the list carries it: the entry the load left
    // chosen, and the ID.
    std::optional<std::pair<int, int>> m_unlistedProcurement;
    QHash<ui::DataCombo*, int> m_unlistedIds;
    // The saved requisitioner when no employee on file has that ID: the load shows no one, and the
    // order keeps it while the box stays as the load left it.
    QString m_keptRequisitioner;
    bool m_rePO = false;
    bool m_isEP = false;
    // TRUK, ZIRNO or switch 122 at the load: the approver's list is filled, loaded and saved.
    bool m_withApprover = false;
    bool m_isSaved = false;
    bool m_posted = false;
    bool blnFirstLoad = false;
    bool m_manualPO = false;
    bool m_filling = false;          // the window fills the grid itself: no cell events are acted on
    bool m_yearlyPreview = false;    // the number box previews the next number of the year
    int m_loadedEditCount = 0;
    QString strPONumber;
    // What the loaded lines stored that the grid does not carry at this site, by item in line
    // order: written back for the lines of that item, the first stored to the first line of the
    // item, the second to the second.
    struct StoredPOLine {
        QVariant ForOrderQty, Description, RONumber, OrigItemID, GLCode;
    };
    QHash<QString, QList<StoredPOLine>> m_storedLines;
    // A loaded free-goods row's amount, by item: saved as stored while the row shows the quantity
    // and unit cost it was loaded with (the unit cost is the amount divided, so rounded).
    struct StoredFree {
        QString quantity, unitCost;
        Currency amount;
    };
    QHash<QString, StoredFree> m_storedFree;
    QVariant m_cellBefore;           // what the current cell held when it was entered
    int m_cellRow = -1;
    int m_cellCol = -1;
    QIcon m_unmarked;
    QIcon m_marked;
    QIcon m_requestOrder;
};
