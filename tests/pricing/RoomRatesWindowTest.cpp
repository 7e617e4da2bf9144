// The room rates window: mark-ups typed into the grid, the questions of a save, the rates, their
// log and the price rebuild in one transaction, and what bad entries and failures leave.
#include "PricingFixture.h"
#include "pricing/frmSocializeRoomRates.h"
#include "startup/RoomRates.h"
#include "ui/FlexGrid.h"

#include <QApplication>
#include <QMap>
#include <optional>
#include <QTest>

using namespace pricingtest;

namespace {

class RoomRatesWindowTest : public PricingTest {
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
    }
    std::unique_ptr<frmSocializeRoomRates> open()
    {
        auto w = std::make_unique<frmSocializeRoomRates>();
        EXPECT_TRUE(w->load());
        w->show();
        QApplication::setActiveWindow(w.get());
        return w;
    }
    // Typed into a rate cell: a click opens the editor, Enter writes it.
    static void type(frmSocializeRoomRates& w, int row, int col, const QString& text)
    {
        w.grdRoomRates->setRow(row);
        w.grdRoomRates->setCol(col);
        emit w.grdRoomRates->Click();
        ASSERT_TRUE(w.txtEntry->isVisible());
        w.txtEntry->selectAll();
        if (text.isEmpty()) QTest::keyClick(w.txtEntry, Qt::Key_Backspace);
        QTest::keyClicks(w.txtEntry, text);
        QTest::keyClick(w.txtEntry, Qt::Key_Return);
    }
    double rate(const char* id, const char* column = "RoomRateMarkUp")
    {
        return db().value(QStringLiteral("SELECT %1 FROM BUILD_FILE.TbCoRoomClass WHERE RoomClassID = :id").arg(QLatin1String(column)),
                          {{QStringLiteral("id"), QLatin1String(id)}})
            .toDouble();
    }
};

