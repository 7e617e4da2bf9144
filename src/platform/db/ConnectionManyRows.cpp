// Many rows written at once: PostgreSQL's arrays unnested by the server (each typed as its column,
// by the server itself), SQLite's one kept statement with its values bound directly.
#include "db/Connection.h"
#include "db/BuiltTexts.h"
#include "db/ConnectionParts.h"
#include "db/KeptStatements.h"

#include "AppError.h"
#include "Currency.h"
#include "db/Table.h"

#include <QAtomicInt>
#include <QByteArray>
#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QUrl>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QDate>
#include <QDateTime>
#include <QTime>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string>
#include <cstdint>
#include <list>
#include <memory>
#include <utility>
#include <vector>

namespace db {

namespace {

// A PostgreSQL array literal as it is built: UTF-16 code units, copied into a QString once whole.
using Literal = std::u16string;

void putAscii(Literal& out, const char* from, const char* to)
{
    for (; from < to; ++from) out.push_back(char16_t(*from));
}

void putAscii(Literal& out, const char* text)
{
    putAscii(out, text, text + std::strlen(text));
}

// A text element: quoted, with a backslash before each quote and backslash inside.
void putArrayText(Literal& out, QStringView text)
{
    out.push_back(u'"');
    const char16_t* from = text.utf16();
    const char16_t* const end = from + text.size();
    for (const char16_t* at = from; at < end; ++at) {
        if (*at != u'"' && *at != u'\\') continue;
        out.append(from, at);
        out.push_back(u'\\');
        from = at;
    }
    out.append(from, end);
    out.push_back(u'"');
}

template <typename T> void putInteger(Literal& out, T v)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    putAscii(out, buf, r.ptr);
}

// n as exactly `width` digits (n below 10^width).
char* putPadded(char* at, int n, int width)
{
    for (int i = width - 1; i >= 0; --i, n /= 10) at[i] = char('0' + n % 10);
    return at + width;
}

// A date, or a date and time to the second, as boundValue writes them ("yyyy-MM-dd HH:mm:ss"),
// quoted as any text, for the years of four digits; false for any other, which the general path
// writes.
bool putDate(Literal& out, const QDate& date, const QTime* time)
{
    if (!date.isValid() || date.year() < 1 || date.year() > 9999) return false;
    char buf[22];
    char* at = buf;
    *at++ = '"';
    at = putPadded(at, date.year(), 4);
    *at++ = '-';
    at = putPadded(at, date.month(), 2);
    *at++ = '-';
    at = putPadded(at, date.day(), 2);
    if (time) {
        *at++ = ' ';
        at = putPadded(at, time->hour(), 2);
        *at++ = ':';
        at = putPadded(at, time->minute(), 2);
        *at++ = ':';
        at = putPadded(at, time->second(), 2);
    }
    *at++ = '"';
    putAscii(out, buf, at);
    return true;
}

// An amount of money as Currency::toString(4) writes it: its sign, whole part and four decimals.
void putMoney(Literal& out, const Currency& c)
{
    const std::int64_t raw = c.raw();
    const std::uint64_t v = raw < 0 ? std::uint64_t(0) - std::uint64_t(raw) : std::uint64_t(raw);
    char buf[32];
    char* at = buf;
    if (raw < 0) *at++ = '-';
    at = std::to_chars(at, buf + sizeof buf, v / 10000).ptr;
    *at++ = '.';
    at = putPadded(at, int(v % 10000), 4);
    putAscii(out, buf, at);
}

// The value a variant holds, of the type it says it holds.
template <typename T> const T& held(const QVariant& v)
{
    return *static_cast<const T*>(v.constData());
}

// One element of a PostgreSQL array literal: a null, or a null text, is NULL. The common types
// are written straight into the literal (a posting writes some thousands of them); the others as
// boundValue gives them.
void putArrayElement(Literal& out, const QVariant& value)
{
    if (!value.isValid() || value.isNull()) {
        putAscii(out, "NULL");
        return;
    }
    switch (value.typeId()) {
    case QMetaType::QString: {
        const QString& text = held<QString>(value);
        if (text.isNull()) putAscii(out, "NULL");
        else putArrayText(out, text);
        return;
    }
    case QMetaType::Int: return putInteger(out, held<int>(value));
    case QMetaType::LongLong: return putInteger(out, held<qlonglong>(value));
    case QMetaType::UInt: return putInteger(out, held<uint>(value));
    case QMetaType::ULongLong: return putInteger(out, held<qulonglong>(value));
    case QMetaType::Bool: return out.push_back(held<bool>(value) ? u'1' : u'0');
    case QMetaType::Double:
    case QMetaType::Float: {
        // The shortest text that reads back as the same double, as Qt writes it; from 1e16 up Qt
        // pads those digits with zeros where this would write the double's exact digits.
        const double d = value.toDouble();
        if (!std::isfinite(d) || std::fabs(d) >= 1e16) break;
        // A whole number (most quantities and balances) as its digits, which the server reads as
        // the same double; minus zero keeps its sign below.
        if (d == std::trunc(d) && (d != 0 || !std::signbit(d))) return putInteger(out, static_cast<long long>(d));
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, d);
        putAscii(out, buf, r.ptr);
        return;
    }
    case QMetaType::QDate:
        if (putDate(out, held<QDate>(value), nullptr)) return;
        break;
    case QMetaType::QDateTime: {
        const QDateTime& dt = held<QDateTime>(value);
        if (!dt.isValid()) break;
        const QTime t = dt.time();
        if (putDate(out, dt.date(), &t)) return;
        break;
    }
    default:
        if (value.metaType() == QMetaType::fromType<Currency>()) {
            putMoney(out, held<Currency>(value));
            return;
        }
        break;
    }
    const QVariant v = boundValue(value, Engine::PostgreSQL);
    if (!v.isValid() || v.isNull()) {
        putAscii(out, "NULL");
        return;
    }
    QString text;
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        putInteger(out, v.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        text = QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
        out.append(text.utf16(), text.utf16() + text.size());
        return;
    default:
        text = v.toString();
        break;
    }
    if (text.isNull()) {
        putAscii(out, "NULL");
        return;
    }
    putArrayText(out, text);
}

