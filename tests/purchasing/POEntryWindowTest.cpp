// The purchase-order entry window as a clerk drives it: the load of new and saved orders, the
// proposals, lines keyed in, the save's checks and rows, two workstations and a failing save.
#include "POEntryFixture.h"

namespace {

using namespace purchasingtest;

// Takes one order from an empty window to its stored rows: two lines by hand, a line discount,
// remarks, then the save with its log entry and printout.
TEST_F(POEntryWindowTest, ANewOrderKeyedInByHandIsSavedWithItsLines)
{
    // Without a record number the window opens for a new order.
    const auto w = openPO();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Purchase Order Entry"));
    EXPECT_EQ(w->txtPONumber->text(), QStringLiteral("New"));
    EXPECT_TRUE(w->optManualPO[0]->isChecked());   // no requisition: lines by hand
    EXPECT_FALSE(w->cmdCancel->isVisible());       // nothing to cancel yet
    EXPECT_TRUE(w->cboLocation->isEnabled());
    // The tag of a combo box holds the code of the entry, which is what goes to the tables; the
    // text is what the user reads.
    EXPECT_EQ(w->cboLocation->Tag(), QStringLiteral("1"));
    EXPECT_EQ(w->geList->Cols(), 34);
    chooseSupplier(*w, QStringLiteral("S01"));
    EXPECT_EQ(w->lblSupplierName->text(), QStringLiteral("MEDISUPPLY INC."));
    EXPECT_EQ(w->cboTerms->Tag(), QStringLiteral("2"));   // the supplier's terms

    // Item 100 costs 12.5, so three units give a total of 37.5000; without a discount the net is
    // the same.
    keyLine(*w, QStringLiteral("100"), QStringLiteral("3"));
    EXPECT_EQ(cell(*w, 1, POWindow::ColMark), QStringLiteral("+"));
    EXPECT_EQ(cell(*w, 1, POWindow::ColName), QStringLiteral("AMOXICILLIN 500MG CAPSULE"));
    EXPECT_EQ(cell(*w, 1, POWindow::ColCost), QStringLiteral("12.5000"));
    EXPECT_EQ(cell(*w, 1, POWindow::ColTotal), QStringLiteral("37.5000"));
    EXPECT_EQ(cell(*w, 1, POWindow::ColNet), QStringLiteral("37.5000"));
    EXPECT_FALSE(w->cboLocation->isEnabled());   // the lines' figures belong to the location
    // The line discount is a percentage: 12.5% of 37.5 is 4.6875, which leaves 32.8125.
    type(*w, 1, POWindow::ColDisc, QStringLiteral("12.5"));
    enter(*w);
    EXPECT_EQ(cell(*w, 1, POWindow::ColNet), QStringLiteral("32.8125"));
    // Two units at 45.5 make 91. With the first line's 32.8125 the net label comes to 123.8125,
    // and the header's total must match it.
    keyLine(*w, QStringLiteral("103"), QStringLiteral("2"));
    EXPECT_EQ(w->geList->Rows(), 3);
    EXPECT_EQ(cell(*w, 2, POWindow::ColNet), QStringLiteral("91.0000"));
    EXPECT_EQ(w->lblNet->text(), QStringLiteral("123.8125"));
    // The quote and the percent sign have a meaning in SQL, so the remark shows that typed text is
    // stored character for character.
    w->txtRemarks->setText(QStringLiteral("WARD'S STOCK 100%"));

    saveAnswering(*w);
    EXPECT_TRUE(w->IsSaved());
    const auto h = db().row(QStringLiteral("SELECT * FROM tbInvPOHeader"));
    ASSERT_TRUE(h);
    // The number shown as New becomes a real one during the save; the lines and the log entry must
    // carry the same number as the header.
    const QString number = h->text(QStringLiteral("PONumber"));
    EXPECT_FALSE(number.isEmpty());
    EXPECT_EQ(h->text(QStringLiteral("SupplierID")), QStringLiteral("S01"));
    EXPECT_EQ(h->text(QStringLiteral("LocationID")), QStringLiteral("1"));
    EXPECT_EQ(h->text(QStringLiteral("Remarks")), QStringLiteral("WARD'S STOCK 100%"));
    EXPECT_EQ(h->money(QStringLiteral("TotalCost")), Currency::fromString(QStringLiteral("123.8125")));
    EXPECT_EQ(h->integer(QStringLiteral("TermsID")), 2);
    // The sort by item ties index 0 to item 100 and index 1 to item 103 for the checks that
    // follow.
    const db::Rows lines = db().rows(QStringLiteral("SELECT ItemID, PONumber, Quantity, UnitCost, Discount, NetAmount, OrderStatus "
                                                    "FROM tbInvPODetails ORDER BY ItemID"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].text(QStringLiteral("PONumber")), number);
    EXPECT_DOUBLE_EQ(lines[0].number(QStringLiteral("Quantity")), 3);
    EXPECT_DOUBLE_EQ(lines[0].number(QStringLiteral("Discount")), 12.5);
    EXPECT_EQ(lines[0].money(QStringLiteral("NetAmount")), Currency::fromString(QStringLiteral("32.8125")));
    EXPECT_EQ(lines[1].money(QStringLiteral("UnitCost")), Currency::fromString(QStringLiteral("45.5")));
    EXPECT_EQ(logged(QStringLiteral("Save Edited PO# = ") + number), 1);
    // One report is printed for the save, and its file is the purchase order form.
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed[0].endsWith(QStringLiteral("PO.rpt"))) << printed[0].toStdString();
    EXPECT_FALSE(w->isVisible());
}

