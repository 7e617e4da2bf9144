/*
 * Formats amounts as text, reads amounts from text, and does the line and discount arithmetic of
 * order entry. Currency values are rounded as whole ten-thousandths and doubles through a decimal
 * type, so binary fractions do not decide a half. The leading readers take the number at the start
 * of a text and count a missing one as zero, while the typed readers want the whole text to be a
 * number and otherwise return nothing.
 */
#include "purchasing/POMoney.h"

#include "AppError.h"
#include "Decimal.h"
#include "startup/modInventory.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

namespace poentry {

namespace {

// A value with `decimals` places out of ten-thousandths, halves away from zero.
QString fixedFromRaw(std::int64_t raw, int decimals)
{
    const bool negative = raw < 0;
    // The magnitude of the smallest value fits: -(max + 1) is never stored.
    std::uint64_t v = negative ? std::uint64_t(-(raw + 1)) + 1 : std::uint64_t(raw);
    if (decimals < 4) {
        std::uint64_t unit = 1;
        // The unit is one step of the last shown place, in ten-thousandths. For two decimals it is
        // 100: raw 12345 gives (12345 + 50) / 100 = 123, shown as 1.23, and raw 12350 gives 124,
        // shown as 1.24.
        for (int i = decimals; i < 4; ++i) unit *= 10;
        v = (v + unit / 2) / unit;
        const std::uint64_t scale = [&] {
            std::uint64_t s = 1;
            for (int i = 0; i < decimals; ++i) s *= 10;
            return s;
        }();
        QString s = QString::number(v / scale);
        if (decimals > 0) s += QLatin1Char('.') + QString::number(v % scale).rightJustified(decimals, QLatin1Char('0'));
        // A negative that rounds to zero loses its sign: raw -40 with two decimals is 0.00.
        return negative && v != 0 ? QLatin1Char('-') + s : s;
    }
    QString s = QString::number(v / 10000) + QLatin1Char('.') + QString::number(v % 10000).rightJustified(4, QLatin1Char('0'));
    s += QString(decimals - 4, QLatin1Char('0'));
    return negative && v != 0 ? QLatin1Char('-') + s : s;
}

const QRegularExpression& leadingPattern()
{
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?(\\d+\\.?\\d*|\\.\\d+))"));
    return re;
}

} // namespace

// Falls back to four places when the setting is off or its count is not positive.
int displayDecimals()
{
    return modInventory::IsRRDecimal && modInventory::RRDecimalPoint > 0 ? modInventory::RRDecimalPoint : 4;
}

QString formatFixed(Currency value, int decimals)
{
    return fixedFromRaw(value.raw(), std::clamp(decimals, 0, 15));
}

QString formatFixed(double value, int decimals)
{
    decimals = std::clamp(decimals, 0, 9);
    // A value the decimal type cannot hold is formatted by Qt and skips the decimal rounding
    // below.
    if (!decimal::representable(value)) return QString::number(value, 'f', decimals);
    // Decided on the decimal value: 2.675 is 2.68, never the binary 2.67499...
    const decimal::Fixed f = decimal::fromDouble(value);
    // For 2.675 with two decimals the unit is 10,000,000 and the magnitude 2,675,000,000; adding
    // half a unit and dividing gives 268, shown as 2.68.
    decimal::Fixed unit = 1;
    for (int i = decimals; i < 9; ++i) unit *= 10;
    const bool negative = f < 0;
    decimal::Fixed magnitude = negative ? -f : f;
    decimal::Fixed q = (magnitude + unit / 2) / unit;   // halves away from zero
    decimal::Fixed scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    auto text = [](decimal::Fixed n) {
        QString s;
        do {
            s.prepend(QChar(char16_t(u'0' + int(n % 10))));
            n /= 10;
        } while (n > 0);
        return s;
    };
    QString s = text(q / scale);
    if (decimals > 0) s += QLatin1Char('.') + text(q % scale).rightJustified(decimals, QLatin1Char('0'));
    return negative && q != 0 ? QLatin1Char('-') + s : s;
}

// 1.5000 becomes 1.5 and 2.0000 becomes 2. The test for a point keeps the zeros of a whole number
// such as 100 from being cut.
QString plainAmountText(Currency value)
{
    QString text = value.toString(4);
    if (!text.contains(QLatin1Char('.'))) return text;
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text;
}

// Text that is not entirely a number, or that does not convert to an amount, comes back unchanged.
QString shownFigure(const QString& kept, int decimals)
{
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)\\s*$"));
    if (!number.match(kept).hasMatch()) return kept;
    bool ok = false;
    const Currency c = Currency::fromString(kept.trimmed(), &ok);
    return ok ? formatFixed(c, decimals) : kept;
}

