// The balance runs: every location pair by pair with the progress shown before each pair's
// update, one location chosen, a cancelled or failed run keeping the pairs it finished, and the
// recompute of a location.
#include "StockCardFixture.h"
#include "server/procs/stock/StockRecompute.h"
#include "stock/stockcard/BalanceRun.h"
#include "stock/stockcard/BalanceWindows.h"
#include "startup/modInventory.h"

#include <QApplication>
#include <QProgressBar>
#include <QTest>

using namespace stockcardtest;
using namespace modInventory;

namespace {

struct Pair {
    const char* location;
    const char* item;
};
// The pairs in the order the runs take them: by location, then item code.
const Pair kPairs[] = {{"1", "1001"}, {"1", "1002"}, {"2", "1001"}, {"2", "1002"}, {"2", "1003"}, {"3", "1001"}, {"3", "1002"}};

class BalanceRunTest : public StockCardTest {
protected:
    void SetUp() override
    {
        StockCardTest::SetUp();
        const auto seed = seeding();
        seedItem(perloc::ItemSeed{QStringLiteral("1003"), QStringLiteral("NEEDLE"), QStringLiteral("G23")});
        for (const Pair& p : kPairs)
            if (QLatin1String(p.location) != QLatin1String("1"))
                seedStock(QLatin1String(p.location), QLatin1String(p.item), {{QStringLiteral("OnHand"), 0}});
        // Each card: a delivery, an issue, and a count entered after the issue but dated before
        // it: 10, counted 8, less 4 issued = 4.
        for (const Pair& p : kPairs)
            for (const auto& [code, quantity, when] :
                 {std::tuple<const char*, double, const char*>{"PU", 10, "2024-03-01 08:00:00"}, {"WD", 4, "2024-03-03 08:00:00"}, {"AD", 8, "2024-03-02 08:00:00"}})
                insertRow(QStringLiteral("tbInvStockCard"), {{QStringLiteral("LocationID"), QLatin1String(p.location)},
                                                            {QStringLiteral("ItemID"), QLatin1String(p.item)},
                                                            {QStringLiteral("TransDate"), at(when)},
                                                            {QStringLiteral("SummaryCode"), QLatin1String(code)},
                                                            {QStringLiteral("Quantity"), quantity}, {QStringLiteral("Balance"), 0}});
        db().exec(QStringLiteral("UPDATE tbInvLocation SET isWareHouse = 0"));
        spoil();
    }

    // Every balance and OnHand wrong again.
    void spoil()
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvStockCard SET Balance = 0"));
        db().exec(QStringLiteral("UPDATE tbInvent SET OnHand = 99"));
    }

    // Lets the run's pairs go by, as the event loop does.
    template <class W>
    static void runToEnd(W& w)
    {
        for (int i = 0; i < 200 && !w.isUnloaded(); ++i) QCoreApplication::processEvents();
    }

    bool mended(const Pair& p)
    {
        return count(QStringLiteral("tbInvent"), QStringLiteral("LocationID = :l AND ItemID = :i AND OnHand = 4"),
                     {{QStringLiteral("l"), QLatin1String(p.location)}, {QStringLiteral("i"), QLatin1String(p.item)}}) == 1;
    }
    // The pairs mended, as "location/item".
    QStringList mendedPairs()
    {
        QStringList out;
        for (const Pair& p : kPairs)
            if (mended(p)) out << QStringLiteral("%1/%2").arg(QLatin1String(p.location), QLatin1String(p.item));
        return out;
    }
    void expectMendedConsistent()
    {
        for (const Pair& p : kPairs)
            if (mended(p)) testsupport::expectStockConsistent(db(), QLatin1String(p.location), QLatin1String(p.item));
    }

    // The statements one pair's update runs, its begin and end included.
    int statementsPerPair()
    {
        const qint64 before = db().statementCount();
        {
            db::Transaction t(db());
            sp_Inv_UpdateBalance(db(), QStringLiteral("1001"), QStringLiteral("1"));
        }
        return int(db().statementCount() - before);
    }
};

TEST_F(BalanceRunTest, EveryLocationUpdatesEachPairAndTellsItsTimes)
{
    frmAdjustBalance w;
    ASSERT_TRUE(w.load());
    EXPECT_EQ(w.windowTitle(), QString());   // the run's window carries no title
    w.show();
    runToEnd(w);
    ASSERT_TRUE(w.isUnloaded());
    EXPECT_TRUE(w.StartTime.isValid());
    EXPECT_TRUE(w.EndTime.isValid());
    EXPECT_EQ(w.pb->maximum(), 7);
    EXPECT_EQ(w.pb->value(), 7);
    EXPECT_EQ(w.lblLocation->text(), QStringLiteral(" WARD STORE"));
    EXPECT_EQ(w.lblItem->text(), QStringLiteral(" 5ML"));
    EXPECT_EQ(w.lblPercent->text(), QStringLiteral("Updating balances 100.00 %"));
    EXPECT_TRUE(w.lblTime->text().startsWith(QStringLiteral("Time: 00:00:"))) << w.lblTime->text().toStdString();
    EXPECT_EQ(mendedPairs().size(), 7);
    testsupport::expectStockConsistent(db());
}

