/*
 * Fills two report work tables with INSERT ... SELECT statements that run wholly in the database,
 * so no stock row passes through the program. Both read the stock card of one location over a
 * period whose start is included and whose end is not, and stamp each row with the session key.
 * The master list puts its SQL together from parts chosen by dialect and classification; the
 * issuance list is one fixed statement. Neither removes rows that an earlier call left under the
 * same session key, so clearing them is up to the caller.
 */
#include "server/procs/ReportWorkTables.h"

#include "server/procs/StockService.h"

namespace {
// The directions of the stock service's table of codes.
const QString kIn = stock::codesSql(stock::Effect::In);
// Like its neighbours, a list of codes that goes as it stands into an IN (...) of the master list.
// The stock service alone decides which direction a code has.
const QString kOut = stock::codesSql(stock::Effect::Out);
// The codes that set the balance: counts and credit memos.
const QString kSetting = stock::codesSql(stock::Effect::SetToQuantity) + QStringLiteral(", ") + stock::codesSql(stock::Effect::SetToBalance);
} // namespace

// Returns an SQL expression, not a key. nodeKey is pasted into the text four times, so it must be
// a column or an expression, not a value typed by a user.
QString formularyClassKeySql(const db::Dialect& d, const QString& nodeKey)
{
    // Both functions count from 1 and give 0 when there is no dot, which is what the CASE below
    // tests.
    const QString dot = d.isSQLite() ? QStringLiteral("INSTR(%1, '.')").arg(nodeKey) : QStringLiteral("STRPOS(%1, '.')").arg(nodeKey);
    // For 'A12.3' the dot is at 4, so the first 3 characters, 'A12', are kept; 'A12' has no dot
    // and gives 'A'.
    return QStringLiteral("CASE WHEN %1 > 0 THEN SUBSTR(%2, 1, %1 - 1) ELSE SUBSTR(%2, 1, 1) END").arg(dot, nodeKey);
}