// A double that is a whole number, bound as an integer when asked (Connection::WholeNumbers).
std::optional<qint64> wholeNumber(const QVariant& v)
{
    if (v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float) return std::nullopt;
    const double d = v.toDouble();
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9007199254740992.0) return qint64(d);
    return std::nullopt;
}

// Binds a value as Qt's SQLite driver binds what the connection hands it (boundValue): a null, a
// null text or blob and an invalid time as NULL, whole numbers and doubles as numbers, a text as
// UTF-8, a time as "hh:mm:ss.zzz", anything else as its text. `kept` holds a converted value
// while the statement reads it.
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
        // As UTF-8, the database's own encoding: a text bound as UTF-16 is converted by SQLite
        // into memory of its own, which costs more than the conversion here.
        const QString* text = static_cast<const QString*>(v->constData());
        if (text->isNull()) return sqlite3_bind_null(s, column);
        QByteArray utf8 = text->toUtf8();
        kept = QVariant(std::move(utf8));
        const QByteArray* bytes = static_cast<const QByteArray*>(kept.constData());
        return sqlite3_bind_text(s, column, bytes->constData(), int(bytes->size()), SQLITE_STATIC);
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

// A kept statement's run: its run reset and its bindings cleared when it ends, unless it was let go.
struct KeptRun {
    sqlite3_stmt* s;
    bool kept = true;
    explicit KeptRun(sqlite3_stmt* statement) : s(statement) {}
    KeptRun(const KeptRun&) = delete;
    KeptRun& operator=(const KeptRun&) = delete;
    ~KeptRun()
    {
        if (!kept) return;
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};

} // namespace

void appendArrayText(QString& out, QStringView text)
{
    Literal quoted;
    putArrayText(quoted, text);
    out.append(reinterpret_cast<const QChar*>(quoted.data()), qsizetype(quoted.size()));
}

QString arrayLiteral(const QList<QVariantList>& rows, int column, int from, int to)
{
    if (to < 0) to = int(rows.size());
    Literal literal;
    literal.reserve(std::size_t(std::max(to - from, 0)) * 12 + 2);
    literal.push_back(u'{');
    for (int r = from; r < to; ++r) {
        if (r > from) literal.push_back(u',');
        putArrayElement(literal, rows.at(r).at(column));
    }
    literal.push_back(u'}');
    return QString(reinterpret_cast<const QChar*>(literal.data()), qsizetype(literal.size()));
}

QString columnArray(const QString& param, const QString& table, const QString& column)
{
    return QStringLiteral("COALESCE(%1, ARRAY[(NULL::%2).%3])").arg(param, checkedIdentifier(table), checkedIdentifier(column));
}

