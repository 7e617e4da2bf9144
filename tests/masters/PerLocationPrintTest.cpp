// "&PRINT" of "Update Product Table (Location)": the location's items by classification in the
// viewer, the export question and the workbook in the user's documents, read back.
#include "PerLocationSupport.h"
#include "platform/ReportFiles.h"
#include "reporting/ReportServices.h"
#include "reporting/frmReportViewer.h"

#include <QDir>
#include <QRegularExpression>

using namespace perloc;
using namespace modInventory;

namespace {

// Fixture with four items at location 1: three of status 0 in two classifications, and one of
// status 1. An active and an inactive printout therefore differ in both their rows and their
// totals.
class PerLocationPrintTest : public PerLocationTest {
protected:
    void SetUp() override
    {
        PerLocationTest::SetUp();
        // The user's documents folder of this test.
        m_home = qgetenv("HOME");
        m_config = qgetenv("XDG_CONFIG_HOME");
        // Both variables are redirected before a test asks for MyDocumentsFolder(), so the
        // exported workbook lands beneath tempDir and not in the home of whoever runs the tests.
        qputenv("HOME", tempDir.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", tempDir.filePath(QStringLiteral(".config")).toLocal8Bit());
        const auto seed = seeding();
        struct Item {
            const char* id;
            const char* name;
            const char* cls;
            int status;   // at the location
            double onHand, level;
        };
        // PARACETAMOL is seeded before AMOXICILLIN although the printout is expected the other way
        // round, so a list in insertion order would fail the test.
        for (const Item& i : {Item{"1001", "PARACETAMOL 500MG", "1", 0, 40, 10}, Item{"1002", "AMOXICILLIN 500MG", "1", 0, 2, 10},
                              Item{"2001", "GAUZE PAD 4X4", "2", 0, 100, 0}, Item{"2002", "IODINE SOLUTION", "2", 1, 5, 0}}) {
            ItemSeed s{QLatin1String(i.id), QLatin1String(i.name)};
            s.cls = QLatin1String(i.cls);
            s.listCost = 12.5;
            s.packing = 10;
            seedItem(s);
            seedStock(QStringLiteral("1"), s.id, {{QStringLiteral("ItemStatus"), i.status}, {QStringLiteral("OnHand"), i.onHand},
                                                  {QStringLiteral("MinStockLevel"), i.level}, {QStringLiteral("Markup_In"), 30},
                                                  {QStringLiteral("Markup_Out"), 25}});
        }
    }
    void TearDown() override
    {
        resetReportState();
        qputenv("HOME", m_home);
        // qgetenv gives an empty array for a variable that was not set, so empty is put back as
        // unset.
        if (m_config.isEmpty()) qunsetenv("XDG_CONFIG_HOME");
        else qputenv("XDG_CONFIG_HOME", m_config);
        PerLocationTest::TearDown();
    }

    // Searches from the newest modeless window backwards and returns the first report viewer, or
    // nullptr when none was shown.
    frmReportViewer* lastViewer()
    {
        const QList<QWidget*> shown = ui.modelessShown();
        for (auto it = shown.crbegin(); it != shown.crend(); ++it)
            if (auto* v = qobject_cast<frmReportViewer*>(*it)) return v;
        return nullptr;
    }
    // Exports whatever gobjReport holds at that moment and reads the text back, so it is called
    // after the print button. Each call writes the same file name in tempDir.
    QString printed()
    {
        const QString pdf = tempDir.filePath(QStringLiteral("printed.pdf"));
        gobjReport->exportPdf(pdf);
        return reporttest::pdfText(pdf);
    }

private:
    QByteArray m_home, m_config;
};

TEST_F(PerLocationPrintTest, TheListPrintsByClassificationAndExportsToTheDocumentsFolder)
{
    frmBuildProductDept w;
    ASSERT_TRUE(open(w));
    // The answer is queued before the click because the question comes up while the click is being
    // handled.
    ui.answer(ui::Answer::Yes);
    w.cmdOptions[3]->click();
    const QList<ui::Message> messages = ui.messages();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].text, QStringLiteral("Do you want to export the file?"));
    EXPECT_EQ(messages[0].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(messages[0].icon, ui::Icon::Information);
    EXPECT_EQ(messages[1].title, QStringLiteral("Information"));
    const QString documents = MyDocumentsFolder();
    // Stops the test here if the redirection failed, before the folder is listed and its workbook
    // read.
    ASSERT_TRUE(documents.startsWith(tempDir.path()));
    const QStringList files = QDir(documents).entryList({QStringLiteral("*.xlsx")});
    ASSERT_EQ(files.size(), 1);
    // The name carries one group of four digits and five groups of two, as in
    // rptInventMasterByLocation.2031.02.03.04.05.06.xlsx, so the pattern fits whatever the moment
    // of the run.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^rptInventMasterByLocation\\.\\d{4}(\\.\\d\\d){5}\\.xlsx$")).match(files[0]).hasMatch()) << files[0].toStdString();
    const QString file = QDir(documents).filePath(files[0]);
    EXPECT_EQ(messages[1].text, QStringLiteral("Report was successfully exported to ") + QDir::toNativeSeparators(file));

    // The workbook: one row per item carried and active at the location, the classification first.
    const auto cells = reporttest::sheetCells(file);
    QStringList names;
    // Reading starts at row 2 and ends at the first row without a cell in column C: C2, C3 and C4
    // are filled here, and the missing C5 ends the loop.
    for (int row = 2; cells.contains(QStringLiteral("C%1").arg(row)); ++row) names << cells.value(QStringLiteral("C%1").arg(row)).value;
    // Classification comes before name: both items of class 1 in name order, then the one of class
    // 2.
    EXPECT_EQ(names, (QStringList{"AMOXICILLIN 500MG", "PARACETAMOL 500MG", "GAUZE PAD 4X4"}));
    EXPECT_EQ(cells.value(QStringLiteral("A2")).value, QStringLiteral("DRUGS AND MEDICINES"));

    frmReportViewer* viewer = lastViewer();
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Inventory Masterfile -MAIN PHARMACY"));
    const QString text = printed();
    EXPECT_TRUE(text.contains(QStringLiteral("Test Hospital")));
    EXPECT_TRUE(text.contains(QStringLiteral("INVENTORY MASTERFILE")));
    EXPECT_TRUE(text.contains(QStringLiteral("MEDICAL SUPPLIES")));
    EXPECT_TRUE(text.contains(QStringLiteral("GAUZE PAD 4X4")));
    EXPECT_FALSE(text.contains(QStringLiteral("IODINE")));
    // Four items are seeded and the one of status 1 is left out, which leaves 3.
    EXPECT_TRUE(text.contains(QStringLiteral("Total: 3 items")));
}

TEST_F(PerLocationPrintTest, TheInactiveListPrintsItsOwnRowsAndNoMeansNoFile)
{
    frmBuildProductDept w;
    ASSERT_TRUE(open(w));
    // Switches the list to the items of status 1, here just 2002.
    w.chkActive->click();
    ui.answer(ui::Answer::No);
    w.cmdOptions[3]->click();
    // Comparing the whole list also proves that no notice of an export follows the No.
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Do you want to export the file?")});
    EXPECT_TRUE(QDir(MyDocumentsFolder()).entryList({QStringLiteral("*.xlsx")}).isEmpty());
    // Declining the export does not stop the report from being shown.
    ASSERT_TRUE(lastViewer());
    const QString text = printed();
    EXPECT_TRUE(text.contains(QStringLiteral("IODINE SOLUTION")));
    EXPECT_FALSE(text.contains(QStringLiteral("PARACETAMOL")));
    EXPECT_TRUE(text.contains(QStringLiteral("Total: 1 items")));
}

} // namespace
