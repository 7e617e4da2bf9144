// A return credits what the delivery cost. An order of ten boxes of ten vials came in two parts:
// four boxes on INV-1 at 3,000.00 a box less 5 % (285.00 a vial), six on INV-2 at 3,100.00. Vials
// taken back against INV-1, by a typed code and through the invoice-line picker, go back at
// 285.00 each: on the return line, the stock card, the printed return and the supplier's ledger.
// The same holds at a hospital that records VAT on its deliveries (switches 114 and 115) for lines
// whose cost does not include the VAT: the delivery's net cost carries none, and neither does the
// credit.
#include "../platform/ReportFiles.h"
#include "ReturnFixture.h"

#include "receiving/frmInvoiceList.h"
#include "receiving/posting/PostDocument.h"
#include "reporting/ReportServices.h"
#include "returns/frmReturnToSupplier.h"
#include "server/procs/receiving/ReceivingPostProcs.h"
#include "startup/modInventory.h"
#include "startup/modTools.h"

#include <QDialog>
#include <QRegularExpression>
#include <QStandardPaths>
#include <ostream>
#include <string>

using namespace returnstest;

namespace {

// How the deliveries' lines carry VAT: none, or 12 % on top of a cost that does not include it
// at a pharmaceutical, VAT-able location under switches 114 and 115.
struct Deliveries {
    // Also used as the ending of the test's name, so it may hold only letters and digits, as
    // GoogleTest requires.
    const char* name;
    double vat;
    bool vatSwitches;
};

// GoogleTest finds this by its name and prints the case with it; without it a failing parameter
// would appear as raw bytes.
void PrintTo(const Deliveries& d, std::ostream* os)
{
    *os << d.name;
}

// Each parameter runs the whole path again, from delivery to ledger, against the same expected
// amounts; VAT on the deliveries must not change a single credit.
class ReturnCreditTest : public ReturnTest, public ::testing::WithParamInterface<Deliveries> {
protected:
    void SetUp() override
    {
        ReturnTest::SetUp();
        // The printed reports are read through this tool. Skipping here ends the set-up early and
        // keeps the test body from running; TearDown still runs.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
        if (GetParam().vatSwitches) {
            // The switches and the location's flags are set before the deliveries, as the
            // deliveries must already be posted under them.
            seedSwitch(QStringLiteral("114"), 1);
            seedSwitch(QStringLiteral("115"), 1);
        }
        {
            const auto seed = seeding();
            if (GetParam().vatSwitches) db().exec(QStringLiteral("UPDATE tbInvLocation SET isPharmaceutical = 1, isVATABLE = 1 WHERE LocationID = '1'"));
            perloc::ItemSeed vial{QStringLiteral("1003"), QStringLiteral("CEFTRIAXONE"), QStringLiteral("1G VIAL")};
            vial.supplier = QStringLiteral("101");
            vial.packing = 10;
            vial.listCost = 3000;
            seedItem(vial);
            seedStock(QStringLiteral("1"), QStringLiteral("1003"), {{QStringLiteral("OnHand"), 0}, {QStringLiteral("ADSStock"), 0}});
        }
        // Four boxes at 3,000.00 less 5 % are 2,850.00 a box, or 285.00 a vial; the second invoice
        // comes to 310.00 a vial. The two costs differ so that a credit taken from the wrong
        // delivery shows at once.
        deliver(QStringLiteral("INV-1"), 4, 3000, 5, "2026-01-10 09:00:00", QDate(2027, 6, 30));
        deliver(QStringLiteral("INV-2"), 6, 3100, 0, "2026-01-20 09:00:00", QDate(2027, 9, 30));
        modInventory::resetReportState();
    }
    void TearDown() override
    {
        // The report state is shared by the whole program, so it is cleared before the fixture is
        // taken down and does not reach the next test.
        modInventory::resetReportState();
        ReturnTest::TearDown();
    }

