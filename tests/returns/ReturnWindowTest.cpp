// "Return To Supplier" as a clerk uses it: the invoice and its lines chosen in the picker, the line
// amount, the checks of a line and of SAVE, the save in one transaction with its log line, and a
// saved correction reopened and saved again unchanged.
#include "ReturnFixture.h"
#include "receiving/frmInvoiceList.h"
#include "receiving/posting/PostDocument.h"
#include "returns/frmReturnToSupplier.h"
#include "startup/modInventory.h"
#include "support/Keys.h"

#include <QApplication>
#include <QDialog>
#include <QMap>
#include <QTest>

using namespace returnstest;

namespace {

// Each test starts from one received delivery and drives a frmReturnToSupplier through its own
// boxes and buttons. The picker is modal, so its answer is registered with pick() before the click
// that opens it, and reactivate() follows the click. What the window told the clerk is read back
// from ui, what it stored from db().
class ReturnWindowTest : public ReturnTest {
protected:
    // The base set-up runs first because receive() needs the database it prepares. The figures
    // below are relied on throughout: 1001 is picker row 1 with ten received at 15 in lot A, 1002
    // is row 2 with five at 100 and no lot. Changing them changes the limits and totals the tests
    // expect.
    void SetUp() override
    {
        ReturnTest::SetUp();
        receive(QStringLiteral("INV-1"), {{"1001", 10, 15, "A"}, {"1002", 5, 100, "", 10, 12}});
    }

    // load() must succeed before the window is shown; on a failed load the window is never shown
    // and the result is false.
    static bool open(frmReturnToSupplier& w) { return w.load() && showActive(w); }
    // The picker's modal showing over: the window is the active one again, as on a desktop.
    // (The picker's showing and hiding reach the window system after it closed.)
    static void reactivate(frmReturnToSupplier& w)
    {
        // Several rounds are run because handling one event can queue another, and the activation
        // may only arrive with a later one. If the window is active by then, it is left untouched;
        // otherwise hiding and showing it again makes it the active one.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        if (QApplication::activeWindow() == &w) return;
        w.hide();
        ASSERT_TRUE(showActive(w));
    }

    // The picker answers with the document and line of these rows (1 the first); what it was
    // given is kept.
    struct Picked {
        // These are the values the window set on the picker before showing it, so a test can check
        // which document, kind and excluded record was asked for, besides what came back.
        QString InvoiceNum, SummaryCode;
        bool isReturn = false;
        double ExceptRecord = 0;
        QStringList lines;   // the codes of the lines it offered
    };
    // Registers the answer only; the picker opens at the next button click. seen is captured by
    // reference and filled during that click, so it must still exist then, and its fields mean
    // nothing earlier.
    void pick(Picked& seen, int document, int line = 1)
    {
        // The handler is found by the dialog's name, and the cast to frmInvoiceList is unchecked,
        // so that name must stay with this class.
        ui.onModal(QStringLiteral("frmInvoiceList"), [&seen, document, line](QDialog* d) {
            auto* p = static_cast<frmInvoiceList*>(d);
            seen.InvoiceNum = p->InvoiceNum;
            seen.SummaryCode = p->SummaryCode;
            seen.isReturn = p->isReturn;
            seen.ExceptRecord = p->ExceptRecord;
            // The document row is set before the lines are read, so that the codes collected are
            // those of the chosen document. Row 0 is the heading, hence the loop from 1.
            p->flexMSHInvoice->setRow(document);
            seen.lines.clear();
            for (int r = 1; r < p->flexInvDetails->Rows(); ++r) seen.lines << p->flexInvDetails->TextMatrix(r, frmInvoiceList::LineCode);
            p->flexInvDetails->setRow(line);
            // With nothing to choose the select button is disabled and clicking it would do
            // nothing, leaving the modal open. Cancelling instead lets the window's click return,
            // which is how a test sees a picker without lines.
            if (!p->cmdSelect->isEnabled()) {
                p->cmdCancel->click();
                return int(QDialog::Rejected);
            }
            p->cmdSelect->click();
            return p->result();
        });
    }

    // A new return of supplier 101 against INV-1 with the given CM number.
    void start(frmReturnToSupplier& w, const QString& creditMemo = QStringLiteral("CM-1"))
    {
        // ASSERT_TRUE leaves only the function it stands in, which has to return void; after a
        // failure here the calling test still goes on with its next statement.
        ASSERT_TRUE(open(w));
        type(w.txtSupplierCode, QStringLiteral("101"));
        // Typing alone does not run what the window does when a box is left, so the supplier and
        // then the number are each typed and left before the invoice button is used.
        leave(w.txtSupplierCode);
        type(w.txtDocNum, creditMemo);
        leave(w.txtDocNum, Qt::Key_Tab);
        Picked seen;
        pick(seen, 1);
        w.cmdInvoice->click();
    reactivate(w);
        // The invoice button must ask for purchases, PU, in return mode. The correction test sees
        // RS from the credit memo button instead.
        EXPECT_EQ(seen.SummaryCode, QStringLiteral("PU"));
        EXPECT_TRUE(seen.isReturn);
        EXPECT_EQ(w.txtInvNum->text(), QStringLiteral("INV-1"));
    }

