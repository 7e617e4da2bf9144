// The batch price update windows driven as a user drives them: the proposal shown with its
// headings and colours, marks by key, double-click and location, the posting with its questions,
// and what a failed or empty posting leaves.
#include "PricingFixture.h"
#include "Currency.h"
#include "platform/ReportFiles.h"
#include "pricing/frmUpdateSellingPrice.h"
#include "report/Report.h"
#include "reporting/ReportServices.h"
#include "ui/FlexGrid.h"

#include <QApplication>
#include <QFileInfo>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

using namespace pricingtest;
using modInventory::gstrDefaultLocation;

namespace {

// Seeds one item for each case the proposal tells apart: at location 1, item 1 is plain, item 2
// has no in-patient mark-up, item 3 is excluded from automatic mark-up and item 4 carries VAT. The
// expected marks Y, N, N, Y and the cell colours in the tests follow from these four rows in this
// order. Location 2 stocks item 1 alone, so a change of location shows in the row count.
class BatchUpdateWindowTest : public PricingTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, as the items and stock rows below are written into
        // what it prepares.
        PricingTest::SetUp();
        gstrDefaultLocation = QStringLiteral("1");
        item("1", "AMOXICILLIN");
        item("2", "BANDAGE");
        item("3", "CEFALEXIN", {{"ExcludeInAutoMarkup", 1}, {"VAT", 12.0}});
        item("4", "DEXTROSE", {{"VAT", 12.0}});
        stock("1", "1");
        // The null QVariant stores no mark-up at all, which is not the same as a mark-up of zero;
        // the in-patient proposal then marks the row N.
        stock("1", "2", {{"Markup_In", QVariant()}, {"SellingPriceIn", 90.0}});
        stock("1", "3");
        stock("1", "4");
        stock("2", "1");
    }
    void TearDown() override
    {
        // The current report is held in a module-wide variable and would outlive the test; a later
        // check that a report was made could then pass on an old one.
        modInventory::resetReportState();
        PricingTest::TearDown();
    }
    template <class W>
    std::unique_ptr<W> open(const char* property, const QVariant& value)
    {
        auto w = std::make_unique<W>();
        w->setProperty(property, value);
        w->setProperty("LocationID", gstrDefaultLocation);
        EXPECT_TRUE(w->load());
        w->show();
        // Qt gives a widget the keyboard focus only in the active window, and the key test sets
        // the focus to the grid.
        QApplication::setActiveWindow(w.get());
        return w;
    }
    // Gathers one column from top to bottom. Row 0 holds the headings and is skipped, so four
    // items give four strings although Rows() counts five.
    static QStringList column(const ui::FlexGrid* g, int col)
    {
        QStringList out;
        for (int r = 1; r < g->Rows(); ++r) out << g->TextMatrix(r, col);
        return out;
    }
    // Raises the grid's signal directly instead of moving a mouse. Grid rows count the heading row
    // and model rows do not, so grid row 2 is model row 1.
    static void doubleClick(ui::FlexGrid* g, int row)
    {
        g->setRow(row);
        emit g->doubleClicked(g->model()->index(row - 1, 2));
    }
};

