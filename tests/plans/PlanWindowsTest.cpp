// The plan register, the plan entry and the item picker as a planning officer uses them.
#include "PlansFixture.h"
#include "purchasing/procurementplans/frmAPPDetails.h"
#include "purchasing/procurementplans/frmAPPHeader.h"
#include "purchasing/procurementplans/frmAPPItems.h"
#include "records/HandOverLists.h"
#include "startup/RefreshFlag.h"

#include <QApplication>
#include <QTest>

namespace {

using namespace planstest;
using namespace modInventory;

// Drives the real plan windows against a seeded database: a test stores plans through the fixture,
// opens a window, works its widgets by clicks and keys, then compares the grid, the messages and
// the stored rows. No user is there to answer a dialog or a question, so the answers are queued on
// ui before the click that raises them. The helpers below open the windows and act as the user's
// hands.
class PlanWindowsTest : public PlansTest {
protected:
    void SetUp() override
    {
        PlansTest::SetUp();
        const auto seed = seeding();
        insertRow(QStringLiteral("tbinvProcurementMethods"), {{"ID", 1}, {"Method", "PUBLIC BIDDING"}, {"isActive", 1}});
        insertRow(QStringLiteral("tbinvProcurementMethods"), {{"ID", 2}, {"Method", "SHOPPING"}, {"isActive", 1}});
        insertRow(QStringLiteral("tbinvSourceOfFundings"), {{"ID", 1}, {"SourceName", "GENERAL FUND"}, {"isActive", 1}});
        // These rights are globals and some tests change them, so each test starts from the same
        // set: allocating and posting allowed, unposting not until a test grants it.
        PPMPAllocation = PPMPPosting = true;
        PPMPUnpost = false;
    }

    // The server date is put in the wanted year before load() and the year box is moved after it,
    // so the list is read by the tests only once both agree on the year.
    std::unique_ptr<frmAPPHeader> openRegister(int year = 2024)
    {
        auto w = std::make_unique<frmAPPHeader>();
        gdteServerDate = QDateTime(QDate(year, 6, 1), QTime(9, 0));
        EXPECT_TRUE(w->load());
        w->dtYear->setDate(QDate(year, 6, 1));
        return w;
    }
    // Record numbers in the order shown, which lets one comparison check both the filter and the
    // sort. Row 0 holds the headings, so an empty list gives an empty result.
    QStringList listed(frmAPPHeader& w)
    {
        QStringList out;
        for (int r = 1; r < w.grdHeader->Rows(); ++r) out << w.grdHeader->TextMatrix(r, frmAPPHeader::colRecord);
        return out;
    }
    // A record that is not listed leaves the current row as it was, and the next button then acts
    // on that row. Callers must name a record the list shows.
    static void selectRecord(frmAPPHeader& w, const QString& record)
    {
        for (int r = 1; r < w.grdHeader->Rows(); ++r)
            if (w.grdHeader->TextMatrix(r, frmAPPHeader::colRecord) == record) w.grdHeader->setRow(r);
    }

