/*
 * Pins down the arithmetic of Currency, a money amount held as a whole number of ten-thousandths.
 * The tests follow an amount from its source (text, double or variant) through rounding,
 * arithmetic and formatting, and compare the resulting text or raw count. Two rules recur: a tie
 * at the last kept decimal goes to the even neighbour, and a result outside plus or minus
 * 922337203685477.5807 is refused, not wrapped. Refusal takes two shapes, a cleared flag or empty
 * optional from the parsing calls and an AppError from the operators. The tests are independent,
 * except that one changes the process-wide default locale and must put it back.
 */
#include "AppError.h"
#include "Currency.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <limits>

namespace {

struct DoubleCase { double in; const char* out; };

TEST(Currency, DoubleRoundsHalfToEvenAtFourDecimals)
{
    // Ties are judged on the shortest decimal text, not the stored binary value: 50000.00005 has
    // no exact double, yet it counts as 500000000.5 ten-thousandths and goes to the even
    // 500000000. In the same way 0.1 + 0.2, stored slightly above 0.3, must still give 0.3000.
    const DoubleCase cases[] = {
        {1.23455, "1.2346"},   // not exactly representable: nearest wins
        {0.00005, "0.0000"},   // half: even neighbour 0
        {0.00015, "0.0002"},   // half: even neighbour 2
        {2.5, "2.5000"},
        {-1.00005, "-1.0000"},
        {12345678.12344, "12345678.1234"},
        // Odd last digits far from zero: the double's shortest text, never a scaled tolerance.
        {10000.0001, "10000.0001"},
        {10000.0003, "10000.0003"},
        {50000.0001, "50000.0001"},
        {50000.0003, "50000.0003"},
        {49999.9999, "49999.9999"},
        {75000.0001, "75000.0001"},
        {99999.9999, "99999.9999"},
        {1000000.0001, "1000000.0001"},
        {1000000.0007, "1000000.0007"},
        {-1000000.0009, "-1000000.0009"},
        {549755813887.9999, "549755813887.9999"},
        {1000000000000.01, "1000000000000.0100"},
        {1000000000000.03, "1000000000000.0300"},
        {999999999999.99, "999999999999.9900"},
        {1000000000000.0001, "1000000000000.0001"},
        {50000.00005, "50000.0000"},   // a half: even neighbour
        {50000.00015, "50000.0002"},
        {0.1 + 0.2, "0.3000"},
    };
    // Four decimals is the full scale of the type, so toString adds no second rounding that could
    // hide an error in fromDouble.
    for (const auto& c : cases)
        EXPECT_EQ(Currency::fromDouble(c.in).toString(4), QString::fromLatin1(c.out)) << c.in;
}

TEST(Currency, ParsesDecimalTextExactly)
{
    // raw() counts ten-thousandths: 12.50 * 10000 = 125000.
    EXPECT_EQ(Currency::fromString(QStringLiteral("12.50")).raw(), 125000);
    EXPECT_EQ(Currency::fromString(QStringLiteral("-0.12345")).raw(), -1234);   // half -> even (4)
    EXPECT_EQ(Currency::fromString(QStringLiteral("0.12355")).raw(), 1236);     // half -> even (6)
    // Starts true, so the check fails if the parser leaves the flag untouched on bad text.
    bool ok = true;
    Currency::fromString(QStringLiteral("abc"), &ok);
    EXPECT_FALSE(ok);
    // A null variant reads as zero without an error, unlike a variant holding text that is no
    // number, which throws.
    EXPECT_EQ(Currency::fromVariant(QVariant()).raw(), 0);
    EXPECT_EQ(Currency::fromVariant(QVariant(QStringLiteral("7.125"))).raw(), 71250);
}

TEST(Currency, MarkUpStaysExactBeforeCeiling)
{
    // 12.50 with a 12% mark-up is 14.00 exactly, so its ceiling is 14, never 15.
    const Currency cost = Currency::fromString(QStringLiteral("12.50"));
    // In ten-thousandths this is 125000 * 11200 / 10000 = 140000. In binary doubles 12.5 * 1.12
    // lands a hair above 14, and the ceiling would then be 15.
    const Currency price = cost * Currency::fromString(QStringLiteral("1.12"));
    EXPECT_EQ(price.toString(2), QStringLiteral("14.00"));
    EXPECT_EQ(price.ceiling().toString(0), QStringLiteral("14"));
    // One ten-thousandth above a whole number is enough to reach the next one.
    EXPECT_EQ(Currency::fromString(QStringLiteral("14.0001")).ceiling().toString(0), QStringLiteral("15"));
    // Ceiling moves towards plus infinity and floor towards minus infinity, so for negative
    // amounts neither is a plain cut of the decimals.
    EXPECT_EQ(Currency::fromString(QStringLiteral("-1.5")).ceiling().toString(0), QStringLiteral("-1"));
    EXPECT_EQ(Currency::fromString(QStringLiteral("-1.5")).floor().toString(0), QStringLiteral("-2"));
}

TEST(Currency, RoundingToFewerDecimals)
{
    // 2.125 is 212.5 hundredths and goes to the even 212; 2.135 is 213.5 and goes to 214.
    EXPECT_EQ(Currency::fromString(QStringLiteral("2.125")).rounded(2).toString(2), QStringLiteral("2.12"));
    EXPECT_EQ(Currency::fromString(QStringLiteral("2.135")).rounded(2).toString(2), QStringLiteral("2.14"));
    EXPECT_EQ(Currency::fromString(QStringLiteral("2.5")).rounded(0).toString(0), QStringLiteral("2"));
    // The amount is already zero after parsing (-0.4 of a ten-thousandth), and zero must print
    // without a minus sign.
    EXPECT_EQ(Currency::fromString(QStringLiteral("-0.00004")).toString(2), QStringLiteral("0.00"));
}

TEST(Currency, ListsShowMoneyGroupedInTheWorkstationsFormat)
{
    // A default-constructed QLocale captures the current default, to be restored after the loop.
    const QLocale before;
    struct Case {
        QLocale locale;
        const char* in;
        const char* out;
    };
    // Display rounds a half away from zero, unlike rounded(): -1234567.125 shows .13, where half
    // to even would give .12. The largest amount also shows that formatting cannot pass through a
    // double, since doubles of that size are 0.125 apart and would lose the .58.
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "31987.4500", "31,987.45"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "-1234567.125", "-1,234,567.13"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "-0.4", "-0.40"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "922337203685477.5807", "922,337,203,685,477.58"},
        {QLocale(QLocale::German, QLocale::Germany), "31987.455", "31.987,46"},
    };
    for (const Case& c : cases) {
        QLocale::setDefault(c.locale);
        EXPECT_EQ(Currency::fromString(QLatin1String(c.in)).toLocaleString(), QLatin1String(c.out)) << c.in;
    }
    // Later tests in the same process would otherwise format in German. The loop uses EXPECT,
    // which does not return early, so a mismatch still reaches this line.
    QLocale::setDefault(before);
}