// Goes through the ways of leaving the window with and without entries, and checks for each
// whether it asks, what it asks, whether it closes and what is written.
TEST_F(POEntryWindowTest, ClosingAnUnsavedOrderAsksFirst)
{
    // CLOSE and Esc used to drop a typed order without a word. Esc in a cell is CLOSE too, and
    // the question's default is Cancel: an Enter pressed by habit neither saves nor drops the order.
    enum class How { Close, Esc, EscInCell };
    // One way of leaving. An empty answer means that no question may appear, and an empty second
    // answer means that SAVE's own question is not reached.
    struct Case {
        const char* what;
        How how;
        bool typed;
        std::optional<ui::Answer> answer;
        std::optional<ui::Answer> correct;   // to SAVE's "Are you sure the entries are correct?"
        bool closed;
        int orders;                // orders written
    } cases[] = {
        {"CLOSE, nothing typed", How::Close, false, {}, {}, true, 0},
        {"Esc, nothing typed", How::Esc, false, {}, {}, true, 0},
        {"CLOSE, No discards", How::Close, true, ui::Answer::No, {}, true, 0},
        {"Esc, Cancel stays", How::Esc, true, ui::Answer::Cancel, {}, false, 0},
        // Yes is a click on SAVE: its question comes next, and its No saves nothing.
        {"CLOSE, Yes saves as SAVE does", How::Close, true, ui::Answer::Yes, ui::Answer::Yes, true, 1},
        {"CLOSE, Yes, then No to SAVE's question", How::Close, true, ui::Answer::Yes, ui::Answer::No, false, 0},
        {"Esc in a cell, Cancel keeps the cell as typed", How::EscInCell, true, ui::Answer::Cancel, {}, false, 0},
        {"Esc in a cell, No discards", How::EscInCell, true, ui::Answer::No, {}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.clear();
        printed.clear();
        // The order tables are emptied for each case because the checks below count whole tables;
        // the lines go before their header.
        exec(QStringLiteral("DELETE FROM tbInvPODetails"));
        exec(QStringLiteral("DELETE FROM tbInvPOHeader"));
        const auto w = openPO();
        if (c.typed) {
            chooseSupplier(*w, QStringLiteral("S01"));
            keyLine(*w, QStringLiteral("100"), QStringLiteral("3"));
        }
        // The answers are queued in the order of the questions: first the one to "Save changes?",
        // then the one to SAVE's own question.
        if (c.answer) ui.answer(*c.answer);
        if (c.correct) ui.answer(*c.correct);
        switch (c.how) {
        case How::Close: w->cmdClose->click(); break;
        case How::Esc:
            // Esc is sent to a plain text box here, to show that it closes the window from outside
            // the grid too.
            w->txtRemarks->setFocus();
            QTest::keyClick(w->txtRemarks, Qt::Key_Escape);
            break;
        case How::EscInCell:
            type(*w, 1, POWindow::ColUnits, QStringLiteral("7"));
            // Messages from the typing are dropped, so that the count below sees just those that
            // Esc brings up.
            ui.clear();
            QTest::keyClick(w->geList->editor(), Qt::Key_Escape);
            if (!c.closed) {
                EXPECT_EQ(cell(*w, 1, POWindow::ColUnits), QStringLiteral("7"));   // what was typed stays, as typed
            }
            break;
        }
        if (c.answer) {
            // With a second answer there must be two messages, the close question and SAVE's own;
            // otherwise just the one.
            ASSERT_EQ(ui.messages().size(), c.correct ? 2 : 1);
            const ui::Message& asked = ui.messages().first();
            EXPECT_EQ(asked.text, QStringLiteral("Save changes?"));
            EXPECT_EQ(asked.buttons, ui::Buttons::YesNoCancel);
            EXPECT_EQ(asked.defaultButton, ui::Answer::Cancel);   // Enter neither saves nor drops the order
            if (c.correct) {
                EXPECT_EQ(ui.last().text, QStringLiteral("Are you sure the entries are correct?"));
            }
        } else {
            EXPECT_TRUE(ui.messages().isEmpty());
        }
        // A window that was not closed must still be on the screen, and a closed one must be gone.
        EXPECT_EQ(w->isVisible(), !c.closed);
        EXPECT_EQ(count(QStringLiteral("tbInvPOHeader")), c.orders);
        // The saved flag goes with the row: it is set in the one case that writes an order.
        EXPECT_EQ(w->IsSaved(), c.orders == 1);
        if (c.orders == 1) {
            EXPECT_EQ(count(QStringLiteral("tbInvPODetails"), QStringLiteral("ItemID = '100' AND Quantity = 3")), 1);
            EXPECT_EQ(printed.size(), 1);
        }
        if (!c.closed) {
            EXPECT_EQ(cell(*w, 1, POWindow::ColCode), QStringLiteral("100"));   // the entries stay
        }
    }

    // An order that takes no changes closes without a question, whatever was clicked in it.
    ui.clear();
    // An order with status P is loaded locked, so nothing done to it can be saved.
    order(41, QStringLiteral("P"), {{"100", 2, 12.5, "P"}});
    const auto posted = openPO(41, QStringLiteral("P"));
    // The box is flipped from code, which works whether or not a user could click it. It is a
    // change on the screen that must not lead to a question.
    posted->chkVAT->setChecked(!posted->chkVAT->isChecked());
    posted->cmdClose->click();
    EXPECT_FALSE(posted->isVisible());
    EXPECT_TRUE(ui.messages().isEmpty());
}

// A header box typed and not left, then the order saved by a click on SAVE or by the close box's Yes:
// both leave the box first. A typed P.O. # another order holds, or a discount above 100, is refused
// with its message and the window stays with nothing written, either way; a discount the box takes
// is saved with the order either way.
TEST_F(POEntryWindowTest, YesToSaveChangesLeavesTheTypedHeaderBoxAsSaveDoes)
{
    // This order holds the number 41, which the first case types again; it stays in the tables
    // through all rounds.
    order(41, QStringLiteral("P"), {{"100", 2, 12.5, "P"}});
    site(QString());
    // The switch for typed numbers is global. The guard resets it even when an ASSERT leaves the
    // test early.
    const auto typedNumbers = qScopeGuard([] { modInventory::isPOEntered = false; });
    // The header box a case types into: the order number or the discount.
    enum Box { Number, Discount };
    const struct {
        const char* what;
        Box box;
        const char* typed;
        const char* said;   // the box's refusal; none: the order is saved
    } cases[] = {
        {"a P.O. # already used", Number, "41", "P.O. # is already used."},
        {"a discount above 100", Discount, "101", "Invalid entry..."},
        {"a discount of 10", Discount, "10", nullptr},
    };
    for (const auto& c : cases) {
        // Each case runs twice, by a click on SAVE and by Yes at the close box, and both must end
        // the same way.
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (yes ? ", close box, Yes" : ", SAVE"));
            ui.clear();
            // Removes what an earlier round saved but keeps order 41, whose number has to stay
            // taken.
            exec(QStringLiteral("DELETE FROM tbInvPODetails WHERE RecordNumber <> 41"));
            exec(QStringLiteral("DELETE FROM tbInvPOHeader WHERE RecordNumber <> 41"));
            // Set before the window is opened, since numbers are typed just in the case about the
            // number.
            modInventory::isPOEntered = c.box == Number;
            const auto w = openPO();
            chooseSupplier(*w, QStringLiteral("S01"));
            keyLine(*w, QStringLiteral("100"), QStringLiteral("3"));
            QLineEdit* box = c.box == Number ? w->txtPONumber : w->txtDiscount;
            box->setFocus();
            // With the old text selected, the keys replace it instead of adding to it.
            box->selectAll();
            QTest::keyClicks(box, QLatin1String(c.typed));
            // The focus must still be in the box, because leaving it during the save is the very
            // step under test.
            ASSERT_TRUE(box->hasFocus());
            ui.clear();
            // SAVE's own question (not reached when the box refuses), after "Save changes?"
            if (!c.said) ui.answer(ui::Answer::Yes);
            // The last argument picks the way: true goes through the close box and Yes, false
            // clicks SAVE.
            testsupport::saveFromTypedBox(ui, &*w, w->cmdProcess, yes);
            const QString others = QStringLiteral("RecordNumber <> 41");
            if (c.said) {
                EXPECT_TRUE(ui.texts().contains(QLatin1String(c.said))) << ui.texts().join(QStringLiteral(" / ")).toStdString();
                EXPECT_TRUE(w->isVisible()) << ui.texts().join(QStringLiteral(" / ")).toStdString();
                EXPECT_EQ(box->text(), QLatin1String(c.typed));
                // The refused box keeps both its text and the focus, so the user can correct the
                // entry on the spot.
                EXPECT_EQ(w->focusWidget(), box);
                EXPECT_EQ(count(QStringLiteral("tbInvPOHeader"), others), 0);
                EXPECT_EQ(count(QStringLiteral("tbInvPODetails"), others), 0);
                ui.clear();
                // The refused order is then given up, so the next round starts without an open
                // window.
                ui.answer(ui::Answer::No);
                w->close();
                EXPECT_FALSE(w->isVisible());
            } else {
                EXPECT_TRUE(w->IsSaved()) << ui.texts().join(QStringLiteral(" / ")).toStdString();
                EXPECT_FALSE(w->isVisible()) << ui.texts().join(QStringLiteral(" / ")).toStdString();
                const auto h = db().row(QStringLiteral("SELECT Discount, TotalCost FROM tbInvPOHeader WHERE RecordNumber <> 41"));
                ASSERT_TRUE(h);
                EXPECT_DOUBLE_EQ(h->number(QStringLiteral("Discount")), 10);
                // Three units at 12.5 make 37.5; the header discount of 10% takes off 3.75 and
                // leaves 33.75.
                EXPECT_EQ(h->money(QStringLiteral("TotalCost")), Currency::fromString(QStringLiteral("33.75")));
            }
        }
    }
}

