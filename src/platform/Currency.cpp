/*
 * Does money arithmetic on a 64-bit count of ten-thousandths, with 128-bit intermediates so that a
 * result is tested against the range before it is narrowed. Text goes through parseDecimal, which
 * splits it into sign, digits and exponent, and toRaw, which rounds those to ten-thousandths; a
 * double is first written as its shortest text, unless tryFromDouble finds the decimal directly.
 * Sums, products, quotients and roundings leave through checked, which raises the overflow error.
 * Halves go to the even neighbour except in toString, which takes them away from zero.
 */
#include "Currency.h"

#include "AppError.h"
#include "Decimal.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <concepts>
#include <limits>
#include <string>

namespace {

constexpr std::int64_t kMaxRaw = std::numeric_limits<std::int64_t>::max();
using Wide = __int128;

[[noreturn]] void overflow(const QString& value)
{
    throw AppError(6, QStringLiteral("Currency"), QStringLiteral("Overflow: %1 is beyond the range of a money amount.").arg(value));
}

// A decimal number as text: digits (no leading zeros; none for zero) times ten to the exponent.
struct DecimalText {
    bool negative = false;
    std::string digits;
    long exponent = 0;
};

// Accepts the whole text or nothing: an optional sign, digits with at most one point, and an
// optional exponent that must have digits. ".5" and "12." pass; "-", "1e" and "1,5" do not, nor do
// blanks, so fromString and fromVariant trim first. "1.50e3" gives digits 150 and exponent 3 - 2 =
// 1.
std::optional<DecimalText> parseDecimal(QStringView t)
{
    DecimalText d;
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (i < n && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) d.negative = t[i++] == QLatin1Char('-');
    bool anyDigit = false, dot = false;
    long fraction = 0;
    for (; i < n; ++i) {
        const QChar c = t[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            anyDigit = true;
            if (!(d.digits.empty() && c == QLatin1Char('0'))) d.digits.push_back(char(c.unicode()));
            if (dot) ++fraction;
        } else if (c == QLatin1Char('.') && !dot) {
            dot = true;
        } else {
            break;
        }
    }
    if (!anyDigit) return std::nullopt;
    long exponent = 0;
    if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) negativeExponent = t[i++] == QLatin1Char('-');
        bool expDigit = false;
        for (; i < n && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9'); ++i) {
            expDigit = true;
            if (exponent < 100000) exponent = exponent * 10 + t[i].digitValue();   // far beyond any range
        }
        if (!expDigit) return std::nullopt;
        if (negativeExponent) exponent = -exponent;
    }
    if (i != n) return std::nullopt;
    // Trailing zeros of the fraction would count as digits; the exponent keeps their place.
    d.exponent = exponent - fraction;
    return d;
}

// The value in ten-thousandths, rounded half-even; nothing beyond the range.
std::optional<std::int64_t> toRaw(const DecimalText& d)
{
    if (d.digits.empty()) return 0;
    const long n = long(d.digits.size());
    const long shift = d.exponent + 4;
    Wide v = 0;
    if (shift >= 0) {
        if (n + shift > 19) return std::nullopt;
        for (char c : d.digits) v = v * 10 + (c - '0');
        for (long k = 0; k < shift; ++k) v *= 10;
    } else {
        // keep counts the leading digits that are whole ten-thousandths; the others only decide
        // the rounding. 2.00015 has digits 200015 and shift -1: v is 20001, the dropped 5 is a tie
        // and v is odd, so the result is 20002, while 2.00005 stays at 20000. A negative keep
        // means less than a tenth of a ten-thousandth, which gives 0.
        const long keep = n + shift;
        if (keep > 19) return std::nullopt;
        bool up = false;
        if (keep >= 0) {
            for (long k = 0; k < keep; ++k) v = v * 10 + (d.digits[size_t(k)] - '0');
            if (keep < n) {
                const int first = d.digits[size_t(keep)] - '0';
                bool rest = false;
                for (long k = keep + 1; k < n && !rest; ++k) rest = d.digits[size_t(k)] != '0';
                up = first > 5 || (first == 5 && (rest || v % 2 != 0));
            }
        }
        if (up) v += 1;
    }
    // Compared after the rounding, which can itself cross the limit: 922337203685477.58075 is a
    // tie on an odd v and becomes kMaxRaw + 1.
    if (v > kMaxRaw) return std::nullopt;
    return std::int64_t(d.negative ? -v : v);
}

// The shortest text that reads back as the same double.
QString shortestText(double v)
{
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return QString::fromLatin1(buf, res.ptr - buf);
}

// The value must be finite: to_chars writes infinities and NaN as words, for which parseDecimal
// returns nothing to dereference. tryFromDouble and the double operators test isfinite first.
DecimalText decimalOf(double v)
{
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return *parseDecimal(QString::fromLatin1(buf, res.ptr - buf));
}

