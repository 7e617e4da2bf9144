#pragma once
// "Item to Item Withdrawal": turns stock of an item at a location into its receiving item there
// (the item's TransCode), bulk into pieces or back, by the two items' packing. The save is one
// transaction of sp_Inv_Update_ItemToItemWithdrawal, which reads the stock again under its locks.
#include "ui/Window.h"
#include "ui_frmTransferItem.h"

#include <QWidget>

class frmTransferItem : public QWidget, public ui::Window, public Ui::frmTransferItem {
    Q_OBJECT
public:
    explicit frmTransferItem(QWidget* parent = nullptr);
    QPushButton* cmdOption[3] = {};

public slots:
    void Form_Load();
    void cboLocation_Click();
    void txtProdCode_Validate(bool& Cancel);
    void txtQuantity_Change();
    void optBulk2Pcs_Click();
    void optPcs2Bulk_Click();
    void cmdOption_Click(int Index);

private:
    void clearEntry();
    void computeReceive();
    bool save();

    double m_sourceAverage = 0, m_receivingAverage = 0;
    QString m_location;
};
