// Posting receiving reports and returns into stock: the card rows and balances, costs, the
// report's number, later counts and ADS stock, corrections, returns, purchase-order lines,
// selling prices, refusals, a failure at any statement, and two workstations at once.
#include "PostingFixture.h"
#include "server/procs/receiving/ReceivingRegisterProcs.h"
#include "server/procs/stock/StockService.h"
#include "support/TestDatabase.h"

#include <thread>
#include <tuple>

using namespace posting;

namespace {

const QString k1001 = QStringLiteral("1001");
const QString k1002 = QStringLiteral("1002");

TEST_F(PostingTest, ADeliveryWritesOneCardRowPerLineWithRunningBalancesAndCostsItsItems)
{
    // By default a delivery's quantity counts packs: 2 and 1 packs of 10 enter 20 and 10 pieces of
    // 1001, and 5 single pieces of 1002 come in. Two lines of one item are used to show that they
    // stay separate on the card but are costed together.
    seedReport(1, {{"1001", 2, 10, 140, 8}, {"1001", 1, 10, 60, 7}, {"1002", 5, 1, 15, 3}});
    const receiving::PostResult result = post(1);
    EXPECT_EQ(result.RRNumber, QStringLiteral("1"));
    EXPECT_EQ(result.Lines, 3);

    const db::Rows card = db().rows(QStringLiteral("SELECT * FROM tbInvStockCard WHERE SummaryCode = 'PU' ORDER BY ItemID, SequenceNumber"));
    ASSERT_EQ(card.size(), 3);
    // 10 on hand, then 20 and 10 pieces (packs of 10): each row's balance runs on from the last.
    double balance = 10;
    for (int i = 0; i < 2; ++i) {
        balance += card[i].number(QStringLiteral("Quantity"));
        EXPECT_DOUBLE_EQ(card[i].number(QStringLiteral("Balance")), balance);
    }
    EXPECT_DOUBLE_EQ(balance, 40);
    // The balance runs per item: 1002 starts from its own zero and reaches 5, whatever the rows of
    // 1001 did before it.
    EXPECT_DOUBLE_EQ(card[2].number(QStringLiteral("Balance")), 5);
    for (const db::Row& r : card) {
        EXPECT_EQ(r.text(QStringLiteral("LocationID")), kStore);
        EXPECT_EQ(r.text(QStringLiteral("RefNum")), QStringLiteral("INV-1"));
        EXPECT_EQ(r.text(QStringLiteral("TargetLocationID")), QStringLiteral("S1"));
        EXPECT_EQ(r.text(QStringLiteral("UserID")), QStringLiteral("TESTER"));
        EXPECT_EQ(r.text(QStringLiteral("ItemType")), QStringLiteral("P"));
        EXPECT_EQ(r.int64(QStringLiteral("RRecordNumber")), 1);
        EXPECT_EQ(r.text(QStringLiteral("LotNumber")), QStringLiteral("LOT-") + r.text(QStringLiteral("ItemID")));
        // The flag must be false and also stored, so a row that leaves the column null fails on
        // the second check.
        EXPECT_FALSE(r.flag(QStringLiteral("isAds")));
        EXPECT_FALSE(r.isNull(QStringLiteral("isAds")));
    }
    EXPECT_EQ(card[2].money(QStringLiteral("Amount")), Currency(15));
    // The first row already carries the average after the whole report. Costing line by line would
    // have put (50 + 140) / 30 = 6.3333 on it.
    EXPECT_EQ(card[0].money(QStringLiteral("AverageCost")), Currency::fromString(QStringLiteral("6.25")));

    EXPECT_DOUBLE_EQ(onHand(k1001), 40);
    EXPECT_DOUBLE_EQ(onHand(k1002), 5);
    EXPECT_DOUBLE_EQ(onHand(k1001, kWard), 3);
    // (10 x 5 + 200) / 40, and 15 / 5 where nothing was on hand.
    EXPECT_EQ(masterCost(k1001), Currency::fromString(QStringLiteral("6.25")));
    EXPECT_EQ(masterCost(k1002), Currency(3));
    EXPECT_EQ(Currency::fromVariant(stockValue(QStringLiteral("AverageCost"), k1001)), Currency::fromString(QStringLiteral("6.25")));
    // Only the receiving location takes the new average here; the ward keeps 5 because
    // costAtAllLocations is off.
    EXPECT_EQ(Currency::fromVariant(stockValue(QStringLiteral("AverageCost"), k1001, kWard)), Currency(5));
    EXPECT_EQ(stockValue(QStringLiteral("PriceStatusIn"), k1001).toString(), QStringLiteral("N"));
    EXPECT_EQ(count(QStringLiteral("tbInvRRDetails"), QStringLiteral("ItemID = '1001' AND AverageCost = 6.25")), 2);
    // The master takes list and net cost and packing from the item's dearest line.
    const auto master = db().row(QStringLiteral("SELECT ListCost, NetCost, Packing FROM tbInvMaster WHERE ItemID = '1001'"));
    // The dearest line is the one with list cost 8, and the other two values come from that same
    // line: 140 / 2 gives the net cost of 70 per pack, where the second line would have given 60.
    EXPECT_DOUBLE_EQ(master->number(QStringLiteral("ListCost")), 8);
    EXPECT_EQ(master->money(QStringLiteral("NetCost")), Currency(70));
    EXPECT_EQ(master->integer(QStringLiteral("Packing")), 10);

    EXPECT_EQ(headerValue(1, QStringLiteral("Status")).toString(), QStringLiteral("P"));
    EXPECT_EQ(headerValue(1, QStringLiteral("RRNumber")).toString(), QStringLiteral("1"));
    EXPECT_FALSE(headerValue(1, QStringLiteral("PostingDate")).isNull());
    EXPECT_EQ(headerValue(1, QStringLiteral("EditCount")).toInt(), 1);
    testsupport::expectStockConsistent(db());

    // A second report draws the next number from the counter, so 2 follows 1. It also posts onto
    // an item whose stock and cost were changed by the first.
    seedReport(2, {{"1002", 1, 1, 3, 3}});
    EXPECT_EQ(post(2).RRNumber, QStringLiteral("2"));
    testsupport::expectStockConsistent(db());
}

TEST_F(PostingTest, ConversionEntersPiecesAndAllLocationsTakeTheCostUnderTheSwitch)
{
    // With this switch the quantity is already in pieces, so 30 stays 30 despite the packing of
    // 10, and the store goes from 10 to 40. The average is again (50 + 200) / 40 = 6.25.
    rules.IsCanConvert = true;
    rules.costAtAllLocations = true;
    seedReport(1, {{"1001", 30, 10, 200, 8}});
    post(1);
    EXPECT_DOUBLE_EQ(onHand(k1001), 40);
    EXPECT_DOUBLE_EQ(onHand(k1001, kWard), 3);
    // The ward received nothing and still holds its 3 pieces, but it takes the same average and
    // price status as the store.
    for (const QString& location : {kStore, kWard}) {
        EXPECT_EQ(Currency::fromVariant(stockValue(QStringLiteral("AverageCost"), k1001, location)), Currency::fromString(QStringLiteral("6.25")));
        EXPECT_EQ(stockValue(QStringLiteral("PriceStatusOut"), k1001, location).toString(), QStringLiteral("N"));
    }
    testsupport::expectStockConsistent(db());
}

TEST_F(PostingTest, ALaterCountKeepsTheStockAndADSLinesGoToTheADSStock)
{
    rules.documentDate = true;   // rows dated by the report: 2024-03-01 09:30
    {
        // The count is committed before the report is posted, so the delivery of 1 March has to be
        // placed in the card ahead of a row of 1 June that already exists.
        db::Transaction t(db());
        stock::Movement count;
        count.location = kStore;
        count.item = k1001;
        count.code = QStringLiteral("AD");
        count.quantity = 10;
        count.reference = QStringLiteral("COUNT-2");
        count.date = QDateTime(QDate(2024, 6, 1), QTime(8, 0));
        stock::move(db(), count);
        t.commit();
    }
    seedReport(1, {{"1001", 1, 10, 50, 5}, {"1002", 4, 1, 8, 2, true}});
    post(1);
    EXPECT_DOUBLE_EQ(onHand(k1001), 10);   // counted after the delivery
    // An ADS line leaves the ordinary stock alone: the 4 pieces go to ADSStock, and both the on
    // hand figure and the balance of the card row stay at zero.
    EXPECT_DOUBLE_EQ(onHand(k1002), 0);
    EXPECT_DOUBLE_EQ(stockValue(QStringLiteral("ADSStock"), k1002).toDouble(), 4);
    const db::Rows card = db().rows(QStringLiteral("SELECT ItemID, Balance, TransDate, isAds FROM tbInvStockCard WHERE SummaryCode = 'PU' ORDER BY ItemID"));
    ASSERT_EQ(card.size(), 2);
    // The delivery adds to the 10 before it; the later count then sets the stock to 10 again.
    EXPECT_DOUBLE_EQ(card[0].number(QStringLiteral("Balance")), 20);
    EXPECT_DOUBLE_EQ(card[1].number(QStringLiteral("Balance")), 0);
    EXPECT_TRUE(card[1].flag(QStringLiteral("isAds")));
    EXPECT_EQ(card[0].dateTime(QStringLiteral("TransDate")), QDateTime(QDate(2024, 3, 1), QTime(9, 30)));
    testsupport::expectStockConsistent(db());
}

TEST_F(PostingTest, ACorrectionTakesItsNegativeLinesOffAtTheCorrectedCostAndKeepsTheNumber)
{
    seedReport(1, {{"1001", 3, 10, 200, 8}});
    post(1);
    // The correction brings the number of the report it corrects in its own header. Its line takes
    // one pack of 10 off and 60 off the value, and the sign is on both the quantity and the total.
    seedReport(2, {{"1001", -1, 10, -60, 8}}, QStringLiteral("PU"), {{QStringLiteral("CorrectionEntry"), 1}, {QStringLiteral("RRNumber"), QStringLiteral("1")}});
    const receiving::PostResult result = post(2);
    EXPECT_TRUE(result.CorrectionEntry);
    // A correction returns no number and draws none from the counter, which stays at 1, so the run
    // of report numbers has no gap.
    EXPECT_EQ(result.RRNumber, QString());
    EXPECT_EQ(headerValue(2, QStringLiteral("RRNumber")).toString(), QStringLiteral("1"));
    EXPECT_EQ(db().value(QStringLiteral("SELECT LastNumber FROM tbInvDocCounter WHERE DocKind = 'RR'")).toInt(), 1);
    EXPECT_DOUBLE_EQ(onHand(k1001), 30);
    // (40 x 6.25 - 60) / 30
    EXPECT_EQ(masterCost(k1001), Currency::fromString(QStringLiteral("6.3333")));
    const auto row = db().row(QStringLiteral("SELECT Quantity, Balance FROM tbInvStockCard WHERE RRecordNumber = 2"));
    EXPECT_DOUBLE_EQ(row->number(QStringLiteral("Quantity")), -10);
    EXPECT_DOUBLE_EQ(row->number(QStringLiteral("Balance")), 30);
    // The master's list cost is not a correction's to change.
    EXPECT_DOUBLE_EQ(db().value(QStringLiteral("SELECT ListCost FROM tbInvMaster WHERE ItemID = '1001'")).toDouble(), 8);
    testsupport::expectStockConsistent(db());
}

TEST_F(PostingTest, AReturnLowersTheStockAndChangesNoCost)
{
    // The packing of 10 is there to show that it is not applied to a return: 4 means 4 pieces,
    // where a delivery under the same rules would move 40.
    seedReport(1, {{"1001", 4, 10, 20, 5}}, QStringLiteral("RS"));
    const receiving::PostResult result = post(1, QStringLiteral("RS"));
    EXPECT_EQ(result.RRNumber, QString());
    EXPECT_DOUBLE_EQ(onHand(k1001), 6);   // returns take the quantity as entered
    const auto row = db().row(QStringLiteral("SELECT SummaryCode, Quantity, Balance, TargetLocationID FROM tbInvStockCard WHERE RRecordNumber = 1"));
    EXPECT_EQ(row->text(QStringLiteral("SummaryCode")), QStringLiteral("RS"));
    // The card keeps a return's quantity positive. The summary code tells that it goes out, and
    // the balance shows the fall from 10 to 6.
    EXPECT_DOUBLE_EQ(row->number(QStringLiteral("Quantity")), 4);
    EXPECT_DOUBLE_EQ(row->number(QStringLiteral("Balance")), 6);
    EXPECT_EQ(masterCost(k1001), Currency(5));
    EXPECT_EQ(headerValue(1, QStringLiteral("Status")).toString(), QStringLiteral("P"));
    // A return becomes posted without drawing a report number, so the header still says New.
    EXPECT_EQ(headerValue(1, QStringLiteral("RRNumber")).toString(), QStringLiteral("New"));
    testsupport::expectStockConsistent(db());
}

// A return's card row carries the location's own average, which the return keeps, not the one its
// line holds (the item master's, as the return window fills it): the store holds 10 at 7.00 where
// the master says 5.00. Dated before a delivery already on the card (10 pieces at 130.00 on 1
// April, which took the store to 10.00), it carries the 7.00 in force at its date.
struct ReturnCase {
    const char* name;
    bool advance, beforeADelivery;
    const char* card;    // the return row's average
    const char* store;   // the store afterwards: on hand @ average
};
// Without the delivery the store ends at 10 - 4 = 6 at its own 7.00. With it, 10 at 7.00 and 10
// worth 130.00 make 20 at 10.00, and the return then lowers the stock to 16 without changing that
// average. Each situation runs through both registers, which must agree.
const ReturnCase kReturnCases[] = {
    {"Register", false, false, "7.0000", "6 @ 7.0000"},
    {"AdvanceRegister", true, false, "7.0000", "6 @ 7.0000"},
    {"RegisterBeforeADelivery", false, true, "7.0000", "16 @ 10.0000"},
    {"AdvanceRegisterBeforeADelivery", true, true, "7.0000", "16 @ 10.0000"},
};

// GoogleTest finds this overload by its name and prints the case's name in failure messages in
// place of the raw bytes of the struct.
void PrintTo(const ReturnCase& c, std::ostream* os) { *os << c.name; }

// Deriving from PostingTest gives each case a freshly seeded hospital, since SetUp runs once for
// each parameter.
class ReturnAverageTest : public PostingTest, public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(ReturnAverageTest, AReturnsCardRowCarriesTheLocationsAverage)
{
    const ReturnCase& c = GetParam();
    const QDateTime keyed(QDate(2024, 3, 1), QTime(9, 30));   // the reports' date
    {
        // The stock row and its card are changed together, so the card still explains the store's
        // average. The item master stays at 5.00, which makes it visible which of the two averages
        // a return picks up.
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvent SET AverageCost = 7 WHERE LocationID = '1' AND ItemID = '1001'"));
        db().exec(QStringLiteral("UPDATE tbInvStockCard SET AverageCost = 7 WHERE LocationID = '1' AND ItemID = '1001'"));
    }
    if (c.beforeADelivery) {
        // Rows are dated by their documents here, so the delivery lands on 1 April although it is
        // posted first. The return posted after it is dated 1 March and has to go in before it.
        rules.documentDate = true;
        seedReport(1, {{"1001", 10, 1, 130, 13}}, QStringLiteral("PU"), {{QStringLiteral("TransDate"), QDateTime(QDate(2024, 4, 1), QTime(8, 0))}});
        post(1);
    }
    seedReport(2, {{"1001", 4, 1, 20, 5}}, QStringLiteral("RS"));
    {
        const auto seed = seeding();
        // The line is given the master's 5.00 explicitly. If posting copied the line's average to
        // the card, the check for 7.0000 below would fail.
        db().exec(QStringLiteral("UPDATE tbInvRRDetails SET AverageCost = 5 WHERE RecordNumber = 2"));
    }
    // Dated by the return before the delivery; else by the server's time (the advance register
    // does so for a return keyed at the program's server date).
    rules.advanceRegister = c.advance;
    rules.serverDate = c.beforeADelivery ? QDateTime() : keyed;
    post(2, QStringLiteral("RS"));
    const auto row = db().row(QStringLiteral("SELECT AverageCost, Amount, TransDate FROM tbInvStockCard WHERE RRecordNumber = 2"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->money(QStringLiteral("AverageCost")).toString(4), QLatin1String(c.card));
    // The amount stays at the 20 entered on the return, 4 at 5.00, and is not recalculated as 4 at
    // the location's 7.00.
    EXPECT_EQ(row->money(QStringLiteral("Amount")), Currency(20));   // the supplier's credit
    // The comparison works both ways: the row must carry the return's own date when it goes in
    // before the delivery, and must not carry it otherwise.
    EXPECT_EQ(row->dateTime(QStringLiteral("TransDate")) == keyed, c.beforeADelivery);
    const testsupport::StockValue v = testsupport::stockValue(db(), kStore, k1001);
    EXPECT_EQ(QStringLiteral("%1 @ %2").arg(v.onHand).arg(v.average.toString(4)), QLatin1String(c.store));
    // (10 x 5.00 + 130.00) / 20: the master blends its own average.
    EXPECT_EQ(masterCost(k1001), c.beforeADelivery ? Currency(9) : Currency(5));
    testsupport::expectStockConsistent(db());
}

// The case names become part of the test names, so they may hold only letters and digits, as
// GoogleTest requires for parameter names, and must differ from each other.
INSTANTIATE_TEST_SUITE_P(Returns, ReturnAverageTest, ::testing::ValuesIn(kReturnCases),
                         [](const ::testing::TestParamInfo<ReturnCase>& i) { return std::string(i.param.name); });

TEST_F(PostingTest, AHeaderCorrectionCarriesTheInvoiceAndSupplierIntoTheCard)
{
    seedReport(1, {{"1001", 1, 10, 50, 5}, {"1002", 1, 1, 2, 2}});
    post(1);
    seedReport(2, {{"1001", 1, 1, 5, 5}});   // open: not a posted report
    RRHeaderCorrection v;
    v.PU_ID = 3;
    v.SupplierID = QStringLiteral("S2");
    v.TransNum = QStringLiteral("INV-1A");
    v.InvoiceDate = QDateTime(QDate(2024, 2, 28), QTime(0, 0));
    {
        // Both calls share one transaction. The refusal of report 2 is a false return, not an
        // exception, so the correction of report 1 is still committed.
        db::Transaction t(db());
        EXPECT_TRUE(sp_Inv_CorrectRRHeader(db(), 1, v));
        EXPECT_FALSE(sp_Inv_CorrectRRHeader(db(), 2, v));
        t.commit();
    }
    EXPECT_EQ(headerValue(1, QStringLiteral("TransNum")).toString(), QStringLiteral("INV-1A"));
    EXPECT_EQ(headerValue(1, QStringLiteral("PU_ID")).toInt(), 3);
    EXPECT_EQ(headerValue(2, QStringLiteral("TransNum")).toString(), QStringLiteral("INV-2"));
    // Both card rows of the report must follow the header, one for each line, or the card would
    // name another invoice and supplier than the report does.
    EXPECT_EQ(count(QStringLiteral("tbInvStockCard"), QStringLiteral("RefNum = 'INV-1A' AND TargetLocationID = 'S2' AND RRecordNumber = 1")), 2);
    EXPECT_DOUBLE_EQ(onHand(k1001), 20);   // stock untouched
    testsupport::expectStockConsistent(db());
}

TEST_F(PostingTest, RefusalsLeaveEverythingAsItWas)
{
    // The store holds 10 of item 1001, so 11 is the smallest whole quantity that must be refused,
    // for a return and for a negative correction alike.
    seedReport(1, {{"1001", 11, 1, 20, 5}}, QStringLiteral("RS"));
    EXPECT_EQ(refusal(1, QStringLiteral("RS")), QStringLiteral("ITEM 1001 quantity requested is greater than the location current on hand."));
    // The first line alone could be posted; the second names an item with no stock row. The
    // refusal has to cover the whole report, including the line that was in order.
    seedReport(2, {{"1001", 1, 1, 5, 5}, {"1003", 1, 1, 5, 5}});
    EXPECT_EQ(refusal(2), QStringLiteral("Item 1003 is not carried at 1."));
    seedReport(3, {{"1001", -11, 1, -50, 5}}, QStringLiteral("PU"), {{QStringLiteral("CorrectionEntry"), 1}});
    EXPECT_EQ(refusal(3), QStringLiteral("ITEM 1001 quantity requested is greater than the location current on hand."));
    seedReport(4, {{"1001", 1, 1, 5, 5}});
    // Asking for a report under the wrong code, for a number that doesn't exist and for one
    // already posted all give the same message. The first refusal must leave report 4 open,
    // because it is posted properly just below.
    EXPECT_EQ(refusal(4, QStringLiteral("RS")), QStringLiteral("The selected RR has already been posted."));   // not a return
    EXPECT_EQ(refusal(99), QStringLiteral("The selected RR has already been posted."));
    post(4);
    EXPECT_EQ(refusal(4), QStringLiteral("The selected RR has already been posted."));
    // The repeated posting added nothing: the single line of report 4 has one card row.
    EXPECT_EQ(count(QStringLiteral("tbInvStockCard"), QStringLiteral("RRecordNumber = 4")), 1);
    testsupport::expectStockConsistent(db());
}

TEST_F(PostingTest, PurchaseOrderLinesTakeTheirReceiptsAndTheOrderFollowsItsLines)
{
    {
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvPOHeader"), {{QStringLiteral("RecordNumber"), 50}, {QStringLiteral("PONumber"), QStringLiteral("PO-50")},
                                                    {QStringLiteral("OrderStatus"), QStringLiteral("U")}, {QStringLiteral("isPosted"), 1}});
        for (const char* item : {"1001", "1002"})
            insertRow(QStringLiteral("tbInvPODetails"), {{QStringLiteral("RecordNumber"), 50}, {QStringLiteral("PONumber"), QStringLiteral("PO-50")},
                                                         {QStringLiteral("ItemID"), QLatin1String(item)}, {QStringLiteral("Quantity"), 10},
                                                         {QStringLiteral("AddDiscount"), 2}, {QStringLiteral("OrderStatus"), QStringLiteral("U")}});
    }
    // The database hands out the sequence numbers, so they are read back. Sorting by item makes
    // the first one the line of 1001 and the second that of 1002.
    const db::Rows seq = db().rows(QStringLiteral("SELECT SequenceNumber FROM tbInvPODetails ORDER BY ItemID"));
    const qint64 a = seq[0].int64(QStringLiteral("SequenceNumber")), b = seq[1].int64(QStringLiteral("SequenceNumber"));
    // Both helpers query again on each call, so a check sees the state after the latest posting.
    auto line = [&](const qint64 sequence) {
        return db().row(QStringLiteral("SELECT QuantityRecv, BackOrder, OrderStatus FROM tbInvPODetails WHERE SequenceNumber = :s"),
                        {{QStringLiteral("s"), sequence}});
    };
    auto order = [&] { return db().value(QStringLiteral("SELECT OrderStatus FROM tbInvPOHeader WHERE RecordNumber = 50")).toString(); };

