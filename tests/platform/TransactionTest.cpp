// Transactions on the program's connection: what stays after a failure inside nested levels (the
// same on both engines), the levels each Transaction owns, and writes outside any transaction.
#include "AppError.h"
#include "db/Connection.h"
#include "server/procs/admin/UserLog.h"
#include "startup/Lookups.h"
#include "startup/modErrorHandling.h"
#include "support/Fixture.h"
#include "support/TestDatabase.h"

#include <functional>

using testsupport::DbTest;

namespace {

// Provokes failures inside transactions and savepoints, then reads tbInvTerms back to see which
// keys survived. put writes one key, kept reads the keys, and duplicate fails by writing key 1
// again, so a test must have written key 1 first. A write needs an open transaction or a seeding
// scope, so put runs inside one of them except where a throw is expected. The guards undo their
// level when destroyed uncommitted, so the scopes and the order of destruction in these tests are
// part of what they check.
class TransactionTest : public DbTest {
protected:
    void put(int key)
    {
        db().exec(QStringLiteral("INSERT INTO tbInvTerms (TermsID, Terms) VALUES (:k, 'T')"), {{QStringLiteral("k"), key}});
    }
    QList<int> kept()
    {
        // The ORDER BY lets the result be compared with a literal such as {1, 3}; without it the
        // row order would be up to the engine.
        QList<int> keys;
        for (const db::Row& r : db().rows(QStringLiteral("SELECT TermsID FROM tbInvTerms ORDER BY TermsID")))
            keys << r.integer(QStringLiteral("TermsID"));
        return keys;
    }
    void duplicate() { put(1); }   // fails: key 1 is written first in every case
};

// An outer transaction writes key 1, meets a failure, then writes key 3 and commits.
TEST_F(TransactionTest, AFailureInsideNestedLevelsLeavesTheSameOnBothEngines)
{
    struct Case {
        const char* name;
        std::function<void()> failure;
        bool goesOn;       // the later write and the commit succeed
        // The keys in the table once the outer guard is gone; empty means that even key 1, written
        // before the failure, was lost.
        QList<int> kept;
    };
    const Case cases[] = {
        {"caught inside a savepoint of its own",
         [&] {
             try {
                 // Declared inside the try, so unwinding destroys the savepoint before the catch
                 // runs. Key 2 goes with it, key 1 stays, and the later put(3) and commit give {1,
                 // 3}.
                 db::Savepoint savepoint(&db());
                 put(2);
                 duplicate();
             } catch (const DbError&) {
             }
         },
         true, {1, 3}},
        {"an inner transaction left by the failure",
         [&] {
             try {
                 db::Transaction inner(db());
                 put(2);
                 duplicate();
                 // Not reached, because duplicate throws first; the destructor of inner undoes its
                 // level instead.
                 inner.commit();
             } catch (const DbError&) {
             }
         },
         true, {1, 3}},
        {"caught inside an inner transaction that commits anyway",
         [&] {
             // Declared outside the try, so swallowing the error undoes nothing. The level stays
             // failed, its commit is refused, and the outer write and commit fail as well.
             db::Transaction inner(db());
             put(2);
             try {
                 duplicate();
             } catch (const DbError&) {
             }
             EXPECT_THROW(inner.commit(), DbError);
         },
         false, {}},
        {"caught at the outer level",
         [&] {
             // No nested level stands between the failure and the outer transaction, so there is
             // nothing smaller to undo and key 1 is lost too.
             try {
                 duplicate();
             } catch (const DbError&) {
             }
         },
         false, {}},
        {"a guarded procedure failing inside the caller's transaction",
         [&] {
             // Guard turns the exception into a false result, but that does not repair the
             // caller's transaction: put(3) and the commit still fail.
             EXPECT_FALSE(modErrorHandling::Guard(QStringLiteral("clsTest"), QStringLiteral("Update"), [&](modErrorHandling::Lines& line) {
                 line(100);
                 duplicate();
             }));
         },
         false, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        {
            // Emptying the table is itself a write outside a transaction, hence the seeding scope.
            // It ends before the outer transaction begins, and each case starts without the keys
            // of the one before.
            const auto seed = seeding();
            db().exec(QStringLiteral("DELETE FROM tbInvTerms"));
        }
        bool wroteLater = true, committed = true;
        {
            // The block destroys outer before the checks below, so a transaction whose commit was
            // refused is already rolled back when the depth is expected to be 0.
            db::Transaction outer(db());
            put(1);
            k.failure();
            try {
                put(3);
            } catch (const DbError&) {
                wroteLater = false;
            }
            try {
                outer.commit();
            } catch (const DbError&) {
                committed = false;
            }
        }
        EXPECT_EQ(wroteLater, k.goesOn);
        EXPECT_EQ(committed, k.goesOn);
        EXPECT_EQ(kept(), k.kept);
        EXPECT_EQ(db().transactionDepth(), 0);
        EXPECT_FALSE(db().transactionAbandoned());
        // The connection works normally afterwards.
        db::Transaction t(db());
        put(9);
        t.rollback();
    }
}

// A lookup that shows a notice and goes on leaves the caller's transaction usable.
TEST_F(TransactionTest, ANoticeInsideATransactionLeavesItUsable)
{
    testsupport::schemaWillChange();
    db::Transaction t(db());
    put(1);
    db().exec(QStringLiteral("ALTER TABLE tbInvRequestOrder DROP COLUMN ReqType"));   // the lookup fails
    // The failure stays inside the lookup, which returns 0 and shows one box. Unlike the swallowed
    // errors in the test above, it leaves the transaction able to take key 2 and commit.
    EXPECT_EQ(modInventory::GetRequestOrderType(true, QStringLiteral("RO-1")), 0);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.last().text.startsWith(QStringLiteral("An error has occured.")));
    put(2);
    t.commit();
    EXPECT_EQ(kept(), (QList<int>{1, 2}));
}

TEST_F(TransactionTest, EachTransactionClosesOnlyItsOwnLevel)
{
    // The guard of an action that began nothing rolls back whatever is open.
    auto stale = std::make_unique<db::Transaction>(db());
    put(1);
    EXPECT_EQ(stale->level(), 1);
    // Ends the level without going through stale, which lives on holding level 0; key 1 is gone.
    db().rollbackAll();
    EXPECT_EQ(stale->level(), 0);
    EXPECT_THROW(stale->commit(), TransactionAbandoned);   // never reports success
    db::Transaction fresh(db());
    put(2);
    stale.reset();   // must not roll back the fresh transaction
    EXPECT_EQ(db().transactionDepth(), 1);

    // An outer level refuses to commit over an inner one still open.
    auto inner = std::make_unique<db::Transaction>(db());
    EXPECT_EQ(inner->level(), 2);
    put(3);
    // The refusal harms neither level: committing inner first and then fresh still keeps keys 2
    // and 3.
    EXPECT_THROW(fresh.commit(), DbError);
    inner->commit();
    fresh.commit();
    EXPECT_EQ(kept(), (QList<int>{2, 3}));
}

TEST_F(TransactionTest, OnlyTransactionBeginsAndEndsThem)
{
    for (const char* sql : {"BEGIN", "begin immediate", "COMMIT", "END", "ROLLBACK", "SAVEPOINT x", "RELEASE SAVEPOINT x",
                            "START TRANSACTION"}) {
        SCOPED_TRACE(sql);
        EXPECT_THROW(db().exec(QLatin1String(sql)), DbError);
    }
    db::Transaction t(db());
    // The refused COMMIT neither ends the level nor spoils it, so the depth stays 1 and key 1 can
    // still be committed.
    EXPECT_THROW(db().exec(QStringLiteral("COMMIT")), DbError);
    EXPECT_EQ(db().transactionDepth(), 1);
    put(1);
    t.commit();
    EXPECT_EQ(kept(), QList<int>{1});
}

TEST_F(TransactionTest, AWriteOutsideATransactionFailsLoudly)
{
    struct Case { const char* sql; bool writes; };
    // Leading blanks and both comment styles must be skipped to find the keyword, in either letter
    // case. The refused DROP TABLE must leave the table in place, since the SELECT COUNT(*) after
    // it reads it.
    const Case cases[] = {
        {"INSERT INTO tbInvTerms (TermsID) VALUES (5)", true},
        {"  -- a note\n  update tbInvTerms SET Terms = 'X'", true},
        {"/* a note */ DELETE FROM tbInvTerms", true},
        {"CREATE TABLE tbTestWrites (X INTEGER)", true},
        {"DROP TABLE tbInvTerms", true},
        {"ALTER TABLE tbInvTerms ADD COLUMN X INTEGER", true},
        {"SELECT COUNT(*) FROM tbInvTerms", false},
        {"WITH x AS (SELECT 1 AS a) SELECT a FROM x", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.sql);
        EXPECT_EQ(db::isWriteStatement(QLatin1String(k.sql)), k.writes);
        if (k.writes) EXPECT_THROW(db().exec(QLatin1String(k.sql)), DbError);
        else EXPECT_NO_THROW(db().value(QLatin1String(k.sql)));
    }
    EXPECT_THROW(db().insertRows(QStringLiteral("tbInvTerms"), {QStringLiteral("TermsID")}, {{7}}), DbError);
    // The script opens with a harmless read, yet the DELETE behind it is still caught.
    EXPECT_THROW(db().execScript(QStringLiteral("SELECT 1;\nDELETE FROM tbInvTerms;\n")), DbError);
    EXPECT_EQ(count(QStringLiteral("tbInvTerms")), 0);
    EXPECT_EQ(db().transactionDepth(), 0);

    // Inside a transaction, in the user log, and in a seeding scope the writes run.
    {
        db::Transaction t(db());
        put(1);
        db().insertRows(QStringLiteral("tbInvTerms"), {QStringLiteral("TermsID")}, {{2}});
        t.commit();
    }
    sp_Inv_SaveUserLog(db(), QStringLiteral("TESTER"), QStringLiteral("Inventory"), QStringLiteral("Login User : Test"));
    {
        const auto seed = seeding();
        put(3);
    }
    // The permission to write ended with the seeding scope, so the same call that stored key 3 now
    // throws.
    EXPECT_THROW(put(4), DbError);
    EXPECT_EQ(kept(), (QList<int>{1, 2, 3}));
    EXPECT_EQ(count(QStringLiteral("tbInvUserLog")), 1);
}

// A connection lost inside a nested level: the inner commit fails, and the outer code can write
// nothing more of the transaction.
TEST_F(TransactionTest, AFailedReleaseAbandonsTheWholeTransaction)
{
    if (!testsupport::usingPostgres()) GTEST_SKIP() << "a server session is ended from outside";
    // A second connection is the one to lose; db() must survive to end that session and to read
    // the table afterwards.
    auto w = testsupport::secondConnection();
    const qint64 pid = w->value(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
    db::Transaction outer(*w);
    w->exec(QStringLiteral("INSERT INTO tbInvTerms (TermsID) VALUES (1)"));
    {
        db::Transaction inner(*w);
        w->exec(QStringLiteral("INSERT INTO tbInvTerms (TermsID) VALUES (2)"));
        // The second argument makes the server wait up to 10000 ms for the session to end, so the
        // commit below does not race with a backend still alive.
        db().value(QStringLiteral("SELECT pg_terminate_backend(:p, 10000)"), {{QStringLiteral("p"), pid}});
        EXPECT_THROW(inner.commit(), DbError);
    }
    EXPECT_TRUE(w->transactionAbandoned());
    EXPECT_THROW(w->exec(QStringLiteral("INSERT INTO tbInvTerms (TermsID) VALUES (3)")), TransactionAbandoned);
    EXPECT_THROW(outer.commit(), TransactionAbandoned);
    // Checked while outer is still in scope: the depth is 0 after its failed commit, without
    // waiting for the destructor.
    EXPECT_EQ(w->transactionDepth(), 0);
    EXPECT_EQ(kept(), QList<int>{});
}

} // namespace
