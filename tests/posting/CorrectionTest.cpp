// The header correction of a posted delivery as a clerk makes it: the report picked from the RR
// list of a location, its type, supplier, invoice and terms changed, the stock card following;
// the voucher refusal, a failing save and the picker's search.
#include "PostingFixture.h"
#include "receiving/posting/frmRRAdjust.h"
#include "receiving/posting/frmRRList.h"
#include "startup/modInventory.h"
#include "support/Keys.h"

#include <QApplication>
#include <QDialog>
#include <QTest>

using namespace posting;

namespace {

// Drives the real windows over a seeded database and compares what the screen shows with what the
// tables hold afterwards. SetUp lays down the master rows, a test then posts a delivery, opens the
// window at one location and picks the report through the modal list before it edits and saves.
// That order matters: saving is enabled only once a report is loaded, and a report is listed only
// when it is posted at the chosen location. The tests share the database, the scripted dialogs and
// message record in ui, and the global settings of modInventory. The list window is also tested
// alone, fed through its properties.
class CorrectionTest : public PostingTest {
protected:
    // The base SetUp runs first because the inserts need what it prepares. The seeding object
    // lives until the end of this method, so all the inserts happen under it. Type 3 and supplier
    // S2 are there as the values a correction changes to.
    void SetUp() override
    {
        PostingTest::SetUp();
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvSupplier"), {{QStringLiteral("SupplierID"), QStringLiteral("S1")}, {QStringLiteral("SupplierName"), QStringLiteral("ACME MEDICAL")}});
        insertRow(QStringLiteral("tbInvSupplier"), {{QStringLiteral("SupplierID"), QStringLiteral("S2")}, {QStringLiteral("SupplierName"), QStringLiteral("BETA PHARMA")}});
        insertRow(QStringLiteral("tbInvUserLocation"), {{QStringLiteral("UserID"), QStringLiteral("TESTER")}, {QStringLiteral("LocationID"), kStore}});
        insertRow(QStringLiteral("tbinvPUType"), {{QStringLiteral("PU_ID"), 1}, {QStringLiteral("PU_Name"), QStringLiteral("REGULAR PURCHASE")}, {QStringLiteral("Active"), 1}});
        insertRow(QStringLiteral("tbinvPUType"), {{QStringLiteral("PU_ID"), 3}, {QStringLiteral("PU_Name"), QStringLiteral("FREE GOODS")}, {QStringLiteral("Active"), 1}});
        insertRow(QStringLiteral("tbinvPUType"), {{QStringLiteral("PU_ID"), 4}, {QStringLiteral("PU_Name"), QStringLiteral("DONATION")}, {QStringLiteral("Active"), 1}});
        insertRow(QStringLiteral("tbInvTerms"), {{QStringLiteral("TermsID"), 1}, {QStringLiteral("Terms"), QStringLiteral("CASH")}, {QStringLiteral("Status"), QStringLiteral("A")}});
        insertRow(QStringLiteral("tbInvTerms"), {{QStringLiteral("TermsID"), 2}, {QStringLiteral("Terms"), QStringLiteral("30 DAYS")}, {QStringLiteral("Status"), QStringLiteral("A")}});
        modInventory::gstrInventoryTypes = QStringLiteral("A");
    }

    // A delivery of two lines, posted, so its card rows carry its invoice and supplier.
    void postedDelivery(qint64 number)
    {
        // The lines are 2 pieces at a list cost of 5 and 3 at 2.5, which gives the 10, 7.5 and
        // 17.5 looked for on the screen. No invoice number is passed; the tests count on report 1
        // getting INV-1.
        seedReport(number, {{"1001", 2, 1, 10, 5}, {"1002", 3, 1, 7.5, 2.5}}, QStringLiteral("PU"),
                   {{QStringLiteral("SupplierID"), QStringLiteral("S1")}, {QStringLiteral("PU_ID"), 1}, {QStringLiteral("TermsID"), 1},
                    {QStringLiteral("PONumber"), QStringLiteral("PO-77")}, {QStringLiteral("InvoiceDate"), QDateTime(QDate(2024, 2, 28), QTime(0, 0))}});
        post(number);
    }
    // A header row alone, with the status and number given.
    void header(qint64 number, const QString& rrNumber, const QVariantMap& extra = {})
    {
        // Extras are written over the defaults, so a caller can replace the posted status, even
        // with a null. The summary code is read back from the merged map, which keeps the argument
        // and the header column the same.
        QVariantMap h{{QStringLiteral("RRNumber"), rrNumber}, {QStringLiteral("Status"), QStringLiteral("P")}};
        for (auto it = extra.cbegin(); it != extra.cend(); ++it) h[it.key()] = it.value();
        seedReport(number, {}, h.value(QStringLiteral("SummaryCode"), QStringLiteral("PU")).toString(), h);
    }

