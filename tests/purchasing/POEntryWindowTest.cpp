// The purchase-order entry window as a clerk drives it: the load of new and saved orders, the
// proposals, lines keyed in and picked from requisitions, the money, the save's checks and rows,
// two workstations, a failing save, the cancel and prorating.
#include "POFixture.h"
#include "purchasing/POMoney.h"
#include "records/HandOverLists.h"
#include "reporting/ReportServices.h"
#include "startup/Computations.h"
#include "purchasing/frmApproved.h"
#include "purchasing/frmCost.h"
#include "purchasing/frmPOHeader.h"
#include "purchasing/frmPRSuppliers.h"
#include "server/procs/purchasing/POSaveProcs.h"
#include "support/Keys.h"
#include "support/TestDatabase.h"
#include "ui/FlexGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>

#include <optional>
#include <tuple>

namespace {

using namespace purchasingtest;
using POWindow = frmPODetails;

class POEntryWindowTest : public POTest {
protected:
    void SetUp() override
    {
        POTest::SetUp();
        ui.onModal(QStringLiteral("frmReportViewerModal"), [this](QDialog*) {
            printed << (modInventory::gobjReport ? modInventory::gobjReport->path() : QString());
            return int(QDialog::Accepted);
        });
    }
    QStringList printed;

    // The entry committed with Enter: checked, and the cursor moves on.
    static void leave(POWindow& w) { QTest::keyClick(w.geList->editor(), Qt::Key_Return); }

    // A line keyed in by hand: ADD ITEM, the code with Enter, the units.
    void keyLine(POWindow& w, const QString& code, const QString& units)
    {
        w.cmdAdd->click();
        const int row = w.geList->Row();
        type(w, row, POWindow::ColCode, code);
        enter(w);
        type(w, row, POWindow::ColUnits, units);
        leave(w);
    }
    void saveAnswering(POWindow& w, ui::Answer a = ui::Answer::Yes)
    {
        ui.answer(a);
        w.cmdProcess->click();
    }
    int logged(const QString& text) { return count(QStringLiteral("tbInvUserLog"), QStringLiteral("LogText = :a"), {{"a", text}}); }
};

TEST_F(POEntryWindowTest, ANewOrderKeyedInByHandIsSavedWithItsLines)
{
    const auto w = openPO();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Purchase Order Entry"));
    EXPECT_EQ(w->txtPONumber->text(), QStringLiteral("New"));
    EXPECT_TRUE(w->optManualPO[0]->isChecked());   // no requisition: lines by hand
    EXPECT_FALSE(w->cmdCancel->isVisible());       // nothing to cancel yet
    EXPECT_TRUE(w->cboLocation->isEnabled());
    EXPECT_EQ(w->cboLocation->Tag(), QStringLiteral("1"));
    EXPECT_EQ(w->geList->Cols(), 34);
    chooseSupplier(*w, QStringLiteral("S01"));
    EXPECT_EQ(w->lblSupplierName->text(), QStringLiteral("MEDISUPPLY INC."));
    EXPECT_EQ(w->cboTerms->Tag(), QStringLiteral("2"));   // the supplier's terms

    keyLine(*w, QStringLiteral("100"), QStringLiteral("3"));
    EXPECT_EQ(cell(*w, 1, POWindow::ColMark), QStringLiteral("+"));
    EXPECT_EQ(cell(*w, 1, POWindow::ColName), QStringLiteral("AMOXICILLIN 500MG CAPSULE"));
    EXPECT_EQ(cell(*w, 1, POWindow::ColCost), QStringLiteral("12.5000"));
    EXPECT_EQ(cell(*w, 1, POWindow::ColTotal), QStringLiteral("37.5000"));
    EXPECT_EQ(cell(*w, 1, POWindow::ColNet), QStringLiteral("37.5000"));
    EXPECT_FALSE(w->cboLocation->isEnabled());   // the lines' figures belong to the location
    type(*w, 1, POWindow::ColDisc, QStringLiteral("12.5"));
    leave(*w);
    EXPECT_EQ(cell(*w, 1, POWindow::ColNet), QStringLiteral("32.8125"));
    keyLine(*w, QStringLiteral("103"), QStringLiteral("2"));
    EXPECT_EQ(w->geList->Rows(), 3);
    EXPECT_EQ(cell(*w, 2, POWindow::ColNet), QStringLiteral("91.0000"));
    EXPECT_EQ(w->lblNet->text(), QStringLiteral("123.8125"));
    w->txtRemarks->setText(QStringLiteral("WARD'S STOCK 100%"));

    saveAnswering(*w);
    EXPECT_TRUE(w->IsSaved());
    const auto h = db().row(QStringLiteral("SELECT * FROM tbInvPOHeader"));
    ASSERT_TRUE(h);
    const QString number = h->text(QStringLiteral("PONumber"));
    EXPECT_FALSE(number.isEmpty());
    EXPECT_EQ(h->text(QStringLiteral("SupplierID")), QStringLiteral("S01"));
    EXPECT_EQ(h->text(QStringLiteral("LocationID")), QStringLiteral("1"));
    EXPECT_EQ(h->text(QStringLiteral("Remarks")), QStringLiteral("WARD'S STOCK 100%"));
    EXPECT_EQ(h->money(QStringLiteral("TotalCost")), Currency::fromString(QStringLiteral("123.8125")));
    EXPECT_EQ(h->integer(QStringLiteral("TermsID")), 2);
    const db::Rows lines = db().rows(QStringLiteral("SELECT ItemID, PONumber, Quantity, UnitCost, Discount, NetAmount, OrderStatus "
                                                    "FROM tbInvPODetails ORDER BY ItemID"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].text(QStringLiteral("PONumber")), number);
    EXPECT_DOUBLE_EQ(lines[0].number(QStringLiteral("Quantity")), 3);
    EXPECT_DOUBLE_EQ(lines[0].number(QStringLiteral("Discount")), 12.5);
    EXPECT_EQ(lines[0].money(QStringLiteral("NetAmount")), Currency::fromString(QStringLiteral("32.8125")));
    EXPECT_EQ(lines[1].money(QStringLiteral("UnitCost")), Currency::fromString(QStringLiteral("45.5")));
    EXPECT_EQ(logged(QStringLiteral("Save Edited PO# = ") + number), 1);
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed[0].endsWith(QStringLiteral("PO.rpt"))) << printed[0].toStdString();
    EXPECT_FALSE(w->isVisible());
}

TEST_F(POEntryWindowTest, ClosingAnUnsavedOrderAsksFirst)
{
    // CLOSE and Esc used to drop a typed order without a word. Esc in a cell is CLOSE too, and
    // the question's default is Cancel: an Enter pressed by habit neither saves nor drops the order.
    enum class How { Close, Esc, EscInCell };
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
        exec(QStringLiteral("DELETE FROM tbInvPODetails"));
        exec(QStringLiteral("DELETE FROM tbInvPOHeader"));
        const auto w = openPO();
        if (c.typed) {
            chooseSupplier(*w, QStringLiteral("S01"));
            keyLine(*w, QStringLiteral("100"), QStringLiteral("3"));
        }
        if (c.answer) ui.answer(*c.answer);
        if (c.correct) ui.answer(*c.correct);
        switch (c.how) {
        case How::Close: w->cmdClose->click(); break;
        case How::Esc:
            w->txtRemarks->setFocus();
            QTest::keyClick(w->txtRemarks, Qt::Key_Escape);
            break;
        case How::EscInCell:
            type(*w, 1, POWindow::ColUnits, QStringLiteral("7"));
            ui.clear();
            QTest::keyClick(w->geList->editor(), Qt::Key_Escape);
            if (!c.closed) {
                EXPECT_EQ(cell(*w, 1, POWindow::ColUnits), QStringLiteral("7"));   // what was typed stays, as typed
            }
            break;
        }
        if (c.answer) {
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
        EXPECT_EQ(w->isVisible(), !c.closed);
        EXPECT_EQ(count(QStringLiteral("tbInvPOHeader")), c.orders);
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
    order(41, QStringLiteral("P"), {{"100", 2, 12.5, "P"}});
    const auto posted = openPO(41, QStringLiteral("P"));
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
    order(41, QStringLiteral("P"), {{"100", 2, 12.5, "P"}});
    site(QString());
    const auto typedNumbers = qScopeGuard([] { modInventory::isPOEntered = false; });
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
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (yes ? ", close box, Yes" : ", SAVE"));
            ui.clear();
            exec(QStringLiteral("DELETE FROM tbInvPODetails WHERE RecordNumber <> 41"));
            exec(QStringLiteral("DELETE FROM tbInvPOHeader WHERE RecordNumber <> 41"));
            modInventory::isPOEntered = c.box == Number;
            const auto w = openPO();
            chooseSupplier(*w, QStringLiteral("S01"));
            keyLine(*w, QStringLiteral("100"), QStringLiteral("3"));
            QLineEdit* box = c.box == Number ? w->txtPONumber : w->txtDiscount;
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, QLatin1String(c.typed));
            ASSERT_TRUE(box->hasFocus());
            ui.clear();
            // SAVE's own question (not reached when the box refuses), after "Save changes?"
            if (!c.said) ui.answer(ui::Answer::Yes);
            testsupport::saveFromTypedBox(ui, &*w, w->cmdProcess, yes);
            const QString others = QStringLiteral("RecordNumber <> 41");
            if (c.said) {
                EXPECT_TRUE(ui.texts().contains(QLatin1String(c.said))) << ui.texts().join(QStringLiteral(" / ")).toStdString();
                EXPECT_TRUE(w->isVisible()) << ui.texts().join(QStringLiteral(" / ")).toStdString();
                EXPECT_EQ(box->text(), QLatin1String(c.typed));
                EXPECT_EQ(w->focusWidget(), box);
                EXPECT_EQ(count(QStringLiteral("tbInvPOHeader"), others), 0);
                EXPECT_EQ(count(QStringLiteral("tbInvPODetails"), others), 0);
                ui.clear();
                ui.answer(ui::Answer::No);
                w->close();
                EXPECT_FALSE(w->isVisible());
            } else {
                EXPECT_TRUE(w->IsSaved()) << ui.texts().join(QStringLiteral(" / ")).toStdString();
                EXPECT_FALSE(w->isVisible()) << ui.texts().join(QStringLiteral(" / ")).toStdString();
                const auto h = db().row(QStringLiteral("SELECT Discount, TotalCost FROM tbInvPOHeader WHERE RecordNumber <> 41"));
                ASSERT_TRUE(h);
                EXPECT_DOUBLE_EQ(h->number(QStringLiteral("Discount")), 10);
                EXPECT_EQ(h->money(QStringLiteral("TotalCost")), Currency::fromString(QStringLiteral("33.75")));
            }
        }
    }
}

TEST_F(POEntryWindowTest, TheCodeTypedIsThePickersSearchAsInTheRequisition)
{
    const auto w = openPO();
    chooseSupplier(*w, QStringLiteral("S01"));
    ItemPicker picker(ui, QStringLiteral("100"));
    w->cmdAdd->click();
    const int row = w->geList->Row();
    ui::FlexGrid* g = w->geList->grid();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, g->visualRect(g->gridModel()->index(row - 1, POWindow::ColCode)).center());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("amox"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(picker.searches, QStringList{QStringLiteral("AMOX")});
    EXPECT_EQ(cell(*w, row, POWindow::ColCode), QStringLiteral("100"));
    EXPECT_EQ(cell(*w, row, POWindow::ColName), QStringLiteral("AMOXICILLIN 500MG CAPSULE"));
    // Back from the picker the grid's editor has the keys, on the cell after the code.
    backTo(*w);
    EXPECT_EQ(QApplication::focusWidget(), w->geList->editor());
    EXPECT_GT(w->geList->Col(), POWindow::ColCode);
}

