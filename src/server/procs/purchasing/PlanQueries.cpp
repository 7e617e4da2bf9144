/*
 * Computes what a location's posted plans of the current year leave for an item, once as a
 * reusable SQL expression and once as a lookup that runs that expression for a single item.
 */
#include "server/procs/purchasing/PlanQueries.h"

// Planned less requisitioned, each side 0 when no row matches and the result not floored: 100
// planned and 30 requisitioned give 70, 20 planned and 30 requisitioned give -10. A requisition
// counts for its ReqLocID when it has one, otherwise for its LocationID.
QString planBalanceSql(const db::Dialect& d, const QString& locationExpr, const QString& itemExpr)
{
    const QString thisYear = d.year(d.now());
    return QStringLiteral("(COALESCE((SELECT SUM(PD.Quantity) FROM tbInvAPPDetails PD "
                          "INNER JOIN tbInvAPPHeader PH ON PH.RecordNumber = PD.RecordNumber "
                          "WHERE PH.LocationID = %1 AND PD.ItemID = %2 AND PH.Status = 'P' AND %3 = %4), 0) "
                          "- COALESCE((SELECT SUM(RD.Qty) FROM tbInvRIVDetails RD "
                          "INNER JOIN tbInvRIVHeader RH ON RH.RecordNumber = RD.RecordNumber "
                          "WHERE COALESCE(RH.ReqLocID, RH.LocationID) = %1 AND RD.ItemID = %2 "
                          "AND (RH.orderStatus IS NULL OR RH.orderStatus NOT IN ('C', 'D')) AND %5 = %4), 0))")
        .arg(locationExpr, itemExpr, d.year(QStringLiteral("PH.TransDate")), thisYear, d.year(QStringLiteral("RH.RIVDate")));
}

// The result is either the text "CONS" or a double, so a caller must look for the text before
// using it as a number. A location not on file yields no flag and goes on to the balance.
QVariant fn_InvReq_GetPPMP(db::Connection& c, const QString& locationId, const QString& itemId)
{
    const db::Params loc{{QStringLiteral("l"), locationId.trimmed()}};
    const QVariant consolidated =
        c.value(QStringLiteral("SELECT COALESCE(isConsolidatePPMP, 0) FROM tbInvLocation WHERE LocationID = :l"), loc);
    if (consolidated.isValid() && consolidated.toInt() == 1) return QStringLiteral("CONS");

    const db::Params p{{QStringLiteral("l"), locationId.trimmed()}, {QStringLiteral("i"), itemId.trimmed()}};
    return c.value(QStringLiteral("SELECT %1").arg(planBalanceSql(c.dialect(), QStringLiteral(":l"), QStringLiteral(":i"))), p).toDouble();
}
