#pragma once
// "Item to Item Withdrawal": turns stock of an item at a location into its receiving item there
// (the item's TransCode), bulk into pieces or back, by the two items' packing. The save is one
// transaction of sp_Inv_Update_ItemToItemWithdrawal, which reads the stock again under its locks.
// Under switch 98 the same save also converts further quantities of the item into its ticked child
// items (the location's tbinvChildItems), in the same transaction and stock movement.
#include "ui/Window.h"
#include "ui_frmTransferItem.h"

#include <QHash>
#include <QSet>
#include <QWidget>

class frmTransferItem : public QWidget, public ui::Window, public Ui::frmTransferItem {
    Q_OBJECT
public:
    explicit frmTransferItem(QWidget* parent = nullptr);
    QPushButton* cmdOption[3] = {};

public slots:
    void Form_Load();
    void cboLocation_Click();
    void cboLocation_Change();
    void cboLocation_Validate(bool& Cancel);
    void txtProdCode_Validate(bool& Cancel);
    void txtQuantity_KeyPress(int& KeyAscii);
    void txtQuantity_Change();
    void optBulk2Pcs_Click();
    void optPcs2Bulk_Click();
    void cmdOption_Click(int Index);
    void chkAllChild_Click();
    void grdChildItems_DblClick();
    void grdChildItems_txtKeyPress(int& KeyAscii);
    void grdChildItems_txtValidate(bool& Cancel);

public:
    // Child list columns.
    enum ChildCol { cTick, cItemID, cItemDesc, cOnhand, cPacking, cQty, cReceive, cChildCols };

private:
    void clearEntry();
    // The location's ID once the user's access to it is checked (empty when refused); a change of
    // location empties the entry read at the former one.
    QString checkedLocation();
    void computeReceive();
    void LoadChildItems();
    void EmptyChildGrid();
    void setTicked(int row, bool ticked);
    bool ticked(int row) const;
    // Whether the item's on hand covers the main quantity and the ticked children's (the edited
    // row counted with its new quantity), as they are typed.
    bool HasEnoughOnHand(int editedRow = 0, double editedQty = 0) const;
    void ComputeChildReceive();
    bool save();

    double m_sourceAverage = 0, m_receivingAverage = 0;
    QString m_location;
    bool m_multiChild = false;
    QHash<int, QString> m_childAccepted;   // each child row's last accepted quantity
    QSet<int> m_ticked;                     // the ticked child rows
};
