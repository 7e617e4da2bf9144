// The session with the PostgreSQL server lost under the program: ended by the administrator
// (pg_terminate_backend from another session), or the server stopped and started again. The loss
// is said as such, nothing of a cut transaction stays, and a later action goes on with a new
// session of the same login.
#include "AppError.h"
#include "db/Connection.h"
#include "support/OwnServer.h"
#include "support/TestDatabase.h"

#include <QScopeGuard>
#include <gtest/gtest.h>
#include <functional>
#include <optional>

namespace {

const QString kLost = QString::fromLatin1(DbError::kLostText);

std::optional<DbError> failureOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const DbError& e) {
        return e;
    }
    return std::nullopt;
}

QString said(const std::function<void()>& action)
{
    const auto e = failureOf(action);
    return e ? e->description() : QStringLiteral("(no failure)");
}

class ServerLossTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testsupport::usingPostgres()) GTEST_SKIP() << "a server session ended from outside";
        c = testsupport::freshDatabase();
        admin = testsupport::secondConnection();
    }
    qint64 session() const { return c->value(QStringLiteral("SELECT pg_backend_pid()")).toLongLong(); }
    // Ends the program's session as an administrator (or a server restart) would.
    void endSession(qint64 pid) const
    {
        admin->value(QStringLiteral("SELECT pg_terminate_backend(:p, 10000)"), {{QStringLiteral("p"), pid}});
    }
    void put(int key) const { c->exec(QStringLiteral("INSERT INTO tbInvTerms (TermsID) VALUES (:k)"), {{QStringLiteral("k"), key}}); }
    QList<int> kept() const
    {
        QList<int> keys;
        for (const db::Row& r : admin->rows(QStringLiteral("SELECT TermsID FROM tbInvTerms ORDER BY TermsID")))
            keys << int(r.integer(QStringLiteral("TermsID")));
        return keys;
    }
    std::unique_ptr<db::Connection> c;
    std::unique_ptr<db::Connection> admin;
};

