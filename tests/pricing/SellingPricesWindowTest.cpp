// The room-class prices of one item at one location: opened by name as the per-location window
// does, the stored prices shown (a room class without a stored row shows zeros), prices typed
// into the grid, Refresh Values against the rebuild, Use Current Cost, and saves that write the
// prices and their change log together or nothing at all; the HMO tab likewise.
#include "PricingFixture.h"
#include "pricing/frmSocializeSellingPrices.h"
#include "server/procs/pricing/RoomRateRebuild.h"
#include "ui/FlexGrid.h"
#include "ui/Window.h"

#include <QApplication>
#include <QCheckBox>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace pricingtest;

namespace {

using W = frmSocializeSellingPrices;

// The starting data puts the two ways of pricing side by side: location 1 is flagged as a pharmacy
// and has no price rows, location 2 is not flagged and has one row, for the ward only. A test that
// needs the HMO tab or price ranges at a pharmacy seeds switch 213 or 223 before it calls open(),
// and typed prices go through type() so that they take the same path as a user's keys.
class SellingPricesWindowTest : public PricingTest {
protected:
    // The base set-up runs first because the inserts below use its database and helpers. The tests
    // count on these figures: at an average cost of 100 the class mark-ups of 10 and 20 give 110
    // and 120, and the HMO mark-ups of 5 and 8 give 105 and 108.
    void SetUp() override
    {
        PricingTest::SetUp();
        insertRow(QStringLiteral("BUILD_FILE.TbCoRoomClass"), {{"RoomClassID", "1"}, {"RoomClass", "WARD"}, {"RoomRateMarkUp", 10.0}, {"HMORoomRateMarkUp", 5.0}});
        insertRow(QStringLiteral("BUILD_FILE.TbCoRoomClass"), {{"RoomClassID", "2"}, {"RoomClass", "PRIVATE"}, {"RoomRateMarkUp", 20.0}, {"HMORoomRateMarkUp", 8.0}});
        {
            // The object from seeding() is given a name so that it lives until the end of the
            // block and covers the statement after it; an unnamed temporary would be gone before
            // the update ran.
            const auto seed = seeding();
            // Only location 1 gets the flag. Location 2 therefore opens with the CSR caption and
            // lists every room class, while location 1 opens as a pharmacy and lists only the
            // classes that have a stored row.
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
        // The factory hands back a plain QWidget, held by this pointer until the cast has
        // succeeded. If the name gave another type, the early return destroys the widget and the
        // caller's ASSERT_TRUE(w) stops the test on the null pointer.
        std::unique_ptr<QWidget> created(ui::windows::create(QStringLiteral("frmSocializeSellingPrices")));
        auto* typed = qobject_cast<W*>(created.get());
        EXPECT_NE(typed, nullptr);
        if (!typed) return nullptr;
        // Ownership moves from the QWidget pointer to the typed one. Without the release both
        // would delete the same window.
        created.release();
        std::unique_ptr<W> w(typed);
        // The location and the item must be set before load(), which takes no arguments and has
        // only these properties to tell it which prices to read.
        w->setProperty("LocationID", QLatin1String(location));
        w->setProperty("ItemID", QStringLiteral("1"));
        EXPECT_TRUE(w->load());
        // The window has to be shown and made active, not merely created: a child widget reports
        // isVisible() only when its parents are visible, and hasFocus() only in the active window.
        // The editor checks in the tests depend on both.
        w->show();
        QApplication::setActiveWindow(w.get());
        return w;
    }
    // Typed into a price cell: a click opens the editor, Enter writes it.
    static void type(W& w, int row, int col, const QString& text, bool hmo = false)
    {
        ui::FlexGrid* grid = hmo ? w.grdHMORates : w.grdRates;
        QLineEdit* editor = hmo ? w.txtEntry_2 : w.txtEntry;
        // The tab comes to the front before the click, since an editor on a hidden page would not
        // count as visible. The row and column are set first because the Click signal carries no
        // position and the window reads the current cell.
        w.tabSocialize->setCurrentIndex(hmo ? 1 : 0);
        grid->setRow(row);
        grid->setCol(col);
        emit grid->Click();
        // A failed ASSERT leaves only this helper, not the test that called it; the keys are then
        // not sent, and the test goes on to fail at its own checks.
        ASSERT_TRUE(editor->isVisible());
        typeInto(editor, text);
    }
    // Replaces the editor's whole text and commits it with Return. Return also moves on: after a
    // Price IN the editor stands open on Price OUT of the same row, and after the last row's Price
    // OUT it closes. A caller that saves straight after a Price IN therefore saves with the editor
    // open.
    static void typeInto(QLineEdit* editor, const QString& text)
    {
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    // Reads the value behind a cell rather than its text, so that 112.3456 can be told from the
    // 112.35 shown. An empty cell gives "null" and not "0.0000", which keeps a missing value apart
    // from a real zero.
    static QString cell(ui::FlexGrid* grid, int row, int col)
    {
        const QVariant v = grid->CellValue(row, col);
        if (v.isNull()) return QStringLiteral("null");
        return Currency::fromVariant(v).toString(4);
    }
    // Gives the two stored prices as "in/out" with four decimals, or "none" when the room class
    // has no row, so one string comparison covers both the prices and the row's existence.
    // Location 2 and item 1 are fixed in the query. The table name is put in by arg() because SQL
    // cannot bind a table name as a parameter.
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
    // Rows() counts the heading row too: one heading, the ward and the private room make 3, and
    // the first room class is row 1.
    ASSERT_EQ(w->grdRates->Rows(), 3);
    EXPECT_EQ(w->grdRates->TextMatrix(1, W::colRoomClass), QStringLiteral("WARD"));
    EXPECT_EQ(w->grdRates->TextMatrix(1, W::colPriceIn), QLocale().toString(112.35, 'f', 2));
    // No stored row: zeros, saved as zeros.
    EXPECT_EQ(w->grdRates->TextMatrix(2, W::colClassID), QStringLiteral("2"));
    for (int col : {int(W::colListCost), int(W::colPriceIn), int(W::colPriceOut)})
        EXPECT_EQ(w->grdRates->TextMatrix(2, col), QLocale().toString(0.0, 'f', 2)) << col;
    EXPECT_EQ(w->grdRates->TextMatrix(2, W::colRate), QStringLiteral("0"));

    // Saved with nothing typed. The private room, listed with zeros only, now gets a stored row,
    // and the log gains one entry for each of the two classes, changed or not; the second save
    // below brings it to 4.
    w->cmdSave->click();
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("DONE.")});
    EXPECT_EQ(stored("tbInvSocialize", "2"), QStringLiteral("0.0000/0.0000"));
    EXPECT_EQ(count(QStringLiteral("tbinvSocializePriceChangeLog")), 2);

