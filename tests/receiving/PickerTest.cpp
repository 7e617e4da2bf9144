// The pickers of the receiving entry window: the item button's three cases against scripted
// pickers, the invoice button that starts a correction entry, and the invoice picker itself.
#include "ReceivingFixture.h"
#include "receiving/frmInvoiceList.h"
#include "support/Keys.h"
#include "ui/FlexGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QPushButton>
#include <QToolButton>

namespace {

using namespace receivingtest;
using W = frmPurchaseRecording;

class PickerTest : public ReceivingTest {
protected:
    // A picker stand-in: records the values it was opened with and hands back the given ones.
    void picker(const QString& name, const QVariantMap& choice, bool accepted = true)
    {
        // The handler runs later, when a click opens the dialog, so the choice and the result are
        // captured by value; the references passed in would be gone by then.
        ui.onModal(name, [this, choice, accepted](QDialog* d) {
            opened.clear();
            // The inputs are read before the choice is written, because both use the same
            // properties: a choice with InvoiceNum or PONumber would otherwise overwrite what the
            // window passed in. A property the dialog lacks is recorded as an invalid variant,
            // which reads as an empty text, 0 or false.
            for (const char* p : {"PONumber", "LocationID", "SupplierID", "RRRecordNumber", "EP", "InvoiceNum", "EnableSearch",
                                  "SummaryCode", "RRNumber", "frmPurchase"})
                opened.insert(QString::fromLatin1(p), d->property(p));
            // Keys must be spelled exactly as the dialog's properties, as in Recordnumber with its
            // small n. Qt does not fail on an unknown name but adds a dynamic property, so a
            // misspelt value would never reach the field.
            for (auto it = choice.begin(); it != choice.end(); ++it) d->setProperty(it.key().toLatin1().constData(), it.value());
            // The choice is set even for a rejected dialog, so a test can prove that the window
            // ignores values left behind by a cancelled picker.
            return int(accepted ? QDialog::Accepted : QDialog::Rejected);
        });
    }
    // Inputs of the last scripted opening, by property name; cleared at the start of each one, so
    // nothing carries over from an earlier click.
    QVariantMap opened;
};

TEST_F(PickerTest, ItemFromTheLoadedOrder)
{
    const auto w = confirmedNew(1);
    w->cmdAdd->click();
    // The flag is set by hand to choose the button's case for a loaded order, without going
    // through the order lookup.
    w->state.blnPO = true;
    // The blanks around the number are deliberate: the picker has to receive PO-1 without them.
    w->txtPONumber->setText(QStringLiteral(" PO-1 "));
    w->lblSequenceNumber->setText(QStringLiteral("9"));
    // 9 and OLD differ from the 4 and STALE of the cancelled choice below, so taking over either
    // value would show.
    w->state.strLineRIVNumber = QStringLiteral("OLD");
    // Closed without a choice: nothing changes.
    picker(QStringLiteral("frmListPO"), {{"ItemID", ""}, {"SequenceNumber", 4}, {"RIVNumber", "STALE"}}, false);
    w->cmdCode->click();
    EXPECT_TRUE(w->txtProdCode->text().isEmpty());
    EXPECT_EQ(w->lblSequenceNumber->text(), QStringLiteral("9"));
    EXPECT_EQ(w->state.strLineRIVNumber, QStringLiteral("OLD"));
    // A cancelled pick must not start the code's validation either; the accepted pick further down
    // must.
    EXPECT_EQ(half.count(QStringLiteral("txtProdCode_Validate")), 0);

    // The item code has leading zeros on purpose: a conversion to a number on the way would turn
    // 0045 into 45.
    picker(QStringLiteral("frmListPO"), {{"ItemID", "0045"}, {"Recordnumber", 1234}, {"SequenceNumber", 2}, {"RIVNumber", "R-5"}});
    w->cmdCode->click();
    EXPECT_EQ(opened.value("PONumber").toString(), QStringLiteral("PO-1"));
    EXPECT_EQ(opened.value("LocationID").toString(), QStringLiteral("1"));
    EXPECT_EQ(opened.value("SupplierID").toString(), QStringLiteral("S1"));
    EXPECT_EQ(opened.value("RRRecordNumber").toDouble(), 0);   // set at every opening
    EXPECT_EQ(w->txtProdCode->text(), QStringLiteral("0045"));   // the code as it is
    EXPECT_EQ(w->txtPO->text(), QStringLiteral("1234"));
    EXPECT_EQ(w->lblSequenceNumber->text(), QStringLiteral("2"));
    EXPECT_EQ(w->state.strLineRIVNumber, QStringLiteral("R-5"));
    // Asks for at least one validation, not exactly one, so a further run, such as one caused by
    // the focus moving on, does not fail the test.
    EXPECT_GE(half.count(QStringLiteral("txtProdCode_Validate")), 1);
    EXPECT_TRUE(w->txtWithdraw->hasFocus());
}

TEST_F(PickerTest, ItemWhileAddIsPendingOffersTheSuppliersOrders)
{
    const auto w = confirmedNew(2);   // an emergency purchase
    w->cmdAdd->click();
    ASSERT_TRUE(w->state.blnAdd);
    // No emergency order of the supplier waits there: the picker opens all the same, empty.
    picker(QStringLiteral("frmListPO"), {{"ItemID", ""}}, false);
    w->cmdCode->click();
    // The complete list is compared, so a second dialog opened by the same click would fail here
    // too.
    EXPECT_EQ(ui.modalsShown(), QStringList{QStringLiteral("frmListPO")});
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();
    // Cancelling leaves the add pending, so the button can be clicked again; the accepted item at
    // the end of the test clears the flag.
    EXPECT_TRUE(w->state.blnAdd);
    insertRow(QStringLiteral("tbInvPOHeader"), {{"RecordNumber", 7}, {"PONumber", "EP-7"}, {"LocationID", "1"}, {"SupplierID", "S1"},
                                                {"OrderStatus", "U"}, {"isPosted", 1}, {"EP", 1}});
    picker(QStringLiteral("frmListPO"), {{"ItemID", "100"}, {"Recordnumber", 7}, {"SequenceNumber", 1}, {"RIVNumber", ""}});
    w->cmdCode->click();
    // No order is loaded in this case, so the order number goes in empty and the EP flag, true for
    // purchase type 2, tells the picker which orders to offer.
    EXPECT_EQ(opened.value("PONumber").toString(), QString());
    EXPECT_TRUE(opened.value("EP").toBool());
    EXPECT_EQ(w->txtProdCode->text(), QStringLiteral("100"));
    EXPECT_FALSE(w->state.blnAdd);
}

TEST_F(PickerTest, TheItemButtonRestsInManualAndMultiplePOReceiving)
{
    const auto manual = open();
    manual->chkManual->click();
    manual->cmdConfirm->click();
    manual->state.blnAdd = true;
    // Qt ignores click() on a disabled button. Without this line the test would pass even if the
    // click handler did open a picker.
    manual->cmdCode->setEnabled(true);
    manual->cmdCode->click();
    EXPECT_TRUE(ui.modalsShown().isEmpty());
    const auto multi = confirmedNew(1);
    multi->chkMultiple->setChecked(true);
    multi->state.blnPO = true;
    multi->cmdCode->setEnabled(true);
    multi->cmdCode->click();
    EXPECT_TRUE(ui.modalsShown().isEmpty());
}

// A posted report of supplier S1 and its invoice, and the entry window starting its correction.
class CorrectionTest : public PickerTest {
protected:
    // The base set-up runs first because the rows below go into the database it prepares.
    void SetUp() override
    {
        PickerTest::SetUp();
        seedUser(QStringLiteral("EMP01"), QStringLiteral("pw"), QStringLiteral("4"), QStringLiteral("Juan"), QStringLiteral("Cruz"));
        // This row lets a test tell the order's record number, 31, from the report's, 5: the
        // pickers hand back only the text PO-31 and the window has to find 31 itself.
        insertRow(QStringLiteral("tbInvPOHeader"), {{"RecordNumber", 31}, {"PONumber", "PO-31"}, {"LocationID", "1"}, {"SupplierID", "S1"}});
        // The two lines come to 10 x 12.5 + 20 x 1.25 = 150, the total the invoice list shows.
        // RIVDate is null to exercise the fallback to today, and item 101 has neither expiration
        // date nor packing, for the case where the clerk must supply the date.
        report(5, {{"Status", "P"}, {"RRNumber", "RR-0005"}, {"TransNum", "INV-77"}, {"PU_ID", 1}, {"PONumber", "PO-31"},
                   {"RIVNumber", "R-2"}, {"RequisitionerUserID", "EMP01"}, {"Remarks", "FIRST DELIVERY"},
                   {"InvoiceDate", QDateTime(QDate(2026, 2, 28), QTime())}, {"RIVDate", QVariant()}},
               {{"100", 10, 12.5, {{"LotNumber", "0045"}, {"ExpirationDate", QDate(2027, 1, 31)}, {"Packing", 100}}},
                {"101", 20, 1.25, {{"LotNumber", "L-7"}}}});
    }
};

TEST_F(CorrectionTest, TheInvoiceButtonStartsACorrection)
{
    // The second argument leaves the supplier empty; the button then stops at the message and no
    // picker opens.
    const auto empty = confirmedNew(1, QString());
    empty->cmdInvoice->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Please enter the suppliercode."));
    EXPECT_EQ(ui.last().title, QStringLiteral("MESSAGE"));
    EXPECT_TRUE(ui.modalsShown().isEmpty());

    const auto w = confirmedNew(1);
    // A box the clerk types in is white; one that only shows a value has the window's colour.
    const auto base = [](const QLineEdit* box) { return box->palette().color(QPalette::Base); };
    // The colours come from the application's palette for this widget, not from fixed values, so
    // the test holds under any style that keeps the two apart; the assertion below stops it where
    // they are equal.
    const QColor entry = QApplication::palette(w->txtRIV).color(QPalette::Base), shown = QApplication::palette(w->txtRIV).color(QPalette::Window);
    ASSERT_NE(entry, shown);
    EXPECT_EQ(base(w->txtLotNumber), entry);
    EXPECT_FALSE(w->txtRIV->isEnabled());
    EXPECT_EQ(base(w->txtRIV), shown);   // a disabled box is no entry either
    EXPECT_EQ(base(w->txtTotalCounter), shown);
    EXPECT_EQ(base(w->txtSupplierName), shown);
    picker(QStringLiteral("frmInvoiceList"), {{"InvoiceNum", ""}}, false);
    w->cmdInvoice->click();
    EXPECT_FALSE(w->state.blnCorrection);
    EXPECT_TRUE(w->txtDocNum->text().isEmpty());

    picker(QStringLiteral("frmInvoiceList"), {{"InvoiceNum", "INV-77"}, {"Recordnumber", 5}, {"PONumber", "PO-31"}});
    w->cmdInvoice->click();
    EXPECT_EQ(opened.value("SummaryCode").toString(), QStringLiteral("PU"));
    EXPECT_TRUE(opened.value("EnableSearch").toBool());
    // An empty invoice number together with EnableSearch asks for the invoice step; the item
    // button opens the same form with the number filled in and the search off.
    EXPECT_EQ(opened.value("InvoiceNum").toString(), QString());
    EXPECT_TRUE(w->state.blnCorrection);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Receiving Stock Entry ( CORRECTION ENTRY )"));
    EXPECT_EQ(w->txtDocNum->text(), QStringLiteral("INV-77"));
    EXPECT_FALSE(w->txtDocNum->isEnabled());
    EXPECT_EQ(w->txtTransDate->dateTime(), QDateTime(QDate(2026, 3, 2), QTime(10, 15, 1)));   // one second later
    EXPECT_FALSE(w->txtTransDate->isEnabled());
    EXPECT_EQ(w->txtPONumber->text(), QStringLiteral("PO-31"));
    // The script returned record 5, which is the report. 31 is found through the order number
    // PO-31.
    EXPECT_EQ(w->state.intPORecordNumber, 31);
    EXPECT_EQ(w->dpInvoice->date(), QDate(2026, 2, 28));
    EXPECT_EQ(w->dpRIV->date(), QDate::currentDate());   // no date stored: today, not 1899
    EXPECT_EQ(w->txtRIV->text(), QStringLiteral("R-2"));
    EXPECT_TRUE(w->txtRIV->isReadOnly());
    EXPECT_EQ(base(w->txtRIV), shown);   // read-only from the correction on, and looks it
    EXPECT_EQ(base(w->txtLotNumber), entry);
    EXPECT_EQ(w->lblReq->text(), QStringLiteral("Juan Cruz"));
    EXPECT_EQ(w->txtRemarks->text(), QStringLiteral("FIRST DELIVERY"));
    EXPECT_FALSE(w->cboLocation->isEnabled());
    EXPECT_FALSE(w->cmdPO->isEnabled());
    EXPECT_TRUE(w->cmdCode->isEnabled());
    EXPECT_TRUE(w->txtUnitCost->isReadOnly());
    // isVisibleTo asks whether the box would show if the window did, so the check does not depend
    // on the window being on screen.
    EXPECT_TRUE(w->txtRRNumber->isVisibleTo(w.get()));

    // A second pick: one suffix; an order not found leaves no stale record number.
    picker(QStringLiteral("frmInvoiceList"), {{"InvoiceNum", "INV-77"}, {"Recordnumber", 5}, {"PONumber", "NO-SUCH"}});
    w->cmdInvoice->click();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Receiving Stock Entry ( CORRECTION ENTRY )"));
    EXPECT_EQ(w->state.intPORecordNumber, 0);
}

TEST_F(CorrectionTest, TheItemButtonOfACorrectionTakesAnInvoiceLine)
{
    const auto w = confirmedNew(1);
    // The invoice has to be picked first: it sets the correction flag that sends the item button
    // to the invoice's lines instead of the order list.
    picker(QStringLiteral("frmInvoiceList"), {{"InvoiceNum", "INV-77"}, {"Recordnumber", 5}, {"PONumber", "PO-31"}});
    w->cmdInvoice->click();
    ASSERT_TRUE(w->state.blnCorrection);

    picker(QStringLiteral("frmInvoiceList"),
           {{"ItemID", "100"}, {"RRNumber", "RR-0005"}, {"LotNumber", "0045"}, {"ExpirationDate", "01/31/2027"}, {"Packing", 100}});
    w->cmdCode->click();
    EXPECT_EQ(opened.value("InvoiceNum").toString(), QStringLiteral("INV-77"));
    EXPECT_FALSE(opened.value("EnableSearch").toBool());
    EXPECT_EQ(w->txtRRNumber->text(), QStringLiteral("RR-0005"));
    EXPECT_EQ(w->txtProdCode->text(), QStringLiteral("100"));
    // The scripted choice names no order; 31 belongs to PO-31, taken over with the invoice.
    EXPECT_EQ(w->txtPO->text(), QStringLiteral("31"));
    EXPECT_EQ(w->txtLotNumber->text(), QStringLiteral("0045"));   // a lot number stays text
    EXPECT_EQ(w->expiryText(), QStringLiteral("01/31/2027"));
    EXPECT_FALSE(w->txtExpiration->isEnabled());
    // The choice carries no quantity either, so the window looks up the 10 itself.
    EXPECT_EQ(w->lblStockQty->text(), QStringLiteral("10"));
    EXPECT_EQ(w->txtPacking->text(), QStringLiteral("100"));
    EXPECT_TRUE(w->txtWithdraw->hasFocus());

    // The opposite case right after a complete line: an empty date must reopen the box that the
    // line before had locked, and packing 0 must clear the 100 left there instead of showing a
    // zero.
    picker(QStringLiteral("frmInvoiceList"), {{"ItemID", "101"}, {"RRNumber", "RR-0005"}, {"LotNumber", "L-7"}, {"ExpirationDate", ""}, {"Packing", 0}});
    w->cmdCode->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("No expiration date was recorded.  Please enter correct expiration date."));
    EXPECT_TRUE(w->txtExpiration->isEnabled());
    EXPECT_EQ(w->Label1_19->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_TRUE(w->txtPacking->text().isEmpty());
    EXPECT_EQ(w->txtLotNumber->text(), QStringLiteral("L-7"));
}

// ---------------------------------------------------------------- the invoice picker itself

class InvoiceListTest : public CorrectionTest {
protected:
    // Opens the real picker with show() instead of exec(), so the test goes on running and
    // result() stays 0 until something is accepted. The inputs are set before load(), which builds
    // the lists from them. The caller owns the window.
    std::unique_ptr<frmInvoiceList> openList(const QVariantMap& inputs)
    {
        auto w = std::make_unique<frmInvoiceList>();
        for (auto it = inputs.begin(); it != inputs.end(); ++it) w->setProperty(it.key().toLatin1().constData(), it.value());
        EXPECT_TRUE(w->load());
        w->show();
        QApplication::processEvents();
        return w;
    }
};

TEST_F(InvoiceListTest, TheInvoiceStepListsTheSuppliersPostedInvoices)
{
    // Report 6 is the one new row that belongs in the list; the three after it each break one
    // condition, so a dropped filter shows up as an extra row.
    report(6, {{"Status", "P"}, {"TransNum", "INV-78"}, {"TransDate", QDateTime(QDate(2026, 3, 5), QTime(9, 0))}}, {{"102", 1, 3}});
    report(7, {{"TransNum", "INV-79"}});                                             // open
    report(8, {{"Status", "P"}, {"TransNum", "INV-80"}, {"SupplierID", "S2"}});         // another supplier
    report(9, {{"Status", "P"}, {"TransNum", "INV-77"}, {"CorrectionEntry", 1}, {"RRNumber", "RR-0005"}});   // a correction
    const auto w = openList({{"SupplierID", "S1"}, {"LocationID", "1"}, {"SummaryCode", "PU"}, {"EnableSearch", true}});
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Invoice Information"));
    EXPECT_EQ(w->cmdSelect->text(), QStringLiteral("&Select Invoice #"));
    EXPECT_TRUE(w->txtSearchInvoice->isEnabled());
    EXPECT_TRUE(w->fraInvoice->isEnabled());
    // Rows counts the heading too: 3 means INV-78 and INV-77.
    ASSERT_EQ(w->flexMSHInvoice->Rows(), 3);
    EXPECT_EQ(w->flexMSHInvoice->TextMatrix(1, 0), QStringLiteral("INV-78"));   // newest first
    EXPECT_EQ(w->flexMSHInvoice->TextMatrix(2, 0), QStringLiteral("INV-77"));
    EXPECT_EQ(w->flexMSHInvoice->TextMatrix(2, 2), QStringLiteral("150.00"));
    // The record number column has width 0: hidden from the clerk, but still there for the code to
    // read.
    EXPECT_EQ(w->flexMSHInvoice->ColWidth(frmInvoiceList::ListRecord), 0);
    // Loading already selects the first invoice, INV-78, whose single line plus the heading gives
    // 2. Moving to row 2 reloads the grid with the two lines of INV-77, giving 3.
    EXPECT_EQ(w->flexInvDetails->Rows(), 2);   // the lines of the first
    w->flexMSHInvoice->setRow(2);
    EXPECT_EQ(w->flexInvDetails->Rows(), 3);
    // A double click on a line does nothing in the invoice step.
    w->flexInvDetails_DblClick();
    EXPECT_EQ(w->result(), 0);
    // The chosen line matters even in the invoice step: its item, lot, cost, quantity and packing
    // are handed back along with the invoice.
    w->flexInvDetails->setRow(1);
    w->cmdSelect->click();
    EXPECT_EQ(w->result(), int(QDialog::Accepted));
    EXPECT_EQ(w->InvoiceNum, QStringLiteral("INV-77"));
    EXPECT_EQ(w->PONumber, QStringLiteral("PO-31"));
    EXPECT_EQ(w->RIVNumber, QStringLiteral("R-2"));
    EXPECT_EQ(w->Recordnumber, 5);
    EXPECT_EQ(w->ItemID, QStringLiteral("100"));
    EXPECT_EQ(w->LotNumber, QStringLiteral("0045"));
    EXPECT_EQ(w->netCost, 12.5);
    EXPECT_EQ(w->Quantity, 10);
    EXPECT_EQ(w->Packing, 100);
    EXPECT_EQ(w->RRNumber, QStringLiteral("RR-0005"));

    // The search finds a number holding the text, its own "%" and "_" matching themselves.
    report(10, {{"Status", "P"}, {"TransNum", "A%_1"}}, {{"102", 1, 3}});
    // AB1 is the counterexample: if the typed % and _ worked as SQL wildcards, it would match as
    // well, and so would the other invoices.
    report(11, {{"Status", "P"}, {"TransNum", "AB1"}}, {{"102", 1, 3}});
    const auto s = openList({{"SupplierID", "S1"}, {"LocationID", "1"}, {"SummaryCode", "PU"}, {"EnableSearch", true}});
    typeInto(s->txtSearchInvoice, QStringLiteral("%_"));
    QTest::keyClick(s->txtSearchInvoice, Qt::Key_Return);
    ASSERT_EQ(s->flexMSHInvoice->Rows(), 2);
    EXPECT_EQ(s->flexMSHInvoice->TextMatrix(1, 0), QStringLiteral("A%_1"));
}

TEST_F(InvoiceListTest, TheItemStepListsTheLinesStillToCorrect)
{
    // A correction of the same RR number already took item 101.
    report(12, {{"CorrectionEntry", 1}, {"RRNumber", "RR-0005"}, {"TransNum", "INV-77"}}, {{"101", -2, 1.25}});
    // Item 101 is left out although the correction took only 2 of its 20 and is still open: one
    // correction line is enough to remove an item. One line plus the heading leaves 2 rows.
    const auto w = openList({{"SupplierID", "S1"}, {"LocationID", "1"}, {"SummaryCode", "PU"}, {"InvoiceNum", "INV-77"}, {"RRNumber", "RR-0005"}});
    EXPECT_EQ(w->cmdSelect->text(), QStringLiteral("&Select Item"));
    EXPECT_FALSE(w->fraInvoice->isEnabled());
    EXPECT_TRUE(w->txtRRNum->isVisibleTo(w.get()));
    EXPECT_EQ(w->txtRRNum->text(), QStringLiteral("RR-0005"));
    ASSERT_EQ(w->flexMSHInvoice->Rows(), 2);
    ASSERT_EQ(w->flexInvDetails->Rows(), 2);
    EXPECT_EQ(w->flexInvDetails->TextMatrix(1, frmInvoiceList::LineCode), QStringLiteral("100"));
    w->flexMSHInvoice_DblClick();   // the list does not select in the item step
    EXPECT_EQ(w->result(), 0);
    // In this step a double click on a line does the work of the Select button; no row was set, so
    // the first line is the one taken.
    w->flexInvDetails_DblClick();
    EXPECT_EQ(w->result(), int(QDialog::Accepted));
    EXPECT_EQ(w->ItemID, QStringLiteral("100"));
    EXPECT_EQ(w->ExpirationDate, QStringLiteral("01/31/2027"));
}

TEST_F(InvoiceListTest, ADocumentWithNothingLeftAndAnEmptyList)
{
    // Both items of report 5 are now corrected, so the invoice still opens but has no line left to
    // select.
    report(12, {{"CorrectionEntry", 1}, {"RRNumber", "RR-0005"}, {"TransNum", "INV-77"}}, {{"100", -2, 12.5}, {"101", -2, 1.25}});
    const auto done = openList({{"SupplierID", "S1"}, {"LocationID", "1"}, {"SummaryCode", "PU"}, {"InvoiceNum", "INV-77"}});
    EXPECT_FALSE(done->cmdSelect->isEnabled());
    EXPECT_TRUE(done->frameCorrected->isVisibleTo(done.get()));
    EXPECT_EQ(done->flexInvDetails->Cols(), 8);

    const auto none = openList({{"SupplierID", "S2"}, {"LocationID", "1"}, {"SummaryCode", "PU"}});
    EXPECT_EQ(none->flexMSHInvoice->Cols(), 4);
    // An empty list still keeps one blank row under the heading, so a row count of 2 does not
    // prove that an invoice is there; the disabled Select button does.
    EXPECT_EQ(none->flexMSHInvoice->Rows(), 2);
    EXPECT_FALSE(none->cmdSelect->isEnabled());
    EXPECT_FALSE(none->frameCorrected->isVisibleTo(none.get()));
    // Close hands back no choice.
    none->cmdCancel->click();
    EXPECT_TRUE(none->InvoiceNum.isEmpty());
    EXPECT_TRUE(none->ItemID.isEmpty());
}

TEST_F(InvoiceListTest, NetCostPerUnitAndTheVATSwitches)
{
    // The unit cost is the line's total divided by its quantity: 150 / 4 = 37.5. With quantity 0
    // there is nothing to divide by and the total itself, 150, is returned.
    struct Case {
        double qty;
        double amount;
        bool vatSwitch;
        double netCost;
    } cases[] = {{4, 150, false, 37.5}, {0, 150, false, 150}, {4, 150, true, 37.5}};
    qint64 record = 20;
    for (const Case& c : cases) {
        exec(QStringLiteral("DELETE FROM tbInvSwitch"));
        if (c.vatSwitch) seedSwitch(QStringLiteral("114"), 1);
        // The switches are held in a global object, so they must be loaded again after the table
        // changes and before the picker opens.
        gclsSwitches.Load(db());
        const QString invoice = QStringLiteral("N-%1").arg(record);
        report(record, {{"Status", "P"}, {"TransNum", invoice}},
               {{"102", c.qty, 0, {{"TotalNetCost", c.amount}, {"VAT", 12}, {"VatInclusive", "Y"}, {"Discount", 3}}}});
        const auto w = openList({{"SupplierID", "S1"}, {"LocationID", "1"}, {"SummaryCode", "PU"}, {"InvoiceNum", invoice}});
        EXPECT_EQ(w->flexInvDetails->ColWidth(frmInvoiceList::LineVAT) == 0, c.vatSwitch);
        // -1 cannot come from the seeded line, whose VAT is 12, so it shows whether Select wrote
        // the field at all.
        w->VAT = -1;
        w->cmdSelect->click();
        EXPECT_EQ(w->netCost, c.netCost) << c.qty;
        EXPECT_EQ(w->Discount, 3);
        EXPECT_EQ(w->VAT, c.vatSwitch ? 12 : -1);   // without the switches VAT is left as it was
        ++record;
    }
}

TEST_F(InvoiceListTest, ThePeriodListIsTheOpenersOwn)
{
    // Dated inside January 2025, while the seeded INV-77 lies outside, so the period list has one
    // invoice. The plain list below has both, which with the heading makes 3 rows.
    report(30, {{"Status", "P"}, {"TransNum", "OLD-1"}, {"TransDate", QDateTime(QDate(2025, 1, 10), QTime(9, 0))}}, {{"102", 1, 3}});
    const auto period = openList({{"SupplierID", "S1"}, {"LocationID", ""}, {"SummaryCode", "PU"}, {"PrintWithTransDate", true},
                                  {"StartDate", "2025/01/01"}, {"EndDate", "2025/01/31"}});
    ASSERT_EQ(period->flexMSHInvoice->Rows(), 2);
    EXPECT_EQ(period->flexMSHInvoice->TextMatrix(1, 0), QStringLiteral("OLD-1"));
    EXPECT_EQ(period->flexMSHInvoice->Cols(), 6);
    // The next opening without the period lists everything.
    const auto plain = openList({{"SupplierID", "S1"}, {"LocationID", ""}, {"SummaryCode", "PU"}});
    EXPECT_EQ(plain->flexMSHInvoice->Rows(), 3);
}

TEST_F(InvoiceListTest, EscDoesNothingInEitherStep)
{
    struct Case {
        const char* what;
        QVariantMap inputs;
        // Object name of the widget that gets the key. It must match exactly, since findChild
        // returns null for an unknown name.
        const char* at;
    };
    const QVariantMap invoiceStep{{"SupplierID", "S1"}, {"LocationID", "1"}, {"SummaryCode", "PU"}, {"EnableSearch", true}};
    // The two steps differ only in the invoice number; EnableSearch stays true in both.
    QVariantMap itemStep = invoiceStep;
    itemStep.insert(QStringLiteral("InvoiceNum"), QStringLiteral("INV-77"));
    const Case cases[] = {
        {"the invoice step, in the search box", invoiceStep, "txtSearchInvoice"},
        {"the invoice step, in the list", invoiceStep, "flexMSHInvoice"},
        {"the item step, in the lines", itemStep, "flexInvDetails"},
        {"the item step, on Close", itemStep, "cmdCancel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto w = openList(c.inputs);
        testsupport::pressEsc(w->findChild<QWidget*>(QLatin1String(c.at)));
        // By default QDialog answers Esc with reject(), whose result is also 0. The result alone
        // could not reveal a closed window, so visibility and the unloaded state are checked
        // first.
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(w->isUnloaded());
        EXPECT_EQ(w->result(), 0);
        EXPECT_EQ(w->InvoiceNum, c.inputs.value(QStringLiteral("InvoiceNum")).toString());
    }
}

} // namespace
