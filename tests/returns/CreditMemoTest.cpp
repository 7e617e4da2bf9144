// "Adjust Credit Memo" and the direct return as a clerk uses them: the credit memo puts what came
// back on top of the stock the card held at the memo's date (also when back-dated over later
// withdrawals), with its adjustment and 'CM' rows in one transaction; the direct return takes stock out
// as one 'RS' movement and never below zero; both returns take their supplier the same way.
#include "ReturnFixture.h"
#include "platform/ReportFiles.h"
#include "reporting/ReportServices.h"
#include "returns/frmAdjustCreditMemo.h"
#include "returns/frmReturnSupplier.h"
#include "returns/frmReturnToSupplier.h"
#include "startup/modInventory.h"
#include "support/Keys.h"
#include "ui/FlexGrid.h"

#include <QPushButton>
#include <QTest>

using namespace returnstest;
using namespace modInventory;

namespace {

// The helpers type into the windows' real boxes and press their real buttons, so each test passes
// through the same leave-the-box and save handling as a clerk; what was written is then read back
// from the tables by SQL.
class CreditMemoTest : public ReturnTest {
public:
    // Public because the case tables call it through a CreditMemoTest reference, which a protected
    // member would not allow from the test's own derived class. The movement is committed in its
    // own transaction, so it is finished before the window under test saves anything.
    void moveStock(const char* code, double quantity, const char* when)
    {
        db::Transaction t(db());
        stock::Movement m;
        m.location = QStringLiteral("1");
        m.item = QStringLiteral("1001");
        m.code = QLatin1String(code);
        // The quantity is given without a sign, and the code decides its effect: 'PU' 50 followed
        // by 'WD' 10 leaves 40.
        m.quantity = quantity;
        m.date = at(when);
        m.reference = QStringLiteral("REF");
        stock::move(db(), m);
        t.commit();
    }

protected:
    // The window is shown only if load() succeeded. Returning a bool lets each test stop with
    // ASSERT_TRUE instead of typing into a window that never came up.
    static bool open(frmAdjustCreditMemo& w) { return w.load() && showActive(w); }

    // Each box is left after typing because the window reacts to the leaving: a quantity of "-3",
    // for example, turns into "0" only then. Without a valid date the window keeps the date it
    // came up with.
    static void fill(frmAdjustCreditMemo& w, const QString& quantity, const QDateTime& when = QDateTime())
    {
        type(w.txtDocNum, QStringLiteral("CM-77"));
        type(w.txtProdCode, QStringLiteral("1001"));
        leave(w.txtProdCode);
        type(w.txtManualCount, quantity);
        leave(w.txtManualCount);
        if (when.isValid()) w.txtTransDate->setDateTime(when);
    }