    // Typed with more decimals than money keeps: four, a half to the even neighbour.
    type(*w, 2, W::colPriceIn, QStringLiteral("50.12345"));
    type(*w, 2, W::colPriceOut, QStringLiteral("60.5"));
    EXPECT_EQ(w->grdRates->TextMatrix(2, W::colPriceIn), QLocale().toString(50.12, 'f', 2));
    w->cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("DONE."));
    EXPECT_FALSE(w->isUnloaded());
    // The ward's price was not touched: saved as stored, not as shown.
    EXPECT_EQ(stored("tbInvSocialize", "1"), QStringLiteral("112.3456/112.3456"));
    // 50.12345 lies exactly between 50.1234 and 50.1235, and the even last digit wins, so it is
    // kept as 50.1234. Rounding halves up would give 50.1235. The grid shows the same price as
    // 50.12.
    EXPECT_EQ(stored("tbInvSocialize", "2"), QStringLiteral("50.1234/60.5000"));
    EXPECT_EQ(count(QStringLiteral("tbinvSocializePriceChangeLog"), QStringLiteral("UserID = 'TESTER'")), 4);
    EXPECT_EQ(count(QStringLiteral("tbinvSocializePriceChangeLog"), QStringLiteral("SellingPriceIn = 50.1234 AND SellingPriceOut = 60.5")), 1);
    // The window writes whole rows, so the second rate must come through two saves as it was
    // loaded. The query can leave out the location because the ward has a row at location 2 only.
    EXPECT_EQ(db().value(QStringLiteral("SELECT RoomRate2 FROM tbInvSocialize WHERE RoomClassID = '1'")).toDouble(), 2.0);
}

// The window has no key handling of its own: Enter in the info box (the focus when it opens), on
// "Use Current Cost" or on the grid leaves the prices shown, stored or typed, and saves nothing.
TEST_F(SellingPricesWindowTest, EnterOutsideThePriceEditorKeepsThePricesShown)
{
    auto w = open("2");
    ASSERT_TRUE(w);
    // Return leaves the editor open on Price OUT of row 2, so the loop below starts while an edit
    // is under way, and moving the focus away must not disturb the 150 just typed.
    type(*w, 2, W::colPriceIn, QStringLiteral("150.00"));
    ui.clear();
    // The list type is spelled out because the three pointers have different classes and a plain
    // braced list would have no common type to deduce.
    for (QWidget* at : std::initializer_list<QWidget*>{w->txtInfo, w->chkCurrent, w->grdRates}) {
        at->setFocus();
        QTest::keyClick(at, Qt::Key_Return);
        // Lets anything the key press queued run before the grid is read, so that a late reload or
        // recalculation would show up in the checks.
        QApplication::processEvents();
        EXPECT_EQ(w->grdRates->TextMatrix(1, W::colPriceIn), QLocale().toString(112.35, 'f', 2)) << at->objectName().toStdString();
        EXPECT_EQ(w->grdRates->TextMatrix(2, W::colPriceIn), QLocale().toString(150.0, 'f', 2)) << at->objectName().toStdString();
    }
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(count(QStringLiteral("tbinvSocializePriceChangeLog")), 0);
    EXPECT_EQ(stored("tbInvSocialize", "2"), QStringLiteral("none"));
}

TEST_F(SellingPricesWindowTest, ASaveOverAnotherWorkstationsChangeWritesNothingAndKeepsWhatWasTyped)
{
    auto w = open("2");
    ASSERT_TRUE(w);
    // A delivery posted meanwhile moves the ward's cost and price (written here directly).
    {
        // The row changes between the window's load and its save, which is the order the check
        // needs: the window still holds 112.3456 and a cost of 100 while the table has 121 and
        // 110.
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvSocialize SET AverageCost = 110, SellingPriceIn = 121, SellingPriceOut = 121 "
                                 "WHERE LocationID = '2' AND ItemID = '1' AND RoomClassID = '1'"));
    }
    type(*w, 2, W::colPriceIn, QStringLiteral("50"));
    type(*w, 2, W::colPriceOut, QStringLiteral("60"));
    w->cmdSave->click();
    EXPECT_EQ(ui.last().text,
              QStringLiteral("This selling price table was changed on another workstation. Nothing was saved; open it again to see the change."));
    EXPECT_EQ(stored("tbInvSocialize", "1"), QStringLiteral("121.0000/121.0000"));   // not the 112.3456 the window read
    EXPECT_EQ(db().row(QStringLiteral("SELECT AverageCost FROM tbInvSocialize WHERE RoomClassID = '1'"))->money(QStringLiteral("AverageCost")),
              Currency(110));
    // The private room had no stored row and nobody else touched it, yet its typed prices are not
    // saved either: one changed row refuses the save for the whole grid.
    EXPECT_EQ(stored("tbInvSocialize", "2"), QStringLiteral("none"));
    EXPECT_EQ(count(QStringLiteral("tbinvSocializePriceChangeLog")), 0);
    EXPECT_FALSE(w->isUnloaded());
    // After the refusal the window stays open with the typed 60 still in its cell, so the user can
    // note the figures before opening the window again.
    EXPECT_EQ(cell(w->grdRates, 2, W::colPriceOut), QStringLiteral("60.0000"));

    // Opened again it shows the delivery's price; its own saves follow one another.
    auto again = open("2");
    EXPECT_EQ(again->grdRates->TextMatrix(1, W::colPriceIn), QLocale().toString(121.0, 'f', 2));
    type(*again, 2, W::colPriceIn, QStringLiteral("50"));
    type(*again, 2, W::colPriceOut, QStringLiteral("60"));
    again->cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("DONE."));
    // A second change in the same window, without reloading. The prices its own first save wrote
    // must not be taken for another workstation's change, so the stored state the window compares
    // with has to move on after a successful save.
    type(*again, 2, W::colPriceOut, QStringLiteral("65"));
    again->cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("DONE."));
    EXPECT_EQ(stored("tbInvSocialize", "1"), QStringLiteral("121.0000/121.0000"));
    EXPECT_EQ(stored("tbInvSocialize", "2"), QStringLiteral("50.0000/65.0000"));
}