TEST_F(BatchUpdateWindowTest, TheProposalOpensWithItsHeadingsMarksAndColours)
{
    auto w = open<frmUpdateSellingPrice>("UpdateInOut", QStringLiteral("IN"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Update Selling Price - In Patient"));
    EXPECT_EQ(w->lblOutPatient->text(), QStringLiteral("List of Items Subject for Price Increase:"));
    EXPECT_EQ(w->Label1->text(), QStringLiteral("Location:"));
    EXPECT_EQ(w->cboLocation->Text(), QStringLiteral("PHARMACY"));
    ui::FlexGrid* g = w->grdItems;
    EXPECT_EQ(column(g, BatchPriceWindow::colCode), (QStringList{"1", "2", "3", "4"}));
    // Items 1 and 4 are proposed for posting; item 2 has no mark-up and item 3 is excluded, so
    // both start as N but still appear in the list.
    EXPECT_EQ(column(g, BatchPriceWindow::colMark), (QStringList{"Y", "N", "N", "Y"}));
    // Money to two decimals; the headings and the hidden exclusion code.
    EXPECT_EQ(g->TextMatrix(1, BatchPriceWindow::colNewPrice), QStringLiteral("120.00"));
    EXPECT_EQ(g->TextMatrix(0, BatchPriceWindow::colCurrent), QStringLiteral(" Current OPP "));
    EXPECT_TRUE(g->isColumnHidden(BatchPriceWindow::colExclude));
    // The legend: no mark-up light blue, excluded light green; an item with VAT bold blue.
    EXPECT_EQ(g->CellBackColor(2, 2), QColor(192, 192, 255));
    EXPECT_EQ(g->CellBackColor(3, 2), QColor(192, 255, 192));
    // Row 3 is painted as excluded, so its mark cell is compared with that of the plain row 1.
    EXPECT_EQ(g->CellBackColor(3, 0), g->CellBackColor(1, 0)) << "the mark column is never painted";
    EXPECT_TRUE(g->CellFontBold(4, 2));
    EXPECT_EQ(g->CellForeColor(4, 2), QColor(0, 0, 255));
    // Item 1 has no VAT and serves as the counter-check that bold is not simply set on every row.
    EXPECT_FALSE(g->CellFontBold(1, 2));

    // Another location: computed, loaded and coloured again (a list-cost location: supply formula).
    w->cboLocation->setCurrentIndex(w->cboLocation->findText(QStringLiteral("CENTRAL SUPPLY")));
    // Choosing in the combo box is enough: the window takes over the new LocationID and reloads
    // without a further call.
    EXPECT_EQ(w->LocationID, QStringLiteral("2"));
    EXPECT_EQ(column(g, BatchPriceWindow::colCode), (QStringList{"1"}));
    EXPECT_EQ(g->CellForeColor(1, 2), QColor(192, 0, 192));
}

// Money shows to the cent as everywhere, a half rounded away from zero: a list cost of 2.0050 is
// 2.01 (a half to the even cent showed 2.00).
TEST_F(BatchUpdateWindowTest, MoneyShowsToTheCentAHalfAwayFromZero)
{
    // The three values sit on and just under the half cent. 7452.1450 goes up to 7452.15, where
    // rounding to the even cent would give 7452.14; 7452.1449 lies below the half and stays at
    // 7452.14.
    const struct { const char* stored; double shown; } cases[] = {{"2.0050", 2.01}, {"7452.1450", 7452.15}, {"7452.1449", 7452.14}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        {
            // The seeding guard is held for this block only and has ended before the window
            // computes its proposal.
            const auto seed = seeding();
            // The cost goes in through Currency::fromString and not as a double, since 2.005 has
            // no exact binary form and could fall below the half before the window sees it.
            db().exec(QStringLiteral("UPDATE tbInvMaster SET ListCost = :c WHERE ItemID = '1'"),
                      {{QStringLiteral("c"), QVariant::fromValue(Currency::fromString(QLatin1String(c.stored)))}});
        }
        auto w = open<frmUpdateSellingPrice>("UpdateInOut", QStringLiteral("IN"));
        // The expected text is built with the default locale, so its decimal and group separators
        // follow the machine the test runs on.
        EXPECT_EQ(w->grdItems->TextMatrix(1, BatchPriceWindow::colListCost), QLocale().toString(c.shown, 'f', 2));
    }
}

// The busy window shows while the proposal is computed, save at GOVRT; never for the HMO prices;
// always for the older window.
TEST_F(BatchUpdateWindowTest, TheBusyWindowShowsWhileTheProposalIsComputedSaveAtGOVRT)
{
    // Counts the busy windows shown.
    struct BusyWindows : QObject {
        int shown = 0;
        // Installed on the application, the filter sees the events of every widget, so it finds a
        // busy window that load() creates and removes by itself. It recognises the window by class
        // name and returns false so that each event still reaches its receiver.
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Show && o->inherits("frmAnimate")) ++shown;
            return false;
        }
    } busy;
    qApp->installEventFilter(&busy);
    struct Case {
        const char* window;
        const char* property;
        const char* value;
        const char* site;
        bool shown;
    };
    const Case cases[] = {
        {"frmUpdateSellingPrice", "UpdateInOut", "IN", "", true},
        {"frmUpdateSellingPrice", "UpdateInOut", "OUT", "GOVRT", false},
        {"frmUpdateHMOSellingPrice", "InOrOut", "I", "", false},
        {"frmUpdateSellingPriceOld", "UpdateInOut", "IN", "GOVRT", true},
    };
    // The client name is a global that decides whether the busy window shows; it is kept here and
    // put back after the loop so that later tests run with the site they expect.
    const QString site = modInventory::gstrClientName;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " at '" + c.site + "'");
        modInventory::gstrClientName = QLatin1String(c.site);
        // Counted afresh for each case; otherwise the first case's window would make the GOVRT
        // case look as if it had shown one.
        busy.shown = 0;
        std::unique_ptr<QWidget> w(ui::windows::create(QLatin1String(c.window)));
        ASSERT_TRUE(w);
        w->setProperty(c.property, QLatin1String(c.value));
        w->setProperty("LocationID", gstrDefaultLocation);
        ASSERT_TRUE(ui::Window::of(w.get())->load());
        // Whether a busy window appeared is what counts, not how many times it was shown.
        EXPECT_EQ(busy.shown > 0, c.shown);
        // Proves that a proposal was really loaded, so that a case without a busy window does not
        // pass merely because nothing was computed. An empty list keeps one blank row, hence the
        // look at the code and not at the row count.
        EXPECT_FALSE(static_cast<BatchPriceWindow*>(w.get())->grdItems->TextMatrix(1, BatchPriceWindow::colCode).isEmpty());
    }
    modInventory::gstrClientName = site;
    qApp->removeEventFilter(&busy);
}

