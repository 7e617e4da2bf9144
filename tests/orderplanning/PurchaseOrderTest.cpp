// The older purchase-order entry: the proposal of a line from the item at the location, the
// lines in the grid with their counters, the save's checks and the order it writes.
#include "OrderFixture.h"
#include "purchasing/orderplanning/frmPurchaseOrder.h"
#include "ui/DataCombo.h"
#include "ui/FlexGrid.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>

namespace {

using namespace ordertest;
using OrderWindow = frmPurchaseOrder;

// Runs the older purchase-order window from an item code to the saved order. Leaving the code box
// proposes a quantity, OK puts the line into the grid, and the save checks header and lines before
// it writes tbInvPOHeader and tbInvPODetails. SetUp fixes the date and gives item 100 its 30
// pieces for March. enterItem and header bring a window to the point where OK and the save can be
// tried, and the tests then compare boxes, grid, messages and database rows.
class PurchaseOrderTest : public OrderTest {
protected:
    void SetUp() override
    {
        OrderTest::SetUp();
        gdteServerDate = QDateTime(QDate(2026, 4, 15), QTime(8, 0));
        const auto seed = seeding();
        withdrawalOn(QStringLiteral("100"), 10, QDate(2026, 3, 5));
        withdrawalOn(QStringLiteral("100"), 20, QDate(2026, 3, 20));
        // The fixture inserts its supplier without a status; header() uses that supplier, 7, for
        // the orders it saves.
        exec(QStringLiteral("UPDATE tbInvSupplier SET Status = 'A'"));
    }
    std::unique_ptr<OrderWindow> open()
    {
        auto w = std::make_unique<OrderWindow>();
        EXPECT_TRUE(w->load());
        w->show();
        QApplication::setActiveWindow(w.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }
    static void typeInto(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        if (!text.isEmpty()) QTest::keyClicks(box, text);
    }
    // The item typed and left, over March (AMC 30).
    static void enterItem(OrderWindow& w, const QString& code)
    {
        // The period is set before the code, so that the proposal made on leaving the code box
        // covers March alone: 30 pieces in one month.
        w.dpStart->setDate(QDate(2026, 3, 2));
        w.dpEnd->setDate(QDate(2026, 3, 31));
        typeInto(w.txtProdCode, code);
        QTest::keyClick(w.txtProdCode, Qt::Key_Tab);
    }
    static void header(OrderWindow& w, const QString& number = QStringLiteral("OLD-0001"))
    {
        w.txtSupplierCode->setText(QStringLiteral("7"));
        w.txtPONumber->setText(number);
        w.txtRemarks->setText(QStringLiteral("FOR WARD STOCK"));
    }
    // Counts the whole table, so orders a test has seeded itself are included.
    int orders() { return count(QStringLiteral("tbInvPOHeader")); }
};

TEST_F(PurchaseOrderTest, TheProposalInWholePacks)
{
    // The need is 30 x 2 = 60, or the minimum level x 2 on the minimum rule, less the stock,
    // divided by the packing. Above zero a remainder takes one pack more, 25 / 4 = 6.25 to 7;
    // below zero it is dropped, 60 - 63 = -3 and -3 / 2 = -1.5 to -1.
    struct Case {
        const char* name;
        int packing;
        // Negative stock adds to the need on the average, 60 + 5 = 65 and so 17 packs at 4; on the
        // minimum it counts as 0, so 10 x 2 = 20 gives 5.
        double onHand, minLevel;
        const char* packs;
        // True where the item has a minimum level: the window then chooses the minimum by itself,
        // while without a level that option is disabled.
        bool minRule;
    };
    // AMC 30 over the profile's 2 delivery months.
    const Case cases[] = {
        {"average: 25 at 4 a pack", 4, 35, 0, "7", false},
        {"average: negative stock raises the need", 4, -5, 0, "17", false},
        {"minimum: negative stock counts as none", 4, -5, 10, "5", true},
        {"stock above the need: towards zero", 2, 63, 0, "-1", false},
        {"packing 0 divides by 1", 0, 35, 0, "25", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("UPDATE tbInvMaster SET Packing = :p WHERE ItemID = '100'"), {{"p", c.packing}});
        exec(QStringLiteral("UPDATE tbInvent SET OnHand = :h, MinStockLevel = :m WHERE ItemID = '100'"), {{"h", c.onHand}, {"m", c.minLevel}});
        const auto w = open();
        enterItem(*w, QStringLiteral("100"));
        EXPECT_EQ(w->txtProdName->text(), QStringLiteral("AMOXIL 500MG CAPSULE"));
        EXPECT_EQ(w->txtMonths->text(), QStringLiteral("2.00"));
        EXPECT_EQ(w->lblAveCons->text(), QStringLiteral("30.00"));
        EXPECT_EQ(w->txtWithdraw->text(), QString::fromLatin1(c.packs));
        EXPECT_EQ(w->optMinStock->isChecked(), c.minRule);
        EXPECT_EQ(w->optMinStock->isEnabled(), c.minRule);
        EXPECT_EQ(w->lblConsCaption->text(), QStringLiteral("Average Consumption for 0 month/s"));
        EXPECT_FALSE(w->chart()->chart()->series().isEmpty());
    }
}

TEST_F(PurchaseOrderTest, LinesOrderedCountedAndSaved)
{
    // Four decimals, so that the cost shown, 12.35, differs from the one the save must write.
    exec(QStringLiteral("UPDATE tbInvMaster SET AverageCost = 12.3456 WHERE ItemID = '100'"));
    const auto w = open();
    EXPECT_EQ(w->chart()->chart()->title(), QStringLiteral("No data."));
    EXPECT_EQ(w->dpStart->date(), QDate(2026, 1, 1));
    EXPECT_EQ(w->grdDetails->Cols(), 12);
    enterItem(*w, QStringLiteral("100"));
    EXPECT_EQ(w->lblAveCost->text(), QStringLiteral("12.35"));   // shown with two decimals
    typeInto(w->txtTotalCost, QStringLiteral("17.506"));
    w->cmdOK->click();
    EXPECT_EQ(w->grdDetails->TextMatrix(1, OrderWindow::colAveCost), QStringLiteral("12.35"));
    EXPECT_EQ(w->grdDetails->TextMatrix(1, OrderWindow::colForOrder), QStringLiteral("14"));   // 30 x 2 - 5 at 4 a pack
    EXPECT_EQ(w->grdDetails->TextMatrix(1, OrderWindow::colStartDate), QStringLiteral("03/02/2026"));
    // The heading, the line and a new empty row, which becomes the current one, ready for the next
    // item.
    EXPECT_EQ(w->grdDetails->Rows(), 3);
    EXPECT_EQ(w->grdDetails->Row(), 2);
    EXPECT_EQ(w->txtProdCode->text(), QString());   // the empty row shown
    enterItem(*w, QStringLiteral("102"));
    // Item 102 has no withdrawals to propose from, so its packs are typed.
    typeInto(w->txtWithdraw, QStringLiteral("3"));
    typeInto(w->txtTotalCost, QStringLiteral("7.50"));
    w->cmdOK->click();
    // 17.506 + 7.50 = 25.006, shown as 25.01.
    EXPECT_EQ(w->txtTotalCounter->text(), QStringLiteral("25.01"));
    // The empty row is counted too: it is the third after two lines, and the current one.
    EXPECT_EQ(w->txtLineCounter->text(), QStringLiteral(" 3/ 3"));
    // Delete on the empty row removes nothing; on a line it goes.
    w->cmdDelete->click();
    EXPECT_EQ(w->grdDetails->Rows(), 4);
    // Choosing a row loads it back into the boxes and moves the counter.
    w->grdDetails->setRow(1);
    EXPECT_EQ(w->txtProdCode->text(), QStringLiteral("100"));   // the row shown
    EXPECT_EQ(w->txtLineCounter->text(), QStringLiteral(" 1/ 3"));

    header(*w);
    // Cleared so that a message found below can come from the save alone.
    ui.clear();
    w->cmdSave->click();
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.texts().join(QLatin1Char(10)).toStdString();   // the save closes unsaid
    EXPECT_FALSE(w->isVisible());
    const auto h = db().row(QStringLiteral("SELECT RecordNumber, PONumber, SupplierID, LocationID, OrderStatus, Remarks FROM tbInvPOHeader"));
    ASSERT_TRUE(h);
    EXPECT_EQ(w->Recordnumber, h->integer(QStringLiteral("RecordNumber")));
    EXPECT_EQ(h->text(QStringLiteral("PONumber")), QStringLiteral("OLD-0001"));
    EXPECT_EQ(h->text(QStringLiteral("OrderStatus")), QStringLiteral("U"));
    EXPECT_EQ(h->text(QStringLiteral("LocationID")), QStringLiteral("1"));
    const db::Rows lines = db().rows(QStringLiteral("SELECT ItemID, Quantity, Packing, PONumber, UnitCost FROM tbInvPODetails ORDER BY ItemID"));
    // The two lines with a code; the grid's empty row is not written.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].money(QStringLiteral("UnitCost")).toString(4), QStringLiteral("12.3456"));   // stored as loaded, not as shown
    EXPECT_DOUBLE_EQ(lines[0].number(QStringLiteral("Quantity")), 14);
    EXPECT_DOUBLE_EQ(lines[1].number(QStringLiteral("Quantity")), 3);
    EXPECT_EQ(lines[1].text(QStringLiteral("PONumber")), QStringLiteral("OLD-0001"));
}

TEST_F(PurchaseOrderTest, TheSavesChecksWriteNothing)
{
    {
        // The guard ends with this block, before a window is opened.
        const auto seed = seeding();
        // Takes the number TAKEN-1 and makes the count of orders start at 1.
        insertRow(QStringLiteral("tbInvPOHeader"), {{"RecordNumber", 7}, {"PONumber", "TAKEN-1"}, {"OrderStatus", "U"}, {"LocationID", "1"},
                                                     {"SupplierID", "7"}, {"EditCount", 0}});
    }
    struct Case {
        const char* name;
        // Breaks one thing in an order that would otherwise be saved. It runs after header(),
        // which would overwrite the change.
        std::function<void(OrderWindow&)> spoil;
        const char* message;
    };
    const Case cases[] = {
        {"no supplier", [](OrderWindow& w) { w.txtSupplierCode->clear(); }, "Invalid supplier..."},
        {"no number", [](OrderWindow& w) { w.txtPONumber->setText(QStringLiteral("  ")); }, "Invalid Purchase Order Number..."},
        {"requisition after the order",
         [](OrderWindow& w) {
             // The order is dated one day before the requisition; equal dates are tried after the
             // loop.
             w.dpPO->setDate(QDate(2026, 4, 1));
             w.dpRIV->setDate(QDate(2026, 4, 2));
         },
         "P.O. date should be later than R.I.V. date.  Please enter the correct P.O. date."},
        {"no location", [](OrderWindow& w) { w.cboLocation->setTag(QString()); }, "Please select a location."},
        {"a number taken", [](OrderWindow& w) { w.txtPONumber->setText(QStringLiteral("TAKEN-1")); }, "P.O. # is already used."},
        {"a coded line without packs", [](OrderWindow& w) { w.grdDetails->setTextMatrix(1, OrderWindow::colForOrder, QStringLiteral("0")); },
         "Line 1: For Order must be above 0."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 60 - 35 = 25 pieces make 7 packs, so the line itself passes until a case sets its packs
        // to 0.
        exec(QStringLiteral("UPDATE tbInvent SET OnHand = 35 WHERE ItemID = '100'"));
        const auto w = open();
        enterItem(*w, QStringLiteral("100"));
        w->cmdOK->click();
        header(*w);
        c.spoil(*w);
        w->cmdSave->click();
        EXPECT_EQ(ui.last().text, QString::fromLatin1(c.message));
        EXPECT_TRUE(w->isVisible());
        // Still the seeded order alone, with no details: a refused save leaves both tables as they
        // were.
        EXPECT_EQ(orders(), 1);
        EXPECT_EQ(count(QStringLiteral("tbInvPODetails")), 0);
    }
    // Equal dates pass.
    const auto w = open();
    header(*w);
    w->dpPO->setDate(QDate(2026, 4, 2));
    w->dpRIV->setDate(QDate(2026, 4, 2));
    w->cmdSave->click();
    // The seeded order and this one, which is saved with a header and no lines.
    EXPECT_EQ(orders(), 2);
}

TEST_F(PurchaseOrderTest, ExitAsksFirst)
{
    const auto w = open();
    // The answer is set before the click, because the question is asked and answered while the
    // click is being handled.
    ui.answer(ui::Answer::No);
    w->cmdExit->click();
    EXPECT_TRUE(w->isVisible());
    ui.answer(ui::Answer::Yes);
    w->cmdExit->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Are you sure you want to exit without saving?"));
    EXPECT_FALSE(w->isVisible());

    // Esc does nothing, with or without a line listed; Ctrl+F4 closes at once while no line is
    // listed, and asks as EXIT does once one is.
    const auto bare = open();
    ui.clear();
    QTest::keyClick(bare->txtRemarks, Qt::Key_Escape);
    EXPECT_TRUE(bare->isVisible());
    QTest::keyClick(bare->txtRemarks, Qt::Key_F4, Qt::ControlModifier);
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
    EXPECT_FALSE(bare->isVisible());
    const auto lined = open();
    enterItem(*lined, QStringLiteral("100"));
    // Listing the line is what turns Ctrl+F4 from closing at once into asking.
    lined->cmdOK->click();
    ui.clear();
    QTest::keyClick(lined->txtRemarks, Qt::Key_Escape);
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
    EXPECT_TRUE(lined->isVisible());
    ui.answer(ui::Answer::No);
    QTest::keyClick(lined->txtRemarks, Qt::Key_F4, Qt::ControlModifier);
    // The whole list is compared, so the question must come once and with nothing beside it.
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Are you sure you want to exit without saving?")});
    EXPECT_TRUE(lined->isVisible());
    ui.answer(ui::Answer::Yes);
    QTest::keyClick(lined->txtRemarks, Qt::Key_F4, Qt::ControlModifier);
    EXPECT_FALSE(lined->isVisible());
}

} // namespace

namespace {

// Enter in the requisitioner's and the validating officer's ID runs the lookup (the name shown,
// or the box emptied when the picker closes without a choice) and moves on; in a date box the
// window's keys do nothing.
TEST_F(PurchaseOrderTest, EnterLooksTheEmployeesUpAndLeavesTheDatesAlone)
{
    seedUser(QStringLiteral("EMP01"), QStringLiteral("pw"), QStringLiteral("4"), QStringLiteral("Juan"), QStringLiteral("Cruz"));
    const auto w = open();
    struct Case {
        // Pointers into one window that outlives the loop, so the cases follow each other in the
        // same boxes.
        QLineEdit* box;
        QLabel* name;
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {{w->txtReq, w->lblReq, "EMP01", "Juan Cruz"}, {w->txtVO, w->lblVO, "EMP01", "Juan Cruz"},
                          {w->txtReq, w->lblReq, "NOBODY", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box->objectName().toStdString() + " " + c.typed);
        // Closes the employee picker without a choice when an ID is not found, as with NOBODY.
        ui.onModal(QStringLiteral("frmDispenser"), [](QDialog*) { return int(QDialog::Rejected); });
        // A mark that neither outcome leaves, so the label shows that the lookup ran: it must
        // become the name, or empty for NOBODY.
        c.name->setText(QStringLiteral("?"));
        typeInto(c.box, QLatin1String(c.typed));
        QTest::keyClick(c.box, Qt::Key_Return);
        EXPECT_EQ(c.name->text(), QLatin1String(c.shown));
        EXPECT_NE(QApplication::focusWidget(), c.box);
    }
    for (QDateEdit* box : {w->dpRIV, w->dpPO, w->dpExpected, w->dpStart, w->dpEnd}) {
        SCOPED_TRACE(box->objectName().toStdString());
        box->setFocus();
        // The key goes to the widget that holds the focus, and the same date box must hold it
        // afterwards.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), box);
    }
}

} // namespace