// A price typed and left without Enter is the one saved: the focus going to Save, Save clicked
// by its key while the editor still has the focus, or another cell clicked.
TEST_F(SellingPricesWindowTest, APriceTypedWithoutEnterIsSaved)
{
    seedSwitch(QStringLiteral("213"), 1);
    insertRow(QStringLiteral("tbInvSocialize_HMO"), {{"LocationID", "2"}, {"ItemID", "1"}, {"RoomClassID", "1"}, {"ListCost", 200.0},
                                                    {"AverageCost", 100.0}, {"HMORoomRate", 5.0}, {"SellingPriceIn", 105.0},
                                                    {"SellingPriceOut", 105.0}});
    {
        const auto seed = seeding();
        // The flag makes location 2 a pharmacy, because HMO prices are not shown at a CSR
        // location. One window can then serve the cases for both tabs.
        db().exec(QStringLiteral("UPDATE tbInvLocation SET isPharmaPrice = 1 WHERE LocationID = '2'"));
        // No WHERE is needed, as the ward's row is the only one in the table at this point. The
        // round 112 is what the untouched Price OUT must still hold after each save.
        db().exec(QStringLiteral("UPDATE tbInvSocialize SET SellingPriceIn = 112, SellingPriceOut = 112"));
    }
    seedSwitch(QStringLiteral("223"), 1);   // every room class by the price ranges at the pharmacy too
    // The three ways differ in where the focus goes. A mouse click may move it to the button
    // before the click is handled, save->click() moves no focus so the editor is still being
    // edited when the save starts, and the last gives the focus to the grid before saving.
    enum class Leave { MouseOnSave, SaveByKey, OtherCell };
    struct Case {
        bool hmo;
        Leave leave;
    };
    for (const Case& c : {Case{false, Leave::MouseOnSave}, Case{false, Leave::SaveByKey}, Case{false, Leave::OtherCell},
                          Case{true, Leave::MouseOnSave}, Case{true, Leave::SaveByKey}, Case{true, Leave::OtherCell}}) {
        SCOPED_TRACE(testing::Message() << "hmo " << c.hmo << " leave " << int(c.leave));
        auto w = open("2");
        ASSERT_TRUE(w);
        ui::FlexGrid* grid = c.hmo ? w->grdHMORates : w->grdRates;
        QLineEdit* editor = c.hmo ? w->txtEntry_2 : w->txtEntry;
        QPushButton* save = c.hmo ? w->cmdSave_HMO : w->cmdSave;
        const int in = c.hmo ? int(W::hmoPriceIn) : int(W::colPriceIn);
        w->tabSocialize->setCurrentIndex(c.hmo ? 1 : 0);
        grid->setRow(1);
        grid->setCol(in);
        emit grid->Click();
        ASSERT_TRUE(editor->hasFocus());
        // One Backspace without selectAll() clears the old price only if opening the editor has
        // selected it; otherwise part of that price would stay in front of the 77.
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, QStringLiteral("77"));
        ui.clear();
        if (c.leave == Leave::MouseOnSave) QTest::mouseClick(save, Qt::LeftButton);
        else if (c.leave == Leave::SaveByKey) save->click();
        else {
            grid->setFocus(Qt::MouseFocusReason);
            save->click();
        }
        EXPECT_FALSE(editor->isVisible());
        // The HMO grid shows plain number text, "77", while the first tab shows two decimals in
        // the locale's format, "77.00" in an English one.
        EXPECT_EQ(grid->TextMatrix(1, in), c.hmo ? QStringLiteral("77") : QLocale().toString(77.0, 'f', 2));
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("DONE.")});
        // Only Price IN was typed. Price OUT must stay at 105 on the HMO tab and at 112 on the
        // first tab, even though the save had to commit an open editor.
        EXPECT_EQ(stored(c.hmo ? "tbInvSocialize_HMO" : "tbInvSocialize", "1"), c.hmo ? QStringLiteral("77.0000/105.0000") : QStringLiteral("77.0000/112.0000"));
    }
}