namespace {

// The insert of a table's columns, its head and (PostgreSQL) its whole text, built once per thread
// for each table and list of columns: a posting writes its card rows by the same few lists again
// and again. Only names that passed checkedIdentifier() are kept.
struct InsertText {
    QString table;
    QStringList columns;
    QString head;
    QString unnested;   // PostgreSQL's statement, once built
};

InsertText& insertText(const QString& table, const QStringList& columns)
{
    static thread_local QList<InsertText> kept;
    return builtText(
        kept, [&](const InsertText& t) { return t.table == table && t.columns == columns; },
        [&] {
            for (const QString& col : columns) checkedIdentifier(col);
            return InsertText{table, columns,
                              QStringLiteral("INSERT INTO %1 (%2) ").arg(checkedIdentifier(table), columns.join(QStringLiteral(", "))), {}};
        });
}

} // namespace

void Connection::insertRows(const QString& table, const QStringList& columns, const QList<QVariantList>& rows) const
{
    if (rows.isEmpty()) return;
    if (columns.isEmpty()) throw DbError(QStringLiteral("No columns to insert."), table);
    InsertText& text = insertText(table, columns);
    const QString head = text.head;
    checkRunnable(head);
    for (const QVariantList& row : rows)
        if (row.size() != columns.size())
            throw DbError(QStringLiteral("A row for %1 holds %2 values for %3 columns.").arg(table).arg(row.size()).arg(columns.size()), head);

    if (m_info.engine == Engine::PostgreSQL) {
        // One array per column, unnested into rows by the server: far less to parse than one
        // literal per value.
        if (text.unnested.isEmpty()) {
            QStringList arrays;
            for (const QString& col : columns) arrays << columnArray(QStringLiteral("?"), table, col);
            text.unnested = head + QStringLiteral("SELECT * FROM unnest(%1)").arg(arrays.join(QStringLiteral(", ")));
        }
        const QString sql = text.unnested;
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

void FinalizeSqlite::operator()(sqlite3_stmt* s) const
{
    sqlite3_finalize(s);
}

int Connection::execEach(const QString& sql, const QList<QVariantList>& rows, WholeNumbers whole) const
{
    if (rows.isEmpty()) return 0;
    checkRunnable(sql);
    const auto done = qScopeGuard([this] { stopWaiting(); });
    if (m_info.engine == Engine::SQLite) return execEachSqlite(sql, rows, whole);
    // PostgreSQL: prepared for this call, one round trip a row.
    QSqlQuery q(qt());
    if (!q.prepare(sql)) failed(q.lastError(), sql);
    int changed = 0;
    for (const QVariantList& row : rows) {
        for (int i = 0; i < row.size(); ++i) {
            const QVariant v = boundValue(row.at(i), m_info.engine);
            const std::optional<qint64> n = whole == WholeNumbers::AsIntegers && !v.isNull() ? wholeNumber(v) : std::nullopt;
            q.bindValue(i, n ? QVariant(*n) : v);
        }
        countStatement(sql);
        if (!q.exec()) failed(q.lastError(), sql);
        changed += std::max(0, q.numRowsAffected());
    }
    q.finish();
    return changed;
}

sqlite3_stmt* Connection::keptOnHandle(sqlite3* h, const QString& key, const QString& sql) const
{
    if (sqlite3_stmt* s = m_cache->findRaw(key)) return s;
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* fresh = nullptr;
    if (const int rc = sqlite3_prepare_v3(h, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &fresh, nullptr); rc != SQLITE_OK) {
        const QSqlError error(QStringLiteral("Unable to execute statement"), QString::fromUtf16(static_cast<const char16_t*>(sqlite3_errmsg16(h))),
                              QSqlError::ConnectionError, QString::number(rc));
        sqlite3_finalize(fresh);
        failed(error, sql);
    }
    return fresh ? m_cache->insertRaw(key, SqliteStatement(fresh)) : nullptr;
}

void Connection::refuseOnHandle(sqlite3* h, sqlite3_stmt* s, const QString& key, const QString& what, int rc, const QString& sql) const
{
    const QSqlError error(what, QString::fromUtf16(static_cast<const char16_t*>(sqlite3_errmsg16(h))), QSqlError::ConnectionError,
                          QString::number(rc));
    sqlite3_reset(s);
    m_cache->drop(key);
    failed(error, sql);
}

// SQLite: the statement is prepared on the handle itself and kept for the connection's next write
// of the same shape (a posting writes its card rows through it line after line). Qt's prepare
// would hand SQLite the text with every "?" rewritten as a name, which SQLite then looks up among
// the names before it one by one: a statement of a few thousand marks took a tenth of a second to
// prepare where the text alone takes a millisecond. The rows are bound and stepped here (Qt's own
// binding costs more per value than the row's insert). A kept statement returns no rows, so a
// schema changed elsewhere meanwhile is no hazard: SQLite prepares it again itself.
int Connection::execEachSqlite(const QString& sql, const QList<QVariantList>& rows, WholeNumbers whole) const
{
    sqlite3* h = sqliteHandle(qt());
    if (!h) failed(QSqlError(QStringLiteral("No SQLite handle"), QString(), QSqlError::ConnectionError), sql);
    const QString key = sql + QStringLiteral("\x1f" "execEach");
    sqlite3_stmt* s = keptOnHandle(h, key, sql);
    if (!s) return 0;   // no statement in the text
    const int parameters = sqlite3_bind_parameter_count(s);
    QVariantList kept(parameters);
    KeptRun run{s};
    const auto refuse = [&](const QString& what, int rc) {
        run.kept = false;
        refuseOnHandle(h, s, key, what, rc, sql);
    };
    int changed = 0;
    for (const QVariantList& row : rows) {
        countStatement(sql);
        if (row.size() != parameters) {
            run.kept = false;
            m_cache->drop(key);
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

Rows Connection::rowsOnHandle(const QString& sql, const Params& params) const
{
    if (m_info.engine != Engine::SQLite || readsEveryColumn(sql)) return allRows(sql, params, false);
    checkRunnable(sql);
    const auto done = qScopeGuard([this] { stopWaiting(); });
    sqlite3* h = sqliteHandle(qt());
    if (!h) failed(QSqlError(QStringLiteral("No SQLite handle"), QString(), QSqlError::ConnectionError), sql);
    const QString key = sql + QStringLiteral("\x1f" "rowsOnHandle");
    sqlite3_stmt* s = keptOnHandle(h, key, sql);
    if (!s) return {};   // no statement in the text
    QVariantList kept(sqlite3_bind_parameter_count(s));
    KeptRun run{s};
    const auto refuse = [&](const QString& what, int rc) {
        run.kept = false;
        refuseOnHandle(h, s, key, what, rc, sql);
    };
    // Each value by its mark's name, as the driver binds a named value (one no mark names is left
    // unused, a mark given no value is NULL).
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        const QByteArray mark = (QLatin1Char(':') + it.key()).toUtf8();
        const int at = sqlite3_bind_parameter_index(s, mark.constData());
        if (at <= 0) continue;
        if (const int rc = bindSqlite(s, at, it.value(), kept[at - 1], false); rc != SQLITE_OK) refuse(QStringLiteral("Unable to bind parameters"), rc);
    }
    countStatement(sql);
    const int n = sqlite3_column_count(s);
    auto names = std::make_shared<QStringList>();
    names->reserve(n);
    for (int i = 0; i < n; ++i)
        names->append(QString(reinterpret_cast<const QChar*>(sqlite3_column_name16(s, i))).remove(QLatin1Char('"')));
    const std::shared_ptr<const QStringList> columns = std::move(names);
    Rows out;
    for (;;) {
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) refuse(QStringLiteral("Unable to fetch row"), rc);
        QVariantList values;
        values.reserve(n);
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(s, i)) {
            case SQLITE_INTEGER:
                values.append(QVariant(qint64(sqlite3_column_int64(s, i))));
                break;
            case SQLITE_FLOAT:
                values.append(QVariant(sqlite3_column_double(s, i)));
                break;
            case SQLITE_NULL:
                values.append(QVariant(QMetaType::fromType<QString>()));
                break;
            case SQLITE_BLOB: {
                const char* bytes = static_cast<const char*>(sqlite3_column_blob(s, i));
                values.append(QVariant(QByteArray(bytes, sqlite3_column_bytes(s, i))));
                break;
            }
            default: {
                // A text of ASCII alone is taken as it is kept; any other is read as the driver
                // reads it, converted by SQLite (some 900 instructions a text, most of a row).
                const auto* utf8 = sqlite3_column_text(s, i);
                const int bytes = sqlite3_column_bytes(s, i);
                if (utf8 && std::all_of(utf8, utf8 + bytes, [](unsigned char b) { return b < 0x80; })) {
                    values.append(QVariant(QString::fromLatin1(reinterpret_cast<const char*>(utf8), bytes)));
                    break;
                }
                const QChar* text = static_cast<const QChar*>(sqlite3_column_text16(s, i));
                values.append(QVariant(QString(text, sqlite3_column_bytes16(s, i) / qsizetype(sizeof(QChar)))));
                break;
            }
            }
        }
        out.append(Row(columns, std::move(values)));
    }
    return out;
}

} // namespace db
