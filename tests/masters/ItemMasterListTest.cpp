// The list tab of the item master: the listing, its search and filters, the grid's keys and the
// states of the buttons.
#include "ItemMasterFixture.h"

#include <QLocale>
#include <QTabBar>

using namespace itemmastertest;

namespace {

class ItemMasterListTest : public ItemMasterTest {
protected:
    void SetUp() override
    {
        ItemMasterTest::SetUp();
        item("2", "AMOXICILLIN", {{"ItemDesc", "250MG CAPSULE"}, {"BarCode", "4800123"}, {"ListCost", 1234.5}, {"GLCode", "101-2"}});
        item("10", "PARACETAMOL", {{"ItemDesc", "500MG TABLET"}, {"BrandName", "FEVERLESS"}});
        item("9", "O'NEIL'S SALVE", {{"ItemDesc", "TUBE"}, {"ListCost", QVariant()}});
        item("100", "100% ALCOHOL", {{"ItemDesc", "1 LITER"}, {"SupplierID", "5"}});
        item("P7", "GAUZE_PAD", {{"ItemDesc", "4X4 STERILE"}, {"isGMAP", 1}});
        item("11", "OLD SYRUP", {{"ItemDesc", "60ML"}, {"ItemStatus", 1}});
        item("12", "ASPIRIN", {{"ItemDesc", "80MG"}, {"ItemStatus", QVariant()}});
    }
};

TEST_F(ItemMasterListTest, TheListingShowsOneRowPerItemInItsColumns)
{
    const auto w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Build File (Product File)"));
    EXPECT_EQ(w->tabBuildFile->currentIndex(), 0);
    // Active items, codes in numeric order, the "P" code last; no G-Map item unless asked.
    EXPECT_EQ(listed(*w), (QStringList{"2", "9", "10", "12", "100"}));
    const QStringList captions{"Code", "Acct. Code", "Product Name", "Description", "Supplier", "In-Patient Markup",
                               "Out-Patient Markup", "Status", "Packing", "List Cost", "Classification"};
    for (int c = 0; c < captions.size(); ++c) EXPECT_EQ(w->grdListing->TextMatrix(0, c), captions[c]);
    EXPECT_EQ(w->grdListing->TextMatrix(1, 1), QStringLiteral("101-2"));
    EXPECT_EQ(w->grdListing->TextMatrix(1, 4), QStringLiteral("MEDI SUPPLY"));
    EXPECT_EQ(w->grdListing->TextMatrix(1, 5), QStringLiteral("20"));
    EXPECT_EQ(w->grdListing->TextMatrix(1, 7), QStringLiteral("Active"));
    EXPECT_EQ(w->grdListing->TextMatrix(1, 8), QStringLiteral("10"));
    // The amount in the workstation's number format; an empty one stays empty.
    EXPECT_EQ(w->grdListing->TextMatrix(1, 9), QLocale().toString(1234.5, 'f', 2));
    EXPECT_EQ(w->grdListing->TextMatrix(2, 9), QString());
    EXPECT_EQ(w->grdListing->TextMatrix(1, 10), QStringLiteral("MEDICINES"));
    EXPECT_EQ(w->grdListing->ColWidth(2), ui::FlexGrid::twips(3000));
    // The user log holds the opening.
    EXPECT_EQ(count(QStringLiteral("tbInvUserLog"), QStringLiteral("LogText = 'Open Master File' AND UserID = 'TESTER'")), 1);
    w->cmdOptions[4]->click();
    EXPECT_TRUE(w->isUnloaded());
    EXPECT_EQ(count(QStringLiteral("tbInvUserLog"), QStringLiteral("LogText = 'Close Master File'")), 1);
}

TEST_F(ItemMasterListTest, SearchTexts)
{
    const auto w = open();
    const struct {
        const char* typed;
        const char* shown;   // the search box afterwards
        QStringList found;
    } cases[] = {
        {"10", "10", {"10"}},                      // digits: the code exactly
        {"amox", "AMOX", {"2"}},                   // part of the name, ignoring case
        {"capsule", "CAPSULE", {"2"}},             // part of the description
        {"FEVER", "FEVER", {"10"}},                // part of the brand name
        {"4800123", "2", {"2"}},                   // a bar code becomes its item's code
        {"O'NEIL", "ONEIL", {}},                   // the apostrophe is dropped
        {"NEIL'S", "NEILS", {}},
        {"%", "%", {"100"}},                       // wildcards match themselves
        {"_", "_", {}},                            // the G-Map item is not listed
        {"SYRUP", "SYRUP", {}},                    // inactive
        {"P7", "P7", {}},
        {"ZZZ", "ZZZ", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        w->txtSearch->setFocus();
        w->txtSearch->clear();
        QTest::keyClicks(w->txtSearch, QString::fromUtf8(c.typed).remove(QLatin1Char('\'')));
        if (QString::fromUtf8(c.typed).contains(QLatin1Char('\''))) w->txtSearch->setText(QString::fromUtf8(c.typed).toUpper());
        QTest::keyClick(w->txtSearch, Qt::Key_Return);
        EXPECT_EQ(w->txtSearch->text(), QLatin1String(c.shown));
        EXPECT_EQ(listed(*w), c.found);
    }
    // The pasted apostrophe is searched without it: no name holds "ONEIL".
    ui.clear();
}

TEST_F(ItemMasterListTest, ASearchIsUsedOnceAndTheFiltersListAgain)
{
    const auto w = open();
    search(*w, QStringLiteral("AMOX"));
    EXPECT_EQ(listed(*w), QStringList{"2"});
    EXPECT_TRUE(w->grdListing->hasFocus());
    w->cmdOptions[2]->click();   // REFRESH: the search is spent, the box keeps its text
    EXPECT_EQ(listed(*w).size(), 5);
    EXPECT_EQ(w->txtSearch->text(), QStringLiteral("AMOX"));

    w->optStat[1]->click();
    EXPECT_EQ(listed(*w), QStringList{"11"});
    EXPECT_EQ(w->grdListing->TextMatrix(1, 7), QStringLiteral("Inactive"));
    w->optStat[0]->click();
    w->chkShowGMAPItems->click();
    EXPECT_EQ(listed(*w), QStringList{"P7"});
    w->chkShowGMAPItems->click();
    w->optSorting[1]->click();   // by name and description
    EXPECT_EQ(listed(*w), (QStringList{"100", "2", "12", "9", "10"}));

    w->chkSearchALL->click();    // every item; the status and G-Map filters rest
    EXPECT_EQ(listed(*w).size(), 7);
    EXPECT_FALSE(w->frameStatus->isEnabled());
    EXPECT_FALSE(w->optStat[0]->isEnabled());
    EXPECT_FALSE(w->chkShowGMAPItems->isEnabled());
    w->chkSearchALL->click();
    EXPECT_TRUE(w->frameStatus->isEnabled());
    EXPECT_TRUE(w->chkShowGMAPItems->isEnabled());
    EXPECT_EQ(listed(*w).size(), 5);
}

TEST_F(ItemMasterListTest, AtTheSiteOfPireldaItemsTheirFiltersList)
{
    modInventory::gstrClientName = QStringLiteral("ZOLKIVAR");
    modInventory::isPireldaMarkUp = true;
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvMaster SET isPirelda = 1 WHERE ItemID IN ('2', '11')"));
    }
    const auto w = open();
    EXPECT_TRUE(w->chkDisplayPirelda->isVisible());
    EXPECT_EQ(listed(*w), (QStringList{"9", "10", "12", "100", "P7"}));
    w->chkDisplayPirelda->click();
    EXPECT_EQ(listed(*w), QStringList{"2"});
    w->chkActive->click();
    EXPECT_EQ(listed(*w), QStringList{"11"});
    // The status options and "Show All" do not take part here.
    w->chkActive->click();
    w->chkDisplayPirelda->click();
    w->chkSearchALL->click();
    EXPECT_EQ(listed(*w).size(), 5);
}

TEST_F(ItemMasterListTest, AnEmptyListingLeavesOnlyNewAndClose)
{
    const auto w = open();
    search(*w, QStringLiteral("NOTHING LIKE THIS"));
    EXPECT_FALSE(w->grdListing->isEnabled());
    EXPECT_TRUE(w->cmdOptions[0]->isEnabled());
    for (int i = 1; i <= 3; ++i) EXPECT_FALSE(w->cmdOptions[i]->isEnabled()) << i;
    EXPECT_TRUE(w->cmdOptions[4]->isEnabled());
    EXPECT_FALSE(w->tabBuildFile->isTabEnabled(1));
    emit w->grdListing->DblClick();   // nothing to open
    EXPECT_EQ(w->tabBuildFile->currentIndex(), 0);
    w->cmdOptions[0]->click();        // NEW still opens the detail
    EXPECT_EQ(w->tabBuildFile->currentIndex(), 1);
    EXPECT_EQ(w->txtCode->text(), QStringLiteral("New"));
    EXPECT_TRUE(w->frmDetails->isEnabled());
}

TEST_F(ItemMasterListTest, TheGridsKeysAndTheTabStates)
{
    const auto w = open();
    w->grdListing->setFocus();
    QTest::keyClick(w->grdListing, Qt::Key_P);
    EXPECT_EQ(w->txtSearch->text(), QStringLiteral("P"));
    EXPECT_TRUE(w->txtSearch->hasFocus());
    EXPECT_EQ(listed(*w).size(), 5);   // no search yet
    w->grdListing->setFocus();
    w->grdListing->setRow(3);
    QTest::keyClick(w->grdListing, Qt::Key_Return);   // EDIT
    EXPECT_EQ(w->tabBuildFile->currentIndex(), 1);
    EXPECT_EQ(w->txtCode->text(), QStringLiteral("10"));
    EXPECT_EQ(w->txtProductName->text(), QStringLiteral("PARACETAMOL"));
    // The detail tab: the list and its buttons rest, the fields are open.
    EXPECT_FALSE(w->grdListing->isEnabled());
    for (int i = 0; i <= 3; ++i) EXPECT_FALSE(w->cmdOptions[i]->isEnabled()) << i;
    EXPECT_FALSE(w->fraSorting->isEnabled());
    EXPECT_FALSE(w->chkActive->isEnabled());
    EXPECT_TRUE(w->frmDetails->isEnabled());
    EXPECT_TRUE(w->txtProductName->hasFocus());
    // The entry keys work here: upper case, no apostrophe, Enter to the next field.
    w->txtProductDesc->setFocus();
    w->txtProductDesc->clear();
    QTest::keyClicks(w->txtProductDesc, QStringLiteral("o'dine"));
    EXPECT_EQ(w->txtProductDesc->text(), QStringLiteral("ODINE"));
    QTest::keyClick(w->txtProductDesc, Qt::Key_Return);
    EXPECT_FALSE(w->txtProductDesc->hasFocus());
    w->cmdCancel->click();   // back to the list; nothing saved
    EXPECT_EQ(w->tabBuildFile->currentIndex(), 0);
    EXPECT_EQ(cell(QStringLiteral("tbInvMaster"), QStringLiteral("ItemDesc"), QStringLiteral("ItemID = '10'")).toString(),
              QStringLiteral("500MG TABLET"));
    EXPECT_TRUE(w->grdListing->isEnabled());
    EXPECT_TRUE(w->cmdOptions[1]->isEnabled());
    emit w->grdListing->DblClick();   // EDIT the same row again: the stored values
    EXPECT_EQ(w->txtProductDesc->text(), QStringLiteral("500MG TABLET"));
}

} // namespace
