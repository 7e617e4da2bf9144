// SAVE of "Update Product Table (Location)": an item stocked at a location and changed there, with
// its price-update mark, price-change record and user-log line; the checks that refuse a save;
// the VA and HMO rates and the site columns; and a failure at each step, which writes nothing.
//
// Failures are injected by taking away, after the window has loaded its record, the table or the
// column that one step writes (DROP TABLE / ALTER TABLE ... DROP COLUMN): the statement of that
// step then fails on both engines alike, and what the earlier steps wrote has to be gone.
#include "PerLocationSupport.h"
#include "support/TestDatabase.h"

#include <QDialog>
#include <QTabWidget>

#include <optional>

using namespace perloc;
using namespace modInventory;

namespace {

// Stands in for the item master's remaining-stock window: answers from a list of item and
// location pairs that still hold stock.
class RemainingStocksStandIn : public QDialog, public ui::Window {
    Q_OBJECT
public:
    // The object name equals the key under which SetUp registers this window, and the tests look
    // for that same name among the modal windows shown.
    RemainingStocksStandIn() : ui::Window(this) { setObjectName(QStringLiteral("frmRemainingStocks")); }
    // Q_INVOKABLE makes the method callable by name through Qt's meta-object system, so its name
    // and parameter types have to stay as they are. The question is recorded before it is
    // answered, so a "no" is noted too: item 1001 at location 1 becomes "1001@1".
    Q_INVOKABLE bool withStocks(const QString& ItemID, const QString& LocationID)
    {
        asked << ItemID + QLatin1Char('@') + LocationID;
        return stocked.contains(ItemID + QLatin1Char('@') + LocationID);
    }
    // Static because the factory creates the window and the tests hold no pointer to it. The lists
    // therefore outlive a test, and SetUp clears them.
    static inline QStringList asked;
    static inline QStringList stocked;
};

// Fixture for both ways of saving: item 1001 has rows at locations 1 and 2, so saving it updates,
// while 2001 exists in the item master without a row at any location, so saving it inserts.
class PerLocationSaveTest : public PerLocationTest {
protected:
    void SetUp() override
    {
        PerLocationTest::SetUp();
        RemainingStocksStandIn::asked.clear();
        RemainingStocksStandIn::stocked.clear();
        m_remaining = ui::windows::take(QStringLiteral("frmRemainingStocks"));
        ui::windows::add(QStringLiteral("frmRemainingStocks"), [] { return new RemainingStocksStandIn; });
        const auto seed = seeding();
        ItemSeed para{QStringLiteral("1001"), QStringLiteral("PARACETAMOL 500MG")};
        // The seeded costs agree with each other: a list cost of 120 over a packing of 12 gives
        // the average cost of 10.
        para.listCost = 120;
        para.averageCost = 10;
        para.packing = 12;
        para.markupIn = 30;
        para.markupOut = 25;
        para.extra = {{QStringLiteral("FixedPrice"), 5.5}, {QStringLiteral("FixedCharge"), 6.25}, {QStringLiteral("FixedEmp"), 4}};
        seedItem(para);
        // The stored prices follow from the mark-ups on the cost of 10: 30 % gives 13 and 25 %
        // gives 12.5. Later tests compare against these figures, so changing one seed means
        // changing the others.
        seedStock(QStringLiteral("1"), QStringLiteral("1001"),
                  {{QStringLiteral("Markup_In"), 30}, {QStringLiteral("Markup_Out"), 25}, {QStringLiteral("SellingPriceIn"), 13},
                   {QStringLiteral("SellingPriceOut"), 12.5}, {QStringLiteral("AverageCost"), 10}, {QStringLiteral("MinStockLevel"), 5},
                   {QStringLiteral("MaxStockLevel"), 50}, {QStringLiteral("OnHand"), 40}});
        // This row is seeded without prices, so SellingPriceIn is null at location 2. A save that
        // strays to the wrong location shows up there.
        seedStock(QStringLiteral("2"), QStringLiteral("1001"), {{QStringLiteral("OnHand"), 3}});
        // No stock row follows for this item. Its mark-ups of 50 % and 5 % on a cost of 10 give
        // the prices 15 and 10.5 that a new entry is expected to offer.
        ItemSeed amox{QStringLiteral("2001"), QStringLiteral("AMOXICILLIN 500MG"), QStringLiteral("CAP")};
        amox.listCost = 120;
        amox.averageCost = 10;
        amox.packing = 12;
        amox.markupIn = 50;
        amox.markupOut = 5;
        amox.extra = {{QStringLiteral("FixedPrice"), 1.125}};
        seedItem(amox);
    }
    void TearDown() override
    {
        ui::windows::take(QStringLiteral("frmRemainingStocks"));
        if (m_remaining) ui::windows::add(QStringLiteral("frmRemainingStocks"), m_remaining);
        PerLocationTest::TearDown();
    }

    // The new item 2001 entered with its defaults (50 % and 5 % on an average cost of 10).
    static void enterNew(frmBuildProductDept& w, const QString& code = QStringLiteral("2001"))
    {
        // The code has to name an item of the master that location 1 does not hold yet. Leaving
        // the box completes the entry, and the callers then expect the price boxes to be filled.
        w.cmdOptions[0]->click();
        QTest::keyClicks(w.txtCode, code);
        leave(w.txtCode);
    }

    // Gives an empty row when the pair is not stored, so a caller that must tell "missing" from
    // "zero" checks count() first.
    db::Row inventRow(const QString& location, const QString& item)
    {
        const auto r = db().row(QStringLiteral("SELECT * FROM tbInvent WHERE LocationID = :l AND ItemID = :i"),
                                {{QStringLiteral("l"), location}, {QStringLiteral("i"), item}});
        return r ? *r : db::Row();
    }
    // Ordered by LogID, so last() is the newest line.
    QStringList logLines()
    {
        QStringList out;
        for (const db::Row& r : db().rows(QStringLiteral("SELECT LogText FROM tbInvUserLog ORDER BY LogID"))) out << r.text(QStringLiteral("LogText"));
        return out;
    }

