#include "server/procs/reporting/ReportWorkTables.h"

#include "server/procs/stock/StockService.h"

namespace {
// The directions of the stock service's table of codes.
const QString kIn = stock::codesSql(stock::Effect::In);
const QString kOut = stock::codesSql(stock::Effect::Out);
// The codes that set the balance: counts and credit memos.
const QString kSetting = stock::codesSql(stock::Effect::SetToQuantity) + QStringLiteral(", ") + stock::codesSql(stock::Effect::SetToBalance);
} // namespace

QString formularyClassKeySql(const db::Dialect& d, const QString& nodeKey)
{
    const QString dot = d.isSQLite() ? QStringLiteral("INSTR(%1, '.')").arg(nodeKey) : QStringLiteral("STRPOS(%1, '.')").arg(nodeKey);
    return QStringLiteral("CASE WHEN %1 > 0 THEN SUBSTR(%2, 1, %1 - 1) ELSE SUBSTR(%2, 1, 1) END").arg(dot, nodeKey);
}

void sp_Inv_InsertMasterInventoryList(db::Connection& c, const QString& sessionKey, const QString& locationId,
                                      const QDate& start, const QDate& end, MasterListClassification classification)
{
    // The formulary classification per generic, worked out once and joined to the items.
    const bool formulary = classification == MasterListClassification::Formulary;
    const QString classColumn = formulary ? QStringLiteral("COALESCE(F.ClassificationName, '')")
                                          : QStringLiteral("COALESCE(D.ItemClassificationName, '')");
    const QString classJoin =
        formulary ? QStringLiteral("LEFT JOIN (SELECT FG.GenericID, MAX(FD.ClassificationName) AS ClassificationName FROM tbForGeneric FG "
                                   "INNER JOIN tbForNodes FE ON FE.Node_ID = FG.GenericID AND FE.Node_Type = 2 "
                                   "INNER JOIN tbforClassification FD ON FD.Node_Key = %1 "
                                   "GROUP BY FG.GenericID) F ON F.GenericID = B.GenericID ")
                        .arg(formularyClassKeySql(c.dialect(), QStringLiteral("FE.Node_Key")))
                  : QStringLiteral("LEFT JOIN tbInvClassification D ON D.ItemClassificationID = B.ItemClassificationID ");
    const server::CardSummary z = server::cardSummary(c.dialect(), QStringLiteral("A.LocationID = :location"),
                                                      QStringLiteral("S.LocationID = :location"));
    const QString balanceAt = QStringLiteral("CASE WHEN Z.ItemID IS NOT NULL THEN COALESCE(Z.%1, 0) ELSE COALESCE(A.OnHand, 0) END");
    const QString ending = balanceAt.arg(QStringLiteral("EndBalance"));
    const QString sql = z.with + QStringLiteral(
        "INSERT INTO tbInvRptMasterInvList (SessionKey, LocationID, Location, ItemID, ItemName, ItemDesc, ClassificationName, "
        "UnitOfMeasure, Packing, BeginningBalance, QuantityIn, QuantityOut, Adjustment, OnHand, AverageCost, ListCost, TotalCost, ExpiryDate) "
        "SELECT CAST(:session AS VARCHAR(40)), A.LocationID, L.Location, A.ItemID, COALESCE(B.ItemName, ''), COALESCE(B.ItemDesc, ''), "
        "%4, U.UnitOfMeasure, B.Packing, %1, COALESCE(Z.QtyIn, 0), COALESCE(Z.QtyOut, 0), COALESCE(J.Adjusted, 0), %2, "
        "COALESCE(A.AverageCost, B.AverageCost, 0), B.ListCost, "
        "ROUND(CAST(%2 * COALESCE(A.AverageCost, B.AverageCost, 0) AS NUMERIC), 4), "
        "CASE WHEN A.ExpiryDate < '1900-01-02' THEN NULL ELSE A.ExpiryDate END "
        "FROM tbInvent A "
        "LEFT JOIN %3 Z ON Z.LocationID = A.LocationID AND Z.ItemID = A.ItemID "
        "LEFT JOIN tbInvMaster B ON B.ItemID = A.ItemID "
        "LEFT JOIN tbInvLocation L ON L.LocationID = A.LocationID "
        "%5"
        "LEFT JOIN tbInvUnitOfMeasure U ON U.UnitOfMeasureID = B.UnitOfMeasureID "
        // A count's or credit memo's change: its balance less the balance of the row before it.
        "LEFT JOIN (SELECT K.ItemID, SUM(COALESCE(K.Balance, 0) - COALESCE((SELECT P.Balance FROM tbInvStockCard P "
        "  WHERE P.LocationID = K.LocationID AND P.ItemID = K.ItemID AND (P.TransDate < K.TransDate "
        "  OR (P.TransDate = K.TransDate AND P.SequenceNumber < K.SequenceNumber)) "
        "  ORDER BY P.TransDate DESC, P.SequenceNumber DESC LIMIT 1), 0)) AS Adjusted "
        "  FROM tbInvStockCard K WHERE K.LocationID = :location AND K.TransDate >= :start AND K.TransDate < :end "
        "  AND K.SummaryCode IN (%6) GROUP BY K.ItemID) J ON J.ItemID = A.ItemID "
        // An item taken off the location's list still counts while it holds stock: a valuation
        // never leaves stock out.
        "WHERE A.LocationID = :location "
        "AND ((A.ItemStatus = 0 OR A.ItemStatus IS NULL) OR Z.Moved = 1 OR %2 <> 0)")
                            .arg(balanceAt.arg(QStringLiteral("StartBalance")), ending, z.table)
                            .arg(classColumn, classJoin, kSetting);
    c.exec(sql, {{QStringLiteral("session"), sessionKey},
                 {QStringLiteral("location"), locationId},
                 {QStringLiteral("start"), start},
                 {QStringLiteral("end"), end}});
}