    // A failed load is only recorded and the window is still returned, since a fatal gtest
    // assertion can't be used in a function that returns a value. The location is set before its
    // change handler is called by hand, so the handler finds the new location.
    std::unique_ptr<frmRRAdjust> openCorrection()
    {
        auto w = std::make_unique<frmRRAdjust>();
        EXPECT_TRUE(w->load());
        w->cboLocation->setBoundText(kStore);
        w->cboLocation_Change();
        return w;
    }
    // Picks the report whose RR number is shown in the list (nothing: Cancel).
    void pick(frmRRAdjust& w, const QString& rrNumber, const QString& search = QString())
    {
        // The answer has to be registered before the search button is clicked, because the list
        // opens modally inside that click. By the time the click returns, the list is closed and
        // its choice has been taken over.
        ui.onModal(QStringLiteral("frmRRList"), [rrNumber](QDialog* d) {
            auto* list = static_cast<frmRRList*>(d);
            if (rrNumber.isEmpty()) {
                list->cmdCancel->click();
                return int(QDialog::Rejected);
            }
            // Grid row 0 is the heading, so the scan starts at 1 and grid row r is model row r -
            // 1. If the number isn't listed, no row is chosen here and OK takes whichever row is
            // current; tests that depend on the choice check loadedRecord().
            for (int r = 1; r < list->fgList->Rows(); ++r)
                if (list->fgList->TextMatrix(r, frmRRList::colRRNumber) == rrNumber)
                    list->fgList->setCurrentIndex(list->fgList->gridModel()->index(r - 1, 0));
            list->cmdOK->click();
            return int(QDialog::Accepted);
        });
        w.txtRRNum->setText(search);
        w.cmdRRSearch->click();
    }
    // Gives one text per card row, such as INV-1|S1: for a delivery the target location column
    // holds the supplier. Ordering by item makes index 0 the row of item 1001 in a posted
    // delivery.
    QStringList cardRows(qint64 number)
    {
        QStringList out;
        for (const db::Row& r : db().rows(QStringLiteral("SELECT RefNum, TargetLocationID FROM tbInvStockCard WHERE RRecordNumber = :r ORDER BY ItemID"),
                                          {{QStringLiteral("r"), number}}))
            out << r.text(QStringLiteral("RefNum")) + QLatin1Char('|') + r.text(QStringLiteral("TargetLocationID"));
        return out;
    }
    // The number is read back from the header, so the tests don't depend on how it is formed.
    QString rrNumberOf(qint64 number) { return headerValue(number, QStringLiteral("RRNumber")).toString(); }
};

// Follows one correction from end to end: each field is first checked as loaded, then changed,
// saved and read back from the tables. The two halves use different values throughout, so a field
// that was never written can't pass unnoticed.
TEST_F(CorrectionTest, ThePickedReportIsShownAndItsCorrectionReachesTheStockCard)
{
    postedDelivery(1);
    auto w = openCorrection();
    EXPECT_FALSE(w->cmdSave->isEnabled());
    pick(*w, rrNumberOf(1));
    ASSERT_EQ(w->loadedRecord(), 1);
    EXPECT_TRUE(w->cmdSave->isEnabled());
    EXPECT_EQ(w->cboTransType->currentText(), QStringLiteral("REGULAR PURCHASE"));
    EXPECT_EQ(w->txtSupplierCode->text(), QStringLiteral("S1"));
    EXPECT_EQ(w->txtSupplierName->text(), QStringLiteral("ACME MEDICAL"));
    EXPECT_EQ(w->txtDocNum->text(), QStringLiteral("INV-1"));
    EXPECT_EQ(w->txtPONumber->text(), QStringLiteral("PO-77"));
    EXPECT_EQ(w->dpInvoice->date(), QDate(2024, 2, 28));
    EXPECT_EQ(w->cboTerms->currentText(), QStringLiteral("CASH"));
    // Three rows are the heading and the two delivered lines. The check is fatal because the cells
    // read next would not exist otherwise.
    ASSERT_EQ(w->fgList->Rows(), 3);
    EXPECT_EQ(w->fgList->TextMatrix(1, frmRRAdjust::colName), QStringLiteral("ITEM 1001"));
    // The lines' costs and their sum as plain number text.
    EXPECT_EQ(w->fgList->TextMatrix(1, frmRRAdjust::colListCost), QStringLiteral("5"));
    EXPECT_EQ(w->fgList->TextMatrix(2, frmRRAdjust::colListCost), QStringLiteral("2.5"));
    EXPECT_EQ(w->fgList->TextMatrix(2, frmRRAdjust::colTotal), QStringLiteral("7.5"));
    EXPECT_EQ(w->txtGrandTotal->text(), QStringLiteral("17.5"));

    w->cboTransType->setBoundText(QStringLiteral("3"));
    w->txtSupplierCode->setText(QStringLiteral("S2"));
    // The apostrophe would end a quoted SQL text and the percent sign is a LIKE wildcard. Both
    // must reach the header and the card unchanged.
    w->txtDocNum->setText(QStringLiteral("INV-1'A%"));
    w->dpInvoice->setDate(QDate(2024, 3, 2));
    w->cboTerms->setBoundText(QStringLiteral("2"));
    w->cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Saved!"));
    EXPECT_FALSE(w->isLoaded());   // closed

    EXPECT_EQ(headerValue(1, QStringLiteral("PU_ID")).toInt(), 3);
    EXPECT_EQ(headerValue(1, QStringLiteral("SupplierID")).toString(), QStringLiteral("S2"));
    EXPECT_EQ(headerValue(1, QStringLiteral("TransNum")).toString(), QStringLiteral("INV-1'A%"));
    EXPECT_EQ(db::toDateTime(headerValue(1, QStringLiteral("InvoiceDate"))).date(), QDate(2024, 3, 2));
    EXPECT_EQ(headerValue(1, QStringLiteral("TermsID")).toInt(), 2);
    EXPECT_EQ(headerValue(1, QStringLiteral("EditCount")).toInt(), 2);   // posting, then correction
    EXPECT_EQ(cardRows(1), (QStringList{QStringLiteral("INV-1'A%|S2"), QStringLiteral("INV-1'A%|S2")}));
    // The lines' marks follow the new type; nothing else of them changes.
    EXPECT_EQ(count(QStringLiteral("tbInvRRDetails"), QStringLiteral("RecordNumber = 1 AND FreeGoods = 1 AND Donation = 0")), 2);
    // The log text is compared as a whole, including the space at its end, and must occur exactly
    // once.
    EXPECT_EQ(count(QStringLiteral("tbInvUserLog"), QStringLiteral("LogText = :t"), {{QStringLiteral("t"), QStringLiteral("Saved RR Correction: RRRecordnumber: 1 ")}}), 1);
    // A correction changes the papers of a delivery, not its quantities, so the stock still stands
    // where posting left it.
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("1001")), 12);
    testsupport::expectStockConsistent(db());
}