    // The registered remaining-stock window, put back after each test.
    ui::windows::Factory m_remaining;
};

TEST_F(PerLocationSaveTest, AnItemIsAddedToALocationThenChangedThere)
{
    frmBuildProductDept w;
    ASSERT_TRUE(open(w));
    enterNew(w);
    ASSERT_EQ(w.txtSellingPriceIn->text(), QStringLiteral("15.00000"));
    // The levels are typed with decimals and the GL code in small letters on purpose: the row must
    // hold 6 for 5.6, 2 for 2.4, and GL-9.
    type(w.txtMinimumStockLevel, QStringLiteral("5.6"));
    type(w.txtMaximumStockLevel, QStringLiteral("100"));
    type(w.txtAverageConsumption, QStringLiteral("2.4"));
    type(w.txtGLCode, QStringLiteral("gl-9"));
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    EXPECT_EQ(ui.last().text, QStringLiteral("Item successfully added to location."));
    EXPECT_EQ(ui.last().icon, ui::Icon::Information);
    // Tab 0 holds the list and tab 1 the detail, so a successful save leads back to the list.
    EXPECT_EQ(w.tabBuildFile->currentIndex(), 0);

    db::Row r = inventRow(QStringLiteral("1"), QStringLiteral("2001"));
    ASSERT_TRUE(r.count() > 0);
    EXPECT_DOUBLE_EQ(r.number(QStringLiteral("Markup_In")), 50);
    EXPECT_DOUBLE_EQ(r.number(QStringLiteral("Markup_Out")), 5);
    EXPECT_EQ(r.money(QStringLiteral("SellingPriceIn")), Currency(15));
    EXPECT_EQ(r.money(QStringLiteral("SellingPriceOut")), Currency::fromString(QStringLiteral("10.5")));
    EXPECT_EQ(r.money(QStringLiteral("AverageCost")), Currency(10));
    EXPECT_DOUBLE_EQ(r.number(QStringLiteral("MinStockLevel")), 6);
    EXPECT_DOUBLE_EQ(r.number(QStringLiteral("MaxStockLevel")), 100);
    EXPECT_DOUBLE_EQ(r.number(QStringLiteral("AveConsumption")), 2);
    EXPECT_EQ(r.integer(QStringLiteral("ItemStatus")), 0);
    EXPECT_EQ(r.text(QStringLiteral("GLCode")), QStringLiteral("GL-9"));
    // The levels and flags the window never shows start empty.
    EXPECT_FALSE(r.flag(QStringLiteral("isFloor")));
    EXPECT_FALSE(r.flag(QStringLiteral("isCeiling")));
    EXPECT_DOUBLE_EQ(r.number(QStringLiteral("Floor")), 0);
    EXPECT_DOUBLE_EQ(r.number(QStringLiteral("Ceiling")), 0);
    EXPECT_FALSE(r.flag(QStringLiteral("WithVAT")));
    // Not typed in the window: the value is the FixedPrice seeded in the item master, taken over
    // into the new row.
    EXPECT_EQ(r.money(QStringLiteral("FixedPrice")), Currency::fromString(QStringLiteral("1.125")));
    // The location's own list cost stays null, while the price-change record below carries the
    // master's 120.
    EXPECT_TRUE(r.isNull(QStringLiteral("ListCost")));
    ASSERT_FALSE(r.isNull(QStringLiteral("OnHand")));   // nothing on hand yet, not unknown
    EXPECT_DOUBLE_EQ(r.number(QStringLiteral("OnHand")), 0);
    EXPECT_EQ(count(QStringLiteral("tbInvUpdatePrice"), QStringLiteral("LocationID = '1' AND ItemID = '2001' AND UpdateType = 'Y'")), 1);
    auto change = db().rows(QStringLiteral("SELECT * FROM tbInvChangePrice WHERE ItemID = '2001' ORDER BY ChangeID"));
    ASSERT_EQ(change.size(), 1);
    // Before the insert there was no price at this location, and the record states that as zero.
    EXPECT_EQ(change[0].money(QStringLiteral("OldPriceIn")), Currency());
    EXPECT_EQ(change[0].money(QStringLiteral("NewPriceIn")), Currency(15));
    EXPECT_EQ(change[0].money(QStringLiteral("NewPriceOut")), Currency::fromString(QStringLiteral("10.5")));
    EXPECT_EQ(change[0].integer(QStringLiteral("Packing")), 12);
    EXPECT_DOUBLE_EQ(change[0].number(QStringLiteral("ListCost")), 120);
    EXPECT_EQ(change[0].text(QStringLiteral("UserID")), QStringLiteral("TESTER"));
    EXPECT_FALSE(change[0].isNull(QStringLiteral("TransDate")));
    EXPECT_EQ(logLines().last(), QStringLiteral("Added Item in Update Product Table(Location) :MAIN PHARMACY  ItemID#  :2001"));

    // Reopened and saved as it stands: the row stays as the insert wrote it.
    const auto added = storedRow(QStringLiteral("1"), QStringLiteral("2001"));
    // The row is read before the item is reopened, so that the comparison after the save covers
    // just what the update wrote.
    ASSERT_TRUE(editItem(w, QStringLiteral("2001")));
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    EXPECT_EQ(ui.last().text, QStringLiteral("Item updated successfully."));
    expectOnlyVersionRaised(added, storedRow(QStringLiteral("1"), QStringLiteral("2001")));

    // Changed: the mark-up keeps five decimals, the levels stay whole, as when it was added.
    ASSERT_TRUE(editItem(w, QStringLiteral("2001")));
    // The mark-up is rounded to 33.33334, and 10 plus 33.33334 % is 13.333334, which the price box
    // shows as 13.33.
    type(w.txtMarkupIn, QStringLiteral("33.333336"));
    leave(w.txtMarkupIn, Qt::Key_Tab);
    EXPECT_EQ(w.txtSellingPriceIn->text(), QStringLiteral("13.33"));
    // Halves go to the even whole number: 7.5 is stored as 8 here, and 60.5 below becomes 60. A
    // consumption of 3.49 simply rounds down to 3.
    type(w.txtMinimumStockLevel, QStringLiteral("7.5"));
    type(w.txtAverageConsumption, QStringLiteral("3.49"));
    // The maximum level shows the whole number it is stored as, once left.
    type(w.txtMaximumStockLevel, QStringLiteral("60.5"));
    leave(w.txtMaximumStockLevel, Qt::Key_Tab);
    EXPECT_EQ(w.txtMaximumStockLevel->text(), QStringLiteral("60"));
    // The save starts with the focus back in the maximum box, and the level must still be stored
    // as the 60 shown there.
    w.txtMaximumStockLevel->setFocus();
    ui.clear();
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Item updated successfully.")});
    EXPECT_EQ(ui.last().icon, ui::Icon::Information);
    r = inventRow(QStringLiteral("1"), QStringLiteral("2001"));
    EXPECT_DOUBLE_EQ(r.number(QStringLiteral("Markup_In")), 33.33334);
    EXPECT_EQ(r.money(QStringLiteral("SellingPriceIn")), Currency::fromString(QStringLiteral("13.33")));
    EXPECT_DOUBLE_EQ(r.number(QStringLiteral("MinStockLevel")), 8);
    EXPECT_DOUBLE_EQ(r.number(QStringLiteral("MaxStockLevel")), 60);
    EXPECT_DOUBLE_EQ(r.number(QStringLiteral("AveConsumption")), 3);
    EXPECT_EQ(count(QStringLiteral("tbInvent"), QStringLiteral("ItemID = '2001'")), 1);
    // Still one mark after three saves: the mark belongs to the item at the location and is not
    // added again by each save.
    EXPECT_EQ(count(QStringLiteral("tbInvUpdatePrice"), QStringLiteral("ItemID = '2001'")), 1);
    change = db().rows(QStringLiteral("SELECT * FROM tbInvChangePrice WHERE ItemID = '2001' ORDER BY ChangeID"));
    // One record per save, including the save that changed nothing: index 0 is the insert, 1 the
    // unchanged save and 2 the new mark-up.
    ASSERT_EQ(change.size(), 3);
    EXPECT_EQ(change[2].money(QStringLiteral("OldPriceIn")), Currency(15));
    EXPECT_EQ(change[2].money(QStringLiteral("NewPriceIn")), Currency::fromString(QStringLiteral("13.33")));
    EXPECT_EQ(change[2].money(QStringLiteral("OldPriceOut")), Currency::fromString(QStringLiteral("10.5")));
    // The two log texts differ in their spacing: ":MAIN PHARMACY" when adding, ": MAIN PHARMACY"
    // when editing. The comparison is exact, so neither can be changed without its test.
    EXPECT_EQ(logLines().last(), QStringLiteral("Edited Item in Update Product Table(Location) : MAIN PHARMACY  ItemID#  :2001"));
}

// A new entry's average cost typed prices it at once from the mark-ups shown, and is saved so;
// an item already at the location keeps its prices until a mark-up or a price is typed.
TEST_F(PerLocationSaveTest, TheAverageCostTypedForANewEntryPricesIt)
{
    frmBuildProductDept w;
    ASSERT_TRUE(open(w));
    enterNew(w);
    ASSERT_EQ(w.txtSellingPriceIn->text(), QStringLiteral("15.00000"));   // 50 % on the master's 10
    // With the mark-ups of 50 % and 5 %, a cost of 20 must give 30 and 21.
    type(w.txtAverageCost, QStringLiteral("20"));
    leave(w.txtAverageCost, Qt::Key_Tab);
    EXPECT_EQ(w.txtAverageCost->text(), QStringLiteral("20.00"));
    EXPECT_EQ(w.txtSellingPriceIn->text().remove(QLatin1Char(',')).toDouble(), 30);
    EXPECT_EQ(w.txtSellingPriceOut->text().remove(QLatin1Char(',')).toDouble(), 21);
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    EXPECT_EQ(ui.last().text, QStringLiteral("Item successfully added to location."));
    const db::Row r = inventRow(QStringLiteral("1"), QStringLiteral("2001"));
    EXPECT_EQ(r.money(QStringLiteral("AverageCost")), Currency(20));
    EXPECT_EQ(r.money(QStringLiteral("SellingPriceIn")), Currency(30));
    EXPECT_EQ(r.money(QStringLiteral("SellingPriceOut")), Currency(21));

    // The opposite case: 1001 already has a row at the location. Pricing it again at 30 % would
    // turn 13 into 52, so the unchanged text shows that the typed cost did not touch the price.
    ASSERT_TRUE(editItem(w, QStringLiteral("1001")));
    const QString in = w.txtSellingPriceIn->text();
    type(w.txtAverageCost, QStringLiteral("40"));
    leave(w.txtAverageCost, Qt::Key_Tab);
    EXPECT_EQ(w.txtSellingPriceIn->text(), in);
}

TEST_F(PerLocationSaveTest, ClosingWhileEditingAsksFirst)
{
    // CLOSE on the detail tab dropped the typed entries without a word.
    struct Case {
        const char* what;
        bool typed;
        // Empty means that no question may come up: nothing is queued then, and the list of
        // messages must stay empty.
        std::optional<ui::Answer> answer;
        bool closed;
        // The row starts at 5 and the entry typed is 9, so this column tells a discarded entry
        // from a saved one.
        double minimum;   // stored afterwards
    } cases[] = {
        {"nothing typed", false, {}, true, 5},
        {"No discards", true, ui::Answer::No, true, 5},
        {"Cancel stays", true, ui::Answer::Cancel, false, 5},
        {"Yes saves", true, ui::Answer::Yes, true, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // Sets the level back before each case, so that the result does not depend on the
            // order of the cases. The inner block ends the seeding before the window is opened.
            const auto seed = seeding();
            db().exec(QStringLiteral("UPDATE tbInvent SET MinStockLevel = 5 WHERE LocationID = '1' AND ItemID = '1001'"));
        }
        ui.clear();
        frmBuildProductDept w;
        ASSERT_TRUE(open(w));
        ASSERT_TRUE(editItem(w, QStringLiteral("1001")));
        if (c.typed) type(w.txtMinimumStockLevel, QStringLiteral("9"));
        if (c.answer) ui.answer(*c.answer);
        w.cmdOptions[4]->click();
        if (c.answer) {
            // The first message is checked and not the last, because after a Yes the save may add
            // its own notice behind the question.
            ASSERT_FALSE(ui.messages().isEmpty());
            EXPECT_EQ(ui.messages().first().text, QStringLiteral("Save changes?"));
        } else {
            EXPECT_TRUE(ui.messages().isEmpty());
        }
        EXPECT_EQ(w.isVisible(), !c.closed);
        EXPECT_DOUBLE_EQ(inventRow(QStringLiteral("1"), QStringLiteral("1001")).number(QStringLiteral("MinStockLevel")), c.minimum);
        // After Cancel the detail tab stays in front with the typed 9, while the row still holds
        // 5.
        if (!c.closed) {
            EXPECT_EQ(w.tabBuildFile->currentIndex(), 1);
            EXPECT_EQ(w.txtMinimumStockLevel->text(), QStringLiteral("9"));
        }
    }
}

TEST_F(PerLocationSaveTest, ChecksRefuseTheSaveAndWriteNothing)
{
    {
        const auto seed = seeding();
        // The limit lies just above the stored price of 13, so 14 still passes and 14.01 is
        // refused.
        db().exec(QStringLiteral("UPDATE tbInvMaster SET MRP = 14 WHERE ItemID = '1001'"));
    }
    RemainingStocksStandIn::stocked << QStringLiteral("1001@1");
    // Closes the remaining-stock window as soon as it is shown, since a modal window would
    // otherwise hold up the save and the test with it.
    ui.onModal(QStringLiteral("frmRemainingStocks"), [](QDialog*) { return int(QDialog::Accepted); });
    struct Case {
        const char* what;
        // May be empty, for the cases that need no preparation; the loop tests for that before the
        // call. It runs before the window is opened, so the window loads the switches and levels
        // it sets.
        std::function<void(PerLocationSaveTest&)> setUp;
        std::function<void(frmBuildProductDept&)> act;
        QString message;
        // The object name of the box. An empty text skips the focus check, as an empty priceIn
        // skips both price checks.
        const char* focus;          // the box that has the focus after, or ""
        QString priceIn, priceOut;  // the price boxes after ("" unchecked)
    };
    const QList<Case> cases = {
        {"a price in above the MRP", [](PerLocationSaveTest& t) { t.setSwitch(QStringLiteral("123"), true); },
         [](frmBuildProductDept& w) { type(w.txtSellingPriceIn, QStringLiteral("14.01")); },
         "Selling Price In is Greater than MRP", "txtSellingPriceIn", "", ""},
        {"a price out above the MRP", [](PerLocationSaveTest& t) { t.setSwitch(QStringLiteral("123"), true); },
         [](frmBuildProductDept& w) {
             // The price in is set to exactly the limit of 14, which is allowed, so it is the
             // price out of 15 that causes the refusal.
             type(w.txtSellingPriceIn, QStringLiteral("14"));
             type(w.txtSellingPriceOut, QStringLiteral("15"));
         },
         "Selling Price Out is greater than MRP", "txtSellingPriceOut", "", ""},
        // Levels the window does not show, stored so by another program.
        {"a floor not below the ceiling",
         [this](PerLocationSaveTest&) {
             // Floor and ceiling are both 10, which shows that equality is already refused. Both
             // flags are set together with the levels.
             const auto seed = seeding();
             db().exec(QStringLiteral("UPDATE tbInvent SET isFloor = 1, isCeiling = 1, Floor = 10, Ceiling = 10 WHERE ItemID = '1001'"));
         },
         [](frmBuildProductDept& w) { type(w.txtMaximumStockLevel, QStringLiteral("60")); },
         "Ceiling value must not be less than or equal to Floor.", "", "", ""},
        {"a lower price under switch 82", [](PerLocationSaveTest& t) { t.setSwitch(QStringLiteral("82"), true); },
         [](frmBuildProductDept& w) {
             // One price rises from 13 to 20 and the other drops from 12.5 to 12.25. The single
             // lower price refuses the whole save, and both boxes go back to the stored prices,
             // the raised one too.
             type(w.txtSellingPriceIn, QStringLiteral("20"));
             type(w.txtSellingPriceOut, QStringLiteral("12.25"));
         },
         "New selling price must be greater or equal to current selling price.", "", "13", "12.5"},   // the kept prices, plainly
        {"inactive while the location holds stock", {}, [](frmBuildProductDept& w) { w.optStatus[1]->click(); },
         "Item still has stocks.", "", "", ""},
        {"a maximum level that is no number", {}, [](frmBuildProductDept& w) { type(w.txtMaximumStockLevel, QStringLiteral("TEN")); },
         "Invalid Maximum Stock Level...", "txtMaximumStockLevel", "", ""},
        {"a price beyond its column", {}, [](frmBuildProductDept& w) { type(w.txtSellingPriceIn, QStringLiteral("1e20")); },
         "Invalid In-patient selling price...", "txtSellingPriceIn", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both switches are cleared for each case before its own preparation runs, so a case that
        // turns one on does not affect the next.
        setSwitch(QStringLiteral("123"), false);
        setSwitch(QStringLiteral("82"), false);
        {
            const auto seed = seeding();
            // Clears just the two flags: the levels of 10 remain in the row after the floor case,
            // and the later cases must still get their own messages.
            db().exec(QStringLiteral("UPDATE tbInvent SET isFloor = 0, isCeiling = 0 WHERE ItemID = '1001'"));
        }
        if (c.setUp) c.setUp(*this);
        frmBuildProductDept w;
        ASSERT_TRUE(open(w));
        ASSERT_TRUE(editItem(w, QStringLiteral("1001")));
        c.act(w);
        // Drops what opening and typing may have reported, so that the last message belongs to the
        // save.
        ui.clear();
        QTest::mouseClick(w.cmdSave, Qt::LeftButton);
        // Lets posted events be delivered before the focus is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(ui.last().text, c.message);
        if (*c.focus) {
            EXPECT_EQ(w.focusWidget()->objectName(), QLatin1String(c.focus));
        }
        if (!c.priceIn.isEmpty()) {
            EXPECT_EQ(w.txtSellingPriceIn->text(), c.priceIn);
            EXPECT_EQ(w.txtSellingPriceOut->text(), c.priceOut);
        }
        // A refused save stays on the detail tab, and the three checks below show that neither the
        // price nor the mark nor the change record was written.
        EXPECT_EQ(w.tabBuildFile->currentIndex(), 1);
        EXPECT_EQ(inventRow(QStringLiteral("1"), QStringLiteral("1001")).money(QStringLiteral("SellingPriceIn")), Currency(13));
        EXPECT_EQ(count(QStringLiteral("tbInvUpdatePrice")), 0);
        EXPECT_EQ(count(QStringLiteral("tbInvChangePrice")), 0);
    }
    // The stock check asked about this location only, and showed the remaining stock.
    EXPECT_EQ(RemainingStocksStandIn::asked, QStringList{QStringLiteral("1001@1")});
    // Two more cases follow the inactive one and each calls ui.clear(), so this list is expected
    // to outlast that call.
    EXPECT_EQ(ui.modalsShown(), QStringList{QStringLiteral("frmRemainingStocks")});
}

TEST_F(PerLocationSaveTest, StockAtAnotherLocationDoesNotStopTheDeactivation)
{
    // Location 2 really holds 3 of the item, but the save must ask about "1001@1", which is not in
    // the list. No modal handler is set because no window should appear.
    RemainingStocksStandIn::stocked << QStringLiteral("1001@2");
    frmBuildProductDept w;
    ASSERT_TRUE(open(w));
    ASSERT_TRUE(editItem(w, QStringLiteral("1001")));
    w.optStatus[1]->click();
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    EXPECT_EQ(ui.last().text, QStringLiteral("Item updated successfully."));
    EXPECT_EQ(inventRow(QStringLiteral("1"), QStringLiteral("1001")).integer(QStringLiteral("ItemStatus")), 1);
}

// The item master's own remaining-stock window, switch 99 on: stock at the location being edited
// stops the deactivation, stock at another location does not.
TEST_F(PerLocationSaveTest, TheRemainingStockWindowStopsADeactivationOnlyForStockAtThisLocation)
{
    // Without a factory kept by SetUp there would be nothing to put back, so the test stops here.
    ASSERT_TRUE(m_remaining);
    ui::windows::take(QStringLiteral("frmRemainingStocks"));
    ui::windows::add(QStringLiteral("frmRemainingStocks"), m_remaining);
    setSwitch(QStringLiteral("99"), true);
    frmBuildProductDept w;
    ASSERT_TRUE(open(w));
    ASSERT_TRUE(editItem(w, QStringLiteral("1001")));
    w.optStatus[1]->click();
    ui.onModal(QStringLiteral("frmRemainingStocks"), [](QDialog*) { return int(QDialog::Accepted); });
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Item still has stocks.")});
    EXPECT_EQ(ui.modalsShown(), QStringList{QStringLiteral("frmRemainingStocks")});
    EXPECT_EQ(inventRow(QStringLiteral("1"), QStringLiteral("1001")).integer(QStringLiteral("ItemStatus")), 0);

    {
        const auto seed = seeding();
        // Empties location 1 alone. The 3 at location 2 remain, and the next save must go through
        // in spite of them.
        db().exec(QStringLiteral("UPDATE tbInvent SET OnHand = 0 WHERE LocationID = '1' AND ItemID = '1001'"));
    }
    // Saves again from the same window: the refused save has left the record loaded and the
    // inactive choice in place.
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    EXPECT_EQ(ui.last().text, QStringLiteral("Item updated successfully."));
    EXPECT_EQ(inventRow(QStringLiteral("1"), QStringLiteral("1001")).integer(QStringLiteral("ItemStatus")), 1);
}

TEST_F(PerLocationSaveTest, VAAndHMORatesGoToEveryRowOfTheItemButNotUnderSwitch123)
{
    setSwitch(QStringLiteral("103"), true);
    setSwitch(QStringLiteral("104"), true);
    // Global flags, set before the window is opened together with the switches. With all four on,
    // both the in-patient and the out-patient boxes of VA and HMO are in play.
    InpatientVA = OutpatientVA = InpatientHMO = OutpatientHMO = true;
    frmBuildProductDept w;
    ASSERT_TRUE(open(w));
    ASSERT_TRUE(editItem(w, QStringLiteral("1001")));
    // 5 % on the average cost of 10 gives the 10.5 that both rows must hold afterwards.
    type(w.txtVAMarkUpIn, QStringLiteral("5"));
    leave(w.txtVAMarkUpIn);
    type(w.txtHMOMarkUpOut, QStringLiteral("7.125"));
    leave(w.txtHMOMarkUpOut);
    ASSERT_EQ(w.txtHMOMarkUpOut->text(), QStringLiteral("7.12500"));
    // Read from the box before the save, so the test does not fix how the price is rounded: 7.125
    // % on 10 is 10.7125, and the row must hold whatever the box made of it.
    const Currency hmoPrice = Currency::fromString(w.txtHMOMarkUpOutPrice->text());
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    ASSERT_EQ(ui.last().text, QStringLiteral("Item updated successfully."));
    // The edit was made at location 1, yet the row of location 2 must carry the same rates.
    for (const char* location : {"1", "2"}) {
        SCOPED_TRACE(location);
        const db::Row r = inventRow(QLatin1String(location), QStringLiteral("1001"));
        EXPECT_DOUBLE_EQ(r.number(QStringLiteral("VAMarkupIn")), 5);
        EXPECT_EQ(r.money(QStringLiteral("VAMarkupInPrice")), Currency::fromString(QStringLiteral("10.5")));
        // Stored as the boxes show them.
        EXPECT_DOUBLE_EQ(r.number(QStringLiteral("HMOMarkupOut")), 7.125);
        EXPECT_EQ(r.money(QStringLiteral("HMOMarkupOutPrice")), hmoPrice);
    }

    // Under switch 123 the VA boxes show the maximum prices, which are no VA rates.
    setSwitch(QStringLiteral("123"), true);
    frmBuildProductDept again;
    ASSERT_TRUE(open(again));
    ASSERT_TRUE(editItem(again, QStringLiteral("1001")));
    QTest::mouseClick(again.cmdSave, Qt::LeftButton);
    ASSERT_EQ(ui.last().text, QStringLiteral("Item updated successfully."));
    // Location 2 tells whether the rates were written again: had the maximum price shown in the
    // box been taken for a rate, the 5 from the first save would be gone.
    EXPECT_DOUBLE_EQ(inventRow(QStringLiteral("2"), QStringLiteral("1001")).number(QStringLiteral("VAMarkupIn")), 5);
}

TEST_F(PerLocationSaveTest, TheSitesWriteTheirOwnColumns)
{
    {
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvCabinet"), {{QStringLiteral("CabinetID"), 7}, {QStringLiteral("CabinetName"), QStringLiteral("SHELF A")},
                                                  {QStringLiteral("Status"), QStringLiteral("A")}});
        insertRow(QStringLiteral("tbInvCabinet"), {{QStringLiteral("CabinetID"), 8}, {QStringLiteral("CabinetName"), QStringLiteral("SHELF B")},
                                                  {QStringLiteral("Status"), QStringLiteral("A")}});
        // Gives the row values that differ from what the cases type, so a column that was written
        // can be told from one left alone: cabinet 8 against 7, VA rate 9 against 4.
        db().exec(QStringLiteral("UPDATE tbInvent SET CabinetID = 8, VAMarkupIn = 9, PPMP = 120.5 WHERE ItemID = '1001'"));
        // KWZT lists the dispensing areas and warehouses, not the user's locations.
        db().exec(QStringLiteral("UPDATE tbInvLocation SET isDispensingArea = 0 WHERE LocationID = '1'"));
    }
    // Turns the VA boxes on for all the sites, so that at KWZT the unchanged rate of 9 is due to
    // the site and not to the switch.
    setSwitch(QStringLiteral("103"), true);
    struct Case {
        const char* site;
        std::function<void(frmBuildProductDept&)> act;
        // Lists just the columns that matter to the case; the other columns are not compared.
        QVariantMap expected;   // columns of the row at location 1 afterwards
    };
    const QList<Case> cases = {
        {"TIRQ", [](frmBuildProductDept& w) {
             // Also checks the loading: the stored cabinet 8 must be shown under its name before
             // another one is chosen.
             EXPECT_EQ(w.cboCabinet->currentText(), QStringLiteral("SHELF B"));
             w.cboCabinet->setText(QStringLiteral("SHELF A"));
         }, {{"CabinetID", 7}}},
        // The PPMP allocation is not shown: it is saved back as loaded.
        {"Q7TX", [](frmBuildProductDept& w) {
             EXPECT_TRUE(w.txtPPMP->isHidden());
             type(w.txtMinimumStockLevel, QStringLiteral("8"));
         }, {{"PPMP", 120.5}, {"MinStockLevel", 8.0}}},
        {"QEF", [](frmBuildProductDept& w) {
             // These quantities keep their decimals, so 2.5 stays 2.5, unlike the stock levels.
             // The remark is stored in capitals.
             type(w.txtExpired, QStringLiteral("1"));
             type(w.txtDamaged, QStringLiteral("2.5"));
             type(w.txtReserved, QStringLiteral("3"));
             type(w.txtRemarks, QStringLiteral("broken seals"));
         }, {{"ExpiredQty", 1.0}, {"DamagedQty", 2.5}, {"ReservedQty", 3.0}, {"Remarks", "BROKEN SEALS"}}},
        // The company-price site keeps the company list cost in place of the maximum level and no VA rates.
        {"KWZT", [](frmBuildProductDept& w) {
             // The company list cost is kept to four decimals, 99.1234. The maximum of 75 and the
             // VA rate of 4 are typed to prove that they are not saved: the row keeps 50 and 9.
             type(w.txtLC, QStringLiteral("99.12345"));
             type(w.txtMaximumStockLevel, QStringLiteral("75"));
             type(w.txtVAMarkUpIn, QStringLiteral("4"));
         }, {{"ListCost", 99.1234}, {"MaxStockLevel", 50.0}, {"VAMarkupIn", 9.0}}},
    };
    // The cases share one row and it is not reset between them. KWZT relies on the seeded maximum
    // of 50, so a new case placed before it must not save another maximum.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.site);
        // Set before the window is created, so that the window is built and loaded for this site.
        gstrClientName = QLatin1String(c.site);
        frmBuildProductDept w;
        ASSERT_TRUE(open(w));
        ASSERT_TRUE(editItem(w, QStringLiteral("1001")));
        c.act(w);
        QTest::mouseClick(w.cmdSave, Qt::LeftButton);
        ASSERT_EQ(ui.last().text, QStringLiteral("Item updated successfully."));
        const db::Row r = inventRow(QStringLiteral("1"), QStringLiteral("1001"));
        for (auto it = c.expected.cbegin(); it != c.expected.cend(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            // The type of the expected value chooses the comparison: a text literal becomes a
            // QString variant and is compared exactly, while numbers are compared as doubles with
            // a small tolerance.
            if (it.value().typeId() == QMetaType::QString) {
                EXPECT_EQ(r.text(it.key()), it.value().toString());
            } else {
                EXPECT_NEAR(r.number(it.key()), it.value().toDouble(), 1e-9);
            }
        }
    }
}

