// The room-class prices of one item at one location: opened by name as the per-location window
// does, the stored prices shown (a room class without a stored row shows empty cells), prices typed
// into the grid, and a save that writes the prices and their change log together.
#include "PricingFixture.h"
#include "pricing/frmSocializeSellingPrices.h"
#include "ui/FlexGrid.h"
#include "ui/Window.h"

#include <QApplication>
#include <QTest>

using namespace pricingtest;

namespace {

using W = frmSocializeSellingPrices;

class SellingPricesWindowTest : public PricingTest {
protected:
    void SetUp() override
    {
        PricingTest::SetUp();
        insertRow(QStringLiteral("BUILD_FILE.TbCoRoomClass"), {{"RoomClassID", "1"}, {"RoomClass", "WARD"}, {"RoomRateMarkUp", 10.0}, {"HMORoomRateMarkUp", 5.0}});
        insertRow(QStringLiteral("BUILD_FILE.TbCoRoomClass"), {{"RoomClassID", "2"}, {"RoomClass", "PRIVATE"}, {"RoomRateMarkUp", 20.0}, {"HMORoomRateMarkUp", 8.0}});
        {
            const auto seed = seeding();
            db().exec(QStringLiteral("UPDATE tbInvLocation SET isPharmaPrice = 1 WHERE LocationID = '1'"));
        }
        item("1", "AMOXICILLIN");
        stock("1", "1");
        stock("2", "1");
        // The ward's stored price at the supply room, to four decimals.
        insertRow(QStringLiteral("tbInvSocialize"), {{"LocationID", "2"}, {"ItemID", "1"}, {"RoomClassID", "1"}, {"ListCost", 200.0},
                                                    {"AverageCost", 100.0}, {"RoomRate", 10.0}, {"RoomRate2", 2.0},
                                                    {"SellingPriceIn", 112.3456}, {"SellingPriceOut", 112.3456}});
    }
    // Opened by name with the two properties, as "Edit Prices" of the per-location window does.
    std::unique_ptr<W> open(const char* location)
    {
        std::unique_ptr<QWidget> created(ui::windows::create(QStringLiteral("frmSocializeSellingPrices")));
        auto* typed = qobject_cast<W*>(created.get());
        EXPECT_NE(typed, nullptr);
        if (!typed) return nullptr;
        created.release();
        std::unique_ptr<W> w(typed);
        w->setProperty("LocationID", QLatin1String(location));
        w->setProperty("ItemID", QStringLiteral("1"));
        EXPECT_TRUE(w->load());
        w->show();
        QApplication::setActiveWindow(w.get());
        return w;
    }
    // Typed into a price cell: a click opens the editor, Enter writes it.
    static void type(W& w, int row, int col, const QString& text)
    {
        w.grdRates->setRow(row);
        w.grdRates->setCol(col);
        emit w.grdRates->Click();
        ASSERT_TRUE(w.txtEntry->isVisible());
        w.txtEntry->selectAll();
        QTest::keyClick(w.txtEntry, Qt::Key_Backspace);
        QTest::keyClicks(w.txtEntry, text);
        QTest::keyClick(w.txtEntry, Qt::Key_Return);
    }
    QString stored(const char* table, const char* classId)
    {
        const auto r = db().row(QStringLiteral("SELECT SellingPriceIn, SellingPriceOut FROM %1 WHERE LocationID = '2' AND ItemID = '1' AND RoomClassID = :c")
                                    .arg(QLatin1String(table)),
                                {{QStringLiteral("c"), QLatin1String(classId)}});
        if (!r) return QStringLiteral("none");
        return r->money(QStringLiteral("SellingPriceIn")).toString(4) + QLatin1Char('/') + r->money(QStringLiteral("SellingPriceOut")).toString(4);
    }
};

TEST_F(SellingPricesWindowTest, ShowsEveryRoomClassAndSavesThePricesWithTheirLog)
{
    auto w = open("2");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Selling Prices"));
    EXPECT_EQ(w->tabSocialize->tabText(0), QStringLiteral("CSR Rates"));
    EXPECT_EQ(w->txtInfo->toPlainText(), QStringLiteral("AMOXICILLIN\nTABLET\nCENTRAL SUPPLY\nUse CSR price"));
    ASSERT_EQ(w->grdRates->Rows(), 3);
    EXPECT_EQ(w->grdRates->TextMatrix(1, W::colRoomClass), QStringLiteral("WARD"));
    EXPECT_EQ(w->grdRates->TextMatrix(1, W::colPriceIn), QLocale().toString(112.35, 'f', 2));
    // No stored row: empty cells, not zeros.
    EXPECT_EQ(w->grdRates->TextMatrix(2, W::colClassID), QStringLiteral("2"));
    for (int col : {int(W::colListCost), int(W::colRate), int(W::colPriceIn), int(W::colPriceOut)})
        EXPECT_TRUE(w->grdRates->TextMatrix(2, col).isEmpty()) << col;

    w->cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Room class PRIVATE has no price."));
    EXPECT_EQ(count(QStringLiteral("tbinvSocializePriceChangeLog")), 0);

    // Typed with more decimals than money keeps: four, a half to the even neighbour.
    type(*w, 2, W::colPriceIn, QStringLiteral("50.12345"));
    type(*w, 2, W::colPriceOut, QStringLiteral("60.5"));
    EXPECT_EQ(w->grdRates->TextMatrix(2, W::colPriceIn), QLocale().toString(50.12, 'f', 2));
    w->cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("DONE."));
    EXPECT_FALSE(w->isUnloaded());
    // The ward's price was not touched: saved as stored, not as shown.
    EXPECT_EQ(stored("tbInvSocialize", "1"), QStringLiteral("112.3456/112.3456"));
    EXPECT_EQ(stored("tbInvSocialize", "2"), QStringLiteral("50.1234/60.5000"));
    EXPECT_EQ(count(QStringLiteral("tbinvSocializePriceChangeLog"), QStringLiteral("UserID = 'TESTER'")), 2);
    EXPECT_EQ(stored("tbinvSocializePriceChangeLog", "2"), QStringLiteral("50.1234/60.5000"));
    EXPECT_EQ(db().value(QStringLiteral("SELECT RoomRate2 FROM tbInvSocialize WHERE RoomClassID = '1'")).toDouble(), 2.0);
}

