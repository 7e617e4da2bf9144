// Purchase-order entry's grids as a clerk types over what they propose: however the cursor comes
// to a cell, the first key typed replaces its value, and the line's figures follow the new one.
#include "POFixture.h"
#include "ui/FlexGrid.h"
#include "ui/GridModel.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <functional>

namespace {

using namespace purchasingtest;
using POWindow = frmPODetails;

class POTypeOverTest : public POTest {
protected:
    // Keys typed one by one where the focus is, as a keyboard sends them.
    static void typeAtFocus(const QString& text)
    {
        for (const QChar c : text) QTest::keyClicks(QApplication::focusWidget(), QString(c));
    }
    static void clickCell(ui::FlexGrid* g, int row, int col)
    {
        g->scrollTo(g->gridModel()->index(row - g->FixedRows(), col));
        const QRect r = g->visualRect(g->gridModel()->index(row - g->FixedRows(), col));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    }
};

// A line keyed in by hand proposes the item's cost; after the units the clerk comes to the Cost
// cell (the one with "...") and types the supplier's price over it. Tab used to leave the proposed
// cost unselected: 455.09 typed after 1468 made a cost of 1468455.09 and a total of 7,342,275.45.
TEST_F(POTypeOverTest, TheProposedCostIsTypedOverHoweverTheCellIsEntered)
{
    exec(QStringLiteral("UPDATE tbInvMaster SET ListCost = 1468 WHERE ItemID = '100'"));
    const QList<std::pair<const char*, std::function<void(POWindow&)>>> ways = {
        {"Tab from the units", [](POWindow& w) { QTest::keyClick(w.geList->editor(), Qt::Key_Tab); }},
        {"Enter on the units", [](POWindow& w) { QTest::keyClick(w.geList->editor(), Qt::Key_Return); }},
        {"a click on the cost", [](POWindow& w) { clickCell(w.geList->grid(), 1, POWindow::ColCost); }},
    };
    for (const auto& [way, come] : ways) {
        SCOPED_TRACE(way);
        const auto w = openPO();
        chooseSupplier(*w, QStringLiteral("S01"));
        w->cmdAdd->click();
        type(*w, 1, POWindow::ColCode, QStringLiteral("100"));
        enter(*w);
        type(*w, 1, POWindow::ColUnits, QStringLiteral("5"));
        come(*w);
        ASSERT_EQ(w->geList->editCol(), POWindow::ColCost);
        ASSERT_TRUE(w->geList->editor()->hasFocus());
        EXPECT_EQ(w->geList->editor()->selectedText(), QStringLiteral("1468"));
        typeAtFocus(QStringLiteral("455.09"));
        EXPECT_EQ(cell(*w, 1, POWindow::ColCost), QStringLiteral("455.09"));
        EXPECT_EQ(cell(*w, 1, POWindow::ColTotal), QStringLiteral("2275.4500"));
        EXPECT_EQ(w->lblNet->text(), QStringLiteral("2275.4500"));
        ui.answer(ui::Answer::No);
        w->unload();
    }
}

// The free goods' grid proposes the item's average cost; Tab from the quantity opens the unit
// cost with that cost selected, and the cost typed replaces it.
TEST_F(POTypeOverTest, TheFreeGoodsProposedUnitCostIsTypedOver)
{
    order(48, QStringLiteral("U"), {{"100", 2, 12.5}});
    exec(QStringLiteral("UPDATE tbInvMaster SET AverageCost = 3.25 WHERE ItemID = '102'"));
    const auto w = openPO(48);
    w->tabOrder->setCurrentWidget(w->fraFreeGoods);
    if (w->geFree->Rows() < 2) w->cmdAddFree->click();
    w->geFree->setRow(1);
    w->geFree->setCol(POWindow::FreeCode);
    w->geFree->grid()->setFocus();
    w->geFree->ShowEntry();
    typeAtFocus(QStringLiteral("102"));
    QTest::keyClick(w->geFree->editor(), Qt::Key_Return);
    ASSERT_EQ(w->geFree->GetText(1, POWindow::FreeUnitCost), QStringLiteral("3.25"));
    ASSERT_EQ(w->geFree->editCol(), POWindow::FreeQuantity);
    typeAtFocus(QStringLiteral("4"));
    QTest::keyClick(w->geFree->editor(), Qt::Key_Tab);
    ASSERT_EQ(w->geFree->editCol(), POWindow::FreeUnitCost);
    EXPECT_EQ(w->geFree->editor()->selectedText(), QStringLiteral("3.25"));
    typeAtFocus(QStringLiteral("2.5"));
    QTest::keyClick(w->geFree->editor(), Qt::Key_Return);
    EXPECT_EQ(w->geFree->GetText(1, POWindow::FreeUnitCost), QStringLiteral("2.50"));
    EXPECT_EQ(w->lblFreeTotal->text(), QStringLiteral("Total: 10.0000"));
    ui.answer(ui::Answer::No);
    w->unload();
}

} // namespace
