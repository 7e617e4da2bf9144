#pragma once
// The few places where SQLite and PostgreSQL differ, as SQL fragments.
#include <QString>

namespace db {

enum class Engine { SQLite, PostgreSQL };

class Dialect {
public:
    explicit Dialect(Engine e = Engine::SQLite) : m_engine(e) {}
    Engine engine() const { return m_engine; }
    bool isSQLite() const { return m_engine == Engine::SQLite; }

    // The server's current local date and time, as a value of the date-time column type. On
    // PostgreSQL the time the transaction began, the same for each statement in it.
    QString now() const;
    // The server's clock as the statement runs, to the second. What a writer that has waited for
    // another's locks dates its rows by, so they never fall before the rows it waited for.
    QString clockNow() const;
    // Today's date at midnight.
    QString today() const;
    QString year(const QString& expr) const;
    QString month(const QString& expr) const;
    QString day(const QString& expr) const;
    // expr plus a whole number of days (the number may itself be an expression or :param).
    QString addDays(const QString& expr, const QString& days) const;
    QString addMonths(const QString& expr, const QString& months) const;
    // The date part of a date-time expression.
    QString dateOnly(const QString& expr) const;
    // Whole days from a to b (b - a).
    QString daysBetween(const QString& a, const QString& b) const;
    // Case-insensitive LIKE with backslash as the escape character.
    QString likeNoCase(const QString& expr, const QString& pattern) const;
    QString castText(const QString& expr) const;
    QString castInt(const QString& expr) const;
    QString castDouble(const QString& expr) const;
    // Column type of an automatically numbered key, with its PRIMARY KEY clause.
    QString autoIdType() const;
    // Text of a date-time expression in "yyyy-MM-dd HH:mm:ss".
    QString dateTimeText(const QString& expr) const;
    // The clause ending a SELECT that locks the rows it reads until the transaction ends: another
    // writer of those rows waits, and then reads what this one left (PostgreSQL " FOR UPDATE";
    // SQLite: nothing, its write transaction already holds the whole database).
    QString forUpdate() const;

private:
    Engine m_engine;
};

} // namespace db
