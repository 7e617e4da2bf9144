// Receiving the rest of a back-ordered order as a clerk does, with the real order pickers: the
// lines pulled propose what is still owed and every figure of a line agrees, UPDATE LIST on a line
// untouched changes nothing, the order gives its invoice number, a line shown in the boxes is
// pending, an empty picker opens all the same and the supplier locks once found; the price
// reminder.
#include "purchasing/frmListMultiPO.h"
#include "purchasing/frmListPO.h"
#include "receiving/ReceivingFixture.h"
#include "receiving/linehalf/ProgramLineHalf.h"
#include "receiving/posting/PostDocument.h"
#include "support/StockChecks.h"

#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>

namespace {

using namespace receivingtest;
using W = frmPurchaseRecording;

// Order PO-3 of S1 at the warehouse, delivered in part: ordered 10, 5, 4, 2, 6, 10 of packs,
// received 5, 2, 2, 1, 3, 5, so 5, 3, 2, 1, 3, 5 still owed; the first line's 2 free packs came
// with its first delivery. The profile converts: stock, costs and prices per pack.
class BackOrderTest : public ReceivingTest {
protected:
    struct OrderLine {
        const char* item;
        double ordered, received, cost, free = 0;
    };
    const QList<OrderLine> lines{{"100", 10, 5, 2077, 2}, {"101", 5, 2, 12.5}, {"102", 4, 2, 3}, {"0045", 2, 1, 546}, {"100", 6, 3, 2077},
                                 {"101", 10, 5, 12.5}};

    void SetUp() override
    {
        ReceivingTest::SetUp();
        seedUser(QStringLiteral("ADMIN"), QStringLiteral("pw"), QStringLiteral("4"), QStringLiteral("Ana"), QStringLiteral("Reyes"));
        receiving::installLineHalf(&receiving::programLineHalf());
        IsCanConvert = true;
        IsAllowMultiPO = true;
        supplierLookupAnswers();
        order(3, "PO-3", "");
    }
    void order(qint64 record, const char* number, const char* invoice)
    {
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvPOHeader"), {{"RecordNumber", record}, {"PONumber", number}, {"LocationID", "1"}, {"SupplierID", "S1"},
                                                    {"OrderDate", QDate(2026, 1, 10)}, {"OrderStatus", "B"}, {"isPosted", 1}, {"TermsID", 1},
                                                    {"InvoiceNumber", invoice}, {"TotalCost", 0}, {"Requisitioner", "ADMIN"}});
        int seq = int(record) * 100;
        for (const OrderLine& l : lines)
            insertRow(QStringLiteral("tbInvPODetails"),
                      {{"SequenceNumber", ++seq}, {"RecordNumber", record}, {"PONumber", number}, {"ItemID", l.item}, {"Quantity", l.ordered},
                       {"QuantityRecv", l.received}, {"Free", l.free}, {"UnitCost", l.cost}, {"NetAmount", l.ordered * l.cost}, {"WithVAT", "N"},
                       {"Packing", 1}, {"OrderStatus", "B"}});
    }
    // The multiple-PO picker as the clerk uses it: the first order listed, Select P.O.
    void selectFirstOrder()
    {
        ui.onModal(QStringLiteral("frmListMultiPO"), [](QDialog* d) {
            auto* picker = static_cast<frmListMultiPO*>(d);
            picker->cmdOK->click();
            return d->result();
        });
    }
    std::unique_ptr<W> multiple(const QString& supplier = QStringLiteral("S1"))
    {
        auto w = confirmedNew(1, supplier);
        supplierLookupAnswers(supplier);
        bool cancel = false;
        w->txtSupplierCode_Validate(cancel);
        w->chkMultiple->click();
        return w;
    }
    static double cell(const W& w, int row, int col) { return W::num(w.grdDetails->TextMatrix(row, col)); }
    // Item 100 priced at the location (mark-ups 25 and 30, prices 26 and 27) and the first order's
    // first line shown in the boxes of a multiple-PO report, nothing said yet.
    std::unique_ptr<W> pricedLineShown()
    {
        exec(QStringLiteral("UPDATE tbInvent SET Markup_Out = 25, Markup_In = 30, SellingPriceOut = 26, SellingPriceIn = 27 WHERE ItemID = '100'"));
        auto w = multiple();
        selectFirstOrder();
        w->cmdSearchPO->click();
        showRow(*w, 1);
        ui.clear();
        return w;
    }
};