// A text typed into the code cell need not be a code: it becomes the search of the item picker,
// and the item picked there fills the line.
TEST_F(POEntryWindowTest, TheCodeTypedIsThePickersSearchAsInTheRequisition)
{
    const auto w = openPO();
    chooseSupplier(*w, QStringLiteral("S01"));
    // Stands in for the user at the picker: it chooses item 100 and records the searches the
    // picker was opened with.
    ItemPicker picker(ui, QStringLiteral("100"));
    w->cmdAdd->click();
    const int row = w->geList->Row();
    ui::FlexGrid* g = w->geList->grid();
    // The grid counts its header as row 0 while the model behind it starts with the first line, so
    // row 1 of the grid is row 0 of the model.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, g->visualRect(g->gridModel()->index(row - 1, POWindow::ColCode)).center());
    // The keys go to whatever has the focus after the click, as they would from a real keyboard.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("amox"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The text typed in small letters arrives in capitals, and in a single search.
    EXPECT_EQ(picker.searches, QStringList{QStringLiteral("AMOX")});
    EXPECT_EQ(cell(*w, row, POWindow::ColCode), QStringLiteral("100"));
    EXPECT_EQ(cell(*w, row, POWindow::ColName), QStringLiteral("AMOXICILLIN 500MG CAPSULE"));
    // Back from the picker the grid's editor has the keys, on the cell after the code.
    backTo(*w);
    EXPECT_EQ(QApplication::focusWidget(), w->geList->editor());
    // Landing to the right of the code shows that the user can go on with the line without going
    // back over the cell just filled.
    EXPECT_GT(w->geList->Col(), POWindow::ColCode);
}

