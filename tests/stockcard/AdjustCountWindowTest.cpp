// "Adjust Physical Count" as a clerk uses it: the item found by code or bar code, the count typed,
// the save writing the adjustment, the stock and the 'AD' row in one transaction with its log line,
// the checks before it, and a failure that leaves the window and the database as they were; Exit and
// Clear of the count and of the credit memo, which share its entry.
#include "support/Keys.h"
#include "StockCardFixture.h"
#include "support/TestDatabase.h"
#include "returns/frmAdjustCreditMemo.h"
#include "stock/stockcard/frmAdjustCount.h"
#include "startup/DocumentDates.h"
#include "startup/modInventory.h"

#include <QDateTimeEdit>
#include <QDialog>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <optional>

using namespace stockcardtest;
using namespace modInventory;

namespace {

class AdjustCountWindowTest : public StockCardTest {
protected:
    static bool open(frmAdjustCount& w) { return w.load() && showActive(w); }

    static void chooseItem(frmAdjustCount& w, const QString& code)
    {
        type(w.txtProdCode, code);
        leave(w.txtProdCode);
    }

    // A count pasted into the box of an item chosen (the keys take digits only), then the box left
    // by Tab; what was said before is cleared, so the messages are the leave's own.
    void pasteCount(frmAdjustCount& w, const char* pasted)
    {
        chooseItem(w, QStringLiteral("1001"));
        w.txtManualCount->setFocus();
        w.txtManualCount->setText(QLatin1String(pasted));
        ui.clear();
        leave(w.txtManualCount, Qt::Key_Tab);
    }

