/*
 * Compares stock rows with their stock-card rows and reports differences as test failures. The two
 * expectStockConsistent functions set OnHand against the ledger and the closing Balance, then hand
 * their scope to untrueBalances, which lets the service's own recompute show what it would change
 * and rolls that back. ValueKept works in two stages: its constructor notes the last card row and
 * the worth of the named stocks, the test performs its step, and the expect methods weigh the card
 * rows written since against those values.
 */
#include "support/StockChecks.h"

#include "server/procs/stock/StockRecompute.h"
#include "server/procs/stock/StockService.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace testsupport {

namespace {

// Six decimals: the stock columns are doubles; the service computes them in decimals.
bool sameStock(double a, double b)
{
    // Rounding to whole millionths absorbs binary noise: 0.1 + 0.2 and 0.3 both become 300000,
    // where == on the doubles would call them different.
    return std::llround(a * 1e6) == std::llround(b * 1e6);
}

QString number(double v)
{
    return QString::number(v, 'f', 6);
}

// The Balance of the card's last row in card order.
const QString kClosingBalance = QStringLiteral(
    "(SELECT S.Balance FROM tbInvStockCard S WHERE S.LocationID = %1 AND S.ItemID = %2 "
    "ORDER BY S.TransDate DESC, S.SequenceNumber DESC LIMIT 1)");

// One line per stock that breaks the invariant.
QStringList problems(const db::Rows& rows)
{
    QStringList out;
    for (const db::Row& r : rows) {
        const QString where = QStringLiteral("%1 at %2").arg(r.text(QStringLiteral("ItemID")), r.text(QStringLiteral("LocationID")));
        // Such a row comes from the second half of the caller's union, where OnHand and Ledger are
        // 0 as mere filler, so it is reported and left before those figures are compared.
        if (r.integer(QStringLiteral("HasStockRow")) == 0) {
            out << where + QStringLiteral(": stock-card rows without a stock row");
            continue;
        }
        const double onHand = r.number(QStringLiteral("OnHand"));
        const double ledger = r.number(QStringLiteral("Ledger"));
        if (!sameStock(onHand, ledger))
            out << where + QStringLiteral(": OnHand %1, ledger %2").arg(number(onHand), number(ledger));
        // ClosingBalance is null for a stock without card rows, which is then held to the ledger
        // alone. A stock that fails both comparisons gives two lines.
        if (!r.isNull(QStringLiteral("ClosingBalance")) && !sameStock(onHand, r.number(QStringLiteral("ClosingBalance"))))
            out << where + QStringLiteral(": OnHand %1, last row's Balance %2").arg(number(onHand), number(r.number(QStringLiteral("ClosingBalance"))));
    }
    return out;
}

// The rows whose Balance is not the running balance of their card in card order: what a recompute
// of the scope would rewrite (run and rolled back).
QStringList untrueBalances(db::Connection& c, const stock::RecomputeScope& scope)
{
    QStringList out;
    db::Transaction t(c);
    // Keys the text of each card row in scope by its SequenceNumber, so that the same row can be
    // found again once the recompute has changed its Balance. An empty location means the whole
    // table.
    const auto balances = [&] {
        QHash<qint64, QString> all;
        QString where = QStringLiteral("1 = 1");
        db::Params p;
        if (!scope.location.isEmpty()) {
            where += QStringLiteral(" AND LocationID = :location AND ItemID = :item");
            p = {{QStringLiteral("location"), scope.location}, {QStringLiteral("item"), scope.item}};
        }
        for (const db::Row& r : c.rows(QStringLiteral("SELECT SequenceNumber, LocationID, ItemID, TransDate, SummaryCode, Quantity, Balance "
                                                      "FROM tbInvStockCard WHERE %1").arg(where), p))
            all.insert(r.integer(QStringLiteral("SequenceNumber")),
                       QStringLiteral("%1 at %2, %3 %4 %5: Balance %6").arg(r.text(QStringLiteral("ItemID")), r.text(QStringLiteral("LocationID")),
                                                                        r.text(QStringLiteral("TransDate")), r.text(QStringLiteral("SummaryCode")),
                                                                        number(r.number(QStringLiteral("Quantity"))), number(r.number(QStringLiteral("Balance")))));
        return all;
    };
    // The first pass only counts: when the recompute changes nothing, the card texts are not read
    // at all.
    const stock::RecomputeResult changed = stock::recompute(c, scope);
    if (changed.cardRows != 0 || changed.stockRows != 0) {
        // Which ones: read again after the recompute and compare (the recompute rolled back after).
        t.rollback();
        // The stored balances can be read again only after the first recompute is rolled back, so
        // the before and after pictures need a transaction of their own.
        db::Transaction again(c);
        const QHash<qint64, QString> before = balances();
        stock::recompute(c, scope);
        const QHash<qint64, QString> after = balances();
        // The two readings are compared as text with six decimals. section() keeps what follows
        // "Balance ", so a line ends like "Balance 5.000000, in card order 7.000000".
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            if (after.value(it.key()) != it.value())
                out << it.value() + QStringLiteral(", in card order ") + after.value(it.key()).section(QStringLiteral("Balance "), 1);
        if (changed.stockRows != 0) out << QStringLiteral("%1 stock rows whose OnHand is not their card's").arg(changed.stockRows);
        // QHash gives its entries in no fixed order. The lines begin with the item, so sorting
        // groups them by item and keeps the callers' cut at 20 lines steady from run to run.
        std::sort(out.begin(), out.end());
        again.rollback();
        return out;
    }
    t.rollback();
    return out;
}

} // namespace

