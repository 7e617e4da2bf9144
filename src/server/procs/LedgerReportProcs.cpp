/*
 * Rebuilds a session's ledger report rows for one item, and lists the active purchase types. The
 * ledger takes one row per location that stocks the item, with balances from the stock card and
 * movements summed over the period, and stores it under the session key for later reading.
 */
#include "server/procs/LedgerReportProcs.h"

#include "server/procs/StockReportProcs.h"
#include "server/procs/StockService.h"

// The period includes start and excludes end: 1 March to 1 April covers all of March. A location
// of '%' selects every location; an item without a tbInvent row at the location yields no row.
void sp_Inv_ItemLedgerReport(db::Connection& c, const QString& sessionKey, const QString& itemId, const QString& locationId,
                             const QDate& start, const QDate& end)
{
    // The session's earlier rows go first, or a second run would add to them.
    server::clearReportRows(c, QStringLiteral("tbInvRptMasterInvList"), sessionKey);
    // The balance on the last card row before a moment; the sequence number decides between rows
    // of the same time.
    const QString balanceBefore = QStringLiteral(
        "(SELECT S.Balance FROM tbInvStockCard S WHERE S.LocationID = A.LocationID AND S.ItemID = A.ItemID "
        "AND S.TransDate < %1 ORDER BY S.TransDate DESC, S.SequenceNumber DESC LIMIT 1)");
    // An item with cards but none before the date had a balance of 0 then. Only an item with no
    // cards at all falls back to the current OnHand, which then serves as both beginning and
    // ending balance.
    const QString balanceAt = QStringLiteral("CASE WHEN Z.HasCard = 1 THEN COALESCE(Z.%1, 0) ELSE COALESCE(A.OnHand, 0) END");
    const QString ending = balanceAt.arg(QStringLiteral("EndBalance"));
    // Z works out both balances once per location, since the ending one is used twice: 12.5 at an
    // average cost of 3.2 gives a total of 40.
    const QString sql = QStringLiteral(
        "WITH Z AS MATERIALIZED (SELECT A.LocationID, "
        "CASE WHEN EXISTS (SELECT 1 FROM tbInvStockCard S WHERE S.LocationID = A.LocationID AND S.ItemID = A.ItemID) "
        "THEN 1 ELSE 0 END AS HasCard, %1 AS StartBalance, %2 AS EndBalance "
        "FROM tbInvent A WHERE A.ItemID = :item AND (:location = '%' OR A.LocationID = :location)) "
        "INSERT INTO tbInvRptMasterInvList (SessionKey, LocationID, Location, ItemID, ItemName, ItemDesc, ClassificationName, "
        "UnitOfMeasure, Packing, BeginningBalance, QuantityIn, QuantityOut, OnHand, AverageCost, ListCost, TotalCost, ExpiryDate) "
        "SELECT CAST(:session AS VARCHAR(40)), A.LocationID, COALESCE(L.Location, A.LocationID), A.ItemID, COALESCE(B.ItemName, ''), "
        "COALESCE(B.ItemDesc, ''), COALESCE(D.ItemClassificationName, ''), U.UnitOfMeasure, B.Packing, %3, COALESCE(M.QtyIn, 0), "
        "COALESCE(M.QtyOut, 0), %4, COALESCE(A.AverageCost, B.AverageCost, 0), B.ListCost, "
        "ROUND(CAST(%4 * COALESCE(A.AverageCost, B.AverageCost, 0) AS NUMERIC), 4), "
        "CASE WHEN A.ExpiryDate < '1900-01-02' THEN NULL ELSE A.ExpiryDate END "
        "FROM tbInvent A "
        "INNER JOIN Z ON Z.LocationID = A.LocationID "
        "LEFT JOIN tbInvMaster B ON B.ItemID = A.ItemID "
        "LEFT JOIN tbInvLocation L ON L.LocationID = A.LocationID "
        "LEFT JOIN tbInvClassification D ON D.ItemClassificationID = B.ItemClassificationID "
        "LEFT JOIN tbInvUnitOfMeasure U ON U.UnitOfMeasureID = B.UnitOfMeasureID "
        "LEFT JOIN (SELECT LocationID, "
        "  SUM(CASE WHEN SummaryCode IN (%5) THEN Quantity ELSE 0 END) AS QtyIn, "
        "  SUM(CASE WHEN SummaryCode IN (%6) THEN Quantity ELSE 0 END) AS QtyOut "
        "  FROM tbInvStockCard WHERE ItemID = :item AND TransDate >= :start AND TransDate < :end "
        "  GROUP BY LocationID) M ON M.LocationID = A.LocationID "
        "WHERE A.ItemID = :item AND (:location = '%' OR A.LocationID = :location)")
                            .arg(balanceBefore.arg(QStringLiteral(":start")), balanceBefore.arg(QStringLiteral(":end")),
                                 balanceAt.arg(QStringLiteral("StartBalance")), ending, stock::codesSql(stock::Effect::In),
                                 stock::codesSql(stock::Effect::Out));
    c.exec(sql, {{QStringLiteral("session"), sessionKey},
                 {QStringLiteral("item"), itemId},
                 {QStringLiteral("location"), locationId},
                 {QStringLiteral("start"), start},
                 {QStringLiteral("end"), end}});
}

db::Rows sp_Inv_ActivePurchaseTypes(db::Connection& c)
{
    return c.rows(QStringLiteral("SELECT COALESCE(PU_Name, '') AS PU_Name, PU_ID FROM tbinvPUType WHERE Active = 1 ORDER BY PU_ID"));
}