    // A count ready to save: item, count, justification.
    static void fill(frmAdjustCount& w, const QString& count, const QString& justification = QStringLiteral("YEAR-END COUNT"))
    {
        chooseItem(w, QStringLiteral("1001"));
        type(w.txtManualCount, count);
        leave(w.txtManualCount);
        w.txtRemarks->setPlainText(justification);
    }
};

TEST_F(AdjustCountWindowTest, SavingACountSetsTheStockAndLogsIt)
{
    post("1001", "PU", 50, "2024-03-01 08:00:00");
    frmAdjustCount w;
    ASSERT_TRUE(open(w));
    EXPECT_EQ(w.cboLocation->currentText(), QStringLiteral("MAIN PHARMACY"));
    chooseItem(w, QStringLiteral("4800000010016"));   // the bar code names the item
    EXPECT_EQ(w.txtProdCode->text(), QStringLiteral("1001"));
    EXPECT_EQ(w.txtProdName->text(), QStringLiteral("GAUZE PAD"));
    EXPECT_EQ(w.txtProdDesc->text(), QStringLiteral("4X4 STERILE"));
    EXPECT_EQ(w.txtOnHand->text(), QStringLiteral("50"));
    EXPECT_EQ(w.txtLastInventoryCount->text(), QString());   // no count yet: empty, not a zero date
    type(w.txtManualCount, QStringLiteral("4a7.-"));   // only digits get through
    EXPECT_EQ(w.txtManualCount->text(), QStringLiteral("47"));
    type(w.txtDocNum, QStringLiteral("CNT-1"));
    w.txtRemarks->setPlainText(QStringLiteral("SHELF COUNT"));
    w.txtExpiration->setText(QStringLiteral("05/31/2027"));
    w.cmdOption[0]->click();
    ASSERT_EQ(ui.last().text, QStringLiteral("Adjustment successful."));
    EXPECT_EQ(onHand(QStringLiteral("1001")), 47);
    const auto adj = db().row(QStringLiteral("SELECT TransNum, OldBalance, NewBalance, Purpose, UserID, ExpiryDate FROM tbInvAdjustment"));
    ASSERT_TRUE(adj);
    EXPECT_EQ(adj->text(QStringLiteral("TransNum")), QStringLiteral("CNT-1"));
    EXPECT_EQ(adj->number(QStringLiteral("OldBalance")), 50);
    EXPECT_EQ(adj->number(QStringLiteral("NewBalance")), 47);
    EXPECT_EQ(adj->text(QStringLiteral("Purpose")), QStringLiteral("SHELF COUNT"));
    EXPECT_EQ(adj->date(QStringLiteral("ExpiryDate")), QDate(2027, 5, 31));
    EXPECT_EQ(count(QStringLiteral("tbInvStockCard"), QStringLiteral("SummaryCode = 'AD' AND Quantity = 47 AND RefNum = 'CNT-1'")), 1);
    EXPECT_EQ(count(QStringLiteral("tbInvUserLog"), QStringLiteral("LogText = :t"),
                    {{QStringLiteral("t"), QStringLiteral("Update Physical Count From 50 to 47 Product Code:1001")}}),
              1);
    // The entry is cleared for the next item; location and date stay.
    EXPECT_EQ(w.txtProdCode->text(), QString());
    EXPECT_EQ(w.txtManualCount->text(), QStringLiteral("0"));
    EXPECT_EQ(w.cboLocation->currentText(), QStringLiteral("MAIN PHARMACY"));
    testsupport::expectStockConsistent(db());
}

// The log line writes the stock it found and the count in full, however small the stock, never in
// exponent form.
TEST_F(AdjustCountWindowTest, TheLogLineWritesItsFiguresInFull)
{
    post("1001", "PU", 0.00005, "2024-03-01 08:00:00");
    frmAdjustCount w;
    ASSERT_TRUE(open(w));
    fill(w, QStringLiteral("3"));
    w.cmdOption[0]->click();
    ASSERT_EQ(ui.last().text, QStringLiteral("Adjustment successful."));
    EXPECT_EQ(count(QStringLiteral("tbInvUserLog"), QStringLiteral("LogText = :t"),
                    {{QStringLiteral("t"), QStringLiteral("Update Physical Count From 0.00005 to 3 Product Code:1001")}}),
              1)
        << count(QStringLiteral("tbInvUserLog"));
    EXPECT_EQ(onHand(QStringLiteral("1001")), 3);
    testsupport::expectStockConsistent(db());
}

// After a save the entry is empty for the next item: the counted item's last adjustment and
// expiry dates go with it.
TEST_F(AdjustCountWindowTest, TheCountedItemsDatesDoNotStayForTheNextItem)
{
    post("1001", "PU", 50, "2024-03-01 08:00:00");
    frmAdjustCount w;
    ASSERT_TRUE(open(w));
    const auto expiryTyped = [&w] { return QString(w.txtExpiration->text()).remove(QLatin1Char('/')).trimmed(); };
    fill(w, QStringLiteral("47"));
    w.txtExpiration->setText(QStringLiteral("05/31/2027"));
    w.cmdOption[0]->click();
    ASSERT_EQ(ui.last().text, QStringLiteral("Adjustment successful."));
    EXPECT_EQ(expiryTyped(), QString());
    // Counted again: the item shows the first count's dates, and the save takes them away.
    fill(w, QStringLiteral("45"));
    EXPECT_FALSE(w.txtLastInventoryCount->text().isEmpty());
    EXPECT_EQ(w.txtExpiration->text(), QStringLiteral("05/31/2027"));
    w.cmdOption[0]->click();
    ASSERT_EQ(ui.last().text, QStringLiteral("Adjustment successful."));
    EXPECT_EQ(w.txtLastInventoryCount->text(), QString());
    EXPECT_EQ(expiryTyped(), QString());
    EXPECT_EQ(onHand(QStringLiteral("1001")), 45);
    testsupport::expectStockConsistent(db());
}

TEST_F(AdjustCountWindowTest, ExitAndClearOfTheCountAndTheCreditMemo)
{
    // The count asks only when a product code is typed; the credit memo always asks.
    const char* exitQuestion = "Are you sure you want to exit w/o saving?";
    const char* clearQuestion = "Are you sure you want to ignore changes?";
    struct Case {
        const char* what;
        bool memo;
        bool typed;
        int button;          // 1 Exit, 2 Clear
        const char* asked;   // nothing: no question
        ui::Answer answer;
        bool closed;
        bool cleared;
    };
    const Case cases[] = {
        {"count: Exit with nothing typed closes at once", false, false, 1, nullptr, ui::Answer::Yes, true, false},
        {"count: Exit declined", false, true, 1, exitQuestion, ui::Answer::No, false, false},
        {"count: Exit confirmed", false, true, 1, exitQuestion, ui::Answer::Yes, true, false},
        {"count: Clear with nothing typed does nothing", false, false, 2, nullptr, ui::Answer::Yes, false, false},
        {"count: Clear declined", false, true, 2, clearQuestion, ui::Answer::No, false, false},
        {"count: Clear confirmed", false, true, 2, clearQuestion, ui::Answer::Yes, false, true},
        {"memo: Exit with nothing typed declined", true, false, 1, exitQuestion, ui::Answer::No, false, false},
        {"memo: Exit with nothing typed confirmed", true, false, 1, exitQuestion, ui::Answer::Yes, true, false},
        {"memo: Clear declined", true, true, 2, clearQuestion, ui::Answer::No, false, false},
        {"memo: Clear confirmed", true, true, 2, clearQuestion, ui::Answer::Yes, false, true},
    };
    auto run = [this](auto& w, const Case& c) {
        ASSERT_TRUE(w.load() && showActive(w));
        if (c.typed) {
            type(w.txtProdCode, QStringLiteral("1001"));
            leave(w.txtProdCode);
        }
        type(w.txtDocNum, QStringLiteral("DOC-1"));
        ui.clear();
        if (c.asked) ui.answer(c.answer);
        w.cmdOption[c.button]->click();
        EXPECT_EQ(ui.texts(), c.asked ? QStringList{QLatin1String(c.asked)} : QStringList());
        EXPECT_EQ(w.isUnloaded(), c.closed);
        EXPECT_EQ(w.txtProdCode->text(), c.typed && !c.cleared ? QStringLiteral("1001") : QString());
        // The memo's number stays for its next item; the count starts a new document.
        EXPECT_EQ(w.txtDocNum->text(), c.cleared && !c.memo ? QString() : QStringLiteral("DOC-1"));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.memo) {
            frmAdjustCreditMemo w;
            run(w, c);
        } else {
            frmAdjustCount w;
            run(w, c);
        }
    }
}

