/*
 * Builds and runs the SQL behind ordering decisions: an item's average monthly consumption, its
 * latest delivery, and the full set of for-order figures at a location. The month count and the
 * two period bounds are shared pieces of SQL, so the single lookup and the figures measure
 * consumption over the same period. Differences between the engines go through db::Dialect. Codes
 * and locations are trimmed and bound as parameters, while conditions and column names are pasted
 * in as text and must come from the code itself.
 */
#include "server/procs/ForOrderProcs.h"

namespace {

// Whole months of the consumption period: the profile's, 1 when it names none.
const QString kMonths =
    QStringLiteral("(SELECT COALESCE(MAX(NULLIF(CAST(NumOfMonths AS INTEGER), 0)), 1) FROM tbHospitalInfo)");

QString periodStart(const db::Dialect& d)
{
    // The minus sign negates the whole subquery in kMonths. With 3 months in the profile, a period
    // asked for on 10 May starts on 10 February.
    return d.addMonths(d.today(), QStringLiteral("-%1").arg(kMonths));
}

QString periodEnd(const db::Dialect& d)
{
    // Tomorrow, to be compared with a plain less-than, so movements at any hour of today still
    // count.
    return d.addDays(d.today(), QStringLiteral("1"));
}

// ABS drops the sign of the total: quantities of -120 and -60 over 3 months give 60. kMonths turns
// a zero, a null or an empty profile table into 1, so the division never meets a zero there.
QString amcSql(const db::Dialect& d)
{
    // No "*" in it: before such a statement SQLite connections read the catalogues again.
    return QStringLiteral("SELECT ABS(SUM(S.Quantity)) / %1 AS AMC FROM tbInvStockCard S "
                          "WHERE S.LocationID = :location AND S.ItemID = :item AND S.SummaryCode = :code "
                          "AND S.TransDate >= %2 AND S.TransDate < %3 GROUP BY S.ItemID")
        .arg(kMonths, periodStart(d), periodEnd(d));
}

// The latest posted delivery of the item M: one of its columns.
QString lastDelivery(const QString& column)
{
    // Each call yields one column as its own subquery. The order is the same each time, so a
    // quantity and a date fetched separately come from the same receiving report.
    return QStringLiteral("(SELECT %1 FROM tbInvRRDetails X INNER JOIN tbInvRRHeader R ON R.RecordNumber = X.RecordNumber "
                          "WHERE X.ItemID = M.ItemID AND R.SummaryCode = 'PU' AND R.Status = 'P' "
                          "ORDER BY R.TransDate DESC, R.RecordNumber DESC LIMIT 1)")
        .arg(column);
}

} // namespace

std::optional<db::Row> sp_Inv_AMC(db::Connection& c, const QString& ItemID, const QString& LocationID, const QString& SummaryCode)
{
    // Built once per engine: line entry asks for every item picked.
    static const QString sql[] = {amcSql(db::Dialect(db::Engine::SQLite)), amcSql(db::Dialect(db::Engine::PostgreSQL))};
    // Because of the GROUP BY, an item without movements in the period gives no row at all, not a
    // zero, and callers have to handle the empty result.
    return c.row(sql[c.dialect().isSQLite() ? 0 : 1],
                 {{QStringLiteral("item"), ItemID.trimmed()},
                  {QStringLiteral("location"), LocationID.trimmed()},
                  {QStringLiteral("code"), SummaryCode.trimmed()}});
}

std::optional<db::Row> sp_Inv_GLCode_Info(db::Connection& c, const QString& Code, int Mode)
{
    // Mode 2 looks the code up as an item, any other value as a GLCode. Where several items match,
    // the one delivered last wins, then the lowest ItemID. The CASE puts items without a delivery
    // at the end on both engines, since PostgreSQL would sort nulls first in descending order and
    // SQLite last.
    return c.row(QStringLiteral("SELECT COALESCE(%1, 0) AS dQty, %2 AS DDate, COALESCE(U.UnitOfMeasure, '') AS UOM, "
                                "COALESCE(%3, '') AS UOM_ID, COALESCE(M.ListCost, 0) AS ListCost "
                                "FROM tbInvMaster M LEFT JOIN tbInvUnitOfMeasure U ON U.UnitOfMeasureID = M.UnitOfMeasureID "
                                "WHERE %4 ORDER BY CASE WHEN %2 IS NULL THEN 1 ELSE 0 END, %2 DESC, M.ItemID LIMIT 1")
                     .arg(lastDelivery(QStringLiteral("X.Quantity")), lastDelivery(QStringLiteral("R.TransDate")),
                          c.dialect().castText(QStringLiteral("M.UnitOfMeasureID")),
                          Mode == 2 ? QStringLiteral("M.ItemID = :code") : QStringLiteral("M.GLCode = :code")),
                 {{QStringLiteral("code"), Code.trimmed()}});
}

