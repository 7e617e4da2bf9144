// The batch selling-price procedures: the proposal (codes, marks, prices, keys), the apply pair
// with its change records, rows changed meanwhile, two sessions, and failures at every statement.
#include "AppError.h"
#include "PricingFixture.h"
#include "pricing/BatchPriceUpdate.h"
#include "pricing/PricingRules.h"
#include "support/TestDatabase.h"

using namespace pricingtest;
using sellingprice::Family;
using sellingprice::OutboxRow;
using sellingprice::Side;

namespace {

// Proposals and outbox rows are stored under a session key. Two keys let the tests act as two
// workstations on the same tables.
const QString kSession = QStringLiteral("S-A");
const QString kOther = QStringLiteral("S-B");

// Stocks location 1 with nine items, most of them departing from the fixture's defaults in one way
// that matters to a proposal, and location 2 with item 1 alone. Tests compute a proposal first and
// then post marks against it, since posting compares the stock with what the proposal saw.
// Changing a row here shifts the counts expected further down.
class SellingPriceProcsTest : public PricingTest {
protected:
    void SetUp() override
    {
        PricingTest::SetUp();
        item("1", "AMOXICILLIN");                                   // 100 x 1.20 = 120.00: proposed
        item("2", "BANDAGE");                                       // no mark-up
        item("3", "CEFALEXIN", {{"ExcludeInAutoMarkup", 1}});       // excluded item
        item("4", "DEXTROSE", {{"ExcludeInAutoMarkup", 1}});        // excluded, mark-up 0
        item("5", "ETHANOL");                                       // price already right
        item("6", "FOLIC ACID");                                    // right, but its status asks for an update
        item("7", "GLOVES");                                        // inactive stock row
        item("8", "HEPARIN", {{"AverageCost", 0.0}});               // no cost to price from
        item("9", "IBUPROFEN", {{"VAT", 12.0}});
        stock("1", "1");
        // The old price is 90 because a missing mark-up gives 100, which is also the default
        // price; with equal prices the row would drop out of the proposal as item 5 does. Item 4
        // has 90 for the same reason.
        stock("1", "2", {{"Markup_In", QVariant()}, {"SellingPriceIn", 90.0}});
        stock("1", "3", {{"Markup_In", 10.0}});
        stock("1", "4", {{"Markup_In", 0.0}, {"SellingPriceIn", 90.0}});
        stock("1", "5", {{"SellingPriceIn", 120.0}});
        stock("1", "6", {{"SellingPriceIn", 120.0}, {"PriceStatusIn", "N"}});
        stock("1", "7", {{"ItemStatus", 1}});
        stock("1", "8");
        stock("1", "9");
        stock("2", "1");
    }
    // Computes the proposal into tbInvRptPriceIncrease under the session and kind, and returns the
    // rows it loaded.
    db::Rows proposal(Family family, Side side, const QString& location = QStringLiteral("1"), const QString& session = kSession)
    {
        return pricing::computeAndLoad(db(), family, side, location, session);
    }
    // Returns a pointer into the given rows, so they must outlive its use, or nullptr when no row
    // has the code.
    static const db::Row* find(const db::Rows& rows, const QString& code)
    {
        for (const db::Row& r : rows)
            if (r.text(QStringLiteral("Code")) == code) return &r;
        return nullptr;
    }
    // Returns how many marked rows were left alone because the stock no longer matched the
    // session's proposal; 0 means they all went through.
    int post(Family family, Side side, const QList<OutboxRow>& rows, const QString& session = kSession)
    {
        return pricing::post(db(), family, side, QStringLiteral("TESTER"), session, rows, QStringLiteral("Batch price update"));
    }
    // Takes the item first so that the location can default, while OutboxRow itself is filled in
    // the order location, item, type. Type 'Y' applies the new price; 'D' keeps the old one and
    // clears the status.
    static OutboxRow mark(const char* item, const char* type, const char* location = "1")
    {
        return {QLatin1String(location), QLatin1String(item), QLatin1String(type)};
    }
};

TEST_F(SellingPriceProcsTest, TheProposalMarksCodesAndPricesEachRow)
{
    const db::Rows rows = proposal(Family::Regular, Side::In);
    struct Case { const char* item; const char* mark; const char* code; const char* newPrice; int oldPrice; };
    const Case cases[] = {
        {"1", "Y", "", "120", 100},     // 100 x 1.20
        {"2", "N", "3", "100", 90},     // a NULL mark-up prices as 0
        {"3", "N", "2", "110", 100},
        {"4", "N", "1", "100", 90},
        {"6", "Y", "", "120", 120},     // same price, status 'N'
        {"9", "Y", "", "120", 100},
    };
    // Nine stock rows less item 5 (already right), item 7 (inactive) and item 8 (no cost) leave
    // six. The size check catches a row that should have been left out, which the lookups below
    // would miss.
    ASSERT_EQ(rows.size(), int(std::size(cases)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const db::Row* r = find(rows, QLatin1String(c.item));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->text(QStringLiteral("Update")), QLatin1String(c.mark));
        EXPECT_EQ(r->text(QStringLiteral("ExcludeCode")), QLatin1String(c.code));
        EXPECT_EQ(r->money(QStringLiteral("New Price")), Currency::fromString(QLatin1String(c.newPrice)));
        EXPECT_EQ(r->money(QStringLiteral("Old Price")), Currency(c.oldPrice));
        EXPECT_EQ(r->text(QStringLiteral("LocationID")), QStringLiteral("1"));
        EXPECT_EQ(r->text(QStringLiteral("SupplyFormula")), QStringLiteral("N"));
    }
    // Fifteen columns, in the grid's order.
    EXPECT_EQ(rows.first().count(), 15);
    // Columns count from 0, so this is the third one.
    EXPECT_EQ(rows.first().name(2), QStringLiteral("Product Name & Description"));
    EXPECT_EQ(find(rows, QStringLiteral("1"))->text(QStringLiteral("Product Name & Description")), QStringLiteral("AMOXICILLIN TABLET"));
    // Item 9 lists its VAT of 12 but is priced at 120 like item 1, so the in-patient price does
    // not include it.
    EXPECT_DOUBLE_EQ(find(rows, QStringLiteral("9"))->number(QStringLiteral("VAT")), 12.0);
    EXPECT_EQ(find(rows, QStringLiteral("1"))->text(QStringLiteral("Location")), QStringLiteral("PHARMACY"));
}

TEST_F(SellingPriceProcsTest, EachKindPricesFromItsOwnCostMarkupAndRounding)
{
    // Set before the proposals are computed. The flag shows in the regular out-patient price
    // alone: HMO out-patient is expected at 115 here and also in the HMO posting test, which does
    // not set it.
    modInventory::gblnAddVATOutPatient = true;   // 130.00 + 12 % VAT
    struct Case { Family family; Side side; const char* location; const char* price; const char* supply; };
    const Case cases[] = {
        {Family::Regular, Side::In, "1", "120", "N"},
        {Family::Regular, Side::Out, "1", "145.6", "N"},
        {Family::HMO, Side::In, "1", "110", "N"},
        {Family::HMO, Side::Out, "1", "115", "N"},
        // A list-cost location prices from the whole list cost: 200 x 1.20.
        {Family::Regular, Side::In, "2", "240", "Y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(sellingprice::kindOf(c.family, c.side).toStdString()) + " at " + c.location);
        const db::Rows rows = proposal(c.family, c.side, QLatin1String(c.location));
        const db::Row* r = find(rows, QStringLiteral("1"));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->money(QStringLiteral("New Price")), Currency::fromString(QLatin1String(c.price)));
        EXPECT_EQ(r->text(QStringLiteral("SupplyFormula")), QLatin1String(c.supply));
    }
    // With the list cost as the profile's cost: per unit, 200 / 10 x 1.20.
    modInventory::isListCost = true;
    // The temporary rows live until the end of the full expression, so the pointer from find()
    // still holds when money() reads it. 200 / 10 gives a unit cost of 20, and 20 x 1.20 is 24.
    EXPECT_EQ(find(proposal(Family::Regular, Side::In), QStringLiteral("1"))->money(QStringLiteral("New Price")), Currency(24));
}

TEST_F(SellingPriceProcsTest, AProposalReplacesOnlyItsSessionsRowsOfItsKind)
{
    proposal(Family::Regular, Side::In);
    proposal(Family::Regular, Side::Out);
    proposal(Family::Regular, Side::In, QStringLiteral("1"), kOther);
    // PriceKind 'I' marks in-patient rows and 'O' out-patient ones. The six are the rows the first
    // test lists one by one.
    const int mine = count(QStringLiteral("tbInvRptPriceIncrease"), QStringLiteral("SessionKey = :s AND PriceKind = 'I'"), {{"s", kSession}});
    EXPECT_EQ(mine, 6);
    // A second computation of another location replaces the first of that kind only.
    proposal(Family::Regular, Side::In, QStringLiteral("2"));
    // Location 2 stocks one item, so a count of 1 shows that the six rows of location 1 were
    // removed and not added to.
    EXPECT_EQ(count(QStringLiteral("tbInvRptPriceIncrease"), QStringLiteral("SessionKey = :s AND PriceKind = 'I'"), {{"s", kSession}}), 1);
    EXPECT_GT(count(QStringLiteral("tbInvRptPriceIncrease"), QStringLiteral("SessionKey = :s AND PriceKind = 'O'"), {{"s", kSession}}), 0);
    // The other session's six rows of the same kind survive the recomputation, which shows the
    // delete is bound to the session key.
    EXPECT_EQ(count(QStringLiteral("tbInvRptPriceIncrease"), QStringLiteral("SessionKey = :s"), {{"s", kOther}}), 6);
}

TEST_F(SellingPriceProcsTest, ApplyingSetsTheMarkedPricesAndRecordsEachChange)
{
    proposal(Family::Regular, Side::In);
    // Item 3 was proposed with mark 'N' and an exclude code, yet a posted 'Y' prices it: the
    // posted mark decides, not the proposed one. Item 2 is not posted and keeps its 90.
    EXPECT_EQ(post(Family::Regular, Side::In, {mark("1", "Y"), mark("6", "D"), mark("3", "Y")}), 0);
    EXPECT_EQ(price("1", "1", "SellingPriceIn"), Currency(120));
    EXPECT_EQ(price("1", "3", "SellingPriceIn"), Currency(110));
    // 'D' keeps the price and clears the status; rows not marked stay as they are.
    EXPECT_EQ(price("1", "6", "SellingPriceIn"), Currency(120));
    EXPECT_EQ(count(QStringLiteral("tbInvent"), QStringLiteral("ItemID = '6' AND PriceStatusIn IS NULL")), 1);
    EXPECT_EQ(price("1", "2", "SellingPriceIn"), Currency(90));
    EXPECT_EQ(price("1", "1", "SellingPriceOut"), Currency(100));
    const db::Rows changes = db().rows(QStringLiteral("SELECT LocationID, ItemID, PriceType, OldPriceIn, NewPriceIn, OldPriceOut, NewPriceOut, "
                                                      "Source, UserID, TransDate, Packing, AverageCost FROM tbInvChangePrice ORDER BY ItemID"));
    // Three rows were posted but two are recorded, because 'D' changes no price and so leaves no
    // change record.
    ASSERT_EQ(changes.size(), 2);
    const db::Row& c = changes.first();
    EXPECT_EQ(c.text(QStringLiteral("ItemID")), QStringLiteral("1"));
    EXPECT_EQ(c.text(QStringLiteral("PriceType")), QStringLiteral("I"));
    EXPECT_EQ(c.money(QStringLiteral("OldPriceIn")), Currency(100));
    EXPECT_EQ(c.money(QStringLiteral("NewPriceIn")), Currency(120));
    // The side that was not repriced is recorded too, with the same old and new price.
    EXPECT_EQ(c.money(QStringLiteral("NewPriceOut")), c.money(QStringLiteral("OldPriceOut")));
    // 'B' marks a regular batch change; the HMO batch writes 'H'.
    EXPECT_EQ(c.text(QStringLiteral("Source")), QStringLiteral("B"));
    EXPECT_EQ(c.text(QStringLiteral("UserID")), QStringLiteral("TESTER"));
    EXPECT_FALSE(c.isNull(QStringLiteral("TransDate")));
    EXPECT_EQ(c.integer(QStringLiteral("Packing")), 10);
    // The log gets one line for the whole posting, not one per item.
    EXPECT_EQ(count(QStringLiteral("tbInvUserLog"), QStringLiteral("LogText = 'Batch price update'")), 1);
}

TEST_F(SellingPriceProcsTest, TheHMOApplyWritesTheHMOPricesAndTheirRecord)
{
    proposal(Family::HMO, Side::Out);
    post(Family::HMO, Side::Out, {mark("1", "Y")});
    EXPECT_EQ(price("1", "1", "HMOMarkupOutPrice"), Currency(115));
    // The other HMO side and the regular price keep their 100, so an HMO posting touches one price
    // column.
    EXPECT_EQ(price("1", "1", "HMOMarkupInPrice"), Currency(100));
    EXPECT_EQ(price("1", "1", "SellingPriceOut"), Currency(100));
    const auto c = db().row(QStringLiteral("SELECT PriceType, Source, OldHMOPriceOut, NewHMOPriceOut, NewHMOPriceIn, NewPriceOut FROM tbInvChangePrice"));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->text(QStringLiteral("PriceType")), QStringLiteral("O"));
    EXPECT_EQ(c->text(QStringLiteral("Source")), QStringLiteral("H"));
    EXPECT_EQ(c->money(QStringLiteral("OldHMOPriceOut")), Currency(100));
    EXPECT_EQ(c->money(QStringLiteral("NewHMOPriceOut")), Currency(115));
    // As in the regular record, prices that did not move are filled in with their current value of
    // 100.
    EXPECT_EQ(c->money(QStringLiteral("NewHMOPriceIn")), Currency(100));
    EXPECT_EQ(c->money(QStringLiteral("NewPriceOut")), Currency(100));
}

