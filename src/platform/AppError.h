#pragma once
// The one exception type of the program: a number, a source and a description,
// as the error boxes show them.
#include <QString>
#include <exception>
#include <string>

constexpr long vbObjectError = -2147221504L;   // base of the errors the program raises itself

class AppError : public std::exception {
public:
    AppError(long number, QString source, QString description)
        : m_number(number), m_source(std::move(source)), m_description(std::move(description)),
          m_what(m_description.toStdString()) {}
    long number() const { return m_number; }
    const QString& source() const { return m_source; }
    const QString& description() const { return m_description; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    long m_number;
    QString m_source;
    QString m_description;
    std::string m_what;
};

// What an error says: the program's own description, else the standard exception's text.
inline QString describe(const std::exception& e)
{
    if (auto* a = dynamic_cast<const AppError*>(&e)) return a->description();
    return QString::fromLocal8Bit(e.what());
}

// A database statement failed. The description is the program's own sentence, the one a message
// box may show; what the engine said (engineText) is kept apart for the log and the administrator's
// tool: it means nothing to a clerk and may show the database's insides.
class DbError : public AppError {
public:
    enum class Cause {
        Program,   // a fault the program found itself; the description says it
        Engine,    // a statement the engine refused
        Busy,      // another workstation held the database longer than a person waits
        // The connection to the database server, not the statement, failed.
        Lost,          // under a statement: the server ended the session (restart, cut network)
        Unreachable,   // opening it again failed: the server does not answer
    };
    static constexpr const char* kRefusedText = "The database could not carry out this work.";
    static constexpr const char* kBusyText = "The database is busy with another workstation's work. Nothing was saved; try again.";
    static constexpr const char* kLostText =
        "The connection to the database server was lost. What was not saved is still in the window; try again.";

    DbError(QString description, QString statement)
        : AppError(-2147217900L, QStringLiteral("Database"), std::move(description)),
          m_statement(std::move(statement)) {}
    // A statement the engine refused, with the engine's own text and code (SQLSTATE, SQLite's
    // result code); the description is the cause's sentence unless one is given.
    static DbError fromEngine(Cause cause, QString engineText, QString code, QString statement, QString description = {})
    {
        if (description.isEmpty())
            description = QString::fromLatin1(cause == Cause::Busy ? kBusyText : cause == Cause::Lost ? kLostText : kRefusedText);
        DbError e(std::move(description), std::move(statement));
        e.m_cause = cause;
        e.m_engineText = std::move(engineText);
        e.m_code = std::move(code);
        return e;
    }
    const QString& statement() const { return m_statement; }
    Cause cause() const { return m_cause; }
    bool busy() const { return m_cause == Cause::Busy; }
    // The server went away: the work is to be tried again, nothing is wrong with it.
    bool connectionLost() const { return m_cause == Cause::Lost || m_cause == Cause::Unreachable; }
    // Empty for a fault the program found.
    const QString& engineText() const { return m_engineText; }
    const QString& code() const { return m_code; }
    // For the log and the administrator's tool: the engine's text when there is one.
    const QString& detail() const { return m_engineText.isEmpty() ? description() : m_engineText; }

private:
    QString m_statement;
    Cause m_cause = Cause::Program;
    QString m_engineText;
    QString m_code;
};

// A statement or commit was refused because a failure inside the same transaction already rolled
// it back: the action it belonged to is abandoned. Its box has been shown already.
class TransactionAbandoned : public DbError {
public:
    explicit TransactionAbandoned(QString statement)
        : DbError(QStringLiteral("The transaction was rolled back after an error."), std::move(statement)) {}
};