    // The same rules serve the deliveries and the returns, so both are posted under the same VAT
    // flags.
    static RRPostingRules rules()
    {
        RRPostingRules r;
        r.user = QStringLiteral("TESTER");
        r.documentDate = true;
        r.pharmaceuticalFlags = r.vatableFlags = GetParam().vatSwitches;
        return r;
    }

    // A delivery of boxes of ten costed and posted by the receiving's own code.
    void deliver(const QString& invoice, double boxes, double listCost, double discount, const char* when, const QDate& expiry)
    {
        // Quantity and list cost are per box, and the packing of 10 brings the cost down to the
        // vial.
        rrcosting::LineCostInput in;
        in.listCost = listCost;
        in.quantity = boxes;
        in.packing = 10;
        in.discount = discount;
        in.vat = GetParam().vat;
        const rrcosting::LineCost cost = rrcosting::lineCost(in);
        // The next free record number, 1 if there is no document yet.
        const qint64 record = db().value(QStringLiteral("SELECT COALESCE(MAX(RecordNumber), 0) + 1 FROM tbInvRRHeader")).toLongLong();
        {
            insertRow(QStringLiteral("tbInvRRHeader"), {{"RecordNumber", record}, {"LocationID", "1"}, {"SupplierID", "101"}, {"TransDate", at(when)},
                                                        {"TransNum", invoice}, {"SummaryCode", "PU"}, {"CorrectionEntry", 0}, {"PONumber", "PO-9"}});
            // Stores the costs worked out above instead of fixed figures, so the return is
            // compared with what the receiving's own calculation gives.
            insertRow(QStringLiteral("tbInvRRDetails"),
                      {{"RecordNumber", record}, {"LineNo", 1}, {"ItemID", "1003"}, {"Quantity", boxes}, {"Packing", 10}, {"ListCost", listCost},
                       {"Discount", discount}, {"AddDiscount", 0}, {"NetCost", QVariant::fromValue(cost.netCost)},
                       {"TotalNetCost", QVariant::fromValue(cost.totalNetCost)}, {"GrossAmount", QVariant::fromValue(cost.gross)},
                       {"TotalGrossAmount", QVariant::fromValue(cost.totalGross)}, {"VAT", GetParam().vat}, {"VatInclusive", "N"},
                       {"LotNumber", invoice + QStringLiteral("-LOT")}, {"ExpirationDate", expiry}});
        }
        // Header and line must both be in place by now, since posting is given only the record
        // number.
        receiving::PostDocument(db(), record, QStringLiteral("PU"), rules());
    }

    // The picker answers with the invoice it lists as INV-1 and the line of the item.
    void pickInvoiceOne()
    {
        // Serves both pickers of the window: the invoice button and the item button open the same
        // dialog.
        ui.onModal(QStringLiteral("frmInvoiceList"), [](QDialog* d) {
            auto* p = static_cast<frmInvoiceList*>(d);
            for (int r = 1; r < p->flexMSHInvoice->Rows(); ++r)
                if (p->flexMSHInvoice->TextMatrix(r, frmInvoiceList::ListInvoice).trimmed() == QLatin1String("INV-1")) p->flexMSHInvoice->setRow(r);
            // The line is chosen after the invoice, and only if there is one below the heading
            // row.
            if (p->flexInvDetails->Rows() > 1) p->flexInvDetails->setRow(1);
            // A click on a disabled button does nothing, so the dialog is cancelled instead and
            // the test fails on the empty box rather than on a strange result.
            if (!p->cmdSelect->isEnabled()) {
                p->cmdCancel->click();
                return int(QDialog::Rejected);
            }
            p->cmdSelect->click();
            return p->result();
        });
    }
    // After a modal dialog the window may not become the active one again by itself, and leaving a
    // box depends on the focus. If some rounds of events do not bring it back, the window is
    // hidden and shown anew.
    static void reactivate(frmReturnToSupplier& w)
    {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        if (QApplication::activeWindow() == &w) return;
        w.hide();
        ASSERT_TRUE(showActive(w));
    }