// The close box and Ctrl+F4 over a typed entry ask "Save changes?" (Yes saves the count, No closes,
// Cancel keeps the entry); an entry untouched since the load or the last save closes unasked.
TEST_F(AdjustCountWindowTest, ClosingOverATypedEntryAsksSaveChanges)
{
    post("1001", "PU", 50, "2024-03-01 08:00:00");
    struct Case {
        const char* what;
        bool memo;
        bool typed;
        bool ctrlF4;                        // else the close box
        std::optional<ui::Answer> answer;   // none: not asked
        bool closed;
        double onHand;
    };
    const Case cases[] = {
        {"count: nothing typed", false, false, false, {}, true, 50},
        {"count: No", false, true, false, ui::Answer::No, true, 50},
        {"count: Cancel", false, true, true, ui::Answer::Cancel, false, 50},
        {"count: Yes saves", false, true, true, ui::Answer::Yes, true, 45},
        {"memo: nothing typed", true, false, true, {}, true, 45},
        {"memo: Cancel", true, true, false, ui::Answer::Cancel, false, 45},
        {"memo: No", true, true, false, ui::Answer::No, true, 45},
    };
    auto run = [this](auto& w, const Case& c) {
        ASSERT_TRUE(w.load() && showActive(w));
        if (c.typed) {
            type(w.txtProdCode, QStringLiteral("1001"));
            leave(w.txtProdCode);
            type(w.txtManualCount, QStringLiteral("45"));
            leave(w.txtManualCount);
            if (auto* remarks = w.template findChild<QPlainTextEdit*>(QStringLiteral("txtRemarks")))
                remarks->setPlainText(QStringLiteral("SHELF COUNT"));
        }
        testsupport::closeOverTypedWork(ui, c.answer, [&] { if (c.ctrlF4) testsupport::pressCtrlF4(w.txtManualCount); else w.close(); });
        EXPECT_EQ(w.isUnloaded(), c.closed);
        if (!c.closed) {
            EXPECT_EQ(w.txtManualCount->text(), QStringLiteral("45"));
        }
        EXPECT_EQ(onHand(QStringLiteral("1001")), c.onHand);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.memo) {
            frmAdjustCreditMemo w;
            run(w, c);
        } else {
            frmAdjustCount w;
            run(w, c);
        }
    }
    testsupport::expectStockConsistent(db());
}

