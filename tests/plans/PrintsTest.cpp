// The plan and request-order prints: the template of each kind, its parameters, and what the
// pages say when written to PDF and read back.
#include "PlansFixture.h"
#include "purchasing/procurementplans/PlanPrinting.h"
#include "reporting/ReportServices.h"

#include <QDialog>
#include <QProcess>
#include <QStandardPaths>

namespace {

using namespace planstest;
using namespace modInventory;

// Runs pdftotext on the file with "-" as its output, so the text arrives on standard output, and
// -layout keeps the columns side by side. It waits at most 30 seconds. A program that fails to
// start yields an empty string, which the text checks report as failures and not as a skip.
QString pdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class PrintsTest : public PlansTest {
protected:
    void SetUp() override
    {
        PlansTest::SetUp();
        Company = QStringLiteral("SAINT JUDE HOSPITAL");
        Address1 = QStringLiteral("12 RIZAL AVENUE");
        // The viewer's report is read while it is shown (its closing releases it).
        ui.onModal(QStringLiteral("frmReportViewerModal"), [this](QDialog* d) {
            // The three lists grow together, one entry per report shown, so the same index in each
            // belongs to the same print.
            captions << d->windowTitle();
            paths << (gobjReport ? gobjReport->path() : QString());
            texts << (gobjReport ? printedText() : QString());
            return int(QDialog::Accepted);
        });
    }
    // The current report written to PDF and read back.
    QString printedText()
    {
        // The opening parenthesis is the marker the tests look for: a text starting with "(" means
        // the tool is missing, and they skip their checks of the page text.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) return QStringLiteral("(pdftotext missing)");
        // Each print within a test writes to the same out.pdf, so the file has to be read back
        // before the next report is exported.
        const QString path = tempDir.filePath(QStringLiteral("out.pdf"));
        gobjReport->exportPdf(path);
        return pdfText(path);
    }
    QStringList captions, paths, texts;
};

TEST_F(PrintsTest, RequestOrdersPrintWithTheTemplateOfTheirType)
{
    // A null type stands for an order stored without one, and it prints with the plain
    // RequestOrder.rpt template.
    struct Case {
        const char* doc;
        QVariant type;
        const char* file;
        const char* caption;
        const char* heading;
    } cases[] = {{"RO-0", QVariant(), "RequestOrder.rpt", "Request Order", "REQUEST ORDER"},
                 {"RO-1", 1, "RequestOrder_ConsignmentOrder.rpt", "Request Order", "CONSIGNMENT ORDER"},
                 {"RO-2", 2, "RequestOrder_DAXUN.rpt", "DAXUN", "DAXUN REQUEST ORDER"},
                 {"RO-3", 3, "RequestOrder_OrderForm.rpt", "Request Order", "ORDER FORM"}};
    for (const Case& c : cases) {
        requestOrder(QLatin1String(c.doc), QStringLiteral("100"), 8, {{"ReqType", c.type}});
        // The second line is deleted, so the total must stay at 8 x 12.50 = 100.00. Counting its 2
        // pieces would make it 125.00.
        requestOrder(QLatin1String(c.doc), QStringLiteral("101"), 2, {{"ReqType", c.type}, {"status", "D"}});
        // The viewer handler appends, so the lists are emptied before each print. Otherwise
        // first() would still return the report of the previous kind.
        captions.clear();
        paths.clear();
        texts.clear();
        PrintRequestOrder(QLatin1String(c.doc));
        // This must stop the test on failure, because first() below needs a list that is not
        // empty.
        ASSERT_EQ(captions, QStringList{QLatin1String(c.caption)}) << c.doc;
        EXPECT_TRUE(paths.first().endsWith(QLatin1String(c.file), Qt::CaseInsensitive)) << paths.first().toStdString();
        const QString text = texts.first();
        // The skip leaves the whole test during the first case, after its caption and template
        // were checked. The other kinds and the type 7 order are then not tried.
        if (text.startsWith(QLatin1Char('('))) GTEST_SKIP() << "pdftotext is not installed";
        EXPECT_TRUE(text.contains(QLatin1String(c.heading))) << c.doc;
        EXPECT_TRUE(text.contains(QStringLiteral("SAINT JUDE HOSPITAL"))) << c.doc;
        EXPECT_TRUE(text.contains(QLatin1String(c.doc))) << c.doc;
        EXPECT_TRUE(text.contains(QStringLiteral("AMOXICILLIN500MG CAPSULE"))) << c.doc;
        EXPECT_FALSE(text.contains(QStringLiteral("PARACETAMOL"))) << c.doc;   // the deleted line
        EXPECT_TRUE(text.contains(QStringLiteral("100.00"))) << c.doc;
    }
    // A type outside 0 to 3 prints nothing, and says nothing.
    requestOrder(QStringLiteral("RO-7"), QStringLiteral("100"), 1, {{"ReqType", 7}});
    captions.clear();
    PrintRequestOrder(QStringLiteral("RO-7"));
    EXPECT_TRUE(captions.isEmpty());
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(PrintsTest, ThePlanPrintsByQuarterAndTheYearConsolidated)
{
    // Item 100 has 10 + 20 + 30 + 40 = 100 pieces at 12.75, which is 1,275.00. Item 101 has 4 at
    // 1.25, which is 5.00, so the plan's grand total is 1,280.00.
    plan(1, QStringLiteral("1"), QDate(2024, 2, 1), QStringLiteral("P"), 0, {{"100", 10, 20, 30, 40, 12.75}, {"101", 1, 1, 1, 1, 1.25}});
    // A second posted plan of the same year adds 4 pieces of item 100. The consolidated print then
    // has 100 + 4 = 104 of it, and 104 x 12.75 = 1,326.00.
    plan(2, QStringLiteral("2"), QDate(2024, 3, 1), QStringLiteral("P"), 0, {{"100", 1, 1, 1, 1, 12.75}});
    plan(3, QStringLiteral("19"), QDate(2024, 3, 1), {}, 0, {{"102", 9, 9, 9, 9, 3}});   // not posted
    plans::PrintPPMP(1, true);
    ASSERT_EQ(captions, QStringList{QStringLiteral("Annual Procurement Plan")});
    QString text = texts.first();
    if (text.startsWith(QLatin1Char('('))) GTEST_SKIP() << "pdftotext is not installed";
    EXPECT_TRUE(text.contains(QStringLiteral("PROJECT PROCUREMENT MANAGEMENT PLAN 2024")));
    EXPECT_TRUE(text.contains(QStringLiteral("MAIN WAREHOUSE")));
    EXPECT_TRUE(text.contains(QStringLiteral("1,275.00")));
    EXPECT_TRUE(text.contains(QStringLiteral("1,280.00")));   // the grand total
    EXPECT_TRUE(text.contains(QStringLiteral("Approved by")));
    plans::PrintAPPConsolidated(2024);
    // The consolidated report is read from gobjReport after the call returns, not from the
    // captured lists, so it must still be the current report here.
    ASSERT_TRUE(gobjReport);
    EXPECT_TRUE(gobjReport->path().endsWith(QStringLiteral("APP_Consolidated.rpt"), Qt::CaseInsensitive));
    text = printedText();
    EXPECT_TRUE(text.contains(QStringLiteral("ANNUAL PROCUREMENT PLAN 2024")));
    EXPECT_TRUE(text.contains(QStringLiteral("1,326.00")));    // 104 x 12.75 + 5.00
    // GAUZE is item 102, which is on the unposted plan alone, so its absence shows that the plan
    // was left out.
    EXPECT_FALSE(text.contains(QStringLiteral("GAUZE")));
}

} // namespace
