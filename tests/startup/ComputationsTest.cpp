/*
 * Checks price, rounding, order-quantity, date and yearly-plan calculations against fixed tables
 * of inputs and results. Selling price and plan tests stand on DbTest, because those calculations
 * also depend on database rows and on program globals such as VAT, gstrClientName and
 * gclsSwitches, which a test must set before the call. The rounding and quantity tests pass all
 * their inputs as arguments, and the order-day test sets the globals it needs and resets them
 * around itself. Several cases pin how products that binary doubles cannot hold exactly are
 * rounded.
 */
#include "startup/Computations.h"
#include "startup/modInventory.h"
#include "support/Fixture.h"

using namespace modInventory;
using testsupport::DbTest;

namespace {

// ---------------------------------------------------------------- selling price

struct PriceCase {
    const char* name;
    double cost;
    // A percentage: 10 at 25 gives 12.5.
    double markup;
    // Passed as an argument; 0 and 0.05 lead to the same price, which
    // RoundingZeroAndNonZeroAgreeEverywhere checks over a wide range.
    double rounding;
    bool addVat;
    // A percentage that reaches the calculation through the global VAT, not as an argument; it
    // counts only when addVat is true.
    double vat;
    bool switch125;
    // Copied to gstrClientName; at ZIRNO the finished price is raised to the next whole number,
    // with or without VAT.
    const char* site;
    double expected;
};

// Adds nothing to DbTest; it gives these tests a suite name of their own on top of the database
// fixture.
class SellingPriceTest : public DbTest {};

TEST_F(SellingPriceTest, TableOfCases)
{
    // For VAT at ZIRNO the steps are 10 * 1.23 = 12.30, then * 1.12 = 13.776, rounded to 13.78 and
    // raised to 14. In the "stays exact" case 12.50 * 1.12 is exactly 14; a product a hair above
    // 14 would be raised to 15.
    const PriceCase cases[] = {
        {"plain mark-up, two decimals", 10, 25, 0.05, false, 0, false, "", 12.5},
        {"switch 125 rounds up", 10, 25, 0.05, false, 0, true, "", 13},
        {"site ZIRNO rounds up last", 10, 25, 0.05, false, 0, false, "ZIRNO", 13},
        {"VAT after the mark-up", 10, 25, 0.05, true, 12, false, "", 14},
        {"VAT path ignores switch 125", 10, 23, 0.05, true, 12, true, "", 13.78},   // 12.30 * 1.12 = 13.776
        {"VAT path at ZIRNO is rounded up", 10, 23, 0.05, true, 12, false, "ZIRNO", 14},
        {"zero rounding gives the same price", 10, 23, 0, true, 12, false, "", 13.78},
        {"zero rounding, plain", 10.10, 5, 0, false, 0, false, "", 10.6},
        {"a money value stays exact before the ceiling", 12.50, 12, 0.05, false, 0, true, "", 14},
        {"half to even: 10.605 gives 10.60", 10.10, 5, 0.05, false, 0, false, "", 10.6},
        {"half to even: 0.385 gives 0.38", 0.35, 10, 0.05, false, 0, false, "", 0.38},
        {"half to even: 1.375 gives 1.38", 1.25, 10, 0.05, false, 0, false, "", 1.38},
        {"VAT rounding half to even: 0.165 gives 0.16", 0.15, 0, 0.05, true, 10, false, "", 0.16},
        {"no mark-up", 7.3333, 0, 0.05, false, 0, false, "", 7.33},
        {"per-piece cost with many decimals", 100.0 / 3, 25, 0.05, false, 0, false, "", 41.67},
        {"zero cost", 0, 40, 0.05, false, 0, true, "", 0},
    };
    for (const PriceCase& c : cases) {
        // Kept in a named variable so that it lives to the end of this pass and covers the direct
        // DELETE and the seeding below; an unnamed temporary would be gone before either ran.
        const auto seed = seeding();
        db().exec(QStringLiteral("DELETE FROM tbInvSwitch"));
        // Loading from the emptied table drops the switch that an earlier case may have set;
        // otherwise "site ZIRNO" and the VAT cases would inherit switch 125.
        gclsSwitches.Load(db());
        if (c.switch125) seedSwitch(QStringLiteral("125"), 1);
        VAT = c.vat;
        gstrClientName = QString::fromLatin1(c.site);
        // The second argument and the closing "19" are the same for all cases, so a difference in
        // price comes from the columns of the table. EXPECT_DOUBLE_EQ allows the last few bits of
        // a double to differ.
        EXPECT_DOUBLE_EQ(ComputeSellingPrice(c.cost, 10, c.markup, c.rounding, c.addVat, QStringLiteral("19")), c.expected)
            << c.name;
    }
}

// Compares two calls with each other instead of with a table: 82 costs from 0.01 to 29.98, five
// mark-ups, with and without VAT, 820 pairs in all.
TEST_F(SellingPriceTest, RoundingZeroAndNonZeroAgreeEverywhere)
{
    // Switch 125 is set to 0 because its rounding up to whole numbers would hide a difference of a
    // few cents between the two prices.
    seedSwitch(QStringLiteral("125"), 0);
    VAT = 12;
    for (int cents = 1; cents < 3000; cents += 37)
        for (double markup : {0.0, 7.5, 12.0, 25.0, 33.33}) {
            const double cost = cents / 100.0;
            for (bool vat : {false, true})
                ASSERT_DOUBLE_EQ(ComputeSellingPrice(cost, 1, markup, 0, vat), ComputeSellingPrice(cost, 1, markup, 0.05, vat))
                    << cost << " " << markup;
        }
}

// ---------------------------------------------------------------- RoundUp

TEST(RoundUp, IsTheCeilingAndSetsTheVariable)
{
    // The ceiling goes toward positive infinity, so -2.5 becomes -2, not -3. In the last case a
    // bare std::ceil would give 4, since the product lies one step above 3.
    const struct { double in, out; } cases[] = {
        {7.000, 7}, {7.0001, 8}, {2.01, 3}, {2.5, 3}, {3.5, 4}, {3, 3}, {-2.5, -2}, {0, 0},
        {0.1 * 3 * 10, 3},   // 3.0000000000000004 in binary is 3
    };
    for (const auto& c : cases) {
        // RoundUp writes its result back into the argument, so it needs a variable that can be
        // changed, and both the return value and that variable are checked.
        double v = c.in;
        EXPECT_DOUBLE_EQ(modFunctions::RoundUp(v), c.out) << c.in;
        EXPECT_DOUBLE_EQ(v, c.out) << c.in;
    }
}

// ---------------------------------------------------------------- order quantities

TEST(ComputeOrderBalance, ModesLevelsAndNegativeStock)
{
    // The computed floor is amc * lt and the ceiling is the floor plus amc * sslMonths. With 10, 2
    // and 1 that is 20 and 30; less 5 in transit and no stock, the balances are 15 and 25. A
    // manual floor of 50 lifts the ceiling to 60, so 60 - 4 - 1 = 55.
    const struct {
        const char* name;
        double amc, boh, it, lt, sslMonths;
        int mode;
        // Each flag switches on the manual figure of the same kind; with the flag off the computed
        // level is used.
        bool isFloor, isCeiling;
        double manualFloor, manualCeiling, expected;
    } cases[] = {
        {"mode 1 orders up to the floor; negative stock counts as 0", 10, -3, 5, 2, 1, 1, false, false, 0, 0, 15},
        {"mode 2 orders up to the ceiling", 10, -3, 5, 2, 1, 2, false, false, 0, 0, 25},
        {"other modes give 0", 10, -3, 5, 2, 1, 0, false, false, 0, 0, 0},
        {"mode 3 gives 0", 10, 0, 0, 2, 1, 3, false, false, 0, 0, 0},
        {"stock covering the need gives a negative balance", 10, 40, 0, 2, 1, 1, false, false, 0, 0, -20},
        {"manual floor", 10, 4, 1, 2, 1, 1, true, false, 50, 0, 45},
        {"manual floor feeds the computed ceiling", 10, 4, 1, 2, 1, 2, true, false, 50, 0, 55},
        {"manual ceiling", 10, 4, 1, 2, 1, 2, false, true, 0, 80, 75},
        {"manual ceiling leaves mode 1 alone", 10, 4, 1, 2, 1, 1, false, true, 0, 80, 15},
    };
    // The fourth argument is 99 throughout and shows in none of the expected balances.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ComputeOrderBalance(c.amc, c.boh, c.it, 99, c.lt, c.sslMonths, c.mode, c.isFloor, c.isCeiling,
                                             c.manualFloor, c.manualCeiling),
                         c.expected)
            << c.name;
}