TEST_F(CorrectionTest, NothingIsSavedWithoutAReportOrOnceTheInvoiceHasAVoucher)
{
    postedDelivery(1);
    {
        const auto seed = seeding();
        // The update needs no WHERE, as the delivery just posted is the only header. The inner
        // block ends the seeding before the window is opened.
        db().exec(QStringLiteral("UPDATE tbInvRRHeader SET Voucher = 'V-1'"));
    }
    auto w = openCorrection();
    pick(*w, QString());   // Cancel: nothing loaded
    EXPECT_EQ(w->loadedRecord(), 0);
    EXPECT_FALSE(w->cmdSave->isEnabled());
    EXPECT_TRUE(w->txtDocNum->text().isEmpty());

    struct Case {
        bool switch94, zeroVoucher, saved;
    };
    // The switch, once seeded, stays on: the cases without it come first.
    const Case cases[] = {{false, true, true}, {true, false, true}, {true, true, false}};
    bool seeded = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.switch94 << c.zeroVoucher);
        if (c.switch94 && !seeded) {
            seedSwitch(QStringLiteral("94"), 1);
            seeded = true;
        }
        modInventory::isZeroVoucher = c.zeroVoucher;
        // Each case opens its own window, because a successful save closes the one it was made in.
        auto again = openCorrection();
        pick(*again, rrNumberOf(1));
        again->txtDocNum->setText(QStringLiteral("INV-2"));
        // Taken after the report is picked and the invoice typed, so a difference can come only
        // from the save.
        const QString before = snapshot();
        again->cmdSave->click();
        if (c.saved) {
            EXPECT_EQ(ui.last().text, QStringLiteral("Saved!"));
            EXPECT_EQ(cardRows(1).value(0), QStringLiteral("INV-2|S1"));
            const auto seed = seeding();
            // Header and card both go back to INV-1, since the save changed both. Without this the
            // refused case would find INV-2 on the card and couldn't show that nothing was
            // written.
            db().exec(QStringLiteral("UPDATE tbInvRRHeader SET TransNum = 'INV-1'"));
            db().exec(QStringLiteral("UPDATE tbInvStockCard SET RefNum = 'INV-1' WHERE RRecordNumber = 1"));
        } else {
            EXPECT_EQ(ui.last().text, QStringLiteral("You can no longer correct the posted RR. RR has already have a voucher."));
            EXPECT_EQ(snapshot(), before);
            EXPECT_EQ(cardRows(1).value(0), QStringLiteral("INV-1|S1"));
        }
    }
}