TEST_F(PerLocationSaveTest, TheDetailIsSavedForTheLocationItWasLoadedFor)
{
    frmBuildProductDept w;
    ASSERT_TRUE(open(w));
    ASSERT_TRUE(editItem(w, QStringLiteral("1001")));
    type(w.txtSellingPriceIn, QStringLiteral("14"));
    // Moves the focus out of the price box, so that the entry of 14 is finished before the
    // location is changed.
    w.txtSellingPriceOut->setFocus();
    // Another location is chosen while the detail holds the record of location 1.
    w.cboLocation->setText(QStringLiteral("CENTRAL SUPPLY"));
    // Makes sure that the choice really moved to location 2; otherwise the checks below would pass
    // without proving anything.
    ASSERT_EQ(w.cboLocation->Tag(), QStringLiteral("2"));
    w.cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Item updated successfully."));
    // The price goes to location 1, where the record came from, and location 2 keeps its null
    // price. The log line must name the first location too.
    EXPECT_EQ(inventRow(QStringLiteral("1"), QStringLiteral("1001")).money(QStringLiteral("SellingPriceIn")), Currency(14));
    EXPECT_TRUE(inventRow(QStringLiteral("2"), QStringLiteral("1001")).isNull(QStringLiteral("SellingPriceIn")));
    EXPECT_EQ(logLines().last(), QStringLiteral("Edited Item in Update Product Table(Location) : MAIN PHARMACY  ItemID#  :1001"));
}

