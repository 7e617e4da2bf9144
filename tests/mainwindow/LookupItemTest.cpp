/*
 * Checks the item lookup window, frmItemLookup, both opened directly and through
 * records::lookItemUp. The fixture sets up items that differ in name, status, supplier,
 * classification and stock at location 1, and open() sets the filters and loads a window, which
 * runs its search. A single match is marked exact and its code replaces the search text. The
 * chosen code is handed back in the global gvarLookupResult, which the tests read once the window
 * is done. A cancelled read, the keys and a search the database refuses are covered as well.
 */
#include "AppError.h"
#include "mainwindow/frmItemLookup.h"
#include "records/Lookup.h"
#include "startup/modInventory.h"
#include "support/Fixture.h"
#include "ui/FlexGrid.h"

#include <QApplication>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

using namespace modInventory;
using testsupport::DbTest;

namespace {

class LookupItemTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        insertRow(QStringLiteral("tbInvSupplier"), {{"SupplierID", "4"}, {"SupplierName", "MEDI"}});
        insertRow(QStringLiteral("tbInvClassification"), {{"ItemClassificationID", "9"}, {"ItemClassificationName", "PACKAGE"}});
        insertRow(QStringLiteral("tbForGeneric"), {{"GenericID", "12"}, {"GenericName", "AMOXICILLIN"}});
        // The one item with a supplier, a generic and a packing; the supplier filter and the names
        // read from other tables are checked against it.
        item("100", "AMOXICILLIN", "500MG CAPSULE", {{"SupplierID", "4"}, {"GenericID", "12"}, {"Packing", 100}});
        item("101", "AMOXICILLIN", "250MG CAPSULE");
        item("102", "CO-AMOXICLAV", "625MG TABLET");
        // The one item with a classification, 9 PACKAGE. The kit filter is expected to find it and
        // nothing else.
        item("103", "AMOXICILLIN KIT", "", {{"ItemClassificationID", "9"}});
        // Inactive in the item master, so AMOX must not list it although the name contains the
        // text.
        item("104", "AMOXIL OLD", "", {{"ItemStatus", 1}});
        // Items 105 to 107 hold a percent sign, an underscore and an apostrophe. These have a
        // meaning of their own in SQL, so a text not taken literally would give a wrong list or an
        // error.
        item("105", "100% ALCOHOL", "");
        item("106", "SODIUM_CHLORIDE", "");
        item("107", "O'BRIEN'S SALVE", "");
        item("108", "GAUZE", "");
        // Items 104, 106 and 107 get no row at location 1 and 102 gets an inactive one next, so a
        // search there can list five of the nine items.
        for (const char* id : {"100", "101", "103", "105", "108"}) insertRow(QStringLiteral("tbInvent"), {{"LocationID", "1"}, {"ItemID", id}});
        insertRow(QStringLiteral("tbInvent"), {{"LocationID", "1"}, {"ItemID", "102"}, {"ItemStatus", 1}});   // inactive there
    }
    void item(const char* id, const char* name, const char* desc, const QVariantMap& more = {})
    {
        QVariantMap row{{"ItemID", id}, {"ItemName", name}, {"ItemDesc", desc}};
        // Values in more replace the basic ones of the same name, since inserting a map overwrites
        // the keys already there.
        row.insert(more);
        insertRow(QStringLiteral("tbInvMaster"), row);
    }
    // A lookup loaded as a record loads it: unseen, its search run.
    std::unique_ptr<frmItemLookup> open(const QString& text, const QString& location = QString(), const QString& supplier = QString(),
                                        bool kits = false)
    {
        auto w = std::make_unique<frmItemLookup>();
        w->setActiveConnection(db());
        // Without a location the name is left empty too, so the two filters never disagree.
        w->setLocationName(location.isEmpty() ? QString() : QStringLiteral("MAIN WAREHOUSE"));
        w->setLocationID(location);
        w->setSearchString(text);
        w->setSupplierID(supplier);
        w->setIsKit(kits);
        // The search runs inside load, so the filters must be set by now.
        EXPECT_TRUE(w->load());
        return w;
    }
    static QStringList codes(const frmItemLookup& w)
    {
        QStringList out;
        // The code is in column 0 here, while frmLookup has it in the second column.
        for (int r = 1; r < w.grdItemList->Rows(); ++r)
            if (!w.grdItemList->TextMatrix(r, 0).isEmpty()) out << w.grdItemList->TextMatrix(r, 0);
        return out;
    }
};