    // Gives one line of text for each adjustment paired with a 'CM' card row of the same number.
    // The join is an inner one, so if either row is missing the text is empty and the comparison
    // fails, which checks both rows at once.
    QString memoRows()
    {
        QStringList out;
        for (const db::Row& r : db().rows(QStringLiteral("SELECT A.OldBalance, A.NewBalance, A.Purpose, C.Quantity, C.Balance, C.NetCost, C.RefNum "
                                                         "FROM tbInvAdjustment A INNER JOIN tbInvStockCard C ON C.RefNum = A.TransNum "
                                                         "AND C.SummaryCode = 'CM'")))
            out << QStringLiteral("old %1 new %2 purpose %3 | CM %4 balance %5 cost %6 ref %7")
                       .arg(r.number(QStringLiteral("OldBalance")))
                       .arg(r.number(QStringLiteral("NewBalance")))
                       .arg(r.isNull(QStringLiteral("Purpose")) ? QStringLiteral("NULL") : r.text(QStringLiteral("Purpose")))
                       .arg(r.number(QStringLiteral("Quantity")))
                       .arg(r.number(QStringLiteral("Balance")))
                       .arg(r.money(QStringLiteral("NetCost")).toString(2), r.text(QStringLiteral("RefNum")));
        return out.join(QLatin1Char('\n'));
    }
};

// Three dates of the same memo of 5 show that OldBalance is the stock on hand at the time of
// saving, while NewBalance and the card's Balance are worked out from the stock at the memo's
// date.
TEST_F(CreditMemoTest, ACreditMemoAddsWhatCameBackToTheStockAtItsDate)
{
    struct Case {
        const char* what;
        std::function<void(CreditMemoTest&)> before;
        QDateTime date;   // invalid: now
        // Stock on hand after the save. It differs from the memo's own balance as soon as a later
        // movement follows the memo's date.
        double onHand;
        QString rows;
    };
    // Back-dated to 1 February, the card held 50, so the memo's balance is 50 + 5 = 55, and the
    // later withdrawal of 10 brings the stock on hand to 45. Before the count of 1 March the card
    // held nothing, so the balance is 0 + 5 = 5, and the count still settles the stock on hand at
    // 30.
    const QList<Case> cases = {
        {"dated now", [](CreditMemoTest& t) { t.moveStock("AD", 40, "2026-01-05 08:00:00"); }, QDateTime(), 45,
         QStringLiteral("old 40 new 45 purpose NULL | CM 5 balance 45 cost 2.50 ref CM-77")},
        {"back-dated over a later withdrawal",
         [](CreditMemoTest& t) {
             t.moveStock("PU", 50, "2026-01-05 08:00:00");
             t.moveStock("WD", 10, "2026-02-10 08:00:00");
         },
         at("2026-02-01 10:00:00"), 45, QStringLiteral("old 40 new 55 purpose NULL | CM 5 balance 55 cost 2.50 ref CM-77")},
        {"dated before the last count",
         [](CreditMemoTest& t) { t.moveStock("AD", 30, "2026-03-01 08:00:00"); }, at("2026-02-01 10:00:00"), 30,
         QStringLiteral("old 30 new 5 purpose NULL | CM 5 balance 5 cost 2.50 ref CM-77")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // The seeding guard lives only for this block, so it is gone before the movements are
            // booked and the window saves.
            const auto seed = seeding();
            // Every case saves under the number CM-77, so rows left by the case before would join
            // with the new ones and show up as extra lines in memoRows().
            for (const char* table : {"tbInvStockCard", "tbInvAdjustment"}) db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
            // The stock on hand is stored apart from the card; emptying the card alone would carry
            // the 45 of one case into the next.
            db().exec(QStringLiteral("UPDATE tbInvent SET OnHand = 0, LastInventoryCount = NULL, ManualCount = NULL"));
        }
        c.before(*this);
        frmAdjustCreditMemo w;
        ASSERT_TRUE(open(w));
        fill(w, QStringLiteral("5"), c.date);
        w.cmdOption[0]->click();
        // Checked apart from the memo's rows, since a back-dated memo must also be carried forward
        // through the movements that follow it.
        EXPECT_EQ(onHand(QStringLiteral("1001")), c.onHand);
        EXPECT_EQ(memoRows(), c.rows);
        // Ready for the next item of the same memo.
        EXPECT_EQ(w.txtDocNum->text(), QStringLiteral("CM-77"));
        EXPECT_EQ(w.txtProdCode->text(), QString());
        testsupport::expectStockConsistent(db());
    }
}

// The report is opened from the same window right after the save, printed to a PDF and read as
// text, so the test covers its parameters as well as the figures on paper.
TEST_F(CreditMemoTest, TheCorrectionReportOfAMemoReadsBack)
{
    moveStock("AD", 40, "2026-01-05 08:00:00");
    frmAdjustCreditMemo w;
    ASSERT_TRUE(open(w));
    fill(w, QStringLiteral("5"));
    w.cmdOption[0]->click();
    // The save has to come first, as the report prints the old balance, the new balance and the
    // quantity that the save recorded.
    w.cmdOption[3]->click();
    // A fatal check, because the lines below use the report object directly.
    ASSERT_TRUE(gobjReport);
    QVariantList values;
    for (int i = 0; i < gobjReport->parameterCount(); ++i) values << gobjReport->parameter(i).value();
    // The order counts: the location comes first, then the memo number.
    EXPECT_EQ(values, (QVariantList{QStringLiteral("1"), QStringLiteral("CM-77")}));
    const QString pdf = tempDir.filePath(QStringLiteral("correction.pdf"));
    gobjReport->exportPdf(pdf);
    // Runs of blanks and line ends become single blanks, so the expected texts need not follow the
    // column spacing of the PDF. The item's line ends in 40, 45 and 5: old balance, new balance
    // and quantity returned.
    const QString text = reporttest::pdfText(pdf).simplified();
    for (const char* expected : {"CORRECTION REPORT", "Item Unit Old", "GAUZE PAD 4X4 STERILE TABLET 40 45 5"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
}

// Goes through the refusals first, then memos of zero, then a save broken off by the database. The
// later counts build on the earlier steps: no adjustment after the refusals, two after the zero
// memos, three after the good save.
TEST_F(CreditMemoTest, TheSaveRefusesWhatItCannotRecordAndAFailureLeavesNothing)
{
    moveStock("AD", 40, "2026-01-05 08:00:00");
    struct Case {
        const char* what;
        std::function<void(frmAdjustCreditMemo&)> enter;
        QString message;
    };
    const QList<Case> cases = {
        {"a date after today",
         [](frmAdjustCreditMemo& w) {
             fill(w, QStringLiteral("5"));
             // A date box holds its value within its maximum, so the limit is raised first;
             // otherwise tomorrow might never reach the check made by the save.
             w.txtTransDate->setMaximumDateTime(QDateTime(QDate(2100, 1, 1), QTime(0, 0)));
             // Tomorrow is counted from the program's server date, not from the clock of the
             // machine running the test.
             w.txtTransDate->setDateTime(QDateTime(gdteServerDate.date().addDays(1), QTime(8, 0)));
         },
         QStringLiteral("Invalid Transaction Date...")},
        {"no product", [](frmAdjustCreditMemo& w) { type(w.txtDocNum, QStringLiteral("CM-1")); }, QStringLiteral("Invalid Product code...")},
        {"a quantity that is no number",
         [](frmAdjustCreditMemo& w) {
             fill(w, QStringLiteral("5"));
             // Set after fill() has left the box, so no leave handling touches the text and the
             // save itself has to refuse "5X".
             w.txtManualCount->setText(QStringLiteral("5X"));
         },
         QStringLiteral("Invalid Quantity...")},
        {"no memo number",
         [](frmAdjustCreditMemo& w) {
             fill(w, QStringLiteral("5"));
             // Blanks instead of an empty text: a number made of spaces alone must count as
             // missing.
             w.txtDocNum->setText(QStringLiteral("  "));
         },
         QStringLiteral("Pls supply Credit Memo #...")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frmAdjustCreditMemo w;
        ASSERT_TRUE(open(w));
        c.enter(w);
        // Drops whatever was said while the entry was typed, so the message checked below comes
        // from the save.
        ui.clear();
        w.cmdOption[0]->click();
        EXPECT_EQ(ui.last().text, c.message);
        EXPECT_EQ(ui.last().icon, ui::Icon::Critical);
        EXPECT_EQ(count(QStringLiteral("tbInvAdjustment")), 0);
    }

    // A negative quantity becomes 0 when the box is left; a memo of nothing returned is booked,
    // its balance the computer count.
    for (const char* typed : {"-3", "0"}) {
        SCOPED_TRACE(typed);
        // Taken before each save, as the rows of the first round are still there in the second.
        // All adjustments up to this point are 40 to 40, so the filtered counts below must be
        // exactly one higher.
        const int memos = count(QStringLiteral("tbInvAdjustment"));
        frmAdjustCreditMemo w;
        ASSERT_TRUE(open(w));
        fill(w, QLatin1String(typed));
        EXPECT_EQ(w.txtManualCount->text(), QStringLiteral("0"));
        ui.clear();
        w.cmdOption[0]->click();
        // No message at all: a quantity of zero is accepted here, whereas the direct return
        // refuses it.
        EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(w.txtProdCode->text(), QString());   // cleared for the next item
        EXPECT_EQ(count(QStringLiteral("tbInvAdjustment"), QStringLiteral("OldBalance = 40 AND NewBalance = 40")), memos + 1);
        EXPECT_EQ(count(QStringLiteral("tbInvStockCard"), QStringLiteral("SummaryCode = 'CM' AND Quantity = 0 AND Balance = 40")), memos + 1);
        EXPECT_EQ(onHand(QStringLiteral("1001")), 40);
        testsupport::expectStockConsistent(db());
    }

    // The save's statements counted, then the last one failing: nothing stays.
    qint64 statements = 0;
    {
        // This window is closed with its block, before the failing one opens. Its save is a real
        // one and stays: it brings the stock from 40 to 45.
        frmAdjustCreditMemo good;
        ASSERT_TRUE(open(good));
        fill(good, QStringLiteral("5"));
        // Read after the entry is filled in, so the lookups made while typing are not counted
        // among the save's statements.
        const qint64 start = db().statementCount();
        good.cmdOption[0]->click();
        statements = db().statementCount() - start;
    }
    ASSERT_EQ(count(QStringLiteral("tbInvAdjustment")), 3);
    frmAdjustCreditMemo failing;
    ASSERT_TRUE(open(failing));
    fill(failing, QStringLiteral("7"));
    // The count taken from the good save is used here because this entry differs from it only in
    // its quantity.
    db().failStatement(int(statements - 1));
    failing.cmdOption[0]->click();
    // Reset before the checks, which run queries on the same database.
    db().failStatement(0);
    EXPECT_EQ(ui.last().title, QStringLiteral("Application Error"));
    EXPECT_EQ(count(QStringLiteral("tbInvAdjustment")), 3);
    // Still the 45 of the good save; had any of the failed memo of 7 stayed, the stock would be
    // 52.
    EXPECT_EQ(onHand(QStringLiteral("1001")), 45);
    // The failed save must also have closed its transaction, or the next save would run inside one
    // that was left open.
    EXPECT_EQ(db().transactionDepth(), 0);
    testsupport::expectStockConsistent(db());
}

// One window is used throughout, and the stock runs down as the test goes on: 10, then 6 after a
// return of 4, then 5 after a return of 1. The refusals at the end are measured against those 5.
TEST_F(CreditMemoTest, ADirectReturnTakesStockOutForTheSupplierAndNeverBelowZero)
{
    moveStock("PU", 10, "2026-01-05 08:00:00");
    frmReturnSupplier w;
    ASSERT_TRUE(w.load() && showActive(w));
    EXPECT_EQ(w.cboLocation->currentText(), QStringLiteral("MAIN PHARMACY"));
    // The item is typed and left before the quantity, since leaving the item's box is what fills
    // in its supplier and its stock on hand.
    auto enter = [&](const QString& quantity) {
        type(w.txtProdCode, QStringLiteral("1001"));
        leave(w.txtProdCode);
        type(w.txtQuantity, quantity);
        leave(w.txtQuantity);
    };
    // Leaving the quantity box rounds to a whole number, so 2.4 becomes 2.
    enter(QStringLiteral("2.4"));
    EXPECT_EQ(w.txtQuantity->text(), QStringLiteral("2"));
    EXPECT_EQ(w.txtSupplierCode->text(), QStringLiteral("101"));   // the item's supplier
    EXPECT_EQ(w.txtOnhand->text(), QStringLiteral("10"));
    type(w.txtQuantity, QStringLiteral("4"));
    leave(w.txtQuantity);
    w.cmdOption[0]->click();
    EXPECT_EQ(onHand(QStringLiteral("1001")), 6);
    // No order is needed, as this is the only 'RS' row so far.
    const auto row = db().row(QStringLiteral("SELECT Quantity, Balance, TargetLocationID, RefNum, ItemType, UserID FROM tbInvStockCard "
                                             "WHERE SummaryCode = 'RS'"));
    ASSERT_TRUE(row);
    // The card keeps the quantity without a sign; that stock went out shows in the balance, 10 - 4
    // = 6.
    EXPECT_EQ(row->number(QStringLiteral("Quantity")), 4);
    EXPECT_EQ(row->number(QStringLiteral("Balance")), 6);
    // An 'RS' row names the supplier in the column for the target location.
    EXPECT_EQ(row->text(QStringLiteral("TargetLocationID")), QStringLiteral("101"));
    EXPECT_EQ(row->text(QStringLiteral("RefNum")), QString());
    EXPECT_EQ(row->text(QStringLiteral("ItemType")), QStringLiteral("P"));
    EXPECT_EQ(w.txtProdCode->text(), QString());

    // Yesterday: at 23:23:59 of that day.
    enter(QStringLiteral("1"));
    // Only the day is set; the time of day on the booked row comes from the save.
    w.txtTransDate->setDate(QDate::currentDate().addDays(-1));
    w.cmdOption[0]->click();
    // The quantity of 1 tells this return from the earlier one of 4.
    EXPECT_EQ(db().value(QStringLiteral("SELECT MAX(TransDate) FROM tbInvStockCard WHERE SummaryCode = 'RS' AND Quantity = 1")).toDateTime().time(),
              QTime(23, 23, 59));

    // More than the location holds, none or less than none, no supplier: nothing is written.
    const int rows = count(QStringLiteral("tbInvStockCard"));
    // Unlike the credit memo's box, this one keeps "-3" as typed when it is left, so the refusal
    // has to come from the save.
    for (const char* typed : {"0", "-3"}) {
        SCOPED_TRACE(typed);
        enter(QLatin1String(typed));
        ui.clear();
        w.cmdOption[0]->click();
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Quantity must be greater than zero.")});
        EXPECT_EQ(w.txtQuantity->text(), QLatin1String(typed));   // the line stays
        EXPECT_EQ(w.txtProdCode->text(), QStringLiteral("1001"));
        EXPECT_EQ(count(QStringLiteral("tbInvStockCard")), rows);
    }
    // One more than the 5 still on hand, the smallest quantity that is too large.
    enter(QStringLiteral("6"));
    w.cmdOption[0]->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("GAUZE PAD quantity requested is greater than the location current on hand."));
    // The refused quantity of 6 still stands, so this entry is wrong in two ways, and the message
    // shown last must be the one about the supplier.
    w.txtSupplierCode->clear();
    w.cmdOption[0]->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Please enter the supplier..."));
    EXPECT_EQ(count(QStringLiteral("tbInvStockCard")), rows);
    EXPECT_EQ(onHand(QStringLiteral("1001")), 5);
    testsupport::expectStockConsistent(db());
}

// The direct return closed over a typed entry asks "Save changes?" (Yes returns the stock first, No
// drops the entry, Cancel stays); EXIT asks only its own question; an untouched window, or one whose
// location alone was changed, closes unasked.
TEST_F(CreditMemoTest, ADirectReturnClosedOverATypedEntryAsksSaveChanges)
{
    enum How { CloseBox, CtrlF4, Exit };
    const QString save = QStringLiteral("Save changes?");
    const QString exit = QStringLiteral("Are you sure you want to exit w/o saving?");
    // Each row gives the answers queued for the questions and the full list of texts expected, in
    // order. That list also holds messages that are no questions: saving without a supplier shows
    // "Save changes?" and then the refusal, and the window stays open.
    const struct {
        const char* name;
        bool typed;
        bool supplier;   // the item's supplier left in its box
        How how;
        QList<ui::Answer> answers;
        QStringList asked;
        bool closed;
        double onHandAfter;
    } cases[] = {
        {"untouched, close box", false, true, CloseBox, {}, {}, true, 10},
        {"typed, close box, Cancel", true, true, CloseBox, {ui::Answer::Cancel}, {save}, false, 10},
        {"typed, close box, No", true, true, CloseBox, {ui::Answer::No}, {save}, true, 10},
        {"typed, Ctrl+F4, Yes", true, true, CtrlF4, {ui::Answer::Yes}, {save}, true, 6},
        {"typed without a supplier, close box, Yes", true, false, CloseBox, {ui::Answer::Yes}, {save, "Please enter the supplier..."}, false, 10},
        {"typed, EXIT, Yes", true, true, Exit, {ui::Answer::Yes}, {exit}, true, 10},
        {"typed, EXIT, No", true, true, Exit, {ui::Answer::No}, {exit}, false, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // Card and stock on hand are emptied together, so each case starts from exactly the 10
            // bought below, even after a case that returned 4.
            const auto seed = seeding();
            db().exec(QStringLiteral("DELETE FROM tbInvStockCard"));
            db().exec(QStringLiteral("UPDATE tbInvent SET OnHand = 0, LastInventoryCount = NULL"));
        }
        moveStock("PU", 10, "2026-01-05 08:00:00");
        frmReturnSupplier w;
        ASSERT_TRUE(w.load() && showActive(w));
        if (c.typed) {
            type(w.txtProdCode, QStringLiteral("1001"));
            leave(w.txtProdCode);
            type(w.txtQuantity, QStringLiteral("4"));
            leave(w.txtQuantity);
            // Cleared only after the item's box was left, because that is when the supplier is
            // filled in.
            if (!c.supplier) w.txtSupplierCode->clear();
        }
        ui.clear();
        for (ui::Answer a : c.answers) ui.answer(a);
        switch (c.how) {
        case CloseBox: w.close(); break;
        // The key goes to the quantity box, not to the window, so the shortcut must work while the
        // clerk is still in a field.
        case CtrlF4: QTest::keyClick(w.txtQuantity, Qt::Key_F4, Qt::ControlModifier); break;
        case Exit: w.cmdOption[2]->click(); break;
        }
        // Lets events still waiting in the queue run before the window's state is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(ui.texts(), c.asked);
        EXPECT_EQ(w.isVisible(), !c.closed);
        // Only a Yes to "Save changes?" with a complete entry moves stock: 10 - 4 = 6. A Yes to
        // the EXIT question means leaving without saving, so the 10 remain.
        EXPECT_EQ(onHand(QStringLiteral("1001")), c.onHandAfter);
        if (!c.closed) {
            EXPECT_EQ(w.txtQuantity->text(), QStringLiteral("4"));   // the entry kept
        }
        testsupport::expectStockConsistent(db());
    }
    // The location alone is no entry: it stays from one return to the next.
    {
        const auto seed = seeding();
        // Changes the other locations so that the box offers more than one; the check on its count
        // below fails if there is nothing to switch to.
        db().exec(QStringLiteral("UPDATE tbInvLocation SET isWareHouse = 0 WHERE LocationID <> '1'"));
    }
    frmReturnSupplier w;
    ASSERT_TRUE(w.load() && showActive(w));
    ASSERT_GT(w.cboLocation->count(), 1);
    // Picks an index other than the current one, so the location really changes.
    w.cboLocation->setCurrentIndex(w.cboLocation->currentIndex() == 0 ? 1 : 0);
    ui.clear();
    w.close();
    EXPECT_TRUE(ui.texts().isEmpty());
    EXPECT_FALSE(w.isVisible());
}

// An entry of the direct return with one box typed over and not left, then saved by a click on SAVE
// or by the close box's Yes: both leave the box first. A supplier or item the lookup finds nothing
// for (closed without a choice) keeps the window open with nothing returned, either way; a quantity
// with decimals is returned as the whole number the box makes of it.
TEST_F(CreditMemoTest, YesToSaveChangesLeavesTheTypedBoxOfADirectReturnAsSaveDoes)
{
    enum Box { Supplier, Item, Quantity };
    // The stock of 10 after the save doubles as the mark of a refused case and selects the checks
    // further down. For 2.6 the box makes 3, leaving 10 - 3 = 7.
    const struct {
        const char* what;
        Box box;
        const char* typed;
        double onHandAfter;   // 10: nothing returned
    } cases[] = {
        {"a supplier code naming no supplier", Supplier, "999", 10},
        {"an item code naming no item", Item, "NOSUCH", 10},
        {"a quantity with decimals", Quantity, "2.6", 7},
    };
    for (const auto& c : cases) {
        // Each case runs by SAVE and by the close box, from the same fresh stock, so the two ways
        // can be compared directly.
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (yes ? ", close box, Yes" : ", SAVE"));
            {
                const auto seed = seeding();
                db().exec(QStringLiteral("DELETE FROM tbInvStockCard"));
                db().exec(QStringLiteral("UPDATE tbInvent SET OnHand = 0, LastInventoryCount = NULL"));
            }
            moveStock("PU", 10, "2026-01-05 08:00:00");
            frmReturnSupplier w;
            ASSERT_TRUE(w.load() && showActive(w));
            // A complete and valid entry is made first, so the box typed over afterwards is the
            // only thing that can stop the save.
            type(w.txtProdCode, QStringLiteral("1001"));
            leave(w.txtProdCode);
            type(w.txtQuantity, QStringLiteral("4"));
            leave(w.txtQuantity);
            // Both lookups are answered in every case, whichever box is under test; a rejected
            // lookup stands for a clerk who closes it without choosing.
            ui.onModal(QStringLiteral("frmLookup"), [](QDialog*) { return int(QDialog::Rejected); });
            ui.onModal(QStringLiteral("frmItemLookup"), [](QDialog*) { return int(QDialog::Rejected); });
            QLineEdit* box = c.box == Supplier ? w.txtSupplierCode : c.box == Item ? w.txtProdCode : w.txtQuantity;
            type(box, QLatin1String(c.typed));
            // The box must still hold the focus, or it would already have been left and the save
            // would have nothing to settle.
            ASSERT_TRUE(box->hasFocus());
            ui.clear();
            testsupport::saveFromTypedBox(ui, &w, w.cmdOption[0], yes);
            EXPECT_EQ(onHand(QStringLiteral("1001")), c.onHandAfter) << ui.texts().join(QStringLiteral(" / ")).toStdString();
            if (c.onHandAfter == 10) {
                EXPECT_TRUE(w.isVisible());
                // The wrong code stays in its box with the focus on it, ready to be corrected.
                EXPECT_EQ(box->text(), QLatin1String(c.typed));
                EXPECT_EQ(w.focusWidget(), box);
                // The entry is still there, so closing asks again; the queued No lets the window
                // go without returning anything.
                ui.answer(ui::Answer::No);
                w.close();
            } else {
                // SAVE leaves the window open for the next return, while Yes on the close box
                // finishes closing it.
                EXPECT_EQ(w.isVisible(), !yes);
                EXPECT_EQ(db().value(QStringLiteral("SELECT Quantity FROM tbInvStockCard WHERE SummaryCode = 'RS'")).toDouble(), 3);
            }
            testsupport::expectStockConsistent(db());
        }
    }
}

// The item booked must be the one whose code stands in the box at the moment of saving, not the
// one found when the box was last left.
TEST_F(CreditMemoTest, TheItemSavedIsTheCodeShownAlsoWhenTypedOverOrReadAsABarCode)
{
    moveStock("AD", 40, "2026-01-05 08:00:00");
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvMaster SET BarCode = '4800100200' WHERE ItemID = '1002'"));
    }
    struct Case {
        const char* what;
        std::function<void(frmAdjustCreditMemo&)> retype;
        const char* item;
    };
    // The first case sets the text without leaving the box, so the name and figures of 1001 are
    // still loaded when 1002 is saved. In the second, leaving the box replaces the bar code with
    // the item's own code.
    const QList<Case> cases = {
        {"typed over without leaving the box", [](frmAdjustCreditMemo& w) { w.txtProdCode->setText(QStringLiteral("1002")); }, "1002"},
        {"a bar code read", [](frmAdjustCreditMemo& w) {
             type(w.txtProdCode, QStringLiteral("4800100200"));
             leave(w.txtProdCode);
             EXPECT_EQ(w.txtProdCode->text(), QStringLiteral("1002"));
             EXPECT_EQ(w.txtProdName->text(), QStringLiteral("SYRINGE"));
         }, "1002"},
        {"left as found", [](frmAdjustCreditMemo&) {}, "1001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            const auto seed = seeding();
            // Leaves the saved memo as the only row, since the query below reads the item without
            // a filter.
            db().exec(QStringLiteral("DELETE FROM tbInvAdjustment"));
        }
        frmAdjustCreditMemo w;
        ASSERT_TRUE(open(w));
        fill(w, QStringLiteral("2"));
        c.retype(w);
        w.cmdOption[0]->click();
        EXPECT_EQ(db().value(QStringLiteral("SELECT ItemID FROM tbInvAdjustment")).toString(), QLatin1String(c.item));
    }
    testsupport::expectStockConsistent(db());
}

