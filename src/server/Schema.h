#pragma once
// The schema of the four databases, as numbered scripts built into the program.
#include "db/Connection.h"
#include "db/SchemaRunner.h"

namespace server {

QList<db::SchemaScript> schemaScripts();
// The version a database gets from this program.
int schemaVersion();
// Creates or upgrades the schema of an open database. Returns the number of scripts applied.
int ensureSchema(db::Connection& c);
// Refreshes the planner's statistics of every table of the four databases. Run after the schema
// is made and after bulk loads: neither engine gathers them on its own in time, and a plan made
// on missing statistics can pick the wrong index.
void updateStatistics(db::Connection& c);

} // namespace server
