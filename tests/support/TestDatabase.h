#pragma once
// Fresh databases for tests: SQLite files in a temporary folder, or a PostgreSQL database of its
// own when INVENTORY_TEST_PG holds a libpq-style "host=... port=... user=..." text.
#include "db/Connection.h"

#include <functional>
#include <memory>
#include <utility>

namespace testsupport {

bool usingPostgres();
// A database with the whole schema and no rows. Each call gives an empty one; on PostgreSQL the
// process keeps one database and empties it between calls.
std::unique_ptr<db::Connection> freshDatabase();
// Another connection to the database of the last freshDatabase() (a second workstation).
std::unique_ptr<db::Connection> secondConnection();
// A test that changes the schema (drops a table or column) says so first: on PostgreSQL the next
// freshDatabase() then makes the process's database anew instead of emptying it.
void schemaWillChange();
// Closes what the process holds open (its database slot); the test main calls it at the end.
void releaseDatabases();
// Connection details of the last freshDatabase().
db::ConnectionInfo currentDatabaseInfo();

// Two workstations at once: each work runs in a transaction of its own on its own connection, the
// second beginning while the first still holds its transaction. Gives each one's result text, or
// "failed: " and its refusal.
using Work = std::function<QString(db::Connection&)>;
std::pair<QString, QString> atOnce(const Work& first, const Work& second);

} // namespace testsupport