TEST_F(CreditMemoTest, TheSupplierBoxOfBothReturnsLooksUpItsCodeAndDotsOfferEverySupplier)
{
    // The direct return and the return against an invoice take their supplier the same way.
    auto check = [&](auto& w, QWidget* afterDots) {
        // The lookups shown so far are counted first because both windows are checked in one test.
        // The end expects exactly two more, one for each click on the button, so neither the known
        // code nor the blank one may open a lookup.
        const auto shown = ui.modalsShown().count(QStringLiteral("frmLookup"));
        ASSERT_TRUE(w.load() && showActive(w));
        type(w.txtSupplierCode, QStringLiteral("102"));
        leave(w.txtSupplierCode);
        EXPECT_EQ(w.txtSupplierName->text(), QStringLiteral("ZENITH DRUG CO"));
        type(w.txtSupplierCode, QString());
        leave(w.txtSupplierCode);
        EXPECT_EQ(w.txtSupplierName->text(), QString()) << "a blank code is no supplier";

        ui.onModal(QStringLiteral("frmLookup"), [](QDialog* d) {
            auto* grid = d->findChild<ui::FlexGrid*>(QStringLiteral("grdLookup"));
            QStringList codes;
            // Row 0 holds the headings, so codes[0] belongs to grid row 1, and a position in the
            // list needs 1 added to become a row.
            for (int r = 1; r < grid->Rows(); ++r) codes << grid->TextMatrix(r, 1);
            EXPECT_TRUE(codes.contains(QStringLiteral("101")) && codes.contains(QStringLiteral("102"))) << codes.join(u',').toStdString();
            grid->setRow(int(codes.indexOf(QStringLiteral("101"))) + 1);
            d->findChild<QPushButton*>(QStringLiteral("cmdOptions_1"))->click();
            return int(QDialog::Accepted);
        });
        w.cmdSearch->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(w.txtSupplierCode->text(), QStringLiteral("101"));
        EXPECT_EQ(w.txtSupplierName->text(), QStringLiteral("PHARMALINK TRADING"));
        EXPECT_EQ(w.focusWidget(), afterDots);

        // Closed without a choice: the supplier shown stays and the code box keeps the focus.
        ui.onModal(QStringLiteral("frmLookup"), [](QDialog*) { return int(QDialog::Rejected); });
        w.cmdSearch->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(w.txtSupplierCode->text(), QStringLiteral("101"));
        EXPECT_EQ(w.txtSupplierName->text(), QStringLiteral("PHARMALINK TRADING"));
        // After a cancelled lookup the focus goes to the supplier code in both windows, also where
        // a choice would have moved it on to the invoice number.
        EXPECT_EQ(w.focusWidget(), w.txtSupplierCode);
        EXPECT_EQ(ui.modalsShown().count(QStringLiteral("frmLookup")), shown + 2);
    };
    {
        SCOPED_TRACE("direct return");
        frmReturnSupplier w;
        check(w, w.txtSupplierCode);
    }
    {
        SCOPED_TRACE("return against an invoice");
        frmReturnToSupplier w;
        // Here the invoice number is the next thing to enter once the supplier is known.
        check(w, w.txtInvNum);
    }
}

} // namespace