    // Each order line asks for 10. The first is received in full, so its back order is 0 and its
    // status P; the second gets 4, which leaves 6 and status B. One line still open is enough to
    // hold the order itself at B.
    Line first{"1001", 10, 1, 50, 5};
    first.poSequence = a;
    Line second{"1002", 4, 1, 8, 2};
    second.poSequence = b;
    seedReport(1, {first, second});
    post(1);
    EXPECT_DOUBLE_EQ(line(a)->number(QStringLiteral("QuantityRecv")), 10);
    EXPECT_DOUBLE_EQ(line(a)->number(QStringLiteral("BackOrder")), 0);
    EXPECT_EQ(line(a)->text(QStringLiteral("OrderStatus")), QStringLiteral("P"));
    EXPECT_DOUBLE_EQ(line(b)->number(QStringLiteral("BackOrder")), 6);
    EXPECT_EQ(line(b)->text(QStringLiteral("OrderStatus")), QStringLiteral("B"));
    EXPECT_EQ(order(), QStringLiteral("B"));
    // The report touches two lines of the order, yet the order's edit count rises by one only.
    EXPECT_EQ(db().value(QStringLiteral("SELECT EditCount FROM tbInvPOHeader WHERE RecordNumber = 50")).toInt(), 1);
    // Each line took its own order line's additional discount.
    EXPECT_EQ(count(QStringLiteral("tbInvRRDetails"), QStringLiteral("RecordNumber = 1 AND AddDiscount = 2")), 2);

