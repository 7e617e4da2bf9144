#include "AppError.h"
#include "Currency.h"
#include "db/Bulk.h"
#include "db/Connection.h"
#include "db/KeptStatements.h"
#include "db/Table.h"
#include "support/TestDatabase.h"

#include <QDateTime>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QThread>
#include <gtest/gtest.h>
#include <cmath>
#include <atomic>
#include <bit>
#include <functional>
#include <latch>
#include <limits>
#include <optional>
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

// What the engine said stays out of the description, which message boxes show: it is kept apart
// for the log and the administrator's tool.
TEST_F(ConnectionTest, AFailedStatementRaisesTheProgramsSentenceWithTheEnginesTextApart)
{
    try {
        c->exec(QStringLiteral("INSERT INTO tbNoSuchTable (X) VALUES (1)"));
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_EQ(e.description(), QString::fromLatin1(DbError::kRefusedText));
        EXPECT_FALSE(e.busy());
        EXPECT_TRUE(e.engineText().contains(QStringLiteral("tbnosuchtable"), Qt::CaseInsensitive)) << e.engineText().toStdString();
        EXPECT_FALSE(e.code().isEmpty());
        EXPECT_TRUE(e.statement().contains(QStringLiteral("tbNoSuchTable")));
    }
    // A failure inside a transaction: the statements after it and the commit say so, in the
    // program's words too.
    db::Transaction t(*c);
    EXPECT_THROW(c->exec(QStringLiteral("INSERT INTO tbTestKeys (KeyID, Name) VALUES (1, NULL), (1, NULL)")), DbError);
    for (const auto& step : std::initializer_list<std::function<void()>>{
             [&] { c->exec(QStringLiteral("INSERT INTO tbTestKeys (KeyID) VALUES (2)")); }, [&] { t.commit(); }}) {
        try {
            step();
            ADD_FAILURE() << "no error";
        } catch (const DbError& e) {
            EXPECT_FALSE(e.description().contains(e.engineText())) << e.description().toStdString();
            EXPECT_FALSE(e.engineText().isEmpty());
        }
    }
    EXPECT_EQ(c->value(QStringLiteral("SELECT COUNT(*) FROM tbTestKeys")).toInt(), 0);
}

// Another workstation holds the write lock: a save waits for it as long as the connection's wait,
// telling the program while it waits (the wait cursor), and then fails as busy with a sentence
// for the clerk; nothing of the save stays. A lock given back within the wait is taken.
TEST_F(ConnectionTest, AWorkstationWaitsForTheWriteLockAndThenSaysTheDatabaseIsBusy)
{
    if (c->engine() != db::Engine::SQLite) GTEST_SKIP() << "SQLite's file lock";
    QList<bool> told;
    // Only this thread's waits: the other workstation's connection below may wait too on a busy machine.
    const std::thread::id self = std::this_thread::get_id();
    db::Connection::setWaitNotifier([&](bool waiting) {
        if (std::this_thread::get_id() == self) told << waiting;
    });
    const auto restore = qScopeGuard([] { db::Connection::setWaitNotifier(nullptr); });
    auto save = [&](int key) {
        db::Transaction t(*c);
        c->exec(QStringLiteral("INSERT INTO tbTestKeys (KeyID) VALUES (:k)"), {{QStringLiteral("k"), key}});
        t.commit();
    };
    auto expectBusy = [&](int key) {
        try {
            save(key);
            ADD_FAILURE() << "saved";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.busy());
            EXPECT_EQ(e.description(), QStringLiteral("The database is busy with another workstation's work. Nothing was saved; try again."));
            EXPECT_TRUE(e.engineText().contains(QStringLiteral("locked"))) << e.engineText().toStdString();
        }
        EXPECT_EQ(c->transactionDepth(), 0);
        EXPECT_EQ(told, (QList<bool>{true, false}));
        told.clear();
    };
    EXPECT_EQ(c->busyWait(), db::Connection::kBusyWaitMs);
    c->setBusyWait(300);
    {
        // Another workstation's save, under way.
        auto other = testsupport::secondConnection();
        db::Transaction held(*other);
        other->exec(QStringLiteral("INSERT INTO tbTestKeys (KeyID) VALUES (100)"));
        expectBusy(1);
    }
    {
        // Another workstation reading with its transaction open: the save's commit cannot finish.
        auto reader = testsupport::secondConnection();
        QSqlQuery open(reader->qt());
        ASSERT_TRUE(open.exec(QStringLiteral("BEGIN")));
        ASSERT_TRUE(open.exec(QStringLiteral("SELECT COUNT(*) FROM tbTestKeys")));
        ASSERT_TRUE(open.next());
        expectBusy(2);
        open.finish();
        open.exec(QStringLiteral("ROLLBACK"));
    }
    EXPECT_EQ(c->value(QStringLiteral("SELECT COUNT(*) FROM tbTestKeys")).toInt(), 0);

    c->setBusyWait(30000);
    std::latch locked(1);
    std::thread other([&] {
        db::Connection w(testsupport::currentDatabaseInfo());
        w.open();
        db::Transaction held(w);
        locked.count_down();
        QThread::msleep(200);
        held.commit();
    });
    locked.wait();
    EXPECT_NO_THROW(save(3));
    other.join();
    EXPECT_EQ(c->value(QStringLiteral("SELECT COUNT(*) FROM tbTestKeys WHERE KeyID = 3")).toInt(), 1);
    EXPECT_EQ(told, (QList<bool>{true, false}));
}

// On PostgreSQL a lock another workstation holds past the statement's wait, a deadlock or a
// serialization failure is the same busy refusal.
TEST_F(ConnectionTest, ALockWaitThatFailsOnPostgreSQLIsBusyToo)
{
    if (c->engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "PostgreSQL's row locks";
    c->exec(QStringLiteral("INSERT INTO tbTestKeys (KeyID) VALUES (1)"));
    auto other = testsupport::secondConnection();
    db::Transaction held(*other);
    other->exec(QStringLiteral("UPDATE tbTestKeys SET Name = 'OTHER' WHERE KeyID = 1"));
    try {
        db::Transaction t(*c);
        c->exec(QStringLiteral("SET LOCAL lock_timeout = '200ms'"));
        c->exec(QStringLiteral("UPDATE tbTestKeys SET Name = 'MINE' WHERE KeyID = 1"));
        t.commit();
        ADD_FAILURE() << "saved";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.busy());
        EXPECT_EQ(e.code(), QStringLiteral("55P03"));
    }
    held.rollback();
    EXPECT_EQ(c->value(QStringLiteral("SELECT COALESCE(Name, '') FROM tbTestKeys WHERE KeyID = 1")).toString(), QString());
}

