// The physical count's save without a window: the count rolled forward by the movements dated
// after it, older and equal counts, the first count, the rows it writes, its refusals, a failure
// at every statement, and a count, a posting and a recompute of one item at once.
#include "AppError.h"
#include "server/procs/records/LookupProcs.h"
#include "server/procs/stock/StockCardProcs.h"
#include "server/procs/stock/StockService.h"
#include "support/Fixture.h"
#include "support/QStringPrinter.h"
#include "support/StockChecks.h"
#include "support/TestDatabase.h"

#include <atomic>
#include <chrono>
#include <thread>

using testsupport::DbTest;

namespace {

// The tests save counts against one item at one location and read back what the save left in
// tbInvent, tbInvStockCard and tbInvAdjustment. Movements go in through stock::move and counts
// through stockcard::saveAdjustment, both inside a transaction the caller opens; post and save
// wrap them so that one call is one committed step. On-hand figures follow one rule: the counted
// quantity, plus receipts and less withdrawals dated strictly after the count. Tests that loop
// over cases share one database, so they clear the card and the count fields before each case. The
// two tests with several connections are skipped unless the engine is PostgreSQL.
const QString kWard = QStringLiteral("1");
const QString kItem = QStringLiteral("1001");

// The text must match the format exactly. Anything else, the empty string included, gives an
// invalid QDateTime, which post passes on as an undated movement.
QDateTime at(const char* text)
{
    return QDateTime::fromString(QLatin1String(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Holds the one stock row the tests work on and the steps that post, count and read it.
class CountRuleTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        const auto seed = seeding();
        // The master's average (2.5) and list cost (3) differ, so a test can tell from a row's
        // cost which of the two it was taken from.
        insertRow(QStringLiteral("tbInvMaster"), {{QStringLiteral("ItemID"), kItem}, {QStringLiteral("ItemName"), QStringLiteral("GAUZE")},
                                                  {QStringLiteral("AverageCost"), 2.5}, {QStringLiteral("ListCost"), 3}});
        // AverageCost is NULL here, not 0: the location holds no average, and a count row then
        // falls back to the master's.
        insertRow(QStringLiteral("tbInvent"), {{QStringLiteral("LocationID"), kWard}, {QStringLiteral("ItemID"), kItem},
                                               {QStringLiteral("OnHand"), 0}, {QStringLiteral("ADSStock"), 0}, {QStringLiteral("AverageCost"), QVariant()}});
    }

    // Commits each movement by itself, so a later count finds it already on the card. The quantity
    // is given positive for withdrawals too; the code decides whether it adds or takes off.
    void post(const char* code, double quantity, const char* when)
    {
        stock::Movement m;
        m.location = kWard;
        m.item = kItem;
        m.code = QLatin1String(code);
        m.quantity = quantity;
        m.date = at(when);
        m.user = QStringLiteral("TESTER");
        db::Transaction t(db());
        stock::move(db(), m);
        t.commit();
    }

    // Builds a complete count without saving it, so a test can change one field first. The expiry
    // is the same for each count unless the test replaces it.
    stockcard::Adjustment countOf(double counted, const char* when)
    {
        stockcard::Adjustment a;
        a.location = kWard;
        a.item = kItem;
        a.count = counted;
        a.date = at(when);
        a.document = QStringLiteral("C-1");
        a.justification = QStringLiteral("YEAR-END COUNT");
        a.user = QStringLiteral("TESTER");
        a.expiry = QDate(2026, 5, 31);
        return a;
    }

    // The commit is reached only when saveAdjustment returns. A refusal leaves by exception with
    // the transaction uncommitted, and the tests of refusals rely on that.
    stockcard::AdjustmentResult save(const stockcard::Adjustment& a)
    {
        db::Transaction t(db());
        const stockcard::AdjustmentResult r = stockcard::saveAdjustment(db(), a);
        t.commit();
        return r;
    }

    // Reads the stock row afresh at each call, so call it again after a save. It dereferences the
    // result directly: the row seeded by SetUp must still exist.
    db::Row stockRow()
    {
        return *db().row(QStringLiteral("SELECT OnHand, ManualCount, LastInventoryCount, ExpiryDate FROM tbInvent WHERE LocationID = :l AND ItemID = :i"),
                         {{QStringLiteral("l"), kWard}, {QStringLiteral("i"), kItem}});
    }
};

TEST_F(CountRuleTest, TheCountIsRolledForwardByTheMovementsDatedAfterIt)
{
    // onHand is the count rolled forward, manualCount the count as entered. In the first case 100
    // counted at 10:00 gives 100 + 20 - 5 = 115, the PU 3 of that same second being taken as
    // already counted. At 13:00 nothing follows, so 100 stays. At 11:30 only the WD 5 follows: 95.
    struct Case {
        const char* name;
        const char* lastCount;   // an earlier count already saved, or nullptr
        const char* countAt;
        double onHand;
        double manualCount;
        const char* lastCountAfter;
        bool counted;
    };
    // Movements: PU 3 at T (10:00), PU 20 at 11:00, WD 5 at 12:00; the count is 100.
    const Case cases[] = {
        {"first count, back-dated: the movement at its very second is not added", nullptr, "2024-03-01 10:00:00", 115, 100,
         "2024-03-01 10:00:00", true},
        {"a count after everything", nullptr, "2024-03-01 13:00:00", 100, 100, "2024-03-01 13:00:00", true},
        {"a count at the same second recomputes", "2024-03-01 11:30:00", "2024-03-01 11:30:00", 95, 100, "2024-03-01 11:30:00", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The last count has to go as well as the rows: the second case leaves one at 13:00,
            // and the third, dated 11:30, would be refused as older than it.
            const auto seed = seeding();
            db().exec(QStringLiteral("DELETE FROM tbInvStockCard"));
            db().exec(QStringLiteral("DELETE FROM tbInvAdjustment"));
            db().exec(QStringLiteral("UPDATE tbInvent SET OnHand = 0, ManualCount = NULL, LastInventoryCount = NULL, ExpiryDate = NULL"));
        }
        post("PU", 3, "2024-03-01 10:00:00");
        post("PU", 20, "2024-03-01 11:00:00");
        post("WD", 5, "2024-03-01 12:00:00");
        if (c.lastCount) save(countOf(40, c.lastCount));   // 40, less the WD 5 after it: 35
        // Read before the save because the result and the adjustment row must both report this
        // figure as the old balance: 3 + 20 - 5 = 18 with no earlier count, 35 where the count of
        // 40 came first.
        const double before = stockRow().number(QStringLiteral("OnHand"));
        const stockcard::AdjustmentResult r = save(countOf(100, c.countAt));
        const db::Row s = stockRow();
        EXPECT_EQ(r.counted, c.counted);
        EXPECT_DOUBLE_EQ(r.oldBalance, before);
        EXPECT_DOUBLE_EQ(s.number(QStringLiteral("OnHand")), c.counted ? c.onHand : before);
        EXPECT_DOUBLE_EQ(r.onHand, s.number(QStringLiteral("OnHand")));
        EXPECT_DOUBLE_EQ(s.number(QStringLiteral("ManualCount")), c.manualCount);
        EXPECT_EQ(s.dateTime(QStringLiteral("LastInventoryCount")), at(c.lastCountAfter));
        EXPECT_EQ(s.date(QStringLiteral("ExpiryDate")), QDate(2026, 5, 31));   // replaced by every count
        // The adjustment row and the 'AD' row carry the one counted value.
        const auto adj = db().row(QStringLiteral("SELECT OldBalance, NewBalance, AverageCost, TransNum, Purpose, UserID FROM tbInvAdjustment "
                                                 "ORDER BY CorrectionDate DESC, NewBalance DESC"));
        // The third case has two adjustments, of 40 and of 100. Should their CorrectionDate be
        // equal, the descending NewBalance puts the one of 100 first.
        ASSERT_TRUE(adj);
        EXPECT_DOUBLE_EQ(adj->number(QStringLiteral("OldBalance")), before);
        EXPECT_DOUBLE_EQ(adj->number(QStringLiteral("NewBalance")), 100);
        EXPECT_DOUBLE_EQ(adj->number(QStringLiteral("AverageCost")), 2.5);
        EXPECT_EQ(adj->text(QStringLiteral("Purpose")), QStringLiteral("YEAR-END COUNT"));
        // The quantity in the condition keeps out the 'AD' row of the earlier count of 40.
        const auto ad = db().row(QStringLiteral("SELECT Quantity, RefNum, ItemType, ListCost, AverageCost, Consumption_Date FROM tbInvStockCard "
                                                "WHERE SummaryCode = 'AD' AND Quantity = 100"));
        ASSERT_TRUE(ad);
        EXPECT_EQ(ad->text(QStringLiteral("RefNum")), QStringLiteral("C-1"));
        EXPECT_EQ(ad->text(QStringLiteral("ItemType")), QStringLiteral("P"));
        EXPECT_DOUBLE_EQ(ad->number(QStringLiteral("ListCost")), 3);
        EXPECT_DOUBLE_EQ(ad->number(QStringLiteral("AverageCost")), 2.5);   // the location holds none: the master's
        EXPECT_EQ(ad->date(QStringLiteral("Consumption_Date")), QDate(2026, 5, 31));
        testsupport::expectStockConsistent(db(), kWard, kItem);
    }
}

// The count row's unit cost is the location's average, which a count keeps: an average of 0 (goods
// that came free) stays 0 on the row, so a report of a later date values them at nothing; only
// where the location holds no average does the row take the master's, else the list cost.
TEST_F(CountRuleTest, TheCountRowCarriesTheLocationsAverageZeroIncluded)
{
    // The costs are QVariant so that a case can tell NULL from 0. A 0 at the location is used as
    // it is, while a 0 at the master is passed over for the list cost, the 3 seeded in SetUp.
    const struct {
        const char* name;
        QVariant location, master;
        double onRow;
    } cases[] = {
        {"the location's own", 4.2, 2.5, 4.2},
        {"free goods: 0 is the location's average", 0.0, 2.5, 0},
        {"none at the location: the master's", QVariant(), 2.5, 2.5},
        {"none at the location, 0 at the master: the list cost", QVariant(), 0.0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The query for the 'AD' row below names no quantity or date, so a row left from the
            // case before could be read in its place.
            const auto seed = seeding();
            db().exec(QStringLiteral("DELETE FROM tbInvStockCard"));
            db().exec(QStringLiteral("DELETE FROM tbInvAdjustment"));
            db().exec(QStringLiteral("UPDATE tbInvent SET OnHand = 0, ManualCount = NULL, LastInventoryCount = NULL, AverageCost = :a"),
                      {{QStringLiteral("a"), c.location}});
            db().exec(QStringLiteral("UPDATE tbInvMaster SET AverageCost = :a"), {{QStringLiteral("a"), c.master}});
        }
        post("PU", 10, "2024-03-01 10:00:00");
        save(countOf(8, "2024-03-01 11:00:00"));
        const auto ad = db().row(QStringLiteral("SELECT AverageCost FROM tbInvStockCard WHERE SummaryCode = 'AD'"));
        ASSERT_TRUE(ad);
        EXPECT_DOUBLE_EQ(ad->number(QStringLiteral("AverageCost")), c.onRow);
        // The stock row keeps its own average: a count moves no cost.
        const QVariant kept = db().value(QStringLiteral("SELECT AverageCost FROM tbInvent WHERE LocationID = :l AND ItemID = :i"),
                                         {{QStringLiteral("l"), kWard}, {QStringLiteral("i"), kItem}});
        // A location without an average must still have NULL after the count. Were the master's
        // 2.5 written back to it, the location would from then on count as having an average of
        // its own.
        EXPECT_EQ(kept.isNull(), c.location.isNull());
        testsupport::expectStockConsistent(db(), kWard, kItem);
    }
}

// An older count entered after a newer one would change nothing by the count rule: it is refused
// before anything is written, whoever saves it.
TEST_F(CountRuleTest, ACountDatedBeforeTheLastCountIsRefusedAndWritesNothing)
{
    post("PU", 3, "2024-03-01 10:00:00");
    post("PU", 20, "2024-03-01 11:00:00");
    post("WD", 5, "2024-03-01 12:00:00");
    save(countOf(40, "2024-03-01 11:30:00"));   // 40, less the WD 5 after it: 35
    stockcard::Adjustment older = countOf(100, "2024-03-01 10:30:00");
    // An expiry unlike the first count's, so that the check on ExpiryDate below shows whether the
    // refused count touched the stock row.
    older.expiry = QDate(2030, 1, 31);
    try {
        save(older);
        // Reached only if the save did not throw; without it a count that was accepted would pass
        // this block unnoticed.
        ADD_FAILURE() << "an older count was saved";
    } catch (const stockcard::LaterCountStands& e) {
        EXPECT_EQ(e.lastCount, at("2024-03-01 11:30:00"));
        EXPECT_EQ(e.description(), QStringLiteral("A later count of this item stands on 03/01/2024 11:30 AM; a count dated before it changes nothing."));
    }
    const db::Row s = stockRow();
    EXPECT_DOUBLE_EQ(s.number(QStringLiteral("OnHand")), 35);
    EXPECT_DOUBLE_EQ(s.number(QStringLiteral("ManualCount")), 40);
    EXPECT_EQ(s.dateTime(QStringLiteral("LastInventoryCount")), at("2024-03-01 11:30:00"));
    EXPECT_EQ(s.date(QStringLiteral("ExpiryDate")), QDate(2026, 5, 31));
    // The one adjustment and the one 'AD' row are those of the count of 40.
    EXPECT_EQ(count(QStringLiteral("tbInvAdjustment")), 1);
    EXPECT_EQ(count(QStringLiteral("tbInvStockCard"), QStringLiteral("SummaryCode = 'AD'")), 1);
    // A count at the very second of the last one stands.
    EXPECT_TRUE(save(countOf(30, "2024-03-01 11:30:00")).counted);
    // The new count replaces the 40 and is rolled forward in the same way: 30, less the WD 5 at
    // 12:00, is 25.
    EXPECT_DOUBLE_EQ(stockRow().number(QStringLiteral("OnHand")), 25);
    testsupport::expectStockConsistent(db(), kWard, kItem);
}
// A WR dated after the count adds to it: 7 counted at 11:00 plus 4 at 12:00 is 11. The PU 10 of
// 10:00 lies before the count and is already within the 7.
TEST_F(CountRuleTest, WithdrawalCorrectionsAfterTheCountAreCountedIn)
{
    post("PU", 10, "2024-03-01 10:00:00");
    post("WR", 4, "2024-03-01 12:00:00");
    save(countOf(7, "2024-03-01 11:00:00"));
    EXPECT_DOUBLE_EQ(stockRow().number(QStringLiteral("OnHand")), 11);
    testsupport::expectStockConsistent(db(), kWard, kItem);
}

TEST_F(CountRuleTest, TextsAreStoredAsTypedAndFoundByThePicker)
{
    stockcard::Adjustment a = countOf(5, "2024-03-01 10:00:00");
    a.document = QStringLiteral("O'N-50%");
    a.justification = QStringLiteral("DAMAGED 'BOX' 100%_LOST");
    // An invalid QDate stands for no expiry and must be stored as NULL, in the adjustment and in
    // the stock row alike.
    a.expiry = QDate();
    save(a);
    const auto adj = db().row(QStringLiteral("SELECT TransNum, Purpose, ExpiryDate FROM tbInvAdjustment"));
    ASSERT_TRUE(adj);
    EXPECT_EQ(adj->text(QStringLiteral("TransNum")), QStringLiteral("O'N-50%"));
    EXPECT_EQ(adj->text(QStringLiteral("Purpose")), a.justification);
    EXPECT_TRUE(adj->isNull(QStringLiteral("ExpiryDate")));
    EXPECT_TRUE(stockRow().isNull(QStringLiteral("ExpiryDate")));
    // Returns the codes the picker offers for a typed text, in the order the lookup gives them.
    const auto picked = [&](const char* text) {
        QStringList out;
        for (const db::Row& r : sp_Inv_CodeLookup(db(), CodeLookup::AdjustmentReason, QLatin1String(text))) out << r.text(QStringLiteral("Code"));
        return out;
    };
    EXPECT_EQ(picked("100%_"), QStringList{a.justification});
    // Percent and underscore are matched as plain characters. As a wildcard, "10%%" would find the
    // reason through its "100"; taken literally it occurs nowhere. The next line shows that case
    // is ignored while the quotes still have to match.
    EXPECT_EQ(picked("10%%"), QStringList{});
    EXPECT_EQ(picked("'box'"), QStringList{a.justification});
    testsupport::expectStockConsistent(db(), kWard, kItem);
}

TEST_F(CountRuleTest, RefusalsWriteNothing)
{
    stockcard::Adjustment future = countOf(5, "2024-03-01 10:00:00");
    future.date = QDateTime(QDate::currentDate().addDays(2), QTime(8, 0));
    stockcard::Adjustment elsewhere = countOf(5, "2024-03-01 10:00:00");
    // SetUp gives the item a stock row at location 1 only.
    elsewhere.location = QStringLiteral("9");
    const struct {
        stockcard::Adjustment a;
        QString message;
    } cases[] = {{future, QStringLiteral("Invalid Transaction Date.")}, {elsewhere, QStringLiteral("Item 1001 is not carried at 9.")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // Starts empty, so a save that is wrongly accepted fails the comparison with the expected
        // message.
        QString message;
        try {
            save(c.a);
        } catch (const AppError& e) {
            message = e.description();
        }
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(count(QStringLiteral("tbInvAdjustment")), 0);
        EXPECT_EQ(count(QStringLiteral("tbInvStockCard")), 0);
    }
    // Called directly, not through save, which would open the transaction whose absence is tested
    // here.
    EXPECT_THROW(stockcard::saveAdjustment(db(), countOf(1, "2024-03-01 10:00:00")), DbError);   // no transaction
}

TEST_F(CountRuleTest, AFailureAtAnyStatementOfTheSaveChangesNothing)
{
    post("PU", 10, "2024-03-01 10:00:00");
    const stockcard::Adjustment a = countOf(4, "2024-03-01 11:00:00");
    qint64 statements = 0;
    // Measures how many statements a save runs, rolling back each time so the database stays as it
    // was. The second run's number is the one kept, so anything run only on a first call is left
    // out.
    for (int run = 0; run < 2; ++run) {
        db::Transaction t(db());
        // Taken after the transaction has begun, so its begin is not counted and number 1 is the
        // first statement of the save itself.
        const qint64 before = db().statementCount();
        stockcard::saveAdjustment(db(), a);
        statements = db().statementCount() - before;
        t.rollback();
    }
    // Makes sure there is something to fail: with a count of zero the loop below would pass
    // without testing anything.
    ASSERT_GT(statements, 4);
    for (qint64 failing = 1; failing <= statements; ++failing) {
        SCOPED_TRACE(failing);
        bool failed = false;
        try {
            db::Transaction t(db());
            // Set after the transaction is opened, to match the way the statements were counted
            // above.
            db().failStatement(int(failing));
            stockcard::saveAdjustment(db(), a);
            t.commit();
        } catch (const DbError&) {
            failed = true;
        }
        // Switched off before the checks, which run statements of their own.
        db().failStatement(0);
        EXPECT_TRUE(failed);
        EXPECT_EQ(count(QStringLiteral("tbInvAdjustment")), 0);
        // The one row is the PU 10 posted at the start.
        EXPECT_EQ(count(QStringLiteral("tbInvStockCard")), 1);
        EXPECT_DOUBLE_EQ(stockRow().number(QStringLiteral("OnHand")), 10);
        EXPECT_TRUE(stockRow().isNull(QStringLiteral("ManualCount")));
    }
    testsupport::expectStockConsistent(db());
}

// A count begun before another workstation's withdrawal and saved after it: the shelf was counted
// after the withdrawal, so the count is dated after it and stands; dated when its transaction
// began, the withdrawal would be taken off the counted quantity a second time.
TEST_F(CountRuleTest, ACountSavedAfterAnotherWorkstationsWithdrawalStandsAfterIt)
{
    if (!testsupport::usingPostgres()) GTEST_SKIP() << "a transaction open while another writes: PostgreSQL";
    post("PU", 100, "2024-03-01 10:00:00");
    db::Connection counter(testsupport::currentDatabaseInfo());
    counter.open();
    db::Transaction counting(counter);
    // A first statement makes sure the transaction is under way on the server before the wait. In
    // PostgreSQL now() stays at the transaction's start, so a count dated by it would fall before
    // the withdrawal.
    counter.value(QStringLiteral("SELECT 1"));
    // Longer than a second, so the withdrawal and the start of the counting transaction differ
    // even when times are compared by whole seconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    post("WD", 10, "");   // undated: now, on the server's clock
    stockcard::Adjustment a = countOf(95, "2024-03-01 10:00:00");
    // Clears the date countOf set, leaving the save to date the count.
    a.date = QDateTime();
    stockcard::saveAdjustment(counter, a);
    counting.commit();

    // 95 as counted; with the count dated before the withdrawal it would be 95 - 10 = 85.
    EXPECT_DOUBLE_EQ(stockRow().number(QStringLiteral("OnHand")), 95);
    const db::Rows card = db().rows(QStringLiteral("SELECT SummaryCode FROM tbInvStockCard ORDER BY TransDate, SequenceNumber"));
    ASSERT_EQ(card.size(), 3);
    EXPECT_EQ(card[2].text(QStringLiteral("SummaryCode")), QStringLiteral("AD"));
    testsupport::expectStockConsistent(db());
}

TEST_F(CountRuleTest, ACountAPostingAndARecomputeOfOneItemAtOnceStayConsistent)
{
    if (!testsupport::usingPostgres()) GTEST_SKIP() << "row locks between workstations: PostgreSQL";
    post("PU", 1000, "2024-03-01 10:00:00");
    const db::ConnectionInfo info = testsupport::currentDatabaseInfo();
    constexpr int kRounds = 25;
    // Each thread reports here once connected and waits for the other two, so that the rounds
    // overlap instead of one thread finishing while another is still connecting.
    std::atomic<int> ready{0};
    // One slot for each thread, read only after the joins, so no lock is needed.
    QString failures[3];
    // Workstation 0 withdraws, 1 counts and 2 recomputes, each on its own connection, since the
    // row locks act between sessions. An exception leaving a thread would end the whole program,
    // so its text is kept for the main thread to report.
    auto workstation = [&](int n) {
        try {
            db::Connection c(info);
            c.open();
            ++ready;
            while (ready.load() < 3) std::this_thread::yield();
            for (int i = 0; i < kRounds; ++i) {
                // One transaction a round, so locks are released at each commit and the others get
                // their turn in between.
                db::Transaction t(c);
                if (n == 0) {
                    stock::Movement m;
                    m.location = kWard;
                    m.item = kItem;
                    m.code = QStringLiteral("WD");
                    m.quantity = 1;
                    m.user = QStringLiteral("WS0");
                    stock::move(c, m);
                } else if (n == 1) {
                    stockcard::Adjustment a;
                    a.location = kWard;
                    a.item = kItem;
                    // A different count each round, 500 to 524, so each save has a new balance to
                    // write.
                    a.count = 500 + i;
                    a.user = QStringLiteral("WS1");
                    a.justification = QStringLiteral("CYCLE COUNT");
                    stockcard::saveAdjustment(c, a);
                } else {
                    sp_Inv_UpdateBalance(c, kItem, kWard);
                }
                t.commit();
            }
        } catch (const std::exception& e) {
            failures[n] = QString::fromLocal8Bit(e.what());
        }
    };
    std::thread a(workstation, 0), b(workstation, 1), r(workstation, 2);
    a.join();
    b.join();
    r.join();
    for (const QString& f : failures) EXPECT_EQ(f, QString());
    testsupport::expectStockConsistent(db());
    // Nothing left for a recompute to mend.
    db::Transaction t(db());
    const stock::RecomputeResult left = sp_Inv_UpdateBalance(db(), kItem, kWard);
    // The on-hand figure depends on how the threads interleaved, so no fixed number is expected,
    // only that a recompute changes no stock row.
    EXPECT_EQ(left.stockRows, 0);
    t.rollback();
}

} // namespace
