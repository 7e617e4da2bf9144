// The requisition entry window as a user drives it: its load at each site, the line grid's layout,
// picking and typing lines, Enter's moves and deleting lines.
#include "PurchasingFixture.h"
#include "mainwindow/frmItemLookup.h"
#include "ui/FlexGrid.h"

#include <QLineEdit>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

using namespace purchasingtest;
using W = frmRIVDetails;

class EntryWindowTest : public RequisitionTest {};

TEST_F(EntryWindowTest, ANewRequisitionAtEachSite)
{
    struct Case {
        const char* site;
        bool supplierFlag;
        QStringList shown;
        QStringList hidden;
    } cases[] = {
        {"", false, {"cmdAddGeneric", "cmdTRACK", "cmdPrint", "cmdSave"},
         {"cmdAddRO", "frmDueDate", "cboReqLocation", "lblReqLocation", "cmdVerify", "Frame3", "frmSectionHead", "frmReviewBy", "frmSupplier"}},
        {"Q7TX", false, {"cmdAddRO", "frmDueDate", "cboReqLocation", "lblReqLocation"}, {"cmdVerify", "Frame3", "frmSupplier"}},
        {"TRAVE", false, {"cmdVerify", "Frame3", "frmApprove"}, {"cmdAddRO", "frmSectionHead"}},
        {"YXLE", false, {"cmdVerify", "Frame3"}, {"frmDueDate"}},
        {"QZ", false, {"frmSectionHead", "frmReviewBy"}, {"Frame3", "cmdAddRO"}},
        {"", true, {"frmSupplier"}, {"frmSectionHead"}},
    };
    for (const Case& c : cases) {
        site(QLatin1String(c.site));
        IsRIVSupplier = c.supplierFlag;
        const auto w = openDetails(0, true, false);
        for (const QString& name : c.shown) EXPECT_TRUE(w->findChild<QWidget*>(name)->isVisibleTo(w.get())) << c.site << " " << name.toStdString();
        for (const QString& name : c.hidden) EXPECT_FALSE(w->findChild<QWidget*>(name)->isVisibleTo(w.get())) << c.site << " " << name.toStdString();
        EXPECT_EQ(w->txtRIV->text(), QStringLiteral("NEW"));
        EXPECT_FALSE(w->txtRIV->isEnabled());
        EXPECT_EQ(w->txtReq->text(), QStringLiteral("TESTER"));
        EXPECT_EQ(w->lblReq->text(), QStringLiteral("TEST USER"));
        EXPECT_EQ(w->cboLocation->currentText(), QStringLiteral("MAIN WAREHOUSE"));   // the workstation's default
        EXPECT_EQ(w->cboLocation->Tag(), QStringLiteral("1"));
        EXPECT_TRUE(w->cboLocation->isEnabled());
        EXPECT_EQ(w->dpRIV->date(), QDate::currentDate());
        EXPECT_EQ(w->geList->RowCount(), 2);
        EXPECT_EQ(w->lblTotal->text(), QStringLiteral("0.00"));
        EXPECT_EQ(w->windowTitle(), QStringLiteral("P.R. Details"));
    }
    site(QStringLiteral("KELVRA"));
    const auto kelvra = openDetails(0, true, false);
    EXPECT_EQ(kelvra->windowTitle(), QStringLiteral("PR"));
    EXPECT_EQ(kelvra->lblRIV->text(), QStringLiteral("PR #"));
    site(QStringLiteral("Q7TX"));
    const auto q7tx = openDetails(0, true, false);
    EXPECT_EQ(q7tx->cboReqLocation->currentText(), QString());   // listed, none chosen
    EXPECT_EQ(q7tx->cboReqLocation->count(), 3);
    EXPECT_EQ(q7tx->dtDueDate->date(), QDate::currentDate());
}

