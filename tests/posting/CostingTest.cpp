// The posting's arithmetic: a line's stock quantity, the moving-average cost and the selling
// prices, each a table of cases.
#include "server/procs/receiving/ReceivingPostProcs.h"

#include <gtest/gtest.h>

namespace {

// Checks the pure calculations behind posting without any database: pieces per line, average cost,
// selling price and the full costing of a line. Each test walks a table of cases, builds the input
// from one row and compares the result exactly. This helper fills just the two rules that decide
// the stock quantity and leaves the others at their defaults. Money is written as text and parsed
// into Currency, so no expected amount passes through a binary fraction.
RRPostingRules convertAt(bool canConvert, const char* site = "")
{
    RRPostingRules r;
    r.IsCanConvert = canConvert;
    r.site = QLatin1String(site);
    return r;
}

// Normally the quantity is multiplied by the packing: 3 packs of 12 are 36 pieces. With conversion
// on it is taken as it stands, except at VLOX and KELVRA, which multiply all the same. A return
// isn't multiplied either, but at VLOX it is. Empty or zero packing counts as 1.
TEST(RRCosting, StockQuantityFollowsConversionAndSite)
{
    struct Case {
        bool canConvert;
        const char* site;
        bool isReturn;
        double quantity;
        QVariant packing;
        double expected;
    };
    const Case cases[] = {
        {false, "", false, 3, 12, 36},        // packs into pieces
        {true, "", false, 3, 12, 3},          // entered in pieces
        {true, "VLOX", false, 3, 12, 36},
        {true, "KELVRA", false, 3, 12, 36},
        {false, "", true, 3, 12, 3},          // a return takes the quantity
        {true, "VLOX", true, 3, 12, 36},
        {false, "", false, 3, QVariant(), 3}, // no packing: 1
        {false, "", false, 3, 0, 3},
        {false, "", false, -2, 10, -20},      // a correction's negative line
        {false, "", false, 0.1, 3, 0.3},      // decimals, no binary noise
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.site << " convert " << c.canConvert << " return " << c.isReturn << " qty " << c.quantity);
        // The comparison is exact on purpose: in doubles 0.1 * 3 gives 0.30000000000000004, so an
        // unrounded product would fail against 0.3.
        EXPECT_EQ(rrcosting::stockQuantity(c.quantity, c.packing, c.isReturn, convertAt(c.canConvert, c.site)), c.expected);
    }
}

