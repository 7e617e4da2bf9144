#include "db/Row.h"

#include "AppError.h"
#include "db/ConnectionParts.h"

namespace db {

namespace {

// Two names of one length the same but for the case of their letters. Column names are plain
// letters, digits and underscores, folded here directly (PostgreSQL gives every name in lower
// case, so nearly every look-up folds); other characters are left to Qt's comparison.
bool sameName(const QString& a, const QString& b)
{
    const char16_t* x = reinterpret_cast<const char16_t*>(a.constData());
    const char16_t* y = reinterpret_cast<const char16_t*>(b.constData());
    for (qsizetype i = 0, n = a.size(); i < n; ++i) {
        const char16_t p = x[i], q = y[i];
        if (p == q) continue;
        if (p > 0x7f || q > 0x7f) return a.compare(b, Qt::CaseInsensitive) == 0;
        const char16_t lower = p | 0x20;
        if (lower != (q | 0x20) || lower < u'a' || lower > u'z') return false;
    }
    return true;
}

} // namespace

int Row::indexOf(const QString& column) const
{
    if (!m_names) return -1;
    // Names of another length never match: most columns are passed over without comparing.
    for (int i = 0; i < m_names->size(); ++i) {
        const QString& name = m_names->at(i);
        if (name.size() == column.size() && sameName(name, column)) return i;
    }
    return -1;
}

int Row::column(const QString& column) const
{
    const int i = indexOf(column);
    if (i < 0)
        throw AppError(3265, QStringLiteral("Row"),
                       QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal. (%1)").arg(column));
    return i;
}

Row Row::leading(std::shared_ptr<const QStringList> names) const
{
    const qsizetype n = names ? names->size() : 0;
    return Row(std::move(names), m_values.mid(0, n), m_exact.isEmpty() ? QStringList() : m_exact.mid(0, n));
}

QVariant Row::value(const QString& column) const { return m_values.at(this->column(column)); }

bool Row::isNull(const QString& column) const { return isNullAt(this->column(column)); }
QString Row::text(const QString& column, const QString& ifNull) const { return textAt(this->column(column), ifNull); }
int Row::integer(const QString& column, int ifNull) const { return integerAt(this->column(column), ifNull); }
double Row::number(const QString& column, double ifNull) const { return numberAt(this->column(column), ifNull); }
bool Row::flag(const QString& column, bool ifNull) const { return flagAt(this->column(column), ifNull); }
Currency Row::money(const QString& column) const { return moneyAt(this->column(column)); }

bool Row::isNullAt(int i) const
{
    const QVariant& v = m_values.at(i);
    return !v.isValid() || v.isNull();
}

QString Row::textAt(int i, const QString& ifNull) const
{
    const QVariant& v = m_values.at(i);
    if (!v.isValid() || v.isNull()) return ifNull;
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (v.metaType().id() == QMetaType::Double) {
        // 12.0 reads as "12", as the database shows it.
        return QString::number(v.toDouble(), 'g', 15);
    }
    return v.toString();
}

int Row::integerAt(int i, int ifNull) const
{
    const QVariant& v = m_values.at(i);
    if (!v.isValid() || v.isNull()) return ifNull;
    bool ok = false;
    int n = v.toInt(&ok);
    if (!ok) n = int(v.toDouble());
    return n;
}

qint64 Row::int64(const QString& column, qint64 ifNull) const
{
    const QVariant v = value(column);
    if (!v.isValid() || v.isNull()) return ifNull;
    bool ok = false;
    qint64 n = v.toLongLong(&ok);
    if (!ok) n = qint64(v.toDouble());
    return n;
}

double Row::numberAt(int i, double ifNull) const
{
    const QVariant& v = m_values.at(i);
    if (!v.isValid() || v.isNull()) return ifNull;
    return v.toDouble();
}

bool Row::flagAt(int i, bool ifNull) const { return toFlag(m_values.at(i), ifNull); }

Currency Row::moneyAt(int i) const
{
    if (i < m_exact.size() && !m_exact.at(i).isNull()) return Currency::fromVariant(m_exact.at(i));
    return Currency::fromVariant(m_values.at(i));
}

QDate Row::date(const QString& column) const { return toDate(value(column)); }
QDateTime Row::dateTime(const QString& column) const { return toDateTime(value(column)); }

bool toFlag(const QVariant& v, bool ifNull)
{
    if (!v.isValid() || v.isNull()) return ifNull;
    switch (v.metaType().id()) {
    case QMetaType::Bool: return v.toBool();
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        if (s.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0) return true;
        if (s.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0 || s.isEmpty()) return false;
        return s.toDouble() != 0.0;
    }
    default: return v.toDouble() != 0.0;
    }
}

namespace {

// The stored shapes SQLite keeps ("yyyy-MM-dd", then " HH:mm:ss" or "THH:mm:ss", and ".zzz"),
// read digit by digit: Qt's parsers cost far more a call, and a grid of dates calls for every
// row. False for any other shape, which the format parsers then try.
bool storedDateTime(QStringView s, QDate& day, QTime& time)
{
    const bool withTime = (s.size() == 19 || (s.size() == 23 && s[19] == u'.')) && (s[10] == u' ' || s[10] == u'T');
    if (s.size() != 10 && !withTime) return false;
    day = storedDay(s.utf16(), s.size());
    if (!day.isValid()) return false;
    if (!withTime) {
        time = QTime(0, 0);
        return true;
    }
    if (s[13] != u':' || s[16] != u':') return false;
    const char16_t* text = s.utf16();
    const int h = digitsAt(text, 11, 2), mi = digitsAt(text, 14, 2), sec = digitsAt(text, 17, 2);
    const int ms = s.size() == 23 ? digitsAt(text, 20, 3) : 0;
    if (h < 0 || mi < 0 || sec < 0 || ms < 0 || !QTime::isValid(h, mi, sec, ms)) return false;
    time = QTime(h, mi, sec, ms);
    return true;
}

} // namespace

QDateTime toDateTime(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return {};
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime();
    if (v.metaType().id() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
    const QString s = v.toString().trimmed();
    QDate day;
    QTime time;
    if (storedDateTime(s, day, time)) return QDateTime(day, time);
    for (const char* f : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss",
                          "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        QDateTime d = QDateTime::fromString(s, QString::fromLatin1(f));
        if (d.isValid()) return d;
    }
    return QDateTime::fromString(s, Qt::ISODate);
}

QDate toDate(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return {};
    if (v.metaType().id() == QMetaType::QDate) return v.toDate();
    if (v.metaType().id() == QMetaType::QString) {
        // A day needs no local time: building one through a QDateTime asks the C library for the
        // time zone at every call, which a grid of dates pays for at every row.
        const QString s = v.toString();
        QDate day;
        QTime time;
        if (storedDateTime(QStringView(s).trimmed(), day, time)) return day;
    }
    return toDateTime(v).date();
}

} // namespace db