namespace server {

CardSummary cardSummary(const db::Dialect& d, const QString& stockScope, const QString& cardScope)
{
    const QString inPeriod = QStringLiteral("S.TransDate >= :start AND S.TransDate < :end");
    if (d.isSQLite()) {
        // SQLite seeks each stock row's last row before a date in the card's index faster than it
        // reads every row in scope: the balances are looked up, once per stock row, in a
        // materialized step (each is used twice).
        const QString before = QStringLiteral(
            "(SELECT S.Balance FROM tbInvStockCard S WHERE S.LocationID = A.LocationID AND S.ItemID = A.ItemID "
            "AND S.TransDate < %1 ORDER BY S.TransDate DESC, S.SequenceNumber DESC LIMIT 1)");
        return {QStringLiteral(
                    "WITH Z AS MATERIALIZED (SELECT A.LocationID, A.ItemID, %1 AS StartBalance, %2 AS EndBalance, "
                    "COALESCE(M.QtyIn, 0) AS QtyIn, COALESCE(M.QtyOut, 0) AS QtyOut, CASE WHEN M.ItemID IS NULL THEN 0 ELSE 1 END AS Moved "
                    "FROM tbInvent A LEFT JOIN (SELECT S.LocationID, S.ItemID, "
                    "SUM(CASE WHEN S.SummaryCode IN (%4) THEN S.Quantity ELSE 0 END) AS QtyIn, "
                    "SUM(CASE WHEN S.SummaryCode IN (%5) THEN S.Quantity ELSE 0 END) AS QtyOut "
                    "FROM tbInvStockCard S WHERE %6 AND %7 GROUP BY S.LocationID, S.ItemID) M "
                    "ON M.LocationID = A.LocationID AND M.ItemID = A.ItemID "
                    "WHERE %3 AND EXISTS (SELECT 1 FROM tbInvStockCard S WHERE S.LocationID = A.LocationID AND S.ItemID = A.ItemID)) ")
                    .arg(before.arg(QStringLiteral(":start")), before.arg(QStringLiteral(":end")), stockScope, kIn, kOut, cardScope, inPeriod),
                QStringLiteral("Z")};
    }
    // PostgreSQL reads the rows in scope once, in card order, faster than it looks each balance up:
    // a row's balance is the one before a date when the row is dated before it and its next one
    // is not.
    return {QString(),
            QStringLiteral(
                "(SELECT S.LocationID, S.ItemID, "
                "MAX(CASE WHEN S.TransDate < :start AND (S.NextDate IS NULL OR S.NextDate >= :start) THEN S.Balance END) AS StartBalance, "
                "MAX(CASE WHEN S.TransDate < :end AND (S.NextDate IS NULL OR S.NextDate >= :end) THEN S.Balance END) AS EndBalance, "
                "SUM(CASE WHEN %2 AND S.SummaryCode IN (%3) THEN S.Quantity ELSE 0 END) AS QtyIn, "
                "SUM(CASE WHEN %2 AND S.SummaryCode IN (%4) THEN S.Quantity ELSE 0 END) AS QtyOut, "
                "MAX(CASE WHEN %2 THEN 1 ELSE 0 END) AS Moved "
                "FROM (SELECT S.LocationID, S.ItemID, S.TransDate, S.Balance, S.SummaryCode, S.Quantity, "
                "LEAD(S.TransDate) OVER (PARTITION BY S.LocationID, S.ItemID ORDER BY S.TransDate, S.SequenceNumber) AS NextDate "
                "FROM tbInvStockCard S WHERE %1) S GROUP BY S.LocationID, S.ItemID)")
                .arg(cardScope, inPeriod, kIn, kOut)};
}

} // namespace server

void sp_Inv_Insert_tbInvRptIssuance(db::Connection& c, const QString& sessionKey, const QDate& start, const QDate& end,
                                    const QString& locationId)
{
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
