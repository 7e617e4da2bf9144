#pragma once
// The schema of the four databases, as numbered scripts built into the program.
#include "db/Connection.h"
#include "db/SchemaRunner.h"

namespace server {

QList<db::SchemaScript> schemaScripts();
// The version a database gets from this program: the number of its last script.
int schemaVersion();
// Creates or upgrades the schema of an open database (inventory-admin init, the demo, and the
// first use of a new embedded database), and on PostgreSQL sets up the query window's role
// (ensureQueryRole). Returns the number of scripts applied.
int ensureSchema(db::Connection& c);
// Why the program cannot work on this database as it is: its schema version differs from this
// program's. Empty when the versions agree. Changes nothing.
QString schemaProblem(db::Connection& c);
// What the login does with the database it opened: a new embedded database gets the schema;
// any other is only checked. Returns the text that refuses the login, or an empty text.
QString prepareForLogin(db::Connection& c);
// Makes the files of an embedded database readable by their owner only (the password file
// above all). Nothing on PostgreSQL.
void restrictDatabaseFiles(db::Connection& c);
// Refreshes the planner's statistics of every table of the four databases. Run after the schema
// is made and after bulk loads: neither engine gathers them on its own in time, and a plan made
// on missing statistics can pick the wrong index.
void updateStatistics(db::Connection& c);

} // namespace server
