// The register "Stock Transfer" as a clerk drives it: the list of open transfers to the user's
// locations, posting with its questions and notices, refusals that write nothing, deletion, and
// the issue printout read back from its PDF.
#include "TransferFixture.h"
#include "platform/ReportFiles.h"
#include "reporting/ReportServices.h"
#include "stock/transfers/TransferShared.h"
#include "stock/transfers/frmWithdrawHeader.h"
#include "support/TestDatabase.h"

#include <QDialog>
#include <QRegularExpression>

using namespace transfertest;

namespace {

// Each test saves its transfers straight into the database through the fixture, opens the window,
// and then drives it by clicking its buttons while queued answers stand in for the clerk. Results
// are read back from the grid, the recorded messages, the header and log tables and the stock
// figures, so both what is shown and what is stored are checked. The saves must come before
// open(), because the list is filled on load. The window shares global state in modInventory, such
// as the client name and the last report, so tests set that state before the step that reads it.
class WithdrawHeaderTest : public TransferTest {
protected:
    std::unique_ptr<frmWithdrawHeader> open()
    {
        // A failed load is recorded but does not stop the test, so the caller still gets a window,
        // which it owns.
        auto w = std::make_unique<frmWithdrawHeader>();
        EXPECT_TRUE(w->load());
        return w;
    }
    // The grid row showing a document number.
    static int rowOf(frmWithdrawHeader& w, const QString& number)
    {
        // Row 0 holds the headings, so the search starts at 1. The first match wins, and a number
        // that is not listed gives -1, which callers must rule out before using it as a row.
        for (int r = 1; r < w.grdHeader->Rows(); ++r)
            if (w.grdHeader->TextMatrix(r, 3).trimmed() == number) return r;
        return -1;
    }
    // Keeps the order of the rows on screen, so one comparison checks the filter and the sorting
    // together.
    static QStringList numbers(frmWithdrawHeader& w)
    {
        QStringList out;
        for (int r = 1; r < w.grdHeader->Rows(); ++r) out << w.grdHeader->TextMatrix(r, 3).trimmed();
        return out;
    }
    // Without further arguments the transfer goes from pharmacy to supply and is dated March 4,
    // 2025, 10:00. Tests that depend on the order of the list pass their own date. The result is
    // the record number, which stays the same when posting changes the document number.
    qint64 saved(const QString& number, const QList<TransferLine>& lines, const QString& from = kPharmacy, const QString& to = kSupply,
                 const QDateTime& when = QDateTime(QDate(2025, 3, 4), QTime(10, 0)))
    {
        TransferDocument d = document(lines, from, to);
        d.TransNum = number;
        d.TransDate = when;
        return save(d);
    }
    // The whole log text must match, so a caller has to give the exact wording and the document
    // number as it stood when the entry was written.
    int logged(const QString& text)
    {
        return count(QStringLiteral("tbInvUserLog"), QStringLiteral("LogText = :t"), {{QStringLiteral("t"), text}});
    }
};

TEST_F(WithdrawHeaderTest, ListsOpenTransfersToTheUsersLocations)
{
    // Of the five documents saved here only B-2 and A-1 may be listed. EMPTY has no lines, OTHER
    // goes to a location added below, and DONE is posted before the window opens.
    saved(QStringLiteral("B-2"), {line(QStringLiteral("1001"), 1)}, kPharmacy, kSupply, QDateTime(QDate(2025, 3, 5), QTime(12, 30)));
    saved(QStringLiteral("A-1"), {line(QStringLiteral("1002"), 2)}, kSupply, kPharmacy, QDateTime(QDate(2025, 3, 6), QTime(9, 0)));
    saved(QStringLiteral("EMPTY"), {});
    {
        // The seeding object lives only to the end of this block, so it is gone before the next
        // transfer is saved.
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvLocation"), {{QStringLiteral("LocationID"), QStringLiteral("4")}, {QStringLiteral("Location"), QStringLiteral("ANNEX")},
                                                   {QStringLiteral("Status"), QStringLiteral("A")}});
    }
    saved(QStringLiteral("OTHER"), {line(QStringLiteral("1001"), 1)}, kPharmacy, QStringLiteral("4"));
    const qint64 posted = saved(QStringLiteral("DONE"), {line(QStringLiteral("1001"), 1)});
    post(posted);

    const auto w = open();
    EXPECT_EQ(numbers(*w), (QStringList{QStringLiteral("A-1"), QStringLiteral("B-2")}));   // newest first
    // Row 1 is A-1, with two of item 1002 at 2.00 each, which makes 4.00.
    EXPECT_EQ(w->grdHeader->TextMatrix(1, 8), QStringLiteral("4.00"));   // money as the lists show it
    EXPECT_EQ(w->grdHeader->TextMatrix(1, 4), QStringLiteral("03/06/2025 09:00 AM"));
    EXPECT_EQ(w->grdHeader->TextMatrix(2, 4), QStringLiteral("03/05/2025 12:30 PM"));
    // A-1 carries the latest date, March 6, although three other documents were saved after it.
    EXPECT_EQ(w->lblLastCreated->text(), QStringLiteral("A-1"));
    // A-1 leaves CENTRAL SUPPLY and B-2 leaves MAIN PHARMACY, so sorting by source keeps A-1
    // first. Sorting by target swaps the names and with them the rows.
    w->optSorting[2]->click();   // "Requesting Unit": the source's name
    EXPECT_EQ(numbers(*w), (QStringList{QStringLiteral("A-1"), QStringLiteral("B-2")}));
    w->optSorting[3]->click();   // "Source Location": the target's name
    EXPECT_EQ(numbers(*w), (QStringList{QStringLiteral("B-2"), QStringLiteral("A-1")}));
    w->txtWDSearch->setText(QStringLiteral("B-"));
    // Setting the text is followed by an explicit reload, which is what applies the search to the
    // grid here.
    w->LoadHeader();
    EXPECT_TRUE(numbers(*w).isEmpty());   // the number as a whole, no part of it
    // With no row to act on, the posting button must be off.
    EXPECT_FALSE(w->cmdOptions[3]->isEnabled());
    w->txtWDSearch->setText(QStringLiteral("B-2"));
    w->LoadHeader();
    EXPECT_EQ(numbers(*w), QStringList{QStringLiteral("B-2")});
    // Still one entry after two sorts and two reloads: opening the window is logged, refreshing
    // its list is not.
    EXPECT_EQ(logged(QStringLiteral("Open Withdrawal Posting")), 1);
}

