// The prices of the item master's save: when it asks, what the verification window shows, the
// prices carried to the locations, and the checks against the MRP and MWP after the window.
#include "ItemMasterFixture.h"
#include "masters/frmPriceIncrease.h"

using namespace itemmastertest;
using modInventory::gclsSwitches;

namespace {

// Drives the item master's save end to end and compares three results: what the price window
// showed, which prices reached the stock rows in tbInvent, and what was recorded in tbInvMaster
// and tbInvChangePrice. Each test sets global flags or seeded switches first, then calls save(),
// which opens a form, edits item 2, applies the change and clicks Save. The window's texts and
// colours come back in a Shown, while price() reads the stored figures afterwards. The expected
// numbers rest on the seeded costs and mark-ups, so a change to SetUp moves nearly all of them.
class ItemMasterPricesTest : public ItemMasterTest {
protected:
    void SetUp() override
    {
        ItemMasterTest::SetUp();
        // Set after the base SetUp so that list-cost pricing is the starting state; tests that
        // need average-cost pricing switch it themselves.
        modInventory::isListCost = true;
        // List cost 100, average cost 90, mark-ups 20 and 30, packing 10, at two locations.
        item("2", "AMOXICILLIN");
        stock("1", "2");
        // Location 19 starts at 121 and 131, one off the 120 and 130 that cost 100 gives at 20%
        // and 30%. That gap lets a test tell a price that was kept from one that was recomputed to
        // the same cost.
        stock("19", "2", {{"SellingPriceIn", 121.0}, {"SellingPriceOut", 131.0}});
    }
    // The item opened, `change` applied to its boxes, saved with `answer`; the window's texts.
    struct Shown {
        // Stays false unless the window's callback runs, so it also proves that a save went
        // through without asking.
        bool asked = false;
        // Keyed by object name. A name that no box or label has reads back as an empty string, not
        // as an error.
        QMap<QString, QString> texts;
        // A box without a marking colour is expected to give an invalid QColor, which is also what
        // a missing key returns.
        QMap<QString, QColor> colors;
    };
    // Opens a new form for each call, so a second save in one test starts from what the first one
    // stored. The callback writes into the local result by reference, so the window has to be
    // answered before this returns.
    Shown save(const std::function<void(frmBuildProduct&)>& change, int answer = 1)
    {
        Shown shown;
        // Registered before the click, because the click is what brings up the window and the
        // answer must already be waiting.
        answerPrices(answer, [&shown](QDialog* d) {
            shown.asked = true;
            for (QLineEdit* e : d->findChildren<QLineEdit*>()) {
                shown.texts.insert(e->objectName(), e->text());
                shown.colors.insert(e->objectName(), frmPriceIncrease::BackColor(e));
            }
            // Labels are collected too, since their captions tell whether the list cost or the
            // average cost is being priced.
            for (QLabel* l : d->findChildren<QLabel*>()) shown.texts.insert(l->objectName(), l->text());
        });
        const auto w = open();
        edit(*w, QStringLiteral("2"));
        change(*w);
        w->cmdSave->click();
        return shown;
    }
    // The column name is pasted into the SQL because a bound parameter cannot stand for an
    // identifier; the location is bound. The row is dereferenced directly, so ask only for a
    // location where item 2 has stock.
    Currency price(const char* location, const char* column)
    {
        return db().row(QStringLiteral("SELECT %1 FROM tbInvent WHERE ItemID = '2' AND LocationID = :l").arg(QLatin1String(column)),
                        {{"l", QLatin1String(location)}})
            ->money(QLatin1String(column));
    }
};

TEST_F(ItemMasterPricesTest, ANewListCostAtListCostPricing)
{
    const Shown s = save([](frmBuildProduct& w) { w.txtListCost->setText(QStringLiteral("110")); });
    ASSERT_TRUE(s.asked);
    // 110 x 1.2 = 132 and 110 x 1.3 = 143. The packing of 10 is shown but does not enter the
    // price. Boxes 6 and 7 equal 8 and 9 here only because the mark-ups were not edited.
    const QMap<QString, QString> expected{
        {"Label2_0", "Old List Cost"}, {"Label2_3", "New List Cost"}, {"txtPrice_0", "100"}, {"txtPrice_3", "110"},
        {"txtPrice_1", "20"}, {"txtPrice_2", "30"}, {"txtPrice_4", "20"}, {"txtPrice_5", "30"}, {"txtPrice_10", "10"}, {"txtPrice_11", "10"},
        // the current cost at the loaded mark-ups, and the new prices
        {"txtPrice_6", "132"}, {"txtPrice_7", "143"}, {"txtPrice_8", "132"}, {"txtPrice_9", "143"}};
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) EXPECT_EQ(s.texts.value(it.key()), it.value()) << it.key().toStdString();
    // Both locations end at the same prices, although location 19 began with its own.
    for (const char* l : {"1", "19"}) {
        EXPECT_EQ(price(l, "SellingPriceIn"), Currency(132));
        EXPECT_EQ(price(l, "SellingPriceOut"), Currency(143));
    }
}