// The expression written out only when it overflows: sums and differences run for every line of
// a document, and their text costs far more than the arithmetic.
template <std::invocable Expression>
Currency checked(Wide raw, Expression&& expression)
{
    // The limit is the same on both sides, so the int64 minimum is refused too and toString can
    // negate a checked value.
    if (raw > kMaxRaw || raw < -kMaxRaw) overflow(expression());
    return Currency::fromRaw(std::int64_t(raw));
}

Wide pow10(long k)
{
    Wide p = 1;
    for (long i = 0; i < k; ++i) p *= 10;
    return p;
}

Wide digitsValue(const DecimalText& d)
{
    Wide v = 0;
    for (char c : d.digits) v = v * 10 + (c - '0');
    return d.negative ? -v : v;
}

} // namespace

std::optional<Currency> Currency::tryFromDouble(double value)
{
    if (!std::isfinite(value)) return std::nullopt;
    // A double that a decimal of at most four places reads as (most amounts read or worked out):
    // that decimal, found without writing the double's text. Below 10^11 no two such decimals
    // read as one double, so it is the decimal the double's shortest text names.
    if (std::fabs(value) < 1e11) {
        const double scaled = std::nearbyint(value * 10000);
        // Dividing back proves the match. 0.1 + 0.2 scales to 3000, but 3000 / 10000 is a
        // different double, so the value goes on to its text 0.30000000000000004 and is rounded
        // there, also to 0.3000.
        if (scaled / 10000 == value) return fromRaw(std::int64_t(scaled));
    }
    const auto raw = toRaw(decimalOf(value));
    if (!raw) return std::nullopt;
    return fromRaw(*raw);
}

Currency Currency::fromDouble(double value)
{
    const auto c = tryFromDouble(value);
    if (!c) overflow(std::isfinite(value) ? shortestText(value) : QString::number(value));
    return *c;
}

Currency Currency::fromString(const QString& text, bool* ok)
{
    if (ok) *ok = false;
    const auto d = parseDecimal(QStringView(text).trimmed());
    if (!d) return {};
    const auto raw = toRaw(*d);
    if (!raw) return {};
    if (ok) *ok = true;
    return fromRaw(*raw);
}

Currency Currency::fromVariant(const QVariant& value)
{
    if (!value.isValid() || value.isNull()) return {};
    if (value.metaType() == QMetaType::fromType<Currency>()) return value.value<Currency>();
    switch (value.metaType().id()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt:
        return checked(Wide(value.toLongLong()) * 10000, [&] { return value.toString(); });
    case QMetaType::ULongLong:
        return checked(Wide(value.toULongLong()) * 10000, [&] { return value.toString(); });
    case QMetaType::Double: case QMetaType::Float:
        return fromDouble(value.toDouble());
    default:
        break;
    }
    const QString text = value.toString();
    if (text.trimmed().isEmpty()) return {};
    bool ok = false;
    const Currency c = fromString(text, &ok);
    if (!ok) {
        // fromString reports a value beyond the range and a malformed text alike; parsing again
        // tells them apart. "1e30" is a number and raises 6, "abc" raises 13.
        if (parseDecimal(QStringView(text).trimmed())) overflow(text.trimmed());
        throw AppError(13, QStringLiteral("Currency"), QStringLiteral("Type mismatch: %1 is not an amount.").arg(text));
    }
    return c;
}

