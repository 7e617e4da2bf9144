// Returns to suppliers in every purchase ledger: a posted return is printed under its credit-memo
// number against its invoice, taken off its supplier's purchases, in the ledger of its invoice's
// purchase type only; an unposted one is not printed.
#include "LedgerFixture.h"

#include "reporting/ReportServices.h"
#include "reports/ReportWindow.h"
#include "startup/modTools.h"

using namespace ledgertest;
using namespace modInventory;

namespace {

class LedgerReturnsTest : public LedgerTest {
protected:
    void SetUp() override
    {
        LedgerTest::SetUp();
        const auto seed = seeding();
        // An emergency purchase in the month, to be returned in part.
        rr(6, "RR-0006", "1", "2", "2024-02-20 11:00:00", "INV-16", 2, 1, "P", {{"200", 4, 3.0, 0}});
        // Against INV-11 (ALPHA PHARMA, REGULAR, warehouse): 3 amoxicillin at 2.00 less 10 % = 5.40,
        // and 4 of the free paracetamol at 0.50 = 2.00.
        ret(21, "77", "1", "1", "2024-02-18 10:00:00", "INV-11", "P", {{"100", 3, 2.0, 5.40}, {"101", 4, 0.5, 2.0}});
        // Against INV-12 (BETA MEDICAL, INITIAL STOCK, pharmacy): one gauze at 3.00.
        ret(22, "78", "2", "2", "2024-02-29 23:45:00", "INV-12", "P", {{"200", 1, 3.0, 3.0}});
        // Against INV-16 (emergency purchase): one gauze at 3.00.
        ret(23, "79", "1", "2", "2024-02-21 09:00:00", "INV-16", "P", {{"200", 1, 3.0, 3.0}});
        // Not posted: in no ledger.
        ret(24, "80", "1", "1", "2024-02-19 09:00:00", "INV-11", "", {{"100", 1, 2.0, 2.0}});
    }

