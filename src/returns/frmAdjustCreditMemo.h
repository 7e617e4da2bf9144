#pragma once
// "Adjust Credit Memo": a supplier's credit memo books stock coming back into one location. The
// clerk picks the location and the item, types the memo number and the quantity returned; Save
// records it in one transaction through stockcard::saveCreditMemo (the adjustment row, the stock
// rolled forward from the card's balance at the memo's date, the 'CM' row at the item's cost).
#include "stock/stockcard/AdjustmentHalf.h"
#include "ui/Window.h"
#include "ui_frmAdjustCreditMemo.h"

#include <QWidget>

class frmAdjustCreditMemo : public QWidget, public ui::Window, public Ui::frmAdjustCreditMemo, public stockcard::AdjustmentHalf {
    Q_OBJECT
public:
    explicit frmAdjustCreditMemo(QWidget* parent = nullptr);

public slots:
    void Form_Load();
    void cboLocation_Change();
    void cboLocation_Validate(bool& Cancel);
    void txtProdCode_Validate(bool& Cancel) override;
    void txtManualCount_GotFocus();
    void txtManualCount_Validate(bool& Cancel);
    void txtExpiration_GotFocus();
    void cmdOption_Click(int Index);
    void Form_QueryUnload(int& Cancel);

private:
    void ClearEntries() override;
    void save() override;
};