// The connection's statement time-out on PostgreSQL: a statement waiting for another
// workstation's row lock is stopped when it runs out and fails as the busy database, its
// transaction rolled back and the connection usable at once.
TEST_F(ConnectionTest, AStatementTimeOutEndsTheWaitForAnotherWorkstationsRowLockAsBusy)
{
    if (c->engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "PostgreSQL's statement time-out";
    const auto setting = [&] { return c->value(QStringLiteral("SHOW statement_timeout")).toString(); };
    c->exec(QStringLiteral("INSERT INTO tbTestKeys (KeyID, Name) VALUES (1, 'FIRST')"));
    EXPECT_EQ(c->statementTimeout(), 0);
    EXPECT_EQ(setting(), QStringLiteral("0"));
    c->setStatementTimeout(300);
    EXPECT_EQ(setting(), QStringLiteral("300ms"));
    {
        auto other = testsupport::secondConnection();
        db::Transaction held(*other);
        other->exec(QStringLiteral("UPDATE tbTestKeys SET Name = 'OTHER' WHERE KeyID = 1"));
        try {
            db::Transaction t(*c);
            c->exec(QStringLiteral("INSERT INTO tbTestKeys (KeyID, Name) VALUES (2, 'MINE')"));
            c->exec(QStringLiteral("UPDATE tbTestKeys SET Name = 'MINE' WHERE KeyID = 1"));
            t.commit();
            ADD_FAILURE() << "saved";
        } catch (const DbError& e) {
            EXPECT_EQ(e.code(), QStringLiteral("57014"));
            EXPECT_TRUE(e.busy());
            EXPECT_TRUE(e.plainSentence());
            EXPECT_EQ(e.description(), QString::fromLatin1(DbError::kBusyText));
        }
        EXPECT_EQ(c->transactionDepth(), 0);
        held.rollback();
    }
    EXPECT_EQ(c->value(QStringLiteral("SELECT COUNT(*) FROM tbTestKeys WHERE KeyID = 2")).toInt(), 0);
    EXPECT_EQ(c->value(QStringLiteral("SELECT Name FROM tbTestKeys WHERE KeyID = 1")).toString(), QStringLiteral("FIRST"));
    c->setStatementTimeout(0);
    EXPECT_EQ(setting(), QStringLiteral("0"));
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

// Amounts with an odd last digit, bound and read back. SQLite keeps them as REAL: exact to four
// decimals below 2^39 (about 5.5 x 10^11), to the cent at 10^12. PostgreSQL keeps NUMERIC exactly.
TEST_F(ConnectionTest, MoneyRoundTripsExactly)
{
    struct Case { const char* amount; bool sqliteExact; };
    const Case cases[] = {
        {"10000.0001", true}, {"10000.0003", true}, {"10000.0005", true}, {"10000.0007", true}, {"10000.0009", true},
        {"9999.9999", true}, {"50000.0001", true}, {"49999.9999", true}, {"50000.0005", true}, {"75000.0001", true},
        {"99999.9999", true}, {"-50000.0001", true}, {"1000000.0001", true}, {"1000000.0003", true}, {"999999.9999", true},
        {"1000000000000.01", true}, {"1000000000000.03", true}, {"999999999999.99", true}, {"-1000000000000.07", true},
        {"549755813887.9999", true},
        {"1000000000000.0001", false}, {"1000000000000.0003", false}, {"999999999999.9999", false},
        {"922337203685477.5807", false},
    };
    QList<QVariantList> bulk;
    int key = 0;
    for (const Case& k : cases) {
        const Currency amount = Currency::fromString(QLatin1String(k.amount));
        ++key;
        c->exec(QStringLiteral("INSERT INTO tbTestKeys (KeyID, Amount) VALUES (:k, :a)"),
                {{QStringLiteral("k"), key}, {QStringLiteral("a"), QVariant::fromValue(amount)}});
        bulk << QVariantList{1000 + key, QVariant::fromValue(amount)};
    }
    c->insertRows(QStringLiteral("tbTestKeys"), {QStringLiteral("KeyID"), QStringLiteral("Amount")}, bulk);
    const bool sqlite = c->engine() == db::Engine::SQLite;
    const db::Rows back = c->rows(QStringLiteral("SELECT KeyID, Amount FROM tbTestKeys ORDER BY KeyID"));
    ASSERT_EQ(back.size(), 2 * key);
    for (int i = 0; i < key; ++i) {
        const Case& k = cases[i];
        SCOPED_TRACE(k.amount);
        if (sqlite && !k.sqliteExact) continue;
        for (const db::Row& r : {back.at(i), back.at(key + i)})
            EXPECT_EQ(r.money(QStringLiteral("Amount")).toString(4), Currency::fromString(QLatin1String(k.amount)).toString(4));
        // The other readers keep their double.
        EXPECT_DOUBLE_EQ(back.at(i).number(QStringLiteral("Amount")), QString::fromLatin1(k.amount).toDouble());
        const QVariant single = c->value(QStringLiteral("SELECT Amount FROM tbTestKeys WHERE KeyID = :k"), {{QStringLiteral("k"), i + 1}});
        EXPECT_EQ(single.metaType().id(), QMetaType::Double);
        EXPECT_EQ(c->row(QStringLiteral("SELECT Amount FROM tbTestKeys WHERE KeyID = :k"), {{QStringLiteral("k"), i + 1}})
                      ->money(QStringLiteral("Amount")).toString(4),
                  Currency::fromString(QLatin1String(k.amount)).toString(4));
    }
    // Sums come back exact too.
    const auto total = c->row(QStringLiteral("SELECT SUM(Amount) AS Total FROM tbTestKeys WHERE KeyID IN (7, 11)"));
    EXPECT_EQ(total->money(QStringLiteral("Total")).toString(4), QStringLiteral("150000.0000"));
    EXPECT_EQ(total->text(QStringLiteral("Total")), QStringLiteral("150000"));
}

// PostgreSQL gives a NUMERIC as its decimal text; every reader makes of it the double Qt's own
// parse of that text gives, to the last bit: short and long texts, at and past the digits a
// double holds exactly, tiny and huge ones, NaN.
TEST_F(ConnectionTest, NumericTextsReadAsTheDoubleTheirTextParsesTo)
{
    if (c->engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "PostgreSQL's NUMERIC text";
    const char* const texts[] = {
        "0", "-0", "1", "-1", "0.1", "0.3", "-2.675", "1234.5678", "-1234.5678", "12.5000", "0.0001", "-0.0001",
        "549755813887.9999", "922337203685477.5807", "9007199254740992", "-9007199254740992", "9007199254740993",
        "4503599627370497.5", "0.1234567890123456789", "1234567890123456789", "12345678901234567890",
        "0.0000000000000000000001", "0.00000000000000000000001", "1e25", "123456789012345678901234.5",
        "1.7976931348623157e308", "2.2250738585072014e-308", "NaN",
    };
    const auto bits = [](double d) { return std::bit_cast<quint64>(d); };
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        const db::Params p{{QStringLiteral("t"), QString::fromLatin1(t)}};
        const auto r = c->row(QStringLiteral("SELECT CAST(:t AS NUMERIC) AS N, CAST(CAST(:t AS NUMERIC) AS TEXT) AS T"), p);
        ASSERT_TRUE(r.has_value());
        bool ok = false;
        const double want = r->text(QStringLiteral("T")).toDouble(&ok);
        ASSERT_TRUE(ok);
        const double read[] = {r->number(QStringLiteral("N")), c->value(QStringLiteral("SELECT CAST(:t AS NUMERIC)"), p).toDouble(),
                               c->rows(QStringLiteral("SELECT CAST(:t AS NUMERIC) AS N"), p).at(0).number(QStringLiteral("N"))};
        for (const double got : read) {
            if (std::isnan(want)) EXPECT_TRUE(std::isnan(got));
            else EXPECT_EQ(bits(got), bits(want)) << got << " " << want;
        }
    }
}

// The largest amount the money boxes take is where SQLite's doubles stop keeping every
// ten-thousandth: each amount up to it comes back as written, and just above it some do not.
TEST_F(ConnectionTest, EveryAmountUpToTheTopOfTheMoneyRangeRoundTrips)
{
    const Currency top = Currency::storedMax();
    EXPECT_EQ(top.toString(4), QStringLiteral("549755813887.9999"));
    QList<QVariantList> rows;
    for (int k = 0; k < 300; ++k) rows << QVariantList{k, QVariant::fromValue(Currency::fromRaw(top.raw() - k))};
    for (int k = 1; k <= 20; ++k) rows << QVariantList{1000 + k, QVariant::fromValue(Currency::fromRaw(top.raw() + k))};
    c->insertRows(QStringLiteral("tbTestKeys"), {QStringLiteral("KeyID"), QStringLiteral("Amount")}, rows);
    int above = 0, aboveExact = 0;
    for (const db::Row& r : c->rows(QStringLiteral("SELECT KeyID, Amount FROM tbTestKeys ORDER BY KeyID"))) {
        const qint64 key = r.int64(QStringLiteral("KeyID"));
        const Currency written = Currency::fromRaw(key < 1000 ? top.raw() - key : top.raw() + (key - 1000));
        if (key < 1000) {
            EXPECT_EQ(r.money(QStringLiteral("Amount")), written) << written.toString(4).toStdString();
        } else {
            ++above;
            if (r.money(QStringLiteral("Amount")) == written) ++aboveExact;
        }
    }
    EXPECT_EQ(above, 20);
    if (c->engine() == db::Engine::SQLite) EXPECT_LT(aboveExact, above);
    else EXPECT_EQ(aboveExact, above);
}

// A long list read by column gives every value as the row reader gives it: its type, NULLs
// (the first rows' too), money to the ten-thousandth, texts beyond Latin-1, times, sums.
TEST_F(ConnectionTest, ATableReadByColumnGivesWhatTheRowReaderGives)
{
    const struct {
        int key;
        QVariant name, amount, made;
    } rows[] = {
        {1, QVariant(), QVariant(), QVariant()},
        {2, QStringLiteral("PARACETAMOL 500MG"), QVariant::fromValue(Currency::fromString(QStringLiteral("1000000000000.01"))),
         QDateTime(QDate(2026, 2, 28), QTime(23, 59, 59))},
        {3, QStringLiteral(""), QVariant::fromValue(Currency::fromString(QStringLiteral("-0.0001"))), QVariant()},
        {4, QStringLiteral("NIÑO µg Ωmega"), QVariant::fromValue(Currency::fromString(QStringLiteral("12.3450"))),
         QDateTime(QDate(2025, 1, 1), QTime(0, 0))},
        {5, QStringLiteral("NIÑO µg Ωmega"), QVariant(), QDateTime(QDate(2024, 2, 29), QTime(12, 0))},
    };
    for (const auto& r : rows)
        c->exec(QStringLiteral("INSERT INTO tbTestKeys (KeyID, Name, Amount, Made) VALUES (:k, :n, :a, :d)"),
                {{QStringLiteral("k"), r.key}, {QStringLiteral("n"), r.name}, {QStringLiteral("a"), r.amount}, {QStringLiteral("d"), r.made}});
    const QString statements[] = {
        QStringLiteral("SELECT KeyID, Name, Amount, Made FROM tbTestKeys ORDER BY KeyID"),
        QStringLiteral("SELECT Name, SUM(Amount) AS Total, COUNT(*) AS Lines, MAX(Made) AS Latest FROM tbTestKeys GROUP BY Name ORDER BY Name"),
        QStringLiteral("SELECT KeyID FROM tbTestKeys WHERE KeyID < 0"),
        // Decimals of other scales: more than four, one, none, a zero, a negative.
        QStringLiteral("SELECT KeyID, CAST(Amount AS NUMERIC(30,6)) / 7 AS Wide, ROUND(Amount, 1) AS Short, ROUND(Amount, 0) AS Whole, "
                       "Amount * 0 AS Zero, -Amount AS Minus FROM tbTestKeys ORDER BY KeyID"),
    };
    for (const QString& sql : statements) {
        SCOPED_TRACE(sql.toStdString());
        const db::Rows want = c->rows(sql);
        const db::Table got = c->table(sql);
        ASSERT_EQ(got.rowCount(), want.size());
        for (int r = 0; r < want.size(); ++r) {
            const db::Row& w = want.at(r);
            const db::Row g = got.row(r);
            ASSERT_EQ(got.columnCount(), w.count());
            for (int col = 0; col < w.count(); ++col) {
                SCOPED_TRACE(testing::Message() << "row " << r << " column " << w.name(col).toStdString());
                const QVariant a = got.value(r, col), b = w.at(col);
                EXPECT_EQ(got.name(col), w.name(col));
                EXPECT_EQ(a.metaType(), b.metaType());
                EXPECT_EQ(a.isNull(), b.isNull());
                if (!b.isNull()) {
                    EXPECT_EQ(a, b);
                }
                EXPECT_EQ(g.text(w.name(col)), w.text(w.name(col)));
            }
            for (const char* money : {"Amount", "Total", "Wide", "Short", "Whole", "Zero", "Minus"})
                if (w.names().contains(QLatin1String(money), Qt::CaseInsensitive)) {
                    EXPECT_EQ(g.money(QLatin1String(money)), w.money(QLatin1String(money))) << money;
                }
        }
    }
}

TEST_F(ConnectionTest, BulkWritesStoreTheSameValuesForOneRowAsForMany)
{
    const QStringList all{QStringLiteral("KeyID"), QStringLiteral("Name"), QStringLiteral("Amount"), QStringLiteral("Made")};
    c->insertRows(QStringLiteral("tbTestKeys"), all,
                  {{1, QStringLiteral("a"), 1.0, QVariant()}, {2, QStringLiteral("b"), 1.0, QVariant()}, {3, QStringLiteral("c"), 1.0, QVariant()},
                   {4, QStringLiteral("d"), 1.0, QVariant()}});
    const QDateTime when(QDate(2026, 3, 4), QTime(10, 20, 30));
    struct Case {
        const char* what;
        QVariantList values;   // Name, Amount, Made
        const char* name;      // as stored; nullptr: NULL
    };
    const Case cases[] = {
        {"a whole number, a date", {QStringLiteral("O'Brien"), 30.0, when}, "O'Brien"},
        {"a fraction, no date", {QStringLiteral("50% OFF_ITEM"), 12.5, QVariant()}, "50% OFF_ITEM"},
        {"money, no name", {QString(), QVariant::fromValue(Currency::fromString(QStringLiteral("10000.0001"))), when}, nullptr},
        {"quotes, braces and a backslash", {QStringLiteral("say \"no\", {a}\\b"), QVariant::fromValue(Currency::fromString(QStringLiteral("-0.0005"))), QDate(2026, 2, 28)},
         "say \"no\", {a}\\b"},
        {"an empty name, no amount", {QStringLiteral(""), QVariant(), when}, ""},
        {"whole money, no date", {QStringLiteral("x"), QVariant::fromValue(Currency::fromString(QStringLiteral("12"))), QVariant()}, "x"},
        {"the word NULL, a null of a type", {QStringLiteral("NULL"), QVariant(QMetaType::fromType<double>()), QVariant(QMetaType::fromType<QDateTime>())}, "NULL"},
        {"letters beyond ASCII, the last second of a day",
         {QStringLiteral("Pi\u00f1a \u00fcber \u20ac5 \U0001F48A"), 2.0, QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59))},
         "Pi\xc3\xb1" "a \xc3\xbc" "ber \xe2\x82\xac" "5 \xf0\x9f\x92\x8a"},
    };
    const QString read = QStringLiteral("SELECT Name, CASE WHEN Name IS NULL THEN 1 ELSE 0 END AS NoName, CAST(Amount AS VARCHAR(40)) AS A, "
                                        "CASE WHEN Amount IS NULL THEN 1 ELSE 0 END AS NoAmount, Made%1 FROM tbTestKeys WHERE KeyID = :k")
                             .arg(c->engine() == db::Engine::SQLite ? QStringLiteral(", typeof(Amount) AS T, typeof(Made) AS M") : QString());
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Row 1 alone (SQLite: a plain UPDATE), rows 2 and 3 together (the bound list of rows), row
        // 5 inserted: all four hold the same.
        EXPECT_EQ(db::updateRows(*c, QStringLiteral("tbTestKeys"), {all.first()}, all.mid(1), {QVariantList{1} + k.values}), 1);
        EXPECT_EQ(db::updateRows(*c, QStringLiteral("tbTestKeys"), {all.first()}, all.mid(1),
                                 {QVariantList{2} + k.values, QVariantList{3} + k.values}),
                  2);
        c->exec(QStringLiteral("DELETE FROM tbTestKeys WHERE KeyID = 5"));
        c->insertRows(QStringLiteral("tbTestKeys"), all, {QVariantList{5} + k.values});
        const auto one = c->row(read, {{QStringLiteral("k"), 1}});
        const auto many = c->row(read, {{QStringLiteral("k"), 2}});
        const auto inserted = c->row(read, {{QStringLiteral("k"), 5}});
        ASSERT_TRUE(one && many && inserted);
        EXPECT_EQ(one->values(), many->values());
        EXPECT_EQ(one->values(), inserted->values());
        EXPECT_EQ(one->integer(QStringLiteral("NoName")), k.name ? 0 : 1);
        if (k.name) {
            EXPECT_EQ(one->text(QStringLiteral("Name")), QString::fromUtf8(k.name));
        }
        EXPECT_EQ(one->integer(QStringLiteral("NoAmount")), k.values.at(1).isNull() ? 1 : 0);
        if (!k.values.at(1).isNull()) {
            EXPECT_EQ(one->money(QStringLiteral("A")).toString(4), Currency::fromVariant(k.values.at(1)).toString(4));
        }
        EXPECT_EQ(c->value(QStringLiteral("SELECT Name FROM tbTestKeys WHERE KeyID = 4")).toString(), QStringLiteral("d"));
    }
    // A column added after the table's types were read is written too.
    c->exec(QStringLiteral("ALTER TABLE tbTestKeys ADD COLUMN Extra VARCHAR(10)"));
    c->insertRows(QStringLiteral("tbTestKeys"), {QStringLiteral("KeyID"), QStringLiteral("Extra")}, {{6, QStringLiteral("late")}});
    EXPECT_EQ(c->value(QStringLiteral("SELECT Extra FROM tbTestKeys WHERE KeyID = 6")).toString(), QStringLiteral("late"));
}