TEST_F(POEntryWindowTest, NumbersPreviewedTypedOrDrawnAtTheSave)
{
    // The yearly site: the box previews the next number; the save draws it then, so a second
    // window that previewed the same number gets the next one.
    site(QStringLiteral("KWZT"));
    const int year = modInventory::gdteServerDate.date().year();
    const QString first = QStringLiteral("%1-00001").arg(year);
    auto a = openPO();
    auto b = openPO();
    EXPECT_EQ(a->txtPONumber->text(), first);
    EXPECT_EQ(b->txtPONumber->text(), first);
    for (POWindow* w : {a.get(), b.get()}) {
        w->activateWindow();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        chooseSupplier(*w, QStringLiteral("S01"));
        keyLine(*w, QStringLiteral("100"), QStringLiteral("1"));
        saveAnswering(*w);
        EXPECT_TRUE(w->IsSaved());
    }
    EXPECT_EQ(count(QStringLiteral("tbInvPOHeader"), QStringLiteral("PONumber = :n"), {{"n", first}}), 1);
    EXPECT_EQ(count(QStringLiteral("tbInvPOHeader"), QStringLiteral("PONumber = :n"), {{"n", QStringLiteral("%1-00002").arg(year)}}), 1);

    // Typed numbers: required, and checked again at the save.
    site(QString());
    modInventory::isPOEntered = true;
    auto c = openPO();
    EXPECT_TRUE(c->txtPONumber->text().isEmpty());
    chooseSupplier(*c, QStringLiteral("S01"));
    keyLine(*c, QStringLiteral("101"), QStringLiteral("2"));
    c->cmdProcess->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Please enter P.O. #"));
    c->txtPONumber->setText(first);
    saveAnswering(*c);
    EXPECT_EQ(ui.last().text, QStringLiteral("P.O. # is already used."));
    EXPECT_FALSE(c->IsSaved());
    c->txtPONumber->setText(QStringLiteral("HAND-7"));
    saveAnswering(*c);
    EXPECT_TRUE(c->IsSaved());
    EXPECT_EQ(count(QStringLiteral("tbInvPODetails"), QStringLiteral("PONumber = 'HAND-7' AND ItemID = '101'")), 1);
    modInventory::isPOEntered = false;
}

TEST_F(POEntryWindowTest, ANewOrderAtEachSite)
{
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
        for (QWidget* x : std::initializer_list<QWidget*>{w->lblAssign, w->cboPOLevel, w->cboReqLocation, w->txtOFNumber, w->fraTerms})
            EXPECT_EQ(x->isVisibleTo(w.get()), c.siteRows) << c.site << " " << x->objectName().toStdString();
        EXPECT_EQ(w->optManualPO[0]->isEnabled(), c.manualOffered) << c.site;
        EXPECT_EQ(w->txtAssign->text(), c.siteRows ? QStringLiteral("New") : QString()) << c.site;
        EXPECT_EQ(w->dpPO->maximumDate(), modInventory::gdteServerDate.date()) << c.site;   // no order dated ahead
        w->unload();
    }
}

TEST_F(POEntryWindowTest, TheProposalsOfTheLocationInWholePacks)
{
    exec(QStringLiteral("UPDATE tbInvent SET MinStockLevel = 250 WHERE ItemID = '100'"));   // 210 short, packs of 100
    exec(QStringLiteral("UPDATE tbInvent SET MinStockLevel = 20.5 WHERE ItemID = '103'"));  // 8.5 short, packs of 1
    const auto w = openPO();
    w->cmdGenerate->click();
    ASSERT_EQ(w->geList->Rows(), 3);
    EXPECT_EQ(cell(*w, 1, POWindow::ColCode), QStringLiteral("100"));
    EXPECT_EQ(cell(*w, 1, POWindow::ColUnits), QStringLiteral("3.00"));
    EXPECT_EQ(cell(*w, 1, POWindow::ColForOrder), QStringLiteral("300"));
    EXPECT_EQ(cell(*w, 1, POWindow::ColMinOrAvg), QStringLiteral("*"));
    EXPECT_EQ(cell(*w, 2, POWindow::ColCode), QStringLiteral("103"));
    EXPECT_EQ(cell(*w, 2, POWindow::ColUnits), QStringLiteral("9.00"));
    EXPECT_EQ(cell(*w, 2, POWindow::ColTotal), QStringLiteral("409.5000"));
    const QDate today = modInventory::gdteServerDate.date();
    EXPECT_EQ(cell(*w, 1, POWindow::ColStartDate), modInventory::SubtractMonths(QStringLiteral("m"), 7, modInventory::gdteServerDate)
                                                .toString(QStringLiteral("MM/dd/yyyy")));
    EXPECT_TRUE(cell(*w, 1, POWindow::ColEndDate).endsWith(QString::number(today.addMonths(-1).year())));
    // Listed lines count only when marked.
    EXPECT_TRUE(cell(*w, 1, POWindow::ColSelected).isEmpty());
    EXPECT_FALSE(w->CanSave());
    w->geList->setCurrentRow(2);
    w->geList->setCurrentCol(POWindow::ColMark);
    w->geList_Click();
    EXPECT_EQ(cell(*w, 2, POWindow::ColSelected), QStringLiteral("*"));
    EXPECT_EQ(w->TotalForColumnNet(), Currency::fromString(QStringLiteral("409.5")));
    // Listing again shows the list once, not twice.
    w->cmdGenerate->click();
    EXPECT_EQ(w->geList->Rows(), 3);
    EXPECT_TRUE(cell(*w, 2, POWindow::ColSelected).isEmpty());

    // Hiding the unmarked lines.
    w->geList->setCurrentRow(1);
    w->geList->setCurrentCol(POWindow::ColMark);
    w->geList_Click();
    w->chkHide->click();
    EXPECT_EQ(w->geList->RowHeight(2), 0);
    EXPECT_GT(w->geList->RowHeight(1), 0);

    // A marked proposal is saved; the unmarked one with its units is not.
    chooseSupplier(*w, QStringLiteral("S01"));
    saveAnswering(*w);
    EXPECT_TRUE(w->IsSaved());
    EXPECT_EQ(count(QStringLiteral("tbInvPODetails")), 1);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT Quantity FROM tbInvPODetails WHERE ItemID = '100'")).toDouble(), 3);
    EXPECT_EQ(value(QStringLiteral("SELECT MinimumOrAverage FROM tbInvPODetails")).toInt(), 1);
}

TEST_F(POEntryWindowTest, NoProposalsAtALocationWithEnough)
{
    const auto w = openPO();
    w->cmdGenerate->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("No items found."));
    EXPECT_EQ(w->geList->Rows(), 2);
}

TEST_F(POEntryWindowTest, TheSavesChecksInTheirOrder)
{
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
        ui.clear();
        if (c.asked) ui.answer(ui::Answer::Yes);
        w->cmdProcess->click();
        EXPECT_EQ(ui.last().text, c.refusal) << c.what;
        EXPECT_FALSE(w->IsSaved()) << c.what;
        EXPECT_TRUE(w->isVisible()) << c.what;
        EXPECT_EQ(count(QStringLiteral("tbInvPOHeader")), 0) << c.what;
        EXPECT_EQ(count(QStringLiteral("tbInvUserLog"), QStringLiteral("LogText LIKE 'Save Edited PO%'")), 0) << c.what;
        if (c.typed) ui.answer(ui::Answer::No);   // "Save changes?": the entries given up
        w->unload();
    }
}

// Where numbers are typed, an order needs one at every save, a saved one too; the yearly site
// that types none never asks.
TEST_F(POEntryWindowTest, WhereNumbersAreTypedEverySaveNeedsOne)
{
    modInventory::isPOEntered = true;
    {
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvPOLevel"), {{"ID", 1}, {"POLevel", "PO"}});
    }
    order(85, QStringLiteral("U"), {{"100", 2, 12.5}}, {{"PONumber", ""}, {"POLevelID", 1}});
    for (const char* site : {"", "Q7TX"}) {
        SCOPED_TRACE(site);
        modInventory::gstrClientName = QLatin1String(site);
        const bool q7tx = QLatin1String(site) == QLatin1String("Q7TX");
        const auto w = openPO(85);
        ui.clear();
        if (q7tx) ui.answer(ui::Answer::Yes);
        w->cmdProcess->click();
        EXPECT_EQ(w->IsSaved(), q7tx);
        if (!q7tx) {
            EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Please enter P.O. #")});
            EXPECT_EQ(ui.last().title, QStringLiteral("MESSAGE"));
            EXPECT_EQ(value(QStringLiteral("SELECT EditCount FROM tbInvPOHeader WHERE RecordNumber = 85")).toInt(), 0);
            w->unload();
        }
    }
}

// Lines another program stored under the number 'NEW' take the order's number once SAVE is
// answered, No included; lines that cannot take one are named by the order's record number.
TEST_F(POEntryWindowTest, SaveAnsweredNoStillNumbersTheOrdersLines)
{
    order(95, QStringLiteral("U"), {{"100", 2, 12.5}, {"101", 1, 1}});
    order(96, QStringLiteral("U"), {{"100", 2, 12.5}}, {{"PONumber", "NEW"}});
    {
        const auto seed = seeding();
        exec(QStringLiteral("UPDATE tbInvPODetails SET PONumber = 'NEW' WHERE ItemID = '100'"));
    }
    const auto w = openPO(95);
    ui.clear();
    saveAnswering(*w, ui::Answer::No);
    EXPECT_FALSE(w->IsSaved());
    EXPECT_EQ(count(QStringLiteral("tbInvPODetails"), QStringLiteral("RecordNumber = 95 AND PONumber = '95'")), 2);
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Are you sure the entries are correct?")});
    EXPECT_EQ(value(QStringLiteral("SELECT EditCount FROM tbInvPOHeader WHERE RecordNumber = 95")).toInt(), 0);
    w->unload();

    const auto other = openPO(96);
    ui.clear();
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
    type(*w, 1, POWindow::ColCode, QStringLiteral("100"));
    enter(*w);
    ASSERT_EQ(cell(*w, 1, POWindow::ColName), QStringLiteral("AMOXICILLIN 500MG CAPSULE"));
    w->geList->setCurrentCol(POWindow::ColCost);
    EXPECT_EQ(w->geList->Col(), POWindow::ColForOrder);
    type(*w, 1, POWindow::ColUnits, QStringLiteral("2"));
    leave(*w);
    w->geList->setCurrentRow(1);
    w->geList->setCurrentCol(POWindow::ColCost);
    EXPECT_EQ(w->geList->Col(), POWindow::ColCost);
    ui.answer(ui::Answer::No);
    w->unload();
}

TEST_F(POEntryWindowTest, DownOnAFilledLastLineOpensTheNextLineByHand)
{
    const auto w = openPO();
    chooseSupplier(*w, QStringLiteral("S01"));
    keyLine(*w, QStringLiteral("100"), QStringLiteral("2"));
    w->geList->setCurrentRow(1);
    w->geList->setCurrentCol(POWindow::ColUnits);
    w->geList->SetFocus();
    QTest::keyClick(w->geList->editor(), Qt::Key_Down);
    EXPECT_EQ(w->geList->Rows(), 3);
    EXPECT_EQ(cell(*w, 2, POWindow::ColMark), QStringLiteral("+"));
    EXPECT_EQ(w->geList->Row(), 2);
    // On the new, empty line the arrow adds nothing and opens no picker.
    QTest::keyClick(w->geList->editor(), Qt::Key_Down);
    EXPECT_EQ(w->geList->Rows(), 3);
    EXPECT_TRUE(ui.modalsShown().filter(QStringLiteral("frmListRIV")).isEmpty());
}