    // The remaining 6 bring the second line to 4 + 6 = 10. With both lines complete the order
    // moves to P too.
    Line rest{"1002", 6, 1, 12, 2};
    rest.poSequence = b;
    seedReport(2, {rest});
    post(2);
    EXPECT_EQ(line(b)->text(QStringLiteral("OrderStatus")), QStringLiteral("P"));
    EXPECT_EQ(order(), QStringLiteral("P"));

    // Taking 2 back leaves 8 received and 2 on back order. The line returns to B, while the order
    // goes to U and not to B, so the two statuses are set by different rules on a correction.
    Line taken{"1002", -2, 1, -4, 2};
    taken.poSequence = b;
    // The correction names its order in the header, which the two deliveries before it did
    // without.
    seedReport(3, {taken}, QStringLiteral("PU"), {{QStringLiteral("CorrectionEntry"), 1}, {QStringLiteral("PORecordNumber"), 50}});
    post(3);
    EXPECT_DOUBLE_EQ(line(b)->number(QStringLiteral("QuantityRecv")), 8);
    EXPECT_DOUBLE_EQ(line(b)->number(QStringLiteral("BackOrder")), 2);
    EXPECT_EQ(line(b)->text(QStringLiteral("OrderStatus")), QStringLiteral("B"));
    EXPECT_EQ(order(), QStringLiteral("U"));   // a correction reopens its order
    testsupport::expectStockConsistent(db());
}

