// Document numbers drawn by the server procedures.
#include "AppError.h"
#include "server/procs/common/Numbering.h"
#include "support/Fixture.h"
#include "support/TestDatabase.h"

#include <QSet>
#include <atomic>
#include <thread>

using namespace server;
using testsupport::DbTest;

namespace {

// Draws document numbers through nextDocumentNumber and checks how the counter of each series
// moves: separate series, rollback, a counter set by hand, refused calls and two connections at
// once. A series is a kind plus a location, where an empty location is a series of its own.
// Drawing needs an open transaction, so draw() wraps one draw in its own and commits it. Tests
// that need the number undone, or drawn together with a document, open the transaction themselves.
class NumberingTest : public DbTest {
protected:
    qint64 draw(const QString& kind, const QString& location = {})
    {
        db::Transaction t(db());
        const qint64 n = nextDocumentNumber(db(), kind, location);
        t.commit();
        return n;
    }
};

TEST_F(NumberingTest, EachSeriesCountsFromOneOnItsOwn)
{
    EXPECT_EQ(draw(DocKind::ReceivingReport, QStringLiteral("1")), 1);
    EXPECT_EQ(draw(DocKind::ReceivingReport, QStringLiteral("1")), 2);
    EXPECT_EQ(draw(DocKind::ReceivingReport, QStringLiteral("19")), 1);   // another location
    EXPECT_EQ(draw(DocKind::ReceivingReport), 1);                         // the series of all locations
    EXPECT_EQ(draw(DocKind::PurchaseOrder, QStringLiteral("1")), 1);      // another kind
    // Continues at 3: the draws for location 19, for no location and for the other kind left this
    // counter at 2.
    EXPECT_EQ(draw(DocKind::ReceivingReport, QStringLiteral("1")), 3);
    EXPECT_EQ(lastDocumentNumber(db(), DocKind::ReceivingReport, QStringLiteral("19")), 1);
    // A series never drawn from reads as 0, and reading it needs no transaction.
    EXPECT_EQ(lastDocumentNumber(db(), DocKind::Withdrawal), 0);
}

// The counter is written in the caller's transaction: a document whose save rolls back gives its
// number back, and the next document receives it (no gaps).
TEST_F(NumberingTest, ARolledBackSaveGivesItsNumberBack)
{
    EXPECT_EQ(draw(DocKind::PurchaseOrder), 1);
    {
        db::Transaction t(db());
        EXPECT_EQ(nextDocumentNumber(db(), DocKind::PurchaseOrder), 2);
        EXPECT_EQ(nextDocumentNumber(db(), DocKind::PurchaseOrder), 3);
        // Undoes both draws together, taking the counter from 3 back to 1, so the next draw gives
        // 2.
        t.rollback();
    }
    EXPECT_EQ(draw(DocKind::PurchaseOrder), 2);
    // Also when only a savepoint inside the save is rolled back.
    db::Transaction outer(db());
    {
        // Leaves its scope without a commit, which rolls back only the inner part; the outer
        // transaction stays usable and draws 3 again.
        db::Transaction inner(db());
        EXPECT_EQ(nextDocumentNumber(db(), DocKind::PurchaseOrder), 3);
    }
    EXPECT_EQ(nextDocumentNumber(db(), DocKind::PurchaseOrder), 3);
    outer.commit();
    EXPECT_EQ(lastDocumentNumber(db(), DocKind::PurchaseOrder), 3);
}

TEST_F(NumberingTest, ASeriesContinuesAfterTheLastNumberSet)
{
    {
        db::Transaction t(db());
        setLastDocumentNumber(db(), DocKind::Requisition, QString(), 41);
        t.commit();
    }
    EXPECT_EQ(draw(DocKind::Requisition), 42);
    {
        db::Transaction t(db());
        // Replaces the counter, which stands at 42 by now, so the series jumps to 101.
        setLastDocumentNumber(db(), DocKind::Requisition, QString(), 100);
        t.commit();
    }
    EXPECT_EQ(draw(DocKind::Requisition), 101);
}

TEST_F(NumberingTest, RefusesADrawOutsideATransactionAndBadSeries)
{
    // Has to come before t is opened, since an open transaction would remove the reason for this
    // refusal.
    EXPECT_THROW(nextDocumentNumber(db(), DocKind::PurchaseOrder), AppError);
    db::Transaction t(db());
    EXPECT_THROW(nextDocumentNumber(db(), QString()), AppError);
    // The name has 27 characters.
    EXPECT_THROW(nextDocumentNumber(db(), QStringLiteral("A-KIND-NAME-OF-MORE-THAN-20")), AppError);
    EXPECT_THROW(setLastDocumentNumber(db(), DocKind::PurchaseOrder, QString(), -1), AppError);
    EXPECT_EQ(count(QStringLiteral("tbInvDocCounter")), 0);
}

// Two workstations saving at the same time never receive the same number.
TEST_F(NumberingTest, TwoWorkstationsDrawingAtOnceGetDistinctNumbers)
{
    const db::ConnectionInfo info = testsupport::currentDatabaseInfo();
    constexpr int perWorkstation = 25;
    // Each thread appends only to its own list, so no lock is needed; the lists are read after
    // both joins.
    std::vector<qint64> got[2];
    std::atomic<int> failures{0};
    auto workstation = [&](int w) {
        // An exception leaving a thread's function would end the whole test program, so it is
        // counted here and checked after the joins.
        try {
            db::Connection c(info);
            c.open();
            for (int i = 0; i < perWorkstation; ++i) {
                db::Transaction t(c);
                const qint64 n = nextDocumentNumber(c, DocKind::Withdrawal, QStringLiteral("1"));
                // The document itself, keyed by its number: a duplicate would fail here.
                c.exec(QStringLiteral("INSERT INTO tbInvWithdrawHeader (RecordNumber, TransNum, TransDate, LocationID, TargetLocationID) "
                                      "VALUES (:n, :t, :d, '1', '19')"),
                       {{QStringLiteral("n"), n}, {QStringLiteral("t"), QString::number(n)}, {QStringLiteral("d"), QDate(2024, 5, 1)}});
                t.commit();
                // Recorded only after the commit, so the list holds numbers of saved documents
                // alone.
                got[w].push_back(n);
            }
        } catch (...) {
            ++failures;
        }
    };
    std::thread a(workstation, 0), b(workstation, 1);
    a.join();
    b.join();
    ASSERT_EQ(failures.load(), 0);
    QSet<qint64> all;
    for (const auto& list : got)
        for (qint64 n : list) all.insert(n);
    // The set drops duplicates, so 50 entries mean that all 50 draws differed; the loop below then
    // shows they are exactly 1 to 50, without a gap.
    EXPECT_EQ(all.size(), 2 * perWorkstation);
    for (qint64 n = 1; n <= 2 * perWorkstation; ++n) EXPECT_TRUE(all.contains(n)) << n;
    EXPECT_EQ(lastDocumentNumber(db(), DocKind::Withdrawal, QStringLiteral("1")), 2 * perWorkstation);
}

} // namespace
