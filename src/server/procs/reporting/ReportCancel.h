#pragma once
// Stops the statements of a report run from another thread: the run's own connection is made
// interruptible on its thread, and Cancel (on the user-interface thread) interrupts the statement
// that runs (PostgreSQL: libpq's cancel request; SQLite: a progress handler that gives up once
// asked), so a long fill or a long read ends at once instead of at its end.
#include "db/Connection.h"

#include <atomic>
#include <mutex>

namespace server {

class StatementInterrupter {
public:
    // Called on the thread that uses the connection, after it opened.
    explicit StatementInterrupter(db::Connection& c);
    // On the same thread, before the connection closes.
    ~StatementInterrupter();
    StatementInterrupter(const StatementInterrupter&) = delete;
    StatementInterrupter& operator=(const StatementInterrupter&) = delete;

    // From any thread: the running statement fails, and every later one as well on SQLite.
    void interrupt();
    bool interrupted() const { return m_stop.load(); }

private:
    static int progress(void* self);
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    void* m_sqlite = nullptr;     // sqlite3*
    void* m_pgCancel = nullptr;   // PGcancel*
};

} // namespace server
