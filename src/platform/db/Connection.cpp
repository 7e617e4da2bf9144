#include "db/Connection.h"
#include "db/KeptStatements.h"
#include "db/ConnectionParts.h"
#include "db/Unnamed.h"

#include "AppError.h"
#include "db/Table.h"

#include <QAtomicInt>
#include <QDate>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QMutex>
#include <QScopeGuard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSqlDriver>
#include <QUrl>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QTime>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <list>
#include <utility>
#include <vector>

namespace db {

// What the engine said when it refused a statement: for whoever looks into a failure (a test's
// output, the terminal the program ran from), never for the message boxes.
Q_LOGGING_CATEGORY(lcDatabase, "inventory.db")

namespace {
QAtomicInt g_connectionCounter;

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

// Column names shared by every row read from a query, and which columns PostgreSQL gives as exact
// NUMERIC text (the precision policy makes it so): such a value is kept beside its double, for
// Row::money().
struct Columns {
    std::shared_ptr<const QStringList> names;
    QList<int> numeric;
    bool unnamed = false;   // a statement sent unnamed: its rows read straight from the server's texts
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
    c.unnamed = engine == Engine::PostgreSQL && isUnnamed(q);
    return c;
}

// A NUMERIC read as text becomes the double every other reader expects.
QVariant numberOf(const QVariant& v)
{
    if (v.metaType().id() != QMetaType::QString) return v;
    const QString text = v.toString();
    bool keepText = false;
    return numericValue(text.utf16(), text.size(), keepText);
}

// The row's values; a NUMERIC's decimal text is kept beside its double (for Row::money) only where
// the double's shortest text is another decimal.
Row currentRow(const QSqlQuery& q, const Columns& columns)
{
    const int n = int(columns.names->size());
    QVariantList values;
    QStringList exact;
    if (columns.unnamed) {
        readUnnamedRow(q, values, exact);
        return Row(columns.names, std::move(values), std::move(exact));
    }
    values.reserve(n);
    for (int i = 0; i < n; ++i) values.append(q.value(i));
    for (int i : columns.numeric) {
        QVariant& v = values[i];
        if (v.metaType().id() != QMetaType::QString) continue;
        const QString text = v.toString();
        bool keepText = false;
        v = numericValue(text.utf16(), text.size(), keepText);
        if (keepText) {
            if (exact.isEmpty()) exact.resize(n);
            exact[i] = text;
        }
    }
    return Row(columns.names, std::move(values), std::move(exact));
}
// A typed text inside a LIKE pattern with backslash as the escape: its wildcards match themselves.
QString escapedForLike(QString t)
{
    return t.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('%'), QLatin1String("\\%")).replace(QLatin1Char('_'), QLatin1String("\\_"));
}

// "yyyy-MM-dd", and with a time " HH:mm:ss", written digit by digit for the years of four digits
// (the text QDate::toString and QDateTime::toString give with those formats, which go through the
// locale's calendar at some 9,000 instructions a value: a posting binds a date on every stock row).
QString dateText(const QDate& date, const QTime* time)
{
    const int year = date.year();
    if (year < 1000 || year > 9999 || (time && !time->isValid()))
        return time ? QDateTime(date, *time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : date.toString(QStringLiteral("yyyy-MM-dd"));
    char16_t text[19];
    const auto put = [&text](int at, int value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10) text[at + i] = char16_t(u'0' + value % 10);
    };
    put(0, year, 4);
    text[4] = u'-';
    put(5, date.month(), 2);
    text[7] = u'-';
    put(8, date.day(), 2);
    if (!time) return QString(reinterpret_cast<const QChar*>(text), 10);
    text[10] = u' ';
    put(11, time->hour(), 2);
    text[13] = u':';
    put(14, time->minute(), 2);
    text[16] = u':';
    put(17, time->second(), 2);
    return QString(reinterpret_cast<const QChar*>(text), 19);
}

} // namespace

QVariant boundValue(const QVariant& v, Engine engine)
{
    if (!v.isValid() || v.isNull()) return v.isValid() ? QVariant(v.metaType()) : QVariant();
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::QDate: {
        const QDate date = v.toDate();
        return date.isValid() ? dateText(date, nullptr) : date.toString(QStringLiteral("yyyy-MM-dd"));
    }
    case QMetaType::QDateTime: {
        const QDateTime moment = v.toDateTime();
        if (!moment.isValid()) return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const QTime time = moment.time();
        return dateText(moment.date(), &time);
    }
    default:
        break;
    }
    if (v.metaType() == QMetaType::fromType<Currency>()) {
        const Currency c = v.value<Currency>();
        return engine == Engine::SQLite ? QVariant(c.toDouble()) : QVariant(c.toString(4));
    }
    return v;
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
            sqlite3* h = sqliteHandle(qt());
            if (!h) throw DbError(QStringLiteral("The SQLite connection gives no handle."), QString());
            sqlite3_busy_handler(h, &Connection::busyHandler, this);
            if (!giveSqliteFunctions(h)) throw DbError(QStringLiteral("The price functions could not be given to the SQLite connection."), QString());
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
            if (m_statementTimeoutMs > 0) applyStatementTimeout();
        }
    } catch (...) {
        close();
        throw;
    }
}