TEST_F(PostingTest, MarkedItemsAreRepricedAtEveryLocationNotExcluded)
{
    // A null price, for in or out, stands for the 99 that is put in place before each case, so an
    // untouched price can be told from a recalculated one.
    struct Case {
        const char* name;
        bool listCost, canConvert, decimals;
        const char* site;
        QList<Line> lines;
        QVariant markupIn, markupOut;
        const char* priceIn;
        const char* priceOut;   // nullptr: the old price (99) stays
    };
    // Worked through: 40 / 4 is a cost of 10, which gives 12.5 at 25 percent and 20 where the
    // markup is empty, counted as 100 percent. By list cost, 120 for a pack of 12 is 10 a piece
    // and 15 at 50 percent, and there an empty markup leaves the old price. At ZIRNO 10.01 with 20
    // percent is 12.012, raised to 13. At Q7TX 50 lies below the limit of 100 and becomes 60.
    const Case cases[] = {
        {"average cost, 2 decimals", false, true, true, "", {{"1002", 4, 1, 40, 12, false, "Y"}}, 25, QVariant(), "12.5", "20"},
        {"list cost by the pack", true, false, false, "", {{"1002", 1, 12, 120, 120, false, "Y"}}, 50, QVariant(), "15", nullptr},
        {"ceiling at one site", false, true, false, "ZIRNO", {{"1002", 4, 1, 40.04, 12, false, "Y"}}, 20, 20, "13", "13"},
        {"not marked", false, true, true, "", {{"1002", 4, 1, 40, 12, false, "N"}}, 25, 25, nullptr, nullptr},
        {"class 1 below its limit at Q7TX", true, true, false, "Q7TX", {{"1002", 1, 1, 50, 50, false, "Y"}}, 20, 20, "60", "60"},
        // One line of the item marked among others that are not, after them: the item is repriced.
        {"marked on a later line", false, true, true, "",
         {{"1001", 1, 1, 10, 10, false, "N"}, {"1002", 1, 1, 10, 12, false, "N"}, {"1002", 3, 1, 30, 12, false, "Y"}}, 25, QVariant(), "12.5", "20"},
    };
    {
        const auto seed = seeding();
        // The exclusion is set at the ward once for the whole table, so its price must stay at 99
        // in each case.
        db().exec(QStringLiteral("UPDATE tbInvLocation SET ExcludePriceUpdate = 1 WHERE LocationID = '2'"));
        db().exec(QStringLiteral("UPDATE tbInvMaster SET HighLimit = 100, ItemClassificationID = '1' WHERE ItemID = '1002'"));
    }
    qint64 number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            const auto seed = seeding();
            // Stock goes back to zero, so each case's average comes from its own lines alone. The
            // earlier deliveries have to leave the card as well, or it would no longer add up to
            // the stock and the consistency check at the end of the case would fail.
            db().exec(QStringLiteral("DELETE FROM tbInvStockCard WHERE ItemID = '1002' AND SummaryCode = 'PU'"));
            db().exec(QStringLiteral("UPDATE tbInvent SET OnHand = 0, SellingPriceIn = 99, SellingPriceOut = 99, Markup_In = :i, Markup_Out = :o "
                                     "WHERE ItemID = '1002'"),
                      {{QStringLiteral("i"), c.markupIn}, {QStringLiteral("o"), c.markupOut}});
        }
        // Building the rules anew drops the switches of the case before. The user is lost with
        // them and has to be set again.
        rules = RRPostingRules{};
        rules.user = QStringLiteral("TESTER");
        rules.isListCost = c.listCost;
        rules.IsCanConvert = c.canConvert;
        rules.IsRRDecimal = c.decimals;
        rules.RRDecimalPoint = 2;
        rules.site = QLatin1String(c.site);
        // Each case needs a report number of its own, because the reports of earlier cases remain
        // in the table as posted.
        seedReport(++number, c.lines);
        post(number);
        auto price = [&](const char* column, const QString& location) {
            return Currency::fromVariant(stockValue(QLatin1String(column), k1002, location));
        };
        EXPECT_EQ(price("SellingPriceIn", kStore), Currency::fromString(QLatin1String(c.priceIn ? c.priceIn : "99")));
        EXPECT_EQ(price("SellingPriceOut", kStore), Currency::fromString(QLatin1String(c.priceOut ? c.priceOut : "99")));
        EXPECT_EQ(price("SellingPriceIn", kWard), Currency(99));   // excluded from price updates
        testsupport::expectStockConsistent(db());
    }
}