TEST_F(SellingPriceProcsTest, PricesChangedSinceTheProposalAreLeftAndCounted)
{
    proposal(Family::Regular, Side::In);
    {
        const auto seed = seeding();
        // Moves both items away from the prices the proposal saw, 100 for item 1 and 120 for item
        // 6, as another user could between the proposal and the posting.
        db().exec(QStringLiteral("UPDATE tbInvent SET SellingPriceIn = 105, PriceStatusIn = 'N' WHERE ItemID IN ('1', '6')"));
    }
    // Items 1 and 6 are counted as left and item 9 still posts, so a stale row does not stop the
    // rest of the batch.
    EXPECT_EQ(post(Family::Regular, Side::In, {mark("1", "Y"), mark("6", "D"), mark("9", "Y")}), 2);
    EXPECT_EQ(price("1", "1", "SellingPriceIn"), Currency(105));
    // A stale 'D' is refused as well: the status stays 'N' and the item would be proposed again.
    EXPECT_EQ(count(QStringLiteral("tbInvent"), QStringLiteral("ItemID = '6' AND PriceStatusIn = 'N'")), 1);
    EXPECT_EQ(price("1", "9", "SellingPriceIn"), Currency(120));
    EXPECT_EQ(count(QStringLiteral("tbInvChangePrice")), 1);
}