TEST_F(WithdrawHeaderTest, PostingAsksFirstThenMovesTheStockOnce)
{
    const qint64 record = saved(QStringLiteral("New"), {line(QStringLiteral("1001"), 10), tagged(line(QStringLiteral("2001"), 2))});
    const auto w = open();
    // The test never selects a row, so the clicks below act on the one that is current after
    // loading.
    ASSERT_EQ(rowOf(*w, QStringLiteral("New")), 1);

    // Answers are used up in the order the questions come. This single No ends the attempt at the
    // first question.
    ui.answer(ui::Answer::No);   // Proceed ?
    w->cmdOptions[3]->click();
    // An open transfer has an empty status, and posting turns it into P.
    EXPECT_EQ(header(record, QStringLiteral("Status")), QString());
    EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("1001")), 100);

    // Drops the question recorded in the first attempt, so that the exact list of texts below
    // covers the second attempt alone.
    ui.clear();
    ui.answer(ui::Answer::Yes);   // Proceed ?
    ui.answer(ui::Answer::Yes);   // convert the tagged item
    ui.answer(ui::Answer::No);    // print MRIS
    w->cmdOptions[3]->click();
    // Four texts but only three queued answers: the success message is a notice and takes none.
    // The order matters too, since the offer to print may come only after the transfer has gone
    // through.
    EXPECT_EQ(ui.texts(), (QStringList{QStringLiteral("Please make sure that all information in this transaction are correct before posting. You "
                                                      "can no longer edit this transaction after it has been posted. Proceed ?"),
                                       QStringLiteral("Do you want to directly transfer the tagged item into pieces?"),
                                       QStringLiteral("Items transferred successfully."), QStringLiteral("Do you want to print MRIS?")}));
    EXPECT_EQ(header(record, QStringLiteral("Status")), QStringLiteral("P"));
    // The placeholder "New" gives way to a real number on posting, and the log entry checked below
    // already uses that number.
    EXPECT_EQ(header(record, QStringLiteral("TransNum")), QStringLiteral("1-1"));   // source and record
    // The two tagged units of 2001 arrive as 20 of item 2002, because the conversion question was
    // answered with Yes.
    EXPECT_DOUBLE_EQ(onHand(kSupply, QStringLiteral("2002")), 20);
    EXPECT_EQ(logged(QStringLiteral("Posted Withdrawal Posting. Doc# : 1-1")), 1);
    EXPECT_TRUE(numbers(*w).isEmpty());
    testsupport::expectStockConsistent(db());
}

