#pragma once
// The program's one facade over a Qt SQL connection. Every value is bound by name (:name);
// table and column names come only from constants in the code.
//
// Four logical databases live behind one connection: INVENTORY (the default), PASSWORD,
// BUILD_FILE and FixedAsset. Statements name the others' tables with the database as qualifier
// (PASSWORD.tbPasswordMain): on SQLite they are files attached under those names, on PostgreSQL
// schemas of one database (unquoted names fold to lower case, so the same text serves both).
#include "AppError.h"
#include "db/Dialect.h"
#include "db/Row.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <exception>

class QSqlError;
class QSqlQuery;

struct sqlite3;
struct sqlite3_stmt;

namespace db {

class Table;

using Params = QVariantMap;   // keys without the leading colon

// Told the number of rows read so far after each chunk of a long read (Connection::rows); false
// stops the read, which then raises ReadStopped.
using ReadProgress = std::function<bool(qsizetype read)>;

// A read stopped by its ReadProgress (the user cancelled it): nothing of it is returned.
class ReadStopped : public std::exception {
public:
    const char* what() const noexcept override { return "read stopped"; }
};

struct ConnectionInfo {
    Engine engine = Engine::SQLite;
    // SQLite: the INVENTORY file; the other three lie beside it (password.db, build_file.db, fixedasset.db).
    QString path;
    // PostgreSQL
    QString host;
    int port = 5432;
    QString database;
    QString user;
    QString password;   // never stored; empty lets libpq read its password file

    QString describe() const;   // for status bars and messages; never holds the password
};

// How a connection opens an embedded database. PostgreSQL never makes a database on connecting;
// ReadOnly makes its session read-only there.
enum class OpenMode {
    Create,     // missing files are made (a new database: inventory-admin init and demo, tests)
    Existing,   // the four files must be there, the main one not empty; opened for reading and writing
    ReadOnly,   // the same, opened for reading only: nothing is written, nothing is made
};

// The files of an embedded database: the INVENTORY file first, then PASSWORD, BUILD_FILE and
// FixedAsset beside it. Empty for PostgreSQL and an in-memory database.
QStringList sqliteFiles(const ConnectionInfo& info);

// What keeps an embedded database's files from being opened as an existing database, looked at
// before anything opens them, in the order of sqliteFiles: a missing file, an empty main file (none
// of ours is; SQLite would take it for a new database and write into it; an attached file is empty
// while it holds no tables), or a file that does not begin as an SQLite database does.
struct FileProblem {
    enum class Kind { None, Missing, Empty, NotADatabase };
    Kind kind = Kind::None;
    QString file;
    explicit operator bool() const { return kind != Kind::None; }
};
FileProblem sqliteFileProblem(const ConnectionInfo& info);

class Transaction;
class AutocommitScope;

class Connection {
public:
    explicit Connection(const ConnectionInfo& info);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens the connection (and attaches the other databases on SQLite). Throws DbError; with
    // Existing or ReadOnly, a missing or empty file is refused before anything opens it.
    void open(OpenMode mode = OpenMode::Create);
    // Opens it with a login that has worked before (the program's own after a loss, a worker's
    // beside it): on PostgreSQL a failure says that the server at host:port cannot be reached
    // (DbError::Cause::Unreachable) and leaves the connection closed for the next try. An embedded
    // database is opened as an existing one (read-only when it was so opened): no file is made.
    void reopen();
    bool isOpen() const;
    void close();
    // PostgreSQL: the session with the server ended under a statement (a restart, a session ended
    // by the administrator, a cut network). The transaction it held is gone with it: every
    // statement, commit and savepoint of it raises DbError::Cause::Lost until its levels are
    // closed, and the next statement or transaction begun outside any level reopens the
    // connection with the same login, its kept statements forgotten.
    bool lost() const { return m_lost; }

    Engine engine() const { return m_info.engine; }
    const Dialect& dialect() const { return m_dialect; }
    const ConnectionInfo& info() const { return m_info; }
    QSqlDatabase qt() const;