TEST_F(PerLocationSaveTest, ARecordThatCouldNotBeLoadedIsNotSaved)
{
    frmBuildProductDept w;
    ASSERT_TRUE(open(w));
    // Another workstation takes the row away after the list was made.
    {
        const auto seed = seeding();
        // Runs after the window was opened, so the list still offers the item although its row is
        // gone.
        db().exec(QStringLiteral("DELETE FROM tbInvent WHERE LocationID = '1' AND ItemID = '1001'"));
    }
    // The result is not asserted, because this load is expected to fail.
    editItem(w, QStringLiteral("1001"));
    EXPECT_EQ(ui.last().text, QStringLiteral("An error has occured. Please contact IT Personnel for assistance.\r\nAn error has occured."));
    EXPECT_EQ(ui.last().icon, ui::Icon::Critical);
    EXPECT_EQ(w.tabBuildFile->currentIndex(), 0);
    w.cmdSave->click();
    // The remaining row is the one at location 2. Had the save inserted the lost row again, the
    // count would be 2.
    EXPECT_EQ(count(QStringLiteral("tbInvent"), QStringLiteral("ItemID = '1001'")), 1);
    EXPECT_EQ(count(QStringLiteral("tbInvChangePrice")), 0);
}

// ---------------------------------------------------------------- a failure at each step