TEST_F(WithdrawHeaderTest, RefusalsAndStaleRowsWriteNothing)
{
    // The pharmacy holds 100 of item 1001, so a request for 150 cannot be met.
    const qint64 over = saved(QStringLiteral("OVER"), {line(QStringLiteral("1001"), 150)});
    const qint64 gone = saved(QStringLiteral("GONE"), {line(QStringLiteral("1002"), 1)}, kPharmacy, kSupply, QDateTime(QDate(2025, 3, 1), QTime(8, 0)));
    const auto w = open();
    const QString before = stockSnapshot();

    w->grdHeader->setRow(rowOf(*w, QStringLiteral("OVER")));
    // Only the question whether to proceed gets an answer. The refusal comes afterwards, from the
    // posting itself, and the status must still be empty.
    ui.answer(ui::Answer::Yes);
    w->cmdOptions[3]->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("PARACETAMOL 500MG quantity requested is greater than the location current on hand."));
    EXPECT_EQ(header(over, QStringLiteral("Status")), QString());
    // Under switch 110 the lines are checked against the source's stock before anything is asked.
    seedSwitch(QStringLiteral("110"), 1);
    // No answer is queued this time, because the refusal has to be the only text and come ahead of
    // any question.
    ui.clear();
    w->cmdOptions[3]->click();
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("PARACETAMOL 500MG quantity requested is greater than the location current on hand.")});
    EXPECT_EQ(header(over, QStringLiteral("Status")), QString());

    // Posted on another workstation after the list was loaded.
    post(gone);
    // Taken after the other workstation's posting, which moves stock itself. What must not change
    // from here on is this state, not the one from the start of the test.
    const QString afterOther = stockSnapshot();
    w->grdHeader->setRow(rowOf(*w, QStringLiteral("GONE")));
    ui.clear();
    w->cmdOptions[3]->click();
    EXPECT_EQ(ui.texts(), QStringList{kAlreadyPosted});
    EXPECT_EQ(stockSnapshot(), afterOther);
    // The test does not reload the list, so the refused click must have refreshed it and dropped
    // the stale row.
    EXPECT_EQ(numbers(*w), QStringList{QStringLiteral("OVER")});
    // Shows that the snapshot does notice a posting. Without this the equality above could hold
    // for a snapshot that never changes.
    EXPECT_NE(before, afterOther);
    testsupport::expectStockConsistent(db());
}