TEST_F(EntryWindowTest, TheLineGridsLayout)
{
    struct Case {
        const char* site;
        int columns;
        bool descriptionTyped;
        const char* qtyKeys;   // what the quantity cell keeps of "1.5"
        const char* packingKeys;
    } cases[] = {{"", 26, false, "15", "15"},       {"Q7TX", 28, true, "15", "15"},   {"KORVU", 26, false, "1.5", "1.5"},
                 {"VOKE", 26, false, "1.5", "1.5"}, {"TRAVE", 26, false, "15", "15"}};
    // Twips for the grid's design width (W = 568): as the users know the columns.
    const QList<int> widths{994, 2508, 800, 568, 1168, 944, 694, 694, 694, 1482, 600, 994, 0, 900, 0, 0, 0, 0, 0, 0, 0, 2500, 800};
    for (const Case& c : cases) {
        site(QLatin1String(c.site));
        const auto w = openDetails();
        EXPECT_EQ(w->geList->ColCount(), c.columns) << c.site;
        // A column narrower than its heading is widened to it.
        const QFontMetrics heading = w->geList->grid()->horizontalHeader()->fontMetrics();
        for (int col = 0; col < widths.size(); ++col)
            EXPECT_EQ(w->geList->ColumnWidth(col),
                      widths[col] ? std::max(ui::FlexGrid::twips(widths[col]), heading.horizontalAdvance(w->geList->CellText(0, col)) + 12) : 0)
                << c.site << " column " << col;
        const bool approval = QLatin1String(c.site) == QLatin1String("TRAVE");
        // Elsewhere the grid's own width: shown, untitled and empty.
        const int ownWidth = w->geList->grid()->horizontalHeader()->defaultSectionSize();
        for (int col : {23, 24, 25}) EXPECT_EQ(w->geList->ColumnWidth(col), approval ? ui::FlexGrid::twips(800) : ownWidth) << c.site;
        EXPECT_EQ(w->geList->CellText(0, 0).trimmed(), QStringLiteral("Item Code"));
        EXPECT_EQ(w->geList->CellText(0, 3).trimmed(), QStringLiteral("Qty."));
        EXPECT_EQ(w->geList->CellText(0, 19), QStringLiteral("DT"));
        EXPECT_EQ(w->geList->CellText(0, 21), QStringLiteral("REMARKS"));
        EXPECT_EQ(w->geList->CellText(0, 18).trimmed(), approval ? QStringLiteral("StockUsed") : QString());
        for (int col : {0, 2, 4, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}) EXPECT_TRUE(w->geList->columnLocked(col)) << c.site << " " << col;
        for (int col : {3, 5, 6, 7, 8, 21}) EXPECT_FALSE(w->geList->columnLocked(col)) << c.site << " " << col;
        EXPECT_EQ(w->geList->columnLocked(1), !c.descriptionTyped) << c.site;
        EXPECT_EQ(w->geList->columnLocked(22), !approval) << c.site;
        pick(*w, 1, QStringLiteral("100"));
        type(*w, 1, W::colQty, QStringLiteral("1.5x"));
        EXPECT_EQ(w->geList->CellText(1, W::colQty), QLatin1String(c.qtyKeys)) << c.site;
        type(*w, 1, W::colPrice1, QStringLiteral("12.5.0a"));
        EXPECT_EQ(w->geList->CellText(1, W::colPrice1), QStringLiteral("12.50")) << c.site;
        type(*w, 1, W::colRemarks, QStringLiteral("rush"));
        EXPECT_EQ(w->geList->CellText(1, W::colRemarks), QStringLiteral("RUSH"));
    }
}

