/*
 * Works out what remains of a location's yearly plan for an item by subtracting its requisitions
 * from its posted plans, unless the location plans in consolidated form.
 */
#include "server/procs/PlanQueries.h"

// The result is either text or a number, so callers must test for "CONS" before converting it.
QVariant fn_InvReq_GetPPMP(db::Connection& c, const QString& locationId, const QString& itemId)
{
    const db::Params loc{{QStringLiteral("l"), locationId.trimmed()}};
    const QVariant consolidated =
        c.value(QStringLiteral("SELECT COALESCE(isConsolidatePPMP, 0) FROM tbInvLocation WHERE LocationID = :l"), loc);
    // An unknown location gives no valid value and carries on to the sums.
    if (consolidated.isValid() && consolidated.toInt() == 1) return QStringLiteral("CONS");

    const QString thisYear = c.dialect().year(c.dialect().now());
    const db::Params p{{QStringLiteral("l"), locationId.trimmed()}, {QStringLiteral("i"), itemId.trimmed()}};
    const double planned = c.value(QStringLiteral("SELECT COALESCE(SUM(D.Quantity), 0) FROM tbInvAPPDetails D "
                                                  "INNER JOIN tbInvAPPHeader H ON H.RecordNumber = D.RecordNumber "
                                                  "WHERE H.LocationID = :l AND D.ItemID = :i AND H.Status = 'P' AND %1 = %2")
                                       .arg(c.dialect().year(QStringLiteral("H.TransDate")), thisYear),
                                   p).toDouble();
    // The null test is needed because NOT IN is not true for a null status, which would drop those
    // requisitions.
    const double requested = c.value(QStringLiteral("SELECT COALESCE(SUM(D.Qty), 0) FROM tbInvRIVDetails D "
                                                    "INNER JOIN tbInvRIVHeader H ON H.RecordNumber = D.RecordNumber "
                                                    "WHERE COALESCE(H.ReqLocID, H.LocationID) = :l AND D.ItemID = :i "
                                                    "AND (H.orderStatus IS NULL OR H.orderStatus NOT IN ('C', 'D')) AND %1 = %2")
                                         .arg(c.dialect().year(QStringLiteral("H.RIVDate")), thisYear),
                                     p).toDouble();
    // Goes negative once requisitions exceed the plan: 100 planned and 120 requested gives -20.
    return planned - requested;
}