// Covers the two ways an order gets its number: drawn by the site at the save, or typed by the
// user and checked for an order that already has it.
TEST_F(POEntryWindowTest, NumbersPreviewedTypedOrDrawnAtTheSave)
{
    // The yearly site: the box previews the next number; the save draws it then, so a second
    // window that previewed the same number gets the next one.
    site(QStringLiteral("KWZT"));
    // The year comes from the server's date, which the numbering uses, and not from the
    // workstation's clock.
    const int year = modInventory::gdteServerDate.date().year();
    const QString first = QStringLiteral("%1-00001").arg(year);
    // Both windows are opened before either is saved; this is what makes them show the same next
    // number.
    auto a = openPO();
    auto b = openPO();
    EXPECT_EQ(a->txtPONumber->text(), first);
    EXPECT_EQ(b->txtPONumber->text(), first);
    for (POWindow* w : {a.get(), b.get()}) {
        // Key presses and focus need the active window, and two are open here, so each one is
        // brought to the front before it is worked on.
        w->activateWindow();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        chooseSupplier(*w, QStringLiteral("S01"));
        keyLine(*w, QStringLiteral("100"), QStringLiteral("1"));
        saveAnswering(*w);
        EXPECT_TRUE(w->IsSaved());
    }
    // Each number must be found exactly once: the first save keeps the previewed 00001 and the
    // second moves on to 00002.
    EXPECT_EQ(count(QStringLiteral("tbInvPOHeader"), QStringLiteral("PONumber = :n"), {{"n", first}}), 1);
    EXPECT_EQ(count(QStringLiteral("tbInvPOHeader"), QStringLiteral("PONumber = :n"), {{"n", QStringLiteral("%1-00002").arg(year)}}), 1);

    // Typed numbers: required, and checked again at the save.
    site(QString());
    // From here on numbers are typed, so a new window opens with an empty box instead of a preview
    // or New.
    modInventory::isPOEntered = true;
    auto c = openPO();
    EXPECT_TRUE(c->txtPONumber->text().isEmpty());
    chooseSupplier(*c, QStringLiteral("S01"));
    keyLine(*c, QStringLiteral("101"), QStringLiteral("2"));
    c->cmdProcess->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Please enter P.O. #"));
    // The first number already belongs to a saved order. It is set from code without the box being
    // left, so the refusal comes from the check at the save.
    c->txtPONumber->setText(first);
    saveAnswering(*c);
    EXPECT_EQ(ui.last().text, QStringLiteral("P.O. # is already used."));
    EXPECT_FALSE(c->IsSaved());
    // An unused number goes through in the same window, which shows that the refusal left the
    // entries usable.
    c->txtPONumber->setText(QStringLiteral("HAND-7"));
    saveAnswering(*c);
    EXPECT_TRUE(c->IsSaved());
    EXPECT_EQ(count(QStringLiteral("tbInvPODetails"), QStringLiteral("PONumber = 'HAND-7' AND ItemID = '101'")), 1);
    // The switch is global and would otherwise carry over into the tests that follow.
    modInventory::isPOEntered = false;
}

// Opens a new order at three sites and compares what differs: the grid's columns, the extra header
// fields and whether lines by hand are on offer.
TEST_F(POEntryWindowTest, ANewOrderAtEachSite)
{
    // What a site's window must look like; siteRows stands for a group of fields that are shown or
    // hidden together.
    struct Case {
        const char* site;
        int columns;
        bool siteRows;   // assignment, level, requesting location, order form, terms
        bool manualOffered;
    } cases[] = {{"", 34, false, true}, {"Q7TX", 36, true, true}, {"KELVRA", 34, false, false}};
    for (const Case& c : cases) {
        site(QLatin1String(c.site));
        const auto w = openPO();
        EXPECT_EQ(w->geList->Cols(), c.columns) << c.site;
        // isVisibleTo tells whether a field would show inside this window, so the check does not
        // depend on the window itself being on the screen.
        for (QWidget* x : std::initializer_list<QWidget*>{w->lblAssign, w->cboPOLevel, w->cboReqLocation, w->txtOFNumber, w->fraTerms})
            EXPECT_EQ(x->isVisibleTo(w.get()), c.siteRows) << c.site << " " << x->objectName().toStdString();
        EXPECT_EQ(w->optManualPO[0]->isEnabled(), c.manualOffered) << c.site;
        EXPECT_EQ(w->txtAssign->text(), c.siteRows ? QStringLiteral("New") : QString()) << c.site;
        EXPECT_EQ(w->dpPO->maximumDate(), modInventory::gdteServerDate.date()) << c.site;   // no order dated ahead
        // Nothing was entered, so the window goes without a question.
        w->unload();
    }
}

// Lists what the location is short of, rounded up to whole packs, and shows that a proposal counts
// for the total and the save just when it is marked.
TEST_F(POEntryWindowTest, TheProposalsOfTheLocationInWholePacks)
{
    // With 40 on hand, a minimum of 250 leaves 210 short. In packs of 100 that is 2.1, rounded up
    // to 3 packs or 300 pieces.
    exec(QStringLiteral("UPDATE tbInvent SET MinStockLevel = 250 WHERE ItemID = '100'"));   // 210 short, packs of 100
    // With packs of 1, a shortage of 8.5 becomes 9 units, and at 45.5 each the line comes to
    // 409.5.
    exec(QStringLiteral("UPDATE tbInvent SET MinStockLevel = 20.5 WHERE ItemID = '103'"));  // 8.5 short, packs of 1
    const auto w = openPO();
    w->cmdGenerate->click();
    ASSERT_EQ(w->geList->Rows(), 3);
    EXPECT_EQ(cell(*w, 1, POWindow::ColCode), QStringLiteral("100"));
    // The units are the packs to order and the column beside them gives the same amount in pieces:
    // 3 packs and 300.
    EXPECT_EQ(cell(*w, 1, POWindow::ColUnits), QStringLiteral("3.00"));
    EXPECT_EQ(cell(*w, 1, POWindow::ColForOrder), QStringLiteral("300"));
    EXPECT_EQ(cell(*w, 1, POWindow::ColMinOrAvg), QStringLiteral("*"));
    EXPECT_EQ(cell(*w, 2, POWindow::ColCode), QStringLiteral("103"));
    EXPECT_EQ(cell(*w, 2, POWindow::ColUnits), QStringLiteral("9.00"));
    EXPECT_EQ(cell(*w, 2, POWindow::ColTotal), QStringLiteral("409.5000"));
    const QDate today = modInventory::gdteServerDate.date();
    // The period starts seven months before the server's date. The start is compared in full, the
    // end below just by its year.
    EXPECT_EQ(cell(*w, 1, POWindow::ColStartDate), modInventory::SubtractMonths(QStringLiteral("m"), 7, modInventory::gdteServerDate)
                                                .toString(QStringLiteral("MM/dd/yyyy")));
    // The year is taken from the month before today, so the check also holds in January, when that
    // month lies in the year before.
    EXPECT_TRUE(cell(*w, 1, POWindow::ColEndDate).endsWith(QString::number(today.addMonths(-1).year())));
    // Listed lines count only when marked.
    EXPECT_TRUE(cell(*w, 1, POWindow::ColSelected).isEmpty());
    // Both lines have units by now, yet there is nothing to save while neither is marked.
    EXPECT_FALSE(w->CanSave());
    // The click handler works on the current cell, so row and column are set before it is called
    // directly.
    w->geList->setCurrentRow(2);
    w->geList->setCurrentCol(POWindow::ColMark);
    w->geList_Click();
    EXPECT_EQ(cell(*w, 2, POWindow::ColSelected), QStringLiteral("*"));
    EXPECT_EQ(w->TotalForColumnNet(), Currency::fromString(QStringLiteral("409.5")));
    // Listing again shows the list once, not twice.
    w->cmdGenerate->click();
    // Two lines and the header, as after the first listing. The new listing also removes the mark
    // set before.
    EXPECT_EQ(w->geList->Rows(), 3);
    EXPECT_TRUE(cell(*w, 2, POWindow::ColSelected).isEmpty());

    // Hiding the unmarked lines.
    w->geList->setCurrentRow(1);
    w->geList->setCurrentCol(POWindow::ColMark);
    w->geList_Click();
    w->chkHide->click();
    // A hidden line stays in the grid with a height of 0; it keeps its row number and its content.
    EXPECT_EQ(w->geList->RowHeight(2), 0);
    EXPECT_GT(w->geList->RowHeight(1), 0);

    // A marked proposal is saved; the unmarked one with its units is not.
    chooseSupplier(*w, QStringLiteral("S01"));
    saveAnswering(*w);
    EXPECT_TRUE(w->IsSaved());
    // One row is stored although the grid holds two lines with units, so being hidden or filled in
    // decides nothing: the mark does.
    EXPECT_EQ(count(QStringLiteral("tbInvPODetails")), 1);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT Quantity FROM tbInvPODetails WHERE ItemID = '100'")).toDouble(), 3);
    // The star in the grid's column is stored as 1.
    EXPECT_EQ(value(QStringLiteral("SELECT MinimumOrAverage FROM tbInvPODetails")).toInt(), 1);
}

