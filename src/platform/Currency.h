#pragma once
// Fixed-point money: four decimals, stored as ten-thousandths in 64 bits.
// A double becomes a Currency rounded to four decimals, a half to the even neighbour.
#include <QString>
#include <QVariant>
#include <cstdint>

class Currency {
public:
    constexpr Currency() = default;
    static Currency fromDouble(double value);
    static constexpr Currency fromRaw(std::int64_t tenThousandths) { Currency c; c.m_raw = tenThousandths; return c; }
    // Exact parse of a decimal text ("12.5", "-3.14159" is rounded half-even to four decimals).
    static Currency fromString(const QString& text, bool* ok = nullptr);
    // From a database value: numbers and numeric texts; NULL and empty give 0.
    static Currency fromVariant(const QVariant& value);
    Currency(int whole) : m_raw(std::int64_t(whole) * 10000) {}

    std::int64_t raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / 10000.0; }
    // Plain decimal text with the given number of decimals (rounded half-even), no grouping.
    QString toString(int decimals = 4) const;
    // The value rounded to the given number of decimals, a half to the even neighbour.
    Currency rounded(int decimals) const;
    // The smallest whole number not below the value.
    Currency ceiling() const;
    Currency floor() const;
    bool isZero() const { return m_raw == 0; }

    Currency operator+(Currency o) const { return fromRaw(m_raw + o.m_raw); }
    Currency operator-(Currency o) const { return fromRaw(m_raw - o.m_raw); }
    Currency operator-() const { return fromRaw(-m_raw); }
    Currency& operator+=(Currency o) { m_raw += o.m_raw; return *this; }
    Currency& operator-=(Currency o) { m_raw -= o.m_raw; return *this; }
    // Exact product with a decimal factor kept as Currency; result rounded half-even to four decimals.
    Currency operator*(Currency o) const;
    Currency operator*(double factor) const;
    Currency operator/(double divisor) const;
    auto operator<=>(const Currency&) const = default;

private:
    std::int64_t m_raw = 0;
};

Q_DECLARE_METATYPE(Currency)