    // A line from the picker (its row), the quantity typed and confirmed.
    void addLine(frmReturnToSupplier& w, int pickerRow, const QString& quantity)
    {
        Picked seen;
        pick(seen, 1, pickerRow);
        w.cmdItem->click();
    reactivate(w);
        type(w.txtWithdraw, quantity);
        // Leaving the quantity box runs its checks and works out the total, so it comes before OK.
        leave(w.txtWithdraw, Qt::Key_Tab);
        w.cmdOK->click();
    }
};

// The arithmetic is checked first on the static lineTotal alone, then through the boxes, where the
// VAT is treated differently: the function adds it unless told it is included, the window does not
// add it for a line taken from a delivery.
TEST_F(ReturnWindowTest, LineTotalsFollowCostQuantityDiscountAndVat)
{
    struct Case {
        double quantity;
        const char* unit;
        const char* discount;
        const char* vat;
        bool inclusive;
        const char* total;
    };
    // First case: 2 x 100 = 200, less 10 % is 180, plus 12 % VAT is 201.60; with the VAT included
    // it stays at 180. The fourth rounds to four decimals: 0.3333 less 33.3333 % is 0.2222, and
    // with 12 % that is 0.24886, so 0.2489.
    const QList<Case> cases = {
        {2, "100", "10", "12", false, "201.6000"}, {2, "100", "10", "12", true, "180.0000"}, {3, "12.3457", "0", "0", false, "37.0371"},
        {1, "0.3333", "33.3333", "12", false, "0.2489"},  {0, "100", "10", "12", false, "0.0000"},
    };
    for (const Case& c : cases) {
        const auto total = frmReturnToSupplier::lineTotal(c.quantity, Currency::fromString(QLatin1String(c.unit)),
                                                          Currency::fromString(QLatin1String(c.discount)), Currency::fromString(QLatin1String(c.vat)),
                                                          c.inclusive);
        // The result is optional, so it is asserted before it is dereferenced in the next check.
        ASSERT_TRUE(total);
        EXPECT_EQ(total->toString(4), QLatin1String(c.total)) << c.unit << " x " << c.quantity;
    }
    // A product too large for an amount, here 9 followed by 23 zeros, gives no value at all, so a
    // caller has to test the result before using it.
    EXPECT_FALSE(frmReturnToSupplier::lineTotal(1e9, Currency::fromString(QStringLiteral("900000000000000")), Currency(), Currency(), false));

    // In the window: the picker's line delivered at 100 net (its 10 % off already), two of them,
    // a further 10 % and VAT 12 typed. The delivery's net cost carries whatever VAT the delivery
    // put into it: the VAT is not added to it again, ticked or not.
    frmReturnToSupplier w;
    start(w);
    Picked seen;
    pick(seen, 1, 2);
    w.cmdItem->click();
    reactivate(w);
    EXPECT_EQ(w.txtProdCode->text(), QStringLiteral("1002"));
    EXPECT_EQ(w.txtUnitCost->text(), QStringLiteral("100.0000"));
    // The discount box starts at 0 although the line was delivered with a discount: the unit cost
    // is already net, and showing the 10 again would take it off twice.
    EXPECT_EQ(w.txtDiscount->text(), QStringLiteral("0"));
    w.txtDiscount->setText(QStringLiteral("10"));
    w.txtVAT->setText(QStringLiteral("12"));
    // The fixed discount is filled in to show that it does not enter this total: 2 x 100 less 10 %
    // is 180.00, not 172.50.
    w.txtFixedDiscount->setText(QStringLiteral("7.50"));
    type(w.txtWithdraw, QStringLiteral("2"));
    leave(w.txtWithdraw, Qt::Key_Tab);
    EXPECT_EQ(w.txtTotalCost->text(), QStringLiteral("180.00"));
    w.chkVatInclusive->setChecked(true);
    // The quantity is typed and left again after the tick, so that the total is worked out anew
    // with the box ticked rather than read as it stood.
    type(w.txtWithdraw, QStringLiteral("2"));
    leave(w.txtWithdraw, Qt::Key_Tab);
    EXPECT_EQ(w.txtTotalCost->text(), QStringLiteral("180.00"));
}

// Follows one return from picker to database. The limit for an item is what the invoice received
// less what earlier returns and the lines already in this grid take, whatever their lot.
TEST_F(ReturnWindowTest, AReturnAgainstAnInvoiceIsSavedWithItsOwnLinesAndLogged)
{
    // An earlier return of 4 against the same invoice, so that the limit checked below is 6 and
    // not the full 10.
    saveReturn(QStringLiteral("CM-0"), QStringLiteral("INV-1"), {{"1001", 4}});
    frmReturnToSupplier w;
    start(w);
    Picked seen;
    pick(seen, 1, 1);
    w.cmdItem->click();
    reactivate(w);
    EXPECT_EQ(seen.InvoiceNum, QStringLiteral("INV-1"));
    EXPECT_EQ(seen.lines, (QStringList{QStringLiteral("1001"), QStringLiteral("1002")}));
    EXPECT_EQ(w.txtProdName->text(), QStringLiteral("GAUZE PAD 4X4 STERILE"));
    EXPECT_EQ(w.lblReceived->text(), QStringLiteral("10"));
    // In a new return this label shows what has already gone back, the 4 of CM-0, not what is
    // left.
    EXPECT_EQ(w.lblStockQty->text(), QStringLiteral("4"));
    EXPECT_EQ(w.txtLotNumber->text(), QStringLiteral("A"));
    // 10 received, 4 returned: 7 is too many, 6 goes.
    type(w.txtWithdraw, QStringLiteral("7"));
    leave(w.txtWithdraw, Qt::Key_Tab);
    EXPECT_EQ(ui.last().text, returns::kAbovePurchased);
    EXPECT_EQ(ui.last().title, QStringLiteral("MESSAGE"));
    type(w.txtWithdraw, QStringLiteral("6"));
    leave(w.txtWithdraw, Qt::Key_Tab);
    w.cmdOK->click();
    EXPECT_EQ(w.grdDetails->TextMatrix(1, frmReturnToSupplier::colCode), QStringLiteral("1001"));
    EXPECT_EQ(w.grdDetails->TextMatrix(1, frmReturnToSupplier::colTotal), QStringLiteral("90.00"));
    // Three rows are the heading, the one line and the blank entry row that follows the last line.
    // The entry row counts in Rows() throughout these tests.
    EXPECT_EQ(w.grdDetails->Rows(), 3);
    // The same item on another lot counts against the same invoice: nothing is left.
    pick(seen, 1, 1);
    w.cmdItem->click();
    reactivate(w);
    // The lot is changed so that the refusal can come from the quantity alone: 4 returned earlier
    // and 6 in the grid make up the 10 received, so even 1 more is too many.
    w.txtLotNumber->setText(QStringLiteral("B"));
    type(w.txtWithdraw, QStringLiteral("1"));
    leave(w.txtWithdraw, Qt::Key_Tab);
    EXPECT_EQ(ui.last().text, returns::kAbovePurchased);
    // The refused quantity is emptied before the next item is picked, so that it is not carried
    // over to 1002.
    w.txtWithdraw->clear();
    addLine(w, 2, QStringLiteral("2"));
    EXPECT_EQ(w.grdDetails->TextMatrix(2, frmReturnToSupplier::colTotal), QStringLiteral("200.00"));
    // 6 x 15 = 90 and 2 x 100 = 200. The refused line on lot B adds nothing.
    EXPECT_EQ(w.txtTotalCounter->text(), QStringLiteral("290.0000"));
    // The apostrophe and the per cent sign would break a statement or a format string built by
    // pasting text together; the remarks must come back exactly as entered.
    w.txtRemarks->setText(QStringLiteral("O'NEIL 100% DAMAGED"));

    w.cmdSave->click();
    EXPECT_TRUE(w.IsSaved);
    // The record number is given out by the save, so it is looked up by the credit memo number. A
    // missing row reads as 0, which the next check stops on.
    const qint64 record = db().value(QStringLiteral("SELECT RecordNumber FROM tbInvRRHeader WHERE TransNum = 'CM-1'")).toLongLong();
    ASSERT_GT(record, 0);
    const auto doc = returns::loadReturn(db(), record);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->DocNum, QStringLiteral("INV-1"));
    EXPECT_EQ(doc->PONumber, QStringLiteral("PO-7"));
    EXPECT_EQ(doc->RIVNumber, QStringLiteral("RIV-3"));
    EXPECT_EQ(doc->Remarks, QStringLiteral("O'NEIL 100% DAMAGED"));
    EXPECT_FALSE(doc->CorrectionEntry);
    ASSERT_EQ(doc->lines.size(), 2);
    EXPECT_EQ(doc->lines[0].ItemID, QStringLiteral("1001"));
    // The stored lines carry no discount because the net cost taken from the invoice already has
    // it: 1002 is stored as 2 x 100 = 200 in full.
    EXPECT_EQ(doc->lines[0].Discount, 0);
    EXPECT_EQ(doc->lines[0].ListCost, Currency(3));
    EXPECT_EQ(doc->lines[1].ItemID, QStringLiteral("1002"));
    EXPECT_EQ(doc->lines[1].Discount, 0);
    EXPECT_EQ(doc->lines[1].TotalNetCost, Currency(200));
    // Counted before the return is reopened, so this is the first save's entry. A new return is
    // logged as "Edited" too, and the Doc# is the record number, not the credit memo number.
    EXPECT_EQ(count(QStringLiteral("tbInvUserLog"), QStringLiteral("LogText = :t"),
                    {{QStringLiteral("t"), QStringLiteral("Edited Return to Supplier.  Doc# : %1").arg(record)}}),
              1);
    // Reopened and saved untouched: the lines entered new are stored again as they were.
    const auto stored = [&] {
        // Each column of each line goes in as name=value, in line order, with a null written as
        // NULL so that it cannot pass for an empty text. A column that a save turns from null to
        // empty therefore shows as a difference.
        QStringList out;
        for (const db::Row& r : db().rows(QStringLiteral("SELECT * FROM tbInvRRDetails WHERE RecordNumber = :r ORDER BY LineNo"), {{"r", record}}))
            for (int i = 0; i < r.count(); ++i) out << r.name(i).toLower() + QLatin1Char('=') + (r.at(i).isNull() ? QStringLiteral("NULL") : r.at(i).toString());
        return out;
    };
    const QStringList before = stored();
    frmReturnToSupplier again;
    // Setting the record number before load() is what makes the window open a stored return
    // instead of a new one.
    again.Recordnumber = double(record);
    ASSERT_TRUE(open(again));
    again.cmdSave->click();
    ASSERT_TRUE(again.IsSaved) << ui.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(stored(), before);
    testsupport::expectStockConsistent(db());
}

