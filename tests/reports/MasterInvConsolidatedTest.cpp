// The consolidated master list of several locations: the chosen keys and names, the month bounds,
// both layouts with their figures from the PDF, the export question, and OK with nothing chosen.
#include "ReportFixture.h"

#include "reports/frmMasterInvConsolidated.h"

#include <QApplication>
#include <QListWidget>
#include <QRegularExpression>
#include <QTest>

using namespace reportstest;

namespace {

// Drives frmMasterInvConsolidated as a user would, with selected rows, a picked date and a press
// on cmdOptions_0, then reads the outcome from the report's file and parameters, the viewers and
// the PDF text. SetUp changes one classification so that the drug layout has two groups to print.
// The looping tests call resetReportState() before each window and delete the viewers after it,
// because gobjReport and the viewer list outlive a single pass.
class MasterInvConsolidatedTest : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        // Held in a named variable so that it lives until the end of SetUp and covers the update
        // below.
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvClassification SET ClassificationType = 'D' WHERE ItemClassificationID = '1'"));
    }
    static void select(QListWidget* list, const QStringList& keys)
    {
        // Rows whose key is not in the list are deselected, so each call replaces the earlier
        // choice; a key without a row is passed over silently.
        for (int i = 0; i < list->count(); ++i) list->item(i)->setSelected(keys.contains(list->item(i)->data(Qt::UserRole).toString()));
    }
    static bool has(const QString& text, const QString& pattern) { return QRegularExpression(pattern).match(text).hasMatch(); }
};

