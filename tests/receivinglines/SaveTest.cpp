// The receiving entry window driven as a clerk with the program's line half: an item typed,
// UPDATE LIST, SAVE, and the rows the save left; the refusals of UPDATE LIST and SAVE.
#include "receiving/ReceivingFixture.h"
#include "receiving/linehalf/ProgramLineHalf.h"
#include "receiving/posting/PostDocument.h"
#include "support/StockChecks.h"

namespace {

using namespace receivingtest;
using W = frmPurchaseRecording;

// Fixture for the window tests below. SetUp leaves a window able to reach the real line half and a
// supplier lookup that is already answered; typeLine drives the entry boxes and count looks at
// what reached a table. PurchaseOrderLinesTest builds on it, so a change here affects the order
// tests too.
class LineHalfTest : public ReceivingTest {
protected:
    // The base SetUp runs first, since what follows relies on its fixture. The line half installed
    // is the same object some tests call directly through programLineHalf(), so a handler reached
    // from a button and one called by name work on the same code.
    void SetUp() override
    {
        ReceivingTest::SetUp();
        receiving::installLineHalf(&receiving::programLineHalf());
        supplierLookupAnswers();   // the clerk picks S1
    }

    // An item typed into the entry line and the quantity after it, as a clerk tabs through.
    static void typeLine(W& w, const QString& item, const QString& qty)
    {
        // Emptied first, because a test may type several lines in one window and the previous
        // code, or a refused one, can still be in the box.
        w.txtProdCode->clear();
        typeInto(w.txtProdCode, item);
        // Leaving the code box runs its check (the window's handler, as the focus change does).
        bool cancel = false;
        // The cancel flag is passed on but not looked at: typeLine does not tell its caller that a
        // box refused its value. A test that depends on the entry being taken has to check the
        // boxes, the grid or the messages itself.
        w.txtProdCode_Validate(cancel);
        leave(w.txtProdCode, w.txtWithdraw);
        w.txtWithdraw->clear();
        typeInto(w.txtWithdraw, qty);
        w.txtWithdraw_Validate(cancel);
        // The entry ends on the cost box. A test wanting another cost sets txtUnitCost afterwards
        // and runs txtUnitCost_Validate itself.
        leave(w.txtWithdraw, w.txtUnitCost);
    }