TEST_F(SellingPricesWindowTest, TypedPricesAreReadOrNamed)
{
    struct Case {
        const char* typed;
        const char* stored;    // "none": nothing saved
        const char* message;
    };
    // The cases share one database, so the one that saves must stay last: once 1234.50 is stored,
    // a later refusal would no longer find "none". The first text has 16 digits and the limit has
    // 15. In the last, the editor drops the comma as it is typed, and 1234.50 is what gets read.
    const Case cases[] = {
        {"9999999999999999", "none", "Price IN must be a number from 0 to 999,999,999,999,999."},
        // What the editor's keys let through but no number reads: refused, never saved as 0.
        {"1+2", "none", "Price IN must be a number from 0 to 999,999,999,999,999."},
        {"+", "none", "Price IN must be a number from 0 to 999,999,999,999,999."},
        {".", "none", "Price IN must be a number from 0 to 999,999,999,999,999."},
        {"1,234.50", "1234.5000/1234.5000", "DONE."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        auto w = open("2");
        ASSERT_TRUE(w);
        type(*w, 2, W::colPriceIn, QLatin1String(c.typed));
        // Both prices get the same text, so a refused case has two bad cells; the single message
        // names Price IN.
        type(*w, 2, W::colPriceOut, QLatin1String(c.typed));
        ui.clear();
        w->cmdSave->click();
        EXPECT_EQ(ui.texts(), QStringList{QLatin1String(c.message)});
        EXPECT_EQ(stored("tbInvSocialize", "2"), QLatin1String(c.stored));
    }
}

// The ward is the first row, and its prices are copied down with all their decimals: the private
// room is stored with 112.3456, not with the 112.35 the grid shows. The copy itself is in the
// grid, and the table is checked only after Save.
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
    // The first three lines of the info box are the item, its form and the location; section()
    // from index 3 leaves the fourth, which tells where the price comes from.
    EXPECT_EQ(w->txtInfo->toPlainText().section(QLatin1Char('\n'), 3), QStringLiteral("Use pharmacy price"));
    // No stored row: one empty row, and Save does nothing.
    ASSERT_EQ(w->grdRates->Rows(), 2);
    EXPECT_TRUE(w->grdRates->TextMatrix(1, W::colClassID).isEmpty());
    // The single data row has no room class ID, and a row without one is not a price to save. Save
    // therefore gives no message, not even "DONE.", and adds no row.
    w->cmdSave->click();
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(count(QStringLiteral("tbInvSocialize"), QStringLiteral("LocationID = '1'")), 0);
    // "Use Current Cost" writes the costs into that one empty row all the same; still nothing saved.
    w->chkCurrent->click();
    EXPECT_EQ(w->grdRates->TextMatrix(1, W::colListCost), QStringLiteral("200"));
    EXPECT_EQ(w->grdRates->TextMatrix(1, W::colAverageCost), QStringLiteral("100"));
    // Clearing the box puts back the costs of the first row loaded. Nothing was loaded here, so
    // the 200 and 100 from the item give way to zeros.
    w->chkCurrent->click();
    EXPECT_EQ(w->grdRates->TextMatrix(1, W::colListCost), QStringLiteral("0")) << "nothing loaded yet";
    w->cmdSave->click();
    EXPECT_TRUE(ui.messages().isEmpty());
}

// Enter in the price grid goes from Price IN to Price OUT, then to the next row's Price IN; the
// editor takes digits, one point and "+", nothing else.
TEST_F(SellingPricesWindowTest, EnterGoesAcrossThenDownAndTheKeysArePricesOnly)
{
    auto w = open("2");
    ASSERT_TRUE(w);
    w->grdRates->setRow(1);
    w->grdRates->setCol(W::colPriceIn);
    emit w->grdRates->Click();
    ASSERT_TRUE(w->txtEntry->isVisible());
    w->txtEntry->selectAll();
    // Key by key: "+", 1, 2, the first point, 5 and 0 are taken; the letter, the second point, the
    // minus and the comma are dropped. That leaves "+12.50", which is read as 12.5 and stored as
    // 12.5000 below.
    QTest::keyClicks(w->txtEntry, QStringLiteral("+1a2.5.-,0"));
    EXPECT_EQ(w->txtEntry->text(), QStringLiteral("+12.50"));
    QTest::keyClick(w->txtEntry, Qt::Key_Return);
    EXPECT_EQ(w->grdRates->Row(), 1);
    EXPECT_EQ(w->grdRates->Col(), int(W::colPriceOut));
    ASSERT_TRUE(w->txtEntry->isVisible());
    typeInto(w->txtEntry, QStringLiteral("13"));
    EXPECT_EQ(w->grdRates->Row(), 2);
    EXPECT_EQ(w->grdRates->Col(), int(W::colPriceIn));
    // The 14 goes into Price IN of row 2 and Return moves to its Price OUT, which takes the 15.
    // There is no row 3 to go on to.
    typeInto(w->txtEntry, QStringLiteral("14"));
    typeInto(w->txtEntry, QStringLiteral("15"));
    EXPECT_FALSE(w->txtEntry->isVisible()) << "past the last row the editor closes";
    w->cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("DONE."));
    EXPECT_EQ(stored("tbInvSocialize", "1"), QStringLiteral("12.5000/13.0000"));
    EXPECT_EQ(stored("tbInvSocialize", "2"), QStringLiteral("14.0000/15.0000"));
}

