/*
 * Checks how an employee is found by ID, how the default validating and receiving officers are
 * taken from the hospital profile, and how those names reach the running program and a printed
 * requisition. The first fixture seeds the employees, and its tests call clsEmployee directly. The
 * second adds the profile, the login settings and a scripted login, so that Main() can run as a
 * real start does. Its tests then read the shared gclsEmployee, which is filled during the start
 * and emptied when the main window closes. The settings and the login handler must be in place
 * before Main() is called.
 */
#include "RecordsFixture.h"
#include "Settings.h"
#include "mainwindow/Startup.h"
#include "mainwindow/frmInvMain.h"
#include "records/clsEmployee.h"
#include "report/Report.h"
#include "reporting/DocumentPrinting.h"
#include "reporting/ReportServices.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

using namespace modInventory;
using recordtest::RecordTest;

namespace {

class EmployeeTest : public RecordTest {
protected:
    void SetUp() override
    {
        RecordTest::SetUp();
        seedUser(QStringLiteral("RECV01"), QStringLiteral("x"), QStringLiteral("4"), QStringLiteral("JUAN"), QStringLiteral("DELA CRUZ"));
        seedUser(QStringLiteral("SUPV01"), QStringLiteral("x"), QStringLiteral("4"), QStringLiteral("MARIA"), QStringLiteral("SANTOS"));
        const auto seed = seeding();
        // Only RECV01 gets a middle name, so the tests see a complete name both with one, "JUAN P.
        // DELA CRUZ", and without one, "MARIA SANTOS", where no second blank may be left.
        db().exec(QStringLiteral("UPDATE PASSWORD.tbPasswordMain SET MiddleName = 'P.' WHERE EmployeeId = 'RECV01'"));
        insertRow(QStringLiteral("PASSWORD.tbPasswordMain"), {{"EmployeeId", "NONAME"}});
    }
};

TEST_F(EmployeeTest, SearchByIDIgnoringCaseAndBlanks)
{
    clsEmployee e;
    EXPECT_TRUE(e.Search(QStringLiteral(" recv01 ")));
    EXPECT_EQ(e.EmployeeID, QStringLiteral(" recv01 "));   // as given
    EXPECT_EQ(e.CompleteName, QStringLiteral("JUAN P. DELA CRUZ"));
    EXPECT_EQ(e.LastName, QStringLiteral("DELA CRUZ"));
    EXPECT_EQ(e.MiddleName, QStringLiteral("P."));
    EXPECT_TRUE(e.Search(QStringLiteral("NONAME")));   // NULL names are empty, not a failure
    EXPECT_EQ(e.CompleteName, QString());
    EXPECT_TRUE(e.Search(QStringLiteral("SUPV01")));
    // A failed Search2 empties the complete name and the ID, but the name parts still come from
    // the SUPV01 search just before.
    EXPECT_FALSE(e.Search2(QStringLiteral("NOBODY")));
    EXPECT_EQ(e.CompleteName, QString());
    EXPECT_EQ(e.EmployeeID, QString());
    EXPECT_EQ(e.FirstName, QStringLiteral("MARIA"));   // Search2 leaves the name parts
    EXPECT_TRUE(e.Search2(QStringLiteral("recv01")));
    EXPECT_EQ(e.CompleteName, QStringLiteral("JUAN P. DELA CRUZ"));
    // The whole text, quotes included, is compared as one ID and matches no row. Unlike Search2, a
    // failed Search empties the last name too.
    EXPECT_FALSE(e.Search(QStringLiteral("RECV01' OR '1'='1")));
    EXPECT_EQ(e.LastName, QString());
}

TEST_F(EmployeeTest, DefaultOfficersFromTheProfile)
{
    // The receiving ID is a single blank, which counts as no officer, so the name set by hand
    // below must survive the call.
    seedHospital(QString(), {{"ValidatingOfficerID", "SUPV01"}, {"ReceivingOfficerID", " "}});
    clsEmployee e;
    e.ReceivingOfficer = QStringLiteral("KEPT");
    e.GetDefaultEmployee();
    EXPECT_EQ(e.ValidatingOfficer, QStringLiteral("MARIA SANTOS"));
    EXPECT_EQ(e.ValidatingOfficerID, QStringLiteral("SUPV01"));
    EXPECT_EQ(e.ReceivingOfficer, QStringLiteral("KEPT"));   // the profile names none
    {
        const auto seed = seeding();
        // GONE01 has no employee row. The ID is known but no name can be found, so the second call
        // puts the ID itself in place of the name.
        db().exec(QStringLiteral("UPDATE tbHospitalInfo SET ReceivingOfficerID = 'GONE01'"));
    }
    e.GetDefaultEmployee();
    EXPECT_EQ(e.ReceivingOfficer, QStringLiteral("GONE01"));   // not on file: named by the ID
}

// ---------------------------------------------------------------- the start and the requisition print

class EmployeeStartTest : public EmployeeTest {
protected:
    void SetUp() override
    {
        EmployeeTest::SetUp();
        seedHospital(QString(), {{"ValidatingOfficerID", "SUPV01"}, {"ReceivingOfficerID", "RECV01"}});
        seedUser(QStringLiteral("NURSE1"), QStringLiteral("s3cret"));
        const db::ConnectionInfo info = testsupport::currentDatabaseInfo();
        // An SQLite database is named by its path alone; the other engine needs host, port,
        // database and user.
        if (info.engine == db::Engine::SQLite) {
            setSetting(QStringLiteral("Login/Engine"), QStringLiteral("sqlite"));
            setSetting(QStringLiteral("Login/Path"), info.path);
        } else {
            setSetting(QStringLiteral("Login/Engine"), QStringLiteral("postgresql"));
            setSetting(QStringLiteral("Login/Host"), info.host);
            setSetting(QStringLiteral("Login/Port"), info.port);
            setSetting(QStringLiteral("Login/Database"), info.database);
            setSetting(QStringLiteral("Login/User"), info.user);
        }
        gobjCurrentUser.reset();
        // Registered before Main() opens the dialog. It returns the dialog's own result, so a
        // refused login is not passed off as accepted.
        ui.onModal(QStringLiteral("frmLogin"), [](QDialog* d) {
            d->findChild<QLineEdit*>(QStringLiteral("txtUserID"))->setText(QStringLiteral("NURSE1"));
            d->findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(QStringLiteral("s3cret"));
            d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
            return d->result();
        });
    }
    void TearDown() override
    {
        // A test that stopped early may have left the window open, while one that closed it leaves
        // no instance. The window goes first, before the report state and the base fixture are
        // taken down.
        if (frmInvMain* w = frmInvMain::instance()) {
            w->close();
            QApplication::processEvents();
        }
        resetReportState();
        EmployeeTest::TearDown();
    }
};

TEST_F(EmployeeStartTest, TheStartKnowsTheOfficersAndTheMainWindowReleasesThem)
{
    Main();
    ASSERT_NE(frmInvMain::instance(), nullptr);
    EXPECT_EQ(gclsEmployee.ValidatingOfficer, QStringLiteral("MARIA SANTOS"));
    EXPECT_EQ(gclsEmployee.ReceivingOfficer, QStringLiteral("JUAN P. DELA CRUZ"));
    frmInvMain::instance()->close();
    QApplication::processEvents();
    EXPECT_EQ(gclsEmployee.ValidatingOfficer, QString());
}

TEST_F(EmployeeStartTest, APrintedRequisitionNamesTheValidatingOfficer)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    Main();
    ASSERT_NE(frmInvMain::instance(), nullptr);
    insertRow(QStringLiteral("tbInvRIVHeader"), {{"RecordNumber", 3}, {"RIVNumber", "3"}, {"RIVDate", "2024-06-14 09:00:00"},
                                                 {"LocationID", "1"}, {"Purpose", "WARD STOCK"}});
    std::shared_ptr<report::Report> shown;
    ui.onModal(QStringLiteral("frmReportViewerModal"), [&](QDialog*) {
        // Keeps a share of the report, so it can still be exported after the viewer has closed and
        // PrintRIV has returned.
        shown = gobjReport;
        return int(QDialog::Accepted);
    });
    PrintRIV(false, 3);
    // Still null if the viewer never opened, and the export below would then use a null pointer.
    ASSERT_TRUE(shown);
    const QString path = QDir(platform::dataFolder()).filePath(QStringLiteral("riv.pdf"));
    QDir().mkpath(platform::dataFolder());
    shown->exportPdf(path);
    QProcess p;
    // The final "-" sends the text to standard output, where it is read back; -layout keeps the
    // text placed as on the page.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("MARIA SANTOS"))) << text.toStdString();
}

} // namespace