// However an action reaches the server first after the loss, it says the loss; the same action
// run again opens a new session and does its work (a kept statement prepared anew on it).
TEST_F(ServerLossTest, TheFirstActionAfterTheLossSaysItAndTheNextGoesOn)
{
    int next = 0;
    const QString count = QStringLiteral("SELECT COUNT(*) FROM tbInvTerms WHERE TermsID > :k");
    const struct {
        const char* name;
        std::function<void()> action;
    } cases[] = {
        {"a plain read", [&] { c->value(QStringLiteral("SELECT COUNT(*) FROM tbInvTerms")); }},
        {"a kept bound read", [&] { c->value(count, {{QStringLiteral("k"), 0}}); }},
        {"a save", [&] {
             db::Transaction t(*c);
             put(++next);
             t.commit();
         }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        c->value(count, {{QStringLiteral("k"), 0}});   // a statement kept on the session
        const qint64 before = session();
        endSession(before);
        const auto first = failureOf(k.action);
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(first->cause(), DbError::Cause::Lost);
        EXPECT_EQ(first->description(), kLost);
        EXPECT_FALSE(first->engineText().isEmpty());   // the driver's words, for the log
        EXPECT_TRUE(c->lost());
        EXPECT_EQ(c->transactionDepth(), 0);

        const auto again = failureOf(k.action);
        EXPECT_FALSE(again.has_value()) << again->detail().toStdString();
        EXPECT_FALSE(c->lost());
        EXPECT_NE(session(), before);
    }
    EXPECT_EQ(kept(), QList<int>{1});   // the save once, the second time
}

// The session opened after a loss has the connection's statement time-out, as the lost one had.
TEST_F(ServerLossTest, TheSessionOpenedAgainKeepsTheStatementTimeOut)
{
    c->setStatementTimeout(120000);
    endSession(session());
    EXPECT_EQ(said([&] { c->value(QStringLiteral("SELECT 1")); }), kLost);
    EXPECT_EQ(c->value(QStringLiteral("SHOW statement_timeout")).toString(), QStringLiteral("2min"));
}

// A save cut by the loss: the server ended its transaction, so nothing of it stays, and the rest
// of it is never written on a new session (that would keep its end without its beginning), not
// even after a lookup that caught the failure and went on.
TEST_F(ServerLossTest, ASaveCutByTheLossKeepsNothingAndIsNotContinued)
{
    {
        db::Transaction t(*c);
        put(1);
        endSession(session());
        {
            // A lookup with a fallback: it catches the failure and the save goes on.
            const auto lookup = failureOf([&] {
                db::Savepoint guard(c.get());
                c->value(QStringLiteral("SELECT COUNT(*) FROM tbInvTerms"));
            });
            ASSERT_TRUE(lookup.has_value());
            EXPECT_EQ(lookup->cause(), DbError::Cause::Lost);
        }
        EXPECT_EQ(said([&] { put(2); }), kLost);
        EXPECT_EQ(said([&] { db::Transaction inner(*c); }), kLost);
        EXPECT_EQ(said([&] { t.commit(); }), kLost);
        EXPECT_EQ(c->transactionDepth(), 0);
    }
    EXPECT_EQ(kept(), QList<int>{});
    {
        db::Transaction t(*c);
        put(3);
        t.commit();
    }
    EXPECT_EQ(kept(), QList<int>{3});
}

// A long list whose session ends while it is read: what was read is not given as the whole list.
TEST_F(ServerLossTest, AListCutWhileItIsReadIsAFailureNotAShortList)
{
    const int chunk = db::Connection::readChunkRows;
    const auto restore = qScopeGuard([chunk] { db::Connection::readChunkRows = chunk; });
    db::Connection::readChunkRows = 100;
    const qint64 pid = session();
    bool ended = false;
    const auto e = failureOf([&] {
        c->rows(QStringLiteral("SELECT g, repeat('x', 200) AS Padding FROM generate_series(1, :n) g"), {{QStringLiteral("n"), 500000}},
                [&](qsizetype) {
                    if (!std::exchange(ended, true)) endSession(pid);
                    return true;
                });
    });
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->cause(), DbError::Cause::Lost);
    EXPECT_EQ(c->value(QStringLiteral("SELECT COUNT(*) FROM generate_series(1, :n)"), {{QStringLiteral("n"), 3}}).toInt(), 3);
}

// The server stopped: the session's loss is said first, then that the server cannot be reached,
// as long as it is away, each try leaving the connection closed for the next; once it is back,
// the next statement runs. A worker's own connection opened meanwhile says the same.
TEST_F(ServerLossTest, AStoppedServerCannotBeReachedUntilItIsStartedAgain)
{
    testsupport::OwnServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    const db::ConnectionInfo info = server.info();
    db::Connection own(info);
    own.open();
    EXPECT_EQ(own.value(QStringLiteral("SELECT 1")).toInt(), 1);

    server.stop();
    EXPECT_EQ(said([&] { own.value(QStringLiteral("SELECT 1")); }), kLost);
    const QString unreachable = QStringLiteral("The database server at 127.0.0.1:%1 cannot be reached.").arg(info.port);
    const struct {
        const char* name;
        std::function<void()> action;
    } attempts[] = {
        {"a read", [&] { own.value(QStringLiteral("SELECT 1")); }},
        {"a transaction", [&] { db::Transaction t(own); }},
    };
    for (const auto& a : attempts) {
        SCOPED_TRACE(a.name);
        const auto e = failureOf(a.action);
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->cause(), DbError::Cause::Unreachable);
        EXPECT_EQ(e->description(), unreachable);
        EXPECT_FALSE(own.isOpen());
        EXPECT_EQ(own.transactionDepth(), 0);
    }
    db::Connection worker(info);
    EXPECT_EQ(said([&] { worker.reopen(); }), unreachable);

    ASSERT_TRUE(server.start()) << server.error().toStdString();
    EXPECT_EQ(own.value(QStringLiteral("SELECT 1")).toInt(), 1);
    EXPECT_FALSE(own.lost());
    worker.reopen();
    EXPECT_EQ(worker.value(QStringLiteral("SELECT 2")).toInt(), 2);
}

} // namespace
