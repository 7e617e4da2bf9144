/*
 * Builds SQL that handles many values or rows in one call, with a form for SQLite and one for
 * PostgreSQL. A list of texts travels as a single bound parameter: listValue writes its value, and
 * inList or listTable writes the SQL that unpacks it, so both must be given the same dialect.
 * updateRows checks its names and row sizes first, then either runs one prepared UPDATE per row or
 * joins the table to arrays of values.
 */
#include "db/Bulk.h"

#include "AppError.h"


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

} // namespace

// Column and parameter go into the text as they stand, the parameter with its colon: Code and
// :codes give "Code IN (SELECT value FROM json_each(:codes))". An empty list matches no row.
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

// Give each key once: for a repeated key SQLite applies the rows in turn, while PostgreSQL's join
// uses just one of them.
int updateRows(const Connection& c, const QString& table, const QStringList& keys, const QStringList& columns,
               const QList<QVariantList>& rows)
{
    if (rows.isEmpty()) return 0;
    if (keys.isEmpty() || columns.isEmpty()) throw DbError(QStringLiteral("No keys or no columns to update."), table);
    // Names cannot be bound as values; they become part of the statement's text, hence the check.
    checkedIdentifier(table);
    const QStringList all = keys + columns;
    for (const QString& col : all) checkedIdentifier(col);
    // All rows are measured before any statement runs, so a row of the wrong size changes nothing.
    for (const QVariantList& row : rows)
        if (row.size() != all.size())
            throw DbError(QStringLiteral("A row for %1 holds %2 values for %3 keys and columns.").arg(table).arg(row.size()).arg(all.size()),
                          table);
    if (c.dialect().isSQLite()) {
        // One UPDATE prepared once and run for each row, each finding its row by the key's index:
        // less for SQLite than reading the rows from one JSON array. Whole numbers are bound as
        // integers, as SQLite's own reading of such a number gives them.
        QStringList sets, matches;
        for (const QString& col : columns) sets << col + QStringLiteral(" = ?");
        for (const QString& key : keys) matches << key + QStringLiteral(" = ?");
        QList<QVariantList> bound;
        bound.reserve(rows.size());
        // The placeholders of SET come before those of WHERE, so the keys move to the end: with
        // two keys, (k1, k2, a, b) is bound as (a, b, k1, k2).
        for (const QVariantList& row : rows) bound << row.mid(keys.size()) + row.mid(0, keys.size());
        return c.execEach(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(QStringLiteral(", ")), matches.join(QStringLiteral(" AND "))),
                          bound, Connection::WholeNumbers::AsIntegers);
    }
    // PostgreSQL: UPDATE ... FROM the rows unnested from one array per column, each typed as its
    // column of the table.
    const QString target = table.section(QLatin1Char('.'), -1);
    QStringList sets, matches, names, arrays;
    Params params;
    // Numbered as the values lie in a row, keys first: two keys and two columns give v0, v1 and
    // v2, v3.
    for (int i = 0; i < all.size(); ++i) {
        names << QStringLiteral("v%1").arg(i);
        arrays << columnArray(QLatin1Char(':') + names.at(i), table, all.at(i));
        params.insert(names.at(i), arrayLiteral(rows, i));
    }
    // The table goes by its last part here, so "S.T" is matched as T.
    for (int i = 0; i < keys.size(); ++i) matches << QStringLiteral("%1.%2 = V.%3").arg(target, keys.at(i), names.at(i));
    // PostgreSQL takes no table name before a column being set, so the left side stays bare.
    for (int i = 0; i < columns.size(); ++i) sets << QStringLiteral("%1 = V.%2").arg(columns.at(i), names.at(keys.size() + i));
    return c.exec(QStringLiteral("UPDATE %1 SET %2 FROM unnest(%3) AS V(%4) WHERE %5")
                      .arg(table, sets.join(QStringLiteral(", ")), arrays.join(QStringLiteral(", ")), names.join(QStringLiteral(", ")),
                           matches.join(QStringLiteral(" AND "))),
                  params);
}

} // namespace db
