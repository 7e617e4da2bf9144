#include "db/Connection.h"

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
QAtomicInt g_connectionCounter;

// What the engine said when it refused a statement: for whoever looks into a failure (a test's
// output, the terminal the program ran from), never for the message boxes.
Q_LOGGING_CATEGORY(lcDatabase, "inventory.db")

std::function<void(bool)>& waitNotifier()
{
    static std::function<void(bool)> n;
    return n;
}

// Another workstation holds what the statement needs: SQLite's lock (SQLITE_BUSY), PostgreSQL's
// deadlock, serialization and lock-wait failures. SQLITE_LOCKED is a conflict inside this
// connection, a fault of the program.
bool busyCode(const QString& code, Engine engine)
{
    if (engine == Engine::SQLite) {
        bool ok = false;
        const int rc = code.toInt(&ok);
        return ok && (rc & 0xff) == SQLITE_BUSY;
    }
    return code == QLatin1String("40P01") || code == QLatin1String("40001") || code == QLatin1String("55P03");
}

// PostgreSQL: the session failed, not the statement: a connection exception (class 08), or the
// server shutting down, crashed or still starting (57P01-57P03).
bool lostCode(const QString& code)
{
    return code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01") || code == QLatin1String("57P02") ||
           code == QLatin1String("57P03");
}

// PostgreSQL: the type name (udt_name) of each column of a table by lower-case column name, read
// from the catalogue once per database and table and kept for every connection to it; a
// statement that changes the schema, run through any connection, drops them all.
QMutex g_typesMutex;
QHash<QString, QHash<QString, QString>> g_types;

void forgetColumnTypes()
{
    QMutexLocker lock(&g_typesMutex);
    g_types.clear();
}

// The file of an attached database: "password.db" beside "inventory.db", and "<base>.password.db"
// beside any other "<base>.db", so that two databases in one folder never share their attached files.
QString sqliteSibling(const QString& inventoryPath, const QString& file)
{
    if (inventoryPath == QLatin1String(":memory:")) return inventoryPath;
    const QFileInfo main(inventoryPath);
    if (main.fileName() == QLatin1String("inventory.db")) return main.absoluteDir().filePath(file);
    const QString base = main.suffix() == QLatin1String("db") ? main.completeBaseName() : main.fileName();
    return main.absoluteDir().filePath(base + QLatin1Char('.') + file);
}

// The others' files and their names as the statements qualify them.
struct Attached {
    const char* file;
    const char* name;
};
constexpr Attached kAttached[] = {{"password.db", "PASSWORD"}, {"build_file.db", "BUILD_FILE"}, {"fixedasset.db", "FixedAsset"}};

// An existing file as SQLite opens it without ever making it: a URI with mode=rw (or ro), so that
// a file removed meanwhile is refused rather than made anew.
QString existingFileUri(const QString& path, OpenMode mode)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) +
           (mode == OpenMode::ReadOnly ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=rw"));
}

sqlite3* sqliteHandle(const QSqlDatabase& d)
{
    const QVariant handle = d.isValid() && d.driver() ? d.driver()->handle() : QVariant();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0) return *static_cast<sqlite3* const*>(handle.data());
    return nullptr;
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

QVariant boundValue(const QVariant& v, Engine engine)
{
    if (!v.isValid() || v.isNull()) return v.isValid() ? QVariant(v.metaType()) : QVariant();
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        break;
    }
    if (v.metaType() == QMetaType::fromType<Currency>()) {
        const Currency c = v.value<Currency>();
        return engine == Engine::SQLite ? QVariant(c.toDouble()) : QVariant(c.toString(4));
    }
    return v;
}

QStringList sqliteFiles(const ConnectionInfo& info)
{
    if (info.engine != Engine::SQLite || info.path.isEmpty() || info.path == QLatin1String(":memory:")) return {};
    QStringList files{info.path};
    for (const Attached& o : kAttached) files << sqliteSibling(info.path, QLatin1String(o.file));
    return files;
}

FileProblem sqliteFileProblem(const ConnectionInfo& info)
{
    if (info.engine == Engine::SQLite && info.path.isEmpty()) return {FileProblem::Kind::Missing, info.path};
    for (const QString& f : sqliteFiles(info)) {
        const QFileInfo file(f);
        if (!file.exists()) return {FileProblem::Kind::Missing, f};
        if (!file.isFile()) continue;   // a folder: opening it says so
        if (file.size() == 0) {
            if (f == info.path) return {FileProblem::Kind::Empty, f};
            continue;   // an attached file whose database has no tables yet (FixedAsset)
        }
        QFile head(f);
        if (head.open(QIODevice::ReadOnly) && head.read(16) != QByteArray("SQLite format 3\0", 16)) return {FileProblem::Kind::NotADatabase, f};
    }
    return {};
}

QString ConnectionInfo::describe() const
{
    if (engine == Engine::SQLite) return path;
    return QStringLiteral("%1:%2/%3").arg(host.isEmpty() ? QStringLiteral("localhost") : host).arg(port).arg(database);
}

Connection::Connection(const ConnectionInfo& info)
    : m_info(info), m_dialect(info.engine),
      m_name(QStringLiteral("inv-%1").arg(g_connectionCounter.fetchAndAddRelaxed(1)))
{
}

Connection::~Connection()
{
    close();
}

QSqlDatabase Connection::qt() const
{
    return QSqlDatabase::database(m_name, false);
}

