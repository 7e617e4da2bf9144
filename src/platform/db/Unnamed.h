#pragma once
// PostgreSQL: a statement sent unnamed, its values bound, in one round trip: how a connection runs
// a statement the first time (Connection::runPrepared); the benchmark's bare side runs its own so.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

namespace db {

// How the rows of a statement sent unnamed come from the server: one at a time, as Qt's driver
// reads them (a read that may be long, or stopped part way), or all in one result, for a caller
// that keeps every row it reads.
enum class ReadRows { OneAtATime, Whole };

// The statement with its values bound by `bind` (by name or position), to execute unnamed in one
// round trip (libpq's extended protocol), its values typed as Qt's driver types them. Null when a
// value is of a type not sent so (bytes); such a statement is prepared as any other.
std::unique_ptr<QSqlQuery> unnamedStatement(const QSqlDatabase& d, const QString& sql, const std::function<void(QSqlQuery&)>& bind,
                                            ReadRows rows = ReadRows::OneAtATime);

// Whether the statement is one unnamedStatement made.
bool isUnnamed(const QSqlQuery& q);
// The current row of such a statement (after next() gave true) read straight from the server's
// texts: every value as value() gives it but a NUMERIC read as the exact decimal text, which comes
// as its double, its text put into `exact` (sized to the columns on the first) only where the
// double's shortest text is another decimal.
void readUnnamedRow(const QSqlQuery& q, QVariantList& values, QStringList& exact);

} // namespace db
