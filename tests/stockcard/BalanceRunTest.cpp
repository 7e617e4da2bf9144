// The balance runs: every location in chunks with the progress shown, one location chosen, a
// cancelled or failed run keeping the chunks it finished, and the recompute of a location.
#include "StockCardFixture.h"
#include "stock/stockcard/BalanceRun.h"
#include "stock/stockcard/BalanceWindows.h"
#include "startup/modInventory.h"

#include <QApplication>
#include <QProgressBar>
#include <QTest>

using namespace stockcardtest;
using namespace modInventory;

namespace {

class BalanceRunTest : public StockCardTest {
protected:
    void SetUp() override
    {
        StockCardTest::SetUp();
        const auto seed = seeding();
        // Three locations' cards, every balance and OnHand spoilt.
        for (const char* location : {"1", "2", "3"}) {
            for (const char* item : {"1001", "1002"}) {
                if (QLatin1String(location) != QLatin1String("1"))
                    seedStock(QLatin1String(location), QLatin1String(item), {{QStringLiteral("OnHand"), 0}});
                for (const auto& [code, quantity] : {std::pair<const char*, double>{"PU", 10}, {"WD", 4}})
                    insertRow(QStringLiteral("tbInvStockCard"), {{QStringLiteral("LocationID"), QLatin1String(location)},
                                                                {QStringLiteral("ItemID"), QLatin1String(item)},
                                                                {QStringLiteral("TransDate"), at(code[0] == 'P' ? "2024-03-01 08:00:00" : "2024-03-02 08:00:00")},
                                                                {QStringLiteral("SummaryCode"), QLatin1String(code)},
                                                                {QStringLiteral("Quantity"), quantity}, {QStringLiteral("Balance"), 0}});
            }
        }
        db().exec(QStringLiteral("UPDATE tbInvent SET OnHand = 99"));
        db().exec(QStringLiteral("UPDATE tbInvLocation SET isWareHouse = 0"));
        stockcard::BalanceRun::chunkPairs = 2;
    }
    void TearDown() override
    {
        stockcard::BalanceRun::chunkPairs = 20000;
        StockCardTest::TearDown();
    }

    // Lets the run's chunks go by, as the event loop does.
    template <class W>
    static void runToEnd(W& w)
    {
        for (int i = 0; i < 200 && !w.isUnloaded(); ++i) QCoreApplication::processEvents();
    }

    int mended(const char* location)
    {
        return count(QStringLiteral("tbInvent"), QStringLiteral("LocationID = :l AND OnHand = 6"), {{QStringLiteral("l"), QLatin1String(location)}});
    }
};

TEST_F(BalanceRunTest, EveryLocationRunsInChunksAndTellsItsTimes)
{
    frmAdjustBalance w;
    ASSERT_TRUE(w.load());
    EXPECT_EQ(w.windowTitle(), QString());   // the run's window carries no title
    w.show();
    runToEnd(w);
    ASSERT_TRUE(w.isUnloaded());
    EXPECT_TRUE(w.StartTime.isValid());
    EXPECT_TRUE(w.EndTime.isValid());
    EXPECT_EQ(w.pb->value(), 6);
    EXPECT_EQ(w.lblPercent->text(), QStringLiteral("Updating balances 100.00 %"));
    for (const char* l : {"1", "2", "3"}) EXPECT_EQ(mended(l), 2) << l;
    testsupport::expectStockConsistent(db());
}

TEST_F(BalanceRunTest, ACancelledRunKeepsTheChunksItFinished)
{
    frmAdjustBalance w;
    ASSERT_TRUE(w.load());
    w.show();
    // The first chunk runs, then Cancel is heard before the second.
    for (int i = 0; i < 200 && mended("1") == 0; ++i) QCoreApplication::processEvents();
    w.cmdCancel->click();
    runToEnd(w);
    ASSERT_TRUE(w.isUnloaded());
    EXPECT_TRUE(w.StartTime.isValid());
    EXPECT_FALSE(w.EndTime.isValid());   // only a finished run has an end
    EXPECT_EQ(mended("1"), 2);
    EXPECT_EQ(mended("3"), 0);
}

TEST_F(BalanceRunTest, EscMidRunNeitherClosesTheWindowNorHidesTheRun)
{
    frmAdjustBalance w;
    ASSERT_TRUE(w.load());
    w.show();
    QApplication::setActiveWindow(&w);
    for (int i = 0; i < 200 && mended("1") == 0; ++i) QCoreApplication::processEvents();
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isUnloaded());
    EXPECT_TRUE(w.isVisible());
    runToEnd(w);
    ASSERT_TRUE(w.isUnloaded());
    EXPECT_TRUE(w.EndTime.isValid());
    for (const char* l : {"1", "2", "3"}) EXPECT_EQ(mended(l), 2) << l;
    testsupport::expectStockConsistent(db());
}

TEST_F(BalanceRunTest, AFailedChunkStopsTheRunAndSaysWhere)
{
    frmAdjustBalance w;
    ASSERT_TRUE(w.load());
    // The second chunk's first statement fails: its chunk is rolled back, the first stays.
    w.show();
    for (int i = 0; i < 200 && mended("1") == 0; ++i) QCoreApplication::processEvents();
    db().failStatement(1);
    runToEnd(w);
    db().failStatement(0);
    ASSERT_TRUE(w.isUnloaded());
    EXPECT_TRUE(ui.last().text.startsWith(QStringLiteral("Stock card balance update stopped at CENTRAL SUPPLY: "))) << ui.last().text.toStdString();
    EXPECT_FALSE(w.EndTime.isValid());
    EXPECT_EQ(mended("1"), 2);
    EXPECT_EQ(mended("2"), 0);
    EXPECT_EQ(mended("3"), 0);
}

TEST_F(BalanceRunTest, OneLocationRunsOnlyWhenItResolves)
{
    frmAdjustBalanceLocation w;
    ASSERT_TRUE(w.load());
    EXPECT_EQ(w.windowTitle(), QString());
    EXPECT_EQ(w.cboLocation->currentText(), QStringLiteral("MAIN PHARMACY"));
    QTest::keyClick(&w, Qt::Key_Escape);   // Esc does nothing here
    EXPECT_FALSE(w.isUnloaded());
    w.cboLocation->setEditText(QStringLiteral("NO SUCH PLACE"));
    w.cmdProceed->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Please select location to update."));
    EXPECT_FALSE(w.isUnloaded());
    w.cboLocation->setCurrentIndex(w.cboLocation->findText(QStringLiteral("CENTRAL SUPPLY")));
    w.cmdProceed->click();
    runToEnd(w);
    ASSERT_TRUE(w.isUnloaded());
    EXPECT_TRUE(w.EndTime.isValid());
    EXPECT_EQ(mended("2"), 2);
    EXPECT_EQ(mended("1"), 0);
}

TEST_F(BalanceRunTest, RecomputeOfALocationAsksFirst)
{
    frmRecompute w;
    ASSERT_TRUE(w.load());
    w.cboLocation->setCurrentIndex(w.cboLocation->findText(QStringLiteral("WARD STORE")));
    ui.answer(ui::Answer::No);
    w.cmdOptions[0]->click();
    EXPECT_EQ(mended("3"), 0);
    EXPECT_FALSE(w.isUnloaded());
    ui.answer(ui::Answer::Yes);
    w.cmdOptions[0]->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Recomputation of inventory balance for WARD STORE has been completed..."));
    EXPECT_EQ(mended("3"), 2);
    EXPECT_EQ(mended("1"), 0);
    EXPECT_TRUE(w.isUnloaded());
}

} // namespace
