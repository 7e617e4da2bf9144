#include "server/procs/mainwindow/ReadOnlyQuery.h"

#include "AppError.h"
#include "server/QueryRole.h"

#include <QDeadlineTimer>
#include <QLocale>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDriver>
#include <climits>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace {

// Skips blanks, comments and opening brackets from i.
qsizetype skipFiller(const QString& s, qsizetype i)
{
    const qsizetype n = s.size();
    while (i < n) {
        const QChar ch = s.at(i);
        if (ch.isSpace() || ch == QLatin1Char('(')) {
            ++i;
        } else if (ch == QLatin1Char('-') && i + 1 < n && s.at(i + 1) == QLatin1Char('-')) {
            while (i < n && s.at(i) != QLatin1Char('\n')) ++i;
        } else if (ch == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else {
            break;
        }
    }
    return i;
}

// Functions that act beyond the statement's own reading, which a read-only transaction does not
// stop: on other sessions (terminate, cancel, session-wide advisory locks that outlive the
// rollback), on the server (configuration, logs, backups, replication), on its files (reads,
// large-object import and export), on other databases (dblink), on the statement's own limits and
// role (set_config: a superuser's connection could take its own role back with it) and those that
// run a query given as text, where a name could hide. The query role refuses most of them as
// well; this list is the second net.
const QRegularExpression& refusedNames()
{
    static const QRegularExpression re(
        QStringLiteral("(?<![\\w$])(pg_terminate_backend|pg_cancel_backend|pg_signal_backend|pg_reload_conf|pg_rotate_logfile\\w*|"
                       "pg_log_backend_memory_contexts|pg_switch_wal|pg_promote|pg_create_restore_point|pg_backup_\\w+|"
                       "pg_start_backup|pg_stop_backup|pg_wal_replay_\\w+|pg_(?:try_)?advisory_\\w+|pg_read_\\w+|pg_ls_\\w+|"
                       "pg_stat_file|pg_stat_reset\\w*|pg_file_\\w+|pg_\\w*replication_slot\\w*|pg_replication_origin_\\w+|"
                       "pg_logical_\\w+|pg_import_system_collations|lo_\\w+|dblink\\w*|query_to_xml\\w*|cursor_to_xml\\w*|"
                       "ts_stat|ts_rewrite|set_config|load_extension)(?![\\w$])|(?<![\\w$])u&[\"']"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

// The reading's own messages; an engine's text never reaches the window.
[[noreturn]] void refuse(const QString& message)
{
    throw AppError(1, QStringLiteral("sp_Inv_RunReadOnlyQuery"), message);
}

QString decimalText(double value)
{
    return QLocale::c().toString(value, 'g', 3);
}

QString timeoutMessage(const ReadOnlyQueryLimits& limits)
{
    return QStringLiteral("The query ran longer than %1 seconds and was stopped.").arg(decimalText(limits.timeoutMs / 1000.0));
}

QString sizeMessage(const ReadOnlyQueryLimits& limits)
{
    return QStringLiteral("A row of the query is larger than %1 MB; it is not read.").arg(decimalText(double(limits.maxBytes) / (1024 * 1024)));
}

// A statement the server refused: the sandbox's refusals (a privilege the query role lacks, a
// write, the timeout, the size cap) get the window's own sentence; anything else is the
// statement's own fault (syntax, a missing table or column, a division by zero).
[[noreturn]] void statementFailed(db::Engine engine, const QString& code, const QString& text, const QString& sql,
                                  const ReadOnlyQueryLimits& limits)
{
    enum class Why { Statement, Privilege, Write, Timeout, Size, Busy } why = Why::Statement;
    if (engine == db::Engine::PostgreSQL) {
        if (code == QLatin1String("42501")) why = Why::Privilege;
        else if (code == QLatin1String("25006")) why = Why::Write;
        else if (code == QLatin1String("57014")) why = Why::Timeout;
        else if (code == QLatin1String("54000") || code == QLatin1String("53200")) why = Why::Size;
        else if (code == QLatin1String("40P01") || code == QLatin1String("55P03")) why = Why::Busy;
    } else {
        switch (code.toInt() & 0xff) {
        case SQLITE_AUTH: why = Why::Privilege; break;
        case SQLITE_READONLY: why = Why::Write; break;
        case SQLITE_INTERRUPT: why = Why::Timeout; break;
        case SQLITE_TOOBIG:
        case SQLITE_NOMEM: why = Why::Size; break;
        case SQLITE_BUSY: why = Why::Busy; break;
        default: break;
        }
    }
    switch (why) {
    case Why::Privilege: refuse(QStringLiteral("Only the inventory's own tables are read here."));
    case Why::Write: refuse(QStringLiteral("Nothing is written here."));
    case Why::Timeout: refuse(timeoutMessage(limits));
    case Why::Size: refuse(sizeMessage(limits));
    case Why::Busy: throw DbError::fromEngine(DbError::Cause::Busy, text, code, sql);
    case Why::Statement: break;
    }
    throw DbError::fromEngine(DbError::Cause::Engine, text, code, sql);
}

// Keeps rows until one limit is passed. A row's size is known before its values are copied, so a
// row that would pass the byte budget is never held.
struct Reader {
    explicit Reader(const ReadOnlyQueryLimits& l) : limits(l) {}
    const ReadOnlyQueryLimits& limits;
    db::Rows rows;
    qint64 bytes = 0;
    ReadOnlyQueryCut cut = ReadOnlyQueryCut::None;

    // What a value of that many bytes holds in memory, roughly: a text as UTF-16, and the variant.
    static qint64 held(qint64 raw, bool text) { return 32 + (text ? 2 * raw : raw); }

    bool fits(qint64 rowBytes)
    {
        if (rows.size() >= limits.maxRows) {
            cut = ReadOnlyQueryCut::Rows;
            return false;
        }
        if (bytes + rowBytes > limits.maxBytes) {
            cut = ReadOnlyQueryCut::Bytes;
            return false;
        }
        bytes += rowBytes;
        return true;
    }
    // The first row alone is over the budget: there is nothing to show.
    bool tooLarge() const { return cut == ReadOnlyQueryCut::Bytes && rows.isEmpty(); }
};

// ---------------------------------------------------------------- PostgreSQL

PGconn* pgHandle(const db::Connection& c)
{
    const QVariant handle = c.qt().driver()->handle();
    // Qt 6 names the type after the structure behind libpq's typedef.
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        throw DbError(QStringLiteral("The PostgreSQL connection gives no handle for the query."), QString());
    return *static_cast<PGconn* const*>(handle.data());
}

// A value of the text format, typed as the program's other readers type it (numbers with their
// exact decimal text beside them, as Row::money() expects).
QVariant pgValue(const PGresult* r, int col, QString& exact)
{
    if (PQgetisnull(r, 0, col)) return QVariant();
    const QByteArray text(PQgetvalue(r, 0, col), PQgetlength(r, 0, col));
    bool ok = false;
    switch (PQftype(r, col)) {
    case 16:   // bool
        return QVariant(text == "t");
    case 20:   // int8
    case 21:   // int2
    case 23: { // int4
        const qlonglong n = text.toLongLong(&ok);
        return ok ? QVariant(n) : QVariant(QString::fromLatin1(text));
    }
    case 700:   // float4
    case 701: { // float8
        const double d = text.toDouble(&ok);
        return ok ? QVariant(d) : QVariant(QString::fromLatin1(text));
    }
    case 1700: { // numeric
        exact = QString::fromLatin1(text);
        const double d = exact.toDouble(&ok);
        return ok ? QVariant(d) : QVariant(exact);
    }
    case 1082: { // date
        const QDate d = QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
        return d.isValid() ? QVariant(d) : QVariant(QString::fromLatin1(text));
    }
    case 1114: { // timestamp
        const QDateTime d = QDateTime::fromString(QString::fromLatin1(text).replace(QLatin1Char(' '), QLatin1Char('T')), Qt::ISODateWithMs);
        return d.isValid() ? QVariant(d) : QVariant(QString::fromLatin1(text));
    }
    default:
        return QVariant(QString::fromUtf8(text));
    }
}

// Sends the statement through libpq's extended protocol (PQsendQueryParams), which carries one
// statement at most: Qt's driver sends every text over the simple protocol, which runs as many
// statements as the text holds, a COMMIT among them. The rows come one at a time; when a limit is
// passed the statement is cancelled and the rest is read past without being kept.
db::Rows runOnPostgres(db::Connection& c, const QString& sql, const ReadOnlyQueryLimits& limits, ReadOnlyQueryCut& cut)
{
    PGconn* pg = pgHandle(c);
    // Qt's driver leaves the end of a statement read in single-row mode unread until its next
    // statement; it is read here, as the driver would.
    while (PGresult* pending = PQgetResult(pg)) PQclear(pending);
    const QByteArray text = sql.toUtf8();
    if (!PQsendQueryParams(pg, text.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0))
        throw DbError::fromEngine(PQstatus(pg) == CONNECTION_BAD ? DbError::Cause::Lost : DbError::Cause::Engine,
                                  QString::fromUtf8(PQerrorMessage(pg)).trimmed(), QString(), sql);
    PQsetSingleRowMode(pg);
    Reader reader(limits);
    std::shared_ptr<QStringList> names;
    QString error, code;
    bool reading = true;
    while (PGresult* r = PQgetResult(pg)) {
        const ExecStatusType status = PQresultStatus(r);
        if (status == PGRES_SINGLE_TUPLE && reading) {
            const int columns = PQnfields(r);
            if (!names) {
                names = std::make_shared<QStringList>();
                for (int i = 0; i < columns; ++i) names->append(QString::fromUtf8(PQfname(r, i)));
            }
            qint64 rowBytes = 0;
            for (int i = 0; i < columns; ++i) rowBytes += Reader::held(PQgetlength(r, 0, i), true);
            if (reader.fits(rowBytes)) {
                QVariantList values;
                QStringList exact;
                values.reserve(columns);
                for (int i = 0; i < columns; ++i) {
                    QString e;
                    values.append(pgValue(r, i, e));
                    if (!e.isNull()) {
                        if (exact.isEmpty()) exact.resize(columns);
                        exact[i] = e;
                    }
                }
                reader.rows.append(db::Row(names, std::move(values), std::move(exact)));
            } else {
                reading = false;
                if (PGcancel* cancel = PQgetCancel(pg)) {
                    char message[256];
                    PQcancel(cancel, message, int(sizeof message));
                    PQfreeCancel(cancel);
                }
            }
        } else if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK && reading
                   && error.isEmpty()) {
            error = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
            code = QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
        }
        PQclear(r);
    }
    // The session ended under the statement (the connection opens again at the next action).
    if (!error.isEmpty() && PQstatus(pg) == CONNECTION_BAD) throw DbError::fromEngine(DbError::Cause::Lost, error, code, sql);
    if (!error.isEmpty()) statementFailed(db::Engine::PostgreSQL, code, error, sql, limits);
    if (reader.tooLarge()) refuse(sizeMessage(limits));
    cut = reader.cut;
    return std::move(reader.rows);
}

// ---------------------------------------------------------------- SQLite

// SQLite's part of the sandbox, for the run and undone when it ends however it ends: the
// connection only reads (query_only), the password file is not read (an authorizer), no value
// is longer than the byte budget (the engine refuses it as it grows, where the interrupt cannot
// reach inside one function), and the statement is interrupted at the deadline.
struct SQLiteSandbox {
    SQLiteSandbox(db::Connection& connection, const ReadOnlyQueryLimits& limits) : c(connection)
    {
        const QVariant h = c.qt().driver()->handle();
        if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
            throw DbError(QStringLiteral("The SQLite connection gives no handle for the query."), QString());
        handle = *static_cast<sqlite3* const*>(h.data());
        c.exec(QStringLiteral("PRAGMA query_only = 1"));
        queryOnly = true;
        length = sqlite3_limit(handle, SQLITE_LIMIT_LENGTH, int(std::clamp<qint64>(limits.maxBytes, 1, INT_MAX)));
        sqlite3_set_authorizer(handle, &SQLiteSandbox::authorize, nullptr);
        deadline = QDeadlineTimer(limits.timeoutMs);
        sqlite3_progress_handler(handle, 1000, &SQLiteSandbox::expired, this);
    }
    ~SQLiteSandbox()
    {
        if (!handle) return;
        sqlite3_progress_handler(handle, 0, nullptr, nullptr);
        sqlite3_set_authorizer(handle, nullptr, nullptr);
        sqlite3_limit(handle, SQLITE_LIMIT_LENGTH, length);
        if (!queryOnly) return;
        try { c.exec(QStringLiteral("PRAGMA query_only = 0")); } catch (...) {}
    }
    SQLiteSandbox(const SQLiteSandbox&) = delete;
    SQLiteSandbox& operator=(const SQLiteSandbox&) = delete;

    static int expired(void* self) { return static_cast<SQLiteSandbox*>(self)->deadline.hasExpired() ? 1 : 0; }
    // The password file's columns are not read (a column-less read, as of COUNT(*), names no file).
    static int authorize(void*, int action, const char*, const char*, const char* database, const char*)
    {
        if (action == SQLITE_READ && database && qstricmp(database, "PASSWORD") == 0) return SQLITE_DENY;
        return SQLITE_OK;
    }

    db::Connection& c;
    sqlite3* handle = nullptr;
    bool queryOnly = false;
    int length = 0;
    QDeadlineTimer deadline;
};

// Steps the statement through SQLite's own interface, so a value's size is known before it is
// copied; a text left after the first statement is refused, as Qt's driver does.
db::Rows runOnSQLite(sqlite3* handle, const QString& sql, const ReadOnlyQueryLimits& limits, ReadOnlyQueryCut& cut)
{
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &statement, &tail);
    const auto finalize = qScopeGuard([&] { sqlite3_finalize(statement); });
    if (rc != SQLITE_OK)
        statementFailed(db::Engine::SQLite, QString::number(sqlite3_errcode(handle)), QString::fromUtf8(sqlite3_errmsg(handle)), sql, limits);
    if (!statement || !QByteArray(tail).trimmed().isEmpty())
        throw DbError::fromEngine(DbError::Cause::Engine, QStringLiteral("One statement at a time."), QString(), sql);
    const int columns = sqlite3_column_count(statement);
    auto names = std::make_shared<QStringList>();
    for (int i = 0; i < columns; ++i) names->append(QString::fromUtf8(sqlite3_column_name(statement, i)));
    Reader reader(limits);
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        qint64 rowBytes = 0;
        for (int i = 0; i < columns; ++i) {
            const int type = sqlite3_column_type(statement, i);
            rowBytes += type == SQLITE_TEXT || type == SQLITE_BLOB ? Reader::held(sqlite3_column_bytes(statement, i), type == SQLITE_TEXT)
                                                                    : Reader::held(0, false);
        }
        if (!reader.fits(rowBytes)) break;
        QVariantList values;
        values.reserve(columns);
        for (int i = 0; i < columns; ++i) {
            switch (sqlite3_column_type(statement, i)) {
            case SQLITE_INTEGER: values.append(qlonglong(sqlite3_column_int64(statement, i))); break;
            case SQLITE_FLOAT: values.append(sqlite3_column_double(statement, i)); break;
            case SQLITE_TEXT:
                values.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, i)), sqlite3_column_bytes(statement, i)));
                break;
            case SQLITE_BLOB:
                values.append(QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, i)), sqlite3_column_bytes(statement, i)));
                break;
            default: values.append(QVariant()); break;
            }
        }
        reader.rows.append(db::Row(names, std::move(values)));
    }
    if (reader.cut == ReadOnlyQueryCut::None && rc != SQLITE_DONE)
        statementFailed(db::Engine::SQLite, QString::number(sqlite3_errcode(handle)), QString::fromUtf8(sqlite3_errmsg(handle)), sql, limits);
    if (reader.tooLarge()) refuse(sizeMessage(limits));
    cut = reader.cut;
    return std::move(reader.rows);
}

} // namespace