TEST_F(PostingTest, HMOAndVAPricesFollowTheirSwitches)
{
    rules.hmoPrices = true;
    seedReport(1, {{"1002", 4, 1, 40, 12, false, "Y"}});
    {
        // Only the inpatient HMO markup is filled, the outpatient one stays empty. The VA price is
        // set to 7 as a marker that must survive, since its switch is left off.
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvent SET HMOMarkupIn = 50, VAMarkupInPrice = 7 WHERE ItemID = '1002'"));
    }
    post(1);
    EXPECT_EQ(Currency::fromVariant(stockValue(QStringLiteral("HMOMarkupInPrice"), k1002)), Currency(15));
    // The ward's price is also worked out from the delivery's cost of 10. Its own average of 5
    // would have given 10 with the same markup.
    EXPECT_EQ(Currency::fromVariant(stockValue(QStringLiteral("HMOMarkupOutPrice"), k1002, kWard)), Currency(20));   // empty: 100 %
    EXPECT_EQ(Currency::fromVariant(stockValue(QStringLiteral("VAMarkupInPrice"), k1002)), Currency(7));           // switch off
    testsupport::expectStockConsistent(db());
}

TEST_F(PostingTest, SiteFlagsMarkTheItemsAndTheReportsRows)
{
    // The switch and the location's flag are both set, and the report is received at that
    // location, so the item and the card row are marked together.
    rules.pharmaceuticalFlags = true;
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvLocation SET isPharmaceutical = 1 WHERE LocationID = '1'"));
    }
    Line l{"1001", 1, 1, 5, 5};
    l.vat = 12;
    seedReport(1, {l});
    post(1);
    const auto master = db().row(QStringLiteral("SELECT isPharmaceuticalItem, VAT FROM tbInvMaster WHERE ItemID = '1001'"));
    EXPECT_TRUE(master->flag(QStringLiteral("isPharmaceuticalItem")));
    // The VAT rate of the report's line is carried to the item master.
    EXPECT_DOUBLE_EQ(master->number(QStringLiteral("VAT")), 12);
    EXPECT_EQ(count(QStringLiteral("tbInvStockCard"), QStringLiteral("RRecordNumber = 1 AND isPharmaceuticalTrans = 1")), 1);
    testsupport::expectStockConsistent(db());
}