TEST_F(ItemMasterPricesTest, VATRoundingsAndTheWholeNumberSwitch)
{
    // VAT comes on top of the marked-up price: 132 x 1.12 = 147.84 and 143 x 1.12 = 160.16.
    modInventory::gblnAddVATInPatient = true;
    modInventory::gblnAddVATOutPatient = true;
    Shown s = save([](frmBuildProduct& w) { w.txtListCost->setText(QStringLiteral("110")); });
    EXPECT_EQ(s.texts.value("txtPrice_8"), QStringLiteral("147.84"));   // 132 and 12% VAT
    EXPECT_EQ(s.texts.value("txtPrice_9"), QStringLiteral("160.16"));
    EXPECT_EQ(s.texts.value("txtPrice_6"), QStringLiteral("132"));      // no VAT at the loaded mark-ups
    EXPECT_EQ(price("19", "SellingPriceIn"), Currency::fromString(QStringLiteral("147.84")));
    EXPECT_EQ(price("19", "SellingPriceOut"), Currency::fromString(QStringLiteral("160.16")));

    // VAT is turned off again so that the second save shows the rounding alone. That save starts
    // from the list cost of 110 stored by the first, and 100.55 still counts as a change.
    modInventory::gblnAddVATInPatient = modInventory::gblnAddVATOutPatient = false;
    seedSwitch(QStringLiteral("125"), 1);   // prices up to the next whole number
    s = save([](frmBuildProduct& w) { w.txtListCost->setText(QStringLiteral("100.55")); });
    EXPECT_EQ(s.texts.value("txtPrice_8"), QStringLiteral("121"));      // 120.66
    EXPECT_EQ(s.texts.value("txtPrice_9"), QStringLiteral("131"));      // 130.715
    EXPECT_EQ(price("1", "SellingPriceIn"), Currency(121));
}

