// Random count lists: twenty distinct active items of numeric codes, drugs or supplies; the list
// saved under the next number in one transaction, shown again with its counts until printed; the
// counts typed into the marked row; an empty draw; and two workstations numbering lists at once.
#include "StockCardFixture.h"
#include "server/procs/stock/StockCardProcs.h"
#include "stock/stockcard/frmRandomPhysicalCountList.h"
#include "support/TestDatabase.h"

#include <atomic>
#include <thread>

using namespace stockcardtest;

namespace {

// Runs the random count list from draw to print against a seeded database, both through the
// procedures and through the form's own grid and buttons. The seeded items fix what a draw may
// return, so the tests can check exact codes and row counts although the drug draw is random. Form
// instances share nothing but the rows of tbInvPhysicalCountHistory: a saved list stays there
// unprinted and is what the next form shows, and only once it is printed does an opening draw
// again. The last test leaves the form out and saves from two connections at once, to check the
// numbering.
class RandomCountListTest : public StockCardTest {
protected:
    // Drugs 2001..2025 (carried at two locations), supplies 3001..3003, and items that never come.
    void seedItems()
    {
        const auto seed = seeding();
        // Twenty-five drugs are more than a list holds, so the draw has to choose and stop at
        // twenty; the three supplies below are fewer, so that draw must return them all.
        for (int i = 1; i <= 25; ++i) {
            perloc::ItemSeed s{QString::number(2000 + i), QStringLiteral("DRUG %1").arg(i, 2, 10, QLatin1Char('0'))};
            s.extra = {{QStringLiteral("MedicareType"), QStringLiteral("2")}, {QStringLiteral("MedicareCategory"), QStringLiteral("A")}};
            seedItem(s);
            seedStock(QStringLiteral("1"), s.id, {{QStringLiteral("OnHand"), 5}});
            // The second stock row makes a drug's total 5 + 1 = 6. A draw that took stock rows
            // singly would show 5 or 1, or the same code twice.
            seedStock(QStringLiteral("2"), s.id, {{QStringLiteral("OnHand"), 1}});
        }
        for (int i = 1; i <= 3; ++i) {
            perloc::ItemSeed s{QString::number(3000 + i), QStringLiteral("SUPPLY %1").arg(i)};
            s.cls = QStringLiteral("3");
            s.extra = {{QStringLiteral("MedicareType"), QStringLiteral("1")}, {QStringLiteral("MedicareCategory"), QStringLiteral("B")}};
            seedItem(s);
            seedStock(QStringLiteral("1"), s.id, {{QStringLiteral("OnHand"), 7}});
        }
        // Same class, type and category as the supplies that are drawn, so it is the code, not
        // being a number, that must keep this item out.
        perloc::ItemSeed lettered{QStringLiteral("S-1"), QStringLiteral("LETTERED SUPPLY")};
        lettered.cls = QStringLiteral("3");
        lettered.extra = {{QStringLiteral("MedicareType"), QStringLiteral("1")}, {QStringLiteral("MedicareCategory"), QStringLiteral("B")}};
        seedItem(lettered);
        seedStock(QStringLiteral("1"), QStringLiteral("S-1"));
        perloc::ItemSeed inactive{QStringLiteral("3009"), QStringLiteral("INACTIVE SUPPLY")};
        inactive.cls = QStringLiteral("3");
        inactive.extra = lettered.extra;
        seedItem(inactive);
        // The status that rules this item out is set on its stock row; the code is numeric and the
        // classification matches 3001..3003.
        seedStock(QStringLiteral("1"), QStringLiteral("3009"), {{QStringLiteral("ItemStatus"), 1}});
    }

