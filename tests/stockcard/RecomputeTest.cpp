// The set-based recompute of stock-card balances: the running balance by code, equal times, older
// counts, credit memos, WR and ADS rows, empty cards, each scope touching only its own rows, and a
// recompute after the stock service's own postings changing nothing.
#include "AppError.h"
#include "server/DemoData.h"
#include "server/procs/stock/StockCardProcs.h"
#include "server/procs/stock/StockRecompute.h"
#include "server/procs/stock/StockService.h"
#include "support/Fixture.h"
#include "support/StockChecks.h"
#include "support/TestDatabase.h"

using testsupport::DbTest;

namespace {

// Tests write stock-card rows straight into the tables with missing balances, run a recompute
// inside a transaction, then read balances and stock on hand back and compare them with figures
// worked out by hand. The fixture gives two locations the same two items with a stock figure of
// 999 that no card explains, so a row the recompute reached can be told from one it left alone.
// Other tests go the opposite way: they let the stock service or the demo data build the cards and
// expect the recompute to report no changed rows. The last ones cover the need for a transaction
// and the lists of location and item pairs.
const QString kRecomputeWard = QStringLiteral("1");
const QString kRecomputePharmacy = QStringLiteral("2");

// The text must match the pattern exactly, seconds included; Qt returns an invalid QDateTime
// otherwise.
QDateTime recomputeAt(const char* text)
{
    return QDateTime::fromString(QLatin1String(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// A stock-card row as it may lie in an old database: its Balance wrong or missing.
struct CardRow {
    const char* code;
    double quantity;
    const char* when;
    QVariant balance = QVariant();   // NULL unless given (CM rows carry theirs)
    bool ads = false;
};

// Direct table writes happen while a seeding() object is alive, so each helper or block keeps it
// only as long as it writes.
class RecomputeTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        const auto seed = seeding();
        for (const char* id : {"1001", "1002"})
            insertRow(QStringLiteral("tbInvMaster"), {{QStringLiteral("ItemID"), QLatin1String(id)},
                                                      {QStringLiteral("ItemName"), QStringLiteral("PART %1").arg(QLatin1String(id))},
                                                      {QStringLiteral("AverageCost"), 2.5}, {QStringLiteral("ListCost"), 3}});
        for (const QString& location : {kRecomputeWard, kRecomputePharmacy})
            for (const char* id : {"1001", "1002"})
                insertRow(QStringLiteral("tbInvent"), {{QStringLiteral("LocationID"), location}, {QStringLiteral("ItemID"), QLatin1String(id)},
                                                       {QStringLiteral("OnHand"), 999}, {QStringLiteral("ADSStock"), 0}});
    }

    // SequenceNumber is not written here. The case with equal times relies on the rows getting it
    // in the order of the list, so keep the rows in the order they are meant to count.
    void card(const QString& location, const QString& item, const QList<CardRow>& rows)
    {
        const auto seed = seeding();
        for (const CardRow& r : rows)
            insertRow(QStringLiteral("tbInvStockCard"),
                      {{QStringLiteral("LocationID"), location}, {QStringLiteral("ItemID"), item},
                       {QStringLiteral("SummaryCode"), QLatin1String(r.code)}, {QStringLiteral("Quantity"), r.quantity},
                       {QStringLiteral("TransDate"), recomputeAt(r.when)}, {QStringLiteral("Balance"), r.balance},
                       {QStringLiteral("isAds"), r.ads ? 1 : 0}, {QStringLiteral("RefNum"), QStringLiteral("OLD")}});
    }

    // Runs the body in its own transaction and commits before returning, so the checks that follow
    // read committed rows. Without the transaction the recompute throws, as
    // RecomputeNeedsATransaction shows.
    template <class F>
    stock::RecomputeResult run(F body)
    {
        db::Transaction t(db());
        const stock::RecomputeResult r = body();
        t.commit();
        return r;
    }

    // Reads in the order the recompute works in, date first and sequence within equal dates, so
    // position i matches expected[i]. A NULL balance comes back as -1, which is how the scope test
    // recognises a row that was never computed.
    QList<double> balances(const QString& location, const QString& item)
    {
        QList<double> out;
        for (const db::Row& r : db().rows(QStringLiteral("SELECT Balance FROM tbInvStockCard WHERE LocationID = :l AND ItemID = :i "
                                                         "ORDER BY TransDate, SequenceNumber"),
                                          {{QStringLiteral("l"), location}, {QStringLiteral("i"), item}}))
            out << (r.isNull(QStringLiteral("Balance")) ? -1 : r.number(QStringLiteral("Balance")));
        return out;
    }

    double onHand(const QString& location, const QString& item)
    {
        return db().value(QStringLiteral("SELECT OnHand FROM tbInvent WHERE LocationID = :l AND ItemID = :i"),
                          {{QStringLiteral("l"), location}, {QStringLiteral("i"), item}}).toDouble();
    }
};

TEST_F(RecomputeTest, TheRunningBalanceFollowsTheCodesInDateAndSequenceOrder)
{
    struct Case {
        const char* name;
        QList<CardRow> rows;            // inserted in this order
        QList<double> expected;         // in (TransDate, SequenceNumber) order
        double onHand;
    };
    // Worked through: PU adds and WD takes away, so 10 then 3 gives 7; AD replaces the balance
    // with its quantity, 20, and WD 5 leaves 15. CM ignores its quantity of 99 and takes its
    // stored balance of 4. WR adds 2 to make 12 and RS takes 0.5 to make 11.5. ADS rows repeat the
    // balance before them, so 10 stays 10 until PH takes 2. In the older count case the rows are
    // read back by date as 10, 5, 50, and the latest date decides the stock on hand.
    const QList<Case> cases = {
        {"counts reset the balance",
         {{"PU", 10, "2024-03-01 08:00:00"}, {"WD", 3, "2024-03-02 08:00:00"}, {"AD", 20, "2024-03-03 08:00:00"}, {"WD", 5, "2024-03-04 08:00:00"}},
         {10, 7, 20, 15}, 15},
        {"equal times go by sequence",
         {{"PU", 10, "2024-03-01 08:00:00"}, {"WD", 4, "2024-03-01 08:00:00"}, {"AD", 2, "2024-03-01 08:00:00"}, {"PU", 1, "2024-03-01 08:00:00"}},
         {10, 6, 2, 3}, 3},
        {"an older count entered later stands recomputeAt its date",
         {{"PU", 10, "2024-03-01 08:00:00"}, {"AD", 50, "2024-03-05 08:00:00"}, {"AD", 5, "2024-03-03 08:00:00"}},
         {10, 5, 50}, 50},
        {"a credit memo sets its balance",
         {{"PU", 10, "2024-03-01 08:00:00"}, {"CM", 99, "2024-03-02 08:00:00", 4.0}, {"WD", 1, "2024-03-03 08:00:00"}},
         {10, 4, 3}, 3},
        {"withdrawal corrections come in",
         {{"PU", 10, "2024-03-01 08:00:00"}, {"WR", 2, "2024-03-02 08:00:00"}, {"RS", 0.5, "2024-03-03 08:00:00"}},
         {10, 12, 11.5}, 11.5},
        {"ADS rows leave OnHand, even counts",
         {{"PU", 10, "2024-03-01 08:00:00"}, {"WD", 3, "2024-03-02 08:00:00", QVariant(), true}, {"AD", 1, "2024-03-03 08:00:00", QVariant(), true},
          {"PH", 2, "2024-03-04 08:00:00"}},
         {10, 10, 10, 8}, 8},
        {"other codes move nothing; decimals stay exact",
         {{"PU", 0.1, "2024-03-01 08:00:00"}, {"PU", 0.2, "2024-03-02 08:00:00"}, {"XX", 7, "2024-03-03 08:00:00"}},
         {0.1, 0.3, 0.3}, 0.3},
        {"no rows: nothing on hand", {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // Each case starts from an empty card and the wrong figure 999. That figure also gives
            // the case without rows its meaning: the stock row must be brought down to 0, not
            // skipped for want of a card.
            const auto seed = seeding();
            db().exec(QStringLiteral("DELETE FROM tbInvStockCard"));
            db().exec(QStringLiteral("UPDATE tbInvent SET OnHand = 999"));
        }
        card(kRecomputeWard, QStringLiteral("1001"), c.rows);
        // The item code goes in with a trailing blank and must still reach the rows stored under
        // 1001; the second run below passes it without one.
        run([&] { return sp_Inv_UpdateBalance(db(), QStringLiteral("1001 "), kRecomputeWard); });
        const QList<double> got = balances(kRecomputeWard, QStringLiteral("1001"));
        // Stops the test on a different row count, since the loop below indexes both lists by the
        // same position.
        ASSERT_EQ(got.size(), c.expected.size());
        // Compared as text, which QString::number gives to six significant digits, so the binary
        // remainder of 0.1 + 0.2 does not fail the 0.3 expected.
        for (int i = 0; i < got.size(); ++i) EXPECT_EQ(QString::number(got[i]), QString::number(c.expected[i])) << "row " << i;
        EXPECT_EQ(QString::number(onHand(kRecomputeWard, QStringLiteral("1001"))), QString::number(c.onHand));
        EXPECT_EQ(QString::number(stock::ledger(db(), kRecomputeWard, QStringLiteral("1001"))), QString::number(c.onHand));
        testsupport::expectStockConsistent(db(), kRecomputeWard, QStringLiteral("1001"));
        // Run again: nothing left to change.
        const stock::RecomputeResult again = run([&] { return sp_Inv_UpdateBalance(db(), QStringLiteral("1001"), kRecomputeWard); });
        // The result counts rows whose value changed, not rows visited: the cards still hold their
        // rows here, yet both figures must be 0.
        EXPECT_EQ(again.cardRows, 0);
        EXPECT_EQ(again.stockRows, 0);
    }
}

// The scopes run from narrow to wide on one set of data, and the steps depend on each other: every
// check of untouched rows holds only until a later step recomputes that pair.
TEST_F(RecomputeTest, EachScopeChangesOnlyItsOwnRows)
{
    const QList<CardRow> rows = {{"PU", 10, "2024-03-01 08:00:00"}, {"WD", 4, "2024-03-05 08:00:00"}};
    for (const QString& location : {kRecomputeWard, kRecomputePharmacy})
        for (const char* id : {"1001", "1002"}) card(location, QLatin1String(id), rows);
    // Untouched means both card balances are still NULL, read as -1, and the stock row still holds
    // 999.
    const auto untouched = [&](const QString& location, const char* item) {
        EXPECT_EQ(balances(location, QLatin1String(item)), (QList<double>{-1, -1})) << item << " recomputeAt " << location.toStdString();
        EXPECT_EQ(onHand(location, QLatin1String(item)), 999);
    };

    stock::RecomputeResult r = run([&] { return sp_Inv_UpdateBalance(db(), QStringLiteral("1002"), kRecomputePharmacy); });
    EXPECT_EQ(r.cardRows, 2);
    EXPECT_EQ(r.stockRows, 1);
    EXPECT_EQ(balances(kRecomputePharmacy, QStringLiteral("1002")), (QList<double>{10, 6}));
    untouched(kRecomputePharmacy, "1001");
    untouched(kRecomputeWard, "1002");

    // From a date: earlier rows keep their balances (here none) and carry it.
    r = run([&] { return sp_Recompute_StockOnHand(db(), kRecomputeWard, QStringLiteral("1001"), recomputeAt("2024-03-02 00:00:00")); });
    // The first row lies before the start date and keeps its NULL. With no balance to carry, the
    // WD of 4 starts from 0 and gives -4, which also becomes the stock on hand.
    EXPECT_EQ(balances(kRecomputeWard, QStringLiteral("1001")), (QList<double>{-1, -4}));
    EXPECT_EQ(onHand(kRecomputeWard, QStringLiteral("1001")), -4);
    untouched(kRecomputeWard, "1002");

    r = run([&] { return sp_Inv_RecomputeBalance(db(), kRecomputeWard); });
    // Both stock rows of the ward change: 1001 from -4 and 1002 from 999, each to 6.
    EXPECT_EQ(r.stockRows, 2);
    EXPECT_EQ(balances(kRecomputeWard, QStringLiteral("1001")), (QList<double>{10, 6}));
    EXPECT_EQ(balances(kRecomputeWard, QStringLiteral("1002")), (QList<double>{10, 6}));
    untouched(kRecomputePharmacy, "1001");

    // An item range of a location, as a chunk of a run takes it.
    stock::RecomputeScope chunk;
    // Both ends of the range belong to it, so the same code at each end selects just that item.
    chunk.location = kRecomputePharmacy;
    chunk.itemFrom = QStringLiteral("1001");
    chunk.itemTo = QStringLiteral("1001");
    run([&] { return stock::recompute(db(), chunk); });
    EXPECT_EQ(balances(kRecomputePharmacy, QStringLiteral("1001")), (QList<double>{10, 6}));
    // The whole database can be checked only now, because this was the last of the four pairs
    // still to be recomputed.
    testsupport::expectStockConsistent(db());
}

TEST_F(RecomputeTest, AfterTheStockServiceARecomputeChangesNothing)
{
    // Postings, a count rolled forward, a credit memo, ADS lines and a row dated before the count.
    const auto move = [&](const char* code, double quantity, const char* when, bool ads = false, double balance = 0) {
        stock::Movement m;
        m.location = kRecomputeWard;
        m.item = QStringLiteral("1001");
        m.code = QLatin1String(code);
        m.quantity = quantity;
        m.date = recomputeAt(when);
        m.isAds = ads;
        m.balance = balance;
        m.user = QStringLiteral("TESTER");
        db::Transaction t(db());
        stock::move(db(), m);
        t.commit();
    };
    {
        // The fixture's 999 has no card behind it. Starting from 0 makes stock and empty card
        // agree for 1002 as well, which gets no movement but falls within the recompute of the
        // ward.
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvent SET OnHand = 0"));
    }
    move("PU", 100, "2024-03-01 08:00:00");
    move("WD", 30, "2024-03-02 08:00:00");
    move("PH", 2.5, "2024-03-03 08:00:00");
    move("WD", 5, "2024-03-04 08:00:00", true);
    move("AD", 60, "2024-03-05 08:00:00");
    move("WR", 4, "2024-03-06 08:00:00");
    move("CM", 4, "2024-03-07 08:00:00", false, 50);
    move("RT", 3, "2024-03-08 08:00:00");
    move("PU", 9, "2024-03-06 09:00:00");   // before the credit memo: changes no stock, rolls the rows up to it
    testsupport::expectStockConsistent(db());
    const stock::RecomputeResult r = run([&] { return sp_Inv_RecomputeBalance(db(), kRecomputeWard); });
    // The row posted after the credit memo but dated before it was rolled in recomputeAt its posting.
    EXPECT_EQ(r.cardRows, 0);
    EXPECT_EQ(r.stockRows, 0);
    // The balances run 100, 70, 67.5, unchanged by the ADS line, 60 by the count, 64, 50 by the
    // credit memo and 53 after RT. The late PU of 9 lifts only the balance between 64 and the
    // memo, to 73.
    EXPECT_EQ(onHand(kRecomputeWard, QStringLiteral("1001")), 53);
    testsupport::expectStockConsistent(db());
}

// The demo hospital builds its cards by the stock service's rule in date order: a recompute of
// the whole hospital finds nothing to change.
class DemoRecomputeTest : public DbTest {};

// Uses the plain database fixture, so the 999 stock rows of RecomputeTest are not there to be
// corrected. The empty scope names no location or item and so covers them all.
TEST_F(DemoRecomputeTest, ARecomputeOfTheDemoHospitalChangesNoRow)
{
    server::loadDemoData(db(), server::DemoOptions{0, 0, QDate(2026, 6, 15)});
    testsupport::expectStockConsistent(db());
    db::Transaction t(db());
    const stock::RecomputeResult r = stock::recompute(db(), stock::RecomputeScope{});
    t.commit();
    EXPECT_EQ(r.cardRows, 0);
    EXPECT_EQ(r.stockRows, 0);
}

// Calls the procedure directly instead of through run(), so no transaction is open.
TEST_F(RecomputeTest, RecomputeNeedsATransaction)
{
    EXPECT_THROW(sp_Inv_UpdateBalance(db(), QStringLiteral("1001"), kRecomputeWard), DbError);
}

TEST_F(RecomputeTest, PairListsHoldEveryStockRowByLocationAndItem)
{
    {
        // These three items get stock rows but no master row, so a list that kept only items with
        // a master would lose them.
        const auto seed = seeding();
        for (int i = 0; i < 3; ++i)
            insertRow(QStringLiteral("tbInvent"), {{QStringLiteral("LocationID"), kRecomputePharmacy}, {QStringLiteral("ItemID"), QStringLiteral("20%1").arg(i)}});
    }
    auto listed = [](const db::Rows& rows) {
        QStringList out;
        for (const db::Row& r : rows)
            out << QStringLiteral("%1/%2").arg(r.text(QStringLiteral("LocationID")), r.text(QStringLiteral("Code")));
        return out;
    };
    // Codes sort as text: 1002 comes before 200, where a numeric order would put 200 first.
    const QStringList pharmacy{kRecomputePharmacy + QStringLiteral("/1001"), kRecomputePharmacy + QStringLiteral("/1002"),
                               kRecomputePharmacy + QStringLiteral("/200"), kRecomputePharmacy + QStringLiteral("/201"),
                               kRecomputePharmacy + QStringLiteral("/202")};
    EXPECT_EQ(listed(sp_Inv_List_ItemsAndLocation_PerLocation(db(), kRecomputePharmacy)), pharmacy);
    const QStringList every = listed(sp_Inv_List_ItemsAndLocation(db()));
    // Two pairs at the ward and five at the pharmacy.
    EXPECT_EQ(every.size(), 7);
    // The pharmacy's pairs must stand together and in the same order, wherever its block starts in
    // the full list.
    EXPECT_EQ(every.mid(every.indexOf(pharmacy.first()), 5), pharmacy);
    // An item without a master row still has its pair, with an empty description.
    const db::Rows rows = sp_Inv_List_ItemsAndLocation_PerLocation(db(), kRecomputePharmacy);
    // The last row is item 202, one of those without a master row.
    EXPECT_EQ(rows.last().text(QStringLiteral("Description")), QString());
    // A null location lists nothing; it does not widen the list to all locations.
    EXPECT_TRUE(sp_Inv_List_ItemsAndLocation_PerLocation(db(), QString()).isEmpty());
}

} // namespace
