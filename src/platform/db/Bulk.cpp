#include "db/Bulk.h"

#include "AppError.h"
#include "Currency.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QMutex>

#include <cmath>

namespace db {

namespace {

QString quotedElement(const QString& text, bool json)
{
    QString out = QStringLiteral("\"");
    for (QChar ch : text) {
        if (ch == QLatin1Char('"') || ch == QLatin1Char('\\')) out += QLatin1Char('\\');
        if (json && ch.unicode() < 0x20) {
            out += QStringLiteral("\\u%1").arg(ch.unicode(), 4, 16, QLatin1Char('0'));
            continue;
        }
        out += ch;
    }
    return out + QLatin1Char('"');
}

// A value as the connection binds it: flags 0/1, dates as text, money as its decimal text.
QVariant plain(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return QVariant();
    switch (v.metaType().id()) {
    case QMetaType::Bool: return v.toBool() ? 1 : 0;
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default: break;
    }
    if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>().toString(4);
    return v;
}

bool isNumber(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// One element of a PostgreSQL array literal.
QString arrayElement(const QVariant& value)
{
    const QVariant v = plain(value);
    if (!v.isValid()) return QStringLiteral("NULL");
    if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float)
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    if (isNumber(v)) return QString::number(v.toLongLong());
    return quotedElement(v.toString(), false);
}

} // namespace

QString inList(const Dialect& d, const QString& column, const QString& param)
{
    return d.isSQLite() ? QStringLiteral("%1 IN (SELECT value FROM json_each(%2))").arg(column, param)
                        : QStringLiteral("%1 = ANY(CAST(%2 AS VARCHAR[]))").arg(column, param);
}

QString listTable(const Dialect& d, const QString& param, const QString& alias, const QString& column)
{
    return d.isSQLite() ? QStringLiteral("(SELECT value AS %3 FROM json_each(%1)) %2").arg(param, alias, column)
                        : QStringLiteral("unnest(CAST(%1 AS VARCHAR[])) AS %2(%3)").arg(param, alias, column);
}

QString listValue(const Dialect& d, const QStringList& texts)
{
    QStringList elements;
    elements.reserve(texts.size());
    for (const QString& t : texts) elements << quotedElement(t, d.isSQLite());
    return d.isSQLite() ? QLatin1Char('[') + elements.join(QLatin1Char(',')) + QLatin1Char(']')
                        : QLatin1Char('{') + elements.join(QLatin1Char(',')) + QLatin1Char('}');
}

// PostgreSQL: the type name of each column of a table (lower-case names), read once per database
// and table: a bulk statement casts its arrays to them.
namespace {
QMutex g_typesMutex;
QHash<QString, QHash<QString, QString>> g_types;
} // namespace

void forgetColumnTypes()
{
    QMutexLocker lock(&g_typesMutex);
    g_types.clear();
}

QHash<QString, QString> columnTypes(const Connection& c, const QString& table, bool refresh)
{
    QMutex& mutex = g_typesMutex;
    QHash<QString, QHash<QString, QString>>& known = g_types;
    const QString key = c.info().describe() + QLatin1Char('|') + table.toLower();
    {
        QMutexLocker lock(&mutex);
        const auto found = known.constFind(key);
        if (!refresh && found != known.constEnd()) return *found;
    }
    const bool qualified = table.contains(QLatin1Char('.'));
    Params params{{QStringLiteral("t"), table.section(QLatin1Char('.'), -1).toLower()}};
    if (qualified) params.insert(QStringLiteral("s"), table.section(QLatin1Char('.'), 0, 0).toLower());
    QHash<QString, QString> types;
    for (const Row& r : c.catalogueRows(QStringLiteral("SELECT column_name, udt_name FROM information_schema.columns "
                                              "WHERE table_schema = %1 AND table_name = :t")
                                   .arg(qualified ? QStringLiteral(":s") : QStringLiteral("current_schema()")),
                               params))
        types.insert(r.text(QStringLiteral("column_name")), r.text(QStringLiteral("udt_name")));
    if (!types.isEmpty()) {
        QMutexLocker lock(&mutex);
        known.insert(key, types);
    }
    return types;
}

int updateRows(const Connection& c, const QString& table, const QStringList& keys, const QStringList& columns,
               const QList<QVariantList>& rows)
{
    if (rows.isEmpty()) return 0;
    if (keys.isEmpty() || columns.isEmpty()) throw DbError(QStringLiteral("No keys or no columns to update."), table);
    checkedIdentifier(table);
    const QStringList all = keys + columns;
    for (const QString& col : all) checkedIdentifier(col);
    for (const QVariantList& row : rows)
        if (row.size() != all.size())
            throw DbError(QStringLiteral("A row for %1 holds %2 values for %3 keys and columns.").arg(table).arg(row.size()).arg(all.size()),
                          table);
    const QString target = table.section(QLatin1Char('.'), -1);
    if (rows.size() == 1 && c.dialect().isSQLite()) {
        // One row (a single item's stock, one document): a plain UPDATE, far less for SQLite to
        // prepare than the read of a JSON array; the values are bound as the JSON would give them.
        QStringList sets, matches;
        Params params;
        const QVariantList& row = rows.first();
        for (int i = 0; i < keys.size(); ++i) matches << QStringLiteral("%1 = :v%2").arg(keys.at(i)).arg(i);
        for (int i = 0; i < columns.size(); ++i) sets << QStringLiteral("%1 = :v%2").arg(columns.at(i)).arg(keys.size() + i);
        for (int i = 0; i < all.size(); ++i) {
            QVariant v = plain(row.at(i));
            // JSON writes a whole number without a fraction, which SQLite reads back as an integer.
            if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float) {
                const double d = v.toDouble();
                if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9007199254740992.0) v = qlonglong(d);
            }
            params.insert(QStringLiteral("v%1").arg(i), v);
        }
        return c.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(QStringLiteral(", ")), matches.join(QStringLiteral(" AND "))),
                      params);
    }
    QStringList sets, matches, names;
    for (int i = 0; i < all.size(); ++i) names << QStringLiteral("v%1").arg(i);
    for (int i = 0; i < keys.size(); ++i) matches << QStringLiteral("%1.%2 = V.%3").arg(target, keys.at(i), names.at(i));
    for (int i = 0; i < columns.size(); ++i) sets << QStringLiteral("%1 = V.%2").arg(columns.at(i), names.at(keys.size() + i));
    Params params;
    QString source;
    if (c.dialect().isSQLite()) {
        // One JSON array of rows, each an array of values.
        QStringList fields;
        for (int i = 0; i < all.size(); ++i) fields << QStringLiteral("json_extract(value, '$[%1]') AS %2").arg(i).arg(names.at(i));
        // The LIMIT keeps the rows a table of their own, read once, that leads the join so each row
        // finds its target by an index; flattened, a small target was scanned whole, the JSON read again per row.
        source = QStringLiteral("(SELECT %1 FROM json_each(:rows) LIMIT -1) AS V").arg(fields.join(QStringLiteral(", ")));
        QJsonArray list;
        for (const QVariantList& row : rows) {
            QJsonArray values;
            for (const QVariant& v : row) values.append(QJsonValue::fromVariant(plain(v)));
            list.append(values);
        }
        params.insert(QStringLiteral("rows"), QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
    } else {
        // One array per column, typed as the table's column.
        const QHash<QString, QString> types = columnTypes(c, table);
        QStringList arrays;
        for (int i = 0; i < all.size(); ++i) {
            const QString type = types.value(all.at(i).toLower());
            if (type.isEmpty()) throw DbError(QStringLiteral("%1 has no column %2.").arg(table, all.at(i)), table);
            arrays << QStringLiteral("CAST(:%1 AS %2[])").arg(names.at(i), checkedIdentifier(type));
            QStringList elements;
            elements.reserve(rows.size());
            for (const QVariantList& row : rows) elements << arrayElement(row.at(i));
            params.insert(names.at(i), QLatin1Char('{') + elements.join(QLatin1Char(',')) + QLatin1Char('}'));
        }
        source = QStringLiteral("unnest(%1) AS V(%2)").arg(arrays.join(QStringLiteral(", ")), names.join(QStringLiteral(", ")));
    }
    return c.exec(QStringLiteral("UPDATE %1 SET %2 FROM %3 WHERE %4")
                      .arg(table, sets.join(QStringLiteral(", ")), source, matches.join(QStringLiteral(" AND "))),
                  params);
}

} // namespace db