    // Counts the whole table, with no filter by report. The table name is joined into the SQL
    // text, as a name cannot be bound as a parameter, so pass literal table names.
    int count(const QString& table) { return value(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }
};

// The full path of a good report: two lines typed, the second with a changed cost, then the header
// and detail rows read back. The figures are 5 x 1.25 = 6.25 and 2 x 3.5 = 7, together 13.25.
TEST_F(LineHalfTest, ATypedReportIsSavedWithItsLines)
{
    const auto w = typedNew(3);
    ASSERT_TRUE(w);
    typeLine(*w, QStringLiteral("101"), QStringLiteral("5"));
    EXPECT_EQ(w->txtProdName->text(), QStringLiteral("PARACETAMOL 500MG TABLET"));
    EXPECT_EQ(w->txtUnitCost->text(), QStringLiteral("1.25"));
    EXPECT_EQ(w->txtTotalCost->text().toDouble(), 6.25);
    // Qt ignores click() on a disabled button, so the button is enabled by hand before it is
    // clicked.
    w->cmdOK->setEnabled(true);
    w->cmdOK->click();
    EXPECT_EQ(w->grdDetails->TextMatrix(1, W::ColCode), QStringLiteral("101"));
    EXPECT_EQ(w->grdDetails->TextMatrix(1, W::ColQty).toDouble(), 5);
    EXPECT_EQ(w->grdDetails->TextMatrix(1, W::ColTotalCost).toDouble(), 6.25);
    typeLine(*w, QStringLiteral("102"), QStringLiteral("2"));
    w->txtUnitCost->setText(QStringLiteral("3.5"));
    // The answer has to be given before the Validate call, because the question comes up inside
    // it.
    ui.answer(ui::Answer::Yes);   // the list cost differs from the last delivery's
    bool cancel = false;
    w->txtUnitCost_Validate(cancel);
    w->cmdOK->setEnabled(true);
    w->cmdOK->click();
    EXPECT_EQ(w->txtTotalCounter->text().toDouble(), 13.25);

    // The quote, percent sign and underscore have meaning in SQL strings and LIKE patterns. The
    // number must come back from the table exactly as typed.
    w->txtDocNum->setText(QStringLiteral("INV-'9%_"));
    ui.clear();
    w->cmdSave->click();
    // On failure the messages the window showed are printed, joined with a bar, which tells which
    // check refused the save.
    EXPECT_TRUE(w->IsSaved) << ui.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->txtPurchaserCode->text(), QStringLiteral("TESTER"));   // no purchaser given: the clerk
    // No WHERE is needed, as this test saves a single report. Text columns are compared trimmed
    // further down, so trailing blanks in them do not matter.
    const auto h = db().row(QStringLiteral("SELECT RecordNumber, SupplierID, TransNum, LocationID, PU_ID, Status, Purchaser FROM tbInvRRHeader"));
    ASSERT_TRUE(h);
    EXPECT_EQ(h->text(QStringLiteral("TransNum")), QStringLiteral("INV-'9%_"));
    EXPECT_EQ(h->text(QStringLiteral("SupplierID")).trimmed(), QStringLiteral("S1"));
    EXPECT_EQ(h->text(QStringLiteral("LocationID")).trimmed(), QStringLiteral("1"));
    EXPECT_EQ(h->int64(QStringLiteral("PU_ID")), 3);
    EXPECT_TRUE(h->isNull(QStringLiteral("Status")));
    EXPECT_EQ(h->text(QStringLiteral("Purchaser")).trimmed(), QStringLiteral("TESTER"));
    // The order by item fixes which row is lines[0] and which is lines[1], whatever order the
    // lines were stored in.
    const db::Rows lines = db().rows(QStringLiteral("SELECT ItemID, Quantity, ListCost, TotalNetCost FROM tbInvRRDetails WHERE RecordNumber = :r ORDER BY ItemID"),
                                     {{QStringLiteral("r"), h->int64(QStringLiteral("RecordNumber"))}});
    // An ASSERT and not an EXPECT, since the indexing below would run past the end if a line were
    // missing.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].text(QStringLiteral("ItemID")).trimmed(), QStringLiteral("101"));
    EXPECT_EQ(lines[0].number(QStringLiteral("Quantity")), 5);
    EXPECT_EQ(lines[0].number(QStringLiteral("TotalNetCost")), 6.25);
    EXPECT_EQ(lines[1].text(QStringLiteral("ItemID")).trimmed(), QStringLiteral("102"));
    EXPECT_EQ(lines[1].number(QStringLiteral("ListCost")), 3.5);
    EXPECT_EQ(lines[1].number(QStringLiteral("TotalNetCost")), 7);
}

// An item typed in a second time on the new line: refused with "Item already exists." when its lot
// is the other line's (or both have none), the grid keeping the one line as entered; another lot
// makes a line of its own. The report stores the lines the grid shows, once each.
TEST_F(LineHalfTest, AnItemTypedInTwiceIsRefusedUnlessItsLotDiffers)
{
    const auto w = typedNew(3);
    ASSERT_TRUE(w);
    // Lists the grid as code/lot/quantity, from row 1 on and without rows that have no code.
    // "101//5" is item 101 with no lot and quantity 5; going through a double makes 5 and 5.00
    // read alike.
    const auto lines = [&w] {
        QStringList out;
        for (int r = 1; r < w->grdDetails->Rows(); ++r)
            if (!w->grdDetails->TextMatrix(r, W::ColCode).trimmed().isEmpty())
                out << w->grdDetails->TextMatrix(r, W::ColCode) + QLatin1Char('/') + w->grdDetails->TextMatrix(r, W::ColLot) + QLatin1Char('/') +
                           QString::number(w->grdDetails->TextMatrix(r, W::ColQty).toDouble());
        return out;
    };
    // The lot is set after typeLine, so the code's and quantity's checks have already run when it
    // is put in, and it is in place before UPDATE LIST compares lots.
    const auto enter = [&w](const char* item, const char* lot, const char* qty) {
        typeLine(*w, QLatin1String(item), QLatin1String(qty));
        w->txtLotNumber->setText(QLatin1String(lot));
        w->cmdOK->setEnabled(true);
        w->cmdOK->click();
    };
    enter("101", "", "5");
    ui.clear();
    // Same item, neither with a lot. The quantity differs on purpose: the grid must still show 5,
    // not 3 and not the sum 8.
    enter("101", "", "3");
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Item already exists.")});
    EXPECT_EQ(lines(), QStringList{QStringLiteral("101//5")});
    enter("102", "L-1", "2");
    ui.clear();
    enter("102", "L-1", "4");
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Item already exists.")});
    ui.clear();
    enter("102", "L-2", "4");
    // Looks for the absence of this one message, so another message shown while the line is taken
    // would not fail the test.
    EXPECT_FALSE(ui.texts().contains(QStringLiteral("Item already exists.")));
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("101//5"), QStringLiteral("102/L-1/2"), QStringLiteral("102/L-2/4")}));
    w->txtDocNum->setText(QStringLiteral("INV-TWICE"));
    w->cmdSave->click();
    ASSERT_TRUE(w->IsSaved) << ui.texts().join(QLatin1Char('|')).toStdString();
    QStringList stored;
    // Ordered by item and lot, which is also the order the lines were entered in, so the stored
    // list can be compared with the same text as the grid's.
    for (const db::Row& r : db().rows(QStringLiteral("SELECT ItemID, LotNumber, Quantity FROM tbInvRRDetails ORDER BY ItemID, LotNumber")))
        stored << r.text(QStringLiteral("ItemID")).trimmed() + QLatin1Char('/') + r.text(QStringLiteral("LotNumber")).trimmed() + QLatin1Char('/') +
                      QString::number(r.number(QStringLiteral("Quantity")));
    EXPECT_EQ(stored, (QStringList{QStringLiteral("101//5"), QStringLiteral("102/L-1/2"), QStringLiteral("102/L-2/4")}));
}

