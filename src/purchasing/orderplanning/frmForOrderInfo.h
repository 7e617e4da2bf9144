#pragma once
// An item's for-order information at a location over a period: its profile, a chart of its
// monthly consumption and eight figures (packing, on hand, average monthly consumption, ceiling,
// floor, in transit, the order balance in pieces and in whole packs). "&Use For Order" hands back
// the whole packs (QuantityForOrder), the pieces (PiecesForOrder), the AMC and the period, and
// sets TheresEntry; "&Close" and Esc hand back nothing.
#include "ui/Window.h"
#include "ui_frmForOrderInfo.h"

#include <QDate>
#include <QDialog>

class QChartView;

class frmForOrderInfo : public QDialog, public ui::Window, public Ui::frmForOrderInfo {
    Q_OBJECT
    Q_PROPERTY(QString ItemID MEMBER ItemID)
    Q_PROPERTY(QString Location MEMBER Location)
    Q_PROPERTY(QString LocationID MEMBER LocationID)
    Q_PROPERTY(QDate StartDate MEMBER StartDate)
    Q_PROPERTY(QDate EndDate MEMBER EndDate)
    Q_PROPERTY(double QuantityForOrder MEMBER QuantityForOrder)
    Q_PROPERTY(double PiecesForOrder MEMBER PiecesForOrder)
    Q_PROPERTY(double AMC MEMBER AMC)
    Q_PROPERTY(bool TheresEntry MEMBER TheresEntry)
public:
    // The rows of the figures grid.
    enum GridRow { rowPacking, rowOnHand, rowAMC, rowCeiling, rowFloor, rowInTransit, rowPieces, rowForOrder, rowCount };

    explicit frmForOrderInfo(QWidget* parent = nullptr);

    QString ItemID, Location, LocationID;
    QDate StartDate, EndDate;
    double QuantityForOrder = 0;
    double PiecesForOrder = 0;
    double AMC = 0;
    bool TheresEntry = false;

    void LoadGraph(const QString& LocationID, const QString& ItemID, const QDate& start, const QDate& end);
    void LoadGrid(const QString& ItemID, const QString& LocationID, const QDate& start, const QDate& end);
    QChartView* chart() const { return m_chart; }
    QString figure(int row) const;

public slots:
    void Form_Load();
    void Form_KeyPress(int& KeyAscii);
    void dpStart_Change();
    void dpEnd_Change();
    void cmdUse_Click();
    void cmdClose_Click();

private:
    void reload();
    QChartView* m_chart = nullptr;
    bool m_loading = false;
};
