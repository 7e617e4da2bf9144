// Every template of the purchase ledger windows printed from the demo hospital and read back from
// its PDF: title, period and a delivery the demo posted.
#include "../platform/ReportFiles.h"
#include "support/Fixture.h"

#include "report/Report.h"
#include "reporting/ReportServices.h"
#include "reports/ReportWindow.h"
#include "server/DemoData.h"
#include "server/procs/reports/LedgerReportProcs.h"
#include "startup/modInventory.h"

#include <QStandardPaths>

using namespace modInventory;

namespace {

class LedgerDemoTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        resetReportState();
        server::loadDemoData(db(), server::DemoOptions{0, 0, QDate(2024, 6, 14)});
        loadHospitalInfo();
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    }
    void TearDown() override
    {
        resetReportState();
        DbTest::TearDown();
    }
    QString printed(const QString& file, const QVariantList& values)
    {
        OpenMainReport(modTools::GetReportPath(file), values);
        if (!gobjReport) return {};
        const QString path = tempDir.filePath(file + QStringLiteral(".pdf"));
        gobjReport->exportPdf(path);
        return reporttest::pdfText(path);
    }
};

TEST_F(LedgerDemoTest, EveryTemplatePrintsTheDemosDeliveries)
{
    const std::optional<db::Row> found = db().row(QStringLiteral("SELECT H.LocationID, H.SupplierID, H.RRNumber, H.PU_ID, H.TermsID, D.ItemID FROM tbInvRRHeader H "
                                               "INNER JOIN tbInvRRDetails D ON D.RecordNumber = H.RecordNumber "
                                               "WHERE H.Status = 'P' AND H.SummaryCode = 'PU' ORDER BY H.TransDate DESC, H.RecordNumber LIMIT 1"));
    ASSERT_TRUE(found);
    const db::Row& rr = *found;
    ASSERT_FALSE(rr.text(QStringLiteral("RRNumber")).isEmpty());
    const QString location = rr.text(QStringLiteral("LocationID")).trimmed(), supplier = rr.text(QStringLiteral("SupplierID")).trimmed();
    const QString item = rr.text(QStringLiteral("ItemID")).trimmed(), number = rr.text(QStringLiteral("RRNumber")).trimmed();
    const QDate first(2024, 1, 1), last(2024, 6, 14);
    const QString s = reports::usDate(first), e = reports::usDate(last);
    EXPECT_EQ(db().value(QStringLiteral("SELECT COUNT(*) FROM tbinvPUType WHERE PU_Name IN ('INITIAL STOCK', 'REPLACEMENT')")).toInt(), 2);
    {
        db::Transaction t(db());
        sp_Inv_ItemLedgerReport(db(), report::sessionKey(), item, QStringLiteral("%"), first, last.addDays(1));
        t.commit();
    }
    struct Case { QString file; QVariantList values; QString title; bool hasDelivery; };
    const Case cases[] = {
        {QStringLiteral("rptSubsidiaryLedger_New_RRSort.rpt"), {s, e, 0}, QStringLiteral("PURCHASE SUBSIDIARY LEDGER (ALL)"), true},
        {QStringLiteral("rptSubsidiaryLedger_New_RRSort_Sum.rpt"), {s, e, 0}, QStringLiteral("PURCHASE SUBSIDIARY LEDGER SUMMARY"), true},
        {QStringLiteral("rptSubsidiaryLedger_New_RRSort_Per_Location.rpt"), {s, e, 0, location}, QStringLiteral("PURCHASE SUBSIDIARY LEDGER (ALL)"), true},
        {QStringLiteral("rptSubsidiaryLedger.rpt"), {location, first, last}, QStringLiteral("PURCHASE SUBSIDIARY LEDGER"), true},
        {QStringLiteral("rptSubsidiaryLedger_2.rpt"), {location, first, last}, QStringLiteral("FREE GOODS"), false},
        {QStringLiteral("rptSubsidiaryLedger_3.rpt"), {location, first, last}, QStringLiteral("INITIAL STOCK"), false},
        {QStringLiteral("rptSubsidiaryLedger_4.rpt"), {location, s, e}, QStringLiteral("REPLACEMENTS"), false},
        {QStringLiteral("PurchaseSummaryMonthly.rpt"), {s, e, location}, QStringLiteral("PURCHASE SUMMARY"), false},
        {QStringLiteral("rptSubsidiaryLedger_All_items.rpt"), {item, s, e, location}, QStringLiteral("PURCHASE SUBSIDIARY LEDGER PER ITEM"), true},
        {QStringLiteral("MasterInvListPerItem.rpt"), {item, s, e, QStringLiteral("%")}, QStringLiteral("MASTER INVENTORY LIST PER ITEM"), false},
        {QStringLiteral("rptSubsidiaryLedger_Per_Supplier.rpt"), {s, e, location, supplier}, QStringLiteral("PURCHASE SUBSIDIARY LEDGER PER SUPPLIER"), true},
        {QStringLiteral("PurchaseSubsidiary_ByLocation.rpt"), {QStringLiteral("%"), QStringLiteral("%"), QStringLiteral("%"), QStringLiteral("%"), s,
                                                                e + QStringLiteral(" 23:59:59.99")},
         QStringLiteral("PURCHASE SUBSIDIARY LEDGER BY LOCATION"), true},
        {QStringLiteral("DOHReport.rpt"), {s, e, Company, Address1}, QStringLiteral("ESSENTIAL DRUGS REPORT"), false},
        {QStringLiteral("DOHReportUpload.rpt"), {s, e, Company, Address1}, QStringLiteral("ESSENTIAL DRUGS REPORT - UPLOAD"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        resetReportState();
        const QString text = printed(c.file, c.values);
        ASSERT_TRUE(gobjReport);
        EXPECT_TRUE(text.contains(c.title)) << text.left(600).toStdString();
        EXPECT_TRUE(text.contains(Company)) << text.left(300).toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("06/14/2024")));
        if (c.hasDelivery) {
            EXPECT_FALSE(gobjReport->rows().isEmpty());
            EXPECT_TRUE(text.contains(number)) << number.toStdString() << "\n" << text.left(1500).toStdString();
        }
    }
}

} // namespace