TEST_F(PostingTest, AVatInclusiveListCostComesDownToItsNetCost)
{
    // Both lines have a list cost of 112 marked as VAT inclusive and a net cost of 100. With 12
    // percent VAT, 112 / 1.12 gives 100. The line without a rate has nothing to take out and keeps
    // 112, so the inclusive mark alone changes nothing.
    Line dear{"1001", 1, 1, 100, 112};
    dear.vat = 12;
    dear.vatInclusive = "Y";
    Line noVat{"1002", 1, 1, 100, 112};
    noVat.vatInclusive = "Y";
    seedReport(1, {dear, noVat});
    post(1);
    EXPECT_DOUBLE_EQ(db().value(QStringLiteral("SELECT ListCost FROM tbInvRRDetails WHERE ItemID = '1001'")).toDouble(), 100);
    EXPECT_DOUBLE_EQ(db().value(QStringLiteral("SELECT ListCost FROM tbInvRRDetails WHERE ItemID = '1002'")).toDouble(), 112);
    testsupport::expectStockConsistent(db());
}

TEST_F(PostingTest, AFailureAtAnyStatementLeavesNothing)
{
    // The switches, the order line and the marked items are there to send the posting through more
    // of its branches, and so through more statements that can fail.
    rules.pharmaceuticalFlags = true;
    rules.hmoPrices = true;
    rules.costAtAllLocations = true;
    {
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvPOHeader"), {{QStringLiteral("RecordNumber"), 50}, {QStringLiteral("OrderStatus"), QStringLiteral("U")}});
        insertRow(QStringLiteral("tbInvPODetails"), {{QStringLiteral("RecordNumber"), 50}, {QStringLiteral("ItemID"), k1001}, {QStringLiteral("Quantity"), 10},
                                                     {QStringLiteral("AddDiscount"), 1}});
    }
    Line first{"1001", 2, 10, 140, 8, false, "Y"};
    first.poSequence = db().value(QStringLiteral("SELECT SequenceNumber FROM tbInvPODetails")).toLongLong();
    seedReport(1, {first, {"1002", 5, 1, 15, 3, false, "Y"}});
    const QString before = snapshot();
    bool posted = false;
    int n = 1;
    // Each round makes a later statement fail, starting with the first, until n lies beyond the
    // last statement and the posting goes through. The limit of 200 ends the loop if it never
    // does, and the check on posted then reports it.
    for (; n < 200 && !posted; ++n) {
        db().failStatement(n);
        try {
            post(1);
            posted = true;
        } catch (const DbError&) {
        }
        // The failure is switched off before the snapshot is taken, as the snapshot runs
        // statements of its own on the same connection.
        db().failStatement(0);
        if (!posted) {
            // An ASSERT stops at the first statement that leaves something behind, since later
            // rounds would start from data already changed.
            ASSERT_EQ(snapshot(), before) << "failing statement " << n;
        }
    }
    EXPECT_TRUE(posted);
    // This guards the loop itself: if failures were not being injected, the first round would post
    // and n would end at 2.
    EXPECT_GT(n, 10);
    // The stock rose by 20 pieces once, so none of the failed attempts added to it.
    EXPECT_DOUBLE_EQ(onHand(k1001), 30);
    testsupport::expectStockConsistent(db());
}