TEST_F(WithdrawHeaderTest, VerificationAtKELVRASignsNumbersAndAcceptsTheRequest)
{
    // The client name and the validation flag are both set before the window opens, as the
    // verification mode depends on them.
    modInventory::gstrClientName = QStringLiteral("KELVRA");
    modInventory::IsHasValidation = true;
    TransferDocument d = document({line(QStringLiteral("1001"), 2)});
    // Links the transfer to the request row inserted below, whose status is checked after
    // verification.
    d.IRDocNum = QStringLiteral("IR-5");
    {
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvWithdrawRequest"), {{QStringLiteral("DocumentNumber"), QStringLiteral("IR-5")},
                                                          {QStringLiteral("ItemID"), QStringLiteral("1001")},
                                                          {QStringLiteral("TargetLocationID"), kSupply}, {QStringLiteral("Quantity"), 2}});
    }
    const qint64 record = save(d);
    const auto w = open();
    // isHidden() is used because the window itself is never shown, and isVisible() would then be
    // false for each of its controls.
    ASSERT_FALSE(w->chkItemPost->isHidden());
    EXPECT_TRUE(numbers(*w).isEmpty());   // posting lists verified transfers only
    w->chkItemPost->click();              // to verification
    EXPECT_EQ(w->cmdOptions[3]->text(), QStringLiteral("&Verify"));
    ASSERT_EQ(numbers(*w), QStringList{QStringLiteral("New")});

    // A sign-in not confirmed verifies nothing.
    ui.onModal(QStringLiteral("frmDeletePassword"), [](QDialog*) { return int(QDialog::Rejected); });
    w->cmdOptions[3]->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Issuance request not successfully Verified. Please enter correct ID and Password to validate request."));
    EXPECT_EQ(header(record, QStringLiteral("VerifiedBy")), QString());

    // Takes the place of the rejecting handler above. The dialog hands its result back through two
    // properties, so the handler sets the confirmation and the user's ID besides returning
    // Accepted.
    ui.onModal(QStringLiteral("frmDeletePassword"), [](QDialog* p) {
        p->setProperty("OKCharge", true);
        p->setProperty("VerifyID", QStringLiteral("SUPV01"));
        return int(QDialog::Accepted);
    });
    w->cmdOptions[3]->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Issuance request successfuly verified."));
    EXPECT_EQ(header(record, QStringLiteral("VerifiedBy")), QStringLiteral("SUPV01"));
    // Verification already replaces "New" with a number, but the empty status below shows that
    // nothing has been posted yet.
    EXPECT_EQ(header(record, QStringLiteral("TransNum")), QStringLiteral("1"));
    EXPECT_EQ(header(record, QStringLiteral("Status")), QString());
    EXPECT_EQ(db().value(QStringLiteral("SELECT Status FROM tbInvWithdrawRequest WHERE DocumentNumber = 'IR-5'")).toString(), QStringLiteral("A"));
    // It leaves the verification list for the posting list.
    EXPECT_TRUE(numbers(*w).isEmpty());
    // A second click switches back from verification to posting, where the transfer now appears
    // under its new number.
    w->chkItemPost->click();
    EXPECT_EQ(numbers(*w), QStringList{QStringLiteral("1")});
}

TEST_F(WithdrawHeaderTest, DeletingAsksFirstAndRemovesTheWholeDocument)
{
    const qint64 record = saved(QStringLiteral("DEL-1"), {tagged(line(QStringLiteral("2001"), 1))});
    const auto w = open();
    // The No is used up by the first click, which must leave the header in place and log nothing.
    // The Yes queued later belongs to the second click.
    ui.answer(ui::Answer::No);
    w->cmdOptions[4]->click();
    EXPECT_EQ(count(QStringLiteral("tbInvWithdrawHeader")), 1);
    // The wording here has a space before the # sign, unlike the posting entry, and the log is
    // searched by full text.
    EXPECT_EQ(logged(QStringLiteral("Deleted Withdrawal Posting. Doc # : DEL-1")), 0);
    ui.answer(ui::Answer::Yes);
    w->cmdOptions[4]->click();
    EXPECT_EQ(count(QStringLiteral("tbInvWithdrawHeader")), 0);
    // Lines and tagged items are kept in tables of their own, so an empty header table alone would
    // not prove that the whole document is gone.
    EXPECT_EQ(count(QStringLiteral("tbInvWithdrawDetails"), QStringLiteral("RecordNumber = :r"), {{QStringLiteral("r"), record}}), 0);
    EXPECT_EQ(count(QStringLiteral("tbInvWDItemTransfer")), 0);
    EXPECT_EQ(logged(QStringLiteral("Deleted Withdrawal Posting. Doc # : DEL-1")), 1);
    EXPECT_TRUE(numbers(*w).isEmpty());
}