// Receiving money shown with two decimals: the boxes and the grid show them, the report stores
// what was typed and what the costing gave, to four decimals.
TEST_F(LineHalfTest, ADisplayOfTwoDecimalsStoresWhatWasTyped)
{
    // Set before the window is made, so it opens with the two-decimal display already in force.
    IsRRDecimal = true;
    RRDecimalPoint = 2;
    const auto w = typedNew(3);
    ASSERT_TRUE(w);
    typeLine(*w, QStringLiteral("102"), QStringLiteral("3.125"));
    // The length is checked and not the digits: 3.125 lies halfway between 3.12 and 3.13, and the
    // test leaves open which of them is shown. The cost 2.005 and the discount 0.125 are halves of
    // the same kind.
    EXPECT_EQ(w->txtWithdraw->text().size(), 4);   // shown as 3.1x
    w->txtUnitCost->setText(QStringLiteral("2.005"));
    ui.answer(ui::Answer::Yes);   // the list cost differs from the last delivery's
    bool cancel = false;
    w->txtUnitCost_Validate(cancel);
    EXPECT_EQ(w->txtUnitCost->text().size(), 4);   // shown as 2.0x
    typeInto(w->txtAddDiscount, QStringLiteral("0.125"));
    w->txtAddDiscount_Validate(cancel);
    EXPECT_EQ(w->txtAddDiscount->text().size(), 4);
    // 3.125 x 2.005 = 6.265625, less 0.125: 6.140625, kept to four decimals.
    EXPECT_EQ(W::figureText(w->txtTotalCost).toDouble(), 6.1406);
    w->cmdOK->setEnabled(true);
    w->cmdOK->click();
    EXPECT_EQ(w->grdDetails->TextMatrix(1, W::ColListCost).size(), 4);
    EXPECT_EQ(w->grdDetails->TextMatrix(1, W::ColTotalCost), QStringLiteral("6.14"));
    // Shown again in the boxes and put back unchanged, nothing is lost either.
    showRow(*w, 1);
    // Row 1 is in the boxes again and this click writes it back. If the boxes handed over their
    // shown text, the stored quantity would now be 3.12 or 3.13, which the check of 3.125 below
    // would catch.
    w->cmdOK->setEnabled(true);
    w->cmdOK->click();
    w->txtDocNum->setText(QStringLiteral("INV-2D"));
    w->cmdSave->click();
    ASSERT_TRUE(w->IsSaved) << ui.texts().join(QLatin1Char('|')).toStdString();
    const auto l = db().row(QStringLiteral("SELECT Quantity, ListCost, NetCost, TotalNetCost, AddDiscount FROM tbInvRRDetails"));
    ASSERT_TRUE(l);
    // 3.125 is exact in binary and can be compared as a double. 2.005 is not, so the money columns
    // are compared as Currency values made from text.
    EXPECT_EQ(l->number(QStringLiteral("Quantity")), 3.125);
    EXPECT_EQ(l->money(QStringLiteral("ListCost")), Currency::fromString(QStringLiteral("2.005")));
    EXPECT_EQ(l->money(QStringLiteral("AddDiscount")), Currency::fromString(QStringLiteral("0.125")));
    EXPECT_EQ(l->money(QStringLiteral("TotalNetCost")), Currency::fromString(QStringLiteral("6.1406")));
}