    // Reads every row of a statement into memory. With a progress, the rows are read a chunk at a
    // time and the progress is told after each chunk; when it says stop, ReadStopped is raised.
    Rows rows(const QString& sql, const Params& params = {}, const ReadProgress& progress = {}) const;
    // Rows a chunk of a read with progress holds; tests make it small.
    static int readChunkRows;
    // Every row of a long list whose statement is planned for its values at every run: on
    // PostgreSQL sent unnamed each time, never prepared and kept, its rows in one result read
    // straight from the server's texts (a kept statement's rows come through the driver a result
    // a row, the server waiting on the reader); on SQLite as rows().
    Rows rowsPlannedEachRun(const QString& sql, const Params& params = {}) const;
    // Every row of a read as rows() gives it; on SQLite stepped on the handle itself, the statement
    // prepared there and kept as the many-row writes' are (execEach): each value as Qt's driver
    // gives it (an integer as a 64-bit integer, a real as a double, a text, a blob as bytes, a NULL
    // as a null text), where the driver costs some 1,100 instructions a value. For the long reads
    // of a posting under its locks; a statement reading "*", and PostgreSQL, go through rows().
    Rows rowsOnHandle(const QString& sql, const Params& params = {}) const;
    // The same kept by column: the values as rows() gives them, packed (long lists).
    Table table(const QString& sql, const Params& params = {}) const;
    // The rows one at a time as they are read, none kept: for a long read whose rows are used as
    // they come. Until the last one is used no other statement may run on the connection (see
    // reading()).
    void eachRow(const QString& sql, const Params& params, const std::function<void(const Row&)>& use) const;
    // The first row, or nothing.
    std::optional<Row> row(const QString& sql, const Params& params = {}) const;
    // The first column of the first row; an invalid QVariant when there is no row.
    QVariant value(const QString& sql, const Params& params = {}) const;
    // Executes a statement that returns no rows; the number of rows it changed.
    int exec(const QString& sql, const Params& params = {}) const;
    // Inserts many rows into one table with few round trips (bulk loads): on PostgreSQL one array
    // per column unnested by the server, on SQLite one prepared statement run per row. Every row
    // holds one value per column, bound like the values of exec().
    void insertRows(const QString& table, const QStringList& columns, const QList<QVariantList>& rows) const;
    // Runs one statement with positional values ("?") once for each row, prepared once (SQLite's
    // way of writing many rows; on PostgreSQL one round trip a row). Each row holds one value per
    // "?", bound like the values of exec(); with WholeNumbers::AsIntegers a whole double (or float)
    // is bound as an integer (how SQLite reads such a number back, so a text key or column
    // compares and keeps it as "3", not "3.0"). The number of rows changed.
    enum class WholeNumbers { AsGiven, AsIntegers };
    int execEach(const QString& sql, const QList<QVariantList>& rows, WholeNumbers whole = WholeNumbers::AsGiven) const;
    // Runs a script of statements separated by ";" at line ends (schema files). No parameters.
    void execScript(const QString& script) const;

    // Transactions are begun, committed and rolled back through db::Transaction only.
    int transactionDepth() const { return int(m_levels.size()); }
    // Rolls back every open level and forgets them; used by the error guard of an action that
    // began no transaction of its own.
    void rollbackAll();
    // Rolls the whole transaction back on the server after a failure inside it, while the code
    // that opened its levels is still running: until those levels are closed, every statement,
    // begin and commit raises TransactionAbandoned, so nothing of the action is written outside
    // the transaction and no commit reports success.
    void abandonTransaction();
    bool transactionAbandoned() const { return m_abandoned; }

    // With this on, a statement that writes (INSERT, UPDATE, DELETE, CREATE, DROP, ALTER, ...) and
    // runs outside any transaction raises DbError instead of running, unless an AutocommitScope
    // allows it. On in debug builds of the program and in the tests.
    void setWritesNeedTransaction(bool on) { m_writesNeedTransaction = on; }
    bool writesNeedTransaction() const { return m_writesNeedTransaction; }

    // "Largest plus one" for an integer key column, read under a write lock held until the
    // current transaction ends. Requires an open transaction.
    qint64 nextKey(const QString& table, const QString& column, const QString& where = QString(),
                   const Params& params = {}) const;
    // Takes the write lock of a named resource (a table or a document counter) for the rest of
    // the current transaction. Requires an open transaction.
    void lockForWrite(const QString& resource) const;

    // Statements executed (every execution counts, prepared once or not), for tests that check a
    // cache saves queries.
    qint64 statementCount() const { return m_statements; }
    // A read is being stepped while the caller's code runs: a read that tells its progress
    // (between its chunks) or eachRow. On PostgreSQL any other statement on the connection
    // meanwhile would end it and its remaining rows would be lost, so such a statement is refused;
    // work that can wait (the main window's polls) asks first and waits for its next turn.
    bool reading() const { return m_steppedReads > 0; }
    // Tests inject failures with it: the nth statement run from now on (1 the next one; begins,
    // commits and savepoints are counted but never fail, the next statement does) fails as a
    // statement the server refused would, without reaching the server. 0 takes it back.
    void failStatement(int nth);
    // Prepared statements kept for reuse on this connection (PostgreSQL).
    int preparedStatementCount() const;
    static constexpr int kPreparedStatementLimit = 200;

