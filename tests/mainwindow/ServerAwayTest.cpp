// The PostgreSQL server away under a running program, as a clerk meets it: the session ended by
// the administrator or a restart, and the server refusing new sessions for a while. The alerts
// stay quiet meanwhile and find what waits once it is back; a window's save cut by the loss says
// so, keeps what was typed, and saves it when tried again.
#include "mainwindow/AlertButton.h"
#include "mainwindow/MenuFakes.h"
#include "mainwindow/frmQuery.h"
#include "reports/ReportRun.h"
#include "support/TestDatabase.h"
#include "ui/DataCombo.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTimer>

using namespace modInventory;

namespace {

const QString kLost = QString::fromLatin1(DbError::kLostText);

class ServerAwayTest : public mainwindowtest::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (!testsupport::usingPostgres()) GTEST_SKIP() << "a server session ended from outside";
        admin = testsupport::secondConnection();
        // A database's sessions are refused from outside it.
        db::ConnectionInfo server = testsupport::currentDatabaseInfo();
        server.database = QStringLiteral("postgres");
        maintenance = std::make_unique<db::Connection>(server);
        maintenance->open();
    }
    // Ends the program's session, as a server restart or the administrator does.
    void endSession()
    {
        const qint64 pid = db().value(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
        admin->value(QStringLiteral("SELECT pg_terminate_backend(:p, 10000)"), {{QStringLiteral("p"), pid}});
    }
    // The server takes no new session into the program's database, as when it is stopped.
    void refuseSessions(bool refuse)
    {
        maintenance->exec(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS %2")
                        .arg(db::checkedIdentifier(testsupport::currentDatabaseInfo().database),
                             refuse ? QStringLiteral("false") : QStringLiteral("true")));
    }
    QString unreachable() const
    {
        const db::ConnectionInfo i = testsupport::currentDatabaseInfo();
        return QStringLiteral("The database server at %1:%2 cannot be reached.").arg(i.host).arg(i.port);
    }
    std::unique_ptr<db::Connection> admin;
    std::unique_ptr<db::Connection> maintenance;
};

TEST_F(ServerAwayTest, TheAlertsStayQuietWhileTheServerIsAwayAndFindWhatWaitsOnceItIsBack)
{
    isPOTransaction = isRIV = true;
    frmInvMain& w = openMain();
    ASSERT_TRUE(w.tmrPurchaseRequestCheck->isActive());
    ASSERT_FALSE(w.cmdPurchaseRequest->isVisibleTo(&w));
    ui.clear();

    endSession();
    refuseSessions(true);
    auto allowed = qScopeGuard([&] { refuseSessions(false); });
    for (int tick = 0; tick < 3; ++tick) w.tmrPurchaseRequestCheck_Timer();   // the loss, then no server
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
    EXPECT_TRUE(w.tmrPurchaseRequestCheck->isActive());
    // A report's worker, which opens a session of its own, says where the server is not.
    try {
        reports::runInBackground([](db::Connection&, reports::RunProgress&) {});
        ADD_FAILURE() << "the report ran without a server";
    } catch (const DbError& e) {
        EXPECT_EQ(e.description(), unreachable());
    }

    // Meanwhile another workstation posts a requisition.
    admin->exec(QStringLiteral("INSERT INTO tbInvRIVHeader (RecordNumber, orderStatus) VALUES (:r, :s)"),
                {{QStringLiteral("r"), 1}, {QStringLiteral("s"), QStringLiteral("P")}});
    refuseSessions(false);
    allowed.dismiss();
    w.tmrPurchaseRequestCheck_Timer();
    EXPECT_TRUE(w.cmdPurchaseRequest->isVisibleTo(&w));
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
    EXPECT_TRUE(reports::runInBackground([](db::Connection& c, reports::RunProgress&) { c.value(QStringLiteral("SELECT 1")); }));
}