QString singleReadStatement(const QString& statement)
{
    QString s = statement.trimmed();
    while (s.endsWith(QLatin1Char(';'))) s = s.left(s.size() - 1).trimmed();
    if (s.isEmpty()) return {};
    const qsizetype start = skipFiller(s, 0);
    qsizetype end = start;
    while (end < s.size() && s.at(end).isLetter()) ++end;
    const QString keyword = s.mid(start, end - start).toUpper();
    if (keyword != QLatin1String("SELECT") && keyword != QLatin1String("WITH")) return {};
    return s;
}

QString refusedFunction(const QString& statement)
{
    const QRegularExpressionMatch m = refusedNames().match(statement);
    return m.hasMatch() ? m.captured(0) : QString();
}

db::Rows sp_Inv_RunReadOnlyQuery(db::Connection& c, const QString& statement, const ReadOnlyQueryLimits& limits, ReadOnlyQueryCut* cut)
{
    const QString sql = singleReadStatement(statement);
    if (sql.isEmpty()) refuse(QStringLiteral("Only one SELECT statement is run here."));
    const QString refused = refusedFunction(sql);
    if (!refused.isEmpty()) refuse(QStringLiteral("%1 is not run here.").arg(refused));
    return runReadOnlyStatement(c, sql, limits, cut);
}