TEST_F(BackOrderTest, PulledLinesProposeWhatIsStillOwedAndEveryFigureAgrees)
{
    struct Path {
        const char* name;
        bool multiple;
    };
    for (const Path& path : {Path{"Add PO, Select P.O.", true}, Path{"the order's ... with all items", false}}) {
        SCOPED_TRACE(path.name);
        std::unique_ptr<W> w;
        if (path.multiple) {
            w = multiple();
            selectFirstOrder();
            w->cmdSearchPO->click();
        } else {
            w = confirmedNew(1);
            ui.onModal(QStringLiteral("frmListPO"), [](QDialog* d) {
                auto* picker = static_cast<frmListPO*>(d);
                picker->chkAll->click();
                picker->cmdOK->click();
                return d->result();
            });
            w->cmdPO->click();
        }
        ASSERT_EQ(w->grdDetails->Rows(), lines.size() + 1);
        // The order's requisitioner: the whole code, read from its start, and the name beside it.
        EXPECT_EQ(w->txtReq->text(), QStringLiteral("ADMIN"));
        EXPECT_EQ(w->txtReq->cursorPosition(), 0);
        EXPECT_GE(w->txtReq->width(), w->txtReq->fontMetrics().horizontalAdvance(QStringLiteral("ADMIN")) + 8);
        EXPECT_EQ(w->lblReq->text(), QStringLiteral("Ana Reyes"));
        double total = 0;
        for (int row = 1; row <= lines.size(); ++row) {
            const OrderLine& l = lines[row - 1];
            const double owed = l.ordered - l.received;
            EXPECT_EQ(cell(*w, row, W::ColQty), owed) << row;
            EXPECT_EQ(cell(*w, row, W::ColQtyOrdered), l.ordered) << row;
            EXPECT_EQ(cell(*w, row, W::ColBackOrder), 0) << row;
            EXPECT_EQ(cell(*w, row, W::ColDeal2), 0) << row;   // free goods came with the first delivery
            EXPECT_EQ(cell(*w, row, W::ColTotalCost), owed * l.cost) << row;
            total += owed * l.cost;
        }
        EXPECT_EQ(W::num(w->txtTotalCounter->text()), total);

        // The first line in the boxes: what it owes, what was ordered and what came before.
        showRow(*w, 1);
        EXPECT_EQ(W::num(w->txtWithdraw->text()), 5);
        EXPECT_EQ(W::num(w->lblQtyOrdered->text()), 10);
        EXPECT_EQ(W::num(w->lblStockQty->text()), 5);
        EXPECT_EQ(W::num(w->lblQtyPending->text()), 5);
        EXPECT_EQ(W::num(w->txtTotalCost->text()), 5 * 2077);

        // UPDATE LIST on the line untouched: none of its figures, nor the total, changes.
        QStringList before;
        for (int col : {W::ColQty, W::ColListCost, W::ColTotalCost, W::ColNetCost, W::ColQtyOrdered, W::ColBackOrder, W::ColDeal1, W::ColDeal2})
            before << QString::number(cell(*w, 1, col));
        w->cmdOK_Click();
        QStringList after;
        for (int col : {W::ColQty, W::ColListCost, W::ColTotalCost, W::ColNetCost, W::ColQtyOrdered, W::ColBackOrder, W::ColDeal1, W::ColDeal2})
            after << QString::number(cell(*w, 1, col));
        EXPECT_EQ(after, before);
        EXPECT_EQ(W::num(w->txtTotalCounter->text()), total);

        // Nothing was typed: SAVE finds no pending entry and stores what is owed.
        w->txtDocNum->setText(QStringLiteral("SI-9"));
        ui.clear();
        w->cmdSave->click();
        ASSERT_TRUE(w->IsSaved) << ui.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(value(QStringLiteral("SELECT SUM(Quantity) FROM tbInvRRDetails WHERE RecordNumber = (SELECT MAX(RecordNumber) FROM tbInvRRHeader)"))
                      .toDouble(),
                  19);
        exec(QStringLiteral("DELETE FROM tbInvRRDetails"));
        exec(QStringLiteral("DELETE FROM tbInvRRHeader"));
        exec(QStringLiteral("UPDATE tbInvPODetails SET OrderStatus = 'B'"));
    }
}

