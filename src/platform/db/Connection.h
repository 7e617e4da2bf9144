#pragma once
// The program's one facade over a Qt SQL connection. Every value is bound by name (:name);
// table and column names come only from constants in the code.
//
// Four logical databases live behind one connection: INVENTORY (the default), PASSWORD,
// BUILD_FILE and FixedAsset. Statements name the others' tables with the database as qualifier
// (PASSWORD.tbPasswordMain): on SQLite they are files attached under those names, on PostgreSQL
// schemas of one database (unquoted names fold to lower case, so the same text serves both).
#include "db/Dialect.h"
#include "db/Row.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

namespace db {

using Params = QVariantMap;   // keys without the leading colon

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

class Connection {
public:
    explicit Connection(const ConnectionInfo& info);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens the connection (and attaches the other databases on SQLite). Throws DbError.
    void open();
    bool isOpen() const;
    void close();

    Engine engine() const { return m_info.engine; }
    const Dialect& dialect() const { return m_dialect; }
    const ConnectionInfo& info() const { return m_info; }
    QSqlDatabase qt() const;

    // Reads every row of a statement into memory.
    Rows rows(const QString& sql, const Params& params = {}) const;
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
    // Runs a script of statements separated by ";" at line ends (schema files). No parameters.
    void execScript(const QString& script) const;

    // Transactions. begin() nests: an inner level is a savepoint.
    void begin();
    void commit();
    void rollback();
    int transactionDepth() const { return m_depth; }
    // Rolls back every open level and forgets them; used by the error guard of an action that
    // began no transaction of its own.
    void rollbackAll();
    // Rolls the whole transaction back on the server after a failure inside it, while the code
    // that opened its levels is still running: until those levels are closed, every statement,
    // begin and commit raises TransactionAbandoned, so nothing of the action is written outside
    // the transaction and no commit reports success.
    void abandonTransaction();
    bool transactionAbandoned() const { return m_abandoned; }

    // "Largest plus one" for an integer key column, read under a write lock held until the
    // current transaction ends. Requires an open transaction.
    qint64 nextKey(const QString& table, const QString& column, const QString& where = QString(),
                   const Params& params = {}) const;
    // Takes the write lock of a named resource (a table or a document counter) for the rest of
    // the current transaction. Requires an open transaction.
    void lockForWrite(const QString& resource) const;

    // Statement counter, for tests that check a cache saves queries.
    qint64 statementCount() const { return m_statements; }

private:
    QSqlQuery prepareAndRun(const QString& sql, const Params& params) const;
    ConnectionInfo m_info;
    Dialect m_dialect;
    QString m_name;
    int m_depth = 0;
    bool m_abandoned = false;
    mutable qint64 m_statements = 0;
};

// A transaction that rolls back unless committed.
class Transaction {
public:
    explicit Transaction(Connection& c) : m_c(c) { m_c.begin(); }
    ~Transaction() { if (!m_done) { try { m_c.rollback(); } catch (...) {} } }
    void commit() { m_c.commit(); m_done = true; }
    void rollback() { m_c.rollback(); m_done = true; }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Connection& m_c;
    bool m_done = false;
};

// A LIKE pattern for a typed text: wildcards in the text match themselves.
// Use with "LIKE :p ESCAPE '\\'" (or the dialect's likeNoCase).
QString likeContains(const QString& text);
QString likeStartsWith(const QString& text);

// Checks that a name is a plain SQL identifier (optionally qualified); throws otherwise.
const QString& checkedIdentifier(const QString& name);

} // namespace db
