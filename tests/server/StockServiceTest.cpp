// The stock service: each code's direction, counts and credit memos, rows dated before the last
// count, ADS lines, equal times, refusals of stock below zero and of items a location does not
// carry, a document that fails at its last statement, long documents, a document that locks its
// rows before it moves them, and two workstations at once.
#include "AppError.h"
#include "Currency.h"
#include "server/procs/stock/StockDocument.h"
#include "server/procs/stock/StockService.h"
#include "support/Fixture.h"
#include "support/QStringPrinter.h"
#include "support/StockChecks.h"
#include "support/TestDatabase.h"

#include <QHash>

#include <atomic>
#include <chrono>
#include <thread>

using testsupport::DbTest;

namespace {

const QString kLocation = QStringLiteral("1");
const QString kOther = QStringLiteral("2");

QDateTime at(const char* text)
{
    return QDateTime::fromString(QLatin1String(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

stock::Movement line(const QString& item, const char* code, double quantity, const char* when = "2024-03-01 10:00:00")
{
    stock::Movement m;
    m.location = kLocation;
    m.item = item;
    m.code = QLatin1String(code);
    m.quantity = quantity;
    m.reference = QStringLiteral("DOC-1");
    m.date = at(when);
    m.user = QStringLiteral("TESTER");
    return m;
}

class StockServiceTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        const auto seed = seeding();
        for (const char* id : {"1001", "1002", "1003"})
            insertRow(QStringLiteral("tbInvMaster"), {{QStringLiteral("ItemID"), QLatin1String(id)},
                                                      {QStringLiteral("ItemName"), QStringLiteral("PART %1").arg(QLatin1String(id))},
                                                      {QStringLiteral("MarkupIn"), 20}, {QStringLiteral("MarkupOut"), 10},
                                                      {QStringLiteral("AverageCost"), 2.5}});
        for (const char* id : {"1001", "1002"})
            insertRow(QStringLiteral("tbInvent"), {{QStringLiteral("LocationID"), kLocation}, {QStringLiteral("ItemID"), QLatin1String(id)},
                                                   {QStringLiteral("OnHand"), 0}, {QStringLiteral("ADSStock"), 0}});
    }

    QList<double> post(const QList<stock::Movement>& lines, const stock::Options& options = {})
    {
        db::Transaction t(db());
        const QList<double> balances = stock::move(db(), lines, options);
        t.commit();
        return balances;
    }

    // The refusal of a document, which leaves everything as it was.
    QString refusal(const QList<stock::Movement>& lines, const stock::Options& options = {})
    {
        const int rows = count(QStringLiteral("tbInvStockCard"));
        const double before = onHand(QStringLiteral("1001"));
        QString message;
        try {
            db::Transaction t(db());
            stock::move(db(), lines, options);
            t.commit();
        } catch (const AppError& e) {
            message = e.description();
        }
        EXPECT_EQ(count(QStringLiteral("tbInvStockCard")), rows);
        EXPECT_DOUBLE_EQ(onHand(QStringLiteral("1001")), before);
        return message;
    }

    double column(const QString& name, const QString& item, const QString& location = kLocation)
    {
        return db().value(QStringLiteral("SELECT %1 FROM tbInvent WHERE LocationID = :l AND ItemID = :i").arg(name),
                          {{QStringLiteral("l"), location}, {QStringLiteral("i"), item}}).toDouble();
    }
    double onHand(const QString& item, const QString& location = kLocation) { return column(QStringLiteral("OnHand"), item, location); }
    QDateTime lastCount(const QString& item)
    {
        return db::toDateTime(db().value(QStringLiteral("SELECT LastInventoryCount FROM tbInvent WHERE LocationID = :l AND ItemID = :i"),
                                         {{QStringLiteral("l"), kLocation}, {QStringLiteral("i"), item}}));
    }
};

TEST_F(StockServiceTest, EachCodeMovesStockInItsDirection)
{
    struct Case {
        const char* code;
        double quantity;
        double expected;   // from 10
    };
    const Case cases[] = {
        {"PU", 4, 14}, {"RT", 4, 14}, {"PC", 4, 14}, {"CC", 4, 14}, {"WR", 4, 14},
        {"WD", 4, 6},  {"RS", 4, 6},  {"PH", 4, 6},  {"CS", 4, 6},
        {"WD", -3, 13},   // a correction entry's negative line puts stock back
        {"PU", 0.1, 10.1}, {"WD", 0.7, 9.3},
        {"XX", 4, 10}, {"", 4, 10},   // other codes move nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.quantity));
        {
            const auto seed = seeding();
            db().exec(QStringLiteral("DELETE FROM tbInvStockCard"));
            db().exec(QStringLiteral("UPDATE tbInvent SET OnHand = 0"));
        }
        post({line(QStringLiteral("1001"), "PU", 10)});
        stock::Movement m = line(QStringLiteral("1001"), c.code, c.quantity, "2024-03-02 09:00:00");
        m.correction = c.quantity < 0;
        const QList<double> balances = post({m});
        ASSERT_EQ(balances.size(), 1);
        EXPECT_DOUBLE_EQ(balances[0], c.expected);
        EXPECT_DOUBLE_EQ(onHand(QStringLiteral("1001")), c.expected);
        const auto row = db().row(QStringLiteral("SELECT SummaryCode, Quantity, Balance, RefNum, UserID FROM tbInvStockCard ORDER BY SequenceNumber DESC"));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->text(QStringLiteral("SummaryCode")), QLatin1String(c.code));
        EXPECT_DOUBLE_EQ(row->number(QStringLiteral("Quantity")), c.quantity);   // as the document holds it
        EXPECT_DOUBLE_EQ(row->number(QStringLiteral("Balance")), c.expected);
        EXPECT_EQ(row->text(QStringLiteral("RefNum")), QStringLiteral("DOC-1"));
        testsupport::expectStockConsistent(db(), kLocation, QStringLiteral("1001"));
    }
}

TEST_F(StockServiceTest, TheCodeTableGivesTheSqlItsSigns)
{
    EXPECT_EQ(stock::codesSql(stock::Effect::In), QStringLiteral("'PU', 'RT', 'PC', 'CC', 'WR'"));
    EXPECT_EQ(stock::codesSql(stock::Effect::Out), QStringLiteral("'WD', 'RS', 'PH', 'CS'"));
    EXPECT_EQ(stock::codesSql(stock::Kind::Sale), QStringLiteral("'PH', 'CS'"));
    EXPECT_EQ(stock::codesSql(stock::Kind::SaleReturn | stock::Kind::Inpatient), QStringLiteral("'PC', 'CC', 'PH'"));
    EXPECT_EQ(stock::codesSql(stock::Kind::Receipt | stock::Kind::SupplierReturn), QStringLiteral("'PU', 'RS'"));
    for (const auto& [code, sign] : std::initializer_list<std::pair<const char*, int>>{{"PU", 1}, {"WR", 1}, {"CS", -1}, {"AD", 0}, {"CM", 0}, {"ZZ", 0}})
        EXPECT_EQ(db().value(QStringLiteral("SELECT %1").arg(stock::signedQuantitySql(QStringLiteral(":code"), QStringLiteral("CAST(2 AS INTEGER)"))),
                             {{QStringLiteral("code"), QLatin1String(code)}}).toInt(),
                  2 * sign) << code;
}

// The monitoring reports' columns: every code of the table falls in exactly one of them, so a
// code added later is placed in a column (or the beginning would no longer reach the ending).
// Issued counts net of the patients' returns.
TEST_F(StockServiceTest, EveryCodeFallsInOneReportColumn)
{
    EXPECT_EQ(stock::codesSql(stock::reportColumn::Received), QStringLiteral("'PU', 'RT'"));
    EXPECT_EQ(stock::codesSql(stock::reportColumn::Issued), QStringLiteral("'WD', 'PH', 'CS'"));
    EXPECT_EQ(stock::codesSql(stock::reportColumn::IssuedReturned), QStringLiteral("'PC', 'CC'"));
    EXPECT_EQ(stock::codesSql(stock::reportColumn::Adjusted), QStringLiteral("'WR', 'RS', 'AD', 'CM'"));
    const stock::Kinds columns[] = {stock::reportColumn::Received, stock::reportColumn::Issued, stock::reportColumn::IssuedReturned,
                                    stock::reportColumn::Adjusted};
    QStringList codes;
    for (stock::Effect e : {stock::Effect::In, stock::Effect::Out, stock::Effect::SetToQuantity, stock::Effect::SetToBalance, stock::Effect::None})
        codes << stock::codesOf(e);
    ASSERT_EQ(codes.size(), 11);
    for (const QString& code : codes) {
        int in = 0;
        for (const stock::Kinds& k : columns) in += stock::codesSql(k).contains(QLatin1Char('\'') + code + QLatin1Char('\'')) ? 1 : 0;
        EXPECT_EQ(in, 1) << code.toStdString();
    }
    for (const auto& [code, sign] : std::initializer_list<std::pair<const char*, int>>{{"WD", 1}, {"CS", 1}, {"CC", -1}, {"RS", 0}, {"PU", 0}})
        EXPECT_EQ(db().value(QStringLiteral("SELECT %1").arg(stock::issuedQuantitySql(QStringLiteral(":code"), QStringLiteral("CAST(2 AS INTEGER)"))),
                             {{QStringLiteral("code"), QLatin1String(code)}}).toInt(),
                  2 * sign) << code;
}

TEST_F(StockServiceTest, CountsAndCreditMemosSetTheStockAndRollLaterMovementsForward)
{
    struct Case {
        const char* what;
        QList<stock::Movement> lines;   // after PU 50 at 2024-03-01 10:00
        double onHand;
        const char* lastCount;
        double lastBalance;
    };
    stock::Movement memo = line(QStringLiteral("1001"), "CM", 5, "2024-03-03 10:00:00");
    memo.balance = 42;
    const QList<Case> cases = {
        {"a count", {line(QStringLiteral("1001"), "AD", 100, "2024-03-03 10:00:00")}, 100, "2024-03-03 10:00:00", 100},
        {"a credit memo sets its balance", {memo}, 42, "2024-03-03 10:00:00", 42},
        {"a count dated before later movements adds them; its row holds the count",
         {line(QStringLiteral("1001"), "PU", 20, "2024-03-05 10:00:00"), line(QStringLiteral("1001"), "WD", 5, "2024-03-06 10:00:00"),
          line(QStringLiteral("1001"), "AD", 100, "2024-03-04 10:00:00")},
         115, "2024-03-04 10:00:00", 100},
        {"a movement at the count's very time, written before it, is not added",
         {line(QStringLiteral("1001"), "PU", 20, "2024-03-04 10:00:00"), line(QStringLiteral("1001"), "AD", 100, "2024-03-04 10:00:00")},
         100, "2024-03-04 10:00:00", 100},
        {"a later count replaces the earlier one",
         {line(QStringLiteral("1001"), "AD", 100, "2024-03-03 10:00:00"), line(QStringLiteral("1001"), "WD", 30, "2024-03-04 10:00:00"),
          line(QStringLiteral("1001"), "AD", 60, "2024-03-05 10:00:00")},
         60, "2024-03-05 10:00:00", 60},
        {"an ADS count leaves the stock and the count alone", {[] { auto m = line(QStringLiteral("1001"), "AD", 7, "2024-03-03 10:00:00"); m.isAds = true; return m; }()},
         50, "", 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            const auto seed = seeding();
            db().exec(QStringLiteral("DELETE FROM tbInvStockCard"));
            db().exec(QStringLiteral("UPDATE tbInvent SET OnHand = 0, ADSStock = 0, LastInventoryCount = NULL"));
        }
        post({line(QStringLiteral("1001"), "PU", 50)});
        // One document, and the same lines one by one: the same stock.
        for (bool oneByOne : {false, true}) {
            SCOPED_TRACE(oneByOne ? "one by one" : "one document");
            if (oneByOne) {
                const auto seed = seeding();
                db().exec(QStringLiteral("DELETE FROM tbInvStockCard WHERE SequenceNumber > (SELECT MIN(SequenceNumber) FROM tbInvStockCard)"));
                db().exec(QStringLiteral("UPDATE tbInvent SET OnHand = 50, ADSStock = 0, LastInventoryCount = NULL WHERE ItemID = '1001'"));
                for (const stock::Movement& m : c.lines) post({m});
            } else {
                post(c.lines);
            }
            EXPECT_DOUBLE_EQ(onHand(QStringLiteral("1001")), c.onHand);
            EXPECT_EQ(lastCount(QStringLiteral("1001")), *c.lastCount ? at(c.lastCount) : QDateTime());
            EXPECT_DOUBLE_EQ(db().value(QStringLiteral("SELECT Balance FROM tbInvStockCard ORDER BY SequenceNumber DESC")).toDouble(), c.lastBalance);
            testsupport::expectStockConsistent(db(), kLocation, QStringLiteral("1001"));
        }
    }
}

TEST_F(StockServiceTest, ARowDatedBeforeTheLastCountIsWrittenAndChangesNothing)
{
    post({line(QStringLiteral("1001"), "AD", 40, "2024-03-10 08:00:00")});
    // Each row carries the card's balance at its own place, before the count that stands.
    for (const auto& [code, balance] : {std::pair<const char*, double>{"PU", 500}, {"WD", 0}, {"AD", 500}}) {
        SCOPED_TRACE(code);
        const QList<double> balances = post({line(QStringLiteral("1001"), code, 500, "2024-03-09 23:59:59")});
        EXPECT_DOUBLE_EQ(balances[0], balance);
        EXPECT_DOUBLE_EQ(onHand(QStringLiteral("1001")), 40);
        EXPECT_EQ(lastCount(QStringLiteral("1001")), at("2024-03-10 08:00:00"));
        testsupport::expectStockConsistent(db(), kLocation, QStringLiteral("1001"));
    }
    EXPECT_EQ(count(QStringLiteral("tbInvStockCard")), 4);
    // At the count's own time it counts.
    post({line(QStringLiteral("1001"), "PU", 5, "2024-03-10 08:00:00")});
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("1001")), 45);
    testsupport::expectStockConsistent(db(), kLocation, QStringLiteral("1001"));
}