TEST_F(RoomRatesWindowTest, SavesTheRatesTheirLogAndThePricesTogether)
{
    auto w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Build File (Room Rates)"));
    EXPECT_EQ(w->cmdSave->text(), QStringLiteral("Save"));
    EXPECT_EQ(w->cmdCancel->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(w->grdRoomRates->Cols(), 4) << "no HMO rate without its switch";
    EXPECT_EQ(w->grdRoomRates->TextMatrix(2, frmSocializeRoomRates::colRoomClass), QStringLiteral("PRIVATE"));
    EXPECT_TRUE(w->grdRoomRates->ColAlignment(frmSocializeRoomRates::colRate) & Qt::AlignLeft);
    type(*w, 1, frmSocializeRoomRates::colRate, QStringLiteral("12.5"));
    // Enter moves down the column with the editor open.
    EXPECT_EQ(w->grdRoomRates->Row(), 2);
    EXPECT_TRUE(w->txtEntry->isVisible());
    QTest::keyClicks(w->txtEntry, QStringLiteral("25"));
    QTest::keyClick(w->txtEntry, Qt::Key_Return);
    EXPECT_FALSE(w->txtEntry->isVisible()) << "Enter on the last row closes the editor";
    ui.answer(ui::Answer::Yes);   // rebuild the prices
    w->cmdSave->click();
    EXPECT_EQ(ui.messages().at(0).text, QStringLiteral("Do you want to Update Selling Prices from all locations?"));
    EXPECT_EQ(ui.last().text, QStringLiteral("DONE."));
    EXPECT_TRUE(w->isUnloaded());
    EXPECT_DOUBLE_EQ(rate("1"), 12.5);
    EXPECT_DOUBLE_EQ(rate("2"), 25);
    EXPECT_EQ(count(QStringLiteral("TbCoRoomClass_Logs"), QStringLiteral("UserID = 'TESTER'")), 2);
    // 100 x 1.125 for the ward.
    EXPECT_EQ(db().row(QStringLiteral("SELECT SellingPriceIn FROM tbInvSocialize WHERE RoomClassID = '1'"))->money(QStringLiteral("SellingPriceIn")),
              Currency::fromString(QStringLiteral("112.5")));
}

// A rate typed and left without Enter is saved: Save clicked with the mouse, or by its key while
// the editor keeps the focus.
TEST_F(RoomRatesWindowTest, ARateTypedWithoutEnterIsSaved)
{
    for (const bool mouse : {true, false}) {
        SCOPED_TRACE(mouse ? "mouse" : "key");
        auto w = open();
        w->grdRoomRates->setRow(1);
        w->grdRoomRates->setCol(frmSocializeRoomRates::colRate);
        emit w->grdRoomRates->Click();
        ASSERT_TRUE(w->txtEntry->hasFocus());
        QTest::keyClick(w->txtEntry, Qt::Key_Backspace);
        QTest::keyClicks(w->txtEntry, mouse ? QStringLiteral("33") : QStringLiteral("44"));
        ui.answer(ui::Answer::No);   // the prices stay
        if (mouse) QTest::mouseClick(w->cmdSave, Qt::LeftButton);
        else w->cmdSave->click();
        EXPECT_EQ(ui.last().text, QStringLiteral("DONE."));
        EXPECT_DOUBLE_EQ(rate("1"), mouse ? 33 : 44);
    }
}

// A mark-up is shown as the table holds it and saved as loaded.
TEST_F(RoomRatesWindowTest, AnUntouchedRateIsSavedAsLoaded)
{
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE BUILD_FILE.TbCoRoomClass SET RoomRateMarkUp = 12.345 WHERE RoomClassID = '1'"));
    }
    auto w = open();
    EXPECT_EQ(w->grdRoomRates->TextMatrix(1, frmSocializeRoomRates::colRate), QStringLiteral("12.345"));
    EXPECT_EQ(w->grdRoomRates->TextMatrix(2, frmSocializeRoomRates::colRate), QStringLiteral("20"));
    type(*w, 2, frmSocializeRoomRates::colRate, QStringLiteral("7.125"));
    ui.answer(ui::Answer::No);
    w->cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("DONE."));
    EXPECT_DOUBLE_EQ(rate("1"), 12.345);
    EXPECT_DOUBLE_EQ(rate("2"), 7.125);

    // Opened again and saved unchanged, with the HMO rates shown: nothing moves.
    seedSwitch(QStringLiteral("213"), 1);
    const auto all = [&] {
        QStringList out;
        for (const db::Row& r : db().rows(QStringLiteral("SELECT RoomClassID, RoomRateMarkUp, HMORoomRateMarkUp FROM BUILD_FILE.TbCoRoomClass ORDER BY RoomClassID")))
            out << r.text(QStringLiteral("RoomClassID")) + QLatin1Char(' ') + QString::number(r.number(QStringLiteral("RoomRateMarkUp")), 'g', 17) + QLatin1Char(' ')
                    + QString::number(r.number(QStringLiteral("HMORoomRateMarkUp")), 'g', 17);
        return out;
    };
    const QStringList saved = all();
    auto again = open();
    EXPECT_EQ(again->grdRoomRates->TextMatrix(2, frmSocializeRoomRates::colRate), QStringLiteral("7.125"));
    ui.answer(ui::Answer::No);
    again->cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("DONE."));
    EXPECT_EQ(all(), saved);
}

