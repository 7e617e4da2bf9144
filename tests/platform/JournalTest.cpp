// A transaction that writes two databases (on SQLite the main file and an attached one) is atomic
// across both, after a failure and, on SQLite, after a crash. The crash is a child process (this test program again) killed
// with SIGKILL while it writes.
#include "AppError.h"
#include "db/Connection.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>

namespace {

const char* kChildVariable = "INVENTORY_JOURNAL_CHILD";
const char* kSchemas[] = {"main", "PASSWORD", "BUILD_FILE", "FixedAsset"};

class JournalTest : public ::testing::Test {
protected:
    void SetUp() override { c = testsupport::freshDatabase(); }
    bool sqliteFiles() const { return c->engine() == db::Engine::SQLite; }

    QList<int> keys(const QString& sql)
    {
        QList<int> out;
        for (const db::Row& r : c->rows(sql)) out << r.integer(QStringLiteral("K"));
        std::sort(out.begin(), out.end());
        return out;
    }
    QList<int> mainKeys() { return keys(QStringLiteral("SELECT TermsID AS K FROM tbInvTerms")); }
    QList<int> passwordKeys() { return keys(QStringLiteral("SELECT EmployeeId AS K FROM PASSWORD.tbPasswordMain")); }

    void expectIntact()
    {
        for (const char* schema : kSchemas)
            EXPECT_EQ(c->value(QStringLiteral("PRAGMA %1.integrity_check").arg(QLatin1String(schema))).toString(), QStringLiteral("ok")) << schema;
    }

    // Starts this program as a child that writes the database in the given way, and waits until
    // it says it is writing.
    void startChild(QProcess& p, const QString& mode)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kChildVariable), mode + QLatin1Char('|') + testsupport::currentDatabaseInfo().path);
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=JournalTest.DISABLED_CrashChild"), QStringLiteral("--gtest_also_run_disabled_tests")});
        ASSERT_TRUE(p.waitForStarted(30000));
        QByteArray out;
        while (!out.contains("WRITING\n")) {
            ASSERT_TRUE(p.waitForReadyRead(30000)) << out.constData();
            out += p.readAllStandardOutput();
        }
    }

    std::unique_ptr<db::Connection> c;
};

// The child's part, started by the tests below.
TEST_F(JournalTest, DISABLED_CrashChild)
{
    const QString command = qEnvironmentVariable(kChildVariable);
    ASSERT_FALSE(command.isEmpty());
    db::ConnectionInfo info;
    info.path = command.section(QLatin1Char('|'), 1);
    db::Connection w(info);
    w.open();
    const QString filler(4000, QLatin1Char('X'));
    auto writeBoth = [&](int k) {
        w.exec(QStringLiteral("INSERT INTO tbInvTerms (TermsID, Terms) VALUES (:k, :t)"), {{QStringLiteral("k"), k}, {QStringLiteral("t"), filler}});
        w.exec(QStringLiteral("INSERT INTO PASSWORD.tbPasswordMain (EmployeeId, LastName) VALUES (:k, :t)"),
               {{QStringLiteral("k"), QString::number(k)}, {QStringLiteral("t"), filler}});
    };
    if (command.startsWith(QLatin1String("open"))) {
        // A transaction larger than the page cache: its pages reach both files before the commit.
        w.exec(QStringLiteral("PRAGMA main.cache_size = 10"));
        w.exec(QStringLiteral("PRAGMA PASSWORD.cache_size = 10"));
        db::Transaction t(w);
        for (int k = 1; k <= 400; ++k) writeBoth(k);
        std::printf("WRITING\n");
        std::fflush(stdout);
        for (;;) QThread::sleep(1);
    }
    // One transaction after another, each writing one key into both files.
    std::printf("WRITING\n");
    std::fflush(stdout);
    for (int k = w.value(QStringLiteral("SELECT COALESCE(MAX(TermsID), 0) + 1 FROM tbInvTerms")).toInt();; ++k) {
        db::Transaction t(w);
        writeBoth(k);
        t.commit();
    }
}

TEST_F(JournalTest, EveryFileKeepsARollbackJournal)
{
    if (!sqliteFiles()) GTEST_SKIP() << "SQLite files";
    for (const char* schema : kSchemas)
        EXPECT_EQ(c->value(QStringLiteral("PRAGMA %1.journal_mode").arg(QLatin1String(schema))).toString(), QStringLiteral("delete")) << schema;
}

TEST_F(JournalTest, AFailureInTheMiddleOfATwoFileTransactionLeavesBothFilesUnchanged)
{
    try {
        db::Transaction t(*c);
        c->exec(QStringLiteral("INSERT INTO tbInvTerms (TermsID, Terms) VALUES (1, 'COD')"));
        c->exec(QStringLiteral("INSERT INTO PASSWORD.tbPasswordMain (EmployeeId, LastName) VALUES ('1', 'A')"));
        c->exec(QStringLiteral("INSERT INTO tbInvTerms (TermsID, Terms) VALUES (1, 'AGAIN')"));   // fails
        t.commit();
        FAIL() << "no error";
    } catch (const DbError&) {
    }
    EXPECT_TRUE(mainKeys().isEmpty());
    EXPECT_TRUE(passwordKeys().isEmpty());
}

TEST_F(JournalTest, ACrashBeforeTheCommitLeavesBothFilesUnchanged)
{
    if (!sqliteFiles()) GTEST_SKIP() << "SQLite files";
    QProcess child;
    startChild(child, QStringLiteral("open"));
    child.kill();
    child.waitForFinished(30000);
    EXPECT_TRUE(mainKeys().isEmpty());
    EXPECT_TRUE(passwordKeys().isEmpty());
    expectIntact();
}

// Killed at moments that fall inside commits: each transaction is in both files or in neither.
TEST_F(JournalTest, ACrashDuringCommitsNeverSplitsATransaction)
{
    if (!sqliteFiles()) GTEST_SKIP() << "SQLite files";
    for (int delay : {30, 70, 110, 160, 220, 290}) {
        SCOPED_TRACE(delay);
        QProcess child;
        startChild(child, QStringLiteral("commits"));
        QThread::msleep(static_cast<unsigned long>(delay));
        child.kill();
        child.waitForFinished(30000);
        EXPECT_EQ(mainKeys(), passwordKeys());
        expectIntact();
    }
    EXPECT_FALSE(mainKeys().isEmpty());
}

} // namespace
