// The report on corrections and the inventory summary, by location alone and by range: templates,
// parameters, captions, the by-range window's own export question, and figures from the PDF.
#include "ReportFixture.h"

#include "reporting/frmReportViewer.h"
#include "reports/frmCorrectionReport.h"

#include <QRegularExpression>

using namespace reportstest;

namespace {

// Drives the two correction windows by their buttons against four seeded adjustments and checks
// the outcome from three sides: the template and parameters held by gobjReport, the viewer that
// opens, and the text read back from the printed PDF. SetUp inserts the adjustments afresh for
// each test, so the totals expected further down depend on those figures. The report, the export
// flag and the open viewers outlive a window, so the looping tests reset the report state at the
// start of a pass and delete the viewers at its end.
class CorrectionReportTest : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        const auto seed = seeding();
        // Location 1 loses 2 units at 2.00, 1 at 3.00 and 1 at 0.50, which makes 4 units worth
        // 7.50. The second row is timed at 21:00 on the last day of May, so an end date cut off at
        // midnight would lose it. The row of location 2 must stay out of the totals.
        struct Fix { const char* location; const char* item; const char* date; double before, after, cost; };
        for (const Fix& f : {Fix{"1", "100", "2024-05-10 09:00:00", 72, 70, 2.0}, Fix{"1", "200", "2024-05-31 21:00:00", -4, -5, 3.0},
                             Fix{"1", "101", "2024-06-02 09:00:00", 1, 0, 0.5}, Fix{"2", "100", "2024-05-11 09:00:00", 5, 4, 2.0}})
            insertRow(QStringLiteral("tbInvAdjustment"), {{"LocationID", f.location}, {"ItemID", f.item}, {"TransNum", "ADJ-1"},
                                                          {"TransDate", f.date}, {"CorrectionDate", f.date}, {"OldBalance", f.before},
                                                          {"NewBalance", f.after}, {"AverageCost", f.cost}, {"UserID", "TESTER"}});
    }
    // Searches anywhere in the text, so a pattern need not cover a whole line, but literal
    // brackets and dots must be escaped. An invalid pattern matches nothing and fails the check.
    static bool has(const QString& text, const QString& pattern) { return QRegularExpression(pattern).match(text).hasMatch(); }
    // Null when no viewer is open or the last one is of another class, so assert on it before
    // using it.
    frmReportViewer* viewer() const { return viewers().isEmpty() ? nullptr : qobject_cast<frmReportViewer*>(viewers().last()); }
};

