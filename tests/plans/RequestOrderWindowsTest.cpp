// The request-order register, its details window and the two pickers as the users drive them.
#include "PlansFixture.h"
#include "purchasing/procurementplans/frmRODetails.h"
#include "purchasing/procurementplans/frmROLocations.h"
#include "purchasing/procurementplans/frmRequestOrderDetails.h"
#include "purchasing/procurementplans/frmRequestOrderHeader.h"

#include <QApplication>
#include <QTest>

namespace {

using namespace planstest;
using namespace modInventory;

class RequestOrderWindowsTest : public PlansTest {
protected:
    void SetUp() override
    {
        PlansTest::SetUp();
        // The rights are global flags and one of the tests switches isROUnPost on, so each test
        // starts by setting all three again.
        isRO = isROPost = true;
        isROUnPost = false;
    }
    // The date is set after loading, and changing it lists that month again. March 2024 is where
    // the orders land that are inserted without a TransDate.
    std::unique_ptr<frmRequestOrderHeader> openRegister()
    {
        auto w = std::make_unique<frmRequestOrderHeader>();
        EXPECT_TRUE(w->load());
        w->dpDate->setDate(QDate(2024, 3, 1));
        return w;
    }
    // Row 0 holds the column headings, so the orders start at row 1. The total is taken as the
    // text shown in the grid, which checks its formatting too.
    static QStringList listed(frmRequestOrderHeader& w)
    {
        QStringList out;
        for (int r = 1; r < w.flexMSHHeader->Rows(); ++r)
            out << w.flexMSHHeader->TextMatrix(r, frmRequestOrderHeader::colNumber) + QLatin1Char('/') +
                       w.flexMSHHeader->TextMatrix(r, frmRequestOrderHeader::colTotal);
        return out;
    }
    // Opens the line picker for location 1, either for a requisition or for an order; the two
    // flags are set as opposites. Record number 0 is used by none of the requisitions in these
    // tests, so no line counts as already held by the caller.
    std::unique_ptr<frmRODetails> openPicker(const QString& reqType = QString(), bool forPO = false)
    {
        auto w = std::make_unique<frmRODetails>();
        w->LocationID = QStringLiteral("1");
        w->Recordnumber = QStringLiteral("0");
        w->isPR = !forPO;
        w->forPO = forPO;
        w->ReqType = reqType;
        EXPECT_TRUE(w->load());
        return w;
    }
    // Both document and item are compared because an item can stand on several orders. Returns -1
    // when the line is not listed.
    static int rowOf(frmRODetails& w, const QString& doc, const QString& item)
    {
        for (int r = 1; r < w.fgRODetails->Rows(); ++r)
            if (w.fgRODetails->TextMatrix(r, frmRODetails::colDoc) == doc && w.fgRODetails->TextMatrix(r, frmRODetails::colItem) == item) return r;
        return -1;
    }
    // The signal carries no row, so the current row has to be set first for the picker to act on
    // the right line.
    static void doubleClick(frmRODetails& w, int row)
    {
        w.fgRODetails->setRow(row);
        emit w.fgRODetails->DblClick();
    }
};

TEST_F(RequestOrderWindowsTest, TheRegisterListsTheMonthAndActsByRights)
{
    requestOrder(QStringLiteral("RO-1"), QStringLiteral("100"), 8, {{"isPosted", 0}});
    requestOrder(QStringLiteral("RO-1"), QStringLiteral("101"), 2, {{"isPosted", 0}, {"status", "D"}});
    requestOrder(QStringLiteral("RO-2"), QStringLiteral("100"), 1);
    requestOrder(QStringLiteral("RO-2"), QStringLiteral("101"), 1, {{"status", "P"}});
    requestOrder(QStringLiteral("RO-3"), QStringLiteral("100"), 1, {{"TransDate", QDateTime(QDate(2024, 4, 1), QTime(0, 0))}});
    auto w = openRegister();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Request Order"));
    // RO-1 shows 8 x 12.50 without its deleted line. RO-2 shows 25.00 because a line with status P
    // still counts towards the total. RO-3 falls on April's first midnight and is not listed.
    EXPECT_EQ(listed(*w), (QStringList{"RO-1/100.00", "RO-2/25.00"}));
    // A posted order is shown in green and an open one in white.
    EXPECT_EQ(w->flexMSHHeader->CellBackColor(2, 0), QColor(0, 255, 0));
    EXPECT_EQ(w->flexMSHHeader->CellBackColor(1, 0), QColor(255, 255, 255));
    // A part of the number; an apostrophe typed with it is dropped.
    for (const char* typed : {"-2", "'-2", "R'O-'2"}) {
        w->txtSearchRIV->setText(QLatin1String(typed));
        // The search runs on Enter; setting the text by itself is not relied on.
        QTest::keyClick(w->txtSearchRIV, Qt::Key_Return);
        EXPECT_EQ(listed(*w), (QStringList{"RO-2/25.00"})) << typed;
    }
    // Posted: Delete refused; Post without the right to unpost says so.
    w->cmdOptions[4]->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Deletion is not allowed because RO is already posted."));
    // Button 3 posts or unposts depending on the order's state. Without the unpost right it stops
    // at this message and asks nothing.
    w->cmdOptions[3]->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Request order already posted. Refreshing list..."));
    isROUnPost = true;
    // The answer has to be waiting before the click, since the question is asked while the click
    // is being handled.
    ui.answer(ui::Answer::Yes);
    w->cmdOptions[3]->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Request order is already taken. It cannot be unposted."));
    // The minimum over both lines is 1, so not even the line that was still open has been
    // unposted.
    EXPECT_EQ(value(QStringLiteral("SELECT MIN(isPosted) FROM tbInvRequestOrder WHERE DocumentNumber = 'RO-2'")).toInt(), 1);
    w->txtSearchRIV->clear();
    // With the search empty the full month returns and the next click acts on RO-1 again.
    QTest::keyClick(w->txtSearchRIV, Qt::Key_Return);
    // Cleared so that texts() holds just the messages of the next click.
    ui.clear();
    ui.answer(ui::Answer::Yes);
    w->cmdOptions[3]->click();   // RO-1
    EXPECT_EQ(ui.texts(), (QStringList{"Are you sure you want to post this request order?"}));
    EXPECT_EQ(value(QStringLiteral("SELECT isPosted FROM tbInvRequestOrder WHERE DocumentNumber = 'RO-1' AND ItemID = '100'")).toInt(), 1);
    // Deleted on another workstation meanwhile: said, and the list reloads.
    exec(QStringLiteral("UPDATE tbInvRequestOrder SET isPosted = 0 WHERE DocumentNumber = 'RO-1'"));
    // The register is not told of these changes and still lists RO-1 as it was, so the delete must
    // find out from the stored rows.
    exec(QStringLiteral("UPDATE tbInvRequestOrder SET status = 'D' WHERE DocumentNumber = 'RO-1'"));
    ui.answer(ui::Answer::Yes);
    w->cmdOptions[4]->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("This request order was deleted. Refreshing list."));
    EXPECT_EQ(listed(*w), (QStringList{"RO-2/25.00"}));
    // A month without orders: the actions take the empty number and change nothing.
    w->dpDate->setDate(QDate(2024, 5, 1));
    EXPECT_TRUE(listed(*w).isEmpty());
    QStringList opened;
    ui.onModal(QStringLiteral("frmRequestOrderDetails"), [&opened](QDialog* d) {
        opened << d->property("DocumentNumber").toString();
        return int(QDialog::Rejected);
    });
    w->cmdOptions[1]->click();
    // One window was opened, and its document number was empty.
    EXPECT_EQ(opened, QStringList{QString()});
    ui.clear();
    ui.answer(ui::Answer::Yes);
    w->cmdOptions[3]->click();
    // The question is the single message: posting an empty number afterwards neither reports an
    // error nor claims success.
    EXPECT_EQ(ui.texts(), (QStringList{"Are you sure you want to post this request order?"}));
    ui.clear();
    ui.answer(ui::Answer::Yes);
    w->cmdOptions[4]->click();
    EXPECT_EQ(ui.texts(), (QStringList{"Are you sure you want to delete request order?"}));
    // The three posted rows are the two lines of RO-2 and the one of RO-3. The two deleted rows
    // are both lines of RO-1, so the clicks on the empty list have touched nothing.
    EXPECT_EQ(count(QStringLiteral("tbInvRequestOrder"), QStringLiteral("isPosted = 1")), 3);
    EXPECT_EQ(count(QStringLiteral("tbInvRequestOrder"), QStringLiteral("status = 'D'")), 2);
}