// An item chosen and its count typed, then a code that names no item typed over the item's and not
// left: a click on Save and the close box's Yes both look it up first (the lookup closed without a
// choice), so nothing is counted either way and the window stays with the code typed.
TEST_F(AdjustCountWindowTest, YesToSaveChangesLooksTheTypedItemUpAsSaveDoes)
{
    post("1001", "PU", 50, "2024-03-01 08:00:00");
    auto run = [this](auto& w, bool yes) {
        ASSERT_TRUE(w.load() && showActive(w));
        type(w.txtProdCode, QStringLiteral("1001"));
        leave(w.txtProdCode);
        type(w.txtManualCount, QStringLiteral("45"));
        leave(w.txtManualCount);
        ui.onModal(QStringLiteral("frmItemLookup"), [](QDialog*) { return int(QDialog::Rejected); });
        w.txtProdCode->setFocus();
        w.txtProdCode->selectAll();
        QTest::keyClicks(w.txtProdCode, QStringLiteral("NOSUCH"));
        ASSERT_TRUE(w.txtProdCode->hasFocus());
        ui.clear();
        testsupport::saveFromTypedBox(ui, &w, w.cmdOption[0], yes);
        EXPECT_FALSE(w.isUnloaded());
        EXPECT_EQ(w.txtProdCode->text(), QStringLiteral("NOSUCH"));
        EXPECT_EQ(onHand(QStringLiteral("1001")), 50);
        ui.answer(ui::Answer::No);
        w.close();
    };
    for (const bool memo : {false, true})
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(std::string(memo ? "credit memo" : "count") + (yes ? ", close box, Yes" : ", Save"));
            if (memo) {
                frmAdjustCreditMemo w;
                run(w, yes);
            } else {
                frmAdjustCount w;
                run(w, yes);
            }
        }
    testsupport::expectStockConsistent(db());
}

TEST_F(AdjustCountWindowTest, ARefusedLocationKeepsTheFocusButNeverTheWindow)
{
    // Exit used to check the location again on taking the focus and refuse it once more, so a
    // user refused the location could not leave the window.
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "a product code typed" : "nothing typed");
        gstrInventoryTypes = QStringLiteral("A");
        frmAdjustCount w;
        ASSERT_TRUE(open(w));
        if (typed) chooseItem(w, QStringLiteral("1001"));
        w.cboLocation->setFocus();
        QCoreApplication::processEvents();
        gstrInventoryTypes.clear();   // as when no user of the all-types departments is on file
        ui.clear();
        leave(w.cboLocation, Qt::Key_Tab);
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Unauthorized Access...")});
        EXPECT_TRUE(w.cboLocation->hasFocus());
        EXPECT_EQ(w.cboLocation->Tag(), QString());
        ui.clear();
        if (typed) ui.answer(ui::Answer::Yes);
        QTest::mouseClick(w.cmdOption[1], Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(ui.texts(), typed ? QStringList{QStringLiteral("Are you sure you want to exit w/o saving?")} : QStringList());
        EXPECT_TRUE(w.isUnloaded());
    }
}