TEST_F(CorrectionReportTest, EachVariantPrintsItsTemplateForTheLocation)
{
    struct Case { int type; QString caption; QString file; int rows; QStringList present; };
    // Type 1 prints a row for each correction; type 2 has one for each kind of transaction, here
    // PU and WD, 2 + 2 = 4 transactions. Negative figures are in brackets: 72 to 70 at 2.00 gives
    // (2.00) and (4.00).
    const Case cases[] = {
        {1, QStringLiteral("Report on Corrections"), QStringLiteral("rptCorrectionByDate.rpt"), 3,
         {QStringLiteral("REPORT ON CORRECTIONS"), QStringLiteral("05/10/2024\\s+ADJ-1\\s+100\\s+AMOXICILLIN\\s+500MG CAPSULE\\s+72\\.00\\s+70\\.00\\s+\\(2\\.00\\)\\s+\\(4\\.00\\)"),
          QStringLiteral("Total \\(3 corrections\\)\\s+\\(4\\.00\\)\\s+\\(7\\.50\\)")}},
        {2, QStringLiteral("Inventory Summary Report"), QStringLiteral("AllTransactionsSummary.rpt"), 2,
         {QStringLiteral("INVENTORY SUMMARY OF ALL TRANSACTIONS"), QStringLiteral("PU\\s+Purchases \\(receiving\\)\\s+2\\s+110\\.00"),
          QStringLiteral("WD\\s+Withdrawals\\s+2\\s+35\\.00"), QStringLiteral("All transactions\\s+4")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        resetReportState();
        frmCorrectionReport w;
        w.ReportType = c.type;
        ASSERT_TRUE(w.load());
        EXPECT_EQ(w.windowTitle(), c.caption);
        // Drops whatever load() may have shown, so the check for no messages covers the click
        // alone.
        ui.clear();
        w.cmdOptions_0->click();
        ASSERT_TRUE(gobjReport) << ui.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(reportFile(), c.file);
        EXPECT_EQ(gobjReport->parameter(0).value(), QVariant(QStringLiteral("1")));
        EXPECT_EQ(gobjReport->rows().size(), c.rows);
        ASSERT_TRUE(viewer());
        // The viewer's title is the same for both types, unlike the caption of the window that
        // opened it.
        EXPECT_EQ(viewer()->windowTitle(), QStringLiteral("Report on Correction"));
        EXPECT_FALSE(viewer()->ShowGroupTree());
        EXPECT_TRUE(ui.messages().isEmpty()) << "no export question";
        EXPECT_FALSE(gblnExportReport);
        const QString text = reportText();
        EXPECT_TRUE(text.contains(QStringLiteral("MAIN WAREHOUSE")));
        for (const QString& p : c.present) EXPECT_TRUE(has(text, p)) << p.toStdString() << "\n" << text.toStdString();
        for (QWidget* v : viewers()) delete v;
    }
}

TEST_F(CorrectionReportTest, ByRangeTakesWholeDaysAndAsksBothExportQuestions)
{
    for (const bool exportIt : {true, false}) {
        SCOPED_TRACE(exportIt);
        resetReportState();
        frmCorrectionReportByRange w;
        w.ReportType = 1;
        ASSERT_TRUE(w.load());
        EXPECT_EQ(w.dpStart->date(), QDate::currentDate());
        w.dpStart->setDate(QDate(2024, 5, 1));
        w.dpEnd->setDate(QDate(2024, 5, 31));
        ui.clear();
        ui.answer(ui::Answer::No);   // the program-wide offer, as the template opens
        ui.answer(exportIt ? ui::Answer::Yes : ui::Answer::No);   // the window's own, the viewer open
        w.cmdOptions_0->click();
        EXPECT_EQ(reportFile(), QStringLiteral("rptCorrectionByDate.rpt"));
        EXPECT_EQ(gobjReport->parameter(1).value().toDate(), QDate(2024, 5, 1));
        EXPECT_EQ(gobjReport->parameter(2).value().toDate(), QDate(2024, 5, 31));
        EXPECT_EQ(gobjReport->rows().size(), 2) << "the evening of the 31st in, June out";
        // Both questions have the same wording, so only their order tells them apart, and the
        // answers above must be queued in that order.
        EXPECT_EQ(ui.messages().value(0).text, QStringLiteral("Do you wish to export the report?"));
        EXPECT_EQ(ui.messages().value(1).text, QStringLiteral("Do you wish to export the report?"));
        // True after either answer, so it does not tell what the user chose.
        EXPECT_TRUE(gblnExportReport);
        if (exportIt) {
            const QFileInfo file(w.exportedFile());
            EXPECT_TRUE(file.exists());
            EXPECT_EQ(file.absolutePath(), QFileInfo(MyDocumentsFolder()).absoluteFilePath());
            // The template's name and the day.
            EXPECT_EQ(file.fileName(), QStringLiteral("rptCorrectionByDate") + QDate::currentDate().toString(QStringLiteral("MMddyyyy")) +
                                           QStringLiteral(".xlsx"));
            // The export goes to the documents folder, so the test removes it itself.
            QFile::remove(file.absoluteFilePath());
        } else {
            EXPECT_TRUE(w.exportedFile().isEmpty());
        }
        const QString text = reportText();
        // The rows of 10 and 31 May: 2 + 1 = 3 units, and 4.00 + 3.00 = 7.00.
        EXPECT_TRUE(has(text, QStringLiteral("Total \\(2 corrections\\)\\s+\\(3\\.00\\)\\s+\\(7\\.00\\)"))) << text.toStdString();
        for (QWidget* v : viewers()) delete v;
    }
}

TEST_F(CorrectionReportTest, ByRangePrintsABackwardPeriodEmptyAndCancelTurnsTheOfferOn)
{
    {
        frmCorrectionReportByRange w;
        w.ReportType = 1;
        ASSERT_TRUE(w.load());
        // The start lies after the end, so no date meets both bounds. The report opens without
        // rows, yet both questions still come and the window still closes.
        w.dpStart->setDate(QDate(2024, 6, 1));
        w.dpEnd->setDate(QDate(2024, 5, 1));
        ui.answer(ui::Answer::No);   // no export, neither question
        ui.answer(ui::Answer::No);
        w.cmdOptions_0->click();
        EXPECT_EQ(ui.texts(), (QStringList{QStringLiteral("Do you wish to export the report?"), QStringLiteral("Do you wish to export the report?")}));
        ASSERT_TRUE(gobjReport);
        EXPECT_TRUE(gobjReport->rows().isEmpty());
        EXPECT_TRUE(w.isUnloaded());
        // Clears away the viewer and the report, so the empty viewer list checked at the end
        // speaks for Cancel alone.
        for (QWidget* v : viewers()) delete v;
        gobjReport.reset();
    }
    frmCorrectionReportByRange w;
    w.ReportType = 1;
    ASSERT_TRUE(w.load());
    // Set to false first, because a true left over from the printing above would let the check
    // after Cancel pass by itself.
    gblnExportReport = false;
    w.cmdOptions_1->click();
    EXPECT_TRUE(w.isUnloaded());
    EXPECT_TRUE(gblnExportReport) << "Cancel too turns the offer on";
    EXPECT_TRUE(viewers().isEmpty());
}

} // namespace
