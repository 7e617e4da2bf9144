#pragma once
// What the stock reports' fills value, written by hand for the bare side of their cases: the
// average in force before a date (the last card row before it that carries one), and the card rows
// of a run with what each moved (its Amount, or for charges, cash sales, their returns and rows
// without an Amount its quantity at the average in force at it: its own or the last earlier row's
// of the run, NULL before the first that carries one, where the caller takes the one in force
// before the run).
#include <QString>

namespace bench {

inline QString bareAverageBefore(const QString& location, const QString& item, const QString& date)
{
    return QStringLiteral("(SELECT P.AverageCost FROM tbInvStockCard P WHERE P.LocationID = %1 AND P.ItemID = %2 AND P.TransDate < %3 "
                          "AND P.AverageCost IS NOT NULL ORDER BY P.TransDate DESC, P.SequenceNumber DESC LIMIT 1)")
        .arg(location, item, date);
}

// The card rows meeting `where` (alias V of tbInvStockCard) with LocationID, ItemID, TransDate,
// SequenceNumber, SummaryCode, RefNum, Quantity and Value. SQLite looks the average up for a row
// without one (over the whole card: NULL only without any earlier), PostgreSQL carries it along.
inline QString bareValuedRows(bool sqlite, const QString& where)
{
    if (sqlite)
        return QStringLiteral(
                   "(SELECT V.LocationID, V.ItemID, V.TransDate, V.SequenceNumber, V.SummaryCode, V.RefNum, V.Quantity, "
                   "CASE WHEN V.Amount IS NOT NULL AND V.SummaryCode NOT IN ('PH', 'CS', 'PC', 'CC') THEN V.Amount "
                   "ELSE CAST(V.Quantity AS NUMERIC) * COALESCE(V.AverageCost, (SELECT P.AverageCost FROM tbInvStockCard P "
                   "WHERE P.LocationID = V.LocationID AND P.ItemID = V.ItemID AND P.AverageCost IS NOT NULL AND (P.TransDate < V.TransDate "
                   "OR (P.TransDate = V.TransDate AND P.SequenceNumber < V.SequenceNumber)) ORDER BY P.TransDate DESC, P.SequenceNumber DESC "
                   "LIMIT 1)) END AS Value FROM tbInvStockCard V WHERE %1)")
            .arg(where);
    return QStringLiteral(
               "(SELECT W.LocationID, W.ItemID, W.TransDate, W.SequenceNumber, W.SummaryCode, W.RefNum, W.Quantity, "
               "CASE WHEN W.Amount IS NOT NULL AND W.SummaryCode NOT IN ('PH', 'CS', 'PC', 'CC') THEN W.Amount "
               "ELSE CAST(W.Quantity AS NUMERIC) * COALESCE(W.AverageCost, MAX(W.AverageCost) OVER (PARTITION BY W.LocationID, W.ItemID, W.Grp)) "
               "END AS Value FROM (SELECT V.LocationID, V.ItemID, V.TransDate, V.SequenceNumber, V.SummaryCode, V.RefNum, V.Quantity, "
               "V.Amount, V.AverageCost, COUNT(V.AverageCost) OVER (PARTITION BY V.LocationID, V.ItemID ORDER BY V.TransDate, V.SequenceNumber "
               "ROWS UNBOUNDED PRECEDING) AS Grp FROM tbInvStockCard V WHERE %1) W)")
        .arg(where);
}

} // namespace bench