TEST_F(WithdrawHeaderTest, TheIssuePrintoutReadsBack)
{
    {
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvUnitOfMeasure"), {{QStringLiteral("UnitOfMeasureID"), 1}, {QStringLiteral("UnitOfMeasure"), QStringLiteral("BOX/100")}});
        insertRow(QStringLiteral("tbInvUnitOfMeasure"), {{QStringLiteral("UnitOfMeasureID"), 2}, {QStringLiteral("UnitOfMeasure"), QStringLiteral("PIECE")}});
        // Item 1001 gets BOX/100 and all other items get PIECE, so the two printed lines must show
        // different units.
        db().exec(QStringLiteral("UPDATE tbInvMaster SET UnitOfMeasureID = CASE WHEN ItemID = '1001' THEN 1 ELSE 2 END"));
    }
    TransferDocument d = document({line(QStringLiteral("1001"), 12), line(QStringLiteral("1002"), 3)});
    d.TransNum = QStringLiteral("MRIS-44");
    const qint64 record = save(d);
    const auto w = open();
    w->cmdOptions[2]->click();
    // Printing leaves its report in this global. The test has to stop here if there is none,
    // because the next lines dereference it.
    ASSERT_TRUE(modInventory::gobjReport);
    QVariantList values;
    for (int i = 0; i < modInventory::gobjReport->parameterCount(); ++i) values << modInventory::gobjReport->parameter(i).value();
    // The record number comes back from the report as a double, hence the conversion before
    // comparing.
    EXPECT_EQ(values.mid(0, 3), (QVariantList{kSupply, QStringLiteral("MRIS-44"), double(record)}));
    const QString pdf = tempDir.filePath(QStringLiteral("mris.pdf"));
    modInventory::gobjReport->exportPdf(pdf);
    const QString text = reporttest::pdfText(pdf);
    // "NOT POSTED" is expected because the document has only been saved at this point.
    for (const char* expected : {"MRIS No. MRIS-44", "MAIN PHARMACY", "CENTRAL SUPPLY", "NOT POSTED", "Received by"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
    // Each quantity beside its own item's unit; the total counts the lines and adds the amounts,
    // never boxes to pieces.
    const auto printed = [&](const QString& pattern) { return QRegularExpression(pattern, QRegularExpression::MultilineOption).match(text).hasMatch(); };
    // 12 boxes at 2.00 make 24.00 and 3 pieces at 2.00 make 6.00, which gives the total of 30.00.
    // The total line has no room for a summed quantity of 15.
    EXPECT_TRUE(printed(QStringLiteral("^\\s*1\\s+1001\\s+PARACETAMOL 500MG PC\\s+12\\s+BOX/100\\s+2\\.00\\s+24\\.00\\s*$"))) << text.toStdString();
    EXPECT_TRUE(printed(QStringLiteral("^\\s*2\\s+1002\\s+GAUZE PAD PC\\s+3\\s+PIECE\\s+2\\.00\\s+6\\.00\\s*$")));
    EXPECT_TRUE(printed(QStringLiteral("^\\s*TOTAL \\(2 lines\\)\\s+30\\.00\\s*$")));

    // Taken over from a request (its number listed under switch 68): the printout is handed the
    // request's number and still shows the transfer's own.
    seedSwitch(QStringLiteral("68"), 1);
    TransferDocument fromRequest = document({line(QStringLiteral("1002"), 1)});
    fromRequest.TransNum = QStringLiteral("MRIS-45");
    fromRequest.IRDocNum = QStringLiteral("IR-9");
    const qint64 requested = save(fromRequest);
    // The first window loaded its list before this transfer was saved, so a new one is opened.
    const auto v = open();
    const int row = rowOf(*v, QStringLiteral("MRIS-45"));
    // rowOf() returns -1 for a missing number, and that must not reach setRow().
    ASSERT_GT(row, 0);
    v->grdHeader->setRow(row);
    v->cmdOptions[2]->click();
    values.clear();
    for (int i = 0; i < modInventory::gobjReport->parameterCount(); ++i) values << modInventory::gobjReport->parameter(i).value();
    EXPECT_EQ(values.mid(0, 3), (QVariantList{kSupply, QStringLiteral("IR-9"), double(requested)}));
    modInventory::gobjReport->exportPdf(pdf);
    EXPECT_TRUE(reporttest::pdfText(pdf).contains(QStringLiteral("MRIS No. MRIS-45")));

    // A correction entry carries its mark and the document it corrects.
    post(record);
    TransferDocument c = document({line(QStringLiteral("1001"), 2)});
    // The line is entered as a plain 2, and the printout is expected to show it as -2 because the
    // document is a correction.
    c.CorrectionEntry = true;
    c.CorrectsRecordNumber = record;
    c.TransNum = QStringLiteral("MRIS-44");
    const qint64 correction = save(c);
    // Printed by a direct call with the same target and number as the original, so only the record
    // number tells the two documents apart.
    transfers::printMRIS(correction, kSupply, QStringLiteral("MRIS-44"));
    modInventory::gobjReport->exportPdf(pdf);
    const QString corrected = reporttest::pdfText(pdf);
    EXPECT_TRUE(corrected.contains(QStringLiteral("CORRECTION ENTRY"))) << corrected.toStdString();
    EXPECT_TRUE(corrected.contains(QStringLiteral("Corrects MRIS MRIS-44")));
    EXPECT_TRUE(corrected.contains(QStringLiteral("-2")));
}

TEST_F(WithdrawHeaderTest, OneParameterListPerTemplate)
{
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvLocation SET isBranch = 1 WHERE LocationID = '2'"));
    }
    struct Case {
        const char* site;
        QString templateName;
        QVariantList parameters;
    };
    const QString user = modInventory::gobjCurrentUser->Employeename();
    // The middle case uses the branch template, which takes the record number alone. The last one
    // shares its template with the first but expects the user's name as a fourth value.
    const QList<Case> cases{{"", QStringLiteral("rptMRISReport.rpt"), {kSupply, QStringLiteral("N-1"), qint64(7)}},
                            {"QZ", QStringLiteral("rptMRISReport_blnBranch.rpt"), {qint64(7)}},
                            {"ZOBAN", QStringLiteral("rptMRISReport.rpt"), {kSupply, QStringLiteral("N-1"), qint64(7), user}}};
    for (const Case& c : cases) {
        modInventory::gstrClientName = QLatin1String(c.site);
        // No transfer is saved in this test: the choice of template and parameters is checked
        // without a document behind record 7.
        const transfers::MRISPrint p = transfers::mrisPrint(7, kSupply, QStringLiteral("N-1"));
        EXPECT_EQ(p.templateName, c.templateName) << c.site;
        // Lists are compared whole, so the number of parameters and their order count as well as
        // their values.
        EXPECT_EQ(p.parameters, c.parameters) << c.site;
    }
    // The global outlives this test, so the last site's name must not stay behind for the next
    // one.
    modInventory::gstrClientName.clear();
}

} // namespace