void expectStockConsistent(db::Connection& c, const QString& location, const QString& item)
{
    SCOPED_TRACE(QStringLiteral("%1 at %2").arg(item, location).toStdString());
    const db::Params key{{QStringLiteral("location"), location}, {QStringLiteral("item"), item}};
    const auto row = c.row(QStringLiteral("SELECT COALESCE(OnHand, 0) AS OnHand, %1 AS ClosingBalance FROM tbInvent "
                                          "WHERE LocationID = :location AND ItemID = :item")
                               .arg(kClosingBalance.arg(QStringLiteral(":location"), QStringLiteral(":item"))),
                           key);
    // ASSERT leaves the function here, so a missing row gives this one failure and is not
    // dereferenced below.
    ASSERT_TRUE(row.has_value()) << "no stock row";
    const double onHand = row->number(QStringLiteral("OnHand"));
    EXPECT_EQ(number(onHand), number(stock::ledger(c, location, item))) << "OnHand against the ledger";
    if (!row->isNull(QStringLiteral("ClosingBalance"))) {
        EXPECT_EQ(number(onHand), number(row->number(QStringLiteral("ClosingBalance")))) << "OnHand against the last row's Balance in card order";
    }
    stock::RecomputeScope scope;
    scope.location = location;
    scope.item = item;
    const QStringList untrue = untrueBalances(c, scope);
    EXPECT_TRUE(untrue.isEmpty()) << "balances not running in card order:\n" << untrue.mid(0, 20).join(QLatin1Char('\n')).toStdString();
}

void expectStockConsistent(db::Connection& c)
{
    // The halves of the union cannot overlap: the first gives a line per stock row, the second the
    // location and item pairs found on cards alone, grouped to one line a pair.
    const db::Rows rows = c.rows(
        QStringLiteral("SELECT A.LocationID, A.ItemID, 1 AS HasStockRow, COALESCE(A.OnHand, 0) AS OnHand, %1 AS Ledger, "
                       "%2 AS ClosingBalance FROM tbInvent A "
                       "UNION ALL SELECT S.LocationID, S.ItemID, 0, 0, 0, NULL FROM tbInvStockCard S "
                       "WHERE NOT EXISTS (SELECT 1 FROM tbInvent A WHERE A.LocationID = S.LocationID AND A.ItemID = S.ItemID) "
                       "GROUP BY S.LocationID, S.ItemID")
            .arg(stock::ledgerSql(QStringLiteral("A.LocationID"), QStringLiteral("A.ItemID"), QStringLiteral("A.LastInventoryCount")),
                 kClosingBalance.arg(QStringLiteral("A.LocationID"), QStringLiteral("A.ItemID"))));
    const QStringList found = problems(rows);
    EXPECT_TRUE(found.isEmpty()) << found.size() << " stock rows out of step:\n" << found.mid(0, 20).join(QLatin1Char('\n')).toStdString();
    const QStringList untrue = untrueBalances(c, {});
    EXPECT_TRUE(untrue.isEmpty()) << untrue.size() << " balances not running in card order:\n"
                                  << untrue.mid(0, 20).join(QLatin1Char('\n')).toStdString();
}

StockValue stockValue(db::Connection& c, const QString& location, const QString& item)
{
    StockValue v;
    const auto r = c.row(QStringLiteral("SELECT COALESCE(OnHand, 0) AS OnHand, AverageCost FROM tbInvent WHERE LocationID = :l AND ItemID = :i"),
                         {{QStringLiteral("l"), location}, {QStringLiteral("i"), item}});
    // Without a stock row the zeros of a new StockValue stand, so a location that receives an item
    // for the first time starts from a value of 0.
    if (!r) return v;
    v.onHand = r->number(QStringLiteral("OnHand"));
    v.average = Currency::fromVariant(r->value(QStringLiteral("AverageCost")));
    v.value = v.average * v.onHand;
    return v;
}

