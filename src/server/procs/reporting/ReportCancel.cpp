/*
 * Gets the native database handle out of a Qt connection and uses it to stop a running statement
 * from another thread. On SQLite a progress handler polls a stop flag; on PostgreSQL a cancel
 * object made up front is sent. The mutex keeps that object from being freed during a send.
 */
#include "server/procs/reporting/ReportCancel.h"

#include <QSqlDriver>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace server {

StatementInterrupter::StatementInterrupter(db::Connection& c)
{
    const QVariant h = c.qt().driver()->handle();
    if (!h.isValid()) return;
    if (c.engine() == db::Engine::SQLite) {
        // The cast below trusts the type name, so another handle type leaves the pointer null and
        // interrupt() sets only the flag.
        if (qstrcmp(h.typeName(), "sqlite3*") != 0) return;
        auto* handle = *static_cast<sqlite3* const*>(h.data());
        m_sqlite = handle;
        // Asked every thousand steps of the virtual machine: cheap, and quick to stop.
        sqlite3_progress_handler(handle, 1000, &StatementInterrupter::progress, this);
    } else {
        if (qstrcmp(h.typeName(), "PGconn*") != 0 && qstrcmp(h.typeName(), "pg_conn*") != 0) return;
        m_pgCancel = PQgetCancel(*static_cast<PGconn* const*>(h.data()));
    }
}

StatementInterrupter::~StatementInterrupter()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_sqlite) sqlite3_progress_handler(static_cast<sqlite3*>(m_sqlite), 0, nullptr, nullptr);
    if (m_pgCancel) PQfreeCancel(static_cast<PGcancel*>(m_pgCancel));
    m_sqlite = nullptr;
    m_pgCancel = nullptr;
}

int StatementInterrupter::progress(void* self)
{
    return static_cast<StatementInterrupter*>(self)->m_stop.load() ? 1 : 0;
}

void StatementInterrupter::interrupt()
{
    m_stop.store(true);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pgCancel) {
        char message[256];
        PQcancel(static_cast<PGcancel*>(m_pgCancel), message, int(sizeof message));
    }
}

} // namespace server
