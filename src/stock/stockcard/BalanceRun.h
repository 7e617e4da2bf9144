#pragma once
// A stock card balance run over chunks of item and location pairs, each chunk recomputed in a
// transaction of its own, run from the event loop so the window repaints and Cancel is heard
// between chunks. A chunk that fails stops the run; the chunks before it stay recomputed.
#include "server/procs/stock/StockCardProcs.h"

#include <QDateTime>
#include <QObject>
#include <functional>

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

    // Plans the chunks of every location (empty) or one location and starts the first; `done` is
    // called once with whether every chunk ran.
    void start(const QString& locationId, std::function<void(bool finished)> done);
    void cancel() { m_cancelled = true; }
    bool running() const { return m_running; }

    QDateTime startTime() const { return m_start; }
    // "Time: hh:mm:ss" since the start, hours going on past 24.
    QString elapsedText() const;
    void showTime();

    static int chunkPairs;   // at most this many pairs a chunk

private:
    void next();
    void finish(bool finished);
    Labels m_labels;
    QList<BalanceChunk> m_chunks;
    int m_index = 0;
    int m_done = 0;
    int m_total = 0;
    bool m_cancelled = false;
    bool m_running = false;
    QDateTime m_start;
    std::function<void(bool)> m_onDone;
};

} // namespace stockcard
