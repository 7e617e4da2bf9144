// A workstation's report session: the work-table rows of sessions that ended without clearing
// theirs are removed at the start, and a viewer's unload clears only the report it shows.
#include "ReportingFixture.h"
#include "report/Report.h"
#include "reporting/ReportWorkTables.h"
#include "reporting/frmReportViewer.h"

#include <QPointer>

using namespace modInventory;
using reporttest::ReportingTest;

namespace {

class ReportSession : public ReportingTest {};

// The expected fates put the cut-off somewhere between 3 and 25 hours before the start, so another
// workstation's working day is not cut short.
TEST_F(ReportSession, TheStartRemovesTheRowsOfSessionsOlderThanADay)
{
    // The time comes from the database, not from this machine's clock, since the key of the
    // started session is compared with it further down.
    const QDateTime now = db::toDateTime(db().value(QStringLiteral("SELECT ") + db().dialect().now()));
    struct Row { const char* name; QString key; bool kept; };
    // SESSION-B has no leading time from which its age could be judged, so it has to be left
    // alone.
    const Row rows[] = {
        {"a crashed session of two days ago", report::newSessionKey(now.addDays(-2)), false},
        {"a session begun 25 hours ago", report::newSessionKey(now.addSecs(-25 * 3600)), false},
        {"another workstation's session of this morning", report::newSessionKey(now.addSecs(-3 * 3600)), true},
        {"a key of another form", QStringLiteral("SESSION-B"), true},
    };
    const QStringList tables = {QStringLiteral("tbInvRptMasterInvList"), QStringLiteral("tbInvRptIssuance"), QStringLiteral("tbInvRptMonitor"),
                                QStringLiteral("tbInvRptFormulary"), QStringLiteral("tbInvRptPriceList")};
    for (const QString& table : tables)
        for (const Row& r : rows) insertRow(table, {{QStringLiteral("SessionKey"), r.key}});

    StartReportSession();

    for (const QString& table : tables)
        for (const Row& r : rows)
            EXPECT_EQ(count(table, QStringLiteral("SessionKey = :k"), {{QStringLiteral("k"), r.key}}), r.kept ? 1 : 0) << table.toStdString() << ": " << r.name;
    // This run's key carries the server's time of the start.
    const QString key = report::sessionKey();
    EXPECT_EQ(key.size(), 39);
    // The first 14 characters of the key are its start, for example 20240503090000 for 3 May 2024
    // at 9:00; the minute allows for a slow run.
    EXPECT_LE(qAbs(QDateTime::fromString(key.left(14), QStringLiteral("yyyyMMddHHmmss")).secsTo(now)), 60);
    // Two keys made for the same second must still differ, so the part after the time has to tell
    // the sessions apart.
    EXPECT_NE(report::newSessionKey(now), report::newSessionKey(now));
}

const char* kSessionListing = R"T(report title="Listing"
data
SELECT 'A1' AS Code
end data
column Code heading="Code" width=30
)T";

TEST_F(ReportSession, AViewerClosedLaterThanAnotherOpenedLeavesTheOthersReport)
{
    const QString path = writeTemplate(QStringLiteral("Listing.rpt"), QString::fromLatin1(kSessionListing));
    // Each call replaces gobjReport by a newly opened report, and its viewer is the latest entry
    // among the modeless windows.
    auto show = [&]() -> frmReportViewer* {
        OpenMainReport(path, QVariantList{});
        ShowReportViewer(false, QStringLiteral("Listing"));
        return qobject_cast<frmReportViewer*>(ui.modelessShown().last());
    };
    QPointer<frmReportViewer> first = show();
    // Holding the first report here keeps it alive, so the comparison below cannot be fooled by a
    // second report at a reused address.
    const std::shared_ptr<report::Report> firstReport = gobjReport;
    QPointer<frmReportViewer> second = show();
    const std::shared_ptr<report::Report> secondReport = gobjReport;
    ASSERT_TRUE(first && second);
    ASSERT_NE(firstReport, secondReport);

    first->close();
    EXPECT_EQ(gobjReport, secondReport);   // the second viewer's report stays current
    second->close();
    EXPECT_FALSE(gobjReport);
}

} // namespace