TEST_F(PostingTest, OneReportFromTwoWorkstationsPostsOnce)
{
    seedReport(1, {{"1001", 1, 10, 50, 5}});
    const db::ConnectionInfo info = testsupport::currentDatabaseInfo();
    QString outcome[2];
    // Each thread opens its own connection and calls PostDocument directly, because post() would
    // use the fixture's. It writes only its own slot of outcome, so the results need no lock. An
    // exception has to be caught inside, as one leaving a thread function ends the program.
    auto workstation = [&](int n) {
        try {
            db::Connection c(info);
            c.open();
            receiving::PostDocument(c, 1, QStringLiteral("PU"), rules);
            outcome[n] = QStringLiteral("posted");
        } catch (const std::exception& e) {
            outcome[n] = QString::fromLocal8Bit(e.what());
        }
    };
    std::thread first(workstation, 0), second(workstation, 1);
    // Both threads are joined before the outcomes are read and before the captured locals go out
    // of scope.
    first.join();
    second.join();
    QStringList both{outcome[0], outcome[1]};
    // Either workstation may win, so the outcomes are sorted before the comparison; exactly one
    // must have posted and the other must have been refused.
    both.sort();
    EXPECT_EQ(both, (QStringList{QStringLiteral("The selected RR has already been posted."), QStringLiteral("posted")}));
    EXPECT_EQ(count(QStringLiteral("tbInvStockCard"), QStringLiteral("RRecordNumber = 1")), 1);
    EXPECT_DOUBLE_EQ(onHand(k1001), 20);
    testsupport::expectStockConsistent(db());
}