// The same item picked again on the entry row: refused with the lot's message while the lot is the
// other line's, with the plain one without a lot; another lot makes a line of its own, and the
// return stores each line once.
TEST_F(ReturnWindowTest, AnItemEnteredTwiceIsRefusedUnlessItsLotDiffers)
{
    frmReturnToSupplier w;
    start(w);
    addLine(w, 1, QStringLiteral("3"));
    // Lists the grid as code/lot/quantity and skips rows without a code, so the entry row at the
    // end does not appear in the comparison.
    const auto lines = [&w] {
        QStringList out;
        for (int r = 1; r < w.grdDetails->Rows(); ++r)
            if (!w.grdDetails->TextMatrix(r, frmReturnToSupplier::colCode).isEmpty())
                out << w.grdDetails->TextMatrix(r, frmReturnToSupplier::colCode) + QLatin1Char('/') +
                           w.grdDetails->TextMatrix(r, frmReturnToSupplier::colLot) + QLatin1Char('/') +
                           w.grdDetails->TextMatrix(r, frmReturnToSupplier::colQuantity);
        return out;
    };
    ASSERT_EQ(lines(), QStringList{QStringLiteral("1001/A/3")});
    // Item and lot together decide what is a duplicate. An empty lot is refused as well, although
    // the line in the grid has lot A, because without a lot the two cannot be told apart.
    const struct {
        const char* lot;
        const char* message;
    } cases[] = {{"A", "Item with LOT # A is already entered.  Please select another item!"},
                 {"", "Item is already entered.  Please select another item!"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lot);
        Picked seen;
        pick(seen, 1, 1);
        w.cmdItem->click();
        reactivate(w);
        w.txtLotNumber->setText(QLatin1String(c.lot));
        // With the 3 already listed this makes 5 of the 10 received, well within the limit, so the
        // refusal that follows can only be about the duplicate.
        type(w.txtWithdraw, QStringLiteral("2"));
        leave(w.txtWithdraw, Qt::Key_Tab);
        // Messages from picking and from leaving the boxes are dropped here, so that the
        // comparison below shows OK giving one message and no more.
        ui.clear();
        w.cmdOK->click();
        EXPECT_EQ(ui.texts(), QStringList{QLatin1String(c.message)});
        EXPECT_EQ(ui.last().title, QStringLiteral("MESSAGE"));
        EXPECT_EQ(lines(), QStringList{QStringLiteral("1001/A/3")});
    }
    // The entry row still holds 1001 and the quantity 2 after the refusals, so changing the lot
    // alone is enough for OK to take it. A refused line must therefore keep its boxes filled.
    w.txtLotNumber->setText(QStringLiteral("B"));
    ui.clear();
    w.cmdOK->click();
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("1001/A/3"), QStringLiteral("1001/B/2")}));
    w.cmdSave->click();
    ASSERT_TRUE(w.IsSaved) << ui.texts().join(QLatin1Char('|')).toStdString();
    QStringList stored;
    for (const db::Row& r : db().rows(QStringLiteral("SELECT D.ItemID, D.LotNumber, D.Quantity FROM tbInvRRDetails D INNER JOIN tbInvRRHeader H "
                                                     "ON H.RecordNumber = D.RecordNumber WHERE H.TransNum = 'CM-1' ORDER BY D.LotNumber")))
        stored << r.text(QStringLiteral("ItemID")) + QLatin1Char('/') + r.text(QStringLiteral("LotNumber")) + QLatin1Char('/') +
                      QString::number(r.number(QStringLiteral("Quantity")));
    EXPECT_EQ(stored, (QStringList{QStringLiteral("1001/A/3"), QStringLiteral("1001/B/2")}));
}