TEST_F(AdjustCountWindowTest, TheSaveRefusesWhatItCannotRecord)
{
    struct Case {
        const char* what;
        std::function<void(frmAdjustCount&)> enter;
        QString message;
    };
    const QList<Case> cases = {
        {"no product code", [](frmAdjustCount& w) { w.txtRemarks->setPlainText(QStringLiteral("X")); }, QStringLiteral("Product code is required")},
        {"no justification", [](frmAdjustCount& w) { fill(w, QStringLiteral("5"), QStringLiteral("   ")); },
         QStringLiteral("Justification / Reason is required.")},
        {"an expiry that is no date",
         [](frmAdjustCount& w) {
             fill(w, QStringLiteral("5"));
             w.txtExpiration->setText(QStringLiteral("13/45/2024"));
         },
         QStringLiteral("Invalid expiration date.")},
        {"a transaction date after the server's",
         [](frmAdjustCount& w) {
             fill(w, QStringLiteral("5"));
             w.txtTransDate->setMaximumDateTime(QDateTime(QDate(2100, 1, 1), QTime(0, 0)));
             w.txtTransDate->setDateTime(QDateTime(gdteServerDate.date().addDays(1), QTime(8, 0)));
         },
         QStringLiteral("Invalid Transaction Date.")},
        {"a count below zero",
         [](frmAdjustCount& w) {
             fill(w, QStringLiteral("5"));
             w.txtManualCount->setText(QStringLiteral("-3"));
         },
         QStringLiteral("Invalid entry...")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frmAdjustCount w;
        ASSERT_TRUE(open(w));
        c.enter(w);
        ui.clear();
        w.cmdOption[0]->click();
        EXPECT_EQ(ui.last().text, c.message);
        EXPECT_EQ(count(QStringLiteral("tbInvAdjustment")), 0);
        EXPECT_EQ(count(QStringLiteral("tbInvStockCard")), 0);
    }
}

TEST_F(AdjustCountWindowTest, PastedCountsThatAreNoNumberAreRefusedAndOthersRounded)
{
    // Rounded on its digits, however many decimals were pasted; a count below 0 becomes "0".
    for (const auto& [pasted, shown] : {std::pair<const char*, const char*>{"12.6", "13"},
                                        {"12.5", "13"},
                                        {" 7 ", "7"},
                                        {"5.1234567", "5"},
                                        {"12.49999999999999999", "12"},
                                        {"999999999.4999999999", "999999999"},
                                        {"-3", "0"},
                                        {"-12.5", "0"},
                                        {"-5.1234567", "0"}}) {
        SCOPED_TRACE(pasted);
        frmAdjustCount w;
        ASSERT_TRUE(open(w));
        pasteCount(w, pasted);
        EXPECT_EQ(w.txtManualCount->text(), QLatin1String(shown));
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
    }
    // A text that is no count is "Invalid entry..."; a number that rounds beyond what a count
    // keeps names the box and its range too.
    const QString tooLong = QStringLiteral("Invalid entry... Manual Count must be a number from 0 to 999,999,999.");
    for (const auto& [pasted, said] : {std::pair<const char*, QString>{"12,5", "Invalid entry..."},
                                       {"1e3", "Invalid entry..."},
                                       {"ABC", "Invalid entry..."},
                                       {"-", "Invalid entry..."},
                                       {"--3", "Invalid entry..."},
                                       {"12345678901234567890", tooLong},
                                       {"999999999.5", tooLong}}) {
        SCOPED_TRACE(pasted);
        frmAdjustCount w;
        ASSERT_TRUE(open(w));
        pasteCount(w, pasted);
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_EQ(ui.last().text, said);
        EXPECT_EQ(ui.last().icon, ui::Icon::None);
        EXPECT_TRUE(w.txtManualCount->hasFocus());
    }
}

// At ZOBAN the count is stored as typed: it stays in the box with its decimals, and one that the
// stock could not carry digit for digit is refused, as is a count below 0.
TEST_F(AdjustCountWindowTest, AtZobanAPastedCountStaysAsTypedOrIsRefused)
{
    gstrClientName = QStringLiteral("ZOBAN");
    const QString tooLong = QStringLiteral("Invalid entry... Manual Count must be a number from 0 to 999,999,999.");
    for (const auto& [pasted, said] : {std::pair<const char*, QString>{"12.6", QString()},
                                       {"5.123456", QString()},
                                       {"999999999.999999", QString()},
                                       {"5.1234567", tooLong},
                                       {"1234567890", tooLong},
                                       {"-3", "Invalid entry..."}}) {
        SCOPED_TRACE(pasted);
        frmAdjustCount w;
        ASSERT_TRUE(open(w));
        pasteCount(w, pasted);
        EXPECT_EQ(w.txtManualCount->text(), QLatin1String(pasted));
        if (said.isEmpty()) {
            EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
            continue;
        }
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_EQ(ui.last().text, said);
        EXPECT_TRUE(w.txtManualCount->hasFocus());
    }
}

TEST_F(AdjustCountWindowTest, ACountDatedBeforeTheItemsLastCountIsRefusedAndItsDateNotKept)
{
    post("1001", "PU", 50, "2024-03-01 08:00:00");
    post("1001", "WD", 4, "2024-03-06 08:00:00");
    frmAdjustCount w;
    ASSERT_TRUE(open(w));
    fill(w, QStringLiteral("45"));
    w.txtTransDate->setDateTime(at("2024-03-05 10:00:00"));
    w.cmdOption[0]->click();
    ASSERT_EQ(ui.last().text, QStringLiteral("Adjustment successful."));
    EXPECT_EQ(onHand(QStringLiteral("1001")), 41);   // 45 less the issue after it

    // A count of the day before: by the count rule it would change nothing, so nothing is written.
    fill(w, QStringLiteral("40"));
    w.txtTransDate->setDateTime(at("2024-03-04 09:00:00"));
    ui.clear();
    w.cmdOption[0]->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("A later count of this item stands on 03/05/2024 10:00 AM; a count dated before it changes nothing."));
    EXPECT_EQ(count(QStringLiteral("tbInvAdjustment")), 1);
    EXPECT_EQ(count(QStringLiteral("tbInvStockCard"), QStringLiteral("SummaryCode = 'AD'")), 1);
    EXPECT_EQ(onHand(QStringLiteral("1001")), 41);
    // The refused date does not stay for the next try: the box is back at the server's time.
    EXPECT_EQ(w.txtTransDate->date(), gdteServerDate.date());
    EXPECT_EQ(w.txtProdCode->text(), QStringLiteral("1001"));
    ui.clear();
    w.cmdOption[0]->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Adjustment successful."));
    EXPECT_EQ(onHand(QStringLiteral("1001")), 40);
    testsupport::expectStockConsistent(db());
}