TEST_F(EntryWindowTest, PickingAnItemFillsTheLine)
{
    const QDateTime today(QDate::currentDate(), QTime(9, 0));
    insertRow(QStringLiteral("tbInvStockCard"), {{"LocationID", "1"}, {"ItemID", "100"}, {"SummaryCode", "WD"}, {"Quantity", 45}, {"TransDate", today}});
    insertRow(QStringLiteral("tbInvRRHeader"), {{"RecordNumber", 1}, {"LocationID", "1"}, {"TransDate", "2024-05-02 10:00:00"},
                                                {"SummaryCode", "PU"}, {"Status", "P"}});
    insertRow(QStringLiteral("tbInvRRDetails"), {{"RecordNumber", 1}, {"ItemID", "100"}, {"Quantity", 25}});
    const auto w = openDetails();
    type(*w, 1, W::colQty, QStringLiteral("3"));   // a line without an item takes no quantity
    EXPECT_EQ(w->geList->CellText(1, W::colQty), QString());
    pick(*w, 1, QStringLiteral("100"));
    EXPECT_TRUE(ui.modalsShown().isEmpty());   // the only match is taken unseen
    EXPECT_EQ(w->geList->CellText(1, W::colCode), QStringLiteral("100"));
    EXPECT_EQ(w->geList->CellText(1, W::colDescription), QStringLiteral("AMOXICILLIN 500MG CAPSULE"));
    EXPECT_EQ(w->geList->CellText(1, W::colPacking), QStringLiteral("100"));   // the item's packing
    EXPECT_EQ(w->geList->CellText(1, W::colUOM), QStringLiteral("BOX"));
    EXPECT_EQ(w->geList->CellText(1, W::colUOMID), QStringLiteral("1"));
    EXPECT_EQ(w->geList->CellText(1, W::colPrice1), QStringLiteral("12.5"));
    EXPECT_EQ(w->geList->CellText(1, W::colBOH), QStringLiteral("40"));
    EXPECT_EQ(w->geList->CellText(1, W::colLastDelivery), QStringLiteral("05-02-2024/25"));
    EXPECT_EQ(w->geList->CellText(1, W::colDDate), QStringLiteral("05/02/2024"));
    EXPECT_EQ(w->geList->CellText(1, W::colDQty), QStringLiteral("25"));
    EXPECT_EQ(w->geList->CellText(1, W::colAMC), QStringLiteral("15.00"));   // 45 withdrawn over 3 months
    EXPECT_EQ(w->geList->CellText(1, W::colTotal), QString());
    EXPECT_EQ(w->geList->CurrentCol(), W::colQty);
    EXPECT_TRUE(w->geList->editor()->hasFocus());
    QTest::keyClicks(w->geList->editor(), QStringLiteral("3"));
    EXPECT_EQ(w->geList->CellText(1, W::colTotal), QStringLiteral("37.50"));

    // No withdrawal and no delivery: no consumption button, "/" alone for the last delivery.
    pick(*w, 2, QStringLiteral("102"));
    EXPECT_EQ(w->geList->CellText(2, W::colLastDelivery), QStringLiteral("/"));
    EXPECT_EQ(w->geList->CellText(2, W::colDDate), QStringLiteral("01/01/1900"));
    EXPECT_EQ(w->geList->CellText(2, W::colPacking), QStringLiteral("0"));
    w->geList->setCurrentCol(W::colAMC);
    EXPECT_FALSE(cellButton(*w)->isVisible());

    // The same item on another line is refused.
    pick(*w, 3, QStringLiteral("100"));
    EXPECT_EQ(ui.last().text, QStringLiteral("Item is already in the list."));
    EXPECT_EQ(ui.last().title, QStringLiteral("MESSAGE"));
    EXPECT_EQ(w->geList->CellText(3, W::colCode), QStringLiteral("100"));   // what was typed stays in the cell
    EXPECT_EQ(w->geList->EditText(), QString());
    EXPECT_EQ(w->geList->CellText(3, W::colDescription), QString());
    // The same item on its own line is no duplicate.
    pick(*w, 1, QStringLiteral("100"));
    EXPECT_EQ(w->geList->CellText(1, W::colDescription), QStringLiteral("AMOXICILLIN 500MG CAPSULE"));
}

TEST_F(EntryWindowTest, TheItemLookupWhenSeveralMatch)
{
    const auto w = openDetails();
    ui.onModal(QStringLiteral("frmItemLookup"), [](QDialog*) {
        gvarLookupResult = QStringLiteral("101");
        return int(QDialog::Accepted);
    });
    pick(*w, 1, QString());
    EXPECT_EQ(ui.modalsShown(), QStringList{QStringLiteral("frmItemLookup")});
    EXPECT_EQ(w->geList->CellText(1, W::colCode), QStringLiteral("101"));
    EXPECT_EQ(w->geList->CellText(1, W::colDescription), QStringLiteral("PARACETAMOL 500MG TABLET"));
}

TEST_F(EntryWindowTest, EnterMovesThroughCodeQuantityAndCost)
{
    const auto w = openDetails();
    w->geList->setCellText(1, W::colCode, QStringLiteral("101"));
    w->geList->setCurrentRow(1);
    w->geList->setCurrentCol(W::colCode);
    w->geList->SetFocus();
    enter(*w);   // Enter on the code picks the item and goes to the quantity
    EXPECT_EQ(w->geList->CellText(1, W::colDescription), QStringLiteral("PARACETAMOL 500MG TABLET"));
    EXPECT_EQ(w->geList->CurrentCol(), W::colQty);
    QTest::keyClicks(w->geList->editor(), QStringLiteral("12"));
    EXPECT_EQ(w->geList->CellText(1, W::colTotal), QStringLiteral("15.00"));   // as typed
    enter(*w);
    EXPECT_EQ(w->geList->CurrentCol(), W::colPrice1);
    QTest::keyClicks(w->geList->editor(), QStringLiteral("2"));
    EXPECT_EQ(w->geList->CellText(1, W::colTotal), QStringLiteral("24.00"));
    enter(*w);   // past the last line: a new one, at its code
    EXPECT_EQ(w->geList->RowCount(), 3);
    EXPECT_EQ(w->geList->CurrentRow(), 2);
    EXPECT_EQ(w->geList->CurrentCol(), W::colCode);
    // A line below: Enter on the cost goes to its quantity.
    w->geList->setCellText(2, W::colCode, QStringLiteral("103"));
    enter(*w);
    EXPECT_EQ(w->geList->CurrentCol(), W::colQty);
    type(*w, 1, W::colPrice1, QStringLiteral("3"));
    enter(*w);
    EXPECT_EQ(w->geList->CurrentRow(), 2);
    EXPECT_EQ(w->geList->CurrentCol(), W::colQty);
    // An empty line opens no other.
    type(*w, 2, W::colPrice1, QString());
    w->geList->setCellText(2, W::colCode, QString());
    enter(*w);
    EXPECT_EQ(w->geList->RowCount(), 3);
    EXPECT_EQ(w->lblTotal->text(), QStringLiteral("36.00"));   // without waiting for a click
}