TEST_F(SellingPricesWindowTest, ZeroPricesAreSavedOnlyWhenTheUserSaysSo)
{
    struct Case {
        ui::Answer answer;
        const char* expected;
    };
    for (const Case& c : {Case{ui::Answer::No, "none"}, Case{ui::Answer::Yes, "0.0000/0.0000"}}) {
        auto w = open("2");
        ASSERT_TRUE(w);
        type(*w, 2, W::colPriceIn, QStringLiteral("0"));
        type(*w, 2, W::colPriceOut, QStringLiteral("0"));
        ui.answer(c.answer);
        w->cmdSave->click();
        EXPECT_EQ(ui.messages().at(ui.messages().size() - (c.answer == ui::Answer::Yes ? 2 : 1)).text,
                  QStringLiteral("Some prices are zero. Save them?"));
        EXPECT_EQ(stored("tbInvSocialize", "2"), QLatin1String(c.expected));
        EXPECT_EQ(stored("tbInvSocialize", "1"), QStringLiteral("112.3456/112.3456"));
    }
}

TEST_F(SellingPricesWindowTest, CopyFromRateAFillsEveryRow)
{
    auto w = open("2");
    ASSERT_TRUE(w);
    w->cmdCopyFromRateA->click();
    w->cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("DONE."));
    EXPECT_EQ(stored("tbInvSocialize", "2"), QStringLiteral("112.3456/112.3456"));
}

TEST_F(SellingPricesWindowTest, PharmacyByRoomClassShowsOnlyStoredRows)
{
    auto w = open("1");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->tabSocialize->tabText(0), QStringLiteral("Pharmacy Rates"));
    EXPECT_EQ(w->txtInfo->toPlainText().section(QLatin1Char('\n'), 3), QStringLiteral("Use pharmacy price"));
    // No stored row: one empty row, and Save does nothing.
    ASSERT_EQ(w->grdRates->Rows(), 2);
    EXPECT_TRUE(w->grdRates->TextMatrix(1, W::colClassID).isEmpty());
    w->cmdSave->click();
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(count(QStringLiteral("tbInvSocialize"), QStringLiteral("LocationID = '1'")), 0);
}

} // namespace