    QString printed(const QString& file, const QVariantList& values)
    {
        // Clears the report opened before, so that a report that fails to open gives an empty text
        // and not the previous one's.
        modInventory::resetReportState();
        modInventory::OpenMainReport(modTools::GetReportPath(file), values);
        if (!modInventory::gobjReport) return {};
        // Not every report has this part; where it exists it is given the same values as the main
        // report.
        if (modInventory::gobjReport->subreport(QStringLiteral("InvoiceSummary"))) modInventory::OpenSubReport(QStringLiteral("InvoiceSummary"), values);
        const QString path = tempDir.filePath(file + QStringLiteral(".pdf"));
        modInventory::gobjReport->exportPdf(path);
        return reporttest::pdfText(path);
    }
    static bool has(const QString& text, const QString& pattern) { return QRegularExpression(pattern).match(text).hasMatch(); }
};

TEST_P(ReturnCreditTest, AReturnedVialCreditsWhatItsDeliveryCost)
{
    struct Way { const char* name; bool typed; const char* memo; const char* vials; const char* amount; };
    // Three vials in all, 2 x 285.00 = 570.00 and 1 x 285.00. The memo numbers rise in the order
    // of the rows, which the checks on the card rely on.
    const Way ways[] = {
        {"through the picker", false, "CM-71", "2", "570.00"},
        {"by typed code", true, "CM-72", "1", "285.00"},
    };
    QList<qint64> records;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        frmReturnToSupplier w;
        ASSERT_TRUE(w.load() && showActive(w));
        type(w.txtSupplierCode, QStringLiteral("101"));
        leave(w.txtSupplierCode);
        type(w.txtDocNum, QLatin1String(way.memo));
        leave(w.txtDocNum, Qt::Key_Tab);
        // The answer must be set before the click, because the click does not return until the
        // modal dialog is closed.
        pickInvoiceOne();
        w.cmdInvoice->click();
        reactivate(w);
        ASSERT_EQ(w.txtInvNum->text(), QStringLiteral("INV-1"));
        if (way.typed) {
            w.txtProdCode->setFocus();
            type(w.txtProdCode, QStringLiteral("1003"));
            leave(w.txtProdCode, Qt::Key_Tab);
        } else {
            pickInvoiceOne();
            w.cmdItem->click();
            reactivate(w);
        }
        EXPECT_EQ(w.txtProdCode->text(), QStringLiteral("1003"));
        EXPECT_EQ(w.txtUnitCost->text(), QStringLiteral("285.0000"));
        // The 5 % is already inside the 285.00. Were the discount shown here as well, it would be
        // taken twice and a vial would go back at 270.75.
        EXPECT_EQ(w.txtDiscount->text(), QStringLiteral("0"));
        type(w.txtWithdraw, QLatin1String(way.vials));
        leave(w.txtWithdraw, Qt::Key_Tab);
        EXPECT_EQ(w.txtTotalCost->text(), QLatin1String(way.amount));
        // OK moves the line into the grid, and only then does the save have something to store.
        w.cmdOK->click();
        EXPECT_EQ(w.grdDetails->TextMatrix(1, frmReturnToSupplier::colTotal), QLatin1String(way.amount));
        w.cmdSave->click();
        ASSERT_TRUE(w.IsSaved) << ui.texts().join(QLatin1Char('|')).toStdString();
        const qint64 record =
            db().value(QStringLiteral("SELECT RecordNumber FROM tbInvRRHeader WHERE TransNum = :n"), {{QStringLiteral("n"), QLatin1String(way.memo)}})
                .toLongLong();
        const auto doc = returns::loadReturn(db(), record);
        ASSERT_TRUE(doc);
        ASSERT_EQ(doc->lines.size(), 1);
        EXPECT_EQ(doc->lines[0].NetCost, Currency(285));
        EXPECT_EQ(doc->lines[0].Discount, 0);
        EXPECT_EQ(doc->lines[0].TotalNetCost, Currency::fromString(QLatin1String(way.amount)));
        if (GetParam().vatSwitches) {
            // The rate is carried along with the line but not added to its cost; with 12 % on top
            // a vial would be credited at 319.20.
            EXPECT_EQ(w.txtVAT->text(), QStringLiteral("12"));
            EXPECT_EQ(doc->lines[0].VAT, 12);   // the item keeps its rate at the posting
            EXPECT_EQ(doc->lines[0].VATInclusive, QStringLiteral("N"));
        }
        // Posted by the same code as the deliveries, this time as 'RS'; the card checked below is
        // read after both returns have been posted.
        receiving::PostDocument(db(), record, QStringLiteral("RS"), rules());
        records << record;
    }