qint64 lastCardRow(db::Connection& c)
{
    return c.value(QStringLiteral("SELECT COALESCE(MAX(SequenceNumber), 0) FROM tbInvStockCard")).toLongLong();
}

Currency cardAmountsAfter(db::Connection& c, qint64 row, const QString& location, const QString& item)
{
    // An in row of 50.00 and an out row of 20.00 give 30.00. The left join keeps card rows that
    // have no stock row; these have no count date, so the date condition drops none of them. A row
    // dated exactly at the count is still summed.
    return Currency::fromVariant(c.value(
        QStringLiteral("SELECT COALESCE(SUM(CASE WHEN S.SummaryCode IN (%1) THEN S.Amount WHEN S.SummaryCode IN (%2) THEN -S.Amount ELSE 0 END), 0) "
                       "FROM tbInvStockCard S LEFT JOIN tbInvent A ON A.LocationID = S.LocationID AND A.ItemID = S.ItemID "
                       "WHERE S.SequenceNumber > :row AND S.LocationID = :l AND S.ItemID = :i AND COALESCE(S.isAds, 0) = 0 "
                       "AND NOT (A.LastInventoryCount IS NOT NULL AND S.TransDate < A.LastInventoryCount)")
            .arg(stock::codesSql(stock::Effect::In), stock::codesSql(stock::Effect::Out)),
        {{QStringLiteral("row"), row}, {QStringLiteral("l"), location}, {QStringLiteral("i"), item}}));
}

// The connection is kept by pointer and must outlive this object. m_before is filled in the order
// of m_stocks, and before() relies on the two lists sharing their indexes.
ValueKept::ValueKept(db::Connection& c, const QList<Stock>& stocks)
    : m_c(&c), m_row(lastCardRow(c)), m_stocks(stocks)
{
    for (const auto& [location, item] : stocks) m_before << stockValue(c, location, item);
}

const StockValue& ValueKept::before(const QString& location, const QString& item) const
{
    const qsizetype i = m_stocks.indexOf(Stock{location, item});
    // A stock not named to the constructor has no earlier value to compare with. That is a mistake
    // in the test itself, so it throws instead of failing an expectation.
    if (i < 0) throw std::logic_error("ValueKept: a stock not taken before the step");
    return m_before[i];
}

void ValueKept::expectKept(const QString& location, const QString& item) const
{
    SCOPED_TRACE(QStringLiteral("the value of %1 at %2").arg(item, location).toStdString());
    const StockValue& was = before(location, item);
    const StockValue now = stockValue(*m_c, location, item);
    const Currency amounts = cardAmountsAfter(*m_c, m_row, location, item);
    const Currency expected = was.value + amounts;
    // An average rounded to four places is off by up to 0.00005 a unit, once before and once
    // after. With 100 on hand before and 60 now the tolerance is 0.00005 * 160 + 0.001 = 0.009.
    EXPECT_NEAR(now.value.toDouble(), expected.toDouble(), 0.00005 * (std::fabs(was.onHand) + std::fabs(now.onHand)) + 0.001)
        << "before " << was.onHand << " at " << was.average.toString(4).toStdString() << ", the step's card amounts "
        << amounts.toString(4).toStdString() << ", now " << now.onHand << " at " << now.average.toString(4).toStdString();
}

void ValueKept::expectBalanced() const
{
    // Unlike cardAmountsAfter this sums the card rows after m_row with no condition on location,
    // ADS or count date, so an out row of 50.00 at one location cancels an in row of 50.00 at
    // another.
    const Currency moved = Currency::fromVariant(m_c->value(
        QStringLiteral("SELECT COALESCE(SUM(CASE WHEN SummaryCode IN (%1) THEN Amount WHEN SummaryCode IN (%2) THEN -Amount ELSE 0 END), 0) "
                       "FROM tbInvStockCard WHERE SequenceNumber > :row")
            .arg(stock::codesSql(stock::Effect::In), stock::codesSql(stock::Effect::Out)),
        {{QStringLiteral("row"), m_row}}));
    EXPECT_EQ(moved.toString(4), Currency().toString(4)) << "value the step's card rows bring in less what they take out";
}

void ValueKept::expectKept() const
{
    for (const auto& [location, item] : m_stocks) expectKept(location, item);
}

} // namespace testsupport