// When nothing is short, the user gets a message and the grid keeps its header and one empty line.
TEST_F(POEntryWindowTest, NoProposalsAtALocationWithEnough)
{
    const auto w = openPO();
    w->cmdGenerate->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("No items found."));
    EXPECT_EQ(w->geList->Rows(), 2);
}

// Puts one obstacle at a time in the way of the save and checks its message, and that no header
// and no log entry is written. The window must stay open with its entries in each case.
TEST_F(POEntryWindowTest, TheSavesChecksInTheirOrder)
{
    // A case brings a fresh window to the point just before SAVE. The flag asked tells that the
    // refusal comes after the user has confirmed the entries; in the other cases no question may
    // come first.
    struct Case {
        const char* what;
        std::function<void(POWindow&)> arrange;
        bool asked;   // the question comes before the refusal
        QString refusal;
        bool typed = true;   // closing then asks before the entries go
    } cases[] = {
        {"no supplier", [](POWindow&) {}, false, QStringLiteral("Please enter Supplier."), false},
        {"a code never looked up", [this](POWindow& w) {
             chooseSupplier(w, QStringLiteral("S01"));
             w.txtSupplierCode->setText(QStringLiteral("S02"));   // the name goes with the edit
         },
         false, QStringLiteral("Please enter Supplier.")},
        {"no quantity", [this](POWindow& w) {
             chooseSupplier(w, QStringLiteral("S01"));
             keyLine(w, QStringLiteral("100"), QStringLiteral("0"));
         },
         false, QStringLiteral("Please provide all quantities")},
        {"header discount not a number", [this](POWindow& w) {
             chooseSupplier(w, QStringLiteral("S01"));
             keyLine(w, QStringLiteral("100"), QStringLiteral("1"));
             w.txtDiscount->setText(QStringLiteral("ABC"));
         },
         false, QStringLiteral("Invalid entry...")},
        {"header discount above 100", [this](POWindow& w) {
             chooseSupplier(w, QStringLiteral("S01"));
             keyLine(w, QStringLiteral("100"), QStringLiteral("1"));
             w.txtDiscount->setText(QStringLiteral("101"));
         },
         false, QStringLiteral("Invalid entry...")},
        {"negative fixed discount", [this](POWindow& w) {
             chooseSupplier(w, QStringLiteral("S01"));
             keyLine(w, QStringLiteral("100"), QStringLiteral("1"));
             w.txtAddDiscount->setText(QStringLiteral("-5"));
         },
         false, QStringLiteral("Invalid Entry..")},
        {"no line", [this](POWindow& w) { chooseSupplier(w, QStringLiteral("S01")); }, true, QStringLiteral("No item was selected or added.")},
    };
    for (const Case& c : cases) {
        const auto w = openPO();
        c.arrange(*w);
        // Messages from filling in the window are dropped, so that the last one can just come from
        // the save.
        ui.clear();
        // An answer is queued just where the question is reached, which is the case of an order
        // without a line.
        if (c.asked) ui.answer(ui::Answer::Yes);
        w->cmdProcess->click();
        EXPECT_EQ(ui.last().text, c.refusal) << c.what;
        EXPECT_FALSE(w->IsSaved()) << c.what;
        EXPECT_TRUE(w->isVisible()) << c.what;
        EXPECT_EQ(count(QStringLiteral("tbInvPOHeader")), 0) << c.what;
        EXPECT_EQ(count(QStringLiteral("tbInvUserLog"), QStringLiteral("LogText LIKE 'Save Edited PO%'")), 0) << c.what;
        // A window with entries asks before it closes; the case without a supplier typed nothing
        // and goes without a question.
        if (c.typed) ui.answer(ui::Answer::No);   // "Save changes?": the entries given up
        w->unload();
    }
}