QString DoubleDisplayFormat(Currency value)
{
    return formatFixed(value, displayDecimals());
}

QString DoubleDisplayFormat(double value)
{
    return formatFixed(value, displayDecimals());
}

// What follows the number is ignored: "12.5 pcs" gives 12.5, and "1,250" gives 1, because the
// pattern stops at the comma.
double leadingNumber(const QString& text)
{
    const auto m = leadingPattern().match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

// Text without a number is a zero amount; nothing is returned only when a number is found but does
// not convert.
std::optional<Currency> leadingAmount(const QString& text)
{
    const auto m = leadingPattern().match(text);
    if (!m.hasMatch()) return Currency();
    bool ok = false;
    const Currency c = Currency::fromString(m.captured(1), &ok);
    if (!ok) return std::nullopt;
    return c;
}

// The plain form is tried before the locale, so a point is then the decimal sign on any
// workstation: "1.250" is 1.25 even where the point groups thousands.
std::optional<double> typedNumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    static const QRegularExpression plain(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    if (plain.match(t).hasMatch()) return t.toDouble();
    bool ok = false;
    const double v = QLocale().toDouble(t, &ok);
    if (ok && std::isfinite(v)) return v;
    return std::nullopt;
}

std::optional<Currency> typedAmount(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    static const QRegularExpression plain(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    if (plain.match(t).hasMatch()) {
        bool ok = false;
        const Currency c = Currency::fromString(t, &ok);
        return ok ? std::optional<Currency>(c) : std::nullopt;
    }
    // The workstation's grouping and decimal characters: the text is rewritten plainly first, so
    // the amount is read exactly.
    const QLocale locale;
    bool ok = false;
    // The locale only judges whether the text is a number. Its double is dropped, since a binary
    // value could miss the exact amount.
    locale.toDouble(t, &ok);
    if (!ok) return std::nullopt;
    QString plainText;
    for (QChar ch : t) {
        // Where the point groups and the comma is the decimal sign, "1.234,50" becomes 1234.50.
        if (ch == locale.groupSeparator().at(0)) continue;
        if (ch == locale.decimalPoint().at(0)) plainText += QLatin1Char('.');
        else if (ch == locale.negativeSign().at(0)) plainText += QLatin1Char('-');
        else if (ch == locale.positiveSign().at(0)) plainText += QLatin1Char('+');
        else plainText += ch;
    }
    const Currency c = Currency::fromString(plainText, &ok);
    return ok ? std::optional<Currency>(c) : std::nullopt;
}

// A product that makes Currency throw is returned as no value, so the caller has no exception to
// catch.
std::optional<Currency> lineTotal(double units, Currency cost)
{
    try {
        return cost * units;
    } catch (const AppError&) {
        return std::nullopt;
    }
}

Currency netBeforeAdditional(Currency total, double discountPercent)
{
    return total - total * (discountPercent / 100.0);
}

// The percentage comes off before the fixed discount, and the order matters: 1000 less 10 percent
// less 50 is 850, the other way round 855.
Currency lineNet(Currency total, double discountPercent, Currency addDiscount)
{
    return netBeforeAdditional(total, discountPercent) - addDiscount;
}

Currency lessHeaderDiscount(Currency net, double discountPercent)
{
    return net - net * (discountPercent / 100.0);
}

// Splits the discount in proportion to the units. Lines with zero or negative units get a zero
// share, so the result keeps one entry per line; with no positive units at all nothing is
// returned.
std::optional<QList<Currency>> prorate(Currency fixedDiscount, const QList<double>& units)
{
    double all = 0;
    int last = -1;
    for (int i = 0; i < units.size(); ++i)
        if (units.at(i) > 0) {
            all += units.at(i);
            last = i;
        }
    if (last < 0 || all <= 0) return std::nullopt;
    QList<Currency> shares;
    Currency given;
    for (int i = 0; i < units.size(); ++i) {
        if (units.at(i) <= 0) {
            shares << Currency();
        } else if (i == last) {
            // The last line with units takes what is left, so the shares add up exactly: 100 over
            // three equal lines gives 33.3333, 33.3333 and 33.3334.
            shares << fixedDiscount - given;
        } else {
            const Currency share = fixedDiscount * units.at(i) / all;
            shares << share;
            given += share;
        }
    }
    return shares;
}

// The largest 64-bit count of ten-thousandths, which reads 922337203685477.5807.
QString maximumAmountText()
{
    return formatFixed(Currency::fromRaw(std::numeric_limits<std::int64_t>::max()), 4);
}

} // namespace poentry
