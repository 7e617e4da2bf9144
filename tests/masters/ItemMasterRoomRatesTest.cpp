// The room-class price rebuild the item master's save runs with socialized prices: which rows it
// replaces, its two formulas with their exact roundings, the HMO prices and the receiving form.
#include "ItemMasterFixture.h"
#include "startup/RoomRates.h"

using namespace itemmastertest;
using modInventory::gclsSwitches;

namespace {

class ItemMasterRoomRatesTest : public ItemMasterTest {
protected:
    void SetUp() override
    {
        ItemMasterTest::SetUp();
        insertRow(QStringLiteral("BUILD_FILE.TbCoRoomClass"),
                  {{"RoomClassID", "1"}, {"RoomClass", "WARD"}, {"RoomRateMarkUp", 50.0}, {"HMORoomRateMarkUp", 12.5}});
        insertRow(QStringLiteral("BUILD_FILE.TbCoRoomClass"),
                  {{"RoomClassID", "2"}, {"RoomClass", "PRIVATE"}, {"RoomRateMarkUp", 12.5}, {"HMORoomRateMarkUp", 20.0}});
        location("30", "EXCLUDED WARD", {{"ExcludePriceUpdate", 1}});
        location("40", "CENTRAL SUPPLY", {{"isPharmaPrice", 0}});
        {
            const auto seed = seeding();
            db().exec(QStringLiteral("UPDATE tbInvLocation SET isPharmaPrice = 1 WHERE LocationID IN ('1', '19')"));
        }
        // Average costs with halves at the fourth decimal after the mark-ups.
        item("2", "AMOXICILLIN", {{"AverageCost", QVariant::fromValue(Currency::fromString(QStringLiteral("0.0003")))}});
        item("3", "GAUZE", {{"AverageCost", QVariant::fromValue(Currency::fromString(QStringLiteral("12.3456")))}});
        for (const char* l : {"1", "19", "30"}) {
            stock(QLatin1String(l), QStringLiteral("2"));
            stock(QLatin1String(l), QStringLiteral("3"));
        }
        // Rows made before, and one the rebuild must leave (an excluded location).
        insertRow(QStringLiteral("tbInvSocialize"), {{"LocationID", "1"}, {"ItemID", "2"}, {"RoomClassID", "1"}, {"SellingPriceIn", 1.0}, {"SellingPriceOut", 1.0}});
        insertRow(QStringLiteral("tbInvSocialize"), {{"LocationID", "30"}, {"ItemID", "2"}, {"RoomClassID", "1"}, {"SellingPriceIn", 7.0}, {"SellingPriceOut", 7.0}});
    }
    bool rebuild(bool pharmacy, const QString& item, const QString& record = QString())
    {
        QString i = item, l = QStringLiteral("%"), r = record;
        db::Transaction t(db());
        const bool done = modTools::batchUpdateRoomRatesPrices(db(), pharmacy, i, l, r);
        if (done) t.commit();
        return done;
    }
    Currency socialized(const char* table, const char* location, const char* item, const char* roomClass)
    {
        const auto row = db().row(QStringLiteral("SELECT SellingPriceIn, SellingPriceOut FROM %1 WHERE LocationID = :l AND ItemID = :i AND RoomClassID = :r")
                                      .arg(QLatin1String(table)),
                                  {{"l", QLatin1String(location)}, {"i", QLatin1String(item)}, {"r", QLatin1String(roomClass)}});
        if (!row) return Currency(-1);
        EXPECT_EQ(row->money(QStringLiteral("SellingPriceIn")), row->money(QStringLiteral("SellingPriceOut")));
        return row->money(QStringLiteral("SellingPriceIn"));
    }
};

TEST_F(ItemMasterRoomRatesTest, TheRoomClassPricesOfEveryStockRow)
{
    ASSERT_TRUE(rebuild(true, QStringLiteral("%")));
    // Two room classes for each stock row at the two priced locations; the excluded one keeps its row.
    EXPECT_EQ(count(QStringLiteral("tbInvSocialize"), QStringLiteral("LocationID IN ('1', '19')")), 8);
    EXPECT_EQ(count(QStringLiteral("tbInvSocialize"), QStringLiteral("LocationID = '30'")), 1);
    EXPECT_EQ(socialized("tbInvSocialize", "30", "2", "1"), Currency(7));
    // 0.0003 x 1.5 = 0.00045: four decimals, a half to even; 12.3456 x 1.125 = 13.8888.
    EXPECT_EQ(socialized("tbInvSocialize", "1", "2", "1"), Currency::fromString(QStringLiteral("0.0004")));
    EXPECT_EQ(socialized("tbInvSocialize", "19", "3", "2"), Currency::fromString(QStringLiteral("13.8888")));
    EXPECT_EQ(socialized("tbInvSocialize", "1", "3", "1"), Currency::fromString(QStringLiteral("18.5184")));
    // Every row written is logged with the user and the time.
    EXPECT_EQ(count(QStringLiteral("tbinvSocializePriceChangeLog"), QStringLiteral("UserID = 'TESTER' AND TransDate IS NOT NULL")), 8);
    // No HMO prices without their switch.
    EXPECT_EQ(count(QStringLiteral("tbInvSocialize_HMO")), 0);

    // One item: the other's rows stay as they were.
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvSocialize SET SellingPriceIn = 99, SellingPriceOut = 99 WHERE ItemID = '3'"));
        db().exec(QStringLiteral("UPDATE tbInvMaster SET AverageCost = 2 WHERE ItemID = '2'"));
    }
    ASSERT_TRUE(rebuild(true, QStringLiteral("2")));
    EXPECT_EQ(socialized("tbInvSocialize", "1", "2", "1"), Currency(3));
    EXPECT_EQ(count(QStringLiteral("tbInvSocialize"), QStringLiteral("ItemID = '3' AND SellingPriceIn = 99")), 4);

