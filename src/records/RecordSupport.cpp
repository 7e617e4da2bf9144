/*
 * Shared helpers for the record classes: wrapping of failures, checks of values against their
 * columns, numbering of new codes, and the update that guards against changes by others. The
 * checks raise error 380 and are meant to run before anything is written.
 */
#include "records/RecordSupport.h"

#include "Decimal.h"
#include "server/procs/common/CodeNumbering.h"
#include "startup/modInventory.h"
#include "ui/Guard.h"

namespace records {

namespace {
const QString kCheckSource = QStringLiteral("records");
constexpr long kInvalidValue = 380;   // "Invalid property value"
}

db::Connection& ConnectionRef::get() const
{
    return m_c ? *m_c : modInventory::Connection();
}

QString causeOf(const std::exception& e)
{
    return ui::describe(e);
}

void Failure::raise(const std::exception& cause, int line) const
{
    const QString description = causeOf(cause);
    switch (style) {
    case Style::Unknown:
        throw AppError(kRecordError, source, QStringLiteral("An unknown error has occurred!\r\n") + description);
    case Style::Component:
        throw AppError(kComponentError, source + QLatin1Char('.') + QString::number(line), text + QStringLiteral("\r\n") + description);
    case Style::Procedure:
        throw AppError(kComponentError, source,
                       description + QStringLiteral("\r\nin ") + source + QStringLiteral(" at line ") + QString::number(line));
    }
    throw AppError(kRecordError, source, description);
}

void checkWidth(const char* field, const QString& value, int width)
{
    if (value.size() > width)
        throw AppError(kInvalidValue, kCheckSource,
                       QStringLiteral("%1 is too long: %2 characters, at most %3 fit.").arg(QLatin1String(field)).arg(value.size()).arg(width));
}

void checkSmallInt(const char* field, qint64 value)
{
    if (value < -32768 || value > 32767)
        throw AppError(kInvalidValue, kCheckSource,
                       QStringLiteral("%1 is out of range: %2; it must lie between -32768 and 32767.").arg(QLatin1String(field)).arg(value));
}

Currency checkMoney(const char* field, double value)
{
    // Every Currency fits NUMERIC(19,4); a double beyond Currency's range does not.
    const std::optional<Currency> c = Currency::tryFromDouble(value);
    if (!c)
        throw AppError(kInvalidValue, kCheckSource,
                       QStringLiteral("%1 is out of range: %2 does not fit an amount.").arg(QLatin1String(field), decimal::figureText(value, 0, 98)));
    return *c;
}

// The limit itself may still be used: with 9999, a next code of 9999 is returned and 10000 raises.
qint64 newTextCode(db::Connection& c, const QString& table, const QString& column, qint64 limit, bool ignoreP)
{
    const qint64 next = server::nextNumericCode(c, table, column, ignoreP);
    if (next > limit) throw AppError(kInvalidValue, kCheckSource, QStringLiteral("No more codes are free in %1.").arg(table));
    return next;
}

qint64 newIntegerCode(db::Connection& c, const QString& table, const QString& column, qint64 limit)
{
    const qint64 next = c.nextKey(table, column);
    if (next > limit) throw AppError(kInvalidValue, kCheckSource, QStringLiteral("No more codes are free in %1.").arg(table));
    return next;
}

// Blank, "New" in exactly this case, and zero in any length such as "000" count as new. A text
// like "12A" is no whole number and so is not new.
bool isNewCode(const QString& code)
{
    const QString t = code.trimmed();
    return t.isEmpty() || t == QLatin1String("New") || wholeNumber(t) == 0;
}

// Returns the number of rows written. Without a version that count comes straight from the
// statement, so the caller must look at it. The where text must hold as a single condition, since
// the version test is joined to it with a bare AND.
int updateRow(db::Connection& c, const QString& table, const QString& assignments, const QString& where, db::Params p,
              std::optional<int>& version, const QString& record)
{
    QString sql = QStringLiteral("UPDATE %1 SET %2, EditCount = EditCount + 1 WHERE %3").arg(table, assignments, where);
    if (!version) return c.exec(sql, p);
    p.insert(QStringLiteral("loaded"), *version);
    server::needUnchanged(c.exec(sql + QStringLiteral(" AND EditCount = :loaded"), p), record);
    // Reached only when needUnchanged has not raised. A record loaded at 4 wrote 5 to the row and
    // now holds 5, so its next update matches again.
    version = *version + 1;
    return 1;
}

QDate dateOf(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return QDate();
    switch (v.metaType().id()) {
    case QMetaType::QDate: return v.toDate();
    case QMetaType::QDateTime: return v.toDateTime().date();
    default: break;
    }
    const QString s = v.toString().trimmed();
    // The first ten characters are enough for a date with a time behind it: "2024-05-01 13:30"
    // gives 2024-05-01. Other forms go to db::toDate.
    const QDate d = QDate::fromString(s.left(10), Qt::ISODate);
    return d.isValid() ? d : db::toDate(v);
}

std::optional<qint64> wholeNumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    // Digits only, so a sign or a decimal point gives no number.
    for (const QChar ch : t)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return std::nullopt;
    // Eighteen digits always fit a qint64, so the conversion below cannot overflow. Leading zeros
    // count towards the length.
    if (t.size() > 18) return std::nullopt;
    return t.toLongLong();
}

} // namespace records
