// The conversions a posted report asked for: a delivery received into its pieces' item, a line
// that cannot be converted left open and named, and kits broken down into their items.
#include "PostingFixture.h"
#include "receiving/posting/Conversions.h"
#include "server/procs/receiving/ReceivingSaveProcs.h"

using namespace posting;

namespace {

// Builds reports through the saving procedure instead of seeding them, so the requests for
// conversion come from the flags on the lines.
class ConversionTest : public PostingTest {
protected:
    // A report saved as the entry window saves it, then posted.
    qint64 savedAndPosted(const QList<RRLineValues>& lines)
    {
        RRHeaderValues h;
        h.LocationID = kStore;
        h.SupplierID = QStringLiteral("S1");
        h.TransDate = QDateTime(QDate(2024, 3, 1), QTime(9, 30));
        h.TransNum = QStringLiteral("INV-9");
        qint64 record = 0;
        {
            // The block ends the transaction before post() is called, so posting starts from a
            // report that is already committed.
            db::Transaction t(db());
            record = saveReceivingReport(db(), h, lines, QStringLiteral("TESTER")).RecordNumber;
            t.commit();
        }
        post(record);
        return record;
    }
    // Takes the total for the whole line and derives the cost per pack: 140 for 2 packs gives 70,
    // whatever the packing. The quantity must not be zero.
    static RRLineValues line(const char* item, double quantity, int packing, double total)
    {
        RRLineValues l;
        l.ItemID = QLatin1String(item);
        l.Quantity = quantity;
        l.Packing = packing;
        l.TotalNetCost = Currency::fromDouble(total);
        l.NetCost = Currency::fromDouble(total / quantity);
        l.ListCost = l.NetCost;
        return l;
    }
    // Reads one value without naming a record, so it suits tests in which a single card has this
    // code and item.
    Currency amountOf(const char* code, const char* item)
    {
        return Currency::fromVariant(db().value(QStringLiteral("SELECT Amount FROM tbInvStockCard WHERE SummaryCode = :c AND ItemID = :i"),
                                                {{QStringLiteral("c"), QLatin1String(code)}, {QStringLiteral("i"), QLatin1String(item)}}));
    }
};

// One request can be met and one cannot. The failure must not undo the conversion that worked, nor
// stop the call with an error.
TEST_F(ConversionTest, ADeliveryGoesIntoItsPiecesAndALineThatCannotIsNamed)
{
    {
        const auto seed = seeding();
        // Names 1002 as the item that the pieces of 1001 become at the store.
        insertRow(QStringLiteral("tbinvChildItems"), {{QStringLiteral("Locationid"), kStore}, {QStringLiteral("MotherItemId"), QStringLiteral("1001")},
                                                      {QStringLiteral("ChildItemID"), QStringLiteral("1002")}});
    }
    RRLineValues boxes = line("1001", 2, 10, 140);
    boxes.isTrans = true;
    boxes.TargetLocation = kStore;   // its pieces stay where the boxes arrived
    const qint64 record = savedAndPosted({boxes});
    // The 10 pieces held before plus 2 boxes of 10.
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("1001")), 30);
    {
        const auto seed = seeding();   // a request no stock covers
        // Written straight into the table, as no line of the report asks for it. Item 1003 has no
        // stock at the store, so its withdrawal must be refused.
        insertRow(QStringLiteral("tbInvItemTransfer"), {{QStringLiteral("RecordNumber"), record}, {QStringLiteral("SourceItem"), QStringLiteral("1003")},
                                                        {QStringLiteral("ReceivingItem"), QStringLiteral("1002")}, {QStringLiteral("SourceLocation"), kStore},
                                                        {QStringLiteral("QtyTransferred"), 1}, {QStringLiteral("QtyReceived"), 1}});
    }
    ASSERT_TRUE(receiving::hasOpenItemTransfers(db(), record));
    // Has to be built before the conversion, because it compares the value of these items
    // afterwards with what it was at this point.
    const testsupport::ValueKept kept(db(), {{kStore, QStringLiteral("1001")}, {kStore, QStringLiteral("1002")}});
    const receiving::ConversionResult result = receiving::ConvertItems(db(), record, rules);
    kept.expectKept();
    kept.expectBalanced();
    EXPECT_EQ(result.converted, 1);
    // Each failure is the source item, a colon and the reason, so a clerk can see which request is
    // still open.
    EXPECT_EQ(result.failed, (QStringList{QStringLiteral("1003: ITEM 1003 quantity requested is greater than the location current on hand.")}));
    // The twenty pieces the delivery brought leave the box item and arrive as the pieces' item,
    // at the value they had.
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("1001")), 10);
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("1002")), 20);
    // Posting made the average (10 x 5.00 + 140) / 30 = 6.3333, and taking pieces out at that
    // average does not change it.
    EXPECT_EQ(masterCost(QStringLiteral("1001")), Currency::fromString(QStringLiteral("6.3333")));
    // 20 x 6.3333 = 126.666. The average is rounded to four places before it is multiplied, so
    // this is not 126.6667, and the withdrawal must show the same amount.
    EXPECT_EQ(amountOf("RT", "1002"), Currency::fromString(QStringLiteral("126.666")));
    EXPECT_EQ(amountOf("WD", "1001"), Currency::fromString(QStringLiteral("126.666")));
    EXPECT_EQ(masterCost(QStringLiteral("1002")), Currency::fromString(QStringLiteral("6.3333")));
    EXPECT_EQ(count(QStringLiteral("tbInvItemTransfer"), QStringLiteral("Status = 'P' AND SourceItem = '1001'")), 1);
    // The refused request keeps its empty status, which leaves it open for another try.
    EXPECT_EQ(count(QStringLiteral("tbInvItemTransfer"), QStringLiteral("Status IS NULL AND SourceItem = '1003'")), 1);
    // The failed attempt must not leave a stock row behind for an item the store does not carry.
    EXPECT_EQ(count(QStringLiteral("tbInvent"), QStringLiteral("ItemID = '1003'")), 0);
    testsupport::expectStockConsistent(db());
}

