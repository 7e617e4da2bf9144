// The item-code entry of a delivery against an order and of a correction entry, driven as a clerk
// drives it with the program's line half: the order line a code finds in each mode and at each
// site, the line received, saved and posted through the posting engine, a correction of a posted
// delivery taken back the same way, and the sites' and switches' rules of UPDATE LIST and SAVE.
#include "receiving/ReceivingFixture.h"
#include "receiving/linehalf/ProgramLineHalf.h"
#include "receiving/posting/PostDocument.h"
#include "receiving/posting/frmRRHeader.h"
#include "server/procs/receiving/ReceivingPostProcs.h"
#include "records/HandOverLists.h"
#include "support/StockChecks.h"
#include "ui/FlexGrid.h"

#include <QPushButton>
#include <QTest>

namespace {

using namespace receivingtest;
using W = frmPurchaseRecording;

const QDateTime kCounted(QDate(2026, 1, 2), QTime(7, 0));

// Order PO-80 of S1 at the warehouse, delivered in part: 100 (10 ordered, 4 received, VAT
// inclusive), and two lines of 101 (20 with 2 free, and 5), nothing of them received yet.
class OrderLinesTest : public ReceivingTest {
protected:
    void SetUp() override
    {
        ReceivingTest::SetUp();
        receiving::installLineHalf(&receiving::programLineHalf());
        supplierLookupAnswers();   // the clerk picks S1
        const auto seed = seeding();
        // The stock, explained by a count.
        for (const db::Row& r : db().rows(QStringLiteral("SELECT LocationID, ItemID, OnHand FROM tbInvent")))
            insertRow(QStringLiteral("tbInvStockCard"), {{"LocationID", r.text(QStringLiteral("LocationID"))}, {"ItemID", r.text(QStringLiteral("ItemID"))}, {"TransDate", kCounted},
                                                         {"SummaryCode", "AD"}, {"RefNum", "COUNT"}, {"Quantity", r.number(QStringLiteral("OnHand"))},
                                                         {"Balance", r.number(QStringLiteral("OnHand"))}});
        insertRow(QStringLiteral("tbInvPOHeader"), {{"RecordNumber", 80}, {"PONumber", "PO-80"}, {"LocationID", "1"}, {"SupplierID", "S1"},
                                                    {"OrderDate", QDate(2026, 1, 10)}, {"OrderStatus", "B"}, {"isPosted", 1}, {"TermsID", 1}});
        const struct {
            int seq;
            const char* item;
            double ordered, received, free, cost;
            const char* vat;
            int packing;
        } lines[] = {{801, "100", 10, 4, 0, 12.5, "Y", 100}, {802, "101", 20, 0, 2, 1.25, "N", 10}, {803, "101", 5, 0, 0, 1.25, "N", 10}};
        for (const auto& l : lines)
            insertRow(QStringLiteral("tbInvPODetails"),
                      {{"SequenceNumber", l.seq}, {"RecordNumber", 80}, {"PONumber", "PO-80"}, {"ItemID", l.item}, {"Quantity", l.ordered},
                       {"QuantityRecv", l.received}, {"Free", l.free}, {"UnitCost", l.cost}, {"NetAmount", l.ordered * l.cost},
                       {"WithVAT", l.vat}, {"Packing", l.packing}, {"OrderStatus", l.received > 0 ? "B" : "U"}});
    }