// Makes the save fail at its first statement, then at its second, and so on until a round gets
// through. After each failure the header, card and log must be as before, so the save has to be
// all or nothing.
TEST_F(CorrectionTest, AFailingSaveLeavesEverythingAndAsksForTheReportAgain)
{
    postedDelivery(1);
    const QString before = snapshot();
    const QStringList card = cardRows(1);
    const int logs = count(QStringLiteral("tbInvUserLog"));
    bool saved = false;
    int n = 1;
    // The bound of 40 ends the loop even if no save ever succeeds; the check after the loop then
    // reports it.
    for (; n < 40 && !saved; ++n) {
        SCOPED_TRACE(n);
        auto w = openCorrection();
        pick(*w, rrNumberOf(1));
        w->txtSupplierCode->setText(QStringLiteral("S2"));
        // Armed only after the report is loaded, so the failure hits the save and not the queries
        // of the picker. It is switched off again right after the click, or the checks' own
        // queries could run into it.
        db().failStatement(n);
        w->cmdSave->click();
        db().failStatement(0);
        saved = ui.last().text == QLatin1String("Saved!");
        if (!saved) {
            // These checks are fatal because a half-written save would spoil the starting point of
            // all later rounds.
            ASSERT_EQ(snapshot(), before) << ui.last().text.toStdString();
            ASSERT_EQ(cardRows(1), card);
            ASSERT_EQ(count(QStringLiteral("tbInvUserLog")), logs);
            // After a failure the window drops its report and disables saving, so a clerk has to
            // pick the report again before another attempt.
            EXPECT_FALSE(w->cmdSave->isEnabled()) << ui.last().text.toStdString();
            EXPECT_EQ(w->loadedRecord(), 0);
            EXPECT_TRUE(w->isLoaded());   // stays open
        }
    }
    EXPECT_TRUE(saved);
    EXPECT_GT(n, 4);   // header, card, lines and log each failed once
    EXPECT_EQ(cardRows(1).value(0), QStringLiteral("INV-1|S2"));
}