    // Record 0 opens an empty plan and a number above 0 opens that plan for editing. Both
    // properties must be set before load(), and the window is shown and activated so that
    // visibility checks and typed keys work on it.
    std::unique_ptr<frmAPPDetails> openEntry(qint64 record = 0)
    {
        auto w = std::make_unique<frmAPPDetails>();
        w->setProperty("Recordnumber", record);
        w->setProperty("Options", record > 0 ? 1 : 0);
        EXPECT_TRUE(w->load());
        w->show();
        QApplication::setActiveWindow(w.get());
        return w;
    }
    // setCurrentIndex() in code does not emit activated(), so the box's validation is called by
    // hand, as if the user left it. A name that is not in the list gives index -1 and clears the
    // choice. A failing ASSERT here ends only this helper, not the calling test.
    static void chooseLocation(frmAPPDetails& w, const QString& name)
    {
        w.cboLocation->setCurrentIndex(w.cboLocation->findText(name));
        bool cancel = false;
        w.cboLocation_Validate(cancel);
        ASSERT_FALSE(cancel);
    }
    static void click(frmAPPDetails& w, int row, int col)
    {
        w.grdDetails->setRow(row);
        w.grdDetails->setCol(col);
        emit w.grdDetails->Click();
    }
    // Selecting the old text first makes the typed keys replace it rather than extend it, and
    // Return hands the figure to the grid. The cell must be one that opens the text editor; the
    // method and funding columns open a list instead.
    static void type(frmAPPDetails& w, int row, int col, const QString& text)
    {
        click(w, row, col);
        ASSERT_TRUE(w.txtEntry->isVisible()) << row << "/" << col;
        w.txtEntry->selectAll();
        QTest::keyClicks(w.txtEntry, text);
        QTest::keyClick(w.txtEntry, Qt::Key_Return);
    }
    // The picker as a user answers it: the codes marked, then OK.
    void pickItems(const QStringList& codes)
    {
        // Only registers the answer, so it has to be called before the click that opens the
        // picker. The codes are captured by copy because the handler runs later, when the caller's
        // list may be gone.
        ui.onModal(QStringLiteral("frmAPPItems"), [codes](QDialog* d) {
            auto* p = static_cast<frmAPPItems*>(d);
            // A double click toggles a mark, so each wanted row gets exactly one. Codes that the
            // picker does not list are passed over silently; the caller notices by counting its
            // lines.
            for (int r = 1; r < p->flexMSHList->Rows(); ++r)
                if (codes.contains(p->flexMSHList->TextMatrix(r, 1))) {
                    p->flexMSHList->setRow(r);
                    emit p->flexMSHList->DblClick();
                }
            p->cmdOK->click();
            return int(p->result());
        });
    }
};

TEST_F(PlanWindowsTest, TheRegisterListsTheYearWithItsSwatchesAndRights)
{
    plan(1, QStringLiteral("1"), QDate(2024, 1, 2), {}, 1);
    // Posted and supplementary at once, to show which colour wins: its row is expected in the
    // posted one.
    plan(2, QStringLiteral("2"), QDate(2024, 1, 3), QStringLiteral("P"), 1);
    plan(3, QStringLiteral("19"), QDate(2024, 1, 4));
    plan(4, QStringLiteral("5"), QDate(2024, 1, 4));   // not the user's location
    auto w = openRegister();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("PPMP"));
    // The order follows the location's name, not its ID: CENTRAL SUPPLY (2), MAIN WAREHOUSE (1),
    // PHARMACY (19). Plan 4 is at DIETARY, which the user is not assigned to.
    EXPECT_EQ(listed(*w), (QStringList{"2", "1", "3"}));   // by location
    EXPECT_EQ(w->grdHeader->CellBackColor(1, 0), frmAPPHeader::kPosted);
    EXPECT_EQ(w->grdHeader->CellBackColor(2, 0), frmAPPHeader::kSupplemental);
    EXPECT_EQ(w->grdHeader->CellBackColor(3, 0), w->grdHeader->palette().color(QPalette::Base));
    // Dates and record numbers rise together in these plans, so this order differs from the one by
    // location but does not tell the two apart.
    w->optSort_1->click();
    EXPECT_EQ(listed(*w), (QStringList{"1", "2", "3"}));
    // Hides posted plans, so only plan 2 drops out and the chosen sort stays.
    w->chkClearPosted->click();
    EXPECT_EQ(listed(*w), (QStringList{"1", "3"}));
    EXPECT_TRUE(w->cmdOptions[3]->isEnabled());
    w->dtYear->setDate(QDate(2019, 1, 1));   // a year without plans
    EXPECT_TRUE(listed(*w).isEmpty());
    for (int i : {3, 4}) EXPECT_FALSE(w->cmdOptions[i]->isEnabled()) << i;
    // Edit of an empty list opens an empty plan (record 0).
    QList<qint64> opened;
    // Notes the record number the register hands over and closes the entry as cancelled, so
    // nothing is written.
    ui.onModal(QStringLiteral("frmAPPDetails"), [&opened](QDialog* d) {
        opened << d->property("Recordnumber").toLongLong();
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(w->cmdOptions[1]->isEnabled());
    w->cmdOptions[1]->click();
    EXPECT_EQ(opened, QList<qint64>{0});
    EXPECT_TRUE(w->cmdOptions[2]->isEnabled());
    // The second register opens on 2024, which has plans, so its post button can be disabled only
    // by the missing right and not by an empty list as above.
    PPMPPosting = false;
    auto v = openRegister();
    EXPECT_FALSE(v->cmdOptions[3]->isEnabled());
}

TEST_F(PlanWindowsTest, PostUnpostAndDeleteAnswerByWhatTheDatabaseHoldsNow)
{
    plan(1, QStringLiteral("1"), QDate(2024, 1, 2), {}, 0, {{"100", 1, 0, 0, 0, 1}});
    plan(2, QStringLiteral("2"), QDate(2024, 1, 3));
    auto w = openRegister();
    selectRecord(*w, QStringLiteral("1"));
    // One Yes is enough: posting asks once and then reports. The question is therefore the first
    // message and the report the last.
    ui.answer(ui::Answer::Yes);
    w->cmdOptions[3]->click();
    EXPECT_EQ(ui.messages().at(0).text, QStringLiteral("Are you sure you want to post PPMP?"));
    EXPECT_EQ(ui.last().text, QStringLiteral("Posted."));
    EXPECT_EQ(value(QStringLiteral("SELECT Status FROM tbInvAPPHeader WHERE RecordNumber = 1")).toString(), QStringLiteral("P"));
    // By location, plan 2 of CENTRAL SUPPLY comes first and plan 1 of MAIN WAREHOUSE second, hence
    // row 2.
    EXPECT_EQ(w->grdHeader->CellBackColor(2, 0), frmAPPHeader::kPosted);   // reloaded
    // Plan 2 posted on another workstation after the list was read.
    exec(QStringLiteral("UPDATE tbInvAPPHeader SET Status = 'P' WHERE RecordNumber = 2"));
    selectRecord(*w, QStringLiteral("2"));
    ui.clear();
    // The grid still shows plan 2 as open, so only a fresh look at its status can stop the
    // posting. The exact list of texts also proves that no confirmation was asked first.
    w->cmdOptions[3]->click();
    EXPECT_EQ(ui.texts(), (QStringList{"PPMP already posted. Refreshing list..."}));
    ui.clear();
    w->cmdOptions[4]->click();
    EXPECT_EQ(ui.texts(), (QStringList{"Deleting is not allowed becase PPMP is already posted."}));
    PPMPUnpost = true;
    ui.clear();
    ui.answer(ui::Answer::Yes);
    // The same button unposts once the right is there. No row is chosen again after the refresh,
    // so the current row must still be plan 2, the first by location; the status check below
    // depends on it.
    w->cmdOptions[3]->click();
    EXPECT_EQ(ui.texts(), (QStringList{"PPMP already posted. Do you want to unpost?"}));
    // Unposting stores NULL rather than an empty text, the same state as a plan that was never
    // posted.
    EXPECT_TRUE(value(QStringLiteral("SELECT Status FROM tbInvAPPHeader WHERE RecordNumber = 2")).isNull());
    // Unposted, the same plan can now be deleted, after one confirmation.
    selectRecord(*w, QStringLiteral("2"));
    ui.answer(ui::Answer::Yes);
    w->cmdOptions[4]->click();
    EXPECT_EQ(count(QStringLiteral("tbInvAPPHeader"), QStringLiteral("RecordNumber = 2")), 0);
    EXPECT_EQ(listed(*w), (QStringList{"1"}));
}

TEST_F(PlanWindowsTest, ANewPlanIsEnteredThroughThePickerAndSaved)
{
    auto w = openEntry();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Project Procurement Plan"));
    // Consolidating belongs to certain locations, and none is chosen yet.
    EXPECT_FALSE(w->cmdConsolidate->isVisible());
    w->dtTransdate->setDateTime(QDateTime(QDate(2024, 2, 1), QTime(10, 0)));
    chooseLocation(*w, QStringLiteral("MAIN WAREHOUSE"));
    // The picker's handler must be in place before Add opens the dialog. Both items are carried at
    // MAIN WAREHOUSE, so both can be marked.
    pickItems({QStringLiteral("100"), QStringLiteral("101")});
    w->cmdAdd->click();
    // The heading row plus one row for each picked item.
    ASSERT_EQ(w->grdDetails->Rows(), 3);
    EXPECT_EQ(w->grdDetails->TextMatrix(1, frmAPPDetails::colCode), QStringLiteral("100"));
    EXPECT_EQ(w->grdDetails->TextMatrix(1, frmAPPDetails::colUnitCost), QStringLiteral("12.75"));
    EXPECT_TRUE(w->txtEntry->isVisible());   // on the first line's 1st Qtr
    // Enter runs through the quarters to the method and the funding lists.
    for (const char* q : {"10", "20", "30", "40"}) {
        // The keys go straight to the editor without a click, so each Enter must have moved it to
        // the next quarter. Enter on the fourth quarter opens the list editor instead.
        QTest::keyClicks(w->txtEntry, QLatin1String(q));
        QTest::keyClick(w->txtEntry, Qt::Key_Return);
    }
    ASSERT_TRUE(w->cbEntry->isVisible());
    EXPECT_EQ(w->grdDetails->Col(), int(frmAPPDetails::colMethod));
    w->cbEntry->setCurrentIndex(w->cbEntry->findText(QStringLiteral("SHOPPING")));
    QTest::keyClick(w->cbEntry, Qt::Key_Return);
    ASSERT_EQ(w->grdDetails->Col(), int(frmAPPDetails::colFunding));
    w->cbEntry->setCurrentIndex(0);   // the only source
    QTest::keyClick(w->cbEntry, Qt::Key_Return);
    EXPECT_EQ(w->grdDetails->TextMatrix(1, frmAPPDetails::colFunding), QStringLiteral("GENERAL FUND"));
    // 10 + 20 + 30 + 40 gives 100, and 100 at 12.75 gives 1275. The grid shows the bare number,
    // the total box groups thousands and keeps two decimals. The second line has no quantity yet
    // and adds nothing.
    EXPECT_EQ(w->grdDetails->TextMatrix(1, frmAPPDetails::colTotalQty), QStringLiteral("100"));
    EXPECT_EQ(w->grdDetails->TextMatrix(1, frmAPPDetails::colTotalCost), QStringLiteral("1275"));
    EXPECT_EQ(w->txtTotalCounter->text(), QStringLiteral("1,275.00"));
    // Letters and signs never reach the editor; a typed 2.5 is refused on Enter.
    type(*w, 2, frmAPPDetails::colQ1, QStringLiteral("-a+,2.5"));
    EXPECT_EQ(ui.last().text, QStringLiteral("Decimal is not allowed."));
    EXPECT_EQ(w->grdDetails->TextMatrix(2, frmAPPDetails::colQ1), QStringLiteral("2.5"));
    // The refused 2.5 stayed in its cell, so the save has to check the grid again and not rely on
    // the editor having done so. Nothing may be written before that check passes.
    w->cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Decimal is not allowed."));
    EXPECT_EQ(count(QStringLiteral("tbInvAPPHeader")), 0);
    // Typed and saved without Enter: the figure is kept, not dropped.
    click(*w, 2, frmAPPDetails::colQ1);
    w->txtEntry->selectAll();
    QTest::keyClicks(w->txtEntry, QStringLiteral("2"));
    // Cleared so that the check below can only see the value set by this save.
    gblnRefreshList = false;
    ui.answer(ui::Answer::No);   // "Print PPMP?"
    w->cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Print PPMP?"));
    EXPECT_TRUE(gblnRefreshList);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(value(QStringLiteral("SELECT RecordNumber FROM tbInvAPPHeader")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT LocationID FROM tbInvAPPHeader")).toString(), QStringLiteral("1"));
    const auto r = db().row(QStringLiteral("SELECT GrandTotal FROM tbInvAPPHeader"));
    // 1275 from the first line plus 2 x 1.25 from the second. Without the figure still waiting in
    // the editor the total would not be 1277.50.
    EXPECT_EQ(r->money(QStringLiteral("GrandTotal")).toString(2), QStringLiteral("1277.50"));
    EXPECT_EQ(value(QStringLiteral("SELECT ProcMethod FROM tbInvAPPDetails WHERE ItemID = '100'")).toString(), QStringLiteral("SHOPPING"));
}

TEST_F(PlanWindowsTest, TheSaveRefusesWhatItMayNotWriteAndKeepsTheLines)
{
    plan(1, QStringLiteral("1"), QDate(2024, 1, 2));
    // The fixture carries its items at location 1 only, so the picker would have nothing to offer
    // at the other two without these rows.
    for (const char* l : {"2", "19"}) insertRow(QStringLiteral("tbInvent"), {{"LocationID", l}, {"ItemID", "102"}, {"OnHand", 1}});
    // Brings a new plan to the point just before Save: one line of item 102 with 5 in the first
    // quarter. Both saves below use it, so that they differ in the location alone.
    const auto enter = [&](const QString& location) {
        auto w = openEntry();
        w->dtTransdate->setDateTime(QDateTime(QDate(2024, 2, 1), QTime(10, 0)));
        chooseLocation(*w, location);
        pickItems({QStringLiteral("102")});
        w->cmdAdd->click();
        type(*w, 1, frmAPPDetails::colQ1, QStringLiteral("5"));
        return w;
    };
    // The statements of a good save, counted on another location.
    qint64 statements = 0;
    {
        auto good = enter(QStringLiteral("CENTRAL SUPPLY"));
        ui.answer(ui::Answer::No);
        // The count starts after the entry is filled, so it covers the save itself and not the
        // lookups made while picking and typing.
        const qint64 start = db().statementCount();
        good->cmdSave->click();
        statements = db().statementCount() - start;
    }
    ASSERT_EQ(count(QStringLiteral("tbInvAPPHeader")), 2);

    auto w = openEntry();
    w->dtTransdate->setDateTime(QDateTime(QDate(2024, 2, 1), QTime(10, 0)));
    w->cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Please select a location."));
    // The location passes its own validation although it has a plan for 2024; the duplicate is
    // found only at Save, which takes the year from the plan's date.
    chooseLocation(*w, QStringLiteral("MAIN WAREHOUSE"));
    w->cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("MAIN WAREHOUSE's APP for the year 2024 was already made. Please change location."));

    // A failure at the save's last statement rolls it back; the window keeps its lines.
    auto v = enter(QStringLiteral("PHARMACY"));
    // The place of the failure comes from the count of the good save, so it is right only while
    // both saves run the same statements. That is why both have one line with the same item and
    // quantity.
    db().failStatement(int(statements - 1));
    v->cmdSave->click();
    // Switched off before the checks, which run statements of their own.
    db().failStatement(0);
    EXPECT_TRUE(ui.last().text.startsWith(QStringLiteral("Data not save\r\n"))) << ui.last().text.toStdString();
    EXPECT_EQ(ui.last().icon, ui::Icon::Critical);
    EXPECT_EQ(count(QStringLiteral("tbInvAPPHeader")), 2);
    // Plans 1 and 2 exist, so 3 is the number this save would have taken; lines left under it
    // would mean a partial rollback.
    EXPECT_EQ(count(QStringLiteral("tbInvAPPDetails"), QStringLiteral("RecordNumber = 3")), 0);
    EXPECT_EQ(v->grdDetails->TextMatrix(1, frmAPPDetails::colCode), QStringLiteral("102"));
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(db().transactionDepth(), 0);
}

TEST_F(PlanWindowsTest, APlanChangedOrPostedElsewhereIsNotOverwritten)
{
    plan(1, QStringLiteral("1"), QDate(2024, 1, 2), {}, 0, {{"100", 1, 1, 1, 1, 2}});
    auto w = openEntry(1);
    EXPECT_EQ(w->grdDetails->TextMatrix(1, frmAPPDetails::colForOrder), QStringLiteral("4"));
    EXPECT_FALSE(w->chkSupplementary->isEnabled());
    // Runs after the window has read the plan, so its copy is out of date when Save is pressed.
    // Status and EditCount change together, so this does not show which of the two stops the save.
    exec(QStringLiteral("UPDATE tbInvAPPHeader SET Status = 'P', EditCount = 1"));
    type(*w, 1, frmAPPDetails::colQ1, QStringLiteral("9"));
    w->cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("This plan was posted or changed on another workstation. Nothing was saved."));
    // Still the seeded 1 and not the typed 9: the lines are protected along with the header.
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT First_qty FROM tbInvAPPDetails")).toDouble(), 1);
    // Opened again, the posted plan is read-only.
    ui.answer(ui::Answer::Yes);
    w->cmdExit->click();
    auto v = openEntry(1);
    EXPECT_FALSE(v->fraButton1->isEnabled());
    EXPECT_FALSE(v->Frame1->isEnabled());
    // The signal is emitted directly, and a disabled widget does not hold that back. The editor
    // staying closed shows that the click handler itself respects the posted state.
    click(*v, 1, frmAPPDetails::colQ1);
    EXPECT_FALSE(v->txtEntry->isVisible());
}

// Every column of a stored plan holds a value of its own, the cost with the most decimals its
// column keeps; one line's procurement method changed and saved, every other column is stored as
// it was (quarters are whole numbers: the entry takes no decimals there). A line saved from a
// consolidation holds a total that its unit cost (rounded) times its quantity does not give, and
// the grand total has more decimals than its box shows.
TEST_F(PlanWindowsTest, AnEditWritesBackEveryColumnItDidNotChange)
{
    plan(1, QStringLiteral("1"), QDate(2024, 1, 2), {}, 1,
         {{"100", 1, 2, 3, 4, 9.1234}, {"101", 5, 0, 7, 1, 0.0001}, {"102", 1, 1, 1, 0, 10.0067}});
    // 3 x 10.0067 is 30.0201, so a save that multiplies again would change this line by 0.0001.
    exec(QStringLiteral("UPDATE tbInvAPPDetails SET TotalCost = 30.02 WHERE ItemID = '102'"));
    // The plan gets another owner than TESTER, who saves it below, so a save that puts the current
    // user in the header shows up.
    exec(QStringLiteral("UPDATE tbInvAPPHeader SET UserID = 'EMP01', GrandTotal = (SELECT SUM(TotalCost) FROM tbInvAPPDetails)"));
    exec(QStringLiteral("UPDATE tbInvAPPDetails SET ProcMethod = 'PUBLIC BIDDING', SrcofFunding = 'GENERAL FUND', "
                        "First_Cost = ListCost * First_qty, Second_Cost = ListCost * Second_qty, Third_Cost = ListCost * Third_qty, "
                        "Fourth_Cost = ListCost * Fourth_qty"));
    // Turns each row into texts of the form name=value, so whole tables can be compared without
    // listing their columns. EditCount is left out because a save raises it.
    const auto rows = [this](const QString& sql) {
        QStringList out;
        for (const db::Row& r : db().rows(sql))
            for (int c = 0; c < r.count(); ++c) {
                const QString name = r.name(c).toLower();
                if (name == "editcount") continue;
                out << name + QLatin1Char('=') + r.text(r.name(c));
            }
        return out;
    };
    const QStringList header = rows(QStringLiteral("SELECT * FROM tbInvAPPHeader"));
    const QStringList first = rows(QStringLiteral("SELECT * FROM tbInvAPPDetails WHERE ItemID = '100'"));
    const QStringList second = rows(QStringLiteral("SELECT * FROM tbInvAPPDetails WHERE ItemID = '101'"));
    const QStringList third = rows(QStringLiteral("SELECT * FROM tbInvAPPDetails WHERE ItemID = '102'"));
    auto w = openEntry(1);
    // The lines give 91.234 + 0.0013 + 30.02 = 121.2553, shown as 121.26. Reading the box back
    // into the header would store the rounded figure, which the header comparison below would
    // catch.
    EXPECT_EQ(w->txtTotalCounter->text(), QStringLiteral("121.26"));
    click(*w, 2, frmAPPDetails::colMethod);
    ASSERT_TRUE(w->cbEntry->isVisible());
    w->cbEntry->setCurrentIndex(w->cbEntry->findText(QStringLiteral("SHOPPING")));
    QTest::keyClick(w->cbEntry, Qt::Key_Return);
    ui.answer(ui::Answer::No);   // "Print PPMP?"
    w->cmdSave->click();
    // Proves that the save took place; otherwise the unchanged rows below would prove nothing.
    EXPECT_EQ(value(QStringLiteral("SELECT EditCount FROM tbInvAPPHeader")).toInt(), 1) << ui.last().text.toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM tbInvAPPHeader")), header);
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM tbInvAPPDetails WHERE ItemID = '100'")), first);
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM tbInvAPPDetails WHERE ItemID = '102'")), third);
    // The expected row is the old one with only the method swapped, so every other column of the
    // edited line is checked too.
    QStringList changed = second;
    changed.replaceInStrings(QStringLiteral("procmethod=PUBLIC BIDDING"), QStringLiteral("procmethod=SHOPPING"));
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM tbInvAPPDetails WHERE ItemID = '101'")), changed);
}

// The consolidated lines are saved with the totals they show: a unit cost of four decimals times
// the quantity would not give them back.
TEST_F(PlanWindowsTest, TheConsolidationReplacesTheLinesUnaskedAndIsSavedAsShown)
{
    // The fixture creates its locations without this flag, so the test raises it itself.
    exec(QStringLiteral("UPDATE tbInvLocation SET isConsolidatePPMP = 1 WHERE LocationID = '1'"));
    plan(1, QStringLiteral("2"), QDate(2024, 2, 1), QStringLiteral("P"), 0, {{"100", 10, 20, 30, 40, 12.75}});
    plan(2, QStringLiteral("19"), QDate(2024, 3, 1), QStringLiteral("P"), 0, {{"102", 1, 1, 1, 0, 10.0067}});
    // Differs from 3 x 10.0067 = 30.0201, so the checks below can tell a carried total from a
    // recomputed one.
    exec(QStringLiteral("UPDATE tbInvAPPDetails SET TotalCost = 30.02 WHERE ItemID = '102'"));
    auto w = openEntry();
    w->dtTransdate->setDateTime(QDateTime(QDate(2024, 2, 1), QTime(10, 0)));
    chooseLocation(*w, QStringLiteral("CENTRAL SUPPLY"));
    EXPECT_FALSE(w->cmdConsolidate->isVisibleTo(w.get()));
    chooseLocation(*w, QStringLiteral("MAIN WAREHOUSE"));
    EXPECT_TRUE(w->cmdConsolidate->isVisibleTo(w.get()));
    // Chosen from the list, a location shows or hides the button at once, before the box is left.
    for (const auto& [name, shown] : {std::pair{"CENTRAL SUPPLY", false}, std::pair{"MAIN WAREHOUSE", true}}) {
        const int index = w->cboLocation->findText(QLatin1String(name));
        w->cboLocation->setCurrentIndex(index);
        // activated() does not follow from setCurrentIndex(), and no validation is called here, so
        // the button must react to the choice alone.
        emit w->cboLocation->activated(index);
        EXPECT_EQ(w->cmdConsolidate->isVisibleTo(w.get()), shown) << name;
    }
    // A line entered by hand, to show that consolidating replaces it rather than adding to it.
    pickItems({QStringLiteral("102")});
    w->cmdAdd->click();
    EXPECT_EQ(w->grdDetails->TextMatrix(1, frmAPPDetails::colCode), QStringLiteral("102"));
    ui.clear();
    w->cmdConsolidate->click();
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(w->grdDetails->TextMatrix(1, frmAPPDetails::colCode), QStringLiteral("100"));
    EXPECT_EQ(w->grdDetails->TextMatrix(1, frmAPPDetails::colTotalQty), QStringLiteral("100"));
    EXPECT_TRUE(w->grdDetails->TextMatrix(1, frmAPPDetails::colMethod).isEmpty());
    EXPECT_EQ(w->grdDetails->TextMatrix(2, frmAPPDetails::colUnitCost), QStringLiteral("10.0067"));
    EXPECT_EQ(w->grdDetails->TextMatrix(2, frmAPPDetails::colTotalCost), QStringLiteral("30.02"));
    // 100 x 12.75 = 1275 plus the stored 30.02. With the recomputed 30.0201 the box would look the
    // same, so the stored values are compared to four decimals below.
    EXPECT_EQ(w->txtTotalCounter->text(), QStringLiteral("1,305.02"));
    EXPECT_EQ(w->grdDetails->Rows(), 4);   // one empty row after the lines
    ui.answer(ui::Answer::No);   // "Print PPMP?"
    w->cmdSave->click();
    // Reads a column named c, so each query must give its figure that alias. The header is joined
    // in because plan 2 also holds item 102.
    const auto stored = [this](const QString& sql) { return db().row(sql)->money(QStringLiteral("c")).toString(4); };
    EXPECT_EQ(stored(QStringLiteral("SELECT D.TotalCost AS c FROM tbInvAPPDetails D INNER JOIN tbInvAPPHeader H ON H.RecordNumber = D.RecordNumber "
                                    "WHERE H.LocationID = '1' AND D.ItemID = '102'")),
              QStringLiteral("30.0200"));
    EXPECT_EQ(stored(QStringLiteral("SELECT GrandTotal AS c FROM tbInvAPPHeader WHERE LocationID = '1'")), QStringLiteral("1305.0200"));
}

TEST_F(PlanWindowsTest, ThePickerListsMarksAndHandsOverOnOkOnly)
{
    plan(1, QStringLiteral("1"), QDate(2024, 2, 1), QStringLiteral("P"), 0, {{"101", 5, 5, 0, 0, 1.25}});
    // One row for each mode of the picker, with the codes in the expected order by item name and
    // the figure that the mode fills in.
    struct Case {
        const char* what;
        bool bidding, adjust;
        QStringList codes;
        double third;   // of the last item: list cost, planned quantity or balance
    } cases[] = {{"normal", false, false, {"100", "102", "101"}, 1.25},
                 {"bidding", true, false, {"100", "102", "101"}, 10},
                 // A name matches only where the text follows a blank: an empty search finds names with a blank.
                 {"adjust count", false, true, {"103", "102"}, 10}};
    for (const Case& c : cases) {
        // Each mode gets a new picker, but the result list is global. Exact counts of 2, 2 and 1
        // in turn show that OK replaces what the previous run left there.
        frmAPPItems p;
        p.LocationID = QStringLiteral("1");
        p.forBidding = c.bidding;
        p.forAdjustCount = c.adjust;
        p.Year = QStringLiteral("2024");
        ASSERT_TRUE(p.load()) << c.what;
        QStringList codes;
        for (int r = 1; r < p.flexMSHList->Rows(); ++r) codes << p.flexMSHList->TextMatrix(r, 1);
        EXPECT_EQ(codes, c.codes) << c.what;
        p.chkAll->click();
        p.flexMSHList->setRow(1);
        emit p.flexMSHList->DblClick();   // unmarks the first
        p.cmdOK->click();
        ASSERT_EQ(gcolGenericPPMP.Count(), c.codes.size() - 1) << c.what;
        // The collection counts from 1, so its last item is at Count().
        const auto last = gcolGenericPPMP.Item(gcolGenericPPMP.Count());
        EXPECT_EQ(last->GLCode, c.codes.last()) << c.what;
        EXPECT_EQ(last->LastDeliveryDate, QDate(2016, 11, 22));
        // Only one field is compared, chosen by mode: 5 + 5 planned for bidding, the balance of 10
        // for a count, the list cost of 1.25 otherwise.
        EXPECT_DOUBLE_EQ(c.bidding ? last->ForOrderQuantity : c.adjust ? last->BOH : last->ListCost, c.third) << c.what;
    }
    frmAPPItems p;
    p.LocationID = QStringLiteral("1");
    ASSERT_TRUE(p.load());
    p.txtSearch->setText(QStringLiteral("para"));
    EXPECT_EQ(p.flexMSHList->Row(), 3);   // on the change itself
    p.cmdCancel->click();
    // The one item is left from the adjust count run, which had two codes and unmarked the first.
    EXPECT_EQ(gcolGenericPPMP.Count(), 1);   // Close leaves the list alone
}

// The picker's keys: Down from the search box into the list, Up or Page Up from its first row
// back (one press after a click there, two after arriving from below), Enter as OK.
TEST_F(PlanWindowsTest, ThePickersKeysBetweenTheSearchAndTheList)
{
    gcolGenericPPMP.Clear();
    frmAPPItems p;
    p.LocationID = QStringLiteral("1");
    ASSERT_TRUE(p.load());
    p.show();
    QApplication::setActiveWindow(&p);
    // Focus is reported only in an active window, so the checks on hasFocus() need this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&p));
    ASSERT_GE(p.flexMSHList->Rows(), 3);
    for (const Qt::Key back : {Qt::Key_Up, Qt::Key_PageUp}) {
        SCOPED_TRACE(back == Qt::Key_Up ? "Up" : "Page Up");
        p.flexMSHList->setRow(1);
        // The click on row 1 arms the way back at once, so a single key press is enough here.
        emit p.flexMSHList->Click();
        p.flexMSHList->setFocus();
        QTest::keyClick(p.flexMSHList, back);
        EXPECT_TRUE(p.txtSearch->hasFocus());
        // From row 2 by keyboard: the first press on row 1 only arms the way back.
        p.flexMSHList->setFocus();
        p.flexMSHList->setRow(2);
        QTest::keyClick(p.flexMSHList, Qt::Key_Up);
        EXPECT_EQ(p.flexMSHList->Row(), 1);
        QTest::keyClick(p.flexMSHList, back);
        // The focus must stay for this press: a user who holds Up to reach the top should not fall
        // out of the list.
        EXPECT_TRUE(p.flexMSHList->hasFocus());
        QTest::keyClick(p.flexMSHList, back);
        EXPECT_TRUE(p.txtSearch->hasFocus());
    }
    // Typed into, the search box finds the row of the text with its last character and paints it.
    p.txtSearch->setFocus();
    QTest::keyClicks(p.txtSearch, QStringLiteral("para"));
    const int found = p.flexMSHList->Row();
    EXPECT_EQ(p.flexMSHList->TextMatrix(found, 1), QStringLiteral("101"));
    EXPECT_EQ(p.flexMSHList->CellBackColor(found, 2), p.palette().color(QPalette::Highlight));
    p.flexMSHList->setFocus();
    p.flexMSHList->setRow(1);
    emit p.flexMSHList->DblClick();   // marked
    QTest::keyClick(p.flexMSHList, Qt::Key_Return);
    EXPECT_EQ(p.result(), int(QDialog::Accepted));
    // Only the row marked by the double click is handed over; the row found by the search was
    // painted but not marked.
    EXPECT_EQ(gcolGenericPPMP.Count(), 1);
}

TEST_F(PlanWindowsTest, QuantitiesBeyondTheColumnAreRefusedNamingTheLine)
{
    auto w = openEntry();
    w->dtTransdate->setDateTime(QDateTime(QDate(2024, 2, 1), QTime(10, 0)));
    chooseLocation(*w, QStringLiteral("MAIN WAREHOUSE"));
    pickItems({QStringLiteral("100"), QStringLiteral("101")});
    w->cmdAdd->click();
    struct Case {
        int col;
        const char* text;
        const char* message;
    } cases[] = {{frmAPPDetails::colQ3, "10000000", "Line 2: 3rd Qtr must be a number from 0 to 9,999,999."},
                 {frmAPPDetails::colUnitCost, "100000000", "Line 2: Unit Cost must be a number from 0 to 99,999,999."}};
    for (const Case& c : cases) {
        // Written to the grid directly, past the editor, so the save's own range check is tested.
        // Both figures are one above the limit.
        w->grdDetails->setTextMatrix(2, c.col, QLatin1String(c.text));
        w->cmdSave->click();
        EXPECT_EQ(ui.last().text, QLatin1String(c.message));
        EXPECT_TRUE(w->txtEntry->isVisible());
        EXPECT_EQ(w->grdDetails->Col(), c.col);
        EXPECT_EQ(count(QStringLiteral("tbInvAPPHeader")), 0);
        // The next round saves with this 1 still in the editor. The save takes it into the cell
        // first, so the third quarter is valid again and the message names the unit cost.
        w->txtEntry->setText(QStringLiteral("1"));   // typed over in the editor the refusal opened
    }
}

} // namespace
