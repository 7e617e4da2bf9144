#pragma once
// The schema of the four databases, as numbered scripts built into the program.
#include "db/Connection.h"
#include "db/SchemaRunner.h"

namespace server {

QList<db::SchemaScript> schemaScripts();
// The version a database gets from this program: the number of its last script.
int schemaVersion();
// Creates or upgrades the schema of an open database (inventory-admin init and demo), and on
// PostgreSQL sets up the query window's role (ensureQueryRole). Returns the number of scripts
// applied. A database it must not write into (schemaRefusal) is refused before anything is
// written: DbError.
int ensureSchema(db::Connection& c);
// Why ensureSchema must leave this database alone: it is of a newer schema than this program's,
// or it holds tables but no schema version (not one of this program's databases). Empty when a
// new or older database may be brought up to date. Changes nothing.
QString schemaRefusal(db::Connection& c);
// Why the program cannot work on this database as it is: it is not one of this program's
// databases, or its schema version differs from this program's. Empty when the versions agree.
// Changes nothing.
QString schemaProblem(db::Connection& c);
// What the login does with the database it opened: it only checks it (schemaProblem) and never
// writes. Returns the text that refuses the login, or an empty text.
QString prepareForLogin(db::Connection& c);
// Makes the files of an embedded database readable by their owner only (the password file
// above all). Nothing on PostgreSQL.
void restrictDatabaseFiles(db::Connection& c);
// Refreshes the planner's statistics of every table of the four databases. Run after the schema
// is made and after bulk loads: neither engine gathers them on its own in time, and a plan made
// on missing statistics can pick the wrong index.
void updateStatistics(db::Connection& c);

} // namespace server
