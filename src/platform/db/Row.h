#pragma once
// One row read from the database, held in memory. Columns are found by name ignoring case,
// since PostgreSQL folds unquoted names to lower case.
#include "Currency.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

namespace db {

class Row {
public:
    Row() = default;
    Row(std::shared_ptr<const QStringList> names, QVariantList values)
        : m_names(std::move(names)), m_values(std::move(values)) {}
    // `exact` holds, per column, the decimal text a NUMERIC value was read as (or a null text).
    Row(std::shared_ptr<const QStringList> names, QVariantList values, QStringList exact)
        : m_names(std::move(names)), m_values(std::move(values)), m_exact(std::move(exact)) {}

    int count() const { return int(m_values.size()); }
    QString name(int i) const { return m_names ? m_names->at(i) : QString(); }
    const QVariant& at(int i) const { return m_values.at(i); }
    int indexOf(const QString& column) const;
    bool has(const QString& column) const { return indexOf(column) >= 0; }

    // The raw value; a missing column raises an error naming it.
    QVariant value(const QString& column) const;
    QVariant operator[](const QString& column) const { return value(column); }
    bool isNull(const QString& column) const;

    // Typed reads; NULL gives the default (empty text, 0, False, invalid date).
    QString text(const QString& column, const QString& ifNull = QString()) const;
    int integer(const QString& column, int ifNull = 0) const;
    qint64 int64(const QString& column, qint64 ifNull = 0) const;
    double number(const QString& column, double ifNull = 0.0) const;
    bool flag(const QString& column, bool ifNull = false) const;
    // Exact: from the decimal text of a NUMERIC column where the engine gave one, otherwise from
    // the shortest text of the stored double.
    Currency money(const QString& column) const;
    QDate date(const QString& column) const;
    QDateTime dateTime(const QString& column) const;

    // The same reads by position, for a loop over many rows that finds its columns once: the
    // position of a column, a missing one raising the error value() raises.
    int column(const QString& column) const;
    bool isNullAt(int i) const;
    QString textAt(int i, const QString& ifNull = QString()) const;
    int integerAt(int i, int ifNull = 0) const;
    double numberAt(int i, double ifNull = 0.0) const;
    bool flagAt(int i, bool ifNull = false) const;
    Currency moneyAt(int i) const;

    // The first columns of the row, as many as `names` holds, under those names (a row read with
    // another's columns after its own).
    Row leading(std::shared_ptr<const QStringList> names) const;

    const QVariantList& values() const { return m_values; }
    QStringList names() const { return m_names ? *m_names : QStringList(); }

private:
    std::shared_ptr<const QStringList> m_names;
    QVariantList m_values;
    QStringList m_exact;   // empty, or one entry per column
};

using Rows = QVector<Row>;

// Conversions shared by the typed reads and by callers holding a bare QVariant.
bool toFlag(const QVariant& v, bool ifNull = false);
QDateTime toDateTime(const QVariant& v);
QDate toDate(const QVariant& v);

} // namespace db