TEST_F(PostingTest, TwoWorkstationsPostingReportsOfSharedItemsLoseNothing)
{
    constexpr int kReports = 10;
    // Quantities and amounts vary from report to report, so a lost or doubled posting would show
    // in the balances and the cost. Each report holds both items, which makes the two workstations
    // compete for the same stock rows.
    for (int n = 1; n <= 2 * kReports; ++n)
        seedReport(n, {{"1001", double(n % 3 + 1), 1, 4.0 + n, 5}, {"1002", double(n % 2 + 1), 1, 1.5 * n, 2}});
    const db::ConnectionInfo info = testsupport::currentDatabaseInfo();
    QString failures[2];
    auto workstation = [&](int w) {
        try {
            db::Connection c(info);
            c.open();
            // Workstation 0 posts reports 1 to 10 and workstation 1 reports 11 to 20, so they
            // never share a report, only items and the number counter. The first exception ends
            // that workstation's run and its text is kept.
            for (int n = 1; n <= kReports; ++n) receiving::PostDocument(c, w * kReports + n, QStringLiteral("PU"), rules);
        } catch (const std::exception& e) {
            failures[w] = QString::fromLocal8Bit(e.what());
        }
    };
    std::thread first(workstation, 0), second(workstation, 1);
    first.join();
    second.join();
    EXPECT_EQ(failures[0], QString());
    EXPECT_EQ(failures[1], QString());
    EXPECT_EQ(count(QStringLiteral("tbInvRRHeader"), QStringLiteral("Status = 'P'")), 2 * kReports);
    EXPECT_EQ(count(QStringLiteral("tbInvRRHeader"), QStringLiteral("RRNumber <> 'New'")), 2 * kReports);
    // Counting distinct numbers shows that no two reports were given the same one, which the count
    // of numbered reports alone would not.
    EXPECT_EQ(db().value(QStringLiteral("SELECT COUNT(DISTINCT RRNumber) FROM tbInvRRHeader")).toInt(), 2 * kReports);
    // Balances run on without gaps or repeats, and the cost is the average replayed over the
    // deliveries in the order they were written.
    for (const auto& [item, start, cost] : {std::tuple{k1001, 10.0, Currency(5)}, std::tuple{k1002, 0.0, Currency(2)}}) {
        SCOPED_TRACE(item.toStdString());
        double balance = start;
        Currency replayed = cost;
        for (const db::Row& r : db().rows(QStringLiteral("SELECT Quantity, Balance, Amount FROM tbInvStockCard WHERE ItemID = :i AND LocationID = '1' "
                                                         "AND SummaryCode = 'PU' ORDER BY SequenceNumber"),
                                          {{QStringLiteral("i"), item}})) {
            // The average must be replayed with the balance before this delivery, so the quantity
            // is added only afterwards. If report 1 came first, item 1001 would go from 10 at 5.00
            // to 12 pieces worth 55, or 4.5833.
            replayed = rrcosting::movingAverage(balance, replayed, r.number(QStringLiteral("Quantity")), r.money(QStringLiteral("Amount")));
            balance += r.number(QStringLiteral("Quantity"));
            EXPECT_DOUBLE_EQ(r.number(QStringLiteral("Balance")), balance);
        }
        EXPECT_DOUBLE_EQ(onHand(item), balance);
        // The comparison is exact although the order of the two workstations differs from run to
        // run, because the replay follows the card's sequence and rounds at the same steps.
        EXPECT_EQ(masterCost(item), replayed);
    }
    testsupport::expectStockConsistent(db());
}

} // namespace
