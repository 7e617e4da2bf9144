#pragma once
// The room-class selling prices of one item at one location: the stored prices per room class,
// the prices the rebuild would give (Refresh Values), edited in the grid and saved, with their
// change log, in one transaction; and, with HMO room rates on, the HMO prices on a second tab.
// Cells hold numbers (a price a Currency; a missing one is 0): the regular prices shown to two
// decimals, the HMO tab's as plain numbers.
#include "Currency.h"
#include "ui/CellEditor.h"
#include "ui/Window.h"
#include "ui_frmSocializeSellingPrices.h"

#include <QDialog>
#include <optional>

class frmSocializeSellingPrices : public QDialog, public ui::Window, public Ui::frmSocializeSellingPrices {
    Q_OBJECT
    Q_PROPERTY(QString LocationID MEMBER LocationID)
    Q_PROPERTY(QString ItemID MEMBER ItemID)
public:
    explicit frmSocializeSellingPrices(QWidget* parent = nullptr);
    enum { colBlank, colClassID, colRoomClass, colListCost, colAverageCost, colRate, colRate2, colPriceIn, colPriceOut };
    enum { hmoBlank, hmoClassID, hmoRoomClass, hmoListCost, hmoAverageCost, hmoRate, hmoPriceIn, hmoPriceOut };
    QString LocationID;
    QString ItemID;
    // The in-cell editors over a price cell of the regular and of the HMO grid.
    ui::CellEditor* txtEntry;
    ui::CellEditor* txtEntry_2;

public slots:
    void Form_Load();
    void grdRates_Click();
    void grdHMORates_Click();
    void chkCurrent_Click();
    void cmdAuto_Click();
    void cmdCopyFromRateA_Click();
    void cmdSave_Click();
    void chkAllHMORates_Click();
    void cmdSave_HMO_Click();
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A row of a grid as it is saved.
    struct Price {
        QString RoomClassID;
        QVariant ListCost, AverageCost, Rate, Rate2;
        Currency In, Out;
    };
    struct Columns {
        int classId, name, list, average, rate, rate2, in, out;
    };
    void LoadItemPrices(bool computed);
    void load_RegularRates(bool computed);
    void load_HMORates();
    static void shapeGrid(ui::FlexGrid* grid, int rows, const QString& format, std::initializer_list<int> widths,
                          std::initializer_list<int> moneyCols, std::initializer_list<int> rateCols, bool plain = false);
    void openEntry(ui::CellEditor* editor, ui::FlexGrid* grid, int row, int col);
    void commitEntry(ui::CellEditor* editor, ui::FlexGrid* grid);
    // The grid's rows to save; nothing when a price is missing or a number wrong (after its box),
    // or when the user keeps zero prices from being saved.
    std::optional<QList<Price>> collect(ui::FlexGrid* grid, const Columns& c);
    bool hasRows(ui::FlexGrid* grid, int classCol) const;
    bool m_pharmacy = false;
    // The item master's costs, and the costs of the first row of the last regular load.
    QVariant m_masterList, m_masterAverage;
    double m_loadedList = 0;
    double m_loadedAverage = 0;
    // The stored prices as last read (regular and HMO): a save writes only while they still are.
    QString m_regularStamp, m_hmoStamp;
};