TEST_F(POEntryWindowTest, LineEntriesOutOfRangeAreRefusedAndUndone)
{
    const auto w = openPO();
    chooseSupplier(*w, QStringLiteral("S01"));
    keyLine(*w, QStringLiteral("100"), QStringLiteral("2"));
    struct Case {
        int col;
        const char* typed;
        QString refusal;
    } cases[] = {
        {POWindow::ColDisc, "120", QStringLiteral("Line 1: Disc(%) must be a number from 0 to 100.")},
        {POWindow::ColAddDiscount, "30", QStringLiteral("Line 1: Add Discount must be a number from 0 to 25.0000.")},
    };
    for (const Case& c : cases) {
        const QString before = cell(*w, 1, c.col);
        type(*w, 1, c.col, QLatin1String(c.typed));
        leave(*w);
        EXPECT_EQ(ui.last().text, c.refusal) << c.typed;
        EXPECT_EQ(cell(*w, 1, c.col), before) << c.typed;
        EXPECT_EQ(cell(*w, 1, POWindow::ColNet), QStringLiteral("25.0000")) << c.typed;
    }
    type(*w, 1, POWindow::ColAddDiscount, QStringLiteral("5"));
    leave(*w);
    EXPECT_EQ(cell(*w, 1, POWindow::ColNet), QStringLiteral("20.0000"));
    // Units and cost keep the net current.
    type(*w, 1, POWindow::ColUnits, QStringLiteral("4"));
    leave(*w);
    EXPECT_EQ(cell(*w, 1, POWindow::ColTotal), QStringLiteral("50.0000"));
    EXPECT_EQ(cell(*w, 1, POWindow::ColNet), QStringLiteral("45.0000"));
    // A line of an item already listed is refused and emptied.
    keyLine(*w, QStringLiteral("100"), QString());
    EXPECT_EQ(ui.texts().filter(QStringLiteral("Item is already in the list.")).size(), 1);
    EXPECT_TRUE(cell(*w, 2, POWindow::ColCode).isEmpty());
}

TEST_F(POEntryWindowTest, ASavedOrderLoadsInEachState)
{
    order(40, QStringLiteral("U"), {{"100", 2, 12.5}, {"101", 10, 1.25}},
          {{"Discount", 2.5}, {"isVat", 1}, {"bitAccredited", 1}, {"bitDelivered", 1}, {"FixedDiscount", 3}, {"Footer", "DELIVER AM"}});
    order(41, QStringLiteral("U"), {{"100", 2, 12.5}}, {{"isPosted", 1}});
    order(42, QStringLiteral("P"), {{"100", 2, 12.5, "P"}});
    order(43, QStringLiteral("B"), {{"100", 10, 12.5, "B", 4}, {"101", 5, 1.25, "P"}});
    order(49, QStringLiteral("X"), {{"100", 2, 12.5, "X"}});
    order(50, QStringLiteral("C"), {{"100", 2, 12.5, "C"}});
    order(51, QStringLiteral("K"), {{"100", 2, 12.5}});
    order(52, QStringLiteral("U"), {{"100", 2, 12.5}}, {{"EP", 1}});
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
        const auto w = openPO(c.record, QLatin1String(c.status), c.rePO);
        EXPECT_EQ(w->txtPONumber->text(), c.number) << c.record;
        EXPECT_EQ(w->geList->Rows() - 1, c.lines) << c.record;
        EXPECT_EQ(w->cmdProcess->isEnabled(), c.editable) << c.record;
        EXPECT_EQ(w->geList->isEnabled(), c.editable) << c.record;
        EXPECT_FALSE(w->cboLocation->isEnabled()) << c.record;
        EXPECT_EQ(w->lblSupplierName->text(), QStringLiteral("MEDISUPPLY INC.")) << c.record;
        EXPECT_EQ(cell(*w, 1, POWindow::ColSelected), QStringLiteral("*")) << c.record;
        EXPECT_EQ(w->cboPOType->currentIndex(), c.record == 52 ? 1 : 0) << c.record;   // an emergency purchase
        EXPECT_EQ(w->isEP(), c.record == 52) << c.record;
        w->unload();
    }
    const auto w = openPO(40);
    EXPECT_EQ(w->txtDiscount->text(), QStringLiteral("2.5"));
    EXPECT_TRUE(w->chkVAT->isChecked());
    EXPECT_TRUE(w->chkAccredited->isChecked());
    EXPECT_TRUE(w->chkDelivered->isChecked());
    EXPECT_EQ(w->txtAddDiscount->text(), QStringLiteral("3.0000"));
    EXPECT_EQ(w->txtFooter->toPlainText(), QStringLiteral("DELIVER AM"));
    EXPECT_EQ(w->txtReq->text(), QStringLiteral("EMP01"));
    EXPECT_EQ(cell(*w, 2, POWindow::ColNet), QStringLiteral("12.5000"));
    // Saved again unchanged: discount and flags kept, the count raised.
    saveAnswering(*w);
    EXPECT_TRUE(w->IsSaved());
    const auto h = db().row(QStringLiteral("SELECT * FROM tbInvPOHeader WHERE RecordNumber = 40"));
    EXPECT_DOUBLE_EQ(h->number(QStringLiteral("Discount")), 2.5);
    EXPECT_TRUE(h->flag(QStringLiteral("bitAccredited")));
    EXPECT_TRUE(h->flag(QStringLiteral("bitDelivered")));
    EXPECT_EQ(h->integer(QStringLiteral("EditCount")), 1);
    EXPECT_EQ(h->text(QStringLiteral("Footer")), QStringLiteral("DELIVER AM"));
    // The header's total: the nets (25 + 12.5) less 2.5% of them.
    EXPECT_EQ(h->money(QStringLiteral("TotalCost")), Currency::fromString(QStringLiteral("36.5625")));
    EXPECT_EQ(count(QStringLiteral("tbInvPODetails"), QStringLiteral("RecordNumber = 40 AND PONumber = '40'")), 2);
}

TEST_F(POEntryWindowTest, TheSecondOfTwoEditorsIsRefusedAndKeepsItsEntries)
{
    order(44, QStringLiteral("U"), {{"100", 2, 12.5}});
    const auto w = openPO(44);
    // Another workstation saves the order meanwhile.
    exec(QStringLiteral("UPDATE tbInvPOHeader SET EditCount = EditCount + 1 WHERE RecordNumber = 44"));
    const QStringList before = orderTables();
    type(*w, 1, POWindow::ColUnits, QStringLiteral("7"));
    leave(*w);
    saveAnswering(*w);
    EXPECT_EQ(ui.last().text, poentry::kChangedElsewhere);
    EXPECT_EQ(orderTables(), before);
    EXPECT_FALSE(w->IsSaved());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(cell(*w, 1, POWindow::ColUnits), QStringLiteral("7"));
    EXPECT_TRUE(printed.isEmpty());
}

TEST_F(POEntryWindowTest, ASaveFailingAtItsLastLineLeavesEveryTableAsItWas)
{
    // Two open lines of one order break this index: the second line's insert fails. The test
    // databases of PostgreSQL are kept for later test programs, which must not find it.
    testsupport::schemaWillChange();
    exec(QStringLiteral("CREATE UNIQUE INDEX ixTestOneOpenLine ON tbInvPODetails (RecordNumber, OrderStatus)"));
    const auto dropAtEnd = qScopeGuard([this] { exec(QStringLiteral("DROP INDEX ixTestOneOpenLine")); });
    order(45, QStringLiteral("U"), {{"100", 2, 12.5}, {"101", 1, 1.25, "X"}});
    for (int record : {0, 45}) {
        const auto w = openPO(record);
        if (record == 0) {
            chooseSupplier(*w, QStringLiteral("S01"));
            keyLine(*w, QStringLiteral("100"), QStringLiteral("3"));
            keyLine(*w, QStringLiteral("101"), QStringLiteral("4"));
        }
        const QStringList before = orderTables();
        saveAnswering(*w);
        EXPECT_EQ(ui.last().title, QStringLiteral("Application Error")) << record;
        EXPECT_TRUE(ui.last().text.contains(QStringLiteral("frmPODetails.cmdProcess_Click"))) << ui.last().text.toStdString();
        EXPECT_EQ(orderTables(), before) << record;
        EXPECT_EQ(db().transactionDepth(), 0);
        EXPECT_FALSE(w->IsSaved());
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->geList->Rows(), 3) << record;   // the entries stay for another try
        EXPECT_TRUE(printed.isEmpty());
        EXPECT_EQ(count(QStringLiteral("tbInvUserLog"), QStringLiteral("LogText LIKE 'Save Edited PO%'")), 0);
        if (record == 0) ui.answer(ui::Answer::No);   // "Save changes?" of the typed order: given up
        w->unload();
    }
}

TEST_F(POEntryWindowTest, LinesFromARequisitionThroughItsPicker)
{
    requisition(7, QStringLiteral("P"), QStringLiteral("1"), {{"100", 3, 12.5}, {"101", 20, 1.25}});
    {
        // The amoxicillin was delivered before: ADD ITEM leaves the line's last purchase alone.
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvRRHeader"), {{"RecordNumber", 70}, {"RRNumber", "RR-70"}, {"LocationID", "1"}, {"SupplierID", "S01"},
                                                    {"TransDate", "2024-05-02 10:00:00"}, {"SummaryCode", "PU"}, {"Status", "P"}});
        insertRow(QStringLiteral("tbInvRRDetails"), {{"RecordNumber", 70}, {"ItemID", "100"}, {"Quantity", 5}, {"ListCost", 11.2345}});
    }
    const auto real = ui::windows::take(QStringLiteral("frmListRIV"));
    ui::windows::add(QStringLiteral("frmListRIV"), [] { return static_cast<QWidget*>(new RequisitionPicker); });
    int shown = 0;
    double secondQuantity = 3;
    ui.onModal(QStringLiteral("frmListRIV"), [&](QDialog* d) {
        auto* p = static_cast<RequisitionPicker*>(d);
        ++shown;
        EXPECT_EQ(p->SupplierID, QStringLiteral("S01"));
        auto& list = modInventory::gcolForOrder;
        while (list.Count() > 0) list.Remove(list.Count());
        const QDateTime now = QDateTime::currentDateTime();
        list.Add(QStringLiteral("AMOXICILLIN"), QString(), QString(), QStringLiteral("100"), now, now, 100, 0, 0, 0, 0, 0, secondQuantity, 0, 0,
                 QString(), 7, QStringLiteral("100"), QString(), 12.5, 1);
        list.Add(QStringLiteral("PARACETAMOL"), QString(), QString(), QStringLiteral("101"), now, now, 10, 0, 0, 0, 0, 0, 2, 0, 0, QString(),
                 7, QStringLiteral("101"), QString(), 1.25, 2);
        p->RIVNumber = QStringLiteral("7");
        p->Recordnumber = 7;
        p->TheresEntry = true;
        return int(QDialog::Accepted);
    });
    const auto w = openPO();
    w->optManualPO[1]->click();
    ASSERT_TRUE(w->optManualPO[1]->isChecked());
    // With requisitions the supplier comes from those pending at the location.
    chooseSupplier(*w, QStringLiteral("S01"));
    EXPECT_EQ(w->lblSupplierName->text(), QStringLiteral("MEDISUPPLY INC."));
    w->cmdAdd->click();
    ASSERT_EQ(w->geList->Rows(), 3);
    EXPECT_EQ(cell(*w, 1, POWindow::ColRIV), QStringLiteral("7"));
    EXPECT_EQ(cell(*w, 1, POWindow::ColMark), QStringLiteral("+"));
    EXPECT_EQ(cell(*w, 1, POWindow::ColName), QStringLiteral("AMOXICILLIN 500MG CAPSULE"));
    EXPECT_EQ(cell(*w, 1, POWindow::ColNet), QStringLiteral("37.5000"));
    EXPECT_EQ(cell(*w, 1, POWindow::ColUnits), QStringLiteral("3"));   // a new line's units as handed over
    EXPECT_EQ(cell(*w, 1, POWindow::ColLastPurchase), QString());
    EXPECT_EQ(cell(*w, 2, POWindow::ColCode), QStringLiteral("101"));
    // Picked again: the line of the same item takes the new quantity, shown with two decimals, no
    // digit before the point below 1, and its net follows.
    for (const auto& [quantity, shownUnits, net] : {std::tuple{5.0, "5.00", "62.5000"}, std::tuple{0.5, ".50", "6.2500"}}) {
        secondQuantity = quantity;
        w->cmdAdd->click();
        EXPECT_EQ(w->geList->Rows(), 3);
        EXPECT_EQ(cell(*w, 1, POWindow::ColUnits), QLatin1String(shownUnits));
        EXPECT_EQ(cell(*w, 1, POWindow::ColNet), QLatin1String(net));
    }
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(cell(*w, 1, POWindow::ColLastPurchase), QString());
    secondQuantity = 5;
    w->cmdAdd->click();
    // The order is dated by the requisition's own date, a week back, not by today.
    EXPECT_EQ(w->txtRIV->text(), QStringLiteral("7"));
    EXPECT_EQ(w->dpRIV->date(), QDate::currentDate().addDays(-7));
    saveAnswering(*w);
    EXPECT_TRUE(w->IsSaved());
    EXPECT_EQ(count(QStringLiteral("tbInvPODetails"), QStringLiteral("RIVNumber = '7' AND RIVRecordNumber = 7")), 2);
    EXPECT_EQ(db().row(QStringLiteral("SELECT RIVDate FROM tbInvPOHeader"))->date(QStringLiteral("RIVDate")), QDate::currentDate().addDays(-7));
    ui::windows::take(QStringLiteral("frmListRIV"));
    if (real) ui::windows::add(QStringLiteral("frmListRIV"), real);
}