TEST_F(StockServiceTest, RowsDatedBeforeRowsOnTheCardRollTheirBalancesForward)
{
    // 03-01 PU 50, 03-05 WD 10, 03-06 an ADS delivery, 03-07 PU 5; item 1002 untouched by the roll.
    post({line(QStringLiteral("1001"), "PU", 50, "2024-03-01 10:00:00"), line(QStringLiteral("1001"), "WD", 10, "2024-03-05 10:00:00"),
          [] { auto m = line(QStringLiteral("1001"), "PU", 8, "2024-03-06 10:00:00"); m.isAds = true; return m; }(),
          line(QStringLiteral("1001"), "PU", 5, "2024-03-07 10:00:00"), line(QStringLiteral("1002"), "PU", 9, "2024-03-07 10:00:00")});
    // One document with a line dated before the card's rows and a later line dated before it.
    const QList<double> balances = post({line(QStringLiteral("1001"), "PU", 20, "2024-03-04 10:00:00"),
                                         line(QStringLiteral("1001"), "RS", 3, "2024-03-02 10:00:00"),
                                         line(QStringLiteral("1002"), "WD", 4, "2024-03-08 10:00:00")});
    EXPECT_EQ(balances, (QList<double>{67, 47, 5}));
    QStringList order;
    for (const db::Row& r : db().rows(QStringLiteral("SELECT SummaryCode, Balance FROM tbInvStockCard WHERE ItemID = '1001' "
                                                     "ORDER BY TransDate, SequenceNumber")))
        order << r.text(QStringLiteral("SummaryCode")) + QLatin1Char(':') + QString::number(r.number(QStringLiteral("Balance")));
    EXPECT_EQ(order, QStringList({"PU:50", "RS:47", "PU:67", "WD:57", "PU:57", "PU:62"}));
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("1001")), 62);
    EXPECT_DOUBLE_EQ(column(QStringLiteral("ADSStock"), QStringLiteral("1001")), 8);
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("1002")), 5);
    testsupport::expectStockConsistent(db());
}

