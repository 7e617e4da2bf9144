#pragma once
// "Consumption Graph and For Order Computation": one purchase-order line's item at the order's
// location. A chart of its monthly withdrawals over a period (the to-date the end of last month),
// the average monthly consumption of that period, and the quantity to order in whole packs, from
// that average or from the minimum stock, over the delivery months, less the stock on hand.
//
// The opener sets the inputs, shows the window modally and reads the outputs afterwards (they
// outlive the unload). "&Apply for ORDER / Save Free Goods" hands back ForOrder (whole packs),
// MinStock, AvgCons, DownTime, the period as "MM/dd/yyyy" and the basis, with HaveEntry set when
// ForOrder is above 0; Free and the order's free goods (FreeGoods) always. The free goods belong to
// the whole order: the window edits the list the opener hands it (a list of maps with Code,
// Description and Quantity) and writes nothing; the order's save stores it in its transaction.
// "&Close" hands back nothing.
#include "ui/Window.h"
#include "ui_frmGraphCons.h"

#include <QDialog>
#include <QVariantList>

class QChartView;

class frmGraphCons : public QDialog, public ui::Window, public Ui::frmGraphCons {
    Q_OBJECT
    Q_PROPERTY(QString ItemCode MEMBER ItemCode)
    Q_PROPERTY(QString LocationID MEMBER LocationID)
    Q_PROPERTY(QString Location MEMBER Location)
    Q_PROPERTY(QString StartDate MEMBER StartDate)
    Q_PROPERTY(QString EndDate MEMBER EndDate)
    Q_PROPERTY(double MinStock MEMBER MinStock)
    Q_PROPERTY(bool MinStockOrAvg MEMBER MinStockOrAvg)
    Q_PROPERTY(int Free MEMBER Free)
    Q_PROPERTY(double ForOrder MEMBER ForOrder)
    Q_PROPERTY(double AvgCons MEMBER AvgCons)
    Q_PROPERTY(double DownTime MEMBER DownTime)
    Q_PROPERTY(bool HaveEntry MEMBER HaveEntry)
    Q_PROPERTY(bool NoUpdate MEMBER NoUpdate)
    Q_PROPERTY(int PORecordNumber MEMBER PORecordNumber)
    Q_PROPERTY(QString PONumber MEMBER PONumber)
    Q_PROPERTY(QVariantList FreeGoods MEMBER FreeGoods)
public:
    enum FreeCol { FreeCode = 0, FreeDescription = 1, FreeQuantity = 2 };

    explicit frmGraphCons(QWidget* parent = nullptr);

    QString ItemCode, LocationID, Location, StartDate, EndDate, PONumber;
    double MinStock = 0;
    bool MinStockOrAvg = false;
    int Free = 0;
    double ForOrder = 0, AvgCons = 0, DownTime = 0;
    bool HaveEntry = false;
    bool NoUpdate = false;   // kept: a processed order's line may still be charted
    int PORecordNumber = 0;
    QVariantList FreeGoods;

    void LoadItem();
    void LoadGraph();
    QChartView* chart() const { return m_chart; }

public slots:
    void Form_Load();
    void dpStart_Change();
    void dpEnd_Change();
    void cboGraph_Click();
    void optAveCons_Click();
    void optMinStock_Click();
    void txtMinStock_Change();
    void txtMonths_Change();
    void txtFree_KeyPress(int& KeyAscii);
    void txtMinStock_KeyPress(int& KeyAscii);
    void txtMonths_KeyPress(int& KeyAscii);
    void udFreeUp_Click();
    void udFreeDown_Click();
    void cmdOK_Click();
    void cmdClose_Click();
    // free goods
    void cmdAdd_Click();
    void cmdDelete_Click();
    void geFree_CmdButtonClick();
    void geFree_txtKeyPress(int& KeyAscii);
    void geFree_DownClick();
    void geFree_txtChange();
    void geFree_txtValidate(bool& Cancel);

private:
    void Recompute();
    void setChartType();
    void InitializeFreeGrid();
    void LoadFreeGoods();
    // Looks the code of the current row up; false when no item was chosen.
    bool ChooseFreeItem();
    void ClearFreeRow(int row);
    bool IsItemInFreeList(const QString& ItemID, int col) const;
    // The boxes read whole; a refusal shown and nothing when one is not a number of its range.
    bool boxesRead();

    void drawChart();

    QChartView* m_chart = nullptr;
    QStringList m_monthLabels;   // the period's months as charted
    QList<double> m_monthQty;
    bool m_loading = false;
    bool m_filling = false;       // the window writes into geFree
};