// The array literal a column of many rows goes to PostgreSQL in: each value as the text it is
// bound as one value at a time (boundValue), the commonest written without a detour.
// A read stepped on the handle gives the rows, names and values (their types, nulls included) that
// the driver's read gives, with its values bound by name.
TEST_F(ConnectionTest, ARowReadOnTheHandleIsTheDriversRow)
{
    c->exec(QStringLiteral("CREATE TABLE tbTestRead (K INTEGER, T VARCHAR(40), R DOUBLE PRECISION, N NUMERIC(19,4), D VARCHAR(19))"));
    c->exec(QStringLiteral("INSERT INTO tbTestRead (K, T, R, N, D) VALUES (1, :t, 2.5, 12.3456, '2026-03-04 10:20:30'), "
                           "(2, '', NULL, NULL, NULL), (NULL, NULL, 0, -0.0005, NULL), (4, 'x', 1e300, 7, '')"),
            {{QStringLiteral("t"), QStringLiteral("Pi\u00f1a \U0001F48A")}});
    if (c->engine() == db::Engine::SQLite) c->exec(QStringLiteral("UPDATE tbTestRead SET T = X'00ff41' WHERE K = 4"));
    const QString sql = QStringLiteral("SELECT K, T AS \"Text\", R, N, D, K + :step AS Next, CAST(:day AS VARCHAR(10)) AS Day FROM tbTestRead "
                                       "WHERE K IS NULL OR K > :below OR K + :below < 0 ORDER BY COALESCE(K, 99)");
    const db::Params params{{QStringLiteral("step"), 1}, {QStringLiteral("below"), 1}, {QStringLiteral("day"), QDate(2026, 1, 2)}};
    for (int run = 0; run < 2; ++run) {   // the second on the statement kept
        SCOPED_TRACE(run);
        const db::Rows driver = c->rows(sql, params);
        const db::Rows handle = c->rowsOnHandle(sql, params);
        ASSERT_EQ(driver.size(), 3);
        ASSERT_EQ(handle.size(), driver.size());
        for (qsizetype r = 0; r < driver.size(); ++r) {
            ASSERT_EQ(handle[r].count(), driver[r].count());
            for (int i = 0; i < driver[r].count(); ++i) {
                SCOPED_TRACE(QStringLiteral("row %1, %2").arg(r).arg(driver[r].name(i)).toStdString());
                EXPECT_EQ(handle[r].name(i), driver[r].name(i));
                EXPECT_EQ(handle[r].at(i).typeId(), driver[r].at(i).typeId());
                EXPECT_EQ(handle[r].at(i).isNull(), driver[r].at(i).isNull());
                EXPECT_EQ(handle[r].at(i), driver[r].at(i));
            }
        }
    }
}