// A code typed on the entry row takes the invoice's line of the item as the picker does: its
// cost, lot and expiry (the box closed); a line without an expiry asks for one. The
// posted return's card rows carry the invoice's expiry, never the day it was typed.
TEST_F(ReturnWindowTest, ATypedCodeTakesTheInvoicesLineAsThePickerDoes)
{
    {
        // The guard is held only for this block, so the direct change to the delivery is finished
        // before the window opens and reads the invoice.
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvRRDetails SET ExpirationDate = '2027-03-31' WHERE ItemID = '1001'"));
    }
    frmReturnToSupplier w;
    start(w);
    struct Case { const char* code; const char* cost; const char* lot; QDate expiry; const char* discount; const char* quantity; };
    const Case cases[] = {
        {"1001", "15.0000", "A", QDate(2027, 3, 31), "0", "2"},
        {"1002", "100.0000", "", QDate(), "0", "1"},
    };
    // Grid row the next accepted line must land on; 0 is the heading, so it is raised before each
    // case and runs 1, 2.
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ++row;
        ui.clear();
        w.txtProdCode->setFocus();
        type(w.txtProdCode, QLatin1String(c.code));
        leave(w.txtProdCode, Qt::Key_Tab);
        EXPECT_EQ(w.txtUnitCost->text(), QLatin1String(c.cost));
        EXPECT_EQ(w.txtLotNumber->text(), QLatin1String(c.lot));
        EXPECT_EQ(w.txtDiscount->text(), QLatin1String(c.discount));
        // An expiry on the invoice line is taken over and its box is locked. Without one the box
        // stays open and the clerk is told to supply the date, so the message is expected in one
        // branch and its absence in the other.
        if (c.expiry.isValid()) {
            EXPECT_EQ(w.txtExpiration->date(), c.expiry);
            EXPECT_FALSE(w.txtExpiration->isEnabled());
            EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();
        } else {
            EXPECT_TRUE(w.txtExpiration->isEnabled());
            EXPECT_EQ(ui.last().text, QStringLiteral("No expiration date was recorded.  Please supply the correct expiration date."));
            w.txtExpiration->setDate(QDate(2028, 1, 31));   // the clerk reads it off the box
        }
        type(w.txtWithdraw, QLatin1String(c.quantity));
        leave(w.txtWithdraw, Qt::Key_Tab);
        w.cmdOK->click();
        EXPECT_EQ(w.grdDetails->TextMatrix(row, frmReturnToSupplier::colCode), QLatin1String(c.code));
    }
    EXPECT_EQ(w.grdDetails->TextMatrix(1, frmReturnToSupplier::colTotal), QStringLiteral("30.00"));
    EXPECT_EQ(w.grdDetails->TextMatrix(2, frmReturnToSupplier::colTotal), QStringLiteral("100.00"));
    w.cmdSave->click();
    ASSERT_TRUE(w.IsSaved) << ui.texts().join(QLatin1Char('|')).toStdString();
    const qint64 record = db().value(QStringLiteral("SELECT RecordNumber FROM tbInvRRHeader WHERE TransNum = 'CM-1'")).toLongLong();
    {
        // The stock card is checked after posting, not after the save. PostDocument runs inside
        // its own transaction and the commit is explicit, so the rows are settled before they are
        // read.
        db::Transaction t(db());
        RRPostingRules rules;
        rules.user = QStringLiteral("WS");
        receiving::PostDocument(db(), record, QStringLiteral("RS"), rules);
        t.commit();
    }
    const db::Rows card = db().rows(QStringLiteral("SELECT ItemID, Quantity, LotNumber, Consumption_Date FROM tbInvStockCard WHERE SummaryCode = 'RS' ORDER BY ItemID"));
    // One card row for each returned line, in item order: card[0] is 1001 with the invoice's
    // expiry, card[1] is 1002 with the date supplied in the window.
    ASSERT_EQ(card.size(), 2);
    EXPECT_EQ(card[0].text(QStringLiteral("LotNumber")).trimmed(), QStringLiteral("A"));
    EXPECT_EQ(card[0].date(QStringLiteral("Consumption_Date")), QDate(2027, 3, 31));
    EXPECT_EQ(card[1].date(QStringLiteral("Consumption_Date")), QDate(2028, 1, 31));
    // 10 received less the 2 returned.
    EXPECT_EQ(onHand(QStringLiteral("1001")), 8);
    testsupport::expectStockConsistent(db());
}