    // The card: 100 vials in, 3 out at 285.00.
    const db::Rows card =
        db().rows(QStringLiteral("SELECT RefNum, Quantity, NetCost, Amount FROM tbInvStockCard WHERE SummaryCode = 'RS' ORDER BY RefNum"));
    ASSERT_EQ(card.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(card[i].text(QStringLiteral("RefNum")).trimmed(), QLatin1String(ways[i].memo));
        EXPECT_EQ(Currency::fromVariant(card[i].value(QStringLiteral("NetCost"))), Currency(285));
        const Currency amount = Currency::fromVariant(card[i].value(QStringLiteral("Amount")));
        // Compared without its sign, so the check holds whether the card keeps an outgoing amount
        // as negative or positive.
        EXPECT_EQ(amount < Currency() ? -amount : amount, Currency::fromString(QLatin1String(ways[i].amount)));
    }
    EXPECT_EQ(onHand(QStringLiteral("1003")), 97);
    // Posting the returns must leave the item's VAT rate as the deliveries set it.
    EXPECT_EQ(db().value(QStringLiteral("SELECT VAT FROM tbInvMaster WHERE ItemID = '1003'")).toDouble(), GetParam().vat);
    testsupport::expectStockConsistent(db());

    // On paper: quantity x unit cost - discount + VAT = amount.
    for (int i = 0; i < 2; ++i) {
        const QString text = printed(QStringLiteral("rptReturnByDocument.rpt"), {double(records[i]), QStringLiteral("101")});
        // The discount and VAT columns must both read 0.00, also in the case with VAT. The lot and
        // the expiry date are those of INV-1, which ties the credit to the right delivery.
        const QString line = QStringLiteral("1003\\s+CEFTRIAXONE 1G VIAL\\s+\\S*\\s*INV-1-LOT\\s+06/30/2027\\s+%1\\s+285\\.00\\s+0\\.00\\s+0\\.00\\s+%2")
                                 .arg(QLatin1String(ways[i].vials), QRegularExpression::escape(QLatin1String(ways[i].amount)));
        EXPECT_TRUE(has(text, line)) << line.toStdString() << "\n" << text.toStdString();
    }

    // The supplier's ledger: 11,400.00 and 18,600.00 delivered, 855.00 returned.
    const QString ledger = printed(QStringLiteral("rptSubsidiaryLedger_Per_Supplier.rpt"),
                                   {QDate(2026, 1, 1), QDate(2026, 12, 31), QStringLiteral("1"), QStringLiteral("101")});
    // Returns are printed in brackets as credits. Two deliveries and two returns make the four
    // lines: 11,400.00 + 18,600.00 - 570.00 - 285.00 = 29,145.00.
    for (const QString& pattern : {QStringLiteral("Total CM CM-71 \\(1 lines\\)\\s+\\(570\\.00\\)"), QStringLiteral("Total CM CM-72 \\(1 lines\\)\\s+\\(285\\.00\\)"),
                                   QStringLiteral("Grand total \\(4 lines\\)\\s+29,145\\.00")})
        EXPECT_TRUE(has(ledger, pattern)) << pattern.toStdString() << "\n" << ledger.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Deliveries, ReturnCreditTest,
                         ::testing::Values(Deliveries{"WithoutVat", 0, false}, Deliveries{"VatOnTopUnderSwitches114And115", 12, true}),
                         [](const ::testing::TestParamInfo<Deliveries>& i) { return std::string(i.param.name); });

} // namespace
