// Every report of the date-range window printed from the demo hospital through the window and read
// back from its PDF: title and period. With INVENTORY_SCREENSHOTS=<folder> the PDF files are kept
// there, for a person to look at.
#include "../platform/ReportFiles.h"
#include "support/Fixture.h"
#include "support/StockChecks.h"

#include "report/Report.h"
#include "reporting/ReportServices.h"
#include "reports/rangedate/frmReportRangeDate.h"
#include "server/DemoData.h"
#include "startup/RightsList.h"
#include "startup/modInventory.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

using namespace modInventory;

namespace {

// Runs on the demo data instead of hand-made rows, so it checks titles and periods and leaves
// exact figures to other tests. SetUp has to leave a user with rights, a location and a data
// folder, because the test drives the window as that user would.
class DemoPrintsTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The printed report sits in the global gobjReport, which outlives a test, so the state is
        // reset at both ends and again for each report type.
        resetReportState();
        server::loadDemoData(db(), server::DemoOptions{0, 0, QDate(2024, 6, 14)});
        loadHospitalInfo();
// INV_USER_RIGHTS expands this macro once per right. The condition argument is dropped, so each
// right in the list simply becomes true.
#define INV_GRANT(name, condition) name = true;
        INV_USER_RIGHTS(INV_GRANT)
#undef INV_GRANT
        gstrInventoryTypes = QStringLiteral("A");
        setSetting(QStringLiteral("Paths/DataFolder"), tempDir.filePath(QStringLiteral("data")));
        // The location with the most stock-card rows of the demo's months.
        gstrDefaultLocation = db().value(QStringLiteral("SELECT LocationID FROM tbInvStockCard GROUP BY LocationID "
                                                        "ORDER BY COUNT(*) DESC, LocationID LIMIT 1")).toString();
        // It is one of the user's own locations.
        const auto seed = seeding();
        // The NOT EXISTS part turns the insert into a no-op when the demo data already gives the
        // user this location, so no second row appears.
        db().exec(QStringLiteral("INSERT INTO tbInvUserLocation (UserID, LocationID) SELECT :u, :l WHERE NOT EXISTS "
                                 "(SELECT 1 FROM tbInvUserLocation WHERE UserID = :u AND LocationID = :l)"),
                  {{QStringLiteral("u"), gstrUserID}, {QStringLiteral("l"), gstrDefaultLocation}});
        // An unset variable gives an empty string, and an empty string means that no PDF is kept.
        shots = qEnvironmentVariable("INVENTORY_SCREENSHOTS");
        if (!shots.isEmpty()) QDir().mkpath(shots);
    }
    void TearDown() override
    {
        // An ASSERT that fails leaves the test in the middle of its loop, so viewers may still be
        // open here. They go before the base class tears down.
        for (QWidget* w : ui.modelessShown()) delete w;
        resetReportState();
        DbTest::TearDown();
    }
    QString shots;
};

TEST_F(DemoPrintsTest, EveryReportPrintsFromTheDemoHospital)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    struct Case { const char* type; const char* title; };
    // The type goes into ReportType as text and the title must occur in the PDF. There is no 7
    // because the window prints nothing for it. Types 2 and 3 share a title, as do 4 and 22, so
    // the traced type is what tells their failures apart.
    const Case cases[] = {
        {"1", "DISCOUNTS FROM SUPPLIERS"}, {"2", "LIST OF RECEIVING REPORTS"}, {"3", "LIST OF RECEIVING REPORTS"},
        {"4", "FAST MOVING DRUGS"}, {"5", "ESSENTIAL DRUGS REPORT"}, {"6", "INVENTORY MONITORING AND COST OF SALES"}, {"8", "LIST OF CREATED PURCHASE ORDERS"},
        {"9", "LIST OF CREATED RECEIVING REPORTS"}, {"10", "INVENTORY REORDERING REPORT"}, {"11", "INVENTORY MONITORING REPORT"},
        {"12", "FAST MOVING DRUGS BY RANK"}, {"13", "FAST MOVING DRUGS BY UNIT COST"}, {"14", "FAST MOVING DRUGS BY TOTAL NET COST"},
        {"16", "SUMMARY OF CONSUMPTION - DETAILED"}, {"17", "BOH ADJUSTMENT HISTORY REPORT"}, {"18", "MONTHLY PRICE ADJUSTMENT REPORT"},
        {"15", "ESSENTIAL DRUGS REPORT - UPLOAD"}, {"19", "NOT FAST MOVING DRUGS"}, {"20", "SUMMARY OF CONSUMPTION"}, {"21", "DRUGS AND MEDICINES EXPIRY DATE REPORT"},
        {"22", "FAST MOVING DRUGS"}, {"23", "SLOW MOVING DRUGS"}, {"24", "PRICE CHANGE TRACKING"}, {"25", "INVENTORY LEAD TIME ANALYSIS"},
        {"26", "NON MOVING ITEMS"}, {"27", "CANCELLED REQUEST ORDERS"}, {"28", "STATEMENT OF ACCOUNTABILITY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        resetReportState();
        frmReportRangeDate w;
        w.ReportType = QLatin1String(c.type);
        ASSERT_TRUE(w.load());
        w.show();
        QApplication::processEvents();
        // Set after load(), so that this period replaces whatever the window put in its pickers.
        w.dtpReportDate->setDate(QDate(2024, 2, 15));
        w.dtEndDate->setDate(QDate(2024, 6, 14));
        ui.clear();
        // The health department's files are declined.
        const auto job = w.job();
        // The job tells beforehand whether the click will ask about an export. The answer has to
        // be queued first, because the click runs through question and printing before it returns.
        ASSERT_TRUE(job);
        if (job->askExport && job->exportAt != reports::PrintJob::ExportAt::AfterViewer) ui.answer(ui::Answer::No);
        w.cmdOptions_0->click();
        // A refusal leaves gobjReport empty, so the window's own messages are printed as the
        // reason.
        ASSERT_TRUE(gobjReport) << ui.texts().join(QLatin1Char('|')).toStdString();
        const QString pdf = tempDir.filePath(QStringLiteral("rangedate-%1.pdf").arg(QLatin1String(c.type)));
        gobjReport->exportPdf(pdf);
        const QString text = reporttest::pdfText(pdf);
        EXPECT_TRUE(text.contains(QLatin1String(c.title))) << text.left(2000).toStdString();
        // A text with no rows still carries its title and period; the period's text is the template's
        // (the health department's reports give the stock as of the end).
        const QLatin1String type(c.type);
        // Types 5 and 15 print one date, the end of the period. Type 10 is checked for its title
        // alone, as it is not handed a period.
        if (type == QLatin1String("5") || type == QLatin1String("15")) {
            EXPECT_TRUE(text.contains(QStringLiteral("As of 06/14/2024"))) << text.left(800).toStdString();
            EXPECT_FALSE(gobjReport->rows().isEmpty()) << "the demo's drugs carry codes";
        } else if (type != QLatin1String("10")) {
            EXPECT_TRUE(text.contains(QStringLiteral("02/15/2024")) && text.contains(QStringLiteral("06/14/2024"))) << text.left(800).toStdString();
        }
        if (!shots.isEmpty()) QFile::copy(pdf, QDir(shots).filePath(QFileInfo(pdf).fileName()));
        // Closed before the next type, so that viewers do not pile up over the loop.
        for (QWidget* v : ui.modelessShown()) delete v;
    }
    // Printing must only read: the stock still has to agree with itself after all the reports.
    testsupport::expectStockConsistent(db());
}

} // namespace