// Checks are made at three points: on leaving a box, on OK and on SAVE. The table covers the first
// two with a fresh window for each case, so that no refused entry affects the next.
TEST_F(ReturnWindowTest, ALineAndTheSaveRefuseWhatTheyCannotTake)
{
    struct Case {
        const char* what;
        std::function<void(frmReturnToSupplier&)> enter;
        QString message;
        QString title;
    };
    // Builds a case that reaches OK. setText does not go through leaving the box, so the bad value
    // meets the check made by OK itself. A null cost stands for 15, while an empty but not null
    // one really empties the box, as the "no unit cost" case needs.
    auto lineWith = [](const QString& quantity, const QString& cost = QString()) {
        return [=](frmReturnToSupplier& w) {
            // The code typed and left takes the invoice's line; the boxes are then typed over.
            type(w.txtProdCode, QStringLiteral("1001"));
            leave(w.txtProdCode, Qt::Key_Tab);
            w.txtUnitCost->setText(cost.isNull() ? QStringLiteral("15") : cost);
            w.txtWithdraw->setText(quantity);
            w.cmdOK->click();
        };
    };
    // Builds a case that is stopped on leaving the box, before OK is pressed. The box is passed as
    // a function because the window it belongs to is only created in the loop.
    auto leaving = [](QLineEdit* (*box)(frmReturnToSupplier&), const QString& text) {
        return [=](frmReturnToSupplier& w) {
            type(box(w), text);
            leave(box(w), Qt::Key_Tab);
        };
    };
    auto quantityBox = [](frmReturnToSupplier& w) { return w.txtWithdraw; };
    auto costBox = [](frmReturnToSupplier& w) { return w.txtUnitCost; };
    const QList<Case> cases = {
        {"no quantity", lineWith(QString()), QStringLiteral("Invalid quantity received..."), QStringLiteral("MESSAGE")},
        {"a quantity of 0", lineWith(QStringLiteral("0")), QStringLiteral("Please enter a value for Quantity."), QStringLiteral("MESSAGE")},
        {"a negative quantity", lineWith(QStringLiteral("-2")), QStringLiteral("Quantity must not be lesser than zero."), QStringLiteral("HEY!")},
        {"no unit cost", lineWith(QStringLiteral("1"), QStringLiteral("")), QStringLiteral("Invalid unit cost..."), QStringLiteral("MESSAGE")},
        {"letters for a quantity", leaving(quantityBox, QStringLiteral("ABC")), QStringLiteral("Invalid entry..."), QStringLiteral("Inventory")},
        {"letters for a cost", leaving(costBox, QStringLiteral("ABC")), QStringLiteral("Invalid Unit Cost."), QStringLiteral("Inventory")},
        {"a negative cost", leaving(costBox, QStringLiteral("-5")), QStringLiteral("Invalid list cost..."), QStringLiteral("MESSAGE")},
        {"a cost beyond what a money column keeps", leaving(costBox, QStringLiteral("99999999999999999")),
         QStringLiteral("Unit Cost must be a number from 0 to 549,755,813,887.9999."), QStringLiteral("Inventory")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frmReturnToSupplier w;
        start(w);
        // start() has gone through the picker and several boxes, so earlier messages are cleared
        // and the last one can only come from the case.
        ui.clear();
        c.enter(w);
        ASSERT_FALSE(ui.messages().isEmpty());
        EXPECT_EQ(ui.last().text, c.message);
        EXPECT_EQ(ui.last().title, c.title);
        // Heading and entry row only: the refused line was not put into the grid.
        EXPECT_EQ(w.grdDetails->Rows(), 2);
    }

    frmReturnToSupplier w;
    start(w);
    // A fraction is not refused but rounded to a whole quantity when the box is left: 2.6 becomes
    // 3.
    type(w.txtWithdraw, QStringLiteral("2.6"));
    leave(w.txtWithdraw, Qt::Key_Tab);
    EXPECT_EQ(w.txtWithdraw->text(), QStringLiteral("3"));

    // SAVE: the number, the supplier, a line.
    frmReturnToSupplier s;
    ASSERT_TRUE(open(s));
    // Each click is stopped by the first check that fails, in the order number, supplier, lines.
    // Filling one box at a time lets the next message appear; another order of checks would fail
    // here.
    s.cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Invalid document number..."));
    s.txtDocNum->setText(QStringLiteral("CM-1"));
    s.cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Invalid supplier..."));
    s.txtSupplierCode->setText(QStringLiteral("101"));
    s.cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("No items in the list"));
    // A number another document holds, on leaving the box.
    type(s.txtDocNum, QStringLiteral("INV-1"));
    leave(s.txtDocNum, Qt::Key_Tab);
    EXPECT_EQ(ui.last().text, QStringLiteral("CM Number is already taken. Please change CM Number."));
    // None of the refused saves may have left a header behind.
    EXPECT_EQ(count(QStringLiteral("tbInvRRHeader"), QStringLiteral("SummaryCode = 'RS'")), 0);
}