#include "stock/transfers/frmIssuanceList.h"
#include "stock/transfers/frmPrintMRIS.h"

#include <QApplication>
#include <QTest>

namespace {

TEST_F(WithdrawHeaderTest, PrintMRISNamesTheTransferByTargetAndNumber)
{
    TransferDocument first = document({line(QStringLiteral("1001"), 1)});
    first.TransNum = QStringLiteral("M-1");
    const qint64 toSupply = save(first);
    // The same number in the opposite direction. A search by number alone would find two
    // documents, and the target has to decide between them.
    TransferDocument other = document({line(QStringLiteral("1002"), 1)}, kSupply, kPharmacy);
    other.TransNum = QStringLiteral("M-1");
    save(other);
    frmPrintMRIS w;
    ASSERT_TRUE(w.load());
    w.cboTargetLocation->setBoundText(kSupply);
    // The number is still empty here, which gets a different message from a number that is filled
    // in but unknown, like M-2 below.
    w.cmdOptions[0]->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Invalid MRIS Number..."));
    w.txtDocNum->setText(QStringLiteral("M-2"));
    w.cmdOptions[0]->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("MRIS number does not exist..."));
    w.txtDocNum->setText(QStringLiteral("M-1"));
    w.cmdOptions[0]->click();
    ASSERT_TRUE(modInventory::gobjReport);
    QVariantList values;
    for (int i = 0; i < 3; ++i) values << modInventory::gobjReport->parameter(i).value();
    EXPECT_EQ(values, (QVariantList{kSupply, QStringLiteral("M-1"), double(toSupply)}));
}