TEST_F(ItemMasterPricesTest, ThePricingCostDecidesWhetherToAsk)
{
    // The two costs are not symmetrical. A new average cost asks under either pricing, while a new
    // list cost asks only when prices are built on the list cost.
    const struct {
        bool listCost;
        const char* listCostText;
        const char* averageCostText;
        bool asked;
    } cases[] = {
        {true, "100", "95", true},     // list-cost pricing: a new average cost asks, the prices stay
        {false, "100", "95", true},    // average-cost pricing: it asks with new prices
        {false, "120", "90", false},
        {true, "120", "90", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.listCost).arg(QLatin1String(c.listCostText), QLatin1String(c.averageCostText)).toStdString());
        modInventory::isListCost = c.listCost;
        const Shown s = save([&](frmBuildProduct& w) {
            w.txtListCost->setText(QLatin1String(c.listCostText));
            w.txtAverageCost->setText(QLatin1String(c.averageCostText));
        });
        EXPECT_EQ(s.asked, c.asked);
        // Checked in every case, because a save that does not ask must still complete.
        EXPECT_EQ(ui.last().text, QStringLiteral("Item successfully updated."));
        // Under average-cost pricing the new prices are 95 x 1.2 = 114 and 95 x 1.3 = 123.5, and
        // they reach the location together with the new cost.
        if (!c.listCost && c.asked) {
            EXPECT_EQ(s.texts.value("Label2_0"), QStringLiteral("Old Avg Cost"));
            EXPECT_EQ(s.texts.value("Label2_3"), QStringLiteral("New Avg Cost"));
            EXPECT_EQ(s.texts.value("txtPrice_0"), QStringLiteral("90"));
            EXPECT_EQ(s.texts.value("txtPrice_3"), QStringLiteral("95"));
            EXPECT_EQ(s.texts.value("txtPrice_8"), QStringLiteral("114"));   // 95 at 20%
            EXPECT_EQ(price("1", "SellingPriceOut"), Currency::fromString(QStringLiteral("123.5")));
            EXPECT_EQ(price("1", "AverageCost"), Currency(95));
        }
        // The text comparison separates the first case from the last, which also has list-cost
        // pricing and asks. Here the pricing cost is 100 before and after, so the window shows 120
        // but the location keeps its 131.
        if (c.listCost && c.asked && QLatin1String(c.averageCostText) == QLatin1String("95")) {
            EXPECT_EQ(s.texts.value("txtPrice_0"), QStringLiteral("100"));
            EXPECT_EQ(s.texts.value("txtPrice_3"), QStringLiteral("100"));
            EXPECT_EQ(s.texts.value("txtPrice_8"), QStringLiteral("120"));   // 100 at the loaded 20%
            EXPECT_EQ(price("19", "SellingPriceOut"), Currency(131));       // the location's own, kept
            EXPECT_EQ(price("19", "AverageCost"), Currency(95));
        }
        // Back to the seeded item for the next case.
        const auto seed = seeding();
        // Only the master's costs are put back. Prices and costs written to tbInvent stay for the
        // later cases, so the check for the kept 131 relies on its case running first.
        db().exec(QStringLiteral("UPDATE tbInvMaster SET ListCost = 100, AverageCost = 90 WHERE ItemID = '2'"));
    }
}

TEST_F(ItemMasterPricesTest, APriceTheSaveDidNotComputeLeavesTheLocationsPrice)
{
    // Only the in-patient mark-up changes, so only that price is computed: 100 x 1.25 = 125.
    const Shown s = save([](frmBuildProduct& w) { w.txtMarkupIn->setText(QStringLiteral("25")); });
    ASSERT_TRUE(s.asked);
    EXPECT_EQ(s.texts.value("txtPrice_8"), QStringLiteral("125"));
    // The window fills in 100 x 1.3 = 130 for display, yet that figure is not carried to location
    // 19, which stays at 131.
    EXPECT_EQ(s.texts.value("txtPrice_9"), QStringLiteral("130"));   // the loaded mark-up's
    EXPECT_EQ(price("1", "SellingPriceIn"), Currency(125));
    EXPECT_EQ(price("19", "SellingPriceOut"), Currency(131));       // kept, not 0
    // The new mark-up itself is carried to the location, even though one of its prices is not.
    EXPECT_EQ(db().value(QStringLiteral("SELECT Markup_In FROM tbInvent WHERE LocationID = '19' AND ItemID = '2'")).toDouble(), 25.0);
    // The change record must hold the kept price as the new one, not a zero for the price that was
    // not computed.
    const auto change = db().row(QStringLiteral("SELECT OldPriceOut, NewPriceOut FROM tbInvChangePrice WHERE LocationID = '19'"));
    EXPECT_EQ(change->money(QStringLiteral("NewPriceOut")), Currency(131));
}

TEST_F(ItemMasterPricesTest, AnItemWithoutStockIsSavedWithoutAsking)
{
    {
        // The guard lives only for this block, so it covers the direct delete and is gone before
        // the form saves.
        const auto seed = seeding();
        db().exec(QStringLiteral("DELETE FROM tbInvent"));
    }
    // The same kind of change asks when stock exists; here there is no location to carry a price
    // to.
    const Shown s = save([](frmBuildProduct& w) { w.txtListCost->setText(QStringLiteral("200")); });
    EXPECT_FALSE(s.asked);
    EXPECT_EQ(ui.last().text, QStringLiteral("Item successfully updated."));
    EXPECT_DOUBLE_EQ(db().value(QStringLiteral("SELECT ListCost FROM tbInvMaster WHERE ItemID = '2'")).toDouble(), 200.0);
}

