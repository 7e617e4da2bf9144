#pragma once
// The date-range window's movement fill written as plain SQL, for the bare side of its cases: per
// stock row the card rows from the start on (codes written out), the stock at the start and at
// the end as on hand less the later rows, the period's in, out and cost out, ranked per location
// by quantity out. Values by position: session key, end ×5, start, then the location when one.
#include <QString>

namespace bench {

inline QString bareMovementFill(bool oneLocation)
{
    return QStringLiteral(
               "INSERT INTO tbInvRptRangeDate (SessionKey, LocationID, Location, ItemID, ItemName, ItemDesc, ClassificationName, AverageCost, "
               "Opening, QtyIn, QtyOut, Closing, CostOut, RankOut) "
               "SELECT CAST(? AS VARCHAR(40)), G.LocationID, G.Location, G.ItemID, G.ItemName, G.ItemDesc, G.ClassificationName, G.AverageCost, "
               "G.OnHand - G.AfterStart, G.QtyIn, G.QtyOut, G.OnHand - G.AfterEnd, G.CostOut, "
               "ROW_NUMBER() OVER (PARTITION BY G.LocationID ORDER BY G.QtyOut DESC, G.ItemID) FROM ("
               "SELECT A.LocationID, COALESCE(MAX(L.Location), A.LocationID) AS Location, A.ItemID, COALESCE(MAX(M.ItemName), '') AS ItemName, "
               "COALESCE(MAX(M.ItemDesc), '') AS ItemDesc, COALESCE(MAX(C.ItemClassificationName), '') AS ClassificationName, "
               "COALESCE(MAX(A.AverageCost), MAX(M.AverageCost), 0) AS AverageCost, MAX(COALESCE(A.OnHand, 0)) AS OnHand, "
               "MAX(COALESCE(A.ItemStatus, 0)) AS ItemStatus, "
               "COALESCE(SUM(CASE WHEN S.SummaryCode IN ('PU', 'RT', 'PC', 'CC', 'WR') THEN S.Quantity "
               "WHEN S.SummaryCode IN ('WD', 'RS', 'PH', 'CS') THEN -S.Quantity ELSE 0 END), 0) AS AfterStart, "
               "COALESCE(SUM(CASE WHEN S.TransDate >= ? AND S.SummaryCode IN ('PU', 'RT', 'PC', 'CC', 'WR') THEN S.Quantity "
               "WHEN S.TransDate >= ? AND S.SummaryCode IN ('WD', 'RS', 'PH', 'CS') THEN -S.Quantity ELSE 0 END), 0) AS AfterEnd, "
               "COALESCE(SUM(CASE WHEN S.TransDate < ? AND S.SummaryCode IN ('PU', 'RT', 'PC', 'CC', 'WR') THEN S.Quantity ELSE 0 END), 0) AS QtyIn, "
               "COALESCE(SUM(CASE WHEN S.TransDate < ? AND S.SummaryCode IN ('WD', 'RS', 'PH', 'CS') THEN S.Quantity ELSE 0 END), 0) AS QtyOut, "
               "COALESCE(SUM(CASE WHEN S.TransDate < ? AND S.SummaryCode IN ('WD', 'RS', 'PH', 'CS') "
               "THEN S.Quantity * COALESCE(NULLIF(S.AverageCost, 0), A.AverageCost, M.AverageCost, 0) ELSE 0 END), 0) AS CostOut "
               "FROM tbInvent A INNER JOIN tbInvMaster M ON M.ItemID = A.ItemID "
               "LEFT JOIN tbInvClassification C ON C.ItemClassificationID = M.ItemClassificationID "
               "LEFT JOIN tbInvLocation L ON L.LocationID = A.LocationID "
               "LEFT JOIN tbInvStockCard S ON S.LocationID = A.LocationID AND S.ItemID = A.ItemID AND S.TransDate >= ? %1"
               "GROUP BY A.LocationID, A.ItemID) G WHERE G.ItemStatus = 0 OR G.QtyIn <> 0 OR G.QtyOut <> 0")
        .arg(oneLocation ? QStringLiteral("WHERE A.LocationID = ? ") : QString());
}

} // namespace bench
