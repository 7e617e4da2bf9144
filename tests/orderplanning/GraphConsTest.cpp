// The consumption chart of a purchase-order line: its period, the chart, the quantity to order
// in whole packs on either basis, the boxes' checks, and the order's free goods it edits and
// hands back.
#include "OrderFixture.h"
#include "purchasing/orderplanning/frmGraphCons.h"
#include "ui/GridEntry.h"

#include <QApplication>
#include <QBarSeries>
#include <QChart>
#include <QChartView>
#include <QDateEdit>
#include <QLineEdit>
#include <QLineSeries>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {

using namespace ordertest;
using ConsWindow = frmGraphCons;

// Drives the consumption chart window the way purchase-order entry does: fields are set on a
// window object, load() reads the database, keys and clicks work the boxes, and after OK the same
// fields are read back as the result. SetUp fixes the date and the March withdrawals that the
// expected figures rest on. A test changes the database before open(), so that load() meets the
// new values, and changes the window's fields through the function it passes in. typeInto and
// typeFree send key presses, so the boxes check and recompute as they do for a user.
class GraphConsTest : public OrderTest {
protected:
    void SetUp() override
    {
        // The base comes first: it sets gdteServerDate to the real current day, which would undo
        // the fixed date below.
        OrderTest::SetUp();
        // The hospital's today: 15 April 2026, so the to-date is 31 March.
        gdteServerDate = QDateTime(QDate(2026, 4, 15), QTime(8, 0));
        const auto seed = seeding();
        // 10 and 20 pieces in the same month make 30 for March, hence an average of 30 over that
        // one month.
        withdrawalOn(QStringLiteral("100"), 10, QDate(2026, 3, 5));
        withdrawalOn(QStringLiteral("100"), 20, QDate(2026, 3, 20));
    }
    // The window as purchase-order entry opens it for a line of item 100 (March alone: AMC 30).
    std::unique_ptr<ConsWindow> open(const std::function<void(ConsWindow&)>& inputs = {})
    {
        auto w = std::make_unique<ConsWindow>();
        w->ItemCode = QStringLiteral("100");
        w->LocationID = QStringLiteral("1");
        w->Location = QStringLiteral("MAIN WAREHOUSE");
        w->StartDate = QStringLiteral("03/02/2026");
        w->PORecordNumber = 0;
        w->Free = 3;
        // The test's changes run after the defaults, so they win, and before load(), so it sees
        // them.
        if (inputs) inputs(*w);
        EXPECT_TRUE(w->load());
        w->show();
        // Key presses and focus checks need the window to be the active one, so it is handed out
        // after that.
        QApplication::setActiveWindow(w.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }
    static void typeInto(QLineEdit* box, const QString& text)
    {
        // The box is cleared by key first; with an empty text nothing follows, which is how a test
        // empties a box.
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }
    static QVariantMap goods(const char* code, const char* description, double quantity)
    {
        // The shape of one FreeGoods entry, used both to hand goods in and to compare what comes
        // back.
        return {{"Code", code}, {"Description", description}, {"Quantity", quantity}};
    }
    // Types into a cell of geFree and leaves it with Tab.
    static void typeFree(ConsWindow& w, int row, int col, const QString& text)
    {
        // The cell is chosen before the focus is set, so that the keys go to its editor. The text
        // is still in the open editor on return: callers press Tab or Return, or click elsewhere,
        // to leave the cell.
        w.geFree->setRow(row);
        w.geFree->setCol(col);
        w.geFree->SetFocus();
        w.geFree->editor()->selectAll();
        QTest::keyClick(w.geFree->editor(), Qt::Key_Delete);
        if (!text.isEmpty()) QTest::keyClicks(w.geFree->editor(), text);
    }
};

TEST_F(GraphConsTest, TheLinesQuantityInWholePacksOnEitherBasis)
{
    // One item and basis at 2 months. The need in pieces is 30 x 2 on the average or MinStock x 2
    // on the minimum, less the stock on hand. Divided by the packing, a positive need is rounded
    // up to whole packs: 60 - 35 = 25, 25 / 4 = 6.25, so 7. A negative one goes towards zero: 4 x
    // 2 - 10 = -2, and -2 / 6 gives 0.
    struct Case {
        const char* name;
        int packing;
        // Below zero it raises the need on the average, 60 + 5 = 65, but is taken as 0 on the
        // minimum, 10 x 2 - 0 = 20.
        double onHand;
        bool minBasis;
        const char* minStock;
        const char* packs;
        const char* pieces;
        // The packs turned back into pieces, 7 x 4 = 28; empty when that is 0, as with no packs or
        // a packing of 0.
        const char* forOrder;
        const char* totalCost;
        // False in the two rows where For Order is empty, although packing 0 still hands back 25
        // in ForOrder.
        bool haveEntry;
    };
    // AMC 30 over 2 delivery months; list cost 2.50.
    const Case cases[] = {
        {"25 pieces at 4 a pack", 4, 35, false, "", "7", "25", "28", "17.5000", true},
        {"20 pieces at 4 a pack", 4, 40, false, "", "5", "20", "20", "12.5000", true},
        {"stock above the need: none, no entry", 6, 10, true, "4", "0", "-2", "", "0.0000", false},
        {"negative stock raises the average need", 4, -5, false, "", "17", "65", "68", "42.5000", true},
        {"negative stock counts as none on the minimum", 4, -5, true, "10", "5", "20", "20", "12.5000", true},
        {"packing 0: pieces as packs, no For Order", 0, 35, false, "", "25", "25", "", "62.5000", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("UPDATE tbInvMaster SET Packing = :p WHERE ItemID = '100'"), {{"p", c.packing}});
        exec(QStringLiteral("UPDATE tbInvent SET OnHand = :h WHERE ItemID = '100'"), {{"h", c.onHand}});
        const auto w = open([&](ConsWindow& w) {
            w.MinStockOrAvg = c.minBasis;
            w.MinStock = QString::fromLatin1(c.minStock).toDouble();
        });
        EXPECT_EQ(w->lblAveCons->text(), QStringLiteral("30.0000"));
        typeInto(w->txtMonths, QStringLiteral("2"));
        EXPECT_EQ(w->lblWithdraw->text(), QString::fromLatin1(c.packs));
        EXPECT_EQ(w->lblQuantity->text(), QString::fromLatin1(c.pieces));
        EXPECT_EQ(w->lblForOrder->text(), QString::fromLatin1(c.forOrder));
        EXPECT_EQ(w->lblTotalCost->text(), QString::fromLatin1(c.totalCost));
        w->cmdOK->click();
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(w->HaveEntry, c.haveEntry);
        // Packs, not the pieces of lblForOrder: 7 for the first row, where the label shows 28.
        EXPECT_EQ(w->ForOrder, QString::fromLatin1(c.packs).toDouble());
        EXPECT_EQ(w->MinStockOrAvg, c.minBasis);
        EXPECT_EQ(w->DownTime, 2);
        EXPECT_EQ(w->AvgCons, 30);
        EXPECT_EQ(w->StartDate, QStringLiteral("03/02/2026"));
        EXPECT_EQ(w->EndDate, QStringLiteral("03/31/2026"));
    }
}

TEST_F(GraphConsTest, TheBasisAndTheBoxesRecomputeTogether)
{
    exec(QStringLiteral("UPDATE tbInvent SET OnHand = 35 WHERE ItemID = '100'"));
    const auto w = open();
    typeInto(w->txtMonths, QStringLiteral("2"));
    EXPECT_FALSE(w->optMinStock->isEnabled());   // no minimum stock on file or handed in
    EXPECT_EQ(w->lblWithdraw->text(), QStringLiteral("7"));
    typeInto(w->txtMinStock, QStringLiteral("40"));
    EXPECT_TRUE(w->optMinStock->isEnabled());
    // The click alone recomputes: 40 x 2 - 35 = 45 pieces, 11.25 packs rounded up to 12, and 12 x
    // 4 = 48 for the order.
    w->optMinStock->click();
    EXPECT_EQ(w->lblQuantity->text(), QStringLiteral("45"));
    EXPECT_EQ(w->lblWithdraw->text(), QStringLiteral("12"));
    EXPECT_EQ(w->lblForOrder->text(), QStringLiteral("48"));
    // 40 x 3 - 35 = 85 pieces, so 22 packs at 2.50 make 55.0000.
    typeInto(w->txtMonths, QStringLiteral("3"));
    EXPECT_EQ(w->lblQuantity->text(), QStringLiteral("85"));
    EXPECT_EQ(w->lblTotalCost->text(), QStringLiteral("55.0000"));
    // Clearing the minimum disables its option and leaves the figures.
    typeInto(w->txtMinStock, QString());
    EXPECT_FALSE(w->optMinStock->isEnabled());
    EXPECT_EQ(w->lblQuantity->text(), QStringLiteral("85"));
    // Back on the average with 3 months still in the box: 30 x 3 - 35 = 55.
    w->optAveCons->click();
    EXPECT_EQ(w->lblQuantity->text(), QStringLiteral("55"));
}

TEST_F(GraphConsTest, ThePeriodEndsAtLastMonthsEnd)
{
    // start and end are the texts handed in; from is the date dpStart must then hold. Six months
    // back from 31 March is 30 September, as that month has no 31st, and it is counted from the
    // moved end, not from the older one handed in.
    struct Case {
        const char* name;
        const char* start;
        const char* end;
        QDate from;
    };
    const Case cases[] = {
        {"none handed in: six months back", "", "", QDate(2025, 9, 30)},
        {"an older end moves to last month's end", "", "01/31/2025", QDate(2025, 9, 30)},
        {"texts that do not read count as none", "13/45/2025", "JUNK", QDate(2025, 9, 30)},
        {"the line's own start", "2025-12-01", "", QDate(2025, 12, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto w = open([&](ConsWindow& w) {
            w.StartDate = QString::fromLatin1(c.start);
            w.EndDate = QString::fromLatin1(c.end);
        });
        EXPECT_EQ(w->dpEnd->date(), QDate(2026, 3, 31));
        // Minimum and maximum both equal the date, so the user cannot move the end, and the start
        // may not go past it.
        EXPECT_EQ(w->dpEnd->minimumDate(), QDate(2026, 3, 31));
        EXPECT_EQ(w->dpEnd->maximumDate(), QDate(2026, 3, 31));
        EXPECT_EQ(w->dpStart->date(), c.from);
        EXPECT_EQ(w->dpStart->maximumDate(), QDate(2026, 3, 31));
        EXPECT_EQ(w->dpStart->displayFormat(), QStringLiteral("MM/yyyy"));
    }
}

TEST_F(GraphConsTest, TheChartOfTheMonths)
{
    const auto w = open();   // March alone
    EXPECT_EQ(w->lblFootnote->text(), QStringLiteral("A total of 30 for 1 month."));
    EXPECT_EQ(w->lblMonths->text(), QStringLiteral("1"));
    EXPECT_EQ(w->lblTotalCons->text(), QStringLiteral("30"));
    ASSERT_EQ(w->chart()->chart()->series().size(), 1);
    EXPECT_TRUE(qobject_cast<QBarSeries*>(w->chart()->chart()->series().first()));
    EXPECT_TRUE(w->txtMonths->isEnabled());

    // Setting the date is enough to recount the months and the total; nothing is clicked.
    w->dpStart->setDate(QDate(2026, 1, 10));   // January to March: 0, 0, 30
    EXPECT_EQ(w->lblFootnote->text(), QStringLiteral("A total of 30 for 3 months."));
    EXPECT_NE(w->lblAveCons->text(), QStringLiteral("30.0000"));   // spread over the longer period
    w->cboGraph->setCurrentIndex(1);
    w->cboGraph_Click();
    EXPECT_TRUE(qobject_cast<QLineSeries*>(w->chart()->chart()->series().first()));

    // A period without withdrawals: no series, "No data.", the boxes that feed the figures off.
    const auto empty = open([](ConsWindow& w) { w.ItemCode = QStringLiteral("102"); });
    // Item 102 has no withdrawal in the seed; its name is still shown although there is nothing to
    // chart.
    EXPECT_TRUE(empty->chart()->chart()->series().isEmpty());
    EXPECT_EQ(empty->chart()->chart()->title(), QStringLiteral("No data."));
    EXPECT_FALSE(empty->txtMonths->isEnabled());
    EXPECT_FALSE(empty->txtMinStock->isEnabled());
    EXPECT_EQ(empty->lblProdName->text(), QStringLiteral("BANDAGE 2 INCH"));
}

TEST_F(GraphConsTest, TheFreeBoxAndTheBoxesChecks)
{
    auto w = open();
    EXPECT_EQ(w->txtFree->text(), QStringLiteral("3"));
    // Three clicks take 3 down to 0; the next empties the box instead of going below zero, and up
    // from empty gives 1.
    w->udFreeDown->click();
    w->udFreeDown->click();
    w->udFreeDown->click();
    EXPECT_EQ(w->txtFree->text(), QStringLiteral("0"));
    w->udFreeDown->click();
    EXPECT_EQ(w->txtFree->text(), QString());
    w->udFreeUp->click();
    EXPECT_EQ(w->txtFree->text(), QStringLiteral("1"));
    // 1 goes to 0 and then to empty, so OK meets an empty box and hands Free back as 0.
    w->udFreeDown->click();
    w->udFreeDown->click();
    w->cmdOK->click();
    EXPECT_EQ(w->Free, 0);

    // Closed: nothing handed back, Free as it came.
    w = open();
    // The arrow changes the box alone; Free is written by OK, so closing leaves it at 3.
    w->udFreeUp->click();
    w->cmdClose->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->Free, 3);
    EXPECT_FALSE(w->HaveEntry);

    // Letters are not typed; a text that does not read whole is refused at Apply.
    struct Case {
        // A pointer to member, not to a box, because each case opens a new window and the boxes of
        // the one before are destroyed.
        QLineEdit* ConsWindow::*box;
        const char* text;
        const char* message;
    };
    // 40000 is over the top of its range, 1e3 would be 1,000 and so over 999 even if it were read
    // as a number, and 12,5X is no number.
    const Case cases[] = {
        {&ConsWindow::txtFree, "40000", "Free must be a number from 0 to 32,767."},
        {&ConsWindow::txtMonths, "1e3", "Delivery Time must be a number from 0 to 999."},
        {&ConsWindow::txtMinStock, "12,5X", "Min. Stock must be a number from 0 to 999,999,999."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        w = open();
        QTest::keyClicks(w.get()->*c.box, QStringLiteral("AB"));
        (w.get()->*c.box)->setText(QString::fromLatin1(c.text));
        // setText does not go through a validator, so the text reaches the check that OK makes. A
        // refusal shows the message, keeps the window open and leaves HaveEntry false.
        w->cmdOK->click();
        EXPECT_EQ(ui.last().text, QString::fromLatin1(c.message));
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(w->HaveEntry);
    }
}

// The quantity's down arrow takes one off; from 1, or from nothing, it empties the cell.
TEST_F(GraphConsTest, TheFreeGoodsDownArrowEmptiesAQuantityOfOne)
{
    auto w = open([this](ConsWindow& w) { w.FreeGoods = {goods("101", "MOXYLIN 500MG CAPSULE", 2)}; });
    auto* down = w->geFree->findChild<QToolButton*>(QStringLiteral("cmdDown"));
    auto* up = w->geFree->findChild<QToolButton*>(QStringLiteral("cmdUp"));
    // The arrows are looked up by object name, which gives null for a missing one, so the test
    // stops before clicking it.
    ASSERT_TRUE(down && up);
    const struct {
        const char* typed;
        const char* after;
    } cases[] = {{"5", "4"}, {"2", "1"}, {"1", ""}, {"", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        typeFree(*w, 1, ConsWindow::FreeQuantity, QLatin1String(c.typed));
        down->click();
        // The grid's stored text and the open editor's are both checked, since the arrow has to
        // change the two together.
        EXPECT_EQ(w->geFree->TextMatrix(1, ConsWindow::FreeQuantity), QLatin1String(c.after));
        EXPECT_EQ(w->geFree->EditText(), QLatin1String(c.after));
    }
    up->click();   // the up arrow is the grid's own
    EXPECT_EQ(w->geFree->TextMatrix(1, ConsWindow::FreeQuantity), QStringLiteral("1"));
}

TEST_F(GraphConsTest, TheOrdersFreeGoodsEditedAndHandedBack)
{
    // Three items come in: three rows, no empty one.
    auto w = open([this](ConsWindow& w) {
        w.FreeGoods = {goods("101", "MOXYLIN 500MG CAPSULE", 2), goods("102", "BANDAGE 2 INCH", 5), goods("104", "GAUZE 4X4", 1)};
    });
    // Row 0 is the heading, so the three goods are rows 1 to 3.
    EXPECT_EQ(w->geFree->Rows(), 4);
    EXPECT_EQ(w->geFree->TextMatrix(2, ConsWindow::FreeQuantity), QStringLiteral("5"));
    // Delete the middle one, add one typed by code and left: looked up.
    w->geFree->setRow(2);
    w->cmdDelete->click();
    EXPECT_EQ(w->geFree->Rows(), 3);
    w->cmdAdd->click();
    ASSERT_EQ(w->geFree->Rows(), 4);
    EXPECT_EQ(w->geFree->Row(), 3);
    typeFree(*w, 3, ConsWindow::FreeCode, QStringLiteral("102"));
    QTest::keyClick(w->geFree->editor(), Qt::Key_Tab);
    EXPECT_EQ(w->geFree->TextMatrix(3, ConsWindow::FreeDescription), QStringLiteral("BANDAGE 2 INCH"));
    typeFree(*w, 3, ConsWindow::FreeQuantity, QStringLiteral("4"));
    // Another row may not take an item the list holds.
    w->cmdAdd->click();
    typeFree(*w, 4, ConsWindow::FreeCode, QStringLiteral("101"));
    // 101 is already in row 1. The refusal empties the typed code and fills in no description, so
    // the row can take another code.
    QTest::keyClick(w->geFree->editor(), Qt::Key_Return);
    EXPECT_EQ(ui.last().text, QStringLiteral("Item is already in the list."));
    EXPECT_EQ(w->geFree->TextMatrix(4, ConsWindow::FreeDescription), QString());
    EXPECT_EQ(w->geFree->TextMatrix(4, ConsWindow::FreeCode), QString());
    // A code no item has: the search finds nothing and the cell keeps the focus.
    ui.onModal(QStringLiteral("frmItemLookup"), [](QDialog*) { return int(QDialog::Rejected); });
    // The handler above closes the item search without a choice, so the code stays unresolved and
    // Tab must not move on to the next column.
    typeFree(*w, 4, ConsWindow::FreeCode, QStringLiteral("999"));
    QTest::keyClick(w->geFree->editor(), Qt::Key_Tab);
    EXPECT_EQ(w->geFree->Col(), ConsWindow::FreeCode);
    EXPECT_EQ(QApplication::focusWidget(), w->geFree->editor());
    EXPECT_EQ(w->geFree->TextMatrix(4, ConsWindow::FreeDescription), QString());
    w->cmdClose->click();
    EXPECT_EQ(w->FreeGoods.size(), 3);   // as it came

    w = open([this](ConsWindow& w) { w.FreeGoods = {goods("101", "MOXYLIN 500MG CAPSULE", 2)}; });
    w->cmdAdd->click();
    typeFree(*w, 2, ConsWindow::FreeCode, QStringLiteral("102"));
    QTest::keyClick(w->geFree->editor(), Qt::Key_Return);   // looked up, on to the quantity
    EXPECT_EQ(w->geFree->Col(), ConsWindow::FreeQuantity);
    typeFree(*w, 2, ConsWindow::FreeQuantity, QStringLiteral("0"));
    // A quantity of 0 refuses OK as a whole and names the line by its grid row, 2; the window
    // stays open, so the same cell can be corrected.
    w->cmdOK->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Free goods line 2: quantity must be above 0."));
    EXPECT_TRUE(w->isVisible());
    typeFree(*w, 2, ConsWindow::FreeQuantity, QStringLiteral("6"));
    w->cmdOK->click();
    EXPECT_FALSE(w->isVisible());
    ASSERT_EQ(w->FreeGoods.size(), 2);
    EXPECT_EQ(w->FreeGoods.at(1).toMap(), goods("102", "BANDAGE 2 INCH", 6));

    // A code typed and OK clicked without leaving its cell: looked up and asked for its quantity,
    // never dropped unsaid.
    w = open([this](ConsWindow& w) { w.FreeGoods = {goods("101", "MOXYLIN 500MG CAPSULE", 2)}; });
    w->cmdAdd->click();
    typeFree(*w, 2, ConsWindow::FreeCode, QStringLiteral("104"));
    // Earlier messages are dropped, so that the list compared below holds what this OK says and
    // nothing else.
    ui.clear();
    // OK first finishes the cell still being edited, which fills in the description, and then
    // checks the quantity.
    w->cmdOK->click();
    EXPECT_EQ(w->geFree->TextMatrix(2, ConsWindow::FreeDescription), QStringLiteral("GAUZE 4X4"));
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Free goods line 2: quantity must be above 0.")});
    EXPECT_TRUE(w->isVisible());
    w->cmdClose->click();

    // None in: one empty row, Add does nothing until it holds an item; the only row deleted
    // keeps its code and is not handed back.
    w = open();
    EXPECT_EQ(w->geFree->Rows(), 2);
    w->cmdAdd->click();
    EXPECT_EQ(w->geFree->Rows(), 2);
    typeFree(*w, 1, ConsWindow::FreeCode, QStringLiteral("104"));
    QTest::keyClick(w->geFree->editor(), Qt::Key_Return);
    EXPECT_EQ(w->geFree->TextMatrix(1, ConsWindow::FreeDescription), QStringLiteral("GAUZE 4X4"));
    w->cmdDelete->click();
    EXPECT_EQ(w->geFree->TextMatrix(1, ConsWindow::FreeCode), QStringLiteral("104"));
    EXPECT_EQ(w->geFree->TextMatrix(1, ConsWindow::FreeDescription), QString());
    // The cell still reads 104 but its description is gone, and the list handed back is empty.
    w->cmdOK->click();
    EXPECT_TRUE(w->FreeGoods.isEmpty());
}

} // namespace

namespace {

// The window's keys leave its date boxes alone: Enter there keeps the focus.
TEST_F(GraphConsTest, EnterInADateBoxKeepsTheFocus)
{
    const auto w = open();
    for (QDateEdit* box : {w->dpStart, w->dpEnd}) {
        SCOPED_TRACE(box->objectName().toStdString());
        box->setFocus();
        // Sent to whatever holds the focus, which must be the same box afterwards; dpEnd takes the
        // focus too, although its date is fixed.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), box);
    }
}

} // namespace