// A packing of 0 counts as packs of one unit, and a negative quantity is rounded toward zero: -15
// in tens is -1.5 and gives -1.
TEST(ToWholePacks, CeilingOfPacks)
{
    // The last two cases pass the same product, 0.1 * 30, once directly and once through
    // ComputeOrderBalance; without allowance for binary error each would ask for a fourth pack.
    const struct { double qty; int packing; double packs; } cases[] = {
        {25, 10, 3}, {20, 10, 2}, {-5, 10, 0}, {-15, 10, -1}, {0, 10, 0}, {2.3, 0, 3}, {7, 0, 7}, {1, 100, 1},
        {0.1 * 30, 1, 3},   // 3.0000000000000004 units are 3 packs of 1
        {ComputeOrderBalance(0.1, 0, 0, 0, 30, 0, 1, false, false, 0, 0), 1, 3},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(ToWholePacks(c.qty, c.packing), c.packs) << c.qty << "/" << c.packing;
}

// The last flag chooses the second argument in place of the first. The one not wanted is mostly
// 99, so a wrong choice would be far off: near 200 instead of 24.
TEST(ComputeOrderQuantity, AverageOrMinimumStockInUnitsOrPacks)
{
    // Average consumption: negative stock on hand is added to the need.
    EXPECT_DOUBLE_EQ(ComputeOrderQuantity(10, 99, 2, -4, 10, false, false), 24);
    // The need is 10 * 2 + 4 = 24 units, or 2.4 packs of 10, which is raised to 3.
    EXPECT_DOUBLE_EQ(ComputeOrderQuantity(10, 99, 2, -4, 10, true, false), 3);
    // Minimum stock: negative stock counts as 0.
    EXPECT_DOUBLE_EQ(ComputeOrderQuantity(99, 10, 2, -4, 10, false, true), 20);
    // 10 * 2 - 5 = 15 units, and 15 / 6 = 2.5 packs.
    EXPECT_DOUBLE_EQ(ComputeOrderQuantity(99, 10, 2, 5, 6, true, true), 3);   // 15 units in packs of 6
    // Stock above the need gives a negative order, 10 * 2 - 30 = -10, and a packing of 0 is again
    // taken as 1.
    EXPECT_DOUBLE_EQ(ComputeOrderQuantity(10, 0, 2, 30, 0, true, false), -10);
}

TEST(ExcessOverLimit, OnlyAboveTheLimit)
{
    // 4 + 6 just reaches 10; if reaching the limit counted as passing it, the result would be 7 -
    // 6 = 1.
    EXPECT_DOUBLE_EQ(ExcessOverLimit(4, 6, 7, 10), 0);   // equal to the limit
    EXPECT_DOUBLE_EQ(ExcessOverLimit(4, 7, 7, 10), 1);   // 7 - (10 - 4)
    // In doubles the sum is 0.30000000000000004, which a plain comparison would find above 0.3.
    EXPECT_DOUBLE_EQ(ExcessOverLimit(0.1, 0.2, 5, 0.3), 0);   // 0.1 + 0.2 is 0.3
}

// ---------------------------------------------------------------- dates

TEST(SubtractMonths, BackByMonthsKeepingTheDayWherePossible)
{
    // A day that the target month lacks becomes its last day: 31 May less 3 months is 28 February
    // 2021. The unit is accepted in either case, while a count of 0 or below, or a unit other than
    // months, returns the date unchanged.
    const struct { const char* unit; int count; QDate from; QDate expected; } cases[] = {
        {"m", 1, QDate(2021, 5, 31), QDate(2021, 4, 30)},
        {"m", 3, QDate(2021, 5, 31), QDate(2021, 2, 28)},
        {"M", 7, QDate(2024, 4, 15), QDate(2023, 9, 15)},
        {"m", 3, QDate(2024, 5, 30), QDate(2024, 2, 29)},
        {"m", 12, QDate(2024, 1, 1), QDate(2023, 1, 1)},
        {"m", 0, QDate(2024, 1, 31), QDate(2024, 1, 31)},
        {"m", -2, QDate(2024, 1, 31), QDate(2024, 1, 31)},
        {"d", 5, QDate(2024, 3, 31), QDate(2024, 3, 31)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SubtractMonths(QString::fromLatin1(c.unit), c.count, QDateTime(c.from, QTime(15, 45))), c.expected)
            << c.unit << c.count << c.from.toString(Qt::ISODate).toStdString();
}

// Index 0 of gblnOrderDays is Monday, whereas QDate counts Monday as 1, so the flag's index is the
// weekday less one.
TEST(IsOrderDay, TheServerDatesWeekdayFlag)
{
    // This test has no fixture, so it clears the globals itself; a flag left set for Sunday would
    // spoil the first check.
    modInventory::resetProgramState();
    gblnOrderDays[0] = true;   // Monday only
    gdteServerDate = QDateTime(QDate(2024, 6, 9), QTime(10, 0));   // a Sunday
    EXPECT_FALSE(IsOrderDay());
    gdteServerDate = QDateTime(QDate(2024, 6, 10), QTime(10, 0));   // a Monday
    EXPECT_TRUE(IsOrderDay());
    // A null date has no weekday: QDate gives 0 for it, which would turn into index -1 if it were
    // used for the flag.
    gdteServerDate = QDateTime();
    EXPECT_FALSE(IsOrderDay());
    modInventory::resetProgramState();
}

// ---------------------------------------------------------------- plan and consumption

class PlanTest : public DbTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, since the rows below need its database.
        DbTest::SetUp();
        // The plan is compared for the current year, so the rows take their year from the clock
        // and the test does not age.
        const QString year = QString::number(QDate::currentDate().year());
        insertRow(QStringLiteral("tbInvLocation"), {{"LocationID", "7"}, {"Location", "WARD 7"}, {"Status", "A"}});
        insertRow(QStringLiteral("tbInvLocation"), {{"LocationID", "8"}, {"Location", "CONSOLIDATED"}, {"Status", "A"}, {"isConsolidatePPMP", 1}});
        insertRow(QStringLiteral("tbInvAPPHeader"), {{"RecordNumber", 1}, {"LocationID", "7"}, {"TransDate", year + "-01-05 00:00:00"}, {"Status", "P"}});
        insertRow(QStringLiteral("tbInvAPPDetails"), {{"RecordNumber", 1}, {"ItemID", "100"}, {"Quantity", 10}});
        // An open plan does not count.
        insertRow(QStringLiteral("tbInvAPPHeader"), {{"RecordNumber", 2}, {"LocationID", "7"}, {"TransDate", year + "-02-05 00:00:00"}});
        // If this plan counted as well, 60 would be planned instead of 10.
        insertRow(QStringLiteral("tbInvAPPDetails"), {{"RecordNumber", 2}, {"ItemID", "100"}, {"Quantity", 50}});
        insertRow(QStringLiteral("tbInvRIVHeader"), {{"RecordNumber", 1}, {"RIVNumber", "R-1"}, {"RIVDate", year + "-03-01 00:00:00"}, {"ReqLocID", "7"}, {"orderStatus", "U"}});
        // Takes 4 of the 10 planned, which leaves the 6 that the first test expects.
        insertRow(QStringLiteral("tbInvRIVDetails"), {{"RecordNumber", 1}, {"ItemID", "100"}, {"Qty", 4}});
        // A cancelled requisition does not use the plan.
        insertRow(QStringLiteral("tbInvRIVHeader"), {{"RecordNumber", 2}, {"RIVNumber", "R-2"}, {"RIVDate", year + "-03-02 00:00:00"}, {"ReqLocID", "7"}, {"orderStatus", "C"}});
        insertRow(QStringLiteral("tbInvRIVDetails"), {{"RecordNumber", 2}, {"ItemID", "100"}, {"Qty", 3}});
    }
};