struct FailingStep {
    // Used for the printed parameter and, without its spaces and hyphens, as the name of the test,
    // so it has to be unique.
    const char* step;
    // Copied to gstrClientName, since some steps run just for one site.
    const char* site;             // "" none
    std::vector<const char*> switches;
    // Run as it stands, and also compared letter by letter in the test to find out which table is
    // gone. A dropped table therefore has to be written exactly as in those comparisons.
    const char* drop;             // the statement that takes the step's table or column away
    bool newItem;                 // the save inserts (2001) instead of updating (1001)
    // A box the step writes only when it was changed, typed so that the step runs.
    QLineEdit* frmBuildProductDept::*changed = nullptr;
};

// GoogleTest finds this through the namespace of the type, so it must stay beside the struct.
// Without it, failures would list the parameter as raw bytes.
void PrintTo(const FailingStep& s, std::ostream* os) { *os << s.step; }

class PerLocationSaveFailureTest : public PerLocationSaveTest, public ::testing::WithParamInterface<FailingStep> {};

TEST_P(PerLocationSaveFailureTest, WritesNothingAndSaysNoSuccess)
{
    const FailingStep& s = GetParam();
    gstrClientName = QLatin1String(s.site);
    for (const char* key : s.switches) setSwitch(QLatin1String(key), true);
    InpatientVA = OutpatientVA = InpatientHMO = OutpatientHMO = true;
    // Read before the window is opened, because opening writes a log line of its own that the
    // count at the end allows for.
    const QStringList logBefore = logLines();
    frmBuildProductDept w;
    ASSERT_TRUE(open(w));
    if (s.newItem) enterNew(w);
    else ASSERT_TRUE(editItem(w, QStringLiteral("1001")));
    if (s.changed) type(w.*s.changed, QStringLiteral("3"));
    // A new price makes the save concern the price records as well. With the focus moved on, the
    // box shows 21.00000, the text expected at the end.
    type(w.txtSellingPriceIn, QStringLiteral("21"));
    w.txtSellingPriceOut->setFocus();
    testsupport::schemaWillChange();
    {
        const auto seed = seeding();
        // Comes after the record was loaded, so that loading succeeds and it is the save that
        // meets the missing table or column.
        db().exec(QLatin1String(s.drop));
    }
    ui.clear();
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    ASSERT_FALSE(ui.messages().isEmpty());
    EXPECT_EQ(ui.last().title, QStringLiteral("Application Error"));
    // The text is checked up to the words "at line", so the number that follows may change.
    EXPECT_TRUE(ui.last().text.contains(QStringLiteral("in Halvorn.frmBuildProductDept.cmdSave_Click at line")));
    EXPECT_EQ(ui.texts().size(), 1);   // no notice of success
    // A transaction left open would hold back the changes and disturb later work on the same
    // connection, so the depth must be back at zero.
    EXPECT_EQ(db().transactionDepth(), 0);
    if (s.newItem) {
        // For a new item, a row left behind by an earlier step would be found here. For an
        // existing one, the price must still be 13 and not the 21 typed.
        EXPECT_EQ(count(QStringLiteral("tbInvent"), QStringLiteral("ItemID = '2001'")), 0);
    } else {
        EXPECT_EQ(db().value(QStringLiteral("SELECT SellingPriceIn FROM tbInvent WHERE LocationID = '1' AND ItemID = '1001'")).toDouble(), 13);
    }
    // A table that was dropped cannot be counted, so each count is skipped in the one case that
    // removes its table.
    if (QLatin1String(s.drop) != QLatin1String("DROP TABLE tbInvUpdatePrice")) {
        EXPECT_EQ(count(QStringLiteral("tbInvUpdatePrice")), 0);
    }
    if (QLatin1String(s.drop) != QLatin1String("DROP TABLE tbInvChangePrice")) {
        EXPECT_EQ(count(QStringLiteral("tbInvChangePrice")), 0);
    }
    if (QLatin1String(s.drop) != QLatin1String("DROP TABLE tbInvUserLog")) {
        const QStringList after = logLines();
        // If the save's own log line had survived the failure, the difference would be 2.
        EXPECT_EQ(after.size(), logBefore.size() + 1);   // the window's opening only
        EXPECT_FALSE(after.last().contains(QStringLiteral("Item in Update Product Table")));
    }
    EXPECT_EQ(w.tabBuildFile->currentIndex(), 1);   // the clerk's entries are still there
    EXPECT_EQ(w.txtSellingPriceIn->text(), QStringLiteral("21.00000"));
}