TEST_F(ServerAwayTest, ASaveCutByTheLossKeepsWhatWasTypedAndSavesItWhenTriedAgain)
{
    seedHospital();
    loadHospitalInfo();
    isTermsTable = true;
    useReal(QStringLiteral("frmBuildTerms"));
    std::unique_ptr<QWidget> w(ui::windows::create(QStringLiteral("frmBuildTerms")));
    ASSERT_TRUE(ui::Window::of(w.get())->load());
    auto* description = w->findChild<QLineEdit*>(QStringLiteral("txtDescription"));
    auto* days = w->findChild<QLineEdit*>(QStringLiteral("txtNoDays"));
    auto* save = w->findChild<QPushButton*>(QStringLiteral("cmdSave"));
    auto* tabs = w->findChild<QTabWidget*>(QStringLiteral("tabBuildFile"));
    ASSERT_TRUE(description && days && save && tabs);
    w->findChild<QPushButton*>(QStringLiteral("cmdOptions_0"))->click();   // NEW
    description->setText(QStringLiteral("30 DAYS NET"));
    days->setText(QStringLiteral("30"));

    endSession();
    save->click();
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.last().text, kLost);
    EXPECT_NE(ui.last().title, QStringLiteral("Application Error"));
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(description->text(), QStringLiteral("30 DAYS NET"));
    EXPECT_EQ(days->text(), QStringLiteral("30"));
    EXPECT_EQ(count(QStringLiteral("tbInvTerms")), 0);

    save->click();
    EXPECT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(count(QStringLiteral("tbInvTerms"), QStringLiteral("Terms = :t"), {{QStringLiteral("t"), QStringLiteral("30 DAYS NET")}}), 1);
    EXPECT_EQ(tabs->currentIndex(), 0);
}

// A window whose lists cannot be read says the server's sentence alone and stays closed; once the
// server is back the same command opens it with its locations.
TEST_F(ServerAwayTest, TheStockCardSaysTheServerIsAwayAndStaysClosedUntilItIsBack)
{
    seedHospital();
    loadHospitalInfo();
    loginAs(QStringLiteral("TESTER"), QStringLiteral("Test User"), true);
    insertRow(QStringLiteral("tbInvLocation"), {{"LocationID", "L01"}, {"Location", "MAIN PHARMACY"}, {"Status", "A"}});
    insertRow(QStringLiteral("tbInvUserLocation"), {{"UserID", "TESTER"}, {"LocationID", "L01"}});
    isStockCard = true;
    useReal(QStringLiteral("frmStockCard"));
    openMain();
    ui.clear();

    endSession();
    refuseSessions(true);
    auto allowed = qScopeGuard([&] { refuseSessions(false); });
    // The session ended under the window, then no new session to be had.
    for (const QString& says : {kLost, unreachable()}) {
        const qsizetype before = ui.messages().size();
        choose("mnuStockCard");
        QApplication::processEvents();
        ASSERT_EQ(ui.messages().size(), before + 1);
        EXPECT_EQ(ui.last().text, says);
        EXPECT_NE(ui.last().title, QStringLiteral("Application Error"));
        EXPECT_TRUE(ui.modelessShown().isEmpty());
    }

    refuseSessions(false);
    allowed.dismiss();
    choose("mnuStockCard");
    QApplication::processEvents();
    EXPECT_EQ(ui.messages().size(), 2) << ui.last().text.toStdString();
    ASSERT_EQ(ui.modelessShown().size(), 1);
    auto* location = ui.modelessShown().first()->findChild<ui::DataCombo*>(QStringLiteral("cboLocation"));
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(location->count(), 1);
}

// The query window says what happened, not that the statement was wrong.
TEST_F(ServerAwayTest, TheQueryWindowSaysTheLossRatherThanBlamingTheStatement)
{
    loginAs(QStringLiteral("TESTER"), QStringLiteral("Test User"), true);
    frmQuery w;
    ASSERT_TRUE(w.load());
    w.txtQuery->setPlainText(QStringLiteral("SELECT 1 AS One"));
    endSession();
    w.cmdButton_0->click();
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.last().text, kLost);
    w.cmdButton_0->click();
    EXPECT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(w.grdData->Rows(), 2);
}

} // namespace