// Two workstations with proposals of the same location: the first posting wins, the second finds
// the prices changed and leaves them; neither touches the other's outbox.
TEST_F(SellingPriceProcsTest, TwoSessionsPostingOneLocation)
{
    // A connection of its own, so the second session works as another workstation would and does
    // not share the first one's.
    auto other = testsupport::secondConnection();
    proposal(Family::Regular, Side::In);
    // Both proposals are computed before either posting, so both hold 100 as item 1's old price.
    pricing::computeAndLoad(*other, Family::Regular, Side::In, QStringLiteral("1"), kOther);
    {
        const auto seed = seeding();
        // Inserted without a SessionKey, which the check below finds stored as an empty text.
        // Neither batch posting may pick this row up or delete it.
        db().exec(QStringLiteral("INSERT INTO tbInvUpdatePrice (LocationID, ItemID, UpdateType) VALUES ('1', '9', 'Y')"));
    }
    EXPECT_EQ(post(Family::Regular, Side::In, {mark("1", "Y")}), 0);
    // The stock now holds 120 for item 1 where this session's proposal saw 100, so that row is
    // left and counted. Item 3 is unchanged since and goes through.
    EXPECT_EQ(pricing::post(*other, Family::Regular, Side::In, QStringLiteral("OTHER"), kOther, {mark("1", "Y"), mark("3", "Y")},
                            QStringLiteral("Batch price update")),
              1);
    EXPECT_EQ(price("1", "1", "SellingPriceIn"), Currency(120));
    EXPECT_EQ(price("1", "3", "SellingPriceIn"), Currency(110));
    EXPECT_EQ(count(QStringLiteral("tbInvChangePrice"), QStringLiteral("ItemID = '1'")), 1);
    EXPECT_EQ(count(QStringLiteral("tbInvChangePrice"), QStringLiteral("ItemID = '3' AND UserID = 'OTHER'")), 1);
    // The per-location window's row is nobody's batch row.
    EXPECT_EQ(count(QStringLiteral("tbInvUpdatePrice"), QStringLiteral("SessionKey = '' AND ItemID = '9'")), 1);
    // A session's outbox row is still there after its own posting, and the other session's posting
    // has not cleared it.
    EXPECT_EQ(count(QStringLiteral("tbInvUpdatePrice"), QStringLiteral("SessionKey = :s"), {{"s", kSession}}), 1);
}