// Each window stands at its own place in the main window's work area.
TEST_F(BatchUpdateWindowTest, EachWindowStandsAtItsPlaceInTheWorkArea)
{
    struct Case {
        const char* window;
        const char* property;
        const char* value;
        // One distance for both the left and the top edge, in twips; the check converts it to
        // pixels with the grid's own conversion.
        int twips;
    };
    const Case cases[] = {
        {"frmUpdateSellingPrice", "UpdateInOut", "OUT", 30},
        {"frmUpdateSellingPrice", "UpdateInOut", "IN", 100},
        {"frmUpdateHMOSellingPrice", "InOrOut", "I", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + c.value);
        // A new work area for each case keeps an earlier window from influencing where the next
        // one is placed.
        QMdiArea area;
        area.resize(1200, 800);
        area.show();
        // A plain pointer, because addSubWindow() hands the window to the area, which destroys it
        // at the end of the pass.
        QWidget* w = ui::windows::create(QLatin1String(c.window));
        ASSERT_TRUE(w);
        w->setProperty(c.property, QLatin1String(c.value));
        ASSERT_TRUE(ui::Window::of(w)->load());
        QMdiSubWindow* sub = area.addSubWindow(w);
        sub->show();
        // Read after show(), because QMdiArea also chooses places for its children; the window's
        // own place has to win.
        EXPECT_EQ(sub->pos(), QPoint(ui::FlexGrid::twips(c.twips), ui::FlexGrid::twips(c.twips)));
    }
}

// Follows the current row as well as the marks: a mark key writes into the current row and then
// moves down, while a double-click works on the row it hits.
TEST_F(BatchUpdateWindowTest, MarksByKeyDoubleClickAndLocation)
{
    auto w = open<frmUpdateSellingPrice>("UpdateInOut", QStringLiteral("OUT"));
    ui::FlexGrid* g = w->grdItems;
    g->setFocus();
    g->setRow(1);
    QTest::keyClick(g, Qt::Key_N);
    EXPECT_EQ(g->TextMatrix(1, 0), QStringLiteral("N"));
    // Marking row 1 moved the current row to 2, so the D below lands on the second item without
    // another setRow().
    EXPECT_EQ(g->Row(), 2);
    QTest::keyClick(g, Qt::Key_D);
    QTest::keyClick(g, Qt::Key_X);   // ignored
    EXPECT_EQ(g->TextMatrix(2, 0), QStringLiteral("D"));
    // Row 3 must still read N: a key that is no mark leaves the cells as they were.
    EXPECT_EQ(g->TextMatrix(3, 0), QStringLiteral("N"));
    g->setRow(4);
    QTest::keyClick(g, Qt::Key_Y);
    EXPECT_EQ(g->Row(), 4) << "the last row stays current";
    doubleClick(g, 2);
    // A double-click turns D into Y and the next one turns Y into N, so it never brings D back.
    EXPECT_EQ(g->TextMatrix(2, 0), QStringLiteral("Y"));
    doubleClick(g, 2);
    EXPECT_EQ(g->TextMatrix(2, 0), QStringLiteral("N"));
    w->cmdInclude->click();
    // Include marks every row, even the item without mark-up and the excluded one; the proposed
    // marks are a starting point and not a limit.
    EXPECT_EQ(column(g, 0), (QStringList{"Y", "Y", "Y", "Y"}));
    w->cmdExclude->click();
    EXPECT_EQ(column(g, 0), (QStringList{"N", "N", "N", "N"}));
}

