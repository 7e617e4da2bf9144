#pragma once
// The PostgreSQL role the query window's statements run as, so that the database itself keeps
// them to reading the inventory's tables.
#include "db/Connection.h"

namespace server {

inline constexpr const char* kQueryRole = "inventory_query";

// Lets the role (made by the schema, script 45) SELECT every table of the inventory, build-file and
// fixed-asset schemas and nothing else (the password schema above all), takes back what it was
// given beyond that, and grants it to the workstation roles: the roles that log in and may write
// the user log. Run after every schema change (ensureSchema), so tables and workstation roles added
// since are covered. Nothing on SQLite. Raises AppError with what the database administrator has
// to do when the role is missing or the user may not grant it.
void ensureQueryRole(db::Connection& c);

} // namespace server
