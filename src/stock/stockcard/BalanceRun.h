#pragma once
// A stock card balance run over the item and location pairs of every location or of one: the
// pair list is read first, then each pair is shown (location, item, percentage, progress bar,
// elapsed time) and recomputed by sp_Inv_UpdateBalance in a transaction of its own. The pairs go
// one to an event-loop turn, so the labels repaint and Cancel is heard between pairs. A pair
// that fails stops the run; the pairs before it stay updated. While the run goes a statement of
// the shared connection may take ten minutes (a pair's recompute over a long card); the
// connection's own time-out is back when the run ends, however it ends.
#include "db/StatementTimeout.h"
#include "ui/WaitCursor.h"

#include <QDateTime>
#include <QObject>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;

namespace stockcard {

class BalanceRun : public QObject {
    Q_OBJECT
public:
    struct Labels {
        QLabel* location;
        QLabel* item;
        QLabel* percent;
        QLabel* time;
        QProgressBar* bar;
    };
    BalanceRun(Labels labels, QObject* parent = nullptr);

    // Reads the pairs of every location, or of `locationId` (an empty code lists none), and
    // starts the first; `done` is called once with whether every pair ran.
    void startEveryLocation(std::function<void(bool finished)> done);
    void startLocation(const QString& locationId, std::function<void(bool finished)> done);
    // The statement time-out of the shared connection while a run goes (PostgreSQL).
    static constexpr int kRunTimeoutSeconds = 600;
    void cancel() { m_cancelled = true; }
    bool running() const { return m_running; }

    // Set just before the first pair is updated; invalid for a run without pairs.
    QDateTime startTime() const { return m_start; }
    // "Time: hh:mm:ss" since the start, hours going on past 24.
    QString elapsedText() const;
    void showTime();

private:
    struct Pair {
        QString item, location, locationName, description;
    };
    void start(bool everyLocation, const QString& locationId, std::function<void(bool)> done);
    void next();
    void finish(bool finished);
    Labels m_labels;
    QList<Pair> m_pairs;
    int m_index = 0;
    bool m_cancelled = false;
    bool m_running = false;
    QDateTime m_start;
    std::unique_ptr<ui::WaitCursor> m_wait;
    std::unique_ptr<db::StatementTimeout> m_timeout;
    std::function<void(bool)> m_onDone;
};

} // namespace stockcard
