#pragma once
// The query window's statement: one statement that reads, run so that it cannot write.
#include "db/Connection.h"

// Runs one SELECT (or WITH ... SELECT) statement typed by an administrator and returns at most
// maxRows of its rows; *cut tells whether there were more. The statement runs in a transaction
// that is always rolled back, read-only on the server (PostgreSQL: SET TRANSACTION READ ONLY;
// SQLite: PRAGMA query_only). Anything else (no statement, several, another kind) raises
// AppError; a statement the server refuses raises DbError.
db::Rows sp_Inv_RunReadOnlyQuery(db::Connection& c, const QString& statement, int maxRows, bool* cut = nullptr);

// The statement without trailing blanks and semicolons, or an empty text when it is not one
// statement whose first keyword is SELECT or WITH.
QString singleReadStatement(const QString& statement);
