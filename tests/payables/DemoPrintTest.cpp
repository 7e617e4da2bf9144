// The invoice, receiving-report, lot and payment-request templates printed from the demo hospital
// and read back from their PDF files. With INVENTORY_SCREENSHOTS=<folder> the files stay there.
#include "reporting/ReportServices.h"
#include "server/DemoData.h"
#include "startup/modInventory.h"
#include "startup/modTools.h"
#include "support/Fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

using namespace modInventory;

// Runs the external pdftotext program on one PDF and returns what it writes to standard output;
// the final "-" argument selects standard output instead of a text file. The -layout option keeps
// text that stands on one printed line together. The wait is limited to 30 seconds. If the program
// cannot start, the result is empty text.
QString pdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class DemoPrintTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first because the steps after it work on db().
        DbTest::SetUp();
        resetReportState();
        // The date is fixed instead of taken from the clock, so this input is the same on whatever
        // day the test runs.
        server::loadDemoData(db(), server::DemoOptions{0, 0, QDate(2026, 6, 15)});
        loadHospitalInfo();
    }
    void TearDown() override
    {
        resetReportState();
        DbTest::TearDown();
    }
};

TEST_F(DemoPrintTest, TheTemplatesPrintTheDemoDocuments)
{
    // Without the tool pdfText would return nothing and each text check would fail, so the test is
    // skipped instead.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    // A posted delivery with a lot, and a payment request with its lines.
    const auto rr = db().row(QStringLiteral("SELECT H.TransNum, H.SupplierID, S.SupplierName, D.LotNumber FROM tbInvRRHeader H "
                                            "INNER JOIN tbInvSupplier S ON S.SupplierID = H.SupplierID "
                                            "INNER JOIN tbInvRRDetails D ON D.RecordNumber = H.RecordNumber "
                                            "WHERE H.SummaryCode = 'PU' AND H.Status = 'P' AND COALESCE(H.CorrectionEntry, 0) = 0 "
                                            "AND COALESCE(D.LotNumber, '') <> '' ORDER BY H.RecordNumber, D.ItemID"));
    // The query gives one row per lot line, and its ordering makes the chosen row the same on each
    // run. The assertion stops the test before rr is dereferenced.
    ASSERT_TRUE(rr);
    const auto request = db().row(QStringLiteral("SELECT H.RecordNumber, H.Payee, D.Invoice FROM tbInvReqPaymentHeader H "
                                                 "INNER JOIN tbInvReqPaymentDetails D ON D.RecordNumber = H.RecordNumber "
                                                 "ORDER BY H.RecordNumber"));
    ASSERT_TRUE(request);
    // The values are searched for literally in the PDF text, so padding around a stored value
    // would make a correct print look wrong.
    const QString invoice = rr->text(QStringLiteral("TransNum")).trimmed(), supplier = rr->text(QStringLiteral("SupplierID")).trimmed();
    const QString supplierName = rr->text(QStringLiteral("SupplierName")).trimmed(), lot = rr->text(QStringLiteral("LotNumber")).trimmed();
    const struct {
        const char* name;
        QVariantList parameters;
        QStringList wanted;
        const char* subreport = nullptr;   // given the same values, as the print window gives them
    } prints[] = {
        {"rptInvoice.rpt", {invoice, supplier}, {QStringLiteral("INVOICE"), supplierName, invoice}},
        {"RRFormNew_withCorrection.rpt", {Company, Address1, invoice, supplier}, {Company, supplierName, invoice}},
        {"RRFormNew_SearchByLotNumber.rpt", {Company, Address1, lot}, {Company, QStringLiteral("SUMMARY OF LOT ") + lot},
         "SummaryRRForm"},
        {"Report_RequestForPayment.rpt", {QString::number(request->int64(QStringLiteral("RecordNumber")))},
         {QStringLiteral("REQUEST FOR PAYMENT"), request->text(QStringLiteral("Payee")).trimmed(),
          request->text(QStringLiteral("Invoice")).trimmed()}},
    };
    // An unset or empty variable gives an empty string, and the PDFs then go to the fixture's
    // temporary folder.
    const QString kept = qEnvironmentVariable("INVENTORY_SCREENSHOTS");
    const QDir folder(kept.isEmpty() ? tempDir.path() : kept);
    for (const auto& p : prints) {
        OpenMainReport(modTools::GetReportPath(QLatin1String(p.name)), p.parameters);
        // The report just opened is reached through the global gobjReport, so a failed opening
        // must end the test before exportPdf is called on it.
        ASSERT_TRUE(gobjReport) << p.name;
        if (p.subreport) OpenSubReport(QLatin1String(p.subreport), p.parameters);
        // The template's extension is dropped, so rptInvoice.rpt is written as
        // rptInvoice-demo.pdf.
        const QString path = folder.filePath(QFileInfo(QLatin1String(p.name)).completeBaseName() + QStringLiteral("-demo.pdf"));
        gobjReport->exportPdf(path);
        const QString text = pdfText(path);
        for (const QString& w : p.wanted) EXPECT_TRUE(text.contains(w)) << p.name << ": " << w.toStdString() << "\n" << text.toStdString();
    }
}

} // namespace
