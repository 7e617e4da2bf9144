// The request register, its supplier prompt, the entry window and its invoice picker, as an
// accounting clerk uses them: lists, picks, totals, the save and its refusals, post and delete.
#include "PayablesFixture.h"
#include "payables/frmReqPaymentDetails.h"
#include "payables/frmReqPaymentHeader.h"
#include "payables/frmReqPaymentInvoice.h"
#include "payables/frmReqPaymentSupplier.h"
#include "reporting/ReportServices.h"
#include "server/procs/payables/PaymentRequestProcs.h"

#include <QApplication>
#include <QLineEdit>
#include <QMap>
#include <QTest>

namespace {

using namespace payablestest;
using namespace modInventory;
using W = frmReqPaymentDetails;

// Drives the payables dialogs through their own widgets against a seeded database, then compares
// what the windows show, which messages were asked and what the tables hold. A test queues its
// dialog answers and modal handlers first and clicks afterwards, because a modal window runs
// inside the click that opens it. The helpers open a window, pick an invoice by its report number,
// or flatten a grid into strings for comparison. SetUp gives the tests three reports of supplier
// 10 and one user, so record numbers 1 to 3 and the amounts 1,000.01, 234.49 and 12.50 recur in
// the expectations.
class PaymentWindowsTest : public PayablesTest {
protected:
    // The base fixture is set up first, since the seeding below goes through its helpers. Changing
    // these three reports shifts expected totals in many tests.
    void SetUp() override
    {
        PayablesTest::SetUp();
        // The last figure is the amount of the whole line, not a unit price: quantity 10 with
        // 1000.005 shows as 1,000.01. The half cent is there to exercise rounding, as 1000.005
        // goes up to 1,000.01 while 234.494 in the next report goes down to 234.49.
        report(1, QStringLiteral("10"), QStringLiteral("INV-1"), QStringLiteral("RR-1"), {{"100", 10, 1000.005}});
        report(2, QStringLiteral("10"), QStringLiteral("INV-2"), QStringLiteral("RR-2"), {{"101", 4, 234.494}});
        // The empty receiving number is on purpose: the entry grid must show N/A in that cell for
        // this report.
        report(3, QStringLiteral("10"), QStringLiteral("INV-3"), QString(), {{"101", 1, 12.5}});
        seedUser(QStringLiteral("EMP01"), QStringLiteral("pw"), QStringLiteral("4"), QStringLiteral("MARIA"), QStringLiteral("SANTOS"));
        // Set again for each test because one of them turns it off. A register opened while it is
        // false has its Delete button disabled.
        isPODelete = true;
    }

