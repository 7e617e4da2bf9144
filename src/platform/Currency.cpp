#include "Currency.h"

#include "Decimal.h"

#include <cmath>

namespace {
// The quotient rounded to the nearest integer, a half to the even one (divisor > 0).
std::int64_t roundHalfEvenDiv(__int128 value, __int128 divisor)
{
    return std::int64_t(decimal::divHalfEven(value, divisor));
}
}

Currency Currency::fromDouble(double value)
{
    // The scaled value is rounded in long double so that 0.125 * 10000 rounds exactly.
    long double scaled = (long double)value * 10000.0L;
    long double whole = std::floor(scaled);
    long double frac = scaled - whole;
    std::int64_t r = std::int64_t(whole);
    const long double eps = 1e-9L * std::max(1.0L, std::fabs(scaled));
    if (frac > 0.5L + eps || (std::fabs(frac - 0.5L) <= eps && (r % 2 != 0)))
        r += 1;
    return fromRaw(r);
}

Currency Currency::fromString(const QString& text, bool* ok)
{
    QString t = text.trimmed();
    if (ok) *ok = false;
    if (t.isEmpty()) return {};
    bool negative = false;
    if (t.startsWith('-')) { negative = true; t.remove(0, 1); }
    else if (t.startsWith('+')) t.remove(0, 1);
    const int dot = t.indexOf('.');
    QString whole = dot < 0 ? t : t.left(dot);
    QString frac = dot < 0 ? QString() : t.mid(dot + 1);
    if (whole.isEmpty() && frac.isEmpty()) return {};
    for (QChar c : whole + frac)
        if (!c.isDigit()) {
            // Exponent forms and the like go through double.
            bool dok = false;
            double d = text.trimmed().toDouble(&dok);
            if (ok) *ok = dok;
            return dok ? fromDouble(d) : Currency{};
        }
    __int128 value = 0;
    for (QChar c : whole) value = value * 10 + c.digitValue();
    __int128 scale = 1;
    __int128 fracValue = 0;
    for (QChar c : frac) { fracValue = fracValue * 10 + c.digitValue(); scale *= 10; }
    __int128 total = value * scale + fracValue; // in units of 1/scale
    std::int64_t raw = scale >= 10000 ? roundHalfEvenDiv(total, scale / 10000)
                                      : std::int64_t(total * (10000 / scale));
    if (ok) *ok = true;
    return fromRaw(negative ? -raw : raw);
}

Currency Currency::fromVariant(const QVariant& value)
{
    if (!value.isValid() || value.isNull()) return {};
    if (value.metaType() == QMetaType::fromType<Currency>()) return value.value<Currency>();
    switch (value.metaType().id()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
        return fromRaw(value.toLongLong() * 10000);
    case QMetaType::Double: case QMetaType::Float:
        return fromDouble(value.toDouble());
    default:
        return fromString(value.toString());
    }
}

QString Currency::toString(int decimals) const
{
    Currency r = rounded(decimals);
    std::int64_t v = r.m_raw;
    const bool negative = v < 0;
    if (negative) v = -v;
    QString s = QString::number(v / 10000);
    if (decimals > 0) {
        QString frac = QString::number(v % 10000).rightJustified(4, '0').left(decimals);
        s += '.' + frac;
    }
    return negative && r.m_raw != 0 ? '-' + s : s;
}

Currency Currency::rounded(int decimals) const
{
    if (decimals >= 4) return *this;
    if (decimals < 0) decimals = 0;
    std::int64_t unit = 1;
    for (int i = decimals; i < 4; ++i) unit *= 10;
    return fromRaw(roundHalfEvenDiv(m_raw, unit) * unit);
}

Currency Currency::ceiling() const
{
    std::int64_t q = m_raw / 10000;
    if (m_raw % 10000 > 0) q += 1;
    return fromRaw(q * 10000);
}

Currency Currency::floor() const
{
    std::int64_t q = m_raw / 10000;
    if (m_raw % 10000 < 0) q -= 1;
    return fromRaw(q * 10000);
}

Currency Currency::operator*(Currency o) const
{
    return fromRaw(roundHalfEvenDiv(__int128(m_raw) * o.m_raw, 10000));
}

Currency Currency::operator*(double factor) const
{
    return fromDouble(toDouble() * factor);
}

Currency Currency::operator/(double divisor) const
{
    return fromDouble(toDouble() / divisor);
}
