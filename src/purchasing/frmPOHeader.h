#pragma once
// The purchase-order register: the orders of the user's locations in one of its views (all,
// unprocessed, candidates for a re-order, search results), each with its status picture, and the
// commands on the selected order: new and edit (through the purchase-order entry window), print,
// post, delete, close a back order, refresh, exit, and the batch print. It fills the main
// window's work area and reloads its list each time it becomes the active window.
#include "server/procs/purchasing/PORegisterProcs.h"
#include "ui/Window.h"
#include "ui_frmPOHeader.h"

#include <QPushButton>
#include <QWidget>

class frmPOHeader : public QWidget, public ui::Window, public Ui::frmPOHeader {
    Q_OBJECT
public:
    explicit frmPOHeader(QWidget* parent = nullptr);

    // The views: 1 all, 2 and 7 unprocessed, 3 re-order, 5 search among all, 6 search among the
    // unprocessed (any other: unprocessed). Loads the list and sets the command buttons.
    void LoadHeader(int Mode);
    // The text of a cell of the selected row (1 record number, 3 supplier, 4 number, 10 status);
    // empty without a selected row.
    QString GetGridValue(int Index) const;
    // Whether inventory requests wait for the user at any of the user's locations.
    bool ThereIsRequest();

    // The list columns.
    enum Column { colIcon, colRecord, colLocation, colSupplier, colNumber, colDate, colTotal, colSupplierID, colRIV, colRemarks,
                  colStatus, colLocationID, colCount };

    QPushButton* cmdOptions[8];

public slots:
    void Form_Load();
    void Form_Activate();
    void Form_Unload();
    void cmdOptions_Click(int Index);
    void cmdPrintMultiple_Click();
    void chkClear_Click();
    void chkRePO_Click();
    void chkPOLevel_Click(int Index);
    void txtSearchPO_KeyDown(int& KeyCode, int Shift);
    void grdPOList_Click();
    void grdPOList_GotFocus();
    void grdPOList_DblClick();
    void grdPOList_KeyDown(int& KeyCode, int Shift);

private:
    // The search kinds: by PO number, and by supplier where the site searches so.
    void InitSearchCombo();
    // The view of the check boxes (after a command, a box click, an activation) ...
    void reloadByBoxes();
    // ... and the view of the search box (Enter there, a PO-level click).
    void reloadBySearch();
    void LoadRecordsToList(const db::Rows& rows);
    void grdPOList_ColumnClick(int column);
    // DELETE and CLOSE PO by the selected row's status.
    void selectionChanged(bool closeToo);

    void NewPO(bool& Refresh);
    void EditPO(bool& Refresh);
    void PrintPO(bool& Refresh);
    void PostPO(bool& Refresh);
    void DeletePO(bool& Refresh);
    void KillPO(bool& Refresh);
    // Confirms and posts in one transaction; true when the list is to be reloaded.
    bool PostTransfers(qint64 RecordNumber, const QString& PONumber);
    // Opens the entry window with its three values set before its load; whether it saved.
    bool openEntry(const QString& status, qint64 recordNumber, bool rePO, bool editing);

    POListFilter filter() const;
    qint64 selectedRecord() const;

    Qt::SortOrder m_order = Qt::AscendingOrder;
};