// Of the eight headers only 10, 11 and 17 may be listed. Report 14 is not posted, 15 belongs to
// another location, 16 has another summary code, and 12 and 13 share one number, which hides both.
TEST_F(CorrectionTest, TheListOffersPostedDeliveriesWhoseNumberIsTheirOwn)
{
    header(10, QStringLiteral("RR-0012"), {{QStringLiteral("SupplierID"), QStringLiteral("S1")}});
    header(11, QStringLiteral("RR-0112"), {{QStringLiteral("SupplierID"), QStringLiteral("S2")}});
    header(12, QStringLiteral("RR-0005"));
    header(13, QStringLiteral("RR-0005"), {{QStringLiteral("CorrectionEntry"), 1}});   // keeps its report's number
    header(14, QStringLiteral("RR-0020"), {{QStringLiteral("Status"), QVariant()}});
    header(15, QStringLiteral("RR-0030"), {{QStringLiteral("LocationID"), kWard}});
    header(16, QStringLiteral("RR-0040"), {{QStringLiteral("SummaryCode"), QStringLiteral("RS")}});
    header(17, QStringLiteral("RR-50%"));

    struct Case {
        const char* search;
        QStringList numbers;
    };
    // The search finds its text anywhere in the number, ignores case and drops an apostrophe, so
    // 1'2 works like 12. A percent sign is taken literally: 0% finds only RR-50%, where a wildcard
    // would match every number. Results run from the highest record number down.
    const Case cases[] = {
        {"", {QStringLiteral("RR-50%"), QStringLiteral("RR-0112"), QStringLiteral("RR-0012")}},
        {"12", {QStringLiteral("RR-0112"), QStringLiteral("RR-0012")}},
        {"1'2", {QStringLiteral("RR-0112"), QStringLiteral("RR-0012")}},
        {"rr-01", {QStringLiteral("RR-0112")}},
        {"0%", {QStringLiteral("RR-50%")}},
        {"0005", {}},
    };
    frmRRList w;
    // The caller's values are set before load(), which already filters by them: searching for 12
    // leaves two reports, three rows with the heading.
    w.setProperty("LocationID", kStore);
    w.setProperty("LocationName", QStringLiteral("CENTRAL STORE"));
    w.setProperty("RRSearch", QStringLiteral("12"));
    ASSERT_TRUE(w.load());
    EXPECT_EQ(w.txtLocation->text(), QStringLiteral("CENTRAL STORE"));
    EXPECT_EQ(w.fgList->Rows(), 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search);
        // Setting the text is enough to refill the list; no button is pressed. OK must go off when
        // nothing matches, as there would be no row to return.
        w.txtRRNumber->setText(QString::fromUtf8(c.search));
        QStringList shown;
        for (int r = 1; r < w.fgList->Rows(); ++r) shown << w.fgList->TextMatrix(r, frmRRList::colRRNumber);
        EXPECT_EQ(shown, c.numbers);
        EXPECT_EQ(w.cmdOK->isEnabled(), !c.numbers.isEmpty());
    }
    // The last case left the list empty, so a search with results is needed before OK can be
    // clicked.
    w.txtRRNumber->setText(QStringLiteral("12"));
    w.cmdOK->click();   // the first row, the newest report
    EXPECT_EQ(w.property("Recordnumber").toString(), QStringLiteral("11"));
    EXPECT_EQ(w.fgList->TextMatrix(1, frmRRList::colSupplier), QStringLiteral("BETA PHARMA"));
}

// The window is really shown here, since the test checks that it stays visible. Esc must neither
// close it, nor save, nor discard the typed invoice, nor raise a message.
TEST_F(CorrectionTest, EscLeavesTheCorrectionOpenWithWhatWasTyped)
{
    postedDelivery(1);
    auto w = openCorrection();
    w->show();
    pick(*w, rrNumberOf(1));
    w->txtDocNum->setText(QStringLiteral("INV-2"));
    // No button answers Esc, wherever the focus stands.
    for (QWidget* at : {static_cast<QWidget*>(w->txtDocNum), static_cast<QWidget*>(w->fgList), static_cast<QWidget*>(w->cmdSave)}) {
        SCOPED_TRACE(at->objectName().toStdString());
        testsupport::pressEsc(at);
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(w->isLoaded());
    }
    EXPECT_EQ(w->txtDocNum->text(), QStringLiteral("INV-2"));
    EXPECT_EQ(w->loadedRecord(), 1);
    EXPECT_EQ(headerValue(1, QStringLiteral("TransNum")).toString(), QStringLiteral("INV-1"));
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
}

TEST_F(CorrectionTest, TypedTextKeepsItsCaseAndApostropheAndEnterMovesNowhere)
{
    postedDelivery(1);
    auto w = openCorrection();
    w->show();
    // Qt reports a focus widget only for the active window, so without this the focus check after
    // Enter would have nothing to compare.
    QApplication::setActiveWindow(w.get());
    pick(*w, rrNumberOf(1));
    ASSERT_EQ(w->loadedRecord(), 1);
    // Typed as a clerk types it: case and apostrophe kept, Enter moves nowhere and saves nothing.
    w->txtDocNum->clear();
    w->txtDocNum->setFocus();
    // Real key events go through the field's input handling, which setText would bypass; a change
    // of case or a swallowed apostrophe would show here.
    QTest::keyClicks(w->txtDocNum, QStringLiteral("inv-2's"));
    QTest::keyClick(w->txtDocNum, Qt::Key_Return);
    EXPECT_EQ(w->txtDocNum->text(), QStringLiteral("inv-2's"));
    EXPECT_EQ(QApplication::focusWidget(), w->txtDocNum);
    // The old number in the header shows that Enter didn't set off a save. The click that follows
    // then stores the typed text as it stands.
    EXPECT_EQ(headerValue(1, QStringLiteral("TransNum")).toString(), QStringLiteral("INV-1"));
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
    w->cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Saved!"));
    EXPECT_EQ(headerValue(1, QStringLiteral("TransNum")).toString(), QStringLiteral("inv-2's"));
    testsupport::expectStockConsistent(db());
}

} // namespace