TEST_F(EntryWindowTest, EnterOnAnEmptyCodeChoosesNothingUnaskedAndALineWithoutItemTakesNoFigures)
{
    // Enter on an empty code opened the product search with its first row chosen, so a second
    // Enter added that item unasked; after Esc from the search the digits typed went into the
    // quantity and price of a line without item (1208 x 6 = 7,248.00), and the quantity stayed
    // when the item came.
    const auto w = openDetails();
    QStringList enterChose;   // what an Enter in the list chose, each time the search opened
    bool pickFirst = false;   // the second time the clerk goes down to the first row and takes it
    ui.onModal(QStringLiteral("frmItemLookup"), [&](QDialog* d) {
        auto* search = qobject_cast<frmItemLookup*>(d);
        d->show();
        QApplication::setActiveWindow(d);
        search->grdItemList->setFocus();
        QTest::keyClick(search->grdItemList, Qt::Key_Return);
        enterChose << gvarLookupResult.toString();
        if (pickFirst && d->isVisible()) {
            QTest::keyClick(search->grdItemList, Qt::Key_Down);
            QTest::keyClick(search->grdItemList, Qt::Key_Return);
        }
        if (d->isVisible()) QTest::keyClick(search->grdItemList, Qt::Key_Escape);
        return d->result();
    });
    w->geList->setCurrentRow(1);
    w->geList->setCurrentCol(W::colCode);
    w->geList->SetFocus();
    enter(*w);
    backTo(*w);
    EXPECT_EQ(enterChose, QStringList{QString()});
    EXPECT_EQ(w->geList->CellText(1, W::colCode), QString());
    EXPECT_EQ(w->geList->CurrentCol(), W::colCode);   // still at the code, not at the quantity

    type(*w, 1, W::colQty, QStringLiteral("1208"));
    type(*w, 1, W::colPrice1, QStringLiteral("6"));
    w->geList->editor()->setText(QStringLiteral("6"));   // a paste, not typed
    for (int col : {W::colQty, W::colPrice1, W::colTotal}) EXPECT_EQ(w->geList->CellText(1, col), QString()) << col;

    pickFirst = true;
    w->geList->setCurrentCol(W::colCode);
    w->geList->SetFocus();
    enter(*w);
    backTo(*w);
    EXPECT_EQ(enterChose, (QStringList{QString(), QString()}));
    EXPECT_EQ(w->geList->CellText(1, W::colCode), QStringLiteral("100"));   // the first by name, chosen by the clerk
    EXPECT_EQ(w->geList->CellText(1, W::colQty), QString());
    EXPECT_EQ(w->geList->CellText(1, W::colTotal), QString());
    type(*w, 1, W::colQty, QStringLiteral("4"));
    EXPECT_EQ(w->geList->CellText(1, W::colTotal), QStringLiteral("50.00"));
}

