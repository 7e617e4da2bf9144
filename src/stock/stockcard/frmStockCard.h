#pragma once
// "Stock Card": the movements of one item at one location over a report period, with the item's
// current values at that location above them. Recompute Balance has the stock service's rule
// recompute the item's card; Print prints, and View Summary sums, the item, location and period the
// boxes hold.
#include "ui/Window.h"
#include "ui_frmStockCard.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

class frmStockCard : public QWidget, public ui::Window, public Ui::frmStockCard {
    Q_OBJECT
public:
    explicit frmStockCard(QWidget* parent = nullptr);

public slots:
    void Form_Load();
    void Form_Activate();
    void cboLocation_Change();
    void cboLocation_Validate(bool& Cancel);
    void txtProdCode_Change();
    void txtProdCode_Validate(bool& Cancel);
    void txtStartDate_Change();
    void txtEndDate_Change();
    void cmdOK_Click();
    void optASC_Click();
    void optDESC_Click();
    void cmdRecompute_Click();
    void cmdCompute_Bal_Click();
    void cmdPrint_Click();
    void cmdSummary_Click();
    void cmdClose_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void listStock();
    // Fills the header from the item at the location; false (header and grid cleared) when either
    // does not resolve.
    bool loadHeader();
    void clearHeader();
    void clearGrid();
    void setLocationRules();
};