// Site ZEV writes the permit whatever switch 80 says, and its first save the requisition date
// without a requisition number; elsewhere neither without their conditions.
TEST_F(LineHalfTest, ZevWritesThePermitAndTheFirstRequisitionDate)
{
    // Both rounds type the same permit and dates, so a difference in the saved header comes from
    // the site alone.
    for (const char* s : {"ZEV", ""}) {
        SCOPED_TRACE(s);
        // The site is chosen before the window of the round is made.
        site(QLatin1String(s));
        const auto w = typedNew(3);
        ASSERT_TRUE(w);
        typeLine(*w, QStringLiteral("101"), QStringLiteral("5"));
        w->cmdOK->setEnabled(true);
        w->cmdOK->click();
        w->txtPermit->setText(QStringLiteral("PMT-1"));
        w->dpPermit->setDate(QDate(2026, 1, 15));
        w->dpRIV->setDate(QDate(2026, 2, 20));
        // Gives INV-ZZEV and INV-Z. Both headers are in the table by the second round, and the
        // query below finds the right one by this number.
        w->txtDocNum->setText(QStringLiteral("INV-Z") + QLatin1String(s));
        ui.clear();
        w->cmdSave->click();
        ASSERT_TRUE(w->IsSaved) << ui.texts().join(QLatin1Char('|')).toStdString();
        const auto h = db().row(QStringLiteral("SELECT PermitNum, PermitDate, RIVDate FROM tbInvRRHeader WHERE TransNum = :t"),
                                {{QStringLiteral("t"), w->txtDocNum->text()}});
        ASSERT_TRUE(h);
        const bool zev = QLatin1String(s) == QLatin1String("ZEV");
        EXPECT_EQ(h->text(QStringLiteral("PermitNum")).trimmed(), zev ? QStringLiteral("PMT-1") : QString());
        // No requisition number is typed in either round, so outside ZEV the date stays null
        // although the date box was set. The value itself is compared just for ZEV, where there is
        // one.
        EXPECT_EQ(h->isNull(QStringLiteral("RIVDate")), !zev);
        if (zev) { EXPECT_EQ(h->date(QStringLiteral("RIVDate")), QDate(2026, 2, 20)); }
    }
}