TEST_F(RoomRatesWindowTest, ASaveOverAnotherWorkstationsChangeWritesNothingAndKeepsWhatWasTyped)
{
    auto first = open();
    auto second = open();
    type(*first, 1, frmSocializeRoomRates::colRate, QStringLiteral("12.5"));
    ui.answer(ui::Answer::No);
    first->cmdSave->click();
    ASSERT_EQ(ui.last().text, QStringLiteral("DONE."));

    ui.clear();
    type(*second, 2, frmSocializeRoomRates::colRate, QStringLiteral("30"));
    second->cmdSave->click();
    // Refused before the question whether to rebuild the prices.
    EXPECT_EQ(ui.texts(),
              QStringList{QStringLiteral("This room rate table was changed on another workstation. Nothing was saved; open it again to see the change.")});
    EXPECT_FALSE(second->isUnloaded());
    EXPECT_EQ(second->grdRoomRates->TextMatrix(2, frmSocializeRoomRates::colRate), QStringLiteral("30"));
    EXPECT_DOUBLE_EQ(rate("1"), 12.5);   // the ward's 10 the second window read is not put back
    EXPECT_DOUBLE_EQ(rate("2"), 20);
    EXPECT_EQ(count(QStringLiteral("TbCoRoomClass_Logs")), 2);   // the first save's only

    auto again = open();
    EXPECT_EQ(again->grdRoomRates->TextMatrix(1, frmSocializeRoomRates::colRate), QStringLiteral("12.5"));
    type(*again, 2, frmSocializeRoomRates::colRate, QStringLiteral("30"));
    ui.answer(ui::Answer::No);
    again->cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("DONE."));
    EXPECT_DOUBLE_EQ(rate("1"), 12.5);
    EXPECT_DOUBLE_EQ(rate("2"), 30);
}

TEST_F(RoomRatesWindowTest, AZeroRateAsksAndNoWritesNothing)
{
    auto w = open();
    type(*w, 1, frmSocializeRoomRates::colRate, QString());
    ui.answer(ui::Answer::No);
    w->cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Some Room Rates are set to zero. Proceed?"));
    EXPECT_FALSE(w->isUnloaded());
    EXPECT_DOUBLE_EQ(rate("1"), 10);
    EXPECT_EQ(count(QStringLiteral("TbCoRoomClass_Logs")), 0);
}

TEST_F(RoomRatesWindowTest, BadRatesAreRefusedBeforeAnythingIsWritten)
{
    struct Case { const char* typed; bool refused; double stored; };
    // Any mark-up a number reads, a high one on a cheap item too.
    const Case cases[] = {{"-5", true, 0}, {"abc", true, 0}, {"1,000", false, 1000}, {"1,234.50", false, 1234.5}, {"7.25", false, 7.25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ui.clear();
        auto w = open();
        // The editor's key filter drops what a number cannot hold; the cell takes the rest.
        w->grdRoomRates->setTextMatrix(1, frmSocializeRoomRates::colRate, QLatin1String(c.typed));
        if (!c.refused) ui.answer(ui::Answer::No);
        w->cmdSave->click();
        if (c.refused) {
            EXPECT_EQ(ui.last().text, QStringLiteral("Rate must be a number from 0 to 999,999,999."));
            EXPECT_DOUBLE_EQ(rate("1"), 10);
        } else {
            EXPECT_EQ(ui.last().text, QStringLiteral("DONE."));
            EXPECT_DOUBLE_EQ(rate("1"), c.stored);
        }
    }
}

// The rates and their log are saved before the question whether to rebuild; a rebuild that fails
// then keeps no price, the rates stay saved and the window open, and another save goes through.
TEST_F(RoomRatesWindowTest, AFailedRebuildKeepsTheSavedRatesAndNoPrice)
{
    auto w = open();
    type(*w, 1, frmSocializeRoomRates::colRate, QStringLiteral("30"));
    ui.answer(ui::Answer::Yes);
    {
        // The rebuild's last statement, its log, fails.
        FailingInsert fails(db(), QStringLiteral("tbinvSocializePriceChangeLog"));
        w->cmdSave->click();
    }
    EXPECT_EQ(ui.last().title, QStringLiteral("Application Error"));
    EXPECT_FALSE(w->isUnloaded());
    EXPECT_EQ(w->grdRoomRates->TextMatrix(1, frmSocializeRoomRates::colRate), QStringLiteral("30"));
    EXPECT_DOUBLE_EQ(rate("1"), 30);
    EXPECT_EQ(count(QStringLiteral("TbCoRoomClass_Logs")), 2);
    EXPECT_EQ(count(QStringLiteral("tbInvSocialize")), 0);
    ui.clear();
    ui.answer(ui::Answer::Yes);
    w->cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("DONE."));
    EXPECT_EQ(count(QStringLiteral("tbInvSocialize")), 2);
}