// A deleted order stays in the list until the list is read again: the window coming back from the
// question box reloads nothing; Refresh does, and a second Delete of it says it is gone.
TEST_F(RequestOrderWindowsTest, ADeletedOrderStaysListedUntilTheNextReload)
{
    requestOrder(QStringLiteral("RO-1"), QStringLiteral("100"), 8, {{"isPosted", 0}});
    requestOrder(QStringLiteral("RO-2"), QStringLiteral("100"), 1, {{"isPosted", 0}});
    auto w = openRegister();
    // The window is really shown and made active, because the behaviour under test depends on its
    // activation.
    w->show();
    QApplication::setActiveWindow(w.get());
    QApplication::processEvents();
    ASSERT_EQ(listed(*w), (QStringList{"RO-1/100.00", "RO-2/12.50"}));
    w->flexMSHHeader->setRow(1);
    ui.clear();
    ui.answer(ui::Answer::Yes);
    w->cmdOptions[4]->click();
    // Only the question appears; a successful delete is not announced.
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Are you sure you want to delete request order?")});
    EXPECT_EQ(count(QStringLiteral("tbInvRequestOrder"), QStringLiteral("DocumentNumber = 'RO-1' AND status = 'D'")), 1);
    // The stored row is already deleted at this point while the grid still shows it.
    EXPECT_EQ(listed(*w), (QStringList{"RO-1/100.00", "RO-2/12.50"}));
    // The activation a closing message box gives the window.
    QEvent activate(QEvent::WindowActivate);
    // sendEvent delivers the activation before it returns, so the list can be compared straight
    // away.
    QCoreApplication::sendEvent(w.get(), &activate);
    EXPECT_EQ(listed(*w), (QStringList{"RO-1/100.00", "RO-2/12.50"}));
    // Deleted already: said, and the list is read again.
    w->flexMSHHeader->setRow(1);
    ui.clear();
    ui.answer(ui::Answer::Yes);
    w->cmdOptions[4]->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("This request order was deleted. Refreshing list."));
    EXPECT_EQ(listed(*w), (QStringList{"RO-2/12.50"}));
    ui.answer(ui::Answer::Yes);
    // The reload left RO-2 as the one order, so this click deletes it. It too stays listed until
    // Refresh is clicked.
    w->cmdOptions[4]->click();
    EXPECT_EQ(listed(*w), (QStringList{"RO-2/12.50"}));
    w->cmdOptions[5]->click();   // Refresh
    EXPECT_TRUE(listed(*w).isEmpty());
}