// The largest quantity and amounts the boxes take are saved, posted, and a balance run afterwards
// changes nothing.
TEST_F(LineHalfTest, TheLargestValuesTheBoxesTakeAreSavedAndPosted)
{
    // Item 100 starts from nothing on hand, so the 999,999,999 units of its first case are not
    // added to earlier stock.
    exec(QStringLiteral("UPDATE tbInvent SET OnHand = 0 WHERE ItemID = '100'"));
    struct Case {
        const char* item;
        const char* qty;
        const char* cost;
        double units;   // on the stock card
    };
    // In the first case 999,999,999 x 549.7558 is 549,755,799,450.2442, just under the money limit
    // of 549,755,813,887.9999; a cost of 549.7559 would pass it. In the second, 9,999,999.99 packs
    // of 100 make 999,999,999 units. The third puts the limit itself on a single pack, which is
    // 100 units.
    const Case cases[] = {
        {"102", "999999999", "549.7558", 999999999},
        {"100", "9999999.99", "54.9755", 999999999},   // packs of 100
        {"100", "1", "549755813887.9999", 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const auto w = typedNew(3);
        ASSERT_TRUE(w);
        typeLine(*w, QLatin1String(c.item), QLatin1String(c.qty));
        w->txtUnitCost->setText(QLatin1String(c.cost));   // a free goods' cost is set by the window
        ui.answer(ui::Answer::Yes);   // the list cost differs from the last delivery's
        bool cancel = false;
        w->txtUnitCost_Validate(cancel);
        w->cmdOK->setEnabled(true);
        w->cmdOK->click();
        w->txtDocNum->setText(QStringLiteral("INV-") + QLatin1String(c.item));
        w->cmdSave->click();
        ASSERT_TRUE(w->IsSaved) << ui.texts().join(QLatin1Char('|')).toStdString();
        // The report just saved is taken by the highest record number. The document number would
        // not single it out, as INV-100 is used by two cases.
        const qint64 record = value(QStringLiteral("SELECT MAX(RecordNumber) FROM tbInvRRHeader")).toLongLong();
        {
            // The block closes the transaction after its commit, before the stock card is read
            // below.
            db::Transaction t(db());
            receiving::PostDocument(db(), record, QStringLiteral("PU"));
            t.commit();
        }
        // Descending order puts the latest card row first, and that is the row compared.
        const auto card = db().row(QStringLiteral("SELECT Quantity, ListCost FROM tbInvStockCard WHERE ItemID = :i ORDER BY SequenceNumber DESC"),
                                   {{"i", QLatin1String(c.item)}});
        ASSERT_TRUE(card);
        EXPECT_EQ(card->number(QStringLiteral("Quantity")), c.units);
        // The card counts units but keeps the list cost as typed: for item 100 that is the cost of
        // a pack, not divided by 100.
        EXPECT_EQ(card->money(QStringLiteral("ListCost")), Currency::fromString(QLatin1String(c.cost)));
        testsupport::expectStockConsistent(db(), QStringLiteral("1"), QLatin1String(c.item));
        // The stock taken back out for the next case, as a count does.
        exec(QStringLiteral("DELETE FROM tbInvStockCard"));
        // The last two cases share item 100. Without this its 999,999,999 units would still be on
        // hand when the next 100 are received.
        exec(QStringLiteral("UPDATE tbInvent SET OnHand = 0 WHERE ItemID = :i"), {{"i", QLatin1String(c.item)}});
    }
}

// Each line of 300,000,000,000 is within the money range, so UPDATE LIST takes both; their sum of
// 600,000,000,000 is over 549,755,813,887.9999. The refusal therefore has to come from SAVE,
// before a header is written.
TEST_F(LineHalfTest, AReportWhoseTotalLeavesTheMoneyRangeIsNotSaved)
{
    const auto w = typedNew(3);
    ASSERT_TRUE(w);
    for (const char* item : {"102", "101"}) {
        typeLine(*w, QLatin1String(item), QStringLiteral("1"));
        w->txtUnitCost->setText(QStringLiteral("300000000000"));
        ui.answer(ui::Answer::Yes);   // the list cost differs from the last delivery's
        bool cancel = false;
        w->txtUnitCost_Validate(cancel);
        w->cmdOK->setEnabled(true);
        w->cmdOK->click();
    }
    w->txtDocNum->setText(QStringLiteral("INV-1"));
    ui.clear();
    w->cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Total must be a number from 0 to 549,755,813,887.9999."));
    EXPECT_FALSE(w->IsSaved);
    EXPECT_EQ(count(QStringLiteral("tbInvRRHeader")), 0);
}

TEST_F(LineHalfTest, UpdateListRefusesAnIncompleteLine)
{
    // The texts go into the boxes as they are, so a case can hold something that is not a number.
    struct Case {
        const char* qty;
        const char* cost;
        const char* packing;
        const char* message;
    };
    // Each case spoils one thing. In the last three the limit depends on the other boxes:
    // 100,000,000 packs of 10 are 1,000,000,000 units, over 999,999,999, so packs stop at
    // 99,999,999.9; and for a quantity of 1,000,000 the cost stops at 549,755,813,887.9999 /
    // 1,000,000, cut to 549,755.8138.
    const Case cases[] = {
        {"0", "1.25", "1", "Quantity is required."},
        {"-3", "1.25", "1", "Quantity is required."},
        {"abc", "1.25", "1", "Quantity is required."},
        {"2", "1.25", "0", "Invalid Packing. Only numeric values allowed."},
        {"2", "1.25", "40000", "Packing must be a number from 1 to 32767."},
        {"2", "abc", "1", "Invalid List Cost. Only numeric values allowed."},
        {"2", "-1", "1", "Invalid List Cost."},
        // The units posted (packs times packing) and the line's amount within what the columns keep.
        {"100000000", "1.25", "10", "Quantity must be a number from 0 to 99,999,999.9."},
        {"1000000000", "1.25", "1", "Quantity must be a number from 0 to 999,999,999."},
        {"1000000", "549756", "1", "List Cost must be a number from 0 to 549,755.8138."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const auto w = typedNew(3);   // a window of its own: no box is left by another case
        ASSERT_TRUE(w);
        // The boxes are set directly and no Validate handler is called from here, so the checks
        // tested are those cmdOK_Click makes itself. Do not replace this with typeLine, which runs
        // the boxes' own checks first.
        w->txtProdCode->setText(QStringLiteral("101"));
        w->txtWithdraw->setText(QLatin1String(c.qty));
        w->txtUnitCost->setText(QLatin1String(c.cost));
        w->txtNewPacking->setText(QLatin1String(c.packing));
        ui.clear();
        w->cmdOK_Click();
        EXPECT_EQ(ui.last().text, QLatin1String(c.message));
        // Row 1 is the first line of the list; without a code there, the refused line was not
        // added.
        EXPECT_TRUE(w->grdDetails->TextMatrix(1, W::ColCode).isEmpty());
    }
}

// One window goes through the refusals in turn, each step putting right what the last one
// complained of. This also fixes their order: no items, pending entry, document number, supplier.
// A new check in SAVE placed between them can change the message a step sees.
TEST_F(LineHalfTest, SaveRefusesAnIncompleteReport)
{
    const auto w = typedNew(3);
    ASSERT_TRUE(w);
    ui.clear();
    w->cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("You have not entered any items yet."));
    typeLine(*w, QStringLiteral("101"), QStringLiteral("5"));
    w->cmdOK_Click();
    typeLine(*w, QStringLiteral("102"), QStringLiteral("1"));
    w->cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("You have a pending entry. Please click UPDATE LIST button first to add the item in the list."));
    // Clearing the quantity is enough to end the pending entry; the code 102 stays in its box.
    // Other tests here clear it before saving for the same reason.
    w->txtWithdraw->clear();
    // Blanks alone count as no document number.
    w->txtDocNum->setText(QStringLiteral("   "));
    w->cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Invalid document number..."));
    w->txtDocNum->setText(QStringLiteral("INV-1"));
    w->txtSupplierCode->setText(QString());
    w->cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Invalid supplier..."));
    EXPECT_EQ(count(QStringLiteral("tbInvRRHeader")), 0);
    EXPECT_FALSE(w->IsSaved);
    EXPECT_TRUE(w->isVisible());
}