void Connection::open(OpenMode mode)
{
    if (isOpen()) return;
    m_mode = mode;
    const bool existing = mode != OpenMode::Create && m_info.engine == Engine::SQLite && m_info.path != QLatin1String(":memory:");
    if (existing) {
        if (const FileProblem p = sqliteFileProblem(m_info)) {
            qCWarning(lcDatabase).noquote() << "Not opening" << m_info.describe() << ":" << p.file << "cannot be opened as an existing database";
            const QString says = p.kind == FileProblem::Kind::Missing ? QStringLiteral("The database file %1 does not exist.")
                : p.kind == FileProblem::Kind::Empty                 ? QStringLiteral("The database file %1 is empty.")
                                                                     : QStringLiteral("The file %1 is not a database.");
            throw DbError(says.arg(p.file), QString());
        }
    }
    QSqlDatabase d = QSqlDatabase::contains(m_name)
        ? QSqlDatabase::database(m_name, false)
        : QSqlDatabase::addDatabase(m_info.engine == Engine::SQLite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), m_name);
    if (m_info.engine == Engine::SQLite) {
        if (existing) {
            d.setDatabaseName(existingFileUri(m_info.path, mode));
            d.setConnectOptions(mode == OpenMode::ReadOnly ? QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY") : QStringLiteral("QSQLITE_OPEN_URI"));
        } else {
            d.setDatabaseName(m_info.path);
        }
    } else {
        d.setHostName(m_info.host);
        d.setPort(m_info.port);
        d.setDatabaseName(m_info.database);
        d.setUserName(m_info.user);
        if (!m_info.password.isEmpty()) d.setPassword(m_info.password);
        // A cut network sends no word: without these a statement would wait out the system's TCP
        // retries (a quarter of an hour) before the loss could be said. They time the network's
        // answers, not the server's work, so a long statement or a lock wait is not cut.
        d.setConnectOptions(QStringLiteral("connect_timeout=10;keepalives=1;keepalives_idle=60;keepalives_interval=10;"
                                           "keepalives_count=3;tcp_user_timeout=60000"));
    }
    if (!d.open()) {
        const QSqlError error = d.lastError();
        d = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        qCWarning(lcDatabase).noquote() << "Opening" << m_info.describe() << "failed:" << error.text();
        throw DbError::fromEngine(DbError::Cause::Engine, error.text().trimmed(), error.nativeErrorCode(), QString(),
                                  QStringLiteral("The database could not be opened."));
    }
    m_cache = std::make_unique<StatementCache>();
    try {
        if (m_info.engine == Engine::SQLite) {
            // A workstation waits for another's lock as long as a person waits for a save, under
            // the wait cursor, rather than SQLite's fixed busy timeout.
            if (sqlite3* h = sqliteHandle(qt())) sqlite3_busy_handler(h, &Connection::busyHandler, this);
            // ATTACH makes a missing file: an existing database attaches its files as URIs that never do.
            for (const Attached& o : kAttached) {
                const QString sql = QStringLiteral("ATTACH DATABASE :path AS %1").arg(QLatin1String(o.name));
                const QString path = sqliteSibling(m_info.path, QLatin1String(o.file));
                QSqlQuery q(qt());
                if (!q.prepare(sql)) throw engineError(q.lastError(), sql);
                q.bindValue(QStringLiteral(":path"), existing ? existingFileUri(path, mode) : path);
                ++m_statements;
                if (!q.exec()) throw engineError(q.lastError(), sql, path);
            }
            // Every file keeps a rollback journal: a transaction that writes several of them then
            // commits through a super-journal and is atomic across the files, even over a crash.
            // In WAL mode SQLite makes it atomic per file only.
            const bool inMemory = m_info.path == QLatin1String(":memory:");
            for (const char* schema : {"main", "PASSWORD", "BUILD_FILE", "FixedAsset"}) {
                if (mode == OpenMode::ReadOnly) {
                    value(QStringLiteral("PRAGMA %1.schema_version").arg(QLatin1String(schema)));   // reads the header: a non-database fails here
                    continue;
                }
                const QString journal = value(QStringLiteral("PRAGMA %1.journal_mode = DELETE").arg(QLatin1String(schema))).toString();
                if (journal.compare(QLatin1String(inMemory ? "memory" : "delete"), Qt::CaseInsensitive) != 0)
                    throw DbError(QStringLiteral("The database %1 stays in journal mode %2: another program holds it open.")
                                      .arg(QLatin1String(schema), journal),
                                  QStringLiteral("PRAGMA journal_mode"));
            }
            // A page cache of 64 MB for the item and stock files: with the default 2 MB every search
            // reads the item file from the operating system again. It grows only as pages are read.
            exec(QStringLiteral("PRAGMA main.cache_size = -65536"));
        } else {
            exec(QStringLiteral("SET client_min_messages TO WARNING"));
            if (mode == OpenMode::ReadOnly) exec(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
        }
    } catch (...) {
        close();
        throw;
    }
}

void Connection::reopen()
{
    const OpenMode mode = m_mode == OpenMode::ReadOnly ? OpenMode::ReadOnly : OpenMode::Existing;
    if (m_info.engine != Engine::PostgreSQL) {
        open(mode);
        return;
    }
    try {
        open(mode);
    } catch (const DbError& e) {   // open() has logged the driver's words
        throw DbError::fromEngine(DbError::Cause::Unreachable, e.detail(), e.code(), QString(),
                                  QStringLiteral("The database server at %1:%2 cannot be reached.")
                                      .arg(m_info.host.isEmpty() ? QStringLiteral("localhost") : m_info.host)
                                      .arg(m_info.port));
    }
}

// The program's statements run on the connection of its login from many places; the first of an
// action after a loss opens it again, whatever object it was reached through.
void Connection::reopenAfterLoss() const
{
    auto* self = const_cast<Connection*>(this);
    self->close();
    try {
        self->reopen();
    } catch (...) {
        m_lost = true;   // still away: the next action tries again
        throw;
    }
    qCInfo(lcDatabase).noquote() << "Connected again to" << m_info.describe();
}

DbError Connection::lostError(const QString& sql) const
{
    return DbError::fromEngine(DbError::Cause::Lost, m_lostText, QString(), sql);
}

bool Connection::isOpen() const
{
    return QSqlDatabase::contains(m_name) && qt().isOpen();
}

void Connection::close()
{
    const bool lost = std::exchange(m_lost, false);
    m_lostText.clear();
    if (!QSqlDatabase::contains(m_name)) return;
    // Ends an open transaction first, so that the prepared statements can be freed on the server.
    if (!m_levels.isEmpty() && !m_abandoned && !lost && isOpen()) {
        try { control(QStringLiteral("ROLLBACK")); } catch (...) {}
    }
    m_levels.clear();
    m_abandoned = false;
    m_failed = false;
    m_failure.clear();
    m_failureBusy = false;
    m_cache.reset();
    {
        QSqlDatabase d = QSqlDatabase::database(m_name, false);
        if (d.isOpen()) d.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

namespace {

// The first keyword of a statement, past blanks, comments and opening brackets.
QStringView firstKeyword(const QString& sql)
{
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        const QChar ch = sql.at(i);
        if (ch.isSpace() || ch == QLatin1Char('(')) {
            ++i;
        } else if (ch == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            while (i < n && sql.at(i) != QLatin1Char('\n')) ++i;
        } else if (ch == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else {
            break;
        }
    }
    qsizetype j = i;
    while (j < n && sql.at(j).isLetter()) ++j;
    return QStringView(sql).mid(i, j - i);
}

bool changesSchema(QStringView keyword)
{
    for (const char* k : {"CREATE", "DROP", "ALTER"})
        if (keyword.compare(QLatin1String(k), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// PostgreSQL refuses a prepared statement whose result columns changed since it was prepared.
bool stalePlan(const QSqlError& e)
{
    return e.nativeErrorCode() == QLatin1String("0A000");
}

} // namespace

bool isTransactionStatement(const QString& sql)
{
    const QStringView k = firstKeyword(sql);
    for (const char* w : {"BEGIN", "START", "COMMIT", "END", "ROLLBACK", "ABORT", "SAVEPOINT", "RELEASE"})
        if (k.compare(QLatin1String(w), Qt::CaseInsensitive) == 0) return true;
    return false;
}

bool isWriteStatement(const QString& sql)
{
    const QStringView k = firstKeyword(sql);
    for (const char* w : {"INSERT", "UPDATE", "DELETE", "REPLACE", "MERGE", "TRUNCATE"})
        if (k.compare(QLatin1String(w), Qt::CaseInsensitive) == 0) return true;
    return changesSchema(k);
}

// PostgreSQL: prepared statements by SQL text and parameter names, most recently used first,
// each executed in one round trip where Qt would prepare, execute and free it. A statement
// dropped while the server refuses statements (a failed transaction) is freed later: on
// PostgreSQL freeing it is a statement of its own.
struct Connection::StatementCache {
    struct Entry {
        QString key;
        std::unique_ptr<QSqlQuery> query;
    };
    std::list<Entry> entries;
    QHash<QString, std::list<Entry>::iterator> index;
    std::vector<std::unique_ptr<QSqlQuery>> retired;

    QSqlQuery* find(const QString& key)
    {
        const auto it = index.constFind(key);
        if (it == index.constEnd()) return nullptr;
        entries.splice(entries.begin(), entries, *it);
        return entries.front().query.get();
    }
    QSqlQuery* insert(const QString& key, std::unique_ptr<QSqlQuery> q)
    {
        entries.push_front(Entry{key, std::move(q)});
        index.insert(key, entries.begin());
        while (int(entries.size()) > kPreparedStatementLimit) {
            index.remove(entries.back().key);
            retired.push_back(std::move(entries.back().query));
            entries.pop_back();
        }
        return entries.front().query.get();
    }
    void drop(const QString& key)
    {
        const auto it = index.find(key);
        if (it == index.end()) return;
        retired.push_back(std::move((*it)->query));
        entries.erase(*it);
        index.erase(it);
    }
    void dropAll()
    {
        for (Entry& e : entries) retired.push_back(std::move(e.query));
        entries.clear();
        index.clear();
    }
};

int Connection::preparedStatementCount() const
{
    return m_cache ? int(m_cache->entries.size()) : 0;
}

void Connection::releaseRetired() const
{
    if (m_cache && !m_cache->retired.empty() && !m_failed) m_cache->retired.clear();
}

void Connection::checkRunnable(const QString& sql, bool control) const
{
    if (m_abandoned) throw TransactionAbandoned(sql);
    bool usable = isOpen();
    // libpq may have found the session gone under a statement run past this class (Qt's driver
    // asks libpq whether the connection is open).
    if (!usable && !m_lost && m_info.engine == Engine::PostgreSQL && QSqlDatabase::contains(m_name)) m_lost = true;
    if (m_lost) {
        // Inside a transaction the session's loss ended it: reconnecting here would write the rest
        // of a save without its beginning.
        if (!m_levels.isEmpty()) throw lostError(sql);
        reopenAfterLoss();
        usable = true;
    }
    if (!usable) throw DbError(QStringLiteral("The connection is not open."), sql);
    if (m_failed) {
        if (m_failureBusy) throw DbError::fromEngine(DbError::Cause::Busy, m_failure, QString(), sql);
        throw DbError::fromEngine(DbError::Cause::Program, m_failure, QString(), sql,
                                  QStringLiteral("A statement inside this transaction failed; the transaction can only be rolled back."));
    }
    // The levels are counted here: a transaction begun or ended past them would leave statements
    // outside the transaction their code believes in.
    if (!control && isTransactionStatement(sql))
        throw DbError(QStringLiteral("Transactions are begun and ended through db::Transaction only."), sql);
    if (m_writesNeedTransaction && m_levels.isEmpty() && m_autocommitScopes == 0 && isWriteStatement(sql))
        throw DbError(QStringLiteral("A statement that writes ran outside a transaction: %1").arg(sql.simplified().left(120)), sql);
    releaseRetired();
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

void Connection::countStatement(const QString& sql) const
{
    ++m_statements;
    if (m_failAt > 0 && m_statements >= m_failAt) {
        m_failAt = 0;
        failed(QSqlError(QStringLiteral("Injected failure of statement %1.").arg(m_statements), QString(), QSqlError::StatementError), sql);
    }
}

Rows Connection::catalogueRows(const QString& sql, const Params& params) const
{
    const qint64 statements = m_statements;
    const qint64 failAt = m_failAt;
    m_failAt = 0;
    const auto restore = qScopeGuard([&] {
        m_statements = statements;
        m_failAt = failAt;
    });
    return rows(sql, params);
}

void Connection::failStatement(int nth)
{
    m_failAt = nth > 0 ? m_statements + nth : 0;
}

void Connection::control(const QString& sql) const
{
    if (m_lost) throw lostError(sql);
    if (!isOpen()) throw DbError(QStringLiteral("The connection is not open."), sql);
    const auto done = qScopeGuard([this] { stopWaiting(); });
    QSqlQuery q(qt());
    ++m_statements;
    if (!q.exec(sql)) throw engineError(q.lastError(), sql);
}

// An executed statement, kept or not; its result is released when it goes (an SQLite statement
// left open would hold its read lock).
class Connection::Result {
public:
    explicit Result(QSqlQuery* kept) : m_q(kept) {}
    explicit Result(std::unique_ptr<QSqlQuery> own) : m_own(std::move(own)), m_q(m_own.get()) {}
    Result(Result&& o) noexcept : m_own(std::move(o.m_own)), m_q(std::exchange(o.m_q, nullptr)) {}
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    Result& operator=(Result&&) = delete;
    ~Result()
    {
        if (m_q) m_q->finish();
    }
    QSqlQuery& operator*() const { return *m_q; }
    QSqlQuery* operator->() const { return m_q; }

private:
    std::unique_ptr<QSqlQuery> m_own;
    QSqlQuery* m_q;
};

Connection::Result Connection::run(const QString& sql, const Params& params) const
{
    checkRunnable(sql);
    const auto done = qScopeGuard([this] { stopWaiting(); });
    if (changesSchema(firstKeyword(sql))) {
        m_cache->dropAll();
        forgetColumnTypes();
    }
    // SQLite prepares against the schema this connection read last. When another connection has
    // changed a table since, the statement is prepared anew at its first step with other columns,
    // which Qt's SQLite reader does not follow (it crashes). A statement over the files' catalogues
    // reads the current schema first; only "*" can change the number of columns.
    if (m_info.engine == Engine::SQLite && sql.contains(QLatin1Char('*'))) {
        QSqlQuery refresh(qt());
        refresh.exec(QStringLiteral("SELECT 1 FROM main.sqlite_master, PASSWORD.sqlite_master, BUILD_FILE.sqlite_master, "
                                    "FixedAsset.sqlite_master LIMIT 0"));
    }
    if (params.isEmpty()) {
        auto q = std::make_unique<QSqlQuery>(qt());
        q->setForwardOnly(true);
        if (m_info.engine == Engine::PostgreSQL) q->setNumericalPrecisionPolicy(QSql::HighPrecision);
        countStatement(sql);
        if (!q->exec(sql)) failed(q->lastError(), sql);
        return Result(std::move(q));
    }
    QString key = sql;
    for (auto it = params.cbegin(); it != params.cend(); ++it) key += QChar(0x1f) + it.key();
    return runPrepared(sql, key, [&](QSqlQuery& q) {
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            q.bindValue(QLatin1Char(':') + it.key(), boundValue(it.value(), m_info.engine));
    });
}

Connection::Result Connection::runPrepared(const QString& sql, const QString& key, const Binder& bind) const
{
    const auto done = qScopeGuard([this] { stopWaiting(); });
    // SQLite: a statement is kept too, parsing it costs more than running it for a few rows. One
    // that reads "*" is not: its columns may change with a table changed elsewhere, which Qt's
    // reader of a kept statement does not follow (see run()); named columns stay what they are.
    if (key.isEmpty() || (m_info.engine == Engine::SQLite && sql.contains(QLatin1Char('*')))) {
        auto q = std::make_unique<QSqlQuery>(qt());
        q->setForwardOnly(true);
        if (m_info.engine == Engine::PostgreSQL) q->setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!q->prepare(sql)) failed(q->lastError(), sql);
        bind(*q);
        countStatement(sql);
        if (!q->exec()) failed(q->lastError(), sql);
        return Result(std::move(q));
    }
    for (int round = 0;; ++round) {
        QSqlQuery* q = m_cache->find(key);
        const bool reused = q != nullptr;
        if (!q) {
            auto fresh = std::make_unique<QSqlQuery>(qt());
            fresh->setForwardOnly(true);
            if (m_info.engine == Engine::PostgreSQL) fresh->setNumericalPrecisionPolicy(QSql::HighPrecision);
            if (!fresh->prepare(sql)) failed(fresh->lastError(), sql);
            q = m_cache->insert(key, std::move(fresh));
        }
        bind(*q);
        countStatement(sql);
        if (q->exec()) return Result(q);
        const QSqlError error = q->lastError();
        m_cache->drop(key);
        // Another workstation changed a table under a statement kept from before: outside a
        // transaction it is prepared anew once.
        if (reused && round == 0 && m_levels.isEmpty() && stalePlan(error)) continue;
        failed(error, sql);
    }
}

namespace {

// Column names shared by every row read from a query, and which columns PostgreSQL gives as exact
// NUMERIC text (the precision policy makes it so): such a value is kept beside its double, for
// Row::money().
struct Columns {
    std::shared_ptr<const QStringList> names;
    QList<int> numeric;
};

Columns columnsOf(const QSqlQuery& q, Engine engine)
{
    const QSqlRecord rec = q.record();
    Columns c;
    auto names = std::make_shared<QStringList>();
    for (int i = 0; i < rec.count(); ++i) {
        names->append(rec.fieldName(i));
        if (engine == Engine::PostgreSQL && rec.field(i).metaType().id() == QMetaType::Double) c.numeric.append(i);
    }
    c.names = std::move(names);
    return c;
}

// A NUMERIC's decimal text in the plain form the server writes ("-12.50") as a double.
struct PlainDecimal {
    double value;
    // At most 15 significant digits (and 11 whole ones, far inside every amount's range): the
    // double's shortest text is this decimal again, so the text need not be kept beside it.
    bool shortestGivesIt;
};

// The double nearest to the text, without the locale's parser, which costs far more a call (a
// list of figures reads thousands): at most 19 digits whose value stays below 2^53 and at most 22
// decimals, so that both the digits and the power of ten are exact doubles and their one division
// is the correctly rounded value, as any exact parse gives. Nothing for another form (exponent,
// more digits, NaN).
std::optional<PlainDecimal> plainDecimal(QStringView s)
{
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const qsizetype n = s.size();
    qsizetype i = 0;
    const bool negative = n > 0 && s[0] == u'-';
    if (negative) ++i;
    quint64 digits = 0;
    int count = 0, whole = 0, decimals = 0;
    bool point = false, any = false;
    for (; i < n; ++i) {
        const char16_t c = s[i].unicode();
        if (c == u'.' && !point) {
            point = true;
            continue;
        }
        if (c < u'0' || c > u'9') return std::nullopt;
        any = true;
        if (point) ++decimals;
        if (digits == 0 && c == u'0') continue;   // leading zeros add nothing
        if (++count > 19) return std::nullopt;
        if (!point) ++whole;
        digits = digits * 10 + (c - u'0');
    }
    if (!any || decimals > 22 || digits > (quint64(1) << 53)) return std::nullopt;
    const double d = double(digits) / kPowers[decimals];
    return PlainDecimal{negative ? -d : d, count <= 15 && whole <= 11};
}

// A NUMERIC read as text becomes the double every other reader expects.
QVariant numberOf(const QVariant& v)
{
    if (v.metaType().id() != QMetaType::QString) return v;
    const QString text = v.toString();
    if (const std::optional<PlainDecimal> d = plainDecimal(text)) return d->value;
    bool ok = false;
    const double d = text.toDouble(&ok);
    return ok ? QVariant(d) : QVariant(QMetaType::fromType<double>());
}

// The row's values; a NUMERIC's decimal text is kept beside its double (for Row::money) only where
// the double's shortest text is another decimal.
Row currentRow(const QSqlQuery& q, const Columns& columns)
{
    const int n = int(columns.names->size());
    QVariantList values;
    values.reserve(n);
    for (int i = 0; i < n; ++i) values.append(q.value(i));
    QStringList exact;
    for (int i : columns.numeric) {
        QVariant& v = values[i];
        if (v.metaType().id() != QMetaType::QString) continue;
        const QString text = v.toString();
        const std::optional<PlainDecimal> plain = plainDecimal(text);
        if (!plain || !plain->shortestGivesIt) {
            if (exact.isEmpty()) exact.resize(n);
            exact[i] = text;
        }
        v = plain ? QVariant(plain->value) : numberOf(v);
    }
    return Row(columns.names, std::move(values), std::move(exact));
}

} // namespace

int Connection::readChunkRows = 2000;

// A forward-only statement fetches its rows as they are read (PostgreSQL: one at a time): one
// that could not be fetched, as when the session is lost under the read, is a failure, not the end.
void Connection::endOfRows(const QSqlQuery& q, const QString& sql) const
{
    if (q.lastError().type() != QSqlError::NoError) failed(q.lastError(), sql);
}

Rows Connection::rows(const QString& sql, const Params& params, const ReadProgress& progress) const
{
    const Result q = run(sql, params);
    const Columns columns = columnsOf(*q, m_info.engine);
    Rows out;
    if (!progress) {
        while (q->next()) out.append(currentRow(*q, columns));
        endOfRows(*q, sql);
        return out;
    }
    // Forward-only, the statement is stepped row by row (PostgreSQL: single-row mode), so a
    // chunk costs only its own rows and the progress can stop the read between chunks.
    const int chunk = std::max(1, readChunkRows);
    while (q->next()) {
        out.append(currentRow(*q, columns));
        if (out.size() % chunk == 0 && !progress(out.size())) throw ReadStopped();
    }
    endOfRows(*q, sql);
    if ((out.isEmpty() || out.size() % chunk != 0) && !progress(out.size())) throw ReadStopped();
    return out;
}

Table Connection::table(const QString& sql, const Params& params) const
{
    const Result q = run(sql, params);
    const Columns columns = columnsOf(*q, m_info.engine);
    Table out(*columns.names);
    const int n = int(columns.names->size());
    QVariantList values(n);
    QStringList exact;
    while (q->next()) {
        for (int i = 0; i < n; ++i) values[i] = q->value(i);
        exact.clear();
        for (int i : columns.numeric) {
            const QVariant& v = values[i];
            if (v.metaType().id() != QMetaType::QString) continue;
            if (exact.isEmpty()) exact.resize(n);
            exact[i] = v.toString();
        }
        out.appendRow(values.constData(), n, exact.isEmpty() ? nullptr : &exact);
    }
    endOfRows(*q, sql);
    out.squeeze();
    return out;
}

std::optional<Row> Connection::row(const QString& sql, const Params& params) const
{
    const Result q = run(sql, params);
    if (!q->next()) {
        endOfRows(*q, sql);
        return std::nullopt;
    }
    return currentRow(*q, columnsOf(*q, m_info.engine));
}

QVariant Connection::value(const QString& sql, const Params& params) const
{
    const Result q = run(sql, params);
    if (!q->next()) {
        endOfRows(*q, sql);
        return QVariant();
    }
    const QVariant v = q->value(0);
    if (m_info.engine == Engine::PostgreSQL && q->record().field(0).metaType().id() == QMetaType::Double) return numberOf(v);
    return v;
}

int Connection::exec(const QString& sql, const Params& params) const
{
    return run(sql, params)->numRowsAffected();
}

void appendArrayText(QString& out, QStringView text)
{
    out += QLatin1Char('"');
    for (QChar ch : text) {
        if (ch == QLatin1Char('"') || ch == QLatin1Char('\\')) out += QLatin1Char('\\');
        out += ch;
    }
    out += QLatin1Char('"');
}

namespace {

// One element of a PostgreSQL array literal: a null, or a null text, is NULL.
void appendArrayElement(QString& out, const QVariant& value)
{
    const QVariant v = boundValue(value, Engine::PostgreSQL);
    if (!v.isValid() || v.isNull()) {
        out += QLatin1String("NULL");
        return;
    }
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        out += QString::number(v.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        out += QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
        return;
    default:
        break;
    }
    const QString text = v.toString();
    if (text.isNull()) {
        out += QLatin1String("NULL");
        return;
    }
    appendArrayText(out, text);
}

} // namespace

QString arrayLiteral(const QList<QVariantList>& rows, int column, int from, int to)
{
    if (to < 0) to = int(rows.size());
    QString literal;
    literal.reserve((to - from) * 8 + 2);
    literal += QLatin1Char('{');
    for (int r = from; r < to; ++r) {
        if (r > from) literal += QLatin1Char(',');
        appendArrayElement(literal, rows.at(r).at(column));
    }
    literal += QLatin1Char('}');
    return literal;
}

QStringList Connection::columnTypes(const QString& table, const QStringList& columns) const
{
    const QString key = m_info.describe() + QLatin1Char('|') + table.toLower();
    QHash<QString, QString> types;
    {
        QMutexLocker lock(&g_typesMutex);
        types = g_types.value(key);
    }
    const auto missing = [&] {
        return std::any_of(columns.cbegin(), columns.cend(), [&](const QString& col) { return !types.contains(col.toLower()); });
    };
    if (types.isEmpty() || missing()) {
        // Not read yet, or a column was added since.
        const bool qualified = table.contains(QLatin1Char('.'));
        Params params{{QStringLiteral("t"), table.section(QLatin1Char('.'), -1).toLower()}};
        if (qualified) params.insert(QStringLiteral("s"), table.section(QLatin1Char('.'), 0, 0).toLower());
        types.clear();
        for (const Row& r : catalogueRows(QStringLiteral("SELECT column_name, udt_name FROM information_schema.columns "
                                                         "WHERE table_schema = %1 AND table_name = :t")
                                              .arg(qualified ? QStringLiteral(":s") : QStringLiteral("current_schema()")),
                                          params))
            types.insert(r.text(QStringLiteral("column_name")), r.text(QStringLiteral("udt_name")));
        if (!types.isEmpty()) {
            QMutexLocker lock(&g_typesMutex);
            g_types.insert(key, types);
        }
    }
    QStringList out;
    out.reserve(columns.size());
    for (const QString& col : columns) {
        const QString type = types.value(col.toLower());
        if (type.isEmpty()) throw DbError(QStringLiteral("%1 has no column %2.").arg(table, col), table);
        out << checkedIdentifier(type);
    }
    return out;
}

void Connection::insertRows(const QString& table, const QStringList& columns, const QList<QVariantList>& rows) const
{
    if (rows.isEmpty()) return;
    if (columns.isEmpty()) throw DbError(QStringLiteral("No columns to insert."), table);
    for (const QString& col : columns) checkedIdentifier(col);
    const QString head = QStringLiteral("INSERT INTO %1 (%2) ").arg(checkedIdentifier(table), columns.join(QStringLiteral(", ")));
    checkRunnable(head);
    for (const QVariantList& row : rows)
        if (row.size() != columns.size())
            throw DbError(QStringLiteral("A row for %1 holds %2 values for %3 columns.").arg(table).arg(row.size()).arg(columns.size()), head);

    if (m_info.engine == Engine::PostgreSQL) {
        // One array per column, unnested into rows by the server: far less to parse than one
        // literal per value.
        QStringList arrays;
        for (const QString& type : columnTypes(table, columns)) arrays << QStringLiteral("CAST(? AS %1[])").arg(type);
        const QString sql = head + QStringLiteral("SELECT * FROM unnest(%1)").arg(arrays.join(QStringLiteral(", ")));
        constexpr int perStatement = 20000;
        for (int start = 0; start < rows.size(); start += perStatement) {
            const int end = std::min(int(rows.size()), start + perStatement);
            checkRunnable(sql);
            // Kept like every bound statement (a posting writes its card rows through it), so each
            // insert is one round trip; its arrays are let go once it ran.
            const Result done = runPrepared(sql, sql + QStringLiteral("\x1finsertRows"), [&](QSqlQuery& q) {
                for (int col = 0; col < columns.size(); ++col) q.bindValue(col, arrayLiteral(rows, col, start, end));
            });
            for (int col = 0; col < columns.size(); ++col) done->bindValue(col, QVariant());
        }
        return;
    }

    // SQLite: one statement prepared once and run for each row (with Qt's binding, faster than
    // statements of several rows).
    execEach(head + QStringLiteral("VALUES (") + QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + QLatin1Char(')'),
             rows);
}

namespace {

// The statement Qt's SQLite driver prepared for a query, which execEach steps itself.
sqlite3_stmt* sqliteStatement(const QSqlQuery& q)
{
    const QVariant handle = q.result() ? q.result()->handle() : QVariant();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3_stmt*") == 0) return *static_cast<sqlite3_stmt* const*>(handle.data());
    return nullptr;
}

// Binds a value as Qt's SQLite driver binds what the connection hands it (boundValue): a null, a
// null text or blob and an invalid time as NULL, whole numbers and doubles as numbers, a text as
// UTF-16, a time as "hh:mm:ss.zzz", anything else as its text. `kept` holds a converted value
// while the statement reads it.
// A double that is a whole number, bound as an integer when asked (Connection::WholeNumbers).
std::optional<qint64> wholeNumber(const QVariant& v)
{
    if (v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float) return std::nullopt;
    const double d = v.toDouble();
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9007199254740992.0) return qint64(d);
    return std::nullopt;
}

int bindSqlite(sqlite3_stmt* s, int column, const QVariant& value, QVariant& kept, bool wholeAsInteger)
{
    const QVariant* v = &value;
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Double:
        break;   // bound as they are
    default:
        if (value.metaType() == QMetaType::fromType<Currency>()) {
            kept = value.value<Currency>().toDouble();   // as boundValue gives it on SQLite
        } else {
            kept = boundValue(value, Engine::SQLite);
        }
        v = &kept;
        break;
    }
    if (!v->isValid() || v->isNull()) return sqlite3_bind_null(s, column);
    if (wholeAsInteger)
        if (const std::optional<qint64> n = wholeNumber(*v)) return sqlite3_bind_int64(s, column, *n);
    switch (v->typeId()) {
    case QMetaType::QString: {
        const QString* text = static_cast<const QString*>(v->constData());
        if (text->isNull()) return sqlite3_bind_null(s, column);
        return sqlite3_bind_text16(s, column, text->utf16(), int(text->size() * sizeof(QChar)), SQLITE_STATIC);
    }
    case QMetaType::QByteArray: {
        const QByteArray* bytes = static_cast<const QByteArray*>(v->constData());
        if (bytes->isNull()) return sqlite3_bind_null(s, column);
        return sqlite3_bind_blob(s, column, bytes->constData(), int(bytes->size()), SQLITE_STATIC);
    }
    case QMetaType::Int:
    case QMetaType::Bool:
        return sqlite3_bind_int(s, column, v->toInt());
    case QMetaType::Double:
        return sqlite3_bind_double(s, column, v->toDouble());
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(s, column, v->toLongLong());
    case QMetaType::QTime: {
        const QTime t = v->toTime();
        if (!t.isValid()) return sqlite3_bind_null(s, column);
        const QString text = t.toString(QStringLiteral("hh:mm:ss.zzz"));
        return sqlite3_bind_text16(s, column, text.utf16(), int(text.size() * sizeof(QChar)), SQLITE_TRANSIENT);
    }
    default: {
        const QString text = v->toString();
        return sqlite3_bind_text16(s, column, text.utf16(), int(text.size() * sizeof(QChar)), SQLITE_TRANSIENT);
    }
    }
}

} // namespace

int Connection::execEach(const QString& sql, const QList<QVariantList>& rows, WholeNumbers whole) const
{
    if (rows.isEmpty()) return 0;
    checkRunnable(sql);
    const auto done = qScopeGuard([this] { stopWaiting(); });
    // On SQLite the statement is kept for the connection's next write of the same shape (a posting
    // writes its card rows through it line after line): preparing a wide INSERT costs more than
    // running it. It returns no rows, so a schema changed elsewhere meanwhile is no hazard: SQLite
    // prepares it again itself. On PostgreSQL it is prepared for this call.
    const bool keep = m_info.engine == Engine::SQLite;
    const QString key = sql + QStringLiteral("\x1f" "execEach");
    QSqlQuery* q = keep ? m_cache->find(key) : nullptr;
    std::unique_ptr<QSqlQuery> once;
    if (!q) {
        auto fresh = std::make_unique<QSqlQuery>(qt());
        if (!fresh->prepare(sql)) failed(fresh->lastError(), sql);
        q = keep ? m_cache->insert(key, std::move(fresh)) : (once = std::move(fresh)).get();
    }
    int changed = 0;
    if (sqlite3_stmt* s = keep ? sqliteStatement(*q) : nullptr) {
        // SQLite: the driver's statement bound and stepped here, row after row, as its exec would
        // (Qt's own binding costs more per value than the row's insert).
        sqlite3* h = sqlite3_db_handle(s);
        const int parameters = sqlite3_bind_parameter_count(s);
        QVariantList kept(parameters);
        auto unbind = qScopeGuard([s] {
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        });
        // A refused statement is let go from the cache, which finalizes it: nothing touches it after.
        const auto drop = [&] {
            unbind.dismiss();
            m_cache->drop(key);
        };
        const auto refuse = [&](const QString& what, int rc) {
            const QSqlError error(what, QString::fromUtf16(static_cast<const char16_t*>(sqlite3_errmsg16(h))), QSqlError::ConnectionError,
                                  QString::number(rc));
            sqlite3_reset(s);
            drop();
            failed(error, sql);
        };
        for (const QVariantList& row : rows) {
            countStatement(sql);
            if (row.size() != parameters) {
                drop();
                failed(QSqlError(QStringLiteral("Parameter count mismatch"), QString(), QSqlError::StatementError), sql);
            }
            for (int i = 0; i < parameters; ++i)
                if (const int rc = bindSqlite(s, i + 1, row.at(i), kept[i], whole == WholeNumbers::AsIntegers); rc != SQLITE_OK)
                    refuse(QStringLiteral("Unable to bind parameters"), rc);
            const int rc = sqlite3_step(s);
            if (rc != SQLITE_DONE && rc != SQLITE_ROW) refuse(QStringLiteral("Unable to fetch row"), rc);
            changed += std::max(0, sqlite3_changes(h));
            sqlite3_reset(s);
        }
        return changed;
    }
    for (const QVariantList& row : rows) {
        for (int i = 0; i < row.size(); ++i) {
            const QVariant v = boundValue(row.at(i), m_info.engine);
            const std::optional<qint64> n = whole == WholeNumbers::AsIntegers && !v.isNull() ? wholeNumber(v) : std::nullopt;
            q->bindValue(i, n ? QVariant(*n) : v);
        }
        countStatement(sql);
        if (!q->exec()) {
            const QSqlError error = q->lastError();
            if (keep) m_cache->drop(key);
            failed(error, sql);
        }
        changed += std::max(0, q->numRowsAffected());
    }
    q->finish();
    return changed;
}

void Connection::execScript(const QString& script) const
{
    QString statement;
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (const QString& rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("--"))) continue;
        statement += rawLine + QLatin1Char('\n');
        if (line.endsWith(QLatin1Char(';'))) {
            exec(statement.trimmed());
            statement.clear();
        }
    }
    if (!statement.trimmed().isEmpty()) exec(statement.trimmed());
}

quint64 Connection::beginLevel()
{
    const QString sql = m_levels.isEmpty() ? QStringLiteral("BEGIN") : QStringLiteral("SAVEPOINT sp_%1").arg(m_levels.size() + 1);
    checkRunnable(sql, true);
    try {
        control(sql);
        if (m_levels.isEmpty() && m_info.engine == Engine::SQLite) takeMainWriteLock();
    } catch (const DbError& e) {
        if (!m_levels.isEmpty() && !m_failed) {
            m_failed = true;
            m_failure = e.detail();
            m_failureBusy = e.busy();
        }
        throw;
    }
    const quint64 level = m_nextLevel++;
    m_levels.append(level);
    return level;
}

// The write lock of the main file, taken at the start as BEGIN IMMEDIATE would, but of the main
// file only: BEGIN IMMEDIATE also takes the attached files, and a transaction holding several
// files commits through a super-journal (seven syncs instead of four) even when only the main
// file changed. The attached files are locked when the transaction first writes them, and a
// transaction that writes several still commits through the super-journal. incremental_vacuum
// begins a write on main and changes nothing (the files have no auto-vacuum).
void Connection::takeMainWriteLock()
{
    const auto done = qScopeGuard([this] { stopWaiting(); });
    QSqlQuery q(qt());
    if (q.exec(QStringLiteral("PRAGMA main.incremental_vacuum"))) return;
    const DbError error = engineError(q.lastError(), QStringLiteral("BEGIN"));
    q.finish();
    try { control(QStringLiteral("ROLLBACK")); } catch (...) {}
    throw error;
}

void Connection::closeLevelsFrom(int index)
{
    while (m_levels.size() > index) m_levels.removeLast();
    if (m_levels.isEmpty()) {
        m_abandoned = false;
        m_failed = false;
        m_failure.clear();
        m_failureBusy = false;
    }
}

void Connection::rollBackWholeTransaction()
{
    try { control(QStringLiteral("ROLLBACK")); } catch (...) {}
    m_failed = false;
    m_failure.clear();
    m_failureBusy = false;
    m_abandoned = true;   // until its outermost level is closed
}

void Connection::commitLevel(quint64 level)
{
    const int index = levelIndex(level);
    // Closed already: the error guard rolled the whole transaction back.
    if (index < 0) throw TransactionAbandoned(QStringLiteral("COMMIT"));
    if (index != m_levels.size() - 1) throw DbError(QStringLiteral("An inner transaction is still open."), QStringLiteral("COMMIT"));
    const QString sql = index == 0 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE SAVEPOINT sp_%1").arg(index + 1);
    if (m_abandoned) {
        closeLevelsFrom(index);
        throw TransactionAbandoned(sql);
    }
    if (m_lost) {   // the server ended the transaction with the session: nothing of it was kept
        closeLevelsFrom(index);
        throw lostError(sql);
    }
    if (m_failed) {
        // A failure inside the level was caught and the level committed anyway: nothing of the
        // transaction may stay.
        const QString why = m_failure;
        const bool busy = m_failureBusy;
        rollBackWholeTransaction();
        closeLevelsFrom(index);
        if (busy) throw DbError::fromEngine(DbError::Cause::Busy, why, QString(), sql);
        throw DbError::fromEngine(DbError::Cause::Program, why, QString(), sql,
                                  QStringLiteral("The transaction was rolled back, as a statement inside it failed."));
    }
    try {
        control(sql);
    } catch (...) {
        rollBackWholeTransaction();
        closeLevelsFrom(index);
        throw;
    }
    closeLevelsFrom(index);
}

void Connection::rollbackLevel(quint64 level)
{
    const int index = levelIndex(level);
    if (index < 0) return;
    if (m_abandoned || m_lost) {   // the server rolled back already
        closeLevelsFrom(index);
        return;
    }
    if (index == 0) {
        // A failing ROLLBACK leaves no transaction either (SQLite may have ended it itself).
        try { control(QStringLiteral("ROLLBACK")); } catch (...) {}
        closeLevelsFrom(0);
        return;
    }
    try {
        control(QStringLiteral("ROLLBACK TO SAVEPOINT sp_%1").arg(index + 1));
        control(QStringLiteral("RELEASE SAVEPOINT sp_%1").arg(index + 1));
    } catch (...) {
        rollBackWholeTransaction();
        closeLevelsFrom(index);
        throw;
    }
    // Whatever failed inside the level is undone with it.
    m_failed = false;
    m_failure.clear();
    m_failureBusy = false;
    closeLevelsFrom(index);
}

void Connection::rollbackAll()
{
    const bool open = !m_levels.isEmpty() && !m_abandoned && !m_lost;
    m_levels.clear();
    closeLevelsFrom(0);
    if (open) {
        try { control(QStringLiteral("ROLLBACK")); } catch (...) {}
    }
}

void Connection::abandonTransaction()
{
    if (m_levels.isEmpty() || m_abandoned) return;
    rollBackWholeTransaction();
}

void Connection::lockForWrite(const QString& resource) const
{
    if (m_levels.isEmpty())
        throw DbError(QStringLiteral("A write lock needs an open transaction."), resource);
    if (m_info.engine == Engine::PostgreSQL)
        value(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(:r))"), {{QStringLiteral("r"), resource.toLower()}});
    // SQLite: the transaction holds the main file's write lock from its start (takeMainWriteLock).
}

qint64 Connection::nextKey(const QString& table, const QString& column, const QString& where, const Params& params) const
{
    lockForWrite(checkedIdentifier(table));
    QString sql = QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 FROM %2").arg(checkedIdentifier(column), table);
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    return value(sql, params).toLongLong();
}

namespace {
// A typed text inside a LIKE pattern with backslash as the escape: its wildcards match themselves.
QString escapedForLike(QString t)
{
    return t.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('%'), QLatin1String("\\%")).replace(QLatin1Char('_'), QLatin1String("\\_"));
}
} // namespace

QString likeContains(const QString& text)
{
    return QLatin1Char('%') + escapedForLike(text) + QLatin1Char('%');
}

QString likeStartsWith(const QString& text)
{
    return escapedForLike(text) + QLatin1Char('%');
}

const QString& checkedIdentifier(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    if (!re.match(name).hasMatch())
        throw DbError(QStringLiteral("Not a table or column name: %1").arg(name), QString());
    return name;
}

} // namespace db