// A pair's update that fails stops the run there: the labels still name that pair and its
// percentage, which shows they were set before its update ran; the pairs before it stay updated.
TEST_F(BalanceRunTest, EachPairIsShownBeforeItsUpdateAndAFailureKeepsThePairsBefore)
{
    const int perPair = statementsPerPair();
    struct Case {
        bool everyLocation;
        int failingPair;   // 1 the first pair of the run
        const char* location;
        const char* item;
        const char* itemCode;
        const char* percent;
        QStringList mendedBefore;
    } cases[] = {
        {false, 1, " CENTRAL SUPPLY", " 4X4 STERILE", "1001", "Updating balances 33.33 %", {}},
        {false, 2, " CENTRAL SUPPLY", " 5ML", "1002", "Updating balances 66.67 %", {QStringLiteral("2/1001")}},
        {false, 3, " CENTRAL SUPPLY", " G23", "1003", "Updating balances 100.00 %", {QStringLiteral("2/1001"), QStringLiteral("2/1002")}},
        {true, 5, " CENTRAL SUPPLY", " G23", "1003", "Updating balances 71.43 %",
         {QStringLiteral("1/1001"), QStringLiteral("1/1002"), QStringLiteral("2/1001"), QStringLiteral("2/1002")}},
    };
    const QDateTime earlierEnd(QDate(2024, 1, 5), QTime(7, 30));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        spoil();
        ui.clear();
        auto failAt = [&] { db().failStatement((c.failingPair - 1) * perPair + 1); };
        std::unique_ptr<QDialog> window;
        QLabel *location = nullptr, *item = nullptr, *percent = nullptr;
        QProgressBar* bar = nullptr;
        QDateTime start, end;
        if (c.everyLocation) {
            auto* w = new frmAdjustBalance;
            window.reset(w);
            ASSERT_TRUE(w->load());
            w->EndTime = earlierEnd;
            w->show();
            w->startRun();   // as its showing does: the pairs are read, the first waits its turn
            failAt();
            runToEnd(*w);
            ASSERT_TRUE(w->isUnloaded());
            location = w->lblLocation, item = w->lblItem, percent = w->lblPercent, bar = w->pb;
            start = w->StartTime, end = w->EndTime;
        } else {
            auto* w = new frmAdjustBalanceLocation;
            window.reset(w);
            ASSERT_TRUE(w->load());
            w->EndTime = earlierEnd;
            w->cboLocation->setCurrentIndex(w->cboLocation->findText(QStringLiteral("CENTRAL SUPPLY")));
            w->cmdProceed->click();
            failAt();
            runToEnd(*w);
            ASSERT_TRUE(w->isUnloaded());
            location = w->lblLocation, item = w->lblItem, percent = w->lblPercent, bar = w->pb;
            start = w->StartTime, end = w->EndTime;
        }
        db().failStatement(0);
        EXPECT_EQ(location->text(), QLatin1String(c.location));
        EXPECT_EQ(item->text(), QLatin1String(c.item));
        EXPECT_EQ(percent->text(), QLatin1String(c.percent));
        EXPECT_EQ(bar->value(), c.failingPair);
        EXPECT_EQ(mendedPairs(), c.mendedBefore);
        expectMendedConsistent();
        EXPECT_TRUE(start.isValid());
        EXPECT_EQ(end, earlierEnd);   // only a run that updated every pair sets its end
        ASSERT_FALSE(ui.messages().isEmpty());
        EXPECT_TRUE(ui.last().text.startsWith(QStringLiteral("Stock card balance update stopped at CENTRAL SUPPLY, item %1: ")
                                                  .arg(QLatin1String(c.itemCode))))
            << ui.last().text.toStdString();
    }
}

// On PostgreSQL a statement of the run may take ten minutes (the session's statement time-out);
// the setting it found is back when the run ends, finished or stopped by a failure. SQLite has no
// statement time-out.
TEST_F(BalanceRunTest, TheRunsTimeOutHoldsWhileItGoesAndIsPutBackAfter)
{
    if (db().engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "SQLite has no statement time-out";
    const auto timeout = [this] { return db().value(QStringLiteral("SELECT current_setting('statement_timeout')")).toString(); };
    db().value(QStringLiteral("SELECT set_config('statement_timeout', '90s', false)"));
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "a pair fails" : "every pair updated");
        spoil();
        frmAdjustBalance w;
        ASSERT_TRUE(w.load());
        w.show();
        w.startRun();
        EXPECT_EQ(timeout(), QStringLiteral("10min"));
        if (fails) db().failStatement(1);
        runToEnd(w);
        db().failStatement(0);
        ASSERT_TRUE(w.isUnloaded());
        EXPECT_EQ(w.EndTime.isValid(), !fails);
        EXPECT_EQ(timeout(), QStringLiteral("90s"));
    }
    db().value(QStringLiteral("SELECT set_config('statement_timeout', '0', false)"));
}