// Traces the order of the costing. The deal leaves 10 of 12 paid: 10 x 100 = 1000, less 10 % is
// 900, with 12 % VAT 1008, less 5 is 1003. Taking the 5 off before the VAT would give 1002.40. The
// gross stays at 1000, before discounts and VAT.
TEST_F(LineHalfTest, TheLineIsCostedOnTheWindow)
{
    const auto w = confirmedNew(3);
    ASSERT_TRUE(w);
    // L 100, Q 12, P 10, 10 % off, 5 off the line, buy 10 get 2, VAT 12 % ticked.
    w->txtUnitCost->setText(QStringLiteral("100"));
    w->txtWithdraw->setText(QStringLiteral("12"));
    w->txtNewPacking->setText(QStringLiteral("10"));
    w->txtDiscount->setText(QStringLiteral("10"));
    w->txtAddDiscount->setText(QStringLiteral("5"));
    w->txtDeal1->setText(QStringLiteral("10"));
    w->txtDeal2->setText(QStringLiteral("2"));
    w->txtVAT->setText(QStringLiteral("12"));
    w->chkVatInclusive->setChecked(true);
    // Both are called directly on the line half, as no handler is run here after the boxes are
    // filled. The first gives the total cost, the second the gross.
    receiving::programLineHalf().ComputeNetAmount(*w);
    receiving::programLineHalf().computeGrossAmount(*w);
    EXPECT_EQ(w->txtTotalCost->text().toDouble(), 1003);
    EXPECT_EQ(w->txtTotalGross->text(), QStringLiteral("1000.00"));
    // The total gross shows two decimals, a half to the even digit.
    for (const auto& [cost, shown] : {std::pair{"0.125", "0.12"}, std::pair{"0.135", "0.14"}, std::pair{"2.5", "2.50"}}) {
        // 0.125 goes down to 0.12 and 0.135 up to 0.14, both ending in an even digit; rounding
        // halves up would show 0.13 for the first. 2.5 checks that the trailing zero is kept.
        w->txtUnitCost->setText(QLatin1String(cost));
        w->txtWithdraw->setText(QStringLiteral("1"));
        w->txtNewPacking->setText(QStringLiteral("1"));
        // The first deal box still holds 10, but with the second empty nothing is free and the one
        // unit is charged in full.
        w->txtDeal2->clear();
        w->txtVAT->setText(QStringLiteral("0"));
        receiving::programLineHalf().computeGrossAmount(*w);
        EXPECT_EQ(w->txtTotalGross->text(), QLatin1String(shown)) << cost;
    }
}


// A deal is a number of units: a fraction typed into either box is shown whole, and the line is
// costed and stored with the whole number shown.
TEST_F(LineHalfTest, ADealTypedWithAFractionIsCostedAndStoredAsShown)
{
    const auto w = typedNew(3);
    ASSERT_TRUE(w);
    typeLine(*w, QStringLiteral("101"), QStringLiteral("26"));
    bool cancel = false;
    for (const auto& [box, typed] : {std::pair{w->txtDeal1, "10.4"}, std::pair{w->txtDeal2, "2.6"}}) {
        box->setText(QLatin1String(typed));
        // Each box has its own handler, so the pair's box decides which one is run.
        if (box == w->txtDeal1) w->txtDeal1_Validate(cancel);
        else w->txtDeal2_Validate(cancel);
        ASSERT_FALSE(cancel);
    }
    EXPECT_EQ(w->txtDeal1->text(), QStringLiteral("10"));
    // Rounded to the nearest whole number, not cut: 2.6 becomes 3, while 10.4 becomes 10.
    EXPECT_EQ(w->txtDeal2->text(), QStringLiteral("3"));
    // Buy 10 get 3: of 26 units 6 are free, 20 paid at 1.25.
    EXPECT_EQ(W::num(W::figureText(w->txtTotalCost)), 25);
    w->cmdOK->setEnabled(true);
    w->cmdOK->click();
    w->txtDocNum->setText(QStringLiteral("INV-DEAL"));
    w->cmdSave->click();
    ASSERT_TRUE(w->IsSaved) << ui.texts().join(QLatin1Char('|')).toStdString();
    const auto l = db().row(QStringLiteral("SELECT Deal1, Deal2, TotalNetCost FROM tbInvRRDetails"));
    ASSERT_TRUE(l);
    EXPECT_EQ(l->number(QStringLiteral("Deal1")), 10);
    EXPECT_EQ(l->number(QStringLiteral("Deal2")), 3);
    EXPECT_EQ(l->number(QStringLiteral("TotalNetCost")), 25);
}