TEST_F(SellingPriceProcsTest, APostingFailingAtAnyStatementChangesNothing)
{
    // The proposal is computed before the snapshot and outside the loop, so the failures strike
    // the posting and not the computation.
    proposal(Family::Regular, Side::In);
    const QList<OutboxRow> rows{mark("1", "Y"), mark("6", "D")};
    const QString before = snapshot();
    // Every statement in turn fails, up to the first run that has none left to fail: it posts.
    int failing = 1;
    // Has no upper limit: it ends with the first run that throws no DbError, or with the assertion
    // when a failed run has left a change behind.
    for (;; ++failing) {
        SCOPED_TRACE(failing);
        bool failed = false;
        try {
            db().failStatement(failing);
            post(Family::Regular, Side::In, rows);
        } catch (const DbError&) {
            failed = true;
        }
        // Failing is switched off before the snapshot is taken, so that its own queries are not
        // hit.
        db().failStatement(0);
        if (!failed) break;
        ASSERT_EQ(snapshot(), before);
    }
    // The last value is the run that succeeded, so 6 means at least five statements were made to
    // fail. Without this a posting that was never interrupted would pass too.
    EXPECT_GE(failing, 6);
    EXPECT_EQ(price("1", "1", "SellingPriceIn"), Currency(120));
}

