// The critical stock report and the tabular inventory report: templates, parameters, captions,
// figures read back from the PDF, and their refusals.
#include "ReportFixture.h"

#include "reporting/frmReportViewer.h"
#include "reports/frmCriticalStock.h"
#include "reports/frmInventoryTabular.h"

#include <QRegularExpression>

using namespace reportstest;

namespace {

// Drives two report windows by setting their controls and clicking the first button, then checks
// the template and parameters sent, the rows held by gobjReport and the text of the printed page.
// The fixture gives items 100, 101 and 200 at location 1 known minimum and maximum levels, which
// the critical stock figures rest on; the tabular figures come from the movements of May 2024.
// Because gobjReport is global, a test that opens several windows resets it between them, or an
// old report could pass for a new one.
class StockListsTest : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvent SET MinStockLevel = 100, MaxStockLevel = 200 WHERE LocationID = '1' AND ItemID = '100'"));
        db().exec(QStringLiteral("UPDATE tbInvent SET MinStockLevel = 10, MaxStockLevel = 50 WHERE LocationID = '1' AND ItemID = '101'"));
        // Item 200 gets a minimum of 0, and the critical report is expected to list just 100 and
        // 101.
        db().exec(QStringLiteral("UPDATE tbInvent SET MinStockLevel = 0, MaxStockLevel = 20 WHERE LocationID = '1' AND ItemID = '200'"));
    }
    static bool has(const QString& text, const QString& pattern) { return QRegularExpression(pattern).match(text).hasMatch(); }
    frmReportViewer* viewer() const
    {
        return viewers().isEmpty() ? nullptr : qobject_cast<frmReportViewer*>(viewers().last());
    }
};