    struct RetLine { const char* item; double quantity; double cost; double amount; };
    void ret(int record, const char* memo, const char* location, const char* supplier, const char* date, const char* invoice, const char* status,
             std::initializer_list<RetLine> lines)
    {
        insertRow(QStringLiteral("tbInvRRHeader"), {{"RecordNumber", record}, {"RRNumber", QStringLiteral("9%1").arg(record)}, {"LocationID", location},
                                                    {"SupplierID", supplier}, {"TransDate", date}, {"TransNum", memo}, {"DocNum", invoice},
                                                    {"SummaryCode", "RS"}, {"CorrectionEntry", 0},
                                                    {"Status", *status ? QVariant(QString::fromLatin1(status)) : QVariant()}});
        int n = 0;
        for (const RetLine& l : lines)
            insertRow(QStringLiteral("tbInvRRDetails"), {{"RecordNumber", record}, {"LineNo", ++n}, {"ItemID", l.item}, {"Quantity", l.quantity},
                                                         {"NetCost", l.cost}, {"TotalNetCost", l.amount}, {"Discount", 10}});
    }
};

TEST_F(LedgerReturnsTest, EveryLedgerNetsThePostedReturnsOfItsDeliveries)
{
    const QDate first(2024, 2, 1), last(2024, 2, 29);
    const QString s = reports::usDate(first), e = reports::usDate(last);
    // What each ledger prints, read from its PDF; "absent" is a text it must not hold.
    struct Case { QString file; QVariantList values; QString present; QString absent; };
    const QString amoxReturn = QStringLiteral("CM 77\\s+INV-11\\s+100\\s+AMOXICILLIN\\s+500MG CAPSULE\\s+\\(3\\.00\\)\\s+1\\.80\\s+\\(5\\.40\\)");
    const QString paraReturn = QStringLiteral("CM 77\\s+INV-11\\s+101\\s+PARACETAMOL\\s+500MG TABLET\\s+\\(4\\.00\\)\\s+0\\.50\\s+\\(2\\.00\\)");
    const Case cases[] = {
        // The month at the warehouse: ALPHA PHARMA 30.00 delivered less 7.40 returned; BETA MEDICAL
        // 6.00 + 12.00 less 3.00.
        {QStringLiteral("rptSubsidiaryLedger.rpt"), {QStringLiteral("1"), first, last},
         amoxReturn + QStringLiteral("[\\s\\S]*") + paraReturn +
             QStringLiteral("[\\s\\S]*Total ALPHA PHARMA \\(4 lines\\)\\s+22\\.60[\\s\\S]*CM 79\\s+INV-16[\\s\\S]*Total BETA MEDICAL \\(3 lines\\)\\s+15\\.00"
                            "[\\s\\S]*Grand total \\(7 lines\\)\\s+37\\.60"),
         QStringLiteral("CM 80")},
        {QStringLiteral("rptSubsidiaryLedger_2.rpt"), {QStringLiteral("1"), first, last},
         paraReturn + QStringLiteral("[\\s\\S]*Grand total \\(2 lines\\)\\s+8\\.00[\\s\\S]*ALPHA PHARMA\\s+INV-11\\s+02/03/2024\\s+8\\.00"),
         QStringLiteral("AMOXICILLIN")},
        {QStringLiteral("rptSubsidiaryLedger_3.rpt"), {QStringLiteral("2"), first, last},
         QStringLiteral("02/29/2024\\s+CM 78\\s+INV-12\\s+200[\\s\\S]*\\(1\\.00\\)\\s+3\\.00\\s+\\(3\\.00\\)[\\s\\S]*Grand total \\(2 lines\\)\\s+12\\.00"
                        "[\\s\\S]*BETA MEDICAL\\s+INV-12\\s+02/29/2024\\s+12\\.00"),
         QStringLiteral("CM 7[79]")},
        // A return against a regular delivery is not a replacement's.
        {QStringLiteral("rptSubsidiaryLedger_4.rpt"), {QStringLiteral("1"), first, last}, QStringLiteral("Grand total \\(1 lines\\)\\s+6\\.00"),
         QStringLiteral("CM 7")},
        {QStringLiteral("rptSubsidiaryLedger_All_items.rpt"), {QStringLiteral("100"), first, last, QStringLiteral("1")},
         amoxReturn + QStringLiteral("[\\s\\S]*Grand total \\(2 lines\\)\\s+14\\.60"), QStringLiteral("CM 80")},
        {QStringLiteral("rptSubsidiaryLedger_Supplier_EP.rpt"), {first, last, QStringLiteral("1")},
         QStringLiteral("CM 79\\s+INV-16\\s+200[\\s\\S]*Grand total \\(2 lines\\)\\s+9\\.00[\\s\\S]*BETA MEDICAL\\s+INV-16\\s+02/20/2024\\s+9\\.00"),
         QStringLiteral("CM 77")},
        {QStringLiteral("rptSubsidiaryLedger_Class.rpt"), {first, last, QStringLiteral("1"), 1}, amoxReturn + QStringLiteral("[\\s\\S]*Grand total[^\\n]*\\s+22\\.60"),
         QStringLiteral("CM 79")},
        {QStringLiteral("rptSubsidiaryLedger_New.rpt"), {first, last, QStringLiteral("1"), 2},
         QStringLiteral("CM 79[\\s\\S]*Grand total \\(2 lines\\)\\s+9\\.00[\\s\\S]*BETA MEDICAL\\s+INV-16\\s+02/20/2024\\s+9\\.00"), QStringLiteral("CM 77")},
        {QStringLiteral("rptSubsidiaryLedger_New_RRSort.rpt"), {first, last, 0},
         QStringLiteral("CM 77\\s+02/18/2024\\s+ALPHA PHARMA\\s+Invoice INV-11\\s+MAIN WAREHOUSE[\\s\\S]*Total CM 77 \\(2 lines\\)\\s+\\(7\\.40\\)"
                        "[\\s\\S]*SUMMARY BY INVOICE[\\s\\S]*ALPHA PHARMA\\s+INV-11\\s+02/03/2024\\s+22\\.60"),
         QStringLiteral("CM 80")},
        {QStringLiteral("rptSubsidiaryLedger_New_RRSort_Per_Location.rpt"), {first, last, 0, QStringLiteral("2")},
         QStringLiteral("CM 78\\s+02/29/2024\\s+BETA MEDICAL\\s+Invoice INV-12[\\s\\S]*Grand total \\(2 lines\\)\\s+12\\.00"), QStringLiteral("CM 77")},
        {QStringLiteral("rptSubsidiaryLedger_New_RRSort_Sum.rpt"), {first, last, 1},
         QStringLiteral("CM 77\\s+02/18/2024\\s+ALPHA PHARMA\\s+INV-11\\s+MAIN WAREHOUSE\\s+2\\s+\\(7\\.40\\)"), QStringLiteral("CM 7[89]")},
        {QStringLiteral("rptSubsidiaryLedger_Per_Supplier.rpt"), {first, last, QStringLiteral("1"), QStringLiteral("1")},
         QStringLiteral("CM 77\\s+02/18/2024\\s+Invoice INV-11[\\s\\S]*Total CM 77 \\(2 lines\\)\\s+\\(7\\.40\\)[\\s\\S]*Grand total \\(4 lines\\)\\s+22\\.60"),
         QStringLiteral("CM 80")},
        // By location with one purchase type: the emergency purchase and its return.
        {QStringLiteral("PurchaseSubsidiary_ByLocation.rpt"), {QStringLiteral("%"), QStringLiteral("2"), QStringLiteral("%"), QStringLiteral("%"), s,
                                                                e + QStringLiteral(" 23:59:59.99")},
         QStringLiteral("CM 79\\s+INV-16[\\s\\S]*Grand total \\(2 lines\\)\\s+9\\.00"), QStringLiteral("CM 7[78]")},
        // The month's summary: a return is no receipt; its gross (3 x 2.00 + 4 x 0.50) and net amounts come off.
        {QStringLiteral("PurchaseSummaryMonthly.rpt"), {first, last, QStringLiteral("1")},
         QStringLiteral("REGULAR\\s+ALPHA PHARMA\\s+1\\s+22\\.00\\s+22\\.60[\\s\\S]*Total for the month\\s+37\\.00\\s+37\\.60"), QStringLiteral("CM 80")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        resetReportState();
        OpenMainReport(modTools::GetReportPath(c.file), c.values);
        ASSERT_TRUE(gobjReport);
        if (gobjReport->subreport(QStringLiteral("InvoiceSummary"))) OpenSubReport(QStringLiteral("InvoiceSummary"), c.values);
        const QString text = reportText();
        EXPECT_TRUE(has(text, c.present)) << c.present.toStdString() << "\n" << text.toStdString();
        EXPECT_FALSE(has(text, c.absent)) << c.absent.toStdString() << "\n" << text.toStdString();
    }
}

} // namespace