TEST_F(LineHalfTest, AReportChangedOnAnotherWorkstationIsNotSaved)
{
    report(7, {{"PU_ID", 3}}, {{QStringLiteral("101"), 2, 1.25}});
    const auto w = open(7);
    ASSERT_TRUE(w);
    // Has to come after open(7): the window then holds the older EditCount, as it would when
    // another clerk saved in between.
    exec(QStringLiteral("UPDATE tbInvRRHeader SET EditCount = EditCount + 1 WHERE RecordNumber = 7"));
    // Keeps the pending entry check from stopping the save before the change is noticed.
    w->txtWithdraw->clear();
    ui.clear();
    w->cmdSave_Click();
    EXPECT_EQ(ui.last().text, QStringLiteral("This receiving report was changed on another workstation. Nothing was saved."));
    EXPECT_FALSE(w->IsSaved);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM tbInvRRDetails WHERE RecordNumber = 7")).toInt(), 1);
}

// The same handler is run with a code and then with an empty box. The lower case s1 must be
// replaced by the code as recorded, S1, and clearing the box must undo what finding the supplier
// had opened.
TEST_F(LineHalfTest, TheSupplierBoxFindsItsSupplier)
{
    const auto w = typedNew(3);
    ASSERT_TRUE(w);
    w->txtSupplierCode->setText(QStringLiteral("s1"));
    bool cancel = false;
    w->txtSupplierCode_Validate(cancel);
    EXPECT_FALSE(cancel);
    EXPECT_EQ(w->txtSupplierCode->text(), QStringLiteral("S1"));
    EXPECT_EQ(w->txtSupplierName->text(), QStringLiteral("MEDISUPPLY INC."));
    // The multiple-PO frame opens; its buttons stay as "Multiple PO" left them (manual: unticked).
    EXPECT_TRUE(w->frameMulti->isEnabled());
    EXPECT_FALSE(w->cmdSearchPO->isEnabled());
    EXPECT_FALSE(w->cmdDeletePO->isEnabled());
    // Empty: the name goes and the multiple-PO commands with it.
    w->txtSupplierCode->setEnabled(true);
    w->txtSupplierCode->clear();
    w->txtSupplierCode_Validate(cancel);
    EXPECT_TRUE(w->txtSupplierName->text().isEmpty());
    EXPECT_FALSE(w->frameMulti->isEnabled());
    EXPECT_FALSE(w->chkMultiple->isEnabled());
    // Requisition number without a supplier.
    ui.clear();
    w->cmdRIV_Click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Select supplier first!"));
}

// Adds one posted order of supplier S1 at location 1: 4 of item 100 at 12.50 and 20 of item 101 at
// 1.25, so 50 + 25 = 75. The totals expected in the tests below come from these figures.
class PurchaseOrderLinesTest : public LineHalfTest {
protected:
    void SetUp() override
    {
        LineHalfTest::SetUp();
        // Held in a variable so that it lives until SetUp ends, past the last row inserted.
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvPOHeader"), {{"RecordNumber", 60}, {"PONumber", "PO-60"}, {"LocationID", "1"}, {"SupplierID", "S1"},
                                                    {"OrderStatus", "U"}, {"isPosted", 1}, {"TermsID", 2}});
        const struct {
            const char* item;
            double qty, cost;
        } lines[] = {{"100", 4, 12.5}, {"101", 20, 1.25}};
        for (const auto& l : lines)
            insertRow(QStringLiteral("tbInvPODetails"), {{"RecordNumber", 60}, {"PONumber", "PO-60"}, {"ItemID", l.item}, {"Quantity", l.qty},
                                                         {"UnitCost", l.cost}, {"NetAmount", l.qty * l.cost}, {"Packing", 1},
                                                         {"OrderStatus", "U"}});
    }
};

TEST_F(PurchaseOrderLinesTest, AllItemsOfTheChosenOrderAreReceivedAndSaved)
{
    const auto w = confirmedNew(1);
    ASSERT_TRUE(w);
    // Plays the clerk in the picker and must be set before cmdPO_Click, which opens the dialog.
    // The choice goes back through the dialog's properties: the order's record number as a double,
    // its number, and whether all items are wanted.
    ui.onModal(QStringLiteral("frmListPO"), [](QDialog* d) {
        d->setProperty("Recordnumber", 60.0);
        d->setProperty("InvoiceNumber", QStringLiteral("PO-60"));
        d->setProperty("AllItems", true);
        return int(QDialog::Accepted);
    });
    receiving::programLineHalf().cmdPO_Click(*w);
    EXPECT_EQ(w->txtPONumber->text(), QStringLiteral("PO-60"));
    EXPECT_TRUE(w->state.blnPO);
    EXPECT_EQ(w->state.intPORecordNumber, 60);
    // Three rows are the heading row and the order's two lines; checked with ASSERT because rows 1
    // and 2 are read next.
    ASSERT_EQ(w->grdDetails->Rows(), 3);
    EXPECT_EQ(w->grdDetails->TextMatrix(1, W::ColCode), QStringLiteral("100"));
    EXPECT_EQ(w->grdDetails->TextMatrix(2, W::ColQty), QStringLiteral("20"));
    EXPECT_EQ(w->grdDetails->TextMatrix(2, W::ColTotalCost).toDouble(), 25);
    EXPECT_EQ(w->txtTotalCounter->text().toDouble(), 75);

    w->txtWithdraw->clear();
    w->txtDocNum->setText(QStringLiteral("INV-60"));
    ui.clear();
    w->cmdSave->click();
    ASSERT_TRUE(w->IsSaved) << ui.texts().join(QLatin1Char('|')).toStdString();
    // The join runs over POSequenceNumber, so a saved line without a link to its order line would
    // be missing from the result and the size check would fail.
    const db::Rows saved = db().rows(QStringLiteral("SELECT d.ItemID, d.Quantity, d.POSequenceNumber, p.OrderStatus FROM tbInvRRDetails d "
                                                    "JOIN tbInvPODetails p ON p.SequenceNumber = d.POSequenceNumber ORDER BY d.ItemID"));
    ASSERT_EQ(saved.size(), 2);
    // Item 100's order line was seeded with status U and received in full, 4 of 4; the save has to
    // turn it to X.
    EXPECT_EQ(saved[0].text(QStringLiteral("OrderStatus")).trimmed(), QStringLiteral("X"));
    EXPECT_EQ(saved[1].number(QStringLiteral("Quantity")), 20);
    EXPECT_EQ(value(QStringLiteral("SELECT PONumber FROM tbInvRRHeader")).toString().trimmed(), QStringLiteral("PO-60"));
}

