#pragma once
// The date-range window's movement fill written as plain SQL, for the bare side of its cases: per
// stock row the card rows from the start on (codes written out), the card's balances before the
// start and before the end (on hand for a row without a card) and the averages in force then,
// what was received and issued (less the patients' returns) and what they moved (the cost of
// sales; the rows before the first of the period that carries an average at the start's), both
// ends' values, ranked per location by quantity out. Values by position: session key, start, end,
// start, end ×9, start, then the location twice when one.
#include "BareStockValues.h"

#include <QString>

namespace bench {

inline QString bareMovementFill(bool sqlite, bool oneLocation)
{
    const QString before = QStringLiteral(
        "COALESCE((SELECT B.Balance FROM tbInvStockCard B WHERE B.LocationID = A.LocationID AND B.ItemID = A.ItemID AND B.TransDate < ? "
        "ORDER BY B.TransDate DESC, B.SequenceNumber DESC LIMIT 1), CASE WHEN COUNT(S.ItemID) = 0 THEN MAX(COALESCE(A.OnHand, 0)) ELSE 0 END)");
    const QString average = bareAverageBefore(QStringLiteral("A.LocationID"), QStringLiteral("A.ItemID"), QStringLiteral("?"));
    const QString seed = QStringLiteral("COALESCE(G.OpeningAverage, G.StockAverage, G.MasterAverage, 0)");
    return QStringLiteral(
               "INSERT INTO tbInvRptRangeDate (SessionKey, LocationID, Location, ItemID, ItemName, ItemDesc, ClassificationName, AverageCost, "
               "Opening, QtyIn, QtyOut, Closing, CostOut, RankOut, OpeningValue, ValueIn, ClosingValue) "
               "SELECT CAST(? AS VARCHAR(40)), G.LocationID, G.Location, G.ItemID, G.ItemName, G.ItemDesc, G.ClassificationName, "
               "COALESCE(G.ClosingAverage, G.StockAverage, G.MasterAverage, 0), G.Opening, G.QtyIn, G.QtyOut, G.Closing, "
               "ROUND(CAST(COALESCE(G.CostOut, 0) + G.UnvaluedOut * %4 AS NUMERIC), 4), "
               "ROW_NUMBER() OVER (PARTITION BY G.LocationID ORDER BY G.QtyOut DESC, G.ItemID), "
               "ROUND(CAST(G.Opening * COALESCE(G.OpeningAverage, G.StockAverage, G.MasterAverage, 0) AS NUMERIC), 4), "
               "ROUND(CAST(COALESCE(G.ValueIn, 0) + G.UnvaluedIn * %4 AS NUMERIC), 4), "
               "ROUND(CAST(G.Closing * COALESCE(G.ClosingAverage, G.StockAverage, G.MasterAverage, 0) AS NUMERIC), 4) FROM ("
               "SELECT A.LocationID, COALESCE(MAX(L.Location), A.LocationID) AS Location, A.ItemID, COALESCE(MAX(M.ItemName), '') AS ItemName, "
               "COALESCE(MAX(M.ItemDesc), '') AS ItemDesc, COALESCE(MAX(C.ItemClassificationName), '') AS ClassificationName, "
               "MAX(A.AverageCost) AS StockAverage, MAX(M.AverageCost) AS MasterAverage, %3 AS OpeningAverage, %3 AS ClosingAverage, "
               "MAX(COALESCE(A.ItemStatus, 0)) AS ItemStatus, %2 AS Opening, %2 AS Closing, "
               "COALESCE(SUM(CASE WHEN S.TransDate < ? AND S.SummaryCode IN ('PU', 'RT') THEN S.Quantity ELSE 0 END), 0) AS QtyIn, "
               "COALESCE(SUM(CASE WHEN S.TransDate < ? AND S.SummaryCode IN ('WD', 'PH', 'CS') THEN S.Quantity "
               "WHEN S.TransDate < ? AND S.SummaryCode IN ('PC', 'CC') THEN -S.Quantity ELSE 0 END), 0) AS QtyOut, "
               "SUM(CASE WHEN S.TransDate < ? AND S.SummaryCode IN ('PU', 'RT') THEN S.Value END) AS ValueIn, "
               "SUM(CASE WHEN S.TransDate < ? AND S.SummaryCode IN ('PU', 'RT') AND S.Value IS NULL THEN S.Quantity ELSE 0 END) AS UnvaluedIn, "
               "SUM(CASE WHEN S.TransDate < ? AND S.SummaryCode IN ('WD', 'PH', 'CS') THEN S.Value "
               "WHEN S.TransDate < ? AND S.SummaryCode IN ('PC', 'CC') THEN -S.Value END) AS CostOut, "
               "SUM(CASE WHEN S.Value IS NOT NULL OR S.TransDate >= ? THEN 0 WHEN S.SummaryCode IN ('WD', 'PH', 'CS') THEN S.Quantity "
               "WHEN S.SummaryCode IN ('PC', 'CC') THEN -S.Quantity ELSE 0 END) AS UnvaluedOut "
               "FROM tbInvent A INNER JOIN tbInvMaster M ON M.ItemID = A.ItemID "
               "LEFT JOIN tbInvClassification C ON C.ItemClassificationID = M.ItemClassificationID "
               "LEFT JOIN tbInvLocation L ON L.LocationID = A.LocationID "
               "LEFT JOIN %5 S ON S.LocationID = A.LocationID AND S.ItemID = A.ItemID %1"
               "GROUP BY A.LocationID, A.ItemID) G WHERE G.ItemStatus = 0 OR G.QtyIn <> 0 OR G.QtyOut <> 0 OR G.Closing <> 0")
        .arg(oneLocation ? QStringLiteral("WHERE A.LocationID = ? ") : QString(), before, average, seed,
             bareValuedRows(sqlite, oneLocation ? QStringLiteral("V.TransDate >= ? AND V.LocationID = ?") : QStringLiteral("V.TransDate >= ?")));
}

} // namespace bench
