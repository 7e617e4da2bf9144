#pragma once
// PostgreSQL: a statement sent unnamed, its values bound, in one round trip: how a connection runs
// a statement the first time (Connection::runPrepared); the benchmark's bare side runs its own so.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <functional>
#include <memory>

namespace db {

// The statement with its values bound by `bind` (by name or position), to execute unnamed in one
// round trip (libpq's extended protocol), its rows read as Qt's driver reads them. Null when a
// value is of a type not sent so (bytes); such a statement is prepared as any other.
std::unique_ptr<QSqlQuery> unnamedStatement(const QSqlDatabase& d, const QString& sql, const std::function<void(QSqlQuery&)>& bind);

} // namespace db