// Answers are queued before the click, in the order the questions come, because the click runs the
// whole posting before it returns.
TEST_F(BatchUpdateWindowTest, UpdatePostsTheMarkedRowsAndCloses)
{
    auto w = open<frmUpdateSellingPrice>("UpdateInOut", QStringLiteral("IN"));
    ui.answer(ui::Answer::Yes);   // update now?
    ui.answer(ui::Answer::No);    // proof list?
    w->cmdUpdate->click();
    EXPECT_EQ(ui.messages().at(0).text, QStringLiteral("Are  you sure you want to update selling price now?"));
    EXPECT_EQ(ui.last().text, QStringLiteral("Price update completed. Do you want to print prooflist?"));
    EXPECT_TRUE(w->isUnloaded());
    EXPECT_EQ(price("1", "1", "SellingPriceIn"), Currency(120));
    EXPECT_EQ(price("1", "4", "SellingPriceIn"), Currency(120));
    // Item 3 was proposed as N, so it keeps its seeded price of 100 while items 1 and 4 go to 120.
    EXPECT_EQ(price("1", "3", "SellingPriceIn"), Currency(100));
    // One price-change row for each posted item: items 1 and 4 make two.
    EXPECT_EQ(count(QStringLiteral("tbInvChangePrice"), QStringLiteral("Source = 'B' AND PriceType = 'I'")), 2);
    EXPECT_EQ(count(QStringLiteral("tbInvUserLog")), 0) << "the posting writes no user-log line";
}

// Two windows are taken through a failure, as they report it differently: the selling price window
// shows the bare cause without an icon, the HMO window puts the cause into a longer text with the
// critical icon. In both, the window stays open and the prices stay as they were.
TEST_F(BatchUpdateWindowTest, NothingMarkedOrAFailedPostingLeavesTheWindowWithItsMarks)
{
    auto w = open<frmUpdateSellingPrice>("UpdateInOut", QStringLiteral("IN"));
    w->cmdExclude->click();
    // The confirmation comes before the marks are looked at, so an answer is needed even when
    // nothing is marked.
    ui.answer(ui::Answer::Yes);
    w->cmdUpdate->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("No item to update..."));
    EXPECT_FALSE(w->isUnloaded());
    EXPECT_EQ(count(QStringLiteral("tbInvUpdatePrice")), 0);

    // A failed posting says its cause in the window's own box and posts nothing.
    const QString before = snapshot();
    w->cmdInclude->click();
    ui.answer(ui::Answer::Yes);
    // Armed just before the click, so that the failure falls inside the posting, and cleared with
    // 0 straight after it; otherwise the snapshot or the next window's load could run into it.
    db().failStatement(3);
    w->cmdUpdate->click();
    db().failStatement(0);
    EXPECT_EQ(ui.last().text, QLatin1String(DbError::kRefusedText));
    EXPECT_EQ(ui.last().icon, ui::Icon::None);
    EXPECT_FALSE(w->isUnloaded());
    // The four marks set by Include are still there, so the user can try again without marking
    // anew.
    EXPECT_EQ(column(w->grdItems, 0), (QStringList{"Y", "Y", "Y", "Y"}));
    EXPECT_EQ(snapshot(), before);

    auto hmo = open<frmUpdateHMOSellingPrice>("InOrOut", QStringLiteral("I"));
    hmo->cmdInclude->click();
    ui.answer(ui::Answer::Yes);
    db().failStatement(3);
    hmo->cmdUpdate->click();
    db().failStatement(0);
    EXPECT_TRUE(ui.last().text.contains(QLatin1String(DbError::kRefusedText))) << ui.last().text.toStdString();
    EXPECT_TRUE(ui.last().text.contains(QStringLiteral("An error has occured. Please contact IT Personnel for assistance.")));
    EXPECT_EQ(ui.last().icon, ui::Icon::Critical);
    EXPECT_EQ(ui.last().title, QStringLiteral("Inventory"));
    EXPECT_FALSE(hmo->isUnloaded());
    // Compared with the snapshot taken before the first failure, so neither failed posting may
    // leave a trace.
    EXPECT_EQ(snapshot(), before);
}