// At KELVRA an order typed and found takes the report to its location and supplier, and the picker
// shows that order once more (its "Include all items?" decides the lines); elsewhere it is taken
// without the picker.
TEST_F(PurchaseOrderLinesTest, AtKelvraATypedOrderIsShownOnceMore)
{
    for (const char* s : {"KELVRA", ""}) {
        SCOPED_TRACE(s);
        site(QLatin1String(s));
        // The report starts with supplier S2, not the order's S1. At KELVRA the check for S1 below
        // can therefore pass only if taking the order changed the supplier.
        const auto w = confirmedNew(1, QStringLiteral("S2"));
        ASSERT_TRUE(w);
        w->cboLocation->setText(QStringLiteral("CENTRAL SUPPLY"));
        w->cboLocation->setTag(QStringLiteral("1"));   // the order is found at the report's location
        int shown = 0;
        QString preset;
        // Set again in each round, because the lambda refers to that round's own shown and preset.
        // The count proves whether the picker opened, and the PONumber property is read as the
        // window left it, before the answer is filled in.
        ui.onModal(QStringLiteral("frmListPO"), [&](QDialog* d) {
            ++shown;
            preset = d->property("PONumber").toString();
            d->setProperty("Recordnumber", 60.0);
            d->setProperty("AllItems", true);
            return int(QDialog::Accepted);
        });
        w->txtPONumber->setText(QStringLiteral("PO-60"));
        receiving::programLineHalf().cmdPO_Click(*w);
        const bool kelvra = QLatin1String(s) == QLatin1String("KELVRA");
        EXPECT_EQ(shown, kelvra ? 1 : 0);
        if (kelvra) {
            EXPECT_EQ(preset, QStringLiteral("PO-60"));
            EXPECT_EQ(w->txtSupplierCode->text().trimmed(), QStringLiteral("S1"));
            EXPECT_EQ(w->txtSupplierName->text(), QStringLiteral("MEDISUPPLY INC."));
            EXPECT_EQ(w->cboLocation->currentText(), QStringLiteral("MAIN WAREHOUSE"));
            EXPECT_EQ(w->grdDetails->TextMatrix(1, W::ColCode), QStringLiteral("100"));
        }
        // Holds for both sites: with or without the picker, the typed number leads to order 60.
        EXPECT_EQ(w->state.intPORecordNumber, 60);
        ui.clear();
    }
}

// A record number of 0 from the picker stands for an order that was not found, whatever number
// comes with it. The window must then keep no trace of PO-99, neither in the box nor in blnPO.
TEST_F(PurchaseOrderLinesTest, AnUnknownOrderIsRefused)
{
    const auto w = confirmedNew(1);
    ASSERT_TRUE(w);
    ui.onModal(QStringLiteral("frmListPO"), [](QDialog* d) {
        d->setProperty("Recordnumber", 0.0);
        d->setProperty("InvoiceNumber", QStringLiteral("PO-99"));
        return int(QDialog::Accepted);
    });
    receiving::programLineHalf().cmdPO_Click(*w);
    EXPECT_EQ(ui.last().text, QStringLiteral("P.O. # is not in record."));
    EXPECT_FALSE(w->state.blnPO);
    EXPECT_TRUE(w->txtPONumber->text().isEmpty());
    // The picker's answer is still in place, but without a supplier code the command is refused
    // with its own message.
    w->txtSupplierCode->clear();
    receiving::programLineHalf().cmdPO_Click(*w);
    EXPECT_EQ(ui.last().text, QStringLiteral("Supplier Code is required."));
}

} // namespace
