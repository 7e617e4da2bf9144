// The receiving entry window opened as the register opens it: a new report at each site and
// under each switch, a saved report loaded with its modes, lines, colours and totals, and the
// reports that went away meanwhile.
#include "ReceivingFixture.h"
#include "ui/FlexGrid.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QPushButton>
#include <QToolButton>

namespace {

using namespace receivingtest;
using W = frmPurchaseRecording;

class OpeningTest : public ReceivingTest {};

TEST_F(OpeningTest, ANewReportOpensLockedUntilItsTypeIsConfirmed)
{
    const auto w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Receiving Stock Entry"));
    // The type box and Confirm stay usable, and it is Confirm that opens these five.
    for (QWidget* locked : std::initializer_list<QWidget*>{w->fraTrans, w->frmDetails, w->fraButton1, w->fraButton2, w->grdDetails})
        EXPECT_FALSE(locked->isEnabled()) << locked->objectName().toStdString();
    EXPECT_TRUE(w->fraCaption->isVisibleTo(w.get()));
    EXPECT_TRUE(w->cboTransType->isEnabled());
    EXPECT_TRUE(w->cmdConfirm->isEnabled());
    EXPECT_EQ(w->cboTransType->currentText(), QStringLiteral("REGULAR PURCHASE"));
    EXPECT_EQ(w->cboTransType->count(), 5);   // a new report lists every type
    EXPECT_EQ(w->cboLocation->currentText(), QStringLiteral("MAIN WAREHOUSE"));
    EXPECT_EQ(w->cboLocation->count(), 3);   // the user's own
    // The date is the server's, not the workstation's clock. A saved report, in a later case,
    // shows the current date for the dates it does not store.
    EXPECT_EQ(w->txtTransDate->dateTime(), gdteServerDate);
    EXPECT_EQ(w->dpInvoice->date(), gdteServerDate.date());
    // A heading and one empty line: the row is there from the start, yet TheresEntry() is still
    // false.
    EXPECT_EQ(w->grdDetails->Rows(), 2);
    EXPECT_EQ(w->grdDetails->Cols(), 41);
    EXPECT_EQ(w->grdDetails->TextMatrix(0, W::ColCode), QStringLiteral("Code "));
    for (int col = 0; col < 41; ++col) {
        // Twelve of the 41 columns are shown: 0 to 6, 8 to 11 and 14. Hidden means a width of 0,
        // so the cells remain and can still be read by column.
        const bool shown = col <= 6 || (col >= 8 && col <= 11) || col == 14;
        EXPECT_EQ(w->grdDetails->ColWidth(col) > 0, shown) << col;
    }
    EXPECT_FALSE(w->TheresEntry());
    // Asked relative to fraTrans, which is still locked here. The preselected regular purchase
    // needs an order, so the button is already on underneath.
    EXPECT_TRUE(w->cmdPO->isEnabledTo(w->fraTrans));
    EXPECT_FALSE(w->Label3->isVisibleTo(w.get()));
    EXPECT_FALSE(w->framePDEA->isVisibleTo(w.get()));
    EXPECT_FALSE(w->frameMulti->isVisibleTo(w.get()));
    EXPECT_EQ(w->txtLineCounter->text(), QStringLiteral(" 1/ 1"));

    // Confirm is a one-way step: the frames open, while the type box and Confirm itself close.
    w->cmdConfirm->click();
    for (QWidget* open : std::initializer_list<QWidget*>{w->fraTrans, w->frmDetails, w->fraButton1, w->fraButton2, w->grdDetails})
        EXPECT_TRUE(open->isEnabled()) << open->objectName().toStdString();
    EXPECT_FALSE(w->fraCaption->isVisibleTo(w.get()));
    EXPECT_FALSE(w->cboTransType->isEnabled());
    EXPECT_FALSE(w->cmdConfirm->isEnabled());
    EXPECT_FALSE(w->cboTerms->isEnabled());
}

TEST_F(OpeningTest, SitesAndSwitchesShapeTheNewWindow)
{
    // Each row lists only the widgets it checks, by object name; an empty list checks nothing.
    // Switch 61 opens the transaction date, and the next row shows that 204 on top of it closes it
    // again.
    struct Case {
        const char* site;
        QList<QPair<const char*, int>> switches;
        QStringList enabled, disabled, shown, hidden;
    } cases[] = {
        {"", {}, {"txtNewPacking", "txtMWP", "dpPO", "dpInvoice"}, {"txtTransDate"}, {"txtAddDiscount"}, {"lblFreightCharge", "framePDEA"}},
        {"GOVRT", {}, {}, {"txtNewPacking"}, {}, {}},
        {"KELVRA", {}, {}, {"txtNewPacking"}, {}, {}},
        {"KWZT", {}, {}, {}, {}, {"txtAddDiscount", "lblFixedDiscount"}},
        {"ZEV", {}, {}, {}, {"lblInvoiceDiscount", "txtInvoiceDiscount", "lblFreightCharge", "txtFreightCharge"}, {}},
        {"", {{"80", 1}}, {}, {}, {"framePDEA"}, {}},
        {"", {{"61", 1}}, {"txtTransDate"}, {}, {}, {}},
        {"", {{"61", 1}, {"204", 1}}, {}, {"txtTransDate"}, {}, {}},
        // 206 locks the purchase-order date, 205 the invoice date.
        {"", {{"206", 1}}, {"dpInvoice"}, {"dpPO"}, {}, {}},
        {"", {{"205", 1}}, {"dpPO"}, {"dpInvoice"}, {}, {}},
        {"", {{"123", 1}}, {}, {"txtMWP"}, {}, {}},
    };
    for (const Case& c : cases) {
        site(QLatin1String(c.site));
        // The switches of the row before must go, otherwise 80 or 61 would still be on in rows
        // that do not set them.
        exec(QStringLiteral("DELETE FROM tbInvSwitch"));
        for (const auto& [key, v] : c.switches) seedSwitch(QLatin1String(key), v);
        // gclsSwitches is global and filled from the table by Load(), so it has to be read again
        // after each change and before the window opens.
        gclsSwitches.Load(db());
        const auto w = open();
        ASSERT_TRUE(w) << c.site;
        w->cmdConfirm->click();   // the frames' own state no longer hides the boxes' states
        const QString label = QStringLiteral("%1 %2").arg(QLatin1String(c.site)).arg(c.switches.isEmpty() ? 0 : c.switches.first().second);
        for (const QString& n : c.enabled) EXPECT_TRUE(w->findChild<QWidget*>(n)->isEnabled()) << label.toStdString() << " " << n.toStdString();
        for (const QString& n : c.disabled) EXPECT_FALSE(w->findChild<QWidget*>(n)->isEnabled()) << label.toStdString() << " " << n.toStdString();
        for (const QString& n : c.shown) EXPECT_TRUE(w->findChild<QWidget*>(n)->isVisibleTo(w.get())) << label.toStdString() << " " << n.toStdString();
        for (const QString& n : c.hidden) EXPECT_FALSE(w->findChild<QWidget*>(n)->isVisibleTo(w.get())) << label.toStdString() << " " << n.toStdString();
    }
    site(QStringLiteral("KELVRA"));
    const auto kelvra = open();
    EXPECT_EQ(kelvra->chkManual->text(), QStringLiteral("<&Manual Updating>"));
    // KELVRA lists four locations where the new window in the first case had the user's three, and
    // it preselects none.
    EXPECT_EQ(kelvra->cboLocation->count(), 4);   // every active location
    EXPECT_EQ(kelvra->cboLocation->currentIndex(), -1);
}

TEST_F(OpeningTest, ASavedReportLoadsItsHeaderAndLines)
{
    // Values that are checked below but not given here, such as the document number INV-7, the
    // supplier name and the transaction time of 10:15, come from the defaults of report().
    report(7, {{"PU_ID", 1}, {"PONumber", "PO-55"}, {"RIVNumber", "R-9"}, {"RequisitionerUserID", "TESTER"}, {"Remarks", "PARTIAL"},
               {"DeliveryNum", "DR-123"}, {"DeliveryDate", QDateTime(QDate(2026, 3, 1), QTime(9, 0))}, {"InvoiceAmount", 1234.5},
               {"InvoiceDate", QDateTime(QDate(2026, 2, 27), QTime(0, 0))}, {"EditCount", 3}, {"TermsID", 2}},
           {{"100", 10, 12.5, {{"LotNumber", "L-7"}, {"ExpirationDate", QDate(2027, 5, 31)}, {"FreeGoods", 1}, {"PriceStatus", "I"}}},
            {"101", 4, 1.25, {{"Donation", 1}, {"VatInclusive", "Y"}, {"VAT", 5}}},
            {"102", 2, 3, {{"PriceStatus", "D"}}},
            {"0045", 1, 45.5}});
    // The report stores only the user ID TESTER; this user lets the window show the name "Test
    // User".
    seedUser(QStringLiteral("TESTER"), QStringLiteral("pw"), QStringLiteral("4"), QStringLiteral("Test"), QStringLiteral("User"));
    const auto w = open(7);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->cboLocation->currentText(), QStringLiteral("MAIN WAREHOUSE"));
    EXPECT_EQ(w->locationID(), QStringLiteral("1"));
    EXPECT_FALSE(w->cboLocation->isEnabled());
    EXPECT_TRUE(w->txtSupplierCode->isEnabled());   // a saved report's code stays open, its search closed
    EXPECT_FALSE(w->cmdSearch->isEnabled());
    EXPECT_EQ(w->cboTransType->currentText(), QStringLiteral("REGULAR PURCHASE"));
    EXPECT_FALSE(w->cboTransType->isEnabled());
    EXPECT_FALSE(w->fraCaption->isVisibleTo(w.get()));
    EXPECT_EQ(w->cboTerms->currentText(), QStringLiteral("CASH"));
    EXPECT_EQ(w->txtSupplierName->text(), QStringLiteral("MEDISUPPLY INC."));
    EXPECT_EQ(w->txtDocNum->text(), QStringLiteral("INV-7"));
    EXPECT_EQ(w->txtPONumber->text(), QStringLiteral("PO-55"));
    EXPECT_EQ(w->txtRIV->text(), QStringLiteral("R-9"));
    EXPECT_EQ(w->lblReq->text(), QStringLiteral("Test User"));
    EXPECT_EQ(w->txtRemarks->text(), QStringLiteral("PARTIAL"));
    EXPECT_EQ(w->txtDeliveryNum->text(), QStringLiteral("DR-123"));   // kept for the save, no longer erased
    EXPECT_EQ(w->txtInvoiceAmount->text(), QStringLiteral("1234.5"));
    EXPECT_EQ(w->state.EditCount, 3);
    EXPECT_EQ(w->txtTransDate->dateTime(), QDateTime(QDate(2026, 3, 2), QTime(10, 15)));
    EXPECT_EQ(w->dtpDeliveryDate->date(), QDate(2026, 3, 1));
    EXPECT_EQ(w->dpInvoice->date(), QDate(2026, 2, 27));
    EXPECT_EQ(w->dpPO->date(), QDate::currentDate());    // not stored
    EXPECT_EQ(w->dpRIV->date(), QDate::currentDate());
    EXPECT_FALSE(w->cmdInvoice->isEnabled());
    EXPECT_FALSE(w->cmdPO->isEnabled());
    EXPECT_FALSE(w->state.blnOutsideSupplier);
    EXPECT_FALSE(w->state.blnCorrection);

