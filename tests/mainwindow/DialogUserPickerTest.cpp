// The user picker as a clerk uses it: typing filters the list, keys move between the search box
// and the list, OK and Close give the chosen code or none.
#include "mainwindow/frmDispenser.h"
#include "support/Fixture.h"

#include "DialogSupport.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// Types into the picker's search box, moves through its list and leaves it in different ways, then
// compares the listed codes and the chosen one. The fixture seeds eight people, six of them with a
// row in tbInvUserSettings, which decides who is listed unless all employees are asked for. The
// search text and that choice are set before load(), which makes the first listing; typing then
// lists again. Code() is read after the window has closed and is empty when nothing was taken.
class UserPickerTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Inventory users, and people of the hospital who do not work with the program.
        const QList<QStringList> people = {
            {"PURCH01", "REYES", "JOSE", "LIM", "user"},     {"RECV01", "CRUZ", "ANA", "BAUTISTA", "user"},
            {"STORE01", "SANTOS", "PEDRO", "", "user"},      {"PHARM01", "SANTOS", "MARIA", "DELA PAZ", "user"},
            {"NURSE07", "O'BRIEN", "KATE", "", "user"},      {"LAB_1", "100% GARCIA", "LUIS", "", "user"},
            {"WARD01", "SANTOS", "RITA", "", "other"},      {"DRX9", "VILLA", "SANTOS", "", "other"},
        };
        for (const QStringList& p : people) {
            insertRow(QStringLiteral("PASSWORD.tbPasswordMain"), {{"EmployeeId", p[0]}, {"LastName", p[1]}, {"FirstName", p[2]},
                                                                  {"MiddleName", p[3]}, {"departmentid", "4"}});
            // WARD01 and DRX9 get no row here, so they show up only with setAllEmployees(true).
            if (p[4] == QLatin1String("user")) insertRow(QStringLiteral("tbInvUserSettings"), {{"UserID", p[0]}});
        }
    }

    // Returns the first column of the listed rows; a disabled list counts as empty, whatever rows
    // it still holds.
    static QStringList codes(const frmDispenser& w)
    {
        QStringList out;
        if (!w.flexMSHList->isEnabled()) return out;
        // Row 0 is the heading, so people start at row 1.
        for (int r = 1; r < w.flexMSHList->Rows(); ++r) out << w.flexMSHList->TextMatrix(r, 0);
        return out;
    }
};

