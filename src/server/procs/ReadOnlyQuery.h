#pragma once
// The query window's statement: one statement that reads, run so that it cannot write.
#include "db/Connection.h"

// How much of a statement's result is read, and for how long it may run.
struct ReadOnlyQueryLimits {
    int maxRows = 10000;
    qint64 maxBytes = 64 * 1024 * 1024;   // the values as held in memory
    int timeoutMs = 60000;
};

// Why fewer rows came back than the statement has.
enum class ReadOnlyQueryCut { None, Rows, Bytes };

// Runs one SELECT (or WITH ... SELECT) statement typed by an administrator and returns its rows,
// at most limits.maxRows of them and no more than limits.maxBytes; *cut tells which limit ended the
// reading. The statement runs in a transaction that is always rolled back, read-only on the server
// (PostgreSQL: SET TRANSACTION READ ONLY and a statement timeout; SQLite: PRAGMA query_only and an
// interrupt at the timeout). On PostgreSQL it travels alone over the extended protocol, which runs
// one statement at most; SQLite's driver prepares one statement at most. A text whose first keyword
// is not SELECT or WITH, or that names a function acting on other sessions, the server, its files
// or other databases (refusedFunction), raises AppError; a statement the server refuses raises
// DbError.
db::Rows sp_Inv_RunReadOnlyQuery(db::Connection& c, const QString& statement, const ReadOnlyQueryLimits& limits,
                                 ReadOnlyQueryCut* cut = nullptr);

// The statement without trailing blanks and semicolons, or an empty text when its first keyword is
// not SELECT or WITH.
QString singleReadStatement(const QString& statement);

// The first name in the text of a function the query window refuses (in any case, quoted or not,
// even inside a text, since some functions run a query given as text), or an empty text. A
// Unicode-escaped name (U&"...") is refused as such, since it could spell any of them.
QString refusedFunction(const QString& statement);
