// Purchase-order entry's consumption chart of a line: the figures it hands back into the line,
// the order's free goods edited there, and the save that stores both in one transaction.
#include "POFixture.h"
#include "purchasing/orderplanning/frmGraphCons.h"

#include <QPushButton>
#include <QTest>

namespace {

using namespace purchasingtest;
using POWindow = frmPODetails;

// Drives the chart dialog of an order line from the entry window and follows its figures into the
// grid, the free-goods list and then the database. keyLine enters a line through the grid's
// editor, chart opens the dialog on it and runs the test's steps inside, and save confirms and
// checks that the order was stored. SetUp's average cost of 2 for item 101 is what the free goods
// are valued at, so 5 of them make 10. The chart's steps must be registered before its button is
// pressed, since the dialog runs within that call.
class POChartTest : public POTest {
protected:
    void SetUp() override
    {
        POTest::SetUp();
        ui.onModal(QStringLiteral("frmReportViewerModal"), [](QDialog*) { return int(QDialog::Accepted); });
        // Last month's withdrawals of the cotton balls (packing 1, 12 on hand).
        const QDate lastMonth = QDate::currentDate().addMonths(-1);
        // The tenth exists in each month, so this row falls in last month whatever today's date
        // is. The quantity is negative because stock goes out.
        insertRow(QStringLiteral("tbInvStockCard"), {{"LocationID", "1"}, {"ItemID", "103"}, {"SummaryCode", "WD"}, {"Quantity", -30},
                                                     {"TransDate", QDateTime(QDate(lastMonth.year(), lastMonth.month(), 10), QTime(9, 0))}});
        exec(QStringLiteral("UPDATE tbInvMaster SET AverageCost = 2 WHERE ItemID = '101'"));
    }
    // Replaces a cell's text through the editor with key presses, as a clerk would. It doesn't
    // press Enter, so the caller decides whether the value is entered; an empty text leaves the
    // cell cleared.
    static void type(ui::GridEntry* g, int row, int col, const QString& text)
    {
        g->setRow(row);
        g->setCol(col);
        g->SetFocus();
        g->editor()->selectAll();
        QTest::keyClick(g->editor(), Qt::Key_Delete);
        if (!text.isEmpty()) QTest::keyClicks(g->editor(), text);
    }
    void keyLine(POWindow& w, const QString& code, const QString& units)
    {
        w.cmdAdd->click();
        const int row = w.geList->Row();
        type(w.geList, row, POWindow::ColCode, code);
        QTest::keyClick(w.geList->editor(), Qt::Key_Return);
        type(w.geList, row, POWindow::ColUnits, units);
        QTest::keyClick(w.geList->editor(), Qt::Key_Return);
    }
    // The "..." of the line's description, the chart driven by `drive`.
    void chart(POWindow& w, int row, const std::function<void(frmGraphCons&)>& drive)
    {
        // The steps are copied into the handler, which keeps them valid however late it runs. The
        // dialog is made the active window because focus and key presses depend on it.
        ui.onModal(QStringLiteral("frmGraphCons"), [drive](QDialog* d) {
            QApplication::setActiveWindow(d);
            drive(*static_cast<frmGraphCons*>(d));
            // Accepted is returned even when the steps clicked Close, so leaving with OK and
            // leaving with Close must be told apart by the dialog's own state, not by this result.
            return int(QDialog::Accepted);
        });
        // The button handler works on the current cell, so row and column are set first.
        w.geList->setRow(row);
        w.geList->setCol(POWindow::ColName);
        w.geList_CmdButtonClick();
    }
    void save(POWindow& w)
    {
        // The answer has to be waiting before the click asks its question. A failed ASSERT here
        // ends just this helper, not the test that called it.
        ui.answer(ui::Answer::Yes);
        w.cmdProcess->click();
        ASSERT_TRUE(w.IsSaved());
    }
};

TEST_F(POChartTest, TheChartsFiguresAndFreeGoodsAreSavedWithTheOrder)
{
    const auto w = openPO();
    chooseSupplier(*w, QStringLiteral("S01"));
    // Two units are keyed in first, so the 28 found later must come from the chart.
    keyLine(*w, QStringLiteral("103"), QStringLiteral("2"));
    chart(*w, 1, [this](frmGraphCons& g) {
        EXPECT_EQ(g.lblProdCode->text(), QStringLiteral("103"));
        EXPECT_EQ(g.lblOnHand->text(), QStringLiteral("12"));
        g.txtMinStock->setFocus();
        QTest::keyClicks(g.txtMinStock, QStringLiteral("20"));
        g.optMinStock->click();
        g.txtMonths->setFocus();
        g.txtMonths->selectAll();
        QTest::keyClicks(g.txtMonths, QStringLiteral("2"));
        EXPECT_EQ(g.lblWithdraw->text(), QStringLiteral("28"));   // 20 x 2 - 12
        g.udFreeUp->click();
        type(g.geFree, 1, frmGraphCons::FreeCode, QStringLiteral("101"));
        QTest::keyClick(g.geFree->editor(), Qt::Key_Return);
        // No Enter follows, so OK must take the 5 from the editor that is still open.
        type(g.geFree, 1, frmGraphCons::FreeQuantity, QStringLiteral("5"));
        g.cmdOK->click();
    });
    EXPECT_EQ(w->geList->TextMatrix(1, POWindow::ColUnits), QStringLiteral("28"));   // the chart's whole units, as it writes them
    EXPECT_EQ(w->geList->TextMatrix(1, POWindow::ColMinOrAvg), QStringLiteral("*"));
    EXPECT_EQ(w->geList->TextMatrix(1, POWindow::ColFree), QStringLiteral("1"));
    EXPECT_EQ(w->geFree->GetText(1, POWindow::FreeCode), QStringLiteral("101"));
    EXPECT_EQ(w->geFree->GetText(1, POWindow::FreeDescription), QStringLiteral("PARACETAMOL 500MG TABLET"));
    EXPECT_EQ(w->lblFreeTotal->text(), QStringLiteral("Total: 10.0000"));
    save(*w);
    const auto line = db().row(QStringLiteral("SELECT Quantity, Free, MinStock FROM tbInvPODetails WHERE ItemID = '103'"));
    ASSERT_TRUE(line);
    EXPECT_DOUBLE_EQ(line->number(QStringLiteral("Quantity")), 28);
    EXPECT_DOUBLE_EQ(line->number(QStringLiteral("Free")), 1);
    // The join goes by record number, which leaves the two order numbers free to be compared: the
    // free goods must carry the number the header got.
    const db::Rows free = db().rows(QStringLiteral("SELECT F.ItemID, F.Quantity, F.Amount, F.PONumber, H.PONumber AS HeaderNumber "
                                                   "FROM tbInvPOFree F JOIN tbInvPOHeader H ON H.RecordNumber = F.PORecordNumber"));
    ASSERT_EQ(free.size(), 1);
    EXPECT_EQ(free[0].text(QStringLiteral("ItemID")), QStringLiteral("101"));
    EXPECT_DOUBLE_EQ(free[0].number(QStringLiteral("Quantity")), 5);
    EXPECT_EQ(free[0].money(QStringLiteral("Amount")), Currency(10));
    EXPECT_EQ(free[0].text(QStringLiteral("PONumber")), free[0].text(QStringLiteral("HeaderNumber")));
    // The line's amounts are those of the chart's units, and the order's total their net.
    const auto amounts = db().row(QStringLiteral("SELECT D.TotalCost, D.NetAmount, H.TotalCost AS OrderTotal, H.RecordNumber "
                                                 "FROM tbInvPODetails D JOIN tbInvPOHeader H ON H.RecordNumber = D.RecordNumber"));
    ASSERT_TRUE(amounts);
    // 28 units at 45.50 make 1274; with no discount the net is the same, and the one line makes
    // the order's total.
    EXPECT_EQ(amounts->money(QStringLiteral("TotalCost")).toString(4), Currency::fromString(QStringLiteral("1274")).toString(4));
    EXPECT_EQ(amounts->money(QStringLiteral("NetAmount")).toString(4), Currency::fromString(QStringLiteral("1274")).toString(4));
    EXPECT_EQ(amounts->money(QStringLiteral("OrderTotal")).toString(4), Currency::fromString(QStringLiteral("1274")).toString(4));

    // Opened again and saved unchanged: every stored column as the first save wrote it.
    const int record = amounts->integer(QStringLiteral("RecordNumber"));
    // Takes the stored rows of the three tables by record number, so that the state before and
    // after the second save can be compared in one step.
    const auto stored = [this, record] {
        return purchasingtest::storedColumns(db(), {"SELECT * FROM tbInvPOHeader WHERE RecordNumber = :r",
                                                    "SELECT * FROM tbInvPODetails WHERE RecordNumber = :r",
                                                    "SELECT * FROM tbInvPOFree WHERE PORecordNumber = :r"},
                                                    record);
    };
    const QStringList first = stored();
    const auto again = openPO(record);
    save(*again);
    EXPECT_EQ(stored(), first);
}

TEST_F(POChartTest, ASavedOrdersFreeGoodsComeInAndAClosedChartChangesNothing)
{
    order(50, QStringLiteral("U"), {{"103", 2, 45.5}});
    const auto seed = seeding();
    insertRow(QStringLiteral("tbInvPOFree"), {{"PORecordNumber", 50}, {"ItemID", "101"}, {"Quantity", 4}, {"PONumber", "50"}, {"Amount", 3}});
    insertRow(QStringLiteral("tbInvPOFree"), {{"PORecordNumber", 50}, {"ItemID", "100"}, {"Quantity", 1}, {"PONumber", "50"}, {"Amount", 9}});
    const auto w = openPO(50);
    // Two free rows and the heading row.
    ASSERT_EQ(w->geFree->Rows(), 3);
    const QString costBefore = w->geFree->GetText(1, POWindow::FreeUnitCost);
    // Closed after changes: the order's free goods stay as they were.
    chart(*w, 1, [](frmGraphCons& g) {
        EXPECT_EQ(g.geFree->Rows(), 3);
        g.geFree->setRow(1);
        g.cmdDelete->click();
        g.cmdClose->click();
    });
    EXPECT_EQ(w->geFree->Rows(), 3);
    // Applied: one deleted, the other's quantity changed.
    chart(*w, 1, [](frmGraphCons& g) {
        // The rows may come in either order, so item 101 is looked for; 3 - keep is then the other
        // of rows 1 and 2.
        const int keep = g.geFree->TextMatrix(1, frmGraphCons::FreeCode) == QLatin1String("101") ? 1 : 2;
        type(g.geFree, keep, frmGraphCons::FreeQuantity, QStringLiteral("6"));
        g.geFree->setRow(3 - keep);
        g.cmdDelete->click();
        g.cmdOK->click();
    });
    ASSERT_EQ(w->geFree->Rows(), 2);
    EXPECT_EQ(w->geFree->GetText(1, POWindow::FreeCode), QStringLiteral("101"));
    EXPECT_FALSE(costBefore.isEmpty());
    save(*w);
    const db::Rows free = db().rows(QStringLiteral("SELECT ItemID, Quantity FROM tbInvPOFree WHERE PORecordNumber = 50"));
    ASSERT_EQ(free.size(), 1);
    EXPECT_EQ(free[0].text(QStringLiteral("ItemID")), QStringLiteral("101"));
    EXPECT_DOUBLE_EQ(free[0].number(QStringLiteral("Quantity")), 6);
}

} // namespace