TEST_F(LookupItemTest, TheUnfilteredListAtALocation)
{
    // An empty text puts no condition on the name, so the location alone decides what is listed.
    const auto w = open(QString(), QStringLiteral("1"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Product Search"));
    EXPECT_EQ(w->txtLocation->text(), QStringLiteral("MAIN WAREHOUSE"));
    // Active there and in the item master, by name and description.
    EXPECT_EQ(codes(*w), (QStringList{"105", "101", "100", "103", "108"}));
    EXPECT_FALSE(w->blnExactMatch());
    EXPECT_TRUE(w->cmdOptions[1]->isEnabled());
    const QStringList captions{"Code", "Product Name", "Generic", "Description", "Supplier", "Status", "Packing", "ItemClassificationName"};
    for (int c = 0; c < captions.size(); ++c) EXPECT_EQ(w->grdItemList->TextMatrix(0, c), captions[c]);
    // Row 3 is item 100: its name equals that of 101, and 250MG sorts before 500MG. It is the row
    // with a generic and a supplier to show.
    EXPECT_EQ(w->grdItemList->TextMatrix(3, 2), QStringLiteral("AMOXICILLIN"));
    EXPECT_EQ(w->grdItemList->TextMatrix(3, 4), QStringLiteral("MEDI"));
    EXPECT_EQ(w->grdItemList->TextMatrix(3, 5), QStringLiteral("Active"));
    EXPECT_EQ(w->grdItemList->ColWidth(1), ui::FlexGrid::twips(3000));
    EXPECT_TRUE(ui.messages().isEmpty());
}

// Every item of a large store is read in chunks with progress: a cancelled read finds nothing
// (never part of the list), and searching again lists every item as before.
TEST_F(LookupItemTest, ACancelledReadFindsNothingAndTheNextSearchListsEveryItem)
{
    // The chunk size is a static shared by every connection, so the guard puts it back however the
    // test ends, the early return of a failing ASSERT included.
    const int chunkRows = db::Connection::readChunkRows;
    const auto restore = qScopeGuard([&] { db::Connection::readChunkRows = chunkRows; });
    // With two rows to a chunk the five items take more than one read, which leaves a point at
    // which to cancel.
    db::Connection::readChunkRows = 2;
    const QStringList every{"105", "101", "100", "103", "108"};
    // Cancels at the first report of progress, when 2 of the 5 items have been read. Those two
    // must not appear in the list.
    ui.cancelProgressAfter(1);
    const auto w = open(QString(), QStringLiteral("1"));
    ASSERT_EQ(ui.progressShown().size(), 1);
    EXPECT_EQ(ui.progressShown().first().what, QStringLiteral("the items"));
    EXPECT_EQ(ui.progressShown().first().read, 2);
    EXPECT_TRUE(ui.progressShown().first().cancelled);
    EXPECT_TRUE(codes(*w).isEmpty());
    EXPECT_FALSE(w->grdItemList->isEnabled());
    EXPECT_FALSE(w->cmdOptions[1]->isEnabled());
    EXPECT_FALSE(w->blnExactMatch());
    // The cancel was used up by the first read, so this search runs to its end and its last report
    // counts 5 items.
    w->cmdSearch->click();
    EXPECT_EQ(codes(*w), every);
    EXPECT_EQ(ui.progressShown().last().read, every.size());
    EXPECT_FALSE(ui.progressShown().last().cancelled);
    EXPECT_TRUE(w->cmdOptions[1]->isEnabled());
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(LookupItemTest, SearchTexts)
{
    // The found codes stand in list order, by name and then description: AMOX gives 101 (250MG),
    // 100 (500MG), 103, and then 102, whose name starts with CO-. Digits alone are compared with
    // the whole code, so 10 finds nothing although the nine codes start with it. One more
    // character, as in 100%, makes it a search of the names.
    const struct { const char* text; const char* location; QStringList found; } cases[] = {
        {"AMOX", "", {"101", "100", "103", "102"}},
        {"  amox ", "", {"101", "100", "103", "102"}},   // a contains-search, case and blanks ignored
        {"AMOX", "1", {"101", "100", "103"}},
        {"100", "", {"100"}},                            // digits: the code exactly
        {" 100 ", "1", {"100"}},
        {"10", "", {}},
        {"C100", "", {}},                                // letters: the names
        {"100%", "", {"105"}},                           // wildcards match themselves
        {"%", "", {"105"}},
        {"_", "", {"106"}},
        {"O'BRIEN", "", {"107"}},                        // an apostrophe is a plain letter
        {"99999999999999999999999", "", {}},
        {"", "2", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto w = open(QLatin1String(c.text), QLatin1String(c.location));
        EXPECT_EQ(codes(*w), c.found);
        // One row counts as exact however it was found: O'BRIEN matches item 107 by its name, and
        // the search text then becomes 107.
        EXPECT_EQ(w->blnExactMatch(), c.found.size() == 1);
        if (c.found.size() == 1) {
            EXPECT_EQ(w->SearchString(), c.found.first());
        }
        // With nothing found both the list and SELECT must be off, so there is no empty row to
        // choose.
        EXPECT_EQ(w->grdItemList->isEnabled(), !c.found.isEmpty());
        EXPECT_EQ(w->cmdOptions[1]->isEnabled(), !c.found.isEmpty());
    }
    // A text of 300 letters, longer than any seeded name, must be an ordinary search without a
    // match and raise no message.
    const auto w = open(QString(300, QLatin1Char('A')));
    EXPECT_TRUE(codes(*w).isEmpty());
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(LookupItemTest, SupplierAndKitFiltersLastOneOpening)
{
    // AMOX alone finds four items; supplier 4 narrows them to item 100, and the kit filter below
    // to item 103.
    EXPECT_EQ(codes(*open(QStringLiteral("AMOX"), QString(), QStringLiteral("4"))), QStringList{"100"});
    EXPECT_EQ(codes(*open(QStringLiteral("AMOX"), QString(), QString(), true)), QStringList{"103"});
    // Through the protocol: the only match is taken unseen; the next opening has no filter.
    records::ItemLookupRequest kits;
    kits.searchString = QStringLiteral("AMOX");
    kits.isKit = true;
    // The code comes back twice, as the return value and in the global, and both are checked.
    EXPECT_EQ(records::lookItemUp(kits), QStringLiteral("103"));
    EXPECT_EQ(gvarLookupResult.toString(), QStringLiteral("103"));
    // Registered only now, for the second request: it has four matches, so the window must be
    // shown for a choice.
    ui.onModal(QStringLiteral("frmItemLookup"), [](QDialog* d) {
        auto* w = qobject_cast<frmItemLookup*>(d);
        // Five rows are the heading and four items. A kit filter still in force would have left
        // one item.
        EXPECT_EQ(w->grdItemList->Rows(), 5);
        EXPECT_EQ(w->grdItemList->Row(), 1);
        w->cmdOptions[1]->click();   // SELECT without moving: the first row
        return d->result();
    });
    records::ItemLookupRequest all;
    all.searchString = QStringLiteral("AMOX");
    EXPECT_EQ(records::lookItemUp(all), QStringLiteral("101"));
}

TEST_F(LookupItemTest, KeysInTheListAndTheSearchBox)
{
    // AMOX lists four items, which must stay in place while the text is edited below, until Return
    // starts a new search.
    const auto w = open(QStringLiteral("AMOX"));
    w->show();
    QApplication::setActiveWindow(w.get());
    w->grdItemList->setFocus();
    QTest::keyClick(w->grdItemList, Qt::Key_Backspace);
    EXPECT_EQ(w->txtSearch->text(), QStringLiteral("AMO"));
    EXPECT_EQ(codes(*w).size(), 4);   // no search yet
    // A letter typed on the list starts a new text, so AMO becomes G and not AMOG. The focus moves
    // to the box, where the rest of the word is typed.
    QTest::keyClick(w->grdItemList, Qt::Key_G);
    EXPECT_EQ(w->txtSearch->text(), QStringLiteral("G"));
    EXPECT_TRUE(w->txtSearch->hasFocus());
    QTest::keyClicks(w->txtSearch, QStringLiteral("auze"));
    EXPECT_EQ(w->txtSearch->text(), QStringLiteral("GAUZE"));   // typed in upper case
    QTest::keyClick(w->txtSearch, Qt::Key_Return);           // searches
    EXPECT_EQ(codes(*w), QStringList{"108"});
    // A search that finds something passes the focus to the list, so a second Return can take the
    // current row without the mouse.
    EXPECT_TRUE(w->grdItemList->hasFocus());
    QTest::keyClick(w->grdItemList, Qt::Key_Return);          // selects
    EXPECT_EQ(gvarLookupResult.toString(), QStringLiteral("108"));
    EXPECT_TRUE(w->isUnloaded());
}

TEST_F(LookupItemTest, EscapeClosesWithoutAChoice)
{
    // In the code lookup Esc takes the current row; here it must not. Four items are listed, and
    // the result still has to end up empty.
    const auto w = open(QStringLiteral("AMOX"));
    w->show();
    QApplication::setActiveWindow(w.get());
    w->grdItemList->setFocus();
    QTest::keyClick(w->grdItemList, Qt::Key_Escape);
    EXPECT_TRUE(w->isUnloaded());
    EXPECT_EQ(gvarLookupResult.toString(), QString());
    EXPECT_EQ(w->result(), int(QDialog::Rejected));
}

TEST_F(LookupItemTest, AFailingSearchShowsTheBoxAndTheWindowStays)
{
    testsupport::schemaWillChange();
    {
        // The seeding value is released at the end of the block, before the search is run.
        const auto seed = seeding();
        db().exec(QStringLiteral("DROP TABLE tbForGeneric"));
    }
    // The item master is intact and holds matches for AMOX; the search fails because it also reads
    // the generic names from the dropped table.
    const auto w = open(QStringLiteral("AMOX"));
    ASSERT_TRUE(w->isLoaded());
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.last().title, QStringLiteral("Application Error"));
    // The rest of the message is left free, but the place it names is fixed word for word, so a
    // change to that text in the window must be made here too.
    EXPECT_TRUE(ui.last().text.contains(QStringLiteral("in Halvorn.frmItemLookup.SearchData at line 102"))) << ui.last().text.toStdString();
    EXPECT_FALSE(w->blnExactMatch());
    // A second try fails in the same way and adds one more message: the first failure must leave
    // the window loaded and its search button working.
    w->cmdSearch->click();
    EXPECT_EQ(ui.messages().size(), 2);
    EXPECT_TRUE(w->isLoaded());
}

} // namespace
