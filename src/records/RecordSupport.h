#pragma once
// What the record classes share: the connection they are given, the errors they raise, the
// checks that refuse a value before anything is written, and the numbering of new codes.
#include "AppError.h"
#include "Currency.h"
#include "db/Connection.h"
#include "server/procs/common/RecordVersion.h"
#include "ui/Ui.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <exception>
#include <optional>
#include <type_traits>

namespace records {

// Error numbers: the object-error base plus 100 (item master, item, location records) and plus
// 9999 (the records that raise through the shared application error).
constexpr long kComponentError = vbObjectError + 100;
constexpr long kRecordError = vbObjectError + 9999;

// The connection of a record: the one set through ActiveConnection, or else the logged-in user's
// shared connection. Not owned.
class ConnectionRef {
public:
    void set(db::Connection& c) { m_c = &c; }
    db::Connection& get() const;
    bool isSet() const { return m_c != nullptr; }

private:
    db::Connection* m_c = nullptr;
};

// The description of a caught failure.
QString causeOf(const std::exception& e);

// The ways a record reports a failure of one of its procedures. Each keeps the class's own text
// and adds the cause on the next line, so the box the user sees says what went wrong.
struct Failure {
    enum class Style {
        // number + 9999, the given source, "An unknown error has occurred!" and the cause
        Unknown,
        // number + 100, source "<source>.<line>", the fixed text and the cause
        Component,
        // number + 100, the given source, the cause and "in <source> at line <n>"
        Procedure,
    };
    Style style;
    QString source;
    QString text;   // Component only

    static Failure unknown(const QString& source) { return {Style::Unknown, source, QString()}; }
    static Failure component(const QString& source, const QString& text) { return {Style::Component, source, text}; }
    static Failure procedure(const QString& source) { return {Style::Procedure, source, QString()}; }

    [[noreturn]] void raise(const std::exception& cause, int line) const;
};

// The step a record procedure has reached, for the "at line" of its error.
class Steps {
public:
    void operator()(int n) { m_line = n; }
    int current() const { return m_line; }

private:
    int m_line = 0;
};

// Runs a record procedure: a failure inside it is raised again as `failure` says. The end of the
// program, an abandoned transaction and a record changed on another workstation pass unchanged.
template <typename F>
auto trapped(const Failure& failure, F&& body) -> std::invoke_result_t<F, Steps&>
{
    Steps line;
    try {
        return body(line);
    } catch (const TransactionAbandoned&) {
        throw;
    } catch (const ui::ProgramEnded&) {
        throw;
    } catch (const server::RecordChanged&) {
        throw;
    } catch (const std::exception& e) {
        failure.raise(e, line.current());
    }
}

// Refusals before anything is written. Each names the field and what fits.
// Text longer than its column (characters).
void checkWidth(const char* field, const QString& value, int width);
// A 16-bit whole number (-32768 to 32767).
void checkSmallInt(const char* field, qint64 value);
// A number held in a money column (NUMERIC(19,4)); the exact value to bind.
Currency checkMoney(const char* field, double value);

// The code for a new row: the largest numeric code plus one under the table's write lock, or
// "No more codes are free in <table>." beyond `limit`.
qint64 newTextCode(db::Connection& c, const QString& table, const QString& column, qint64 limit, bool ignoreP = false);
qint64 newIntegerCode(db::Connection& c, const QString& table, const QString& column, qint64 limit);

// Whether a code asks for a new row: blank, "0" or "New".
bool isNewCode(const QString& code);

// Rewrites the row `where` picks ("Key = :code") with the assignments ("A = :A, B = :B") and raises
// its EditCount. With a version (a record read from its row) it writes only while the row still
// has it: anything but one row written raises server::RecordChanged naming the record, else the
// version becomes the raised one. The rows written.
int updateRow(db::Connection& c, const QString& table, const QString& assignments, const QString& where, db::Params p,
              std::optional<int>& version, const QString& record);
// The version read with a row.
inline std::optional<int> versionOf(const db::Row& row) { return row.integer(QStringLiteral("EditCount")); }

// Values as they are bound.
inline QVariant dateValue(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>());
}
inline QVariant money(Currency c) { return QVariant::fromValue(c); }
inline int bit(bool b) { return b ? 1 : 0; }

// The date of a column's value: a date, the date of a date-time, or the date a text starts with
// (as SQLite keeps them); an invalid date for NULL. Reads no time zone.
QDate dateOf(const QVariant& value);
inline QDate dateOf(const db::Row& row, const QString& column) { return dateOf(row.value(column)); }

// A whole number of a text ("007" is 7, blanks around it ignored); nothing for another text.
std::optional<qint64> wholeNumber(const QString& text);

} // namespace records
