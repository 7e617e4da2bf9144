// "Audit Trail Logs": the user search, the period, the log rows of the chosen user and the print.
#include "AdminFixture.h"
#include "admin/frmAuditTrail.h"
#include "admin/frmUserSettings.h"
#include "reporting/ReportServices.h"
#include "startup/modInventory.h"

#include <QFile>
#include <QProcess>
#include <QTest>

namespace {

using namespace admintest;
using W = frmAuditTrail;

// The seeded log holds two keys that differ only by leading zeros, and one line older than the
// period the window opens with, so the remarks a test reads back tell exactly which rows a query
// kept. The usual path is open(), search() for a user, a click on the user grid to load the logs,
// then remarks().
class AuditTrailTest : public AdminTest {
protected:
    void SetUp() override
    {
        AdminTest::SetUp();
        modInventory::Company = QStringLiteral("GENERAL HOSPITAL");
        modInventory::Address1 = QStringLiteral("1 MAIN ROAD");
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        // Four months back lies outside the three months the window opens with and inside the five
        // that one test widens the period to. The dates follow the current day because the
        // window's own defaults do.
        const QString old = QDate::currentDate().addMonths(-4).toString(QStringLiteral("yyyy-MM-dd"));
        // Today's lines carry times after midnight, so a period ending today must take in that
        // whole day for them to show.
        log(QStringLiteral("00123"), QStringLiteral("Login User : 00123"), today + QStringLiteral(" 08:00:00"));
        log(QStringLiteral("00123"), QStringLiteral("Saved PO 2024-00001"), today + QStringLiteral(" 09:30:00"));
        log(QStringLiteral("00123"), QStringLiteral("Old line"), old + QStringLiteral(" 10:00:00"));
        // The same digits without the zeros: a query that compared the keys as numbers would bring
        // this line in too.
        log(QStringLiteral("123"), QStringLiteral("Another user's line"), today + QStringLiteral(" 10:00:00"));
    }
    void log(const QString& user, const QString& text, const QString& when)
    {
        insertRow(QStringLiteral("tbInvUserLog"), {{"UserID", user}, {"ModuleName", "Inventory"}, {"LogText", text}, {"LogDate", when}});
    }
    std::unique_ptr<W> open()
    {
        auto w = std::make_unique<W>();
        // EXPECT and not ASSERT, because Google Test's ASSERT macros return without a value and so
        // do not compile in a function that returns one.
        EXPECT_TRUE(w->load()) << ui.texts().join(QLatin1Char(10)).toStdString();
        return w;
    }
    static void search(W& w, const QString& typed)
    {
        // Emptied first, as typed keys are added to whatever the box holds. Real key presses are
        // sent instead of setText so that the box's own key handling runs; it turns "rey" into
        // "REY".
        w.txtSearch->clear();
        w.txtSearch->setFocus();
        QTest::keyClicks(w.txtSearch, typed);
        QTest::keyClick(w.txtSearch, Qt::Key_Return);
    }
    static QStringList remarks(W& w)
    {
        // Row 0 holds the headings. Rows with an empty remark are skipped, so a grid showing just
        // its blank row gives an empty list.
        QStringList out;
        for (int r = 1; r < w.grdLogs->Rows(); ++r)
            if (!w.grdLogs->TextMatrix(r, 1).isEmpty()) out << w.grdLogs->TextMatrix(r, 1);
        return out;
    }
};

TEST_F(AuditTrailTest, OpeningShowsEmptyGridsAndThreeMonthsUpToToday)
{
    const auto w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Audit Trail Logs"));
    EXPECT_EQ(w->lblSearchLast->text(), QStringLiteral("Search Last Name"));
    EXPECT_EQ(w->dpStartDate->date(), QDate::currentDate().addMonths(-3));
    EXPECT_EQ(w->dpEndDate->date(), QDate::currentDate());
    EXPECT_EQ(w->dpStartDate->maximumDate(), QDate::currentDate());
    EXPECT_EQ(w->dpEndDate->maximumDate(), QDate::currentDate());
    EXPECT_EQ(w->grdLogs->TextMatrix(0, 0), QStringLiteral("Transaction Date"));
    EXPECT_EQ(w->grdLogs->TextMatrix(0, 1), QStringLiteral("Remarks"));
    EXPECT_EQ(w->grdUsers->TextMatrix(1, 0), QString());
    EXPECT_TRUE(w->cmdPrint->isEnabled()) << "until a query finds nothing";
    // A date changed before any user is chosen asks for the user "0", who has no lines.
    log(QStringLiteral("0"), QStringLiteral("Line of user 0"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 07:00:00"));
    // The change of date runs the query by itself. The line of user "0" is from today, so a period
    // ending yesterday finds nothing and turns the print off; moving the end back to today finds
    // it and turns the print on again.
    w->dpEndDate->setDate(QDate::currentDate().addDays(-1));
    EXPECT_TRUE(remarks(*w).isEmpty());
    EXPECT_FALSE(w->cmdPrint->isEnabled());
    w->dpEndDate->setDate(QDate::currentDate());
    EXPECT_EQ(remarks(*w), QStringList{"Line of user 0"});
    EXPECT_TRUE(w->cmdPrint->isEnabled());
    w->dpEndDate->setDate(QDate::currentDate().addDays(5));
    EXPECT_EQ(w->dpEndDate->date(), QDate::currentDate());   // no day after today
}

TEST_F(AuditTrailTest, TheChosenUsersLinesOfThePeriodAreShownUnderTheKeyAsListed)
{
    const auto w = open();
    search(*w, QStringLiteral("rey"));
    EXPECT_EQ(w->txtSearch->text(), QStringLiteral("REY"));
    ASSERT_EQ(w->grdUsers->TextMatrix(1, 0), QStringLiteral("00123"));
    EXPECT_TRUE(remarks(*w).isEmpty());   // the search itself loads no logs
    // The click on the user's row is what loads the logs for the current period.
    w->grdUsers->Click();
    // "00123" is not "123": the other user's line stays out, the old line is outside the period.
    EXPECT_EQ(remarks(*w), (QStringList{"Login User : 00123", "Saved PO 2024-00001"}));
    EXPECT_TRUE(w->cmdPrint->isEnabled());
    // No second click is needed: the chosen key is kept and each change of date queries again. The
    // line four months old now joins the two of today, which makes three.
    w->dpStartDate->setDate(QDate::currentDate().addMonths(-5));
    EXPECT_EQ(remarks(*w).size(), 3);
    w->dpEndDate->setDate(QDate::currentDate().addDays(-1));
    EXPECT_EQ(remarks(*w), QStringList{"Old line"});
    // A start after the end: nothing, and no print.
    w->dpStartDate->setDate(QDate::currentDate());
    // The start is today while the end is still yesterday.
    EXPECT_TRUE(remarks(*w).isEmpty());
    EXPECT_FALSE(w->cmdPrint->isEnabled());
    // A new search leaves the last query's logs shown; one that finds nobody leaves the key "0" to
    // query at the next change of date.
    w->dpStartDate->setDate(QDate::currentDate().addMonths(-1));
    w->dpEndDate->setDate(QDate::currentDate());
    EXPECT_EQ(remarks(*w).size(), 2);
    // "%" and "_" are wildcards of SQL's LIKE and would match names if they reached the pattern as
    // they are; here they must find nobody, like a text of 300 letters.
    for (const QString& typed : {QStringLiteral("%"), QStringLiteral("_"), QString(300, QLatin1Char('Z'))}) {
        search(*w, typed);
        EXPECT_EQ(remarks(*w).size(), 2);
        EXPECT_EQ(w->grdUsers->TextMatrix(1, 0), QString()) << typed.left(5).toStdString();
        EXPECT_TRUE(w->cmdPrint->isEnabled());
    }
    // The failed search left the key "0", and this test logs nothing under it.
    w->dpStartDate->setDate(QDate::currentDate().addMonths(-2));
    EXPECT_TRUE(remarks(*w).isEmpty());
    EXPECT_FALSE(w->cmdPrint->isEnabled());
    // An apostrophe must get through to the search as part of the name.
    search(*w, QStringLiteral("o'n"));
    EXPECT_EQ(w->grdUsers->TextMatrix(1, 0), QStringLiteral("EMP03"));
}

TEST_F(AuditTrailTest, RightsChangedInUserSettingsAppearInTheAdministratorsTrail)
{
    {
        // The inner block destroys the settings window before the trail is opened, so the line is
        // read back from the log and not from a window still open.
        frmUserSettings s;
        ASSERT_TRUE(s.load());
        s.chkPU->click();
    }
    // The change was logged under this user's key, and the last name given here is what the search
    // below looks for.
    seedUser(QStringLiteral("TESTER"), QStringLiteral("pw"), QStringLiteral("4"), QStringLiteral("Tess"), QStringLiteral("Admin"));
    const auto w = open();
    search(*w, QStringLiteral("admin"));
    w->grdUsers->Click();
    EXPECT_EQ(remarks(*w), QStringList{"User rights of EMP03: isPU = 1"});
}

TEST_F(AuditTrailTest, PrintFillsTheTemplateAndItsPdfReadsBack)
{
    const auto w = open();
    search(*w, QStringLiteral("REYES"));
    w->grdUsers->Click();
    w->cmdPrint->click();
    ASSERT_TRUE(modInventory::gobjReport);
    auto& r = *modInventory::gobjReport;
    // Reads a parameter by name from the report that the print button left in gobjReport.
    auto value = [&](const char* name) { return r.findParameter(QLatin1String(name))->value(); };
    EXPECT_EQ(value("Company").toString(), QStringLiteral("GENERAL HOSPITAL"));
    EXPECT_EQ(value("Address1").toString(), QStringLiteral("1 MAIN ROAD"));
    EXPECT_EQ(value("@EmployeeID").toString(), QStringLiteral("00123"));
    EXPECT_EQ(value("@StartDate").toDate(), QDate::currentDate().addMonths(-3));
    EXPECT_EQ(value("@EndDate").toDate(), QDate::currentDate());
    // The same module name that log() gives its rows.
    EXPECT_EQ(value("@Module").toString(), QStringLiteral("Inventory"));
    ASSERT_EQ(ui.modelessShown().size(), 1);
    EXPECT_EQ(ui.modelessShown().last()->windowTitle(), QStringLiteral("Audit Trail Logs"));

    const QString pdf = tempDir.filePath(QStringLiteral("audit.pdf"));
    modInventory::gobjReport->exportPdf(pdf);
    QProcess p;
    // The final "-" makes pdftotext write to its standard output, and "-layout" keeps the columns
    // of a line together. The test fails at the wait if that program is not installed.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // Of the four seeded lines, one is too old and one belongs to "123", so the report must count
    // two.
    for (const char* expected : {"GENERAL HOSPITAL", "AUDIT TRAIL LOGS", "00123", "Reyes", "Login User : 00123", "Saved PO 2024-00001",
                                 "Log lines: 2"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Old line")));
    EXPECT_FALSE(text.contains(QStringLiteral("Another user")));
}

} // namespace