TEST_F(RequestOrderWindowsTest, EnterInTheRegistersListEditsTheOrder)
{
    requestOrder(QStringLiteral("RO-1"), QStringLiteral("100"), 8, {{"isPosted", 0}});
    auto w = openRegister();
    w->show();
    QApplication::setActiveWindow(w.get());
    QStringList opened;
    ui.onModal(QStringLiteral("frmRequestOrderDetails"), [&opened](QDialog* d) {
        opened << d->property("DocumentNumber").toString();
        return int(QDialog::Rejected);
    });
    w->flexMSHHeader->setRow(1);
    // The key has to reach the grid itself, which is why it gets the focus before Enter is sent.
    w->flexMSHHeader->setFocus();
    QTest::keyClick(w->flexMSHHeader, Qt::Key_Return);
    // The single entry shows that one press of Enter opened the window once, for the selected
    // order.
    EXPECT_EQ(opened, QStringList{QStringLiteral("RO-1")});
}

// The order's lines are edited and saved, a line already taken into a requisition (status P) as
// well as the open ones.
TEST_F(RequestOrderWindowsTest, TheDetailsSaveQuantitiesOfAnOpenOrder)
{
    requestOrder(QStringLiteral("RO-1"), QStringLiteral("100"), 1, {{"isPosted", 0}});
    requestOrder(QStringLiteral("RO-1"), QStringLiteral("101"), 1, {{"isPosted", 0}, {"status", "D"}});
    requestOrder(QStringLiteral("RO-1"), QStringLiteral("102"), 2, {{"isPosted", 0}});
    requestOrder(QStringLiteral("RO-1"), QStringLiteral("103"), 4, {{"isPosted", 0}, {"status", "P"}});
    frmRequestOrderDetails w;
    w.DocumentNumber = QStringLiteral("RO-1");
    ASSERT_TRUE(w.load());
    w.show();
    QApplication::setActiveWindow(&w);
    EXPECT_EQ(w.grdDetails->Rows(), 4);   // the deleted line hidden
    // The lines do not follow the item codes: 103 stands in row 2, before 102. Row numbers used
    // below depend on this.
    EXPECT_EQ(w.grdDetails->TextMatrix(2, frmRequestOrderDetails::colCode), QStringLiteral("103"));
    // The visible quantities are 1 + 4 + 2 = 7, and 7 x 12.50 = 87.5. The deleted line would have
    // made it 100.
    EXPECT_EQ(w.txtGrandTotal->text(), QStringLiteral("87.5"));   // plain number text
    w.editQuantity(1);
    ASSERT_TRUE(w.txtEntry->isVisible());
    // The minus sign is not taken, so the quantity becomes 8 and the line total 8 x 12.50 = 100.
    QTest::keyClicks(w.txtEntry, QStringLiteral("-8"));
    // Enter applies the quantity and moves the entry box on to row 2, where the next typing goes.
    QTest::keyClick(w.txtEntry, Qt::Key_Return);
    EXPECT_EQ(w.grdDetails->TextMatrix(1, frmRequestOrderDetails::colTotalCost), QStringLiteral("100"));
    // 100 for the changed line, 50 for item 103 and 25 for item 102.
    EXPECT_EQ(w.txtGrandTotal->text(), QStringLiteral("175"));
    // Row 2 (the taken line) at 0, typed and left by a click on Save without Enter: kept and saved.
    w.txtEntry->selectAll();
    QTest::keyClicks(w.txtEntry, QStringLiteral("0"));
    ui.clear();
    ui.answer(ui::Answer::No);   // "Print request order?"
    // A simulated mouse press can take the focus from the entry box as a user's click does.
    // Calling click() on the button would leave the focus where it is and not test this path.
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    EXPECT_EQ(ui.texts(), (QStringList{"Saved!", "Print request order?"}));
    const auto line = [this](const char* item) {
        const auto r = db().row(QStringLiteral("SELECT Qty, TotalCost FROM tbInvRequestOrder WHERE DocumentNumber = 'RO-1' AND ItemID = :i"),
                                {{"i", QLatin1String(item)}});
        return QString::number(r->number(QStringLiteral("Qty"))) + QLatin1Char('/') + r->money(QStringLiteral("TotalCost")).toString(2);
    };
    EXPECT_EQ(line("100"), QStringLiteral("8/100.00"));
    // Zero is accepted as a quantity, and the line's total follows it to 0.00.
    EXPECT_EQ(line("103"), QStringLiteral("0/0.00"));
    EXPECT_EQ(line("102"), QStringLiteral("2/25.00"));
    EXPECT_EQ(line("101"), QStringLiteral("1/12.50"));   // deleted: untouched

    // Posted on another workstation while the window was open: nothing is saved.
    frmRequestOrderDetails v;
    v.DocumentNumber = QStringLiteral("RO-1");
    ASSERT_TRUE(v.load());
    // Posted after the window was loaded, so its Save button is still enabled and the refusal has
    // to come from the save itself.
    exec(QStringLiteral("UPDATE tbInvRequestOrder SET isPosted = 1"));
    v.cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("This request order was changed on another workstation. Nothing was saved."));
    frmRequestOrderDetails posted;
    posted.DocumentNumber = QStringLiteral("RO-1");
    // The flag must be set before load(), which is when the window decides whether Save is
    // enabled.
    posted.isPosted = true;
    ASSERT_TRUE(posted.load());
    EXPECT_FALSE(posted.cmdSave->isEnabled());
    posted.editQuantity(1);
    // This window was not shown, so isVisible() would be false in either case. isVisibleTo tells
    // whether the entry box was opened relative to its parent.
    EXPECT_FALSE(posted.txtEntry->isVisibleTo(&posted));
}