TEST(Currency, RefusesTextsBeyondTheRange)
{
    // The limit applies after rounding: -922337203685477.58075 is a tie that goes to the even
    // ...5808, one step too far. Group separators and inner spaces are refused too, so text
    // formatted for display does not parse back.
    const char* refused[] = {"nan", "NaN", "inf", "-inf", "infinity", "1e300", "1e15", "-1e16", "12345678901234567890",
                             "1000000000000000", "922337203685477.5808", "-922337203685477.58075", "1.2.3", "1,234.50",
                             "12 34", "e5", "1e", "--1", ".", "0x10", ""};
    for (const char* t : refused) {
        bool ok = true;
        const Currency c = Currency::fromString(QLatin1String(t), &ok);
        EXPECT_FALSE(ok) << t;
        // Refused text yields zero, so only the flag tells it from a real zero.
        EXPECT_TRUE(c.isZero()) << t;
    }
    // 922337203685477.58074 rounds down to the limit and is accepted. A tiny value such as 1e-300
    // becomes zero rather than an error, and spaces around the number are ignored.
    const struct { const char* in; const char* out; } accepted[] = {
        {"922337203685477.5807", "922337203685477.5807"}, {"-922337203685477.5807", "-922337203685477.5807"},
        {"922337203685477.58074", "922337203685477.5807"}, {"1.5e3", "1500.0000"}, {"-2.5E-1", "-0.2500"},
        {"1e-300", "0.0000"}, {"0.00005", "0.0000"}, {"0.00015", "0.0002"}, {".5", "0.5000"}, {"5.", "5.0000"},
        {"+7", "7.0000"}, {"  12.5  ", "12.5000"}, {"000123.4500000", "123.4500"},
    };
    for (const auto& a : accepted) {
        bool ok = false;
        EXPECT_EQ(Currency::fromString(QLatin1String(a.in), &ok).toString(4), QLatin1String(a.out)) << a.in;
        EXPECT_TRUE(ok) << a.in;
    }
}