// Boxes received at the store and converted into pieces at the ward, which holds four pieces at
// 7.50 of its own (the item master's average is 2.00): the pieces bring what the boxes left the
// store with, blended into the ward's average, so both locations keep their value.
TEST_F(ConversionTest, PiecesConvertedAtAnotherLocationBlendIntoItsAverage)
{
    {
        const auto seed = seeding();
        insertRow(QStringLiteral("tbinvChildItems"), {{QStringLiteral("Locationid"), kStore}, {QStringLiteral("MotherItemId"), QStringLiteral("1001")},
                                                      {QStringLiteral("ChildItemID"), QStringLiteral("1002")}});
        // Stock and card are changed together, because the consistency check at the end compares
        // the two.
        db().exec(QStringLiteral("UPDATE tbInvent SET OnHand = 4, AverageCost = 7.5 WHERE LocationID = '2' AND ItemID = '1002'"));
        db().exec(QStringLiteral("UPDATE tbInvStockCard SET Quantity = 4, Balance = 4 WHERE LocationID = '2' AND ItemID = '1002'"));
    }
    RRLineValues boxes = line("1001", 2, 10, 140);
    boxes.isTrans = true;
    // The one difference from a conversion in place: the boxes arrive at the store and their
    // pieces go to the ward.
    boxes.TargetLocation = kWard;
    const qint64 record = savedAndPosted({boxes});
    // The boxes at the ward are watched too, so a conversion that passed them through the ward and
    // left value there would be noticed.
    const testsupport::ValueKept kept(db(), {{kStore, QStringLiteral("1001")}, {kWard, QStringLiteral("1002")}, {kWard, QStringLiteral("1001")}});
    EXPECT_EQ(receiving::ConvertItems(db(), record, rules).converted, 1);
    testsupport::expectStockConsistent(db());
    kept.expectKept();
    kept.expectBalanced();
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("1002"), kWard), 24);
    // (4 x 7.50 + 20 x 6.3333) / 24
    EXPECT_EQ(Currency::fromVariant(stockValue(QStringLiteral("AverageCost"), QStringLiteral("1002"), kWard)).toString(4), QStringLiteral("6.5278"));
    // The receiving card must record the blended average, not the 6.3333 at which the pieces came
    // in.
    EXPECT_EQ(Currency::fromVariant(db().value(QStringLiteral("SELECT AverageCost FROM tbInvStockCard WHERE SummaryCode = 'RT' AND ItemID = '1002'")))
                  .toString(4),
              QStringLiteral("6.5278"));
}

