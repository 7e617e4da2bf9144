// PostgreSQL: a statement run for the first time on a connection is sent unnamed, its values bound
// as parameters of libpq's extended protocol, in one round trip; Qt's driver would prepare it
// (PREPARE, a round trip of its own) and then execute it. Only a statement run again is prepared
// and kept (Connection::runPrepared). Each value is typed as the driver types it, so that a reader
// cannot tell the two apart; the rows come one at a time as the driver reads them, or, for a
// caller that keeps them all (Connection::rows), in one result, which libpq builds with far less
// work than a result a row.
#include "db/Unnamed.h"

#include "db/ConnectionParts.h"

#include <QDateTime>
#include <QLocale>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QVariant>
#include <libpq-fe.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace db {

namespace {

// The server's type numbers the driver types its values by.
enum : Oid {
    kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kRegProc = 24, kInt4 = 23, kXid = 28, kCid = 29, kFloat4 = 700, kFloat8 = 701,
    kAbsTime = 702, kRelTime = 703, kDate = 1082, kTime = 1083, kTimestamp = 1114, kTimestampTz = 1184, kTimeTz = 1266, kNumeric = 1700,
    kVoid = 2278,
};

// A column's type as Qt's driver gives it (the same table, "void" read as a whole number as it reads it).
QMetaType metaTypeOf(Oid type)
{
    switch (type) {
    case kBool: return QMetaType(QMetaType::Bool);
    case kInt8: return QMetaType(QMetaType::LongLong);
    case kInt2:
    case kInt4:
    case kVoid:
    case kRegProc:
    case kXid:
    case kCid: return QMetaType(QMetaType::Int);
    case kNumeric:
    case kFloat4:
    case kFloat8: return QMetaType(QMetaType::Double);
    case kAbsTime:
    case kRelTime:
    case kDate: return QMetaType(QMetaType::QDate);
    case kTime:
    case kTimeTz: return QMetaType(QMetaType::QTime);
    case kTimestamp:
    case kTimestampTz: return QMetaType(QMetaType::QDateTime);
    case kBytea: return QMetaType(QMetaType::QByteArray);
    default: return QMetaType(QMetaType::QString);
    }
}

PGconn* pgConnection(const QSqlDriver* driver)
{
    const QVariant handle = driver ? driver->handle() : QVariant();
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0)) return nullptr;
    return *static_cast<PGconn* const*>(handle.data());
}

// A value's text as a parameter: what the server reads for the type it gives the parameter, as it
// reads the value Qt's driver writes into an EXECUTE. False for a value sent otherwise (bytes).
bool parameterText(const QVariant& v, QByteArray& out, bool& null)
{
    null = !v.isValid() || v.isNull();
    if (null) return true;
    switch (v.metaType().id()) {
    case QMetaType::QString: {
        // A null text is bound as NULL, as the driver binds it.
        const QString& text = *static_cast<const QString*>(v.constData());
        null = text.isNull();
        out = text.toUtf8();
        return true;
    }
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Long:
    case QMetaType::LongLong: out = QByteArray::number(v.toLongLong()); return true;
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULong:
    case QMetaType::ULongLong: out = QByteArray::number(v.toULongLong()); return true;
    case QMetaType::Bool: out = v.toBool() ? "true" : "false"; return true;
    case QMetaType::Float:
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (std::isnan(d)) out = "NaN";
        else if (std::isinf(d)) out = d < 0 ? "-Infinity" : "Infinity";
        else out = QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
        return true;
    }
    case QMetaType::QDate: {
        // As the driver writes a date: its ISO text.
        const QDate d = v.toDate();
        null = d.isNull();
        if (!null) out = d.toString(Qt::ISODate).toLatin1();
        return true;
    }
    case QMetaType::QDateTime: {
        // As the driver writes a date and time: the instant with its offset, here in UTC (the
        // driver's session's time zone), so a column without a time zone takes the UTC time too.
        const QDateTime t = v.toDateTime();
        null = !t.isValid();
        if (!null) out = t.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1() + "+00";
        return true;
    }
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        null = !t.isValid();
        if (!null) out = t.toString(QStringLiteral("hh:mm:ss.zzz")).toLatin1();
        return true;
    }
    default: return false;
    }
}

class UnnamedResult final : public QSqlResult {
public:
    UnnamedResult(const QSqlDriver* driver, bool whole) : QSqlResult(driver), m_pg(pgConnection(driver)), m_whole(whole) {}
    ~UnnamedResult() override { cleanup(); }