TEST_F(EntryWindowTest, TheTotalFollowsEveryChangeOfQuantityCostAndLines)
{
    // The total was left as it stood until a click in the grid: 16,250.00 shown for one line of
    // 250.00 after its quantity changed.
    const auto w = openDetails();
    line(*w, 1, QStringLiteral("100"), QStringLiteral("1300"));   // 12.50 each
    EXPECT_EQ(w->lblTotal->text(), QStringLiteral("16,250.00"));
    type(*w, 1, W::colQty, QStringLiteral("20"));
    EXPECT_EQ(w->lblTotal->text(), QStringLiteral("250.00"));
    type(*w, 1, W::colPrice1, QStringLiteral("15"));
    EXPECT_EQ(w->lblTotal->text(), QStringLiteral("300.00"));
    line(*w, 2, QStringLiteral("103"), QStringLiteral("2"));   // 45.50 each
    EXPECT_EQ(w->lblTotal->text(), QStringLiteral("391.00"));
    type(*w, 2, W::colQty, QString());
    EXPECT_EQ(w->lblTotal->text(), QStringLiteral("300.00"));
    type(*w, 2, W::colQty, QStringLiteral("4"));
    w->geList->setCurrentRow(1);
    w->cmdDelete->click();   // the first line goes
    EXPECT_EQ(w->lblTotal->text(), QStringLiteral("182.00"));
    w->geList->setCurrentRow(1);
    w->cmdDelete->click();   // the only line is emptied
    EXPECT_EQ(w->lblTotal->text(), QStringLiteral("0.00"));
    // Money shows to the cent as everywhere, a half away from zero: 5 at 2.005 is 10.03 (a half
    // to the even cent showed 10.02).
    line(*w, 1, QStringLiteral("100"), QStringLiteral("5"));
    type(*w, 1, W::colPrice1, QStringLiteral("2.005"));
    EXPECT_EQ(w->geList->CellText(1, W::colTotal), QStringLiteral("10.03"));
    EXPECT_EQ(w->lblTotal->text(), QStringLiteral("10.03"));

    // A saved requisition opens with its total.
    requisition(7, QStringLiteral("U"), QStringLiteral("1"), {{"100", 2, 12.5}, {"101", 10, 1.25}});
    const auto saved = openDetails(7);
    EXPECT_EQ(saved->lblTotal->text(), QStringLiteral("37.50"));
}

// A cell clicked and keys typed as the clerk does: into whatever has the focus.
void clickCell(W& w, int row, int col)
{
    ui::FlexGrid* g = w.geList->grid();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, g->visualRect(g->gridModel()->index(row - 1, col)).center());
}
void keys(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }
void key(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }

TEST_F(EntryWindowTest, TheCodeTypedIsThePickersSearchAndTheQuantityFollowsThePick)
{
    const auto w = openDetails();
    ItemPicker picker(ui, QStringLiteral("100"));
    clickCell(*w, 1, W::colCode);
    keys(QStringLiteral("amox"));
    EXPECT_EQ(w->geList->EditText(), QStringLiteral("AMOX"));
    EXPECT_EQ(w->geList->CellText(1, W::colCode), QString());   // a search, no code yet
    key(Qt::Key_Return);
    EXPECT_EQ(picker.searches, QStringList{QStringLiteral("AMOX")});
    EXPECT_EQ(w->geList->CellText(1, W::colCode), QStringLiteral("100"));
    EXPECT_EQ(w->geList->CellText(1, W::colDescription), QStringLiteral("AMOXICILLIN 500MG CAPSULE"));
    // The picker had the focus; back in the window the quantity takes the keys.
    backTo(*w);
    keys(QStringLiteral("4"));
    EXPECT_EQ(w->geList->CellText(1, W::colQty), QStringLiteral("4"));
    EXPECT_EQ(w->geList->CellText(1, W::colTotal), QStringLiteral("50.00"));
    key(Qt::Key_Return);
    keys(QStringLiteral("2"));   // the price, over the item's
    EXPECT_EQ(w->geList->CellText(1, W::colPrice1), QStringLiteral("2"));
    key(Qt::Key_Return);         // a new line, at its code

    // The "..." searches for the typed text too; a search without a pick changes nothing.
    ASSERT_EQ(w->geList->CurrentRow(), 2);
    ASSERT_EQ(w->geList->CurrentCol(), W::colCode);
    picker.choice = QString();
    keys(QStringLiteral("para"));
    QTest::mouseClick(cellButton(*w), Qt::LeftButton);
    EXPECT_EQ(picker.searches.last(), QStringLiteral("PARA"));
    backTo(*w);
    EXPECT_EQ(w->geList->CellText(2, W::colCode), QString());
    EXPECT_EQ(w->geList->EditText(), QStringLiteral("PARA"));
    picker.choice = QStringLiteral("101");
    key(Qt::Key_Return);
    EXPECT_EQ(picker.searches, (QStringList{QStringLiteral("AMOX"), QStringLiteral("PARA"), QStringLiteral("PARA")}));
    EXPECT_EQ(w->geList->CellText(2, W::colCode), QStringLiteral("101"));
    backTo(*w);
    keys(QStringLiteral("10"));
    EXPECT_EQ(w->geList->CellText(2, W::colQty), QStringLiteral("10"));
    // A quantity cell clicked takes the first key in place of what it held.
    clickCell(*w, 1, W::colQty);
    keys(QStringLiteral("7"));
    EXPECT_EQ(w->geList->CellText(1, W::colQty), QStringLiteral("7"));
}

