#include "BareMasterList.h"

namespace bench {

QString bareMasterList(const QString& classification, const QString& classificationJoin)
{
    const bool own = classification.isEmpty();
    const QString before = QStringLiteral(
        "(SELECT S.Balance FROM tbInvStockCard S WHERE S.LocationID = A.LocationID AND S.ItemID = A.ItemID "
        "AND S.TransDate < %1 ORDER BY S.TransDate DESC, S.SequenceNumber DESC LIMIT 1)");
    return QStringLiteral(
               "WITH Z AS MATERIALIZED (SELECT A.ItemID, "
               "CASE WHEN EXISTS (SELECT 1 FROM tbInvStockCard S WHERE S.LocationID = A.LocationID AND S.ItemID = A.ItemID) THEN 1 ELSE 0 END AS HasCard, "
               "%1 AS StartBalance, %2 AS EndBalance FROM tbInvent A WHERE A.LocationID = :location) "
               "INSERT INTO tbInvRptMasterInvList (SessionKey, LocationID, Location, ItemID, ItemName, ItemDesc, ClassificationName, "
               "UnitOfMeasure, Packing, BeginningBalance, QuantityIn, QuantityOut, OnHand, AverageCost, ListCost, TotalCost, ExpiryDate) "
               "SELECT CAST(:session AS VARCHAR(40)), A.LocationID, L.Location, A.ItemID, COALESCE(B.ItemName, ''), COALESCE(B.ItemDesc, ''), "
               "%3, U.UnitOfMeasure, B.Packing, "
               "CASE WHEN Z.HasCard = 1 THEN COALESCE(Z.StartBalance, 0) ELSE COALESCE(A.OnHand, 0) END, "
               "COALESCE(M.QtyIn, 0), COALESCE(M.QtyOut, 0), "
               "CASE WHEN Z.HasCard = 1 THEN COALESCE(Z.EndBalance, 0) ELSE COALESCE(A.OnHand, 0) END, "
               "COALESCE(A.AverageCost, B.AverageCost, 0), B.ListCost, "
               "ROUND(CAST((CASE WHEN Z.HasCard = 1 THEN COALESCE(Z.EndBalance, 0) ELSE COALESCE(A.OnHand, 0) END) "
               "* COALESCE(A.AverageCost, B.AverageCost, 0) AS NUMERIC), 4), "
               "CASE WHEN A.ExpiryDate < '1900-01-02' THEN NULL ELSE A.ExpiryDate END "
               "FROM tbInvent A INNER JOIN Z ON Z.ItemID = A.ItemID "
               "LEFT JOIN tbInvMaster B ON B.ItemID = A.ItemID "
               "LEFT JOIN tbInvLocation L ON L.LocationID = A.LocationID "
               "%4"
               "LEFT JOIN tbInvUnitOfMeasure U ON U.UnitOfMeasureID = B.UnitOfMeasureID "
               "LEFT JOIN (SELECT ItemID, "
               "  SUM(CASE WHEN SummaryCode IN ('PU', 'RT', 'PC', 'CC', 'WR') THEN Quantity ELSE 0 END) AS QtyIn, "
               "  SUM(CASE WHEN SummaryCode IN ('WD', 'RS', 'PH', 'CS') THEN Quantity ELSE 0 END) AS QtyOut "
               "  FROM tbInvStockCard WHERE LocationID = :location AND TransDate >= :start AND TransDate < :end "
               "  GROUP BY ItemID) M ON M.ItemID = A.ItemID "
               "WHERE A.LocationID = :location AND ((A.ItemStatus = 0 OR A.ItemStatus IS NULL) OR M.ItemID IS NOT NULL)")
        .arg(before.arg(QStringLiteral(":start")), before.arg(QStringLiteral(":end")),
             own ? QStringLiteral("COALESCE(D.ItemClassificationName, '')") : classification,
             own ? QStringLiteral("LEFT JOIN tbInvClassification D ON D.ItemClassificationID = B.ItemClassificationID ") : classificationJoin);
}

} // namespace bench
