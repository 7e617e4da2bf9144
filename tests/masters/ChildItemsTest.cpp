// "Child Items": the further items a mother item converts into at a location, typed into the grid,
// deleted and saved as a clerk does it.
#include "masters/frmChildItems.h"
#include "PerLocationSupport.h"
#include "server/procs/masters/ChildItemProcs.h"

#include <QPushButton>

using namespace perloc;

namespace {

// Drives the child item window through its buttons and entry box, then compares the grid with the
// rows of tbinvChildItems. SetUp() seeds items, stock and stored children; a test then calls
// prepare(), load() and showActive(), types codes with enter(), and reads the grid with listed()
// and the table with stored(). The two views differ on purpose: a stored child whose item is
// inactive is missing from the grid but must survive a save. Saving also depends on the list being
// unchanged since the window loaded it.
class ChildItemsTest : public PerLocationTest {
protected:
    void SetUp() override
    {
        PerLocationTest::SetUp();
        // Held until SetUp() ends, so the inserts below all run while it is alive.
        const auto seed = seeding();
        struct Item {
            const char* id;
            const char* name;
            const char* desc;
            int status;
            bool atLocation;
        };
        // 1001 is the mother and 1002 the main child that prepare() sets. 1003 is a child from the
        // start, 1004 and 1007 are free to be added, 1005 has status 1 and so stays hidden, and
        // 1006 gets no stock at location 1.
        for (const Item& i : {Item{"1001", "PARACETAMOL 500MG", "BOX OF 100", 0, true}, Item{"1002", "PARACETAMOL 500MG", "TAB", 0, true},
                              Item{"1003", "PARACETAMOL 500MG", "STRIP OF 10", 0, true}, Item{"1004", "PARACETAMOL 500MG", "BLISTER", 0, true},
                              Item{"1005", "PARACETAMOL 250MG", "OLD PACK", 1, true}, Item{"1006", "GAUZE PAD", "4X4", 0, false},
                              Item{"1007", "PARACETAMOL 500MG", "BOTTLE", 0, true}}) {
            ItemSeed s{QLatin1String(i.id), QLatin1String(i.name), QLatin1String(i.desc)};
            s.status = i.status;
            s.packing = 10;
            seedItem(s);
            if (i.atLocation) seedStock(QStringLiteral("1"), s.id);
        }
        // 1005 is stored although the grid will not show it. The row at location 2 is there to
        // prove that a save at location 1 leaves other locations alone.
        for (const auto& [location, child] : {std::pair<const char*, const char*>{"1", "1003"}, {"1", "1005"}, {"2", "1004"}})
            insertRow(QStringLiteral("tbinvChildItems"), {{QStringLiteral("Locationid"), QLatin1String(location)},
                                                         {QStringLiteral("MotherItemId"), QStringLiteral("1001")},
                                                         {QStringLiteral("ChildItemID"), QLatin1String(child)}});
    }

    // Stands in for the opener and must run before load(). The main child 1002 is passed in here
    // and has no row in the table, yet the window counts it as already on the list.
    static void prepare(frmChildItems& w, const QString& mother = QStringLiteral("1001"))
    {
        w.LocationID = QStringLiteral("1");
        w.LocationName = QStringLiteral("MAIN PHARMACY");
        w.MotherItemID = mother;
        w.ChildItemID = QStringLiteral("1002");
        w.ChildItemDesc = QStringLiteral("PARACETAMOL 500MG(TAB)");
    }

    // Row 0 holds the headings, so reading starts at 1. A grid without children still has one
    // blank row, which comes out as "||" rather than as an empty list.
    static QStringList listed(const frmChildItems& w)
    {
        QStringList out;
        for (int r = 1; r < w.fgGrid->Rows(); ++r)
            out << (w.fgGrid->TextMatrix(r, 1) + QLatin1Char('|') + w.fgGrid->TextMatrix(r, 2) + QLatin1Char('|') + w.fgGrid->TextMatrix(r, 3));
        return out;
    }

    // Add brings up the entry box and Enter commits the code. The box must be hidden again and Add
    // usable before the next call, which the first test checks after each entry.
    static void enter(frmChildItems& w, const QString& code)
    {
        w.cmdAdd->click();
        EXPECT_TRUE(w.txtEntry->isVisible());
        QTest::keyClicks(w.txtEntry, code);
        QTest::keyClick(w.txtEntry, Qt::Key_Return);
    }

