#pragma once
// Decimal arithmetic on doubles for the price and quantity computations: a value is taken with
// nine decimals (nine is far beyond any cost, rate or quantity the program keeps, and removes the
// noise of binary fractions), products and quotients are exact in 128 bits, and the roundings
// decide halves and ceilings on the decimal value.
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

class Currency;

namespace decimal {

using Fixed = __int128;   // value times 10^9
constexpr std::int64_t kScale = 1'000'000'000LL;

// Division rounded to the nearest integer, a half to the even one (divisor > 0).
inline Fixed divHalfEven(Fixed value, Fixed divisor)
{
    Fixed q = value / divisor;
    Fixed r = value % divisor;
    if (r < 0) { r += divisor; q -= 1; }
    const Fixed twice = r * 2;
    if (twice > divisor || (twice == divisor && (q % 2 != 0))) q += 1;
    return q;
}

// Division rounded up (divisor > 0).
inline Fixed divCeil(Fixed value, Fixed divisor)
{
    Fixed q = value / divisor;
    if (value % divisor > 0) q += 1;
    return q;
}

// Whether a double can be taken as a decimal here (finite and far from the 128-bit limit).
inline bool representable(double v) { return std::isfinite(v) && std::fabs(v) < 1e24; }

inline Fixed fromDouble(double v)
{
    return Fixed(std::nearbyintl(static_cast<long double>(v) * static_cast<long double>(kScale)));
}

inline double toDouble(Fixed f)
{
    return double(static_cast<long double>(f) / static_cast<long double>(kScale));
}

inline Fixed mul(Fixed a, Fixed b) { return divHalfEven(a * b, kScale); }

// The value rounded to `places` decimals (0 to 9), a half to the even neighbour.
inline Fixed round(Fixed f, int places)
{
    Fixed unit = 1;
    for (int i = places; i < 9; ++i) unit *= 10;
    return divHalfEven(f, unit) * unit;
}

// The value rounded to `places` decimals (0 to 9), a half away from zero: how a shown or printed
// amount is rounded (2.005 shows 2.01).
inline Fixed roundAway(Fixed f, int places)
{
    Fixed unit = 1;
    for (int i = places; i < 9; ++i) unit *= 10;
    return (f < 0 ? f - unit / 2 : f + unit / 2) / unit * unit;
}

inline Fixed ceiling(Fixed f) { return divCeil(f, kScale) * kScale; }

// Convenience on doubles.
inline double roundHalfEven(double v, int places)
{
    if (!representable(v)) return v;
    return toDouble(round(fromDouble(v), places));
}

inline double roundHalfAway(double v, int places)
{
    if (!representable(v)) return v;
    return toDouble(roundAway(fromDouble(v), places));
}

inline double ceil(double v)
{
    if (!representable(v)) return std::ceil(v);
    return toDouble(ceiling(fromDouble(v)));
}

// What the stock columns keep exactly on both engines. Quantities and balances are DOUBLE
// PRECISION; the balance run sums them as decimals rounded at six places, and PostgreSQL reads a
// double as a decimal of 15 digits: nine whole digits and six decimals read back unchanged.
constexpr int kQuantityDecimals = 6;
constexpr double kQuantityMax = 999'999'999;

// A quantity as the stock columns keep it: its value rounded to six decimals when it differs from
// that by a product's binary noise only (0.1 * 3), else as it is; nothing when it lies beyond
// +-kQuantityMax, is not finite or carries more decimals than six.
inline std::optional<double> storedQuantity(double v)
{
    if (!std::isfinite(v) || std::fabs(v) > kQuantityMax) return std::nullopt;
    // Whole millionths are exact in a double here: one division gives the nearest double.
    const double kept = double(static_cast<std::int64_t>(round(fromDouble(v), kQuantityDecimals) / 1000)) / 1e6;
    if (kept == v) return v;
    // A few units in the last place of the value: noise of binary arithmetic, not a typed decimal.
    if (std::fabs(kept - v) <= 8 * std::ldexp(std::fabs(v), -52)) return kept;
    return std::nullopt;
}

// A figure as the windows show it: the value to the 15 significant digits a double holds (the
// binary tail below them is no part of the value: 5639335.513 summed in binary shows 5639335.513,
// not 5639335.5130000003), rounded to at most maxDecimals decimals, a half away from zero, with at
// least minDecimals (zeros added) and no zeros at the end beyond those. No grouping, no exponent,
// no "-0". Not finite: the value's own text.
QString figureText(double value, int minDecimals, int maxDecimals);
// The same for an amount, exact to its four decimals.
QString figureText(const Currency& value, int minDecimals, int maxDecimals);

} // namespace decimal
