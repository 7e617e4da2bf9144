#pragma once
// "For Order Chart": the items of a location with their consumption figures and the quantity to
// order in whole packs, grouped under their generic (one folder row per GL code, its items
// below). The checked items go back to requisition entry through gcolGeneric ("&Order Items").
//
// The grid flexMSH keeps the state of each row in its cells (hidden columns): column 6 "T" for a
// folder row and "F" for an item row, 7 the open mark ("-"/"+"), 8 the check mark "*", 9 the
// saved open mark, 22 "*" for a row that cannot be checked; 10 to 29 the item's figures.
#include "db/Table.h"
#include "ui/Window.h"
#include "ui_frmGLCode.h"

#include <QColor>
#include <QDialog>
#include <QIcon>
#include <vector>

class frmGLCode : public QDialog, public ui::Window, public Ui::frmGLCode {
    Q_OBJECT
    Q_PROPERTY(QString Recordnumber MEMBER Recordnumber)
    Q_PROPERTY(QString Location READ Location WRITE setLocation)
    Q_PROPERTY(QString LocationID READ LocationID WRITE setLocationID)
public:
    enum Column {
        colFolder = 0, colCheck = 1, colDescription = 2, colForOrder = 3, colButton = 4, colGLCode = 5, colParent = 6,
        colOpen = 7, colChecked = 8, colSavedOpen = 9, colItemID = 10, colStartDate = 11, colEndDate = 12, colComputed = 13,
        colPacking = 14, colAMC = 15, colBOH = 16, colIT = 17, colSSL = 18, colWithGLCode = 19, colLT = 20, colSSLMonths = 21,
        colNoCheck = 22, colPRDate = 23, colPRNumber = 24, colPRQty = 25, colStockUsed = 26, colInterval = 27,
        colConsumption = 28, colReOrder = 29, colCount = 30
    };
    // The pictures of il1, by their position (1 to 9).
    enum Picture {
        picClosedFolder = 1, picOpenFolder = 2, picItemBox = 3, picItemChecked = 4, picNoGeneric = 5,
        picBrandChecked = 7, picBrandBox = 8, picDisabledBox = 9
    };
    static QIcon il1(int picture);
    // The colours of the rows to order and of the legend.
    static QColor withGenericColor();   // light blue: an item of a generic
    static QColor byBrandColor();       // light red: an item without a generic, a changed quantity
    static QColor genericColor();       // light green: a generic with something to order

    explicit frmGLCode(QWidget* parent = nullptr);

    QString Recordnumber;
    QString Location() const { return m_location; }
    void setLocation(const QString& v) { m_location = v; }
    QString LocationID() const { return m_locationId; }
    void setLocationID(const QString& v) { m_locationId = v; }

    void loadList();
    void InitializeSubList();
    void OpenAllFolders(bool blnOpen);
    void TagFolderPicture(bool blnOpen, int paramRow, int paramCol);
    void TagCheck(bool blnChecked, int paramRow, int paramCol, int intOption, bool blnGeneric);
    void FolderCloseOpen(int paramRow, bool blnAlwaysOpen);
    void ForceFolderCloseOpen(int paramRow, bool blnOpen, bool blnRefresh);
    void DisableGeneric(int paramRow, bool blnDisable);
    void ItemCheck(int intRow, int intOption);
    void ColorRow(int intRow, const QColor& back, const QColor& fore);
    // The columns ColorRow colours: the shown ones from the description on.
    std::vector<int> ColoredColumns() const;
    double FolderForOrder(int intRow) const;
    // The folders' totals and colours worked out again from the grid's cells; the build gives
    // them as it makes the rows.
    void FillFolderForOrder();
    void CloseForOrder(bool blnAll);
    bool TheresChecked() const;
    int FindFolderRow(int row) const;
    void ShowComButton(int row);
    bool isRowShown(int row) const;
    // The location of the rows shown: the one the last build listed.
    QString listLocationID() const { return m_listLocationId; }

public slots:
    void Form_Load();
    void Form_Activate();
    void cmdGenerate_Click();
    void cmdRecompute_Click();
    void cmdClose_Click();
    void cmdFolder_Click();
    void cmdOrder_Click();
    void cmdCom_Click();
    void optForOrder_Click();
    void optAll_Click();
    void optAllSupplier_Click(int Index);
    void cboLocation_Click();
    void cboLocation_Validate(bool& Cancel);
    void txtSupplierCode_Validate(bool& Cancel);
    void txtSupplierCode_KeyPress(int& KeyAscii);
    void cmdSearch2_Click();
    void txtSearch_Change();
    void txtSearch_KeyPress(int& KeyAscii);
    void txtSearch_KeyDown(int& KeyCode, int& Shift);
    void txtSearch_GotFocus();
    void txtSearch_LostFocus();
    void cmdSearch_Click();
    void flexSubList_Click();
    void flexSubList_KeyPress(int& KeyAscii);
    void flexMSH_Click();
    void flexMSH_KeyDown(int& KeyCode, int& Shift);

private:
    void resetGrid(db::Table rows = {});
    void setRowShown(int row, bool shown);
    bool supplierCheck();
    void chooseFromSubList();
    void hideSubList();
    QString m_location, m_locationId;
    QString m_listLocationId, m_listLocation;
    bool blnFirstActivation = true;
    bool blnSupplierLookup = false;
    bool blnRecomputeAMC = false;
};