TEST_F(SellingPriceProcsTest, CardDiscountsAreAddedReplacedAndListed)
{
    insertRow(QStringLiteral("tbPharmaCardType"), {{"CardTypeID", 3}, {"CardTypeName", "SENIOR"}});
    {
        // The three saves share a transaction and are committed together before they are read
        // back. The result tells whether a discount was replaced: false for the two new items,
        // true when item 1 is saved again for card 3.
        db::Transaction t(db());
        EXPECT_FALSE(sp_Inv_SaveDiscountedItems(db(), 3, QStringLiteral("1"), 6, 20, 10, 0, 30, Currency(5), std::nullopt));
        EXPECT_FALSE(sp_Inv_SaveDiscountedItems(db(), 3, QStringLiteral("2"), 1, 5, 5, 1, 2, Currency(1), std::nullopt));
        EXPECT_TRUE(sp_Inv_SaveDiscountedItems(db(), 3, QStringLiteral("1"), 12, 25, 15, 0, 40, Currency::fromString(QStringLiteral("7.25")), 0));
        t.commit();
    }
    const auto row = sp_Inv_SearchDiscountedItem(db(), QStringLiteral("1"), 3);
    ASSERT_TRUE(row);
    EXPECT_DOUBLE_EQ(row->number(QStringLiteral("TimePeriod")), 12);
    EXPECT_DOUBLE_EQ(row->number(QStringLiteral("FDiscount")), 25);
    EXPECT_EQ(row->money(QStringLiteral("FixedPrice")), Currency::fromString(QStringLiteral("7.25")));
    EXPECT_EQ(row->text(QStringLiteral("ItemName")), QStringLiteral("AMOXICILLIN"));
    EXPECT_FALSE(sp_Inv_SearchDiscountedItem(db(), QStringLiteral("1"), 4));
    // Item 2 was saved with status 1 and is listed as Inactive, so it appears when the last
    // argument is true and is left out when it is false.
    EXPECT_EQ(sp_Inv_LoadDiscountedItems(db(), 3, false).size(), 1);
    const db::Rows all = sp_Inv_LoadDiscountedItems(db(), 3, true);
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all.at(1).text(QStringLiteral("Status")), QStringLiteral("Inactive"));
    EXPECT_EQ(all.at(0).text(QStringLiteral("Code")), QStringLiteral("1"));
}