    ASSERT_EQ(w->grdDetails->Rows(), 5);
    const auto g = w->grdDetails;   // by item code
    // The lines were given as 100, 101, 102, 0045 and come sorted by code. The leading zeros stay,
    // as the code is not turned into the number 45.
    EXPECT_EQ(g->TextMatrix(1, W::ColCode), QStringLiteral("0045"));   // a code stays text
    EXPECT_EQ(g->TextMatrix(2, W::ColCode), QStringLiteral("100"));
    EXPECT_EQ(g->TextMatrix(2, W::ColName), QStringLiteral("AMOXICILLIN 500MG CAPSULE"));
    EXPECT_EQ(g->TextMatrix(2, W::ColListCost), QStringLiteral("12.5"));
    EXPECT_EQ(g->TextMatrix(2, W::ColQty), QStringLiteral("10"));
    EXPECT_EQ(g->TextMatrix(2, W::ColTotalCost), QStringLiteral("125"));
    EXPECT_EQ(g->TextMatrix(2, W::ColExpiry), QStringLiteral("05/31/2027"));
    EXPECT_EQ(g->TextMatrix(2, W::ColLot), QStringLiteral("L-7"));
    EXPECT_EQ(g->TextMatrix(2, W::ColMarkupIn), QStringLiteral("60"));
    EXPECT_EQ(g->TextMatrix(2, W::ColOldListCost), QStringLiteral("12.5"));
    EXPECT_EQ(g->TextMatrix(2, W::ColFree), QStringLiteral("*"));
    EXPECT_EQ(g->TextMatrix(2, W::ColRegular), QStringLiteral("*"));
    EXPECT_EQ(g->TextMatrix(2, W::ColUpdateAllLoc), QStringLiteral("Y"));   // NULL counts as Y
    EXPECT_EQ(g->TextMatrix(3, W::ColDonation), QStringLiteral("*"));
    EXPECT_EQ(g->TextMatrix(3, W::ColVatInclusive), QStringLiteral("Y"));
    EXPECT_EQ(g->TextMatrix(3, W::ColTranscode), QStringLiteral("102"));
    // Colours: later rules win (price increased over free goods).
    EXPECT_FALSE(g->gridModel()->rowBackColor(0).isValid());
    // The model counts rows without the heading, so its row 1 is grid row 2, item 100. That line
    // is both free goods and PriceStatus I, and the colour here is that of the increased price.
    // Rows 2 and 3 show the donation and PriceStatus D; item 0045 has none of these marks and no
    // colour.
    EXPECT_EQ(g->gridModel()->rowBackColor(1), QColor(192, 255, 192));
    EXPECT_EQ(g->gridModel()->rowBackColor(2), QColor(255, 224, 192));
    EXPECT_EQ(g->gridModel()->rowBackColor(3), QColor(255, 255, 192));
    EXPECT_EQ(w->txtTotalCounter->text(), QStringLiteral("181.50"));
    EXPECT_EQ(w->txtLineCounter->text(), QStringLiteral(" 1/ 4"));
    EXPECT_TRUE(w->TheresEntry());
}

