#include "AppError.h"
#include "db/Connection.h"
#include "support/TestDatabase.h"

#include <QThread>
#include <gtest/gtest.h>
#include <atomic>
#include <thread>

namespace {

class ConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        c = testsupport::freshDatabase();
        c->exec(QStringLiteral("CREATE TABLE tbTestKeys (KeyID INTEGER NOT NULL PRIMARY KEY, Name VARCHAR(50), Amount NUMERIC(19,4), "
                               "Made TIMESTAMP)"));
    }
    void TearDown() override
    {
        c->rollbackAll();
        c->exec(QStringLiteral("DROP TABLE tbTestKeys"));
    }
    std::unique_ptr<db::Connection> c;
};

TEST_F(ConnectionTest, BoundValuesAreNeverPartOfTheStatement)
{
    const QString hostile = QStringLiteral("O'Brien'); DELETE FROM tbTestKeys; --");
    c->exec(QStringLiteral("INSERT INTO tbTestKeys (KeyID, Name) VALUES (1, :n)"), {{QStringLiteral("n"), hostile}});
    c->exec(QStringLiteral("INSERT INTO tbTestKeys (KeyID, Name) VALUES (2, :n)"), {{QStringLiteral("n"), QStringLiteral("50% OFF_ITEM")}});
    EXPECT_EQ(c->value(QStringLiteral("SELECT Name FROM tbTestKeys WHERE KeyID = 1")).toString(), hostile);
    // A typed wildcard matches itself only.
    const db::Rows hits = c->rows(QStringLiteral("SELECT KeyID FROM tbTestKeys WHERE ") +
                                  c->dialect().likeNoCase(QStringLiteral("Name"), QStringLiteral(":p")),
                                  {{QStringLiteral("p"), db::likeContains(QStringLiteral("% off_"))}});
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits[0].integer(QStringLiteral("keyid")), 2);
    EXPECT_TRUE(c->rows(QStringLiteral("SELECT KeyID FROM tbTestKeys WHERE ") + c->dialect().likeNoCase(QStringLiteral("Name"), QStringLiteral(":p")),
                        {{QStringLiteral("p"), db::likeContains(QStringLiteral("_"))}}).size() == 1);
}

TEST_F(ConnectionTest, ColumnsAreFoundIgnoringCaseAndNullsGiveDefaults)
{
    c->exec(QStringLiteral("INSERT INTO tbTestKeys (KeyID, Name, Amount, Made) VALUES (1, NULL, :a, :d)"),
            {{QStringLiteral("a"), QVariant::fromValue(Currency::fromString(QStringLiteral("1234.5678")))},
             {QStringLiteral("d"), QDateTime(QDate(2026, 12, 13), QTime(8, 30, 5))}});
    const auto r = c->row(QStringLiteral("SELECT KeyID, Name, Amount, Made FROM tbTestKeys"));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->text(QStringLiteral("NAME"), QStringLiteral("-")), QStringLiteral("-"));
    EXPECT_EQ(r->money(QStringLiteral("amount")).toString(4), QStringLiteral("1234.5678"));
    EXPECT_EQ(r->dateTime(QStringLiteral("made")), QDateTime(QDate(2026, 12, 13), QTime(8, 30, 5)));
    EXPECT_THROW(r->value(QStringLiteral("NoSuchColumn")), AppError);
}

TEST_F(ConnectionTest, TransactionRollsBackUnlessCommitted)
{
    {
        db::Transaction t(*c);
        c->exec(QStringLiteral("INSERT INTO tbTestKeys (KeyID) VALUES (1)"));
    }
    EXPECT_EQ(c->value(QStringLiteral("SELECT COUNT(*) FROM tbTestKeys")).toInt(), 0);
    {
        db::Transaction outer(*c);
        c->exec(QStringLiteral("INSERT INTO tbTestKeys (KeyID) VALUES (1)"));
        {
            db::Transaction inner(*c);
            c->exec(QStringLiteral("INSERT INTO tbTestKeys (KeyID) VALUES (2)"));
        }   // inner level rolled back alone
        outer.commit();
    }
    EXPECT_EQ(c->value(QStringLiteral("SELECT COUNT(*) FROM tbTestKeys")).toInt(), 1);
    EXPECT_EQ(c->transactionDepth(), 0);
}

TEST_F(ConnectionTest, FailedStatementRaisesWithTheEngineMessage)
{
    try {
        c->exec(QStringLiteral("INSERT INTO tbNoSuchTable (X) VALUES (1)"));
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_FALSE(e.description().isEmpty());
        EXPECT_TRUE(e.statement().contains(QStringLiteral("tbNoSuchTable")));
    }
}

TEST_F(ConnectionTest, NextKeyNeedsATransactionAndNeverRepeatsAcrossWorkstations)
{
    EXPECT_THROW(c->nextKey(QStringLiteral("tbTestKeys"), QStringLiteral("KeyID")), DbError);
    EXPECT_THROW(c->nextKey(QStringLiteral("tbTestKeys; DROP"), QStringLiteral("KeyID")), DbError);

    // Two workstations draw keys at the same time; every insert must succeed with its own key.
    std::atomic<int> failures{0};
    auto worker = [&](int n) {
        try {
            db::Connection w(testsupport::currentDatabaseInfo());
            w.open();
            for (int i = 0; i < n; ++i) {
                db::Transaction t(w);
                const qint64 key = w.nextKey(QStringLiteral("tbTestKeys"), QStringLiteral("KeyID"));
                w.exec(QStringLiteral("INSERT INTO tbTestKeys (KeyID) VALUES (:k)"), {{QStringLiteral("k"), key}});
                t.commit();
            }
        } catch (...) {
            ++failures;
        }
    };
    std::thread a(worker, 20), b(worker, 20);
    a.join();
    b.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(c->value(QStringLiteral("SELECT COUNT(*) FROM tbTestKeys")).toInt(), 40);
    EXPECT_EQ(c->value(QStringLiteral("SELECT MAX(KeyID) FROM tbTestKeys")).toInt(), 40);
}

TEST_F(ConnectionTest, DialectDateArithmetic)
{
    const auto& d = c->dialect();
    const auto r = c->row(QStringLiteral("SELECT %1 AS y, %2 AS m, %3 AS plus, %4 AS days")
                              .arg(d.year(QStringLiteral(":d")), d.month(QStringLiteral(":d")),
                                   d.dateTimeText(d.addDays(QStringLiteral(":d"), QStringLiteral("30"))),
                                   d.daysBetween(QStringLiteral(":d"), QStringLiteral(":e"))),
                          {{QStringLiteral("d"), QStringLiteral("2026-12-13 10:00:00")}, {QStringLiteral("e"), QStringLiteral("2027-01-02")}});
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->integer(QStringLiteral("y")), 2026);
    EXPECT_EQ(r->integer(QStringLiteral("m")), 12);
    EXPECT_EQ(r->text(QStringLiteral("plus")), QStringLiteral("2027-01-12 10:00:00"));
    EXPECT_EQ(r->integer(QStringLiteral("days")), 20);
}

} // namespace