// The posting checks each row against the price the list was computed from. Item 1 was listed at
// 100 and stands at 101 by the time of the click, so it is passed over, while item 4 is still
// posted.
TEST_F(BatchUpdateWindowTest, PricesChangedMeanwhileAreLeftAndSaid)
{
    auto w = open<frmUpdateSellingPrice>("UpdateInOut", QStringLiteral("IN"));
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvent SET SellingPriceIn = 101 WHERE ItemID = '1'"));
    }
    ui.answer(ui::Answer::Yes);
    ui.answer(ui::Answer::No);
    w->cmdUpdate->click();
    // Searched among all texts because the notice is not the last message; the proof list question
    // is still asked.
    EXPECT_TRUE(ui.texts().contains(QStringLiteral("1 prices changed since the list was computed and were left as they are.")));
    EXPECT_EQ(price("1", "1", "SellingPriceIn"), Currency(101));
    EXPECT_EQ(price("1", "4", "SellingPriceIn"), Currency(120));
}

// Having nothing to propose is not a failure: load() still succeeds, and the window opens with its
// list and its Update and Print buttons disabled.
TEST_F(BatchUpdateWindowTest, ALocationWithoutProposalDisablesTheList)
{
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvent SET ItemStatus = 1 WHERE LocationID = '1'"));
    }
    auto w = open<frmUpdateSellingPrice>("UpdateInOut", QStringLiteral("IN"));
    // The heading row and one blank row; the grid is not reduced to its headings.
    EXPECT_EQ(w->grdItems->Rows(), 2);
    EXPECT_FALSE(w->grdItems->isEnabled());
    EXPECT_FALSE(w->cmdUpdate->isEnabled());
    EXPECT_FALSE(w->cmdPrint->isEnabled());
}