// A document of one date placed before rows already on the card moves their balances by what it
// changed there, rounded as the recompute rounds: whole and fractional balances and changes, on
// one card and on two at once.
TEST_F(StockServiceTest, ADocumentPlacedBeforeLaterRowsRollsThemAsTheRecomputeWould)
{
    struct Case {
        const char* what;
        double first, second;   // delivered 03-05 and 03-07
        double placed;          // delivered 03-02
        QList<double> balances; // the card in order
    };
    const Case cases[] = {
        {"whole rows, whole change", 10, 4, 3, {3, 13, 17}},
        {"fractional rows, whole change", 0.1, 0.2, 3, {3, 3.1, 3.3}},
        {"whole rows, fractional change", 10, 4, 0.7, {0.7, 10.7, 14.7}},
        {"fractional rows and change", 0.1, 0.2, 0.7, {0.7, 0.8, 1.0}},
    };
    const QStringList items{QStringLiteral("1001"), QStringLiteral("1002")};
    for (const Case& k : cases) {
        for (const qsizetype cards : {1, 2}) {
            SCOPED_TRACE(QStringLiteral("%1 on %2 card(s)").arg(QLatin1String(k.what)).arg(cards).toStdString());
            {
                db::Transaction t(db());
                db().exec(QStringLiteral("DELETE FROM tbInvStockCard"));
                db().exec(QStringLiteral("UPDATE tbInvent SET OnHand = 0, ADSStock = 0, LastInventoryCount = NULL"));
                t.commit();
            }
            QList<stock::Movement> later, placed;
            for (const QString& item : items.mid(0, cards)) {
                later << line(item, "PU", k.first, "2024-03-05 10:00:00") << line(item, "PU", k.second, "2024-03-07 10:00:00");
                placed << line(item, "PU", k.placed, "2024-03-02 10:00:00");
            }
            post(later);
            post(placed);
            for (const QString& item : items.mid(0, cards)) {
                QList<double> balances;
                for (const db::Row& r : db().rows(QStringLiteral("SELECT Balance FROM tbInvStockCard WHERE ItemID = :i ORDER BY TransDate, SequenceNumber"),
                                                  {{QStringLiteral("i"), item}}))
                    balances << r.number(QStringLiteral("Balance"));
                EXPECT_EQ(balances, k.balances) << item.toStdString();
                EXPECT_EQ(onHand(item), k.balances.last()) << item.toStdString();
            }
            testsupport::expectStockConsistent(db());
        }
    }
}