TEST_F(AdjustCountWindowTest, ATransactionDateOutsideTheDocumentRangeIsRefused)
{
    const QString refusal = QStringLiteral("Transaction Date must be a date from 01/01/1990 to %1.")
                                .arg(gdteServerDate.date().addYears(1).toString(QStringLiteral("MM/dd/yyyy")));
    for (const QDate& typed : {QDate(1900, 12, 14), QDate(1989, 12, 31), QDate(1753, 1, 1)}) {
        SCOPED_TRACE(typed.toString(Qt::ISODate).toStdString());
        frmAdjustCount w;
        ASSERT_TRUE(open(w));
        fill(w, QStringLiteral("5"));
        w.txtTransDate->setDateTime(QDateTime(typed, QTime(9, 0)));
        ui.clear();
        w.cmdOption[0]->click();
        EXPECT_EQ(ui.last().text, refusal);
        EXPECT_EQ(count(QStringLiteral("tbInvAdjustment")), 0);
        EXPECT_EQ(count(QStringLiteral("tbInvStockCard")), 0);
        EXPECT_NE(w.txtTransDate->date(), typed);
        EXPECT_TRUE(IsDocumentDate(w.txtTransDate->date()));
    }
}

TEST_F(AdjustCountWindowTest, ATransactionDateTypedPastTodayIsRefusedAndTheDateKept)
{
    // The date box, capped at the server's today, took a day typed past it as the 1st of the
    // month without a word: a count back-dated unseen.
    frmAdjustCount w;
    ASSERT_TRUE(open(w));
    fill(w, QStringLiteral("5"));
    const QDateTime shown = w.txtTransDate->dateTime();
    w.txtTransDate->setFocus();
    w.txtTransDate->setSelectedSection(QDateTimeEdit::YearSection);
    ui.clear();
    for (const QChar digit : QString::number(shown.date().year() + 1)) {
        QTest::keyClicks(w.txtTransDate, QString(digit));
        if (!ui.messages().isEmpty()) break;   // the clerk reads the box before typing on
    }
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Transaction Date must be a date from 09/14/1752 to %1.")
                                          .arg(w.txtTransDate->maximumDate().toString(QStringLiteral("MM/dd/yyyy")))});
    EXPECT_EQ(w.txtTransDate->dateTime(), shown);
    w.cmdOption[0]->click();
    ASSERT_EQ(ui.last().text, QStringLiteral("Adjustment successful."));
    EXPECT_EQ(db().value(QStringLiteral("SELECT TransDate FROM tbInvAdjustment")).toDateTime().date(), shown.date());
    testsupport::expectStockConsistent(db());
}