// Before an invoice is chosen the item button asks the picker for the lines under the CM number,
// with no summary code; closed without a line, it leaves the boxes as they were.
TEST_F(ReturnWindowTest, TheItemButtonBeforeAnInvoiceOpensThePickerOnTheCreditMemo)
{
    frmReturnToSupplier w;
    ASSERT_TRUE(open(w));
    type(w.txtSupplierCode, QStringLiteral("101"));
    leave(w.txtSupplierCode);
    type(w.txtDocNum, QStringLiteral("CM-7"));
    leave(w.txtDocNum, Qt::Key_Tab);
    ui.clear();
    Picked seen;
    pick(seen, 1);
    w.cmdItem->click();
    reactivate(w);
    EXPECT_EQ(seen.InvoiceNum, QStringLiteral("CM-7"));
    EXPECT_TRUE(seen.SummaryCode.isEmpty());
    // The codes are joined before the test, so a grid that shows one blank row counts as having no
    // lines, just as one without rows does.
    EXPECT_TRUE(seen.lines.join(QString()).isEmpty());   // no line under that number
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.texts().join(QLatin1Char(10)).toStdString();
    EXPECT_TRUE(w.txtProdCode->text().isEmpty());
    // The invoice button must still be usable, as no invoice has been chosen yet.
    EXPECT_TRUE(w.cmdInvoice->isEnabled());
}

TEST_F(ReturnWindowTest, ASavedCorrectionReopensAsSavedAndSavesUnchanged)
{
    // The return is posted first, so that there is a finished return of 5 for the correction to
    // refer to.
    post(saveReturn(QStringLiteral("CM-1"), QStringLiteral("INV-1"), {{"1001", 5}}));
    // A correction entered against CM-1 through the picker.
    frmReturnToSupplier w;
    ASSERT_TRUE(open(w));
    type(w.txtSupplierCode, QStringLiteral("101"));
    leave(w.txtSupplierCode);
    Picked seen;
    pick(seen, 1);
    w.cmdCM->click();
    reactivate(w);
    // The same picker now lists returns. Choosing CM-1 also brings the invoice it was made against
    // and turns the window into a correction.
    EXPECT_EQ(seen.SummaryCode, QStringLiteral("RS"));
    EXPECT_EQ(w.txtDocNum->text(), QStringLiteral("CM-1"));
    EXPECT_EQ(w.txtInvNum->text(), QStringLiteral("INV-1"));
    EXPECT_TRUE(w.correction());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Return to Supplier (Correction Entry)"));
    pick(seen, 1, 1);
    w.cmdItem->click();
    reactivate(w);
    // In a correction this label is the quantity returned, the most that can be corrected: 6 is
    // refused against 5 and 3 goes through.
    EXPECT_EQ(w.lblStockQty->text(), QStringLiteral("5"));
    type(w.txtWithdraw, QStringLiteral("6"));
    leave(w.txtWithdraw, Qt::Key_Tab);
    EXPECT_EQ(ui.last().text, QStringLiteral("Quantity corrected should not be greater than the quantity returned"));
    type(w.txtWithdraw, QStringLiteral("3"));
    leave(w.txtWithdraw, Qt::Key_Tab);
    w.cmdOK->click();
    w.cmdSave->click();
    ASSERT_TRUE(w.IsSaved);
    // The correction shares the number CM-1 with the return it corrects, so it is found by its
    // flag and not by TransNum.
    const qint64 record = db().value(QStringLiteral("SELECT RecordNumber FROM tbInvRRHeader WHERE CorrectionEntry = 1")).toLongLong();
    const QString rows = QStringLiteral("SELECT Quantity, NetCost, TotalNetCost FROM tbInvRRDetails WHERE RecordNumber = :r");
    auto stored = [&] {
        const auto r = db().row(rows, {{QStringLiteral("r"), record}});
        return r ? QStringLiteral("%1 %2 %3").arg(r->number(QStringLiteral("Quantity"))).arg(r->money(QStringLiteral("NetCost")).toString(2),
                                                                                       r->money(QStringLiteral("TotalNetCost")).toString(2))
                 : QString();
    };
    // A correction is stored with negative quantity and total but a positive unit cost: -3 x 15.00
    // = -45.00. The window turns the sign on saving and again on loading, so a change to one side
    // needs the other.
    EXPECT_EQ(stored(), QStringLiteral("-3 15.00 -45.00"));

    // Reopened: positive figures, the caption says what it is, the picker gets its mode.
    frmReturnToSupplier again;
    again.Recordnumber = double(record);
    ASSERT_TRUE(open(again));
    EXPECT_EQ(again.windowTitle(), QStringLiteral("Return To Supplier (CORRECTION ENTRY)"));
    EXPECT_EQ(again.grdDetails->TextMatrix(1, frmReturnToSupplier::colQuantity), QStringLiteral("3"));
    EXPECT_EQ(again.grdDetails->TextMatrix(1, frmReturnToSupplier::colUnitCost), QStringLiteral("15.0000"));
    EXPECT_EQ(again.grdDetails->TextMatrix(1, frmReturnToSupplier::colTotal), QStringLiteral("45.00"));
    EXPECT_FALSE(again.cmdInvoice->isEnabled());
    pick(seen, 1, 1);
    again.cmdItem->click();
    reactivate(again);
    EXPECT_EQ(seen.SummaryCode, QStringLiteral("RS"));
    EXPECT_EQ(seen.InvoiceNum, QStringLiteral("CM-1"));
    // The window passes its own record to be left out. If its stored 3 were counted, only 2 of the
    // 5 could still be corrected and reopening would spoil its own limit.
    EXPECT_EQ(qint64(seen.ExceptRecord), record);
    // Its own 3 do not count against it: 5 may be corrected.
    EXPECT_EQ(again.lblStockQty->text(), QStringLiteral("5"));
    again.grdDetails->setRow(1);
    // The item picked above still stands on the entry row without having been confirmed. The save
    // must leave it out, and the stored line keeps its sign and figures.
    again.cmdSave->click();
    ASSERT_TRUE(again.IsSaved);
    EXPECT_EQ(stored(), QStringLiteral("-3 15.00 -45.00"));

    // Changed on another workstation meanwhile: nothing is saved, the window stays.
    frmReturnToSupplier stale;
    stale.Recordnumber = double(record);
    ASSERT_TRUE(open(stale));
    {
        const auto seed = seeding();
        // EditCount is raised after the window has loaded the record, as another user's save would
        // do. The save notices that the count is no longer the one it read.
        db().exec(QStringLiteral("UPDATE tbInvRRHeader SET EditCount = EditCount + 1 WHERE RecordNumber = :r"), {{QStringLiteral("r"), record}});
    }
    stale.cmdSave->click();
    EXPECT_EQ(ui.last().text, returns::kChangedElsewhere);
    EXPECT_FALSE(stale.IsSaved);
    EXPECT_TRUE(stale.isVisible());
}

