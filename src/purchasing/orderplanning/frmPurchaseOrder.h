#pragma once
// The stand-alone purchase-order entry: a header typed by hand and its lines, each line's
// quantity proposed in whole packs from the item's consumption at the location (or its minimum
// stock), its stock, the months of delivery and its packing, beside a chart of the item's monthly
// consumption. The save writes a new open order with the typed number through the order save of
// purchase-order entry, in one transaction; Recordnumber is the saved order's record.
//
// The grid grdDetails holds the lines (columns below); its last row is always the empty row in
// which the next line is entered.
#include "Currency.h"
#include "ui/Window.h"
#include "ui_frmPurchaseOrder.h"

#include <QDialog>

class QChartView;

class frmPurchaseOrder : public QDialog, public ui::Window, public Ui::frmPurchaseOrder {
    Q_OBJECT
    Q_PROPERTY(int Recordnumber MEMBER Recordnumber)
public:
    enum Column {
        colCode = 0, colName = 1, colPacking = 2, colForOrder = 3, colDelivery = 4, colMinStock = 5, colAveCons = 6, colStock = 7,
        colAveCost = 8, colTotalCost = 9, colStartDate = 10, colEndDate = 11, colCount = 12
    };

    explicit frmPurchaseOrder(QWidget* parent = nullptr);

    int Recordnumber = 0;

    QChartView* chart() const { return m_chart; }
    void RefreshGraph();
    void ShowCurrentLine();

public slots:
    void Form_Load();
    void cboLocation_Click();
    void cboLocation_Validate(bool& Cancel);
    void txtSupplierCode_Validate(bool& Cancel);
    void cmdSearch_Click();
    void cmdReq_Click();
    void cmdVO_Click();
    void txtReq_KeyPress(int& KeyAscii);
    void txtVO_KeyPress(int& KeyAscii);
    void txtProdCode_Validate(bool& Cancel);
    void txtProdCode_Change();
    void txtPacking_Change();
    void txtMonths_Change();
    void txtWithdraw_Change();
    void txtMinStock_Change();
    void txtMinStock_KeyPress(int& KeyAscii);
    void txtMonths_KeyPress(int& KeyAscii);
    void txtPacking_KeyPress(int& KeyAscii);
    void txtWithdraw_KeyPress(int& KeyAscii);
    void txtTotalCost_KeyPress(int& KeyAscii);
    void dpStart_Change();
    void dpEnd_Change();
    void cmdGraph_Click();
    void cmdRecompute_Click();
    void cmdOK_Click();
    void grdDetails_DblClick();
    void cmdAdd_Click();
    void cmdDelete_Click();
    void cmdSave_Click();
    void cmdExit_Click();
    void Form_QueryUnload(int& Cancel);

private:
    void employeeLookup(QLineEdit* id, QLabel* name, bool afterPicker);
    double OrderQuantity() const;
    double AverageOver() const;
    void RefreshItemInfo();
    void ComputeGrandTotal();
    void ShowLineCounter();
    void scrollToRow(int row);
    bool checkEntries();
    bool searchAll = false;   // the supplier "..." searches with an empty text

    QChartView* m_chart = nullptr;
    bool m_loading = false;
    // The shown item's average cost as loaded; lblAveCost shows it with two decimals.
    QString m_aveCost;
    void showAverageCost(const Currency& cost);
    bool m_leaving = false;   // saved, or EXIT answered: the close asks nothing more
};