// The third and fourth entries type an in-patient price box but drop the out-patient price column:
// a change to one box is enough for the step to write that column too. The entries marked true go
// through the insert of 2001, the others through the update of 1001.
INSTANTIATE_TEST_SUITE_P(
    EachStep, PerLocationSaveFailureTest,
    ::testing::Values(FailingStep{"the new row", "", {}, "ALTER TABLE tbInvent DROP COLUMN WithVAT", true},
                      FailingStep{"the changed row", "", {}, "ALTER TABLE tbInvent DROP COLUMN FixedEmp", false},
                      FailingStep{"the VA rates", "", {"103"}, "ALTER TABLE tbInvent DROP COLUMN VAMarkupOutPrice", false,
                                  &frmBuildProductDept::txtVAMarkUpInPrice},
                      FailingStep{"the HMO rates", "", {"104"}, "ALTER TABLE tbInvent DROP COLUMN HMOMarkupOutPrice", false,
                                  &frmBuildProductDept::txtHMOMarkUpInPrice},
                      FailingStep{"the cabinet", "TIRQ", {}, "ALTER TABLE tbInvent DROP COLUMN CabinetID", false},
                      FailingStep{"the PPMP allocation", "Q7TX", {}, "ALTER TABLE tbInvent DROP COLUMN PPMP", true},
                      FailingStep{"the blocked quantities", "QEF", {}, "ALTER TABLE tbInvent DROP COLUMN Remarks", false},
                      FailingStep{"the price-update mark", "", {}, "DROP TABLE tbInvUpdatePrice", true},
                      FailingStep{"the price-change record", "", {}, "DROP TABLE tbInvChangePrice", true},
                      FailingStep{"the user log", "", {}, "DROP TABLE tbInvUserLog", true}),
    [](const ::testing::TestParamInfo<FailingStep>& info) {
        // GoogleTest accepts just letters, digits and underscores in such a name, so spaces and
        // hyphens are removed: "the price-update mark" becomes "thepriceupdatemark". A step text
        // with any other sign needs another removal here.
        QString name = QString::fromLatin1(info.param.step);
        name.remove(QLatin1Char(' ')).remove(QLatin1Char('-'));
        return name.toStdString();
    });

} // namespace

#include "PerLocationSaveTest.moc"