// A line shown in the boxes is pending, changed or not: SAVE (with a quantity other than 0) and
// "Add PO " (with an item code) ask for UPDATE LIST first; once it has put the line into the grid
// the boxes show the next empty line and both go on.
TEST_F(BackOrderTest, ALineShownInTheBoxesIsPendingChangedOrNot)
{
    const QString pending = QStringLiteral("You have a pending entry. Please click UPDATE LIST button first to add the item in the list.");
    const auto w = multiple();
    selectFirstOrder();
    w->cmdSearchPO->click();
    // No invoice number yet: a SAVE that passes the pending check stops at it.
    struct Case {
        const char* code;
        const char* quantity;
        bool isPending;
    };
    for (const Case& c : {Case{"101", "3", true}, Case{"101", "0", false}, Case{"101", "", false}, Case{"", "3", false}}) {
        SCOPED_TRACE(std::string(c.code) + "/" + c.quantity);
        showRow(*w, 2);
        w->txtProdCode->setText(QLatin1String(c.code));
        w->txtWithdraw->setText(QLatin1String(c.quantity));
        ui.clear();
        w->cmdSave->click();
        EXPECT_EQ(ui.last().text, c.isPending ? pending : QStringLiteral("Invalid document number..."));
    }
    // The line shown as it stands in the grid, nothing typed: SAVE and "Add PO " ask first.
    w->txtDocNum->setText(QStringLiteral("SI-9"));
    showRow(*w, 2);
    ui.clear();
    w->cmdSave->click();
    EXPECT_EQ(ui.last().text, pending);
    EXPECT_FALSE(w->IsSaved);
    w->cmdSearchPO->click();
    EXPECT_EQ(ui.last().text, pending);
    EXPECT_EQ(ui.modalsShown().count(QStringLiteral("frmListMultiPO")), 1);
    // UPDATE LIST puts it into the grid: the boxes show the empty line after the last.
    w->cmdOK_Click();
    EXPECT_TRUE(w->txtProdCode->text().isEmpty());
    ui.clear();
    w->cmdSave->click();
    EXPECT_TRUE(w->IsSaved) << ui.texts().join(QLatin1Char('|')).toStdString();
}