TEST_F(OpeningTest, ModesOfASavedReport)
{
    // Report 3 holds only the ID BUYER; the name in txtPurchaserName is looked up from this user.
    seedUser(QStringLiteral("BUYER"), QStringLiteral("pw"), QStringLiteral("4"), QStringLiteral("Rosa"), QStringLiteral("Buyer"));
    report(1, {{"PU_ID", 3}});                                           // outside supplier
    // Together the reports separate two modes: 1 has a type without an order, 2 is a correction, 5
    // is both, and 3 and 4 are neither. Report 4 also shows that a NULL in CorrectionEntry counts
    // as no correction.
    report(2, {{"PU_ID", 1}, {"CorrectionEntry", 1}, {"RRNumber", "RR-0001"}});
    report(3, {{"PU_ID", 2}, {"Purchaser", "BUYER"}});                   // emergency purchase
    report(4, {{"PU_ID", 1}, {"CorrectionEntry", QVariant()}});          // CE NULL: ordinary
    report(5, {{"PU_ID", 4}, {"CorrectionEntry", 1}});                   // both: item button on

    const auto outside = open(1);
    EXPECT_TRUE(outside->state.blnOutsideSupplier);
    EXPECT_FALSE(outside->txtProdCode->isReadOnly());
    // The item button is closed for an outside supplier alone; report 5 shows that a correction
    // with such a type opens it.
    EXPECT_FALSE(outside->cmdCode->isEnabled());

    const auto correction = open(2);
    EXPECT_TRUE(correction->state.blnCorrection);
    EXPECT_EQ(correction->windowTitle(), QStringLiteral("Receiving Stock Entry (CORRECTION ENTRY)"));
    EXPECT_TRUE(correction->txtRRNumber->isVisibleTo(correction.get()));
    EXPECT_EQ(correction->txtRRNumber->text(), QStringLiteral("RR-0001"));
    EXPECT_FALSE(correction->txtPONumber->isReadOnly());   // the type needs an order
    EXPECT_TRUE(correction->txtRemarks->isReadOnly());
    EXPECT_FALSE(correction->dpInvoice->isEnabled());

    const auto ep = open(3);
    EXPECT_TRUE(ep->EP());
    EXPECT_TRUE(ep->txtPurchaserCode->isVisibleTo(ep.get()));
    EXPECT_EQ(ep->txtPurchaserCode->text(), QStringLiteral("BUYER"));
    EXPECT_EQ(ep->txtPurchaserName->text(), QStringLiteral("Rosa Buyer"));

    const auto ordinary = open(4);
    EXPECT_FALSE(ordinary->state.blnCorrection);
    EXPECT_FALSE(ordinary->state.blnOutsideSupplier);

    const auto both = open(5);
    EXPECT_TRUE(both->state.blnCorrection);
    EXPECT_TRUE(both->state.blnOutsideSupplier);
    EXPECT_TRUE(both->cmdCode->isEnabled());
    // In report 2 the same box is writable, though that is a correction too. The difference is the
    // type: 1 needs an order, 4 does not.
    EXPECT_TRUE(both->txtPONumber->isReadOnly());
}