    // The list cost, when the profile prices from it.
    modInventory::isListCost = true;
    ASSERT_TRUE(rebuild(true, QStringLiteral("3")));
    EXPECT_EQ(socialized("tbInvSocialize", "1", "3", "2"), Currency::fromString(QStringLiteral("112.5")));   // 100 x 1.125
}

TEST_F(ItemMasterRoomRatesTest, PriceRangesOnTheCentralSupplySide)
{
    // Two ranges; the second has a rate for the ward only. Prices to two decimals, a half to even.
    insertRow(QStringLiteral("tbinvPriceRange"), {{"Min", 0}, {"Max", QVariant::fromValue(Currency::fromString(QStringLiteral("9.9999")))}});
    insertRow(QStringLiteral("tbinvPriceRange"), {{"Min", 10}, {"Max", 1000}});
    const db::Rows ranges = db().rows(QStringLiteral("SELECT PriceID FROM tbinvPriceRange ORDER BY Min"));
    insertRow(QStringLiteral("tbInvPriceRangeRate"), {{"PriceID", ranges[0].integer(QStringLiteral("PriceID"))}, {"RoomClassID", "1"},
                                                      {"RoomRateMarkUp", -10.0}, {"RoomRateMarkUp2", 0.0}});
    insertRow(QStringLiteral("tbInvPriceRangeRate"), {{"PriceID", ranges[0].integer(QStringLiteral("PriceID"))}, {"RoomClassID", "2"},
                                                      {"RoomRateMarkUp", 10.0}, {"RoomRateMarkUp2", 5.0}});
    insertRow(QStringLiteral("tbInvPriceRangeRate"), {{"PriceID", ranges[1].integer(QStringLiteral("PriceID"))}, {"RoomClassID", "1"},
                                                      {"RoomRateMarkUp", 20.0}, {"RoomRateMarkUp2", 10.0}});
    item("4", "CATHETER", {{"AverageCost", QVariant::fromValue(Currency::fromString(QStringLiteral("0.05")))}});
    item("5", "SYRINGE", {{"AverageCost", 100}});
    item("6", "DRESSING", {{"AverageCost", 100}, {"ExcludeInAutoMarkup", 1}});
    for (const char* i : {"4", "5", "6"}) stock(QStringLiteral("40"), QLatin1String(i));
    insertRow(QStringLiteral("tbInvSocialize"), {{"LocationID", "40"}, {"ItemID", "6"}, {"RoomClassID", "1"}, {"SellingPriceIn", 5.0}, {"SellingPriceOut", 5.0}});
    ASSERT_TRUE(rebuild(false, QStringLiteral("%")));
    // 0.05 x 0.9 = 0.045: two decimals, a half to even.
    EXPECT_EQ(socialized("tbInvSocialize", "40", "4", "1"), Currency::fromString(QStringLiteral("0.04")));
    EXPECT_EQ(socialized("tbInvSocialize", "40", "4", "2"), Currency::fromString(QStringLiteral("0.06")));   // 0.05775
    EXPECT_EQ(socialized("tbInvSocialize", "40", "5", "1"), Currency(132));   // 100 x 1.2 x 1.1
    EXPECT_EQ(socialized("tbInvSocialize", "40", "5", "2"), Currency(100));   // no rate: the cost itself
    EXPECT_TRUE(db().value(QStringLiteral("SELECT RoomRate FROM tbInvSocialize WHERE ItemID = '5' AND RoomClassID = '2'")).isNull());
    // Items without automatic mark-ups and the pharmacy locations are left alone.
    EXPECT_EQ(socialized("tbInvSocialize", "40", "6", "1"), Currency(5));
    EXPECT_EQ(count(QStringLiteral("tbInvSocialize"), QStringLiteral("LocationID = '1'")), 1);
}

