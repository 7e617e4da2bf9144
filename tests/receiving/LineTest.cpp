// The line of the receiving entry window: a grid row shown in the entry boxes, the grids' keys,
// and every check of the entry and header boxes with its notice.
#include "ReceivingFixture.h"
#include "ui/FlexGrid.h"
#include "ui/KeyPress.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QPushButton>
#include <QToolButton>

namespace {

using namespace receivingtest;
using W = frmPurchaseRecording;

// Nothing is added to the fixture. A box is checked when the focus leaves it, so many tests follow
// one pattern: put a text in, clear the recorded messages, call leave() towards another box, then
// see which of the two has the focus. Focus still in the first box means the entry was refused.
class LineTest : public ReceivingTest {};

TEST_F(LineTest, AGridRowIsShownInTheBoxes)
{
    // The first line fills the optional columns, so each box has something to show. The second
    // leaves most of them out and passes an empty QVariant as its VAT, which the box shows as 0.
    report(1, {}, {{"100", 10, 12.5, {{"LotNumber", "L-7"}, {"ExpirationDate", QDate(2027, 5, 31)}, {"Discount", 5}, {"Deal1", 10},
                                       {"Deal2", 1}, {"AddDiscount", 2.5}, {"VAT", 5}, {"VatInclusive", "Y"}, {"QtyOrdered", 12},
                                       {"BackOrder", 2}, {"POSequenceNumber", 3}, {"PORecordNumber", 44}, {"isUpdateAllLoc", "N"},
                                       {"dRIVNumber", "R-3"}, {"isADS", 1}}},
                   {"101", 4, 1.25, {{"VatInclusive", "Y"}, {"VAT", QVariant()}}}});
    const auto w = open(1);
    // Opening the report records calls as well. They are dropped here so that the list compared
    // further down belongs to showing the one row.
    half.calls.clear();
    showRow(*w, 1);
    EXPECT_EQ(w->txtProdCode->text(), QStringLiteral("100"));
    EXPECT_EQ(w->txtProdName->text(), QStringLiteral("AMOXICILLIN 500MG CAPSULE"));
    EXPECT_EQ(w->txtWithdraw->text(), QStringLiteral("10"));
    // Loading shows the figure without trailing zeros. The form with two decimals, 12.50, comes
    // when the box is left after typing.
    EXPECT_EQ(w->txtUnitCost->text(), QStringLiteral("12.5"));
    EXPECT_EQ(w->txtDiscount->text(), QStringLiteral("5"));
    EXPECT_EQ(w->txtAddDiscount->text(), QStringLiteral("2.5"));
    EXPECT_EQ(w->txtDeal1->text(), QStringLiteral("10"));
    EXPECT_EQ(w->txtDeal2->text(), QStringLiteral("1"));
    EXPECT_EQ(w->txtLotNumber->text(), QStringLiteral("L-7"));
    EXPECT_EQ(w->expiryText(), QStringLiteral("05/31/2027"));
    EXPECT_EQ(w->txtBackOrder->text(), QStringLiteral("2"));
    EXPECT_EQ(w->lblQtyOrdered->text(), QStringLiteral("12"));
    EXPECT_EQ(w->txtPO->text(), QStringLiteral("44"));
    EXPECT_EQ(w->lblSequenceNumber->text(), QStringLiteral("3"));
    EXPECT_EQ(w->lblUpdateAllLocations->text(), QStringLiteral("N"));
    EXPECT_EQ(w->state.strLineRIVNumber, QStringLiteral("R-3"));
    EXPECT_TRUE(w->chkAdS->isChecked());
    // The stored VAT is shown as stored.
    EXPECT_TRUE(w->chkVatInclusive->isChecked());
    // The line's own 5 wins over the hospital's 12, although the line is VAT inclusive.
    EXPECT_EQ(w->txtVAT->text(), QStringLiteral("5"));
    // The item panel from the item's record at the location.
    EXPECT_EQ(w->txtOnhand->text(), QStringLiteral("40"));
    EXPECT_EQ(w->txtPacking->text(), QStringLiteral("100"));
    EXPECT_EQ(w->txtListCost->text(), QStringLiteral("12.5"));   // plain, as the item holds it
    EXPECT_EQ(w->txtAverageCost->text(), QStringLiteral("12.50"));
    EXPECT_EQ(w->state.dblMarkupIn, 60);
    EXPECT_EQ(w->state.dblOldListCost, 12.5);
    // (Leaving the open supplier box of the saved report checks its supplier, beside the line's calls.)
    half.calls.removeAll(QStringLiteral("txtSupplierCode_Validate"));
    // The whole list is compared, so an additional call, a repeated one or another order fails the
    // test.
    EXPECT_EQ(half.calls, (QStringList{QStringLiteral("ComputeNetAmount"), QStringLiteral("computeGrossAmount"), QStringLiteral("getPOQuantities")}));
    // Line number and line count are each padded to two characters, hence the blanks before 1 and
    // 2.
    EXPECT_EQ(w->txtLineCounter->text(), QStringLiteral(" 1/ 2"));

    // An inclusive line without a rate shows the hospital's VAT; a line not inclusive shows 0.
    showRow(*w, 2);
    EXPECT_EQ(w->txtVAT->text(), QStringLiteral("0"));   // stored 0
    // The same row is reloaded with one cell changed at a time. A stored 0 stays 0, an empty rate
    // on an inclusive line falls back to 12, and without the inclusive mark the same empty rate
    // gives 0.
    w->grdDetails->setTextMatrix(2, W::ColVAT, QString());
    w->LoadToText();
    EXPECT_EQ(w->txtVAT->text(), QStringLiteral("12"));
    w->grdDetails->setTextMatrix(2, W::ColVatInclusive, QString());
    w->LoadToText();
    EXPECT_EQ(w->txtVAT->text(), QStringLiteral("0"));
    EXPECT_FALSE(w->chkVatInclusive->isChecked());
}

TEST_F(LineTest, AnEmptyLineAndAnItemNotCarriedEmptyTheBoxes)
{
    report(1, {}, {{"102", 1, 3}});
    // The report keeps its line while the item's record is gone, so the grid row has a code for
    // which no item is found. The boxes must come out empty rather than show half a line.
    exec(QStringLiteral("DELETE FROM tbInvent WHERE ItemID = '102'"));
    const auto w = open(1);
    showRow(*w, 1);
    EXPECT_TRUE(w->txtProdCode->text().isEmpty());
    EXPECT_TRUE(w->txtProdName->text().isEmpty());
    EXPECT_TRUE(w->txtUnitCost->text().isEmpty());
    EXPECT_EQ(w->state.dblMarkupIn, 0);
    // The blank entry has defaults and is not empty throughout: the sequence number and VAT read 0
    // and the update mark reads N, while the expiry stays empty.
    w->cmdAdd->click();
    EXPECT_TRUE(w->expiryText().isEmpty());
    EXPECT_EQ(w->lblSequenceNumber->text(), QStringLiteral("0"));
    EXPECT_EQ(w->txtVAT->text(), QStringLiteral("0"));
    EXPECT_EQ(w->lblUpdateAllLocations->text(), QStringLiteral("N"));
    EXPECT_FALSE(w->chkFree->isChecked());
}

TEST_F(LineTest, GridKeys)
{
    report(1, {}, {{"100", 1, 12.5}, {"101", 2, 1.25}});
    const auto w = open(1);
    w->grdDetails->setFocus();
    w->grdDetails->setRow(2);
    // Enter on a grid row loads that row into the boxes, so item 101 shows that row 2 was taken.
    QTest::keyClick(w->grdDetails, Qt::Key_Return);
    EXPECT_EQ(w->txtProdCode->text(), QStringLiteral("101"));
    // The full stop asks to delete the line; Esc does nothing while the detail grid has the focus.
    w->grdDetails->setFocus();
    // No is queued so that both lines stand for the rest of the test.
    ui.answer(ui::Answer::No);
    QTest::keyClick(w->grdDetails, Qt::Key_Period);
    EXPECT_EQ(ui.last().text, QStringLiteral("Are you sure to delete this item?"));
    ui.clear();
    w->grdDetails->setFocus();
    QTest::keyClick(w->grdDetails, Qt::Key_Escape);
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
    EXPECT_TRUE(w->isVisible());
    // In the order list Esc closes the window as elsewhere (asking first while lines stand and
    // something has changed).
    w->txtRemarks->setText(QStringLiteral("CHANGED"));
    w->grdPO->setFocus();
    ui.answer(ui::Answer::No);
    QTest::keyClick(w->grdPO, Qt::Key_Escape);
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Are you sure you want to exit without saving?")});
    EXPECT_TRUE(w->isVisible());
    // The same key a second time, now answered Yes: the first answer must have left the window
    // able to ask again.
    ui.answer(ui::Answer::Yes);
    QTest::keyClick(w->grdPO, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(LineTest, NoticesOfTheFigureBoxes)
{
    // A row with a notice expects the box to refuse to be left and to keep the text as typed. A
    // row without one expects the box to be left and its text put into final form.
    struct Case {
        const char* box;
        const char* typed;
        const char* notice;   // empty: accepted
        // Some figures are put right without a notice: a deal of -1 and a discount of -2 become 0,
        // a VAT of -1 becomes 12, and a packing of 0.4 becomes 1. A packing of 2.5 is refused and
        // stays as typed.
        const char* after;    // the box afterwards
        // Rows that don't name a site take this default. The named ones change the form alone: a
        // discount of 7.5 ends as 7.50, but as 7.5000 at ZIRNO, and a cost of 0.5 ends as .50 at
        // TRUK.
        const char* site = "";
    } cases[] = {
        {"txtWithdraw", "0", "Quantity is required.", "0"},
        {"txtWithdraw", "3", "", "3.00"},
        {"txtUnitCost", "0", "List Cost is required.", "0"},
        {"txtUnitCost", "12.5", "", "12.50"},
        {"txtUnitCost", "0.5", "", ".50", "TRUK"},
        {"txtDeal1", "-1", "", "0"},
        {"txtDeal1", "X", "Invalid entry.", "X"},
        {"txtDeal1", "", "", ""},
        {"txtDeal2", "-0.4", "", "0"},
        {"txtDiscount", "-2", "", "0"},
        {"txtDiscount", "7.5", "", "7.50"},
        {"txtDiscount", "7.5", "", "7.5000", "ZIRNO"},
        {"txtDiscount", "150", "Discount must be a number from 0 to 100.", "150"},
        {"txtDiscount", "ABC", "Invalid Discount.", "ABC"},
        {"txtVAT", "-1", "", "12"},
        {"txtVAT", "", "Invalid VAT. ", ""},
        {"txtVAT", "101", "VAT must be a number from 0 to 100.", "101"},
        {"txtAddDiscount", "2", "", "2.00"},
        {"txtNewPacking", "", "Invalid Packing.", ""},
        {"txtNewPacking", "2.5", "Invalid Packing. Only whole number is allowed.", "2.5"},
        {"txtNewPacking", "0.4", "", "1"},
        {"txtNewPacking", "40000", "Packing must be a number from 1 to 32,767.", "40000"},
    };
    for (const Case& c : cases) {
        // Set before the window is created, so the window opens under the case's site.
        site(QLatin1String(c.site));
        const auto w = confirmedNew(3);
        w->txtProdCode->setText(QStringLiteral("101"));
        // The cost on file: the cost typed, so no reminder comes between.
        w->txtListCost->setText(QLatin1String(c.box) == QLatin1String("txtUnitCost") ? QLatin1String(c.typed) : QStringLiteral("12.5"));
        w->txtPacking->setText(QStringLiteral("1"));
        // The box is found by its object name, so the names in the table must match those set in
        // the window; a name that doesn't match gives a null pointer.
        auto* box = w->findChild<QLineEdit*>(QLatin1String(c.box));
        box->setFocus();
        box->setText(QLatin1String(c.typed));
        // Filling the boxes may leave messages and calls behind. Both records are emptied here, so
        // what follows comes from leaving the box.
        ui.clear();
        half.calls.clear();
        leave(box, w->txtLotNumber);
        const std::string label = std::string(c.box) + " '" + c.typed + "' " + c.site;
        // A refused figure must give one notice, keep the focus and leave the amounts alone, so
        // that no total is worked out from it.
        if (*c.notice) {
            ASSERT_EQ(ui.messages().size(), 1) << label;
            EXPECT_EQ(ui.last().text, QLatin1String(c.notice)) << label;
            EXPECT_TRUE(box->hasFocus()) << label;
            EXPECT_EQ(half.count(QStringLiteral("ComputeNetAmount")), 0) << label;
        } else {
            EXPECT_TRUE(ui.messages().isEmpty()) << label << " " << ui.last().text.toStdString();
            EXPECT_TRUE(w->txtLotNumber->hasFocus()) << label;
        }
        EXPECT_EQ(box->text(), QLatin1String(c.after)) << label;
    }
}

TEST_F(LineTest, QuantityAgainstBackOrderCorrectionAndWholeNumbers)
{
    struct Case {
        const char* site;
        bool correction, whole, switch111;
        // Outside a correction the back order is the ordered quantity less the one typed: 10 - 12
        // = -2. It stays empty when the order is met exactly, when switch 111 is on, and in a
        // correction with nothing ordered.
        double ordered, posted, onHand;
        const char* typed;
        // In the correction with 10 ordered and 5 posted, typing 3 gives 10 - 3 = 7. Taking the 5
        // off as well would give 2, which is wrong here.
        const char* backOrder;
        const char* notice;
        // Exceeding the back order resets the quantity to 0, while the other refusals keep what
        // was typed. With switch 65 on, an accepted 3 stays 3 and isn't written as 3.00.
        const char* after;
    } cases[] = {
        {"", false, false, false, 10, 0, 40, "12", "-2", "Quantiy exceeds back order.", "0"},
        {"ZIRNO", false, false, false, 10, 0, 40, "12", "-2", "", "12.00"},
        {"", false, false, false, 10, 0, 40, "10", "", "", "10.00"},
        {"", false, false, true, 10, 0, 40, "12", "", "", "12.00"},
        // A correction's back order: the ordered quantity less the quantity ("Posted" is the
        // corrected delivery's own).
        {"", true, false, false, 10, 5, 40, "3", "7", "", "3.00"},
        {"", true, false, false, 0, 5, 40, "6", "", "Correction quantity is greater than quantity received.", "6"},
        {"", true, false, false, 0, 5, 3, "4", "", "Correction quantity is greater than balance on hand.", "4"},
        {"", false, true, false, 0, 0, 40, "2.5", "", "Invalid Quantity. Quantity must be a whole number.", "2.5"},
        {"", false, true, false, 0, 0, 40, "3", "", "", "3"},
    };
    for (const Case& c : cases) {
        site(QLatin1String(c.site));
        // The previous case's switches are removed first, and Load comes after the new rows are in
        // place. In another order a case would run with switches that aren't its own.
        exec(QStringLiteral("DELETE FROM tbInvSwitch"));
        if (c.whole) seedSwitch(QStringLiteral("65"), 1);
        if (c.switch111) seedSwitch(QStringLiteral("111"), 1);
        gclsSwitches.Load(db());
        const auto w = confirmedNew(3);
        // The flag is set directly on the window's state, which spares the test a stored
        // correction. A correction is held to two limits: 6 exceeds the 5 received, and 4 exceeds
        // the 3 on hand.
        w->state.blnCorrection = c.correction;
        w->txtProdCode->setText(QStringLiteral("101"));
        // An ordered quantity of 0 is entered as an empty label and not as the text 0.
        w->lblQtyOrdered->setText(c.ordered ? QString::number(c.ordered) : QString());
        w->lblStockQty->setText(QString::number(c.posted));
        w->txtOnhand->setText(QString::number(c.onHand));
        typeInto(w->txtWithdraw, QLatin1String(c.typed));
        const std::string label = std::string(c.typed) + " " + c.site + (c.correction ? " correction" : "");
        // Read before the box is left: the back order follows the keys as they are typed, while
        // the notice waits for leave().
        EXPECT_EQ(w->txtBackOrder->text(), QLatin1String(c.backOrder)) << label;
        ui.clear();
        leave(w->txtWithdraw, w->txtLotNumber);
        if (*c.notice) { EXPECT_EQ(ui.last().text, QLatin1String(c.notice)) << label; }
        else { EXPECT_TRUE(ui.messages().isEmpty()) << label; }
        EXPECT_EQ(w->txtWithdraw->text(), QLatin1String(c.after)) << label;
    }
}

TEST_F(LineTest, KeysOfTheQuantityAndCostBoxes)
{
    const auto w = confirmedNew(4);
    for (QLineEdit* box : {w->txtWithdraw, w->txtUnitCost}) {
        // The keys arrive one by one. The minus sign, the letter, the second point and the comma
        // are refused, so 1, the first point, 2 and 5 remain: 1.25.
        typeInto(box, QStringLiteral("-1a.2.5,"));
        EXPECT_EQ(box->text(), QStringLiteral("1.25")) << box->objectName().toStdString();
        // A pasted text is checked whole: the box keeps what it held.
        box->selectAll();
        // The text goes in by Ctrl+V, a way that doesn't pass the single keys through the filter.
        // As -3 is below 0 the whole paste is refused, and 1.25 is kept although it was selected
        // for replacement.
        QApplication::clipboard()->setText(QStringLiteral("-3"));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box->text(), QStringLiteral("1.25"));
        // The two boxes word their notice differently, so either wording is accepted.
        EXPECT_TRUE(ui.last().text.endsWith(QStringLiteral("must be a number from 0 to 999,999,999.")) ||
                    ui.last().text.startsWith(QStringLiteral("List Cost must be a number from 0")))
            << ui.last().text.toStdString();
    }
    // Letters arrive in upper case, an apostrophe never.
    typeInto(w->txtLotNumber, QStringLiteral("l'7a"));
    EXPECT_EQ(w->txtLotNumber->text(), QStringLiteral("L7A"));
}

// Enter in the fixed-discount and VAT boxes moves two fields on, in the discount box one; the
// header's code boxes select their text on the focus, the remarks put the caret at the end.
TEST_F(LineTest, EnterAndFocusOfTheLineAndHeaderBoxes)
{
    const auto w = confirmedNew(4);
    w->activateWindow();
    QApplication::processEvents();
    // Finds the expected target by walking the window's own tab order from the box. The test names
    // no target widget, so it keeps its meaning when the tab order changes.
    auto fieldsOn = [&](QLineEdit* from, int n) {
        from->setFocus();
        QApplication::processEvents();
        QWidget* at = from;
        for (int i = 0; i < n; ++i) {
            ui::focusNextField(at);
            // The next step starts from the widget that really received the focus, so one that is
            // passed over isn't counted as a field.
            at = QApplication::focusWidget();
        }
        return at;
    };
    // The texts are ones the boxes accept. An empty VAT, for example, would be refused and hold
    // the focus, whatever Enter does.
    const struct {
        QLineEdit* box;
        const char* text;
        int fields;
    } cases[] = {{w->txtAddDiscount, "1", 2}, {w->txtVAT, "12", 2}, {w->txtDiscount, "5", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box->objectName().toStdString());
        c.box->setText(QLatin1String(c.text));
        // The walk moves the focus away, so the target is worked out first and the box is given
        // the focus again before Enter is pressed.
        QWidget* expected = fieldsOn(c.box, c.fields);
        c.box->setFocus();
        QApplication::processEvents();
        QTest::keyClick(c.box, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), expected) << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");
    }

    for (QLineEdit* box : {w->txtReq, w->txtRIV, w->txtSupplierCode, w->txtPurchaserCode, w->txtRemarks}) {
        box->setText(QStringLiteral("ABC"));
        // The caret starts at the front with nothing selected, so a selection, or a caret at the
        // end, can be put down to the handlers called next.
        box->setCursorPosition(0);
    }
    w->txtReq_GotFocus();
    w->txtRIV_GotFocus();
    w->txtSupplierCode_GotFocus();
    w->txtPurchaserCode_GotFocus();
    w->txtRemarks_GotFocus();
    for (QLineEdit* box : {w->txtReq, w->txtRIV, w->txtSupplierCode, w->txtPurchaserCode})
        EXPECT_EQ(box->selectedText(), QStringLiteral("ABC")) << box->objectName().toStdString();
    EXPECT_FALSE(w->txtRemarks->hasSelectedText());
    // Three is the length of ABC, the position after the last character.
    EXPECT_EQ(w->txtRemarks->cursorPosition(), 3);
}

// The P.O. number box opens the supplier and the order lookup again, except at VLOX with a number.
TEST_F(LineTest, ThePONumberOpensTheSupplierAndTheOrderLookup)
{
    for (const char* s : {"", "VLOX"}) {
        SCOPED_TRACE(s);
        site(QLatin1String(s));
        const auto w = confirmedNew(4);
        // All three are disabled by hand first, so finding one enabled afterwards shows that the
        // change of the number did it.
        for (QWidget* b : std::initializer_list<QWidget*>{w->txtSupplierCode, w->cmdSearch, w->cmdPO}) b->setEnabled(false);
        w->txtPONumber->setText(QStringLiteral("PO-1"));
        const bool open = QLatin1String(s).isEmpty();
        EXPECT_EQ(w->txtSupplierCode->isEnabled(), open);
        EXPECT_EQ(w->cmdSearch->isEnabled(), open);
        EXPECT_EQ(w->cmdPO->isEnabled(), open);
        // Emptying the box opens them at both sites. At VLOX this is the way back after a number
        // has been entered.
        w->txtPONumber->clear();
        EXPECT_TRUE(w->txtSupplierCode->isEnabled());
        EXPECT_TRUE(w->cmdPO->isEnabled());
    }
}

TEST_F(LineTest, TheListCostReminderAndThePackingWarning)
{
    const auto w = confirmedNew(3);
    w->txtProdCode->setText(QStringLiteral("101"));
    // The cost on file is 1.25 and the cost typed is 1.5: a valid figure, but a different one, so
    // the reminder is asked.
    w->txtListCost->setText(QStringLiteral("1.25"));
    w->txtPacking->setText(QStringLiteral("10"));
    w->txtUnitCost->setFocus();
    w->txtUnitCost->setText(QStringLiteral("1.5"));
    half.calls.clear();
    ui.answer(ui::Answer::No);
    leave(w->txtUnitCost, w->txtLotNumber);
    EXPECT_TRUE(ui.last().text.startsWith(QStringLiteral("Reminder! The List Cost has been changed")));
    EXPECT_TRUE(w->txtUnitCost->hasFocus());
    // No keeps the focus, and the amounts still take the new cost.
    EXPECT_EQ(half.count(QStringLiteral("ComputeNetAmount")), 1);
    EXPECT_EQ(half.count(QStringLiteral("computeGrossAmount")), 1);
    ui.answer(ui::Answer::Yes);
    leave(w->txtUnitCost, w->txtLotNumber);
    // The count runs on from the first attempt: one call after No and one after Yes make 2.
    EXPECT_EQ(half.count(QStringLiteral("ComputeNetAmount")), 2);

    w->txtNewPacking->setFocus();
    // 12 differs from the packing of 10 set above, which is what raises the warning.
    w->txtNewPacking->setText(QStringLiteral("12"));
    ui.answer(ui::Answer::No);
    leave(w->txtNewPacking, w->txtLotNumber);
    EXPECT_TRUE(ui.last().text.startsWith(QStringLiteral("Warning! The packing has been changed")));
    EXPECT_TRUE(w->txtNewPacking->hasFocus());
}

// UPDATE LIST by its access key (Alt+U) leaves the packing box as a click does: the warning is
// asked, and No keeps the line out of the list.
TEST_F(LineTest, UpdateListByItsKeyChecksTheBoxLeft)
{
    const auto w = confirmedNew(3);
    w->show();
    // A shortcut is delivered to the active window, so the window has to be shown and made active
    // before Alt+U can work.
    QApplication::setActiveWindow(w.get());
    w->txtProdCode->setText(QStringLiteral("101"));
    w->txtPacking->setText(QStringLiteral("10"));
    w->txtNewPacking->setFocus();
    w->txtNewPacking->setText(QStringLiteral("12"));
    // A disabled button doesn't react to its access key, and the count of 0 after No would then
    // prove nothing.
    w->cmdOK->setEnabled(true);
    half.calls.clear();
    ui.clear();
    ui.answer(ui::Answer::No);
    QTest::keyClick(w->txtNewPacking, Qt::Key_U, Qt::AltModifier);
    ASSERT_FALSE(ui.messages().isEmpty());
    EXPECT_TRUE(ui.last().text.startsWith(QStringLiteral("Warning! The packing has been changed")));
    QApplication::processEvents();
    EXPECT_TRUE(w->txtNewPacking->hasFocus());
    EXPECT_EQ(half.count(QStringLiteral("cmdOK_Click")), 0);
    ui.answer(ui::Answer::Yes);
    // The same key with Yes must run the command once. This shows that the 0 before came from the
    // answer and not from a key that doesn't work.
    QTest::keyClick(w->txtNewPacking, Qt::Key_U, Qt::AltModifier);
    EXPECT_EQ(half.count(QStringLiteral("cmdOK_Click")), 1);
}

TEST_F(LineTest, ExpiryDates)
{
    const auto w = confirmedNew(3);
    // Month 13 and day 45 make no date, so the focus stays. An empty expiry is accepted when the
    // box is left, and so is a date already passed.
    struct Case {
        const char* typed;
        const char* notice;
        bool stays;
    } cases[] = {{"13/45/2024", "Invalid expiry date.", true},
                 {"12/31/2020", "", false},   // a passed date is warned on Enter only
                 {"12/31/2099", "", false},
                 {"", "", false}};
    for (const Case& c : cases) {
        w->txtExpiration->setFocus();
        w->setExpiryText(QLatin1String(c.typed));
        ui.clear();
        leave(w->txtExpiration, w->txtLotNumber);
        if (*c.notice) { EXPECT_EQ(ui.last().text, QLatin1String(c.notice)) << c.typed; }
        else { EXPECT_TRUE(ui.messages().isEmpty()) << c.typed; }
        EXPECT_EQ(w->txtExpiration->hasFocus(), c.stays) << c.typed;
    }
    // Enter on a date already passed warns and keeps the date.
    w->txtExpiration->setFocus();
    w->setExpiryText(QStringLiteral("01/02/2021"));
    ui.clear();
    QTest::keyClick(w->txtExpiration, Qt::Key_Return);
    ASSERT_FALSE(ui.texts().isEmpty());
    // The first notice is the one checked, so others that follow from Enter don't disturb the
    // test.
    EXPECT_EQ(ui.texts().first(), QStringLiteral("Expiration date should be greater than current date."));
    EXPECT_EQ(ui.messages().first().title, QStringLiteral("MESSAGE"));
}

TEST_F(LineTest, TheInvoiceNumberCheckOpensTheLineEntry)
{
    // One invoice still open and one posted, both under the supplier S1 and the unit that the new
    // reports use, give the two different notices.
    report(1, {{"TransNum", "INV-1"}, {"PU_ID", 3}});                       // open
    report(2, {{"TransNum", "INV-2"}, {"PU_ID", 3}, {"Status", "P"}});      // posted
    // With switch 94 off nothing is looked up. With it on, the number is compared within the same
    // supplier and without regard to case: inv-2 finds INV-2, but INV-1 under S2 passes. Switch 84
    // turns the refusal of a posted number into a question, and the answer decides.
    struct Case {
        bool switch94, switch84;
        const char* supplier;
        const char* invoice;
        ui::Answer answer;
        const char* notice;
        bool opens;
    } cases[] = {
        {true, false, "S1", "INV-1", ui::Answer::OK, "Invoice number is currently being processed.", false},
        {true, false, "S1", "inv-2", ui::Answer::OK, "Document number is already used.", false},
        {true, true, "S1", "INV-2", ui::Answer::No, "Document number is already used. Proceed?", false},
        {true, true, "S1", "INV-2", ui::Answer::Yes, "Document number is already used. Proceed?", true},
        {true, false, "S2", "INV-1", ui::Answer::OK, "", true},
        {true, false, "S1", "", ui::Answer::OK, "", true},
        {false, false, "S1", "INV-1", ui::Answer::OK, "", true},
        {true, false, "S1", "IN'V%_", ui::Answer::OK, "", true},
    };
    for (const Case& c : cases) {
        exec(QStringLiteral("DELETE FROM tbInvSwitch"));
        if (c.switch94) seedSwitch(QStringLiteral("94"), 1);
        if (c.switch84) seedSwitch(QStringLiteral("84"), 1);
        gclsSwitches.Load(db());
        const auto w = confirmedNew(3, QLatin1String(c.supplier));
        // Line entry and Save are closed by hand, so finding them open afterwards shows that the
        // check opened them.
        w->frmDetails->setEnabled(false);
        w->cmdSave->setEnabled(false);
        w->txtDocNum->setFocus();
        w->txtDocNum->setText(QLatin1String(c.invoice));
        ui.clear();
        if (c.answer != ui::Answer::OK) ui.answer(c.answer);
        leave(w->txtDocNum, w->txtRemarks);
        const std::string label = std::string(c.supplier) + " " + c.invoice + " " + std::to_string(c.switch94) + std::to_string(c.switch84);
        if (*c.notice) { EXPECT_EQ(ui.last().text, QLatin1String(c.notice)) << label; }
        else { EXPECT_TRUE(ui.messages().isEmpty()) << label; }
        EXPECT_EQ(w->frmDetails->isEnabled(), c.opens) << label;
        EXPECT_EQ(w->cmdSave->isEnabled(), c.opens) << label;
        // The three results go together: an accepted number opens the lines and Save and lets the
        // focus go, a refused one does none of this.
        EXPECT_EQ(w->txtDocNum->hasFocus(), !c.opens) << label;
    }
}

TEST_F(LineTest, LeavingThePONumberLooksTheOrderUpOnlyWhenItChanged)
{
    const auto w = confirmedNew(1);
    w->txtPONumber->setEnabled(true);
    w->txtPONumber->setFocus();
    // Lets the window handle the arrival of the focus before the box is left again.
    QApplication::processEvents();
    leave(w->txtPONumber, w->txtRemarks);
    EXPECT_EQ(half.count(QStringLiteral("cmdPO_Click")), 0);
    w->txtPONumber->setFocus();
    QApplication::processEvents();
    w->txtPONumber->setText(QStringLiteral("PO-9"));
    leave(w->txtPONumber, w->txtRemarks);
    EXPECT_EQ(half.count(QStringLiteral("cmdPO_Click")), 1);
    // PO-9 has been looked up already and hasn't changed since, so the count stays at 1.
    leave(w->txtPONumber, w->txtRemarks);
    EXPECT_EQ(half.count(QStringLiteral("cmdPO_Click")), 1);

    site(QStringLiteral("VLOX"));
    const auto vlox = confirmedNew(1);
    // Unlike in the test before, the supplier box and its search aren't disabled by hand here.
    vlox->txtPONumber->setText(QStringLiteral("PO-9"));
    EXPECT_FALSE(vlox->txtSupplierCode->isEnabled());
    EXPECT_FALSE(vlox->cmdSearch->isEnabled());
    vlox->txtPONumber->clear();
    EXPECT_TRUE(vlox->txtSupplierCode->isEnabled());
}

TEST_F(LineTest, FreightAndInvoiceDiscountMoveTheTotal)
{
    site(QStringLiteral("ZEV"));
    // 800 x 1.25 = 1000.00 for the line. Adding the freight of 100 and taking off the invoice
    // discount of 20 gives 1080.00, and the total must follow as soon as the two boxes are filled.
    report(1, {}, {{"101", 800, 1.25}});
    const auto w = open(1);
    w->txtFreightCharge->setText(QStringLiteral("100"));
    w->txtInvoiceDiscount->setText(QStringLiteral("20"));
    EXPECT_EQ(w->txtTotalCounter->text(), QStringLiteral("1080.00"));
}

} // namespace