TEST_F(BatchUpdateWindowTest, TheHMOWindowPostsTheHMOPrices)
{
    auto w = open<frmUpdateHMOSellingPrice>("InOrOut", QStringLiteral("I"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Update HMO Selling Price - In Patient"));
    EXPECT_EQ(w->grdItems->TextMatrix(0, BatchPriceWindow::colCurrent), QStringLiteral(" Current IPP "));
    EXPECT_TRUE(w->grdItems->isColumnHidden(BatchPriceWindow::colLocation));
    EXPECT_EQ(w->Label1->text(), QStringLiteral("Location"));
    // The legend from top to bottom, each colour beside its words.
    QWidget* legend[] = {w->shpExcludedNoMarkup, w->Label3, w->shpExcluded, w->Label4, w->shpNoMarkup, w->Label5};
    // Six widgets fill three rows of two, colour first and words second: index 3, Label4, belongs
    // in row 1, column 1. A widget missing from the layout leaves row and column at -1 and fails
    // the check.
    for (int i = 0; i < 6; ++i) {
        int row = -1, col = -1, rows = 0, cols = 0;
        w->gridColours->getItemPosition(w->gridColours->indexOf(legend[i]), &row, &col, &rows, &cols);
        EXPECT_EQ(row, i / 2) << i;
        EXPECT_EQ(col, i % 2) << i;
    }
    w->cmdExclude->click();
    ui.answer(ui::Answer::Yes);
    w->cmdUpdate->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("No item to update. Check Item list."));
    EXPECT_EQ(ui.last().icon, ui::Icon::Information);
    w->cmdInclude->click();
    ui.answer(ui::Answer::Yes);
    ui.answer(ui::Answer::No);
    w->cmdUpdate->click();
    // Message 0 is the first question and message 1 the notice that there was no item, so the
    // second attempt's question is at 2.
    EXPECT_EQ(ui.messages().at(2).text, QStringLiteral("Are you sure you want to update selling prices?"));
    EXPECT_TRUE(w->isUnloaded());
    EXPECT_EQ(price("1", "1", "HMOMarkupInPrice"), Currency(110));
    // The regular price stays at 100; only the HMO price moved, to 110.
    EXPECT_EQ(price("1", "1", "SellingPriceIn"), Currency(100));
    // Four rows and not two, because Include had marked all the items, the excluded one too.
    EXPECT_EQ(count(QStringLiteral("tbInvChangePrice"), QStringLiteral("Source = 'H'")), 4);
}

// Transaction type 1: the same window carries the regular prices, computed and posted by the
// regular procedures; its headings, captions and templates stay the HMO window's.
TEST_F(BatchUpdateWindowTest, TheHMOWindowOfTransactionType1PostsTheRegularPrices)
{
    // Built by hand and not through open(), because TransType has to be set before load() chooses
    // which prices to compute.
    auto w = std::make_unique<frmUpdateHMOSellingPrice>();
    w->TransType = 1;
    w->InOrOut = QStringLiteral("I");
    ASSERT_TRUE(w->load());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Update HMO Selling Price - In Patient"));
    EXPECT_EQ(w->grdItems->TextMatrix(0, BatchPriceWindow::colCurrent), QStringLiteral(" Current IPP "));
    // Read before the posting, so that the check below compares with the stored value whatever the
    // seed gives.
    const Currency hmo = price("1", "1", "HMOMarkupInPrice");
    ui.answer(ui::Answer::Yes);
    ui.answer(ui::Answer::No);
    w->cmdUpdate->click();
    EXPECT_TRUE(w->isUnloaded());
    EXPECT_EQ(price("1", "1", "SellingPriceIn"), Currency(120));
    EXPECT_EQ(price("1", "1", "HMOMarkupInPrice"), hmo) << "the HMO price untouched";
    EXPECT_EQ(count(QStringLiteral("tbInvChangePrice"), QStringLiteral("Source = 'B' AND PriceType = 'I'")), 2);
    EXPECT_EQ(count(QStringLiteral("tbInvChangePrice"), QStringLiteral("Source = 'H'")), 0);
}

// The older form of the window: its compute proposes for every location, the grid lists the
// chosen one's rows; the same posting; its proof list is given the location's name, and the price
// history of the hospital stays as it was (the older window emptied the shared change-price table:
// other workstations' rows and the history would be lost).
TEST_F(BatchUpdateWindowTest, TheOlderWindowPostsAsTheCurrentOneAndKeepsThePriceHistory)
{
    // A row from another user, location and source is planted before the window opens, so that
    // emptying the table at any point from load to posting would be noticed.
    insertRow(QStringLiteral("tbInvChangePrice"), {{"LocationID", "2"}, {"ItemID", "1"}, {"PriceType", "I"}, {"OldPriceIn", 80.0},
                                                   {"NewPriceIn", 100.0}, {"Source", "M"}, {"UserID", "EARLIER"}});
    std::unique_ptr<QWidget> made(ui::windows::create(QStringLiteral("frmUpdateSellingPriceOld")));
    // The factory returns the current class under another object name, so one cast serves both
    // forms; `made` keeps the ownership.
    auto* w = qobject_cast<frmUpdateSellingPrice*>(made.get());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), QStringLiteral("frmUpdateSellingPriceOld"));
    w->setProperty("UpdateInOut", QStringLiteral("IN"));
    w->setProperty("LocationID", gstrDefaultLocation);
    ASSERT_TRUE(w->load());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Update Selling Price - In Patient"));
    EXPECT_EQ(column(w->grdItems, BatchPriceWindow::colMark), (QStringList{"Y", "N", "N", "Y"}));
    EXPECT_EQ(column(w->grdItems, BatchPriceWindow::colLocationID), (QStringList{"1", "1", "1", "1"}));
    // The proposal table holds location 2 as well although the grid above shows only location 1,
    // so the posting must keep to the chosen location by itself.
    EXPECT_EQ(count(QStringLiteral("tbInvRptPriceIncrease"), QStringLiteral("LocationID = '2' AND ItemID = '1'")), 1);
    const Currency elsewhere = price("2", "1", "SellingPriceIn");
    ui.answer(ui::Answer::Yes);   // update now?
    // Yes this time, so that the posting goes on to make the report examined below.
    ui.answer(ui::Answer::Yes);   // proof list?
    w->cmdUpdate->click();
    EXPECT_TRUE(w->isUnloaded());
    EXPECT_EQ(price("2", "1", "SellingPriceIn"), elsewhere) << "only the chosen location's marked rows are posted";
    EXPECT_EQ(price("1", "1", "SellingPriceIn"), Currency(120));
    EXPECT_EQ(count(QStringLiteral("tbInvChangePrice"), QStringLiteral("Source = 'B'")), 2);
    EXPECT_EQ(count(QStringLiteral("tbInvChangePrice"), QStringLiteral("UserID = 'EARLIER'")), 1);
    ASSERT_TRUE(modInventory::gobjReport) << ui.last().text.toStdString();
    EXPECT_EQ(QFileInfo(modInventory::gobjReport->path()).fileName(), QStringLiteral("rptPriceIncreaseProofList.rpt"));
    // Asserted, not just expected, because the lines below read parameters by index up to 4.
    ASSERT_EQ(modInventory::gobjReport->parameterCount(), 5);
    EXPECT_EQ(modInventory::gobjReport->parameter(0).value().toString(), QStringLiteral("1"));
    EXPECT_EQ(modInventory::gobjReport->parameter(4).value().toString(), QStringLiteral("PHARMACY"));
    // The report viewer is shown modeless and would otherwise stay open after the test.
    for (QWidget* v : ui.modelessShown()) v->close();
}