// Where numbers are typed, an order needs one at every save, a saved one too; the yearly site
// that types none never asks.
TEST_F(POEntryWindowTest, WhereNumbersAreTypedEverySaveNeedsOne)
{
    // Set for both sites below: the point is that one of them asks for a number under this switch
    // and the other does not.
    modInventory::isPOEntered = true;
    {
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvPOLevel"), {{"ID", 1}, {"POLevel", "PO"}});
    }
    // The order is stored with an empty number, as a saved order that was never given one.
    order(85, QStringLiteral("U"), {{"100", 2, 12.5}}, {{"PONumber", ""}, {"POLevelID", 1}});
    // The order of the sites matters: the first save is refused and leaves the order as it was, so
    // the second window can save the same record.
    for (const char* site : {"", "Q7TX"}) {
        SCOPED_TRACE(site);
        modInventory::gstrClientName = QLatin1String(site);
        const bool q7tx = QLatin1String(site) == QLatin1String("Q7TX");
        const auto w = openPO(85);
        ui.clear();
        // The missing number is refused before the question, so an answer is needed just at the
        // site that goes on to save.
        if (q7tx) ui.answer(ui::Answer::Yes);
        w->cmdProcess->click();
        EXPECT_EQ(w->IsSaved(), q7tx);
        if (!q7tx) {
            EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Please enter P.O. #")});
            EXPECT_EQ(ui.last().title, QStringLiteral("MESSAGE"));
            // The edit count goes up with a save, so a count still at 0 shows that the header was
            // not written.
            EXPECT_EQ(value(QStringLiteral("SELECT EditCount FROM tbInvPOHeader WHERE RecordNumber = 85")).toInt(), 0);
            w->unload();
        }
    }
}

// Lines another program stored under the number 'NEW' take the order's number once SAVE is
// answered, No included; lines that cannot take one are named by the order's record number.
TEST_F(POEntryWindowTest, SaveAnsweredNoStillNumbersTheOrdersLines)
{
    // Two orders with different ends: 95 has a number of its own to hand on to its lines, while
    // the header of 96 itself says NEW and has none to give.
    order(95, QStringLiteral("U"), {{"100", 2, 12.5}, {"101", 1, 1}});
    order(96, QStringLiteral("U"), {{"100", 2, 12.5}}, {{"PONumber", "NEW"}});
    {
        const auto seed = seeding();
        // The statement changes the lines of item 100 in both orders; the second line of order 95
        // keeps its proper number.
        exec(QStringLiteral("UPDATE tbInvPODetails SET PONumber = 'NEW' WHERE ItemID = '100'"));
    }
    const auto w = openPO(95);
    ui.clear();
    saveAnswering(*w, ui::Answer::No);
    EXPECT_FALSE(w->IsSaved());
    // Both lines now carry 95: the changed one was put right and the other was left as it was.
    EXPECT_EQ(count(QStringLiteral("tbInvPODetails"), QStringLiteral("RecordNumber = 95 AND PONumber = '95'")), 2);
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Are you sure the entries are correct?")});
    // The numbering happens on its own; No still means that the order itself is not saved.
    EXPECT_EQ(value(QStringLiteral("SELECT EditCount FROM tbInvPOHeader WHERE RecordNumber = 95")).toInt(), 0);
    w->unload();

    const auto other = openPO(96);
    ui.clear();
    // The same answer as for order 95, but here it ends in an error that names the record to be
    // corrected.
    saveAnswering(*other, ui::Answer::No);
    EXPECT_EQ(ui.last().text, QStringLiteral("Unable to fix 96 incorrect PONumber. Please fix manually using the given recordnumber."));
    EXPECT_EQ(ui.last().icon, ui::Icon::Critical);
}

// A cost or a free quantity entered on a line without units sends the cursor to For Order.
TEST_F(POEntryWindowTest, CostBeforeTheUnitsLandsOnForOrder)
{
    const auto w = openPO();
    chooseSupplier(*w, QStringLiteral("S01"));
    w->cmdAdd->click();
    // The code is entered alone, which gives a line with an item but without units.
    type(*w, 1, POWindow::ColCode, QStringLiteral("100"));
    enter(*w);
    ASSERT_EQ(cell(*w, 1, POWindow::ColName), QStringLiteral("AMOXICILLIN 500MG CAPSULE"));
    // The cursor is sent to the cost column and the grid moves it on; the next check reads where
    // it ended up.
    w->geList->setCurrentCol(POWindow::ColCost);
    EXPECT_EQ(w->geList->Col(), POWindow::ColForOrder);
    // With two units on the line, the same move to the cost column is let through.
    type(*w, 1, POWindow::ColUnits, QStringLiteral("2"));
    enter(*w);
    // The row is set again because the Enter before it may have moved the cursor.
    w->geList->setCurrentRow(1);
    w->geList->setCurrentCol(POWindow::ColCost);
    EXPECT_EQ(w->geList->Col(), POWindow::ColCost);
    ui.answer(ui::Answer::No);
    w->unload();
}

// The Down key adds a line just when the last one is filled, so holding it down does not leave a
// row of empty lines.
TEST_F(POEntryWindowTest, DownOnAFilledLastLineOpensTheNextLineByHand)
{
    const auto w = openPO();
    chooseSupplier(*w, QStringLiteral("S01"));
    keyLine(*w, QStringLiteral("100"), QStringLiteral("2"));
    w->geList->setCurrentRow(1);
    w->geList->setCurrentCol(POWindow::ColUnits);
    w->geList->SetFocus();
    // The key goes to the editor of the cell, which has the focus while a cell is being worked on.
    QTest::keyClick(w->geList->editor(), Qt::Key_Down);
    EXPECT_EQ(w->geList->Rows(), 3);
    EXPECT_EQ(cell(*w, 2, POWindow::ColMark), QStringLiteral("+"));
    EXPECT_EQ(w->geList->Row(), 2);
    // On the new, empty line the arrow adds nothing and opens no picker.
    QTest::keyClick(w->geList->editor(), Qt::Key_Down);
    EXPECT_EQ(w->geList->Rows(), 3);
    // The list covers the whole test, so the picker was not opened by the first Down either.
    EXPECT_TRUE(ui.modalsShown().filter(QStringLiteral("frmListRIV")).isEmpty());
}

