#include "BareMasterList.h"

namespace bench {

namespace {

// Per item of the location with card rows (C): balance before :start and before :end, the period's
// quantities in and out, and whether it moved in the period.
QString cardFigures(bool sqlite)
{
    const QString moved = QStringLiteral(
        "SUM(CASE WHEN T.TransDate >= :start AND T.TransDate < :end AND T.SummaryCode IN ('PU', 'RT', 'PC', 'CC', 'WR') "
        "THEN T.Quantity ELSE 0 END) AS QtyIn, "
        "SUM(CASE WHEN T.TransDate >= :start AND T.TransDate < :end AND T.SummaryCode IN ('WD', 'RS', 'PH', 'CS') "
        "THEN T.Quantity ELSE 0 END) AS QtyOut, "
        "MAX(CASE WHEN T.TransDate >= :start AND T.TransDate < :end THEN 1 ELSE 0 END) AS Moved");
    if (sqlite) {
        // Per stock row, index seeks only: the last card row before each date, and the period's
        // rows of the item as one range of the card's (location, item, date) index.
        const QString last = QStringLiteral(
            "(SELECT T.Balance FROM tbInvStockCard T WHERE T.LocationID = I.LocationID AND T.ItemID = I.ItemID AND T.TransDate < %1 "
            "ORDER BY T.TransDate DESC, T.SequenceNumber DESC LIMIT 1)");
        return QStringLiteral(
                   "SELECT I.ItemID, %1 AS StartBalance, %2 AS EndBalance, "
                   "SUM(CASE WHEN T.SummaryCode IN ('PU', 'RT', 'PC', 'CC', 'WR') THEN T.Quantity ELSE 0 END) AS QtyIn, "
                   "SUM(CASE WHEN T.SummaryCode IN ('WD', 'RS', 'PH', 'CS') THEN T.Quantity ELSE 0 END) AS QtyOut, "
                   "MAX(CASE WHEN T.ItemID IS NULL THEN 0 ELSE 1 END) AS Moved "
                   "FROM tbInvent I LEFT JOIN tbInvStockCard T ON T.LocationID = I.LocationID AND T.ItemID = I.ItemID "
                   "AND T.TransDate >= :start AND T.TransDate < :end "
                   "WHERE I.LocationID = :location AND EXISTS (SELECT 1 FROM tbInvStockCard X WHERE X.LocationID = I.LocationID "
                   "AND X.ItemID = I.ItemID) GROUP BY I.LocationID, I.ItemID")
            .arg(last.arg(QStringLiteral(":start")), last.arg(QStringLiteral(":end")));
    }
    return QStringLiteral(
               "SELECT T.ItemID, MAX(CASE WHEN T.Part = 0 AND T.Newest = 1 THEN T.Balance END) AS StartBalance, "
               "COALESCE(MAX(CASE WHEN T.Part = 1 AND T.Newest = 1 THEN T.Balance END), "
               "MAX(CASE WHEN T.Part = 0 AND T.Newest = 1 THEN T.Balance END)) AS EndBalance, %1 "
               "FROM (SELECT T.*, ROW_NUMBER() OVER (PARTITION BY T.ItemID, T.Part ORDER BY T.TransDate DESC, T.SequenceNumber DESC) AS Newest "
               "FROM (SELECT ItemID, TransDate, SequenceNumber, Balance, SummaryCode, Quantity, "
               "CASE WHEN TransDate < :start THEN 0 WHEN TransDate < :end THEN 1 ELSE 2 END AS Part "
               "FROM tbInvStockCard WHERE LocationID = :location) T) T GROUP BY T.ItemID")
        .arg(moved);
}

} // namespace

QString bareMasterList(bool sqlite, const QString& classification, const QString& classificationJoin)
{
    const bool own = classification.isEmpty();
    const QString atEnd = QStringLiteral("CASE WHEN C.ItemID IS NULL THEN COALESCE(A.OnHand, 0) ELSE COALESCE(C.EndBalance, 0) END");
    return QStringLiteral(
               "%1INSERT INTO tbInvRptMasterInvList (SessionKey, LocationID, Location, ItemID, ItemName, ItemDesc, ClassificationName, "
               "UnitOfMeasure, Packing, BeginningBalance, QuantityIn, QuantityOut, Adjustment, OnHand, AverageCost, ListCost, TotalCost, "
               "ExpiryDate) "
               "SELECT CAST(:session AS VARCHAR(40)), A.LocationID, L.Location, A.ItemID, COALESCE(B.ItemName, ''), COALESCE(B.ItemDesc, ''), "
               "%2, U.UnitOfMeasure, B.Packing, "
               "CASE WHEN C.ItemID IS NULL THEN COALESCE(A.OnHand, 0) ELSE COALESCE(C.StartBalance, 0) END, "
               "COALESCE(C.QtyIn, 0), COALESCE(C.QtyOut, 0), COALESCE(J.Adjusted, 0), %3, COALESCE(A.AverageCost, B.AverageCost, 0), B.ListCost, "
               "ROUND(CAST(%3 * COALESCE(A.AverageCost, B.AverageCost, 0) AS NUMERIC), 4), "
               "CASE WHEN A.ExpiryDate < '1900-01-02' THEN NULL ELSE A.ExpiryDate END "
               "FROM tbInvent A LEFT JOIN %4 ON C.ItemID = A.ItemID "
               "LEFT JOIN tbInvMaster B ON B.ItemID = A.ItemID "
               "LEFT JOIN tbInvLocation L ON L.LocationID = A.LocationID "
               "%5"
               "LEFT JOIN tbInvUnitOfMeasure U ON U.UnitOfMeasureID = B.UnitOfMeasureID "
               // What the period's counts and credit memos changed: each one's balance less the row's before it.
               "LEFT JOIN (SELECT K.ItemID, SUM(COALESCE(K.Balance, 0) - COALESCE((SELECT P.Balance FROM tbInvStockCard P "
               "WHERE P.LocationID = K.LocationID AND P.ItemID = K.ItemID AND (P.TransDate < K.TransDate OR (P.TransDate = K.TransDate "
               "AND P.SequenceNumber < K.SequenceNumber)) ORDER BY P.TransDate DESC, P.SequenceNumber DESC LIMIT 1), 0)) AS Adjusted "
               "FROM tbInvStockCard K WHERE K.LocationID = :location AND K.TransDate >= :start AND K.TransDate < :end "
               "AND K.SummaryCode IN ('AD', 'CM') GROUP BY K.ItemID) J ON J.ItemID = A.ItemID "
               "WHERE A.LocationID = :location AND ((A.ItemStatus = 0 OR A.ItemStatus IS NULL) OR C.Moved = 1 OR %3 <> 0)")
        .arg(sqlite ? QStringLiteral("WITH C AS MATERIALIZED (%1) ").arg(cardFigures(true)) : QString(),
             own ? QStringLiteral("COALESCE(D.ItemClassificationName, '')") : classification, atEnd,
             sqlite ? QStringLiteral("C") : QStringLiteral("(%1) C").arg(cardFigures(false)),
             own ? QStringLiteral("LEFT JOIN tbInvClassification D ON D.ItemClassificationID = B.ItemClassificationID ") : classificationJoin);
}

} // namespace bench
