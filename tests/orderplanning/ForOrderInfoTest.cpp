// The item for-order information window: its figures and balance over the period it is given,
// the chart of the months, the pickers and what "&Use For Order" hands back.
#include "OrderFixture.h"
#include "purchasing/orderplanning/frmForOrderInfo.h"
#include "ui/FlexGrid.h"

#include <QChartView>
#include <QTest>
#include <memory>

namespace {

using namespace ordertest;
using InfoWindow = frmForOrderInfo;

// All tests share one withdrawal of 100 pieces of item 100, four days back. Whether it falls in
// the chosen period decides the average, the total and the chart, and the period's length decides
// the divisor.
class ForOrderInfoTest : public OrderTest {
protected:
    void SetUp() override
    {
        OrderTest::SetUp();
        const auto seed = seeding();
        // Item 100 over the last 30 days (one month): AMC 100, LT 2, SSLMonths 1.
        withdrawal(QStringLiteral("100"), 100, 4);
        exec(QStringLiteral("UPDATE tbInvMaster SET DownTime = 2, Packing = 10 WHERE ItemID = '100'"));
    }
    // Fills the window's inputs before load(), as the chart would. The AMC of 7 differs from every
    // computed average here, so a test can tell whether the window overwrote it.
    std::unique_ptr<InfoWindow> open(const QDate& start, const QDate& end, const QString& item = QStringLiteral("100"))
    {
        auto w = std::make_unique<InfoWindow>();
        w->ItemID = item;
        w->Location = QStringLiteral("MAIN WAREHOUSE");
        w->LocationID = QStringLiteral("1");
        w->StartDate = start;
        w->EndDate = end;
        w->AMC = 7;   // kept from an earlier opening
        EXPECT_TRUE(w->load());
        return w;
    }
    // The usual period of 30 days counts as one month and contains the withdrawal, so the average
    // is 100 / 1 = 100.
    std::unique_ptr<InfoWindow> open() { return open(today().addDays(-30), today()); }
    static QDate today() { return QDate::currentDate(); }
};

TEST_F(ForOrderInfoTest, TheBalanceInPiecesAndWholePacks)
{
    // pieces and packs are the expected texts of the balance before and after division by the
    // packing. An empty "more" means no extra statement.
    struct Case {
        const char* name;
        int mode;
        double onHand, inTransit;
        const char* more;   // SQL on item 100's stock row or master
        const char* pieces;
        const char* packs;
    };
    // At an average of 100 the floor is 200 and the ceiling 300. The first case gives 200 - 50 -
    // 30 = 120 pieces, or 12 packs of 10; the second 300 - 80 = 220. With the manual floor it is
    // 150 + 100 - 80 = 170. Surplus is cut towards zero, -12.5 / 10 = -1.25 becoming -1, while a
    // shortage is rounded up, 12.3 / 12 = 1.025 becoming 2.
    const Case cases[] = {
        {"up to the floor", 1, 50, 30, "", "120.00", "12.00"},
        {"up to the ceiling", 2, 50, 30, "", "220.00", "22.00"},
        {"negative stock counts as none", 1, -20, 0, "", "200.00", "20.00"},
        {"manual floor", 2, 50, 30, "UPDATE tbInvent SET isFloor = 1, Floor = 150 WHERE ItemID = '100'", "170.00", "17.00"},
        {"above the target: towards zero", 1, 212.5, 0, "", "-12.50", "-1.00"},
        {"a started pack counts whole", 1, 187.7, 0, "UPDATE tbInvMaster SET Packing = 12 WHERE ItemID = '100'", "12.30", "2.00"},
        {"packing 0 counts as 1", 1, 187.7, 0, "UPDATE tbInvMaster SET Packing = 0 WHERE ItemID = '100'", "12.30", "13.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so stock, manual floor, packing and order lines are all
        // put back before a case applies its own change. Otherwise the packing of 12 or an earlier
        // 30 in transit would carry over into the next balance.
        exec(QStringLiteral("UPDATE tbInvent SET OnHand = :h, isFloor = 0, Floor = 0 WHERE ItemID = '100'"), {{"h", c.onHand}});
        exec(QStringLiteral("UPDATE tbInvMaster SET Packing = 10 WHERE ItemID = '100'"));
        exec(QStringLiteral("DELETE FROM tbInvPODetails"));
        if (c.inTransit > 0) onOrder(QStringLiteral("100"), c.inTransit);
        if (*c.more) exec(QString::fromLatin1(c.more));
        // The mode is a global that the window picks up, so it has to be set before open().
        gintForOrderMode = c.mode;
        const auto w = open();
        EXPECT_EQ(w->figure(InfoWindow::rowAMC), QStringLiteral("100.00"));
        EXPECT_EQ(w->figure(InfoWindow::rowPieces), QString::fromLatin1(c.pieces));
        EXPECT_EQ(w->figure(InfoWindow::rowForOrder), QString::fromLatin1(c.packs));
        EXPECT_EQ(w->lblScheme->text(), c.mode == 2 ? QStringLiteral("Floor-Ceiling Computation") : QStringLiteral("Min-Stock Computation"));
    }
    // The manual floor says so.
    exec(QStringLiteral("UPDATE tbInvent SET isFloor = 1, Floor = 150 WHERE ItemID = '100'"));
    const auto w = open();
    // The row constants leave out the grid's heading row: figure() takes them as they are, but
    // direct access through TextMatrix needs 1 added.
    EXPECT_EQ(w->flexGrid->TextMatrix(InfoWindow::rowFloor + 1, 0), QStringLiteral("Floor (Manual)"));
    EXPECT_EQ(w->figure(InfoWindow::rowFloor), QStringLiteral("150.00"));
    EXPECT_EQ(w->flexGrid->TextMatrix(InfoWindow::rowCeiling + 1, 0), QStringLiteral("Ceiling"));
    EXPECT_EQ(w->figure(InfoWindow::rowCeiling), QStringLiteral("300.00"));
    EXPECT_EQ(w->lblItemName->text(), QStringLiteral("AMOXIL 500MG CAPSULE"));
    EXPECT_EQ(w->lblGLCode->text(), QStringLiteral("G-AMOX"));
    EXPECT_EQ(w->lblLocation->text(), QStringLiteral("( MAIN WAREHOUSE )"));
}

TEST_F(ForOrderInfoTest, UseForOrderHandsBackPacksPiecesAMCAndThePeriod)
{
    gintForOrderMode = 1;
    // The floor of 200 less 212.5 on hand leaves -12.5 pieces, which is -1 whole pack of 10. A
    // surplus is handed back as a negative quantity and not as 0.
    exec(QStringLiteral("UPDATE tbInvent SET OnHand = 212.5 WHERE ItemID = '100'"));
    auto w = open();
    EXPECT_FALSE(w->TheresEntry);
    EXPECT_DOUBLE_EQ(w->QuantityForOrder, 0);
    w->cmdUse->click();
    EXPECT_TRUE(w->isUnloaded());
    EXPECT_TRUE(w->TheresEntry);
    EXPECT_DOUBLE_EQ(w->QuantityForOrder, -1);
    EXPECT_DOUBLE_EQ(w->PiecesForOrder, -12.5);
    EXPECT_DOUBLE_EQ(w->AMC, 100);
    EXPECT_EQ(w->StartDate, today().addDays(-30));
    EXPECT_EQ(w->EndDate, today());

    // "&Close" and Esc hand back nothing.
    w = open();
    w->cmdClose->click();
    EXPECT_FALSE(w->TheresEntry);
    // load() has worked out an average of 100 by now, but the public field keeps the caller's 7
    // until "&Use For Order" is clicked.
    EXPECT_DOUBLE_EQ(w->AMC, 7);
    w = open();
    w->show();
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    // The grid holds the focus, so this also shows that Esc closes the window when the key goes to
    // a child widget.
    w->flexGrid->setFocus();
    QTest::keyClick(w->flexGrid, Qt::Key_Escape);
    EXPECT_TRUE(w->isUnloaded());
    EXPECT_FALSE(w->TheresEntry);
}

TEST_F(ForOrderInfoTest, EitherPickerReloadsChartAndFigures)
{
    gintForOrderMode = 1;
    // A period without withdrawals: no chart, AMC 0, total 0.
    auto w = open(today().addDays(-90), today().addDays(-60));
    EXPECT_TRUE(w->chart()->isHidden());
    EXPECT_EQ(w->figure(InfoWindow::rowAMC), QStringLiteral("0.00"));
    EXPECT_EQ(w->lblFootnote->text(), QStringLiteral("Total Consumption: 0"));
    // The start picker cannot go beyond the end date, which keeps the period from running
    // backwards.
    EXPECT_EQ(w->dpStart->maximumDate(), today().addDays(-60));
    // The end moved to today: the withdrawal counts, the chart shows its months.
    w->dpEnd->setDate(today());
    EXPECT_FALSE(w->chart()->isHidden());
    EXPECT_EQ(w->lblFootnote->text(), QStringLiteral("Total Consumption: 100"));
    EXPECT_EQ(w->figure(InfoWindow::rowAMC), QStringLiteral("33.33"));
    w->cmdUse->click();
    EXPECT_EQ(w->EndDate, today());

    // An item the location does not carry: no figures; "&Use For Order" hands back 0 as the
    // quantity and as the AMC.
    w = open(today().addDays(-30), today(), QStringLiteral("999"));
    EXPECT_EQ(w->figure(InfoWindow::rowPieces), QString());
    w->cmdUse->click();
    EXPECT_TRUE(w->TheresEntry);
    EXPECT_EQ(w->QuantityForOrder, 0);
    // The 7 set by open() is replaced by 0 here, unlike after "&Close", which leaves it alone.
    EXPECT_EQ(w->AMC, 0);
}

} // namespace