namespace {

// With INVENTORY_SCREENSHOTS=<folder> the three windows are saved as pictures there, filled as a
// clerk sees them (run under xvfb-run); otherwise skipped.
TEST_F(CreditMemoTest, Screenshots)
{
    const QString folder = qEnvironmentVariable("INVENTORY_SCREENSHOTS");
    if (folder.isEmpty()) GTEST_SKIP() << "INVENTORY_SCREENSHOTS is not set";
    receive(QStringLiteral("INV-1"), {{"1001", 10, 15, "A"}, {"1002", 5, 100}});
    const qint64 record = saveReturn(QStringLiteral("CM-1"), QStringLiteral("INV-1"), {{"1001", 4}, {"1002", 2}});
    frmReturnToSupplier r;
    // Set before load(), so that the window comes up with the saved return instead of an empty
    // one.
    r.Recordnumber = double(record);
    ASSERT_TRUE(r.load() && showActive(r));
    r.grab().save(folder + QStringLiteral("/frmReturnToSupplier.png"));
    frmAdjustCreditMemo m;
    ASSERT_TRUE(m.load() && showActive(m));
    type(m.txtDocNum, QStringLiteral("CM-77"));
    type(m.txtProdCode, QStringLiteral("1001"));
    leave(m.txtProdCode);
    m.grab().save(folder + QStringLiteral("/frmAdjustCreditMemo.png"));
    frmReturnSupplier d;
    ASSERT_TRUE(d.load() && showActive(d));
    type(d.txtProdCode, QStringLiteral("1001"));
    leave(d.txtProdCode);
    d.grab().save(folder + QStringLiteral("/frmReturnSupplier.png"));
}

} // namespace
