// Figures as the windows show them: a double to the 15 significant digits it holds, never the tail
// of its binary form; an amount exact to its four decimals; the least and most decimals of a
// pattern, halves away from zero.
#include "Currency.h"
#include "Decimal.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(DecimalFigure, ADoubleShowsItsFifteenSignificantDigits)
{
    struct Case {
        double value;
        int least, most;
        const char* shown;
    };
    const Case cases[] = {
        {5639335.513, 2, 98, "5639335.513"},                  // binary: 5639335.51300000026...
        {5639335.513 + 0.9877, 2, 98, "5639336.5007"},        // a sum's last bit
        {12455678.9, 2, 98, "12455678.90"},
        {12455.6789 - 12455.6, 2, 98, "0.0789000000004307"},  // the difference's own digits
        {0.1 + 0.2, 2, 98, "0.30"},
        {12.5, 2, 98, "12.50"},
        {3.14159, 2, 98, "3.14159"},
        {0, 2, 98, "0.00"},
        {-0.0, 2, 98, "0.00"},
        {-2.5, 2, 98, "-2.50"},
        {1e-12, 2, 98, "0.000000000001"},
        {123456789012345678.0, 2, 98, "123456789012346000.00"},
        {999999999.999999, 2, 98, "999999999.999999"},
        // a fixed count of decimals: rounded on the decimal value, a half away from zero
        {2.5, 3, 3, "2.500"},
        {2.675, 2, 2, "2.68"},
        {-2.675, 2, 2, "-2.68"},
        {-0.004, 2, 2, "0.00"},
        {9.995, 2, 2, "10.00"},
        {5639335.513, 10, 10, "5639335.5130000000"},
        {2.5, 10, 10, "2.5000000000"},
        {12455.6789, 0, 2, "12455.68"},
        {12455.0, 0, 15, "12455"},
        {0.5, 0, 0, "1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decimal::figureText(c.value, c.least, c.most), QLatin1String(c.shown)) << c.value << " " << c.least << " " << c.most;
    EXPECT_EQ(decimal::figureText(std::numeric_limits<double>::infinity(), 2, 98), QStringLiteral("inf"));
}

TEST(DecimalFigure, AnAmountShowsExactlyItsFourDecimals)
{
    struct Case {
        const char* amount;
        int least, most;
        const char* shown;
    };
    const Case cases[] = {
        {"5639335.513", 2, 98, "5639335.513"},
        {"549755813887.9999", 2, 98, "549755813887.9999"},   // 16 digits: more than a double holds
        {"-922337203685477.5808", 2, 98, "-922337203685477.5808"},
        {"12455678.9", 2, 98, "12455678.90"},
        {"0", 2, 98, "0.00"},
        {"2.005", 2, 2, "2.01"},
        {"-2.005", 2, 2, "-2.01"},
        {"2.5", 10, 10, "2.5000000000"},
        {"-0.0001", 2, 2, "0.00"},
    };
    for (const Case& c : cases) {
        const Currency amount = QLatin1String(c.amount) == QLatin1String("-922337203685477.5808") ? Currency::fromRaw(std::numeric_limits<std::int64_t>::min())
                                                                                                   : Currency::fromString(QLatin1String(c.amount));
        EXPECT_EQ(decimal::figureText(amount, c.least, c.most), QLatin1String(c.shown)) << c.amount;
    }
}

} // namespace
