#pragma once
// The date-range window's movement fill written as plain SQL, for the bare side of its cases: per
// stock row the card rows from the start on (codes written out), the card's balances before the
// start and before the end (on hand for a row without a card), what was received and issued (less
// the patients' returns) and the cost of sales, ranked per location by quantity out. Values by
// position: session key, start, end ×6, start, then the location when one.
#include <QString>

namespace bench {

inline QString bareMovementFill(bool oneLocation)
{
    const QString before = QStringLiteral(
        "COALESCE((SELECT B.Balance FROM tbInvStockCard B WHERE B.LocationID = A.LocationID AND B.ItemID = A.ItemID AND B.TransDate < ? "
        "ORDER BY B.TransDate DESC, B.SequenceNumber DESC LIMIT 1), CASE WHEN COUNT(S.ItemID) = 0 THEN MAX(COALESCE(A.OnHand, 0)) ELSE 0 END)");
    return QStringLiteral(
               "INSERT INTO tbInvRptRangeDate (SessionKey, LocationID, Location, ItemID, ItemName, ItemDesc, ClassificationName, AverageCost, "
               "Opening, QtyIn, QtyOut, Closing, CostOut, RankOut) "
               "SELECT CAST(? AS VARCHAR(40)), G.LocationID, G.Location, G.ItemID, G.ItemName, G.ItemDesc, G.ClassificationName, G.AverageCost, "
               "G.Opening, G.QtyIn, G.QtyOut, G.Closing, G.CostOut, "
               "ROW_NUMBER() OVER (PARTITION BY G.LocationID ORDER BY G.QtyOut DESC, G.ItemID) FROM ("
               "SELECT A.LocationID, COALESCE(MAX(L.Location), A.LocationID) AS Location, A.ItemID, COALESCE(MAX(M.ItemName), '') AS ItemName, "
               "COALESCE(MAX(M.ItemDesc), '') AS ItemDesc, COALESCE(MAX(C.ItemClassificationName), '') AS ClassificationName, "
               "COALESCE(MAX(A.AverageCost), MAX(M.AverageCost), 0) AS AverageCost, "
               "MAX(COALESCE(A.ItemStatus, 0)) AS ItemStatus, %2 AS Opening, %2 AS Closing, "
               "COALESCE(SUM(CASE WHEN S.TransDate < ? AND S.SummaryCode IN ('PU', 'RT') THEN S.Quantity ELSE 0 END), 0) AS QtyIn, "
               "COALESCE(SUM(CASE WHEN S.TransDate < ? AND S.SummaryCode IN ('WD', 'PH', 'CS') THEN S.Quantity "
               "WHEN S.TransDate < ? AND S.SummaryCode IN ('PC', 'CC') THEN -S.Quantity ELSE 0 END), 0) AS QtyOut, "
               "COALESCE(SUM(CASE WHEN S.TransDate < ? AND S.SummaryCode IN ('WD', 'PH', 'CS') "
               "THEN S.Quantity * COALESCE(NULLIF(S.AverageCost, 0), A.AverageCost, M.AverageCost, 0) "
               "WHEN S.TransDate < ? AND S.SummaryCode IN ('PC', 'CC') "
               "THEN -S.Quantity * COALESCE(NULLIF(S.AverageCost, 0), A.AverageCost, M.AverageCost, 0) ELSE 0 END), 0) AS CostOut "
               "FROM tbInvent A INNER JOIN tbInvMaster M ON M.ItemID = A.ItemID "
               "LEFT JOIN tbInvClassification C ON C.ItemClassificationID = M.ItemClassificationID "
               "LEFT JOIN tbInvLocation L ON L.LocationID = A.LocationID "
               "LEFT JOIN tbInvStockCard S ON S.LocationID = A.LocationID AND S.ItemID = A.ItemID AND S.TransDate >= ? %1"
               "GROUP BY A.LocationID, A.ItemID) G WHERE G.ItemStatus = 0 OR G.QtyIn <> 0 OR G.QtyOut <> 0 OR G.Closing <> 0")
        .arg(oneLocation ? QStringLiteral("WHERE A.LocationID = ? ") : QString(), before);
}

} // namespace bench