TEST(ArrayLiteralTest, EachValueIsWrittenAsItsBoundText)
{
    struct Case {
        const char* what;
        QVariant value;
        const char* literal;
    };
    const Case cases[] = {
        {"an int", 42, "42"},
        {"a negative long", qlonglong(-9000000000LL), "-9000000000"},
        {"an unsigned", 7u, "7"},
        {"true", true, "1"},
        {"false", false, "0"},
        {"a whole double", 30.0, "30"},
        {"a fraction", 12.5, "12.5"},
        {"a double without an exact binary form", 0.1, "0.1"},
        {"a small negative double", -0.0005, "-5e-04"},
        {"a ten-thousandth", 0.0001, "1e-04"},
        {"a large whole double", 1e15, "1000000000000000"},
        {"minus zero", -0.0, "-0"},
        {"a double of many digits", 123456789.25, "123456789.25"},
        {"a double beyond the exact digits", 12345678901234567890.0, "12345678901234567000"},
        {"money, whole", QVariant::fromValue(Currency(12)), "12.0000"},
        {"money, negative, below one", QVariant::fromValue(Currency::fromString(QStringLiteral("-0.0005"))), "-0.0005"},
        {"money, negative", QVariant::fromValue(Currency::fromString(QStringLiteral("-1234.5"))), "-1234.5000"},
        {"money, the top of its range", QVariant::fromValue(Currency::fromRaw(std::numeric_limits<std::int64_t>::max())),
         "922337203685477.5807"},
        {"money, the bottom of its range", QVariant::fromValue(Currency::fromRaw(std::numeric_limits<std::int64_t>::min())),
         "-922337203685477.5808"},
        {"a date", QDate(2026, 3, 4), "\"2026-03-04\""},
        {"a date and time", QDateTime(QDate(2026, 12, 1), QTime(7, 5, 9, 500)), "\"2026-12-01 07:05:09\""},
        {"a date of a three-digit year", QDate(999, 1, 2), "\"0999-01-02\""},
        {"a text with quotes and a backslash", QStringLiteral("say \"no\", {a}\\b"), "\"say \\\"no\\\", {a}\\\\b\""},
        {"an empty text", QStringLiteral(""), "\"\""},
        {"a null text", QString(), "NULL"},
        {"no value", QVariant(), "NULL"},
        {"a null of a type", QVariant(QMetaType::fromType<QDateTime>()), "NULL"},
        {"an invalid date and time", QDateTime(), "NULL"},
    };
    QList<QVariantList> rows;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(db::arrayLiteral({{k.value}}, 0), QLatin1Char('{') + QString::fromUtf8(k.literal) + QLatin1Char('}'));
        rows << QVariantList{k.value, 1};
    }
    // Many rows: the elements in order, a comma apart; a range of them alone.
    QStringList all;
    for (const Case& k : cases) all << QString::fromUtf8(k.literal);
    EXPECT_EQ(db::arrayLiteral(rows, 0), QLatin1Char('{') + all.join(QLatin1Char(',')) + QLatin1Char('}'));
    EXPECT_EQ(db::arrayLiteral(rows, 0, 1, 3), QLatin1Char('{') + all.mid(1, 2).join(QLatin1Char(',')) + QLatin1Char('}'));
    EXPECT_EQ(db::arrayLiteral(rows, 1, 0, 2), QStringLiteral("{1,1}"));
}