// Every operation that would leave the range raises an error naming the value.
TEST(Currency, OverflowRaisesAnErrorNamingTheValue)
{
    // The limit is 9223372036854775807 ten-thousandths, the largest signed 64-bit integer.
    const Currency max = Currency::fromString(QStringLiteral("922337203685477.5807"));
    const Currency tick = Currency::fromString(QStringLiteral("0.0001"));
    // The range is symmetric, so -max - tick must fail although a signed 64-bit integer could hold
    // that count. Rounding can overflow as well: max.rounded(0) would need ...478. Zero is no
    // shortcut past a NaN, and dividing by infinity raises an error instead of giving zero. The
    // whole number 10^15 fits a qlonglong, but not once scaled by 10000.
    const struct { const char* name; std::function<Currency()> op; } cases[] = {
        {"max + tick", [&] { return max + tick; }},
        {"-max - tick", [&] { return -max - tick; }},
        {"max += tick", [&] { Currency c = max; c += tick; return c; }},
        {"max * 2", [&] { return max * Currency(2); }},
        {"max * 1.5", [&] { return max * 1.5; }},
        {"max / 0.5", [&] { return max / 0.5; }},
        {"max ceiling", [&] { return max.ceiling(); }},
        {"max rounded", [&] { return max.rounded(0); }},
        {"1e300 from double", [] { return Currency::fromDouble(1e300); }},
        {"nan from double", [] { return Currency::fromDouble(std::nan("")); }},
        {"1 / nan", [] { return Currency(1) / std::nan(""); }},
        {"0 / nan", [] { return Currency(0) / std::nan(""); }},
        {"1 / infinity", [] { return Currency(1) / std::numeric_limits<double>::infinity(); }},
        {"1 / -infinity", [] { return Currency(1) / -std::numeric_limits<double>::infinity(); }},
        {"0 * nan", [] { return Currency(0) * std::nan(""); }},
        {"1 * infinity", [] { return Currency(1) * std::numeric_limits<double>::infinity(); }},
        {"10^15 from double", [] { return Currency::fromDouble(1e15); }},
        {"text beyond the range", [] { return Currency::fromVariant(QStringLiteral("99999999999999999")); }},
        {"whole number beyond the range", [] { return Currency::fromVariant(QVariant(qlonglong(1e15))); }},
    };
    for (const auto& k : cases) {
        try {
            k.op();
            ADD_FAILURE() << k.name << ": no error";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), 6) << k.name;
            EXPECT_TRUE(e.description().startsWith(QStringLiteral("Overflow: "))) << k.name << ": " << e.description().toStdString();
        }
    }
    // Checks only the full wording, with both operands and the operator; that this sum throws at
    // all is settled by the first case of the table above.
    try {
        (void)(max + tick);
    } catch (const AppError& e) {
        EXPECT_EQ(e.description(), QStringLiteral("Overflow: 922337203685477.5807 + 0.0001 is beyond the range of a money amount."));
    }
    EXPECT_THROW(Currency(1) / 0.0, AppError);
    EXPECT_THROW(Currency::fromVariant(QStringLiteral("N/A")), AppError);
    // The try form reports an impossible value as an empty optional, for callers that do not want
    // an exception.
    EXPECT_FALSE(Currency::tryFromDouble(std::numeric_limits<double>::infinity()).has_value());
    EXPECT_EQ(Currency::tryFromDouble(2.5)->toString(2), QStringLiteral("2.50"));
    // Up to the limit everything stays exact.
    EXPECT_EQ((max - tick + tick).toString(4), QStringLiteral("922337203685477.5807"));
    EXPECT_EQ((-max).toString(4), QStringLiteral("-922337203685477.5807"));
}

// Factors and divisors count as their decimal text: the result is exact before its rounding.
TEST(Currency, FactorsAndDivisorsAreExact)
{
    // Each row applies one factor both ways: 12.50 * 1.12 = 14 and 12.50 / 1.12 = 11.16071...,
    // kept as 11.1607. Half of -0.0001 is a tie that goes to zero, printed without a sign.
    const struct { const char* amount; double factor; const char* product; const char* quotient; } cases[] = {
        {"12.50", 1.12, "14.0000", "11.1607"},
        {"0.10", 3.0, "0.3000", "0.0333"},
        {"100", 0.075, "7.5000", "1333.3333"},
        {"0.0003", 0.5, "0.0002", "0.0006"},       // 0.00015: a half, even neighbour
        {"-0.0001", 0.5, "0.0000", "-0.0002"},
        {"1000000000000.0001", 1.0, "1000000000000.0001", "1000000000000.0001"},
        {"5", 1e-30, "0.0000", "5000000000000000000000000000000"},   // the quotient overflows
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.amount);
        const Currency a = Currency::fromString(QLatin1String(k.amount));
        EXPECT_EQ((a * k.factor).toString(4), QLatin1String(k.product));
        // An amount prints in at most 21 characters at four decimals, sign and point included, so
        // a longer expected quotient marks a row whose division must throw.
        if (QLatin1String(k.quotient).size() > 25) EXPECT_THROW(a / k.factor, AppError);
        else EXPECT_EQ((a / k.factor).toString(4), QLatin1String(k.quotient));
    }
}

} // namespace
