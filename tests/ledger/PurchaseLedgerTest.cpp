// The purchase ledger windows of a month, an item and a supplier: template, values, caption and
// figures read back from the PDF, and the inputs they refuse.
#include "LedgerFixture.h"

#include "reports/ledger/frmPurchaseLedger.h"
#include "reports/ledger/frmPurchaseLedger_Item.h"
#include "reports/ledger/frmPurchaseLedger_Supplier.h"

using namespace ledgertest;
using namespace modInventory;

namespace {

// Drives three ledger windows as a user would: fill in the fields, press the print button, examine
// what comes out. open() builds and loads a window for one report type, and the click on
// cmdOptions_0 leaves the result in the shared gobjReport and in a viewer. expectPrinted() then
// goes from the template's file name through the parameters and the caption to the text of the
// PDF. The loops call resetReportState() before each case, because the report of the case before
// would otherwise satisfy the checks.
class PurchaseLedgerTest : public LedgerTest {
protected:
    // ReportType is set before load(), because the load shapes the window by it: chkAll of the
    // item window is hidden after opening with type 1 and visible with type 2. The load is checked
    // with EXPECT_TRUE since ASSERT_TRUE returns without a value and cannot be used in a function
    // that returns one.
    template <class W>
    std::unique_ptr<W> open(int reportType)
    {
        auto w = std::make_unique<W>();
        w->ReportType = reportType;
        EXPECT_TRUE(w->load());
        activate(w.get());
        return w;
    }
    // The checks run from the report object to the viewer. A failed ASSERT leaves just this
    // helper, so the calling test goes on with its next line. The argument present is a regular
    // expression whose gaps can cross line ends, so one pattern can tie a heading to a total far
    // below it.
    void expectPrinted(const QString& file, const QVariantList& values, const QString& caption, const QString& present)
    {
        ASSERT_TRUE(gobjReport) << ui.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(reportFile(), file);
        expectValues(parameters(), values);
        ASSERT_TRUE(viewer());
        EXPECT_EQ(viewer()->windowTitle(), caption);
        EXPECT_TRUE(viewer()->ShowGroupTree());
        const QString text = reportText();
        EXPECT_TRUE(has(text, present)) << present.toStdString() << "\n" << text.toStdString();
        closeViewers();
    }
};

TEST_F(PurchaseLedgerTest, EachMonthlyLedgerPrintsTheWholeMonth)
{
    const QDate first(2024, 2, 1), last(2024, 2, 29);
    // The member picked is some day of the month, and values holds the first and last day that the
    // window must derive from it. invoiceSummary tells whether the sub-report InvoiceSummary takes
    // the same values as the main report or has no parameters.
    struct Case {
        int type;
        const char* location;
        QDate picked;
        QString file;
        QVariantList values;
        bool invoiceSummary;
        int rows;
        QString present;
    };
    // The days 17, 1, 29 and 10 of February 2024 must all give 02/01 to 02/29. Type 5 takes the
    // dates first and the location last, the other types the location first. The totals agree with
    // each other: type 1 adds 20.00 and 10.00 of RR-0001 and 6.00 of RR-0003 to 36.00, type 2
    // shows the 10.00 alone and type 4 the 6.00. The last case is a month of 31 days without
    // deliveries, which still prints its period.
    const Case cases[] = {
        {1, "MAIN WAREHOUSE", QDate(2024, 2, 17), QStringLiteral("rptSubsidiaryLedger.rpt"), {QStringLiteral("1"), first, last}, false, 3,
         QStringLiteral("ALPHA PHARMA[\\s\\S]*RR-0001\\s+INV-11\\s+100\\s+AMOXICILLIN[\\s\\S]*BETA MEDICAL[\\s\\S]*RR-0003"
                        "[\\s\\S]*Grand total \\(3 lines\\)\\s+36\\.00")},
        {2, "MAIN WAREHOUSE", QDate(2024, 2, 1), QStringLiteral("rptSubsidiaryLedger_2.rpt"), {QStringLiteral("1"), first, last}, true, 1,
         QStringLiteral("FREE GOODS[\\s\\S]*101\\s+PARACETAMOL\\s+500MG TABLET\\s+20\\.00\\s+0\\.50\\s+10\\.00[\\s\\S]*SUMMARY BY INVOICE"
                        "[\\s\\S]*ALPHA PHARMA\\s+INV-11\\s+02/03/2024\\s+10\\.00")},
        // The delivery of the last evening of a leap February is inside its month.
        {3, "PHARMACY", QDate(2024, 2, 29), QStringLiteral("rptSubsidiaryLedger_3.rpt"), {QStringLiteral("2"), first, last}, true, 1,
         QStringLiteral("INITIAL STOCK[\\s\\S]*02/29/2024\\s+RR-0002[\\s\\S]*Grand total \\(1 lines\\)\\s+15\\.00")},
        {4, "MAIN WAREHOUSE", QDate(2024, 2, 10), QStringLiteral("rptSubsidiaryLedger_4.rpt"), {QStringLiteral("1"), first, last}, false, 1,
         QStringLiteral("REPLACEMENTS[\\s\\S]*RR-0003[\\s\\S]*Grand total \\(1 lines\\)\\s+6\\.00")},
        {5, "MAIN WAREHOUSE", QDate(2024, 2, 10), QStringLiteral("PurchaseSummaryMonthly.rpt"), {first, last, QStringLiteral("1")}, false, 2,
         QStringLiteral("February 2024[\\s\\S]*REGULAR\\s+ALPHA PHARMA\\s+1\\s+30\\.00\\s+30\\.00[\\s\\S]*REPLACEMENT\\s+BETA MEDICAL"
                        "[\\s\\S]*Total for the month\\s+36\\.00\\s+36\\.00")},
        {1, "MAIN WAREHOUSE", QDate(2023, 12, 31), QStringLiteral("rptSubsidiaryLedger.rpt"),
         {QStringLiteral("1"), QDate(2023, 12, 1), QDate(2023, 12, 31)}, false, 0, QStringLiteral("12/01/2023 to 12/31/2023")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        resetReportState();
        auto w = open<frmPurchaseLedger>(c.type);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Purchase Subsidiary Ledger"));
        type(w->cboLocation, QString::fromLatin1(c.location));
        w->dtpReportDate->setDate(c.picked);
        ui.clear();
        w->cmdOptions_0->click();
        ASSERT_TRUE(gobjReport);
        // Types 2 and 3 are the ones with an invoice summary. For the others the parameter list of
        // that name has to be empty, so a summary in the wrong template is noticed.
        if (c.invoiceSummary) expectValues(subParameters(QStringLiteral("InvoiceSummary")), c.values);
        else EXPECT_TRUE(subParameters(QStringLiteral("InvoiceSummary")).isEmpty());
        EXPECT_EQ(gobjReport->rows().size(), c.rows);
        expectPrinted(c.file, c.values, QStringLiteral("Purchase Subsidiary Ledger"), c.present);
        EXPECT_TRUE(w->isUnloaded());
    }
}

TEST_F(PurchaseLedgerTest, AnUnknownLocationKeepsTheFocusAndEscapeStillCloses)
{
    auto w = open<frmPurchaseLedger>(1);
    type(w->cboLocation, QStringLiteral("NO SUCH ROOM"));
    EXPECT_TRUE(w->cboLocation->hasFocus());
    // Escape is sent to the very field that holds the focus: refusing the name must not keep the
    // user from leaving the window.
    QTest::keyClick(w->cboLocation, Qt::Key_Escape);
    EXPECT_TRUE(w->isUnloaded());
    EXPECT_FALSE(gobjReport);
}

TEST_F(PurchaseLedgerTest, ItemLedgerAndTheItemsStockAtEveryLocation)
{
    {
        auto w = open<frmPurchaseLedger_Item>(1);
        EXPECT_FALSE(w->chkAll->isVisibleTo(w.get()));
        type(w->txtItemCode, QStringLiteral("100"));   // one match: taken without a window
        EXPECT_EQ(w->txtItemName->text(), QStringLiteral("AMOXICILLIN"));
        w->dtpPeriod_0->setDate(QDate(2024, 2, 1));
        w->dtpPeriod_1->setDate(QDate(2024, 2, 29));
        w->cmdOptions_0->click();
        // No location is entered here, yet the fourth value is 1 and the heading names MAIN
        // WAREHOUSE, so the window supplies it. The printed line is 10.00 at 2.00, giving 20.00.
        expectPrinted(QStringLiteral("rptSubsidiaryLedger_All_items.rpt"),
                      {QStringLiteral("100"), QDate(2024, 2, 1), QDate(2024, 2, 29), QStringLiteral("1")}, QStringLiteral("Purchase Subsidiary Ledger"),
                      QStringLiteral("100 AMOXICILLIN 500MG CAPSULE - MAIN WAREHOUSE[\\s\\S]*RR-0001\\s+INV-11\\s+100\\s+AMOXICILLIN\\s+500MG CAPSULE"
                                     "\\s+10\\.00\\s+2\\.00\\s+20\\.00[\\s\\S]*Grand total \\(1 lines\\)\\s+20\\.00"));
    }
    struct Case { bool all; const char* location; QString locationValue; int rows; QString present; };
    // In each line the last figure is the first plus the second less the third, the fourth being
    // zero: 0.00 + 6.00 - 1.00 = 5.00 and 100.00 + 10.00 - 30.00 = 80.00. The totals follow the
    // same sum, 100.00 + 33.00 - 31.00 = 102.00. All locations are passed on as %, a single one by
    // its code.
    const Case cases[] = {
        {true, "", QStringLiteral("%"), 4,
         QStringLiteral("EMERGENCY ROOM\\s+0\\.00\\s+6\\.00\\s+1\\.00\\s+0\\.00\\s+5\\.00[\\s\\S]*MAIN WAREHOUSE\\s+100\\.00\\s+10\\.00\\s+30\\.00\\s+0\\.00\\s+80\\.00"
                        "[\\s\\S]*Total \\(4 locations\\)\\s+100\\.00\\s+33\\.00\\s+31\\.00\\s+0\\.00\\s+102\\.00")},
        {false, "EMERGENCY ROOM", QStringLiteral("9"), 1, QStringLiteral("Total \\(1 locations\\)\\s+0\\.00\\s+6\\.00\\s+1\\.00\\s+0\\.00\\s+5\\.00")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.all);
        resetReportState();
        auto w = open<frmPurchaseLedger_Item>(2);
        EXPECT_TRUE(w->chkAll->isVisibleTo(w.get()));
        type(w->txtItemCode, QStringLiteral("100"));
        if (c.all) {
            w->chkAll->click();
            EXPECT_FALSE(w->cboLocation->isEnabled());
        } else {
            type(w->cboLocation, QString::fromLatin1(c.location));
        }
        w->dtpPeriod_0->setDate(QDate(2024, 5, 1));
        w->dtpPeriod_1->setDate(QDate(2024, 5, 31));
        w->cmdOptions_0->click();
        ASSERT_TRUE(gobjReport);
        EXPECT_EQ(gobjReport->rows().size(), c.rows);
        expectPrinted(QStringLiteral("MasterInvListPerItem.rpt"), {QStringLiteral("100"), QDate(2024, 5, 1), QDate(2024, 5, 31), c.locationValue},
                      QStringLiteral("Master Inventory List Per Item"), c.present);
    }
}

TEST_F(PurchaseLedgerTest, SupplierLedgerOfOneWarehouse)
{
    auto w = open<frmPurchaseLedger_Supplier>(1);
    EXPECT_TRUE(w->cboLocation->isVisibleTo(w.get()));
    type(w->txtSupplierCode, QStringLiteral("2"));
    EXPECT_EQ(w->txtSupplierName->text(), QStringLiteral("BETA MEDICAL"));
    w->dtpPeriod_0->setDate(QDate(2024, 2, 1));
    w->dtpPeriod_1->setDate(QDate(2024, 2, 29));
    w->cmdOptions_0->click();
    ASSERT_TRUE(gobjReport);
    const QVariantList values{QDate(2024, 2, 1), QDate(2024, 2, 29), QStringLiteral("1"), QStringLiteral("2")};
    expectValues(subParameters(QStringLiteral("InvoiceSummary")), values);
    // Supplier 2 also delivered RR-0002 in February, but to PHARMACY; with location 1 just the
    // 6.00 of RR-0003 may be counted.
    expectPrinted(QStringLiteral("rptSubsidiaryLedger_Per_Supplier.rpt"), values, QStringLiteral("Purchase Subsidiary Ledger"),
                  QStringLiteral("BETA MEDICAL - MAIN WAREHOUSE[\\s\\S]*RR RR-0003\\s+02/15/2024\\s+Invoice INV-13[\\s\\S]*"
                                 "Grand total \\(1 lines\\)\\s+6\\.00[\\s\\S]*SUMMARY BY INVOICE"));
}

// A period without a delivery of the supplier still names the supplier and the location chosen.
TEST_F(PurchaseLedgerTest, AnEmptySupplierLedgerNamesTheSupplierAndTheLocationChosen)
{
    auto w = open<frmPurchaseLedger_Supplier>(1);
    type(w->txtSupplierCode, QStringLiteral("2"));
    w->dtpPeriod_0->setDate(QDate(2023, 7, 1));
    w->dtpPeriod_1->setDate(QDate(2023, 7, 31));
    w->cmdOptions_0->click();
    ASSERT_TRUE(gobjReport);
    EXPECT_TRUE(gobjReport->rows().isEmpty());
    const QVariantList values{QDate(2023, 7, 1), QDate(2023, 7, 31), QStringLiteral("1"), QStringLiteral("2")};
    // With no rows there is nothing to take the names from, so the sub-report Heading has to be
    // given the values too; the pattern below then finds BETA MEDICAL and MAIN WAREHOUSE above a
    // total of 0 lines.
    expectValues(subParameters(QStringLiteral("Heading")), values);
    expectPrinted(QStringLiteral("rptSubsidiaryLedger_Per_Supplier.rpt"), values, QStringLiteral("Purchase Subsidiary Ledger"),
                  QStringLiteral("PURCHASE SUBSIDIARY LEDGER PER SUPPLIER[\\s\\S]*BETA MEDICAL - MAIN WAREHOUSE[\\s\\S]*Grand total \\(0 lines\\)"));
}

TEST_F(PurchaseLedgerTest, ReceivingReportsOfASupplierAtEveryLocation)
{
    if (!QFileInfo::exists(modTools::GetReportPath(QStringLiteral("RRReport.rpt"))))
        GTEST_SKIP() << "the list of receiving reports has no template yet";
    auto w = open<frmPurchaseLedger_Supplier>(2);
    EXPECT_FALSE(w->cboLocation->isVisibleTo(w.get()));
    EXPECT_FALSE(w->Label1_1->isVisibleTo(w.get()));
    type(w->txtSupplierCode, QStringLiteral("2"));
    w->dtpPeriod_0->setDate(QDate(2024, 2, 1));
    w->dtpPeriod_1->setDate(QDate(2024, 3, 15));
    w->cmdOptions_0->click();
    ASSERT_TRUE(gobjReport) << ui.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(reportFile(), QStringLiteral("RRReport.rpt"));
    const QVariantList values = parameters();
    ASSERT_EQ(values.size(), 4);
    // The window hides its location field for this type and passes % in its place.
    EXPECT_EQ(values[2].toString(), QStringLiteral("%"));
    EXPECT_EQ(values[3].toString().trimmed(), QStringLiteral("2"));   // a field named SupplierID is given a blank after the code
    ASSERT_TRUE(viewer());
    EXPECT_EQ(viewer()->windowTitle(), QStringLiteral("List of Receiving Reports"));
    const QString text = reportText();
    EXPECT_TRUE(has(text, QStringLiteral("RR-0002[\\s\\S]*RR-0003|RR-0003[\\s\\S]*RR-0002"))) << text.toStdString();
    // The period runs to 15 March, so RR-0004 of 1 March lies inside it. It has to be missing
    // because it belongs to supplier 1, as RR-0001 does.
    EXPECT_FALSE(has(text, QStringLiteral("RR-0001|RR-0004"))) << text.toStdString();
}

TEST_F(PurchaseLedgerTest, AnEmptyCodeOrAStartAfterTheEndPrintsAnEmptyReport)
{
    // Neither window checks the period or the code: what covers nothing prints an empty report.
    struct Case {
        bool item;
        int reportType;
        const char* code;
        QDate start, end;
        bool empty = true;
    };
    const Case cases[] = {
        {true, 1, "", QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {true, 2, "", QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {true, 1, "100", QDate(2024, 2, 29), QDate(2024, 2, 1)},
        // The item's list still shows its stock per location; no movement falls inside.
        {true, 2, "100", QDate(2024, 2, 29), QDate(2024, 2, 1), false},
        {false, 1, "", QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {false, 2, "", QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {false, 1, "1", QDate(2024, 2, 29), QDate(2024, 2, 1)},
        {false, 2, "2", QDate(2024, 2, 29), QDate(2024, 2, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 '%3'").arg(c.item ? "item" : "supplier").arg(c.reportType).arg(QLatin1String(c.code)).toStdString());
        resetReportState();
        // A generic lambda, since the item and supplier windows are different types that share
        // these member names. The code field is passed in because it is named differently in each.
        const auto run = [&](auto w, QLineEdit* code) {
            if (*c.code) type(code, QString::fromLatin1(c.code));
            w->dtpPeriod_0->setDate(c.start);
            w->dtpPeriod_1->setDate(c.end);
            ui.clear();
            w->cmdOptions_0->click();
            // The messages were cleared just before the click, so a text found here would be a
            // complaint about the input, and there must be none.
            EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(w->isUnloaded());
        };
        if (c.item) {
            auto w = open<frmPurchaseLedger_Item>(c.reportType);
            run(w.get(), w->txtItemCode);
        } else {
            auto w = open<frmPurchaseLedger_Supplier>(c.reportType);
            run(w.get(), w->txtSupplierCode);
        }
        ASSERT_TRUE(gobjReport);
        // The exception is the item list of type 2: its rows stand for locations, not for
        // movements, so it has rows even for a reversed period.
        if (c.empty) { EXPECT_TRUE(gobjReport->rows().isEmpty()); }
        ASSERT_TRUE(viewer());
        closeViewers();
    }
}

} // namespace