// Names put into statements as text (tables and columns of the set writes, roles, databases):
// a plain identifier, or one qualified once, passes; anything that could change the statement is
// refused before it is written into one.
TEST(IdentifierTest, OnlyPlainNamesPass)
{
    struct Case {
        const char* name;
        bool plain;
    };
    const Case cases[] = {
        {"tbInvent", true},       {"_x", true},          {"Markup_In2", true},  {"public.tbInvent", true}, {"a.b", true},
        {"", false},              {"2tbInvent", false},  {"tb Invent", false},  {"tbInvent;", false},      {"a.b.c", false},
        {".tbInvent", false},     {"tbInvent.", false},  {"a..b", false},       {"a.2b", false},           {"x--", false},
        {"\"OnHand\"", false},    {"OnHand\n", false},   {"Ma\u00dfe", false},  {"a-b", false},            {"a'b", false},
    };
    for (const Case& k : cases) {
        const QString name = QString::fromUtf8(k.name);
        SCOPED_TRACE(k.name);
        if (k.plain) {
            EXPECT_EQ(db::checkedIdentifier(name), name);
        } else {
            EXPECT_THROW(db::checkedIdentifier(name), DbError);
        }
    }
}

// A date is bound as the text Qt formats it in ("yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss"), whatever
// the year, the time of day or the time's zone; an invalid one as its empty text.
TEST(BoundValueTest, ADateIsBoundAsTheTextQtFormatsIt)
{
    const QList<QDateTime> moments{
        QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30)),
        QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 999)),
        QDateTime(QDate(2026, 1, 1), QTime(0, 0)),
        QDateTime(QDate(1000, 1, 1), QTime(0, 0, 1)),
        QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)),
        QDateTime(QDate(999, 12, 31), QTime(23, 59, 59)),
        QDateTime(QDate(10000, 1, 1), QTime(0, 0)),
        QDateTime(QDate(5, 6, 7), QTime(8, 9, 10)),
        QDateTime(QDate(2026, 6, 30), QTime(22, 30), Qt::UTC),
        QDateTime(QDate(2026, 6, 30), QTime(22, 30), Qt::OffsetFromUTC, 8 * 3600),
        QDateTime(),
    };
    for (const QDateTime& when : moments) {
        SCOPED_TRACE(when.toString(Qt::ISODateWithMs).toStdString());
        for (const db::Engine engine : {db::Engine::SQLite, db::Engine::PostgreSQL}) {
            EXPECT_EQ(db::boundValue(when, engine).toString(), when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            EXPECT_EQ(db::boundValue(when.date(), engine).toString(), when.date().toString(QStringLiteral("yyyy-MM-dd")));
        }
    }
}

// SQLite keeps a statement prepared unless its columns include "*", whose number can change when
// another workstation changes a table: a product or COUNT(*) names its columns as any other.
TEST(KeptStatementTest, OnlyAStatementReadingEveryColumnIsPreparedForEachRun)
{
    struct Case {
        const char* sql;
        bool everyColumn;
    };
    const Case cases[] = {
        {"SELECT * FROM tbInvent", true},
        {"select  *  from tbInvent", true},
        {"SELECT DISTINCT * FROM tbInvent", true},
        {"SELECT A.*, B.Name FROM tbInvent A JOIN tbInvMaster B ON B.ItemID = A.ItemID", true},
        {"SELECT Name, * FROM tbInvent", true},
        {"INSERT INTO tbInvent (LocationID, ItemID) SELECT * FROM unnest(?, ?)", true},
        {"UPDATE tbInvent SET OnHand = 1 RETURNING *", true},
        {"SELECT COUNT(*) FROM tbInvent", false},
        {"SELECT OnHand * 2 AS Twice, LT*AMC FROM tbInvent", false},
        {"SELECT COALESCE(Used, 0) * 1.0 / 6 AS AMC FROM tbInvent", false},
        {"SELECT Name FROM tbInvent WHERE Name LIKE '*' OR Name = 'SELECT *'", false},
        {"SELECT \"A*\" FROM tbInvent /* a note */", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.sql);
        EXPECT_EQ(db::readsEveryColumn(QString::fromUtf8(k.sql)), k.everyColumn);
    }
}