TEST_F(EntryWindowTest, EnterOnACommandButtonPressesItAndMovesOn)
{
    const auto w = openDetails();
    w->geList->setRowCount(3);
    w->geList->setCellText(1, W::colCode, QStringLiteral("A1"));
    w->geList->setCellText(2, W::colCode, QStringLiteral("A2"));
    w->geList->setCurrentRow(2);
    // Delete pressed with Enter: the line goes.
    w->cmdDelete->setFocus();
    QTest::keyClick(w->cmdDelete, Qt::Key_Return);
    EXPECT_EQ(w->geList->RowCount(), 2);
    // A button that keeps the focus after its click hands it on, as Tab would.
    w->cmdTRACK->setFocus();
    ASSERT_TRUE(w->cmdTRACK->hasFocus());
    QTest::keyClick(w->cmdTRACK, Qt::Key_Return);
    EXPECT_FALSE(w->cmdTRACK->hasFocus());
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
}

TEST_F(EntryWindowTest, DeletingLines)
{
    struct Case {
        const char* what;
        int rows;          // lines in the grid
        int current;
        bool complete;     // every column the check reads is filled
        bool answerNo;
        int rowsAfter;
        QStringList codesAfter;
    } cases[] = {
        {"the only line is emptied", 1, 1, false, false, 2, {""}},
        {"the last line goes", 3, 3, false, false, 3, {"A1", "A2"}},
        {"a middle line goes", 3, 2, false, false, 3, {"A1", "A3"}},
        {"a complete line is asked for", 3, 2, true, false, 3, {"A1", "A3"}},
        {"and kept on No", 3, 2, true, true, 4, {"A1", "A2", "A3"}},
    };
    for (const Case& c : cases) {
        const auto w = openDetails();
        w->geList->setRowCount(c.rows + 1);
        for (int r = 1; r <= c.rows; ++r) {
            w->geList->setCellText(r, W::colCode, QStringLiteral("A%1").arg(r));
            if (c.complete)
                for (int col = 1; col <= 22; ++col) w->geList->setCellText(r, col, QStringLiteral("1"));
        }
        w->geList->setCurrentRow(c.current);
        w->geList->setCurrentCol(W::colQty);
        if (c.complete) ui.answer(c.answerNo ? ui::Answer::No : ui::Answer::Yes);
        w->cmdDelete->click();
        if (c.complete) {
            EXPECT_EQ(ui.last().text, QStringLiteral("Are you sure to delete the current row?")) << c.what;
        }
        EXPECT_EQ(w->geList->RowCount(), c.rowsAfter) << c.what;
        QStringList codes;
        for (int r = 1; r < w->geList->RowCount(); ++r) codes << w->geList->CellText(r, W::colCode);
        EXPECT_EQ(codes, c.codesAfter) << c.what;
        if (!c.answerNo) {
            EXPECT_EQ(w->geList->CurrentCol(), W::colCode) << c.what;
        }
    }
}

