#pragma once
// The background half of a report's printing run. The work (the work-table fill and the reading
// of the report's rows) runs on a worker thread with a connection of its own, under the same
// report session key, inside one transaction that commits only when the work ends normally.
// A run longer than half a second shows frmAnimate with the stage and Cancel; Cancel interrupts
// the running statement, the transaction rolls back, and the run ends as if never begun. Once the
// work has ended and its transaction is about to commit, Cancel no longer counts: a run is either
// cancelled and leaves nothing, or done and shown.
#include "db/Connection.h"

#include <QString>
#include <functional>
#include <mutex>
#include <atomic>

namespace server { class StatementInterrupter; }

namespace reports {

// What the work sees of the run: its stage for the progress window, and whether Cancel was
// pressed (check() then ends the work).
class RunProgress {
public:
    // The stage shown under the animation ("Filling the report tables...", "Rows read: 1,204").
    void stage(const QString& text);
    QString currentStage() const;
    // Throws RunCancelled when the user has pressed Cancel.
    void check() const;
    bool cancelled() const { return m_cancelled.load(); }

    // The user-interface side: Cancel pressed. False when it came too late (the run is committing).
    bool cancel();
    // The work has ended: throws RunCancelled when Cancel came first, else Cancel counts no more.
    void seal();
    void attach(server::StatementInterrupter* interrupter);

private:
    mutable std::mutex m_mutex;
    QString m_stage;
    std::atomic<bool> m_cancelled{false};
    bool m_sealed = false;
    server::StatementInterrupter* m_interrupter = nullptr;
};

struct RunCancelled {};

// Runs the work on a worker thread (its own connection to the program's database, one transaction
// around the work) while the user-interface thread keeps painting. True when the work ended and
// its transaction committed; False when the user cancelled (nothing written, no message). A
// failure of the work passes on to the caller, after the rollback.
bool runInBackground(const std::function<void(db::Connection&, RunProgress&)>& work);

// How long a run goes before the progress window shows (tests set 0 to drive Cancel).
void setProgressDelay(int milliseconds);
int progressDelay();
// Tests: runs on the worker after the work's last check, just before the run seals and commits
// (where a Cancel pressed as the work ends lands). Empty: nothing.
void setBeforeCommit(std::function<void(RunProgress&)> hook);

} // namespace reports