TEST_F(ConnectionTest, BoundStatementsArePreparedOncePerConnection)
{
    if (c->engine() == db::Engine::SQLite) GTEST_SKIP() << "SQLite prepares in the program itself";
    const auto preparedOnServer = [&] {
        return c->value(QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements")).toInt();
    };
    const int kept = c->preparedStatementCount();
    const qint64 before = c->statementCount();
    // The first run goes unnamed, in one round trip: a statement run once is never prepared.
    c->exec(QStringLiteral("INSERT INTO tbTestKeys (KeyID, Name) VALUES (:k, :n)"), {{QStringLiteral("k"), 1}, {QStringLiteral("n"), QStringLiteral("X")}});
    EXPECT_EQ(c->preparedStatementCount(), kept);
    EXPECT_EQ(preparedOnServer(), kept);
    for (int i = 2; i <= 5; ++i)
        c->exec(QStringLiteral("INSERT INTO tbTestKeys (KeyID, Name) VALUES (:k, :n)"), {{QStringLiteral("k"), i}, {QStringLiteral("n"), QStringLiteral("X")}});
    EXPECT_EQ(c->statementCount() - before, 6);   // every execution counts (the server's count read too)
    EXPECT_EQ(c->preparedStatementCount(), kept + 1);
    EXPECT_EQ(preparedOnServer(), c->preparedStatementCount());

    // A statement that failed is not kept, and its text runs again.
    EXPECT_THROW(c->exec(QStringLiteral("INSERT INTO tbTestKeys (KeyID, Name) VALUES (:k, :n)"),
                         {{QStringLiteral("k"), 1}, {QStringLiteral("n"), QStringLiteral("X")}}),
                 DbError);
    EXPECT_EQ(c->preparedStatementCount(), kept);
    c->exec(QStringLiteral("INSERT INTO tbTestKeys (KeyID, Name) VALUES (:k, :n)"), {{QStringLiteral("k"), 6}, {QStringLiteral("n"), QStringLiteral("X")}});
    EXPECT_EQ(c->value(QStringLiteral("SELECT COUNT(*) FROM tbTestKeys")).toInt(), 6);

    // A long list planned for its values is sent unnamed at every run, never kept, and reads
    // what a kept statement reads.
    const QString list = QStringLiteral("SELECT KeyID, Name, Amount FROM tbTestKeys WHERE KeyID >= :k ORDER BY KeyID");
    for (int run = 0; run < 3; ++run) {
        const int keptBefore = c->preparedStatementCount();
        const db::Rows planned = c->rowsPlannedEachRun(list, {{QStringLiteral("k"), 2}});
        EXPECT_EQ(c->preparedStatementCount(), keptBefore);
        EXPECT_EQ(preparedOnServer(), keptBefore);
        const db::Rows read = c->rows(list, {{QStringLiteral("k"), 2}});
        ASSERT_EQ(planned.size(), read.size());
        ASSERT_EQ(planned.size(), 5);
        for (qsizetype i = 0; i < planned.size(); ++i) EXPECT_EQ(planned[i].values(), read[i].values());
    }

    // The cache is bounded, on the server too.
    for (int i = 0; i < db::Connection::kPreparedStatementLimit + 30; ++i)
        for (int run = 0; run < 2; ++run)
            c->value(QStringLiteral("SELECT COUNT(*) + %1 FROM tbTestKeys WHERE KeyID > :k").arg(i), {{QStringLiteral("k"), run}});
    EXPECT_EQ(c->preparedStatementCount(), db::Connection::kPreparedStatementLimit);
    EXPECT_EQ(preparedOnServer(), db::Connection::kPreparedStatementLimit);

    // A schema change of this connection drops what was prepared.
    c->exec(QStringLiteral("CREATE TABLE tbTestOther (X INTEGER)"));
    EXPECT_EQ(c->preparedStatementCount(), 0);
    c->exec(QStringLiteral("DROP TABLE tbTestOther"));
}

// On PostgreSQL a statement's first run on a connection goes unnamed with its values bound (one
// round trip), its later runs prepared and kept: each run stores the same values and reads back the
// same typed values, nulls, quotes and backslashes included, and a first run that fails says what a
// prepared run says.
TEST_F(ConnectionTest, AStatementsFirstRunStoresAndReadsWhatItsLaterRunsDo)
{
    c->exec(QStringLiteral("CREATE TABLE tbTestRuns (Run INTEGER NOT NULL PRIMARY KEY, T VARCHAR(60), I INTEGER, B BIGINT, D FLOAT8, "
                           "N NUMERIC(19,4), DT DATE, TS TIMESTAMP, F SMALLINT, Q FLOAT8)"));
    const auto dropRuns = qScopeGuard([&] {
        c->rollbackAll();
        c->exec(QStringLiteral("DROP TABLE tbTestRuns"));
    });
    const QString insert = QStringLiteral("INSERT INTO tbTestRuns (Run, T, I, B, D, N, DT, TS, F, Q) VALUES (:r, :t, :i, :b, :d, :n, :dt, :ts, :f, :q)");
    struct Values {
        QVariant t, i, b, d, n, dt, ts, f, q;
    };
    const QList<Values> cases{
        {QStringLiteral("O'Brien \\ \"50% OFF\" ? $1 :x"), 7, qint64(1234567890123), 0.1, QVariant::fromValue(Currency::fromString(QStringLiteral("-12.3456"))),
         QDate(2024, 2, 29), QDateTime(QDate(2024, 2, 29), QTime(13, 14, 15)), true, 1e-7},
        {QString(), QVariant(QMetaType(QMetaType::Int)), QVariant(QMetaType(QMetaType::LongLong)), QVariant(QMetaType(QMetaType::Double)),
         QVariant(QMetaType(QMetaType::QString)), QVariant(QMetaType(QMetaType::QDate)), QVariant(QMetaType(QMetaType::QDateTime)), false,
         -2.5e15},
    };
    for (const Values& v : cases) {
        SCOPED_TRACE(v.t.toString().toStdString());
        {
            db::Transaction t(*c);
            c->exec(QStringLiteral("DELETE FROM tbTestRuns"));
            t.commit();
        }
        const int keptBefore = c->preparedStatementCount();
        for (int run = 1; run <= 3; ++run) {
            db::Transaction t(*c);
            c->exec(insert, {{QStringLiteral("r"), run}, {QStringLiteral("t"), v.t}, {QStringLiteral("i"), v.i}, {QStringLiteral("b"), v.b},
                             {QStringLiteral("d"), v.d}, {QStringLiteral("n"), v.n}, {QStringLiteral("dt"), v.dt}, {QStringLiteral("ts"), v.ts},
                             {QStringLiteral("f"), v.f}, {QStringLiteral("q"), v.q}});
            t.commit();
            if (c->engine() == db::Engine::PostgreSQL && v.t == cases.first().t) {
                EXPECT_EQ(c->preparedStatementCount(), keptBefore + (run == 1 ? 0 : 1)) << "run " << run;
            }
        }
        // Each row read by a statement's first run, then by its later runs, as the rows read alike.
        QList<db::Row> read;
        for (int run = 1; run <= 3; ++run) {
            const db::Rows rows = c->rows(QStringLiteral("SELECT T, I, B, D, N, DT, TS, F, Q FROM tbTestRuns WHERE Run = :r"), {{QStringLiteral("r"), run}});
            ASSERT_EQ(rows.size(), 1);
            read << rows.first();
        }
        for (int run = 1; run < 3; ++run)
            for (int col = 0; col < 9; ++col) {
                const QVariant a = read[0].at(col), b = read[run].at(col);
                EXPECT_EQ(a.metaType(), b.metaType()) << "column " << col << " run " << run + 1;
                EXPECT_EQ(a.isNull(), b.isNull()) << "column " << col << " run " << run + 1;
                EXPECT_EQ(a, b) << "column " << col << " run " << run + 1;
            }
        const db::Row& r = read[0];
        EXPECT_EQ(r.text(QStringLiteral("T")), v.t.toString());
        EXPECT_EQ(r.isNull(QStringLiteral("I")), v.i.isNull());
        if (!v.i.isNull()) {
            EXPECT_EQ(r.integer(QStringLiteral("I")), 7);
            EXPECT_EQ(r.value(QStringLiteral("B")).toLongLong(), 1234567890123);
            EXPECT_EQ(r.number(QStringLiteral("D")), 0.1);
            EXPECT_EQ(r.money(QStringLiteral("N")).toString(4), QStringLiteral("-12.3456"));
            EXPECT_EQ(r.date(QStringLiteral("DT")), QDate(2024, 2, 29));
            EXPECT_EQ(r.dateTime(QStringLiteral("TS")), QDateTime(QDate(2024, 2, 29), QTime(13, 14, 15)));
        }
        EXPECT_EQ(r.integer(QStringLiteral("F")), v.f.toBool() ? 1 : 0);
        EXPECT_EQ(r.number(QStringLiteral("Q")), v.q.toDouble());
        // A read of no rows, and one stepped a row at a time, at a first run.
        EXPECT_TRUE(c->rows(QStringLiteral("SELECT T FROM tbTestRuns WHERE Run > :r AND T IS NOT NULL"), {{QStringLiteral("r"), 5}}).isEmpty());
    }
    int stepped = 0;
    c->eachRow(QStringLiteral("SELECT Run FROM tbTestRuns WHERE Run >= :r ORDER BY Run"), {{QStringLiteral("r"), 2}}, [&](const db::Row& row) {
        EXPECT_EQ(row.integer(QStringLiteral("Run")), 2 + stepped++);
    });
    EXPECT_EQ(stepped, 2);

    // An amount of more digits than a double keeps whole (PostgreSQL; SQLite keeps money exact to
    // about 5.5 x 10^11), read by a first run into memory, by one stepped a row at a time and by
    // later runs: each row keeps its exact decimal.
    const QString amount = c->engine() == db::Engine::PostgreSQL ? QStringLiteral("12345678901234.5678") : QStringLiteral("123456789012.3456");
    {
        db::Transaction t(*c);
        c->exec(QStringLiteral("UPDATE tbTestRuns SET N = :n WHERE Run = :r"),
                {{QStringLiteral("n"), QVariant::fromValue(Currency::fromString(amount))}, {QStringLiteral("r"), 2}});
        t.commit();
    }
    for (int run = 1; run <= 3; ++run) {
        const db::Rows rows = c->rows(QStringLiteral("SELECT N, Run FROM tbTestRuns WHERE Run >= :r ORDER BY Run"), {{QStringLiteral("r"), 2}});
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows[0].money(QStringLiteral("N")).toString(4), amount) << "run " << run;
        EXPECT_EQ(rows[0].number(QStringLiteral("N")), amount.toDouble()) << "run " << run;
        EXPECT_EQ(rows[1].isNull(QStringLiteral("N")), cases.last().n.isNull()) << "run " << run;
        QStringList stepped;
        c->eachRow(QStringLiteral("SELECT N FROM tbTestRuns WHERE Run = :r AND N IS NOT NULL"), {{QStringLiteral("r"), 2}},
                   [&](const db::Row& row) { stepped << row.money(QStringLiteral("N")).toString(4); });
        EXPECT_EQ(stepped, QStringList{amount}) << "run " << run;
    }

    // A first run refused by the server: the prepared run's sentence and code, and the transaction
    // it was in can only be rolled back, after which the connection works on.
    for (int run = 1; run <= 2; ++run) {
        db::Transaction t(*c);
        try {
            c->exec(QStringLiteral("INSERT INTO tbTestRuns (Run) VALUES (:r)%1").arg(QString(run, QLatin1Char(' '))), {{QStringLiteral("r"), 1}});
            ADD_FAILURE() << "a duplicate key was stored";
        } catch (const DbError& e) {
            EXPECT_EQ(e.cause(), DbError::Cause::Engine);
            if (c->engine() == db::Engine::PostgreSQL) {
                EXPECT_EQ(e.code(), QStringLiteral("23505"));
            }
        }
        EXPECT_THROW(c->value(QStringLiteral("SELECT COUNT(*) FROM tbTestRuns WHERE Run > :r"), {{QStringLiteral("r"), 0}}), DbError);
        t.rollback();
    }
    EXPECT_EQ(c->value(QStringLiteral("SELECT COUNT(*) FROM tbTestRuns WHERE Run > :r"), {{QStringLiteral("r"), 0}}).toInt(), 3);
}