// Two issued transfers to one target share a number: the one picked is printed, not the latest;
// a target left empty keeps the focus.
TEST_F(WithdrawHeaderTest, PrintMRISPrintsTheTransferPicked)
{
    // Both transfers share number and target and differ in date and record number. Picking the
    // older one proves that the choice in the list is respected.
    const qint64 older = saved(QStringLiteral("M-3"), {line(QStringLiteral("1001"), 1)});
    post(older);
    const qint64 newer = saved(QStringLiteral("M-3"), {line(QStringLiteral("1002"), 1)}, kPharmacy, kSupply, QDateTime(QDate(2025, 3, 5), QTime(9, 0)));
    post(newer);
    frmPrintMRIS w;
    ASSERT_TRUE(w.load());
    w.show();
    QApplication::setActiveWindow(&w);
    // Keyboard focus works only in an active window, so the focus checks below would mean nothing
    // before this wait succeeds.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.cboTargetLocation->setFocus();
    w.cboTargetLocation->setCurrentIndex(-1);
    w.cboTargetLocation->setEditText(QString());
    QTest::keyClick(w.cboTargetLocation, Qt::Key_Tab);
    // Lets pending events run, so that a focus change queued by leaving the field has happened
    // before it is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.cboTargetLocation->hasFocus());
    w.cboTargetLocation->setBoundText(kSupply);
    ui.onModal(QStringLiteral("frmIssuanceList"), [&](QDialog* d) {
        auto* p = qobject_cast<frmIssuanceList*>(d);
        EXPECT_NE(p, nullptr);
        // The check above only records a failure and execution goes on, so a null pointer has to
        // be caught here. An ASSERT cannot be used in a lambda that returns a value.
        if (!p) return 0;
        // Both rows show M-3, so the row is found by the record number in column 5.
        for (int r = 1; r < p->flexMSHInvoice->Rows(); ++r)
            if (p->flexMSHInvoice->TextMatrix(r, 5).trimmed() == QString::number(older)) p->flexMSHInvoice->setRow(r);
        p->cmdSelect->click();
        return 1;
    });
    w.cmdInvoice->click();
    EXPECT_EQ(w.txtDocNum->text(), QStringLiteral("M-3"));
    w.cmdOptions[0]->click();
    ASSERT_TRUE(modInventory::gobjReport);
    // The third parameter is the record number, the only one of the first three that separates the
    // two transfers.
    EXPECT_EQ(modInventory::gobjReport->parameter(2).value(), QVariant(double(older)));
    testsupport::expectStockConsistent(db());
}

} // namespace