    // SQLite: how long a statement waits for another workstation's lock before it fails as busy
    // (DbError::busy()). As long as a person waits for a save; tests shorten it.
    static constexpr int kBusyWaitMs = 60000;
    void setBusyWait(int ms) { m_busyWaitMs = ms; }
    int busyWait() const { return m_busyWaitMs; }
    // PostgreSQL: how long one statement may run, a wait for another workstation's row lock
    // included, before the server stops it (the session's statement_timeout); it then fails as
    // busy (DbError::busy()) and its transaction is rolled back. 0, the default, sets none. Set
    // outside a transaction; a session opened again after a loss takes it too. SQLite has no
    // statement time-out: only the wait for a lock is bounded there (busyWait).
    void setStatementTimeout(int ms);
    int statementTimeout() const { return m_statementTimeoutMs; }
    // Told when a statement starts waiting for another workstation (true) and when it stops
    // (false); the program shows the wait cursor meanwhile.
    static void setWaitNotifier(std::function<void(bool waiting)> notifier);

private:
    friend class Transaction;
    friend class AutocommitScope;
    struct StatementCache;
    using Binder = std::function<void(QSqlQuery&)>;
    int execEachSqlite(const QString& sql, const QList<QVariantList>& rows, WholeNumbers whole) const;
    // SQLite: the statement kept under `key`, prepared on the handle at its first run (nullptr:
    // the text holds no statement); a text SQLite refuses raises its refusal.
    sqlite3_stmt* keptOnHandle(sqlite3* h, const QString& key, const QString& sql) const;
    // SQLite: a kept statement refused while it ran is let go from the cache, which finalizes it
    // (nothing touches it after), and the refusal raised.
    [[noreturn]] void refuseOnHandle(sqlite3* h, sqlite3_stmt* s, const QString& key, const QString& what, int rc, const QString& sql) const;

    // Levels: each begin pushes an identity; only its own Transaction closes it.
    quint64 beginLevel();
    void commitLevel(quint64 level);
    void rollbackLevel(quint64 level);
    int levelIndex(quint64 level) const { return int(m_levels.indexOf(level)); }
    void closeLevelsFrom(int index);
    void takeMainWriteLock();
    void applyStatementTimeout();
    void rollBackWholeTransaction();
    void control(const QString& sql) const;

    class Result;
    // `keepsEveryRow`: the caller reads every row into memory (rows, row, value), so a statement
    // sent unnamed on PostgreSQL brings them in one result.
    // `plannedEachRun`: on PostgreSQL sent unnamed at every run (rowsPlannedEachRun).
    Result run(const QString& sql, const Params& params, bool keepsEveryRow = false, bool plannedEachRun = false) const;
    // `key` empty: prepared for this execution only.
    Result runPrepared(const QString& sql, const QString& key, const Binder& bind, bool keepsEveryRow = false, bool plannedEachRun = false) const;
    // Every row of a statement read into memory (rows without progress, rowsPlannedEachRun).
    Rows allRows(const QString& sql, const Params& params, bool plannedEachRun) const;
    void checkRunnable(const QString& sql, bool control = false) const;
    [[noreturn]] void failed(const QSqlError& error, const QString& sql) const;
    // The error a refused statement raises: the program's sentence, the engine's text kept apart.
    // `opening`: the file the statement opens (an attached database), when it opens one.
    DbError engineError(const QSqlError& error, const QString& sql, const QString& opening = QString()) const;
    // SQLite: a failure of the files themselves (full disk, read-only, damaged), with the file's
    // sentence; nothing for any other failure.
    std::optional<DbError> sqliteFileError(const QSqlError& error, const QString& sql, const QString& opening) const;
    DbError lostError(const QString& sql) const;
    void endOfRows(const QSqlQuery& q, const QString& sql) const;
    void reopenAfterLoss() const;
    static int busyHandler(void* self, int count);
    void stopWaiting() const;
    // Counts a statement about to run; an injected failure raises here.
    void countStatement(const QString& sql) const;
    void refuseWhileReading(const QString& sql) const;
    void releaseRetired() const;