// Works on one line of two units at 12.5 and shows that a refused entry puts back the old value
// and leaves the net alone, while an accepted one is worked into the net at once.
TEST_F(POEntryWindowTest, LineEntriesOutOfRangeAreRefusedAndUndone)
{
    const auto w = openPO();
    chooseSupplier(*w, QStringLiteral("S01"));
    keyLine(*w, QStringLiteral("100"), QStringLiteral("2"));
    // The limits differ in kind: the percentage ends at 100, while the added discount is an amount
    // and ends at the line's own total, here 2 x 12.5 = 25.
    struct Case {
        int col;
        const char* typed;
        QString refusal;
    } cases[] = {
        {POWindow::ColDisc, "120", QStringLiteral("Line 1: Disc(%) must be a number from 0 to 100.")},
        {POWindow::ColAddDiscount, "30", QStringLiteral("Line 1: Add Discount must be a number from 0 to 25.0000.")},
    };
    for (const Case& c : cases) {
        // Read before the typing, to compare with the value the refusal puts back.
        const QString before = cell(*w, 1, c.col);
        type(*w, 1, c.col, QLatin1String(c.typed));
        enter(*w);
        EXPECT_EQ(ui.last().text, c.refusal) << c.typed;
        EXPECT_EQ(cell(*w, 1, c.col), before) << c.typed;
        EXPECT_EQ(cell(*w, 1, POWindow::ColNet), QStringLiteral("25.0000")) << c.typed;
    }
    // An added discount of 5 is taken off as an amount: 25 - 5 = 20.
    type(*w, 1, POWindow::ColAddDiscount, QStringLiteral("5"));
    enter(*w);
    EXPECT_EQ(cell(*w, 1, POWindow::ColNet), QStringLiteral("20.0000"));
    // Units and cost keep the net current.
    type(*w, 1, POWindow::ColUnits, QStringLiteral("4"));
    enter(*w);
    EXPECT_EQ(cell(*w, 1, POWindow::ColTotal), QStringLiteral("50.0000"));
    EXPECT_EQ(cell(*w, 1, POWindow::ColNet), QStringLiteral("45.0000"));
    // A line of an item already listed is refused and emptied.
    keyLine(*w, QStringLiteral("100"), QString());
    // The message is counted to be sure that the refusal comes once and is not repeated when the
    // cell is left.
    EXPECT_EQ(ui.texts().filter(QStringLiteral("Item is already in the list.")).size(), 1);
    EXPECT_TRUE(cell(*w, 2, POWindow::ColCode).isEmpty());
}

// Loads saved orders in different states and checks which can be changed, then saves one of them
// again unchanged to show that loading and saving lose nothing.
TEST_F(POEntryWindowTest, ASavedOrderLoadsInEachState)
{
    order(40, QStringLiteral("U"), {{"100", 2, 12.5}, {"101", 10, 1.25}},
          {{"Discount", 2.5}, {"isVat", 1}, {"bitAccredited", 1}, {"bitDelivered", 1}, {"FixedDiscount", 3}, {"Footer", "DELIVER AM"}});
    // The status is the same U as in the order before, but the posted flag is set, and that alone
    // locks the order.
    order(41, QStringLiteral("U"), {{"100", 2, 12.5}}, {{"isPosted", 1}});
    order(42, QStringLiteral("P"), {{"100", 2, 12.5, "P"}});
    order(43, QStringLiteral("B"), {{"100", 10, 12.5, "B", 4}, {"101", 5, 1.25, "P"}});
    order(49, QStringLiteral("X"), {{"100", 2, 12.5, "X"}});
    order(50, QStringLiteral("C"), {{"100", 2, 12.5, "C"}});
    order(51, QStringLiteral("K"), {{"100", 2, 12.5}});
    order(52, QStringLiteral("U"), {{"100", 2, 12.5}}, {{"EP", 1}});
    // The way an order is opened and what must come of it: whether it can be changed, how many
    // lines it shows and which number it carries.
    struct Case {
        int record;
        const char* status;
        bool rePO;
        bool editable;
        int lines;
        QString number;
    } cases[] = {{40, "U", false, true, 2, QStringLiteral("40")},
                 {41, "U", false, false, 1, QStringLiteral("41")},
                 {42, "P", false, false, 1, QStringLiteral("42")},
                 {43, "B", false, false, 2, QStringLiteral("43")},
                 {43, "B", true, true, 1, QStringLiteral("New")},
                 {49, "X", false, false, 1, QStringLiteral("49")},
                 {50, "C", false, false, 1, QStringLiteral("50")},
                 {51, "K", false, false, 1, QStringLiteral("51")},
                 {52, "U", false, true, 1, QStringLiteral("52")}};
    for (const Case& c : cases) {
        // Order 43 is opened both ways. As it stands it is locked and shows two lines; as a new
        // purchase order made from it, it can be changed, shows one line and has the number New.
        const auto w = openPO(c.record, QLatin1String(c.status), c.rePO);
        EXPECT_EQ(w->txtPONumber->text(), c.number) << c.record;
        // The header row is taken off to get the number of lines.
        EXPECT_EQ(w->geList->Rows() - 1, c.lines) << c.record;
        EXPECT_EQ(w->cmdProcess->isEnabled(), c.editable) << c.record;
        EXPECT_EQ(w->geList->isEnabled(), c.editable) << c.record;
        // The location is fixed for a loaded order even when the rest can be changed, because its
        // lines already belong to it.
        EXPECT_FALSE(w->cboLocation->isEnabled()) << c.record;
        EXPECT_EQ(w->lblSupplierName->text(), QStringLiteral("MEDISUPPLY INC.")) << c.record;
        // Loaded lines come marked, so a save takes them along without the user clicking each one.
        EXPECT_EQ(cell(*w, 1, POWindow::ColSelected), QStringLiteral("*")) << c.record;
        EXPECT_EQ(w->cboPOType->currentIndex(), c.record == 52 ? 1 : 0) << c.record;   // an emergency purchase
        EXPECT_EQ(w->isEP(), c.record == 52) << c.record;
        w->unload();
    }
    // Order 40 was stored with a value in each of the header's optional fields and is opened again
    // to compare them one by one.
    const auto w = openPO(40);
    EXPECT_EQ(w->txtDiscount->text(), QStringLiteral("2.5"));
    EXPECT_TRUE(w->chkVAT->isChecked());
    EXPECT_TRUE(w->chkAccredited->isChecked());
    EXPECT_TRUE(w->chkDelivered->isChecked());
    EXPECT_EQ(w->txtAddDiscount->text(), QStringLiteral("3.0000"));
    EXPECT_EQ(w->txtFooter->toPlainText(), QStringLiteral("DELIVER AM"));
    EXPECT_EQ(w->txtReq->text(), QStringLiteral("EMP01"));
    // The second line is 10 units at 1.25 without a discount.
    EXPECT_EQ(cell(*w, 2, POWindow::ColNet), QStringLiteral("12.5000"));
    // Saved again unchanged: discount and flags kept, the count raised.
    saveAnswering(*w);
    EXPECT_TRUE(w->IsSaved());
    const auto h = db().row(QStringLiteral("SELECT * FROM tbInvPOHeader WHERE RecordNumber = 40"));
    EXPECT_DOUBLE_EQ(h->number(QStringLiteral("Discount")), 2.5);
    EXPECT_TRUE(h->flag(QStringLiteral("bitAccredited")));
    EXPECT_TRUE(h->flag(QStringLiteral("bitDelivered")));
    // The order was stored with a count of 0. The raised count is how another window that still
    // has the order open learns that it has changed.
    EXPECT_EQ(h->integer(QStringLiteral("EditCount")), 1);
    EXPECT_EQ(h->text(QStringLiteral("Footer")), QStringLiteral("DELIVER AM"));
    // The header's total: the nets (25 + 12.5) less 2.5% of them.
    EXPECT_EQ(h->money(QStringLiteral("TotalCost")), Currency::fromString(QStringLiteral("36.5625")));
    EXPECT_EQ(count(QStringLiteral("tbInvPODetails"), QStringLiteral("RecordNumber = 40 AND PONumber = '40'")), 2);
}

