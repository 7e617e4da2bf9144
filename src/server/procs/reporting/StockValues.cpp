/*
 * Builds SQL fragments that value stock and its movements at the average cost in force; nothing is
 * executed here. A card row's value comes from its Amount or from quantity times the latest
 * average, and stays NULL when no average is found. Callers total such rows separately as unvalued
 * quantities and price them at a seed, the average at the period's start.
 */
#include "server/procs/reporting/StockValues.h"

#include "server/procs/stock/StockService.h"

namespace server {

QString averageBeforeSql(const QString& location, const QString& item, const QString& date, bool withDate)
{
    // Rows without an average are skipped, so the result can come from an older row than the last
    // one before the date. The sequence number settles rows of the same date.
    return QStringLiteral("(SELECT P.AverageCost FROM tbInvStockCard P WHERE P.LocationID = %1 AND P.ItemID = %2 AND P.TransDate %4 %3 "
                          "AND P.AverageCost IS NOT NULL ORDER BY P.TransDate DESC, P.SequenceNumber DESC LIMIT 1)")
        .arg(location, item, date, withDate ? QStringLiteral("<=") : QStringLiteral("<"));
}

QString averageGroupSql(const QString& row)
{
    // Counts the averages met so far: averages 5, NULL, NULL, 6 give groups 1, 1, 1, 2. Rows
    // before the first average fall in group 0.
    return QStringLiteral("COUNT(%1.AverageCost) OVER (PARTITION BY %1.LocationID, %1.ItemID ORDER BY %1.TransDate, %1.SequenceNumber "
                          "ROWS UNBOUNDED PRECEDING)")
        .arg(row);
}

QString averageAtRowSql(const QString& row, const QString& group)
{
    // A group has at most one average, so MAX finds it: the NULL rows of group 1 take 5, those of
    // group 0 stay NULL. The group must come from an inner query because window functions cannot
    // nest.
    return QStringLiteral("COALESCE(%1.AverageCost, MAX(%1.AverageCost) OVER (PARTITION BY %1.LocationID, %1.ItemID, %2))").arg(row, group);
}

QString rowValueSql(const QString& row, const QString& averageInForce)
{
    // Charges, cash sales and their returns carry the selling price as their Amount.
    static const QString sales = stock::codesSql(stock::Kind::Sale | stock::Kind::SaleReturn);
    // With neither a usable Amount nor an average the result is NULL, not 0, which is how
    // unvaluedQuantitySql recognizes the row.
    return QStringLiteral("CASE WHEN %1.Amount IS NOT NULL AND %1.SummaryCode NOT IN (%2) THEN %1.Amount "
                          "ELSE CAST(%1.Quantity AS NUMERIC) * %3 END")
        .arg(row, sales, averageInForce);
}

QString movedRowsSql(const db::Dialect& d, const QString& cardScope)
{
    if (d.isSQLite()) {
        const QString before = QStringLiteral(
            "(SELECT P.AverageCost FROM tbInvStockCard P WHERE P.LocationID = S.LocationID AND P.ItemID = S.ItemID "
            "AND P.AverageCost IS NOT NULL AND (P.TransDate < S.TransDate OR (P.TransDate = S.TransDate AND P.SequenceNumber < S.SequenceNumber)) "
            "ORDER BY P.TransDate DESC, P.SequenceNumber DESC LIMIT 1)");
        return QStringLiteral("(SELECT S.LocationID, S.ItemID, S.TransDate, S.SequenceNumber, S.SummaryCode, S.RefNum, S.Quantity, %2 AS Value "
                              "FROM tbInvStockCard S WHERE %1)")
            .arg(cardScope, rowValueSql(QStringLiteral("S"), QStringLiteral("COALESCE(S.AverageCost, %1)").arg(before)));
    }
    // The window sees only rows inside cardScope, so rows ahead of the scope's first average get a
    // NULL Value and are left to the seed.
    return QStringLiteral(
               "(SELECT R.LocationID, R.ItemID, R.TransDate, R.SequenceNumber, R.SummaryCode, R.RefNum, R.Quantity, %2 AS Value "
               "FROM (SELECT S.LocationID, S.ItemID, S.TransDate, S.SequenceNumber, S.SummaryCode, S.RefNum, S.Quantity, S.Amount, "
               "S.AverageCost, %3 AS AverageGroup FROM tbInvStockCard S WHERE %1) R)")
        .arg(cardScope, rowValueSql(QStringLiteral("R"), averageAtRowSql(QStringLiteral("R"), QStringLiteral("R.AverageGroup"))),
             averageGroupSql(QStringLiteral("S")));
}

QString movedValueSql(const QString& row, const QString& seed)
{
    return QStringLiteral("COALESCE(%1.Value, CAST(%1.Quantity AS NUMERIC) * %2)").arg(row, seed);
}

QString unvaluedQuantitySql(const QString& row)
{
    return QStringLiteral("CASE WHEN %1.Value IS NULL THEN %1.Quantity ELSE 0 END").arg(row);
}

QString movedSumSql(const QString& valued, const QString& unvalued, const QString& seed)
{
    // A valued sum of 120 with 3 unvalued at a seed of 2.5 gives 127.5. A NULL seed would make the
    // whole sum NULL.
    return QStringLiteral("ROUND(CAST(COALESCE(%1, 0) + COALESCE(%2, 0) * %3 AS NUMERIC), 4)").arg(valued, unvalued, seed);
}

QString seedAveragesSql(const QString& stockScope, const QString& date)
{
    return QStringLiteral("(SELECT A.LocationID, A.ItemID, COALESCE(%2, A.AverageCost, B.AverageCost, 0) AS Seed "
                          "FROM tbInvent A LEFT JOIN tbInvMaster B ON B.ItemID = A.ItemID WHERE %1)")
        .arg(stockScope, averageBeforeSql(QStringLiteral("A.LocationID"), QStringLiteral("A.ItemID"), date));
}

QString stockValueSql(const QString& quantity, const QString& average, const QStringList& fallbacks)
{
    // The quantity may be a whole CASE expression, hence its parentheses. The fallbacks must not
    // be empty, or the COALESCE list would be malformed.
    return QStringLiteral("ROUND(CAST((%1) * COALESCE(%2, %3, 0) AS NUMERIC), 4)").arg(quantity, average, fallbacks.join(QStringLiteral(", ")));
}

} // namespace server