// One kit is made of two 1001 and one 1003. The inactive third item must take neither stock nor a
// share of the value.
TEST_F(ConversionTest, KitsBreakDownIntoTheirItemsAtSharesOfTheirValue)
{
    {
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvKitItems"), {{QStringLiteral("KitID"), QStringLiteral("1002")}, {QStringLiteral("ItemID"), QStringLiteral("1001")},
                                                    {QStringLiteral("Quantity"), 2}, {QStringLiteral("Status"), 0}});
        insertRow(QStringLiteral("tbInvKitItems"), {{QStringLiteral("KitID"), QStringLiteral("1002")}, {QStringLiteral("ItemID"), QStringLiteral("1003")},
                                                    {QStringLiteral("Quantity"), 1}, {QStringLiteral("Status"), 0}});
        insertRow(QStringLiteral("tbInvKitItems"), {{QStringLiteral("KitID"), QStringLiteral("1002")}, {QStringLiteral("ItemID"), QStringLiteral("1004")},
                                                    {QStringLiteral("Quantity"), 9}, {QStringLiteral("Status"), 1}});   // inactive
    }
    // Three kits at 10 each, so 30 is the value to be shared out.
    RRLineValues kit = line("1002", 3, 1, 30);
    kit.isConvertKit = true;
    const qint64 record = savedAndPosted({kit});
    ASSERT_TRUE(receiving::hasOpenKitConversions(db(), record));
    const testsupport::ValueKept kept(db(), {{kStore, QStringLiteral("1002")}, {kStore, QStringLiteral("1001")}, {kStore, QStringLiteral("1003")}});
    receiving::BreakDownKits(db(), record, rules);
    kept.expectKept();
    kept.expectBalanced();
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("1002")), 0);
    // 10 held before plus 3 kits x 2 pieces.
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("1001")), 16);
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("1003")), 3);
    // 30 shared 10 : 1 by list cost times quantity per kit.
    EXPECT_EQ(amountOf("RT", "1001"), Currency::fromString(QStringLiteral("27.2727")));
    EXPECT_EQ(amountOf("RT", "1003"), Currency::fromString(QStringLiteral("2.7273")));
    EXPECT_EQ(amountOf("WD", "1002"), Currency::fromString(QStringLiteral("30")));
    // The ten pieces held at 5.00 take in their share: (10 x 5.00 + 27.2727) / 16; the pads,
    // carried nowhere before, their own.
    EXPECT_EQ(Currency::fromVariant(stockValue(QStringLiteral("AverageCost"), QStringLiteral("1001"))).toString(4), QStringLiteral("4.8295"));
    // 2.7273 / 3 pads.
    EXPECT_EQ(Currency::fromVariant(stockValue(QStringLiteral("AverageCost"), QStringLiteral("1003"))).toString(4), QStringLiteral("0.9091"));
    EXPECT_FALSE(receiving::hasOpenKitConversions(db(), record));
    testsupport::expectStockConsistent(db());
}

// No kit items are seeded here, so the breakdown has nothing to turn the kits into and must fail
// as a whole.
TEST_F(ConversionTest, AKitThatCannotBreakDownLeavesEverythingOpen)
{
    RRLineValues kit = line("1002", 3, 1, 30);
    kit.isConvertKit = true;
    const qint64 record = savedAndPosted({kit});
    // Stays empty if nothing is thrown, so the comparison below also fails when the error does not
    // come.
    QString message;
    try {
        receiving::BreakDownKits(db(), record, rules);
    } catch (const AppError& e) {
        message = e.description();
    }
    EXPECT_EQ(message, QStringLiteral("The kit 1002 has no items to break down into."));
    EXPECT_TRUE(receiving::hasOpenKitConversions(db(), record));
    // The three kits that were received are still in stock: the error came without a withdrawal
    // being kept.
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("1002")), 3);
    testsupport::expectStockConsistent(db());
}

} // namespace
