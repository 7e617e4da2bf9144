/*
 * Rebuilds the running balances of the stock card and then sets each stock row's OnHand to its
 * last balance. The three procedures at the end only fill a scope and pass it to recompute, which
 * locks the stock rows, rewrites the card balances in one window-function statement and only then
 * copies the closing balances, since those are read from the rows just written. All of it runs in
 * the caller's transaction.
 */
#include "server/procs/StockRecompute.h"

#include "AppError.h"
#include "db/Bulk.h"
#include "db/RowLock.h"
#include "server/procs/StockService.h"

namespace stock {

namespace {

// The scope's conditions on a table aliased `a` holding LocationID, ItemID.
QString pairConditions(const db::Dialect& d, const RecomputeScope& s, const QString& a, db::Params& p)
{
    // Each field that is set adds one condition and its value; an empty scope gives 1 = 1, the
    // whole stock. The value names do not depend on the alias, so recompute can call this for
    // three tables with one parameter set.
    QStringList where;
    if (!s.location.isEmpty()) {
        where << a + QStringLiteral(".LocationID = :location");
        p.insert(QStringLiteral("location"), s.location.trimmed());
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
    // The date chooses pairs of location and item, not rows: a pair with any row on or after it is
    // taken with its whole card, because the earlier balances are needed to carry on from.
    if (s.from.isValid()) {
        where << QStringLiteral("EXISTS (SELECT 1 FROM tbInvStockCard F WHERE F.LocationID = %1.LocationID AND F.ItemID = %1.ItemID "
                                "AND F.TransDate >= :from)").arg(a);
        p.insert(QStringLiteral("from"), s.from);
    }
    return where.isEmpty() ? QStringLiteral("1 = 1") : where.join(QStringLiteral(" AND "));
}

} // namespace

RecomputeResult recompute(db::Connection& c, const RecomputeScope& scope)
{
    // The locks taken below last only until the transaction ends, so without an open one they
    // would be gone before the updates.
    if (c.transactionDepth() == 0)
        throw DbError(QStringLiteral("A stock recompute needs an open transaction."), QStringLiteral("stock::recompute"));
    const db::Dialect& d = c.dialect();
    const bool sqlite = d.isSQLite();
    db::Params params;
    const QString stockWhere = pairConditions(d, scope, QStringLiteral("I"), params);
    const QString cardWhere = pairConditions(d, scope, QStringLiteral("S"), params);

    // The stock rows first, in the order stock::move takes them.
    if (sqlite) c.lockForWrite(QStringLiteral("tbInvent"));
    else
        c.rows(QStringLiteral("SELECT I.LocationID, I.ItemID FROM tbInvent I WHERE %1 ORDER BY I.ItemID, I.LocationID%2")
                   .arg(stockWhere, db::forUpdate(d)),
               params);

    // Rows before the scope's date stand as they are: each resets the balance to its own.
    const QString before = scope.from.isValid() ? QStringLiteral("S.TransDate < :from") : QStringLiteral("1 = 0");
    // A row with isAds set neither moves nor sets the balance, but it still has the running
    // balance written to it.
    const QString plain = QStringLiteral("COALESCE(S.isAds, 0) = 0");
    // Stays NULL for a row that does not set the balance, and the COUNT below relies on that. The
    // test for earlier rows comes first, so their stored balance wins over their code.
    const QString resetTo = QStringLiteral("CASE WHEN %1 THEN COALESCE(S.Balance, 0) WHEN %2 AND S.SummaryCode IN (%3) THEN S.Quantity "
                                           "WHEN %2 AND S.SummaryCode IN (%4) THEN S.Balance END")
                                .arg(before, plain, codesSql(Effect::SetToQuantity), codesSql(Effect::SetToBalance));
    // Earlier rows count 0 here because their stored balance already includes their movement.
    const QString moved = QStringLiteral("CASE WHEN %1 OR NOT (%2) THEN 0 ELSE %3 END")
                              .arg(before, plain, signedQuantitySql(QStringLiteral("S.SummaryCode"), QStringLiteral("S.Quantity")));
    // Decimal sums on PostgreSQL; SQLite's doubles rounded at six decimals, as the service's are exact.
    const QString number = sqlite ? QStringLiteral("%1") : QStringLiteral("CAST(%1 AS NUMERIC)");
    // Grp counts the resets so far, so a group holds at most one ResetTo and MAX simply finds it.
    // For 10 in, 3 out, a count of 5 and 2 in, Grp is 0, 0, 1, 1 and the sums are 10, 7, 0, 2,
    // which gives balances of 10, 7, 5 and 7.
    const QString running = QStringLiteral("COALESCE(MAX(G.ResetTo) OVER (PARTITION BY G.LocationID, G.ItemID, G.Grp), 0) + "
                                           "SUM(G.Moved) OVER (PARTITION BY G.LocationID, G.ItemID, G.Grp "
                                           "ORDER BY G.TransDate, G.SequenceNumber ROWS UNBOUNDED PRECEDING)");
    const QString rounded = sqlite ? QStringLiteral("ROUND(%1, 6)").arg(running)
                                   : QStringLiteral("CAST(ROUND(%1, 6) AS DOUBLE PRECISION)").arg(running);

    // The columns are named: a statement with "*" costs SQLite a schema read first (db::Connection::run).
    RecomputeResult result;
    // Rows are matched back by SequenceNumber alone, so it must be unique over the whole table.
    // InScope keeps rows before the date from being written, and the last condition leaves right
    // balances untouched, so cardRows counts only the rows that changed.
    result.cardRows = c.exec(
        QStringLiteral(
            "UPDATE tbInvStockCard SET Balance = R.NewBalance FROM ("
            "SELECT G.SequenceNumber, G.InScope, %1 AS NewBalance FROM ("
            "SELECT A.SequenceNumber, A.LocationID, A.ItemID, A.TransDate, A.ResetTo, A.Moved, A.InScope, COUNT(A.ResetTo) OVER (PARTITION BY A.LocationID, A.ItemID ORDER BY A.TransDate, A.SequenceNumber "
            "ROWS UNBOUNDED PRECEDING) AS Grp FROM ("
            "SELECT S.SequenceNumber, S.LocationID, S.ItemID, S.TransDate, %2 AS ResetTo, %3 AS Moved, "
            "CASE WHEN %4 THEN 0 ELSE 1 END AS InScope "
            "FROM tbInvStockCard S WHERE %5) A) G) R "
            "WHERE tbInvStockCard.SequenceNumber = R.SequenceNumber AND R.InScope = 1 "
            "AND (tbInvStockCard.Balance IS NULL OR tbInvStockCard.Balance <> R.NewBalance)")
            .arg(rounded, number.arg(resetTo), number.arg(moved), before, cardWhere),
        params);

    // The order is the same as that of the running sum, so this picks the row the sum ended on. A
    // stock row without any stock-card row gets 0.
    const QString closing = QStringLiteral("COALESCE((SELECT L.Balance FROM tbInvStockCard L WHERE L.LocationID = tbInvent.LocationID "
                                           "AND L.ItemID = tbInvent.ItemID ORDER BY L.TransDate DESC, L.SequenceNumber DESC LIMIT 1), 0)");
    // The UPDATE gives tbInvent no alias, so the conditions carry the table's own name.
    const QString stockScope = pairConditions(d, scope, QStringLiteral("tbInvent"), params);
    result.stockRows = c.exec(QStringLiteral("UPDATE tbInvent SET OnHand = %1 WHERE %2 AND (OnHand IS NULL OR OnHand <> %1)")
                                  .arg(closing, stockScope),
                              params);
    return result;
}

} // namespace stock

// Takes the item before the location, the other way round from sp_Recompute_StockOnHand; both are
// plain texts, so a swap compiles.
stock::RecomputeResult sp_Inv_UpdateBalance(db::Connection& c, const QString& itemId, const QString& locationId)
{
    stock::RecomputeScope s;
    s.item = itemId.trimmed();
    s.location = locationId.trimmed();
    return stock::recompute(c, s);
}

// An invalid date recomputes the whole card. An empty or blank location or item is trimmed to
// nothing and widens the scope to all of them.
stock::RecomputeResult sp_Recompute_StockOnHand(db::Connection& c, const QString& locationId, const QString& itemId, const QDateTime& from)
{
    stock::RecomputeScope s;
    s.location = locationId.trimmed();
    s.item = itemId.trimmed();
    s.from = from;
    return stock::recompute(c, s);
}

// Recomputes every item of the location; an empty location means every location.
stock::RecomputeResult sp_Inv_RecomputeBalance(db::Connection& c, const QString& locationId)
{
    stock::RecomputeScope s;
    s.location = locationId.trimmed();
    return stock::recompute(c, s);
}