// Stored rows with the most decimals their columns keep, one price typed and saved: every other
// column of every row is written back as it was.
TEST_F(SellingPricesWindowTest, ASaveWritesBackWhatWasNotChanged)
{
    {
        const auto seed = seeding();
        // The values are chosen to show a loss: 2.005 has no exact binary form, 0.000001 would
        // vanish at four decimals, and 9.1234 would change if the two decimals on screen were
        // written back.
        db().exec(QStringLiteral("UPDATE tbInvSocialize SET ListCost = 2.005, AverageCost = 9.1234, RoomRate = 12.345, RoomRate2 = 0.000001, "
                                 "SellingPriceIn = 0.0001, SellingPriceOut = 112.3456 WHERE LocationID = '2'"));
        insertRow(QStringLiteral("tbInvSocialize"), {{"LocationID", "2"}, {"ItemID", "1"}, {"RoomClassID", "2"}, {"ListCost", 0.000001},
                                                    {"AverageCost", 2.005}, {"RoomRate", 9.1234}, {"RoomRate2", 2.005},
                                                    {"SellingPriceIn", 9.1234}, {"SellingPriceOut", 2.005}});
    }
    // Reads the stored rows into a map keyed by room class ID and column, such as "1 RoomRate".
    // The floating columns are written with 17 significant digits, enough to tell any two doubles
    // apart, and the money columns with four decimals, so comparing two maps finds the smallest
    // change.
    auto rows = [&] {
        QMap<QString, QString> out;
        for (const db::Row& r : db().rows(QStringLiteral("SELECT * FROM tbInvSocialize WHERE LocationID = '2'"))) {
            const QString id = r.text(QStringLiteral("RoomClassID"));
            for (const char* column : {"ListCost", "RoomRate", "RoomRate2"})
                out.insert(id + QLatin1Char(' ') + QLatin1String(column), QString::number(r.number(QLatin1String(column)), 'g', 17));
            for (const char* column : {"AverageCost", "SellingPriceIn", "SellingPriceOut"})
                out.insert(id + QLatin1Char(' ') + QLatin1String(column), r.money(QLatin1String(column)).toString(4));
        }
        return out;
    };
    struct Case {
        const char* name;
        int row;
        int col;
        const char* key;
    };
    const Case cases[] = {
        {"the ward's price in", 1, W::colPriceIn, "1 SellingPriceIn"},
        {"the private room's price out", 2, W::colPriceOut, "2 SellingPriceOut"},
    };
    const QMap<QString, QString> before = rows();
    // Two rows of six columns make 12 entries. Without this check, two empty maps would compare
    // equal and the test would prove nothing.
    ASSERT_EQ(before.size(), 12);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The expectation is read afresh for each case because the changes add up: when the second
        // case starts, the ward's Price IN is already 7.
        QMap<QString, QString> expected = rows();
        expected.insert(QLatin1String(c.key), QStringLiteral("7.0000"));
        ui.clear();
        auto w = open("2");
        ASSERT_TRUE(w);
        // In the ward's case Return leaves the editor open on Price OUT, so Save also commits a
        // cell nobody typed in. Its 112.3456 must come back unrounded.
        type(*w, c.row, c.col, QStringLiteral("7"));
        w->cmdSave->click();
        EXPECT_EQ(ui.last().text, QStringLiteral("DONE."));
        EXPECT_EQ(rows(), expected);
    }
}

// A room class whose ID carries a blank is saved under that ID as loaded, on either tab, so its
// prices stay its own.
TEST_F(SellingPricesWindowTest, ARoomClassIdIsSavedAsLoaded)
{
    seedSwitch(QStringLiteral("213"), 1);
    {
        const auto seed = seeding();
        // The blank is part of the ID "3 ". Trimming it on the way through the grid would store
        // the prices under "3", a class that does not exist here.
        insertRow(QStringLiteral("BUILD_FILE.TbCoRoomClass"), {{"RoomClassID", "3 "}, {"RoomClass", "ICU"}, {"RoomRateMarkUp", 30.0}, {"HMORoomRateMarkUp", 9.0}});
        insertRow(QStringLiteral("tbInvSocialize_HMO"), {{"LocationID", "1"}, {"ItemID", "1"}, {"RoomClassID", "3 "}, {"ListCost", 200.0},
                                                        {"AverageCost", 100.0}, {"HMORoomRate", 9.0}, {"SellingPriceIn", 109.0}, {"SellingPriceOut", 109.0}});
    }
    // Lists the stored IDs in brackets so that a trailing blank can be seen and compared: "[3 ]"
    // is not "[3]".
    const auto ids = [&](const char* table, const char* location) {
        QStringList out;
        for (const db::Row& r : db().rows(QStringLiteral("SELECT RoomClassID FROM %1 WHERE LocationID = :l AND ItemID = '1' ORDER BY RoomClassID")
                                              .arg(QLatin1String(table)),
                                          {{QStringLiteral("l"), QLatin1String(location)}}))
            out << QLatin1Char('[') + r.text(QStringLiteral("RoomClassID")) + QLatin1Char(']');
        return out;
    };
    {
        auto w = open("2");   // by cost ranges: every room class
        ASSERT_TRUE(w);
        ASSERT_EQ(w->grdRates->TextMatrix(3, W::colClassID), QStringLiteral("3 "));
        // Nothing is typed on either tab: a save writes all the listed rows, which is enough to
        // show under which ID each one is stored.
        w->cmdSave->click();
        EXPECT_EQ(ui.last().text, QStringLiteral("DONE."));
    }
    EXPECT_EQ(ids("tbInvSocialize", "2"), (QStringList{"[1]", "[2]", "[3 ]"}));
    EXPECT_EQ(count(QStringLiteral("tbinvSocializePriceChangeLog"), QStringLiteral("RoomClassID = '3 '")), 1);
    {
        auto w = open("1");   // a pharmacy: its HMO prices
        ASSERT_TRUE(w);
        // The HMO tab lists stored rows only, so the class is in row 1 here, although it was row 3
        // among all the classes at location 2.
        ASSERT_EQ(w->grdHMORates->TextMatrix(1, W::hmoClassID), QStringLiteral("3 "));
        w->cmdSave_HMO->click();
        EXPECT_EQ(ui.last().text, QStringLiteral("DONE."));
    }
    EXPECT_EQ(ids("tbInvSocialize_HMO", "1"), (QStringList{"[3 ]"}));
}