// Print shows the session's proposal of the location through the kind's template.
TEST_F(BatchUpdateWindowTest, PrintShowsTheProposalThroughTheKindsTemplate)
{
    modInventory::Company = QStringLiteral("Test Hospital");
    // The family letter picks the window class, R for the selling price window and H for the HMO
    // one, and the mode is passed on in that class's own spelling. The price is item 1's proposal,
    // different in each case, so a report filled from the wrong kind would not match.
    struct Case { const char* family; const char* mode; const char* file; const char* caption; const char* title; const char* newPrice; };
    const Case cases[] = {
        {"R", "IN", "rptPriceIncreaseIN.rpt", "Selling Price Update", "PROPOSED IN-PATIENT SELLING PRICES", "120.00"},
        {"R", "OUT", "rptPriceIncrease.rpt", "Selling Price Update", "PROPOSED OUT-PATIENT SELLING PRICES", "130.00"},
        {"H", "I", "rptPriceIncreaseIN_HMO.rpt", "HMO Selling Price Update", "PROPOSED HMO IN-PATIENT SELLING PRICES", "110.00"},
        {"H", "O", "rptPriceIncrease_HMO.rpt", "HMO Selling Price Update", "PROPOSED HMO OUT-PATIENT SELLING PRICES", "115.00"},
    };
    // Numbers the PDF files, so that each case reads its own file and not the one before.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::unique_ptr<BatchPriceWindow> w;
        if (*c.family == 'R') w = open<frmUpdateSellingPrice>("UpdateInOut", QLatin1String(c.mode));
        else w = open<frmUpdateHMOSellingPrice>("InOrOut", QLatin1String(c.mode));
        w->cmdPrint->click();
        ASSERT_TRUE(modInventory::gobjReport) << ui.last().text.toStdString();
        EXPECT_EQ(QFileInfo(modInventory::gobjReport->path()).fileName(), QLatin1String(c.file));
        const QString pdf = tempDir.filePath(QStringLiteral("proposal%1.pdf").arg(++n));
        modInventory::gobjReport->exportPdf(pdf);
        // simplified() turns line breaks and runs of blanks into single spaces, so a title that is
        // broken in the PDF text still matches.
        const QString text = reporttest::pdfText(pdf).simplified();
        EXPECT_TRUE(text.contains(QLatin1String(c.title))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("AMOXICILLIN TABLET"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String(c.newPrice))) << text.toStdString();
        // Printing covers the whole proposal, including the rows marked N, and not just those that
        // would be posted.
        EXPECT_TRUE(text.contains(QStringLiteral("4 items"))) << text.toStdString();
        for (QWidget* v : ui.modelessShown()) v->close();
        // Cleared in each pass, after the viewers are closed, so that the next check for a report
        // cannot succeed on the one printed here.
        modInventory::resetReportState();
    }
}

} // namespace
