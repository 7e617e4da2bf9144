// Why a statement failed, said in the program's words: the engines' codes for a busy database and
// a lost session, the embedded database's failing files (full disk, read-only, damaged) and the
// file that failed; and the wait for another workstation's lock.
#include "db/Connection.h"
#include "db/ConnectionParts.h"

#include "AppError.h"
#include "db/Table.h"

#include <QAtomicInt>
#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QMutex>
#include <QScopeGuard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QUrl>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <list>
#include <utility>
#include <vector>

namespace db {

namespace {

std::function<void(bool)>& waitNotifier()
{
    static std::function<void(bool)> n;
    return n;
}

// Another workstation holds what the statement needs: SQLite's lock (SQLITE_BUSY), PostgreSQL's
// deadlock, serialization and lock-wait failures, and a statement the session's time-out stopped
// (57014; the program never cancels its own statements, and a statement of a workstation runs
// that long when it waits for another's row lock). SQLITE_LOCKED is a conflict inside this
// connection, a fault of the program.
bool busyCode(const QString& code, Engine engine)
{
    if (engine == Engine::SQLite) {
        bool ok = false;
        const int rc = code.toInt(&ok);
        return ok && (rc & 0xff) == SQLITE_BUSY;
    }
    return code == QLatin1String("40P01") || code == QLatin1String("40001") || code == QLatin1String("55P03") ||
           code == QLatin1String("57014");
}

// PostgreSQL: the session failed, not the statement: a connection exception (class 08), or the
// server shutting down, crashed or still starting (57P01-57P03).
bool lostCode(const QString& code)
{
    return code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01") || code == QLatin1String("57P02") ||
           code == QLatin1String("57P03");
}

// What SQLite's result code says of the files themselves, where a person can act on it: a full
// disk, a file (or for its journal, a folder) this user may not write, a damaged file. An I/O
// failure or a file that would not open is told by the system's own error number.
std::optional<DbError::Cause> sqliteFileCause(int rc, int systemErrno)
{
    switch (rc & 0xff) {
    case SQLITE_FULL:
        return DbError::Cause::DiskFull;
    case SQLITE_READONLY:
        return DbError::Cause::ReadOnly;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return DbError::Cause::Damaged;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        if (systemErrno == ENOSPC || systemErrno == EDQUOT) return DbError::Cause::DiskFull;
        if (systemErrno == EACCES || systemErrno == EPERM || systemErrno == EROFS) return DbError::Cause::ReadOnly;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// The schema whose file failed, as far as it can be known: for a file this user may not write,
// the one SQLite opened read-only, preferring those the statement names; otherwise the attached
// database the statement names (PASSWORD.tbPasswordMain), else the main file.
QString failedSchema(sqlite3* h, const QString& sql, DbError::Cause cause)
{
    QStringList named;
    for (const auto& a : kAttached) {
        const QRegularExpression qualifier(QStringLiteral("\\b%1\\s*\\.").arg(QLatin1String(a.name)), QRegularExpression::CaseInsensitiveOption);
        if (qualifier.match(sql).hasMatch()) named << QLatin1String(a.name);
    }
    if (cause == DbError::Cause::ReadOnly && h) {
        const auto readOnly = [h](const QString& schema) { return sqlite3_db_readonly(h, schema.toUtf8().constData()) == 1; };
        for (const QString& schema : named)
            if (readOnly(schema)) return schema;
        if (readOnly(QStringLiteral("main"))) return QStringLiteral("main");
        for (const auto& a : kAttached)
            if (readOnly(QLatin1String(a.name))) return QLatin1String(a.name);
    }
    return named.isEmpty() ? QStringLiteral("main") : named.first();
}

} // namespace

DbError Connection::lostError(const QString& sql) const
{
    return DbError::fromEngine(DbError::Cause::Lost, m_lostText, QString(), sql);
}

DbError Connection::engineError(const QSqlError& error, const QString& sql, const QString& opening) const
{
    const bool busy = busyCode(error.nativeErrorCode(), m_info.engine);
    if (!busy && m_info.engine == Engine::SQLite)
        if (std::optional<DbError> e = sqliteFileError(error, sql, opening)) return *e;
    // After a failure libpq knows whether the session itself is gone (Qt's driver then reports the
    // connection closed); the first statement after a loss usually fails without any SQLSTATE.
    const bool lost = !busy && m_info.engine == Engine::PostgreSQL &&
                      (lostCode(error.nativeErrorCode()) || (QSqlDatabase::contains(m_name) && !qt().isOpen()));
    qCWarning(lcDatabase).noquote() << (busy ? "Busy:" : lost ? "Connection lost:" : "Refused:") << error.text().trimmed() << "in"
                                    << sql.simplified().left(300);
    if (lost) {
        m_lost = true;
        m_lostText = error.text().trimmed();
        return DbError::fromEngine(DbError::Cause::Lost, m_lostText, error.nativeErrorCode(), sql);
    }
    return DbError::fromEngine(busy ? DbError::Cause::Busy : DbError::Cause::Engine, error.text().trimmed(), error.nativeErrorCode(), sql);
}

std::optional<DbError> Connection::sqliteFileError(const QSqlError& error, const QString& sql, const QString& opening) const
{
    bool ok = false;
    const int rc = error.nativeErrorCode().toInt(&ok);
    if (!ok) return std::nullopt;
    sqlite3* h = sqliteHandle(qt());
    // Kept by SQLite from its last failed I/O call or open; read at once, before another call.
    const int systemErrno = h ? sqlite3_system_errno(h) : 0;
    const std::optional<DbError::Cause> cause = sqliteFileCause(rc, systemErrno);
    if (!cause) return std::nullopt;
    QString file;
    if (!opening.isEmpty()) {
        // Attaching a file reads the main file's catalogue too: the main file is the damaged one
        // when that catalogue does not read.
        file = opening;
        if (*cause == DbError::Cause::Damaged && h &&
            sqlite3_exec(h, "SELECT count(*) FROM main.sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
            file = m_info.path;
    } else {
        const QString schema = failedSchema(h, sql, *cause);
        const char* name = h ? sqlite3_db_filename(h, schema.toUtf8().constData()) : nullptr;
        file = name && *name ? QDir::toNativeSeparators(QString::fromUtf8(name)) : m_info.path;
    }
    QString sentence;
    switch (*cause) {
    case DbError::Cause::DiskFull: sentence = QString::fromLatin1(DbError::kDiskFullText); break;
    case DbError::Cause::ReadOnly: sentence = QString::fromLatin1(DbError::kReadOnlyText).arg(shortenedPath(file)); break;
    default: sentence = QString::fromLatin1(DbError::kDamagedText).arg(shortenedPath(file)); break;
    }
    qCWarning(lcDatabase).noquote() << "Refused:" << error.text().trimmed() << "( code" << rc << ", errno" << systemErrno << ") on" << file
                                    << "in" << sql.simplified().left(300);
    return DbError::fromEngine(*cause, error.text().trimmed(), error.nativeErrorCode(), sql, sentence).withFile(file);
}

void Connection::failed(const QSqlError& error, const QString& sql) const
{
    const DbError e = engineError(error, sql);
    if (!m_levels.isEmpty() && !m_failed) {
        m_failed = true;
        m_failure = e.detail();
        m_failureBusy = e.busy();
    }
    throw e;
}

void Connection::setWaitNotifier(std::function<void(bool)> notifier)
{
    waitNotifier() = std::move(notifier);
}

// SQLite calls it while another connection holds a lock this statement needs: the statement
// sleeps and tries again until the connection's wait is over, then fails as busy.
int Connection::busyHandler(void* self, int count)
{
    const auto* c = static_cast<const Connection*>(self);
    const qint64 now = QDeadlineTimer::current().deadline();
    if (c->m_waitingSince < 0 || count == 0) {
        if (c->m_waitingSince < 0 && waitNotifier()) waitNotifier()(true);
        c->m_waitingSince = now;
    }
    if (now - c->m_waitingSince >= c->m_busyWaitMs) return 0;
    static constexpr int kSleepMs[] = {1, 2, 5, 10, 15, 20};
    sqlite3_sleep(count < int(std::size(kSleepMs)) ? kSleepMs[count] : 20);
    return 1;
}

void Connection::stopWaiting() const
{
    if (m_waitingSince < 0) return;
    m_waitingSince = -1;
    if (waitNotifier()) waitNotifier()(false);
}

} // namespace db