TEST_F(SellingPricesWindowTest, RefreshValuesShowsWhatTheRebuildStores)
{
    {
        const auto seed = seeding();
        // A room class without a mark-up prices at cost.
        insertRow(QStringLiteral("BUILD_FILE.TbCoRoomClass"), {{"RoomClassID", "3"}, {"RoomClass", "ICU"}});
        // The CSR range of the average cost 100 has mark-ups for the ward only; the pharmacy's
        // only range ends below it.
        insertRow(QStringLiteral("tbinvPriceRange"), {{"Min", 50.0}, {"Max", 100.0}});
        // The new range has the highest PriceID, so MAX() finds it for its mark-up row. It must be
        // read before another range is added to the same table.
        const QVariant csr = db().value(QStringLiteral("SELECT MAX(PriceID) FROM tbinvPriceRange"));
        insertRow(QStringLiteral("tbInvPriceRangeRate"), {{"PriceID", csr}, {"RoomClassID", "1"}, {"RoomRateMarkUp", 10.0}, {"RoomRateMarkUp2", 20.0}});
        insertRow(QStringLiteral("tbinvPriceRangePH"), {{"Min", 0.0}, {"Max", 99.99}});
        const QVariant ph = db().value(QStringLiteral("SELECT MAX(PriceID) FROM tbinvPriceRangePH"));
        insertRow(QStringLiteral("tbInvPriceRangeRatePH"), {{"PriceID", ph}, {"RoomClassID", "1"}, {"RoomRateMarkUp", 50.0}, {"RoomRateMarkUp2", 0.0}});
    }
    // Prices are then worked out from the average cost, 100, and not from the list cost, so a
    // mark-up of 10 gives 110.
    modInventory::isListCost = false;
    struct Case {
        const char* location;
        bool ranges;          // switch 223
        const char* caption;
        QStringList prices;   // WARD, PRIVATE, ICU
        QStringList rates;    // Rate/Rate 2 of the ward
    };
    // Two mark-ups compound: the ward's 10 and 20 make 100 x 1.10 x 1.20 = 132, not 130. The CSR
    // range ends at exactly 100 and still applies, so its upper limit is included. The pharmacy
    // range ends at 99.99, so its mark-up of 50 is not used and the prices stay at cost with rates
    // of 0.
    const Case cases[] = {
        {"2", false, "CSR Rates", {"132.0000", "100.0000", "100.0000"}, {"10", "20"}},
        {"1", false, "Pharmacy Rates", {"110.0000", "120.0000", "100.0000"}, {"10", "0"}},
        {"1", true, "Pharmacy Rates", {"100.0000", "100.0000", "100.0000"}, {"0", "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.location) + (c.ranges ? " ranges" : ""));
        // The switch stays on once seeded, so the case with ranges has to come after the pharmacy
        // case without them.
        if (c.ranges) seedSwitch(QStringLiteral("223"), 1);
        auto w = open(c.location);
        ASSERT_TRUE(w);
        // In the last case location 1 already holds the 110 and 120 stored by the rebuild of the
        // case before. Only a real recalculation gives 100 for all three classes.
        w->cmdAuto->click();
        EXPECT_EQ(w->tabSocialize->tabText(0), QLatin1String(c.caption));
        ASSERT_EQ(w->grdRates->Rows(), 4);
        QStringList shown;
        for (int r = 1; r <= 3; ++r) {
            EXPECT_EQ(cell(w->grdRates, r, W::colPriceIn), cell(w->grdRates, r, W::colPriceOut));
            shown << cell(w->grdRates, r, W::colPriceIn);
        }
        EXPECT_EQ(shown, c.prices);
        EXPECT_EQ((QStringList{w->grdRates->TextMatrix(1, W::colRate), w->grdRates->TextMatrix(1, W::colRate2)}), c.rates);
        EXPECT_EQ(w->grdRates->TextMatrix(1, W::colAverageCost), QLocale().toString(100.0, 'f', 2));

        // The rebuild stores the same prices.
        {
            // The rebuild runs after the grid has been read, so the prices shown cannot have come
            // from its rows. It is told the kind of location and the use of ranges outright, and
            // these must match what the window found out for itself.
            db::Transaction t(db());
            RoomRateRebuild r;
            r.IsPharmacy = QLatin1String(c.location) == QLatin1String("1");
            r.PriceRanges = c.ranges;
            r.ItemID = QStringLiteral("1");
            r.LocationID = QLatin1String(c.location);
            r.UserID = QStringLiteral("TESTER");
            sp_Inv_RebuildRoomRates(db(), r);
            t.commit();
        }
        QStringList stored;
        for (const char* id : {"1", "2", "3"})
            stored << db().row(QStringLiteral("SELECT SellingPriceIn FROM tbInvSocialize WHERE LocationID = :l AND ItemID = '1' AND RoomClassID = :c"),
                               {{QStringLiteral("l"), QLatin1String(c.location)}, {QStringLiteral("c"), QLatin1String(id)}})
                          ->money(QStringLiteral("SellingPriceIn"))
                          .toString(4);
        EXPECT_EQ(stored, c.prices);
    }
}

TEST_F(SellingPricesWindowTest, UseCurrentCostWritesTheMasterOrTheLoadedCosts)
{
    seedSwitch(QStringLiteral("213"), 1);
    {
        const auto seed = seeding();
        // The master's 250 and 120 differ from the 200 and 90 on the ward's price row and from the
        // 100 on its HMO row, so each cost in a cell tells which record it came from.
        db().exec(QStringLiteral("UPDATE tbInvMaster SET ListCost = 250, AverageCost = 120 WHERE ItemID = '1'"));
        insertRow(QStringLiteral("tbInvSocialize_HMO"), {{"LocationID", "2"}, {"ItemID", "1"}, {"RoomClassID", "1"}, {"ListCost", 200.0},
                                                        {"AverageCost", 100.0}, {"HMORoomRate", 5.0}, {"SellingPriceIn", 105.0},
                                                        {"SellingPriceOut", 105.0}});
        db().exec(QStringLiteral("UPDATE tbInvLocation SET isPharmaPrice = 1 WHERE LocationID = '2'"));
        db().exec(QStringLiteral("UPDATE tbInvSocialize SET AverageCost = 90 WHERE LocationID = '2'"));
    }
    seedSwitch(QStringLiteral("223"), 1);
    struct Case {
        const char* site;
        bool hmoFollows;
    };
    // The checkbox changes the grids only and nothing is saved, so both cases start from the same
    // stored rows. They differ in the client name, which decides whether the HMO grid follows.
    for (const Case& c : {Case{"", true}, Case{"NUXE", false}}) {
        SCOPED_TRACE(c.site);
        modInventory::gstrClientName = QLatin1String(c.site);
        auto w = open("2");
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->tabSocialize->isTabVisible(1));
        EXPECT_EQ(w->txtListCost->text(), QStringLiteral("250")) << "a plain number";
        EXPECT_EQ(w->txtAverageCost->text(), QStringLiteral("120"));
        w->chkCurrent->click();
        for (int r : {1, 2}) {
            EXPECT_EQ(cell(w->grdRates, r, W::colListCost), QStringLiteral("250.0000"));
            EXPECT_EQ(cell(w->grdRates, r, W::colAverageCost), QStringLiteral("120.0000"));
            EXPECT_EQ(w->grdRates->TextMatrix(r, W::colListCost), QStringLiteral("250")) << "plain number text";
        }
        // The prices stay; a room class without a price keeps its zero.
        EXPECT_EQ(cell(w->grdRates, 1, W::colPriceIn), QStringLiteral("112.3456"));
        EXPECT_EQ(cell(w->grdRates, 2, W::colPriceIn), QStringLiteral("0.0000"));
        EXPECT_EQ(cell(w->grdHMORates, 1, W::hmoAverageCost), c.hmoFollows ? QStringLiteral("120.0000") : QStringLiteral("100.0000"));
        // Cleared: the costs of the first row loaded.
        w->chkCurrent->click();
        for (int r : {1, 2}) {
            EXPECT_EQ(cell(w->grdRates, r, W::colListCost), QStringLiteral("200.0000"));
            EXPECT_EQ(cell(w->grdRates, r, W::colAverageCost), QStringLiteral("90.0000"));
        }
        // Where the HMO grid follows, clearing the box gives it 90, the average cost of the first
        // row on the other tab, and not the 100 its own row was loaded with. Where it does not
        // follow, it has kept 100 throughout.
        EXPECT_EQ(cell(w->grdHMORates, 1, W::hmoAverageCost), c.hmoFollows ? QStringLiteral("90.0000") : QStringLiteral("100.0000"));
    }
    // The client name is shared by the whole program, so it is cleared for the tests that run
    // after this one.
    modInventory::gstrClientName.clear();
}

TEST_F(SellingPricesWindowTest, HMORatesBuiltEditedRecomputedAndSaved)
{
    seedSwitch(QStringLiteral("213"), 1);
    {
        const auto seed = seeding();
        insertRow(QStringLiteral("BUILD_FILE.TbCoRoomClass"), {{"RoomClassID", "3"}, {"RoomClass", "ICU"}});
    }
    modInventory::isListCost = false;
    auto w = open("1");
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->tabSocialize->isTabVisible(1));
    EXPECT_EQ(w->tabSocialize->tabText(1), QStringLiteral("HMO Rates"));
    ASSERT_EQ(w->grdHMORates->Rows(), 2);
    EXPECT_TRUE(w->grdHMORates->TextMatrix(1, W::hmoClassID).isEmpty());
    w->cmdSave_HMO->click();
    EXPECT_TRUE(ui.messages().isEmpty());

    // An empty grid: built in the database from the HMO mark-ups (none counts as 0), then shown.
    w->chkAllHMORates->click();
    // With no HMO rows to work on, ticking the box writes to the database at once, without Save:
    // one price row and one log entry for each of the three classes. The grid is then loaded from
    // them, at 105, 108 and 100 for mark-ups of 5, 8 and none on a cost of 100.
    EXPECT_EQ(count(QStringLiteral("tbInvSocialize_HMO"), QStringLiteral("LocationID = '1' AND ItemID = '1'")), 3);
    EXPECT_EQ(count(QStringLiteral("tbinvSocializePriceChangeLog_HMO"), QStringLiteral("UserID = 'TESTER'")), 3);
    ASSERT_EQ(w->grdHMORates->Rows(), 4);
    EXPECT_EQ(w->grdHMORates->TextMatrix(1, W::hmoRoomClass), QStringLiteral("WARD"));
    for (int col = W::hmoClassID; col <= W::hmoPriceOut; ++col) EXPECT_TRUE(w->grdHMORates->ColAlignment(col) & Qt::AlignLeft) << col;
    EXPECT_EQ(cell(w->grdHMORates, 1, W::hmoPriceIn), QStringLiteral("105.0000"));
    EXPECT_EQ(cell(w->grdHMORates, 2, W::hmoPriceOut), QStringLiteral("108.0000"));
    EXPECT_EQ(cell(w->grdHMORates, 3, W::hmoPriceIn), QStringLiteral("100.0000"));

    // Enter goes from IN to OUT of the row, then to IN of the next; past the last row it closes.
    type(*w, 1, W::hmoPriceIn, QStringLiteral("50.5"), true);
    ASSERT_TRUE(w->txtEntry_2->isVisible());
    EXPECT_EQ(w->grdHMORates->Row(), 1);
    EXPECT_EQ(w->grdHMORates->Col(), int(W::hmoPriceOut));
    typeInto(w->txtEntry_2, QStringLiteral("60"));
    EXPECT_EQ(w->grdHMORates->Row(), 2);
    EXPECT_EQ(w->grdHMORates->Col(), int(W::hmoPriceIn));
    EXPECT_EQ(cell(w->grdHMORates, 1, W::hmoPriceIn), QStringLiteral("50.5000"));
    EXPECT_EQ(cell(w->grdHMORates, 1, W::hmoPriceOut), QStringLiteral("60.0000"));
    type(*w, 3, W::hmoPriceOut, QStringLiteral("70"), true);
    EXPECT_FALSE(w->txtEntry_2->isVisible());

    // A filled grid: recomputed in the grid only, from the cells, to four decimals.
    w->grdHMORates->setCellValue(1, W::hmoAverageCost, QVariant::fromValue(Currency(10)));
    // The new cost and rate go straight into the cells, so the recalculation can only find them
    // there: 10 plus 15 per cent is 11.5, and 100 plus 12.345 per cent is 112.345.
    w->grdHMORates->setCellValue(1, W::hmoRate, 15.0);
    w->grdHMORates->setCellValue(2, W::hmoRate, 12.345);
    w->chkAllHMORates->click();   // cleared: nothing
    EXPECT_EQ(cell(w->grdHMORates, 1, W::hmoPriceIn), QStringLiteral("50.5000"));
    // Ticked again, now with a filled grid, the box replaces prices typed by hand as well: the
    // 50.5 of the ward and the 70 in the last row are gone. The log still holds 3 entries, since
    // nothing is written until Save.
    w->chkAllHMORates->click();
    EXPECT_EQ(cell(w->grdHMORates, 1, W::hmoPriceIn), QStringLiteral("11.5000"));
    EXPECT_EQ(cell(w->grdHMORates, 2, W::hmoPriceOut), QStringLiteral("112.3450"));
    // Nothing on the tab is formatted or rounded.
    EXPECT_EQ(w->grdHMORates->TextMatrix(2, W::hmoPriceOut), QStringLiteral("112.345"));
    EXPECT_EQ(w->grdHMORates->TextMatrix(2, W::hmoRate), QStringLiteral("12.345"));
    EXPECT_EQ(w->grdHMORates->TextMatrix(1, W::hmoPriceIn), QStringLiteral("11.5"));
    EXPECT_EQ(cell(w->grdHMORates, 3, W::hmoPriceOut), QStringLiteral("100.0000"));
    EXPECT_EQ(count(QStringLiteral("tbinvSocializePriceChangeLog_HMO")), 3);

    w->cmdSave_HMO->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("DONE."));
    const auto saved = db().row(QStringLiteral("SELECT AverageCost, HMORoomRate, SellingPriceIn, SellingPriceOut FROM tbInvSocialize_HMO "
                                               "WHERE LocationID = '1' AND ItemID = '1' AND RoomClassID = '1'"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->money(QStringLiteral("AverageCost")).toString(4), QStringLiteral("10.0000"));
    EXPECT_DOUBLE_EQ(saved->value(QStringLiteral("HMORoomRate")).toDouble(), 15.0);
    EXPECT_EQ(saved->money(QStringLiteral("SellingPriceOut")).toString(4), QStringLiteral("11.5000"));
    // Save logs all three rows, changed or not, on top of the three entries from the build: 6.
    EXPECT_EQ(count(QStringLiteral("tbinvSocializePriceChangeLog_HMO")), 6);
}