    // Opens an entry window the way its callers do: record and supplier are set before load(),
    // which works from them. A failed load is reported with EXPECT, since ASSERT cannot be used in
    // a function that returns a value, so the window is handed back and shown even then.
    std::unique_ptr<W> openEntry(const QString& record = QStringLiteral("New"), const QString& supplier = QStringLiteral("10"))
    {
        auto w = std::make_unique<W>();
        w->Recordnumber = record;
        w->gSupplierID = supplier;
        w->gSupplierName = QStringLiteral("ST. LUKE'S PHARMA");
        EXPECT_TRUE(w->load());
        w->show();
        // Focus checks such as hasFocus() hold only in the active window, so without this the
        // tests that follow Enter from box to box would fail.
        QApplication::setActiveWindow(w.get());
        return w;
    }
    // The picker answered: the invoice of that report selected (then closed when refused).
    void pickReport(qint64 report)
    {
        // Registers the handler without running it; it runs when the picker opens. The report
        // number is captured by value because this function has returned by then.
        ui.onModal(QStringLiteral("frmReqPaymentInvoice"), [report](QDialog* d) {
            auto* p = static_cast<frmReqPaymentInvoice*>(d);
            // Row 0 holds the headings, so the search starts at 1. A report that is not listed
            // leaves the current row as the picker set it, which is why the tests check the
            // resulting lines and not just that a pick took place.
            for (int r = 1; r < p->flexMSHInvoice->Rows(); ++r)
                if (p->flexMSHInvoice->TextMatrix(r, frmReqPaymentInvoice::colRecord).toLongLong() == report) p->flexMSHInvoice->setRow(r);
            p->cmdSelect->click();
            // A refused selection leaves the picker open with a result other than Accepted. Cancel
            // then ends it, as a clerk would, and the refusal message stays available to the test.
            if (p->result() != QDialog::Accepted) p->cmdCancel->click();
            return int(p->result());
        });
    }
    // The handler has to be in place before the click, because the click returns only after the
    // picker has been answered. On return the line is in the grid or the refusal has been shown.
    void pick(W& w, qint64 report)
    {
        pickReport(report);
        w.cmdInvoice->click();
    }
    // Turns the filled grid rows into strings such as "INV-3 / 02/28/2024|N/A|PO-3 /
    // 02/01/2024|N/A|12.50". The grid keeps blank rows below its lines, so a row with an empty
    // invoice cell is skipped, and the size of the result is the number of real lines, not of grid
    // rows.
    static QStringList lines(const W& w)
    {
        QStringList out;
        for (int r = 1; r < w.grdList->RowCount(); ++r) {
            if (w.grdList->CellText(r, W::colInvoice).isEmpty()) continue;
            QStringList cells;
            for (int c = 0; c <= W::colAmount; ++c) cells << w.grdList->CellText(r, c);
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    std::unique_ptr<frmReqPaymentHeader> openRegister()
    {
        auto w = std::make_unique<frmReqPaymentHeader>();
        EXPECT_TRUE(w->load());
        w->show();
        return w;
    }
    // Returns the record numbers in the order shown, leaving out the heading row. An empty list
    // gives an empty result.
    static QStringList listed(const frmReqPaymentHeader& w)
    {
        QStringList out;
        for (int r = 1; r < w.flexMSHHeader->Rows(); ++r) out << w.flexMSHHeader->TextMatrix(r, frmReqPaymentHeader::colRecord);
        return out;
    }
    // Makes the row of that record current, as the options act on the current row. If the record
    // is not listed the selection stays where it was.
    static void select(frmReqPaymentHeader& w, const QString& record)
    {
        for (int r = 1; r < w.flexMSHHeader->Rows(); ++r)
            if (w.flexMSHHeader->TextMatrix(r, frmReqPaymentHeader::colRecord) == record) w.flexMSHHeader->setRow(r);
    }
};

// Follows the lines through picking, a refused duplicate and removal down to an empty grid,
// checking that total and amount due keep step: 1,000.01 + 12.50 = 1,012.51, then 12.50 once the
// first line is gone, then nothing.
TEST_F(PaymentWindowsTest, PickedInvoicesMakeTheLinesTheTotalAndTheAmountDue)
{
    auto w = openEntry();
    EXPECT_EQ(w->txtRecordNumber->text(), QStringLiteral("New"));
    EXPECT_EQ(w->txtPayee->toPlainText(), QStringLiteral("ST. LUKE'S PHARMA"));
    pick(*w, 1);
    pick(*w, 3);
    EXPECT_EQ(lines(*w), (QStringList{QStringLiteral("INV-1 / 02/28/2024|RR-1 / 03/02/2024|PO-1 / 02/01/2024|N/A|1,000.01"),
                                      QStringLiteral("INV-3 / 02/28/2024|N/A|PO-3 / 02/01/2024|N/A|12.50")}));
    EXPECT_EQ(w->txtTotal->text(), QStringLiteral("1,012.51"));
    EXPECT_EQ(w->txtAmountDue->text(), QStringLiteral("1,012.51"));
    // gFlexRow is the next free row kept as text: two lines fill rows 1 and 2, so it reads 3, and
    // it returns to 1 when the last line is removed.
    EXPECT_EQ(w->gFlexRow, QStringLiteral("3"));
    // The same report again: refused, the picker stays open until closed.
    pick(*w, 1);
    EXPECT_EQ(ui.last().text, QStringLiteral("Invoice # already in the list..."));
    EXPECT_EQ(ui.last().title, QStringLiteral("Inventory - Request For Payment"));
    EXPECT_EQ(lines(*w).size(), 2);
    // Removing the first line: No keeps it, Yes takes it away and the total follows.
    w->grdList->setCurrentRow(1);
    // Answers are queued ahead of the click that raises the question, since the click does not
    // return until the question is closed.
    ui.answer(ui::Answer::No);
    w->cmdDelete->click();
    EXPECT_EQ(lines(*w).size(), 2);
    ui.answer(ui::Answer::Yes);
    w->cmdDelete->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Are you sure to remove this row?"));
    EXPECT_EQ(lines(*w).size(), 1);
    EXPECT_EQ(w->txtAmountDue->text(), QStringLiteral("12.50"));
    // Removing a line does not shrink the grid below its heading row plus kShownLines, so blank
    // rows remain under the one line left.
    EXPECT_EQ(w->grdList->RowCount(), W::kShownLines + 1);
    w->grdList->setCurrentRow(1);
    ui.answer(ui::Answer::Yes);
    w->cmdDelete->click();
    // With no lines both boxes are empty instead of showing 0.00. A save in that state still
    // stores 0.00, as the saved cases of the refusal test show.
    EXPECT_TRUE(w->txtTotal->text().isEmpty());
    EXPECT_TRUE(w->txtAmountDue->text().isEmpty());
    EXPECT_EQ(w->gFlexRow, QStringLiteral("1"));
    // An empty row asks nothing.
    ui.clear();
    // Row 1 is still current but blank now. The messages were cleared just before, so an empty
    // list shows that no question came up.
    w->cmdDelete->click();
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(PaymentWindowsTest, TheGridGrowsPastItsNineLines)
{
    // Twelve reports numbered 10 to 21, clear of the three from SetUp, each worth 1.00. They end
    // as twelve lines, thirteen rows with the heading, and a total of 12.00.
    for (int r = 10; r < 22; ++r) report(r, QStringLiteral("10"), QStringLiteral("INV-%1").arg(r), QStringLiteral("RR-%1").arg(r), {{"100", 1, 1}});
    auto w = openEntry();
    for (int r = 10; r < 22; ++r) pick(*w, r);
    EXPECT_EQ(lines(*w).size(), 12);
    EXPECT_EQ(w->grdList->RowCount(), 13);
    EXPECT_EQ(w->txtTotal->text(), QStringLiteral("12.00"));
}

// Covers both sides of the rule: an amount due that cannot be read as an amount stops the save
// with a single message, while a blank payee, a missing line, a differing amount or a negative one
// goes through.
TEST_F(PaymentWindowsTest, TheSaveRefusesOnlyAnAmountDueThatIsNoAmount)
{
    // One text per way of failing: no digits, a doubled sign, commas that do not group thousands,
    // and twenty digits before the point.
    const struct {
        const char* what;
        const char* payee;
        bool withLine;
        const char* due;
        const char* message;
    } cases[] = {{"letters", "X", true, "ABC", "Invalid amount due."},
                 {"two minus signs", "X", true, "--5", "Invalid amount due."},
                 {"misplaced commas", "X", true, "1,2,3", "Invalid amount due."},
                 {"beyond the column", "X", true, "99999999999999999999.99", "Invalid amount due."}};
    for (const auto& c : cases) {
        // A fresh window for each case keeps a bad amount from carrying over. Invoice 1 can be
        // picked every time because the refused saves before it stored nothing.
        auto w = openEntry();
        w->txtPayee->setPlainText(QLatin1String(c.payee));
        if (c.withLine) pick(*w, 1);
        if (c.due) w->txtAmountDue->setText(QLatin1String(c.due));
        // Clears what opening and picking may have shown, so the comparison below covers the save
        // alone. Comparing the whole list also catches a second message.
        ui.clear();
        w->cmdProcess->click();
        EXPECT_EQ(ui.texts(), QStringList{QLatin1String(c.message)}) << c.what;
        EXPECT_TRUE(w->isVisible()) << c.what;
    }
    // Checked after the loop, so one count covers all four refusals.
    EXPECT_EQ(count(QStringLiteral("tbInvReqPaymentHeader")), 0);
    // No payee, no line, an amount due other than the total: saved as they stand, unasked.
    const struct {
        const char* what;
        const char* payee;
        bool withLine;
        const char* due;
        const char* stored;
    } saved[] = {{"no payee", "  ", true, nullptr, "1000.01"},
                 {"no line", "X", false, nullptr, "0.00"},
                 {"another amount", "X", true, "5.00", "5.00"},
                 {"below zero", "X", true, "-1,250.505", "-1250.51"}};
    for (const auto& c : saved) {
        auto e = openEntry();
        e->txtPayee->setPlainText(QLatin1String(c.payee));
        if (c.withLine) pick(*e, 1);
        if (c.due) e->txtAmountDue->setText(QLatin1String(c.due));
        ui.clear();
        ui.answer(ui::Answer::No);   // print?
        e->cmdProcess->click();
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Successfully saved. Do you want to print payment form?")}) << c.what;
        // The save puts the new number into Recordnumber, which is how the stored row is found
        // although the number box still reads New.
        const auto h = sp_Inv_LoadRequestPaymentHeaderRow(db(), e->Recordnumber.toLongLong());
        ASSERT_TRUE(h) << c.what;
        EXPECT_EQ(h->money(QStringLiteral("AmountDue")).toString(2), QLatin1String(c.stored)) << c.what;
        // The save must write exactly the lines that were in the grid: one row with an invoice
        // picked, none without.
        EXPECT_EQ(count(QStringLiteral("tbInvReqPaymentDetails"), QStringLiteral("RecordNumber = :r"), {{QStringLiteral("r"), e->Recordnumber}}),
                  c.withLine ? 1 : 0)
            << c.what;
        exec(QStringLiteral("DELETE FROM tbInvReqPaymentDetails"));   // the invoice free for the next request
    }
    // Too long a payee: the box takes only the 500 characters its column holds.
    auto w = openEntry();
    // Set from code, not typed, so the limit is shown to hold for any text put into the box: of
    // 501 letters the last is dropped.
    w->txtPayee->setPlainText(QString(501, QLatin1Char('A')));
    EXPECT_EQ(w->txtPayee->toPlainText(), QString(500, QLatin1Char('A')));
}

// Saves a new request, checks the stored columns, then reopens and saves it again to show that a
// round trip alters nothing but the edit count.
TEST_F(PaymentWindowsTest, ASavedRequestKeepsWhatWasTyped)
{
    auto w = openEntry();
    // Report 2 is picked before report 1 so that the stored order can be told apart from numeric
    // order. The lines must come back as picked: 2 with 234.49, then 1 with 1000.01.
    pick(*w, 2);
    pick(*w, 1);
    // Setting the text directly bypasses the key handling, so lower case, the apostrophe and the
    // percent sign reach the save and must be stored unaltered.
    w->txtPayee->setPlainText(QStringLiteral("St. Luke's Pharma, 100% owned"));
    w->txtSpecial->setPlainText(QStringLiteral("Pay by cheque, 'urgent'"));
    w->txtTinNum->setText(QStringLiteral("123-456"));
    w->txtRFP->setText(QStringLiteral("RFP-9"));
    // Sent as real key presses because the capitals come from the key handling: emp01 typed
    // becomes EMP01.
    QTest::keyClicks(w->txtReqByID, QStringLiteral("emp01"));
    QTest::keyClick(w->txtReqByID, Qt::Key_Return);   // Enter looks the signatory up
    EXPECT_EQ(w->txtReqByID->text(), QStringLiteral("EMP01"));
    EXPECT_EQ(w->txtReqBy->text().contains(QStringLiteral("SANTOS")), true);
    // A typed amount due differing from the total is kept as typed.
    w->txtAmountDue->setText(QStringLiteral("1,000.00"));
    ui.answer(ui::Answer::No);    // print?
    w->cmdProcess->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Successfully saved. Do you want to print payment form?"));
    EXPECT_EQ(w->Recordnumber, QStringLiteral("1"));
    EXPECT_EQ(w->txtRecordNumber->text(), QStringLiteral("New"));   // the box shows "New" until the window closes
    EXPECT_FALSE(w->isVisible());
    const auto h = sp_Inv_LoadRequestPaymentHeaderRow(db(), 1);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->text(QStringLiteral("Payee")), QStringLiteral("St. Luke's Pharma, 100% owned"));
    EXPECT_EQ(h->text(QStringLiteral("SpecialInstructiions")), QStringLiteral("Pay by cheque, 'urgent'"));
    EXPECT_EQ(h->money(QStringLiteral("AmountDue")).toString(2), QStringLiteral("1000.00"));
    EXPECT_EQ(h->text(QStringLiteral("RequestedBy")), QStringLiteral("EMP01"));
    EXPECT_EQ(h->text(QStringLiteral("SupplierID")), QStringLiteral("10"));
    QStringList stored;
    for (const db::Row& r : sp_Inv_LoadRequestPaymentDetails(db(), 1))
        stored << QStringLiteral("%1:%2").arg(r.int64(QStringLiteral("RRRecordNumber"))).arg(r.money(QStringLiteral("Amount")).toString(2));
    EXPECT_EQ(stored, (QStringList{QStringLiteral("2:234.49"), QStringLiteral("1:1000.01")}));
    // Opened again: the same lines, the stored amount due, and saved unchanged.
    auto again = openEntry(QStringLiteral("1"));
    EXPECT_EQ(lines(*again).size(), 2);
    // Amount due and total part ways here: the first is the stored figure, the second is added up
    // from the lines, 234.49 + 1,000.01 = 1,234.50. Loading must not overwrite the one with the
    // other.
    EXPECT_EQ(again->txtAmountDue->text(), QStringLiteral("1,000.00"));
    EXPECT_EQ(again->txtTotal->text(), QStringLiteral("1,234.50"));
    EXPECT_EQ(again->txtReqBy->text().contains(QStringLiteral("SANTOS")), true);
    const QStringList before = requestTables();
    ui.answer(ui::Answer::No);
    again->cmdProcess->click();
    const QStringList after = requestTables();
    // The first entry is left out because the save raises the header's EditCount; the remaining
    // entries must match exactly.
    EXPECT_EQ(after.mid(1), before.mid(1));   // the same lines
    EXPECT_EQ(value(QStringLiteral("SELECT EditCount FROM tbInvReqPaymentHeader WHERE RecordNumber = 1")).toInt(), 1);
}

// Typed into, the payee and the special instructions take the window's keys: capitals, no
// apostrophe, Enter moves on (a supplier's name taken over as payee keeps its own letters).
TEST_F(PaymentWindowsTest, ThePayeeAndTheInstructionsTakeTheWindowsKeys)
{
    auto w = openEntry();
    // openEntry has put the supplier's name in the box, and the keys typed next would otherwise be
    // mixed with it.
    w->txtPayee->clear();
    w->txtPayee->setFocus();
    QTest::keyClicks(w->txtPayee, QStringLiteral("o'neil drug"));
    QTest::keyClick(w->txtPayee, Qt::Key_Return);
    EXPECT_EQ(w->txtPayee->toPlainText(), QStringLiteral("ONEIL DRUG"));
    // Enter must leave the box without adding a line break to it, so both the text and the new
    // focus are checked.
    EXPECT_TRUE(w->txtTinNum->hasFocus());
    w->txtSpecial->setFocus();
    QTest::keyClicks(w->txtSpecial, QStringLiteral("pay 'today'"));
    QTest::keyClick(w->txtSpecial, Qt::Key_Return);
    EXPECT_EQ(w->txtSpecial->toPlainText(), QStringLiteral("PAY TODAY"));
    EXPECT_TRUE(w->txtRFP->hasFocus());
}

// The window gives Esc no meaning: one Esc over a typed request closes nothing and loses nothing.
TEST_F(PaymentWindowsTest, EscLeavesATypedRequestAsItIs)
{
    auto w = openEntry();
    w->txtTinNum->setFocus();
    QTest::keyClicks(w->txtTinNum, QStringLiteral("123-456"));
    QTest::keyClick(w->txtTinNum, Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->txtTinNum->text(), QStringLiteral("123-456"));
    EXPECT_EQ(count(QStringLiteral("tbInvReqPaymentHeader")), 0);
}

TEST_F(PaymentWindowsTest, AnUnknownSignatoryGoesThroughTheUserPicker)
{
    // The test that looks EMP01 up by its ID passes without this row; it is added here, where the
    // user has to be found by name in the picker.
    insertRow(QStringLiteral("tbInvUserSettings"), {{"UserID", "EMP01"}});
    auto w = openEntry();
    // The two ways out of the picker: closed without a choice, which must leave both boxes empty,
    // and a search for SANTOS, which must bring back EMP01 and the name.
    const struct {
        const char* search;   // typed in the picker; empty: closed without a choice
        const char* id;
    } cases[] = {{"", ""}, {"SANTOS", "EMP01"}};
    for (const auto& c : cases) {
        w->txtApprovedByID->setText(QStringLiteral("NOBODY"));
        // A leftover name makes the check meaningful: it must be replaced by the chosen user's
        // name or emptied, not left beside an ID it does not belong to.
        w->txtApproveBy->setText(QStringLiteral("OLD NAME"));
        ui.onModal(QStringLiteral("frmDispenser"), [c](QDialog* d) {
            // The picker must open with the ID that could not be found already set as its search
            // text.
            EXPECT_EQ(d->property("SearchString").toString(), QStringLiteral("NOBODY"));
            if (!*c.search) return int(QDialog::Rejected);
            d->findChild<QLineEdit*>(QStringLiteral("txtSearch"))->setText(QLatin1String(c.search));
            d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
            return int(QDialog::Accepted);
        });
        w->cmdApproved->click();
        EXPECT_EQ(w->txtApprovedByID->text(), QLatin1String(c.id)) << c.search;
        EXPECT_EQ(w->txtApproveBy->text().contains(QStringLiteral("SANTOS")), *c.search != 0) << c.search;
    }
}

TEST_F(PaymentWindowsTest, AStoredSignatoryNoLongerOnFileGoesThroughTheUserPickerAtTheLoad)
{
    request(1, QStringLiteral("10"), {1});
    exec(QStringLiteral("UPDATE tbInvReqPaymentHeader SET RecommendedBy = 'GONE', ApprovedBy = 'EMP01' WHERE RecordNumber = 1"));
    QStringList searched;
    // Registered before the window is opened, because here the picker comes up during load() and
    // not on a click. Each search is collected, so the list also shows how many times the picker
    // opened.
    ui.onModal(QStringLiteral("frmDispenser"), [&searched](QDialog* d) {
        searched << d->property("SearchString").toString();
        return int(QDialog::Rejected);
    });
    auto w = openEntry(QStringLiteral("1"));
    EXPECT_EQ(searched, QStringList{QStringLiteral("GONE")});   // the one not on file, once
    EXPECT_EQ(w->txtRecomByID->text(), QString());             // closed without a choice: emptied
    EXPECT_EQ(w->txtRecomBy->text(), QString());
    // EMP01 is on file, so this signatory is kept without a picker, even though another one on the
    // same request had to go through it.
    EXPECT_EQ(w->txtApprovedByID->text(), QStringLiteral("EMP01"));
}

// Two conflicts between workstations, both found at the save: the stored request has moved on
// since it was loaded, or a picked report now belongs to another request. In both cases the tables
// must be identical before and after.
TEST_F(PaymentWindowsTest, ARequestChangedElsewhereOrPayingATakenReportSavesNothing)
{
    request(5, QStringLiteral("10"), {1});
    auto w = openEntry(QStringLiteral("5"));
    pick(*w, 2);
    // Stands in for a save elsewhere. The window still holds the edit count it loaded, and the
    // mismatch with 3 is what makes the save refuse.
    exec(QStringLiteral("UPDATE tbInvReqPaymentHeader SET EditCount = 3 WHERE RecordNumber = 5"));
    const QStringList before = requestTables();
    ui.clear();
    w->cmdProcess->click();
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("This request was changed or posted on another workstation. Nothing was saved.")});
    EXPECT_EQ(requestTables(), before);
    // A new request picking a report another request took meanwhile.
    auto n = openEntry();
    // Report 2 can still be picked although the first window has it in its grid, since that save
    // wrote nothing. Request 6 then takes it in the database behind this window's back.
    pick(*n, 2);
    request(6, QStringLiteral("10"), {2});
    const QStringList before2 = requestTables();
    ui.clear();
    n->cmdProcess->click();
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Invoice # INV-2 / 02/28/2024 is already in request for payment 6. Nothing was saved.")});
    EXPECT_EQ(requestTables(), before2);
    EXPECT_TRUE(n->isVisible());
}

TEST_F(PaymentWindowsTest, APostedRequestOpensReadOnly)
{
    // The status P marks the request as posted; it is what turns the entry window read-only.
    request(7, QStringLiteral("10"), {1}, QStringLiteral("P"));
    auto w = openEntry(QStringLiteral("7"));
    EXPECT_TRUE(w->isReadOnly());
    for (QPushButton* b : {w->cmdProcess, w->cmdInvoice, w->cmdDelete, w->cmdReq}) EXPECT_FALSE(b->isEnabled());
    EXPECT_TRUE(w->txtPayee->isReadOnly());
    EXPECT_TRUE(w->txtAmountDue->isReadOnly());
    EXPECT_EQ(lines(*w).size(), 1);
    // Listed, then deleted elsewhere: the entry does not open.
    W gone;
    gone.Recordnumber = QStringLiteral("99");
    EXPECT_FALSE(gone.load());
    EXPECT_EQ(ui.last().text, QStringLiteral("This request was deleted on another workstation."));
}

// Breaks the save as late as possible, when header and lines are mostly written, and expects
// tables, open transactions and window to be as they were before the click. It runs once for a new
// request and once for an existing one, whose statements can differ in number.
TEST_F(PaymentWindowsTest, AFailureAtTheSavesLastStatementWritesNothing)
{
    request(5, QStringLiteral("10"), {3});
    for (const char* record : {"New", "5"}) {
        auto w = openEntry(QLatin1String(record));
        pick(*w, 1);
        pick(*w, 2);
        w->txtAmountDue->setText(w->txtTotal->text());
        // The statements of this very save, counted on a rolled-back run.
        PaymentRequest probe;
        // Record number 0 stands for a request not yet stored, matching New in the window.
        probe.RecordNumber = QLatin1String(record) == QLatin1String("New") ? 0 : 5;
        probe.Payee = QStringLiteral("X");
        // The number of statements depends on the reports being saved, so the probe takes them
        // from the window itself, while the texts and amounts can be placeholders. A new request
        // has two lines here, request 5 has three with the one it already held.
        for (qint64 r : w->lineReports()) probe.lines << PaymentRequestLine{r, QStringLiteral("a"), {}, {}, {}, Currency()};
        const qint64 start = db().statementCount();
        {
            // No commit follows, so leaving the block rolls the trial save back and the real one
            // meets unchanged tables.
            db::Transaction t(db());
            ASSERT_EQ(sp_Inv_SaveRequestPayment(db(), probe).result, PaymentSaveResult::Saved);
        }
        const int statements = int(db().statementCount() - start);
        const QStringList before = requestTables();
        const QStringList shown = lines(*w);
        // The probe's count includes the closing rollback, so one less points at the save's last
        // statement: with 8 counted, the 7th fails. Counting starts at this call, so no other
        // query may come between it and the click.
        db().failStatement(statements - 1);   // begin .. last statement; the rollback not run
        w->cmdProcess->click();
        // Disarmed before the checks, which run queries of their own.
        db().failStatement(0);
        EXPECT_EQ(ui.last().title, QStringLiteral("Application Error")) << record;
        EXPECT_TRUE(ui.last().text.contains(QStringLiteral("frmReqPaymentDetails.cmdProcess_Click"))) << ui.last().text.toStdString();
        EXPECT_EQ(requestTables(), before) << record;
        // A depth of 0 shows that the failed save closed its transaction; one left open would take
        // in whatever is run next.
        EXPECT_EQ(db().transactionDepth(), 0);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(lines(*w), shown);
    }
}

// Walks the register through its options. The button indexes follow the caption list: 0 New, 1
// Edit, 2 Print, 3 Post, 4 Delete, 5 Refresh, 6 Exit.
TEST_F(PaymentWindowsTest, TheRegisterListsPostsAndDeletes)
{
    request(1, QStringLiteral("10"), {1}, QString(), 1000.01);
    request(2, QStringLiteral("10"), {2}, QStringLiteral("P"));
    request(3, QStringLiteral("20"), {3});
    auto w = openRegister();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Request For Payment"));
    // The options as the clerks know them; Print and Post share Alt+P, which takes the focus to each in turn.
    QStringList captions;
    for (QPushButton* b : w->cmdOptions) captions << b->text();
    EXPECT_EQ(captions, (QStringList{"&New", "&Edit", "&Print", "&Post", "&Delete", "&Refresh", "E&xit"}));
    // The register opens on the requests not yet posted. The check box swaps the list for the
    // posted ones instead of adding them, so it then holds 2 alone.
    EXPECT_EQ(listed(*w), (QStringList{"1", "3"}));
    EXPECT_EQ(w->flexMSHHeader->TextMatrix(1, frmReqPaymentHeader::colAmountDue), QStringLiteral("1,000.01"));
    EXPECT_EQ(w->flexMSHHeader->TextMatrix(1, frmReqPaymentHeader::colSupplier), QStringLiteral("10"));
    w->chkPosted->click();
    EXPECT_EQ(listed(*w), QStringList{"2"});
    // Posted: Post asks and marks it posted again without a word more; Delete refuses.
    ui.clear();
    ui.answer(ui::Answer::Yes);
    w->cmdOptions[3]->click();
    ASSERT_EQ(ui.texts().size(), 1);
    EXPECT_TRUE(ui.last().text.startsWith(QStringLiteral("Please make sure that all information")));
    EXPECT_EQ(value(QStringLiteral("SELECT Status FROM tbInvReqPaymentHeader WHERE RecordNumber = 2")).toString(), QStringLiteral("P"));
    EXPECT_EQ(listed(*w), QStringList{"2"});
    select(*w, QStringLiteral("2"));
    // The clerk confirms the deletion first and is refused afterwards, so the row must still be
    // there although the answer was Yes.
    ui.answer(ui::Answer::Yes);
    w->cmdOptions[4]->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Record can not be cancelled because it has been posted."));
    EXPECT_EQ(ui.last().title, QStringLiteral("MESSAGE"));
    EXPECT_EQ(count(QStringLiteral("tbInvReqPaymentHeader"), QStringLiteral("RecordNumber = 2")), 1);
    w->chkPosted->click();
    // Post of an open request: No leaves it, Yes posts it.
    select(*w, QStringLiteral("3"));
    ui.answer(ui::Answer::No);
    w->cmdOptions[3]->click();
    EXPECT_TRUE(ui.last().text.startsWith(QStringLiteral("Please make sure that all information")));
    EXPECT_EQ(listed(*w), (QStringList{"1", "3"}));
    select(*w, QStringLiteral("3"));
    ui.answer(ui::Answer::Yes);
    w->cmdOptions[3]->click();
    // Posting takes request 3 out of the open list, which also shows that the register reloads
    // after a Yes.
    EXPECT_EQ(listed(*w), QStringList{"1"});
    // Deleted on another workstation after the list was read.
    exec(QStringLiteral("DELETE FROM tbInvReqPaymentHeader WHERE RecordNumber = 1"));
    select(*w, QStringLiteral("1"));
    ui.answer(ui::Answer::Yes);
    w->cmdOptions[3]->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("This request was deleted on another workstation."));
    EXPECT_TRUE(listed(*w).isEmpty());
    // Edit, Print and Post need a current request, so an empty list disables them.
    for (int i : {1, 2, 3}) EXPECT_FALSE(w->cmdOptions[i]->isEnabled()) << i;
    // Cleared before the second register is opened, so that register starts without the right to
    // delete.
    isPODelete = false;
    auto v = openRegister();
    EXPECT_FALSE(v->cmdOptions[4]->isEnabled());
}