TEST_F(POEntryWindowTest, RequisitionLinesNotTakenFromThePicker)
{
    requisition(7, QStringLiteral("P"), QStringLiteral("1"), {{"100", 3, 12.5}, {"101", 20, 1.25}});
    const auto real = ui::windows::take(QStringLiteral("frmListRIV"));
    ui::windows::add(QStringLiteral("frmListRIV"), [] { return static_cast<QWidget*>(new RequisitionPicker); });
    struct Line {
        const char* item;
        int sequence;
    };
    std::vector<Line> picked;
    ui.onModal(QStringLiteral("frmListRIV"), [&](QDialog* d) {
        auto* p = static_cast<RequisitionPicker*>(d);
        auto& list = modInventory::gcolForOrder;
        while (list.Count() > 0) list.Remove(list.Count());
        const QDateTime now = QDateTime::currentDateTime();
        for (const Line& l : picked)
            list.Add(QString(), QString(), QString(), QLatin1String(l.item), now, now, 10, 0, 0, 0, 0, 0, 2, 0, 0, QString(), 7,
                     QLatin1String(l.item), QString(), 1.25, l.sequence);
        p->RIVNumber = QStringLiteral("7");
        p->Recordnumber = 7;
        p->TheresEntry = true;
        return int(QDialog::Accepted);
    });
    auto codes = [this](POWindow& w) {
        QStringList all;
        for (int r = 1; r < w.geList->Rows(); ++r)
            all << cell(w, r, POWindow::ColCode) + QLatin1Char('/') + cell(w, r, POWindow::ColSequence);
        return all;
    };

    // An item the location does not carry keeps its row only until the next line of the pick.
    {
        const auto w = openPO();
        w->optManualPO[1]->click();
        chooseSupplier(*w, QStringLiteral("S01"));
        picked = {{"999", 1}, {"101", 2}};
        ui.onModal(QStringLiteral("frmItemLookup"), [](QDialog*) { return int(QDialog::Rejected); });
        w->cmdAdd->click();
        EXPECT_EQ(codes(*w), QStringList{QStringLiteral("101/2")});
        EXPECT_EQ(cell(*w, 1, POWindow::ColName), QStringLiteral("PARACETAMOL 500MG TABLET"));
        ui.answer(ui::Answer::No);
        w->unload();
    }

    // Where a line is one requisition line, the item on one row and the requisition line on
    // another already stand for it; the item of another requisition line is a line of its own.
    site(QStringLiteral("WIXO"));
    const auto w = openPO();
    w->optManualPO[1]->click();
    ui.onModal(QStringLiteral("frmLookup"), [](QDialog*) {   // the site looks the supplier up by code
        gvarLookupResult = QStringLiteral("S01");
        return int(QDialog::Accepted);
    });
    chooseSupplier(*w, QStringLiteral("S01"));
    picked = {{"100", 1}, {"101", 2}};
    w->cmdAdd->click();
    ASSERT_EQ(codes(*w), (QStringList{"100/1", "101/2"}));
    ui.clear();
    picked = {{"100", 2}, {"101", 3}};
    w->cmdAdd->click();
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Item is already in the list.")});
    EXPECT_EQ(codes(*w), (QStringList{"100/1", "101/2", "101/3"}));
    ui.answer(ui::Answer::No);
    w->unload();
    ui::windows::take(QStringLiteral("frmListRIV"));
    if (real) ui::windows::add(QStringLiteral("frmListRIV"), real);
}

// The requisition column's button takes each chosen line into a new row of its own, refusing only
// a requisition line the order already holds; the lines already there stay as they were.
TEST_F(POEntryWindowTest, TheRequisitionColumnAddsEveryChosenLineInARowOfItsOwn)
{
    requisition(7, QStringLiteral("P"), QStringLiteral("1"), {{"100", 3, 12.5}, {"101", 20, 1.25}});
    const auto real = ui::windows::take(QStringLiteral("frmListRIV"));
    const auto restore = qScopeGuard([&] {
        ui::windows::take(QStringLiteral("frmListRIV"));
        if (real) ui::windows::add(QStringLiteral("frmListRIV"), real);
    });
    ui::windows::add(QStringLiteral("frmListRIV"), [] { return static_cast<QWidget*>(new RequisitionPicker); });
    struct Line {
        const char* item;
        double units;
        int sequence;
    };
    std::vector<Line> picked{{"100", 3, 1}, {"101", 20, 2}};
    QStringList openersLines;
    ui.onModal(QStringLiteral("frmListRIV"), [&](QDialog* d) {
        auto* p = static_cast<RequisitionPicker*>(d);
        auto& list = modInventory::gcolForOrder;
        openersLines.clear();
        for (const auto& e : list) openersLines << QStringLiteral("%1 x%2 of %3").arg(e->ItemID).arg(e->ForOrderQuantity).arg(e->Packing);
        while (list.Count() > 0) list.Remove(list.Count());
        const QDateTime now = QDateTime::currentDateTime();
        for (const Line& l : picked)
            list.Add(QString(), QString(), QString(), QLatin1String(l.item), now, now, 10, 0, 0, 0, 0, 0, l.units, 0, 0, QString(), 7,
                     QLatin1String(l.item), QString(), 1.25, l.sequence);
        p->RIVNumber = QStringLiteral("7");
        p->Recordnumber = 7;
        p->TheresEntry = true;
        return int(QDialog::Accepted);
    });
    const auto rows = [](POWindow& w) {
        QStringList all;
        for (int r = 1; r < w.geList->Rows(); ++r)
            all << QStringList{cell(w, r, POWindow::ColMark), cell(w, r, POWindow::ColCode), cell(w, r, POWindow::ColUnits),
                               cell(w, r, POWindow::ColSequence)}
                       .join(QLatin1Char('/'));
        return all;
    };
    const auto w = openPO();
    w->optManualPO[1]->click();
    chooseSupplier(*w, QStringLiteral("S01"));
    w->cmdAdd->click();
    ASSERT_EQ(rows(*w), (QStringList{"+/100/3/1", "+/101/20/2"}));

    // The same item from another requisition line, and a requisition line the order holds.
    picked = {{"101", 5, 2}, {"100", 4, 3}};
    w->geList->setCurrentRow(1);
    w->geList->setCurrentCol(POWindow::ColRIV);
    ui.clear();
    w->geList_CmdButtonClick();
    EXPECT_EQ(openersLines, (QStringList{"100 x3 of 10", "101 x20 of 10"}));
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Item is already in the list.")});
    EXPECT_EQ(rows(*w), (QStringList{"+/100/3/1", "+/101/20/2", "///", "+/100/4/3"}));
    EXPECT_EQ(cell(*w, 4, POWindow::ColName), QStringLiteral("AMOXICILLIN 500MG CAPSULE"));
    EXPECT_EQ(cell(*w, 4, POWindow::ColRIV), QStringLiteral("7"));
    EXPECT_EQ(cell(*w, 4, POWindow::ColTotal), QStringLiteral("5.0000"));   // 4 at the requisition's 1.25
    EXPECT_EQ(w->geList->Row(), 1);
    EXPECT_EQ(w->lblTotal->text(), QStringLiteral("33.7500"));
    ui.answer(ui::Answer::No);
    w->unload();
}

TEST_F(POEntryWindowTest, TheLoadEmptiesTheRegistersSearchAndGivesChangeSupplierToMastersAlone)
{
    frmPOHeader reg;
    ASSERT_TRUE(reg.load());
    reg.txtSearchPO->setText(QStringLiteral("1003"));
    QString searchWhileOpen = QStringLiteral("?");
    ui.onModal(QStringLiteral("frmPODetails"), [&](QDialog*) {
        searchWhileOpen = reg.txtSearchPO->text();
        return int(QDialog::Rejected);
    });
    reg.cmdOptions[0]->click();   // NEW
    EXPECT_EQ(searchWhileOpen, QString());

    // An emergency order too: the button is the item master right's.
    order(80, QStringLiteral("U"), {{"100", 2, 12.5}}, {{"EP", 1}});
    for (const bool master : {true, false}) {
        SCOPED_TRACE(master);
        modInventory::isMaster = master;
        const auto w = openPO(80);
        ASSERT_EQ(w->cboPOType->currentIndex(), 1);
        EXPECT_EQ(w->cmdChange->isVisible(), master);
        EXPECT_EQ(w->cmdChange->isEnabled(), master);
        w->unload();
    }
}

// The procurement of an order is shown by its entry; one no entry carries any more leaves the last
// entry shown, and the order keeps its own until another entry is chosen.
TEST_F(POEntryWindowTest, AProcurementNoLongerListedIsKeptUntilAnotherIsChosen)
{
    {
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvProcurement"), {{"ProcurementID", 3}, {"Procurement", "PUBLIC BIDDING"}});
        insertRow(QStringLiteral("tbInvProcurement"), {{"ProcurementID", 5}, {"Procurement", "SHOPPING"}});
    }
    struct Case {
        int stored;
        const char* shown;
        const char* chosen;   // nullptr: left as shown
        int saved;
    } cases[] = {{3, "PUBLIC BIDDING", nullptr, 3}, {7, "SHOPPING", nullptr, 7}, {7, "SHOPPING", "PUBLIC BIDDING", 3}, {0, "", nullptr, 0}};
    int record = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.stored).arg(QLatin1String(c.chosen ? c.chosen : "-")).toStdString());
        order(++record, QStringLiteral("U"), {{"100", 2, 12.5}}, {{"ProcurementID", c.stored}});
        const auto w = openPO(record);
        EXPECT_EQ(w->cboProcurement->currentText(), QLatin1String(c.shown));
        if (c.chosen) w->cboProcurement->setCurrentIndex(w->cboProcurement->findText(QLatin1String(c.chosen)));
        saveAnswering(*w);
        ASSERT_TRUE(w->IsSaved()) << ui.last().text.toStdString();
        EXPECT_EQ(value(QStringLiteral("SELECT ProcurementID FROM tbInvPOHeader WHERE RecordNumber = :r"), {{"r", record}}).toInt(), c.saved);
    }
}