// Closing the details over a changed quantity asks "Save changes?" (Yes saves first, No drops,
// Cancel stays), by Cancel, the close box and Ctrl+F4 alike; untouched or posted, they close unasked.
TEST_F(RequestOrderWindowsTest, ClosingTheDetailsOverAChangedQuantityAsksSaveChanges)
{
    enum How { CancelButton, CloseBox, CtrlF4, SaveButton };
    const QString save = QStringLiteral("Save changes?");
    // One row describes a complete run: what is typed, how the window is left, the answers queued
    // in the order of the questions, the exact messages expected, whether the window closed and
    // the quantity stored afterwards. "Saved!" needs no queued answer, so a saving close lists
    // three messages but two answers.
    const struct {
        const char* name;
        const char* typed;   // the first line's quantity, or nothing
        bool enter;          // typed and applied with Enter, else left in the editor
        bool posted;
        How how;
        QList<ui::Answer> answers;
        QStringList asked;
        bool closed;
        double stored;
    } cases[] = {
        {"untouched, Cancel", nullptr, false, false, CancelButton, {}, {}, true, 8},
        {"untouched, close box", nullptr, false, false, CloseBox, {}, {}, true, 8},
        {"posted, close box", nullptr, false, true, CloseBox, {}, {}, true, 8},
        {"changed, Cancel, Cancel", "5", true, false, CancelButton, {ui::Answer::Cancel}, {save}, false, 8},
        {"changed, close box, No", "5", true, false, CloseBox, {ui::Answer::No}, {save}, true, 8},
        {"changed, Ctrl+F4, Yes", "5", true, false, CtrlF4, {ui::Answer::Yes, ui::Answer::No}, {save, "Saved!", "Print request order?"}, true, 5},
        {"typed without Enter, close box, Yes", "6", false, false, CloseBox, {ui::Answer::Yes, ui::Answer::No},
         {save, "Saved!", "Print request order?"}, true, 6},
        // The same typing saved by a click on Save stores the same quantity.
        {"typed without Enter, Save", "6", false, false, SaveButton, {ui::Answer::No}, {"Saved!", "Print request order?"}, true, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, and the quantity is read back by item alone, so rows left
        // from the case before would be mixed in.
        exec(QStringLiteral("DELETE FROM tbInvRequestOrder"));
        requestOrder(QStringLiteral("RO-1"), QStringLiteral("100"), 8, {{"isPosted", c.posted ? 1 : 0}});
        requestOrder(QStringLiteral("RO-1"), QStringLiteral("102"), 2, {{"isPosted", c.posted ? 1 : 0}});
        frmRequestOrderDetails w;
        w.DocumentNumber = QStringLiteral("RO-1");
        w.isPosted = c.posted;
        ASSERT_TRUE(w.load());
        w.show();
        QApplication::setActiveWindow(&w);
        if (c.typed) {
            w.editQuantity(1);
            ASSERT_TRUE(w.txtEntry->isVisible());
            // Selecting the text first makes the typing replace the 8 instead of adding digits to
            // it.
            w.txtEntry->selectAll();
            QTest::keyClicks(w.txtEntry, QLatin1String(c.typed));
            if (c.enter) QTest::keyClick(w.txtEntry, Qt::Key_Return);
        }
        // Messages from loading and typing are dropped here, so the comparison covers the closing
        // alone.
        ui.clear();
        for (ui::Answer a : c.answers) ui.answer(a);
        switch (c.how) {
        case CancelButton: w.cmdCancel->click(); break;
        case CloseBox: w.close(); break;
        // The key goes to the grid, where the focus may well be, and the window has to react to it
        // from there.
        case CtrlF4: QTest::keyClick(w.grdDetails, Qt::Key_F4, Qt::ControlModifier); break;
        case SaveButton: QTest::mouseClick(w.cmdSave, Qt::LeftButton); break;
        }
        // Lets pending close and focus events finish before the window's state is checked.
        QApplication::processEvents();
        EXPECT_EQ(ui.texts(), c.asked);
        EXPECT_EQ(w.isVisible(), !c.closed);
        // Item 100 is the line in row 1, the one that was typed over. It starts at 8, so 8 means
        // that nothing was saved.
        EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT Qty FROM tbInvRequestOrder WHERE ItemID = '100'")).toDouble(), c.stored);
        // After Cancel the window still shows the typed 5 while the table holds 8: the change is
        // neither saved nor lost.
        if (!c.closed) {
            EXPECT_EQ(w.grdDetails->TextMatrix(1, frmRequestOrderDetails::colQty), QLatin1String(c.typed));   // the typed quantity kept
        }
    }
}

// Every column of a stored request order holds a value of its own, quantities and costs with
// the most decimals their columns keep; one line's quantity changed and saved, the other line is
// stored as it was and the changed one differs only in its quantity and total.
// The window gives Esc no meaning: one Esc over a changed quantity closes nothing and loses nothing.
TEST_F(RequestOrderWindowsTest, EscLeavesAChangedQuantityAsItIs)
{
    requestOrder(QStringLiteral("RO-1"), QStringLiteral("100"), 1, {{"isPosted", 0}});
    frmRequestOrderDetails w;
    w.DocumentNumber = QStringLiteral("RO-1");
    ASSERT_TRUE(w.load());
    w.show();
    QApplication::setActiveWindow(&w);
    w.editQuantity(1);
    ASSERT_TRUE(w.txtEntry->isVisible());
    QTest::keyClicks(w.txtEntry, QStringLiteral("8"));
    QTest::keyClick(w.txtEntry, Qt::Key_Return);
    // The focus is moved to the grid so that Esc is tried on the window and is not taken by the
    // entry box.
    w.grdDetails->setFocus();
    // A QDialog closes on Esc by default, so this fails if the window's own handling of the key is
    // lost.
    QTest::keyClick(w.grdDetails, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.isUnloaded());
    // 8 x 12.50 = 100 shows that the applied quantity is still in the grid.
    EXPECT_EQ(w.grdDetails->TextMatrix(1, frmRequestOrderDetails::colTotalCost), QStringLiteral("100"));
}

// Takes a copy of each line as name=value texts before the edit and compares it afterwards. A
// column added to the table is covered without changing the test, because the copy selects all
// columns.
TEST_F(RequestOrderWindowsTest, AnEditWritesBackEveryColumnItDidNotChange)
{
    const QVariantMap more{{"isPosted", 0}, {"UnitCost", "9.1234"}, {"ReqType", 2}, {"TargetLocationID", "2"},
                           {"ProcessDate", QDateTime(QDate(2024, 3, 16), QTime(11, 5))}, {"ProcessBy", "EMP01"},
                           {"Remarks", "FOR THE WARD STOCK"}, {"ApprovedQty", 0.000001}};
    for (const char* item : {"100", "101"}) {
        QVariantMap row = more;
        // 9.1234 x 2.005 = 18.292417, stored with four decimals as 18.2924.
        row.insert(QStringLiteral("TotalCost"), (Currency::fromString(QStringLiteral("9.1234")) * 2.005).toString(4));
        requestOrder(QStringLiteral("RO-1"), QLatin1String(item), 2.005, row);
    }
    // A total stored to the cent, as another program writes it: 3 x 9.1234 would be 27.3702.
    item("104", "SYRINGE", "3CC", 9.1234);   // listed last
    QVariantMap cent = more;
    // If saving computed the totals of untouched lines again, this one would change from 27.37 to
    // 27.3702 and the comparison would show it.
    cent.insert(QStringLiteral("TotalCost"), QStringLiteral("27.37"));
    requestOrder(QStringLiteral("RO-1"), QStringLiteral("104"), 3, cent);
    const auto rows = [this](const char* item) {
        QStringList out;
        for (const db::Row& r : db().rows(QStringLiteral("SELECT * FROM tbInvRequestOrder WHERE ItemID = :i"), {{"i", QLatin1String(item)}}))
            for (int c = 0; c < r.count(); ++c) out << r.name(c).toLower() + QLatin1Char('=') + r.text(r.name(c));
        return out;
    };
    // The copies must be taken before the window is loaded and saved, as they are the measure for
    // what may change.
    const QStringList first = rows("100");
    QStringList second = rows("101");
    const QStringList third = rows("104");
    frmRequestOrderDetails w;
    w.DocumentNumber = QStringLiteral("RO-1");
    ASSERT_TRUE(w.load());
    w.show();
    QApplication::setActiveWindow(&w);
    // The grid shows the stored total and not quantity times cost.
    EXPECT_EQ(w.grdDetails->TextMatrix(3, frmRequestOrderDetails::colTotalCost), QStringLiteral("27.37"));
    w.editQuantity(2);
    ASSERT_TRUE(w.txtEntry->isVisible());
    w.txtEntry->selectAll();
    QTest::keyClicks(w.txtEntry, QStringLiteral("3"));
    QTest::keyClick(w.txtEntry, Qt::Key_Return);
    ui.answer(ui::Answer::No);   // "Print request order?"
    w.cmdSave->click();
    EXPECT_EQ(rows("100"), first);
    EXPECT_EQ(rows("104"), third);
    const auto r = db().row(QStringLiteral("SELECT Qty, TotalCost FROM tbInvRequestOrder WHERE ItemID = '101'"));
    EXPECT_DOUBLE_EQ(r->number(QStringLiteral("Qty")), 3);
    // The changed line does get a new total, 3 x 9.1234 = 27.3702, with all four decimals kept.
    EXPECT_EQ(r->money(QStringLiteral("TotalCost")), Currency::fromString(QStringLiteral("27.3702")));
    const QStringList after = rows("101");
    // Checked before the loop because it reads both lists by the same index.
    ASSERT_EQ(after.size(), second.size());
    for (int i = 0; i < after.size(); ++i) {
        // The equals sign is part of the comparison, and the name must start the text, so
        // "approvedqty=" is still compared and not skipped as the quantity.
        if (!after[i].startsWith(QLatin1String("qty=")) && !after[i].startsWith(QLatin1String("totalcost="))) {
            EXPECT_EQ(after[i], second[i]);
        }
    }
}

TEST_F(RequestOrderWindowsTest, TheLocationPickerListsWaitingOrders)
{
    requestOrder(QStringLiteral("RO-1"), QStringLiteral("100"), 10);
    requisitioned(1, QStringLiteral("RO-1"), QStringLiteral("100"), 4);
    requestOrder(QStringLiteral("RO-2"), QStringLiteral("100"), 10, {{"LocationID", "2"}});
    // Requisitioned in full, so location 2 has nothing waiting and must be missing from the list.
    requisitioned(2, QStringLiteral("RO-2"), QStringLiteral("100"), 10);
    requestOrder(QStringLiteral("RO-3"), QStringLiteral("100"), 1, {{"LocationID", "19"}, {"ReqType", QVariant()}});
    frmROLocations w;
    ASSERT_TRUE(w.load());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Request Order Locations"));
    // The heading and two locations. The order without a type counts as waiting like a regular
    // one.
    ASSERT_EQ(w.fgROLocations->Rows(), 3);
    EXPECT_EQ(w.fgROLocations->TextMatrix(1, 2), QStringLiteral("MAIN WAREHOUSE"));
    w.fgROLocations->setRow(2);
    // OK copies the selected row's location code and name to the members that the caller reads.
    w.cmdOK->click();
    EXPECT_EQ(w.LocId, QStringLiteral("19"));
    EXPECT_EQ(w.locName, QStringLiteral("PHARMACY"));
}

TEST_F(RequestOrderWindowsTest, TheLinePickerTagsWhatThePlanCoversAndHandsItOver)
{
    const QDate today = QDate::currentDate();
    // Posted plan of the pharmacy for the current year: 5 of item 100 and 8 of item 101. The order
    // lines ask for 8 of each, so one is short and the other is covered exactly.
    plan(1, QStringLiteral("19"), QDate(today.year(), 1, 2), QStringLiteral("P"), 0, {{"100", 5, 0, 0, 0, 1}, {"101", 8, 0, 0, 0, 1}});
    requestOrder(QStringLiteral("RO-1"), QStringLiteral("100"), 8);                                   // balance 5 < 8
    requestOrder(QStringLiteral("RO-1"), QStringLiteral("101"), 8);                                   // balance 8
    requestOrder(QStringLiteral("RO-2"), QStringLiteral("102"), 3, {{"TargetLocationID", "2"}});      // consolidated: CONS
    requestOrder(QStringLiteral("RO-3"), QStringLiteral("102"), 1);                                   // balance 1
    exec(QStringLiteral("UPDATE tbInvLocation SET isConsolidatePPMP = 1 WHERE LocationID = '2'"));
    // Adds item 102 with a quantity of 1 to plan record 1, just enough for RO-3.
    exec(QStringLiteral("INSERT INTO tbInvAPPDetails (RecordNumber, ItemID, Quantity) VALUES (1, '102', 1)"));
    auto w = openPicker();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Request Orders"));
    ASSERT_EQ(w->fgRODetails->Rows(), 5);
    EXPECT_EQ(w->fgRODetails->TextMatrix(rowOf(*w, "RO-2", "102"), frmRODetails::colPPMP), QStringLiteral("CONS"));
    doubleClick(*w, rowOf(*w, QStringLiteral("RO-1"), QStringLiteral("100")));
    EXPECT_EQ(ui.last().text, QStringLiteral("Not enough PPMP!"));
    // The refused line must stay untagged, or OK would hand it over with the others.
    EXPECT_FALSE(w->tagged(rowOf(*w, QStringLiteral("RO-1"), QStringLiteral("100"))));
    // One line is covered exactly, one passes as CONS without a number to compare, and one uses
    // its full balance of 1.
    for (const auto& [doc, item] : {std::pair{"RO-1", "101"}, std::pair{"RO-2", "102"}, std::pair{"RO-3", "102"}})
        doubleClick(*w, rowOf(*w, QLatin1String(doc), QLatin1String(item)));
    doubleClick(*w, rowOf(*w, QStringLiteral("RO-1"), QStringLiteral("101")));   // untagged again, unchecked
    doubleClick(*w, rowOf(*w, QStringLiteral("RO-1"), QStringLiteral("101")));
    w->cmdOK->click();
    ASSERT_EQ(gcolRequestOrders.size(), 3);
    // Each entry holds the document, item, target location, quantity and location name. RO-1 comes
    // first although it was tagged last, so the entries do not follow the order of tagging.
    EXPECT_EQ(gcolRequestOrders.at(0).toStringList(), (QStringList{"RO-1", "101", "19", "8", "PHARMACY"}));
    EXPECT_EQ(gcolRequestOrders.at(1).toStringList(), (QStringList{"RO-2", "102", "2", "3", "CENTRAL SUPPLY"}));

    // One line (the order-form button): CONS is no exception there.
    exec(QStringLiteral("UPDATE tbInvRequestOrder SET ReqType = 3"));
    auto one = openPicker(QStringLiteral("5"), true);
    doubleClick(*one, rowOf(*one, QStringLiteral("RO-2"), QStringLiteral("102")));
    EXPECT_EQ(ui.last().text, QStringLiteral("Not enough PPMP!"));
    // The refusal has to leave the result empty, since the document number is what tells the
    // caller which line was picked.
    EXPECT_TRUE(one->Docnum.isEmpty());
    // With this picker the double click itself fills in the result members; no click on OK
    // follows.
    doubleClick(*one, rowOf(*one, QStringLiteral("RO-1"), QStringLiteral("101")));
    EXPECT_EQ(one->Docnum, QStringLiteral("RO-1"));
    EXPECT_EQ(one->ItemID, QStringLiteral("101"));
    EXPECT_EQ(one->TlocationID, QStringLiteral("19"));
    EXPECT_EQ(one->TlocationName, QStringLiteral("PHARMACY"));
    EXPECT_DOUBLE_EQ(one->Qty, 8);
}

} // namespace