    // The order picker answering with an order (cmdPO) or with a line of it (the item button).
    void pickerAnswers(const QVariantMap& choice)
    {
        ui.onModal(QStringLiteral("frmListPO"), [choice](QDialog* d) {
            for (auto it = choice.begin(); it != choice.end(); ++it) d->setProperty(it.key().toLatin1().constData(), it.value());
            return int(QDialog::Accepted);
        });
    }
    // A delivery of S1 against PO-80, the order taken through its picker.
    std::unique_ptr<W> againstTheOrder()
    {
        auto w = confirmedNew(1);
        pickerAnswers({{"Recordnumber", 80.0}, {"InvoiceNumber", "PO-80"}, {"AllItems", false}});
        w->cmdPO->click();
        EXPECT_TRUE(w->state.blnPO);
        return w;
    }
    // A new line whose item the clerk picks from the order's lines.
    void pickLine(W& w, const char* item, int sequence)
    {
        w.cmdAdd_Click();
        pickerAnswers({{"ItemID", QLatin1String(item)}, {"Recordnumber", 80.0}, {"SequenceNumber", double(sequence)}, {"RIVNumber", ""}});
        w.cmdCode->click();
    }
    double onHand(const char* item)
    {
        return value(QStringLiteral("SELECT OnHand FROM tbInvent WHERE LocationID = '1' AND ItemID = :i"), {{"i", QLatin1String(item)}}).toDouble();
    }
    // SAVE with an invoice number; the report saved.
    qint64 save(W& w, const QString& invoice)
    {
        w.txtDocNum->setText(invoice);
        w.cmdSave->click();
        EXPECT_TRUE(w.IsSaved) << ui.texts().join(QLatin1Char('|')).toStdString();
        return value(QStringLiteral("SELECT MAX(RecordNumber) FROM tbInvRRHeader")).toLongLong();
    }
};

TEST_F(OrderLinesTest, TheCodeTakesWhatItsOrderLineStillOwes)
{
    struct Case {
        const char* name;
        const char* site;
        bool addPending;   // ADD pending: the order chosen with the line, its number not typed
        const char* item;
        int sequence;
        double quantity, ordered, deal1, deal2, posted;
        bool vat;
    };
    const Case cases[] = {
        {"the line of the order loaded, less what came before", "", false, "100", 801, 6, 10, 6, 0, 4, true},
        {"free goods come with a line's first delivery", "", false, "101", 802, 22, 20, 20, 2, 0, false},
        {"the line picked, not the item's first line", "", false, "101", 803, 5, 5, 5, 0, 0, false},
        {"ADD pending: the order the line was chosen from", "", true, "100", 801, 6, 10, 6, 0, 4, true},
        {"one site looks the line up by its sequence", "WIXO", false, "101", 803, 5, 5, 5, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        site(QLatin1String(c.site));
        const auto w = c.addPending ? confirmedNew(1) : againstTheOrder();
        pickLine(*w, c.item, c.sequence);
        if (c.addPending) { EXPECT_FALSE(w->state.blnAdd); }
        EXPECT_EQ(w->txtProdCode->text(), QLatin1String(c.item));
        EXPECT_EQ(W::num(w->txtWithdraw->text()), c.quantity);
        EXPECT_EQ(W::num(w->lblQtyOrdered->text()), c.ordered);
        EXPECT_EQ(W::num(w->txtDeal1->text()), c.deal1);
        EXPECT_EQ(W::num(w->txtDeal2->text()), c.deal2);
        EXPECT_EQ(W::num(w->lblStockQty->text()), c.posted);
        EXPECT_EQ(W::num(w->lblQtyPending->text()), c.ordered - c.posted);
        EXPECT_EQ(W::num(w->txtBackOrder->text()), 0);   // all that is owed comes
        EXPECT_EQ(w->lblSequenceNumber->text(), QString::number(c.sequence));
        EXPECT_EQ(w->txtPO->text(), QStringLiteral("80"));
        EXPECT_EQ(W::num(w->txtUnitCost->text()), c.item == QLatin1String("100") ? 12.5 : 1.25);
        EXPECT_EQ(w->chkVatInclusive->isChecked(), c.vat);
        EXPECT_EQ(w->txtVAT->text(), c.vat ? QStringLiteral("12") : QStringLiteral("0"));
        EXPECT_TRUE(w->chkRegular->isChecked());
    }
}

TEST_F(OrderLinesTest, ALineReceivedMeanwhileIsNotOfferedAgain)
{
    const auto w = againstTheOrder();
    w->cmdAdd_Click();
    // Another workstation posts the rest of the line while the picker is open.
    ui.onModal(QStringLiteral("frmListPO"), [this](QDialog* d) {
        exec(QStringLiteral("UPDATE tbInvPODetails SET QuantityRecv = 10, OrderStatus = 'P' WHERE SequenceNumber = 801"));
        d->setProperty("ItemID", QStringLiteral("100"));
        d->setProperty("Recordnumber", 80.0);
        d->setProperty("SequenceNumber", 801.0);
        return int(QDialog::Accepted);
    });
    w->cmdCode->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Purchase recording is not yet complete. RR might have Back order. Please finish transaction first."));
    EXPECT_EQ(ui.last().icon, ui::Icon::Information);
    EXPECT_TRUE(w->txtWithdraw->text().isEmpty());
}

TEST_F(OrderLinesTest, ThePickedLineIsReceivedAgainstItsOrderLine)
{
    const auto w = againstTheOrder();
    pickLine(*w, "100", 801);
    w->cmdOK->click();
    EXPECT_EQ(w->grdDetails->TextMatrix(1, W::ColPOSequence), QStringLiteral("801"));
    EXPECT_EQ(W::num(w->grdDetails->TextMatrix(1, W::ColQty)), 6);
    // VAT-inclusive on the order: 6 x 12.50 and no VAT on top.
    EXPECT_EQ(W::num(w->grdDetails->TextMatrix(1, W::ColTotalCost)), 75);
    const qint64 record = save(*w, QStringLiteral("INV-80"));
    EXPECT_EQ(value(QStringLiteral("SELECT OrderStatus FROM tbInvPODetails WHERE SequenceNumber = 801")).toString().trimmed(), QStringLiteral("X"));

    receiving::PostDocument(db(), record, QStringLiteral("PU"));
    // Packs of 100 are received in pieces where the profile does not convert.
    EXPECT_EQ(onHand("100"), 40 + 6 * 100);
    EXPECT_EQ(value(QStringLiteral("SELECT QuantityRecv FROM tbInvPODetails WHERE SequenceNumber = 801")).toDouble(), 10);
    EXPECT_EQ(value(QStringLiteral("SELECT OrderStatus FROM tbInvPODetails WHERE SequenceNumber = 801")).toString().trimmed(), QStringLiteral("P"));
    testsupport::expectStockConsistent(db());
}

// A line of the order without a fixed discount of its own stores its order line's, as the order
// holds it: the register's posting then finds nothing to name or repair on the line.
TEST_F(OrderLinesTest, ALineWithoutAFixedDiscountStoresTheOrdersAsItStands)
{
    exec(QStringLiteral("UPDATE tbInvPODetails SET AddDiscount = 12.5 WHERE SequenceNumber = 801"));
    const auto w = againstTheOrder();
    pickLine(*w, "100", 801);
    w->txtAddDiscount->setText(QStringLiteral("0"));
    bool cancel = false;
    w->txtAddDiscount_Validate(cancel);
    ASSERT_FALSE(cancel);
    w->cmdOK->click();
    ASSERT_EQ(w->grdDetails->TextMatrix(1, W::ColCode), QStringLiteral("100"));
    const qint64 record = save(*w, QStringLiteral("INV-81"));
    EXPECT_EQ(value(QStringLiteral("SELECT AddDiscount FROM tbInvRRDetails WHERE RecordNumber = :r"), {{"r", record}}).toDouble(), 12.5);
    EXPECT_FALSE(sp_Inv_RRHasWrongAddDiscount(db(), record));

    receiving::PostDocument(db(), record, QStringLiteral("PU"));
    EXPECT_EQ(onHand("100"), 40 + 6 * 100);
    testsupport::expectStockConsistent(db());
}

// An item on two lines of the order: the line received stores its own order line's fixed
// discount, not the item's first line's.
TEST_F(OrderLinesTest, ALineOfAnItemOrderedTwiceTakesItsOwnOrderLinesFixedDiscount)
{
    exec(QStringLiteral("UPDATE tbInvPODetails SET AddDiscount = 1 WHERE SequenceNumber = 802"));
    exec(QStringLiteral("UPDATE tbInvPODetails SET AddDiscount = 2.5 WHERE SequenceNumber = 803"));
    const auto w = againstTheOrder();
    pickLine(*w, "101", 803);
    EXPECT_EQ(w->lblSequenceNumber->text(), QStringLiteral("803"));
    w->cmdOK->click();
    ASSERT_EQ(w->grdDetails->TextMatrix(1, W::ColPOSequence), QStringLiteral("803"));
    const qint64 record = save(*w, QStringLiteral("INV-82"));
    EXPECT_EQ(value(QStringLiteral("SELECT AddDiscount FROM tbInvRRDetails WHERE RecordNumber = :r"), {{"r", record}}).toDouble(), 2.5);
    EXPECT_FALSE(sp_Inv_RRHasWrongAddDiscount(db(), record));

    const double before = onHand("101");
    receiving::PostDocument(db(), record, QStringLiteral("PU"));
    EXPECT_EQ(onHand("101"), before + 5 * 10);   // packs of 10 in pieces
    testsupport::expectStockConsistent(db());
}

// An item on two lines of the order, one with its VAT in the cost and one without: the line
// received and retyped is costed by its own order line's, whichever of the two it is.
TEST_F(OrderLinesTest, ALineOfAnItemOrderedTwiceIsCostedByItsOwnOrderLinesVat)
{
    struct Case {
        int picked;
        const char* withVat802;
        const char* withVat803;
    };
    const Case cases[] = {{802, "Y", "N"}, {803, "N", "Y"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picked);
        exec(QStringLiteral("UPDATE tbInvPODetails SET WithVAT = :v WHERE SequenceNumber = 802"), {{"v", QLatin1String(c.withVat802)}});
        exec(QStringLiteral("UPDATE tbInvPODetails SET WithVAT = :v WHERE SequenceNumber = 803"), {{"v", QLatin1String(c.withVat803)}});
        const auto w = againstTheOrder();
        pickLine(*w, "101", c.picked);
        ASSERT_TRUE(w->chkVatInclusive->isChecked());
        // Two received, no deal: 2 x 1.25 with the VAT already in the order line's cost.
        w->txtDeal1->clear();
        w->txtDeal2->clear();
        w->txtWithdraw->setText(QStringLiteral("2"));
        bool cancel = false;
        w->txtWithdraw_Validate(cancel);
        EXPECT_EQ(W::num(W::figureText(w->txtTotalCost)), 2.5);
    }
}

// Site TRUK refuses a second delivery beyond what the line still owes; other sites take it.
TEST_F(OrderLinesTest, OneSiteRefusesMoreThanTheBackOrder)
{
    struct Case {
        const char* site;
        const char* quantity;
        bool refused;
    };
    const Case cases[] = {{"TRUK", "7", true}, {"TRUK", "6", false}, {"", "7", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.site) + " " + c.quantity);
        site(QLatin1String(c.site));
        const auto w = againstTheOrder();
        pickLine(*w, "100", 801);
        w->txtWithdraw->setText(QLatin1String(c.quantity));
        ui.clear();
        w->cmdOK_Click();
        if (c.refused) {
            EXPECT_EQ(ui.last().text, QStringLiteral("Quantity exceeds Back Order!"));
            EXPECT_EQ(ui.last().icon, ui::Icon::Exclamation);
            EXPECT_EQ(w->txtWithdraw->text(), QStringLiteral("0"));
            EXPECT_TRUE(w->grdDetails->TextMatrix(1, W::ColCode).isEmpty());
        } else {
            EXPECT_EQ(W::num(w->grdDetails->TextMatrix(1, W::ColQty)), W::num(QLatin1String(c.quantity)));
        }
    }
}

// ---------------------------------------------------------------- a correction entry

// A posted delivery RR-0005 (invoice INV-77) of 4 packs of 100 against PO-80, in stock.
class CorrectionLinesTest : public OrderLinesTest {
protected:
    void SetUp() override
    {
        OrderLinesTest::SetUp();
        posted(5, "RR-0005", "INV-77", "PO-80", "100", 4, "PO-80");
    }
    void posted(qint64 record, const char* rr, const char* invoice, const char* headerPO, const char* item, double quantity,
                const char* linePO)
    {
        report(record, {{"Status", "P"}, {"RRNumber", rr}, {"TransNum", invoice}, {"PU_ID", 1}, {"PONumber", headerPO}, {"PORecordNumber", 80}},
               {{QLatin1String(item), quantity, 12.5,
                 {{"Packing", 100}, {"LotNumber", "L1"}, {"ExpirationDate", QDate(2027, 1, 31)}, {"PONumber", linePO}, {"POSequenceNumber", 801},
                  {"PORecordNumber", 80}, {"QtyOrdered", 10}}}});
    }
    // A correction started on the invoice, its line taken from the invoice picker.
    std::unique_ptr<W> correcting(const char* invoice, qint64 record, const char* po, const char* item, const char* rr)
    {
        auto w = confirmedNew(1);
        ui.onModal(QStringLiteral("frmInvoiceList"), [=](QDialog* d) {
            d->setProperty("InvoiceNum", QLatin1String(invoice));
            d->setProperty("Recordnumber", double(record));
            d->setProperty("PONumber", QLatin1String(po));
            return int(QDialog::Accepted);
        });
        w->cmdInvoice->click();
        EXPECT_TRUE(w->state.blnCorrection);
        ui.onModal(QStringLiteral("frmInvoiceList"), [=](QDialog* d) {
            d->setProperty("ItemID", QLatin1String(item));
            d->setProperty("RRNumber", QLatin1String(rr));
            d->setProperty("LotNumber", QStringLiteral("L1"));
            d->setProperty("ExpirationDate", QStringLiteral("01/31/2027"));
            d->setProperty("Packing", 100);
            return int(QDialog::Accepted);
        });
        w->cmdCode->click();
        return w;
    }
};

TEST_F(CorrectionLinesTest, ACorrectionTakesBackPartOfADeliveryThroughThePosting)
{
    {
        // The posted delivery's 400 pieces stand in the stock and its card.
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvent SET OnHand = 440 WHERE LocationID = '1' AND ItemID = '100'"));
        insertRow(QStringLiteral("tbInvStockCard"), {{"LocationID", "1"}, {"ItemID", "100"}, {"TransDate", kCounted.addDays(1)}, {"SummaryCode", "PU"},
                                                     {"RefNum", "INV-77"}, {"Quantity", 400}, {"Balance", 440}, {"RRecordNumber", 5}});
        db().exec(QStringLiteral("UPDATE tbInvPODetails SET QuantityRecv = 8 WHERE SequenceNumber = 801"));
    }
    const auto w = correcting("INV-77", 5, "PO-80", "100", "RR-0005");
    EXPECT_EQ(w->txtRRNumber->text(), QStringLiteral("RR-0005"));
    EXPECT_EQ(W::num(w->txtWithdraw->text()), 4);   // what that delivery brought
    EXPECT_EQ(W::num(w->txtDeal1->text()), 4);
    EXPECT_EQ(W::num(w->lblStockQty->text()), 4);
    EXPECT_EQ(W::num(w->txtUnitCost->text()), 12.5);
    EXPECT_EQ(w->lblSequenceNumber->text(), QStringLiteral("801"));

    w->txtWithdraw->setFocus();
    w->txtWithdraw->selectAll();
    QTest::keyClicks(w->txtWithdraw, QStringLiteral("1"));
    w->cmdOK_Click();
    ASSERT_EQ(W::num(w->grdDetails->TextMatrix(1, W::ColQty)), 1) << ui.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(w->grdDetails->TextMatrix(1, W::ColBackOrder), QStringLiteral("0"));
    const QDateTime shown = w->txtTransDate->dateTime();
    const qint64 record = save(*w, w->txtDocNum->text());
    const auto stored = db().row(QStringLiteral("SELECT H.CorrectionEntry, H.RRNumber, H.TransDate, D.Quantity FROM tbInvRRHeader H "
                                                "JOIN tbInvRRDetails D ON D.RecordNumber = H.RecordNumber WHERE H.RecordNumber = :r"),
                                 {{QStringLiteral("r"), record}});
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->integer(QStringLiteral("CorrectionEntry")), 1);
    EXPECT_EQ(stored->text(QStringLiteral("RRNumber")), QStringLiteral("RR-0005"));
    EXPECT_EQ(stored->number(QStringLiteral("Quantity")), -1);
    // Switch 61 off: the correction is dated by the server's clock at its save, not by the date
    // shown (one second after the delivery's).
    const QDateTime dated = stored->dateTime(QStringLiteral("TransDate"));
    EXPECT_NE(dated, shown);
    EXPECT_LT(std::abs(dated.secsTo(QDateTime::currentDateTime())), 24 * 3600) << dated.toString(Qt::ISODate).toStdString();