TEST_F(POEntryWindowTest, CancellingASavedOrder)
{
    seedSwitch(QStringLiteral("64"), 1);
    order(46, QStringLiteral("U"), {{"100", 2, 12.5}, {"101", 1, 1, "P"}});
    auto w = openPO(46);
    ASSERT_TRUE(w->cmdCancel->isVisible());
    // Received meanwhile: refused.
    exec(QStringLiteral("UPDATE tbInvPOHeader SET OrderStatus = 'P' WHERE RecordNumber = 46"));
    ui.answer(ui::Answer::Yes);
    w->cmdCancel->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("This purchase order can no longer be cancelled."));
    EXPECT_TRUE(w->isVisible());
    w->unload();
    exec(QStringLiteral("UPDATE tbInvPOHeader SET OrderStatus = 'U' WHERE RecordNumber = 46"));
    w = openPO(46);
    ui.answer(ui::Answer::Yes);
    w->cmdCancel->click();
    EXPECT_TRUE(w->IsSaved());
    EXPECT_EQ(value(QStringLiteral("SELECT OrderStatus FROM tbInvPOHeader WHERE RecordNumber = 46")).toString(), QStringLiteral("C"));
    EXPECT_EQ(count(QStringLiteral("tbInvPODetails"), QStringLiteral("RecordNumber = 46 AND OrderStatus = 'C'")), 1);
    EXPECT_EQ(logged(QStringLiteral("Save Cancelled PO# = 46")), 1);

    // A new order: CANCEL PO drops it with the window, writing nothing, not even the log line.
    const QStringList before = orderTables();
    w = openPO();
    ASSERT_TRUE(w->cmdCancel->isVisible());
    keyLine(*w, QStringLiteral("100"), QStringLiteral("2"));
    ui.answer(ui::Answer::No);
    w->cmdCancel->click();
    EXPECT_TRUE(w->isVisible());
    ui.answer(ui::Answer::Yes);
    w->cmdCancel->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Are you sure you want to cancel PO?"));
    EXPECT_TRUE(w->IsSaved());
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(orderTables(), before);
    EXPECT_EQ(count(QStringLiteral("tbInvUserLog"), QStringLiteral("LogText LIKE 'Save Cancelled%'")), 1);
}

TEST_F(POEntryWindowTest, ProratingAFixedDiscountTwiceIsProratingItOnce)
{
    const auto w = openPO();
    chooseSupplier(*w, QStringLiteral("S01"));
    keyLine(*w, QStringLiteral("100"), QStringLiteral("1"));
    keyLine(*w, QStringLiteral("101"), QStringLiteral("1"));
    keyLine(*w, QStringLiteral("103"), QStringLiteral("1"));
    w->txtAddDiscount->setText(QStringLiteral("10"));
    for (int i = 0; i < 2; ++i) w->cmdProrate->click();
    EXPECT_EQ(ui.texts().count(QStringLiteral("Are you sure you want to continue?")), 2);
    // Shares by units, the last line taking the remainder.
    EXPECT_EQ(cell(*w, 1, POWindow::ColAddDiscount), QStringLiteral("3.3333"));
    EXPECT_EQ(cell(*w, 2, POWindow::ColAddDiscount), QStringLiteral("3.3333"));
    EXPECT_EQ(cell(*w, 3, POWindow::ColAddDiscount), QStringLiteral("3.3334"));
    EXPECT_EQ(cell(*w, 1, POWindow::ColNet), QStringLiteral("9.1667"));
    EXPECT_EQ(w->TotalForColumnNet(), Currency::fromString(QStringLiteral("49.25")));   // 59.25 - 10
    // A whole share shows in the prorate's pattern, followed by the point; it is kept whole.
    w->txtAddDiscount->setText(QStringLiteral("6"));
    w->cmdProrate->click();
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(cell(*w, r, POWindow::ColAddDiscount), QStringLiteral("2.")) << r;
    EXPECT_EQ(w->TotalForColumnNet(), Currency::fromString(QStringLiteral("53.25")));
}

TEST_F(POEntryWindowTest, AtZIRNOATypedDiscountShowsInTheDisplayFormatAndIsKeptWhole)
{
    modInventory::gstrClientName = QStringLiteral("ZIRNO");
    modInventory::IsRRDecimal = true;
    modInventory::RRDecimalPoint = 2;
    const auto w = openPO();
    chooseSupplier(*w, QStringLiteral("S01"));
    keyLine(*w, QStringLiteral("100"), QStringLiteral("4"));
    type(*w, 1, POWindow::ColDisc, QStringLiteral("12.345"));
    leave(*w);
    EXPECT_EQ(cell(*w, 1, POWindow::ColDisc), QStringLiteral("12.35"));
    saveAnswering(*w);
    ASSERT_TRUE(w->IsSaved()) << ui.last().text.toStdString();
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT Discount FROM tbInvPODetails")).toDouble(), 12.345);
}

TEST_F(POEntryWindowTest, FreeGoodsAreLookedUpTotalledAndSaved)
{
    order(48, QStringLiteral("U"), {{"100", 2, 12.5}});
    exec(QStringLiteral("UPDATE tbInvMaster SET AverageCost = 3.25 WHERE ItemID = '102'"));
    const auto w = openPO(48);
    w->tabOrder->setCurrentWidget(w->fraFreeGoods);
    auto typeFree = [&](int row, int col, const QString& text) {
        w->geFree->setRow(row);
        w->geFree->setCol(col);
        w->geFree->grid()->setFocus();
        w->geFree->ShowEntry();
        w->geFree->editor()->selectAll();
        QTest::keyClicks(w->geFree->editor(), text);
        QTest::keyClick(w->geFree->editor(), Qt::Key_Return);
        w->txtRemarks->setFocus();   // the clerk goes elsewhere: the next cell's editor closes
    };
    if (w->geFree->Rows() < 2) w->cmdAddFree->click();
    typeFree(1, POWindow::FreeCode, QStringLiteral("102"));
    EXPECT_EQ(w->geFree->GetText(1, POWindow::FreeDescription), QStringLiteral("GAUZE PAD 4X4"));
    EXPECT_EQ(w->geFree->GetText(1, POWindow::FreeUnitCost), QStringLiteral("3.25"));   // the average cost, as plain number text
    typeFree(1, POWindow::FreeQuantity, QStringLiteral("4.5"));
    EXPECT_EQ(w->lblFreeTotal->text(), QStringLiteral("Total: 14.6250"));
    // The same item twice is refused; the editor stays on the code.
    w->cmdAddFree->click();
    const int second = w->geFree->Rows() - 1;
    typeFree(second, POWindow::FreeCode, QStringLiteral("102"));
    EXPECT_EQ(ui.last().text, QStringLiteral("Item is already in the list."));
    EXPECT_TRUE(w->geFree->GetText(second, POWindow::FreeCode).isEmpty());
    w->geFree->editor()->clear();
    w->geFree->RemoveRow(second);
    saveAnswering(*w);
    EXPECT_TRUE(w->IsSaved());
    const auto f = db().row(QStringLiteral("SELECT * FROM tbInvPOFree WHERE PORecordNumber = 48"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->text(QStringLiteral("ItemID")), QStringLiteral("102"));
    EXPECT_DOUBLE_EQ(f->number(QStringLiteral("Quantity")), 4.5);
    EXPECT_EQ(f->money(QStringLiteral("Amount")), Currency::fromString(QStringLiteral("14.625")));
    EXPECT_EQ(f->text(QStringLiteral("PONumber")), QStringLiteral("48"));
    // Opened again, the free goods show their figures as stored, the total as well.
    const auto again = openPO(48);
    ASSERT_GE(again->geFree->Rows(), 2);
    EXPECT_EQ(again->geFree->GetText(1, POWindow::FreeQuantity), QStringLiteral("4.5"));
    EXPECT_EQ(again->geFree->GetText(1, POWindow::FreeTotal), QStringLiteral("14.625"));
    EXPECT_EQ(again->lblFreeTotal->text(), QStringLiteral("Total: 14.6250"));
    // Another item in the line: its cost, and the line's total and the label with it.
    exec(QStringLiteral("UPDATE tbInvMaster SET AverageCost = 2 WHERE ItemID = '103'"));
    again->tabOrder->setCurrentWidget(again->fraFreeGoods);
    again->geFree->setRow(1);
    again->geFree->setCol(POWindow::FreeCode);
    again->geFree->grid()->setFocus();
    again->geFree->ShowEntry();
    again->geFree->editor()->selectAll();
    QTest::keyClicks(again->geFree->editor(), QStringLiteral("103"));
    QTest::keyClick(again->geFree->editor(), Qt::Key_Return);
    EXPECT_EQ(again->geFree->GetText(1, POWindow::FreeUnitCost), QStringLiteral("2"));
    EXPECT_EQ(again->geFree->GetText(1, POWindow::FreeTotal), QStringLiteral("9.0000"));
    EXPECT_EQ(again->lblFreeTotal->text(), QStringLiteral("Total: 9.0000"));
    ui.answer(ui::Answer::No);
    again->unload();
}

TEST_F(POEntryWindowTest, TheSignatoriesOfAnOrder)
{
    order(47, QStringLiteral("U"), {{"100", 2, 12.5}}, {{"PreparedBy", "EMP01"}, {"CheckedBy", "SUPV01"}});
    auto w = std::make_unique<frmApproved>();
    w->setRecordnumber(47);
    ASSERT_TRUE(w->load());
    EXPECT_EQ(w->txtByID[0]->text(), QStringLiteral("EMP01"));
    EXPECT_EQ(w->lblBy[0]->text(), QStringLiteral("Juan Cruz"));
    EXPECT_EQ(w->txtByID[2]->text(), QStringLiteral("SUPV01"));
    // An ID not on file writes nothing.
    w->txtByID[3]->setText(QStringLiteral("NOBODY"));
    w->cmdOK->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Employee not found!"));
    EXPECT_EQ(value(QStringLiteral("SELECT ApprovedBy FROM tbInvPOHeader WHERE RecordNumber = 47")).toString(), QString());
    // On file, and an emptied box clears its signatory.
    w->txtByID[3]->setText(QStringLiteral("SUPV01"));
    w->txtByID[0]->clear();
    w->cmdOK->click();
    const auto h = db().row(QStringLiteral("SELECT PreparedBy, CheckedBy, ApprovedBy FROM tbInvPOHeader WHERE RecordNumber = 47"));
    EXPECT_TRUE(h->text(QStringLiteral("PreparedBy")).isEmpty());
    EXPECT_EQ(h->text(QStringLiteral("CheckedBy")), QStringLiteral("SUPV01"));
    EXPECT_EQ(h->text(QStringLiteral("ApprovedBy")), QStringLiteral("SUPV01"));
}

// Enter in a signatory's ID box looks the employee up and moves on: to the next slot, from the
// last one to OK; typed letters are not changed.
TEST_F(POEntryWindowTest, EnterInASignatorysBoxLooksItUpAndMovesOn)
{
    order(48, QStringLiteral("U"), {{"100", 2, 12.5}}, {{"PreparedBy", "SUPV01"}});
    auto w = std::make_unique<frmApproved>();
    w->setRecordnumber(48);
    ASSERT_TRUE(w->load());
    w->show();
    QApplication::setActiveWindow(w.get());
    for (int slot : {1, 4}) {
        SCOPED_TRACE(slot);
        w->txtByID[slot]->setFocus();
        w->txtByID[slot]->setText(QStringLiteral("EMP01"));
        QTest::keyClick(w->txtByID[slot], Qt::Key_Return);
        EXPECT_EQ(w->lblBy[slot]->text(), QStringLiteral("Juan Cruz"));
        EXPECT_EQ(QApplication::focusWidget(), slot < 4 ? static_cast<QWidget*>(w->txtByID[slot + 1]) : static_cast<QWidget*>(w->cmdOK));
    }
    // Those are the dialog's only keys: letters stay as they are typed.
    w->txtByID[2]->setFocus();
    w->txtByID[2]->clear();
    QTest::keyClicks(w->txtByID[2], QStringLiteral("emp01"));
    EXPECT_EQ(w->txtByID[2]->text(), QStringLiteral("emp01"));
}

// The window loads before it is shown: the approver is loaded and saved by the site and the
// switch, and where the order shows no approver an edit keeps the one the signatories wrote.
TEST_F(POEntryWindowTest, AnEditKeepsTheOrdersApprover)
{
    struct Case {
        const char* site;
        bool switch122;
        const char* stored;
    };
    const Case cases[] = {{"TRUK", false, "DR. B"}, {"ZIRNO", false, "DR. B"}, {"KWZT", true, "DR. B"}, {"KWZT", false, "SUPV01"}};
    int record = 70;
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1, switch 122 %2").arg(QLatin1String(c.site)).arg(c.switch122).toStdString());
        {
            const auto seed = seeding();
            exec(QStringLiteral("DELETE FROM tbInvApprovedBy"));
            exec(QStringLiteral("DELETE FROM tbInvSwitch WHERE IDKey = '122'"));
            for (const char* name : {"DR. A", "DR. B"}) insertRow(QStringLiteral("tbInvApprovedBy"), {{"Name", name}});
        }
        if (c.switch122) seedSwitch(QStringLiteral("122"), 1);
        modInventory::gstrClientName = QLatin1String(c.site);
        ++record;
        order(record, QStringLiteral("U"), {{"100", 2, 12.5}}, {{"ApprovedBy", c.stored}});
        const auto w = openPO(record);
        w->txtRemarks->setText(QStringLiteral("EDITED"));
        saveAnswering(*w);
        ASSERT_TRUE(w->IsSaved());
        const auto h = db().row(QStringLiteral("SELECT Remarks, ApprovedBy FROM tbInvPOHeader WHERE RecordNumber = :r"), {{"r", record}});
        EXPECT_EQ(h->text(QStringLiteral("Remarks")), QStringLiteral("EDITED"));
        EXPECT_EQ(h->text(QStringLiteral("ApprovedBy")), QLatin1String(c.stored));
    }
    // Another approver chosen is saved.
    modInventory::gstrClientName = QStringLiteral("TRUK");
    const auto w = openPO(71);
    EXPECT_EQ(w->cboApprovedBy->currentText(), QStringLiteral("DR. B"));
    w->cboApprovedBy->setText(QStringLiteral("DR. A"));
    saveAnswering(*w);
    ASSERT_TRUE(w->IsSaved());
    EXPECT_EQ(value(QStringLiteral("SELECT ApprovedBy FROM tbInvPOHeader WHERE RecordNumber = 71")).toString(), QStringLiteral("DR. A"));
}

