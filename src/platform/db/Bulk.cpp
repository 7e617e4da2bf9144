#include "db/Bulk.h"

#include "AppError.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace db {

namespace {

// A text as an element of a JSON array.
QString jsonText(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (QChar ch : text) {
        if (ch == QLatin1Char('"') || ch == QLatin1Char('\\')) out += QLatin1Char('\\');
        if (ch.unicode() < 0x20) {
            out += QStringLiteral("\\u%1").arg(ch.unicode(), 4, 16, QLatin1Char('0'));
            continue;
        }
        out += ch;
    }
    return out + QLatin1Char('"');
}

// A value of a row as an element of the JSON array SQLite reads the rows from: the value as the
// connection binds it, and a null (a null text too) as a JSON null.
QJsonValue jsonValue(const QVariant& value)
{
    const QVariant v = boundValue(value, Engine::SQLite);
    if (!v.isValid() || v.isNull()) return QJsonValue::Null;
    if (v.metaType().id() == QMetaType::QString && v.toString().isNull()) return QJsonValue::Null;
    return QJsonValue::fromVariant(v);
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
    QString out;
    out += d.isSQLite() ? QLatin1Char('[') : QLatin1Char('{');
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (i > 0) out += QLatin1Char(',');
        if (d.isSQLite()) out += jsonText(texts.at(i));
        else appendArrayText(out, texts.at(i));
    }
    out += d.isSQLite() ? QLatin1Char(']') : QLatin1Char('}');
    return out;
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
            QVariant v = boundValue(row.at(i), Engine::SQLite);
            // JSON writes a whole number without a fraction, which SQLite reads back as an integer.
            if (!v.isNull() && (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float)) {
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
            for (const QVariant& v : row) values.append(jsonValue(v));
            list.append(values);
        }
        params.insert(QStringLiteral("rows"), QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
    } else {
        // One array per column, typed as the table's column.
        const QStringList types = c.columnTypes(table, all);
        QStringList arrays;
        for (int i = 0; i < all.size(); ++i) {
            arrays << QStringLiteral("CAST(:%1 AS %2[])").arg(names.at(i), types.at(i));
            params.insert(names.at(i), arrayLiteral(rows, i));
        }
        source = QStringLiteral("unnest(%1) AS V(%2)").arg(arrays.join(QStringLiteral(", ")), names.join(QStringLiteral(", ")));
    }
    return c.exec(QStringLiteral("UPDATE %1 SET %2 FROM %3 WHERE %4")
                      .arg(table, sets.join(QStringLiteral(", ")), source, matches.join(QStringLiteral(" AND "))),
                  params);
}

} // namespace db