TEST_F(RoomRatesWindowTest, TheHMORateWithItsSwitch)
{
    seedSwitch(QStringLiteral("213"), 1);
    auto w = open();
    EXPECT_EQ(w->grdRoomRates->Cols(), 5);
    type(*w, 2, frmSocializeRoomRates::colHMORate, QStringLiteral("9"));
    ui.answer(ui::Answer::No);
    w->cmdSave->click();
    EXPECT_DOUBLE_EQ(rate("2", "HMORoomRateMarkUp"), 9);
    EXPECT_DOUBLE_EQ(rate("1", "HMORoomRateMarkUp"), 5);
}

// The rebuild run under the busy window tells each step and the rows done before it (deleted,
// written and logged), the HMO prices' steps after the room-class ones.
TEST_F(RoomRatesWindowTest, TheRebuildTellsEachStepAndTheRowsDone)
{
    seedSwitch(QStringLiteral("213"), 1);
    const modTools::RoomRatesRebuildRun rebuild(true);
    // Two room classes at the one stock row, and the same in HMO prices: a second run deletes them first.
    const qint64 expected[] = {8, 12};
    for (qint64 rows : expected) {
        QStringList stages;
        {
            db::Transaction t(db());
            rebuild.run(db(), [&](const QString& s) { stages << s; });
            t.commit();
        }
        ASSERT_EQ(stages.size(), 7) << stages.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(stages.first(), QStringLiteral("Rebuilding the room-class prices (step 1 of 6)\nRows done: 0"));
        EXPECT_TRUE(stages.at(5).startsWith(QStringLiteral("Rebuilding the room-class prices (step 6 of 6)\nRows done: ")));
        EXPECT_EQ(stages.last(), QStringLiteral("Saving...\nRows done: %1").arg(rows));
    }
    EXPECT_EQ(count(QStringLiteral("tbInvSocialize")), 2);
    EXPECT_EQ(count(QStringLiteral("tbInvSocialize_HMO")), 2);
    EXPECT_EQ(count(QStringLiteral("tbinvSocializePriceChangeLog_HMO")), 4);
}

// Room classes whose mark-ups have the most decimals their columns keep, one rate typed and saved:
// every other stored value, the HMO rate hidden without its switch too, is written back as it was.
TEST_F(RoomRatesWindowTest, ASaveWritesBackWhatWasNotChanged)
{
    auto stored = [&] {
        QMap<QString, QString> out;
        for (const db::Row& r : db().rows(QStringLiteral("SELECT RoomClassID, RoomClass, RoomRateMarkUp, HMORoomRateMarkUp FROM BUILD_FILE.TbCoRoomClass"))) {
            const QString id = r.text(QStringLiteral("RoomClassID"));
            out.insert(id + QStringLiteral(" RoomClass"), r.text(QStringLiteral("RoomClass")));
            for (const char* column : {"RoomRateMarkUp", "HMORoomRateMarkUp"})
                out.insert(id + QLatin1Char(' ') + QLatin1String(column), QString::number(r.number(QLatin1String(column)), 'g', 17));
        }
        return out;
    };
    struct Case {
        const char* name;
        bool hmo;
        int row;
        int col;
        const char* key;
    };
    const Case cases[] = {
        {"a rate, the HMO rate hidden", false, 1, frmSocializeRoomRates::colRate, "1 RoomRateMarkUp"},
        {"a rate, the HMO rate shown", true, 2, frmSocializeRoomRates::colRate, "2 RoomRateMarkUp"},
        {"an HMO rate", true, 1, frmSocializeRoomRates::colHMORate, "1 HMORoomRateMarkUp"},
    };
    bool switched = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.hmo && !switched) {
            seedSwitch(QStringLiteral("213"), 1);
            switched = true;
        }
        {
            const auto seed = seeding();
            db().exec(QStringLiteral("UPDATE BUILD_FILE.TbCoRoomClass SET RoomRateMarkUp = 2.005, HMORoomRateMarkUp = 0.000001 WHERE RoomClassID = '1'"));
            db().exec(QStringLiteral("UPDATE BUILD_FILE.TbCoRoomClass SET RoomRateMarkUp = 12.345, HMORoomRateMarkUp = 9.1234 WHERE RoomClassID = '2'"));
        }
        QMap<QString, QString> expected = stored();
        expected.insert(QLatin1String(c.key), QStringLiteral("7"));
        ui.clear();
        auto w = open();
        type(*w, c.row, c.col, QStringLiteral("7"));
        ui.answer(ui::Answer::No);
        w->cmdSave->click();
        EXPECT_EQ(ui.last().text, QStringLiteral("DONE."));
        EXPECT_EQ(stored(), expected);
    }
}

