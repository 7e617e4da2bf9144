// The card-discounted items window: the list per card type, a new item typed and saved, an item
// already on the list, the checks of a save and the log lines.
#include "support/Keys.h"
#include "PricingFixture.h"
#include "pricing/frmCardDiscountedItems.h"
#include "ui/FlexGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QMap>
#include <QTest>
#include <functional>
#include <optional>

using namespace pricingtest;

namespace {

// Drives the card-discount window as a user would, by clicks, keys and text set in its boxes, and
// checks the messages it shows against the rows left in tbPharmaDiscountedItems. The seed gives
// each of two card types one listed item, so a test can pick an item that is already listed or one
// that is new to the type. Most paths run from the list tab (index 0) to the edit tab (index 1)
// and back again after a successful save. Answers to the window's questions are queued on the
// shared ui object before the action that raises them. Later tests cover refused codes, declined
// updates, two windows over one row, and values that must survive a save untouched.
class CardDiscountsWindowTest : public PricingTest {
protected:
    // The two listed rows are mirror images: SENIOR CITIZEN holds item 2 with Status 0, which the
    // window treats as active, and EMPLOYEE holds item 1 with Status 1, shown as Inactive. The row
    // counts expected further down, such as 2 after a refused save, rest on exactly these two
    // rows.
    void SetUp() override
    {
        PricingTest::SetUp();
        insertRow(QStringLiteral("tbPharmaCardType"), {{"CardTypeID", 1}, {"CardTypeName", "SENIOR CITIZEN"}, {"Status", "A"}});
        insertRow(QStringLiteral("tbPharmaCardType"), {{"CardTypeID", 2}, {"CardTypeName", "EMPLOYEE"}, {"Status", "A"}});
        item("1", "AMOXICILLIN");
        item("2", "BANDAGE");
        insertRow(QStringLiteral("tbPharmaDiscountedItems"), {{"CardTypeID", 1}, {"ItemID", "2"}, {"TimePeriod", 3.0}, {"FDiscount", 20.0},
                                                              {"SDiscount", 10.0}, {"Quantity", 5.0}, {"FixedPrice", 9.0}, {"Status", 0}});
        insertRow(QStringLiteral("tbPharmaDiscountedItems"), {{"CardTypeID", 2}, {"ItemID", "1"}, {"TimePeriod", 1.0}, {"FDiscount", 5.0},
                                                              {"SDiscount", 5.0}, {"Quantity", 1.0}, {"FixedPrice", 1.0}, {"Status", 1}});
    }
    // The steps are ordered: the data is loaded before the window is shown, and the window is made
    // active last, because QApplication::focusWidget() reports a widget only inside the active
    // window. The caller owns the result, so the window goes when the pointer leaves its scope.
    std::unique_ptr<frmCardDiscountedItems> open()
    {
        auto w = std::make_unique<frmCardDiscountedItems>();
        EXPECT_TRUE(w->load());
        w->show();
        QApplication::setActiveWindow(w.get());
        return w;
    }
    // Selecting everything first makes the keys replace the old text instead of adding to it.
    // Focus is really moved to the box, so a later Tab or Enter is handled as if a user had been
    // typing there.
    static void type(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    // Save clicked with the mouse's signal alone, or pressed by its access key where the focus
    // stands (Alt+S takes the focus to the button first, so the code box has its check).
    static void save(frmCardDiscountedItems& w, bool byKey)
    {
        // A click() call emits the signal without moving the focus, so the code box is not left
        // and its leaving check does not run. The save has to look at the code by itself on this
        // path.
        if (!byKey) return w.cmdSave->click();
        // The key goes to whichever widget has the focus, so the window must be active when this
        // is called; otherwise there is no focus widget to send it to.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
        QTest::qWait(300);   // a button pressed by its key clicks after a short delay
        // A dialog raised during the save may have taken the activation, so the window is made
        // active again before the caller looks at the focus.
        QApplication::setActiveWindow(&w);
    }
    // Takes raw text so that a test can pass values that are not numbers. setText leaves the focus
    // where it is, so filling the boxes does not trigger the code box's check, and the code may be
    // typed before or after.
    static void fill(frmCardDiscountedItems& w, const char* months, const char* first, const char* second, const char* quantity, const char* price)
    {
        w.txtMonths->setText(QLatin1String(months));
        w.txtFDiscount->setText(QLatin1String(first));
        w.txtSDiscount->setText(QLatin1String(second));
        w.txtQuantity->setText(QLatin1String(quantity));
        w.txtFixedPrice->setText(QLatin1String(price));
    }
};

TEST_F(CardDiscountsWindowTest, ListsPerCardTypeAndAddsANewItem)
{
    auto w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("ADD/EDIT Discounted Items"));
    // EMPLOYEE is selected on opening although it has the higher ID and was inserted second. Tests
    // that work on SENIOR CITIZEN therefore choose it by name, and those that don't are working on
    // EMPLOYEE.
    EXPECT_EQ(w->cboCardType->Text(), QStringLiteral("EMPLOYEE"));
    EXPECT_FALSE(w->grdListing->isEnabled()) << "its one item is inactive";
    // The box is a toggle: this click brings the inactive row into the list, and the second click
    // below returns to active rows only before the card type is changed.
    w->chkActive->click();
    EXPECT_EQ(w->grdListing->TextMatrix(1, 0), QStringLiteral("1"));
    EXPECT_EQ(w->grdListing->TextMatrix(1, 5), QStringLiteral("Inactive"));
    w->chkActive->click();
    w->cboCardType->setCurrentIndex(w->cboCardType->findText(QStringLiteral("SENIOR CITIZEN")));
    EXPECT_EQ(w->grdListing->TextMatrix(1, 0), QStringLiteral("2"));