TEST_F(AdjustCountWindowTest, AFailingSaveWritesNothingAndKeepsTheEntry)
{
    post("1001", "PU", 50, "2024-03-01 08:00:00");
    frmAdjustCount w;
    ASSERT_TRUE(open(w));
    fill(w, QStringLiteral("30"));
    db().failStatement(4);
    w.cmdOption[0]->click();
    db().failStatement(0);
    EXPECT_EQ(ui.last().title, QStringLiteral("Application Error"));
    EXPECT_EQ(count(QStringLiteral("tbInvAdjustment")), 0);
    EXPECT_EQ(count(QStringLiteral("tbInvStockCard")), 1);
    EXPECT_EQ(onHand(QStringLiteral("1001")), 50);
    EXPECT_EQ(w.txtProdCode->text(), QStringLiteral("1001"));
    EXPECT_EQ(w.txtManualCount->text(), QStringLiteral("30"));
    testsupport::expectStockConsistent(db());
}

TEST_F(AdjustCountWindowTest, ThePickerKeepsTheJustificationWhenClosedWithoutAChoice)
{
    {
        const auto seed = seeding();
        for (const char* purpose : {"DAMAGED BOX", "DAMAGED SEAL"})
            insertRow(QStringLiteral("tbInvAdjustment"), {{QStringLiteral("LocationID"), QStringLiteral("1")}, {QStringLiteral("ItemID"), QStringLiteral("1001")},
                                                          {QStringLiteral("TransDate"), at("2024-01-01 08:00:00")},
                                                          {QStringLiteral("CorrectionDate"), at("2024-01-01 08:00:00")},
                                                          {QStringLiteral("UserID"), QStringLiteral("TESTER")}, {QStringLiteral("Purpose"), QLatin1String(purpose)}});
    }
    frmAdjustCount w;
    ASSERT_TRUE(open(w));
    w.txtRemarks->setPlainText(QStringLiteral("DAMAGED"));
    ui.onModal(QStringLiteral("frmLookup"), [](QDialog* d) {
        d->reject();
        return d->result();
    });
    w.cmdReason->click();
    EXPECT_EQ(w.txtRemarks->toPlainText(), QStringLiteral("DAMAGED"));
    w.txtRemarks->setPlainText(QStringLiteral("seal"));
    w.cmdReason->click();   // one match: taken without showing the list
    EXPECT_EQ(w.txtRemarks->toPlainText(), QStringLiteral("DAMAGED SEAL"));
}

