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

// A database statement failed; the description is the engine's message.
class DbError : public AppError {
public:
    DbError(QString description, QString statement)
        : AppError(-2147217900L, QStringLiteral("Database"), std::move(description)),
          m_statement(std::move(statement)) {}
    const QString& statement() const { return m_statement; }

private:
    QString m_statement;
};

// A statement or commit was refused because a failure inside the same transaction already rolled
// it back: the action it belonged to is abandoned. Its box has been shown already.
class TransactionAbandoned : public DbError {
public:
    explicit TransactionAbandoned(QString statement)
        : DbError(QStringLiteral("The transaction was rolled back after an error."), std::move(statement)) {}
};
