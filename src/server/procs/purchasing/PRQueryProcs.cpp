/*
 * Builds and runs one SELECT that sets a location's requisition lines beside what purchase orders
 * took of them. A grouped subquery sums the order lines per requisition record and item; the outer
 * query joins those sums back to the line, then reaches the order with the highest record number
 * for its number, date and supplier. An optional search condition is appended before the sort.
 * Nothing is written.
 */
#include "server/procs/purchasing/PRQueryProcs.h"

db::Rows sp_Inv_PRQuery(db::Connection& c, const QString& locationId, const QDate& start, const QDate& end, const QString& search)
{
    const db::Dialect& d = c.dialect();
    // The end is bound as the following day and compared with <, so times on the last day still
    // count: for 1 to 31 March, :next is 1 April and a requisition of 31 March 15:00 is listed.
    // The subquery and the outer WHERE share these names and must keep the same bounds.
    db::Params p{{QStringLiteral("l"), locationId.trimmed()},
                 {QStringLiteral("start"), start.toString(QStringLiteral("yyyy-MM-dd"))},
                 {QStringLiteral("next"), end.addDays(1).toString(QStringLiteral("yyyy-MM-dd"))}};
    // A line ordered for 10 with 4 received gives Outstanding 6 and Due 6. With nothing received
    // and a line status other than 'B', Outstanding is 10 but Due is 0. "Completed" tests
    // Outstanding, not Due, so such a line is not shown as done; the test on Ordered keeps lines
    // without an order blank.
    QString sql = QStringLiteral(
        "SELECT COALESCE(H.RIVNumber, '') AS \"RIV #\", "
        "TRIM(COALESCE(M.ItemName, D.GenericName, D.ItemID) || ' ' || COALESCE(M.ItemDesc, '')) AS \"Item\", "
        "H.RIVDate AS \"RIV Date\", COALESCE(D.Qty, 0) AS \"Qty\", LP.PONumber AS \"PO #\", O.Due AS \"Back Order\", "
        "LP.OrderDate AS \"PO Date\", S.SupplierName AS \"Supplier\", O.Received AS \"Received\", "
        "CASE WHEN O.Ordered IS NOT NULL AND O.Outstanding = 0 THEN 'Yes' END AS \"Completed\" "
        "FROM tbInvRIVDetails D "
        "INNER JOIN tbInvRIVHeader H ON H.RecordNumber = D.RecordNumber "
        "LEFT JOIN tbInvMaster M ON M.ItemID = D.ItemID "
        // What the orders not cancelled took of each line: ordered, received, still to come on
        // orders neither processed nor closed, of it the back order (the rest of a line partly
        // delivered; a line nothing came for yet is only ordered), and the latest order.
        "LEFT JOIN (SELECT PD.RIVRecordNumber, PD.ItemID, SUM(COALESCE(PD.Quantity, 0)) AS Ordered, "
        "SUM(COALESCE(PD.QuantityRecv, 0)) AS Received, "
        "SUM(CASE WHEN PH.OrderStatus IN ('P', 'K') OR COALESCE(PD.OrderStatus, '') = 'P' "
        "OR COALESCE(PD.QuantityRecv, 0) >= COALESCE(PD.Quantity, 0) THEN 0 "
        "ELSE COALESCE(PD.Quantity, 0) - COALESCE(PD.QuantityRecv, 0) END) AS Outstanding, "
        "SUM(CASE WHEN PH.OrderStatus IN ('P', 'K') OR COALESCE(PD.OrderStatus, '') = 'P' "
        "OR COALESCE(PD.QuantityRecv, 0) >= COALESCE(PD.Quantity, 0) "
        "OR (COALESCE(PD.QuantityRecv, 0) = 0 AND COALESCE(PD.OrderStatus, '') <> 'B') THEN 0 "
        "ELSE COALESCE(PD.Quantity, 0) - COALESCE(PD.QuantityRecv, 0) END) AS Due, MAX(PH.RecordNumber) AS LastRecord "
        "FROM tbInvPODetails PD INNER JOIN tbInvPOHeader PH ON PH.RecordNumber = PD.RecordNumber "
        "WHERE COALESCE(PD.OrderStatus, '') <> 'C' AND COALESCE(PH.OrderStatus, '') <> 'C' "
        "AND PD.RIVRecordNumber IN (SELECT RecordNumber FROM tbInvRIVHeader WHERE LocationID = :l "
        "AND RIVDate >= :start AND RIVDate < :next) "
        "GROUP BY PD.RIVRecordNumber, PD.ItemID) O ON O.RIVRecordNumber = D.RecordNumber AND O.ItemID = D.ItemID "
        "LEFT JOIN tbInvPOHeader LP ON LP.RecordNumber = O.LastRecord "
        "LEFT JOIN tbInvSupplier S ON S.SupplierID = LP.SupplierID "
        "WHERE H.LocationID = :l AND H.RIVDate >= :start AND H.RIVDate < :next AND COALESCE(H.orderStatus, '') <> 'D' ");
    // The :s and :like values are bound only together with the condition that names them, so a
    // blank search leaves both the statement and its parameters without them.
    const QString text = search.trimmed();
    if (!text.isEmpty()) {
        p.insert(QStringLiteral("s"), text);
        p.insert(QStringLiteral("like"), db::likeContains(text));
        sql += QStringLiteral("AND (%1 OR D.ItemID = :s OR %2) ")
                   .arg(d.likeNoCase(QStringLiteral("H.RIVNumber"), QStringLiteral(":like")),
                        d.likeNoCase(QStringLiteral("M.ItemName"), QStringLiteral(":like")));
    }
    sql += QStringLiteral("ORDER BY H.RIVDate, H.RecordNumber, D.SequenceNumber");
    return c.rows(sql, p);
}