    // Reads the table directly, so hidden children such as 1005 appear here though listed() leaves
    // them out. The sort makes the comparison independent of the order of saving.
    QStringList stored(const QString& location = QStringLiteral("1"))
    {
        QStringList out;
        for (const db::Row& r : db().rows(QStringLiteral("SELECT ChildItemID FROM tbinvChildItems WHERE Locationid = :l AND MotherItemId = '1001' "
                                                         "ORDER BY ChildItemID"),
                                          {{QStringLiteral("l"), location}}))
            out << r.text(QStringLiteral("ChildItemID"));
        return out;
    }
};

TEST_F(ChildItemsTest, ChildrenAreTypedInCheckedAndSavedWithTheHiddenOnesKept)
{
    frmChildItems w;
    prepare(w);
    ASSERT_TRUE(w.load());
    ASSERT_TRUE(showActive(w));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Child Items"));
    EXPECT_EQ(w.txtItemID->text(), QStringLiteral("1001"));
    EXPECT_EQ(w.txtItemDesc->text(), QStringLiteral("PARACETAMOL 500MG BOX OF 100"));
    EXPECT_EQ(w.txtMainChildID->text(), QStringLiteral("1002"));
    EXPECT_EQ(w.txtMainChildDesc->text(), QStringLiteral("PARACETAMOL 500MG(TAB)"));
    // The child of an item inactive in the item master is not listed; a stored child shows its name
    // and description run together.
    EXPECT_EQ(listed(w), QStringList{QStringLiteral("1003|PARACETAMOL 500MGSTRIP OF 10|10")});

    struct Case {
        QString typed;
        QString message;    // "" when the row takes the item
        ui::Icon icon;
    };
    // If the lookup window opens during an entry it is dismissed at once, so no item can be picked
    // there and the modal cannot hold up the test.
    ui.onModal(QStringLiteral("frmItemLookup"), [](QDialog*) { return int(QDialog::Rejected); });
    const QList<Case> cases = {
        {"1004", "", ui::Icon::None},
        {"1001", "Mother item should not be equal to child item.", ui::Icon::Information},
        {"1002", "Item already in list!", ui::Icon::Exclamation},
        {"1003", "Item already in list!", ui::Icon::Exclamation},
        {"1006", "Item not found...", ui::Icon::None},   // not carried by the location
        {"10'07", "", ui::Icon::None},                    // the apostrophe goes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Cleared so that last() belongs to this entry; for an accepted code its text is expected
        // to be empty.
        ui.clear();
        enter(w, c.typed);
        EXPECT_EQ(ui.last().text, c.message);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(ui.last().icon, c.icon);
        }
        EXPECT_TRUE(w.cmdAdd->hasFocus());
        EXPECT_FALSE(w.txtEntry->isVisible());
    }
    // Refused entries leave their row free for the next one; a child entered shows its name alone.
    EXPECT_EQ(listed(w), (QStringList{"1003|PARACETAMOL 500MGSTRIP OF 10|10", "1004|PARACETAMOL 500MG|10", "1007|PARACETAMOL 500MG|10"}));

    // Exit writes nothing.
    frmChildItems other;
    prepare(other);
    ASSERT_TRUE(other.load());
    ASSERT_TRUE(showActive(other));
    // This second window takes 1007 in its own grid and leaves through Exit, while the first
    // window still holds its unsaved rows.
    enter(other, QStringLiteral("1007"));
    other.cmdExit->click();
    EXPECT_EQ(stored(), (QStringList{"1003", "1005"}));

    // The answer is queued before the click because the question is asked and answered inside
    // click().
    ui.answer(ui::Answer::Yes);
    w.cmdSave->click();
    EXPECT_EQ(ui.texts().mid(ui.texts().size() - 2), (QStringList{"Save changes?", "Done!"}));
    // 1004 and 1007 are new, and 1005 is still stored although it was not in the grid that was
    // saved.
    EXPECT_EQ(stored(), (QStringList{"1003", "1004", "1005", "1007"}));
    EXPECT_EQ(stored(QStringLiteral("2")), QStringList{QStringLiteral("1004")});
    EXPECT_EQ(w.result(), QDialog::Accepted);

    // A fresh load builds the descriptions from the item master, so 1004 now reads PARACETAMOL
    // 500MGBLISTER where the typed row showed the name alone.
    frmChildItems reopened;
    prepare(reopened);
    ASSERT_TRUE(reopened.load());
    EXPECT_EQ(listed(reopened),
              (QStringList{"1003|PARACETAMOL 500MGSTRIP OF 10|10", "1004|PARACETAMOL 500MGBLISTER|10", "1007|PARACETAMOL 500MGBOTTLE|10"}));
}