// The price roundings are SQL functions: PostgreSQL's come with the schema, SQLite's are given to
// every connection as it opens (a report's worker connection, the administration tool's), never
// again while it lives, and round the decimal value a half to the even neighbour.
TEST_F(ConnectionTest, EveryEmbeddedConnectionRoundsPricesFromItsOpening)
{
    if (c->engine() != db::Engine::SQLite) GTEST_SKIP() << "PostgreSQL has the functions from the schema";
    db::Connection other(testsupport::currentDatabaseInfo());
    other.open();
    struct Case {
        double value;
        double two, four;
    };
    const Case cases[] = {
        {12.125, 12.12, 12.125}, {12.135, 12.14, 12.135}, {1.00005, 1.0, 1.0}, {1.00015, 1.0, 1.0002}, {-2.345, -2.34, -2.345}, {14.0, 14.0, 14.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.value);
        const auto r = other.row(QStringLiteral("SELECT fn_EvenRound2(:v) AS T, fn_EvenRound4(:v) AS F"), {{QStringLiteral("v"), k.value}});
        ASSERT_TRUE(r.has_value());
        EXPECT_DOUBLE_EQ(r->number(QStringLiteral("T")), k.two);
        EXPECT_DOUBLE_EQ(r->number(QStringLiteral("F")), k.four);
    }
    EXPECT_TRUE(other.value(QStringLiteral("SELECT fn_EvenRound2(NULL)")).isNull());
}

// Another workstation changes a table under a statement this one has run before (a table of an
// attached file too).
TEST_F(ConnectionTest, AStatementFollowsASchemaChangeElsewhere)
{
    c->exec(QStringLiteral("CREATE TABLE PASSWORD.tbTestSide (KeyID INTEGER NOT NULL PRIMARY KEY, Name VARCHAR(50))"));
    for (const char* table : {"tbTestKeys", "PASSWORD.tbTestSide"}) {
        SCOPED_TRACE(table);
        c->exec(QStringLiteral("INSERT INTO %1 (KeyID, Name) VALUES (1, 'A')").arg(QLatin1String(table)));
        const QString sql = QStringLiteral("SELECT * FROM %1 WHERE KeyID = :k").arg(QLatin1String(table));
        EXPECT_FALSE(c->row(sql, {{QStringLiteral("k"), 1}})->has(QStringLiteral("Extra")));
        {
            db::Connection other(testsupport::currentDatabaseInfo());
            other.open();
            other.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN Extra INTEGER").arg(QLatin1String(table)));
        }
        const auto r = c->row(sql, {{QStringLiteral("k"), 1}});
        ASSERT_TRUE(r.has_value());
        EXPECT_TRUE(r->has(QStringLiteral("Extra")));
        EXPECT_EQ(r->text(QStringLiteral("Name")), QStringLiteral("A"));
    }
    c->exec(QStringLiteral("DROP TABLE PASSWORD.tbTestSide"));
}

// Many-row writes keep their statement (SQLite) between calls: another workstation may change the
// table meanwhile, and must be able to write as soon as the call returned.
TEST_F(ConnectionTest, AKeptWriteFollowsTheTableAndHoldsNoLock)
{
    const QStringList columns{QStringLiteral("KeyID"), QStringLiteral("Name")};
    const QString table = QStringLiteral("tbTestKeys");
    const auto names = [&] {
        QStringList out;
        for (const db::Row& r : c->rows(QStringLiteral("SELECT Name FROM tbTestKeys ORDER BY KeyID"))) out << r.text(QStringLiteral("Name"));
        return out;
    };
    c->insertRows(table, columns, {{1, QStringLiteral("A")}});
    db::updateRows(*c, table, {QStringLiteral("KeyID")}, {QStringLiteral("Name")}, {{1, QStringLiteral("A1")}});

    db::Connection other(testsupport::currentDatabaseInfo());
    other.open();
    // Written at once: neither kept statement holds the file.
    other.exec(QStringLiteral("INSERT INTO tbTestKeys (KeyID, Name) VALUES (9, 'other')"));
    other.exec(QStringLiteral("ALTER TABLE tbTestKeys ADD COLUMN Extra INTEGER"));
    c->insertRows(table, columns, {{2, QStringLiteral("B")}, {3, QStringLiteral("C")}});
    db::updateRows(*c, table, {QStringLiteral("KeyID")}, {QStringLiteral("Name")}, {{1, QStringLiteral("A2")}, {2, QStringLiteral("B2")}});
    EXPECT_EQ(names(), (QStringList{QStringLiteral("A2"), QStringLiteral("B2"), QStringLiteral("C"), QStringLiteral("other")}));

    // The table made again without the column: the write fails as any statement would; made again
    // with it, the same write is prepared anew and works.
    other.exec(QStringLiteral("DROP TABLE tbTestKeys"));
    other.exec(QStringLiteral("CREATE TABLE tbTestKeys (KeyID INTEGER NOT NULL PRIMARY KEY, Other VARCHAR(50))"));
    EXPECT_THROW(c->insertRows(table, columns, {{4, QStringLiteral("D")}}), DbError);
    other.exec(QStringLiteral("DROP TABLE tbTestKeys"));
    other.exec(QStringLiteral("CREATE TABLE tbTestKeys (KeyID INTEGER NOT NULL PRIMARY KEY, Name VARCHAR(50), Amount NUMERIC(19,4), "
                              "Made TIMESTAMP)"));
    c->insertRows(table, columns, {{4, QStringLiteral("D")}});
    EXPECT_EQ(names(), QStringList{QStringLiteral("D")});
    other.exec(QStringLiteral("DELETE FROM tbTestKeys WHERE KeyID = 4"));
    EXPECT_TRUE(names().isEmpty());
}