TEST_F(EntryWindowTest, TheCellButtonsOfUnitPackingAndDescription)
{
    site(QStringLiteral("Q7TX"));
    const auto w = openDetails();
    pick(*w, 1, QStringLiteral("100"));
    type(*w, 1, W::colQty, QStringLiteral("2"));
    // The unit from its lookup.
    ui.onModal(QStringLiteral("frmLookup"), [](QDialog*) {
        gvarLookupResult = QStringLiteral("2");
        return int(QDialog::Accepted);
    });
    w->geList->setCurrentCol(W::colUOM);
    cellButton(*w)->click();
    EXPECT_EQ(w->geList->CellText(1, W::colUOM), QStringLiteral("PIECE"));
    EXPECT_EQ(w->geList->CellText(1, W::colUOMID), QStringLiteral("2"));
    // The packing change (the item master's window, by name): a packing of 10 instead of 100.
    answerPacking(QStringLiteral("10"), [](QDialog* d) {
        EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("txtPacking"))->text(), QStringLiteral("100"));
        EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("txtOldQuantity"))->text(), QStringLiteral("2"));
        EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("txtOldUnitCost"))->text(), QStringLiteral("12.5"));
    });
    w->geList->setCurrentCol(W::colPacking);
    cellButton(*w)->click();
    EXPECT_EQ(w->geList->CellText(1, W::colPacking), QStringLiteral("10"));
    EXPECT_EQ(w->geList->CellText(1, W::colQty), QStringLiteral("20"));
    EXPECT_EQ(w->geList->CellText(1, W::colPrice1), QStringLiteral("1.25"));
    EXPECT_EQ(w->geList->CellText(1, W::colTotal), QStringLiteral("25.00"));
    EXPECT_EQ(w->lblTotal->text(), QStringLiteral("25.00"));
    backTo(*w);
    // The description, typed at this site.
    ui.onModal(QStringLiteral("frmChangeDesc"), [](QDialog* d) {
        EXPECT_EQ(d->property("Description").toString(), QStringLiteral("AMOXICILLIN 500MG CAPSULE"));
        d->setProperty("Description", QStringLiteral("AMOXICILLIN 500MG CAP (GENERIC)"));
        d->setProperty("isOK", true);
        return int(QDialog::Accepted);
    });
    w->geList->setCurrentCol(W::colDescription);
    cellButton(*w)->click();
    EXPECT_EQ(w->geList->CellText(1, W::colDescription), QStringLiteral("AMOXICILLIN 500MG CAP (GENERIC)"));
    backTo(*w);
    // The for-order information over the line's period (the profile's three months): closed, it
    // changes nothing; used, the line takes its whole packs, its AMC and its period.
    {
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvStockCard"), {{"LocationID", "1"}, {"ItemID", "100"}, {"SummaryCode", "WD"}, {"Quantity", -600},
                                                     {"TransDate", QDateTime(QDate::currentDate().addDays(-2), QTime(9, 0))}});
    }
    gintForOrderMode = 1;
    bool use = false;
    QStringList seen;
    ui.onModal(QStringLiteral("frmForOrderInfo"), [&](QDialog* d) {
        seen = {d->property("ItemID").toString(), d->property("LocationID").toString(),
                d->property("StartDate").toDate().toString(Qt::ISODate), d->property("EndDate").toDate().toString(Qt::ISODate)};
        // AMC 200 over three months; floor 200 less the 40 on hand: 160 pieces, 2 packs of 100.
        auto* grid = d->findChild<ui::FlexGrid*>(QStringLiteral("flexGrid"));
        EXPECT_EQ(grid->TextMatrix(7, 1), QStringLiteral("160.00"));
        EXPECT_EQ(grid->TextMatrix(8, 1), QStringLiteral("2.00"));
        d->findChild<QPushButton*>(use ? QStringLiteral("cmdUse") : QStringLiteral("cmdClose"))->click();
        return d->result();
    });
    // A picked line carries no period of its own: the dialog asks over the item's.
    EXPECT_EQ(w->geList->CellText(1, W::colStartDate), QString());
    EXPECT_EQ(w->geList->CellText(1, W::colEndDate), QString());
    w->geList->setCellText(1, W::colAMC, QStringLiteral("4.00"));
    w->geList->SetColButton(W::colAMC, 1);
    w->geList->setCurrentCol(W::colAMC);
    cellButton(*w)->click();
    const QDate today = QDate::currentDate();
    ASSERT_EQ(seen.size(), 4);
    EXPECT_EQ(seen.mid(0, 2), (QStringList{"100", "1"}));
    EXPECT_EQ(seen.at(2), today.addMonths(-3).toString(Qt::ISODate));
    EXPECT_EQ(seen.at(3), today.toString(Qt::ISODate));
    EXPECT_EQ(w->geList->CellText(1, W::colQty), QStringLiteral("20"));
    EXPECT_EQ(w->geList->CellText(1, W::colAMC), QStringLiteral("4.00"));
    backTo(*w);
    use = true;
    w->geList->setCurrentCol(W::colAMC);
    cellButton(*w)->click();
    EXPECT_EQ(w->geList->CellText(1, W::colQty), QStringLiteral("2"));
    EXPECT_EQ(w->geList->CellText(1, W::colAMC), QStringLiteral("200.00"));
    EXPECT_EQ(w->geList->CellText(1, W::colEndDate), today.toString(QStringLiteral("MM/dd/yyyy")));
}

