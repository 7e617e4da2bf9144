#pragma once
// "Stock Card Summary": an item's movements at a location over the stock card's period, summed by
// kind (transfers, receipts, returns, adjustments, charges and cash sales). The stock card sets
// the values below, then shows it modally. Print prints at once, closes, and opens the viewer.
#include "Currency.h"
#include "ui/Window.h"
#include "ui_frmStockCardSummary.h"

#include <QDate>
#include <QDialog>

class frmStockCardSummary : public QDialog, public ui::Window, public Ui::frmStockCardSummary {
    Q_OBJECT
    Q_PROPERTY(QString LocationID MEMBER LocationID)
    Q_PROPERTY(QString ItemID MEMBER ItemID)
    Q_PROPERTY(QDate StartDate MEMBER StartDate)
    Q_PROPERTY(QDate EndDate MEMBER EndDate)
    Q_PROPERTY(QString DateRange MEMBER DateRange)
    Q_PROPERTY(QString Location MEMBER Location)
    Q_PROPERTY(QString ProductCode MEMBER ProductCode)
    Q_PROPERTY(QString ProductName MEMBER ProductName)
    Q_PROPERTY(QString ReportPeriod MEMBER ReportPeriod)
    Q_PROPERTY(QString StockOnHand MEMBER StockOnHand)
    Q_PROPERTY(QString Packing MEMBER Packing)
    Q_PROPERTY(QString AverageCost MEMBER AverageCost)
    Q_PROPERTY(QString ListCost MEMBER ListCost)
public:
    explicit frmStockCardSummary(QWidget* parent = nullptr);

    QString LocationID, ItemID;
    QDate StartDate, EndDate;
    QString DateRange, Location, ProductCode, ProductName, ReportPeriod, StockOnHand, Packing, AverageCost, ListCost;

    QLineEdit* txtQuantity[8];
    QLineEdit* txtCost[8];
    QLineEdit* txtSales[4];

    // "###,###,##0.0000": grouped thousands, four decimals.
    static QString amountText(const Currency& value);

public slots:
    void Form_Load();
    void cmdPrint_Click();
    void cmdClose_Click();
};
