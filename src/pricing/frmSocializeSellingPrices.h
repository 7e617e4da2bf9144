#pragma once
// The room-class selling prices of one item at one location: the stored prices per room class,
// edited in the grid and saved, with their change log, in one transaction.
#include "ui/Window.h"
#include "ui_frmSocializeSellingPrices.h"

#include <QDialog>
#include <QHash>
#include <optional>
#include <QLineEdit>

class frmSocializeSellingPrices : public QDialog, public ui::Window, public Ui::frmSocializeSellingPrices {
    Q_OBJECT
    Q_PROPERTY(QString LocationID MEMBER LocationID)
    Q_PROPERTY(QString ItemID MEMBER ItemID)
public:
    explicit frmSocializeSellingPrices(QWidget* parent = nullptr);
    enum { colBlank, colClassID, colRoomClass, colListCost, colAverageCost, colRate, colRate2, colPriceIn, colPriceOut };
    QString LocationID;
    QString ItemID;
    // The in-cell editor over a price cell.
    QLineEdit* txtEntry;

public slots:
    void Form_Load();
    void grdRates_Click();
    void cmdCopyFromRateA_Click();
    void cmdSave_Click();
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadRegularRates();
    void openEntry(int row, int col);
    // A number cell: shown rounded, the exact value kept for as long as the cell shows it.
    void setNumber(int row, int col, const QVariant& value, const QString& shown);
    std::optional<QVariant> number(int row, int col, const QString& title, double max);
    QHash<int, QPair<QString, QVariant>> m_exact;
    bool m_pharmacy = false;
};