TEST_F(EntryWindowTest, HeaderFieldsLocationJustificationAndSupplier)
{
    const auto w = openDetails();
    // An unknown location keeps the focus; a known one takes its ID.
    w->cboLocation->setFocus();
    w->cboLocation->setEditText(QStringLiteral("NOWHERE"));
    w->dpRIV->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(w->cboLocation->Tag(), QString());
    EXPECT_TRUE(w->cboLocation->hasFocus());
    w->cboLocation->setEditText(QStringLiteral("central supply"));
    w->dpRIV->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(w->cboLocation->Tag(), QStringLiteral("2"));
    // A location of another inventory type, for a user who may not: refused.
    exec(QStringLiteral("UPDATE tbInvLocation SET InventoryType = 'P' WHERE LocationID = '19'"));
    gstrInventoryTypes.clear();
    w->cboLocation->setFocus();
    w->cboLocation->setEditText(QStringLiteral("PHARMACY"));
    w->dpRIV->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(ui.last().text, QStringLiteral("Unauthorized Access..."));
    EXPECT_EQ(w->cboLocation->Tag(), QString());
    gstrInventoryTypes = QStringLiteral("A");
    w->cboLocation->setEditText(QStringLiteral("MAIN WAREHOUSE"));
    w->dpRIV->setFocus();
    QApplication::processEvents();

    // The justification lookup: a choice replaces the text, no choice keeps it.
    requisition(9, QStringLiteral("U"), QStringLiteral("1"), {}, {{"Purpose", "MONTHLY REPLENISHMENT"}});
    requisition(8, QStringLiteral("U"), QStringLiteral("1"), {}, {{"Purpose", "MONTHLY REQUIREMENT"}});
    w->txtRemarks->setPlainText(QStringLiteral("  MONTHLY"));
    ui.onModal(QStringLiteral("frmLookup"), [](QDialog*) { return int(QDialog::Rejected); });
    w->cmdReason->click();
    EXPECT_EQ(w->txtRemarks->toPlainText(), QStringLiteral("  MONTHLY"));
    w->txtRemarks->setPlainText(QStringLiteral("REPLENISH"));
    w->cmdReason->click();   // the only match, taken unseen
    EXPECT_EQ(w->txtRemarks->toPlainText(), QStringLiteral("MONTHLY REPLENISHMENT"));
    // At most 255 characters.
    w->txtRemarks->setPlainText(QString(300, QLatin1Char('X')));
    EXPECT_EQ(w->txtRemarks->toPlainText().size(), 255);
}

TEST_F(EntryWindowTest, TheSupplierOfARequisition)
{
    IsRIVSupplier = true;
    insertRow(QStringLiteral("tbInvSupplier"), {{"SupplierID", "4"}, {"SupplierName", "MEDI SUPPLY"}, {"Status", "A"}});
    const auto w = openDetails();
    ui.onModal(QStringLiteral("frmLookup"), [](QDialog*) { return int(QDialog::Rejected); });
    w->txtSupplierCode->setFocus();
    QTest::keyClicks(w->txtSupplierCode, QStringLiteral("9"));
    w->txtReq->setFocus();
    QApplication::processEvents();
    backTo(*w);
    EXPECT_TRUE(w->txtSupplierCode->hasFocus());   // no such supplier
    w->txtSupplierCode->setText(QStringLiteral("4"));
    w->txtReq->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(w->txtSupplierName->text(), QStringLiteral("MEDI SUPPLY"));
    EXPECT_FALSE(w->txtSupplierCode->isEnabled());   // chosen once
    EXPECT_FALSE(w->cmdSearch->isEnabled());
}

TEST_F(EntryWindowTest, TheRequisitionerAndSignatories)
{
    site(QStringLiteral("QZ"));
    const auto w = openDetails();
    w->txtReq->setFocus();
    w->txtReq->selectAll();
    QTest::keyClicks(w->txtReq, QStringLiteral("emp01"));
    QTest::keyClick(w->txtReq, Qt::Key_Return);   // found at once: no list
    EXPECT_EQ(w->txtReq->text(), QStringLiteral("EMP01"));
    EXPECT_EQ(w->lblReq->text(), QStringLiteral("Juan Cruz"));
    EXPECT_FALSE(w->txtReq->hasFocus());
    // Not found: the user list opens; its choice, or nothing.
    ui.onModal(QStringLiteral("frmDispenser"), [](QDialog* d) {
        EXPECT_EQ(d->property("SearchString").toString(), QStringLiteral("ANA"));
        return int(QDialog::Rejected);
    });
    w->txtSectionHeadID->setText(QStringLiteral("ANA"));
    w->cmdSection->click();
    EXPECT_EQ(w->txtSectionHeadID->text(), QString());
    EXPECT_EQ(w->txtSectionHead->text(), QString());
    insertRow(QStringLiteral("tbInvUserSettings"), {{"UserID", "SUPV01"}});
    ui.onModal(QStringLiteral("frmDispenser"), [](QDialog* d) {
        d->findChild<QLineEdit*>(QStringLiteral("txtSearch"))->setText(QStringLiteral("REYES"));
        d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        return int(QDialog::Accepted);
    });
    w->txtReviewByID->setText(QStringLiteral("ANA"));
    w->cmdReviewedBy->click();
    EXPECT_EQ(w->txtReviewByID->text(), QStringLiteral("SUPV01"));
    EXPECT_EQ(w->txtReviewBy->text(), QStringLiteral("Ana Reyes"));
}

} // namespace