    w->cmdOptions[0]->click();
    EXPECT_EQ(w->tabBuildFile->currentIndex(), 1);
    // Read before any code is typed, so the 1 is what a new entry starts with and not something
    // fetched for an item.
    EXPECT_EQ(w->txtPacking->text(), QStringLiteral("1"));
    type(w->txtCode, QStringLiteral("1"));
    QTest::keyClick(w->txtCode, Qt::Key_Return);
    EXPECT_EQ(w->txtProductName->text(), QStringLiteral("AMOXICILLIN"));
    // The price is given with a grouping comma on purpose: "1,250.50" has to be read as 1250.5,
    // which the stored row confirms below.
    fill(*w, "6", "20", "12.5", "30", "1,250.50");
    w->cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Item has been successfully added."));
    EXPECT_EQ(w->tabBuildFile->currentIndex(), 0);
    const auto row = db().row(QStringLiteral("SELECT TimePeriod, FDiscount, SDiscount, Quantity, FixedPrice, Status FROM tbPharmaDiscountedItems "
                                             "WHERE CardTypeID = 1 AND ItemID = '1'"));
    ASSERT_TRUE(row);
    EXPECT_DOUBLE_EQ(row->number(QStringLiteral("SDiscount")), 12.5);
    EXPECT_EQ(row->money(QStringLiteral("FixedPrice")), Currency::fromString(QStringLiteral("1250.5")));
    EXPECT_EQ(row->integer(QStringLiteral("Status")), 0);
    EXPECT_EQ(count(QStringLiteral("tbInvUserLog")), 0) << "the save writes no log line";
    // Closing by the window's own button is what writes the log line; the count was still 0 after
    // the save and becomes 1 here.
    w->cmdOptions[4]->click();
    EXPECT_EQ(count(QStringLiteral("tbInvUserLog")), 1);
    EXPECT_EQ(count(QStringLiteral("tbInvUserLog"), QStringLiteral("LogText = 'Close Master Location Entry'")), 1);
}

// Enter acts in the code box only: in "Fixed Price" it neither saves a half-typed entry nor moves
// the focus, also after Save was clicked for an entry before; on Save it saves.
TEST_F(CardDiscountsWindowTest, EnterSavesOnlyOnSave)
{
    auto w = open();
    w->cboCardType->setCurrentIndex(w->cboCardType->findText(QStringLiteral("SENIOR CITIZEN")));
    w->cmdOptions[0]->click();
    type(w->txtCode, QStringLiteral("2"));
    ui.answer(ui::Answer::Yes);   // already on the card type's list: update it
    QTest::keyClick(w->txtCode, Qt::Key_Return);
    // A real mouse click is used here instead of click(), so that the button also goes through
    // press, release and focus handling before the second entry begins.
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    ASSERT_EQ(ui.last().text, QStringLiteral("Item has been successfully added."));
    QTest::mouseClick(w->cmdOptions[0], Qt::LeftButton);
    type(w->txtCode, QStringLiteral("1"));
    QTest::keyClick(w->txtCode, Qt::Key_Return);
    ASSERT_EQ(w->txtProductName->text(), QStringLiteral("AMOXICILLIN"));
    fill(*w, "6", "20", "12.5", "30", "");
    type(w->txtFixedPrice, QStringLiteral("12"));
    // The earlier save left its message behind; clearing it lets the empty check below speak only
    // of the Enter key.
    ui.clear();
    QTest::keyClick(w->txtFixedPrice, Qt::Key_Return);
    // Lets work queued by the key press run first, so that a delayed save or focus change would
    // show up in the checks that follow.
    QApplication::processEvents();
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(count(QStringLiteral("tbPharmaDiscountedItems"), QStringLiteral("CardTypeID = 1 AND ItemID = '1'")), 0);
    EXPECT_EQ(QApplication::focusWidget(), w->txtFixedPrice);

    // Typing simply goes on after the 12 without selecting it. The text becomes 12.50 only if
    // Enter left both the box and its content alone, and that is the price expected in the table.
    QTest::keyClicks(w->txtFixedPrice, QStringLiteral(".50"));
    w->cmdSave->setFocus();
    QTest::keyClick(w->cmdSave, Qt::Key_Return);
    EXPECT_EQ(ui.last().text, QStringLiteral("Item has been successfully added."));
    const auto row = db().row(QStringLiteral("SELECT FixedPrice FROM tbPharmaDiscountedItems WHERE CardTypeID = 1 AND ItemID = '1'"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->money(QStringLiteral("FixedPrice")), Currency::fromString(QStringLiteral("12.50")));
}

// An update ends with the same "successfully added" message as a new item, so the message cannot
// tell the two apart. The stored first discount, going from 20 to 25, is what proves that the
// existing row was changed.
TEST_F(CardDiscountsWindowTest, AnItemAlreadyOnTheListIsEditedAndSaidAdded)
{
    auto w = open();
    w->cboCardType->setCurrentIndex(w->cboCardType->findText(QStringLiteral("SENIOR CITIZEN")));
    w->cmdOptions[0]->click();
    // Queued before the Enter key, because the question is raised while that key is being handled
    // and the answer has to be waiting by then.
    ui.answer(ui::Answer::Yes);
    type(w->txtCode, QStringLiteral("2"));
    QTest::keyClick(w->txtCode, Qt::Key_Return);
    EXPECT_EQ(ui.last().text, QStringLiteral("This item is already available in this Card location. Do you want to update this item ?"));
    EXPECT_EQ(w->txtMonths->text(), QStringLiteral("3"));
    w->txtFDiscount->setText(QStringLiteral("25"));
    w->cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Item has been successfully added."));
    EXPECT_DOUBLE_EQ(db().value(QStringLiteral("SELECT FDiscount FROM tbPharmaDiscountedItems WHERE CardTypeID = 1 AND ItemID = '2'")).toDouble(), 25);
}

// The edit tab closed over a typed discount asks "Save changes?": Yes saves, No drops, Cancel stays.
TEST_F(CardDiscountsWindowTest, ClosingOverTypedWorkAsksSaveChanges)
{
    // The order of the rows matters. All cases share one stored item and each begins by asserting
    // that its discount is 20, so the case that saves 25 must stay last.
    const struct {
        const char* what;
        bool types;
        std::optional<ui::Answer> answer;   // none: not asked
        bool closeBox;                      // else Ctrl+F4
        bool closes;
        double stored;                      // the 1st period discount afterwards
    } cases[] = {
        {"nothing typed", false, {}, true, true, 20},
        {"No drops it", true, ui::Answer::No, true, true, 20},
        {"Cancel stays", true, ui::Answer::Cancel, false, false, 20},
        {"Yes saves it", true, ui::Answer::Yes, true, true, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = open();
        w->cboCardType->setCurrentIndex(w->cboCardType->findText(QStringLiteral("SENIOR CITIZEN")));
        // The edit command opens the list's current row, so the row has to be set before the
        // command is clicked.
        w->grdListing->setRow(1);
        w->cmdOptions[1]->click();
        ASSERT_EQ(w->tabBuildFile->currentIndex(), 1);
        ASSERT_EQ(w->txtFDiscount->text(), QStringLiteral("20"));
        if (c.types) w->txtFDiscount->setText(QStringLiteral("25"));
        // The helper gets both the expected answer and the action that closes the window, and an
        // empty answer stands for no question at all. The close runs inside the lambda so that the
        // helper can prepare the answer first.
        testsupport::closeOverTypedWork(ui, c.answer, [&] { if (c.closeBox) w->close(); else testsupport::pressCtrlF4(w->txtFDiscount); });
        EXPECT_EQ(!w->isVisible(), c.closes);
        EXPECT_DOUBLE_EQ(db().value(QStringLiteral("SELECT FDiscount FROM tbPharmaDiscountedItems WHERE CardTypeID = 1 AND ItemID = '2'")).toDouble(),
                         c.stored);
        // After Cancel the table still holds 20 while the box holds 25: the window stays open with
        // the typed value neither stored nor lost.
        if (!c.closes) {
            EXPECT_EQ(w->txtFDiscount->text(), QStringLiteral("25"));
        }
    }
}

// A code that names no item keeps the focus in the code box each time the box is left, and a save
// (a click, Alt+S or the close box's Yes) stores nothing for it, whether the lookup was closed once
// or every time.
TEST_F(CardDiscountsWindowTest, ACodeThatNamesNoItemIsNeverSaved)
{
    // tabs sets how many lookups come before the save, and byKey and yes choose how the save is
    // started. At most one of those two is set in a row; with neither, Save is clicked directly.
    struct Case {
        const char* name;
        int tabs;        // how often the box is left with Tab before Save
        bool byKey;      // Save pressed with Alt+S
        bool yes = false;   // saved instead by the close box's Yes to "Save changes?"
    };
    const Case cases[] = {{"saved at once", 0, false}, {"left once", 1, false}, {"left twice", 2, false},
                          {"Alt+S at once", 0, true}, {"left once, Alt+S", 1, true},
                          {"close box, Yes at once", 0, false, true}, {"left once, close box, Yes", 1, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.clear();
        int lookups = 0;
        // Registered anew for each case because the handler holds a reference to that round's
        // counter, which ends with the loop body. Returning Rejected plays a user who closes the
        // lookup without picking an item. The window is declared after the counter and so is
        // destroyed before it.
        ui.onModal(QStringLiteral("frmItemLookup"), [&lookups](QDialog*) {
            ++lookups;
            return int(QDialog::Rejected);
        });
        auto w = open();
        w->cmdOptions[0]->click();
        // All five numbers are valid, which leaves the unknown code as the only reason a save can
        // be refused.
        fill(*w, "6", "20", "10", "30", "100");
        type(w->txtCode, QStringLiteral("ZZZ"));
        for (int i = 0; i < c.tabs; ++i) {
            QTest::keyClick(w->txtCode, Qt::Key_Tab);
            QApplication::processEvents();
            QApplication::setActiveWindow(w.get());   // back from the lookup, as the desktop does
            EXPECT_EQ(w->focusWidget(), w->txtCode) << "after Tab " << i + 1;
        }
        EXPECT_EQ(lookups, c.tabs) << "every leaving of the box looks the code up";
        if (c.yes) {
            ui.answer(ui::Answer::Yes);
            // The Yes starts a save that is refused because of the code, and a refused save must
            // also stop the closing; the window is expected to remain visible.
            w->close();
            QApplication::processEvents();
            EXPECT_TRUE(w->isVisible());
        } else {
            save(*w, c.byKey);
        }
        // With "left twice" this is 2 lookups from the Tabs and 1 from Save, 3 in all. Alt+S moves
        // the focus out of the box and saves as well, yet it too may add only one lookup.
        EXPECT_EQ(lookups, c.tabs + 1) << "Save looks it up again";
        EXPECT_FALSE(ui.texts().contains(QStringLiteral("Item has been successfully added.")));
        EXPECT_EQ(count(QStringLiteral("tbPharmaDiscountedItems")), 2);
        EXPECT_EQ(w->tabBuildFile->currentIndex(), 1);
        // Asks the window for its focus widget, not the application, so the result does not depend
        // on whether the window is active at this moment.
        EXPECT_EQ(w->focusWidget(), w->txtCode);
    }
}

// An item already on the card type's list, its update declined: the question comes back on every
// leaving of the code box and on Save, and nothing is stored until it is answered Yes.
TEST_F(CardDiscountsWindowTest, ADeclinedUpdateIsAskedAgainAndNotSaved)
{
    const QString question = QStringLiteral("This item is already available in this Card location. Do you want to update this item ?");
    // Reads the table afresh at every call, so it shows what is stored at that moment and not what
    // the boxes hold.
    const auto firstDiscount = [&] {
        return db().value(QStringLiteral("SELECT FDiscount FROM tbPharmaDiscountedItems WHERE CardTypeID = 1 AND ItemID = '2'")).toDouble();
    };
    struct Case {
        const char* name;
        int tabs;              // leavings of the box with Tab after the first No, each answered No
        ui::Answer atSave;     // the answer to the question Save asks
        double stored;         // FDiscount afterwards
        bool byKey;            // Save pressed with Alt+S
    };
    // Even the rows answered Yes expect 20. The box is set to 66 before Save asks its question,
    // and the Yes given then goes on with the stored values, so the 66 from before the question is
    // not written.
    const Case cases[] = {
        {"No, Save, No", 0, ui::Answer::No, 20, false},
        {"No, Tab, No, Save, No", 1, ui::Answer::No, 20, false},
        {"No, Save, Yes", 0, ui::Answer::Yes, 20, false},
        {"No, Alt+S, No", 0, ui::Answer::No, 20, true},
        {"No, Tab, No, Alt+S, No", 1, ui::Answer::No, 20, true},
        {"No, Alt+S, Yes", 0, ui::Answer::Yes, 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.clear();
        auto w = open();
        w->cboCardType->setCurrentIndex(w->cboCardType->findText(QStringLiteral("SENIOR CITIZEN")));
        w->cmdOptions[0]->click();
        ui.answer(ui::Answer::No);
        type(w->txtCode, QStringLiteral("2"));
        QTest::keyClick(w->txtCode, Qt::Key_Tab);
        QApplication::processEvents();
        // Compares the whole list of messages, so a second question or some extra message on the
        // first Tab would fail here too.
        EXPECT_EQ(ui.texts(), QStringList{question});
        EXPECT_EQ(QApplication::focusWidget(), w->txtCode);
        EXPECT_EQ(w->txtMonths->text(), QStringLiteral("3")) << "the stored values stay shown";
        for (int i = 0; i < c.tabs; ++i) {
            ui.answer(ui::Answer::No);
            QTest::keyClick(w->txtCode, Qt::Key_Tab);
            QApplication::processEvents();
            EXPECT_EQ(QApplication::focusWidget(), w->txtCode);
        }
        EXPECT_EQ(ui.texts().count(question), 1 + c.tabs);
        // What a save would write if it went through unasked.
        w->txtFDiscount->setText(QStringLiteral("66"));
        ui.answer(c.atSave);
        save(*w, c.byKey);
        // One question from the first Tab, one for each further Tab, and one from Save: "No, Tab,
        // No, Save, No" gives 3. Alt+S must not ask twice, although it both leaves the box and
        // saves.
        EXPECT_EQ(ui.texts().count(question), 2 + c.tabs);
        const bool saved = c.atSave == ui::Answer::Yes;
        EXPECT_EQ(ui.last().text, saved ? QStringLiteral("Item has been successfully added.") : question);
        EXPECT_DOUBLE_EQ(firstDiscount(), c.stored);
        EXPECT_EQ(w->tabBuildFile->currentIndex(), saved ? 0 : 1);
        if (!saved) {
            EXPECT_EQ(w->focusWidget(), w->txtCode);
        }
    }
}

TEST_F(CardDiscountsWindowTest, ASaveOverAnotherWorkstationsChangeWritesNothingAndKeepsWhatWasTyped)
{
    const QString changed =
        QStringLiteral("This discounted item was changed on another workstation. Nothing was saved; open it again to see the change.");
    // A Yes is queued only when the item is already listed, since only then is the question
    // raised. An answer queued without a question would be left waiting for a later one.
    auto showItem = [&](frmCardDiscountedItems& w, const char* code, bool listed) {
        w.cboCardType->setCurrentIndex(w.cboCardType->findText(QStringLiteral("SENIOR CITIZEN")));
        w.cmdOptions[0]->click();
        if (listed) ui.answer(ui::Answer::Yes);
        type(w.txtCode, QLatin1String(code));
        QTest::keyClick(w.txtCode, Qt::Key_Return);
    };
    auto first = open();
    auto second = open();
    // Both windows read the item before either one saves. That order creates the conflict, because
    // the second window now holds values that the first save makes outdated.
    showItem(*first, "2", true);
    showItem(*second, "2", true);
    first->txtFDiscount->setText(QStringLiteral("25"));
    first->cmdSave->click();
    ASSERT_EQ(ui.last().text, QStringLiteral("Item has been successfully added."));
    // The second window changes another column than the first did and is still refused, so the
    // conflict is judged for the row as a whole and not column by column.
    second->txtSDiscount->setText(QStringLiteral("15"));
    second->cmdSave->click();
    EXPECT_EQ(ui.last().text, changed);
    const auto row = db().row(QStringLiteral("SELECT FDiscount, SDiscount FROM tbPharmaDiscountedItems WHERE CardTypeID = 1 AND ItemID = '2'"));
    EXPECT_DOUBLE_EQ(row->number(QStringLiteral("FDiscount")), 25);   // the 20 the second window read is not put back
    EXPECT_DOUBLE_EQ(row->number(QStringLiteral("SDiscount")), 10);
    EXPECT_EQ(second->tabBuildFile->currentIndex(), 1);
    EXPECT_EQ(second->txtSDiscount->text(), QStringLiteral("15"));

    // An item both put on the list at once: the later save does not overwrite the first.
    showItem(*first, "1", false);
    // Both windows enter the code while it is not yet on the list, so neither is asked about an
    // update. The second save then meets a row that did not exist when its entry began, and the
    // price must remain 100, not 50.
    showItem(*second, "1", false);
    fill(*first, "6", "20", "10", "30", "100");
    first->cmdSave->click();
    ASSERT_EQ(ui.last().text, QStringLiteral("Item has been successfully added."));
    fill(*second, "1", "5", "5", "2", "50");
    second->cmdSave->click();
    EXPECT_EQ(ui.last().text, changed);
    EXPECT_EQ(db().row(QStringLiteral("SELECT FixedPrice FROM tbPharmaDiscountedItems WHERE CardTypeID = 1 AND ItemID = '1'"))
                  ->money(QStringLiteral("FixedPrice")),
              Currency(100));
}

TEST_F(CardDiscountsWindowTest, ASaveChecksEveryNumberBeforeWriting)
{
    struct Case { const char* months; const char* first; const char* second; const char* quantity; const char* price; const char* said; };
    // Each row has a single bad value, so its message can come from one check only. Zero and text
    // give the same message for price and quantity. In "2O" the second character is the letter O,
    // and "1..0" has two points.
    const Case cases[] = {
        {"6", "20", "10", "30", "0", "Invalid price..."},
        {"6", "20", "10", "30", "abc", "Invalid price..."},
        {"6", "20", "10", "0", "5", "Invalid quantity..."},
        {"6", "20", "10", "x", "5", "Invalid quantity..."},
        {"six", "20", "10", "30", "5", "Time Period must be a number."},
        {"6", "2O", "10", "30", "5", "1st Period Discount must be a number."},
        {"6", "20", "1..0", "30", "5", "2nd Period Discount must be a number."},
    };
    // No card type is chosen, so this works on EMPLOYEE, where item 2 is not listed. That is why
    // no update question comes up and why the final row is looked up with CardTypeID 2.
    auto w = open();
    w->cmdOptions[0]->click();
    type(w->txtCode, QStringLiteral("2"));
    QTest::keyClick(w->txtCode, Qt::Key_Return);
    // One window serves all the cases: a refused save stays on the edit tab, and fill overwrites
    // all five boxes, so nothing carries over from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        fill(*w, c.months, c.first, c.second, c.quantity, c.price);
        w->cmdSave->click();
        EXPECT_EQ(ui.last().text, QLatin1String(c.said));
    }
    EXPECT_EQ(ui.messages().first().title, QStringLiteral("MESSAGE"));
    EXPECT_EQ(count(QStringLiteral("tbPharmaDiscountedItems")), 2);
    EXPECT_EQ(w->tabBuildFile->currentIndex(), 1) << "the entries stay";

    // A negative price and quantity pass, and so do a period and discounts of any size; the price
    // is kept to its column's four decimals.
    fill(*w, "1200", "150", "-5", "-1", "-5.1234");
    w->cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Item has been successfully added."));
    const auto row = db().row(QStringLiteral("SELECT TimePeriod, FDiscount, SDiscount, Quantity, FixedPrice FROM tbPharmaDiscountedItems "
                                             "WHERE ItemID = '2' AND CardTypeID = 2"));
    ASSERT_TRUE(row);
    EXPECT_DOUBLE_EQ(row->number(QStringLiteral("TimePeriod")), 1200);
    EXPECT_DOUBLE_EQ(row->number(QStringLiteral("FDiscount")), 150);
    EXPECT_DOUBLE_EQ(row->number(QStringLiteral("SDiscount")), -5);
    EXPECT_DOUBLE_EQ(row->number(QStringLiteral("Quantity")), -1);
    EXPECT_EQ(row->money(QStringLiteral("FixedPrice")), Currency::fromString(QStringLiteral("-5.1234")));
}

// A stored row with the most decimals its columns keep, opened from the list, one field changed
// and saved: every other column is written back as it was.
TEST_F(CardDiscountsWindowTest, ASaveWritesBackWhatWasNotChanged)
{
    struct Case {
        const char* name;
        std::function<void(frmCardDiscountedItems&)> change;
        const char* column;
        const char* stored;   // the changed column's new value, as read back
    };
    const Case cases[] = {
        {"quantity", [](frmCardDiscountedItems& w) { w.txtQuantity->setText(QStringLiteral("7")); }, "Quantity", "7"},
        {"period", [](frmCardDiscountedItems& w) { w.txtMonths->setText(QStringLiteral("4")); }, "TimePeriod", "4"},
        {"status", [](frmCardDiscountedItems& w) { w.optStatus[0]->setChecked(true); }, "Status", "0"},
        {"price", [](frmCardDiscountedItems& w) { w.txtFixedPrice->setText(QStringLiteral("5.5")); }, "FixedPrice", "5.5"},
    };
    // Collects the row as text keyed by lower-case column name, so that the lookups do not depend
    // on how the database spells the names. The price is replaced by its Currency text, which
    // gives it one fixed form. The row must exist, because the result is dereferenced without a
    // check.
    auto stored = [&] {
        QMap<QString, QString> out;
        const db::Row r = *db().row(QStringLiteral("SELECT CardTypeID, ItemID, TimePeriod, FDiscount, SDiscount, Quantity, FixedPrice, Status "
                                                   "FROM tbPharmaDiscountedItems WHERE CardTypeID = 1 AND ItemID = '2'"));
        for (int i = 0; i < r.count(); ++i) out.insert(r.name(i).toLower(), r.at(i).toString());
        out.insert(QStringLiteral("fixedprice"), r.money(QStringLiteral("FixedPrice")).toString());
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The block ends the seeding scope before the window is opened. The values are picked
            // to show any rounding: 2.005 or 0.000001 would come back different if it were saved
            // from a two-decimal text.
            const auto scope = seeding();
            db().exec(QStringLiteral("UPDATE tbPharmaDiscountedItems SET TimePeriod = 2.005, FDiscount = 12.345, SDiscount = 0.000001, "
                                     "Quantity = 2.005, FixedPrice = 9.1234, Status = 1 WHERE CardTypeID = 1 AND ItemID = '2'"));
        }
        const QMap<QString, QString> before = stored();
        ui.clear();
        auto w = open();
        w->cboCardType->setCurrentIndex(w->cboCardType->findText(QStringLiteral("SENIOR CITIZEN")));
        // The seeding set Status to 1, so the row appears only once inactive items are shown;
        // without this click there is no row to open.
        w->chkActive->click();
        ASSERT_EQ(w->grdListing->TextMatrix(1, 0), QStringLiteral("2"));
        w->grdListing->setRow(1);
        w->cmdOptions[1]->click();
        ASSERT_EQ(w->tabBuildFile->currentIndex(), 1);
        EXPECT_EQ(w->txtFixedPrice->text(), QStringLiteral("9.1234"));
        c.change(*w);
        w->cmdSave->click();
        ASSERT_EQ(ui.last().text, QStringLiteral("Item has been successfully added."));
        QMap<QString, QString> expected = before;
        const QString column = QString::fromLatin1(c.column).toLower();
        expected.insert(column, QLatin1String(c.stored));
        QMap<QString, QString> now = stored();
        // The changed column is compared by value first, because the same number can come back
        // written differently, such as 5.5 and 5.5000. It is then set to the expected spelling, so
        // that the whole-map comparison below judges the untouched columns exactly.
        if (column != QLatin1String("fixedprice")) {
            EXPECT_DOUBLE_EQ(now.value(column).toDouble(), QString::fromLatin1(c.stored).toDouble());
            now.insert(column, QLatin1String(c.stored));
        } else {
            EXPECT_EQ(Currency::fromString(now.value(column)), Currency::fromString(QLatin1String(c.stored)));
            now.insert(column, QLatin1String(c.stored));
        }
        EXPECT_EQ(now, expected);
    }
}

// A discount added new, with more decimals than a price shows, is kept as saved when it is opened
// again and only its quantity changed.
TEST_F(CardDiscountsWindowTest, ADiscountAddedNewKeepsItsValuesWhenOpenedAgain)
{
    // Seventeen significant digits are enough to tell any two doubles apart, so even the smallest
    // drift in a stored number changes the text and fails the comparison.
    auto columns = [&] {
        const db::Row r = *db().row(QStringLiteral("SELECT TimePeriod, FDiscount, SDiscount, Quantity, FixedPrice, Status FROM tbPharmaDiscountedItems "
                                                   "WHERE CardTypeID = 1 AND ItemID = '1'"));
        return QStringList{QString::number(r.number(QStringLiteral("TimePeriod")), 'g', 17), QString::number(r.number(QStringLiteral("FDiscount")), 'g', 17),
                           QString::number(r.number(QStringLiteral("SDiscount")), 'g', 17), QString::number(r.number(QStringLiteral("Quantity")), 'g', 17),
                           r.money(QStringLiteral("FixedPrice")).toString(), r.text(QStringLiteral("Status"))};
    };
    {
        auto w = open();
        w->cboCardType->setCurrentIndex(w->cboCardType->findText(QStringLiteral("SENIOR CITIZEN")));
        w->cmdOptions[0]->click();
        type(w->txtCode, QStringLiteral("1"));
        QTest::keyClick(w->txtCode, Qt::Key_Return);
        fill(*w, "2.5", "12.345", "0.125", "3", "9.1234");
        // Saved as inactive, which is why inactive items have to be shown before the row can be
        // found in the list again.
        w->optStatus[1]->setChecked(true);
        w->cmdSave->click();
        ASSERT_EQ(ui.last().text, QStringLiteral("Item has been successfully added."));
    }
    QStringList expected = columns();
    const auto exact = [](double v) { return QString::number(v, 'g', 17); };
    EXPECT_EQ(expected, (QStringList{exact(2.5), exact(12.345), exact(0.125), exact(3), QStringLiteral("9.1234"), QStringLiteral("1")}));
    auto w = open();
    w->cboCardType->setCurrentIndex(w->cboCardType->findText(QStringLiteral("SENIOR CITIZEN")));
    w->chkActive->click();
    // Both of the card type's items are listed now, so the row is found by its code in column 0
    // and not by an assumed position. Row 0 is the heading, and the search stops at Rows() if the
    // code is not there.
    int row = 1;
    while (row < w->grdListing->Rows() && w->grdListing->TextMatrix(row, 0) != QLatin1String("1")) ++row;
    ASSERT_LT(row, w->grdListing->Rows());
    w->grdListing->setRow(row);
    w->cmdOptions[1]->click();
    ASSERT_EQ(w->tabBuildFile->currentIndex(), 1);
    w->txtQuantity->setText(QStringLiteral("7"));
    w->cmdSave->click();
    ASSERT_EQ(ui.last().text, QStringLiteral("Item has been successfully added."));
    // Index 3 is the quantity in the order that columns() builds; the other five entries must
    // match what the first save stored.
    expected[3] = QStringLiteral("7");
    EXPECT_EQ(columns(), expected);

    // Opened again each way, from the list and by its code typed and "Yes", and saved unchanged.
    for (const bool byCode : {false, true}) {
        SCOPED_TRACE(byCode ? "by its code" : "from the list");
        // setChecked is used instead of click() because the box may already be on, and a second
        // click would hide the inactive item again.
        w->chkActive->setChecked(true);
        if (byCode) {
            w->cmdOptions[0]->click();
            ui.answer(ui::Answer::Yes);
            type(w->txtCode, QStringLiteral("1"));
            // Leaves the box with Tab where other tests press Enter; both raise the update
            // question, and the Yes queued above loads the stored values.
            QTest::keyClick(w->txtCode, Qt::Key_Tab);
        } else {
            int at = 1;
            while (at < w->grdListing->Rows() && w->grdListing->TextMatrix(at, 0) != QLatin1String("1")) ++at;
            ASSERT_LT(at, w->grdListing->Rows());
            w->grdListing->setRow(at);
            w->cmdOptions[1]->click();
        }
        ASSERT_EQ(w->tabBuildFile->currentIndex(), 1);
        ASSERT_EQ(w->txtProductName->text(), QStringLiteral("AMOXICILLIN"));
        w->cmdSave->click();
        ASSERT_EQ(ui.last().text, QStringLiteral("Item has been successfully added."));
        EXPECT_EQ(columns(), expected);
    }
}

// Adds a card type without items. Its edit tab cannot be opened from the list, but NEW still leads
// there, and Cancel has to lock the tab again instead of leaving it enabled.
TEST_F(CardDiscountsWindowTest, TheEditTabOpensFromTheListOnlyWithRows)
{
    insertRow(QStringLiteral("tbPharmaCardType"), {{"CardTypeID", 3}, {"CardTypeName", "STUDENT"}, {"Status", "A"}});
    auto w = open();
    w->cboCardType->setCurrentIndex(w->cboCardType->findText(QStringLiteral("STUDENT")));
    EXPECT_FALSE(w->tabBuildFile->isTabEnabled(1));
    w->cmdOptions[0]->click();   // NEW still opens it
    EXPECT_EQ(w->tabBuildFile->currentIndex(), 1);
    w->cmdCancel->click();
    EXPECT_FALSE(w->tabBuildFile->isTabEnabled(1));
    w->cboCardType->setCurrentIndex(w->cboCardType->findText(QStringLiteral("SENIOR CITIZEN")));
    // SENIOR CITIZEN has an active item, so changing the card type alone enables the tab again.
    EXPECT_TRUE(w->tabBuildFile->isTabEnabled(1));
    EXPECT_EQ(w->grdListing->TextMatrix(0, 4).trimmed(), QStringLiteral("1st Period Discount")) << "the heading as written";
}

} // namespace
