#include "server/procs/ReadOnlyQuery.h"

#include "AppError.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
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
// large-object import and export), on other databases (dblink), on the statement's own limits
// (set_config) and those that run a query given as text, where a name could hide.
const QRegularExpression& refusedNames()
{
    static const QRegularExpression re(
        QStringLiteral("(?<![\\w$])(pg_terminate_backend|pg_cancel_backend|pg_signal_backend|pg_reload_conf|pg_rotate_logfile\\w*|"
                       "pg_log_backend_memory_contexts|pg_switch_wal|pg_promote|pg_create_restore_point|pg_backup_\\w+|"
                       "pg_start_backup|pg_stop_backup|pg_wal_replay_\\w+|pg_(?:try_)?advisory_\\w+|pg_read_\\w+|pg_ls_\\w+|"
                       "pg_stat_file|pg_stat_reset\\w*|pg_file_\\w+|pg_\\w*replication_slot\\w*|pg_replication_origin_\\w+|"
                       "pg_logical_\\w+|pg_import_system_collations|lo_\\w+|dblink\\w*|query_to_xml\\w*|cursor_to_xml\\w*|"
                       "ts_stat|set_config|load_extension)(?![\\w$])|(?<![\\w$])u&[\"']"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

// What a value holds in memory, roughly: its characters or bytes and the variant around them.
qint64 sizeOf(const QVariant& v)
{
    constexpr qint64 kVariant = 32;
    if (v.metaType().id() == QMetaType::QString) return kVariant + 2 * qint64(v.toString().size());
    if (v.metaType().id() == QMetaType::QByteArray) return kVariant + v.toByteArray().size();
    return kVariant;
}

qint64 sizeOf(const db::Row& r)
{
    qint64 bytes = 0;
    for (const QVariant& v : r.values()) bytes += sizeOf(v);
    return bytes;
}

// Keeps rows until one limit is passed; the row that passes it is not kept.
struct Reader {
    explicit Reader(const ReadOnlyQueryLimits& l) : limits(l) {}
    const ReadOnlyQueryLimits& limits;
    db::Rows rows;
    qint64 bytes = 0;
    ReadOnlyQueryCut cut = ReadOnlyQueryCut::None;

    bool take(db::Row row)
    {
        if (rows.size() >= limits.maxRows) {
            cut = ReadOnlyQueryCut::Rows;
            return false;
        }
        bytes += sizeOf(row);
        if (bytes > limits.maxBytes) {
            cut = ReadOnlyQueryCut::Bytes;
            return false;
        }
        rows.append(std::move(row));
        return true;
    }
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
        throw DbError(QString::fromUtf8(PQerrorMessage(pg)).trimmed(), sql);
    PQsetSingleRowMode(pg);
    Reader reader(limits);
    std::shared_ptr<QStringList> names;
    QString error;
    bool reading = true;
    while (PGresult* r = PQgetResult(pg)) {
        const ExecStatusType status = PQresultStatus(r);
        if (status == PGRES_SINGLE_TUPLE && reading) {
            const int columns = PQnfields(r);
            if (!names) {
                names = std::make_shared<QStringList>();
                for (int i = 0; i < columns; ++i) names->append(QString::fromUtf8(PQfname(r, i)));
            }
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
            if (!reader.take(db::Row(names, std::move(values), std::move(exact)))) {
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
        }
        PQclear(r);
    }
    if (!error.isEmpty()) throw DbError(error, sql);
    cut = reader.cut;
    return std::move(reader.rows);
}

// ---------------------------------------------------------------- SQLite

// Read-only for the run and interrupted at the deadline; both undone when the run ends, however
// it ends.
struct SQLiteGuard {
    explicit SQLiteGuard(db::Connection& connection) : c(connection) {}
    SQLiteGuard(const SQLiteGuard&) = delete;
    SQLiteGuard& operator=(const SQLiteGuard&) = delete;
    db::Connection& c;
    sqlite3* handle = nullptr;
    QDeadlineTimer deadline;
    bool queryOnly = false;

    static int expired(void* self) { return static_cast<SQLiteGuard*>(self)->deadline.hasExpired() ? 1 : 0; }
    void start(int timeoutMs)
    {
        const QVariant h = c.qt().driver()->handle();
        if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
            throw DbError(QStringLiteral("The SQLite connection gives no handle for the query."), QString());
        handle = *static_cast<sqlite3* const*>(h.data());
        c.exec(QStringLiteral("PRAGMA query_only = 1"));
        queryOnly = true;
        deadline = QDeadlineTimer(timeoutMs);
        sqlite3_progress_handler(handle, 10000, &SQLiteGuard::expired, this);
    }
    ~SQLiteGuard()
    {
        if (handle) sqlite3_progress_handler(handle, 0, nullptr, nullptr);
        if (!queryOnly) return;
        try { c.exec(QStringLiteral("PRAGMA query_only = 0")); } catch (...) {}
    }
};

db::Rows runOnSQLite(db::Connection& c, const QString& sql, const ReadOnlyQueryLimits& limits, ReadOnlyQueryCut& cut)
{
    // Read row by row, to stop at the limits. Like every statement with "*" (see Connection::run),
    // it is prepared after the files' catalogues are read.
    QSqlQuery refresh(c.qt());
    refresh.exec(QStringLiteral("SELECT 1 FROM main.sqlite_master, PASSWORD.sqlite_master, BUILD_FILE.sqlite_master, "
                                "FixedAsset.sqlite_master LIMIT 0"));
    refresh.finish();
    QSqlQuery q(c.qt());
    q.setForwardOnly(true);
    if (!q.exec(sql)) throw DbError(q.lastError().text(), sql);
    const QSqlRecord record = q.record();
    auto names = std::make_shared<QStringList>();
    for (int i = 0; i < record.count(); ++i) names->append(record.fieldName(i));
    Reader reader(limits);
    while (q.next()) {
        QVariantList values;
        values.reserve(record.count());
        for (int i = 0; i < record.count(); ++i) values.append(q.value(i));
        if (!reader.take(db::Row(names, std::move(values)))) break;
    }
    const QSqlError error = q.lastError();
    q.finish();
    if (reader.cut == ReadOnlyQueryCut::None && error.isValid()) throw DbError(error.text(), sql);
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
    if (sql.isEmpty())
        throw AppError(1, QStringLiteral("sp_Inv_RunReadOnlyQuery"), QStringLiteral("Only one SELECT statement is run here."));
    const QString refused = refusedFunction(sql);
    if (!refused.isEmpty())
        throw AppError(1, QStringLiteral("sp_Inv_RunReadOnlyQuery"), QStringLiteral("%1 is not run here.").arg(refused));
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
        rows = runOnPostgres(c, wrapped, limits, reached);
        t.rollback();
    } else {
        SQLiteGuard guard(c);
        db::Transaction t(c);
        guard.start(limits.timeoutMs);
        rows = runOnSQLite(c, wrapped, limits, reached);
        t.rollback();
    }
    if (cut) *cut = reached;
    return rows;
}