TEST_F(BalanceRunTest, ACancelledRunKeepsThePairsItFinished)
{
    frmAdjustBalance w;
    ASSERT_TRUE(w.load());
    w.show();
    // The first pair is updated, then Cancel is heard before the second.
    for (int i = 0; i < 200 && !mended(kPairs[0]); ++i) QCoreApplication::processEvents();
    w.cmdCancel->click();
    runToEnd(w);
    ASSERT_TRUE(w.isUnloaded());
    EXPECT_TRUE(w.StartTime.isValid());
    EXPECT_FALSE(w.EndTime.isValid());   // only a finished run has an end
    EXPECT_EQ(mendedPairs(), QStringList{QStringLiteral("1/1001")});
    expectMendedConsistent();
}

TEST_F(BalanceRunTest, EscMidRunNeitherClosesTheWindowNorHidesTheRun)
{
    frmAdjustBalance w;
    ASSERT_TRUE(w.load());
    w.show();
    QApplication::setActiveWindow(&w);
    for (int i = 0; i < 200 && !mended(kPairs[0]); ++i) QCoreApplication::processEvents();
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isUnloaded());
    EXPECT_TRUE(w.isVisible());
    runToEnd(w);
    ASSERT_TRUE(w.isUnloaded());
    EXPECT_TRUE(w.EndTime.isValid());
    EXPECT_EQ(mendedPairs().size(), 7);
    expectMendedConsistent();
}

TEST_F(BalanceRunTest, OneLocationRunsTheLocationItsTextNames)
{
    {
        frmAdjustBalanceLocation w;
        ASSERT_TRUE(w.load());
        EXPECT_EQ(w.windowTitle(), QString());
        EXPECT_EQ(w.cboLocation->currentText(), QStringLiteral("MAIN PHARMACY"));
        QTest::keyClick(&w, Qt::Key_Escape);   // Esc does nothing here
        EXPECT_FALSE(w.isUnloaded());
        w.cboLocation->setEditText(QStringLiteral("  "));
        w.cmdProceed->click();
        EXPECT_EQ(ui.last().text, QStringLiteral("Please select location to update."));
        EXPECT_FALSE(w.isUnloaded());
        EXPECT_FALSE(w.Timer1->isActive());
        // A text that names no location leaves no code: its run finds no pairs and closes.
        w.cboLocation->setEditText(QStringLiteral("NO SUCH PLACE"));
        w.cmdProceed->click();
        runToEnd(w);
        EXPECT_TRUE(w.isUnloaded());
        EXPECT_FALSE(w.StartTime.isValid());
        EXPECT_FALSE(w.EndTime.isValid());
        EXPECT_EQ(mendedPairs(), QStringList());
    }
    frmAdjustBalanceLocation w;
    ASSERT_TRUE(w.load());
    w.cboLocation->setCurrentIndex(w.cboLocation->findText(QStringLiteral("CENTRAL SUPPLY")));
    w.cmdProceed->click();
    runToEnd(w);
    ASSERT_TRUE(w.isUnloaded());
    EXPECT_TRUE(w.StartTime.isValid());
    EXPECT_TRUE(w.EndTime.isValid());
    EXPECT_EQ(w.lblPercent->text(), QStringLiteral("Updating balances 100.00 %"));
    EXPECT_EQ(mendedPairs(), (QStringList{QStringLiteral("2/1001"), QStringLiteral("2/1002"), QStringLiteral("2/1003")}));
    expectMendedConsistent();
}

TEST_F(BalanceRunTest, RecomputeOfALocationAsksFirst)
{
    frmRecompute w;
    ASSERT_TRUE(w.load());
    w.cboLocation->setCurrentIndex(w.cboLocation->findText(QStringLiteral("WARD STORE")));
    ui.answer(ui::Answer::No);
    w.cmdOptions[0]->click();
    EXPECT_EQ(mendedPairs(), QStringList());
    EXPECT_FALSE(w.isUnloaded());
    ui.answer(ui::Answer::Yes);
    w.cmdOptions[0]->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Recomputation of inventory balance for WARD STORE has been completed..."));
    EXPECT_EQ(mendedPairs(), (QStringList{QStringLiteral("3/1001"), QStringLiteral("3/1002")}));
    expectMendedConsistent();
    EXPECT_TRUE(w.isUnloaded());
}

} // namespace