// Every column of a stored order holds a value of its own, amounts and quantities with the most
// decimals their columns keep; the remarks changed and saved, at each site's layout, every other
// column is stored as it was (the lines are written anew, so their sequence numbers are new).
// Received quantities, back orders and re-PO ties stay empty: an order with any is open no more.
TEST_F(POEntryWindowTest, AnEditWritesBackEveryColumnItDidNotChange)
{
    {
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvProcurement"), {{"ProcurementID", 3}, {"Procurement", "PUBLIC BIDDING"}});
        insertRow(QStringLiteral("tbinvProcurementMethods"), {{"ID", 3}, {"Method", "SHOPPING"}, {"isActive", 1}});
        insertRow(QStringLiteral("tbInvCurrency"), {{"CurrencyID", 2}, {"Currency", "USD"}, {"ValueInPeso", 56.5}});
        for (int level : {1, 2}) insertRow(QStringLiteral("tbInvPOLevel"), {{"ID", level}, {"POLevel", QStringLiteral("LEVEL %1").arg(level)}});
        insertRow(QStringLiteral("tbInvApprovedBy"), {{"Name", "DR. B"}});
    }
    // The stored amounts are those the order's own arithmetic gives.
    const double units = 2.005, disc = 10;
    const Currency cost = Currency::fromString(QStringLiteral("9.1234")), add = Currency::fromString(QStringLiteral("0.5"));
    const Currency total = *poentry::lineTotal(units, cost);
    const Currency net = poentry::lineNet(total, disc, add);
    const double headerDiscount = 2.5;
    const auto day = [](int m, int d) { return QDateTime(QDate(2026, m, d), QTime(0, 0)); };
    const QVariantMap header{{"OrderDate", day(11, 3)}, {"isPrinted", 1}, {"isVat", 1}, {"POLevelID", 2}, {"RIVNumber", "R-5"},
                             {"RIVDate", day(11, 2)}, {"TotalCost", poentry::lessHeaderDiscount(net, headerDiscount).toString(4)},
                             {"Footer", "DELIVER TO DOCK 2"}, {"bitAccredited", 1}, {"bitDelivered", 1}, {"ProcurementID", 3},
                             {"CurrencyID", 2}, {"Discount", headerDiscount}, {"FixedDiscount", "1.2345"}, {"EP", 1},
                             {"InvoiceNumber", "INV-9"}, {"EmployeeID", "EMP01"}, {"UserID", "TESTER"}, {"CancelDate", day(12, 31)},
                             {"CancelledBy", "SUPV01"}, {"killUserID", "SUPV01"}, {"PreparedBy", "EMP01"}, {"RequestedBy", "EMP01"},
                             {"CheckedBy", "SUPV01"}, {"ApprovedBy", "DR. B"}, {"RecommendedBy", "SUPV01"}, {"DeliveryTerm", "30 DAYS"},
                             {"paymentterm", "COD"}, {"ReqLocID", "19"}, {"OFNumber", "OF-1"}, {"assignnum", "A-7"},
                             {"assigndate", day(11, 4)}};
    const QVariantMap line{{"OrigItemID", "103"}, {"Quantity", units}, {"Packing", 100}, {"UnitOfMeasureID", 2}, {"UnitCost", cost.toString(4)},
                           {"TotalCost", total.toString(4)}, {"Discount", disc}, {"AddDiscount", add.toString(4)}, {"NetAmount", net.toString(4)},
                           {"WithVAT", "Y"}, {"Free", 1.5}, {"DownTime", 2.25}, {"MinStock", 0.000001}, {"AvgCons", 4.125}, {"OnHand", 40.5},
                           {"StartDate", "11/01/2026"}, {"EndDate", "11/30/2026"}, {"MinimumOrAverage", 1}, {"RIVNumber", "R-5"},
                           {"RIVRecordNumber", 5}, {"GLCode", "GL-7"}, {"ForOrderQty", 3.5},
                           {"POItemDesc", "AMOXICILLIN 500MG CAP, BLISTER"}, {"RONumber", "RO-1"}};
    int record = 90;
    const auto rows = [this, &record](const QString& sql) {
        QStringList out;
        for (const db::Row& r : db().rows(sql, {{QStringLiteral("r"), record}}))
            for (int c = 0; c < r.count(); ++c) {
                const QString name = r.name(c).toLower();
                if (name == "remarks" || name == "editcount" || name == "sequencenumber") continue;
                out << name + QLatin1Char('=') + r.text(r.name(c));
            }
        return out;
    };
    for (const char* site : {"", "TRUK", "Q7TX"}) {
        SCOPED_TRACE(site);
        modInventory::gstrClientName = QLatin1String(site);
        ++record;
        order(record, QStringLiteral("U"), {}, header);
        {
            const auto seed = seeding();
            QVariantMap l{{"RecordNumber", record}, {"PONumber", QString::number(record)}, {"ItemID", "100"}, {"LocationID", "1"},
                          {"OrderStatus", "U"}, {"BackOrder", 0}, {"QuantityRecv", 0}};
            l.insert(line);
            insertRow(QStringLiteral("tbInvPODetails"), l);
            insertRow(QStringLiteral("tbInvPOFree"),
                      {{"PORecordNumber", record}, {"ItemID", "102"}, {"Quantity", 2.005}, {"PONumber", QString::number(record)}, {"Amount", "9.1234"}});
        }
        const QString headerSql = QStringLiteral("SELECT * FROM tbInvPOHeader WHERE RecordNumber = :r");
        const QString linesSql = QStringLiteral("SELECT * FROM tbInvPODetails WHERE RecordNumber = :r");
        const QString freeSql = QStringLiteral("SELECT * FROM tbInvPOFree WHERE PORecordNumber = :r");
        const QStringList before = rows(headerSql) + rows(linesSql) + rows(freeSql);
        const auto w = openPO(record);
        w->txtRemarks->setText(QStringLiteral("EDITED"));
        saveAnswering(*w);
        ASSERT_TRUE(w->IsSaved()) << ui.last().text.toStdString();
        EXPECT_EQ(value(QStringLiteral("SELECT Remarks FROM tbInvPOHeader WHERE RecordNumber = :r"), {{QStringLiteral("r"), record}}).toString(),
                  QStringLiteral("EDITED"));
        const QStringList after = rows(headerSql) + rows(linesSql) + rows(freeSql);
        ASSERT_EQ(after.size(), before.size());
        for (int i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], before[i]);
    }
}

// A line keyed in, saved and reopened at each site's layout, its figures with more decimals than
// the cells show: stored as typed, shown again, and saved again unchanged.
TEST_F(POEntryWindowTest, ALineKeyedInSavedAndReopenedKeepsItsFigures)
{
    modInventory::IsRRDecimal = true;
    modInventory::RRDecimalPoint = 2;
    {
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvPOLevel"), {{"ID", 1}, {"POLevel", "PO"}});
    }
    const Currency cost = Currency::fromString(QStringLiteral("9.1234")), add = Currency::fromString(QStringLiteral("0.0049"));
    const Currency total = *poentry::lineTotal(2.125, cost);
    const Currency net = poentry::lineNet(total, 12.5, add);
    const auto stored = [this](int record) {
        QStringList out;
        for (const char* sql : {"SELECT * FROM tbInvPOHeader WHERE RecordNumber = :r", "SELECT * FROM tbInvPODetails WHERE RecordNumber = :r"})
            for (const db::Row& r : db().rows(QLatin1String(sql), {{QStringLiteral("r"), record}}))
                for (int c = 0; c < r.count(); ++c) {
                    const QString name = r.name(c).toLower();
                    if (name == "remarks" || name == "editcount" || name == "sequencenumber") continue;
                    out << name + QLatin1Char('=') + r.text(r.name(c));
                }
        return out;
    };
    for (const char* site : {"", "ZIRNO", "KWZT", "Q7TX"}) {
        SCOPED_TRACE(site);
        modInventory::gstrClientName = QLatin1String(site);
        int record = 0;
        {
            const auto w = openPO();
            w->optManualPO[0]->click();
            chooseSupplier(*w, QStringLiteral("S01"));
            if (QLatin1String(site) == QLatin1String("Q7TX")) w->cboPOLevel->setCurrentIndex(w->cboPOLevel->findText(QStringLiteral("PO")));
            keyLine(*w, QStringLiteral("100"), QStringLiteral("2.125"));
            for (const auto& [col, text] : {std::pair{int(POWindow::ColCost), "9.1234"}, std::pair{int(POWindow::ColDisc), "12.5"},
                                            std::pair{int(POWindow::ColAddDiscount), "0.0049"}}) {
                type(*w, 1, col, QLatin1String(text));
                leave(*w);
            }
            EXPECT_EQ(cell(*w, 1, POWindow::ColTotal), QStringLiteral("19.39"));
            EXPECT_EQ(w->lblNet->text(), poentry::DoubleDisplayFormat(net));
            saveAnswering(*w);
            ASSERT_TRUE(w->IsSaved()) << ui.last().text.toStdString();
            record = value(QStringLiteral("SELECT MAX(RecordNumber) FROM tbInvPOHeader")).toInt();
        }
        const auto l = db().row(QStringLiteral("SELECT * FROM tbInvPODetails WHERE RecordNumber = :r"), {{"r", record}});
        ASSERT_TRUE(l);
        EXPECT_DOUBLE_EQ(l->number(QStringLiteral("Quantity")), 2.125);
        EXPECT_EQ(l->money(QStringLiteral("UnitCost")), cost);
        EXPECT_EQ(l->money(QStringLiteral("TotalCost")), total);
        EXPECT_DOUBLE_EQ(l->number(QStringLiteral("Discount")), 12.5);
        EXPECT_EQ(l->money(QStringLiteral("AddDiscount")), add);
        EXPECT_EQ(l->money(QStringLiteral("NetAmount")), net);
        EXPECT_EQ(db().row(QStringLiteral("SELECT TotalCost FROM tbInvPOHeader WHERE RecordNumber = :r"), {{"r", record}})->money(QStringLiteral("TotalCost")), net);

        const QStringList before = stored(record);
        const auto w = openPO(record);
        EXPECT_EQ(cell(*w, 1, POWindow::ColUnits), QStringLiteral("2.13"));
        EXPECT_EQ(cell(*w, 1, POWindow::ColCost), QStringLiteral("9.12"));
        EXPECT_EQ(cell(*w, 1, POWindow::ColNet), poentry::DoubleDisplayFormat(net));
        w->txtRemarks->setText(QStringLiteral("EDITED"));
        saveAnswering(*w);
        ASSERT_TRUE(w->IsSaved()) << ui.last().text.toStdString();
        const QStringList after = stored(record);
        ASSERT_EQ(after.size(), before.size());
        for (int i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], before[i]);
    }
}

