#pragma once
// The requisition line picker: the posted requisitions of a location with lines for one supplier
// (header list), the lines of the requisition under the cursor (generic groups under a light-green
// parent row, lines already ordered light blue, the opener's earlier choice pink) and the lines of
// the same requisition that other suppliers deliver. The user checks lines, adjusts quantity,
// percentage, packing and unit cost, and OK hands the checked lines to the opener in the
// program-wide gcolForOrder, replacing what it held; Close and Esc hand nothing back.
//
// The opener sets every input before each opening (the window is made anew each time) and reads
// TheresEntry, RIVNumber, Recordnumber and, at one site, the order-form values afterwards.
#include "records/HandOverLists.h"
#include "server/procs/purchasing/POPickerProcs.h"
#include "ui/Window.h"
#include "ui_frmListRIV.h"

#include <QDateTime>
#include <QDialog>

class frmListRIV : public QDialog, public ui::Window, public Ui::frmListRIV {
    Q_OBJECT
    Q_PROPERTY(QString Title MEMBER Title)
    Q_PROPERTY(QString LocationID MEMBER LocationID)
    Q_PROPERTY(QString SupplierID MEMBER SupplierID)
    Q_PROPERTY(bool EP MEMBER EP)
    Q_PROPERTY(QString RIVNumber MEMBER RIVNumber)
    Q_PROPERTY(double Recordnumber MEMBER Recordnumber)
    Q_PROPERTY(bool TheresEntry MEMBER TheresEntry)
    Q_PROPERTY(double PORecordNumber MEMBER PORecordNumber)
    Q_PROPERTY(bool SearchOrderForm MEMBER SearchOrderForm)
    Q_PROPERTY(QString OFNumber MEMBER OFNumber)
    Q_PROPERTY(QString OFLocation MEMBER OFLocation)
    Q_PROPERTY(QString OFLocationID MEMBER OFLocationID)
    Q_PROPERTY(QDateTime PRDate MEMBER PRDate)
public:
    explicit frmListRIV(QWidget* parent = nullptr);

    QString Title;
    QString LocationID;
    QString SupplierID;
    bool EP = false;
    QString RIVNumber;
    double Recordnumber = 0;
    bool TheresEntry = false;
    double PORecordNumber = 0;
    bool SearchOrderForm = false;
    QString OFNumber;
    QString OFLocation;
    QString OFLocationID;
    QDateTime PRDate;

    // Columns of the details grid.
    enum Col { cCheck, cDescription, cCode, cForOrder, cRequested, cPercent, cPacking, cPOQty, cPONumber, cGeneric, cGenericID,
               cCheckMark, cQtyTotal, cParent, cUnitCostFlag, cSequenceCaption, c16, cOnPO, cUnitCost, cSequence, cCount };

    // The arithmetic of the quantity cells.
    // Percentage of the request that Qty packs of Packing make (Requested of the row; Packing x 100
    // when it has none).
    static double GetPercent(double Qty, double Packing, double Requested);
    // Whole packs of Packing holding Quantity pieces (rounded up); a packing of 0 counts as 1.
    static double GetPackingQty(double Packing, double Quantity);
    // Packs for Percent of Total pieces.
    static double GetQuantity(double Percent, double Total, double Packing);
    // False when a checked line with a code has no quantity.
    bool EntryOK() const;

public slots:
    void Form_Load();
    void Form_Activate();
    void dp_Change();
    void dp_KeyDown(int& KeyCode, int Shift);
    void flexMSHRIV_Click();
    void flexMSHRIV_GotFocus();
    void flexMSHRIV_LostFocus();
    void flexMSHDetails_DblClick();
    void flexMSHDetails_KeyDown(int& KeyCode, int Shift);
    void flexMSHDetails_EnterCell();
    void flexMSHDetails_txtValidate(bool& Cancel);
    void flexMSHDetails_DownClick();
    void geList_CmdButtonClick();
    void chkCheckAll_Click();
    void cmdOK_Click();
    void cmdClose_Click();
    void cmdOpen_Click();
    void chkOrderForm_Click();
    void cmdOF_Click();
    void txtOF_KeyPress(int& KeyAscii);

private:
    RIVListFilter listFilter() const;
    QString headerRecord() const;
    void InitializeHeader();
    void LoadHeader();
    void InitializeDetails();
    void loadDetails(const QString& RecNo);
    void InitializeOtherDetails();
    void LoadOtherDetails(const QString& RecNo);
    // Entering a header row: its lists, with the opener's earlier choice restored.
    void headerEntered();
    void reloadAll();

    // A details row checked or not: marks, picture, lock.
    void setChecked(int row, bool checked, bool clearQuantity);
    bool isParent(int row) const;
    // The entry of the current cell taken into its row (quantity, percentage, packing).
    void validateCell(const QString& typed);
    // The row heading the generic group of a row, or 0 (a plain line, or the heading itself).
    int GetGenericRow(int row) const;
    double groupTotal(int row) const;
    // The group's coverage written into its parent row.
    void DeductTotal(int row);

    bool m_loading = false;
    bool m_filling = false;
    double m_previousPacking = 0;
    double m_previousQuantity = 0;
};