// The window remembers the edit count it loaded. When the stored count has moved on by the time of
// the save, the save is refused, so the other user's work is not overwritten.
TEST_F(POEntryWindowTest, TheSecondOfTwoEditorsIsRefusedAndKeepsItsEntries)
{
    order(44, QStringLiteral("U"), {{"100", 2, 12.5}});
    // Opened before the count is raised, so this window holds the older one.
    const auto w = openPO(44);
    // Another workstation saves the order meanwhile.
    exec(QStringLiteral("UPDATE tbInvPOHeader SET EditCount = EditCount + 1 WHERE RecordNumber = 44"));
    // Taken after the other workstation's change, so a difference later on could come just from
    // this window.
    const QStringList before = orderTables();
    type(*w, 1, POWindow::ColUnits, QStringLiteral("7"));
    enter(*w);
    saveAnswering(*w);
    EXPECT_EQ(ui.last().text, poentry::kChangedElsewhere);
    EXPECT_EQ(orderTables(), before);
    EXPECT_FALSE(w->IsSaved());
    EXPECT_TRUE(w->isVisible());
    // The refused user still sees the 7 that was typed and can carry it over by hand.
    EXPECT_EQ(cell(*w, 1, POWindow::ColUnits), QStringLiteral("7"));
    EXPECT_TRUE(printed.isEmpty());
}

TEST_F(POEntryWindowTest, ASaveFailingAtItsLastLineLeavesEveryTableAsItWas)
{
    // Two open lines of one order break this index: the second line's insert fails. The test
    // databases of PostgreSQL are kept for later test programs, which must not find it.
    testsupport::schemaWillChange();
    // The index allows one line per order and status, so the failure comes late in the save, after
    // other rows have already been written.
    exec(QStringLiteral("CREATE UNIQUE INDEX ixTestOneOpenLine ON tbInvPODetails (RecordNumber, OrderStatus)"));
    // The guard drops the index however the test ends, including a stop at a failed check.
    const auto dropAtEnd = qScopeGuard([this] { exec(QStringLiteral("DROP INDEX ixTestOneOpenLine")); });
    // The second line is stored with another status so that the order itself can be put into the
    // table under the index.
    order(45, QStringLiteral("U"), {{"100", 2, 12.5}, {"101", 1, 1.25, "X"}});
    // A new order and a saved one are both tried, since the first just adds rows while the second
    // has existing rows to lose.
    for (int record : {0, 45}) {
        const auto w = openPO(record);
        if (record == 0) {
            chooseSupplier(*w, QStringLiteral("S01"));
            keyLine(*w, QStringLiteral("100"), QStringLiteral("3"));
            keyLine(*w, QStringLiteral("101"), QStringLiteral("4"));
        }
        // Taken after the entries and right before the save, so the comparison shows the effect of
        // the failed save alone.
        const QStringList before = orderTables();
        saveAnswering(*w);
        EXPECT_EQ(ui.last().title, QStringLiteral("Application Error")) << record;
        EXPECT_TRUE(ui.last().text.contains(QStringLiteral("frmPODetails.cmdProcess_Click"))) << ui.last().text.toStdString();
        EXPECT_EQ(orderTables(), before) << record;
        // No transaction may stay open, or the next statements would run inside it and their
        // changes would depend on it.
        EXPECT_EQ(db().transactionDepth(), 0);
        EXPECT_FALSE(w->IsSaved());
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->geList->Rows(), 3) << record;   // the entries stay for another try
        EXPECT_TRUE(printed.isEmpty());
        // The log entry must be gone with the rest, or it would report a save that did not happen.
        EXPECT_EQ(count(QStringLiteral("tbInvUserLog"), QStringLiteral("LogText LIKE 'Save Edited PO%'")), 0);
        if (record == 0) ui.answer(ui::Answer::No);   // "Save changes?" of the typed order: given up
        w->unload();
    }
}

} // namespace
