#pragma once
// Fixed-point money: four decimals, stored as ten-thousandths in 64 bits, so an amount lies within
// +-922,337,203,685,477.5807 (inside the NUMERIC(19,4) of the money columns). A double becomes a
// Currency through its shortest decimal text, rounded to four decimals, a half to the even
// neighbour. Every operation that would leave the range raises AppError 6 naming the value.
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

class Currency {
public:
    constexpr Currency() = default;
    // Throws AppError for NaN, infinities and values beyond the range.
    static Currency fromDouble(double value);
    // The same without throwing: nothing for a value beyond the range.
    static std::optional<Currency> tryFromDouble(double value);
    static constexpr Currency fromRaw(std::int64_t tenThousandths) { Currency c; c.m_raw = tenThousandths; return c; }
    // Exact parse of a decimal text ("12.5", "-3.14159" is rounded half-even to four decimals,
    // "1.5e3" is 1500). Anything else, or a value beyond the range, gives 0 with ok = false.
    static Currency fromString(const QString& text, bool* ok = nullptr);
    // From a database value: numbers and numeric texts; NULL and an empty text give 0. Throws
    // AppError for another text or a value beyond the range.
    static Currency fromVariant(const QVariant& value);
    Currency(int whole) : m_raw(std::int64_t(whole) * 10000) {}
    // The largest amount a money column keeps exactly on both engines: SQLite stores NUMERIC(19,4)
    // as a double, whose steps stay below a ten-thousandth under 2^39, so every amount of four
    // decimals up to 549,755,813,887.9999 reads back as it was written.
    static constexpr Currency storedMax() { return fromRaw(5'497'558'138'879'999); }

    std::int64_t raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / 10000.0; }
    // Plain decimal text with the given number of decimals, no grouping. A shown amount is rounded
    // as a clerk rounds it on paper, a half away from zero (2.005 shows 2.01, -2.005 shows -2.01).
    QString toString(int decimals = 4) const;
    // The amount as the lists show money: rounded as toString, grouped and pointed in the
    // workstation's number format ("31,987.45").
    QString toLocaleString(int decimals = 2) const;
    // The value rounded to the given number of decimals, a half to the even neighbour.
    Currency rounded(int decimals) const;
    // The smallest whole number not below the value.
    Currency ceiling() const;
    Currency floor() const;
    bool isZero() const { return m_raw == 0; }

    Currency operator+(Currency o) const;
    Currency operator-(Currency o) const;
    Currency operator-() const;
    Currency& operator+=(Currency o) { return *this = *this + o; }
    Currency& operator-=(Currency o) { return *this = *this - o; }
    // Exact product with a decimal factor kept as Currency; result rounded half-even to four decimals.
    Currency operator*(Currency o) const;
    // The factor and the divisor count as their shortest decimal text; the result is exact,
    // rounded half-even to four decimals.
    Currency operator*(double factor) const;
    Currency operator/(double divisor) const;
    auto operator<=>(const Currency&) const = default;

private:
    std::int64_t m_raw = 0;
};

Q_DECLARE_METATYPE(Currency)

// A money value bound to a statement (exact on both engines; see db::boundValue).
inline QVariant moneyValue(Currency c)
{
    return QVariant::fromValue(c);
}