QString Currency::toString(int decimals) const
{
    Currency r = *this;
    if (decimals < 4) {
        std::int64_t unit = 1;
        for (int i = std::max(decimals, 0); i < 4; ++i) unit *= 10;
        const Wide half = unit / 2;
        // Integer division truncates toward zero, so half a unit is added away from zero first:
        // 2.005 is 20050, and (20050 + 50) / 100 = 201 shows 2.01. The largest amount with no
        // decimals rounds past the range and raises the overflow error; its text comes from
        // toString(4), which skips this branch and so cannot recurse.
        const Wide away = m_raw < 0 ? (Wide(m_raw) - half) / unit : (Wide(m_raw) + half) / unit;
        r = checked(away * unit, [this] { return toString(4); });
    }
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

QString Currency::toLocaleString(int decimals) const
{
    const QString plain = toString(decimals);
    const qsizetype point = plain.indexOf(QLatin1Char('.'));
    const QLocale locale;
    QString whole = locale.toString(plain.left(point < 0 ? plain.size() : point).toLongLong());
    // -0.40 keeps its sign, which the whole part alone lost.
    if (plain.startsWith(QLatin1Char('-')) && !whole.startsWith(locale.negativeSign())) whole.prepend(locale.negativeSign());
    return point < 0 ? whole : whole + locale.decimalPoint() + plain.mid(point + 1);
}

// Differs from toString on ties: 2.005 becomes 2.00 here, but shows as 2.01 when it is not rounded
// first.
Currency Currency::rounded(int decimals) const
{
    if (decimals >= 4) return *this;
    if (decimals < 0) decimals = 0;
    std::int64_t unit = 1;
    for (int i = decimals; i < 4; ++i) unit *= 10;
    return checked(decimal::divHalfEven(m_raw, unit) * unit, [this] { return toString(4); });
}

Currency Currency::ceiling() const
{
    Wide q = m_raw / 10000;
    if (m_raw % 10000 > 0) q += 1;
    return checked(q * 10000, [this] { return toString(4); });
}

Currency Currency::floor() const
{
    Wide q = m_raw / 10000;
    if (m_raw % 10000 < 0) q -= 1;
    return checked(q * 10000, [this] { return toString(4); });
}

Currency Currency::operator+(Currency o) const
{
    return checked(Wide(m_raw) + o.m_raw, [&] { return toString(4) + QStringLiteral(" + ") + o.toString(4); });
}

Currency Currency::operator-(Currency o) const
{
    return checked(Wide(m_raw) - o.m_raw, [&] { return toString(4) + QStringLiteral(" - ") + o.toString(4); });
}

Currency Currency::operator-() const
{
    return checked(-Wide(m_raw), [this] { return QStringLiteral("-") + toString(4); });
}

// Two factors in ten-thousandths give a product in hundred-millionths, and one division by 10000
// brings it back with a single rounding. 1.5 * 2.25 is 15000 * 22500 / 10000 = 33750, that is
// 3.3750.
Currency Currency::operator*(Currency o) const
{
    return checked(decimal::divHalfEven(Wide(m_raw) * o.m_raw, 10000), [&] { return toString(4) + QStringLiteral(" * ") + o.toString(4); });
}

// Uses the digits of the factor's text, where a Currency factor would first be rounded to four
// decimals: 1000 * 0.00005 is 10000000 * 5 / 10^5 = 500, that is 0.0500, while 0.00005 as a
// Currency is 0.
Currency Currency::operator*(double factor) const
{
    const auto expression = [&] { return toString(4) + QStringLiteral(" * ") + shortestText(factor); };
    if (!std::isfinite(factor)) overflow(expression());
    const DecimalText d = decimalOf(factor);
    if (m_raw == 0 || d.digits.empty()) return {};
    // At most 17 digits times 64 bits: the product fits in 128 bits.
    Wide v = Wide(m_raw) * digitsValue(d);
    if (d.exponent >= 0) {
        for (long k = 0; k < d.exponent; ++k) {
            // Tested before each step: v is at most kMaxRaw when it is multiplied, so the loop
            // stays inside 128 bits however large the exponent.
            if (v > kMaxRaw || v < -kMaxRaw) overflow(expression());
            v *= 10;
        }
        return checked(v, expression);
    }
    if (-d.exponent > 36) return {};   // far below half a ten-thousandth
    return checked(decimal::divHalfEven(v, pow10(-d.exponent)), expression);
}

Currency Currency::operator/(double divisor) const
{
    const auto expression = [&] { return toString(4) + QStringLiteral(" / ") + shortestText(divisor); };
    if (divisor == 0.0) throw AppError(11, QStringLiteral("Currency"), QStringLiteral("Division by zero: %1").arg(expression()));
    // NaN and the infinities are refused, as in a product: no amount comes of them.
    if (!std::isfinite(divisor)) overflow(expression());
    const DecimalText d = decimalOf(divisor);
    // Comes after the checks on the divisor, so 0 / 0 still raises.
    if (m_raw == 0) return {};
    Wide numerator = m_raw;
    Wide denominator = digitsValue(d);
    // divHalfEven needs a positive divisor, so the sign moves to the numerator.
    if (denominator < 0) {
        denominator = -denominator;
        numerator = -numerator;
    }
    if (d.exponent > 0) {
        if (d.exponent > 20) return {};   // the quotient is far below half a ten-thousandth
        denominator *= pow10(d.exponent);
    } else {
        // Decimals of the divisor scale the numerator instead: 10 / 0.3 is 100000 * 10 / 3 =
        // 333333, that is 33.3333.
        for (long k = 0; k < -d.exponent; ++k) {
            // Past this the quotient is beyond the range whatever the divisor's digits.
            if (numerator > (Wide(1) << 120) || numerator < -(Wide(1) << 120)) overflow(expression());
            numerator *= 10;
        }
    }
    return checked(decimal::divHalfEven(numerator, denominator), expression);
}