TEST_F(SellingPriceProcsTest, ThePriceListHoldsTheActiveStockRowsOfTheLocation)
{
    // Stock for an item that has no master record, to show that the list keeps such a row.
    stock("1", "99");   // no master row
    {
        const auto seed = seeding();
        // A NULL status has to count as active; the check on item 2 below relies on this.
        db().exec(QStringLiteral("UPDATE tbInvent SET ItemStatus = NULL WHERE ItemID = '2'"));
    }
    {
        db::Transaction t(db());
        sp_Inv_PriceList(db(), QStringLiteral("1"), kSession);
        sp_Inv_PriceList(db(), QStringLiteral("2"), kOther);
        t.commit();
    }
    // Shared condition that the checks extend with their own; :s is bound to the session at each
    // use.
    const QString mine = QStringLiteral("SessionKey = :s");
    EXPECT_EQ(count(QStringLiteral("tbInvRptPriceList"), mine, {{"s", kSession}}), 9);   // 10 rows, one inactive
    EXPECT_EQ(count(QStringLiteral("tbInvRptPriceList"), mine + QStringLiteral(" AND ItemID = '7'"), {{"s", kSession}}), 0);
    EXPECT_EQ(count(QStringLiteral("tbInvRptPriceList"), mine + QStringLiteral(" AND ItemID = '2'"), {{"s", kSession}}), 1);
    // Without a master record the texts come out empty and the list cost and packing NULL, and the
    // row is still listed.
    EXPECT_EQ(count(QStringLiteral("tbInvRptPriceList"),
                    mine + QStringLiteral(" AND ItemID = '99' AND ItemName = '' AND ItemClassification = '' AND Listcost IS NULL AND Packing IS NULL"),
                    {{"s", kSession}}),
              1);
    // The other session listed location 2, which stocks one item, so the two lists do not mix.
    EXPECT_EQ(count(QStringLiteral("tbInvRptPriceList"), mine, {{"s", kOther}}), 1);
}

} // namespace