// The fourth argument is an output: it receives what is left as text, whether or not the quantity
// fits.
TEST_F(PlanTest, IsWithinPPMPComparesWithWhatThePlanStillAllows)
{
    QString allocation = QStringLiteral("unchanged");
    // A quantity equal to what is left still fits.
    EXPECT_TRUE(IsWithinPPMP(6, QStringLiteral("7"), QStringLiteral("100"), allocation));
    EXPECT_EQ(allocation, QStringLiteral("6"));
    EXPECT_FALSE(IsWithinPPMP(6.5, QStringLiteral("7"), QStringLiteral("100"), allocation));
    // An item outside the plan has nothing left.
    EXPECT_FALSE(IsWithinPPMP(1, QStringLiteral("7"), QStringLiteral("999"), allocation));
    EXPECT_EQ(allocation, QStringLiteral("0"));
    // A consolidated location is not limited by its own plan.
    EXPECT_TRUE(IsWithinPPMP(1e6, QStringLiteral("8"), QStringLiteral("100"), allocation));
    EXPECT_EQ(allocation, QStringLiteral("CONS"));
    // Apostrophes in the codes are plain values.
    EXPECT_FALSE(IsWithinPPMP(1, QStringLiteral("7' OR '1'='1"), QStringLiteral("100"), allocation));
    // With no notice shown, the refusals above came from comparing quantities and not from a
    // failed query.
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(PlanTest, IsWithinPPMPShowsTheNoticeOnFailure)
{
    db().close();
    QString allocation = QStringLiteral("kept");
    EXPECT_FALSE(IsWithinPPMP(1, QStringLiteral("7"), QStringLiteral("100"), allocation));
    // On an error the output keeps its earlier text, so a caller must not read it as a fresh
    // allocation.
    EXPECT_EQ(allocation, QStringLiteral("kept"));
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.last().text.startsWith(QStringLiteral("An error has occured. Please contact IT Personnel for assistance.\r\n")));
    EXPECT_EQ(ui.last().icon, ui::Icon::Critical);
}