TEST_F(SellingPricesWindowTest, HMORatesStayEmptyAtACSRLocation)
{
    seedSwitch(QStringLiteral("213"), 1);
    insertRow(QStringLiteral("tbInvSocialize_HMO"), {{"LocationID", "2"}, {"ItemID", "1"}, {"RoomClassID", "1"}, {"SellingPriceIn", 1.0},
                                                    {"SellingPriceOut", 1.0}});
    auto w = open("2");
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->grdHMORates->TextMatrix(1, W::hmoClassID).isEmpty());
    w->chkAllHMORates->click();
    // The HMO row stored at this CSR location is not shown, so the grid counts as empty and
    // ticking the box starts a build. The build removes the old row and adds none in its place.
    EXPECT_EQ(count(QStringLiteral("tbInvSocialize_HMO")), 0);
    EXPECT_EQ(w->grdHMORates->Rows(), 2);
}

TEST_F(SellingPricesWindowTest, ASaveWhoseLogFailsChangesNothing)
{
    seedSwitch(QStringLiteral("213"), 1);
    insertRow(QStringLiteral("tbInvSocialize_HMO"), {{"LocationID", "1"}, {"ItemID", "1"}, {"RoomClassID", "1"}, {"ListCost", 200.0},
                                                    {"AverageCost", 100.0}, {"HMORoomRate", 5.0}, {"SellingPriceIn", 105.0},
                                                    {"SellingPriceOut", 105.0}});
    // Turns the price and log tables of both tabs into one text, in a fixed order, so that a
    // single comparison shows whether a failed save left anything behind in any of them.
    const auto tables = [this] {
        QString out;
        for (const char* t : {"tbInvSocialize", "tbInvSocialize_HMO", "tbinvSocializePriceChangeLog", "tbinvSocializePriceChangeLog_HMO"})
            for (const db::Row& r : db().rows(QStringLiteral("SELECT LocationID, RoomClassID, SellingPriceIn, SellingPriceOut FROM %1 "
                                                             "ORDER BY LocationID, RoomClassID")
                                                  .arg(QLatin1String(t))))
                out += QStringLiteral("%1|%2|%3|%4|%5\n").arg(QLatin1String(t), r.text(QStringLiteral("LocationID")), r.text(QStringLiteral("RoomClassID")),
                                                              r.money(QStringLiteral("SellingPriceIn")).toString(4),
                                                              r.money(QStringLiteral("SellingPriceOut")).toString(4));
        return out;
    };
    const QString before = tables();
    struct Case {
        const char* location;
        bool hmo;
        const char* log;
    };
    for (const Case& c : {Case{"2", false, "tbinvSocializePriceChangeLog"}, Case{"1", true, "tbinvSocializePriceChangeLog_HMO"}}) {
        SCOPED_TRACE(c.log);
        auto w = open(c.location);
        ASSERT_TRUE(w);
        // On the first tab row 2 is the private room, which has no stored row, so a save undone
        // only in part would leave a new one. On the HMO tab row 1 is the only stored row, and
        // there an overwritten price would show.
        const int row = c.hmo ? 1 : 2;
        type(*w, row, c.hmo ? int(W::hmoPriceIn) : int(W::colPriceIn), QStringLiteral("50"), c.hmo);
        type(*w, row, c.hmo ? int(W::hmoPriceOut) : int(W::colPriceOut), QStringLiteral("60"), c.hmo);
        {
            // The failure is tied to this object's lifetime. The block ends right after the click,
            // so the tables are read and the next case runs without it.
            FailingInsert failing(db(), QLatin1String(c.log));
            ui.clear();
            (c.hmo ? w->cmdSave_HMO : w->cmdSave)->click();
        }
        EXPECT_EQ(ui.last().title, QStringLiteral("Application Error"));
        EXPECT_EQ(tables(), before);
        // The window keeps what was typed.
        EXPECT_EQ(cell(c.hmo ? w->grdHMORates : w->grdRates, row, c.hmo ? int(W::hmoPriceOut) : int(W::colPriceOut)), QStringLiteral("60.0000"));
    }
}

} // namespace
