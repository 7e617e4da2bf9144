#pragma once
// "Adjust Physical Count": the result of a physical count of one item at one location. The clerk
// picks the location and the item, sees the computer count, types the counted quantity, a
// document number and a justification; Save records the count in one transaction through
// stockcard::saveAdjustment (the adjustment row, the stock rolled forward, the 'AD' row) with the
// user-log line.
#include "stock/stockcard/AdjustmentHalf.h"
#include "ui/Window.h"
#include "ui_frmAdjustCount.h"

#include <QWidget>

class frmAdjustCount : public QWidget, public ui::Window, public Ui::frmAdjustCount, public stockcard::AdjustmentHalf {
    Q_OBJECT
public:
    explicit frmAdjustCount(QWidget* parent = nullptr);

public slots:
    void Form_Load();
    void Form_Unload();
    void cboLocation_Change();
    void cboLocation_Validate(bool& Cancel);
    void txtProdCode_Validate(bool& Cancel) override;
    void txtManualCount_GotFocus();
    void txtManualCount_KeyPress(int& KeyAscii);
    void txtManualCount_Validate(bool& Cancel);
    void txtExpiration_GotFocus();
    void cmdReason_Click();
    void cmdOption_Click(int Index);
    void Form_QueryUnload(int& Cancel);

private:
    void ClearEntries() override;
    void save() override;
};