TEST_F(OpeningTest, AReportGoneOrPostedMeanwhileOpensNoWindow)
{
    report(8, {{"Status", "P"}});
    struct Case {
        qint64 record;
        const char* message;
    } cases[] = {{99, "This receiving report no longer exists."}, {8, "This receiving report was posted on another workstation."}};
    for (const Case& c : cases) {
        // Without clearing, the second round would find the first message in texts() too, and that
        // list must hold exactly one.
        ui.clear();
        // With false as the second argument the case calls load() itself, since it needs the
        // return value as well as the message.
        const auto w = open(c.record, false);
        EXPECT_FALSE(w->load());
        EXPECT_EQ(ui.texts(), QStringList{QString::fromLatin1(c.message)});
    }
}

TEST_F(OpeningTest, SiteZevShowsTheStoredDiscountAndFreightInTheTotal)
{
    site(QStringLiteral("ZEV"));
    report(9, {{"InvoiceDiscount", 20}, {"FreightCharge", 100}}, {{"101", 800, 1.25}});
    const auto w = open(9);
    EXPECT_EQ(w->txtInvoiceDiscount->text(), QStringLiteral("20"));
    EXPECT_EQ(w->txtFreightCharge->text(), QStringLiteral("100"));
    // 800 x 1.25 = 1000, less 20, plus 100 gives 1080. The discount is an amount: taken as a
    // percentage it would give 900.
    EXPECT_EQ(w->txtTotalCounter->text(), QStringLiteral("1080.00"));
}

TEST_F(OpeningTest, SupplierOfASavedReportStaysOpenAtKorvu)
{
    site(QStringLiteral("KORVU"));
    report(1, {});
    const auto w = open(1);
    EXPECT_TRUE(w->txtSupplierCode->isEnabled());
    // The counterpart of the saved report loaded above with no site set, where the supplier search
    // is closed.
    EXPECT_TRUE(w->cmdSearch->isEnabled());
    EXPECT_TRUE(w->txtNetCost->isEnabled());
}

TEST_F(OpeningTest, AReportWithoutLinesShowsOneEmptyLine)
{
    report(1, {});
    const auto w = open(1);
    // The row count cannot tell a report without lines from one with a single line, since both
    // give 2. TheresEntry() makes that distinction.
    EXPECT_EQ(w->grdDetails->Rows(), 2);
    EXPECT_EQ(w->txtTotalCounter->text(), QStringLiteral("0.00"));
    EXPECT_FALSE(w->TheresEntry());
}

} // namespace