// A stored return, and a correction of it, whose every column holds a value (costs and amounts
// with the four decimals their columns keep, quantities and rates with more), opened, the remarks
// changed and saved: every other column of the header and the lines as it was stored.
TEST_F(ReturnWindowTest, AReopenedReturnWritesBackWhatWasNotChanged)
{
    // Maps "n:column" to its value, where 1 is the header and 2 onwards are the lines in order.
    // Numbering the rows keeps columns that header and lines share, such as PONumber, from
    // overwriting each other.
    const auto columns = [this](qint64 record) {
        QMap<QString, QString> out;
        const db::Params p{{QStringLiteral("r"), record}};
        int n = 0;
        for (const QString& sql : {QStringLiteral("SELECT * FROM tbInvRRHeader WHERE RecordNumber = :r"),
                                   QStringLiteral("SELECT * FROM tbInvRRDetails WHERE RecordNumber = :r ORDER BY LineNo")})
            for (const db::Row& r : db().rows(sql, p)) {
                ++n;
                for (int i = 0; i < r.count(); ++i)
                    out.insert(QStringLiteral("%1:%2").arg(n).arg(r.name(i).toLower()), r.at(i).isNull() ? QStringLiteral("NULL") : r.at(i).toString());
            }
        return out;
    };
    struct StoredLine { const char* item; double quantity; double netCost; double total; const char* lot; double discount; };
    const struct {
        const char* what;
        int record;
        bool correction;
        QList<StoredLine> lines;
    } cases[] = {
        {"return", 50, false, {{"1001", 2.005, 9.1234, 18.2921, "A", 2.005}, {"1002", 1, 100.0001, 90.0001, "B", 0.000001}}},
        {"correction", 51, true, {{"1001", -1.005, 9.1234, -9.1691, "A", 2.005}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            const auto seed = seeding();
            // The time has seconds so that a save cutting a date column to the day or the minute
            // would show.
            const QDateTime day(QDate(2026, 1, 5), QTime(8, 30, 15));
            insertRow(QStringLiteral("tbInvRRHeader"),
                      {{"RecordNumber", c.record}, {"RRNumber", "RS-9"}, {"LocationID", "1"}, {"SupplierID", "101"},
                       {"TransDate", at("2026-02-01 10:00:07")}, {"TransNum", "CM-9"}, {"PONumber", "PO-7"}, {"SummaryCode", "RS"},
                       {"InvoiceDate", day}, {"PODate", day}, {"RIVNumber", "RIV-3"}, {"RIVDate", day}, {"RequisitionerUserID", "EMP01"},
                       {"Remarks", "DAMAGED IN TRANSIT"}, {"EmergencyPurchase", 1}, {"CorrectionEntry", c.correction ? 1 : 0},
                       {"PORecordNumber", 7}, {"PU_ID", 2}, {"DeliveryNum", "DR-5"}, {"DeliveryDate", day}, {"TermsID", 3},
                       {"OldRecordNumber", 4}, {"Purchaser", "EMP02"}, {"MultiPORecNum", 2}, {"InvoiceAmount", 9.1234},
                       {"InvoiceDiscount", 2.005}, {"FreightCharge", 0.0001}, {"PermitNum", "PN-1"}, {"PermitDate", day.date()},
                       {"DocNum", "INV-1"}, {"ApprovedBy", "EMP03"}, {"ApprovedDate", day}, {"validateBy", "EMP04"}, {"PostingDate", day},
                       {"Voucher", "V-1"}, {"DeliveryStatus", "COMPLETE"}, {"EditCount", 3}});
            int n = 0;
            for (const StoredLine& l : c.lines)
                insertRow(QStringLiteral("tbInvRRDetails"),
                          {{"RecordNumber", c.record}, {"LineNo", ++n}, {"ItemID", l.item}, {"Quantity", l.quantity}, {"ListCost", 9.1234},
                           {"Packing", 12}, {"LotNumber", l.lot}, {"Discount", l.discount}, {"Deal1", 1.5}, {"Deal2", 0.000001},
                           {"ExpirationDate", QDate(2027, 3, 31)}, {"NetCost", l.netCost}, {"QtyOrdered", 3.005}, {"BackOrder", 1.005},
                           {"TotalNetCost", l.total}, {"VAT", 12.005}, {"FreeGoods", 1}, {"Donation", 1}, {"Regular", 1}, {"PORecordNumber", 7},
                           {"isADS", 1}, {"isTrans", 1}, {"VatInclusive", "Y"}, {"AverageCost", 9.1234}, {"POSequenceNumber", 5},
                           {"AddDiscount", 0.0001}, {"PONumber", "PO-7"}, {"isConvertKit", 1}, {"isUpdateAllLoc", "N"}, {"PriceStatus", "Y"},
                           {"TargetLocation", "2"}, {"TotalGrossAmount", 20.0001}, {"GrossAmount", 9.9999}, {"dRIVNumber", "DRIV-1"}});
        }
        // Taken before the window opens, so that changes made by loading alone would be found as
        // well as those made by saving.
        QMap<QString, QString> before = columns(c.record);
        frmReturnToSupplier w;
        w.Recordnumber = double(c.record);
        ASSERT_TRUE(open(w));
        w.txtRemarks->setText(QStringLiteral("CHANGED"));
        w.cmdSave->click();
        ASSERT_TRUE(w.IsSaved) << ui.texts().join(QLatin1Char('|')).toStdString();
        QMap<QString, QString> after = columns(c.record);
        EXPECT_EQ(after.value(QStringLiteral("1:remarks")), QStringLiteral("CHANGED"));
        // Stored as 3 above; a save raises it by one. It and the remarks are the two columns
        // allowed to differ, so they are taken out of both maps before the comparison.
        EXPECT_EQ(after.value(QStringLiteral("1:editcount")).toInt(), 4);
        for (const QString& changed : {QStringLiteral("1:remarks"), QStringLiteral("1:editcount")}) {
            before.remove(changed);
            after.remove(changed);
        }
        EXPECT_EQ(after, before);
    }
}

} // namespace

