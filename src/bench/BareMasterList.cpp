/*
 * Builds the text of one INSERT ... SELECT that fills tbInvRptMasterInvList for a location and a
 * period; nothing is run here. The outer statement goes over the stock rows of tbInvent and takes
 * its per-item figures, under the alias C, from a query that has one form for SQLite and one for
 * the other engine. Both forms give the same column names, so the outer statement differs only in
 * where C comes from: a materialized WITH in front, or a subquery inside the join. The period
 * takes in :start and leaves out :end.
 */
#include "BareMasterList.h"

#include "BareStockValues.h"

namespace bench {

namespace {

// Per item of the location with card rows (C): balance and average in force before :start and
// before :end, the period's quantities in and out and what they moved, and whether it moved in the
// period.
QString cardFigures(bool sqlite)
{
    // %1 is a condition put in front of each test: empty where the joined rows are already the
    // period's alone, "T.Part = 1 AND" where rows outside the period are present too. Rows without
    // a value are left out of ValueIn and ValueOut, and their quantities go to UnvaluedIn and
    // UnvaluedOut, so the outer statement can price them itself. Codes in neither list, such as AD
    // and CM, count neither in nor out.
    const QString sums = QStringLiteral(
        "SUM(CASE WHEN %1 T.SummaryCode IN ('PU', 'RT', 'PC', 'CC', 'WR') THEN T.Quantity ELSE 0 END) AS QtyIn, "
        "SUM(CASE WHEN %1 T.SummaryCode IN ('WD', 'RS', 'PH', 'CS') THEN T.Quantity ELSE 0 END) AS QtyOut, "
        "SUM(CASE WHEN %1 T.SummaryCode IN ('PU', 'RT', 'PC', 'CC', 'WR') THEN T.Value END) AS ValueIn, "
        "SUM(CASE WHEN %1 T.SummaryCode IN ('WD', 'RS', 'PH', 'CS') THEN T.Value END) AS ValueOut, "
        "SUM(CASE WHEN %1 T.SummaryCode IN ('PU', 'RT', 'PC', 'CC', 'WR') AND T.Value IS NULL THEN T.Quantity ELSE 0 END) AS UnvaluedIn, "
        "SUM(CASE WHEN %1 T.SummaryCode IN ('WD', 'RS', 'PH', 'CS') AND T.Value IS NULL THEN T.Quantity ELSE 0 END) AS UnvaluedOut");
    // Both branches must keep the same column names, as the outer statement reads C without
    // knowing the engine. The second form carries averages by a running count of the rows that
    // have one: costs 5, null, null, 6 get Grp 1, 1, 1, 2, and the single cost of a group is its
    // MAX. Rows before an item's first average stay null.
    if (sqlite) {
        // Per stock row, index seeks only: the last card row before each date and the last one
        // carrying an average; the period's rows of the item as one range of the card's (location,
        // item, date) index, their averages carried along them.
        const QString last = QStringLiteral(
            "(SELECT T.Balance FROM tbInvStockCard T WHERE T.LocationID = I.LocationID AND T.ItemID = I.ItemID AND T.TransDate < %1 "
            "ORDER BY T.TransDate DESC, T.SequenceNumber DESC LIMIT 1)");
        // The LEFT JOIN keeps an item that has card rows but none in the period, with Moved 0. The
        // EXISTS drops an item with no card rows at all, which is how the outer statement tells
        // the two apart. All six texts go in by one arg call, so nothing inside them is taken for
        // a placeholder.
        return QStringLiteral(
                   "SELECT I.ItemID, %1 AS StartBalance, %2 AS EndBalance, %3 AS StartAverage, %4 AS EndAverage, %5, "
                   "MAX(CASE WHEN T.ItemID IS NULL THEN 0 ELSE 1 END) AS Moved "
                   "FROM tbInvent I LEFT JOIN %6 T ON T.LocationID = I.LocationID AND T.ItemID = I.ItemID "
                   "WHERE I.LocationID = :location AND EXISTS (SELECT 1 FROM tbInvStockCard X WHERE X.LocationID = I.LocationID "
                   "AND X.ItemID = I.ItemID) GROUP BY I.LocationID, I.ItemID")
            .arg(last.arg(QStringLiteral(":start")), last.arg(QStringLiteral(":end")),
                 bareAverageBefore(QStringLiteral("I.LocationID"), QStringLiteral("I.ItemID"), QStringLiteral(":start")),
                 bareAverageBefore(QStringLiteral("I.LocationID"), QStringLiteral("I.ItemID"), QStringLiteral(":end")), sums.arg(QString()),
                 bareValuedRows(true, QStringLiteral("V.LocationID = :location AND V.TransDate >= :start AND V.TransDate < :end")));
    }
    // The location's card rows once: ranked per item and part of the period (the newest row of a
    // part gives the balance and the average in force after it), their averages carried along them.
    return QStringLiteral(
               "SELECT T.ItemID, MAX(CASE WHEN T.Part = 0 AND T.Newest = 1 THEN T.Balance END) AS StartBalance, "
               "COALESCE(MAX(CASE WHEN T.Part = 1 AND T.Newest = 1 THEN T.Balance END), "
               "MAX(CASE WHEN T.Part = 0 AND T.Newest = 1 THEN T.Balance END)) AS EndBalance, "
               "MAX(CASE WHEN T.Part = 0 AND T.Newest = 1 THEN T.Carried END) AS StartAverage, "
               "COALESCE(MAX(CASE WHEN T.Part = 1 AND T.Newest = 1 THEN T.Carried END), "
               "MAX(CASE WHEN T.Part = 0 AND T.Newest = 1 THEN T.Carried END)) AS EndAverage, %1, "
               "MAX(CASE WHEN T.Part = 1 THEN 1 ELSE 0 END) AS Moved "
               "FROM (SELECT T.*, CASE WHEN T.Amount IS NOT NULL AND T.SummaryCode NOT IN ('PH', 'CS', 'PC', 'CC') THEN T.Amount "
               "ELSE CAST(T.Quantity AS NUMERIC) * T.Carried END AS Value "
               "FROM (SELECT T.*, COALESCE(T.AverageCost, MAX(T.AverageCost) OVER (PARTITION BY T.ItemID, T.Grp)) AS Carried "
               "FROM (SELECT T.*, ROW_NUMBER() OVER (PARTITION BY T.ItemID, T.Part ORDER BY T.TransDate DESC, T.SequenceNumber DESC) AS Newest, "
               "COUNT(T.AverageCost) OVER (PARTITION BY T.ItemID ORDER BY T.TransDate, T.SequenceNumber ROWS UNBOUNDED PRECEDING) AS Grp "
               "FROM (SELECT ItemID, TransDate, SequenceNumber, Balance, SummaryCode, Quantity, Amount, AverageCost, "
               "CASE WHEN TransDate < :start THEN 0 WHEN TransDate < :end THEN 1 ELSE 2 END AS Part "
               "FROM tbInvStockCard WHERE LocationID = :location) T) T) T) T GROUP BY T.ItemID")
        .arg(sums.arg(QStringLiteral("T.Part = 1 AND")));
}

} // namespace

QString bareMasterList(bool sqlite, const QString& classification, const QString& classificationJoin)
{
    // With no expression given, the join argument is ignored as well, and the item's own
    // classification is joined as D.
    const bool own = classification.isEmpty();
    // A missing C row means the item has no stock-card row, so the stock row's own quantity stands
    // in. A C row with a null balance means the card starts only after the date, and then the
    // balance is 0: an item first received after :end shows 0 here, whatever its OnHand is now.
    const QString atEnd = QStringLiteral("CASE WHEN C.ItemID IS NULL THEN COALESCE(A.OnHand, 0) ELSE COALESCE(C.EndBalance, 0) END");
    const QString atStart = QStringLiteral("CASE WHEN C.ItemID IS NULL THEN COALESCE(A.OnHand, 0) ELSE COALESCE(C.StartBalance, 0) END");
    // %3 is the balance at the end and %6 the one at the start. Averages fall back from the card
    // to the stock row, then the master row, then 0. Unvalued quantities are priced at the start
    // average: 120 of valued receipts and 3 unvalued units at 10 give a ValueIn of 150. A row is
    // listed when its status is 0 or null, when it moved in the period, or when its end balance is
    // not 0.
    return QStringLiteral(
               "%1INSERT INTO tbInvRptMasterInvList (SessionKey, LocationID, Location, ItemID, ItemName, ItemDesc, ClassificationName, "
               "UnitOfMeasure, Packing, BeginningBalance, QuantityIn, QuantityOut, Adjustment, OnHand, AverageCost, ListCost, TotalCost, "
               "ExpiryDate, BeginningValue, ValueIn, ValueOut) "
               "SELECT CAST(:session AS VARCHAR(40)), A.LocationID, L.Location, A.ItemID, COALESCE(B.ItemName, ''), COALESCE(B.ItemDesc, ''), "
               "%2, U.UnitOfMeasure, B.Packing, %6, "
               "COALESCE(C.QtyIn, 0), COALESCE(C.QtyOut, 0), COALESCE(J.Adjusted, 0), %3, COALESCE(C.EndAverage, A.AverageCost, B.AverageCost, 0), "
               "B.ListCost, ROUND(CAST(%3 * COALESCE(C.EndAverage, A.AverageCost, B.AverageCost, 0) AS NUMERIC), 4), "
               "CASE WHEN A.ExpiryDate < '1900-01-02' THEN NULL ELSE A.ExpiryDate END, "
               "ROUND(CAST(%6 * COALESCE(C.StartAverage, A.AverageCost, B.AverageCost, 0) AS NUMERIC), 4), "
               "ROUND(CAST(COALESCE(C.ValueIn, 0) + COALESCE(C.UnvaluedIn, 0) * COALESCE(C.StartAverage, A.AverageCost, B.AverageCost, 0) "
               "AS NUMERIC), 4), "
               "ROUND(CAST(COALESCE(C.ValueOut, 0) + COALESCE(C.UnvaluedOut, 0) * COALESCE(C.StartAverage, A.AverageCost, B.AverageCost, 0) "
               "AS NUMERIC), 4) "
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
             own ? QStringLiteral("LEFT JOIN tbInvClassification D ON D.ItemClassificationID = B.ItemClassificationID ") : classificationJoin,
             atStart);
}

} // namespace bench
