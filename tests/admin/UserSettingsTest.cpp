// "User Settings" driven as the administrator does: the user list and its search, the
// Restrictions tab (fill by site, switch and profile flag; the cascades and Check All, each one
// transaction), the PO suffix, the Location tab's grants and the Reports tab's save.
#include "AdminFixture.h"
#include "admin/frmUserSettings.h"
#include "server/procs/admin/AdminProcs.h"
#include "startup/ListLoaders.h"
#include "startup/modInventory.h"
#include "startup/modTools.h"

#include <QApplication>
#include <QMap>
#include <functional>
#include <QCheckBox>
#include <QTest>
#include <QTreeWidget>

namespace {

using namespace admintest;
using SettingsWindow = frmUserSettings;

// Shared ground for the tests of the settings window. A test stores rows first, opens the window
// through open(), moves to a user with select() and clicks boxes or buttons; it then reads the
// result back from the tables, with right() or snapshot(), and from the log, with writes().
// Because the checks go to the database and not only to the widgets, a box that looks right but
// was not stored still fails.
class UserSettingsTest : public AdminTest {
protected:
    // The window comes back even when load() fails, since a gtest ASSERT cannot be used in a
    // function that returns a value. The failure is recorded with the messages shown and the test
    // goes on. The caller owns the window, which is destroyed at the end of the caller's scope.
    std::unique_ptr<SettingsWindow> open()
    {
        auto w = std::make_unique<SettingsWindow>();
        EXPECT_TRUE(w->load()) << ui.texts().join(QLatin1Char(10)).toStdString();
        return w;
    }
    // Row 0 holds the headings, so the search starts at 1. Setting the row is what makes the
    // window show that user. If the user is not listed the failure is recorded but the test
    // continues with whoever was shown before.
    static void select(SettingsWindow& w, const QString& user)
    {
        for (int r = 1; r < w.flexMSH->Rows(); ++r)
            if (w.flexMSH->TextMatrix(r, 0) == user) {
                w.flexMSH->setRow(r);
                return;
            }
        ADD_FAILURE() << "no row for " << user.toStdString();
    }
    // A user holding every right.
    void everyRight(const QString& user)
    {
        // The columns come from admin::rightBoxes(), so a box added there is stored here without a
        // change to the tests. Boxes hidden at the present site are included. POSuffix is not set.
        QVariantMap row{{"UserID", user}};
        for (const RightCase& b : rights()) row.insert(QLatin1String(b.column), 1);
        insertRow(QStringLiteral("tbInvUserSettings"), row);
    }
    // Both members are borrowed pointers into the text named by admin::rightBoxes(); nothing is
    // copied, so that text must outlive the case.
    struct RightCase {
        const char* box;
        const char* column;
    };
    static std::vector<RightCase> rights()
    {
        std::vector<RightCase> out;
        for (const admin::RightBox& b : admin::rightBoxes()) out.push_back({b.box, b.column});
        return out;
    }
    // The log lines written since `from`, without the user's name: "isMaster = 0", ...
    QStringList writes(int from = 0)
    {
        // `from` is the number of log lines counted before an action, so the result holds only
        // what the action added. The cut is made at the first ": ", which turns "User rights of
        // EMP02: isBuildMenus = 1" into "isBuildMenus = 1". A line without that separator would
        // give an empty string.
        QStringList out;
        const QStringList lines = logLines();
        for (int i = from; i < lines.size(); ++i) out << lines[i].section(QStringLiteral(": "), 1);
        return out;
    }
    // The names come in the order of admin::rightBoxes(), not in the order of clicking, and an
    // expected list must follow it. Hidden and disabled boxes count too, as only the check state
    // is read.
    static QStringList ticked(SettingsWindow& w)
    {
        QStringList out;
        for (const admin::RightBox& b : admin::rightBoxes())
            if (w.box(QLatin1String(b.box))->isChecked()) out << QLatin1String(b.box);
        return out;
    }
};

TEST_F(UserSettingsTest, OpeningListsTheUsersShowsTheFirstOnTheLocationTabAndWritesNothing)
{
    // Taken before the window exists, so that a write made while loading is caught as well as one
    // made by selecting a user.
    const QStringList before = snapshot();
    const auto w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("User Settings"));
    EXPECT_EQ(w->sstab->currentIndex(), 0);
    EXPECT_EQ(w->sstab->tabText(0), QStringLiteral("&Location"));
    EXPECT_EQ(w->sstab->tabText(1), QStringLiteral("Restrictions"));
    EXPECT_EQ(w->sstab->tabText(2), QStringLiteral("Reports"));
    EXPECT_EQ(w->flexMSH->TextMatrix(0, 0), QStringLiteral("Employee #"));
    EXPECT_EQ(w->flexMSH->TextMatrix(0, 1), QStringLiteral("Name"));
    // One heading row and three users. The check is fatal because the cells below it are read by
    // row number.
    ASSERT_EQ(w->flexMSH->Rows(), 4);
    EXPECT_EQ(w->flexMSH->TextMatrix(1, 0), QStringLiteral("EMP03"));   // by last name
    EXPECT_EQ(w->shownUser(), QStringLiteral("EMP03"));
    EXPECT_EQ(w->lvLocations->topLevelItemCount(), 3);
    EXPECT_EQ(w->lvAdded->topLevelItemCount(), 0);
    select(*w, QStringLiteral("00123"));
    EXPECT_EQ(w->shownUser(), QStringLiteral("00123"));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(UserSettingsTest, TheSearchMatchesTypedTextItselfAndNobodyDisablesTheTabs)
{
    // One window serves all the searches, so each must replace the list left by the one before,
    // including the empty lists after "%" and "_".
    const auto w = open();
    struct Case {
        const char* typed;
        QStringList users;
    };
    // In SQL LIKE, "%" and "_" are wildcards and would match everybody if passed on as typed; here
    // they must match nobody. The apostrophe in "o'ne" would end a quoted SQL string if it were
    // pasted in unescaped, and the name has to be found without regard to case.
    const Case cases[] = {{"o'ne", {"EMP03"}}, {"%", {}}, {"_", {}}, {"SANTOS", {"EMP02"}}, {"", {"EMP03", "00123", "EMP02"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        w->txtSearch->setText(QString::fromLatin1(c.typed));
        QTest::keyClick(w->txtSearch, Qt::Key_Return);
        QStringList listed;
        // Rows with a blank first cell are passed over, so a search without a match compares equal
        // to an empty list whether or not the grid keeps a blank row.
        for (int r = 1; r < w->flexMSH->Rows(); ++r)
            if (!w->flexMSH->TextMatrix(r, 0).isEmpty()) listed << w->flexMSH->TextMatrix(r, 0);
        EXPECT_EQ(listed, c.users);
        // value(0) of an empty list is an empty string, so the same line also demands that no user
        // is shown when nothing matches.
        EXPECT_EQ(w->shownUser(), c.users.value(0));
        EXPECT_EQ(w->sstab->widget(1)->isEnabled(), !c.users.isEmpty());
    }
    w->txtSearch->setText(QString(300, QLatin1Char('X')));
    QTest::keyClick(w->txtSearch, Qt::Key_Return);
    EXPECT_EQ(w->shownUser(), QString());
}

TEST_F(UserSettingsTest, BoxesShownBySiteProfileFlagAndSwitch)
{
    // Every box whose visibility depends on the site, a profile flag or a switch. The boxes found
    // visible are collected in this order, so each expected list below must keep it: switch 103
    // gives chkVARates, chkIPVAMarkup, chkOPVAMarkup.
    const QStringList conditional{"chkCompanyPrice", "chkApproveRIV", "chkPOCreate", "chkPOEdit", "chkRIVCreate", "chkRIVEdit",
                                  "chkRRDelete", "chkRRCreate", "chkRREdit", "chkApproveRRCorrection", "chkApproveWDCorrection",
                                  "chkBuildMenus", "chkRRAdjust", "chkRequestOrder", "chkROPost", "chkROUnpost",
                                  "chkPPMPAllocation", "chkPPMPPosting", "chkPPMPUnposting", "chkHMORates", "chkIPHMOMarkup",
                                  "chkOPHMOMarkup", "chkVARates", "chkIPVAMarkup", "chkOPVAMarkup"};
    // `set` runs after the reset to a plain site and before the window is opened, so a case states
    // only what differs from a plain site.
    struct Case {
        const char* name;
        std::function<void()> set;
        QStringList shown;
    };
    const Case cases[] = {
        {"plain site", [] {}, {}},
        {"KWZT", [] { modInventory::gstrClientName = QStringLiteral("KWZT"); }, {"chkCompanyPrice"}},
        {"YXLE", [] { modInventory::gstrClientName = QStringLiteral("YXLE"); }, {"chkApproveRIV"}},
        {"VLOX", [] { modInventory::gstrClientName = QStringLiteral("VLOX"); }, {"chkBuildMenus"}},
        {"GOVRT", [] { modInventory::gstrClientName = QStringLiteral("GOVRT"); }, {"chkBuildMenus"}},
        {"TRUK", [] { modInventory::gstrClientName = QStringLiteral("TRUK"); }, {"chkRRAdjust"}},
        {"Q7TX", [] { modInventory::gstrClientName = QStringLiteral("Q7TX"); },
         {"chkRequestOrder", "chkROPost", "chkROUnpost", "chkPPMPAllocation", "chkPPMPPosting", "chkPPMPUnposting"}},
        {"IsPOAllRights", [] { modInventory::IsPOAllRights = true; }, {"chkPOCreate", "chkPOEdit"}},
        {"IsRIVAllRights", [] { modInventory::IsRIVAllRights = true; }, {"chkRIVCreate", "chkRIVEdit"}},
        {"IsRRAllRights", [] { modInventory::IsRRAllRights = true; }, {"chkRRDelete", "chkRRCreate", "chkRREdit"}},
        {"IsApproveCorrection", [] { modInventory::IsApproveCorrection = true; }, {"chkApproveRRCorrection", "chkApproveWDCorrection"}},
        {"switch 103", [this] { seedSwitch(QStringLiteral("103"), 1); }, {"chkVARates", "chkIPVAMarkup", "chkOPVAMarkup"}},
        {"switch 104", [this] { seedSwitch(QStringLiteral("104"), 1); }, {"chkHMORates", "chkIPHMOMarkup", "chkOPHMOMarkup"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The client name and the flags are globals and outlive a case. Without this reset the
        // boxes of "KWZT" would still be shown under "YXLE", and the flags would add up from case
        // to case.
        modInventory::gstrClientName.clear();
        modInventory::IsPOAllRights = modInventory::IsRIVAllRights = modInventory::IsRRAllRights = modInventory::IsApproveCorrection = false;
        exec(QStringLiteral("DELETE FROM tbInvSwitch"));
        // Loading again after the delete brings gclsSwitches in line with the emptied table;
        // otherwise switch 103 could still count as on in the case for 104.
        modInventory::gclsSwitches.Load(db());
        c.set();
        const auto w = open();
        QStringList shown;
        // The window is never shown in this test, so isVisible() would be false for every box.
        // isHidden() tells whether the box itself was hidden, which is the question here.
        for (const QString& name : conditional)
            if (!w->box(name)->isHidden()) shown << name;
        EXPECT_EQ(shown, c.shown);
        // A box that depends on nothing must stay in view in every case; this keeps the empty list
        // of the plain site from passing merely because everything is hidden.
        EXPECT_FALSE(w->chkMaster->isHidden());
    }
}

TEST_F(UserSettingsTest, TheFillReadsSiteBoxesAtTheirSiteTiersUnderTheirSwitchAndWritesNothing)
{
    // With every right stored as 1, a box left clear can only mean that the fill passed it over,
    // not that the right was missing.
    everyRight(QStringLiteral("EMP02"));
    const QStringList siteOnly{"chkApproveRIV", "chkBuildMenus", "chkRRAdjust", "chkPPMPAllocation", "chkPPMPPosting",
                               "chkPPMPUnposting", "chkRequestOrder", "chkROPost", "chkROUnpost"};
    const QStringList tiers{"chkVARates", "chkHMORates", "chkIPHMOMarkup", "chkOPHMOMarkup", "chkIPVAMarkup", "chkOPVAMarkup"};
    {
        const QStringList before = snapshot();
        const auto w = open();
        select(*w, QStringLiteral("EMP02"));
        const QStringList on = ticked(*w);
        // A box is expected ticked exactly when it is in neither list. At a plain site with no
        // switch on, both the site's boxes and the price tiers stay clear over a stored 1.
        for (const RightCase& b : rights()) {
            const QString name = QLatin1String(b.box);
            EXPECT_EQ(on.contains(name), !siteOnly.contains(name) && !tiers.contains(name)) << b.box;
        }
        // "Company Price" and the profile-flag boxes are read everywhere, though hidden.
        EXPECT_TRUE(w->chkCompanyPrice->isChecked());
        EXPECT_TRUE(w->chkPOCreate->isChecked());
        EXPECT_EQ(snapshot(), before);
    }
    // Site and switches are set before a new window is opened. The same stored row now ticks the
    // boxes of this site and of both switches, while chkBuildMenus and chkApproveRIV, which belong
    // to other sites, stay clear.
    modInventory::gstrClientName = QStringLiteral("Q7TX");
    seedSwitch(QStringLiteral("103"), 1);
    seedSwitch(QStringLiteral("104"), 1);
    const auto w = open();
    select(*w, QStringLiteral("EMP02"));
    for (const char* name : {"chkPPMPAllocation", "chkRequestOrder", "chkROUnpost", "chkVARates", "chkOPHMOMarkup", "chkIPVAMarkup"})
        EXPECT_TRUE(w->box(QLatin1String(name))->isChecked()) << name;
    EXPECT_FALSE(w->chkBuildMenus->isChecked());
    EXPECT_FALSE(w->chkApproveRIV->isChecked());
}

TEST_F(UserSettingsTest, ParentsShowTheirChildrenAsStoredUnderTheDisplayRule)
{
    // Master File cleared over stored children; Purchase Order cleared over its stored delete right.
    insertRow(QStringLiteral("tbInvUserSettings"), {{"UserID", "EMP02"}, {"isMaster", 0}, {"isMasterIPM", 1}, {"isMasterAC", 1},
                                                    {"isPOTransaction", 0}, {"isPODelete", 1}, {"IsLocation", 1},
                                                    {"isLocationIPP", 1}, {"POSuffix", "Q"}});
    everyRight(QStringLiteral("00123"));
    const auto w = open();
    // The user with every right is shown first, so that chkMasterIPM is ticked when EMP02 is
    // selected. A fill that merely skipped the box would leave the previous user's tick standing.
    select(*w, QStringLiteral("00123"));
    EXPECT_TRUE(w->chkMasterIPM->isChecked());
    select(*w, QStringLiteral("EMP02"));
    // isMasterIPM is stored as 1 but isMaster as 0, and this child is then shown clear. The rule
    // is not the same for all children: Average Cost and the purchase order delete right keep
    // their stored tick and are only disabled.
    EXPECT_FALSE(w->chkMasterIPM->isChecked());
    EXPECT_FALSE(w->chkMasterIPM->isEnabled());
    EXPECT_TRUE(w->chkAC->isChecked());      // read whatever Master File holds
    EXPECT_FALSE(w->chkAC->isEnabled());
    EXPECT_TRUE(w->chkPODelete->isChecked());
    EXPECT_FALSE(w->chkPODelete->isEnabled());
    EXPECT_TRUE(w->chkLocationIPP->isChecked());
    EXPECT_TRUE(w->chkLocationIPP->isEnabled());
    EXPECT_FALSE(w->chkLocationOPP->isChecked());
    EXPECT_EQ(w->txtPrefixPO->text(), QStringLiteral("Q"));
    // A user without a row: everything clear, the children disabled, no row made.
    select(*w, QStringLiteral("EMP03"));
    EXPECT_TRUE(ticked(*w).isEmpty());
    EXPECT_FALSE(w->chkRIVDelete->isEnabled());
    EXPECT_FALSE(w->chkLocationIPM->isEnabled());
    EXPECT_TRUE(w->txtPrefixPO->text().isEmpty());
    // right() answers "no row" when the user has no settings row and "NULL" when the row exists
    // but the column was never written. The difference shows here that looking at a user creates
    // nothing.
    EXPECT_EQ(right(QStringLiteral("EMP03"), QStringLiteral("isRIV")), QStringLiteral("no row"));
}

// A right stored as another true value than 1 (True written as -1, or 2) is a right the program
// grants: the box shows it ticked, and a parent so stored enables its children.
TEST_F(UserSettingsTest, ARightStoredAsAnyTrueValueShowsTicked)
{
    // isMaster holds 2 and its child -1, so both the parent test and the child's own fill meet a
    // true value other than 1. isWD is the counterpart that must stay clear.
    insertRow(QStringLiteral("tbInvUserSettings"), {{"UserID", "EMP02"}, {"isPU", -1}, {"isMaster", 2}, {"isMasterLC", -1}, {"isWD", 0}});
    const auto w = open();
    select(*w, QStringLiteral("EMP02"));
    EXPECT_EQ(ticked(*w), (QStringList{"chkPU", "chkMaster", "chkMasterLC"}));
    EXPECT_TRUE(w->chkMasterLC->isEnabled());
    loginAs(QStringLiteral("EMP02"));
    // The same row is then read the way the program reads it for a user logged in, which ties what
    // the window shows to what the user may do.
    modTools::loadUserRights(db());
    EXPECT_TRUE(modInventory::isPU && modInventory::isMaster && modInventory::isMasterLC);
    EXPECT_FALSE(modInventory::isWD);
}

// Clicking the user shown fills the tabs again: what another workstation stored meanwhile is
// shown, and clearing a parent then clears the child stored there.
TEST_F(UserSettingsTest, ClickingTheUserShownShowsWhatIsStoredNow)
{
    insertRow(QStringLiteral("tbInvUserSettings"), {{"UserID", "EMP02"}, {"isMaster", 1}, {"isMasterLC", 0}});
    const auto w = open();
    // The grid must be laid out on screen before a cell has a usable rectangle for the mouse
    // click.
    w->show();
    select(*w, QStringLiteral("EMP02"));
    ASSERT_FALSE(w->chkMasterLC->isChecked());
    exec(QStringLiteral("UPDATE tbInvUserSettings SET isMasterLC = 1 WHERE UserID = 'EMP02'"));   // another administrator
    // Row() counts the heading as row 0 while the model holds only the users, hence the minus one:
    // EMP02, third in the list, is grid row 3 and model row 2.
    const QRect cell = w->flexMSH->visualRect(w->flexMSH->gridModel()->index(w->flexMSH->Row() - 1, 1));
    QTest::mouseClick(w->flexMSH->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_TRUE(w->chkMasterLC->isChecked());
    EXPECT_EQ(right(QStringLiteral("EMP02"), QStringLiteral("isMasterLC")), QStringLiteral("1")) << "selecting writes nothing";
    // The cascade goes by the boxes shown ticked. Had the click on the grid not refilled the tab,
    // chkMasterLC would still be clear and its stored 1 would survive under a cleared parent.
    w->chkMaster->click();
    EXPECT_EQ(right(QStringLiteral("EMP02"), QStringLiteral("isMasterLC")), QStringLiteral("0"));
}

TEST_F(UserSettingsTest, ClearingAParentClearsItsTickedChildrenInOrderInOneAction)
{
    seedSwitch(QStringLiteral("103"), 1);
    seedSwitch(QStringLiteral("104"), 1);
    struct Case {
        const char* box;
        QStringList written;
    };
    // The lists are compared in order. Usually the parent is written first and its children after
    // it; chkUpdateProductTable is the exception, with its child's column before its own. chkPU
    // has no children and writes a single line.
    const Case cases[] = {
        {"chkMaster", {"isMaster = 0", "isVARates = 0", "isHMORates = 0", "isMasterIPM = 0", "isMasterOPM = 0", "isMasterLC = 0",
                       "isMasterPacking = 0", "isMasterAC = 0", "CanSaveEditMaster = 0"}},
        // The stock levels and Average Cost, written by name, are cleared too but leave no log line.
        {"chkLocation", {"IsLocation = 0", "isLocationIPM = 0", "isLocationOPM = 0", "isLocationIPP = 0", "isLocationOPP = 0",
                         "InpatientHMO = 0", "OutpatientHMO = 0", "InpatientVA = 0", "OutpatientVA = 0"}},
        {"chkPOTransaction", {"isPOTransaction = 0", "isPODelete = 0"}},
        {"chkRIV", {"isRIV = 0", "isRIVDelete = 0"}},
        {"chkUpdateProductTable", {"isViewCompanyPrice = 0", "isUpdateLocationTable = 0"}},
        {"chkPU", {"isPU = 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        // The clicks of the case before have left the row changed, so it is built again. The log
        // is not emptied, which is why the lines are counted just before each click.
        exec(QStringLiteral("DELETE FROM tbInvUserSettings"));
        everyRight(QStringLiteral("EMP02"));
        const auto w = open();
        select(*w, QStringLiteral("EMP02"));
        const int from = int(logLines().size());
        w->box(QLatin1String(c.box))->click();
        EXPECT_EQ(writes(from), c.written);
        EXPECT_TRUE(ui.messages().isEmpty());
        // These three columns are cleared without a log line, so the comparison of the log cannot
        // see them and the table is asked instead.
        if (qstrcmp(c.box, "chkLocation") == 0) {
            for (const char* column : {"isMinstocklevel", "isMaxStockLevel", "isAveInvent"}) {
                EXPECT_EQ(right(QStringLiteral("EMP02"), QLatin1String(column)), QStringLiteral("0")) << column;
            }
        }
        // Ticking it again writes only the parent and enables the children, clear.
        const int again = int(logLines().size());
        w->box(QLatin1String(c.box))->click();
        // Finds the parent's own line: the last one for chkUpdateProductTable, the first for the
        // others. "isMaster = 0" then becomes "isMaster = 1", the single line expected from
        // ticking again. The copy is needed because replace() changes the string it is called on.
        const QString own = qstrcmp(c.box, "chkUpdateProductTable") == 0 ? c.written.last() : c.written.first();
        EXPECT_EQ(writes(again), QStringList{QString(own).replace(QStringLiteral("= 0"), QStringLiteral("= 1"))});
    }
    // A parent whose children are clear writes only itself and disables them.
    exec(QStringLiteral("DELETE FROM tbInvUserSettings"));
    // Only isMaster is stored; the children are NULL and so shown clear, which leaves the cascade
    // nothing to write.
    insertRow(QStringLiteral("tbInvUserSettings"), {{"UserID", "EMP02"}, {"isMaster", 1}});
    const auto w = open();
    select(*w, QStringLiteral("EMP02"));
    const int from = int(logLines().size());
    w->chkMaster->click();
    EXPECT_EQ(writes(from), QStringList{"isMaster = 0"});
    EXPECT_FALSE(w->chkMasterLC->isEnabled());
}

TEST_F(UserSettingsTest, ATierBoxWhoseSwitchIsOffIsNeverWritten)
{
    everyRight(QStringLiteral("EMP02"));
    const auto w = open();
    select(*w, QStringLiteral("EMP02"));
    // No switch is on, so the tiers are shown clear over a stored 1. The two parents are cleared,
    // then Check All ticks and clears; since the last click is a clear, a tier written along the
    // way would end as 0.
    w->chkMaster->click();
    w->chkLocation->click();
    w->chkCheckAll->click();
    w->chkCheckAll->click();
    for (const char* column : {"isVARates", "isHMORates", "InpatientVA", "OutpatientVA", "InpatientHMO", "OutpatientHMO"})
        EXPECT_EQ(right(QStringLiteral("EMP02"), QLatin1String(column)), QStringLiteral("1")) << column;
    // The log is searched as well, because a tier written and later put back to 1 would pass the
    // check of the stored values.
    for (const QString& line : logLines()) EXPECT_FALSE(line.contains(QStringLiteral("VA")) || line.contains(QStringLiteral("HMO"))) << line.toStdString();
}

TEST_F(UserSettingsTest, CheckAllTicksAndClearsInItsOrderAndLeavesItsElevenBoxes)
{
    seedSwitch(QStringLiteral("103"), 1);
    const auto w = open();
    select(*w, QStringLiteral("EMP02"));
    w->chkCheckAll->click();
    const QStringList on = writes();
    // The lines below index into the list, so a list that is too short must end the test here.
    ASSERT_GE(on.size(), 3);
    EXPECT_EQ(on[0], QStringLiteral("isVARates = 1"));           // switch 103 on, 104 off
    EXPECT_EQ(on[1], QStringLiteral("isPOTransaction = 1"));
    EXPECT_EQ(on.last(), QStringLiteral("CanSaveEditMaster = 1"));
    // 52 in the order, less HMO Rates (switch off) and Build Menus (not this site); the four of
    // them written by name (Allow Post, the stock levels, Average Cost) leave no log line.
    EXPECT_EQ(on.size(), 46);
    for (const char* column : {"isRIVPost", "isMinstocklevel", "isMaxStockLevel", "isAveInvent"}) {
        EXPECT_EQ(right(QStringLiteral("EMP02"), QLatin1String(column)), QStringLiteral("1")) << column;
    }
    // Hidden boxes are written like shown ones; the eleven are left alone.
    for (const char* column : {"isApproveRIV", "isPOCreate", "isViewCompanyPrice"})
        EXPECT_EQ(right(QStringLiteral("EMP02"), QLatin1String(column)), QStringLiteral("1")) << column;
    // NULL, not "no row": Check All has made the row but never wrote these columns. The first
    // eleven are the boxes it leaves alone, the VA markups among them although switch 103 is on;
    // isBuildMenus and isHMORates are in its order but held back by site and switch.
    for (const char* column : {"isRRAdjust", "isRO", "isROPost", "isROUnPost", "PPMPAllocation", "PPMPPosting", "PPMPUnpost",
                               "InpatientVA", "OutpatientVA", "InpatientHMO", "OutpatientHMO", "isBuildMenus", "isHMORates"})
        EXPECT_EQ(right(QStringLiteral("EMP02"), QLatin1String(column)), QStringLiteral("NULL")) << column;
    // Ticked again over ticked boxes: nothing. Cleared: the requisition pair comes first.
    const int from = int(logLines().size());
    w->chkCheckAll->click();
    const QStringList off = writes(from);
    ASSERT_GE(off.size(), 4);
    EXPECT_EQ(off.mid(0, 4), (QStringList{"isVARates = 0", "isRIV = 0", "isRIVDelete = 0", "isPOTransaction = 0"}));
    // As many lines as ticking gave, so clearing a parent with its children does not log a child a
    // second time when its own turn comes.
    EXPECT_EQ(off.size(), 46);
    for (const char* column : {"isRIVPost", "isMinstocklevel", "isMaxStockLevel", "isAveInvent"}) {
        EXPECT_EQ(right(QStringLiteral("EMP02"), QLatin1String(column)), QStringLiteral("0")) << column;
    }
}

TEST_F(UserSettingsTest, CheckAllKeepsItsStateWhenAnotherUserIsSelected)
{
    // Build Menus belongs to this site, so Check All writes it. That gives EMP02 a stored right
    // which the later clear for 00123 must not touch.
    modInventory::gstrClientName = QStringLiteral("VLOX");
    everyRight(QStringLiteral("00123"));
    const auto w = open();
    select(*w, QStringLiteral("EMP02"));
    w->chkCheckAll->click();
    EXPECT_TRUE(logLines().contains(QStringLiteral("User rights of EMP02: isBuildMenus = 1")));
    const int from = int(logLines().size());
    select(*w, QStringLiteral("00123"));
    // Check All is not a right of the user, so filling the boxes for another user neither changes
    // it nor carries it out.
    EXPECT_TRUE(w->chkCheckAll->isChecked());
    EXPECT_EQ(int(logLines().size()), from) << "selecting writes nothing";
    EXPECT_EQ(right(QStringLiteral("00123"), QStringLiteral("isMaster")), QStringLiteral("1"));
    // Cleared now, it clears the rights of the user selected.
    w->chkCheckAll->click();
    EXPECT_EQ(right(QStringLiteral("00123"), QStringLiteral("isMaster")), QStringLiteral("0"));
    EXPECT_EQ(right(QStringLiteral("EMP02"), QStringLiteral("isBuildMenus")), QStringLiteral("1"));
}

TEST_F(UserSettingsTest, AFailureAtAnyStatementOfAClickOrCheckAllWritesNothingAndShowsTheStoredRights)
{
    struct Case {
        const char* box;
    };
    // Three kinds of action: a parent with its cascade, the long run of Check All, and a parent
    // some of whose children are written without a log line.
    for (const char* box : {"chkMaster", "chkCheckAll", "chkLocation"}) {
        SCOPED_TRACE(box);
        exec(QStringLiteral("DELETE FROM tbInvUserSettings"));
        exec(QStringLiteral("DELETE FROM tbInvUserLog"));
        // For Check All the user starts without a row, so a failure must also leave no newly made
        // row behind.
        if (qstrcmp(box, "chkCheckAll") != 0) everyRight(QStringLiteral("EMP02"));
        const auto w = open();
        select(*w, QStringLiteral("EMP02"));
        QCheckBox* b = qstrcmp(box, "chkCheckAll") == 0 ? w->chkCheckAll : w->box(QLatin1String(box));
        const QStringList before = snapshot();
        const QStringList shown = ticked(*w);
        int failures = 0;
        // Each round makes a later statement of the click fail, until a click gets through without
        // a message. If a click ran 12 statements, rounds 1 to 12 would fail and round 13 would
        // succeed and end the loop. The limit of 200 only stops a loop that never succeeds.
        for (int nth = 1; nth < 200; ++nth) {
            ui.clear();
            db().failStatement(nth);
            b->click();
            // Switched off before anything is checked, so that the statements of snapshot() are
            // not the ones to fail.
            db().failStatement(0);
            if (ui.messages().isEmpty()) break;
            SCOPED_TRACE(nth);
            ++failures;
            EXPECT_EQ(ui.last().title, QStringLiteral("Application Error"));
            EXPECT_TRUE(ui.last().text.contains(QStringLiteral("frmUserSettings.%1_Click").arg(QLatin1String(box)))) << ui.last().text.toStdString();
            // Fatal, because a partial write would change the starting point of every later round.
            ASSERT_EQ(snapshot(), before);
            EXPECT_EQ(ticked(*w), shown);
            // The click has flipped the box before the write fails, so the window must put it
            // back: Check All to clear, a parent to ticked.
            EXPECT_EQ(b->isChecked(), qstrcmp(box, "chkCheckAll") == 0 ? false : true);
        }
        // A click that succeeded at once would end the loop without testing anything; this makes
        // sure that several different statements really failed. The next line shows that the final
        // click did write.
        EXPECT_GT(failures, 5);
        EXPECT_NE(snapshot(), before);
    }
}

TEST_F(UserSettingsTest, ThePOSuffixTakesOneCharacterAsTypedForAUserWithoutARow)
{
    const auto w = open();
    select(*w, QStringLiteral("EMP02"));
    w->txtPrefixPO->setFocus();
    // The second character is refused because the field holds one. The first is stored as it is
    // typed, in its own case and without a button.
    QTest::keyClicks(w->txtPrefixPO, QStringLiteral("a'"));
    EXPECT_EQ(w->txtPrefixPO->text(), QStringLiteral("a"));
    EXPECT_EQ(db().value(QStringLiteral("SELECT POSuffix FROM tbInvUserSettings WHERE UserID = 'EMP02'")).toString(), QStringLiteral("a"));
    QTest::keyClick(w->txtPrefixPO, Qt::Key_Backspace);
    // With the field emptied the apostrophe is accepted, and it must reach the table as plain text
    // although it is the SQL string delimiter.
    QTest::keyClicks(w->txtPrefixPO, QStringLiteral("'"));
    EXPECT_EQ(db().value(QStringLiteral("SELECT POSuffix FROM tbInvUserSettings WHERE UserID = 'EMP02'")).toString(), QStringLiteral("'"));
}

TEST_F(UserSettingsTest, LocationsAreGrantedAndWithdrawnByTheirButtons)
{
    insertRow(QStringLiteral("tbInvUserLocation"), {{"UserID", "EMP02"}, {"LocationID", "9"}});
    const auto w = open();
    select(*w, QStringLiteral("EMP02"));
    ASSERT_EQ(w->lvAdded->topLevelItemCount(), 1);   // the inactive location, so it can be withdrawn
    // Taken after the grant above is stored, so the two refused clicks that follow can be shown to
    // write nothing.
    const QStringList before = snapshot();
    w->cmdAdd->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Please select at least one item to add."));
    EXPECT_EQ(ui.last().title, QStringLiteral("MESSAGE"));
    w->lvAdded->topLevelItem(0)->setCheckState(0, Qt::Checked);   // the other list's checks are not read
    w->cmdAdd->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Please select at least one item to add."));
    EXPECT_EQ(snapshot(), before);

    // Ticks everything still offered. Locations 1, 2 and 3 are granted beside the 9 already held,
    // which empties the left list.
    w->chkAll->click();
    w->cmdAdd->click();
    EXPECT_EQ(heldLocations(QStringLiteral("EMP02")), (QStringList{"1", "2", "3", "9"}));
    EXPECT_EQ(w->lvLocations->topLevelItemCount(), 0);
    EXPECT_EQ(w->lvAdded->topLevelItemCount(), 4);
    EXPECT_TRUE(w->chkAll->isChecked());

    ui.clear();
    // chkAll is still ticked at this point, yet it does not count as a choice in the list of
    // granted locations.
    w->cmdRemove->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Please select at least one item to remove."));
    w->lvAdded->topLevelItem(0)->setCheckState(0, Qt::Checked);   // CENTRAL SUPPLY
    w->cmdRemove->click();
    EXPECT_EQ(heldLocations(QStringLiteral("EMP02")), (QStringList{"2", "3", "9"}));
    // The withdrawn location is offered again in the left list, without the user being selected
    // anew.
    EXPECT_EQ(w->lvLocations->topLevelItemCount(), 1);
    // Granting and withdrawing write no line in the user log.
    EXPECT_EQ(logLines(), QStringList());
}

// A right stored by its column name ("Allow Post") is written at its click, without a line in the
// user log; a numbered one keeps its line.
TEST_F(UserSettingsTest, ARightWrittenByItsNameLeavesNoLogLine)
{
    const auto w = open();
    select(*w, QStringLiteral("EMP02"));
    w->chkRIVPost->click();
    EXPECT_EQ(right(QStringLiteral("EMP02"), QStringLiteral("isRIVPost")), QStringLiteral("1"));
    EXPECT_EQ(logLines(), QStringList());
    w->chkRIVPost->click();
    EXPECT_EQ(right(QStringLiteral("EMP02"), QStringLiteral("isRIVPost")), QStringLiteral("0"));
    EXPECT_EQ(logLines(), QStringList());
    // Shows that logging does work in this window, so the empty log above is due to the right and
    // not to a log that is never written.
    w->chkPU->click();
    EXPECT_EQ(writes(), QStringList{"isPU = 1"});
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.texts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(UserSettingsTest, ReportRightsAreSavedByTheirButtonAndAskedForWhenLeft)
{
    const auto w = open();
    select(*w, QStringLiteral("EMP02"));
    w->cmdSelectAll->click();
    // Select All has ticked every report, so this click clears the fourth one. The index in
    // chkReports is also the position in the array that the procedure returns, hence expected[3]
    // below.
    w->chkReports[3]->click();
    w->cmdSaveRepSet->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Rights successfully saved!"));
    EXPECT_EQ(ui.last().title, QStringLiteral("MESSAGE"));
    std::array<bool, 25> expected;
    expected.fill(true);
    expected[3] = false;
    EXPECT_EQ(sp_Inv_GetUserReportSetting(db(), QStringLiteral("EMP02")), expected);

    // Unsaved changes: asked on another user (No drops them) and on closing (Yes saves them).
    w->cmdClearAll->click();
    // The answer is set before the selection that raises the question. The question names EMP02,
    // the user being left, and after No the stored rights are still those saved before Clear All.
    ui.answer(ui::Answer::No);
    select(*w, QStringLiteral("00123"));
    EXPECT_EQ(ui.last().text, QStringLiteral("Save the report rights of EMP02?"));
    EXPECT_EQ(sp_Inv_GetUserReportSetting(db(), QStringLiteral("EMP02")), expected);
    // The window now shows 00123, whose first report right is clear, so the click ticks it.
    // Closing asks again, and Yes stores it for this user.
    w->chkReports[0]->click();
    ui.answer(ui::Answer::Yes);
    w->unload();
    EXPECT_TRUE(sp_Inv_GetUserReportSetting(db(), QStringLiteral("00123"))[0]);
    // Selecting a user without changes asks nothing.
    ui.clear();
    const auto again = open();
    select(*again, QStringLiteral("EMP02"));
    select(*again, QStringLiteral("00123"));
    EXPECT_TRUE(ui.messages().isEmpty());
}

// A user whose every right, report right and suffix is stored, some rights as NULL, 0 or another
// true value than 1, some where this window neither shows nor reads them (a site's, a price tier's
// with its switch off); a box changed and written, a parent cleared with its cascade, a report
// right saved: the columns of what changed alone change, every other one is stored as before.
TEST_F(UserSettingsTest, AChangeWritesBackWhatWasNotChanged)
{
    QVariantMap row{{"UserID", "EMP02"}, {"POSuffix", "Z"}};
    for (const char* column : {"isPOTransaction", "isPODelete", "isPU", "isWD", "isRT", "isAD", "isMaster", "isMasterIPM", "isMasterOPM",
                               "isMasterLC", "isMasterAC", "isMasterPacking", "IsLocation", "isLocationIPM", "isLocationOPP",
                               "isLocationIPP", "isLocationOPM", "isLocationTable", "isSupplierTable", "isProdClassTable",
                               "isTermsTable", "isUOMTable", "isUpdateIPP", "isUpdateOPP", "isRecomputeInvBalance",
                               "isUpdateStockCardBalance", "isSystemSettings", "isRIV", "isRIVDelete", "isUpdateLocationTable",
                               "isViewCompanyPrice", "isVerifyInventoryRequest", "isViewMarkUp", "isApproveRIV", "isPOCreate",
                               "isPOEdit", "isRIVCreate", "isRIVEdit", "isRRCreate", "isRREdit", "isRRDelete", "isApproveRRCorrection",
                               "isApproveWDCorrection", "IsAllowEditTransDate", "isBuildMenus", "isMinstocklevel", "isMaxStockLevel",
                               "isRRAdjust", "PPMPAllocation", "PPMPPosting", "PPMPUnpost", "isRO", "isROPost", "isROUnPost",
                               "isAveInvent", "isRIVPost", "CanSaveEditMaster", "InpatientVA", "OutpatientVA", "InpatientHMO",
                               "OutpatientHMO", "isVARates", "isHMORates"})
        row.insert(QLatin1String(column), 1);
    // Leaving the column out of the insert stores NULL. Together with the 0, -1 and 2 below it
    // gives values that a window writing the whole row back from its boxes would turn into plain 0
    // or 1.
    row.remove(QStringLiteral("isMasterOPM"));   // NULL
    row.insert(QStringLiteral("isMasterPacking"), 0);
    for (const char* column : {"isMasterLC", "isWD", "isBuildMenus", "InpatientHMO"}) row.insert(QLatin1String(column), -1);
    for (const char* column : {"isApproveRIV", "isVARates"}) row.insert(QLatin1String(column), 2);
    insertRow(QStringLiteral("tbInvUserSettings"), row);
    QVariantMap reports{{"UserID", "EMP02"}};
    for (const char* column : {"isStockCard", "isMILByLoc", "isMILCon", "isMILBir", "isPSL", "isForOrder", "isSumOfIssuance", "isPriceList",
                               "isFormRep", "isExpiringDrugs", "isInvMon", "isSumOfSales", "isPrintInv", "isPrintRR", "isPrintMRIS",
                               "isPrintReturn", "isRepOnCor", "isPrintPIP", "isPrintPC", "isPrintPRRep", "isUnPORep", "isPRQuery",
                               "isRepDiscSup", "isRepListRR", "isDOHRep"})
        reports.insert(QLatin1String(column), 1);
    insertRow(QStringLiteral("tbInvUserSettingsReport"), reports);
    // Reads both rows into one map under keys such as "tbInvUserSettings ispu". NULL gets a text
    // of its own, so a change from NULL to 0 or to an empty string is noticed.
    auto stored = [&] {
        QMap<QString, QString> out;
        for (const char* table : {"tbInvUserSettings", "tbInvUserSettingsReport"}) {
            const auto r = db().row(QStringLiteral("SELECT * FROM %1 WHERE UserID = 'EMP02'").arg(QLatin1String(table)));
            for (int i = 0; r && i < r->count(); ++i)
                out.insert(QLatin1String(table) + QLatin1Char(' ') + r->name(i).toLower(), r->at(i).isNull() ? QStringLiteral("NULL") : r->at(i).toString());
        }
        return out;
    };
    struct Case {
        const char* name;
        std::function<void(SettingsWindow&)> change;
        QStringList changed;
    };
    // The expected changes stand in the map's key order, not in the order of writing, which is why
    // cansaveeditmaster comes before ismaster.
    const Case cases[] = {
        {"a right", [](SettingsWindow& w) { w.chkPU->click(); }, {"tbInvUserSettings ispu=0"}},
        // The children shown ticked are cleared; one stored clear or NULL, and the tiers of a
        // switch that is off, stay as they are.
        {"a parent with its cascade", [](SettingsWindow& w) { w.chkMaster->click(); },
         {"tbInvUserSettings cansaveeditmaster=0", "tbInvUserSettings ismaster=0", "tbInvUserSettings ismasterac=0",
          "tbInvUserSettings ismasteripm=0", "tbInvUserSettings ismasterlc=0"}},
        {"a report right", [](SettingsWindow& w) {
             w.chkReports[3]->click();
             w.cmdSaveRepSet->click();
         },
         {"tbInvUserSettingsReport ismilbir=0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read anew for each case, since the cases build on one another: isPU, cleared by the
        // first, stays 0 in the later ones.
        const QMap<QString, QString> before = stored();
        const auto w = open();
        select(*w, QStringLiteral("EMP02"));
        c.change(*w);
        const QMap<QString, QString> after = stored();
        // Fatal, because a row or column that disappeared would make the comparison below report
        // every value as changed.
        ASSERT_EQ(after.keys(), before.keys());
        QStringList changed;
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            if (after.value(it.key()) != it.value()) changed << it.key() + QLatin1Char('=') + after.value(it.key());
        EXPECT_EQ(changed, c.changed);
    }
}

TEST_F(UserSettingsTest, WhatIsGrantedActsAtTheUsersNextLoadOfRightsAndLocations)
{
    {
        // The block closes the window before the user's rights are loaded, so what follows can
        // come only from what was stored.
        const auto w = open();
        select(*w, QStringLiteral("EMP02"));
        w->chkPU->click();
        w->chkMaster->click();
        // Works only after the click on chkMaster: the child is disabled until its parent is
        // ticked, and Qt ignores click() on a disabled button.
        w->chkMasterLC->click();
        w->chkReports[0]->click();
        // Report rights need this button, whereas the boxes above were written at their click.
        w->cmdSaveRepSet->click();
        w->lvLocations->topLevelItem(1)->setCheckState(0, Qt::Checked);   // PHARMACY
        w->cmdAdd->click();
    }
    // The user's next start.
    loginAs(QStringLiteral("EMP02"));
    modTools::loadUserRights(db());
    modInventory::LoadReportRights();
    EXPECT_TRUE(modInventory::isPU);
    EXPECT_TRUE(modInventory::isMaster);
    EXPECT_TRUE(modInventory::isMasterLC);
    EXPECT_FALSE(modInventory::isWD);
    EXPECT_TRUE(modInventory::isStockCard);
    EXPECT_FALSE(modInventory::isMILByLoc);
    ui::DataCombo locations;
    modInventory::LoadLocation(locations, false, false, false, false, true);
    // Fatal, as the next line reads the first item. A count of one also shows that locations not
    // granted are kept out of the user's list.
    ASSERT_EQ(locations.ListCount(), 1);
    EXPECT_EQ(locations.itemText(0), QStringLiteral("PHARMACY"));
}

} // namespace

TEST_F(UserSettingsTest, EscClosesTheWindowFromAnyControl)
{
    // A text field, a grid and a box on another tab each handle keys in their own way, and Esc
    // must reach the window from all of them.
    for (const char* name : {"txtSearch", "flexMSH", "chkMaster"}) {
        SCOPED_TRACE(name);
        const auto w = open();
        w->show();
        // The window must be shown and active, with the Restrictions tab in front, for setFocus()
        // to take effect on a control there.
        QApplication::setActiveWindow(w.get());
        w->sstab->setCurrentIndex(1);
        QWidget* control = w->findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(control, nullptr);
        control->setFocus();
        QTest::keyClick(control, Qt::Key_Escape);
        // Lets any event still queued by the key press run before the state is read. The window
        // object itself lives on in the pointer, so it can still be asked.
        QApplication::processEvents();
        EXPECT_TRUE(w->isUnloaded());
    }
}