TEST_F(PaymentWindowsTest, DeleteRemovesAnOpenRequestWithItsLines)
{
    request(1, QStringLiteral("10"), {1, 2});
    auto w = openRegister();
    // Works as a marker for reloading: request 2 can appear in the list only if the register reads
    // the table again, which happens after Yes but not after No.
    request(2, QStringLiteral("10"), {3});   // made on another workstation after the list was read
    select(*w, QStringLiteral("1"));
    ui.answer(ui::Answer::No);
    w->cmdOptions[4]->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Are you sure you want to delete this record?"));
    // Two lines of request 1 and one of request 2, so No has removed nothing.
    EXPECT_EQ(count(QStringLiteral("tbInvReqPaymentDetails")), 3);
    EXPECT_EQ(listed(*w), QStringList{"1"});   // "No" ends the option: no reload
    ui.answer(ui::Answer::Yes);
    w->cmdOptions[4]->click();
    EXPECT_EQ(count(QStringLiteral("tbInvReqPaymentHeader"), QStringLiteral("RecordNumber = 1")), 0);
    EXPECT_EQ(count(QStringLiteral("tbInvReqPaymentDetails"), QStringLiteral("RecordNumber = 1")), 0);
    EXPECT_EQ(listed(*w), QStringList{"2"});
}