// The invoice number box takes the order's invoice number, also an empty one.
TEST_F(BackOrderTest, TheInvoiceNumberBoxTakesTheOrders)
{
    order(4, "PO-4", "OI-4");
    struct Case {
        const char* name;
        bool multiple;
        const char* order;
        const char* invoice;
    };
    const Case cases[] = {{"Add PO, an order without invoice", true, "PO-3", ""},
                          {"Add PO, an order with its invoice", true, "PO-4", "OI-4"},
                          {"the order's ..., without invoice", false, "PO-3", ""},
                          {"the order's ..., with its invoice", false, "PO-4", "OI-4"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString number = QLatin1String(c.order);
        const auto w = c.multiple ? multiple() : confirmedNew(1);
        w->txtDocNum->setText(QStringLiteral("SI-TYPED"));
        ui.onModal(c.multiple ? QStringLiteral("frmListMultiPO") : QStringLiteral("frmListPO"), [number](QDialog* d) {
            auto* list = d->findChild<ui::FlexGrid*>(QStringLiteral("flexMSHList"));
            for (int row = 1; row < list->Rows(); ++row)
                if (list->TextMatrix(row, 0) == number) list->setRow(row);
            d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
            return d->result();
        });
        (c.multiple ? static_cast<QAbstractButton*>(w->cmdSearchPO) : w->cmdPO)->click();
        EXPECT_EQ(w->txtDocNum->text(), QLatin1String(c.invoice));
    }
}

// An order picker opens also when the supplier has nothing to deliver there: it lists nothing,
// closed it changes nothing, and no message is shown.
TEST_F(BackOrderTest, AnOrderPickerOpensAlsoWithNothingToOffer)
{
    for (bool multi : {true, false}) {
        SCOPED_TRACE(multi ? "Add PO" : "the order's ...");
        const auto w = multi ? multiple(QStringLiteral("S2")) : confirmedNew(1, QStringLiteral("S2"));
        ui.clear();
        const QString pickerName = multi ? QStringLiteral("frmListMultiPO") : QStringLiteral("frmListPO");
        int listed = -1;
        ui.onModal(pickerName, [&listed](QDialog* d) {
            auto* list = d->findChild<ui::FlexGrid*>(QStringLiteral("flexMSHList"));
            listed = 0;
            for (int row = 1; list && row < list->Rows(); ++row)
                if (!list->TextMatrix(row, 0).trimmed().isEmpty()) ++listed;
            return int(QDialog::Rejected);
        });
        (multi ? static_cast<QAbstractButton*>(w->cmdSearchPO) : w->cmdPO)->click();
        EXPECT_EQ(ui.modalsShown().count(pickerName), 1);
        EXPECT_EQ(listed, 0);
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(w->TheresEntry());
    }
}

// Once a supplier is found its box and search lock (VLOX keeps them open without manual
// receiving, KORVU as they were); the P.O. number box opens them again while no line stands, and
// lines coming in from the order lock them.
TEST_F(BackOrderTest, TheSupplierLocksOnceFound)
{
    struct Case {
        const char* site;
        bool manual;
        bool open;
    };
    for (const Case& c : {Case{"", false, false}, Case{"VLOX", false, true}, Case{"VLOX", true, false}, Case{"KORVU", false, true}}) {
        SCOPED_TRACE(std::string(c.site) + (c.manual ? " manual" : ""));
        site(QLatin1String(c.site));
        const auto w = confirmedNew(1);
        w->chkManual->setChecked(c.manual);
        w->txtSupplierCode->setEnabled(true);
        w->cmdSearch->setEnabled(true);
        supplierLookupAnswers(QStringLiteral("S1"));
        bool cancel = false;
        w->txtSupplierCode_Validate(cancel);
        EXPECT_EQ(w->txtSupplierName->text(), QStringLiteral("MEDISUPPLY INC."));
        EXPECT_EQ(w->txtSupplierCode->isEnabled(), c.open);
        EXPECT_EQ(w->cmdSearch->isEnabled(), c.open);
    }
    site(QString());
    const auto w = confirmedNew(1);
    supplierLookupAnswers(QStringLiteral("S1"));
    bool cancel = false;
    w->txtSupplierCode_Validate(cancel);
    ASSERT_FALSE(w->txtSupplierCode->isEnabled());
    ui.onModal(QStringLiteral("frmListPO"), [](QDialog* d) {
        static_cast<frmListPO*>(d)->chkAll->click();
        static_cast<frmListPO*>(d)->cmdOK->click();
        return d->result();
    });
    w->cmdPO->click();
    EXPECT_TRUE(w->TheresEntry());
    // The order's number came in with its lines: the supplier is the order's.
    EXPECT_FALSE(w->txtSupplierCode->isEnabled());
    EXPECT_FALSE(w->cmdSearch->isEnabled());
    w->txtPONumber->setText(QStringLiteral("PO-3 "));
    EXPECT_FALSE(w->txtSupplierCode->isEnabled());
}

// The price reminder of UPDATE LIST: a critical box, prices in five decimals (on the list-cost
// basis: the list cost entered, marked up). An item of the drug reference price list (switch 56)
// is not priced by the delivery: no reminder, no price status, not for every location.
TEST_F(BackOrderTest, ThePriceReminderIsACriticalBoxWithFiveDecimals)
{
    modInventory::isListCost = true;
    seedSwitch(QStringLiteral("56"), 1);
    for (const bool mdrp : {false, true}) {
        SCOPED_TRACE(mdrp ? "MDRP" : "priced");
        exec(QStringLiteral("UPDATE tbInvMaster SET isMDRP = :m WHERE ItemID = '100'"), {{"m", mdrp ? 1 : 0}});
        const auto w = pricedLineShown();
        w->cmdOK_Click();
        if (mdrp) {
            EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(w->grdDetails->TextMatrix(1, W::ColPriceStatus), QString());
            EXPECT_EQ(w->grdDetails->TextMatrix(1, W::ColUpdateAllLoc), QStringLiteral("N"));
            continue;
        }
        ASSERT_FALSE(ui.texts().isEmpty());
        EXPECT_EQ(ui.texts().first(), QStringLiteral("Reminder! Selling Price for this item have increased. OUTPATIENT: from 26.00000 to "
                                                     "2,596.25000; INPATIENT: from 27.00000 to 2,700.10000."));
        EXPECT_EQ(ui.messages().first().icon, ui::Icon::Critical);
        EXPECT_EQ(w->grdDetails->TextMatrix(1, W::ColPriceStatus), QStringLiteral("I"));
    }
}

// The reminder names the prices the posting gives the location (from the average cost the
// delivery leads to, counting the item's two lines), offers them for every location, and the
// posting applies exactly those; declined, the posting leaves every price as it was.
TEST_F(BackOrderTest, TheReminderNamesThePricesThePostingApplies)
{
    seedSwitch(QStringLiteral("95"), 1);
    // The stock on hand explained by an opening count, as the stock card keeps it.
    exec(QStringLiteral("INSERT INTO tbInvStockCard (LocationID, ItemID, TransDate, SummaryCode, RefNum, Quantity, Balance) "
                        "SELECT LocationID, ItemID, :when, 'AD', 'COUNT', OnHand, OnHand FROM tbInvent"),
         {{QStringLiteral("when"), QDateTime(QDate(2026, 1, 1), QTime(0, 0))}});
    const QRegularExpression named(QStringLiteral("OUTPATIENT: from 26\\.00000 to ([0-9,.]+); INPATIENT: from 27\\.00000 to ([0-9,.]+)\\.$"));
    for (const bool accepted : {true, false}) {
        SCOPED_TRACE(accepted ? "accepted" : "declined");
        const auto w = pricedLineShown();
        ui.answer(accepted ? ui::Answer::Yes : ui::Answer::No);   // "Are you sure to update selling prices in all locations?"
        w->cmdOK_Click();
        ASSERT_GE(ui.texts().size(), 2);
        const QRegularExpressionMatch m = named.match(ui.texts().first());
        ASSERT_TRUE(m.hasMatch()) << ui.texts().first().toStdString();
        EXPECT_EQ(ui.texts().at(1), QStringLiteral("Are you sure to update selling prices in all locations?"));
        w->txtDocNum->setText(accepted ? QStringLiteral("SI-Y") : QStringLiteral("SI-N"));
        ui.clear();
        w->cmdSave->click();
        ASSERT_TRUE(w->IsSaved) << ui.texts().join(QLatin1Char('|')).toStdString();
        const qint64 record = value(QStringLiteral("SELECT MAX(RecordNumber) FROM tbInvRRHeader")).toLongLong();
        {
            db::Transaction t(db());
            receiving::PostDocument(db(), record, QStringLiteral("PU"), receiving::programRules());
            t.commit();
        }
        const auto r = db().row(QStringLiteral("SELECT SellingPriceOut, SellingPriceIn FROM tbInvent WHERE LocationID = '1' AND ItemID = '100'"));
        ASSERT_TRUE(r);
        const auto shown = [](const Currency& c) { return QLocale(QLocale::English).toString(c.toDouble(), 'f', 5); };
        EXPECT_EQ(shown(r->money(QStringLiteral("SellingPriceOut"))), accepted ? m.captured(1) : QStringLiteral("26.00000"));
        EXPECT_EQ(shown(r->money(QStringLiteral("SellingPriceIn"))), accepted ? m.captured(2) : QStringLiteral("27.00000"));
        exec(QStringLiteral("UPDATE tbInvPODetails SET OrderStatus = 'B', QuantityRecv = Quantity / 2"));
        exec(QStringLiteral("UPDATE tbInvPOHeader SET OrderStatus = 'B'"));
    }
    testsupport::expectStockConsistent(db());
}

} // namespace