TEST_F(ItemMasterRoomRatesTest, HMOPricesFollowWithTheirSwitch)
{
    seedSwitch(QStringLiteral("213"), 1);
    ASSERT_TRUE(rebuild(true, QStringLiteral("3")));
    EXPECT_EQ(count(QStringLiteral("tbInvSocialize_HMO"), QStringLiteral("ItemID = '3'")), 4);
    EXPECT_EQ(socialized("tbInvSocialize_HMO", "19", "3", "2"), Currency::fromString(QStringLiteral("14.8147")));   // 12.3456 x 1.2
    EXPECT_EQ(count(QStringLiteral("tbinvSocializePriceChangeLog_HMO"), QStringLiteral("UserID = 'TESTER'")), 4);
    // With price ranges on the pharmacy side there are no HMO prices to make.
    seedSwitch(QStringLiteral("223"), 1);
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("DELETE FROM tbInvSocialize_HMO"));
    }
    ASSERT_TRUE(rebuild(true, QStringLiteral("3")));
    EXPECT_EQ(count(QStringLiteral("tbInvSocialize_HMO")), 0);
}

TEST_F(ItemMasterRoomRatesTest, AReceivingReportsItemsMarkedForEveryLocation)
{
    insertRow(QStringLiteral("tbInvRRDetails"), {{"RecordNumber", 77}, {"ItemID", "2"}, {"Quantity", 1.0}, {"isUpdateAllLoc", "N"}});
    insertRow(QStringLiteral("tbInvRRDetails"), {{"RecordNumber", 77}, {"ItemID", "3"}, {"Quantity", 1.0}});   // none: "Y"
    ASSERT_TRUE(rebuild(true, QStringLiteral("%"), QStringLiteral(" 77 ")));
    EXPECT_EQ(count(QStringLiteral("tbInvSocialize"), QStringLiteral("ItemID = '3'")), 4);
    EXPECT_EQ(socialized("tbInvSocialize", "1", "2", "1"), Currency(1));   // untouched
}

TEST_F(ItemMasterRoomRatesTest, TheItemMastersSaveRebuildsTheItemAtEveryLocation)
{
    seedSwitch(QStringLiteral("89"), 1);
    const auto w = open();
    edit(*w, QStringLiteral("3"));
    w->txtAverageCost->setText(QStringLiteral("20"));
    answerPrices(1);
    w->cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Item successfully updated."));
    EXPECT_EQ(socialized("tbInvSocialize", "19", "3", "1"), Currency(30));
    EXPECT_EQ(count(QStringLiteral("tbInvSocialize"), QStringLiteral("ItemID = '3'")), 4);
    // No price change at the locations themselves.
    EXPECT_EQ(count(QStringLiteral("tbInvChangePrice")), 0);
    EXPECT_EQ(socialized("tbInvSocialize", "1", "2", "1"), Currency(1));
}

} // namespace