    static bool open(frmRandomPhysicalCountList& w, int listType)
    {
        // Must be set before load(), which chooses between drugs and supplies by it. load() may
        // change it: when an unprinted list is waiting, that list's kind replaces the one asked
        // for. An empty draw still counts as loaded, so this returns true for it.
        w.ListType = listType;
        return w.load() && showActive(w);
    }
};

TEST_F(RandomCountListTest, TheDrawTakesTwentyDistinctActiveItemsOfTheKind)
{
    seedItems();
    const db::Rows drugs = countlist::sp_Inv_DrawCountList(db(), 0);
    ASSERT_EQ(drugs.size(), 20);
    QSet<QString> codes;
    for (const db::Row& r : drugs) {
        codes.insert(r.text(QStringLiteral("ItemID")));
        EXPECT_TRUE(r.text(QStringLiteral("ItemName")).startsWith(QStringLiteral("DRUG")));
        EXPECT_EQ(r.number(QStringLiteral("OnHand")), 6);   // over both locations
    }
    // Twenty rows alone would not prove twenty items; a repeated code would leave the set smaller
    // than the list.
    EXPECT_EQ(codes.size(), 20);
    QStringList supplies;
    for (const db::Row& r : countlist::sp_Inv_DrawCountList(db(), 1)) supplies << r.text(QStringLiteral("ItemID"));
    // Compared as a list without sorting, so the draw must also return its items in code order.
    EXPECT_EQ(supplies, (QStringList{QStringLiteral("3001"), QStringLiteral("3002"), QStringLiteral("3003")}));
}

// What the draw compares (classification, Medicare type and category, the stock row's status) is
// compared as stored: an empty text is a value like any other, and a row with nothing (NULL) in a
// compared column is drawn for neither kind.
TEST_F(RandomCountListTest, ItemsWithNothingInAComparedColumnAreDrawnForNeitherKind)
{
    // An invalid QVariant is written as NULL, while "" in the table below is stored as an empty
    // text; the cases turn on that difference.
    const QVariant none;
    const struct {
        const char* id;
        QVariant cls, type, category, status;
        bool drug, supply;
    } items[] = {
        {"4001", "1", "2", "A", 0, true, false},
        {"4002", "2", "2", "", 0, true, false},
        {"4003", "1", "2", none, 0, false, false},    // a drug of type 2 without a category
        {"4004", "2", none, "A", 0, false, false},
        {"4005", "1", "2", "A", none, false, false},  // a stock row without a status
        {"4006", none, "2", "A", 0, false, false},
        {"5001", "3", "1", "B", 0, false, true},
        {"5002", "3", "", "B", 0, false, true},        // an empty type is not type 2
        {"5003", "3", none, "B", 0, false, false},
        {"5004", "3", "1", none, 0, false, false},
        {"5005", "3", "1", "", 0, false, false},       // an empty category is the drugs'
        {"5006", "3", "1", "B", none, false, false},
        {"5007", none, "1", "B", 0, false, false},
    };
    // Filled in table order, which is code order, to match the order of the draw. Two items of
    // each kind are expected, far below twenty, so chance plays no part in the result.
    QStringList drugs, supplies;
    {
        const auto seed = seeding();
        for (const auto& i : items) {
            perloc::ItemSeed s{QLatin1String(i.id), QStringLiteral("ITEM ") + QLatin1String(i.id)};
            s.extra = {{QStringLiteral("MedicareType"), i.type}, {QStringLiteral("MedicareCategory"), i.category}};
            seedItem(s);
            // Overwrites the class that seedItem stored, so that the rows with none really hold
            // NULL there.
            db().exec(QStringLiteral("UPDATE tbInvMaster SET ItemClassificationID = :c WHERE ItemID = :i"),
                      {{QStringLiteral("c"), i.cls}, {QStringLiteral("i"), QLatin1String(i.id)}});
            seedStock(QStringLiteral("1"), QLatin1String(i.id), {{QStringLiteral("OnHand"), 3}, {QStringLiteral("ItemStatus"), i.status}});
            if (i.drug) drugs << QLatin1String(i.id);
            if (i.supply) supplies << QLatin1String(i.id);
        }
    }
    const auto drawn = [&](int listType) {
        QStringList out;
        for (const db::Row& r : countlist::sp_Inv_DrawCountList(db(), listType)) out << r.text(QStringLiteral("ItemID"));
        return out;
    };
    EXPECT_EQ(drawn(0), drugs);
    EXPECT_EQ(drawn(1), supplies);
}

// Each block destroys its form before the next opens, so whatever the next one shows has come from
// the database.
TEST_F(RandomCountListTest, ASavedListComesBackWithItsCountsUntilPrinted)
{
    seedItems();
    {
        frmRandomPhysicalCountList w;
        ASSERT_TRUE(open(w, 1));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Random Suppplies Physical Count List"));
        // The heading row plus the three supplies.
        ASSERT_EQ(w.grdItemList->Rows(), 4);
        EXPECT_EQ(w.markedRow(), 1);   // the first item is marked from the start
        // Digits go to the marked row, the first replacing the 0; at most nine; Backspace.
        QTest::keyClicks(w.grdItemList, QStringLiteral("12x"));
        // The x is ignored: only digits reach the count.
        EXPECT_EQ(w.grdItemList->TextMatrix(1, 4), QStringLiteral("12"));
        w.grdItemList->setRow(3);
        // The handler is called directly in place of a mouse click, to move the mark to the row
        // just selected.
        w.grdItemList_Click();
        QTest::keyClicks(w.grdItemList, QStringLiteral("12345678901"));
        // Eleven digits were typed; the tenth and eleventh are dropped, not rolled in.
        EXPECT_EQ(w.grdItemList->TextMatrix(3, 4), QStringLiteral("123456789"));
        QTest::keyClick(w.grdItemList, Qt::Key_Backspace);
        EXPECT_EQ(w.grdItemList->TextMatrix(3, 4), QStringLiteral("12345678"));
        w.cmdSave->click();
        EXPECT_TRUE(w.isUnloaded());
    }
    // The first list in an empty table gets number 0, and a plain save leaves it unprinted.
    EXPECT_EQ(count(QStringLiteral("tbInvPhysicalCountHistory"), QStringLiteral("TransNum = 0 AND IsPrinted = 0 AND ListType = 1")), 3);
    {
        // The drugs entry shows the supplies list waiting, with its counts.
        frmRandomPhysicalCountList w;
        ASSERT_TRUE(open(w, 0));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Saved List - (0)"));
        // Opened for drugs (0), but the waiting list decides the kind.
        EXPECT_EQ(w.ListType, 1);
        EXPECT_FALSE(w.cmdSave->isEnabled());
        EXPECT_EQ(w.grdItemList->TextMatrix(1, 4), QStringLiteral("12"));
        EXPECT_EQ(w.grdItemList->TextMatrix(3, 4), QStringLiteral("12345678"));
        w.grdItemList->setRow(2);
        w.grdItemList_Click();
        QTest::keyClicks(w.grdItemList, QStringLiteral("4"));
        w.cmdSavePrint->click();
        EXPECT_TRUE(w.isUnloaded());
    }
    EXPECT_EQ(count(QStringLiteral("tbInvPhysicalCountHistory"), QStringLiteral("IsPrinted = 1")), 3);
    // Row 2 holds item 3002; its count was typed after the first save, so printing must store the
    // counts as well as mark the rows.
    EXPECT_EQ(db().value(QStringLiteral("SELECT PhysicalCount FROM tbInvPhysicalCountHistory WHERE ItemID = '3002'")).toDouble(), 4);
    {
        // Printed: the next opening draws anew.
        frmRandomPhysicalCountList w;
        ASSERT_TRUE(open(w, 0));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Random Drugs Physical Count List"));
        EXPECT_TRUE(w.cmdSave->isEnabled());
        w.cmdSave->click();
    }
    // The next number after list 0, with a full list of twenty drugs.
    EXPECT_EQ(count(QStringLiteral("tbInvPhysicalCountHistory"), QStringLiteral("TransNum = 1")), 20);
}

// Closing over typed counts asks "Save changes?": Yes keeps them as the list's own buttons do (a
// drawn list saved with them, a saved list's counts stored with its print), No drops them, Cancel
// stays; by Exit, the close box and Ctrl+F4 alike. Untouched, the window closes unasked.
TEST_F(RandomCountListTest, ClosingOverTypedCountsAsksSaveChanges)
{
    seedItems();
    enum How { ExitButton, CloseBox, CtrlF4 };
    const QString save = QStringLiteral("Save changes?");
    const struct {
        const char* name;
        bool savedList;   // the list was saved before this opening
        const char* typed;
        How how;
        QList<ui::Answer> answers;
        QStringList asked;
        bool closed;
        const char* stored;   // the lists' rows afterwards: number, printed, count of item 3001
    } cases[] = {
        {"drawn, untouched, Exit", false, nullptr, ExitButton, {}, {}, true, ""},
        {"drawn, typed, Exit, Cancel", false, "7", ExitButton, {ui::Answer::Cancel}, {save}, false, ""},
        {"drawn, typed, close box, No", false, "7", CloseBox, {ui::Answer::No}, {save}, true, ""},
        {"drawn, typed, Ctrl+F4, Yes", false, "7", CtrlF4, {ui::Answer::Yes}, {save}, true, "0/0/7"},
        {"saved, untouched, close box", true, nullptr, CloseBox, {}, {}, true, "0/0/0"},
        {"saved, typed, Exit, No", true, "9", ExitButton, {ui::Answer::No}, {save}, true, "0/0/0"},
        {"saved, typed, close box, Yes", true, "9", CloseBox, {ui::Answer::Yes}, {save}, true, "0/1/9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            const auto seed = seeding();
            // An unprinted list left by the case before would be shown in place of a new draw, and
            // the numbers would not start at 0 again.
            db().exec(QStringLiteral("DELETE FROM tbInvPhysicalCountHistory"));
        }
        if (c.savedList) {
            frmRandomPhysicalCountList first;
            ASSERT_TRUE(open(first, 1));
            first.cmdSave->click();
            ASSERT_TRUE(first.isUnloaded());
        }
        frmRandomPhysicalCountList w;
        ASSERT_TRUE(open(w, 1));
        // The typed digit goes to row 1, and the stored row is later looked up by this code, so
        // the two must be the same item.
        ASSERT_EQ(w.grdItemList->TextMatrix(1, 0), QStringLiteral("3001"));
        if (c.typed) QTest::keyClicks(w.grdItemList, QLatin1String(c.typed));
        // Drops the messages of the openings above, so that the texts compared below come from
        // this closing alone. The answers are queued beforehand because the question is asked
        // while the window closes.
        ui.clear();
        for (ui::Answer a : c.answers) ui.answer(a);
        switch (c.how) {
        case ExitButton: w.cmdExit->click(); break;
        case CloseBox: w.close(); break;
        case CtrlF4: QTest::keyClick(w.grdItemList, Qt::Key_F4, Qt::ControlModifier); break;
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(ui.texts(), c.asked);
        EXPECT_EQ(w.isUnloaded(), c.closed);
        const auto row = db().row(QStringLiteral("SELECT TransNum, IsPrinted, PhysicalCount FROM tbInvPhysicalCountHistory WHERE ItemID = '3001'"));
        // "0/1/9" reads as list 0, printed, nine counted. When the drawn list was never saved
        // there is no row, and the null string equals the expected "".
        EXPECT_EQ(row ? QStringLiteral("%1/%2/%3")
                            .arg(row->integer(QStringLiteral("TransNum")))
                            .arg(row->integer(QStringLiteral("IsPrinted")))
                            .arg(row->number(QStringLiteral("PhysicalCount")))
                      : QString(),
                  QLatin1String(c.stored));
        if (!c.closed) {
            EXPECT_EQ(w.grdItemList->TextMatrix(1, 4), QLatin1String(c.typed));   // the count kept
        }
    }
}

TEST_F(RandomCountListTest, AnEmptyDrawSavesNothing)
{
    // Nothing is seeded here, so the draw finds no item at all.
    frmRandomPhysicalCountList w;
    ASSERT_TRUE(open(w, 1));
    EXPECT_EQ(ui.last().text, QStringLiteral("No items to count."));
    EXPECT_FALSE(w.cmdSave->isEnabled());
    EXPECT_FALSE(w.cmdSavePrint->isEnabled());
    QTest::keyClicks(w.grdItemList, QStringLiteral("5"));
    // With only the heading row in the grid, a typed digit must not land in the heading.
    EXPECT_EQ(w.grdItemList->TextMatrix(0, 4).trimmed(), QStringLiteral("Physical Count"));
    EXPECT_EQ(count(QStringLiteral("tbInvPhysicalCountHistory")), 0);
}

TEST_F(RandomCountListTest, TwoWorkstationsSavingAtOnceGetTwoNumbers)
{
    if (!testsupport::usingPostgres()) GTEST_SKIP() << "two workstations: PostgreSQL";
    const db::ConnectionInfo info = testsupport::currentDatabaseInfo();
    constexpr int kLists = 10;
    std::atomic<int> ready{0};
    // Each thread writes only its own slot, and the slots are read after both joins, so no lock is
    // needed.
    QString failures[2];
    auto workstation = [&](int n) {
        try {
            db::Connection c(info);
            c.open();
            ++ready;
            while (ready.load() < 2) std::this_thread::yield();
            for (int i = 0; i < kLists; ++i) {
                countlist::Line l;
                l.item = QString::number(1001 + n);
                l.name = QStringLiteral("ITEM");
                // One transaction for each list, so the two connections compete for the next
                // number at every turn instead of once.
                db::Transaction t(c);
                countlist::saveCountList(c, n, {l});
                t.commit();
            }
        } catch (const std::exception& e) {
            // An exception that left the thread function would end the whole program, so it is
            // kept as text and checked after the join.
            failures[n] = QString::fromLocal8Bit(e.what());
        }
    };
    std::thread a(workstation, 0), b(workstation, 1);
    a.join();
    b.join();
    EXPECT_EQ(failures[0], QString());
    EXPECT_EQ(failures[1], QString());
    EXPECT_EQ(db().value(QStringLiteral("SELECT COUNT(DISTINCT TransNum) FROM tbInvPhysicalCountHistory")).toInt(), 2 * kLists);
    // Twenty different numbers with 19 as the highest: together the two checks show 0..19 given
    // out with no repeat and no gap.
    EXPECT_EQ(db().value(QStringLiteral("SELECT MAX(TransNum) FROM tbInvPhysicalCountHistory")).toInt(), 2 * kLists - 1);
}

} // namespace