// The justification takes at most its column's 255 characters, typed or pasted, and a full one
// is saved whole: nothing is cut behind the clerk's back.
TEST_F(AdjustCountWindowTest, TheJustificationTakesAtMostItsColumnAndIsSavedWhole)
{
    post("1001", "PU", 50, "2024-03-01 08:00:00");
    frmAdjustCount w;
    ASSERT_TRUE(open(w));
    fill(w, QStringLiteral("47"), QString(250, QLatin1Char('A')));
    w.txtRemarks->setFocus();
    w.txtRemarks->moveCursor(QTextCursor::End);
    QTest::keyClicks(w.txtRemarks, QStringLiteral("BCDEFGHIJ"));
    EXPECT_EQ(w.txtRemarks->toPlainText(), QString(250, QLatin1Char('A')) + QStringLiteral("BCDEF"));
    // A paste in the middle keeps what fits, where it was put, and the text after it.
    w.txtRemarks->setPlainText(QString(200, QLatin1Char('A')) + QStringLiteral("END"));
    QTextCursor at = w.txtRemarks->textCursor();
    at.setPosition(100);
    w.txtRemarks->setTextCursor(at);
    w.txtRemarks->insertPlainText(QString(300, QLatin1Char('X')));
    const QString kept = QString(100, QLatin1Char('A')) + QString(52, QLatin1Char('X')) + QString(100, QLatin1Char('A')) + QStringLiteral("END");
    EXPECT_EQ(w.txtRemarks->toPlainText(), kept);
    w.cmdOption[0]->click();
    ASSERT_EQ(ui.last().text, QStringLiteral("Adjustment successful."));
    EXPECT_EQ(db().value(QStringLiteral("SELECT Purpose FROM tbInvAdjustment")).toString(), kept);
    testsupport::expectStockConsistent(db());
}

// Another workstation holds the embedded database longer than a clerk waits: the clerk is told
// to try again, the window keeps what was typed and nothing is saved; the next try saves.
TEST_F(AdjustCountWindowTest, ABusyDatabaseKeepsTheEntriesForTheNextTry)
{
    if (db().engine() != db::Engine::SQLite) GTEST_SKIP() << "SQLite's file lock";
    post("1001", "PU", 50, "2024-03-01 08:00:00");
    frmAdjustCount w;
    ASSERT_TRUE(open(w));
    fill(w, QStringLiteral("47"), QStringLiteral("SHELF COUNT"));
    type(w.txtDocNum, QStringLiteral("CNT-9"));
    db().setBusyWait(300);
    {
        auto other = testsupport::secondConnection();
        db::Transaction held(*other);
        other->exec(QStringLiteral("UPDATE tbInvent SET OnHand = OnHand WHERE LocationID = '1'"));
        w.cmdOption[0]->click();
    }
    EXPECT_EQ(ui.texts(), (QStringList{"The database is busy with another workstation's work. Nothing was saved; try again."}));
    EXPECT_EQ(w.txtDocNum->text(), QStringLiteral("CNT-9"));
    EXPECT_EQ(w.txtProdCode->text(), QStringLiteral("1001"));
    EXPECT_EQ(w.txtManualCount->text(), QStringLiteral("47"));
    EXPECT_EQ(w.txtRemarks->toPlainText(), QStringLiteral("SHELF COUNT"));
    EXPECT_EQ(count(QStringLiteral("tbInvAdjustment")), 0);
    EXPECT_EQ(onHand(QStringLiteral("1001")), 50);
    ui.clear();
    w.cmdOption[0]->click();
    EXPECT_EQ(ui.texts(), (QStringList{"Adjustment successful."}));
    EXPECT_EQ(onHand(QStringLiteral("1001")), 47);
    testsupport::expectStockConsistent(db());
}

} // namespace
