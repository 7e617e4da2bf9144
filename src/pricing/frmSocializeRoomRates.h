#pragma once
// The room classes' mark-ups (and HMO mark-ups where HMO room rates are on): edited in the grid,
// saved with their log and, when the user wants, the room-class prices rebuilt, in one transaction.
#include "pricing/PricingInput.h"
#include "ui/CellEditor.h"
#include "ui/UnsavedEntries.h"
#include "ui/Window.h"
#include "ui_frmSocializeRoomRates.h"

#include <QDialog>
#include <QHash>

class frmSocializeRoomRates : public QDialog, public ui::Window, public Ui::frmSocializeRoomRates {
    Q_OBJECT
public:
    explicit frmSocializeRoomRates(QWidget* parent = nullptr);
    enum { colBlank, colRoomID, colRoomClass, colRate, colHMORate };
    // The in-cell editor over a mark-up cell.
    ui::CellEditor* txtEntry;

public slots:
    void Form_Load();
    void grdRoomRates_Click();
    void cmdSave_Click();
    void cmdCancel_Click();
    void Form_QueryUnload(int& Cancel);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openEntry(int row, int col);
    // The save of the rates (and the rebuild when asked); true when it went through to "DONE.".
    bool saveRates();
    bool m_hmo = false;
    bool m_dropping = false;   // Cancel closes without a question
    ui::UnsavedEntries m_entries{this};
    QHash<QString, std::pair<QVariant, QVariant>> m_loaded;   // each room class's two mark-ups as read, by RoomClassID
    pricing::ExactCells m_exact;   // the mark-ups behind the texts shown, kept to every digit
};