TEST_F(StockServiceTest, AQuantitysSignFitsItsCode)
{
    post({line(QStringLiteral("1001"), "PU", 10)});
    const auto marked = [](stock::Movement m) {
        m.correction = true;
        return m;
    };
    const auto memo = [](stock::Movement m, double balance) {
        m.balance = balance;
        return m;
    };
    const QString notPositive = stock::kQuantityNotPositive;
    struct Case {
        const char* what;
        stock::Movement line;
        QString refusal;   // empty: moved
        double onHand;     // after it, from 10
    };
    const QList<Case> cases = {
        {"a delivery of none", line(QStringLiteral("1001"), "PU", 0), notPositive, 10},
        {"a negative issue would put stock back", line(QStringLiteral("1001"), "WD", -3), notPositive, 10},
        {"a negative return", line(QStringLiteral("1001"), "RS", -3), notPositive, 10},
        {"a negative sale", line(QStringLiteral("1001"), "CS", -0.5), notPositive, 10},
        {"a negative withdrawal correction", line(QStringLiteral("1001"), "WR", -1), notPositive, 10},
        {"a negative credit memo", line(QStringLiteral("1001"), "CM", -1), notPositive, 10},
        {"a count below zero", line(QStringLiteral("1001"), "AD", -1), stock::kCountBelowZero, 10},
        {"a correction entry takes back", marked(line(QStringLiteral("1001"), "PU", -4)), {}, 6},
        {"a reversal gives back", marked(line(QStringLiteral("1001"), "WD", -2)), {}, 12},
        {"a count of nothing is a count", line(QStringLiteral("1001"), "AD", 0), {}, 0},
        {"a credit memo of nothing sets its balance", memo(line(QStringLiteral("1001"), "CM", 0), 10), {}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.refusal.isEmpty()) {
            // The other line of the document is not written either.
            EXPECT_EQ(refusal({line(QStringLiteral("1002"), "PU", 1), c.line}), c.refusal);
            EXPECT_DOUBLE_EQ(onHand(QStringLiteral("1002")), 0);
        } else {
            const auto seed = seeding();
            db().exec(QStringLiteral("DELETE FROM tbInvStockCard WHERE SequenceNumber > (SELECT MIN(SequenceNumber) FROM tbInvStockCard)"));
            db().exec(QStringLiteral("UPDATE tbInvent SET OnHand = 10, LastInventoryCount = NULL WHERE ItemID = '1001'"));
        }
        if (c.refusal.isEmpty()) post({c.line});
        EXPECT_DOUBLE_EQ(onHand(QStringLiteral("1001")), c.onHand);
        testsupport::expectStockConsistent(db(), kLocation, QStringLiteral("1001"));
    }
}

// Whoever the writer, a quantity, balance or cost the columns would not keep exactly is refused
// with the whole document before anything is written; the top values move and a balance run
// afterwards changes nothing.
TEST_F(StockServiceTest, WhatTheColumnsCannotKeepExactlyIsRefusedBeforeAnythingIsWritten)
{
    post({line(QStringLiteral("1001"), "PU", 10)});
    const auto with = [](stock::Movement m, auto set) {
        set(m);
        return m;
    };
    const auto quantity = [](double q) { return stock::quantityBeyondRange(QStringLiteral("1001"), q); };
    const Currency aboveMoney = Currency::fromRaw(Currency::storedMax().raw() + 1);
    struct Case {
        const char* what;
        stock::Movement line;
        QString refusal;
    };
    const QList<Case> cases = {
        {"1e30 overflows no more", line(QStringLiteral("1001"), "PU", 1e30), quantity(1e30)},
        {"1e15", line(QStringLiteral("1001"), "WD", 1e15), quantity(1e15)},
        {"just above the range", line(QStringLiteral("1001"), "PU", 1e9), quantity(1e9)},
        {"seven decimals", line(QStringLiteral("1001"), "PU", 0.1234567), quantity(0.1234567)},
        {"not a number", line(QStringLiteral("1001"), "PU", std::nan("")), quantity(std::nan(""))},
        {"a correction's large negative", with(line(QStringLiteral("1001"), "PU", -1e12), [](auto& m) { m.correction = true; }), quantity(-1e12)},
        {"a count", line(QStringLiteral("1001"), "AD", 1e15), quantity(1e15)},
        {"a credit memo's balance", with(line(QStringLiteral("1001"), "CM", 1), [](auto& m) { m.balance = 2.0000001; }), quantity(2.0000001)},
        {"a net cost SQLite would round", with(line(QStringLiteral("1001"), "PU", 1), [&](auto& m) { m.netCost = moneyValue(aboveMoney); }),
         stock::costBeyondRange(QStringLiteral("1001"), QStringLiteral("net cost"), moneyValue(aboveMoney).toString())},
        {"an amount as a double", with(line(QStringLiteral("1001"), "PU", 1), [](auto& m) { m.amount = 1e30; }),
         stock::costBeyondRange(QStringLiteral("1001"), QStringLiteral("amount"), QVariant(1e30).toString())},
        {"stock beyond the range", line(QStringLiteral("1001"), "PU", 999999999), stock::stockBeyondRange(QStringLiteral("1001"), kLocation, 1000000009)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The other line of the document is not written either.
        EXPECT_EQ(refusal({line(QStringLiteral("1002"), "PU", 1), c.line}), c.refusal);
        EXPECT_DOUBLE_EQ(onHand(QStringLiteral("1002")), 0);
    }
    EXPECT_EQ(stock::stockBeyondRange(QStringLiteral("1001"), kLocation, 1000000009),
              QStringLiteral("Item 1001: the stock at 1 would be 1000000009, beyond the stock's range (up to 999,999,999)."));

    // The top values move; a product's binary noise is written as the six decimals it stands for.
    stock::Movement top = line(QStringLiteral("1002"), "PU", 999999998.999999);
    top.netCost = moneyValue(Currency::storedMax());
    top.amount = moneyValue(Currency::storedMax());
    post({top, line(QStringLiteral("1001"), "PU", 0.1 * 3, "2024-03-02 10:00:00")});
    EXPECT_EQ(onHand(QStringLiteral("1002")), 999999998.999999);
    EXPECT_EQ(onHand(QStringLiteral("1001")), 10.3);
    EXPECT_EQ(db().value(QStringLiteral("SELECT Quantity FROM tbInvStockCard WHERE ItemID = '1001' AND TransDate > :d"),
                         {{QStringLiteral("d"), at("2024-03-01 10:00:00")}}).toDouble(), 0.3);
    EXPECT_EQ(db().row(QStringLiteral("SELECT NetCost FROM tbInvStockCard WHERE ItemID = '1002'"))->money(QStringLiteral("NetCost")), Currency::storedMax());
    post({line(QStringLiteral("1002"), "WD", 0.000001, "2024-03-03 10:00:00"), line(QStringLiteral("1002"), "WD", 999999998.999998, "2024-03-03 10:00:00")});
    EXPECT_EQ(onHand(QStringLiteral("1002")), 0);
    testsupport::expectStockConsistent(db());

    // A stock kept beyond the range before it held may be brought back, never taken further.
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvent SET OnHand = 2000000000 WHERE ItemID = '1001'"));
        db().exec(QStringLiteral("DELETE FROM tbInvStockCard WHERE ItemID = '1001'"));
    }
    EXPECT_EQ(refusal({line(QStringLiteral("1001"), "PU", 1, "2024-03-05 10:00:00")}),
              stock::stockBeyondRange(QStringLiteral("1001"), kLocation, 2000000001));
    post({line(QStringLiteral("1001"), "WD", 999999999, "2024-03-05 10:00:00")});
    EXPECT_EQ(onHand(QStringLiteral("1001")), 1000000001);

    // Large stocks with six decimals, kept as the decimals they stand for: the balance run agrees.
    const double quantities[] = {483387604.269805, 75121416.524969, 435785444.617901, 273478008.142564, 328014662.929317, 122551274.769472};
    QList<stock::Movement> card;
    for (int i = 0; i < 6; ++i) card << line(QStringLiteral("1003"), i % 2 ? "WD" : "PU", quantities[i], "2024-03-04 10:00:00");
    stock::Options create;
    create.createMissingRows = true;
    post(card, create);
    EXPECT_EQ(onHand(QStringLiteral("1003")), 776037012.380018);
    testsupport::expectStockConsistent(db(), kLocation, QStringLiteral("1003"));
}

