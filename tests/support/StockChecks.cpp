#include "support/StockChecks.h"

#include "server/procs/StockService.h"

#include <gtest/gtest.h>
#include <cmath>

namespace testsupport {

namespace {

// Six decimals: the stock columns are doubles; the service computes them in decimals.
bool sameStock(double a, double b)
{
    return std::llround(a * 1e6) == std::llround(b * 1e6);
}

QString number(double v)
{
    return QString::number(v, 'f', 6);
}

// The last row written; and the last in card order. The service writes a row dated before the
// last count with the stock on hand at its posting, the recompute with the balance at its date:
// OnHand is the Balance of one of the two.
const QString kLastBalance = QStringLiteral(
    "(SELECT S.Balance FROM tbInvStockCard S WHERE S.LocationID = %1 AND S.ItemID = %2 ORDER BY S.SequenceNumber DESC LIMIT 1)");
const QString kClosingBalance = QStringLiteral(
    "(SELECT S.Balance FROM tbInvStockCard S WHERE S.LocationID = %1 AND S.ItemID = %2 "
    "ORDER BY S.TransDate DESC, S.SequenceNumber DESC LIMIT 1)");

// One line per stock that breaks the invariant.
QStringList problems(const db::Rows& rows)
{
    QStringList out;
    for (const db::Row& r : rows) {
        const QString where = QStringLiteral("%1 at %2").arg(r.text(QStringLiteral("ItemID")), r.text(QStringLiteral("LocationID")));
        if (r.integer(QStringLiteral("HasStockRow")) == 0) {
            out << where + QStringLiteral(": stock-card rows without a stock row");
            continue;
        }
        const double onHand = r.number(QStringLiteral("OnHand"));
        const double ledger = r.number(QStringLiteral("Ledger"));
        if (!sameStock(onHand, ledger))
            out << where + QStringLiteral(": OnHand %1, ledger %2").arg(number(onHand), number(ledger));
        if (!r.isNull(QStringLiteral("LastBalance")) && !sameStock(onHand, r.number(QStringLiteral("LastBalance")))
            && !sameStock(onHand, r.number(QStringLiteral("ClosingBalance"))))
            out << where + QStringLiteral(": OnHand %1, last row's Balance %2").arg(number(onHand), number(r.number(QStringLiteral("LastBalance"))));
    }
    return out;
}

} // namespace

void expectStockConsistent(db::Connection& c, const QString& location, const QString& item)
{
    SCOPED_TRACE(QStringLiteral("%1 at %2").arg(item, location).toStdString());
    const db::Params key{{QStringLiteral("location"), location}, {QStringLiteral("item"), item}};
    const auto row = c.row(QStringLiteral("SELECT COALESCE(OnHand, 0) AS OnHand, %1 AS LastBalance, %2 AS ClosingBalance FROM tbInvent "
                                          "WHERE LocationID = :location AND ItemID = :item")
                               .arg(kLastBalance.arg(QStringLiteral(":location"), QStringLiteral(":item")),
                                    kClosingBalance.arg(QStringLiteral(":location"), QStringLiteral(":item"))),
                           key);
    ASSERT_TRUE(row.has_value()) << "no stock row";
    const double onHand = row->number(QStringLiteral("OnHand"));
    EXPECT_EQ(number(onHand), number(stock::ledger(c, location, item))) << "OnHand against the ledger";
    if (!row->isNull(QStringLiteral("LastBalance")) && !sameStock(onHand, row->number(QStringLiteral("ClosingBalance")))) {
        EXPECT_EQ(number(onHand), number(row->number(QStringLiteral("LastBalance")))) << "OnHand against the last row's Balance";
    }
}

void expectStockConsistent(db::Connection& c)
{
    const db::Rows rows = c.rows(
        QStringLiteral("SELECT A.LocationID, A.ItemID, 1 AS HasStockRow, COALESCE(A.OnHand, 0) AS OnHand, %1 AS Ledger, %2 AS LastBalance, "
                       "%3 AS ClosingBalance FROM tbInvent A "
                       "UNION ALL SELECT S.LocationID, S.ItemID, 0, 0, 0, NULL, NULL FROM tbInvStockCard S "
                       "WHERE NOT EXISTS (SELECT 1 FROM tbInvent A WHERE A.LocationID = S.LocationID AND A.ItemID = S.ItemID) "
                       "GROUP BY S.LocationID, S.ItemID")
            .arg(stock::ledgerSql(QStringLiteral("A.LocationID"), QStringLiteral("A.ItemID"), QStringLiteral("A.LastInventoryCount")),
                 kLastBalance.arg(QStringLiteral("A.LocationID"), QStringLiteral("A.ItemID")),
                 kClosingBalance.arg(QStringLiteral("A.LocationID"), QStringLiteral("A.ItemID"))));
    const QStringList found = problems(rows);
    EXPECT_TRUE(found.isEmpty()) << found.size() << " stock rows out of step:\n" << found.mid(0, 20).join(QLatin1Char('\n')).toStdString();
}

} // namespace testsupport