TEST_F(PaymentWindowsTest, ADeletionThatFailsAtItsLastStatementKeepsTheRequest)
{
    request(1, QStringLiteral("10"), {1, 2});
    auto w = openRegister();
    select(*w, QStringLiteral("1"));
    const QStringList before = requestTables();
    ui.answer(ui::Answer::Yes);
    // The number relies on the delete running exactly these statements in this order. A query
    // added before the lines would move the failure to an earlier step, and this number would have
    // to follow. The header is already deleted when the failure comes, so only a rollback can
    // bring it back.
    db().failStatement(3);   // the transaction's begin, the header, then its lines
    w->cmdOptions[4]->click();
    db().failStatement(0);
    EXPECT_EQ(ui.last().title, QStringLiteral("Application Error"));
    EXPECT_TRUE(ui.last().text.contains(QStringLiteral("frmReqPaymentHeader.cmdOptions_Click"))) << ui.last().text.toStdString();
    EXPECT_EQ(requestTables(), before);
    EXPECT_EQ(db().transactionDepth(), 0);
}

// New runs two modal windows inside one click, the supplier prompt and then the entry, so both
// handlers are registered before it.
TEST_F(PaymentWindowsTest, NewGoesThroughTheSupplierPromptAndEditOpensTheRequest)
{
    auto w = openRegister();
    ui.onModal(QStringLiteral("frmReqPaymentSupplier"), [this](QDialog* d) {
        auto* p = static_cast<frmReqPaymentSupplier*>(d);
        // Confirming without a supplier must give the message and leave the prompt open, which is
        // why the same handler can go on to enter a code.
        p->cmdOptions_0->click();
        EXPECT_EQ(ui.last().text, QStringLiteral("Please choose a supplier"));
        p->txtSupplierCode->setText(QStringLiteral("10"));
        p->cmdOptions_0->click();
        return int(p->result());
    });
    ui.onModal(QStringLiteral("frmReqPaymentDetails"), [this](QDialog* d) {
        auto* e = static_cast<W*>(d);
        EXPECT_EQ(e->windowTitle(), QStringLiteral("Request For Payment"));
        // The payee comes from the code entered in the prompt: supplier 10 arrives in the entry
        // window with its name.
        EXPECT_EQ(e->txtPayee->toPlainText(), QStringLiteral("ST. LUKE'S PHARMA"));
        // Opens the picker from inside the entry's own handler, so three levels of window are
        // running here: register, entry and picker.
        pick(*e, 1);
        ui.answer(ui::Answer::No);
        e->cmdProcess->click();
        return int(e->result());
    });
    w->cmdOptions[0]->click();
    EXPECT_EQ(listed(*w), QStringList{"1"});
    // Replaces the answer for the same window: the first one filled in a new request, this one
    // checks an existing one and closes it untouched, which raises no question.
    ui.onModal(QStringLiteral("frmReqPaymentDetails"), [](QDialog* d) {
        auto* e = static_cast<W*>(d);
        EXPECT_EQ(e->windowTitle(), QStringLiteral("Request For Payment (EDITING)"));
        EXPECT_EQ(e->gSupplierID, QStringLiteral("10"));
        EXPECT_EQ(e->txtRecordNumber->text(), QStringLiteral("1"));
        EXPECT_EQ(e->txtTotal->text(), QStringLiteral("1,000.01"));
        e->cmdClose->click();
        return int(e->result());
    });
    select(*w, QStringLiteral("1"));
    w->cmdOptions[1]->click();
    // Enter in the list edits the request too.
    const int shown = ui.modalsShown().count(QStringLiteral("frmReqPaymentDetails"));
    w->flexMSHHeader->setFocus();
    QTest::keyClick(w->flexMSHHeader, Qt::Key_Return);
    EXPECT_EQ(ui.modalsShown().count(QStringLiteral("frmReqPaymentDetails")), shown + 1);
}