TEST_F(StockServiceTest, EveryRowCarriesItsItemType)
{
    post({line(QStringLiteral("1001"), "PU", 10), line(QStringLiteral("1001"), "AD", 7), line(QStringLiteral("1001"), "XX", 1)});
    EXPECT_EQ(count(QStringLiteral("tbInvStockCard"), QStringLiteral("ItemType = 'P'")), 3);
}

TEST_F(StockServiceTest, AdsLinesMoveTheAdsStockAndLeaveOnHand)
{
    post({line(QStringLiteral("1001"), "PU", 10)});
    auto ads = [](const char* code, double quantity) {
        stock::Movement m = line(QStringLiteral("1001"), code, quantity, "2024-03-02 10:00:00");
        m.isAds = true;
        return m;
    };
    const QList<double> balances = post({ads("PU", 8), ads("WD", 3), ads("RT", 1)});
    EXPECT_EQ(balances, (QList<double>{10, 10, 10}));
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("1001")), 10);
    EXPECT_DOUBLE_EQ(column(QStringLiteral("ADSStock"), QStringLiteral("1001")), 6);
    EXPECT_EQ(count(QStringLiteral("tbInvStockCard"), QStringLiteral("isAds = 1")), 3);
    // ADS stock is not the location's on hand: taking more of it than the on hand is no overdraw.
    post({ads("WD", 20)});
    EXPECT_DOUBLE_EQ(column(QStringLiteral("ADSStock"), QStringLiteral("1001")), -14);
    testsupport::expectStockConsistent(db(), kLocation, QStringLiteral("1001"));
}

TEST_F(StockServiceTest, EqualTimesFollowTheOrderOfTheLines)
{
    // One document: a running balance per item, in the order of its lines.
    const QList<double> balances = post({line(QStringLiteral("1001"), "PU", 5), line(QStringLiteral("1002"), "PU", 9),
                                         line(QStringLiteral("1001"), "AD", 3), line(QStringLiteral("1001"), "PU", 2),
                                         line(QStringLiteral("1002"), "WD", 4), line(QStringLiteral("1001"), "WD", 1)});
    EXPECT_EQ(balances, (QList<double>{5, 9, 3, 5, 5, 4}));
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("1001")), 4);
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("1002")), 5);
    const db::Rows rows = db().rows(QStringLiteral("SELECT ItemID, Balance FROM tbInvStockCard ORDER BY TransDate, SequenceNumber"));
    QStringList order;
    for (const db::Row& r : rows) order << r.text(QStringLiteral("ItemID")) + QLatin1Char(':') + QString::number(r.number(QStringLiteral("Balance")));
    EXPECT_EQ(order, QStringList({"1001:5", "1002:9", "1001:3", "1001:5", "1002:5", "1001:4"}));
    testsupport::expectStockConsistent(db());
}

// Documents longer than one statement's rows: the card rows go in several at a time, and must keep
// the order of the lines (a running balance per item across the statements), the stock rows their
// own item's figures, and a document dated before later rows must roll each item's rows forward.
TEST_F(StockServiceTest, LongDocumentsKeepTheOrderOfTheirLines)
{
    QStringList items;
    {
        const auto seed = seeding();
        for (int i = 0; i < 300; ++i) {
            const QString id = QStringLiteral("7%1").arg(i, 3, 10, QLatin1Char('0'));
            items << id;
            insertRow(QStringLiteral("tbInvMaster"), {{QStringLiteral("ItemID"), id}, {QStringLiteral("ItemName"), QStringLiteral("LONG %1").arg(id)},
                                                      {QStringLiteral("AverageCost"), 1.25}});
            insertRow(QStringLiteral("tbInvent"), {{QStringLiteral("LocationID"), kLocation}, {QStringLiteral("ItemID"), id},
                                                   {QStringLiteral("OnHand"), 0}, {QStringLiteral("ADSStock"), 0}});
        }
    }
    struct Case {
        const char* what;
        int lines;
        int items;           // lines go round these items
        bool beforeLater;    // a delivery of every item already on the card after the document
    };
    const Case cases[] = {
        {"one item, 300 lines", 300, 1, false},
        {"300 items, a line each", 300, 300, false},
        {"261 lines over 87 items", 261, 87, false},
        {"300 items, dated before a later delivery of each", 300, 300, true},
        {"one item, 300 lines, dated before a later delivery", 300, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            const auto seed = seeding();
            db().exec(QStringLiteral("DELETE FROM tbInvStockCard"));
            db().exec(QStringLiteral("UPDATE tbInvent SET OnHand = 0"));
        }
        if (c.beforeLater) {
            QList<stock::Movement> later;
            for (int i = 0; i < c.items; ++i) {
                stock::Movement m = line(items[i], "PU", 24, "2024-03-05 08:00:00");
                m.packing = 12;
                later << m;
            }
            post(later);
        }
        // A box of 12 in, then 5 out, line after line: the balances only hold in line order.
        QList<stock::Movement> document;
        QHash<QString, double> expected;
        QList<double> balances;
        for (int i = 0; i < c.lines; ++i) {
            const QString& item = items[i % c.items];
            const bool in = (i / c.items) % 2 == 0;
            stock::Movement m = line(item, in ? "PU" : "WD", in ? 12 : 5);
            m.packing = 12;
            document << m;
            expected[item] += in ? 12 : -5;
            balances << expected[item];
        }
        EXPECT_EQ(post(document), balances);
        for (int i = 0; i < c.items; ++i) EXPECT_DOUBLE_EQ(onHand(items[i]), expected[items[i]] + (c.beforeLater ? 24 : 0)) << items[i].toStdString();
        // The document's rows in the order they went in are its lines.
        const db::Rows rows = db().rows(QStringLiteral("SELECT ItemID, SummaryCode, Quantity FROM tbInvStockCard WHERE TransDate < :later "
                                                       "ORDER BY SequenceNumber"),
                                        {{QStringLiteral("later"), at("2024-03-05 00:00:00")}});
        ASSERT_EQ(rows.size(), c.lines);
        for (int i = 0; i < c.lines; ++i) {
            EXPECT_EQ(rows[i].text(QStringLiteral("ItemID")), document[i].item) << i;
            EXPECT_EQ(rows[i].text(QStringLiteral("SummaryCode")), document[i].code) << i;
        }
        testsupport::expectStockConsistent(db());
    }
}

