// The requisition's three documents printed to PDF and read back: the full and the short form,
// and the tracking of its lines through the orders.
#include "PurchasingFixture.h"
#include "reporting/DocumentPrinting.h"
#include "reporting/ReportServices.h"

#include <QProcess>
#include <QRegularExpression>

namespace {

using namespace purchasingtest;

// Each test prints requisition 5 through the normal print path, catches the report as the viewer
// opens, exports it to PDF and checks the text read back from it. SetUp seeds three lines and two
// orders so that one item is split over both orders, one is partly received and one is not ordered
// at all. The caught report is kept in shown, which must be filled by a print before pdf() is
// called.
class ReportsTest : public RequisitionTest {
protected:
    void SetUp() override
    {
        RequisitionTest::SetUp();
        resetReportState();
        Company = QStringLiteral("Test Hospital");
        Address1 = QStringLiteral("1 Test Street");
        // Stands in for the user closing the viewer. The shared pointer keeps the report alive, so
        // it can be exported after the print call has returned.
        ui.onModal(QStringLiteral("frmReportViewerModal"), [this](QDialog*) {
            shown = gobjReport;
            return int(QDialog::Accepted);
        });
        requisition(5, QStringLiteral("P"), QStringLiteral("1"), {{"100", 4, 12.5}, {"101", 30, 1.25}, {"103", 2, 45.5}},
                    {{"Purpose", "MONTHLY REPLENISHMENT"}});
        insertRow(QStringLiteral("tbInvPOHeader"), {{"RecordNumber", 20}, {"PONumber", "PO-0020"}, {"OrderDate", "2024-06-03 10:00:00"}});
        insertRow(QStringLiteral("tbInvPOHeader"), {{"RecordNumber", 21}, {"PONumber", "PO-0021"}, {"OrderDate", "2024-06-20 10:00:00"}});
        // Item 100 is ordered as 3 + 1, with 3 received, and item 101 as 30 with 10 received. Item
        // 103 gets no order line. The sums in the tracking test rest on these numbers.
        insertRow(QStringLiteral("tbInvPODetails"), {{"RecordNumber", 20}, {"ItemID", "100"}, {"OrigItemID", "100"}, {"RIVRecordNumber", 5},
                                                     {"Quantity", 3}, {"QuantityRecv", 3}, {"OrderStatus", "P"}});
        insertRow(QStringLiteral("tbInvPODetails"), {{"RecordNumber", 21}, {"ItemID", "100"}, {"OrigItemID", "100"}, {"RIVRecordNumber", 5},
                                                     {"Quantity", 1}, {"QuantityRecv", 0}, {"OrderStatus", "U"}});
        insertRow(QStringLiteral("tbInvPODetails"), {{"RecordNumber", 21}, {"ItemID", "101"}, {"OrigItemID", "101"}, {"RIVRecordNumber", 5},
                                                     {"Quantity", 30}, {"QuantityRecv", 10}, {"OrderStatus", "B"}});
    }
    void TearDown() override
    {
        shown.reset();
        resetReportState();
        RequisitionTest::TearDown();
    }
    // Needs the pdftotext program on the path. The layout option keeps a table row on one text
    // line, which the patterns depend on. If the program does not start, the result is empty and
    // the text checks fail.
    QString pdf(const QString& name)
    {
        EXPECT_TRUE(shown);
        if (!shown) return QString();
        const QString path = tempDir.filePath(name + QStringLiteral(".pdf"));
        shown->exportPdf(path);
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // With the multiline option ^ and $ match at each line of the text, so a pattern can describe
    // one whole table row.
    static bool has(const QString& text, const QString& pattern)
    {
        return QRegularExpression(pattern, QRegularExpression::MultilineOption).match(text).hasMatch();
    }
    std::shared_ptr<report::Report> shown;
};

TEST_F(ReportsTest, TheFullAndTheShortForm)
{
    // The short form leaves the codes out.
    for (bool shortForm : {false, true}) {
        PrintRIV(shortForm, 5);
        const QString text = pdf(shortForm ? QStringLiteral("short") : QStringLiteral("full"));
        EXPECT_TRUE(text.contains(QStringLiteral("PURCHASE REQUISITION"))) << text.toStdString();
        EXPECT_TRUE(has(text, QStringLiteral("Requisition No\\.\\s+5\\b"))) << shortForm;
        EXPECT_TRUE(text.contains(QStringLiteral("MONTHLY REPLENISHMENT")));
        // The item code is optional in the pattern, so the same check serves both forms. The
        // amount at the end is 4 x 12.50 = 50.00.
        EXPECT_TRUE(has(text, QStringLiteral("^\\s*1\\s+(100\\s+)?AMOXICILLIN 500MG CAPSULE.*\\s50\\.00\\s*$"))) << text.toStdString();
        EXPECT_TRUE(has(text, QStringLiteral("^\\s*2\\s+(101\\s+)?PARACETAMOL 500MG TABLET.*\\s37\\.50\\s*$")));
        EXPECT_TRUE(has(text, QStringLiteral("^\\s*3\\s+(103\\s+)?COTTON BALLS 100S.*\\s91\\.00\\s*$")));
        EXPECT_TRUE(has(text, QStringLiteral("178\\.50"))) << shortForm;   // the estimated total
        // Without this, a second print that showed nothing would pass by reading the first report
        // again.
        shown.reset();
    }
}

TEST_F(ReportsTest, TheTrackingOfTheLinesThroughTheOrders)
{
    const auto w = openDetails(5);
    w->cmdTRACK->click();
    const QString text = pdf(QStringLiteral("tracking"));
    EXPECT_TRUE(text.contains(QStringLiteral("PURCHASE REQUISITION TRACKING"))) << text.toStdString();
    EXPECT_TRUE(has(text, QStringLiteral("Requisition No\\.\\s+5\\b")));
    EXPECT_TRUE(text.contains(QStringLiteral("PROCESSING")));
    EXPECT_TRUE(has(text, QStringLiteral("1\\.\\s+100\\s+AMOXICILLIN 500MG CAPSULE\\s+Requested: 4")));
    EXPECT_TRUE(has(text, QStringLiteral("^\\s*PO-0020\\s+06/03/2024\\s+served\\s+3\\s+3\\s*$")));
    EXPECT_TRUE(has(text, QStringLiteral("^\\s*PO-0021\\s+06/20/2024\\s+open\\s+1\\s+-\\s*$")));
    // The three figures are what remains, what was ordered and what was received: 3 + 1 = 4
    // ordered, 3 + 0 = 3 received, 4 - 3 = 1 left.
    EXPECT_TRUE(has(text, QStringLiteral("Still to receive: 1\\s+4\\s+3")));
    EXPECT_TRUE(has(text, QStringLiteral("^\\s*PO-0021\\s+06/20/2024\\s+back order\\s+30\\s+10\\s*$")));
    EXPECT_TRUE(has(text, QStringLiteral("Still to receive: 20\\s+30\\s+10")));
    EXPECT_TRUE(has(text, QStringLiteral("3\\.\\s+103\\s+COTTON BALLS 100S\\s+Requested: 2")));
    EXPECT_TRUE(has(text, QStringLiteral("^\\s*not ordered yet\\s+-\\s+-\\s*$")));
    // Ordered 4 + 30 = 34 and received 3 + 10 = 13; the line not yet ordered adds nothing.
    EXPECT_TRUE(has(text, QStringLiteral("All lines\\s+34\\s+13")));
}

} // namespace
