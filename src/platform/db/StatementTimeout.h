#pragma once
// A statement time-out for a connection's session while the object lives: on PostgreSQL the
// session's statement_timeout (the value bound), so a statement that runs longer is cancelled by
// the server and fails as any refused statement. The setting found when it began is put back when
// it ends, after a failure too. SQLite has no statement time-out (a statement runs until it
// ends; only the wait for another workstation's lock is bounded): nothing is set there.
#include <QString>
#include <optional>

namespace db {

class Connection;

class StatementTimeout {
public:
    // Throws DbError when the setting cannot be made (nothing is then to be put back).
    StatementTimeout(Connection& c, int seconds);
    ~StatementTimeout();
    StatementTimeout(const StatementTimeout&) = delete;
    StatementTimeout& operator=(const StatementTimeout&) = delete;

private:
    Connection& m_c;
    std::optional<QString> m_before;
};

} // namespace db