// A document that locks and reads its items first (the receiving posting costs its lines from
// them) moves them as move() alone would, reading them no more; a line of an item or a location
// it did not lock is refused with nothing written.
TEST_F(StockServiceTest, ADocumentMovesTheRowsItLockedFirst)
{
    post({line(QStringLiteral("1001"), "PU", 10), line(QStringLiteral("1002"), "PU", 4)});
    {
        db::Transaction t(db());
        stock::LockedRows locked = stock::lock(db(), {kLocation}, {QStringLiteral("1002"), QStringLiteral(" 1001 "), QStringLiteral("1003")});
        EXPECT_EQ(locked.items, QStringList({"1001", "1002", "1003"}));
        ASSERT_TRUE(locked.position(kLocation, QStringLiteral("1001")));
        EXPECT_DOUBLE_EQ(locked.position(kLocation, QStringLiteral("1001"))->onHand, 10);
        EXPECT_FALSE(locked.position(kLocation, QStringLiteral("1003")));   // not carried there
        ASSERT_TRUE(locked.master(QStringLiteral("1003")));
        EXPECT_DOUBLE_EQ(locked.master(QStringLiteral("1003"))->number(QStringLiteral("AverageCost")), 2.5);
        // Only 1001 moves: 1002's stock row, locked and read, is written as it was.
        EXPECT_EQ(stock::move(db(), QList<stock::Movement>{line(QStringLiteral("1001"), "WD", 3), line(QStringLiteral("1001"), "PU", 1)},
                              std::move(locked)),
                  (QList<double>{7, 8}));
        t.commit();
    }
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("1001")), 8);
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("1002")), 4);

    const int rows = count(QStringLiteral("tbInvStockCard"));
    struct Case {
        const char* what;
        stock::Movement line;
    };
    stock::Movement elsewhere = line(QStringLiteral("1001"), "RT", 1);
    elsewhere.location = kOther;
    const Case cases[] = {{"an item not locked", line(QStringLiteral("1002"), "PU", 1)}, {"a location not locked", elsewhere}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool refused = false;
        try {
            db::Transaction t(db());
            stock::LockedRows locked = stock::lock(db(), {kLocation}, {QStringLiteral("1001")});
            stock::move(db(), QList<stock::Movement>{line(QStringLiteral("1001"), "PU", 1), c.line}, std::move(locked));
            t.commit();
        } catch (const DbError&) {
            refused = true;
        }
        EXPECT_TRUE(refused);
        EXPECT_EQ(count(QStringLiteral("tbInvStockCard")), rows);
        EXPECT_DOUBLE_EQ(onHand(QStringLiteral("1001")), 8);
    }
    testsupport::expectStockConsistent(db());
}

TEST_F(StockServiceTest, StockBelowZeroRefusesTheWholeDocumentUnlessAllowed)
{
    post({line(QStringLiteral("1001"), "PU", 5), line(QStringLiteral("1002"), "PU", 5)});
    const QString refused = QStringLiteral("PART 1001 quantity requested is greater than the location current on hand.");
    struct Case {
        const char* what;
        QList<stock::Movement> lines;
        QString message;
    };
    const QList<Case> cases = {
        {"one line too many", {line(QStringLiteral("1001"), "WD", 5.5)}, refused},
        {"the last line overdraws", {line(QStringLiteral("1002"), "WD", 1), line(QStringLiteral("1001"), "WD", 3), line(QStringLiteral("1001"), "RS", 3)}, refused},
        {"a correction entry taking back more than came in", {[] { auto m = line(QStringLiteral("1001"), "PU", -6); m.correction = true; return m; }()},
         refused},
        {"an item the location does not carry", {line(QStringLiteral("1001"), "WD", 1), line(QStringLiteral("1003"), "PU", 1)},
         QStringLiteral("Item 1003 is not carried at 1.")},
        {"an item at another location", {[] { auto m = line(QStringLiteral("1001"), "RT", 1); m.location = kOther; return m; }()},
         QStringLiteral("Item 1001 is not carried at 2.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(refusal(c.lines), c.message);
        EXPECT_DOUBLE_EQ(onHand(QStringLiteral("1002")), 5);
    }
    // The stock exactly used up is no overdraw.
    post({line(QStringLiteral("1001"), "WD", 2.5), line(QStringLiteral("1001"), "WD", 2.5)});
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("1001")), 0);

    // Allowed (transfers kept under switches 83/110, conversions under 86): stock goes below zero.
    stock::Options negative;
    negative.allowNegative = true;
    EXPECT_EQ(post({line(QStringLiteral("1001"), "WD", 3), line(QStringLiteral("1002"), "WD", 7)}, negative), (QList<double>{-3, -2}));
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("1001")), -3);
    // Stock coming back into a negative stock is never refused.
    post({line(QStringLiteral("1001"), "PU", 1)});
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("1001")), -2);
    testsupport::expectStockConsistent(db());
}

TEST_F(StockServiceTest, MissingStockRowsAreMadeWhenTheCallerSaysSo)
{
    stock::Options create;
    create.createMissingRows = true;
    stock::Movement there = line(QStringLiteral("1003"), "RT", 4);
    there.location = kOther;
    post({line(QStringLiteral("1003"), "RT", 2), there}, create);
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("1003")), 2);
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("1003"), kOther), 4);
    const auto made = db().row(QStringLiteral("SELECT Markup_In, Markup_Out, AverageCost, ItemStatus FROM tbInvent WHERE LocationID = '2' AND ItemID = '1003'"));
    ASSERT_TRUE(made);
    EXPECT_DOUBLE_EQ(made->number(QStringLiteral("Markup_In")), 20);
    EXPECT_DOUBLE_EQ(made->number(QStringLiteral("Markup_Out")), 10);
    EXPECT_DOUBLE_EQ(made->number(QStringLiteral("AverageCost")), 2.5);
    EXPECT_EQ(made->integer(QStringLiteral("ItemStatus"), -1), 0);
    // An item missing from the item master is refused all the same.
    EXPECT_EQ(refusal({line(QStringLiteral("9999"), "PU", 1)}, create), QStringLiteral("Item 9999 is not carried at 1."));
    testsupport::expectStockConsistent(db());
}

