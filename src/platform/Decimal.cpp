/*
 * Writes a double or an amount as plain decimal text. Both figureText overloads reduce the value
 * to a sign, an unsigned integer and a count of decimals; composeFigure then rounds to maxDecimals
 * and places the point and zeros on those integers, so no binary fraction enters that step.
 */
#include "Decimal.h"

#include "Currency.h"

namespace decimal {

namespace {

// The figure of digits / 10^scale (negative scale: trailing zeros), as figureText gives it.
QString composeFigure(bool negative, std::uint64_t digits, int scale, int minDecimals, int maxDecimals)
{
    minDecimals = std::max(minDecimals, 0);
    maxDecimals = std::max(maxDecimals, minDecimals);
    if (scale > maxDecimals) {
        const int drop = scale - maxDecimals;
        if (drop > 19) {
            digits = 0;
        } else {
            std::uint64_t unit = 1;
            for (int i = 0; i < drop; ++i) unit *= 10;
            const std::uint64_t rest = digits % unit;
            digits /= unit;
            // Compared with unit - rest because twice rest could pass 64 bits when unit is 10^19.
            // 2.005 to two decimals arrives as 200500000000000 with scale 14: digits is 200 and
            // rest is half of 10^12, so it becomes 201.
            if (rest >= unit - rest) ++digits;   // a half away from zero
        }
        scale = maxDecimals;
    }
    QString text = QString::number(digits);
    if (scale <= 0) {
        if (digits != 0) text += QString(-scale, QLatin1Char('0'));
        scale = 0;
    } else {
        // Pads so that a digit stands before the point: 5 with scale 2 becomes 005, then 0.05.
        if (text.size() <= scale) text = QString(scale + 1 - text.size(), QLatin1Char('0')) + text;
        text.insert(text.size() - scale, QLatin1Char('.'));
    }
    // Zeros beyond the least decimals go; missing ones are added.
    while (scale > minDecimals && text.endsWith(QLatin1Char('0'))) {
        text.chop(1);
        --scale;
    }
    if (scale == 0 && text.endsWith(QLatin1Char('.'))) text.chop(1);
    if (scale < minDecimals) {
        if (scale == 0) text += QLatin1Char('.');
        text += QString(minDecimals - scale, QLatin1Char('0'));
    }
    return negative && digits != 0 ? QLatin1Char('-') + text : text;
}

} // namespace

QString figureText(double value, int minDecimals, int maxDecimals)
{
    if (!std::isfinite(value)) return QString::number(value);
    if (value == 0) return composeFigure(false, 0, 0, minDecimals, maxDecimals);
    // "d.dddddddddddddde+XX": the 15 significant digits, rounded from the binary value.
    const QString e = QString::number(std::fabs(value), 'e', 14);
    const qsizetype mark = e.indexOf(QLatin1Char('e'));
    QString mantissa = e.left(mark);
    mantissa.remove(QLatin1Char('.'));
    const int exponent = e.mid(mark + 1).toInt();
    // 5639335.513 gives 563933551300000 and exponent 6, so 14 - 6 = 8 of the digits are decimals.
    return composeFigure(value < 0, mantissa.toULongLong(), 14 - exponent, minDecimals, maxDecimals);
}

QString figureText(const Currency& value, int minDecimals, int maxDecimals)
{
    const std::int64_t raw = value.raw();
    // Negated as unsigned, which is defined for the int64 minimum as well.
    const std::uint64_t magnitude = raw < 0 ? 0 - std::uint64_t(raw) : std::uint64_t(raw);
    return composeFigure(raw < 0, magnitude, 4, minDecimals, maxDecimals);
}

} // namespace decimal