// The new average is (on hand * old cost + delivery value) / (on hand + quantity), kept to four
// decimals. Stock below zero enters as 0, so -3 on hand with 4 pieces for 42 gives 42 / 4 = 10.5.
// When the pieces left would be zero or fewer, the old cost is returned and no division takes
// place.
TEST(RRCosting, MovingAverageWeighsStockOnHandAgainstTheDelivery)
{
    struct Case {
        double onHand;
        const char* cost;
        double quantity;
        const char* value;
        const char* expected;
    };
    // The last row mixes fractions: (3 * 1.1 + 0.33) / 3.3 = 1.1, so a delivery at the current
    // average leaves it unchanged.
    const Case cases[] = {
        {10, "5", 30, "200", "6.25"},           // (10*5 + 200) / 40
        {0, "5", 4, "40", "10"},                // nothing on hand: the delivery's cost
        {-3, "5", 4, "42", "10.5"},             // below zero counts as nothing
        {40, "6.25", -10, "-60", "6.3333"},     // a correction: (250 - 60) / 30
        {10, "5", -10, "-50", "5"},             // nothing would be left: the cost stays
        {10, "5", -12, "-60", "5"},
        {0, "5", 0, "0", "5"},                  // no pieces: the cost stays
        {1, "0", 1, "0.0001", "0"},             // 0.00005: half to even
        {1, "0", 1, "0.0003", "0.0002"},        // 0.00015: half to even
        {3, "1.1", 0.3, "0.33", "1.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.onHand << " at " << c.cost << " + " << c.quantity << " for " << c.value);
        EXPECT_EQ(rrcosting::movingAverage(c.onHand, Currency::fromString(QLatin1String(c.cost)), c.quantity,
                                           Currency::fromString(QLatin1String(c.value))),
                  Currency::fromString(QLatin1String(c.expected)));
    }
}

// The price is the cost plus the mark-up in percent. An empty mark-up means 100 % on the average
// cost, but on the list cost it means no new price at all.
TEST(RRCosting, SellingPricesFollowTheProfile)
{
    struct Case {
        const char* name;
        bool listCost, canConvert, decimals;
        int places;
        const char* site;
        const char* cost;
        QVariant markup;
        QVariant packing;
        const char* expected;   // nullptr: the old price stays
    };
    // By the pack, 120 / 12 = 10 and 50 % more makes 15; in the row with packing 3 conversion is
    // on and the cost isn't divided. 10.01 plus 20 % is 12.012, which ZIRNO raises to 13. With
    // decimals on, the given places apply and 0.125 becomes 0.13, where half to even would give
    // 0.12.
    const Case cases[] = {
        {"average, decimals", false, true, true, 2, "", "10", 25, 1, "12.5"},
        {"average, empty mark-up is 100 %", false, true, true, 2, "", "10", QVariant(), 1, "20"},
        {"list cost by the pack", true, false, false, 0, "", "120", 50, 12, "15"},
        {"list cost, empty mark-up", true, true, false, 0, "", "120", QVariant(), 1, nullptr},
        {"ceiling at one site", false, true, false, 0, "ZIRNO", "10.01", 20, 1, "13"},
        {"no ceiling elsewhere", false, true, false, 0, "", "10.01", 20, 1, "12.012"},
        {"halves away from zero", false, true, true, 2, "", "0.125", 0, 1, "0.13"},
        {"four decimals at most", false, true, false, 0, "", "1", 33.333333, 3, "1.3333"},
        {"empty packing", false, false, false, 0, "", "10", 20, QVariant(), "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RRPostingRules r;
        r.isListCost = c.listCost;
        r.IsCanConvert = c.canConvert;
        r.IsRRDecimal = c.decimals;
        r.RRDecimalPoint = c.places;
        r.site = QLatin1String(c.site);
        const std::optional<Currency> price = rrcosting::sellingPrice(Currency::fromString(QLatin1String(c.cost)), c.markup, c.packing, r);
        // A null expectation means the function must return no price; the case ends here because
        // there is nothing to dereference.
        if (!c.expected) {
            EXPECT_FALSE(price.has_value());
            continue;
        }
        ASSERT_TRUE(price.has_value());
        EXPECT_EQ(*price, Currency::fromString(QLatin1String(c.expected)));
    }
    EXPECT_EQ(rrcosting::markupPrice(Currency(10), QVariant()), Currency(20));
    EXPECT_EQ(rrcosting::markupPrice(Currency(10), 15), Currency::fromString(QStringLiteral("11.5")));
}

// VAT goes to one side only: ticked adds it to the net cost, not ticked adds it to the gross. An
// order line that already has VAT gets none on either side when ticked. The additional discount
// lowers the line total but not the net cost per unit.
TEST(RRCosting, ALineIsCostedOnce)
{
    struct Case {
        const char* name;
        double list, quantity, packing, discount;
        const char* addDiscount;
        double deal1, deal2, vat;
        bool ticked, poWithVat, convert, keepNet;
        const char* total;
        const char* net;
        const char* totalGross;
        const char* gross;
    };
    // Of 12 received 10 are paid: 10 * 100 = 1000 gross, less 10 % is 900, with VAT 1008, less 5
    // is 1003. Per unit the net is 1008 / 10 paid = 100.8. Per piece it is spread over all 12 * 10
    // received, free ones included: 1008 / 120 = 8.4. In the deal of 25, two full groups of 12
    // cost 20 and the odd one is paid too, which makes 21.
    const Case cases[] = {
        // The worked example: 12 received, buy 10 get 2 free, 10 % off, 5 off the line, VAT 12 %.
        {"ticked, per unit", 100, 12, 10, 10, "5", 10, 2, 12, true, false, true, false, "1003", "100.8", "1000", "100"},
        {"ticked, per piece", 100, 12, 10, 10, "5", 10, 2, 12, true, false, false, false, "1003", "8.4", "1000", "8.3333"},
        {"not ticked, per unit", 100, 12, 10, 10, "5", 10, 2, 12, false, false, true, false, "895", "90", "1120", "112"},
        {"not ticked, per piece", 100, 12, 10, 10, "5", 10, 2, 12, false, false, false, false, "895", "7.5", "1120", "9.3333"},
        {"order line with VAT", 100, 12, 10, 10, "5", 10, 2, 12, true, true, true, false, "895", "90", "1000", "100"},
        {"discount kept in the net", 100, 10, 1, 10, "0", 0, 0, 0, false, false, true, true, "1000", "100", "1000", "100"},
        {"all empty", 0, 0, 0, 0, "0", 0, 0, 0, false, false, true, false, "0", "0", "0", "0"},
        {"nothing received yet: one unit", 50, 0, 1, 0, "5", 0, 0, 0, false, false, true, false, "45", "50", "0", "0"},
        {"nothing received, per piece: no division by 0", 50, 0, 10, 0, "0", 0, 0, 0, false, false, false, false, "50", "5", "0", "0"},
        {"deal 10 + 2 of 25", 1, 25, 1, 0, "0", 10, 2, 0, false, false, true, false, "21", "1", "21", "1"},
        {"deal without free goods", 1, 25, 1, 0, "0", 10, 0, 0, false, false, true, false, "25", "1", "25", "1"},
        {"additional discount once per line", 10, 10, 1, 0, "5", 0, 0, 0, false, false, true, false, "95", "10", "100", "10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh input for each case keeps values of the row before from leaking in.
        rrcosting::LineCostInput in;
        in.listCost = c.list;
        in.quantity = c.quantity;
        in.packing = c.packing;
        in.discount = c.discount;
        in.addDiscount = Currency::fromString(QLatin1String(c.addDiscount));
        in.deal1 = c.deal1;
        in.deal2 = c.deal2;
        in.vat = c.vat;
        in.vatInclusive = c.ticked;
        in.poLineWithVat = c.poWithVat;
        in.canConvert = c.convert;
        in.discountKeepsNet = c.keepNet;
        const rrcosting::LineCost cost = rrcosting::lineCost(in);
        EXPECT_EQ(cost.totalNetCost, Currency::fromString(QLatin1String(c.total)));
        EXPECT_EQ(cost.netCost, Currency::fromString(QLatin1String(c.net)));
        EXPECT_EQ(cost.totalGross, Currency::fromString(QLatin1String(c.totalGross)));
        EXPECT_EQ(cost.gross, Currency::fromString(QLatin1String(c.gross)));
    }
    // 12 is one full group of 10 + 2, so 10 are paid.
    EXPECT_DOUBLE_EQ(rrcosting::paidQuantity(12, 10, 2), 10);
    EXPECT_DOUBLE_EQ(rrcosting::paidQuantity(5, 0, -1), 0);   // a deal that gives everything away
}

} // namespace