void Connection::setStatementTimeout(int ms)
{
    m_statementTimeoutMs = qMax(0, ms);
    if (m_info.engine == Engine::PostgreSQL && isOpen()) applyStatementTimeout();
}

// For the session (false): the setting outlives the transaction it is made in.
void Connection::applyStatementTimeout()
{
    value(QStringLiteral("SELECT set_config('statement_timeout', :ms, false)"),
          {{QStringLiteral("ms"), QString::number(m_statementTimeoutMs)}});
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

int Connection::preparedStatementCount() const
{
    return m_cache ? int(m_cache->entries.size()) : 0;
}

void Connection::releaseRetired() const
{
    if (m_cache && !m_cache->retired.empty() && !m_failed) m_cache->retired.clear();
}

void Connection::refuseWhileReading(const QString& sql) const
{
    if (m_steppedReads > 0 && m_info.engine == Engine::PostgreSQL)
        throw DbError(QStringLiteral("The database is still reading rows on this connection: a statement now would cut the read short."),
                      sql);
}

void Connection::checkRunnable(const QString& sql, bool control) const
{
    if (m_abandoned) throw TransactionAbandoned(sql);
    refuseWhileReading(sql);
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

void Connection::countStatement(const QString& sql) const
{
    ++m_statements;
    if (m_failAt > 0 && m_statements >= m_failAt) {
        m_failAt = 0;
        failed(QSqlError(QStringLiteral("Injected failure of statement %1.").arg(m_statements), QString(), QSqlError::StatementError), sql);
    }
}

void Connection::failStatement(int nth)
{
    m_failAt = nth > 0 ? m_statements + nth : 0;
}

void Connection::control(const QString& sql) const
{
    refuseWhileReading(sql);
    if (m_lost) throw lostError(sql);
    if (!isOpen()) throw DbError(QStringLiteral("The connection is not open."), sql);
    const auto done = qScopeGuard([this] { stopWaiting(); });
    QSqlQuery q(qt());
    ++m_statements;
    if (!q.exec(sql)) throw engineError(q.lastError(), sql);
}

Connection::Result Connection::run(const QString& sql, const Params& params, bool keepsEveryRow, bool plannedEachRun) const
{
    checkRunnable(sql);
    const auto done = qScopeGuard([this] { stopWaiting(); });
    if (changesSchema(firstKeyword(sql))) m_cache->dropAll();
    // SQLite prepares against the schema this connection read last. When another connection has
    // changed a table since, the statement is prepared anew at its first step with other columns,
    // which Qt's SQLite reader does not follow (it crashes). A statement over the files' catalogues
    // reads the current schema first; only "*" can change the number of columns.
    if (m_info.engine == Engine::SQLite && readsEveryColumn(sql)) {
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
    return runPrepared(
        sql, key,
        [&](QSqlQuery& q) {
            for (auto it = params.cbegin(); it != params.cend(); ++it)
                q.bindValue(QLatin1Char(':') + it.key(), boundValue(it.value(), m_info.engine));
        },
        keepsEveryRow, plannedEachRun);
}

Connection::Result Connection::runPrepared(const QString& sql, const QString& key, const Binder& bind, bool keepsEveryRow, bool plannedEachRun) const
{
    const auto done = qScopeGuard([this] { stopWaiting(); });
    // SQLite: a statement is kept too, parsing it costs more than running it for a few rows. One
    // that reads "*" is not: its columns may change with a table changed elsewhere, which Qt's
    // reader of a kept statement does not follow (see run()); named columns stay what they are.
    if (key.isEmpty() || (m_info.engine == Engine::SQLite && readsEveryColumn(sql))) {
        auto q = std::make_unique<QSqlQuery>(qt());
        q->setForwardOnly(true);
        if (m_info.engine == Engine::PostgreSQL) q->setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!q->prepare(sql)) failed(q->lastError(), sql);
        bind(*q);
        countStatement(sql);
        if (!q->exec()) failed(q->lastError(), sql);
        return Result(std::move(q));
    }
    // PostgreSQL: a statement's first run on the connection goes unnamed in one round trip; only
    // one run again is prepared (a round trip of its own) and kept. A first posting of the day
    // runs most of its statements once. A long list planned for its values runs so every time.
    if (m_info.engine == Engine::PostgreSQL && (plannedEachRun || (!m_cache->find(key) && !m_cache->ranBefore(key)))) {
        if (std::unique_ptr<QSqlQuery> once = unnamedStatement(qt(), sql, bind, keepsEveryRow ? ReadRows::Whole : ReadRows::OneAtATime)) {
            countStatement(sql);
            if (!once->exec()) failed(once->lastError(), sql);
            return Result(std::move(once));
        }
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

int Connection::readChunkRows = 2000;

// A forward-only statement fetches its rows as they are read (PostgreSQL: one at a time): one
// that could not be fetched, as when the session is lost under the read, is a failure, not the end.
void Connection::endOfRows(const QSqlQuery& q, const QString& sql) const
{
    if (q.lastError().type() != QSqlError::NoError) failed(q.lastError(), sql);
}

Rows Connection::allRows(const QString& sql, const Params& params, bool plannedEachRun) const
{
    Rows out;
    const Result q = run(sql, params, true, plannedEachRun);
    const Columns columns = columnsOf(*q, m_info.engine);
    while (q->next()) out.append(currentRow(*q, columns));
    endOfRows(*q, sql);
    return out;
}

Rows Connection::rows(const QString& sql, const Params& params, const ReadProgress& progress) const
{
    if (!progress) return allRows(sql, params, false);
    Rows out;
    // Forward-only, the statement is stepped row by row (PostgreSQL: single-row mode), so a
    // chunk costs only its own rows and the progress can stop the read between chunks.
    const int chunk = std::max(1, readChunkRows);
    eachRow(sql, params, [&](const Row& r) {
        out.append(r);
        if (out.size() % chunk == 0 && !progress(out.size())) throw ReadStopped();
    });
    if ((out.isEmpty() || out.size() % chunk != 0) && !progress(out.size())) throw ReadStopped();
    return out;
}

Rows Connection::rowsPlannedEachRun(const QString& sql, const Params& params) const
{
    return allRows(sql, params, true);
}

void Connection::eachRow(const QString& sql, const Params& params, const std::function<void(const Row&)>& use) const
{
    const Result q = run(sql, params);
    const Columns columns = columnsOf(*q, m_info.engine);
    ++m_steppedReads;
    const auto stepped = qScopeGuard([this] { --m_steppedReads; });
    while (q->next()) use(currentRow(*q, columns));
    endOfRows(*q, sql);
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
    const Result q = run(sql, params, true);
    if (!q->next()) {
        endOfRows(*q, sql);
        return std::nullopt;
    }
    return currentRow(*q, columnsOf(*q, m_info.engine));
}

QVariant Connection::value(const QString& sql, const Params& params) const
{
    const Result q = run(sql, params, true);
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
    // One or two parts joined by a dot, each a letter or underscore then letters, digits and
    // underscores. Checked character by character: the set writes check every column they write.
    const auto letter = [](char16_t ch) { return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z') || ch == u'_'; };
    const auto digit = [](char16_t ch) { return ch >= u'0' && ch <= u'9'; };
    bool plain = !name.isEmpty();
    bool partStart = true;
    int dots = 0;
    for (const QChar c : name) {
        const char16_t ch = c.unicode();
        if (partStart) {
            plain = letter(ch);
            partStart = false;
        } else if (ch == u'.') {
            plain = ++dots == 1;
            partStart = true;
        } else {
            plain = letter(ch) || digit(ch);
        }
        if (!plain) break;
    }
    if (!plain || partStart) throw DbError(QStringLiteral("Not a table or column name: %1").arg(name), QString());
    return name;
}

// Only a statement whose columns include "*" can come back with other columns after another
// connection changed a table. A product or COUNT(*) names its columns as any other.
bool readsEveryColumn(const QString& sql)
{
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = sql.at(i);
        if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
            const qsizetype end = sql.indexOf(ch, i + 1);
            if (end < 0) return false;
            i = end;
            continue;
        }
        if (ch != QLatin1Char('*')) continue;
        if (i > 0 && sql.at(i - 1) == QLatin1Char('/')) continue;   // a comment's start
        qsizetype j = i - 1;
        while (j >= 0 && sql.at(j).isSpace()) --j;
        if (j < 0 || sql.at(j) == QLatin1Char(',') || sql.at(j) == QLatin1Char('.')) return true;
        qsizetype k = j;
        while (k >= 0 && sql.at(k).isLetter()) --k;
        const QStringView word = QStringView(sql).mid(k + 1, j - k);
        for (const char* w : {"SELECT", "DISTINCT", "ALL", "RETURNING"})
            if (word.compare(QLatin1String(w), Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

} // namespace db