// An order whose terms, currency or (Q7TX) mode of procurement its lists no longer offer shows
// none, and an edit of something else keeps them.
TEST_F(POEntryWindowTest, AnEditKeepsTheCodesItsListsNoLongerOffer)
{
    {
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvTerms"), {{"TermsID", 9}, {"Terms", "90 DAYS"}, {"Status", "I"}});
        insertRow(QStringLiteral("tbinvProcurementMethods"), {{"ID", 8}, {"Method", "NEGOTIATED"}, {"isActive", 0}});
        insertRow(QStringLiteral("tbInvPOLevel"), {{"ID", 1}, {"POLevel", "PO"}});
    }
    int record = 110;
    for (const char* site : {"", "Q7TX"}) {
        SCOPED_TRACE(site);
        modInventory::gstrClientName = QLatin1String(site);
        order(++record, QStringLiteral("U"), {{"100", 2, 12.5}},
              {{"TermsID", 9}, {"CurrencyID", 7}, {"ProcurementID", 8}, {"POLevelID", 1}});
        const auto w = openPO(record);
        EXPECT_EQ(w->cboTerms->currentText(), QString());
        EXPECT_EQ(w->cboCurrency->currentText(), QString());
        w->txtRemarks->setText(QStringLiteral("EDITED"));
        saveAnswering(*w);
        ASSERT_TRUE(w->IsSaved()) << ui.last().text.toStdString();
        const auto h = db().row(QStringLiteral("SELECT TermsID, CurrencyID, ProcurementID FROM tbInvPOHeader WHERE RecordNumber = :r"), {{"r", record}});
        EXPECT_EQ(h->integer(QStringLiteral("TermsID")), 9);
        EXPECT_EQ(h->integer(QStringLiteral("CurrencyID")), 7);
        EXPECT_EQ(h->integer(QStringLiteral("ProcurementID")), 8);
    }
    // Chosen anew, the list's own is saved.
    const auto w = openPO(record);
    w->cboTerms->setCurrentIndex(w->cboTerms->findText(QStringLiteral("30 DAYS")));
    saveAnswering(*w);
    ASSERT_TRUE(w->IsSaved()) << ui.last().text.toStdString();
    EXPECT_EQ(value(QStringLiteral("SELECT TermsID FROM tbInvPOHeader WHERE RecordNumber = :r"), {{"r", record}}).toInt(), 2);
}

TEST(POMoneyTest, AmountsAndTheirDisplay)
{
    struct Case {
        const char* total;
        double disc;
        const char* add;
        const char* net;
    } nets[] = {{"100", 0, "0", "100"}, {"100", 12.5, "0", "87.5"}, {"33.3333", 33.3333, "1", "21.2222"}, {"0.0001", 50, "0", "0.0001"}};
    for (const Case& c : nets)
        EXPECT_EQ(poentry::lineNet(Currency::fromString(QLatin1String(c.total)), c.disc, Currency::fromString(QLatin1String(c.add))),
                  Currency::fromString(QLatin1String(c.net)))
            << c.total << " " << c.disc;
    // Halves away from zero, decided on the decimal value.
    EXPECT_EQ(poentry::formatFixed(2.675, 2), QStringLiteral("2.68"));
    EXPECT_EQ(poentry::formatFixed(-2.5, 0), QStringLiteral("-3"));
    EXPECT_EQ(poentry::formatFixed(Currency::fromString(QStringLiteral("0.125")), 2), QStringLiteral("0.13"));
    EXPECT_FALSE(poentry::lineTotal(1e12, Currency::fromString(QStringLiteral("1000000"))));
    const auto shares = poentry::prorate(Currency::fromString(QStringLiteral("10")), {1, 0, 2});
    ASSERT_TRUE(shares);
    EXPECT_EQ((*shares)[0], Currency::fromString(QStringLiteral("3.3333")));
    EXPECT_EQ((*shares)[1], Currency());
    EXPECT_EQ((*shares)[2], Currency::fromString(QStringLiteral("6.6667")));
    EXPECT_FALSE(poentry::prorate(Currency::fromString(QStringLiteral("10")), {0, 0}));
}

} // namespace

TEST_F(POEntryWindowTest, AmountsLoadedAndTypedReadAlike)
{
    order(60, QStringLiteral("U"), {{"100", 2, 2612}});
    const auto w = openPO(60);
    ASSERT_EQ(w->geList->Rows(), 2);
    keyLine(*w, QStringLiteral("101"), QStringLiteral("2"));
    ASSERT_EQ(w->geList->Rows(), 3);
    // The clerk types each amount as it comes to mind; the cell shows it as typed, and the loaded
    // line shows its figures in the column's format. Both read alike: the same totals.
    const struct {
        int col;
        const char* typed;
    } typed[] = {{POWindow::ColCost, "2612"}, {POWindow::ColDisc, "10"}, {POWindow::ColAddDiscount, "1.5"}};
    for (const auto& t : typed) {
        type(*w, 2, t.col, QLatin1String(t.typed));
        leave(*w);
        EXPECT_EQ(cell(*w, 2, t.col), QLatin1String(t.typed)) << t.col;
    }
    EXPECT_EQ(cell(*w, 2, POWindow::ColUnits), QStringLiteral("2"));
    EXPECT_EQ(cell(*w, 1, POWindow::ColUnits), QStringLiteral("2.00"));
    EXPECT_EQ(cell(*w, 1, POWindow::ColCost), QStringLiteral("2612.0000"));
    EXPECT_EQ(cell(*w, 1, POWindow::ColDisc), QStringLiteral("0.0000"));
    EXPECT_EQ(cell(*w, 1, POWindow::ColAddDiscount), QStringLiteral("0.0000"));
    EXPECT_EQ(cell(*w, 2, POWindow::ColTotal), cell(*w, 1, POWindow::ColTotal));
    EXPECT_EQ(cell(*w, 2, POWindow::ColTotal), QStringLiteral("5224.0000"));
    // The editor passing over a loaded figure leaves it, and its format, as it was.
    for (int col : {int(POWindow::ColUnits), int(POWindow::ColCost), int(POWindow::ColDisc), int(POWindow::ColAddDiscount)}) {
        w->geList->setCurrentRow(1);
        w->geList->setCurrentCol(col);
        w->geList->SetFocus();
        leave(*w);
    }
    EXPECT_EQ(cell(*w, 1, POWindow::ColUnits), QStringLiteral("2.00"));
    EXPECT_EQ(cell(*w, 1, POWindow::ColCost), QStringLiteral("2612.0000"));
    EXPECT_EQ(cell(*w, 1, POWindow::ColDisc), QStringLiteral("0.0000"));
    EXPECT_EQ(cell(*w, 1, POWindow::ColAddDiscount), QStringLiteral("0.0000"));
    EXPECT_EQ(cell(*w, 2, POWindow::ColNet), QStringLiteral("4700.1000"));   // 5224 less 10% less 1.50
    // Saved as typed.
    saveAnswering(*w);
    ASSERT_TRUE(w->IsSaved());
    const auto l = db().row(QStringLiteral("SELECT UnitCost, Discount, NetAmount FROM tbInvPODetails WHERE RecordNumber = 60 AND ItemID = '101'"));
    ASSERT_TRUE(l);
    EXPECT_EQ(l->money(QStringLiteral("UnitCost")), Currency::fromString(QStringLiteral("2612")));
    EXPECT_DOUBLE_EQ(l->number(QStringLiteral("Discount")), 10);
    EXPECT_EQ(l->money(QStringLiteral("NetAmount")), Currency::fromString(QStringLiteral("4700.1")));
}

TEST_F(POEntryWindowTest, FiguresShownInTwoDecimalsAreSavedAsTypedOrLoaded)
{
    // The hospital shows receiving money in two decimals; the order keeps four.
    modInventory::IsRRDecimal = true;
    modInventory::RRDecimalPoint = 2;
    order(62, QStringLiteral("U"), {{"100", 2, 2.0049}}, {{"FixedDiscount", 1.2345}});
    const auto w = openPO(62);
    ASSERT_EQ(w->geList->Rows(), 2);
    EXPECT_EQ(cell(*w, 1, POWindow::ColCost), QStringLiteral("2.00"));
    EXPECT_EQ(w->txtAddDiscount->text(), QStringLiteral("1.23"));
    keyLine(*w, QStringLiteral("101"), QStringLiteral("3"));
    ASSERT_EQ(w->geList->Rows(), 3);
    type(*w, 2, POWindow::ColCost, QStringLiteral("2.005"));
    leave(*w);
    EXPECT_EQ(cell(*w, 2, POWindow::ColCost), QStringLiteral("2.005"));   // as typed
    EXPECT_EQ(cell(*w, 2, POWindow::ColTotal), QStringLiteral("6.02"));   // 6.015
    // The editor passing over a loaded cost takes it whole and gives it back whole.
    w->geList->setCurrentRow(1);
    w->geList->setCurrentCol(POWindow::ColCost);
    w->geList->SetFocus();
    EXPECT_EQ(w->geList->editor()->text(), QStringLiteral("2.0049"));
    leave(*w);
    EXPECT_EQ(cell(*w, 1, POWindow::ColCost), QStringLiteral("2.00"));
    saveAnswering(*w);
    ASSERT_TRUE(w->IsSaved());
    const db::Rows lines = db().rows(QStringLiteral("SELECT ItemID, UnitCost, NetAmount FROM tbInvPODetails WHERE RecordNumber = 62 ORDER BY ItemID"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].money(QStringLiteral("UnitCost")), Currency::fromString(QStringLiteral("2.0049")));
    EXPECT_EQ(lines[1].money(QStringLiteral("UnitCost")), Currency::fromString(QStringLiteral("2.005")));
    EXPECT_EQ(lines[1].money(QStringLiteral("NetAmount")), Currency::fromString(QStringLiteral("6.015")));
    EXPECT_EQ(db().row(QStringLiteral("SELECT FixedDiscount FROM tbInvPOHeader WHERE RecordNumber = 62"))->money(QStringLiteral("FixedDiscount")),
              Currency::fromString(QStringLiteral("1.2345")));
}

