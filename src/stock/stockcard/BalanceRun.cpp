/*
 * Updates a list of item and location pairs in a chain of zero-delay timer calls, not in a loop,
 * which keeps the window responsive between pairs. start resets the state, lengthens the statement
 * time-out, reads the list and posts next; next updates one pair and posts itself again.
 * Completion, cancel, an empty list and a reported error end in finish, which undoes the cursor
 * and time-out and calls the callback. start does not test for a run in progress, so the caller
 * must.
 */
#include "stock/stockcard/BalanceRun.h"

#include "AppError.h"
#include "db/Connection.h"
#include "server/procs/stock/StockCardProcs.h"
#include "server/procs/stock/StockRecompute.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>

namespace stockcard {

BalanceRun::BalanceRun(Labels labels, QObject* parent) : QObject(parent), m_labels(labels) {}

QString BalanceRun::elapsedText() const
{
    // The wall clock may be set back during a run; the floor of 0 keeps the text from going
    // negative. 3725 seconds read "Time: 01:02:05".
    const qint64 s = m_start.isValid() ? std::max<qint64>(0, m_start.secsTo(QDateTime::currentDateTime())) : 0;
    return QStringLiteral("Time: %1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

void BalanceRun::showTime()
{
    if (!m_start.isValid()) return;
    m_labels.time->show();
    m_labels.time->setText(elapsedText());
}

void BalanceRun::startEveryLocation(std::function<void(bool)> done)
{
    start(true, QString(), std::move(done));
}

void BalanceRun::startLocation(const QString& locationId, std::function<void(bool)> done)
{
    start(false, locationId, std::move(done));
}

void BalanceRun::start(bool everyLocation, const QString& locationId, std::function<void(bool)> done)
{
    m_onDone = std::move(done);
    m_cancelled = false;
    m_running = true;
    // Stays invalid until pairs are found, so showTime does nothing while the list is being read.
    m_start = QDateTime();
    m_pairs.clear();
    m_index = 0;
    m_wait = std::make_unique<ui::WaitCursor>();
    try {
        // Set before the list is read, so the longer time-out covers that query too.
        m_timeout = std::make_unique<db::StatementTimeout>(modInventory::Connection(), kRunTimeoutSeconds);
    } catch (const ui::ProgramEnded&) {
        throw;
    } catch (const std::exception&) {
        // The run goes on under the connection's own time-out.
    }
    m_labels.percent->setText(QStringLiteral("Initializing..."));
    // The query below blocks the event loop, so the label must be painted now.
    m_labels.percent->repaint();
    db::Rows rows;
    try {
        db::Connection& c = modInventory::Connection();
        rows = everyLocation ? sp_Inv_List_ItemsAndLocation(c) : sp_Inv_List_ItemsAndLocation_PerLocation(c, locationId);
    } catch (const ui::ProgramEnded&) {
        throw;
    } catch (const std::exception& e) {
        // The wait cursor goes before the message box opens; the second reset in finish then does
        // nothing.
        m_wait.reset();
        ui::MsgBox(QStringLiteral("Stock card balance update stopped: %1.").arg(describe(e)), ui::Buttons::OK, ui::Icon::Exclamation);
        finish(false);
        return;
    }
    m_pairs.reserve(rows.size());
    for (const db::Row& r : rows)
        m_pairs << Pair{r.text(QStringLiteral("Code")), r.text(QStringLiteral("LocationID")), r.text(QStringLiteral("Location")),
                        r.text(QStringLiteral("Description"))};
    // An empty list counts as not finished.
    if (m_pairs.isEmpty()) {
        finish(false);
        return;
    }
    m_labels.bar->setMaximum(int(m_pairs.size()));
    m_labels.bar->setValue(0);
    m_start = QDateTime::currentDateTime();
    // With this as context, the call is dropped if the run object is destroyed first.
    QTimer::singleShot(0, this, [this] { next(); });
}

void BalanceRun::next()
{
    // A cancel takes effect here, after the pair in progress has been committed.
    if (m_cancelled) {
        finish(false);
        return;
    }
    if (m_index >= m_pairs.size()) {
        finish(true);
        return;
    }
    // The labels name the pair about to be updated.
    const Pair& pair = m_pairs[m_index];
    // Counted from 1: of 8 pairs the first shows 12.50 % and the last 100.00 % while it is still
    // being updated.
    const int n = m_index + 1;
    m_labels.bar->setValue(n);
    m_labels.location->setText(QLatin1Char(' ') + pair.locationName);
    m_labels.item->setText(QLatin1Char(' ') + pair.description);
    m_labels.percent->setText(QStringLiteral("Updating balances %1 %").arg(100.0 * n / m_pairs.size(), 0, 'f', 2));
    showTime();
    for (QWidget* w : {static_cast<QWidget*>(m_labels.location), static_cast<QWidget*>(m_labels.item), static_cast<QWidget*>(m_labels.percent),
                       static_cast<QWidget*>(m_labels.time), static_cast<QWidget*>(m_labels.bar)})
        w->repaint();
    try {
        db::Connection& c = modInventory::Connection();
        db::Transaction t(c);
        sp_Inv_UpdateBalance(c, pair.item, pair.location);
        t.commit();
    } catch (const ui::ProgramEnded&) {
        throw;
    } catch (const std::exception& e) {
        m_wait.reset();
        ui::MsgBox(QStringLiteral("Stock card balance update stopped at %1, item %2: %3.").arg(pair.locationName, pair.item, describe(e)),
                   ui::Buttons::OK, ui::Icon::Exclamation);
        finish(false);
        return;
    }
    // Moves on only after the commit, so m_index is also the number of pairs updated so far.
    ++m_index;
    QTimer::singleShot(0, this, [this] { next(); });
}

void BalanceRun::finish(bool finished)
{
    // Lowered before the callback, which may therefore close the window or start another run.
    m_running = false;
    m_wait.reset();
    m_timeout.reset();
    if (m_onDone) {
        // Moved out and emptied before the call, so it cannot be called twice, and a run started
        // from inside it keeps its own callback.
        auto done = std::move(m_onDone);
        m_onDone = nullptr;
        done(finished);
    }
}

} // namespace stockcard
