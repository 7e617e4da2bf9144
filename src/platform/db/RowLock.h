#pragma once
// Row locks of a writer that decides on what it read.
#include "db/Dialect.h"

namespace db {

// The clause ending a SELECT that locks the rows it reads until the transaction ends: another
// writer of those rows waits, and then reads what this one left (PostgreSQL " FOR UPDATE"; SQLite:
// nothing, its write transaction already holds the whole database).
inline QString forUpdate(const Dialect& d)
{
    return d.isSQLite() ? QString() : QStringLiteral(" FOR UPDATE");
}

} // namespace db