TEST_F(MasterInvConsolidatedTest, BothLayoutsOfTheChosenLocations)
{
    const QString period = QStringLiteral("05/01/2024 to 05/31/2024");
    // The names do not follow the order of the keys selected below: key 1 is the main warehouse,
    // yet it comes second.
    const QString names = QStringLiteral("EMERGENCY ROOM , MAIN WAREHOUSE");
    struct Case { int type; QString file; QVariantList parameters; QStringList present; };
    // The two templates take the same two parameters in opposite order. Each total pattern allows
    // only blanks between the line count and the line break, so a figure printed after the count
    // would fail it.
    const Case cases[] = {
        {1, QStringLiteral("rptMasterInvConsolidated.rpt"), {period, names},
         {QStringLiteral("Total DRUGS \\(3 lines\\)[ \\t]*\\n"), QStringLiteral("Total NON-DRUGS \\(2 lines\\)[ \\t]*\\n")}},
        {2, QStringLiteral("rptMasterInvConsolidated_PerClassification.rpt"), {names, period},
         {QStringLiteral("Total MEDICINES \\(3 lines\\)[ \\t]*\\n"), QStringLiteral("Total SUPPLIES \\(2 lines\\)[ \\t]*\\n")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        resetReportState();
        frmMasterInvConsolidated w;
        w.ReportType = c.type;
        ASSERT_TRUE(w.load());
        EXPECT_EQ(w.lstLocation->count(), 4) << "the active stock rooms";
        select(w.lstLocation, {QStringLiteral("1"), QStringLiteral("9")});
        // A day inside the month is enough: 23 May must give the period 05/01/2024 to 05/31/2024.
        w.dtpReportDate->setDate(QDate(2024, 5, 23));
        // The texts are compared as a whole list further down, so messages from the pass before
        // must be gone.
        ui.clear();
        ui.answer(ui::Answer::No);
        w.cmdOptions_0->click();
        EXPECT_EQ(reportFile(), c.file);
        EXPECT_EQ(parameters(), c.parameters);
        ASSERT_EQ(viewers().size(), 1);
        EXPECT_EQ(viewers().first()->windowTitle(), QStringLiteral("Master Inventory List (Consolidated)"));
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Do you wish to export the report?")});
        const QString text = reportText();
        EXPECT_TRUE(text.contains(QStringLiteral("MASTER INVENTORY LIST (CONSOLIDATED)")));
        EXPECT_TRUE(text.contains(names));
        // 30.00 and 80.00 are the out and ending figures that MasterInvListTest expects for this
        // item in the same month.
        EXPECT_TRUE(has(text, QStringLiteral("100\\s+AMOXICILLIN\\s+500MG CAPSULE\\s+MAIN WAREHOUSE\\s+30\\.00\\s+80\\.00"))) << text.toStdString();
        for (const QString& p : c.present) EXPECT_TRUE(has(text, p)) << p.toStdString();
        // Both layouts group the same lines, so 3 + 2 must come to 5 in each.
        EXPECT_TRUE(has(text, QStringLiteral("Grand total \\(5 lines\\)[ \\t]*\\n")));
        EXPECT_FALSE(text.contains(QStringLiteral("OPERATING ROOM")));
        for (QWidget* v : viewers()) delete v;
    }
}

TEST_F(MasterInvConsolidatedTest, MonthBoundsAndTheExportIntoTheExportedDocuments)
{
    struct Case { QDate picked; QString period; };
    // February of a leap year must end on the 29th, and a pick on the last day of December must
    // stay in its own month and year.
    const Case cases[] = {
        {QDate(2024, 2, 10), QStringLiteral("02/01/2024 to 02/29/2024")},
        {QDate(2024, 12, 31), QStringLiteral("12/01/2024 to 12/31/2024")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period.toStdString());
        resetReportState();
        // ReportType is left as the window sets it; the checks below expect the layout whose first
        // parameter is the period.
        frmMasterInvConsolidated w;
        ASSERT_TRUE(w.load());
        select(w.lstLocation, {QStringLiteral("1")});
        w.dtpReportDate->setDate(c.picked);
        ui.clear();
        ui.answer(ui::Answer::Yes);
        w.cmdOptions_0->click();
        EXPECT_EQ(parameters().value(0).toString(), c.period);
        const QFileInfo file(w.exportedFile());
        EXPECT_TRUE(file.exists());
        // Both paths are made absolute, so a folder given as a relative path still compares equal.
        EXPECT_EQ(file.absolutePath(), QFileInfo(ExportedDocumentsFolder()).absoluteFilePath());
        // After the template's name come four digits and five groups of two, each set off by a
        // dot.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^rptMasterInvConsolidated\\.\\d{4}(\\.\\d\\d){5}\\.xlsx$")).match(file.fileName()).hasMatch())
            << file.fileName().toStdString();
        QFile::remove(file.absoluteFilePath());
        for (QWidget* v : viewers()) delete v;
    }
}

TEST_F(MasterInvConsolidatedTest, NothingChosenDoesNothing)
{
    frmMasterInvConsolidated w;
    ASSERT_TRUE(w.load());
    ui.clear();
    // No answer is scripted, since OK without a location must ask nothing, warn of nothing and
    // leave the window open for a choice.
    w.cmdOptions_0->click();
    EXPECT_FALSE(w.isUnloaded());
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(gobjReport);
    EXPECT_TRUE(viewers().isEmpty());
}

// The window gives Enter no meaning but on its buttons: with locations chosen, Enter in the
// location list or the date box prints nothing; Enter on OK prints.
TEST_F(MasterInvConsolidatedTest, EnterPrintsOnlyOnOK)
{
    frmMasterInvConsolidated w;
    w.ReportType = 1;
    ASSERT_TRUE(w.load());
    w.show();
    // Qt gives keyboard focus only inside the active window, so without this the setFocus() calls
    // below might not take effect.
    QApplication::setActiveWindow(&w);
    select(w.lstLocation, {QStringLiteral("1")});
    ui.clear();
    for (QWidget* at : std::initializer_list<QWidget*>{w.lstLocation, w.dtpReportDate}) {
        at->setFocus();
        QTest::keyClick(at, Qt::Key_Return);
        // Lets posted events run first, so that a print started late would still be seen by the
        // checks.
        QApplication::processEvents();
        EXPECT_FALSE(gobjReport) << at->objectName().toStdString();
        EXPECT_TRUE(viewers().isEmpty());
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(w.isUnloaded());
    }
    ui.answer(ui::Answer::No);
    w.cmdOptions_0->setFocus();
    QTest::keyClick(w.cmdOptions_0, Qt::Key_Return);
    EXPECT_EQ(viewers().size(), 1);
    for (QWidget* v : viewers()) delete v;
}

} // namespace