// A stored request whose every column holds a value (amounts with the four decimals their columns
// keep), opened, one box changed and saved: every other column as it was stored. The amounts
// show to the cent; a display never changes what is stored.
TEST_F(PaymentWindowsTest, AReopenedRequestWritesBackWhatWasNotChanged)
{
    // Reads the rows into a map keyed by row number and lower-case column name, such as
    // "1:tinnumber", so that two states can be compared whole. NULL gets a text of its own, which
    // keeps a NULL turned into an empty string from passing unnoticed.
    const auto columns = [this](const QString& sql) {
        QMap<QString, QString> out;
        int n = 0;
        for (const db::Row& r : db().rows(sql, {{QStringLiteral("r"), 7}})) {
            ++n;
            for (int i = 0; i < r.count(); ++i)
                out.insert(QStringLiteral("%1:%2").arg(n).arg(r.name(i).toLower()), r.at(i).isNull() ? QStringLiteral("NULL") : r.at(i).toString());
        }
        return out;
    };
    const QString header = QStringLiteral("SELECT * FROM tbInvReqPaymentHeader WHERE RecordNumber = :r");
    const QString details = QStringLiteral("SELECT * FROM tbInvReqPaymentDetails WHERE RecordNumber = :r ORDER BY LineNo");
    // Each case names the column in lower case, to match the map's keys, and points to the one box
    // to change through a pointer to member.
    const struct {
        const char* column;
        QLineEdit* W::*box;
        const char* typed;
    } cases[] = {{"tinnumber", &W::txtTinNum, "999-000-111"}, {"rfpnumber", &W::txtRFP, "RFP-2025-08"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        exec(QStringLiteral("DELETE FROM tbInvReqPaymentDetails"));
        exec(QStringLiteral("DELETE FROM tbInvReqPaymentHeader"));
        {
            // Held in a named variable so that it lasts until the end of the block and covers both
            // the header and the lines, then ends before the window loads them.
            const auto seed = seeding();
            insertRow(QStringLiteral("tbInvReqPaymentHeader"),
                      {{"RecordNumber", 7}, {"Payee", "ST. LUKE'S PHARMA\nACCOUNTS PAYABLE"}, {"TinNumber", "123-456-789"}, {"AmountDue", 9.1234},
                       {"DatePrepared", QDate(2024, 4, 1)}, {"DueDate", QDate(2024, 5, 2)}, {"SpecialInstructiions", "PAY BY CHEQUE"},
                       {"RequestedBy", "EMP01"}, {"RecommendedBy", "EMP01"}, {"ApprovedBy", "EMP01"}, {"RecievedBy", "EMP01"},
                       {"RFPNumber", "RFP-7"}, {"SupplierID", "10"}, {"EditCount", 3}});
            int line = 0;
            // Report 2 comes first, so that line order differs from report order, and both amounts
            // have digits beyond the cent. A save that wrote back the displayed 2.01 for 2.005
            // would show up as a change.
            for (const auto& [report, amount] : {std::pair{2, 2.005}, std::pair{1, 1000.0051}})
                insertRow(QStringLiteral("tbInvReqPaymentDetails"),
                          {{"RecordNumber", 7}, {"LineNo", ++line}, {"RRRecordNumber", report}, {"Invoice", QStringLiteral("INV-%1 / 02/28/2024").arg(report)},
                           {"RRNumber", QStringLiteral("RR-%1 / 03/0%1/2024").arg(report)}, {"PONumber", QStringLiteral("PO-%1 / 02/01/2024").arg(report)},
                           {"CBPNumber", QStringLiteral("CBP-%1").arg(report)}, {"Amount", amount}, {"UserID", "TESTER"}});
        }
        QMap<QString, QString> before = columns(header);
        // Merges the lines into the header's map. A key found in both tables, such as
        // 1:recordnumber, takes the line's value, in the later map just the same.
        before.insert(columns(details));
        auto w = openEntry(QStringLiteral("7"));
        // Stored as 9.1234 and shown as 9.12. The box is not touched, so the save must write the
        // four decimals back and not the text on display.
        EXPECT_EQ(w->txtAmountDue->text(), QStringLiteral("9.12"));
        EXPECT_EQ(lines(*w).value(0).section(QLatin1Char('|'), W::colAmount), QStringLiteral("2.01"));
        ((*w).*(c.box))->setText(QLatin1String(c.typed));
        ui.answer(ui::Answer::No);   // print?
        w->cmdProcess->click();
        ASSERT_EQ(ui.last().text, QStringLiteral("Successfully saved. Do you want to print payment form?"));
        QMap<QString, QString> after = columns(header);
        after.insert(columns(details));
        EXPECT_EQ(after.value(QStringLiteral("1:") + QLatin1String(c.column)), QLatin1String(c.typed));
        EXPECT_EQ(after.value(QStringLiteral("1:editcount")).toInt(), 4);
        // The two expected changes are taken out of both maps, and what is left must be equal, so
        // a column added to either table later is covered without touching the test.
        for (const QString& changed : {QStringLiteral("1:") + QLatin1String(c.column), QStringLiteral("1:editcount")}) {
            before.remove(changed);
            after.remove(changed);
        }
        EXPECT_EQ(after, before);
    }
}

} // namespace