    // Every value is one it sends as text.
    bool sendable() const
    {
        QByteArray text;
        bool null = false;
        for (const QVariant& v : boundValues())
            if (!parameterText(v, text, null)) return false;
        return m_pg != nullptr;
    }

protected:
    // Qt's own preparation reads the text for names (":name") to bind by, a character at a time;
    // a statement bound by position only (the many-row writes, whose texts run long) needs none of
    // it. A text is left to Qt wherever Qt might find a name: a colon outside single quotes, not
    // after another colon, before a letter, digit or underscore (Qt skips more quoted text).
    bool savePrepare(const QString& query) override
    {
        const QStringView text(query);
        bool quoted = false;
        for (qsizetype i = 0, n = text.size(); i < n; ++i) {
            const QChar c = text[i];
            if (c == u'\'') quoted = !quoted;
            else if (c == u':' && !quoted && (i == 0 || text[i - 1] != u':') && i + 1 < n
                     && (text[i + 1].isLetterOrNumber() || text[i + 1] == u'_'))
                return QSqlResult::savePrepare(query);
        }
        setQuery(query);
        return prepare(query);
    }

    bool prepare(const QString& query) override
    {
        // The placeholders come as "?" (the driver takes no names): numbered as the server numbers
        // them, the text between copied whole.
        m_sql.clear();
        m_sql.reserve(query.size() + 16);
        const QStringView text(query);
        int n = 0;
        QChar quote;
        qsizetype from = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (!quote.isNull()) {
                if (c == quote) quote = QChar();
            } else if (c == u'\'' || c == u'"' || c == u'`') {
                quote = c;
            } else if (c == u'?') {
                m_sql += text.mid(from, i - from);
                m_sql += QLatin1Char('$') + QString::number(++n);
                from = i + 1;
            }
        }
        m_sql += text.mid(from);
        return true;
    }

    bool exec() override
    {
        cleanup();
        const QVariantList values = boundValues();
        std::vector<QByteArray> texts(values.size());
        std::vector<const char*> pointers(values.size(), nullptr);
        for (qsizetype i = 0; i < values.size(); ++i) {
            bool null = false;
            if (!parameterText(values.at(i), texts[i], null)) return fail(QStringLiteral("Unable to bind value"));
            if (!null) pointers[i] = texts[i].constData();
        }
        // What Qt's driver left of a read in single-row mode is read past, as the driver would.
        while (PGresult* pending = PQgetResult(m_pg)) PQclear(pending);
        const QByteArray sql = m_sql.toUtf8();
        if (!PQsendQueryParams(m_pg, sql.constData(), int(values.size()), nullptr, pointers.data(), nullptr, nullptr, 0))
            return fail(QStringLiteral("Unable to send query"));
        m_sent = true;
        m_singleRows = !m_whole && isForwardOnly() && PQsetSingleRowMode(m_pg) == 1;
        m_result = PQgetResult(m_pg);
        return takeResult();
    }

    QVariant data(int i) override
    {
        if (!m_result || i < 0 || i >= int(m_types.size())) return QVariant();
        return value(m_singleRows ? 0 : at(), i);
    }

public:
    // The current row's values as data() gives them, but a NUMERIC's: its double, with its text in
    // `exact` (sized to the columns on the first) where the double's shortest text is another
    // decimal, as Connection keeps every row it reads.
    void readRow(QVariantList& values, QStringList& exact) const
    {
        const int row = m_singleRows ? 0 : at();
        const int n = int(m_types.size());
        values.reserve(n);
        for (int i = 0; i < n; ++i) {
            if (m_types[i] != kNumeric || numericalPrecisionPolicy() != QSql::HighPrecision || PQgetisnull(m_result, row, i)) {
                values.append(value(row, i));
                continue;
            }
            const char* val = PQgetvalue(m_result, row, i);
            const qsizetype length = PQgetlength(m_result, row, i);
            bool keepText = false;
            values.append(numericValue(val, length, keepText));
            if (keepText) {
                if (exact.isEmpty()) exact.resize(n);
                exact[i] = QString::fromLatin1(val, length);
            }
        }
    }