TEST_F(POEntryWindowTest, ThePreviousCostListHandsBackTheChosenCostWholeAndEscNothing)
{
    modInventory::IsRRDecimal = true;
    modInventory::RRDecimalPoint = 2;
    {
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvRRHeader"), {{"RecordNumber", 70}, {"RRNumber", "RR-70"}, {"LocationID", "1"}, {"SupplierID", "S01"},
                                                    {"TransDate", "2024-05-02 10:00:00"}, {"SummaryCode", "PU"}, {"Status", "P"}});
        insertRow(QStringLiteral("tbInvRRDetails"), {{"RecordNumber", 70}, {"ItemID", "100"}, {"Quantity", 5}, {"ListCost", 11.2345}});
    }
    const auto w = openPO();
    chooseSupplier(*w, QStringLiteral("S01"));
    keyLine(*w, QStringLiteral("100"), QStringLiteral("2"));
    QString caption, shownCost;
    QList<int> widths;
    bool select = true;
    ui.onModal(QStringLiteral("frmCost"), [&](QDialog* d) {
        auto* list = static_cast<frmCost*>(d);
        caption = d->windowTitle();
        shownCost = list->flexMSH->TextMatrix(1, 3);
        widths.clear();
        for (int c = 0; c < 4; ++c) widths << list->flexMSH->ColWidth(c);
        if (select) list->cmdSelect->click();
        else QTest::keyClick(d, Qt::Key_Escape);
        return d->result();
    });
    const auto costButton = [&] {
        w->geList->setRow(1);
        w->geList->setCol(POWindow::ColCost);
        w->geList_CmdButtonClick();
    };
    costButton();
    EXPECT_EQ(caption, QStringLiteral("List of Previous Costs ( AMOXICILLIN 500MG CAPSULE )"));
    EXPECT_EQ(shownCost, QStringLiteral("11.2345"));
    // The date a fifth of the list, the supplier twice that and 700 twips, the others 500 less.
    ASSERT_EQ(widths.size(), 4);
    EXPECT_EQ(widths[0], 2 * widths[1] + ui::FlexGrid::twips(700));
    EXPECT_EQ(widths[2], widths[1] - ui::FlexGrid::twips(500));
    EXPECT_EQ(widths[3], widths[2]);
    EXPECT_EQ(cell(*w, 1, POWindow::ColCost), QStringLiteral("11.23"));
    EXPECT_EQ(w->geList->editor()->text(), QStringLiteral("11.2345"));
    // Esc hands back 0: the line keeps its cost.
    type(*w, 1, POWindow::ColCost, QStringLiteral("9"));
    leave(*w);
    select = false;
    costButton();
    EXPECT_EQ(cell(*w, 1, POWindow::ColCost), QStringLiteral("9"));
    // Chosen again and saved: the cost whole.
    select = true;
    costButton();
    saveAnswering(*w);
    ASSERT_TRUE(w->IsSaved());
    EXPECT_EQ(db().row(QStringLiteral("SELECT UnitCost FROM tbInvPODetails"))->money(QStringLiteral("UnitCost")),
              Currency::fromString(QStringLiteral("11.2345")));
}

TEST_F(POEntryWindowTest, ChangeSupplierDeleteItemAndTheApproverLookup)
{
    modInventory::gstrClientName = QStringLiteral("TRUK");
    modInventory::isMaster = true;
    seedUser(QStringLiteral("E1"), QStringLiteral("pw"), QStringLiteral("4"), QStringLiteral("Ana"), QStringLiteral("Reyes"));
    order(63, QStringLiteral("U"), {{"100", 2, 12.5}, {"101", 3, 1.25}, {"103", 1, 45.5}});
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvMaster SET SupplierID = 'S01'"));
    }
    const auto w = openPO(63);
    ASSERT_EQ(w->geList->Rows(), 4);

    // CHANGE SUPPLIER opens the supplier-only list on the line's item; a line whose item went to
    // another supplier leaves the order, and the total follows.
    QString searched;
    ui.onModal(QStringLiteral("frmBuildProductSupplierOnly"), [&](QDialog* d) {
        searched = d->findChild<QLineEdit*>(QStringLiteral("txtSearch"))->text();
        const auto* list = d->findChild<ui::FlexGrid*>(QStringLiteral("grdListing"));
        EXPECT_EQ(list->TextMatrix(1, 0), QStringLiteral("100"));
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvMaster SET SupplierID = 'S02' WHERE ItemID = '100'"));
        return int(QDialog::Accepted);
    });
    w->geList->setRow(1);
    ASSERT_TRUE(w->cmdChange->isEnabled());
    w->cmdChange->click();
    EXPECT_EQ(searched, QStringLiteral("100"));
    ASSERT_EQ(w->geList->Rows(), 3);
    EXPECT_EQ(cell(*w, 1, POWindow::ColCode), QStringLiteral("101"));
    EXPECT_EQ(w->TotalForColumn(), Currency::fromString(QStringLiteral("49.25")));

    // DELETE ITEM asks first; No keeps the line, Yes removes it.
    w->geList->setRow(2);
    ui.answer(ui::Answer::No);
    w->cmdDelete->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Are you sure to remove this row?"));
    EXPECT_EQ(w->geList->Rows(), 3);
    w->geList->setRow(2);
    ui.answer(ui::Answer::Yes);
    w->cmdDelete->click();
    ASSERT_EQ(w->geList->Rows(), 2);
    EXPECT_EQ(cell(*w, 1, POWindow::ColCode), QStringLiteral("101"));
    // The only line goes without a question.
    ui.clear();
    w->cmdDelete->click();
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(cell(*w, 1, POWindow::ColCode), QString());

    // The approver: a known ID takes the name; an unknown one the picker, and no choice empties both.
    ASSERT_FALSE(w->fraApprovedBy->isHidden());
    w->txtApprovedByID->setText(QStringLiteral("E1"));
    w->cmdApproveBy->click();
    EXPECT_TRUE(w->txtApprovedByName->text().contains(QStringLiteral("Reyes")));
    ui.onModal(QStringLiteral("frmDispenser"), [](QDialog*) { return int(QDialog::Rejected); });
    w->txtApprovedByID->setText(QStringLiteral("NOONE"));
    w->cmdApproveBy->click();
    EXPECT_TRUE(w->txtApprovedByID->text().isEmpty());
    EXPECT_TRUE(w->txtApprovedByName->text().isEmpty());
}

// A single line keeps a blank row below it through the supplier change; when it leaves, two
// blank rows stay.
TEST_F(POEntryWindowTest, TheSupplierChangeOnASingleLine)
{
    modInventory::isMaster = true;
    for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "moved" : "kept");
        exec(QStringLiteral("DELETE FROM tbInvPODetails"));
        exec(QStringLiteral("DELETE FROM tbInvPOHeader"));
        order(63, QStringLiteral("U"), {{"100", 2, 12.5}});
        exec(QStringLiteral("UPDATE tbInvMaster SET SupplierID = 'S01'"));
        const auto w = openPO(63);
        ASSERT_EQ(w->geList->Rows(), 2);
        ui.onModal(QStringLiteral("frmBuildProductSupplierOnly"), [&](QDialog*) {
            const auto seed = seeding();
            if (moved) db().exec(QStringLiteral("UPDATE tbInvMaster SET SupplierID = 'S02' WHERE ItemID = '100'"));
            return int(QDialog::Accepted);
        });
        w->geList->setRow(1);
        w->cmdChange->click();
        ASSERT_EQ(w->geList->Rows(), 3);
        EXPECT_EQ(cell(*w, 1, POWindow::ColCode), moved ? QString() : QStringLiteral("100"));
        EXPECT_EQ(cell(*w, 2, POWindow::ColCode), QString());
        EXPECT_EQ(w->TotalForColumn(), moved ? Currency() : Currency::fromString(QStringLiteral("25")));
        ui.answer(ui::Answer::No);
        w->unload();
    }
}

TEST_F(POEntryWindowTest, ThePendingRequisitionSupplierPickerRefusesAPassedDueDateAtQ7TX)
{
    modInventory::gstrClientName = QStringLiteral("Q7TX");
    const QDate today = QDate::currentDate();
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvMaster SET SupplierID = 'S01' WHERE ItemID = '100'"));
        db().exec(QStringLiteral("UPDATE tbInvMaster SET SupplierID = 'S02' WHERE ItemID = '101'"));
    }
    requisition(1, QStringLiteral("P"), QStringLiteral("1"), {{"100", 3, 12.5}}, {{"RIVDate", today}, {"DueDate", today.addDays(-1)}});
    requisition(2, QStringLiteral("P"), QStringLiteral("1"), {{"101", 2, 1.25}}, {{"RIVDate", today}, {"DueDate", today}});
    frmPRSuppliers p;
    p.setLocationID(QStringLiteral("1"));
    ASSERT_TRUE(p.load());
    ASSERT_EQ(p.flexMSHRIV->Rows(), 3);
    EXPECT_EQ(p.flexMSHRIV->TextMatrix(1, 0), QStringLiteral("S01"));
    EXPECT_EQ(p.flexMSHRIV->TextMatrix(2, 0), QStringLiteral("S02"));
    EXPECT_TRUE(p.cmdOK->isEnabled());
    // Due yesterday: refused, the picker stays and hands back nothing.
    p.flexMSHRIV->setRow(1);
    p.cmdOK->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Purchase request's due date has passed!"));
    EXPECT_FALSE(p.TheresEntry());
    // Due today: taken.
    p.flexMSHRIV->setRow(2);
    p.cmdOK->click();
    EXPECT_TRUE(p.TheresEntry());
    EXPECT_EQ(p.SupplierID(), QStringLiteral("S02"));
    EXPECT_EQ(p.SupplierName(), QStringLiteral("PHARMA TRADING"));
    // A month without pending requisitions lists none, and OK stays off.
    p.dp->setDate(today.addMonths(-2));
    EXPECT_EQ(p.flexMSHRIV->TextMatrix(1, 0), QString());
    EXPECT_FALSE(p.cmdOK->isEnabled());
}

TEST_F(POEntryWindowTest, ThePurposeCopiedAtQEFAndTheSupplierSearchOverRequestedLines)
{
    modInventory::gstrClientName = QStringLiteral("QEF");
    requisition(7, QStringLiteral("P"), QStringLiteral("1"), {{"100", 3, 12.5}}, {{"Purpose", "FOR THE OPERATING ROOM"}});
    const auto w = openPO();
    // A new order takes the requisition's purpose as its remarks, on every change of the number.
    w->txtRIV->setText(QStringLiteral("7"));
    EXPECT_EQ(w->txtRemarks->text(), QStringLiteral("FOR THE OPERATING ROOM"));
    w->txtRIV->setText(QStringLiteral("99"));
    EXPECT_EQ(w->txtRemarks->text(), QString());
    // Lines by hand whose first line came from a requisition: the supplier is not searched.
    ASSERT_TRUE(w->optManualPO[0]->isChecked());
    w->geList->setTextMatrix(1, POWindow::ColRIV, QStringLiteral("7"));
    w->txtSupplierCode->setText(QStringLiteral("S01"));
    w->cmdSearch->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Please select requested items for emergency purchase."));
    EXPECT_EQ(w->txtSupplierCode->text(), QString());
}

TEST_F(POEntryWindowTest, AtQ7TXTheUnitsOfARequestedLineStayWithinTheRequest)
{
    modInventory::gstrClientName = QStringLiteral("Q7TX");
    const auto w = openPO();
    w->optManualPO[0]->click();
    chooseSupplier(*w, QStringLiteral("S01"));
    keyLine(*w, QStringLiteral("100"), QStringLiteral("2"));
    w->optManualPO[1]->setChecked(true);   // the lines taken from requisitions
    w->geList->setTextMatrix(1, POWindow::ColRequested, QStringLiteral("5"));
    type(*w, 1, POWindow::ColUnits, QStringLiteral("8"));
    ui.clear();
    ui.answer(ui::Answer::OK);
    leave(*w);
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Quantity should not exceed PR Quantity")});
    EXPECT_EQ(w->geList->editor()->text(), QStringLiteral("5"));
    type(*w, 1, POWindow::ColUnits, QStringLiteral("4"));
    ui.clear();
    leave(*w);
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
    EXPECT_EQ(cell(*w, 1, POWindow::ColUnits), QStringLiteral("4"));
}

TEST_F(POEntryWindowTest, BoxesThatOnlyShowAValueLookIt)
{
    order(61, QStringLiteral("U"), {{"100", 2, 12.5}});
    const auto base = [](const QLineEdit* box) { return box->palette().color(QPalette::Base); };
    const QPalette standard = QApplication::palette();
    const QColor entry = standard.color(QPalette::Active, QPalette::Base), shown = standard.color(QPalette::Active, QPalette::Window);
    ASSERT_NE(entry, shown);
    {
        const auto w = openPO();   // a new order: its number is drawn at the save
        EXPECT_TRUE(w->txtPONumber->isReadOnly());
        EXPECT_EQ(base(w->txtPONumber), shown);
        EXPECT_EQ(base(w->txtRemarks), entry);
        w->unload();
    }
    const auto w = openPO(61);   // a saved order keeps its number
    EXPECT_FALSE(w->txtPONumber->isEnabled());
    EXPECT_EQ(base(w->txtPONumber), shown);
    EXPECT_EQ(base(w->txtRemarks), entry);
    EXPECT_NE(base(w->geList->editor()), shown);   // the grid's editor keeps its own look
}
