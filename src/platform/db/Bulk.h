#pragma once
// Statements over many rows at once, beside Connection::insertRows (whose array literals and
// column types they share): a bulk update by key and bound lists of texts, each written for both
// engines.
#include "db/Connection.h"

#include <QStringList>

namespace db {

// "column is one of a bound list of texts"; the parameter takes listValue(d, texts).
QString inList(const Dialect& d, const QString& column, const QString& param);
// The bound value of such a list: an array literal on PostgreSQL, a JSON array on SQLite.
QString listValue(const Dialect& d, const QStringList& texts);
// The texts of such a bound list as a table `alias` of one column `column`, for a statement that
// reads something per text of the list.
QString listTable(const Dialect& d, const QString& param, const QString& alias, const QString& column);

// Sets columns of many rows of one table, each row found by its key columns: on PostgreSQL one
// UPDATE ... FROM the rows unnested from one bound array per column, on SQLite one UPDATE prepared
// once and run for each row. Every row holds the key values first, then one value per column set.
// The number of rows changed.
int updateRows(const Connection& c, const QString& table, const QStringList& keys, const QStringList& columns,
               const QList<QVariantList>& rows);

} // namespace db