protected:
    // A value of the result's row as Qt's driver gives it.
    QVariant value(int row, int i) const
    {
        const Oid type = m_types[i];
        const QMetaType meta = m_metas[i];
        if (PQgetisnull(m_result, row, i)) return QVariant(meta, nullptr);
        const char* val = PQgetvalue(m_result, row, i);
        switch (meta.id()) {
        case QMetaType::Bool: return QVariant(val[0] == 't');
        case QMetaType::QString: return QString::fromUtf8(val, PQgetlength(m_result, row, i));
        case QMetaType::LongLong:
            if (val[0] == '-') return QByteArray::fromRawData(val, qstrlen(val)).toLongLong();
            return QByteArray::fromRawData(val, qstrlen(val)).toULongLong();
        case QMetaType::Int: return std::atoi(val);
        case QMetaType::Double: {
            if (type == kNumeric && numericalPrecisionPolicy() == QSql::HighPrecision) return QString::fromLatin1(val);
            const int length = PQgetlength(m_result, row, i);
            bool ok = false;
            double d = 0;
            // A plain decimal (as the server writes most numbers) read directly, to the same double.
            if (const std::optional<PlainDecimal> plain = plainDecimal(val, length)) {
                ok = true;
                d = plain->value;
            } else {
                d = QByteArray::fromRawData(val, length).toDouble(&ok);
            }
            if (!ok) {
                if (qstricmp(val, "NaN") == 0) d = qQNaN();
                else if (qstricmp(val, "Infinity") == 0) d = qInf();
                else if (qstricmp(val, "-Infinity") == 0) d = -qInf();
                else return QVariant();
            }
            if (type == kNumeric) {
                if (numericalPrecisionPolicy() == QSql::LowPrecisionInt64) return QVariant(qlonglong(d));
                if (numericalPrecisionPolicy() == QSql::LowPrecisionInt32) return QVariant(int(d));
            }
            return d;
        }
        case QMetaType::QDate: {
            // A day as the server writes it in ISO style ("2026-12-17") read directly; any other
            // form (a year of five digits, BC, infinity) as Qt reads it.
            if (const int length = PQgetlength(m_result, row, i); length == 10)
                if (const QDate day = storedDay(val, length); day.isValid()) return day;
            return QDate::fromString(QString::fromLatin1(val), Qt::ISODate);
        }
        case QMetaType::QTime: return QTime::fromString(QString::fromLatin1(val), Qt::ISODate);
        case QMetaType::QDateTime: {
            QString text = QString::fromLatin1(val);
            // An offset of whole hours ("+02") is written with its minutes for the parser.
            if (text.size() >= 3 && (text.at(text.size() - 3) == u'+' || text.at(text.size() - 3) == u'-')) text += QStringLiteral(":00");
            return QDateTime::fromString(text, Qt::ISODate).toLocalTime();
        }
        case QMetaType::QByteArray: {
            size_t length = 0;
            unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(val), &length);
            const QByteArray out(reinterpret_cast<const char*>(bytes), qsizetype(length));
            PQfreemem(bytes);
            return out;
        }
        default: return QVariant();
        }
    }

    bool isNull(int i) override { return !m_result || PQgetisnull(m_result, m_singleRows ? 0 : at(), i); }

    bool fetch(int i) override
    {
        if (!isActive() || i < 0) return false;
        if (at() == i) return true;
        if (m_singleRows) {
            if (i < at()) return false;
            bool ok = true;
            while (ok && i > at()) ok = fetchNext();
            return ok;
        }
        if (i >= PQntuples(m_result)) return false;
        setAt(i);
        return true;
    }

    bool fetchFirst() override
    {
        if (!isActive()) return false;
        if (at() == 0) return true;
        if (m_singleRows) {
            if (at() == QSql::BeforeFirstRow && m_result && PQntuples(m_result) > 0) {
                setAt(0);
                return true;
            }
            return false;
        }
        return fetch(0);
    }

    bool fetchNext() override
    {
        if (!isActive()) return false;
        const int row = at();
        if (row == QSql::BeforeFirstRow) return fetchFirst();
        if (row == QSql::AfterLastRow) return false;
        if (!m_singleRows) {
            if (row + 1 >= PQntuples(m_result)) return false;
            setAt(row + 1);
            return true;
        }
        if (!m_more) return false;
        PQclear(m_result);
        m_result = PQgetResult(m_pg);
        const ExecStatusType status = m_result ? PQresultStatus(m_result) : PGRES_FATAL_ERROR;
        if (status == PGRES_SINGLE_TUPLE) {
            setAt(row + 1);
            return true;
        }
        m_more = false;
        if (status != PGRES_TUPLES_OK) {
            setLastError(error(QStringLiteral("Unable to get result")));
            drain();
        }
        return false;
    }

    bool fetchLast() override
    {
        if (!isActive()) return false;
        if (!m_singleRows) return fetch(PQntuples(m_result) - 1);
        int i = at();
        if (i == QSql::AfterLastRow) return false;
        if (i == QSql::BeforeFirstRow) i = 0;
        while (fetchNext()) ++i;
        setAt(i);
        return true;
    }

    bool reset(const QString&) override { return false; }   // every statement here is prepared and bound
    int size() override { return m_result && !m_singleRows && isSelect() ? PQntuples(m_result) : -1; }

    int numRowsAffected() override
    {
        if (!m_result) return -1;
        const char* tuples = PQcmdTuples(m_result);
        return QByteArray::fromRawData(tuples, qstrlen(tuples)).toInt();
    }

    QSqlRecord record() const override
    {
        QSqlRecord out;
        if (!isActive() || !isSelect() || !m_result) return out;
        for (int i = 0, n = PQnfields(m_result); i < n; ++i) {
            QSqlField f(QString::fromUtf8(PQfname(m_result, i)), metaTypeOf(PQftype(m_result, i)));
            out.append(f);
        }
        return out;
    }

    QVariant handle() const override { return QVariant(); }

    void detachFromResultSet() override { cleanup(); }