// itemCondition is inserted as SQL in four places: the outer query and each of the three
// subqueries. It may refer only to alias A, which is why every subquery joins tbInvent under that
// name.
QString forOrderFiguresSql(const db::Dialect& d, const QString& itemCondition)
{
    // The factor 1.0 keeps the fraction when quantities are integers: 10 used over 4 months is
    // 2.5, not 2.
    const QString amc = QStringLiteral("(COALESCE(W.Used, 0) * 1.0 / %1)").arg(kMonths);
    // Each subquery sums to one row per item before it is joined; joined directly, 2 withdrawals
    // and 3 order lines would make 6 rows and inflate the sums. An order line of 10 with 4
    // received adds 6 in transit, and one with 12 received adds 0, so it cannot hide another
    // line's remainder. A DownTime of zero or null falls back to the profile's delivery months,
    // then to 0. A blank request status counts as U.
    return QStringLiteral(
               "SELECT TRIM(COALESCE(M.ItemName, '') || ' ' || COALESCE(M.ItemDesc, '')) AS \"Item Name\", A.ItemID AS GLCode, "
               "COALESCE(A.OnHand, 0) AS BOH, %1 AS AMC, COALESCE(T.InTransit, 0) AS IT, "
               "COALESCE(NULLIF(M.DownTime, 0), (SELECT MAX(POMonthsToDeliver) FROM tbHospitalInfo), 0) AS LT, "
               "COALESCE((SELECT MAX(SSL) FROM tbHospitalInfo), 0) * %1 AS SSL, "
               "COALESCE((SELECT MAX(SSL) FROM tbHospitalInfo), 0) AS SSLMonths, COALESCE(M.Packing, 0) AS Packing, "
               "COALESCE(R.Requested, 0) AS \"PR Qty\", COALESCE(A.isFloor, 0) AS IsFloor, COALESCE(A.isCeiling, 0) AS IsCeiling, "
               "COALESCE(A.Floor, 0) AS ManualFloor, COALESCE(A.Ceiling, 0) AS ManualCeiling "
               "FROM tbInvent A INNER JOIN tbInvMaster M ON M.ItemID = A.ItemID "
               "LEFT JOIN (SELECT S.ItemID, ABS(SUM(S.Quantity)) AS Used FROM tbInvStockCard S INNER JOIN tbInvent A ON A.ItemID = S.ItemID "
               "AND A.LocationID = S.LocationID WHERE S.LocationID = :location AND S.SummaryCode = 'WD' AND S.TransDate >= %2 "
               "AND S.TransDate < %3 AND %4 GROUP BY S.ItemID) W ON W.ItemID = A.ItemID "
               "LEFT JOIN (SELECT P.ItemID, SUM(CASE WHEN P.Quantity - COALESCE(P.QuantityRecv, 0) > 0 "
               "THEN P.Quantity - COALESCE(P.QuantityRecv, 0) ELSE 0 END) AS InTransit FROM tbInvPODetails P "
               "INNER JOIN tbInvent A ON A.ItemID = P.ItemID AND A.LocationID = P.LocationID "
               "WHERE P.LocationID = :location AND P.OrderStatus IN ('U', 'X', 'B') AND %4 GROUP BY P.ItemID) T ON T.ItemID = A.ItemID "
               "LEFT JOIN (SELECT D.ItemID, SUM(D.Qty) AS Requested FROM tbInvRIVDetails D "
               "INNER JOIN tbInvRIVHeader H ON H.RecordNumber = D.RecordNumber INNER JOIN tbInvent A ON A.ItemID = D.ItemID "
               "AND A.LocationID = H.LocationID WHERE H.LocationID = :location AND COALESCE(NULLIF(H.orderStatus, ''), 'U') = 'U' "
               "AND %4 GROUP BY D.ItemID) R ON R.ItemID = A.ItemID "
               "WHERE A.LocationID = :location AND %4 ORDER BY M.ItemName, M.ItemDesc, A.ItemID")
        .arg(amc, periodStart(d), periodEnd(d), itemCondition);
}

db::Rows sp_Inv_ListForOrder_By_GLCode_Specific(db::Connection& c, const QString& LocationID, const QString& Code)
{
    // Code is compared with ItemID, the same column the result returns under the name GLCode. An
    // item without a stock record at the location gives no rows.
    return c.rows(forOrderFiguresSql(c.dialect(), QStringLiteral("A.ItemID = :item")),
                  {{QStringLiteral("location"), LocationID.trimmed()}, {QStringLiteral("item"), Code.trimmed()}});
}