// Closing over a typed mark-up asks "Save changes?": Yes saves (and asks about the rebuild), No
// drops it, Cancel keeps the window; nothing typed, or Cancel the button, closes unasked.
TEST_F(RoomRatesWindowTest, ClosingOverATypedRateAsksFirst)
{
    enum class How { CloseBox, CancelButton };
    struct Case {
        const char* name;
        const char* typed;                  // nullptr: nothing typed
        How how;
        std::optional<ui::Answer> answer;   // to "Save changes?"; none: not asked
        bool closed;
        double stored;
    };
    const Case cases[] = {
        {"nothing typed", nullptr, How::CloseBox, std::nullopt, true, 10},
        {"typed, Cancel", "15", How::CloseBox, ui::Answer::Cancel, false, 10},
        {"typed, No", "15", How::CloseBox, ui::Answer::No, true, 10},
        {"typed, Yes", "15", How::CloseBox, ui::Answer::Yes, true, 15},
        {"typed, left in the editor, Yes", "16", How::CloseBox, ui::Answer::Yes, true, 16},
        {"typed, the Cancel button", "15", How::CancelButton, std::nullopt, true, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            const auto seed = seeding();
            db().exec(QStringLiteral("UPDATE BUILD_FILE.TbCoRoomClass SET RoomRateMarkUp = 10 WHERE RoomClassID = '1'"));
        }
        ui.clear();
        auto w = open();
        if (c.typed && QLatin1String(c.name).contains(QLatin1String("editor"))) {
            w->grdRoomRates->setRow(1);
            w->grdRoomRates->setCol(frmSocializeRoomRates::colRate);
            emit w->grdRoomRates->Click();
            w->txtEntry->selectAll();
            QTest::keyClicks(w->txtEntry, QLatin1String(c.typed));
        } else if (c.typed) {
            type(*w, 1, frmSocializeRoomRates::colRate, QLatin1String(c.typed));
        }
        if (c.answer) ui.answer(*c.answer);
        if (c.answer == ui::Answer::Yes) ui.answer(ui::Answer::No);   // the prices stay
        if (c.how == How::CloseBox) w->close();
        else w->cmdCancel->click();
        const QStringList asked = ui.texts();
        EXPECT_EQ(!asked.isEmpty() && asked.first() == QLatin1String("Save changes?"), c.answer.has_value()) << asked.join(QLatin1Char('|')).toStdString();
        if (c.answer == ui::Answer::Yes) { EXPECT_EQ(ui.last().text, QStringLiteral("DONE.")); }
        EXPECT_EQ(w->isVisible(), !c.closed);
        EXPECT_DOUBLE_EQ(rate("1"), c.stored);
    }
}

} // namespace