namespace {

TEST_F(ReturnWindowTest, AFullStopInTheGridRemovesTheLineAndExitAsks)
{
    frmReturnToSupplier w;
    start(w);
    addLine(w, 1, QStringLiteral("2"));
    addLine(w, 2, QStringLiteral("1"));
    ASSERT_EQ(w.grdDetails->Rows(), 4);
    // The counter reads current row and number of rows without the heading, so the entry row is
    // included: two lines give 3 of 3.
    EXPECT_EQ(w.txtLineCounter->text(), QStringLiteral(" 3/ 3"));
    w.grdDetails->setFocus();
    w.grdDetails->setRow(1);
    // The key goes to the grid and acts on its current row, which is why focus and row are set
    // first. The following line moves up, and the total falls from 130 to 100.
    QTest::keyClick(w.grdDetails, Qt::Key_Period);
    EXPECT_EQ(w.grdDetails->Rows(), 3);
    EXPECT_EQ(w.grdDetails->TextMatrix(1, frmReturnToSupplier::colCode), QStringLiteral("1002"));
    EXPECT_EQ(w.txtTotalCounter->text(), QStringLiteral("100.0000"));
    // On the entry row nothing goes.
    w.grdDetails->setRow(2);
    QTest::keyClick(w.grdDetails, Qt::Key_Period);
    EXPECT_EQ(w.grdDetails->Rows(), 3);

    // The answer is registered before the click, because the question is modal and has to be
    // answered while the click is still running.
    ui.answer(ui::Answer::No);
    w.cmdExit->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Are you sure you want to exit without saving?"));
    EXPECT_TRUE(w.isVisible());
    // Ctrl+F4 asks the same while lines are listed.
    ui.clear();
    ui.answer(ui::Answer::No);
    QTest::keyClick(w.grdDetails, Qt::Key_F4, Qt::ControlModifier);
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Are you sure you want to exit without saving?")});
    EXPECT_TRUE(w.isVisible());
    ui.answer(ui::Answer::Yes);
    w.cmdExit->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.IsSaved);

    // Without lines Ctrl+F4 closes at once.
    frmReturnToSupplier empty;
    // Supplier, number and invoice are filled in here, yet nothing is asked: what counts for the
    // question is whether lines are listed, not whether boxes have been typed in.
    start(empty);
    ui.clear();
    QTest::keyClick(empty.txtRemarks, Qt::Key_F4, Qt::ControlModifier);
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
    EXPECT_TRUE(empty.isUnloaded());
}

// No button answers Esc: with lines or without, wherever the focus stands, the return stays open,
// nothing asked and nothing dropped.
TEST_F(ReturnWindowTest, EscDoesNothing)
{
    // The second member is the object name the widget is looked up by, so renaming one of these
    // widgets in the window breaks the lookup.
    const struct {
        bool lines;
        const char* at;
    } cases[] = {{false, "cmdExit"}, {false, "txtRemarks"}, {true, "grdDetails"}, {true, "txtProdCode"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lines ? "lines, " : "no lines, ") + c.at);
        frmReturnToSupplier w;
        start(w);
        if (c.lines) addLine(w, 1, QStringLiteral("2"));
        const int rows = w.grdDetails->Rows();
        ui.clear();
        testsupport::pressEsc(w.findChild<QWidget*>(QLatin1String(c.at)));
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
        EXPECT_TRUE(w.isVisible());
        // Being visible and not being unloaded are checked separately, so that Esc neither hides
        // the window nor ends it.
        EXPECT_FALSE(w.isUnloaded());
        EXPECT_EQ(w.grdDetails->Rows(), rows);
        EXPECT_EQ(w.txtInvNum->text(), QStringLiteral("INV-1"));
    }
}

} // namespace

namespace {

// Enter in the grid takes the line into the boxes and goes to the item code; in the remarks it
// does nothing and the remarks keep what is typed, as typed.
TEST_F(ReturnWindowTest, EnterInTheGridTakesTheLineAndTheRemarksKeepTheirKeys)
{
    frmReturnToSupplier w;
    start(w);
    addLine(w, 1, QStringLiteral("2"));
    addLine(w, 2, QStringLiteral("1"));
    w.grdDetails->setFocus();
    w.grdDetails->setRow(1);
    // The code box is emptied first, so that the 1001 found in it afterwards must have come from
    // the grid row.
    w.txtProdCode->clear();
    QTest::keyClick(w.grdDetails, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.txtProdCode);
    EXPECT_EQ(w.txtProdCode->text(), w.grdDetails->TextMatrix(1, frmReturnToSupplier::colCode));
    // The line is copied to the boxes and stays in the grid: heading, two lines and entry row are
    // still there.
    EXPECT_EQ(w.grdDetails->Rows(), 4);

    w.txtRemarks->setFocus();
    w.txtRemarks->clear();
    // Small letters and an apostrophe show that the box neither changes the case nor drops a
    // character. Focus staying put shows that Enter does not move on from here.
    QTest::keyClicks(w.txtRemarks, QStringLiteral("wrong lot's"));
    QTest::keyClick(w.txtRemarks, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.txtRemarks);
    EXPECT_EQ(w.txtRemarks->text(), QStringLiteral("wrong lot's"));
}

} // namespace
