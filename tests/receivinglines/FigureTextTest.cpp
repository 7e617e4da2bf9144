// The receiving entry's figures as a clerk reads them in the boxes and the grid: quantities of four
// decimals and lines above ten million show the value typed or summed, never the tail of its binary
// form ("5639335.5130000003"), and the back order a delivery leaves is the decimal difference.
#include "receiving/ReceivingFixture.h"
#include "receiving/linehalf/ProgramLineHalf.h"

namespace {

using namespace receivingtest;
using W = frmPurchaseRecording;

class FigureTextTest : public ReceivingTest {
protected:
    void SetUp() override
    {
        ReceivingTest::SetUp();
        receiving::installLineHalf(&receiving::programLineHalf());
        supplierLookupAnswers();
    }

    // A new report of items typed in (consignment), supplier S1.
    std::unique_ptr<W> typedNew() { return ReceivingTest::typedNew(5); }

    // The code, the quantity and the list cost typed and each box left as the clerk tabs on; the
    // cost's reminder answered Yes.
    void typeLine(W& w, const QString& item, const QString& qty, const QString& cost)
    {
        bool cancel = false;
        w.txtProdCode->clear();
        typeInto(w.txtProdCode, item);
        w.txtProdCode_Validate(cancel);
        leave(w.txtProdCode, w.txtWithdraw);
        w.txtWithdraw->clear();
        typeInto(w.txtWithdraw, qty);
        w.txtWithdraw_Validate(cancel);
        leave(w.txtWithdraw, w.txtUnitCost);
        w.txtUnitCost->clear();
        typeInto(w.txtUnitCost, cost);
        ui.answer(ui::Answer::Yes);
        w.txtUnitCost_Validate(cancel);
        leave(w.txtUnitCost, w.txtDiscount);
    }
};

// Three lines typed at each of the receiving patterns: at least two decimals and as many more as the
// value has; the profile's fixed three; site TRUK's ten (its list cost box two to ten, without a
// zero before the point); KORVU's list cost box two to twelve.
TEST_F(FigureTextTest, TypedLinesShowTheirValuesInTheBoxesTheGridAndTheGrandTotal)
{
    struct Line {
        const char* item;
        const char* qty;
        const char* cost;
    };
    const Line lines[] = {{"101", "12,455.6789", "1000"}, {"102", "1", "5639335.513"}, {"100", "3", "0.1"}};
    struct Shown {
        const char* qty;
        const char* cost;
        const char* totalNet;   // the box and the grid's Total Cost
        const char* grandTotal;
    };
    struct Profile {
        const char* name;
        const char* site;
        int rrDecimals;
        Shown shown[3];
    };
    const Profile profiles[] = {
        {"as the value has", "", 0,
         {{"12455.6789", "1000.00", "12455678.90", "12455678.90"},
          {"1.00", "5639335.513", "5639335.513", "18095014.413"},
          {"3.00", "0.10", "0.30", "18095014.713"}}},
        {"the profile's three decimals", "", 3,
         {{"12455.679", "1000.000", "12455678.900", "12455678.900"},
          {"1.000", "5639335.513", "5639335.513", "18095014.413"},
          {"3.000", "0.100", "0.300", "18095014.713"}}},
        {"ten decimals", "TRUK", 3,
         {{"12455.6789000000", "1000.00", "12455678.9000000000", "12455678.9000000000"},
          {"1.0000000000", "5639335.513", "5639335.5130000000", "18095014.4130000000"},
          {"3.0000000000", ".10", "0.3000000000", "18095014.7130000000"}}},
        {"a list cost of up to twelve", "KORVU", 0,
         {{"12455.6789", "1000.00", "12455678.90", "12455678.90"},
          {"1.00", "5639335.513", "5639335.513", "18095014.413"},
          {"3.00", ".10", "0.30", "18095014.713"}}},
    };
    for (const Profile& p : profiles) {
        SCOPED_TRACE(p.name);
        site(QLatin1String(p.site));
        exec(QStringLiteral("UPDATE tbHospitalInfo SET IsRRDecimal = :on, RRDecimalPoint = :n"), {{"on", p.rrDecimals > 0 ? 1 : 0}, {"n", p.rrDecimals}});
        loadHospitalInfo();
        const auto w = typedNew();
        for (int i = 0; i < 3; ++i) {
            const Line& l = lines[i];
            const Shown& s = p.shown[i];
            SCOPED_TRACE(l.cost);
            typeLine(*w, QLatin1String(l.item), QLatin1String(l.qty), QLatin1String(l.cost));
            EXPECT_EQ(w->txtWithdraw->text(), QLatin1String(s.qty));
            EXPECT_EQ(w->txtUnitCost->text(), QLatin1String(s.cost));
            EXPECT_EQ(w->txtTotalCost->text(), QLatin1String(s.totalNet));
            w->cmdOK->setEnabled(true);
            w->cmdOK->click();
            EXPECT_EQ(w->grdDetails->TextMatrix(i + 1, W::ColTotalCost), QLatin1String(s.totalNet));
            EXPECT_EQ(w->txtTotalCounter->text(), QLatin1String(s.grandTotal));
        }
        // What the boxes show, in whatever pattern, stores the values typed.
        w->txtDocNum->setText(QStringLiteral("SI-") + QLatin1String(p.site));
        ui.clear();
        w->cmdSave->click();
        ASSERT_TRUE(w->IsSaved) << ui.texts().join(QLatin1Char('|')).toStdString();
        const QString last = QStringLiteral(" FROM tbInvRRDetails WHERE RecordNumber = (SELECT MAX(RecordNumber) FROM tbInvRRHeader)");
        EXPECT_EQ(value(QStringLiteral("SELECT Quantity") + last + QStringLiteral(" AND ItemID = '101'")).toDouble(), 12455.6789);
        EXPECT_EQ(Currency::fromVariant(value(QStringLiteral("SELECT SUM(TotalNetCost)") + last)).toString(4), QStringLiteral("18095014.7130"));
    }
}

// A delivery against an order of 12,455.6789: a quantity beyond it is refused, and the back order
// of 12,455.6 received is the 0.0789 still owed.
TEST_F(FigureTextTest, TheBackOrderIsTheDecimalDifference)
{
    {
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvPOHeader"), {{"RecordNumber", 90}, {"PONumber", "PO-90"}, {"LocationID", "1"}, {"SupplierID", "S1"},
                                                    {"OrderDate", QDate(2026, 1, 10)}, {"OrderStatus", "U"}, {"isPosted", 1}, {"TermsID", 1}});
        insertRow(QStringLiteral("tbInvPODetails"),
                  {{"SequenceNumber", 901}, {"RecordNumber", 90}, {"PONumber", "PO-90"}, {"ItemID", "102"}, {"Quantity", 12455.6789},
                   {"QuantityRecv", 0}, {"Free", 0}, {"UnitCost", 3}, {"NetAmount", 37367.0367}, {"WithVAT", "N"}, {"Packing", 1},
                   {"OrderStatus", "U"}});
    }
    const auto pick = [this](const QVariantMap& choice) {
        ui.onModal(QStringLiteral("frmListPO"), [choice](QDialog* d) {
            for (auto it = choice.begin(); it != choice.end(); ++it) d->setProperty(it.key().toLatin1().constData(), it.value());
            return int(QDialog::Accepted);
        });
    };
    const auto w = confirmedNew(1);
    pick({{"Recordnumber", 90.0}, {"InvoiceNumber", "PO-90"}, {"AllItems", false}});
    w->cmdPO->click();
    w->cmdAdd_Click();
    pick({{"ItemID", "102"}, {"Recordnumber", 90.0}, {"SequenceNumber", 901.0}, {"RIVNumber", ""}});
    w->cmdCode->click();
    ASSERT_EQ(W::num(w->lblQtyOrdered->text()), 12455.6789);

    struct Step {
        const char* typed;
        const char* notice;       // empty: taken
        const char* quantity;     // shown after leaving the box
        const char* backOrder;
    };
    const Step steps[] = {
        {"12455.7", "Quantiy exceeds back order.", "0", "12455.6789"},
        {"12455.6", "", "12455.60", "0.0789"},
        {"12000.0009", "", "12000.0009", "455.678"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.typed);
        w->txtWithdraw->clear();
        typeInto(w->txtWithdraw, QLatin1String(s.typed));
        ui.clear();
        bool cancel = false;
        w->txtWithdraw_Validate(cancel);
        EXPECT_EQ(cancel, *s.notice != 0);
        EXPECT_EQ(ui.texts().join(QLatin1Char('|')), QLatin1String(s.notice));
        EXPECT_EQ(w->txtWithdraw->text(), QLatin1String(s.quantity));
        EXPECT_EQ(w->txtBackOrder->text(), QLatin1String(s.backOrder));
    }
}

} // namespace
