/*
 * Checks how clsItem fills itself from a stock row, the item's master row and the posted receipts,
 * and how its item search settles on a match. SetUp seeds one item at two locations, with one
 * stock row full and the other empty, plus five receipts. The tests load through fresh() and
 * compare the public fields with those seeds. The site name and the switches are globals that a
 * load consults, so they have to be set before loadItem. The search test drives the lookup dialog
 * through handlers registered before the call.
 */
#include "RecordsFixture.h"
#include "mainwindow/frmItemLookup.h"
#include "records/clsItem.h"
#include "records/clsItemMaster.h"
#include "records/clsLocation.h"

#include <QPushButton>

using namespace modInventory;
using recordtest::RecordTest;

namespace {

class ItemTest : public RecordTest {
protected:
    void SetUp() override
    {
        RecordTest::SetUp();
        // These settings come back in the load test: NumOfMonths 6 puts StartDate six months
        // before today, MinimumOrAverage 1 reads as true and POMonthsToDeliver as 2.
        seedHospital(QString(), {{"POMonthsToDeliver", 2.0}, {"MinimumOrAverage", 1}, {"NumOfMonths", 6.0}});
        location(QStringLiteral("1"), QStringLiteral("MAIN WAREHOUSE"), {{"isWareHouse", 0}});
        location(QStringLiteral("2"), QStringLiteral("PHARMACY"));
        insertRow(QStringLiteral("tbInvUnitOfMeasure"), {{"UnitOfMeasureID", 3}, {"UnitOfMeasure", "CAPSULE"}});
        item(QStringLiteral("100"), {{"ItemName", "AMOXICILLIN 500MG"}, {"ListCost", 4.5}, {"Packing", 100}, {"UnitOfMeasureID", 3},
                                     {"MWP", "6.2500"}, {"SupplierID", "4"}});
        // ListCost is 4.25 here against 4.5 in the master row. ListCost on the object takes the
        // master's figure, while the KWZT case expects this one in LocationListCost.
        stock(QStringLiteral("1"), QStringLiteral("100"),
              {{"Markup_In", 60.0}, {"Markup_Out", 25.0}, {"SellingPriceIn", "7.2000"}, {"SellingPriceOut", "5.6250"},
               {"AverageCost", "4.5000"}, {"OnHand", 10.0}, {"OnOrder", 20.0}, {"NetAmount", "45.0000"}, {"ItemStatus", 0},
               {"MinStockLevel", 5.0}, {"MaxStockLevel", 50.0}, {"GLCode", "5-100"}, {"isFloor", 1}, {"Floor", 2.0},
               {"TransCode", "101"}, {"WithVAT", 1}, {"ListCost", 4.25}, {"FixedPrice", "8.0000"}, {"DamagedQty", 1.0},
               {"ReservedQty", 2.0}, {"ExpiredQty", 3.0}, {"VAMarkupIn", 10.0}, {"VAMarkupOutPrice", "9.9000"},
               {"HMOMarkupInPrice", "8.8000"}, {"ExpiryDate", "2027-01-31"}});
        stock(QStringLiteral("2"), QStringLiteral("100"));   // every column NULL
        // Deliveries: the last posted one at location 1 counts.
        const QDate today = QDate::currentDate();
        // Posted PU receipts at location 1 are records 1 and 2, and the later one, three days ago
        // with quantity 4, wins. Records 3, 4 and 5 are newer but each fails one condition, so a
        // load that forgets the status, the location or the code would give 9, 7 or 2.
        receipt(1, "1", today.addDays(-20), "P", "PU", 6);
        receipt(2, "1", today.addDays(-3), "P", "PU", 4);
        receipt(3, "1", today.addDays(-1), QString(), "PU", 9);   // not posted
        receipt(4, "2", today, "P", "PU", 7);                     // another location
        receipt(5, "1", today, "P", "RS", 2);                     // a return
    }
    // Writes a header and one line for item 100, joined by RecordNumber. The quantity stands in
    // the line, while the date, location, code and status that decide whether it counts stand in
    // the header.
    void receipt(int record, const char* location, const QDate& day, const QString& status, const char* code, double quantity)
    {
        // An empty status goes in as NULL, not as an empty string. The date is stored with a time
        // of 10:00, so LastDeliveryDate has to drop the time to equal a plain date.
        insertRow(QStringLiteral("tbInvRRHeader"), {{"RecordNumber", record}, {"LocationID", location}, {"TransDate", QDateTime(day, QTime(10, 0))},
                                                    {"SummaryCode", code}, {"Status", status.isEmpty() ? QVariant() : QVariant(status)}});
        insertRow(QStringLiteral("tbInvRRDetails"), {{"RecordNumber", record}, {"ItemID", "100"}, {"Quantity", quantity}});
    }
    // Gives an object with a connection and nothing loaded. Tests that need a real first load
    // start from here, since clsItem sends nothing when asked for the item and location it already
    // holds.
    clsItem fresh()
    {
        clsItem i;
        i.setActiveConnection(db());
        return i;
    }
};

TEST_F(ItemTest, LoadsTheStockRowWithItsMasterDataAndLastDelivery)
{
    clsItem i = fresh();
    ASSERT_TRUE(i.loadItem(QStringLiteral("100"), QStringLiteral("1")));
    EXPECT_EQ(i.ItemID, QStringLiteral("100"));
    EXPECT_EQ(i.MarkupIn, 60.0);
    EXPECT_EQ(i.MarkupOut, 25.0);
    EXPECT_EQ(i.SellingPriceIn(), 7.2);
    EXPECT_EQ(i.SellingPriceOut(), 5.625);
    EXPECT_EQ(i.AverageCost, Currency::fromString(QStringLiteral("4.5")));
    EXPECT_EQ(i.OnHand, 10.0);
    EXPECT_EQ(i.ListCost, 4.5);            // the master's
    EXPECT_EQ(i.Packing, 100);
    EXPECT_EQ(i.UOM, 3);
    EXPECT_EQ(i.UOMDescription, QStringLiteral("CAPSULE"));
    EXPECT_EQ(i.LastDeliveryQty, 4.0);
    EXPECT_EQ(i.LastDeliveryDate, QDate::currentDate().addDays(-3));
    EXPECT_TRUE(i.MinimumOrAverageConsumption);
    EXPECT_EQ(i.POMonthsToDeliver, 2.0);
    EXPECT_EQ(i.EndDate, QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")));
    EXPECT_EQ(i.StartDate, QDate::currentDate().addMonths(-6).toString(QStringLiteral("MM/dd/yyyy")));
    EXPECT_EQ(i.GLCode, QStringLiteral("5-100"));
    EXPECT_TRUE(i.IsFloor);
    EXPECT_EQ(i.Floor, 2.0);
    EXPECT_EQ(i.Transcode, QStringLiteral("101"));
    EXPECT_TRUE(i.WithVAT);
    EXPECT_EQ(i.ExpiryDate, QDate(2027, 1, 31));
    // Site and switch values stay 0 without their site or switch.
    EXPECT_EQ(i.LocationListCost, 0);
    // The stock row does hold DamagedQty 1, VAMarkupIn 10 and a list cost of 4.25, and the master
    // row an MWP of 6.25. The zeros show that the load leaves them out, not that the data lacks
    // them.
    EXPECT_EQ(i.DamagedQty, 0);
    EXPECT_EQ(i.VAMarkUpIn, 0);
    EXPECT_EQ(i.MWPPrice, 0);
    EXPECT_EQ(i.ItemMaster()->ItemName, QStringLiteral("AMOXICILLIN 500MG"));
    EXPECT_EQ(i.Location()->Description, QStringLiteral("MAIN WAREHOUSE"));
}

TEST_F(ItemTest, NullColumnsReadAsTheirDefaults)
{
    clsItem i = fresh();
    ASSERT_TRUE(i.loadItem(QStringLiteral("100"), QStringLiteral("2")));
    EXPECT_EQ(i.OnHand, 0);
    EXPECT_EQ(i.SellingPriceIn(), 0);
    EXPECT_EQ(i.Floor, 0);
    EXPECT_FALSE(i.IsADSStock);
    // Comes from receipt 4, posted today at location 2. The delivery is found per location and
    // does not depend on the stock row, whose columns are NULL here.
    EXPECT_EQ(i.LastDeliveryQty, 7.0);
    EXPECT_EQ(i.GLCode, QString());
    EXPECT_FALSE(i.ExpiryDate.isValid());   // the zero date
    EXPECT_FALSE(i.LastInventoryCount.isValid());
}

TEST_F(ItemTest, TheSameItemAndLocationAgainSendNothing)
{
    clsItem i = fresh();
    ASSERT_TRUE(i.loadItem(QStringLiteral("100"), QStringLiteral("1")));
    const auto master = i.ItemMaster();
    // Zero statements means the object compares the requested pair with the one it holds. A change
    // of location alone must query again, as the check after next shows.
    EXPECT_EQ(statementsOf([&] { EXPECT_TRUE(i.loadItem(QStringLiteral("100"), QStringLiteral("1"))); }), 0);
    EXPECT_EQ(i.ItemMaster(), master);
    EXPECT_GT(statementsOf([&] { EXPECT_TRUE(i.loadItem(QStringLiteral("100"), QStringLiteral("2"))); }), 0);
    EXPECT_NE(i.ItemMaster(), master);   // dropped by the new load
    EXPECT_EQ(i.Location()->Description, QStringLiteral("PHARMACY"));
    // A blank item: nothing sent, a reset record.
    i.VAT = 12;
    // Two spaces count as no item, so the call returns false without a query, yet it still clears
    // the fields of the item loaded before.
    EXPECT_EQ(statementsOf([&] { EXPECT_FALSE(i.loadItem(QStringLiteral("  "), QStringLiteral("1"))); }), 0);
    EXPECT_EQ(i.ItemID, QString());
    EXPECT_EQ(i.OnHand, 0);
    EXPECT_EQ(i.VAT, 12);   // held as set
    // Not carried there: False, reset; the next load asks again.
    EXPECT_FALSE(i.loadItem(QStringLiteral("100"), QStringLiteral("3")));
    // The failed load for location 3 must also forget the held pair. Had it kept item 100 at
    // location 1, this call would send nothing and report true over reset fields.
    EXPECT_GT(statementsOf([&] { EXPECT_TRUE(i.loadItem(QStringLiteral("100"), QStringLiteral("1"))); }), 0);
    // The quotes have to reach the query as data. Spliced into the SQL text, the OR would hold for
    // stock rows and the load would succeed.
    EXPECT_FALSE(i.loadItem(QStringLiteral("100' OR '1'='1"), QStringLiteral("1")));
}

TEST_F(ItemTest, SiteAndSwitchExtras)
{
    // One row per site or switch. An empty string means that setting plays no part in the case,
    // and check compares the extra fields the other one turns on.
    const struct {
        const char* site;
        const char* sw;
        std::function<void(const clsItem&)> check;
    } cases[] = {
        {"KWZT", "", [](const clsItem& i) {
             EXPECT_EQ(i.LocationListCost, 4.25);
             EXPECT_EQ(i.CompanyPrice, Currency(8));
         }},
        {"YXLE", "", [](const clsItem& i) {
             EXPECT_EQ(i.StockUsed, 6);   // on hand 10 less the last delivery's 4
             EXPECT_EQ(i.Interval, 3);    // days since that delivery
             // 6 used over an interval of 3 days gives 6 / 3 = 2.
             EXPECT_EQ(i.Consumption, 2);
             EXPECT_EQ(i.ReOrder, 5);
         }},
        {"QEF", "", [](const clsItem& i) {
             EXPECT_EQ(i.DamagedQty, 1);
             EXPECT_EQ(i.ReservedQty, 2);
             EXPECT_EQ(i.ExpiredQty, 3);
         }},
        {"", "103", [](const clsItem& i) {
             EXPECT_EQ(i.VAMarkUpIn, 10);
             EXPECT_EQ(i.VAMarkUpOutPrice, 9.9);
             // The column holds 8.8, but switch 103 does not bring it in; the next case shows that
             // 104 does.
             EXPECT_EQ(i.HMOMarkUpInPrice, 0);
         }},
        {"", "104", [](const clsItem& i) { EXPECT_EQ(i.HMOMarkUpInPrice, 8.8); }},
        {"", "123", [](const clsItem& i) { EXPECT_EQ(i.MWPPrice, 6.25); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.site) + c.sw);
        gstrClientName = QLatin1String(c.site);
        // A new object drops the switch values an earlier case may have left. Like the site name,
        // it must be in place before loadItem runs.
        gclsSwitches = clsSwitches();
        if (*c.sw) {
            const auto seed = seeding();
            // Clears the rows so that one switch is on at a time; otherwise 103 would still be set
            // while 104 is tried.
            db().exec(QStringLiteral("DELETE FROM tbInvSwitch"));
        }
        if (*c.sw) seedSwitch(QLatin1String(c.sw), 1);
        clsItem i = fresh();
        ASSERT_TRUE(i.loadItem(QStringLiteral("100"), QStringLiteral("1")));
        c.check(i);
    }
    // At YXLE, less on hand than the last delivery gives no consumption.
    gstrClientName = QStringLiteral("YXLE");
    {
        const auto seed = seeding();
        // 3 on hand less the delivery's 4 gives StockUsed -1. The negative figure is kept there,
        // but Consumption and ReOrder stay at 0 instead of following it below zero.
        db().exec(QStringLiteral("UPDATE tbInvent SET OnHand = 3 WHERE LocationID = '1'"));
    }
    clsItem i = fresh();
    ASSERT_TRUE(i.loadItem(QStringLiteral("100"), QStringLiteral("1")));
    EXPECT_EQ(i.StockUsed, -1);
    EXPECT_EQ(i.Consumption, 0);
    EXPECT_EQ(i.ReOrder, 0);
}

TEST_F(ItemTest, PricesKeepFourDecimalsAndSearchInventChangesNothing)
{
    clsItem i = fresh();
    i.setSellingPriceIn(1.23456);
    // The price is rounded, not cut: 1.23456 becomes 1.2346, where cutting would give 1.2345.
    EXPECT_EQ(i.SellingPriceIn(), 1.2346);
    EXPECT_TRUE(i.searchInvent(QStringLiteral("100"), QStringLiteral("2")));
    EXPECT_FALSE(i.searchInvent(QStringLiteral("100"), QStringLiteral("3")));
    EXPECT_FALSE(i.searchInvent(QStringLiteral("100' OR '1'='1"), QStringLiteral("1")));
    // searchInvent answered true for location 2, yet the object still holds no item: it reports
    // whether a stock row exists and loads nothing.
    EXPECT_EQ(i.ItemID, QString());
}

TEST_F(ItemTest, SearchItemAmongTheLocationsItems)
{
    insertRow(QStringLiteral("tbInvClassification"), {{"ItemClassificationID", "9"}, {"ItemClassificationName", "PACKAGE"}});
    item(QStringLiteral("101"), {{"ItemName", "AMOXICILLIN KIT"}, {"ItemClassificationID", "9"}, {"SupplierID", "5"}});
    item(QStringLiteral("102"), {{"ItemName", "AMOXICILLIN 250MG"}, {"SupplierID", "4"}});
    item(QStringLiteral("103"), {{"ItemName", "AMOXICILLIN SYRUP"}});
    stock(QStringLiteral("1"), QStringLiteral("101"));
    // Item 102 shares both the name and supplier 4 with item 100, so the supplier search below has
    // a single match only if inactive stock is left out.
    stock(QStringLiteral("1"), QStringLiteral("102"), {{"ItemStatus", 1}});   // inactive at the location
    // 103 is not carried at location 1.
    clsItem i = fresh();
    // With true as the fourth argument the PACKAGE item 101 is the one match, though item 100 fits
    // the text as well.
    EXPECT_TRUE(i.SearchItem(QStringLiteral("AMOX"), QStringLiteral("MAIN WAREHOUSE"), QStringLiteral("1"), true, QString()));
    EXPECT_EQ(i.ItemID, QStringLiteral("101"));   // the only kit
    EXPECT_TRUE(i.SearchItem(QStringLiteral("amox"), QStringLiteral("MAIN WAREHOUSE"), QStringLiteral("1"), false, QStringLiteral("4")));
    EXPECT_EQ(i.ItemID, QStringLiteral("100"));   // the only one of supplier 4 there
    // Both searches had exactly one match, which is taken without opening the dialog.
    expectNoLookupShown();
    // Registered ahead of the search because the dialog opens inside the SearchItem call and has
    // to be answered there.
    ui.onModal(QStringLiteral("frmItemLookup"), [](QDialog* d) {
        auto* w = qobject_cast<frmItemLookup*>(d);
        EXPECT_EQ(w->txtLocation->text(), QStringLiteral("MAIN WAREHOUSE"));
        // Three rows are the heading plus two items, so row 2, chosen next, is the second item,
        // 101.
        EXPECT_EQ(w->grdItemList->Rows(), 3);   // 100 and 101
        w->grdItemList->setRow(2);
        w->cmdOptions[1]->click();
        return d->result();
    });
    EXPECT_TRUE(i.SearchItem(QStringLiteral("amox"), QStringLiteral("MAIN WAREHOUSE"), QStringLiteral("1"), false, QString()));
    EXPECT_EQ(i.ItemID, QStringLiteral("101"));
    ui.onModal(QStringLiteral("frmItemLookup"), [](QDialog* d) {
        d->reject();
        return d->result();
    });
    // Item 103 has no stock row at location 1. A search that ends without a choice returns false
    // and leaves the earlier 101 in place, unlike a failed loadItem, which resets the record.
    EXPECT_FALSE(i.SearchItem(QStringLiteral("103"), QStringLiteral("MAIN WAREHOUSE"), QStringLiteral("1"), false, QString()));
    EXPECT_EQ(i.ItemID, QStringLiteral("101"));
}

} // namespace
