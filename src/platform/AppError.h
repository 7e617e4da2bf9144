#pragma once
// The one exception type of the program: a number, a source and a description,
// as the error boxes show them.
#include <QString>
#include <algorithm>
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
        // The files under the embedded database: their sentence says what happened and the
        // engine's text goes to the log only.
        DiskFull,  // the disk holding a database file has no room left
        ReadOnly,  // this user may not write a database file (or its folder, for the journal)
        Damaged,   // a database file is not a database any more, or its pages are garbled
    };
    static constexpr const char* kRefusedText = "The database could not carry out this work.";
    static constexpr const char* kBusyText = "The database is busy with another workstation's work. Nothing was saved; try again.";
    static constexpr const char* kLostText =
        "The connection to the database server was lost. What was not saved is still in the window; try again.";
    static constexpr const char* kDiskFullText =
        "The disk that holds the database is full. Nothing was saved; free some space and try again.";
    // %1: the file (shortenedPath).
    static constexpr const char* kReadOnlyText = "The database file %1 cannot be written by this user. Nothing was saved.";
    static constexpr const char* kDamagedText = "The database file %1 is damaged.";

    DbError(QString description, QString statement)
        : AppError(-2147217900L, QStringLiteral("Database"), std::move(description)),
          m_statement(std::move(statement)) {}
    // A statement the engine refused, with the engine's own text and code (SQLSTATE, SQLite's
    // result code); the description is the cause's sentence unless one is given.
    static DbError fromEngine(Cause cause, QString engineText, QString code, QString statement, QString description = {})
    {
        if (description.isEmpty())
            description = QString::fromLatin1(cause == Cause::Busy       ? kBusyText
                                              : cause == Cause::Lost     ? kLostText
                                              : cause == Cause::DiskFull ? kDiskFullText
                                                                         : kRefusedText);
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
    // The description says by itself what happened and what to do, so the box shows it alone,
    // not as an "Application Error" of a window's step.
    bool plainSentence() const { return m_cause != Cause::Program && m_cause != Cause::Engine; }
    // Empty for a fault the program found.
    const QString& engineText() const { return m_engineText; }
    const QString& code() const { return m_code; }
    // The embedded database's file that failed (a full disk, a file this user may not write, a
    // damaged file), as the description names it, whole; empty for other failures.
    const QString& file() const { return m_file; }
    DbError& withFile(QString file)
    {
        m_file = std::move(file);
        return *this;
    }
    // For the log and the administrator's tool: the engine's text when there is one.
    const QString& detail() const { return m_engineText.isEmpty() ? description() : m_engineText; }

private:
    QString m_statement;
    Cause m_cause = Cause::Program;
    QString m_engineText;
    QString m_code;
    QString m_file;
};

// A path as a message shows it: one longer than `limit` characters loses its middle ("..."), and
// keeps its start and as much of its end (the file's name first) as fits, cut at a folder's
// separator where that loses little.
inline QString shortenedPath(const QString& path, qsizetype limit = 72)
{
    if (path.size() <= limit) return path;
    const auto separator = [](QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); };
    const qsizetype keep = std::max<qsizetype>(limit - 3, 2);
    qsizetype name = 0;   // the file's name with its separator
    while (name < path.size() && !separator(path.at(path.size() - 1 - name))) ++name;
    name = name < path.size() ? name + 1 : 0;
    qsizetype tail = name > 0 && name <= keep - 8 ? std::max(name, keep / 2) : keep / 2;
    qsizetype head = keep - tail;
    for (qsizetype i = head - 1; i >= head / 2; --i)
        if (separator(path.at(i))) {
            head = i + 1;
            break;
        }
    for (qsizetype i = path.size() - tail; i < path.size() - tail + tail / 2; ++i)
        if (separator(path.at(i))) {
            tail = path.size() - i;
            break;
        }
    return path.left(head) + QStringLiteral("...") + path.right(tail);
}

// A statement or commit was refused because a failure inside the same transaction already rolled
// it back: the action it belonged to is abandoned. Its box has been shown already.
class TransactionAbandoned : public DbError {
public:
    explicit TransactionAbandoned(QString statement)
        : DbError(QStringLiteral("The transaction was rolled back after an error."), std::move(statement)) {}
};
