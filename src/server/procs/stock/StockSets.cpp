// The many-row writes of the stock service: a document's card rows and stock rows written as
// sets, each table once, by statements kept per connection.
#include "server/procs/stock/StockDocument.h"

#include "AppError.h"
#include "db/BuiltTexts.h"
#include "db/Bulk.h"

#include <QHash>
#include <functional>

namespace stock {

namespace {

// SQLite's bound-parameter limit since 3.32 (UPDATE ... FROM, which these statements use, needs
// 3.33). A set is written in statements of 16 rows, the rest one row a statement: two shapes a
// table, each prepared once per connection whatever the documents' lengths. Larger statements
// run no faster and take longer to prepare (a 256-row card INSERT holds 5,120 marks): a posting
// of a few hundred lines on a connection just opened paid more for them than it saved.
constexpr int kSqliteParameters = 32766;
constexpr int kRowsPerStatement = 16;

int rowsPerStatement(qsizetype left, qsizetype width)
{
    const qsizetype most = std::min<qsizetype>(kRowsPerStatement, std::max<qsizetype>(1, kSqliteParameters / std::max<qsizetype>(1, width)));
    return left >= most ? int(most) : 1;
}

// "(?, ?), (?, ?)": `rows` rows of `width` marks.
QString valueMarks(int rows, qsizetype width)
{
    const QString row = QLatin1Char('(') + QStringList(width, QStringLiteral("?")).join(QStringLiteral(", ")) + QLatin1Char(')');
    return QStringList(rows, row).join(QStringLiteral(", "));
}

// Refuses a row of another width than the columns written.
void checkWidths(const QString& table, const QList<QVariantList>& rows, qsizetype width)
{
    for (const QVariantList& row : rows)
        if (row.size() != width)
            throw DbError(QStringLiteral("A row for %1 holds %2 values for %3 columns.").arg(table).arg(row.size()).arg(width), table);
}

// Runs `sql(n)` for the rows in statements of several rows each, their values in one flat list.
void bySets(db::Connection& c, const QString& table, qsizetype width, const QList<QVariantList>& rows,
            const std::function<QString(int)>& sql, db::Connection::WholeNumbers whole)
{
    checkWidths(table, rows, width);
    for (qsizetype at = 0; at < rows.size();) {
        const int n = rowsPerStatement(rows.size() - at, width);
        QVariantList flat;
        flat.reserve(n * width);
        for (qsizetype i = at; i < at + n; ++i) flat += rows.at(i);
        c.execEach(sql(n), {flat}, whole);
        at += n;
    }
}

// PostgreSQL: a document of up to this many rows inserts and updates them from a VALUES list,
// whose length the server's kept plan knows: rows unnested from bound arrays are planned afresh
// at every run, which costs a document of a few rows more than its writes.
constexpr int kValuesRows = 16;

// PostgreSQL: `rows` rows of named marks for the table's `columns`, "(...), (...)", the first row
// typed as the columns (the others take its types); the marks' names are added to `names`.
QString typedValues(const QString& table, const QStringList& columns, int rows, QStringList& names)
{
    QStringList lists;
    for (int r = 0; r < rows; ++r) {
        QStringList cells;
        for (int i = 0; i < columns.size(); ++i) {
            names << QStringLiteral("r%1_%2").arg(r).arg(i);
            cells << (r == 0 ? QStringLiteral("COALESCE(:%1, (NULL::%2).%3)").arg(names.last(), table, columns.at(i))
                             : QLatin1Char(':') + names.last());
        }
        lists << QLatin1Char('(') + cells.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    return lists.join(QStringLiteral(", "));
}

// Binds the rows' values, in order, to the marks' names.
db::Params valuesParams(const QStringList& names, const QList<QVariantList>& rows)
{
    db::Params params;
    int at = 0;
    for (const QVariantList& row : rows)
        for (const QVariant& value : row) params.insert(names.at(at++), value);
    return params;
}

// PostgreSQL: an insert of a few rows as a VALUES list, and its values' names.
struct InsertText {
    QString table;
    QStringList columns;
    int rows = 0;
    QString sql;
    QStringList names;
};

const InsertText& keptInsertText(const QString& table, const QStringList& columns, int rows, const QString& head)
{
    static thread_local QList<InsertText> kept;
    return db::builtText(
        kept, [&](const InsertText& t) { return t.rows == rows && t.table == table && t.columns == columns; },
        [&] {
            InsertText t{table, columns, rows, {}, {}};
            t.sql = head + typedValues(table, columns, rows, t.names);
            return t;
        });
}

} // namespace

void insertSet(db::Connection& c, const QString& table, const QStringList& columns, const QList<QVariantList>& rows)
{
    if (rows.isEmpty()) return;
    if (!c.dialect().isSQLite() && rows.size() > kValuesRows) {
        c.insertRows(table, columns, rows);
        return;
    }
    for (const QString& col : columns) db::checkedIdentifier(col);
    const QString head = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(db::checkedIdentifier(table), columns.join(QStringLiteral(", ")));
    if (!c.dialect().isSQLite()) {
        checkWidths(table, rows, columns.size());
        const InsertText& text = keptInsertText(table, columns, int(rows.size()), head);
        c.exec(text.sql, valuesParams(text.names, rows));
        return;
    }
    bySets(c, table, columns.size(), rows, [&](int n) { return head + valueMarks(n, columns.size()); }, db::Connection::WholeNumbers::AsGiven);
}

namespace {

// A set update's SET list and key match over V's columns: column1, column2, ... (SQLite's names
// for a VALUES list), v0, v1, ... on PostgreSQL; each row found by its key. The names checked.
struct UpdateText {
    QString table;
    QStringList keys, columns, unlessNull;
    QString set, match;
    QStringList names;   // PostgreSQL: V's columns, each bound as one array
    QString unnested;    // PostgreSQL: the whole statement
    // PostgreSQL: the statement of a few rows as a VALUES list, and its values' names, by the
    // number of rows.
    struct Values {
        QString sql;
        QStringList names;
    };
    QHash<int, Values> values;
};

const UpdateText::Values& valuesText(UpdateText& t, int rows)
{
    if (const auto it = t.values.constFind(rows); it != t.values.constEnd()) return *it;
    UpdateText::Values v;
    const QString values = typedValues(t.table, t.keys + t.columns, rows, v.names);
    v.sql = QStringLiteral("UPDATE %1 SET %2 FROM (VALUES %3) AS V(%4) WHERE %5")
                .arg(t.table, t.set, values, t.names.join(QStringLiteral(", ")), t.match);
    return *t.values.insert(rows, v);
}

UpdateText updateText(const QString& table, const QStringList& keys, const QStringList& columns, const QStringList& unlessNull, bool lite)
{
    db::checkedIdentifier(table);
    UpdateText t{table, keys, columns, unlessNull, {}, {}, {}, {}, {}};
    const QString target = table.section(QLatin1Char('.'), -1);
    const auto name = [&](int i) { return lite ? QStringLiteral("column%1").arg(i + 1) : QStringLiteral("v%1").arg(i); };
    QStringList sets, matches;
    for (int i = 0; i < keys.size(); ++i) matches << QStringLiteral("%1.%2 = V.%3").arg(target, db::checkedIdentifier(keys.at(i)), name(i));
    for (int i = 0; i < columns.size(); ++i) {
        const QString& column = db::checkedIdentifier(columns.at(i));
        const QString value = QStringLiteral("V.") + name(int(keys.size()) + i);
        sets << QStringLiteral("%1 = %2").arg(column, unlessNull.contains(column) ? QStringLiteral("COALESCE(%1, %2.%3)").arg(value, target, column) : value);
    }
    t.set = sets.join(QStringLiteral(", "));
    t.match = matches.join(QStringLiteral(" AND "));
    if (!lite) {
        // One UPDATE ... FROM the rows unnested from one array per column, each typed as its column.
        const QStringList all = keys + columns;
        QStringList arrays;
        for (int i = 0; i < all.size(); ++i) {
            t.names << name(i);
            arrays << db::columnArray(QLatin1Char(':') + t.names.at(i), table, all.at(i));
        }
        t.unnested = QStringLiteral("UPDATE %1 SET %2 FROM unnest(%3) AS V(%4) WHERE %5")
                         .arg(table, t.set, arrays.join(QStringLiteral(", ")), t.names.join(QStringLiteral(", ")), t.match);
    }
    return t;
}

// The statements of each table, keys and columns, built once per thread and engine: a posting
// updates its stock rows by the same few lists again and again.
UpdateText& keptUpdateText(const QString& table, const QStringList& keys, const QStringList& columns, const QStringList& unlessNull, bool lite)
{
    static thread_local QList<UpdateText> kept[2];
    return db::builtText(
        kept[lite ? 1 : 0],
        [&](const UpdateText& t) { return t.table == table && t.keys == keys && t.columns == columns && t.unlessNull == unlessNull; },
        [&] { return updateText(table, keys, columns, unlessNull, lite); });
}

} // namespace

void updateSet(db::Connection& c, const QString& table, const QStringList& keys, const QStringList& columns, const QList<QVariantList>& rows,
               const QStringList& unlessNull)
{
    if (rows.isEmpty()) return;
    if (!c.dialect().isSQLite() && unlessNull.isEmpty() && rows.size() > kValuesRows) {
        db::updateRows(c, table, keys, columns, rows);
        return;
    }
    if (keys.isEmpty() || columns.isEmpty()) throw DbError(QStringLiteral("No keys or no columns to update."), table);
    const bool lite = c.dialect().isSQLite();
    const qsizetype width = keys.size() + columns.size();
    if (!lite) {
        UpdateText& text = keptUpdateText(table, keys, columns, unlessNull, false);
        checkWidths(table, rows, width);
        if (rows.size() <= kValuesRows) {
            const UpdateText::Values& values = valuesText(text, int(rows.size()));
            c.exec(values.sql, valuesParams(values.names, rows));
            return;
        }
        db::Params params;
        for (int i = 0; i < text.names.size(); ++i) params.insert(text.names.at(i), db::arrayLiteral(rows, i));
        c.exec(text.unnested, params);
        return;
    }
    const UpdateText& text = keptUpdateText(table, keys, columns, unlessNull, true);
    const QString &set = text.set, &match = text.match;
    // Whole numbers bound as integers, as SQLite's own reading of such a number gives them.
    bySets(
        c, table, width, rows,
        [&](int n) { return QStringLiteral("UPDATE %1 SET %2 FROM (VALUES %3) AS V WHERE %4").arg(table, set, valueMarks(n, width), match); },
        db::Connection::WholeNumbers::AsIntegers);
}

void upsertSet(db::Connection& c, const QString& table, const QStringList& keys, const QStringList& columns, const QStringList& updated,
               const QStringList& updatedUnlessNull, const QList<QVariantList>& rows)
{
    if (rows.isEmpty()) return;
    if (keys.isEmpty() || columns.isEmpty()) throw DbError(QStringLiteral("No keys or no columns to write."), table);
    db::checkedIdentifier(table);
    for (const QString& col : keys + columns) db::checkedIdentifier(col);
    for (const QString& col : updated + updatedUnlessNull)
        if (!columns.contains(col)) throw DbError(QStringLiteral("The column %1 to update is not among those written.").arg(col), table);
    const QString target = table.section(QLatin1Char('.'), -1);
    const bool lite = c.dialect().isSQLite();
    // The row's values as the conflict's "excluded" row holds them.
    const QString excluded = lite ? QStringLiteral("excluded") : QStringLiteral("EXCLUDED");
    QStringList sets;
    for (const QString& col : updated) sets << QStringLiteral("%1 = %2.%1").arg(col, excluded);
    for (const QString& col : updatedUnlessNull) sets << QStringLiteral("%1 = COALESCE(%2.%1, %3.%1)").arg(col, excluded, target);
    const QString conflict = QStringLiteral(" ON CONFLICT (%1) DO %2")
                                 .arg(keys.join(QStringLiteral(", ")),
                                      sets.isEmpty() ? QStringLiteral("NOTHING") : QStringLiteral("UPDATE SET ") + sets.join(QStringLiteral(", ")));
    const QString head = QStringLiteral("INSERT INTO %1 (%2) ").arg(table, columns.join(QStringLiteral(", ")));
    if (!lite) {
        // One statement over the rows unnested from one array per column, each typed as its column.
        checkWidths(table, rows, columns.size());
        QStringList names, arrays;
        db::Params params;
        for (int i = 0; i < columns.size(); ++i) {
            names << QStringLiteral("v%1").arg(i);
            arrays << db::columnArray(QLatin1Char(':') + names.at(i), table, columns.at(i));
            params.insert(names.at(i), db::arrayLiteral(rows, i));
        }
        c.exec(head + QStringLiteral("SELECT * FROM unnest(%1)").arg(arrays.join(QStringLiteral(", "))) + conflict, params);
        return;
    }
    bySets(c, table, columns.size(), rows, [&](int n) { return head + QStringLiteral("VALUES ") + valueMarks(n, columns.size()) + conflict; },
           db::Connection::WholeNumbers::AsIntegers);
}

} // namespace stock