TEST_F(PlanTest, AverageConsumptionPerMonth)
{
    auto card = [&](const char* date, const char* code, double qty) {
        insertRow(QStringLiteral("tbInvStockCard"), {{"LocationID", "7"}, {"ItemID", "100"}, {"TransDate", QString::fromLatin1(date)},
                                                     {"SummaryCode", QString::fromLatin1(code)}, {"Quantity", qty}});
    };
    // This row and the next add up to 90. The dates lie 90 days apart, or 90 / 30.4375 = 2.957
    // months, so the average is 30.4375 and not 30.
    card("2024-01-10 09:00:00", "WD", 30);
    card("2024-03-31 17:30:00", "WD", 60);   // the last day counts whole
    card("2024-02-10 09:00:00", "PU", 500);  // another summary code
    // The first instant after the period, the counterpart of the late movement on 31 March.
    card("2024-04-01 00:00:00", "WD", 900);  // after the period
    // 90 over 1 Jan .. 31 Mar (90 days, about three months)
    EXPECT_NEAR(AverageConsumption(QStringLiteral("100"), QStringLiteral("7"), QDate(2024, 1, 1), QDate(2024, 3, 31), QStringLiteral("WD")),
                90 / (90 / 30.4375), 1e-9);
    // No movement: 0
    EXPECT_EQ(AverageConsumption(QStringLiteral("100"), QStringLiteral("7"), QDate(2023, 1, 1), QDate(2023, 3, 31), QStringLiteral("WD")), 0);
    // A short period counts as one month.
    EXPECT_DOUBLE_EQ(AverageConsumption(QStringLiteral("100"), QStringLiteral("7"), QDate(2024, 1, 10), QDate(2024, 1, 10), QStringLiteral("WD")), 30);
}

} // namespace