// A document's own values for the stock rows it moves (a posting's new average costs and price
// marks) go in with their stock: a null keeps the row's own, a row made takes them in place of its
// master's, and a row the lines do not move is refused with nothing written.
TEST_F(StockServiceTest, ValuesGivenWithTheStockAreWrittenWithIt)
{
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvent SET AverageCost = 3, PriceStatusIn = 'Y', PriceStatusOut = 'Y' WHERE LocationID = :l"),
                  {{QStringLiteral("l"), kLocation}});
    }
    stock::Options create;
    create.createMissingRows = true;
    const QStringList columns{QStringLiteral("AverageCost"), QStringLiteral("PriceStatusIn")};
    {
        db::Transaction t(db());
        stock::LockedRows locked = stock::lock(db(), {kLocation}, {QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1003")});
        stock::StockValues values{columns, {}};
        values.rows.insert(stock::StockKey{kLocation, QStringLiteral("1001")}, {3.25, QStringLiteral("N")});
        values.rows.insert(stock::StockKey{kLocation, QStringLiteral("1002")}, {QVariant(), QStringLiteral("N")});
        values.rows.insert(stock::StockKey{kLocation, QStringLiteral("1003")}, {7.5, QVariant()});
        EXPECT_EQ(stock::move(db(),
                              QList<stock::Movement>{line(QStringLiteral("1001"), "PU", 2), line(QStringLiteral("1002"), "PU", 1),
                                                     line(QStringLiteral("1003"), "RT", 5), line(QStringLiteral("1001"), "PU", 1)},
                              std::move(locked), create, values),
                  (QList<double>{2, 1, 5, 3}));
        t.commit();
    }
    struct Expected {
        const char* item;
        double onHand, average;
        QVariant priceStatusIn;
        double markupIn;
    };
    const Expected expected[] = {{"1001", 3, 3.25, QStringLiteral("N"), 0},
                                 {"1002", 1, 3, QStringLiteral("N"), 0},
                                 {"1003", 5, 7.5, QVariant(), 20}};
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.item);
        const auto row = db().row(QStringLiteral("SELECT OnHand, AverageCost, PriceStatusIn, PriceStatusOut, Markup_In FROM tbInvent "
                                                 "WHERE LocationID = :l AND ItemID = :i"),
                                  {{QStringLiteral("l"), kLocation}, {QStringLiteral("i"), QLatin1String(e.item)}});
        ASSERT_TRUE(row);
        EXPECT_DOUBLE_EQ(row->number(QStringLiteral("OnHand")), e.onHand);
        EXPECT_DOUBLE_EQ(row->number(QStringLiteral("AverageCost")), e.average);
        EXPECT_EQ(row->isNull(QStringLiteral("PriceStatusIn")), e.priceStatusIn.isNull());
        if (!e.priceStatusIn.isNull()) {
            EXPECT_EQ(row->text(QStringLiteral("PriceStatusIn")), e.priceStatusIn.toString());
        }
        // A column the document does not give stays as it was.
        if (QLatin1String(e.item) != QLatin1String("1003")) {
            EXPECT_EQ(row->text(QStringLiteral("PriceStatusOut")), QStringLiteral("Y"));
        }
        EXPECT_DOUBLE_EQ(row->number(QStringLiteral("Markup_In")), e.markupIn);
    }

    // A value for a stock row the lines do not move.
    const int rows = count(QStringLiteral("tbInvStockCard"));
    bool refused = false;
    try {
        db::Transaction t(db());
        stock::LockedRows locked = stock::lock(db(), {kLocation}, {QStringLiteral("1001"), QStringLiteral("1002")});
        stock::StockValues values{columns, {}};
        values.rows.insert(stock::StockKey{kLocation, QStringLiteral("1002")}, {9.0, QStringLiteral("N")});
        stock::move(db(), QList<stock::Movement>{line(QStringLiteral("1001"), "PU", 1)}, std::move(locked), {}, values);
        t.commit();
    } catch (const DbError&) {
        refused = true;
    }
    EXPECT_TRUE(refused);
    EXPECT_EQ(count(QStringLiteral("tbInvStockCard")), rows);
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("1001")), 3);
    EXPECT_DOUBLE_EQ(column(QStringLiteral("AverageCost"), QStringLiteral("1002")), 3);
    testsupport::expectStockConsistent(db());
}

// A document's values for many stock rows at once, at the sizes where the update's statement
// changes its shape (on PostgreSQL a list of rows up to sixteen, bound arrays beyond): every row
// takes its own on hand and average, a null keeping the row's own, whatever the size.
TEST_F(StockServiceTest, ValuesForManyRowsGoToTheirOwnRowsAtEverySize)
{
    const QStringList columns{QStringLiteral("AverageCost")};
    int made = 0;
    for (const int size : {1, 2, 16, 17, 40}) {
        SCOPED_TRACE(size);
        QStringList items;
        {
            const auto seed = seeding();
            for (int i = 0; i < size; ++i) {
                items << QStringLiteral("M%1").arg(++made, 4, 10, QLatin1Char('0'));
                insertRow(QStringLiteral("tbInvMaster"), {{QStringLiteral("ItemID"), items.last()}, {QStringLiteral("ItemName"), items.last()},
                                                          {QStringLiteral("AverageCost"), 2.5}});
                insertRow(QStringLiteral("tbInvent"), {{QStringLiteral("LocationID"), kLocation}, {QStringLiteral("ItemID"), items.last()},
                                                       {QStringLiteral("OnHand"), 0}, {QStringLiteral("ADSStock"), 0},
                                                       {QStringLiteral("AverageCost"), 4}});
            }
        }
        db::Transaction t(db());
        stock::LockedRows locked = stock::lock(db(), {kLocation}, items);
        stock::StockValues values{columns, {}};
        QList<stock::Movement> lines;
        for (int i = 0; i < size; ++i) {
            // Every third row keeps its own average; the others take one of their own.
            values.rows.insert(stock::StockKey{kLocation, items.at(i)}, {i % 3 == 2 ? QVariant() : QVariant(10.0 + i)});
            lines << line(items.at(i), "PU", i + 1);
        }
        stock::move(db(), std::move(lines), std::move(locked), {}, values);
        t.commit();
        for (int i = 0; i < size; ++i) {
            SCOPED_TRACE(items.at(i).toStdString());
            EXPECT_DOUBLE_EQ(onHand(items.at(i)), i + 1);
            EXPECT_DOUBLE_EQ(column(QStringLiteral("AverageCost"), items.at(i)), i % 3 == 2 ? 4 : 10 + i);
        }
    }
    testsupport::expectStockConsistent(db());
}