TEST_F(UserPickerTest, TheListFollowsTheTypedTextWhichMatchesItself)
{
    struct Case {
        QString start;     // SearchString of the opener
        QString typed;     // typed after the load
        QString box;
        QStringList codes;
        bool all = false;
    };
    // The expected order is by last name, then first name: SANTOS MARIA comes before SANTOS PEDRO.
    // DRX9 is found by the first name and RECV01 by its code. % and _ stand for themselves, so "%"
    // finds only "100% GARCIA" and "_" only LAB_1.
    const QList<Case> cases = {
        {"", "", "", {"LAB_1", "RECV01", "NURSE07", "PURCH01", "PHARM01", "STORE01"}},
        {"santos", "", "SANTOS", {"PHARM01", "STORE01"}},
        {"santos", "", "SANTOS", {"PHARM01", "STORE01", "WARD01", "DRX9"}, true},
        {"", "o'b", "O'B", {"NURSE07"}},
        {"", "%", "%", {"LAB_1"}},
        {"", "_", "_", {"LAB_1"}},
        {"", "r_", "R_", {}},
        {"", ";", ";", {}},
        {"REYES", "x", "X", {}},   // the search text is selected when the box gets the focus
        {"", "rec", "REC", {"RECV01"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.start + QLatin1Char('|') + c.typed).toStdString());
        frmDispenser w;
        w.setSearchString(c.start);
        w.setAllEmployees(c.all);
        ASSERT_TRUE(w.load());
        ASSERT_TRUE(dialogtest::showActive(w));
        QTest::keyClicks(w.txtSearch, c.typed);
        EXPECT_EQ(w.txtSearch->text(), c.box);
        EXPECT_EQ(codes(w), c.codes);
        // OK and the list are enabled together, and only while there is a row to take.
        EXPECT_EQ(w.cmdOK->isEnabled(), !c.codes.isEmpty());
        EXPECT_EQ(w.flexMSHList->isEnabled(), !c.codes.isEmpty());
    }
    // An empty result is shown by the disabled controls alone, without a message.
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(UserPickerTest, DeletingATypedCharacterListsAgain)
{
    frmDispenser w;
    w.setSearchString(QStringLiteral("SANTOS"));
    ASSERT_TRUE(w.load());
    ASSERT_TRUE(dialogtest::showActive(w));
    // Moves the cursor to the end and drops the selection, so Q makes SANTOSQ. With SANTOS still
    // selected, Q would replace it.
    w.txtSearch->end(false);
    QTest::keyClicks(w.txtSearch, QStringLiteral("Q"));
    EXPECT_TRUE(codes(w).isEmpty());
    QTest::keyClick(w.txtSearch, Qt::Key_Backspace);
    EXPECT_EQ(codes(w), (QStringList{"PHARM01", "STORE01"}));
}

TEST_F(UserPickerTest, OkEnterAndDoubleClickTakeTheRowCloseAndEscTakeNothing)
{
    struct Case {
        const char* how;
        std::function<void(frmDispenser&)> act;
        QString code;
    };
    // SANTOS lists PHARM01 in row 1 and STORE01 in row 2, so the code shows which row was taken.
    const QList<Case> cases = {
        {"OK without moving", [](frmDispenser& w) { w.cmdOK->click(); }, "PHARM01"},
        {"Enter on the second row",
         [](frmDispenser& w) {
             // The first Down only hands the focus to the list, which stands on row 1; the second
             // moves to row 2.
             QTest::keyClick(w.txtSearch, Qt::Key_Down);
             QTest::keyClick(w.flexMSHList, Qt::Key_Down);
             QTest::keyClick(w.flexMSHList, Qt::Key_Return);
         },
         "STORE01"},
        {"double-click on the list",
         [](frmDispenser& w) {
             w.flexMSHList->setRow(2);
             // The signal is emitted directly, so the test does not depend on where the row is
             // drawn.
             emit w.flexMSHList->DblClick();
         },
         "STORE01"},
        {"Close", [](frmDispenser& w) { w.cmdCancel->click(); }, ""},
        {"Esc in the search box", [](frmDispenser& w) { QTest::keyClick(w.txtSearch, Qt::Key_Escape); }, ""},
        {"the close box", [](frmDispenser& w) { w.close(); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        frmDispenser w;
        w.setSearchString(QStringLiteral("SANTOS"));
        ASSERT_TRUE(w.load());
        ASSERT_TRUE(dialogtest::showActive(w));
        c.act(w);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.Code(), c.code);
    }
}

TEST_F(UserPickerTest, AnotherOpeningStartsWithoutTheEarlierChoice)
{
    frmDispenser w;
    w.setSearchString(QStringLiteral("REYES"));
    ASSERT_TRUE(w.load());
    ASSERT_TRUE(dialogtest::showActive(w));
    w.cmdOK->click();
    EXPECT_EQ(w.Code(), QStringLiteral("PURCH01"));
    // The same window is loaded again; without a reset, closing it would still give PURCH01.
    ASSERT_TRUE(w.load());
    ASSERT_TRUE(dialogtest::showActive(w));
    w.close();
    EXPECT_EQ(w.Code(), QString());
}

TEST_F(UserPickerTest, NobodyFoundLeavesOnlyClose)
{
    frmDispenser w;
    w.setSearchString(QStringLiteral("NOBODY"));
    ASSERT_TRUE(w.load());
    ASSERT_TRUE(dialogtest::showActive(w));
    EXPECT_FALSE(w.cmdOK->isEnabled());
    QTest::keyClick(w.txtSearch, Qt::Key_Down);   // the list takes no focus
    EXPECT_TRUE(w.txtSearch->hasFocus());
    // Emitting the signal gets past the disabled list, so the handler itself has to ignore a
    // double-click when there is no row.
    emit w.flexMSHList->DblClick();
    EXPECT_TRUE(w.isVisible());
    w.cmdCancel->click();
    EXPECT_EQ(w.Code(), QString());
}

TEST_F(UserPickerTest, UpFromTheFirstRowReturnsToTheSearchByTheTopFlag)
{
    frmDispenser w;
    ASSERT_TRUE(w.load());
    ASSERT_TRUE(dialogtest::showActive(w));
    // Down into the list and Up at once: back to the search box.
    QTest::keyClick(w.txtSearch, Qt::Key_Down);
    // Fatal, because the keys that follow are only meaningful with the focus in the list.
    ASSERT_TRUE(w.flexMSHList->hasFocus());
    QTest::keyClick(w.flexMSHList, Qt::Key_Up);
    EXPECT_TRUE(w.txtSearch->hasFocus());
    // Down two rows and back up: the first row needs one more Up.
    QTest::keyClick(w.txtSearch, Qt::Key_Down);
    QTest::keyClick(w.flexMSHList, Qt::Key_Down);
    QTest::keyClick(w.flexMSHList, Qt::Key_Up);
    // The row went from 1 to 2 and back to 1; arriving on the first row does not yet leave the
    // list.
    EXPECT_EQ(w.flexMSHList->Row(), 1);
    EXPECT_TRUE(w.flexMSHList->hasFocus());
    // This Up starts on row 1 and still stays in the list; only the next key, here PageUp, gives
    // the focus back.
    QTest::keyClick(w.flexMSHList, Qt::Key_Up);
    EXPECT_TRUE(w.flexMSHList->hasFocus());
    QTest::keyClick(w.flexMSHList, Qt::Key_PageUp);
    EXPECT_TRUE(w.txtSearch->hasFocus());
}

TEST_F(UserPickerTest, AListThatCannotBeReadIsSaidAndThePickerStaysOpen)
{
    frmDispenser w;
    // The first listing is made while the table still exists, so the single message counted below
    // comes from the typed letter.
    ASSERT_TRUE(w.load());
    ASSERT_TRUE(dialogtest::showActive(w));
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("DROP TABLE tbInvUserSettings"));
    }
    QTest::keyClicks(w.txtSearch, QStringLiteral("S"));
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.last().title, QStringLiteral("Application Error"));
    EXPECT_TRUE(ui.last().text.contains(QStringLiteral("in Halvorn.frmDispenser.LoadList at line 100")));
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.cmdOK->isEnabled());
    // Listing all employees works without the dropped table, so the same window recovers. The box
    // now holds "SA", which matches the four people named SANTOS.
    w.setAllEmployees(true);
    QTest::keyClicks(w.txtSearch, QStringLiteral("A"));
    EXPECT_EQ(codes(w), (QStringList{"PHARM01", "STORE01", "WARD01", "DRX9"}));
}

} // namespace