    const receiving::PostResult result = receiving::PostDocument(db(), record, QStringLiteral("PU"));
    EXPECT_TRUE(result.CorrectionEntry);
    EXPECT_EQ(onHand("100"), 340);   // one pack of 100 back
    EXPECT_EQ(value(QStringLiteral("SELECT QuantityRecv FROM tbInvPODetails WHERE SequenceNumber = 801")).toDouble(), 7);
    testsupport::expectStockConsistent(db());

    // One correction a delivery: the next one is refused at its first item.
    ui.clear();
    const auto again = correcting("INV-77", 5, "PO-80", "100", "RR-0005");
    EXPECT_EQ(ui.texts().count(QStringLiteral("Item was already corrected.")), 1);
    EXPECT_EQ(ui.messages().first().icon, ui::Icon::None);
    EXPECT_EQ(W::num(again->txtWithdraw->text()), 0);
    EXPECT_TRUE(again->txtLotNumber->text().isEmpty());
}

// A correction saved holds its order line pending like any delivery; deleted from the register,
// it gives the line back, and the order's next delivery takes it.
TEST_F(CorrectionLinesTest, ACorrectionDeletedFromTheRegisterGivesItsOrderLineBack)
{
    {
        const auto w = correcting("INV-77", 5, "PO-80", "100", "RR-0005");
        w->txtWithdraw->setText(QStringLiteral("1"));
        w->cmdOK_Click();
        ASSERT_EQ(W::num(w->grdDetails->TextMatrix(1, W::ColQty)), 1) << ui.texts().join(QLatin1Char('|')).toStdString();
        save(*w, w->txtDocNum->text());
    }
    EXPECT_EQ(value(QStringLiteral("SELECT OrderStatus FROM tbInvPODetails WHERE SequenceNumber = 801")).toString().trimmed(), QStringLiteral("X"));

    frmRRHeader reg;
    reg.setProperty("SummaryCode", QStringLiteral("PU"));
    ASSERT_TRUE(reg.load());
    reg.show();
    ASSERT_EQ(reg.grdRRList->TextMatrix(1, frmRRHeader::colDocNum), QStringLiteral("INV-77"));
    reg.grdRRList->setCurrentIndex(reg.grdRRList->gridModel()->index(0, frmRRHeader::colLocation));
    ui.answer(ui::Answer::Yes);   // delete it
    reg.cmdOptions[4]->click();
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM tbInvRRHeader WHERE CorrectionEntry = 1")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT OrderStatus FROM tbInvPODetails WHERE SequenceNumber = 801")).toString().trimmed(), QStringLiteral("B"));

    // The rest of the line is delivered and posted.
    const auto next = againstTheOrder();
    ui.clear();
    pickLine(*next, "100", 801);
    EXPECT_EQ(W::num(next->txtWithdraw->text()), 6) << ui.texts().join(QLatin1Char('|')).toStdString();
    next->cmdOK->click();
    const qint64 record = save(*next, QStringLiteral("INV-78"));
    receiving::PostDocument(db(), record, QStringLiteral("PU"));
    EXPECT_EQ(value(QStringLiteral("SELECT OrderStatus FROM tbInvPODetails WHERE SequenceNumber = 801")).toString().trimmed(), QStringLiteral("P"));
    testsupport::expectStockConsistent(db());
}