private:
    QSqlError error(const QString& what) const
    {
        QString message = QString::fromUtf8(PQerrorMessage(m_pg));
        QString code;
        if (m_result) {
            code = QString::fromLatin1(PQresultErrorField(m_result, PG_DIAG_SQLSTATE));
            message += QStringLiteral("(%1)").arg(code);
        }
        return QSqlError(QStringLiteral("QPSQL: ") + what, message, QSqlError::StatementError, code);
    }

    // The failure told; what is left of the statement's results is read past, so that the next
    // statement on the connection (a rollback) finds it free.
    bool fail(const QString& what)
    {
        setLastError(error(what));
        drain();
        setActive(false);
        return false;
    }

    void drain()
    {
        if (m_result) PQclear(m_result);
        m_result = nullptr;
        if (m_sent && m_pg)
            while (PGresult* rest = PQgetResult(m_pg)) PQclear(rest);
        m_sent = false;
        m_more = false;
    }

    bool takeResult()
    {
        const ExecStatusType status = m_result ? PQresultStatus(m_result) : PGRES_FATAL_ERROR;
        switch (status) {
        case PGRES_TUPLES_OK:
        case PGRES_SINGLE_TUPLE:
            // The columns' types, the same in every row's result.
            m_types.clear();
            m_metas.clear();
            for (int i = 0, n = PQnfields(m_result); i < n; ++i) {
                m_types.push_back(PQftype(m_result, i));
                m_metas.push_back(metaTypeOf(m_types.back()));
            }
            setSelect(true);
            setActive(true);
            m_more = status == PGRES_SINGLE_TUPLE;
            return true;
        case PGRES_COMMAND_OK:
            setSelect(false);
            setActive(true);
            return true;
        default:
            setSelect(false);
            return fail(QStringLiteral("Unable to create query"));
        }
    }

    // The rest of the statement's results read and let go, so the connection is free again.
    void cleanup()
    {
        drain();
        m_types.clear();
        m_metas.clear();
        setAt(QSql::BeforeFirstRow);
        setActive(false);
    }

    PGconn* m_pg;
    bool m_whole;   // the rows in one result, not one a row
    std::vector<Oid> m_types;
    std::vector<QMetaType> m_metas;
    QString m_sql;
    PGresult* m_result = nullptr;
    bool m_sent = false;
    bool m_singleRows = false;
    bool m_more = false;
};

} // namespace

std::unique_ptr<QSqlQuery> unnamedStatement(const QSqlDatabase& d, const QString& sql, const std::function<void(QSqlQuery&)>& bind, ReadRows rows)
{
    auto* result = new UnnamedResult(d.driver(), rows == ReadRows::Whole);
    auto q = std::make_unique<QSqlQuery>(result);
    q->setForwardOnly(true);
    q->setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q->prepare(sql)) return nullptr;
    bind(*q);
    if (!result->sendable()) return nullptr;
    return q;
}

bool isUnnamed(const QSqlQuery& q)
{
    return dynamic_cast<const UnnamedResult*>(q.result()) != nullptr;
}

void readUnnamedRow(const QSqlQuery& q, QVariantList& values, QStringList& exact)
{
    static_cast<const UnnamedResult*>(q.result())->readRow(values, exact);
}

} // namespace db