    ConnectionInfo m_info;
    Dialect m_dialect;
    QString m_name;
    QList<quint64> m_levels;
    quint64 m_nextLevel = 1;
    bool m_abandoned = false;
    // A statement inside the open transaction failed and no savepoint has undone it: PostgreSQL
    // refuses everything but a rollback then, and SQLite is held to the same.
    mutable bool m_failed = false;
    mutable QString m_failure;
    mutable bool m_failureBusy = false;
    mutable bool m_lost = false;
    mutable QString m_lostText;   // what the driver said when the session ended, for the log
    OpenMode m_mode = OpenMode::Existing;   // how reopen() opens it: as last opened, never making files
    int m_busyWaitMs = kBusyWaitMs;
    int m_statementTimeoutMs = 0;
    mutable qint64 m_waitingSince = -1;   // ms of the steady clock; -1 while not waiting
    bool m_writesNeedTransaction = false;
    int m_autocommitScopes = 0;
    mutable qint64 m_statements = 0;
    mutable int m_steppedReads = 0;
    mutable qint64 m_failAt = 0;
    std::unique_ptr<StatementCache> m_cache;
};

// A transaction that rolls back unless committed. Nested ones are savepoints; each closes only
// its own level, and a failed inner commit or rollback abandons the whole transaction.
class Transaction {
public:
    explicit Transaction(Connection& c) : m_c(c), m_level(c.beginLevel()) {}
    ~Transaction()
    {
        if (!m_done) {
            try { m_c.rollbackLevel(m_level); } catch (...) {}
        }
    }
    void commit() { m_c.commitLevel(m_level); m_done = true; }
    void rollback() { m_done = true; m_c.rollbackLevel(m_level); }
    // 1 for the outermost level, 0 once closed.
    int level() const { return m_c.levelIndex(m_level) + 1; }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Connection& m_c;
    quint64 m_level;
    bool m_done = false;
};

// Guards a block whose failure the caller catches and goes on after. Inside an open transaction
// the block runs in a savepoint of its own: released when the block ends normally, rolled back
// when an exception leaves it, so the failure leaves the transaction usable (PostgreSQL refuses
// every later statement otherwise). Outside any transaction it does nothing.
class Savepoint {
public:
    explicit Savepoint(Connection* c) : m_exceptions(std::uncaught_exceptions())
    {
        if (c && c->transactionDepth() > 0) m_level.emplace(*c);
    }
    // A release that fails abandons the whole transaction, so the caller's next statement says so.
    ~Savepoint()
    {
        if (!m_level) return;
        try {
            if (std::uncaught_exceptions() > m_exceptions) m_level->rollback();
            else m_level->commit();
        } catch (...) {
        }
    }
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;

private:
    std::optional<Transaction> m_level;
    int m_exceptions;
};

// Allows statements that write outside a transaction while it lives: the user log, and rows a
// test seeds before the action it checks.
class AutocommitScope {
public:
    explicit AutocommitScope(Connection& c) : m_c(c) { ++m_c.m_autocommitScopes; }
    ~AutocommitScope() { --m_c.m_autocommitScopes; }
    AutocommitScope(const AutocommitScope&) = delete;
    AutocommitScope& operator=(const AutocommitScope&) = delete;

private:
    Connection& m_c;
};

// A value as every statement binds it: flags as 0/1, dates as "yyyy-MM-dd[ HH:mm:ss]" text, money
// as its decimal text (SQLite: a double); a null stays a null.
QVariant boundValue(const QVariant& v, Engine engine);
// PostgreSQL array literals, the bound form of many values at once: one column of rows [from, to)
// (to -1: every row), each element the value as bound, NULL for a null or a null text...
QString arrayLiteral(const QList<QVariantList>& rows, int column, int from = 0, int to = -1);
// ... and one text as an element of such a literal, quoted.
void appendArrayText(QString& out, QStringView text);
// The SQL of such a bound literal (the parameter `param`, "?" or ":name") as an array of the type of
// `table`'s column `column`, for a statement that unnests it into rows of the table. The server
// types it from the table's row type as it plans the statement: no read of the catalogue of the
// program's own, and a column changed since is followed when the statement is planned again.
QString columnArray(const QString& param, const QString& table, const QString& column);

// Whether a statement writes, by its first keyword.
bool isWriteStatement(const QString& sql);
// Whether a statement begins or ends a transaction or savepoint, by its first keyword.
bool isTransactionStatement(const QString& sql);

// A LIKE pattern for a typed text: wildcards in the text match themselves.
// Use with "LIKE :p ESCAPE '\\'" (or the dialect's likeNoCase).
QString likeContains(const QString& text);
QString likeStartsWith(const QString& text);

// Checks that a name is a plain SQL identifier (optionally qualified); throws otherwise.
const QString& checkedIdentifier(const QString& name);

} // namespace db