TEST_F(CorrectionLinesTest, TheCorrectionBeingEditedIsNotAnotherOne)
{
    const auto w = correcting("INV-77", 5, "PO-80", "100", "RR-0005");
    w->cmdOK_Click();
    const qint64 record = save(*w, w->txtDocNum->text());
    const auto edited = open(record);
    ASSERT_TRUE(edited);
    ASSERT_TRUE(edited->state.blnCorrection);
    // Its line taken again from the invoice in a new line: the correction itself does not count.
    edited->cmdAdd_Click();
    ui.onModal(QStringLiteral("frmInvoiceList"), [](QDialog* d) {
        d->setProperty("ItemID", QStringLiteral("100"));
        d->setProperty("RRNumber", QStringLiteral("RR-0005"));
        d->setProperty("ExpirationDate", QStringLiteral("01/31/2027"));
        return int(QDialog::Accepted);
    });
    ui.clear();
    edited->cmdCode->click();
    EXPECT_FALSE(ui.texts().contains(QStringLiteral("Item was already corrected.")));
    EXPECT_EQ(W::num(edited->txtWithdraw->text()), 4);
}

// Which delivery a correction's line comes from: by its RR number and order, with switch 218 also
// by its invoice; at site GOVRT, a report whose header names other orders than its lines, by the
// invoice and the line's order.
TEST_F(CorrectionLinesTest, TheDeliveryOfTheLineByTheSwitchAndTheSite)
{
    posted(6, "RR-9", "INV-A", "PO-80", "101", 3, "PO-80");
    posted(7, "RR-9", "INV-B", "PO-80", "101", 7, "PO-80");
    posted(8, "RR-10", "INV-M", "MULTIPLE 4", "102", 2, "PO-80");
    struct Case {
        const char* name;
        const char* site;
        int switch218;
        const char* invoice;
        qint64 record;
        const char* item;
        const char* rr;
        double quantity;   // 0: not found
        const char* poNumber;
    };
    const Case cases[] = {
        {"the first delivery of the number", "", 0, "INV-B", 7, "101", "RR-9", 3, "PO-80"},
        {"switch 218: the delivery of the invoice", "", 1, "INV-B", 7, "101", "RR-9", 7, "PO-80"},
        {"a report naming other orders: not found", "", 0, "INV-M", 8, "102", "RR-10", 0, "PO-80"},
        {"GOVRT finds it by the invoice and the line's order", "GOVRT", 0, "INV-M", 8, "102", "RR-10", 2, "MULTIPLE 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        site(QLatin1String(c.site));
        seedSwitch(QStringLiteral("218"), c.switch218);
        // The invoice picker hands the order of the report's lines.
        const auto w = correcting(c.invoice, c.record, "PO-80", c.item, c.rr);
        if (c.quantity == 0) {
            EXPECT_EQ(ui.last().text,
                      QStringLiteral("Purchase recording is not yet complete. RR might have Back order. Please finish transaction first."));
            EXPECT_TRUE(w->txtWithdraw->text().isEmpty());
        } else {
            EXPECT_EQ(W::num(w->txtWithdraw->text()), c.quantity);
        }
        EXPECT_EQ(w->txtPONumber->text(), QLatin1String(c.poNumber));
    }
}

// ---------------------------------------------------------------- SAVE

// Switch 216: a line with VAT whose list cost is below its net cost stores the list cost with
// the VAT; at site GOVRT each line stored is checked to be carried at the location.
TEST_F(OrderLinesTest, TheSaveAddsVatToAListCostBelowTheNetAndOneSiteChecksTheLines)
{
    struct Case {
        const char* name;
        const char* site;
        int switch216;
        bool vatInclusive;
        bool dropped;   // the item's stock row made inactive before the save
        double listCost;   // 0: nothing saved
    };
    // Net and list cost per purchase unit, as a converting profile keeps them.
    modInventory::IsCanConvert = true;
    const Case cases[] = {
        {"switch off", "", 0, true, false, 1.25},
        {"switch on, VAT inclusive: 1.25 x 1.12", "", 1, true, false, 1.4},
        {"switch on, no VAT", "", 1, false, false, 1.25},
        {"GOVRT, the item no longer carried", "GOVRT", 0, false, true, 0},
        {"elsewhere the posting refuses it later", "", 0, false, true, 1.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        site(QLatin1String(c.site));
        seedSwitch(QStringLiteral("216"), c.switch216);
        exec(QStringLiteral("DELETE FROM tbInvRRDetails"));
        exec(QStringLiteral("DELETE FROM tbInvRRHeader"));
        exec(QStringLiteral("UPDATE tbInvent SET ItemStatus = 0"));
        // A delivery of an outside supplier: the code typed.
        const auto w = confirmedNew(4);
        w->cmdAdd_Click();
        w->txtProdCode->setText(QStringLiteral("101"));
        bool cancel = false;
        w->txtProdCode_Validate(cancel);
        w->txtWithdraw->setText(QStringLiteral("2"));
        w->txtVAT->setText(c.vatInclusive ? QStringLiteral("12") : QStringLiteral("0"));
        w->chkVatInclusive->setChecked(c.vatInclusive);
        receiving::programLineHalf().ComputeNetAmount(*w);
        w->cmdOK_Click();
        ASSERT_EQ(w->grdDetails->TextMatrix(1, W::ColCode), QStringLiteral("101"));
        if (c.dropped) exec(QStringLiteral("UPDATE tbInvent SET ItemStatus = 1 WHERE ItemID = '101' AND LocationID = '1'"));
        w->txtDocNum->setText(QStringLiteral("INV-216"));
        ui.clear();
        w->cmdSave->click();
        if (c.listCost == 0) {
            EXPECT_EQ(ui.last().text, QStringLiteral("Item 101 is not carried at MAIN WAREHOUSE."));
            EXPECT_FALSE(w->IsSaved);
            EXPECT_EQ(count(QStringLiteral("tbInvRRHeader")), 0);
            continue;
        }
        ASSERT_TRUE(w->IsSaved) << ui.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT ListCost FROM tbInvRRDetails")).toDouble(), c.listCost);
    }
}

// ---------------------------------------------------------------- header boxes

TEST_F(OrderLinesTest, EnterOnATypedCodeLooksThePersonUp)
{
    seedUser(QStringLiteral("EMP01"), QStringLiteral("pw"), QStringLiteral("4"), QStringLiteral("Juan"), QStringLiteral("Cruz"));
    const auto w = confirmedNew(2);   // an emergency purchase shows its purchaser
    w->txtReq->setEnabled(true);
    typeInto(w->txtReq, QStringLiteral("EMP01"));
    QTest::keyClick(w->txtReq, Qt::Key_Return);
    EXPECT_EQ(w->lblReq->text(), QStringLiteral("Juan Cruz"));

    // The user picker lists every employee ("All" ticked); the clerk takes the one found.
    ui.onModal(QStringLiteral("frmDispenser"), [](QDialog* d) {
        auto* list = d->findChild<ui::FlexGrid*>(QStringLiteral("flexMSHList"));
        EXPECT_EQ(list->TextMatrix(1, 0), QStringLiteral("EMP01"));
        d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        return d->result();
    });
    ASSERT_TRUE(w->txtPurchaserCode->isVisibleTo(w.get()));
    w->chkAll->setChecked(true);
    typeInto(w->txtPurchaserCode, QStringLiteral("EMP"));
    QTest::keyClick(w->txtPurchaserCode, Qt::Key_Return);
    EXPECT_EQ(w->txtPurchaserCode->text(), QStringLiteral("EMP01"));
    EXPECT_EQ(w->txtPurchaserName->text(), QStringLiteral("Juan Cruz"));
    // An empty box: Enter only moves on.
    w->txtPurchaserCode->clear();
    w->txtPurchaserName->clear();
    QTest::keyClick(w->txtPurchaserCode, Qt::Key_Return);
    EXPECT_TRUE(w->txtPurchaserName->text().isEmpty());
}

// Site Q7TX, transaction type 6: the requisition's lines go straight into the grid.
TEST_F(OrderLinesTest, OneSitePicksRequisitionLinesIntoTheGrid)
{
    site(QStringLiteral("Q7TX"));
    {
        const auto seed = seeding();
        insertRow(QStringLiteral("tbinvPUType"), {{"PU_ID", 6}, {"PU_Name", "REQUISITION"}, {"Active", 1}, {"NeedsPO", 0}, {"isEP", 0}, {"IsAuto", 1}});
    }
    const auto w = confirmedNew(6);
    ASSERT_TRUE(w->cmdRIV->isVisibleTo(w.get()));
    w->txtRIV->setText(QStringLiteral("RIV-3"));
    ui.onModal(QStringLiteral("frmListRIV"), [](QDialog* d) {
        clsForOrderCollection chosen;
        chosen.Add(QStringLiteral("PARACETAMOL 500MG TABLET"), QString(), QString(), QStringLiteral("101"), QDateTime(), QDateTime(), 10, 0, 0, 0, 0,
                   0, 30, 0, 4, QString(), 0, QString(), QString(), 1.25);
        chosen.Add(QStringLiteral("PARACETAMOL 500MG TABLET"), QString(), QString(), QStringLiteral("101"), QDateTime(), QDateTime(), 10, 0, 0, 0, 0,
                   0, 0.5, 0, 4, QString(), 0, QString(), QStringLiteral("B"), 1.25);
        modInventory::gcolForOrder = chosen;
        d->setProperty("TheresEntry", true);
        return int(QDialog::Accepted);
    });
    bool cancel = false;
    w->txtProdCode_Validate(cancel);   // whatever was typed: the requisition picker opens
    ASSERT_EQ(w->grdDetails->Rows(), 2);
    EXPECT_EQ(w->grdDetails->TextMatrix(1, W::ColCode), QStringLiteral("101"));
    // Added by the first line, updated by the second: its quantity in two decimals.
    EXPECT_EQ(w->grdDetails->TextMatrix(1, W::ColQty), QStringLiteral(".50"));
    EXPECT_EQ(W::num(w->grdDetails->TextMatrix(1, W::ColQtyOrdered)), 30);
    EXPECT_EQ(W::num(w->grdDetails->TextMatrix(1, W::ColTotalCost)), 0.625);
    EXPECT_EQ(w->grdDetails->TextMatrix(1, W::ColRIVNumber), QStringLiteral("RIV-3"));
    EXPECT_EQ(w->grdDetails->TextMatrix(1, W::ColRegular), QStringLiteral("*"));
}

} // namespace