TEST_F(ItemMasterPricesTest, AtTheGovernmentSiteThePricesComeFromTheAverageCost)
{
    modInventory::gstrClientName = QStringLiteral("GOVRT");
    const Shown s = save([](frmBuildProduct& w) { w.txtListCost->setText(QStringLiteral("110")); w.txtAverageCost->setText(QStringLiteral("100")); });
    ASSERT_TRUE(s.asked);
    // The caption names the average cost although list-cost pricing is still switched on, so the
    // site name overrides that flag.
    EXPECT_EQ(s.texts.value("Label2_0"), QStringLiteral("Old Avg Cost"));
    EXPECT_TRUE(s.texts.value("txtPrice_8").isEmpty());
    EXPECT_TRUE(s.texts.value("txtPrice_9").isEmpty());
    // 100 at 30% out-patient is above the in-patient price at the loaded mark-up (132): both go.
    EXPECT_EQ(price("1", "SellingPriceOut"), Currency(130));
    // 100 x 1.2 from the average cost, not 110 x 1.2 = 132 from the new list cost.
    EXPECT_EQ(price("1", "SellingPriceIn"), Currency(120));
}

TEST_F(ItemMasterPricesTest, VAAndHMOMarkupsAreMarkedByTheirDirection)
{
    seedSwitch(QStringLiteral("103"), 1);
    seedSwitch(QStringLiteral("104"), 1);
    modInventory::isVARates = modInventory::isHMORates = true;
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvMaster SET isVA = 1, VAMarkUpIn = 10, VAMarkUpOut = 12, isHMO = 1, HMOMarkUpIn = 5, "
                                 "HMOMarkUpOut = 6 WHERE ItemID = '2'"));
    }
    // One mark-up rises from 10 to 15 and the other falls from 12 to 8, so a single save covers
    // both colours.
    const Shown s = save([](frmBuildProduct& w) {
        w.txtVAMarkUpIn->setText(QStringLiteral("15"));
        w.txtVAMarkUpOut->setText(QStringLiteral("8"));
    });
    ASSERT_TRUE(s.asked);
    const QColor up = frmPriceIncrease::increaseColor(), down = frmPriceIncrease::decreaseColor();
    EXPECT_EQ(up, QColor(192, 192, 255));
    EXPECT_EQ(down, QColor(255, 192, 192));
    for (const char* box : {"txtOldVAMarkUpIn", "txtOldVAMarkUpInPrice", "txtNewVAMarkUpIn", "txtNewVAMarkUpInPrice"}) EXPECT_EQ(s.colors.value(box), up) << box;
    for (const char* box : {"txtOldVAMarkUpOut", "txtOldVAMarkUpOutPrice", "txtNewVAMarkUpOut", "txtNewVAMarkUpOutPrice"})
        EXPECT_EQ(s.colors.value(box), down) << box;
    // Mark-ups that did not change, and the ordinary price box, must carry no colour.
    for (const char* box : {"txtOldHMOMarkUpIn", "txtNewHMOMarkUpIn", "txtNewHMOMarkUpOutPrice", "txtPrice_8"}) EXPECT_FALSE(s.colors.value(box).isValid()) << box;
    EXPECT_EQ(s.texts.value("txtOldVAMarkUpIn"), QStringLiteral("10"));
    EXPECT_EQ(s.texts.value("txtNewVAMarkUpIn"), QStringLiteral("15"));
    // The mark-ups apply to the list cost of 100: 10% gives 110, 15% gives 115 and 8% gives 108.
    EXPECT_EQ(s.texts.value("txtOldVAMarkUpInPrice"), QStringLiteral("110"));
    EXPECT_EQ(s.texts.value("txtNewVAMarkUpInPrice"), QStringLiteral("115"));
    EXPECT_EQ(s.texts.value("txtNewVAMarkUpOutPrice"), QStringLiteral("108"));
    // Unchanged: the new boxes repeat the old.
    EXPECT_EQ(s.texts.value("txtNewHMOMarkUpIn"), QStringLiteral("5"));
    EXPECT_EQ(s.texts.value("txtNewHMOMarkUpInPrice"), QStringLiteral("105"));
    EXPECT_EQ(db().value(QStringLiteral("SELECT VAMarkUpIn FROM tbInvMaster WHERE ItemID = '2'")).toDouble(), 15.0);
}

