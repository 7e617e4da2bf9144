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
// reading. A text whose first keyword is not SELECT or WITH, or that names a function acting on
// other sessions, the server, its files or other databases (refusedFunction), is refused before
// it reaches the database; then runReadOnlyStatement runs it.
// Refusals raise AppError with the window's own sentence ("Only one SELECT statement is run
// here.", "<name> is not run here.", "Only the inventory's own tables are read here.", "Nothing is
// written here.", the timeout, the size cap, a database without the query role); a statement the
// engine finds wrong raises DbError (its engine text kept apart), busy when another workstation
// held the database too long.
db::Rows sp_Inv_RunReadOnlyQuery(db::Connection& c, const QString& statement, const ReadOnlyQueryLimits& limits,
                                 ReadOnlyQueryCut* cut = nullptr);

// The statement in the database's own sandbox, without the checks of its text. PostgreSQL: a
// transaction that is always rolled back, read-only, with a local statement timeout, as the query
// role (server::kQueryRole), the text alone over the extended protocol (one statement at most).
// SQLite: the connection read-only (query_only), the password file not read, no value longer than
// the byte budget (SQLITE_LIMIT_LENGTH), interrupted at the timeout; all undone afterwards.
db::Rows runReadOnlyStatement(db::Connection& c, const QString& statement, const ReadOnlyQueryLimits& limits,
                              ReadOnlyQueryCut* cut = nullptr);

// The statement without trailing blanks and semicolons, or an empty text when its first keyword is
// not SELECT or WITH.
QString singleReadStatement(const QString& statement);

// The first name in the text of a function the query window refuses (in any case, quoted or not,
// even inside a text, since some functions run a query given as text), or an empty text. A
// Unicode-escaped name (U&"...") is refused as such, since it could spell any of them.
QString refusedFunction(const QString& statement);