TEST_F(StockListsTest, CriticalStockOfALocationAndItsSuppliers)
{
    struct Case { QString typed; QString sent; int rows; };
    // No code and " 1 " both give two rows, the second sent without its blanks; supplier 2 gives
    // none, yet a viewer still opens.
    const Case cases[] = {
        {QString(), QString(), 2},
        {QStringLiteral(" 1 "), QStringLiteral("1"), 2},
        {QStringLiteral("2"), QStringLiteral("2"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        resetReportState();
        frmCriticalStock w;
        ASSERT_TRUE(w.load());
        // isVisibleTo() asks whether the frame would show if its window did, so the window need
        // not be on screen as isVisible() would require.
        EXPECT_TRUE(w.fraSupplier->isVisibleTo(&w));
        w.txtSupplierCode->setText(c.typed);
        ui.clear();
        w.cmdOptions_0->click();
        EXPECT_EQ(reportFile(), QStringLiteral("CriticalStockReport2.rpt"));
        // The "1" is the location, which nothing here picks: it is the window's own choice after
        // load().
        EXPECT_EQ(parameters(), (QVariantList{QStringLiteral("1"), c.sent}));
        ASSERT_TRUE(viewer());
        EXPECT_EQ(viewer()->windowTitle(), QStringLiteral("Critical Stock Report"));
        EXPECT_TRUE(viewer()->ShowGroupTree());
        EXPECT_TRUE(ui.messages().isEmpty()) << "no export question";
        EXPECT_EQ(gobjReport->rows().size(), c.rows);
        if (c.rows) {
            const QString text = reportText();
            EXPECT_TRUE(text.contains(QStringLiteral("CRITICAL STOCK REPORT")));
            EXPECT_TRUE(text.contains(QStringLiteral("MAIN WAREHOUSE")));
            // The last column is the maximum less the stock on hand, 200 - 80 = 120; for item 101,
            // with none on hand, it is the full 50.
            EXPECT_TRUE(has(text, QStringLiteral("100\\s+AMOXICILLIN\\s+500MG CAPSULE\\s+80\\.00\\s+100\\.00\\s+200\\.00\\s+120\\.00"))) << text.toStdString();
            EXPECT_TRUE(has(text, QStringLiteral("101\\s+PARACETAMOL\\s+500MG TABLET\\s+0\\.00\\s+10\\.00\\s+50\\.00\\s+50\\.00")));
            EXPECT_FALSE(text.contains(QStringLiteral("GAUZE")));
            EXPECT_TRUE(text.contains(QStringLiteral("Items at or below the minimum: 2")));
        }
        for (QWidget* v : viewers()) delete v;
    }
}

TEST_F(StockListsTest, AnUnknownSupplierCodePrintsAnEmptyReport)
{
    // A quote would end an SQL string early if pasted into a statement, and % and _ are wildcards
    // in a LIKE, so each has to be taken as plain text to find no supplier.
    for (const QString& typed : {QStringLiteral("9"), QStringLiteral("1'"), QStringLiteral("%"), QStringLiteral("_"), QString(300, QLatin1Char('1'))}) {
        SCOPED_TRACE(typed.left(20).toStdString());
        resetReportState();
        frmCriticalStock w;
        ASSERT_TRUE(w.load());
        // Goes before setText(), which cuts text to the maximum length; otherwise the 300
        // characters might not all reach the report.
        w.txtSupplierCode->setMaxLength(400);
        w.txtSupplierCode->setText(typed);
        ui.clear();
        w.cmdOptions_0->click();
        EXPECT_TRUE(ui.messages().isEmpty());
        EXPECT_TRUE(w.isUnloaded());
        ASSERT_TRUE(gobjReport);
        EXPECT_TRUE(gobjReport->rows().isEmpty());
        for (QWidget* v : viewers()) delete v;
    }
}

TEST_F(StockListsTest, TheTabularReportOfAPeriod)
{
    frmInventoryTabular w;
    w.ReportType = 1;
    ASSERT_TRUE(w.load());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Inventory Report Tabular"));
    EXPECT_EQ(w.dpEnd->maximumDate(), QDate::currentDate());
    w.cboClass->setCurrentIndex(w.cboClass->findText(QStringLiteral("MEDICINES")));
    w.dpStart->setDate(QDate(2024, 5, 1));
    w.dpEnd->setDate(QDate(2024, 5, 31));
    ui.clear();
    w.cmdOptions_0->click();
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(reportFile(), QStringLiteral("InventoryReportTabular.rpt"));
    const QVariantList p = parameters();
    ASSERT_EQ(p.size(), 6);
    EXPECT_EQ(p[0].toDate(), QDate(2024, 5, 1));
    EXPECT_EQ(p[1].toDate(), QDate(2024, 5, 31));
    // Both IDs are "1" here; the long-name test, where p[3] is "77", shows that the class is the
    // second of them.
    EXPECT_EQ((QVariantList{p[2], p[3], p[4], p[5]}),
              (QVariantList{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("MEDICINES"), QStringLiteral("MAIN WAREHOUSE")}));
    ASSERT_TRUE(viewer());
    EXPECT_EQ(viewer()->windowTitle(), QStringLiteral("Inventory Report"));
    EXPECT_FALSE(viewer()->ShowGroupTree());
    const QString text = reportText();
    EXPECT_TRUE(text.contains(QStringLiteral("INVENTORY REPORT (TABULAR)")));
    EXPECT_TRUE(text.contains(QStringLiteral("MAIN WAREHOUSE - MEDICINES")));
    EXPECT_TRUE(text.contains(QStringLiteral("For the period 05/01/2024 to 05/31/2024")));
    // Opening + in - out + adjustment = closing; the evening of the last day counts.
    EXPECT_TRUE(has(text, QStringLiteral("100\\s+AMOXICILLIN\\s+500MG CAPSULE\\s+100\\.00\\s+10\\.00\\s+30\\.00\\s+0\\.00\\s+80\\.00\\s+160\\.00"))) << text.toStdString();
    // The 80 left at 2.00 give amoxicillin its 160.00, which is also the total, so the other
    // medicine adds no value.
    EXPECT_TRUE(has(text, QStringLiteral("Total \\(2 items\\)\\s+160\\.00")));
    EXPECT_FALSE(text.contains(QStringLiteral("GAUZE")));
}

// A class name longer than the heading takes is sent as its first 90 characters, trimmed; the
// rows are the class's all the same, chosen by its ID.
TEST_F(StockListsTest, ALongClassNameIsCutInTheHeadingAndItsRowsPrintWhole)
{
    const QString name = QString(90, QLatin1Char('A')) + QStringLiteral(" TAIL");
    ASSERT_EQ(name.size(), 95);
    {
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvClassification"), {{"ItemClassificationID", "77"}, {"ItemClassificationName", name}, {"Status", "A"}});
        // With no WHERE clause every item moves to class 77, so gauze, left out under MEDICINES,
        // counts among the three rows.
        db().exec(QStringLiteral("UPDATE tbInvMaster SET ItemClassificationID = '77'"));
    }
    frmInventoryTabular w;
    w.ReportType = 1;
    ASSERT_TRUE(w.load());
    w.cboClass->setCurrentIndex(w.cboClass->findText(name));
    ASSERT_EQ(w.cboClass->BoundText(), QStringLiteral("77"));
    w.dpStart->setDate(QDate(2024, 5, 1));
    w.dpEnd->setDate(QDate(2024, 5, 31));
    w.cmdOptions_0->click();
    const QVariantList p = parameters();
    ASSERT_EQ(p.size(), 6);
    EXPECT_EQ(p[3], QStringLiteral("77"));
    EXPECT_EQ(p[4], QString(90, QLatin1Char('A')));
    ASSERT_TRUE(gobjReport);
    // Three rows in the working table and three in the report show that the shortened name plays
    // no part in choosing them.
    EXPECT_EQ(sessionRows(QStringLiteral("tbInvRptMasterInvList")), 3);
    EXPECT_EQ(gobjReport->rows().size(), 3);
    const QString text = reportText();
    for (const char* item : {"AMOXICILLIN", "PARACETAMOL", "GAUZE PAD"}) EXPECT_TRUE(text.contains(QLatin1String(item))) << item;
    EXPECT_TRUE(has(text, QStringLiteral("Total \\(3 items\\)"))) << text.toStdString();
    for (QWidget* v : viewers()) delete v;
}

TEST_F(StockListsTest, TheTabularReportPrintsABackwardPeriodEmptyAndRefusesOtherVariants)
{
    {
        frmInventoryTabular w;
        w.ReportType = 1;
        ASSERT_TRUE(w.load());
        w.dpStart->setDate(QDate(2024, 5, 2));
        w.dpEnd->setDate(QDate(2024, 5, 1));
        w.cmdOptions_0->click();
        EXPECT_TRUE(ui.messages().isEmpty());
        EXPECT_TRUE(w.isUnloaded());
        ASSERT_TRUE(gobjReport);
        EXPECT_TRUE(gobjReport->rows().isEmpty());
        for (QWidget* v : viewers()) delete v;
        // Cleared so that the EXPECT_FALSE(gobjReport) in the next block speaks of the second
        // window only.
        gobjReport.reset();
    }
    {
        ui.clear();
        frmInventoryTabular w;
        // ReportType keeps its default here, which loads under a different title; the click then
        // makes no report and shows no message.
        ASSERT_TRUE(w.load());
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Report on Corrections"));
        w.cmdOptions_0->click();
        EXPECT_FALSE(gobjReport);
        EXPECT_TRUE(ui.messages().isEmpty());
    }
}

} // namespace