TEST_F(StockServiceTest, ADocumentFailingAtItsLastStatementLeavesNothing)
{
    post({line(QStringLiteral("1001"), "PU", 10)});
    QList<stock::Movement> document;
    for (int i = 0; i < 3; ++i) {
        document << line(QStringLiteral("1001"), "WD", 1) << line(QStringLiteral("1002"), "RT", 2);
    }
    stock::Options create;
    create.createMissingRows = true;
    document << line(QStringLiteral("1003"), "RT", 1);
    // The statements of the whole document, counted on a run rolled back (the second: the first
    // may read what the connection keeps afterwards).
    qint64 statements = 0;
    for (int run = 0; run < 2; ++run) {
        db::Transaction t(db());
        const qint64 before = db().statementCount();
        stock::move(db(), document, create);
        statements = db().statementCount() - before;
        t.rollback();
    }
    // The last, the first and the one before the last: three statements apart at least (on
    // PostgreSQL the rows locked and read by one, the card rows written, the stock rows written).
    ASSERT_GE(statements, 3);
    for (qint64 failing : {statements, qint64(1), statements - 1}) {
        SCOPED_TRACE(failing);
        bool failed = false;
        try {
            db::Transaction t(db());
            db().failStatement(int(failing));
            stock::move(db(), document, create);
            t.commit();
        } catch (const DbError&) {
            failed = true;
        }
        db().failStatement(0);
        EXPECT_TRUE(failed);
        EXPECT_EQ(count(QStringLiteral("tbInvStockCard")), 1);
        EXPECT_EQ(count(QStringLiteral("tbInvent")), 2);
        EXPECT_DOUBLE_EQ(onHand(QStringLiteral("1001")), 10);
        EXPECT_DOUBLE_EQ(onHand(QStringLiteral("1002")), 0);
    }
    testsupport::expectStockConsistent(db());
}

// A posting that began before another workstation's and reached the stock after it: its rows are
// dated when they are written, after the rows it waited for, never when its transaction began
// (which would place them before those rows on the card).
TEST_F(StockServiceTest, AWriterThatBeganFirstAndWroteLastDatesItsRowsAfterTheOthers)
{
    if (!testsupport::usingPostgres()) GTEST_SKIP() << "a transaction open while another writes: PostgreSQL";
    post({line(QStringLiteral("1001"), "PU", 100)});
    db::Connection first(testsupport::currentDatabaseInfo());
    first.open();
    db::Transaction early(first);
    first.value(QStringLiteral("SELECT 1"));
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    stock::Movement other = line(QStringLiteral("1001"), "WD", 10);
    other.date = QDateTime();
    other.reference = QStringLiteral("LATER-BEGUN");
    post({other});
    stock::Movement mine = line(QStringLiteral("1001"), "WD", 3);
    mine.date = QDateTime();
    mine.reference = QStringLiteral("EARLY-BEGUN");
    EXPECT_EQ(stock::move(first, QList<stock::Movement>{mine}), (QList<double>{87}));
    early.commit();

    const db::Rows card = db().rows(QStringLiteral("SELECT RefNum, Balance FROM tbInvStockCard WHERE ItemID = '1001' ORDER BY TransDate, SequenceNumber"));
    ASSERT_EQ(card.size(), 3);
    EXPECT_EQ(card[1].text(QStringLiteral("RefNum")), QStringLiteral("LATER-BEGUN"));
    EXPECT_EQ(card[2].text(QStringLiteral("RefNum")), QStringLiteral("EARLY-BEGUN"));
    EXPECT_DOUBLE_EQ(card[2].number(QStringLiteral("Balance")), 87);
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("1001")), 87);
    testsupport::expectStockConsistent(db());
}

TEST_F(StockServiceTest, TwoWorkstationsMovingTheSameItemsInOppositeOrdersTakeTurns)
{
    if (!testsupport::usingPostgres()) GTEST_SKIP() << "row locks between workstations: PostgreSQL";
    post({line(QStringLiteral("1001"), "PU", 1000), line(QStringLiteral("1002"), "PU", 1000)});
    const db::ConnectionInfo info = testsupport::currentDatabaseInfo();
    constexpr int kDocuments = 40;
    std::atomic<int> ready{0};
    QString failures[2];
    auto workstation = [&](int n) {
        try {
            db::Connection c(info);
            c.open();
            ++ready;
            while (ready.load() < 2) std::this_thread::yield();
            for (int d = 0; d < kDocuments; ++d) {
                QList<stock::Movement> lines{line(QStringLiteral("1001"), "WD", 1 + n), line(QStringLiteral("1002"), "WD", 1 + n)};
                if (n == 1) std::reverse(lines.begin(), lines.end());
                for (stock::Movement& m : lines) {
                    m.reference = QStringLiteral("WS%1-%2").arg(n).arg(d);
                    m.date = QDateTime();   // now, on the server's clock
                }
                db::Transaction t(c);
                stock::move(c, lines);
                t.commit();
            }
        } catch (const std::exception& e) {
            failures[n] = QString::fromLocal8Bit(e.what());
        }
    };
    std::thread first(workstation, 0), second(workstation, 1);
    first.join();
    second.join();
    EXPECT_EQ(failures[0], QString());
    EXPECT_EQ(failures[1], QString());
    for (const char* id : {"1001", "1002"}) {
        const QString item = QLatin1String(id);
        SCOPED_TRACE(item.toStdString());
        EXPECT_DOUBLE_EQ(onHand(item), 1000 - kDocuments * 3);
        // Each row's balance follows the one before it: no gap, no repeat.
        double previous = 0;
        int rows = 0;
        for (const db::Row& r : db().rows(QStringLiteral("SELECT SummaryCode, Quantity, Balance FROM tbInvStockCard WHERE ItemID = :i "
                                                         "ORDER BY SequenceNumber"),
                                          {{QStringLiteral("i"), item}})) {
            const double moved = r.text(QStringLiteral("SummaryCode")) == QLatin1String("PU") ? r.number(QStringLiteral("Quantity"))
                                                                                              : -r.number(QStringLiteral("Quantity"));
            EXPECT_DOUBLE_EQ(r.number(QStringLiteral("Balance")), previous + moved) << "row " << rows;
            previous = r.number(QStringLiteral("Balance"));
            ++rows;
        }
        EXPECT_EQ(rows, 1 + 2 * kDocuments);
    }
    testsupport::expectStockConsistent(db());
}

} // namespace
