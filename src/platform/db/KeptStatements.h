#pragma once
// Which statements a connection keeps prepared on SQLite.
#include <QString>

namespace db {

// Whether a statement's columns include "*" (SELECT *, A.*, RETURNING *): on SQLite such a
// statement is prepared for each run, never kept, and the files' catalogues are read before it (a
// product or COUNT(*) is kept as any other).
bool readsEveryColumn(const QString& sql);

} // namespace db
