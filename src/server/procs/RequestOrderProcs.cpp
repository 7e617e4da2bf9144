/*
 * Works out how much of a request order is still open to requisitions and releases orders that a
 * requisition had taken. One correlated subquery sums the live requisition lines of an order row,
 * and both the waiting condition and the remaining quantity are built on it, so they agree on
 * which lines count. The reset finds its orders through the requisition's own lines, so it has to
 * run while those lines still exist.
 */
#include "server/procs/RequestOrderProcs.h"

namespace {

// The quantity the live requisitions ask of the request order A; `more` narrows the lines.
QString requestedOf(const QString& more = QString())
{
    // The outer COALESCE turns "no lines" into 0; a NULL sum would make both the comparison and
    // the subtraction NULL. `more` lands inside the WHERE, so it has to begin with AND.
    return QStringLiteral("COALESCE((SELECT SUM(D.Qty) FROM tbInvRIVDetails D INNER JOIN tbInvRIVHeader H ON H.RecordNumber = D.RecordNumber "
                          "WHERE D.DocNum = A.DocumentNumber AND D.ItemID = A.ItemID AND COALESCE(H.orderStatus, '') <> 'D'%1), 0)")
        .arg(more);
}

} // namespace

QString waitingRequestOrderCondition()
{
    // The COALESCEs matter because NULL NOT IN (...) is not true and would drop the row. An order
    // for 10 with lines of 4 and 5 still waits; with 4 and 6 it does not.
    return QStringLiteral("A.isPosted = 1 AND COALESCE(A.ReqType, 0) NOT IN (1, 3) AND COALESCE(A.status, '') NOT IN ('P', 'D') "
                          "AND A.Qty > %1")
        .arg(requestedOf());
}

bool sp_Inv_CheckRequestOrders(db::Connection& c)
{
    return db::toFlag(c.value(
        QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM tbInvRequestOrder A WHERE %1) THEN 1 ELSE 0 END").arg(waitingRequestOrderCondition())));
}

double fn_getROQty_Remaining(db::Connection& c, const QString& LocationID, const QString& DocumentNumber, const QString& ItemID,
                             int RecordNumber, bool excludeRequisition)
{
    db::Params p{{QStringLiteral("doc"), DocumentNumber.trimmed()},
                 {QStringLiteral("item"), ItemID.trimmed()},
                 {QStringLiteral("location"), LocationID.trimmed()}};
    // Bound only when the statement contains :r.
    if (excludeRequisition) p.insert(QStringLiteral("r"), RecordNumber);
    // With 10 ordered, 4 on this requisition and 3 on another, the result is 3, or 7 when this
    // requisition is left out. It is not held at 0: lines that ask for 12 give -2.
    const QVariant v = c.value(QStringLiteral("SELECT A.Qty - %1 FROM tbInvRequestOrder A WHERE A.DocumentNumber = :doc AND A.ItemID = :item "
                                              "AND A.LocationID = :location AND COALESCE(A.status, '') NOT IN ('P', 'D')")
                                   .arg(requestedOf(excludeRequisition ? QStringLiteral(" AND D.RecordNumber <> :r") : QString())),
                               p);
    return v.isValid() && !v.isNull() ? v.toDouble() : 0.0;
}

void sp_Inv_ResetRequestOrders(db::Connection& c, int RecordNumber)
{
    // Requisition :r is left out of the second test whatever its status, so its own lines do not
    // keep the order taken.
    c.exec(QStringLiteral(
               "UPDATE tbInvRequestOrder SET status = NULL, ApprovedQty = NULL WHERE status = 'P' "
               "AND EXISTS (SELECT 1 FROM tbInvRIVDetails B WHERE B.RecordNumber = :r AND B.DocNum = tbInvRequestOrder.DocumentNumber "
               "AND B.ItemID = tbInvRequestOrder.ItemID) "
               "AND NOT EXISTS (SELECT 1 FROM tbInvRIVDetails B INNER JOIN tbInvRIVHeader H ON H.RecordNumber = B.RecordNumber "
               "WHERE B.RecordNumber <> :r AND COALESCE(H.orderStatus, '') <> 'D' AND B.DocNum = tbInvRequestOrder.DocumentNumber "
               "AND B.ItemID = tbInvRequestOrder.ItemID) "
               "AND NOT EXISTS (SELECT 1 FROM tbInvPODetails P WHERE P.RONumber = tbInvRequestOrder.DocumentNumber "
               "AND P.ItemID = tbInvRequestOrder.ItemID)"),
           {{QStringLiteral("r"), RecordNumber}});
}

QString sp_Inv_RequestOrderRemarks(db::Connection& c, const QString& DocumentNumber)
{
    return c.value(QStringLiteral("SELECT COALESCE(Remarks, '') FROM tbInvRequestOrder WHERE DocumentNumber = :doc ORDER BY ItemID LIMIT 1"),
                   {{QStringLiteral("doc"), DocumentNumber.trimmed()}})
        .toString();
}