// Closing the entry over typed work asks "Save changes?" (Yes saves first, No drops, Cancel stays),
// by Close, the close box and Ctrl+F4 alike; an untouched or just saved request closes unasked.
TEST_F(PaymentWindowsTest, ClosingOverTypedWorkAsksSaveChanges)
{
    enum How { CloseButton, CloseBox, CtrlF4 };
    const QString save = QStringLiteral("Save changes?");
    const QString print = QStringLiteral("Successfully saved. Do you want to print payment form?");
    // The answers are used in the order of the questions: Yes, No means yes to saving and no to
    // printing. A picked invoice counts as work to be saved just as a typed value does.
    const struct {
        const char* name;
        const char* tin;   // typed, or nothing
        bool picked;
        How how;
        QList<ui::Answer> answers;
        QStringList asked;
        bool closed;
        bool saved;
    } cases[] = {
        {"untouched, Close", nullptr, false, CloseButton, {}, {}, true, false},
        {"untouched, close box", nullptr, false, CloseBox, {}, {}, true, false},
        {"a TIN typed, Close, Cancel", "123-456", false, CloseButton, {ui::Answer::Cancel}, {save}, false, false},
        {"a TIN typed, close box, No", "123-456", false, CloseBox, {ui::Answer::No}, {save}, true, false},
        {"a TIN typed, Ctrl+F4, Yes", "123-456", false, CtrlF4, {ui::Answer::Yes, ui::Answer::No}, {save, print}, true, true},
        {"an invoice picked, close box, Yes", nullptr, true, CloseBox, {ui::Answer::Yes, ui::Answer::No}, {save, print}, true, true},
        {"an invoice picked, Close, No", nullptr, true, CloseButton, {ui::Answer::No}, {save}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM tbInvReqPaymentDetails"));
        exec(QStringLiteral("DELETE FROM tbInvReqPaymentHeader"));
        auto w = openEntry();
        if (c.tin) w->txtTinNum->setText(QLatin1String(c.tin));
        if (c.picked) pick(*w, 1);
        // Comes after the typing and picking, so that just the messages of the close itself are
        // compared.
        ui.clear();
        for (ui::Answer a : c.answers) ui.answer(a);
        switch (c.how) {
        case CloseButton: w->cmdClose->click(); break;
        case CloseBox: w->close(); break;
        case CtrlF4:
            // The key is sent to the multi-line payee box, to show that the shortcut reaches the
            // window even while a text editor has the focus.
            w->txtPayee->setFocus();
            QTest::keyClick(w->txtPayee, Qt::Key_F4, Qt::ControlModifier);
            break;
        }
        // Lets events queued by the close run before the window's state is checked.
        QApplication::processEvents();
        EXPECT_EQ(ui.texts(), c.asked);
        EXPECT_EQ(w->isVisible(), !c.closed);
        EXPECT_EQ(count(QStringLiteral("tbInvReqPaymentHeader")), c.saved ? 1 : 0);
        if (c.saved && c.tin) {
            EXPECT_EQ(value(QStringLiteral("SELECT TinNumber FROM tbInvReqPaymentHeader")).toString(), QLatin1String(c.tin));
        }
        // Reached by the Cancel case, where the window must stay open with its work intact.
        if (!c.closed) {
            EXPECT_EQ(w->txtTinNum->text(), QLatin1String(c.tin));   // everything typed is still there
        }
    }
    // Saved by Save Entries, the window closes without the question.
    auto w = openEntry();
    w->txtTinNum->setText(QStringLiteral("9"));
    ui.clear();
    ui.answer(ui::Answer::No);
    w->cmdProcess->click();
    // The print question alone: after a successful save the window no longer counts as changed, so
    // closing does not ask a second time.
    EXPECT_EQ(ui.texts(), QStringList{print});
    EXPECT_FALSE(w->isVisible());
    // A refused save keeps the window open with what was typed.
    exec(QStringLiteral("DELETE FROM tbInvReqPaymentHeader"));
    auto r = openEntry();
    r->txtAmountDue->setText(QStringLiteral("ABC"));
    ui.clear();
    // Yes starts the save, but ABC is no amount, so the refusal must also call off the close;
    // otherwise the typed work would be lost after the clerk asked to keep it.
    ui.answer(ui::Answer::Yes);
    r->close();
    EXPECT_EQ(ui.texts(), (QStringList{save, QStringLiteral("Invalid amount due.")}));
    EXPECT_TRUE(r->isVisible());
    EXPECT_EQ(count(QStringLiteral("tbInvReqPaymentHeader")), 0);
}