db::Rows runReadOnlyStatement(db::Connection& c, const QString& statement, const ReadOnlyQueryLimits& limits, ReadOnlyQueryCut* cut)
{
    QString sql = statement.trimmed();
    while (sql.endsWith(QLatin1Char(';'))) sql = sql.left(sql.size() - 1).trimmed();
    // The statement on lines of its own: a comment at its end cannot reach the limit. One row more
    // than shown tells that there are more.
    const QString wrapped = QStringLiteral("SELECT * FROM (\n") + sql + QStringLiteral("\n) AS typed_query LIMIT ") +
                            QString::number(limits.maxRows + 1);
    ReadOnlyQueryCut reached = ReadOnlyQueryCut::None;
    db::Rows rows;
    if (c.engine() == db::Engine::PostgreSQL) {
        db::Transaction t(c);
        c.exec(QStringLiteral("SET TRANSACTION READ ONLY"));
        c.value(QStringLiteral("SELECT set_config('statement_timeout', :ms, true)"), {{QStringLiteral("ms"), QString::number(limits.timeoutMs)}});
        // The database is the sandbox: the statement runs as the role that may only read the
        // inventory's tables, a superuser's connection too (it is then checked as that role).
        // The role cannot be left from inside: a statement of its own (SET, RESET) cannot ride
        // along on the extended protocol, and set_config is refused by name.
        try {
            c.exec(QStringLiteral("SET LOCAL ROLE %1").arg(db::checkedIdentifier(QString::fromLatin1(server::kQueryRole))));
        } catch (const DbError&) {
            refuse(QStringLiteral("The query window is not set up on this database: run inventory-admin init."));
        }
        rows = runOnPostgres(c, wrapped, limits, reached);
        t.rollback();
    } else {
        // No transaction: one statement reads in its own, and takes no write lock that would
        // keep other workstations waiting while it runs.
        SQLiteSandbox sandbox(c, limits);
        rows = runOnSQLite(sandbox.handle, wrapped, limits, reached);
    }
    if (cut) *cut = reached;
    return rows;
}
