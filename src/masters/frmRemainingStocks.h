#pragma once
// "Remaining Stocks": the locations that still hold stock of an item about to be made inactive.
// The item master's save and the per-location item save ask it before they deactivate an item.
//
// Opener's contract (through the window registry):
//   bool withStocks(ItemID, LocationPattern)   invokable; fills the list and answers whether the
//       item has stock on hand at an active stock row of a matching location ("%" every location,
//       or one location's code). False, the list untouched, when switch 99 is off. A row without a
//       status counts as active.
//   then, on True, the window is shown modally; "OK" closes it. Nothing is read back.
#include "db/Connection.h"
#include "ui/Window.h"
#include "ui_frmRemainingStocks.h"

#include <QDialog>

class frmRemainingStocks : public QDialog, public ui::Window, public Ui::frmRemainingStocks {
    Q_OBJECT
public:
    explicit frmRemainingStocks(QWidget* parent = nullptr);

    // The connection the query runs on; the shared one when none is set.
    void setActiveConnection(db::Connection& c) { m_connection = &c; }
    Q_INVOKABLE bool withStocks(const QString& ItemID, const QString& LocationID);

public slots:
    void cmdOK_Click();

private:
    db::Connection* m_connection = nullptr;
};