TEST_F(ChildItemsTest, ASaveOverAnotherWorkstationsChangeWritesNothingAndKeepsWhatWasTyped)
{
    frmChildItems w;
    prepare(w);
    ASSERT_TRUE(w.load());
    ASSERT_TRUE(showActive(w));

    // Another workstation adds a child to the same list meanwhile.
    const std::unique_ptr<db::Connection> workstation = testsupport::secondConnection();
    {
        // Saves 1003 and 1004 over a list of 1003, on its own connection. Both lists leave out the
        // hidden 1005, and it is still stored afterwards. The commit has to come before the first
        // window saves, or that window would have no finished change to run into.
        db::Transaction t(*workstation);
        sp_Inv_SaveChildItems(*workstation, QStringLiteral("1"), QStringLiteral("1001"), {QStringLiteral("1003"), QStringLiteral("1004")},
                              {QStringLiteral("1003")});
        t.commit();
    }
    enter(w, QStringLiteral("1007"));
    ui.clear();
    ui.answer(ui::Answer::Yes);
    w.cmdSave->click();
    EXPECT_EQ(ui.texts(), (QStringList{QStringLiteral("Save changes?"),
                                       QStringLiteral("This child item list was changed on another workstation. Nothing was saved; open it "
                                                      "again to see the change.")}));
    EXPECT_EQ(stored(), (QStringList{"1003", "1004", "1005"}));
    // The refused save leaves the window open with two rows, the 1003 it loaded and the 1007
    // typed, so the clerk can still see what was entered.
    EXPECT_FALSE(w.isUnloaded());
    EXPECT_EQ(listed(w).size(), 2);
    EXPECT_TRUE(listed(w).last().startsWith(QStringLiteral("1007|")));

    // Opened again it shows the other's child, and the save adds this one beside it.
    frmChildItems again;
    prepare(again);
    ASSERT_TRUE(again.load());
    ASSERT_TRUE(showActive(again));
    // The rows are 1003 and the other workstation's 1004. This window starts from the current
    // list, so its save meets no conflict.
    EXPECT_EQ(listed(again).size(), 2);
    enter(again, QStringLiteral("1007"));
    ui.answer(ui::Answer::Yes);
    again.cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Done!"));
    EXPECT_EQ(stored(), (QStringList{"1003", "1004", "1005", "1007"}));
}

TEST_F(ChildItemsTest, DeletedChildrenGoWhenSavedAndAnEmptyListNeedsStoredChildren)
{
    frmChildItems w;
    prepare(w);
    ASSERT_TRUE(w.load());
    ASSERT_TRUE(showActive(w));
    enter(w, QStringLiteral("1004"));
    // Row 1 is 1003, the first row below the headings. Answering No must leave both rows in place.
    w.fgGrid->setRow(1);
    ui.answer(ui::Answer::No);
    w.cmdDelete->click();
    EXPECT_EQ(listed(w).size(), 2);
    ui.answer(ui::Answer::Yes);
    w.cmdDelete->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Delete item?"));
    // 1004 has moved up into row 1 and is the current row, so the next delete takes it without
    // another setRow().
    EXPECT_EQ(listed(w), QStringList{QStringLiteral("1004|PARACETAMOL 500MG|10")});
    ui.answer(ui::Answer::Yes);
    w.cmdDelete->click();
    // Deleting the last child blanks its row instead of removing it.
    EXPECT_EQ(listed(w), QStringList{QStringLiteral("||")});
    // An empty row: nothing to delete, nothing asked.
    ui.clear();
    w.cmdDelete->click();
    EXPECT_TRUE(ui.messages().isEmpty());

    // The last child shown can be removed; the hidden one stays.
    ui.answer(ui::Answer::No);
    // The grid is empty, but 1003 is still stored, so the window offers to save. Deletions touch
    // the grid alone until then: after No the table still has both children, after Yes just the
    // hidden one.
    w.cmdSave->click();
    EXPECT_EQ(stored(), (QStringList{"1003", "1005"}));
    ui.answer(ui::Answer::Yes);
    w.cmdSave->click();
    EXPECT_EQ(stored(), QStringList{QStringLiteral("1005")});

    // A mother without stored children saves no empty list.
    frmChildItems none;
    // 1007 has no rows as a mother, so there is nothing that saving an empty grid could remove.
    // The message comes in place of the "Save changes?" question, not after it.
    prepare(none, QStringLiteral("1007"));
    ASSERT_TRUE(none.load());
    ui.clear();
    none.cmdSave->click();
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("No items on the list.")});
    EXPECT_EQ(count(QStringLiteral("tbinvChildItems"), QStringLiteral("MotherItemId = '1007'")), 0);
}

} // namespace