TEST_F(ItemMasterPricesTest, AtTheSiteOfVAAndHMOPricesTheLocationsTakeThemToo)
{
    modInventory::gstrClientName = QStringLiteral("VLOX");
    seedSwitch(QStringLiteral("104"), 1);
    modInventory::isHMORates = true;
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvMaster SET isHMO = 1, HMOMarkUpIn = 5, HMOMarkUpOut = 6 WHERE ItemID = '2'"));
        // Set one below the 105 and 106 that the loaded mark-ups give, so a recomputed price shows
        // up as different from a kept one.
        db().exec(QStringLiteral("UPDATE tbInvent SET HMOMarkupInPrice = 104, HMOMarkupOutPrice = 105"));
    }
    const Shown s = save([](frmBuildProduct& w) { w.txtHMOMarkUpIn->setText(QStringLiteral("10")); });
    ASSERT_TRUE(s.asked);
    // The prices no step computed are those at the loaded mark-ups; the HMO in-patient price is new.
    for (const char* l : {"1", "19"}) {
        // Location 19 moves from 121 and 131 to 120 and 130, whereas a mark-up change without this
        // site name leaves an uncomputed price alone.
        EXPECT_EQ(price(l, "SellingPriceIn"), Currency(120));
        EXPECT_EQ(price(l, "SellingPriceOut"), Currency(130));
        EXPECT_EQ(price(l, "HMOMarkupInPrice"), Currency(110));
        // 100 x 1.06, although only the in-patient mark-up was edited.
        EXPECT_EQ(price(l, "HMOMarkupOutPrice"), Currency(106));
    }
    EXPECT_EQ(db().value(QStringLiteral("SELECT HMOMarkupIn FROM tbInvent WHERE LocationID = '1'")).toDouble(), 10.0);
    // The change record holds each location's prices before and after.
    const auto change = db().row(QStringLiteral("SELECT OldPriceIn, NewPriceIn, OldHMOPriceIn, NewHMOPriceIn, HMOMarkupIn FROM tbInvChangePrice "
                                                 "WHERE LocationID = '19'"));
    ASSERT_TRUE(change.has_value());
    EXPECT_EQ(change->money(QStringLiteral("OldPriceIn")), Currency(121));
    EXPECT_EQ(change->money(QStringLiteral("NewPriceIn")), Currency(121));   // not computed: kept
    EXPECT_EQ(change->money(QStringLiteral("OldHMOPriceIn")), Currency(104));
    EXPECT_EQ(change->money(QStringLiteral("NewHMOPriceIn")), Currency(110));
}

TEST_F(ItemMasterPricesTest, TheMRPAndMWPChecksComeAfterTheWindow)
{
    seedSwitch(QStringLiteral("123"), 1);
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvMaster SET MRP = 150, MWP = 0 WHERE ItemID = '2'"));
    }
    // Read once before the loop, since both cases must leave the stored cost untouched.
    const QString before = db().value(QStringLiteral("SELECT ListCost FROM tbInvMaster WHERE ItemID = '2'")).toString();
    const struct {
        const char* listCost;
        const char* mrp;
        const char* mwp;
        const char* message;
    } cases[] = {
        {"120", "150", "0", "Selling Price is Greater than MRP"},   // 120 at 30% is 156
        {"120", "200", "110", "Cost is Greater than MWP"},   // within the MRP, above the MWP
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Without this, a message left by the first case could be taken for the second's.
        ui.clear();
        const Shown s = save([&](frmBuildProduct& w) {
            w.txtListCost->setText(QLatin1String(c.listCost));
            // The second case needs the limit of 200 so that 156 passes and the cost of 120 is
            // then measured against 110.
            w.txtMRP->setText(QLatin1String(c.mrp));
            w.txtMWP->setText(QLatin1String(c.mwp));
        }, 2);
        // Proves that the window came up before the refusal.
        EXPECT_TRUE(s.asked);
        EXPECT_EQ(ui.last().text, QLatin1String(c.message));
        EXPECT_EQ(db().value(QStringLiteral("SELECT ListCost FROM tbInvMaster WHERE ItemID = '2'")).toString(), before);
    }
}

} // namespace