// Beginning balance, in, out and adjustment are meant to add up to the ending balance. Starting at
// 10, with 5 in (15), a count that sets 12 (adjustment -3) and 2 out, the item ends at 10 = 10 + 5
// - 2 - 3. An inactive item is listed as soon as it has any stock-card row in the period, whatever
// its code.
void sp_Inv_InsertMasterInventoryList(db::Connection& c, const QString& sessionKey, const QString& locationId,
                                      const QDate& start, const QDate& end, MasterListClassification classification)
{
    // The formulary classification per generic, worked out once and joined to the items.
    const bool formulary = classification == MasterListClassification::Formulary;
    const QString classColumn = formulary ? QStringLiteral("COALESCE(F.ClassificationName, '')")
                                          : QStringLiteral("COALESCE(D.ItemClassificationName, '')");
    // MAX with GROUP BY leaves one row per generic. Without it a generic that stands under several
    // nodes would repeat its items in the list.
    const QString classJoin =
        formulary ? QStringLiteral("LEFT JOIN (SELECT FG.GenericID, MAX(FD.ClassificationName) AS ClassificationName FROM tbForGeneric FG "
                                   "INNER JOIN tbForNodes FE ON FE.Node_ID = FG.GenericID AND FE.Node_Type = 2 "
                                   "INNER JOIN tbforClassification FD ON FD.Node_Key = %1 "
                                   "GROUP BY FG.GenericID) F ON F.GenericID = B.GenericID ")
                        .arg(formularyClassKeySql(c.dialect(), QStringLiteral("FE.Node_Key")))
                  : QStringLiteral("LEFT JOIN tbInvClassification D ON D.ItemClassificationID = B.ItemClassificationID ");
    // The balance after the last stock-card row before a date; an item without any stock-card row
    // keeps the stock its location row holds. The balances are looked up once per stock row in a
    // materialized step: the ending balance is written twice (stock and total cost), and a
    // subquery repeated in the select list would run again for each use.
    const QString balanceBefore = QStringLiteral(
        "(SELECT S.Balance FROM tbInvStockCard S WHERE S.LocationID = A.LocationID AND S.ItemID = A.ItemID "
        "AND S.TransDate < %1 ORDER BY S.TransDate DESC, S.SequenceNumber DESC LIMIT 1)");
    // An item whose first stock-card row falls inside the period has HasCard 1 and no
    // StartBalance, so it begins at 0 and not at today's stock. An item with no stock-card row at
    // all and 40 on hand shows 40 at both ends.
    const QString balanceAt = QStringLiteral("CASE WHEN Z.HasCard = 1 THEN COALESCE(Z.%1, 0) ELSE COALESCE(A.OnHand, 0) END");
    const QString ending = balanceAt.arg(QStringLiteral("EndBalance"));
    // The first arg call below fills %1 to %6 and the second %7 to %9, so nothing put in by the
    // first may contain a %n of its own. The joins to the item, location and unit tables are LEFT
    // JOINs, so an item with a gap in its master data is still listed.
    const QString sql = QStringLiteral(
        "WITH Z AS MATERIALIZED (SELECT A.ItemID, "
        "CASE WHEN EXISTS (SELECT 1 FROM tbInvStockCard S WHERE S.LocationID = A.LocationID AND S.ItemID = A.ItemID) "
        "THEN 1 ELSE 0 END AS HasCard, %1 AS StartBalance, %2 AS EndBalance "
        "FROM tbInvent A WHERE A.LocationID = :location) "
        "INSERT INTO tbInvRptMasterInvList (SessionKey, LocationID, Location, ItemID, ItemName, ItemDesc, ClassificationName, "
        "UnitOfMeasure, Packing, BeginningBalance, QuantityIn, QuantityOut, Adjustment, OnHand, AverageCost, ListCost, TotalCost, ExpiryDate) "
        "SELECT CAST(:session AS VARCHAR(40)), A.LocationID, L.Location, A.ItemID, COALESCE(B.ItemName, ''), COALESCE(B.ItemDesc, ''), "
        "%7, U.UnitOfMeasure, B.Packing, %3, COALESCE(M.QtyIn, 0), COALESCE(M.QtyOut, 0), COALESCE(J.Adjusted, 0), %4, "
        "COALESCE(A.AverageCost, B.AverageCost, 0), B.ListCost, "
        "ROUND(CAST(%4 * COALESCE(A.AverageCost, B.AverageCost, 0) AS NUMERIC), 4), "
        "CASE WHEN A.ExpiryDate < '1900-01-02' THEN NULL ELSE A.ExpiryDate END "
        "FROM tbInvent A "
        "INNER JOIN Z ON Z.ItemID = A.ItemID "
        "LEFT JOIN tbInvMaster B ON B.ItemID = A.ItemID "
        "LEFT JOIN tbInvLocation L ON L.LocationID = A.LocationID "
        "%8"
        "LEFT JOIN tbInvUnitOfMeasure U ON U.UnitOfMeasureID = B.UnitOfMeasureID "
        "LEFT JOIN (SELECT ItemID, "
        "  SUM(CASE WHEN SummaryCode IN (%5) THEN Quantity ELSE 0 END) AS QtyIn, "
        "  SUM(CASE WHEN SummaryCode IN (%6) THEN Quantity ELSE 0 END) AS QtyOut "
        "  FROM tbInvStockCard WHERE LocationID = :location AND TransDate >= :start AND TransDate < :end "
        "  GROUP BY ItemID) M ON M.ItemID = A.ItemID "
        // A count's or credit memo's change: its balance less the balance of the row before it.
        "LEFT JOIN (SELECT K.ItemID, SUM(COALESCE(K.Balance, 0) - COALESCE((SELECT P.Balance FROM tbInvStockCard P "
        "  WHERE P.LocationID = K.LocationID AND P.ItemID = K.ItemID AND (P.TransDate < K.TransDate "
        "  OR (P.TransDate = K.TransDate AND P.SequenceNumber < K.SequenceNumber)) "
        "  ORDER BY P.TransDate DESC, P.SequenceNumber DESC LIMIT 1), 0)) AS Adjusted "
        "  FROM tbInvStockCard K WHERE K.LocationID = :location AND K.TransDate >= :start AND K.TransDate < :end "
        "  AND K.SummaryCode IN (%9) GROUP BY K.ItemID) J ON J.ItemID = A.ItemID "
        "WHERE A.LocationID = :location "
        "AND ((A.ItemStatus = 0 OR A.ItemStatus IS NULL) OR M.ItemID IS NOT NULL)")
                            .arg(balanceBefore.arg(QStringLiteral(":start")), balanceBefore.arg(QStringLiteral(":end")),
                                 balanceAt.arg(QStringLiteral("StartBalance")), ending, kIn, kOut)
                            .arg(classColumn, classJoin, kSetting);
    // The end date is compared with <, so for the whole of March the caller passes 1 March and 1
    // April.
    c.exec(sql, {{QStringLiteral("session"), sessionKey},
                 {QStringLiteral("location"), locationId},
                 {QStringLiteral("start"), start},
                 {QStringLiteral("end"), end}});
}

void sp_Inv_Insert_tbInvRptIssuance(db::Connection& c, const QString& sessionKey, const QDate& start, const QDate& end,
                                    const QString& locationId)
{
    // The location in the condition is the one the stock left; the LocationID written is the row's
    // target. The cost comes from the stock card's NetCost, so it is the cost recorded with the
    // withdrawal and not the item's present average.
    c.exec(QStringLiteral(
               "INSERT INTO tbInvRptIssuance (SessionKey, LocationID, ItemID, AverageCost, Quantity, TransNum, TransDate) "
               "SELECT CAST(:session AS VARCHAR(40)), TargetLocationID, ItemID, NetCost, Quantity, RefNum, TransDate "
               "FROM tbInvStockCard WHERE LocationID = :location AND SummaryCode = 'WD' "
               "AND TransDate >= :start AND TransDate < :end"),
           {{QStringLiteral("session"), sessionKey},
            {QStringLiteral("location"), locationId},
            {QStringLiteral("start"), start},
            {QStringLiteral("end"), end}});
}
