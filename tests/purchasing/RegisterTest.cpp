// The requisition register as a user drives it: its list by site, view and boxes, the colours,
// the options and the rights behind them, posting and deleting, and the request-order watch of
// site Q7TX; and the main window's three ways to it.
#include "PurchasingFixture.h"
#include "purchasing/procurementplans/frmROLocations.h"
#include "mainwindow/AlertButton.h"
#include "mainwindow/frmInvMain.h"
#include "reporting/ReportServices.h"
#include "support/WorkArea.h"
#include "ui/FlexGrid.h"

#include <QMdiArea>


namespace {

using namespace purchasingtest;
using H = frmRIVHeader;

// Each test seeds requisitions in different states, opens a real register window and drives it
// through its own buttons, boxes and keys. It then checks the grid, the database rows, the user
// log and the messages caught by the shared ui recorder. SetUp gives the tests one common list:
// records 1 to 4 are listed, while 5 (state D) and 6 (a location the user does not have) are not.
// Site and rights are read from shared settings, so a test sets them before it calls open(). A
// second fixture starts the main window instead and counts the registers it shows.
class RegisterTest : public RequisitionTest {
protected:
    void SetUp() override
    {
        RequisitionTest::SetUp();
        // The two lines give the total the list tests expect: 4 x 12.50 + 3 x 1.25 = 53.75.
        // Changing a quantity or a price here breaks those checks.
        requisition(1, QStringLiteral("U"), QStringLiteral("1"), {{"100", 4, 12.5}, {"101", 3, 1.25}});
        requisition(2, QStringLiteral("P"), QStringLiteral("2"), {{"100", 1, 2}});
        requisition(3, QStringLiteral("B"), QStringLiteral("1"), {});
        requisition(4, QStringLiteral("C"), QStringLiteral("19"), {});
        requisition(5, QStringLiteral("D"), QStringLiteral("1"), {});
        requisition(6, QStringLiteral("U"), QStringLiteral("5"), {});   // another's location
    }
    void TearDown() override
    {
        resetReportState();
        RequisitionTest::TearDown();
    }
    // The order matters: load() prepares the window, and the activation after show() fills the
    // list, so a caller may read the grid as soon as this returns. The checks are EXPECT and not
    // ASSERT because an ASSERT cannot be used in a function that returns a value; after a failure
    // the window is still handed back. The caller owns it.
    std::unique_ptr<H> open()
    {
        auto w = std::make_unique<H>();
        EXPECT_TRUE(w->load());
        w->show();
        QApplication::setActiveWindow(w.get());   // the activation loads the list
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }
    // Returns the record numbers in grid order, so comparing the result checks both content and
    // sorting. Row 0 holds the headings. A list without records still has one blank row, which is
    // skipped here and so gives an empty result.
    static QList<int> records(const H& w)
    {
        QList<int> out;
        for (int r = 1; r < w.grdPRList->Rows(); ++r)
            if (!w.grdPRList->TextMatrix(r, 1).isEmpty()) out << w.grdPRList->TextMatrix(r, 1).toInt();
        return out;
    }
    // Moves the current row as a click would, because the buttons act on the current row. A record
    // that is not listed leaves the selection where it was, and a blank row reads as 0 and matches
    // no real record.
    static void select(H& w, int record)
    {
        for (int r = 1; r < w.grdPRList->Rows(); ++r)
            if (w.grdPRList->TextMatrix(r, 1).toInt() == record) w.grdPRList->setRow(r);
    }
    // Counts log rows with exactly this text, so 1 proves that an action was logged once and 0
    // that it left no entry.
    int logged(const QString& text) { return count(QStringLiteral("tbInvUserLog"), QStringLiteral("LogText = :t"), {{"t", text}}); }
};

TEST_F(RegisterTest, TheListWithItsColours)
{
    const auto w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Purchase Requisition"));
    EXPECT_EQ(w->lastProcedure(), QStringLiteral("sp_Inv_ListRIVHeader"));
    EXPECT_EQ(records(*w), (QList<int>{1, 2, 3, 4}));
    const QStringList captions{"", "Rec. #", "Requesting Dept.", "P.R #", "P.R Date", "P.O #", "P.O Date", "Total Cost", "Requisitioner",
                               "LocationID", "Status"};
    for (int c = 0; c < captions.size(); ++c) EXPECT_EQ(w->grdPRList->TextMatrix(0, c).trimmed(), captions[c]) << c;
    // A width of 0 hides a column. The record number in column 1 is hidden this way but still
    // filled, and records() and select() rely on it.
    const QList<int> widths{350, 0, 2500, 1500, 1500, 1500, 1500, 1500, 2500, 0, 0, 0, 0};
    for (int c = 0; c < widths.size(); ++c) EXPECT_EQ(w->grdPRList->ColWidth(c), ui::FlexGrid::twips(widths[c])) << c;
    EXPECT_EQ(w->grdPRList->TextMatrix(1, 2), QStringLiteral("MAIN WAREHOUSE"));
    EXPECT_EQ(w->grdPRList->TextMatrix(1, 4), QDate::currentDate().addDays(-1).toString(QStringLiteral("MM/dd/yyyy")));
    EXPECT_EQ(w->grdPRList->TextMatrix(1, 7), QStringLiteral("53.75"));
    EXPECT_EQ(w->grdPRList->TextMatrix(1, 8), QStringLiteral("Juan Cruz"));
    // One colour for each state, in row order: U white, P orange, B cyan, C red. Only column 0 is
    // checked, and row r takes entry r - 1 because the headings use row 0.
    const QColor colours[] = {QColor(255, 255, 255), QColor(255, 128, 0), QColor(0, 255, 255), QColor(255, 0, 0)};
    for (int r = 1; r <= 4; ++r) EXPECT_EQ(w->grdPRList->CellBackColor(r, 0), colours[r - 1]) << r;
    EXPECT_TRUE(w->grdPRList->isEnabled());
    EXPECT_EQ(w->grdPRList->Row(), 1);
    // With the fixture's default rights and a filled list all the buttons are on. Their indexes
    // are used throughout these tests: 0 New, 1 Edit, 2 Print, 3 Post, 4 Delete, 5 Refresh, 6
    // Close.
    for (int i : {0, 1, 2, 3, 4, 5, 6}) EXPECT_TRUE(w->cmdOptions[i]->isEnabled()) << i;
    EXPECT_EQ(logged(QStringLiteral("Open Purchase Requisition")), 1);
    w->cmdOptions[6]->click();
    EXPECT_EQ(logged(QStringLiteral("Close Purchase Requisition")), 1);
}

TEST_F(RegisterTest, OpensListedInsideTheWorkArea)
{
    // In the main window's work area the register is a sub-window, which is sent no activation of
    // its own: it opened with blank headings and no rows until REFRESH.
    testsupport::WorkArea work;
    ASSERT_TRUE(work.open());
    auto* w = new H;   // its sub-window owns it
    ASSERT_TRUE(w->load());
    // open() is not used here because it activates the window itself, which would fill the list
    // and hide the case under test. The list has to come from being shown in the work area alone.
    work.desktop.showModeless(w);
    QApplication::processEvents();
    EXPECT_EQ(records(*w), (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(w->grdPRList->TextMatrix(0, 1).trimmed(), QStringLiteral("Rec. #"));
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
}

// The site decides which columns exist and how wide they are, so code that reads a cell by a fixed
// number can hit the wrong one. The window is unloaded and opened again after each change of site.
TEST_F(RegisterTest, TheColumnsOfTheSites)
{
    site(QStringLiteral("Q7TX"));
    // Both lines of requisition 1 get the same request order number, and the list shows it once in
    // the row of the requisition.
    exec(QStringLiteral("UPDATE tbInvRIVDetails SET DocNum = 'RO-7', TLocID = '19' WHERE RecordNumber = 1"));
    auto w = open();
    EXPECT_EQ(w->grdPRList->TextMatrix(0, 7).trimmed(), QStringLiteral("RO Number"));
    EXPECT_EQ(w->grdPRList->TextMatrix(1, 7), QStringLiteral("RO-7"));
    EXPECT_EQ(w->grdPRList->TextMatrix(1, 8), QStringLiteral("53.75"));
    // The extra "RO Number" column at 7 pushes the later ones right by one: the total moves from 7
    // to 8 and the status from 10 to 11. The colours depend on the status, so row 2 must still
    // turn orange after the shift.
    EXPECT_EQ(w->statusCol(), 11);
    EXPECT_EQ(w->grdPRList->TextMatrix(2, 11), QStringLiteral("P"));
    EXPECT_EQ(w->grdPRList->CellBackColor(2, 0), QColor(255, 128, 0));
    EXPECT_TRUE(w->cmdRequestOrder->isVisibleTo(w.get()));
    EXPECT_TRUE(w->tmrRequestOrder->isActive());
    w->unload();
    site(QStringLiteral("TORQI"));
    w = open();
    EXPECT_EQ(w->grdPRList->ColWidth(3), ui::FlexGrid::twips(2000));
    EXPECT_FALSE(w->cmdRequestOrder->isVisibleTo(w.get()));
    w->unload();
    site(QStringLiteral("WOTRA"));
    w = open();
    EXPECT_EQ(w->grdPRList->TextMatrix(0, 3).trimmed(), QStringLiteral("RIV #"));
    // The site's title text ends with "Supplier(s)" over the hidden column 11; the suppliers show in
    // column 12 under the list's own heading.
    EXPECT_EQ(w->grdPRList->TextMatrix(0, 11).trimmed(), QStringLiteral("Supplier(s)"));
    EXPECT_EQ(w->grdPRList->TextMatrix(0, 12).trimmed(), QStringLiteral("Supplier(s)"));
    EXPECT_EQ(w->grdPRList->ColWidth(12), ui::FlexGrid::twips(2600));
    EXPECT_EQ(w->grdPRList->ColWidth(11), 0);
}

TEST_F(RegisterTest, TheListBySiteViewAndBoxes)
{
    // One row for each combination: the site, the view number, the states of the "CLEAR Complete",
    // approved and pending boxes, and the stored procedure that must follow. The view stands for
    // the sorting or search box in use.
    struct Case {
        const char* site;
        int view;
        bool clear, approved, pending;
        const char* procedure;
    } cases[] = {
        {"", 1, true, true, false, "sp_Inv_ListRIVHeader"},
        {"", 2, true, true, false, "sp_Inv_ListRIVHeaderUnProcessed"},
        {"", 3, true, true, false, "sp_Inv_ListRIVHeader_OrderByPR"},
        {"", 4, true, true, false, "sp_Inv_ListRIVHeader_OrderByRequestingDepartment"},
        {"", 5, true, true, false, "sp_Inv_ListRIVHeaderUnProcessed_SearchRIV"},
        {"", 5, false, true, false, "sp_Inv_ListRIVHeader_SearchRIV"},
        {"TRAVE", 1, true, true, false, "sp_Inv_ListRIVHeader"},
        {"TRAVE", 1, true, false, true, "sp_Inv_ListRIVHeader_Pending"},
        {"YXLE", 1, true, false, false, "sp_Inv_ListRIVHeader_Cancel"},
        {"YXLE", 2, true, true, false, "sp_Inv_ListRIVHeaderUnProcessed"},
        {"TRAVE", 2, true, false, true, "sp_InvListRIVHeaderUnProcessed_Pending"},
        {"TRAVE", 2, true, false, false, "sp_Inv_ListRIVHeaderUnProcessed_Cancel"},
        {"TRAVE", 3, true, true, false, "sp_Inv_ListRIVHeaderUnProcessed_SearchRIV"},
        {"YXLE", 4, false, true, false, "sp_Inv_ListRIVHeader_SearchRIV"},
    };
    // listCall is static and takes its whole input as arguments, so the choice of procedure is
    // checked without a window or a change of site. For example TRAVE in view 1 gives the plain
    // list when approved, _Pending when pending and _Cancel when neither box is ticked.
    for (const Case& c : cases)
        EXPECT_EQ(H::listCall(QLatin1String(c.site), c.view, c.clear, c.approved, c.pending, QString()).procedure, QLatin1String(c.procedure))
            << c.site << " view " << c.view;

    // The boxes as a user clicks them.
    auto w = open();
    w->chkPRNumber->click();
    EXPECT_EQ(w->lastProcedure(), QStringLiteral("sp_Inv_ListRIVHeader_OrderByPR"));
    // Ordering by number puts the highest first, the reverse of the plain list.
    EXPECT_EQ(records(*w), (QList<int>{4, 3, 2, 1}));
    w->chkRequestingDepartment->click();   // unticks the number box first
    EXPECT_FALSE(w->chkPRNumber->isChecked());
    EXPECT_EQ(w->lastProcedure(), QStringLiteral("sp_Inv_ListRIVHeader_OrderByRequestingDepartment"));
    // Record 2 comes first although its location code is 2 and records 1 and 3 are at location 1,
    // so the order is not that of the codes.
    EXPECT_EQ(records(*w), (QList<int>{2, 1, 3, 4}));
    w->chkRequestingDepartment->click();   // the only ticked one unticked: view 1, whatever "CLEAR Complete" says
    w->chkClear->click();
    EXPECT_EQ(w->lastProcedure(), QStringLiteral("sp_Inv_ListRIVHeaderUnProcessed"));
    // The unprocessed list keeps the states U and P. Records 3 (B) and 4 (C) drop out.
    EXPECT_EQ(records(*w), (QList<int>{1, 2}));
    w->chkDate->click();
    EXPECT_EQ(w->lastProcedure(), QStringLiteral("sp_Inv_ListRIVHeader"));
    w->unload();

    // The approval boxes of TRAVE move between three states.
    site(QStringLiteral("TRAVE"));
    // Approvedby alone sets the approval state here: a user's code means approved, D means
    // disapproved, and records 3 and 4, left as seeded, count as pending. This puts records in
    // each of the three states.
    exec(QStringLiteral("UPDATE tbInvRIVHeader SET Approvedby = 'SUPV01' WHERE RecordNumber = 1"));
    exec(QStringLiteral("UPDATE tbInvRIVHeader SET Approvedby = 'D' WHERE RecordNumber = 2"));
    w = open();
    EXPECT_TRUE(w->chkApproved->isVisibleTo(w.get()));
    EXPECT_EQ(records(*w), QList<int>{1});
    // The box to click, then the ticks and enabled flags of both boxes and the records expected
    // after that click.
    struct Step {
        QCheckBox* box;
        bool approved, approvedEnabled, pending, pendingEnabled;
        QList<int> records;
    };
    // The steps form one chain, each starting from the state the last one left, so their order
    // must stay. Unticking approved goes to pending and locks the approved box; unticking pending
    // goes to neither and unlocks it; from neither, either box can be ticked. While approved is
    // ticked the pending box is locked, so both are never ticked in these steps.
    const Step steps[] = {{w->chkApproved, false, false, true, true, {3, 4}},       // pending
                          {w->chkApprovalPending, false, true, false, true, {2}},    // neither: the disapproved
                          {w->chkApproved, true, true, false, false, {1}},          // approved
                          {w->chkApproved, false, false, true, true, {3, 4}},
                          {w->chkApprovalPending, false, true, false, true, {2}},
                          {w->chkApprovalPending, false, false, true, true, {3, 4}}};
    for (const Step& s : steps) {
        s.box->click();
        EXPECT_EQ(w->chkApproved->isChecked(), s.approved);
        EXPECT_EQ(w->chkApproved->isEnabled(), s.approvedEnabled);
        EXPECT_EQ(w->chkApprovalPending->isChecked(), s.pending);
        EXPECT_EQ(w->chkApprovalPending->isEnabled(), s.pendingEnabled);
        EXPECT_EQ(records(*w), s.records);
    }
    // At these sites the number box searches with the search text.
    w->chkPRNumber->click();
    EXPECT_EQ(w->lastProcedure(), QStringLiteral("sp_Inv_ListRIVHeaderUnProcessed_SearchRIV"));
}

TEST_F(RegisterTest, SearchingByNumber)
{
    // The doubled quote is SQL escaping, so the stored number is 10'4. It puts an apostrophe into
    // the data and also gives record 4 a number that contains a 1.
    exec(QStringLiteral("UPDATE tbInvRIVHeader SET RIVNumber = '10''4' WHERE RecordNumber = 4"));
    const auto w = open();
    // The text may match anywhere in the number, as 0' does inside 10'4. The percent sign finds
    // nothing, which shows that it is taken as a plain character and not as a wildcard.
    struct Case {
        const char* typed;
        bool clear;
        QList<int> records;
    } cases[] = {{"1", true, {1}},            // among the unprocessed: 10'4 is complete
                 {"1", false, {1, 4}},
                 {"0'", false, {4}},          // the apostrophe matches itself
                 {"%", false, {}},
                 {"", false, {1, 2}}};        // empty: as Refresh (the unprocessed when unticked)
    for (const Case& c : cases) {
        // A click flips the box and reloads the list, so it is made only when the box is not yet
        // in the wanted state. The search that follows then decides what is listed.
        if (w->chkClear->isChecked() != c.clear) w->chkClear->click();
        w->txtSearchRIV->setFocus();
        w->txtSearchRIV->setText(QLatin1String(c.typed));
        QTest::keyClick(w->txtSearchRIV, Qt::Key_Return);
        EXPECT_EQ(records(*w), c.records) << c.typed << " " << c.clear;
    }
    // The text is changed as well, so a search started by mistake would load through another
    // procedure and show up here.
    const QString before = w->lastProcedure();
    w->txtSearchRIV->setText(QStringLiteral("3"));
    QTest::keyClick(w->txtSearchRIV, Qt::Key_A);   // any other key loads nothing
    EXPECT_EQ(w->lastProcedure(), before);
}

TEST_F(RegisterTest, TheOptionsFollowTheRights)
{
    // The first five flags are the rights, then comes whether the list is empty, then the expected
    // state of the five buttons. New and Edit follow their own flags only when IsRIVAllRights is
    // set: in the first row both flags are off, yet both buttons are on. Post and Delete follow
    // their own flags in each row.
    struct Case {
        bool allRights, create, edit, post, remove;
        bool emptyList;
        bool newOn, editOn, printOn, postOn, deleteOn;
    } cases[] = {
        {false, false, false, false, false, false, true, true, true, false, false},
        {true, false, false, true, true, false, false, false, true, true, true},
        {true, true, true, false, false, false, true, true, true, false, false},
        {false, true, true, true, true, true, true, false, false, true, true},   // the activation enables Post after the empty load
    };
    for (const Case& c : cases) {
        // This removes the user's locations, so no requisition can be listed. It is not undone
        // between rows, so the case with the empty list has to stay last.
        if (c.emptyList) exec(QStringLiteral("DELETE FROM tbInvUserLocation"));
        IsRIVAllRights = c.allRights;
        isRIVCreate = c.create;
        isRIVEdit = c.edit;
        isRIVPost = c.post;
        isRIVDelete = c.remove;
        const auto w = open();
        EXPECT_EQ(w->cmdOptions[0]->isEnabled(), c.newOn);
        EXPECT_EQ(w->cmdOptions[1]->isEnabled(), c.editOn);
        EXPECT_EQ(w->cmdOptions[2]->isEnabled(), c.printOn);
        EXPECT_EQ(w->cmdOptions[3]->isEnabled(), c.postOn);
        EXPECT_EQ(w->cmdOptions[4]->isEnabled(), c.deleteOn);
        EXPECT_EQ(w->grdPRList->isEnabled(), !c.emptyList);
        if (c.emptyList) {
            // The heading row and one blank row. The blank row has no status, which is why Post
            // refuses it.
            EXPECT_EQ(w->grdPRList->Rows(), 2);
            // Post, left enabled on an empty list, refuses: the empty row is not unposted.
            w->cmdOptions[3]->click();
            EXPECT_EQ(ui.last().text, QStringLiteral("Only an unposted purchase request can be posted."));
        }
        if (!c.editOn) {
            // The double click lands in column 2 because column 1 has no width to hit.
            QTest::mouseDClick(w->grdPRList->viewport(), Qt::LeftButton, {}, w->grdPRList->visualRect(w->grdPRList->model()->index(0, 2)).center());
            EXPECT_TRUE(ui.modalsShown().isEmpty());   // the list opens nothing Edit may not
        }
    }
}

TEST_F(RegisterTest, NewAndEditOpenTheEntryWindow)
{
    const auto w = open();
    QVariantMap seen;
    // The handler runs while the entry window is open and copies its state into seen, since the
    // window may be gone once the click returns. In New mode (Options 1) it enters a line and
    // saves; otherwise it closes without saving.
    ui.onModal(QStringLiteral("frmRIVDetails"), [&](QDialog* d) {
        auto* details = static_cast<frmRIVDetails*>(d);
        seen = {{"Options", details->Options()}, {"Recordnumber", details->Recordnumber()}, {"LockLocation", details->LockLocation()},
                {"blnEditable", details->blnEditable}, {"RequestOrderLoc", details->RequestOrderLoc},
                {"locationEnabled", details->cboLocation->isEnabled()}};
        if (details->Options() == 1) {
            backTo(*details);
            line(*details, 1, QStringLiteral("103"), QStringLiteral("2"));
            details->cmdSave->click();
        } else {
            details->cmdClose->click();
        }
        return int(QDialog::Accepted);
    });
    // A leftover search text would hide the new requisition from the reloaded list, so New has to
    // clear it, as checked below.
    w->txtSearchRIV->setText(QStringLiteral("9"));
    w->cmdOptions[0]->click();
    EXPECT_EQ(seen.value("Options").toInt(), 1);
    EXPECT_EQ(seen.value("Recordnumber").toInt(), 0);
    EXPECT_TRUE(seen.value("blnEditable").toBool());
    EXPECT_EQ(seen.value("RequestOrderLoc").toString(), QString());
    EXPECT_EQ(w->txtSearchRIV->text(), QString());
    EXPECT_EQ(records(*w), (QList<int>{7, 1, 2, 3, 4}));   // saved: the list reloaded
    EXPECT_EQ(logged(QStringLiteral("Click New RIV")), 1);

    struct Case {
        int record;
        // Only the unposted record 1 may be changed. The posted 2 and the complete 4 still open,
        // but with blnEditable off.
        bool editable;
    } cases[] = {{1, true}, {2, false}, {4, false}};
    for (const Case& c : cases) {
        select(*w, c.record);
        w->cmdOptions[1]->click();
        EXPECT_EQ(seen.value("Options").toInt(), 2);
        EXPECT_EQ(seen.value("Recordnumber").toInt(), c.record);
        EXPECT_TRUE(seen.value("LockLocation").toBool());
        EXPECT_FALSE(seen.value("locationEnabled").toBool());
        EXPECT_EQ(seen.value("blnEditable").toBool(), c.editable) << c.record;
        EXPECT_EQ(logged(QStringLiteral("Click Edit RIV.  RIVnumber# : %1").arg(c.record)), 1);
    }
    // Enter in the list opens the selected one.
    select(*w, 3);
    w->grdPRList->setFocus();
    QTest::keyClick(w->grdPRList, Qt::Key_Return);
    EXPECT_EQ(seen.value("Recordnumber").toInt(), 3);

    // At Q7TX every requisition but a posted one opens for changes.
    site(QStringLiteral("Q7TX"));
    const auto q = open();
    // Record 3 has the state B and is open for changes here, while the posted record 2 stays
    // closed to them.
    for (const Case& c : {Case{1, true}, Case{2, false}, Case{3, true}}) {
        select(*q, c.record);
        q->cmdOptions[1]->click();
        EXPECT_EQ(seen.value("Recordnumber").toInt(), c.record);
        EXPECT_EQ(seen.value("blnEditable").toBool(), c.editable) << "Q7TX " << c.record;
    }
}

TEST_F(RegisterTest, PostingFromTheList)
{
    const auto w = open();
    // Listed as posted: refused at once, the list not reloaded.
    select(*w, 2);
    w->cmdOptions[3]->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Only an unposted purchase request can be posted."));
    // Cancelled.
    select(*w, 1);
    // The answer is set before the click because the question is asked and answered inside it.
    ui.answer(ui::Answer::Cancel);
    w->cmdOptions[3]->click();
    EXPECT_EQ(cellOf("tbInvRIVHeader", "orderStatus", "RecordNumber = 1"), QStringLiteral("U"));
    // Posted.
    ui.answer(ui::Answer::OK);
    w->cmdOptions[3]->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Are you sure you want to Post this Purchase request?"));
    EXPECT_EQ(cellOf("tbInvRIVHeader", "orderStatus", "RecordNumber = 1"), QStringLiteral("P"));
    EXPECT_EQ(logged(QStringLiteral("Posted RIV.  RIVnumber# : 1")), 1);
    EXPECT_EQ(w->grdPRList->CellBackColor(1, 0), QColor(255, 128, 0));   // reloaded
    // Posted or changed on another workstation after the list was loaded: nothing written, no log.
    requisition(8, QStringLiteral("U"), QStringLiteral("1"), {});
    requisition(9, QStringLiteral("U"), QStringLiteral("1"), {});
    // The two new rows were written straight to the database, so a refresh must list them before
    // they can be selected.
    w->cmdOptions[5]->click();
    struct Case {
        int record;
        const char* change;
        const char* message;
    } cases[] = {{8, "UPDATE tbInvRIVHeader SET orderStatus = 'P' WHERE RecordNumber = 8", "Purchase request is already posted. Refreshing list."},
                 {9, "UPDATE tbInvRIVHeader SET EditCount = 1 WHERE RecordNumber = 9",
                  "Purchase request was changed on another workstation. Refreshing list."}};
    for (const Case& c : cases) {
        select(*w, c.record);
        // The change comes after the selection and without a refresh, so the grid still shows the
        // old state and the first check on the list passes. The refusal must therefore come from
        // comparing with the database at the moment of posting. For record 9 the status is still
        // U, and only the raised EditCount gives the change away.
        exec(QLatin1String(c.change));
        ui.answer(ui::Answer::OK);
        w->cmdOptions[3]->click();
        EXPECT_EQ(ui.last().text, QLatin1String(c.message));
        EXPECT_EQ(logged(QStringLiteral("Posted RIV.  RIVnumber# : %1").arg(c.record)), 0);
    }
    EXPECT_EQ(cellOf("tbInvRIVHeader", "orderStatus", "RecordNumber = 9"), QStringLiteral("U"));
}

TEST_F(RegisterTest, DeletingFromTheList)
{
    const auto w = open();
    select(*w, 2);
    w->cmdOptions[4]->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Purchase Request is either complete or currently being processed. Unable to delete transaction."));
    select(*w, 1);
    ui.answer(ui::Answer::No);
    w->cmdOptions[4]->click();
    EXPECT_EQ(cellOf("tbInvRIVHeader", "orderStatus", "RecordNumber = 1"), QStringLiteral("U"));
    ui.answer(ui::Answer::Yes);
    w->cmdOptions[4]->click();
    // Deleting keeps the row: it sets the status to D and records the user, and the list then
    // leaves the row out.
    EXPECT_EQ(cellOf("tbInvRIVHeader", "orderStatus", "RecordNumber = 1"), QStringLiteral("D"));
    EXPECT_EQ(cellOf("tbInvRIVHeader", "userid", "RecordNumber = 1"), QStringLiteral("TESTER"));
    EXPECT_EQ(logged(QStringLiteral("Deleted RIV. RIVnumber : 1")), 1);
    EXPECT_EQ(records(*w), (QList<int>{2, 3, 4}));
    // Posted on another workstation meanwhile: never deleted.
    requisition(8, QStringLiteral("U"), QStringLiteral("1"), {});
    w->cmdOptions[5]->click();
    select(*w, 8);
    // The list still shows U, so the question is asked and answered with Yes. Only the check
    // against the database stops the deletion.
    exec(QStringLiteral("UPDATE tbInvRIVHeader SET orderStatus = 'P' WHERE RecordNumber = 8"));
    ui.answer(ui::Answer::Yes);
    w->cmdOptions[4]->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Purchase request is already posted. Refreshing list."));
    EXPECT_EQ(cellOf("tbInvRIVHeader", "orderStatus", "RecordNumber = 8"), QStringLiteral("P"));
    EXPECT_EQ(logged(QStringLiteral("Deleted RIV. RIVnumber : 8")), 0);
}

TEST_F(RegisterTest, PrintingFromTheList)
{
    const auto w = open();
    QStringList captions;
    QString path;
    // The path is read while the viewer is open, when gobjReport is the report on show. The
    // captions are collected in a list, so the comparison below also proves that the viewer opened
    // just once.
    ui.onModal(QStringLiteral("frmReportViewerModal"), [&](QDialog* d) {
        captions << d->windowTitle();
        path = gobjReport ? gobjReport->path() : QString();
        return int(QDialog::Accepted);
    });
    select(*w, 3);
    w->chkShort->setChecked(true);
    w->cmdOptions[2]->click();
    EXPECT_EQ(captions, QStringList{QStringLiteral("Request Invoice Voucher")});
    EXPECT_TRUE(path.endsWith(QStringLiteral("RIV_Short.rpt")));
    EXPECT_EQ(logged(QStringLiteral("Click Print RIV.  RIVnumber# : 3")), 1);
}

TEST_F(RegisterTest, RequestOrdersAtSiteQ7TX)
{
    site(QStringLiteral("Q7TX"));
    const auto w = open();
    EXPECT_EQ(w->tmrRequestOrder->interval(), 60000);
    EXPECT_FALSE(w->tmrBlinkRO->isActive());
    requestOrder(QStringLiteral("RO-1"), QStringLiteral("100"), 10);
    // The slot is called directly, so the test need not wait the full minute of the timer. One
    // waiting request order is enough to start the blinking.
    w->tmrRequestOrder_Timer();
    EXPECT_TRUE(w->tmrBlinkRO->isActive());
    const QColor shades[] = {QColor(255, 128, 128), QColor(255, 0, 0), QColor(192, 0, 0), QColor(255, 192, 192)};
    // Each tick moves the button on by one shade, so the order of this array is part of the check.
    for (const QColor& shade : shades) {
        w->tmrBlinkRO_Timer();
        EXPECT_EQ(w->requestOrderColor(), shade);
    }
    // A poll that fails changes nothing and says nothing.
    testsupport::schemaWillChange();
    // Without its table the query of the next poll fails. The blinking started earlier must go on,
    // and no message may interrupt a user who did nothing.
    exec(QStringLiteral("DROP TABLE tbInvRequestOrder"));
    w->tmrRequestOrder_Timer();
    EXPECT_TRUE(w->tmrBlinkRO->isActive());
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(RegisterTest, ARequisitionForOneLocationsRequestOrders)
{
    site(QStringLiteral("Q7TX"));
    requestOrder(QStringLiteral("RO-1"), QStringLiteral("101"), 6, QStringLiteral("19"), {{"LocationID", "2"}});
    const auto w = open();
    // The picker lists the location with a waiting request order; a choice comes back by OK only.
    QString chosen;
    QStringList listed;
    // The handler reads chosen by reference, so the test steers the next opening by changing that
    // variable. With a choice it selects the row and presses the real OK button, and it returns
    // the picker's own result instead of assuming success.
    ui.onModal(QStringLiteral("frmROLocations"), [&](QDialog* d) {
        auto* p = static_cast<frmROLocations*>(d);
        listed.clear();
        for (int r = 1; r < p->fgROLocations->Rows(); ++r) {
            listed << p->fgROLocations->TextMatrix(r, 1) + QLatin1Char('/') + p->fgROLocations->TextMatrix(r, 3);
            if (p->fgROLocations->TextMatrix(r, 1) == chosen) p->fgROLocations->setRow(r);
        }
        if (chosen.isEmpty()) return int(QDialog::Rejected);
        p->cmdOK->click();
        return int(p->result());
    });
    QString preset;
    ui.onModal(QStringLiteral("frmRIVDetails"), [&](QDialog* d) {
        auto* details = static_cast<frmRIVDetails*>(d);
        // The separator makes preset non-empty whenever the entry window opens, even without a
        // location. An empty preset therefore proves that the window never opened.
        preset = details->RequestOrderLoc + QLatin1Char('|') + details->cboLocation->Tag();
        return int(QDialog::Rejected);
    });
    w->cmdRequestOrder->click();   // closed without a choice: nothing starts
    EXPECT_EQ(preset, QString());
    EXPECT_EQ(listed, (QStringList{"2/1"}));
    chosen = QStringLiteral("2");
    w->cmdRequestOrder->click();
    EXPECT_EQ(preset, QStringLiteral("2|2"));
    // The location is used once: the next New starts without it.
    w->cmdOptions[0]->click();
    // Nothing stands before the bar, so no request order location was carried over, and the
    // location box is back at 1.
    EXPECT_EQ(preset, QStringLiteral("|1"));
}

// The main window opens the register from its menu, its toolbar and its alert; one register.
class MainWindowCommandsTest : public RequisitionTest {
protected:
    void SetUp() override
    {
        // The rights are set before the main window is shown, so that it starts with them already
        // in place.
        RequisitionTest::SetUp();
        isRIV = isPOTransaction = true;
        gobjCurrentUser->setPasswordDeptCode(QStringLiteral("4"));
        frmInvMain::showMain();
    }
    void TearDown() override
    {
        if (frmInvMain* m = frmInvMain::instance()) {
            m->close();
            QApplication::processEvents();
        }
        // Windows that used deleteLater() may survive processEvents(), so their deletion is forced
        // here, before the base class takes down what they may still use.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RequisitionTest::TearDown();
    }
    // Looks through the windows shown without waiting and keeps the visible registers. A closed
    // register drops out, so the size is the number a user can see.
    QList<frmRIVHeader*> registers() const
    {
        QList<frmRIVHeader*> out;
        for (QWidget* w : ui.modelessShown())
            if (auto* r = qobject_cast<frmRIVHeader*>(w); r && r->isVisible()) out << r;
        return out;
    }
};

TEST_F(MainWindowCommandsTest, MenuToolbarAndAlertOpenOneRegister)
{
    frmInvMain& m = *frmInvMain::instance();
    m.menuAction(QStringLiteral("mnuPr"))->trigger();
    QApplication::processEvents();
    ASSERT_EQ(registers().size(), 1);
    frmRIVHeader* r = registers().first();
    EXPECT_TRUE(ui.modalsShown().isEmpty());   // shown without waiting for it
    m.toolbarButton(QStringLiteral("RIV"))->trigger();
    m.cmdPurchaseRequest->click();
    QApplication::processEvents();
    // Comparing the pointer, not just the count, shows that the same window was kept and not
    // replaced.
    EXPECT_EQ(registers(), QList<frmRIVHeader*>{r});   // brought forward, not opened again
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
    r->cmdOptions[6]->click();
    QApplication::processEvents();
    m.cmdPurchaseRequest->click();
    QApplication::processEvents();
    ASSERT_EQ(registers().size(), 1);
    EXPECT_NE(registers().first(), r);   // a closed register gives way to a new one
}

} // namespace
