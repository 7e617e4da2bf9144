#pragma once
// "Item to Item Withdrawal", the single-pair conversion: stock of an item at a location turned into
// its receiving item there (the item's TransCode) by the quantity typed, the quantity received
// following the two packings, the receiving one editable. No menu opens it; it is opened by name.
// The save (sp_Inv_Update_ItemToItemWithdrawal, one transaction) runs for a whole quantity received;
// the stock service refuses a shortfall unless switch 86 allows negative stock. Closing the window
// (Exit, the close box, Ctrl+F4) over a typed entry asks "Save changes?".
#include "ui/UnsavedEntries.h"
#include "ui/Window.h"
#include "ui_frmItemtoItemWithdrawal.h"

#include <QWidget>

class frmItemtoItemWithdrawal : public QWidget, public ui::Window, public Ui::frmItemtoItemWithdrawal {
    Q_OBJECT
public:
    explicit frmItemtoItemWithdrawal(QWidget* parent = nullptr);
    QPushButton* cmdOption[3] = {};

public slots:
    void Form_Load();
    void Form_QueryUnload(int& Cancel);
    void cboLocation_Click();
    void txtProdCode_Validate(bool& Cancel);
    void txtQuantity_Change();
    void txtPacking2_Change();
    void cmdOption_Click(int Index);

private:
    void clearEntry();
    void save();
    // After a save or Ignore: a quantity over the stock shown is taken back.
    void checkOnHand();

    double m_sourceAverage = 0, m_receivingAverage = 0;
    QString m_location;
    ui::UnsavedEntries m_entries{this};   // the entry since it was last emptied
};