// Bound statements naming their columns are kept on both engines: a read or a write run again
// after another workstation changed its table (a column added, the table made again with its
// columns in another order, then without the column) reads and writes the columns it names, fails
// as any statement would, and holds no lock between runs.
TEST_F(ConnectionTest, AKeptStatementFollowsTheTableAndHoldsNoLock)
{
    // A product in it: kept as any named columns are.
    const QString read = QStringLiteral("SELECT Name, KeyID, KeyID * 2 AS Twice FROM tbTestKeys WHERE KeyID = :k");
    const QString write = QStringLiteral("UPDATE tbTestKeys SET Name = :n WHERE KeyID = :k");
    const auto name = [&](int key) {
        const auto r = c->row(read, {{QStringLiteral("k"), key}});
        return r ? r->text(QStringLiteral("Name")) : QStringLiteral("(none)");
    };
    c->exec(QStringLiteral("INSERT INTO tbTestKeys (KeyID, Name) VALUES (1, 'A')"));
    EXPECT_EQ(name(1), QStringLiteral("A"));
    EXPECT_EQ(c->exec(write, {{QStringLiteral("n"), QStringLiteral("A1")}, {QStringLiteral("k"), 1}}), 1);

    db::Connection other(testsupport::currentDatabaseInfo());
    other.open();
    other.exec(QStringLiteral("INSERT INTO tbTestKeys (KeyID, Name) VALUES (9, 'other')"));
    other.exec(QStringLiteral("ALTER TABLE tbTestKeys ADD COLUMN Extra INTEGER"));
    EXPECT_EQ(name(1), QStringLiteral("A1"));
    EXPECT_EQ(name(9), QStringLiteral("other"));

    other.exec(QStringLiteral("DROP TABLE tbTestKeys"));
    other.exec(QStringLiteral("CREATE TABLE tbTestKeys (Extra INTEGER, Name VARCHAR(50), KeyID INTEGER NOT NULL PRIMARY KEY)"));
    other.exec(QStringLiteral("INSERT INTO tbTestKeys (Extra, Name, KeyID) VALUES (7, 'B', 2)"));
    EXPECT_EQ(name(2), QStringLiteral("B"));
    EXPECT_EQ(c->exec(write, {{QStringLiteral("n"), QStringLiteral("B1")}, {QStringLiteral("k"), 2}}), 1);
    EXPECT_EQ(other.value(QStringLiteral("SELECT Name FROM tbTestKeys WHERE KeyID = 2")).toString(), QStringLiteral("B1"));

    other.exec(QStringLiteral("DROP TABLE tbTestKeys"));
    other.exec(QStringLiteral("CREATE TABLE tbTestKeys (KeyID INTEGER NOT NULL PRIMARY KEY, Other VARCHAR(50))"));
    EXPECT_THROW(name(2), DbError);
    EXPECT_THROW(c->exec(write, {{QStringLiteral("n"), QStringLiteral("C")}, {QStringLiteral("k"), 2}}), DbError);
    other.exec(QStringLiteral("DROP TABLE tbTestKeys"));
    other.exec(QStringLiteral("CREATE TABLE tbTestKeys (KeyID INTEGER NOT NULL PRIMARY KEY, Name VARCHAR(50), Amount NUMERIC(19,4), "
                              "Made TIMESTAMP)"));
    other.exec(QStringLiteral("INSERT INTO tbTestKeys (KeyID, Name) VALUES (3, 'D')"));
    EXPECT_EQ(name(3), QStringLiteral("D"));
    EXPECT_EQ(name(4), QStringLiteral("(none)"));
}

} // namespace

// A long read is read in chunks and told after each; a stop raises ReadStopped, returns nothing,
// and leaves the connection (and an open transaction) usable: the rest of the statement is gone.
TEST_F(ConnectionTest, ARowReadInChunksTellsItsProgressAndCanBeStopped)
{
    for (int i = 1; i <= 5; ++i)
        c->exec(QStringLiteral("INSERT INTO tbTestKeys (KeyID, Name) VALUES (:k, :n)"), {{QStringLiteral("k"), i}, {QStringLiteral("n"), QString::number(i)}});
    const int chunkRows = db::Connection::readChunkRows;
    const auto restore = qScopeGuard([&] { db::Connection::readChunkRows = chunkRows; });
    const QString sql = QStringLiteral("SELECT KeyID, Name FROM tbTestKeys WHERE KeyID <= :last ORDER BY KeyID");
    struct Case {
        int chunk;
        int last;                  // the rows of the statement: KeyID 1 to last
        int stopAt;                // the call that says stop; 0 never
        QList<qsizetype> told;     // what the progress was told
    };
    const Case cases[] = {
        {2, 5, 0, {2, 4, 5}},
        {5, 5, 0, {5}},            // a last chunk that fills up is told once
        {2, 0, 0, {0}},            // an empty read is told it is done
        {2, 5, 1, {2}},
        {2, 5, 3, {2, 4, 5}},      // stopped at its end: still nothing is returned
    };
    for (const bool inTransaction : {false, true}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(testing::Message() << "chunk " << k.chunk << " last " << k.last << " stop " << k.stopAt << " transaction "
                                            << inTransaction);
            std::optional<db::Transaction> t;
            if (inTransaction) t.emplace(*c);
            db::Connection::readChunkRows = k.chunk;
            QList<qsizetype> told;
            const auto progress = [&](qsizetype read) {
                told << read;
                return k.stopAt == 0 || told.size() < k.stopAt;
            };
            const db::Params p{{QStringLiteral("last"), k.last}};
            if (k.stopAt) {
                EXPECT_THROW(c->rows(sql, p, progress), db::ReadStopped);
            } else {
                const db::Rows rows = c->rows(sql, p, progress);
                EXPECT_EQ(rows.size(), k.last);
                // The same rows as a read without progress.
                const db::Rows whole = c->rows(sql, p);
                ASSERT_EQ(rows.size(), whole.size());
                for (int r = 0; r < rows.size(); ++r) EXPECT_EQ(rows[r].values(), whole[r].values());
            }
            EXPECT_EQ(told, k.told);
            // The connection goes on: a write and a read after the stop.
            c->exec(QStringLiteral("UPDATE tbTestKeys SET Name = :n WHERE KeyID = 1"), {{QStringLiteral("n"), QStringLiteral("AFTER")}});
            EXPECT_EQ(c->value(QStringLiteral("SELECT Name FROM tbTestKeys WHERE KeyID = 1")).toString(), QStringLiteral("AFTER"));
            if (t) t->commit();
        }
    }
    EXPECT_EQ(c->value(QStringLiteral("SELECT COUNT(*) FROM tbTestKeys")).toInt(), 5);
}

// While a long read tells its progress, a dialog's events run: a timer's poll may ask the same
// connection something; a read used row by row (eachRow) runs the caller's code between its rows.
// On PostgreSQL the read is stepped a row at a time and such a statement would end it, the rest of
// its rows silently gone; it is refused there, and the read comes whole.
TEST_F(ConnectionTest, AStatementAskedWhileAReadIsSteppedNeverCutsTheRead)
{
    db::Transaction t(*c);
    for (int i = 1; i <= 9; ++i)
        c->exec(QStringLiteral("INSERT INTO tbTestKeys (KeyID, Name) VALUES (:k, :n)"), {{QStringLiteral("k"), i}, {QStringLiteral("n"), QString::number(i)}});
    const int chunkRows = db::Connection::readChunkRows;
    const auto restore = qScopeGuard([&] { db::Connection::readChunkRows = chunkRows; });
    db::Connection::readChunkRows = 2;
    const bool refused = c->engine() == db::Engine::PostgreSQL;
    const std::function<void()> polls[] = {
        [&] { (void)c->value(QStringLiteral("SELECT COUNT(*) FROM tbTestKeys")); },
        [&] { db::Savepoint s(c.get()); },
        [&] { c->exec(QStringLiteral("UPDATE tbTestKeys SET Name = 'X' WHERE KeyID = 9")); },
    };
    const QString sql = QStringLiteral("SELECT KeyID FROM tbTestKeys ORDER BY KeyID");
    for (const auto& poll : polls) {
        QList<bool> reading, refusals;
        const auto ask = [&] {
            reading << c->reading();
            try {
                poll();
                refusals << false;
            } catch (const DbError&) {
                refusals << true;
            }
        };
        // Told its progress: four chunks read under way, then the end told with the read done.
        const db::Rows rows = c->rows(sql, {}, [&](qsizetype) {
            ask();
            return true;
        });
        ASSERT_EQ(rows.size(), 9);
        for (int i = 0; i < 9; ++i) EXPECT_EQ(rows[i].integer(QStringLiteral("KeyID")), i + 1);
        EXPECT_EQ(reading, (QList<bool>{true, true, true, true, false}));
        EXPECT_EQ(refusals, (QList<bool>{refused, refused, refused, refused, false}));
        // Row by row: asked at each row.
        reading.clear();
        refusals.clear();
        QList<int> keys;
        c->eachRow(sql, {}, [&](const db::Row& r) {
            keys << r.integerAt(0);
            ask();
        });
        EXPECT_EQ(keys, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
        EXPECT_EQ(reading, QList<bool>(9, true));
        EXPECT_EQ(refusals, QList<bool>(9, refused));
        EXPECT_FALSE(c->reading());
    }
    // The connection and its transaction go on.
    EXPECT_EQ(c->value(QStringLiteral("SELECT Name FROM tbTestKeys WHERE KeyID = 9")).toString(), QStringLiteral("X"));
}
