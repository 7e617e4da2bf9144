/*
 * Rebuilds stock-card balances in the database with window functions instead of looping over rows,
 * then copies each card's closing balance to its stock row. The wrappers at the end turn their
 * arguments into a scope, and recompute() turns that scope into SQL conditions for three steps:
 * lock the stock rows, rewrite the card, set the stock. The order matters, because the last step
 * reads the balances the second has just written. One parameter set serves all the statements, so
 * a placeholder name must mean the same value in each of them.
 */
#include "server/procs/stock/StockRecompute.h"

#include "AppError.h"
#include "db/Bulk.h"
#include "server/procs/stock/StockService.h"

namespace stock {

namespace {

// The scope's conditions on a table aliased `a` holding LocationID, ItemID; `withFrom` keeps only
// the pairs with rows from the scope's date.
QString pairConditions(const db::Dialect& d, const RecomputeScope& s, const QString& a, db::Params& p, bool withFrom = true)
{
    // Can be called repeatedly with the same `p`: the names and values depend only on the scope,
    // so another alias inserts the same parameters again.
    QStringList where;
    if (!s.location.isEmpty()) {
        where << a + QStringLiteral(".LocationID = :location");
        p.insert(QStringLiteral("location"), s.location.trimmed());
    }
    if (!s.locations.isEmpty()) {
        where << db::inList(d, a + QStringLiteral(".LocationID"), QStringLiteral(":locations"));
        p.insert(QStringLiteral("locations"), db::listValue(d, s.locations));
    }
    if (!s.item.isEmpty()) {
        where << a + QStringLiteral(".ItemID = :item");
        p.insert(QStringLiteral("item"), s.item.trimmed());
    }
    if (!s.items.isEmpty()) {
        where << db::inList(d, a + QStringLiteral(".ItemID"), QStringLiteral(":items"));
        p.insert(QStringLiteral("items"), db::listValue(d, s.items));
    }
    if (!s.itemFrom.isEmpty()) {
        where << a + QStringLiteral(".ItemID >= :itemFrom");
        p.insert(QStringLiteral("itemFrom"), s.itemFrom);
    }
    if (!s.itemTo.isEmpty()) {
        where << a + QStringLiteral(".ItemID <= :itemTo");
        p.insert(QStringLiteral("itemTo"), s.itemTo);
    }
    // With a date, a pair without card rows from then on drops out altogether, so its stock row is
    // neither locked nor set.
    if (withFrom && s.from.isValid()) {
        where << QStringLiteral("EXISTS (SELECT 1 FROM tbInvStockCard F WHERE F.LocationID = %1.LocationID AND F.ItemID = %1.ItemID "
                                "AND F.TransDate >= :from)").arg(a);
        p.insert(QStringLiteral("from"), s.from);
    }
    return where.isEmpty() ? QStringLiteral("1 = 1") : where.join(QStringLiteral(" AND "));
}

} // namespace

RecomputeResult recompute(db::Connection& c, const RecomputeScope& scope)
{
    // The locks must last until both updates are done; without a surrounding transaction they
    // would end with the locking statement.
    if (c.transactionDepth() == 0)
        throw DbError(QStringLiteral("A stock recompute needs an open transaction."), QStringLiteral("stock::recompute"));
    const db::Dialect& d = c.dialect();
    const bool sqlite = d.isSQLite();
    db::Params params;
    // This call also binds :from when the scope has a date. The dated card query below needs that,
    // since its own call leaves the date condition out.
    const QString stockWhere = pairConditions(d, scope, QStringLiteral("I"), params);

    // The stock rows first, in the order stock::move takes them.
    if (sqlite) c.lockForWrite(QStringLiteral("tbInvent"));
    else
        c.rows(QStringLiteral("SELECT I.LocationID, I.ItemID FROM tbInvent I WHERE %1 ORDER BY I.ItemID, I.LocationID%2")
                   .arg(stockWhere, d.forUpdate()),
               params);

    const QString plain = QStringLiteral("COALESCE(S.isAds, 0) = 0");
    // There is no ELSE: a row that sets no balance must give NULL, because the grouping below
    // counts the non-null values.
    const QString resetTo = QStringLiteral("CASE WHEN %1 AND S.SummaryCode IN (%2) THEN S.Quantity WHEN %1 AND S.SummaryCode IN (%3) THEN S.Balance END")
                                .arg(plain, codesSql(Effect::SetToQuantity), codesSql(Effect::SetToBalance));
    const QString moved = QStringLiteral("CASE WHEN %1 THEN %2 ELSE 0 END")
                              .arg(plain, signedQuantitySql(QStringLiteral("S.SummaryCode"), QStringLiteral("S.Quantity")));
    // Decimal sums on PostgreSQL; SQLite's doubles rounded at six decimals, as the service's are exact.
    const QString number = sqlite ? QStringLiteral("%1") : QStringLiteral("CAST(%1 AS NUMERIC)");
    const QString columns = QStringLiteral("S.SequenceNumber, S.LocationID, S.ItemID, S.TransDate, %1 AS ResetTo, %2 AS Moved, %3 AS InScope");
    QString rows;
    // Without a date the whole card is read, so each pair starts from zero.
    if (!scope.from.isValid()) {
        rows = QStringLiteral("SELECT %1 FROM tbInvStockCard S WHERE %2")
                   .arg(columns.arg(number.arg(resetTo), number.arg(moved), QStringLiteral("1")), pairConditions(d, scope, QStringLiteral("S"), params));
    } else {
        // The rows from the date on, after the last earlier row of each pair, whose balance stands
        // as the start.
        const QString pairs = pairConditions(d, scope, QStringLiteral("S"), params, false);
        // The second half adds one starting row per pair, posing as a reset to its stored balance
        // with no movement and InScope 0. If it holds 12 and the first dated row takes out 2, that
        // row gets 10. A pair with no earlier row starts from 0.
        rows = QStringLiteral("SELECT %1 FROM tbInvStockCard S WHERE %2 AND S.TransDate >= :from "
                              "UNION ALL SELECT %3 FROM tbInvStockCard S WHERE S.SequenceNumber IN ("
                              "SELECT (SELECT B.SequenceNumber FROM tbInvStockCard B WHERE B.LocationID = P.LocationID AND B.ItemID = P.ItemID "
                              "AND B.TransDate < :from ORDER BY B.TransDate DESC, B.SequenceNumber DESC LIMIT 1) "
                              "FROM (SELECT DISTINCT S.LocationID, S.ItemID FROM tbInvStockCard S WHERE %2 AND S.TransDate >= :from) P)")
                   .arg(columns.arg(number.arg(resetTo), number.arg(moved), QStringLiteral("1")), pairs,
                        columns.arg(number.arg(QStringLiteral("COALESCE(S.Balance, 0)")), number.arg(QStringLiteral("0")), QStringLiteral("0")));
    }
    // Grp counts the resets so far, so each reset opens a group, and a balance is the group's
    // reset value plus the movements up to the row. For 5 in, a count of 20, 3 out and 4 in, the
    // groups are 0, 1, 1, 1 and the balances 5, 20, 17, 21.
    const QString running = QStringLiteral("COALESCE(MAX(G.ResetTo) OVER (PARTITION BY G.LocationID, G.ItemID, G.Grp), 0) + "
                                           "SUM(G.Moved) OVER (PARTITION BY G.LocationID, G.ItemID, G.Grp "
                                           "ORDER BY G.TransDate, G.SequenceNumber ROWS UNBOUNDED PRECEDING)");
    // Rounding keeps binary noise, such as 0.1 + 0.2 giving 0.30000000000000004, from making an
    // equal balance look different in the comparison below.
    const QString rounded = sqlite ? QStringLiteral("ROUND(%1, 6)").arg(running)
                                   : QStringLiteral("CAST(ROUND(%1, 6) AS DOUBLE PRECISION)").arg(running);

    // The columns are named: a statement with "*" costs SQLite a schema read first (db::Connection::run).
    RecomputeResult result;
    // InScope = 1 keeps the starting rows from being rewritten. NULL is tested separately because
    // `<>` against NULL is never true, and unchanged rows are skipped so that the result counts
    // real changes.
    result.cardRows = c.exec(
        QStringLiteral(
            "UPDATE tbInvStockCard SET Balance = R.NewBalance FROM ("
            "SELECT G.SequenceNumber, G.InScope, %1 AS NewBalance FROM ("
            "SELECT A.SequenceNumber, A.LocationID, A.ItemID, A.TransDate, A.ResetTo, A.Moved, A.InScope, "
            "COUNT(A.ResetTo) OVER (PARTITION BY A.LocationID, A.ItemID ORDER BY A.TransDate, A.SequenceNumber "
            "ROWS UNBOUNDED PRECEDING) AS Grp FROM (%2) A) G) R "
            "WHERE tbInvStockCard.SequenceNumber = R.SequenceNumber AND R.InScope = 1 "
            "AND (tbInvStockCard.Balance IS NULL OR tbInvStockCard.Balance <> R.NewBalance)")
            .arg(rounded, rows),
        params);

    // The descending sort mirrors the window's order, so this picks the row where the running
    // balance ended. The outer COALESCE covers both a missing card and a NULL balance.
    const QString closing = QStringLiteral("COALESCE((SELECT L.Balance FROM tbInvStockCard L WHERE L.LocationID = tbInvent.LocationID "
                                           "AND L.ItemID = tbInvent.ItemID ORDER BY L.TransDate DESC, L.SequenceNumber DESC LIMIT 1), 0)");
    // The same conditions as for the lock, now on the table's own name, since the UPDATE uses no
    // alias.
    const QString stockScope = pairConditions(d, scope, QStringLiteral("tbInvent"), params);
    result.stockRows = c.exec(QStringLiteral("UPDATE tbInvent SET OnHand = %1 WHERE %2 AND (OnHand IS NULL OR OnHand <> %1)")
                                  .arg(closing, stockScope),
                              params);
    return result;
}

} // namespace stock

// Takes the item before the location, the reverse of sp_Recompute_StockOnHand. A blank code does
// not narrow the scope: a blank item recomputes the whole location.
stock::RecomputeResult sp_Inv_UpdateBalance(db::Connection& c, const QString& itemId, const QString& locationId)
{
    stock::RecomputeScope s;
    s.item = itemId.trimmed();
    s.location = locationId.trimmed();
    return stock::recompute(c, s);
}

// An invalid `from` recomputes the card from its first row.
stock::RecomputeResult sp_Recompute_StockOnHand(db::Connection& c, const QString& locationId, const QString& itemId, const QDateTime& from)
{
    stock::RecomputeScope s;
    s.location = locationId.trimmed();
    s.item = itemId.trimmed();
    s.from = from;
    return stock::recompute(c, s);
}

// A blank location covers every location.
stock::RecomputeResult sp_Inv_RecomputeBalance(db::Connection& c, const QString& locationId)
{
    stock::RecomputeScope s;
    s.location = locationId.trimmed();
    return stock::recompute(c, s);
}
