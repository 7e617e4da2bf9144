#include "Currency.h"

#include <gtest/gtest.h>

namespace {

struct DoubleCase { double in; const char* out; };

TEST(Currency, DoubleRoundsHalfToEvenAtFourDecimals)
{
    const DoubleCase cases[] = {
        {1.23455, "1.2346"},   // not exactly representable: nearest wins
        {0.00005, "0.0000"},   // half: even neighbour 0
        {0.00015, "0.0002"},   // half: even neighbour 2
        {2.5, "2.5000"},
        {-1.00005, "-1.0000"},
        {12345678.12344, "12345678.1234"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Currency::fromDouble(c.in).toString(4), QString::fromLatin1(c.out)) << c.in;
}

TEST(Currency, ParsesDecimalTextExactly)
{
    EXPECT_EQ(Currency::fromString(QStringLiteral("12.50")).raw(), 125000);
    EXPECT_EQ(Currency::fromString(QStringLiteral("-0.12345")).raw(), -1234);   // half -> even (4)
    EXPECT_EQ(Currency::fromString(QStringLiteral("0.12355")).raw(), 1236);     // half -> even (6)
    bool ok = true;
    Currency::fromString(QStringLiteral("abc"), &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(Currency::fromVariant(QVariant()).raw(), 0);
    EXPECT_EQ(Currency::fromVariant(QVariant(QStringLiteral("7.125"))).raw(), 71250);
}

TEST(Currency, MarkUpStaysExactBeforeCeiling)
{
    // 12.50 with a 12% mark-up is 14.00 exactly, so its ceiling is 14, never 15.
    const Currency cost = Currency::fromString(QStringLiteral("12.50"));
    const Currency price = cost * Currency::fromString(QStringLiteral("1.12"));
    EXPECT_EQ(price.toString(2), QStringLiteral("14.00"));
    EXPECT_EQ(price.ceiling().toString(0), QStringLiteral("14"));
    EXPECT_EQ(Currency::fromString(QStringLiteral("14.0001")).ceiling().toString(0), QStringLiteral("15"));
    EXPECT_EQ(Currency::fromString(QStringLiteral("-1.5")).ceiling().toString(0), QStringLiteral("-1"));
    EXPECT_EQ(Currency::fromString(QStringLiteral("-1.5")).floor().toString(0), QStringLiteral("-2"));
}

TEST(Currency, RoundingToFewerDecimals)
{
    EXPECT_EQ(Currency::fromString(QStringLiteral("2.125")).rounded(2).toString(2), QStringLiteral("2.12"));
    EXPECT_EQ(Currency::fromString(QStringLiteral("2.135")).rounded(2).toString(2), QStringLiteral("2.14"));
    EXPECT_EQ(Currency::fromString(QStringLiteral("2.5")).rounded(0).toString(0), QStringLiteral("2"));
    EXPECT_EQ(Currency::fromString(QStringLiteral("-0.00004")).toString(2), QStringLiteral("0.00"));
}

} // namespace
