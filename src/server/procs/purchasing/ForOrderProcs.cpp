/*
 * Works out the figures for reordering stock: consumption per month from the stock cards, stock on
 * hand, quantities still to be delivered and the latest delivery or request, for one item, one
 * supplier's items or a whole location. The unnamed-namespace helpers build SQL text for the
 * connection's dialect, and the public functions bind trimmed keys to it and run it. Without dates
 * from the caller, the period runs from the profile's number of months back up to and including
 * today; functions given dates use those, the end day included. The two recompute functions write,
 * to tbInvent.AveConsumption; the lists do not read that column but average the cards afresh.
 */
#include "server/procs/purchasing/ForOrderProcs.h"

#include "db/Bulk.h"

#include <QHash>
#include <QLocale>
#include <cmath>
#include <optional>

namespace {

// Whole months of the consumption period: the profile's, 1 when it names none.
const QString kMonths =
    QStringLiteral("(SELECT COALESCE(MAX(NULLIF(CAST(NumOfMonths AS INTEGER), 0)), 1) FROM tbHospitalInfo)");

// SQL for the first day of the default period. The minus sign is put before the whole kMonths
// subquery, so the database negates its result: with 3 months in the profile, the period starts
// three months before today.
QString periodStart(const db::Dialect& d)
{
    return d.addMonths(d.today(), QStringLiteral("-%1").arg(kMonths));
}

// SQL for the day after today, to be compared with "<". Cards of today that carry a time of day
// are then still inside the period, which "<= today" would lose.
QString periodEnd(const db::Dialect& d)
{
    return d.addDays(d.today(), QStringLiteral("1"));
}

// SQL for the average per month of one item, location and summary code. Because of the GROUP BY,
// an item without cards in the period gives no row at all rather than a row with a NULL average.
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
    // A scalar subquery tied to the outer statement's alias M, so it fits only where tbInvMaster
    // is called M. Deliveries of the same date are decided by the higher record number, and an
    // item never delivered gives NULL.
    return QStringLiteral("(SELECT %1 FROM tbInvRRDetails X INNER JOIN tbInvRRHeader R ON R.RecordNumber = X.RecordNumber "
                          "WHERE X.ItemID = M.ItemID AND R.SummaryCode = 'PU' AND R.Status = 'P' "
                          "ORDER BY R.TransDate DESC, R.RecordNumber DESC LIMIT 1)")
        .arg(column);
}

} // namespace

// The item's average monthly quantity for one summary code over the default period, or no row when
// it has no such card.
std::optional<db::Row> sp_Inv_AMC(db::Connection& c, const QString& ItemID, const QString& LocationID, const QString& SummaryCode)
{
    // Built once per engine: line entry asks for every item picked.
    static const QString sql[] = {amcSql(db::Dialect(db::Engine::SQLite)), amcSql(db::Dialect(db::Engine::PostgreSQL))};
    // The index must follow the order of the array above: SQLite first, PostgreSQL second. The
    // texts hold only parameter names, no values, so all connections of an engine can share them.
    return c.row(sql[c.dialect().isSQLite() ? 0 : 1],
                 {{QStringLiteral("item"), ItemID.trimmed()},
                  {QStringLiteral("location"), LocationID.trimmed()},
                  {QStringLiteral("code"), SummaryCode.trimmed()}});
}

// Unit, list cost and latest posted delivery of one item. Mode 2 takes Code as an item ID; any
// other mode takes it as a GL code, which several items may share.
std::optional<db::Row> sp_Inv_GLCode_Info(db::Connection& c, const QString& Code, int Mode)
{
    // Among items sharing a GL code, the one delivered last wins: the CASE puts items without a
    // delivery behind the others, and ItemID settles ties. With A delivered on 3 May, B on 10 May
    // and C never, the row is B's. An item without a delivery has dQty 0 and a NULL DDate.
    return c.row(QStringLiteral("SELECT COALESCE(%1, 0) AS dQty, %2 AS DDate, COALESCE(U.UnitOfMeasure, '') AS UOM, "
                                "COALESCE(%3, '') AS UOM_ID, COALESCE(M.ListCost, 0) AS ListCost "
                                "FROM tbInvMaster M LEFT JOIN tbInvUnitOfMeasure U ON U.UnitOfMeasureID = M.UnitOfMeasureID "
                                "WHERE %4 ORDER BY CASE WHEN %2 IS NULL THEN 1 ELSE 0 END, %2 DESC, M.ItemID LIMIT 1")
                     .arg(lastDelivery(QStringLiteral("X.Quantity")), lastDelivery(QStringLiteral("R.TransDate")),
                          c.dialect().castText(QStringLiteral("M.UnitOfMeasureID")),
                          Mode == 2 ? QStringLiteral("M.ItemID = :code") : QStringLiteral("M.GLCode = :code")),
                 {{QStringLiteral("code"), Code.trimmed()}});
}

// The item-ID lookup of sp_Inv_GLCode_Info for many items in one statement, keyed by trimmed item
// ID. An ID without a master row is missing from the result, so callers must allow for absent
// keys.
QHash<QString, db::Row> sp_Inv_GLCode_Info_Items(db::Connection& c, const QStringList& ItemIDs)
{
    // Trimming comes before removing duplicates, so that "A1" and "A1 " count as one item.
    QStringList items;
    for (const QString& i : ItemIDs) items << i.trimmed();
    items.removeDuplicates();
    QHash<QString, db::Row> out;
    // Nothing asked for, nothing read: the statement is skipped for an empty list.
    if (items.isEmpty()) return out;
    const db::Dialect& d = c.dialect();
    // The latest posted delivery of each item, as lastDelivery orders them, numbered once.
    const QString list = db::inList(d, QStringLiteral("X.ItemID"), QStringLiteral(":items"));
    // The one bound list limits both the deliveries being numbered and the master rows. D.N = 1
    // stands in the join condition and not in the WHERE, which would drop the items that were
    // never delivered.
    const db::Rows rows = c.rows(QStringLiteral("WITH D AS (SELECT X.ItemID, X.Quantity, R.TransDate, ROW_NUMBER() OVER (PARTITION BY X.ItemID "
                                                "ORDER BY R.TransDate DESC, R.RecordNumber DESC) AS N FROM tbInvRRDetails X "
                                                "INNER JOIN tbInvRRHeader R ON R.RecordNumber = X.RecordNumber "
                                                "WHERE R.SummaryCode = 'PU' AND R.Status = 'P' AND %1) "
                                                "SELECT M.ItemID AS ItemID, COALESCE(D.Quantity, 0) AS dQty, D.TransDate AS DDate, "
                                                "COALESCE(U.UnitOfMeasure, '') AS UOM, COALESCE(%2, '') AS UOM_ID, COALESCE(M.ListCost, 0) AS ListCost "
                                                "FROM tbInvMaster M LEFT JOIN tbInvUnitOfMeasure U ON U.UnitOfMeasureID = M.UnitOfMeasureID "
                                                "LEFT JOIN D ON D.ItemID = M.ItemID AND D.N = 1 WHERE %3")
                                     .arg(list, d.castText(QStringLiteral("M.UnitOfMeasureID")),
                                          db::inList(d, QStringLiteral("M.ItemID"), QStringLiteral(":items"))),
                                 {{QStringLiteral("items"), db::listValue(d, items)}});
    out.reserve(rows.size());
    // The key is trimmed like the IDs asked for, so a padded ItemID from the database is still
    // found by its trimmed form.
    for (const db::Row& r : rows) out.insert(r.text(QStringLiteral("ItemID")).trimmed(), r);
    return out;
}

namespace {

// The figures over a period given as SQL: its first day, the day after its last, its months.
QString figuresSql(const QString& itemCondition, const QString& start, const QString& endNext,
                   const QString& months)
{
    // The 1.0 forces a fractional division: 10 used over 3 months is 3.33, not 3. An item without
    // withdrawals has no W row and averages 0.
    const QString amc = QStringLiteral("(COALESCE(W.Used, 0) * 1.0 / %1)").arg(months);
    // Withdrawals, orders and requests are each summed per item before they are joined, so several
    // order lines cannot multiply the withdrawals. The item condition is repeated inside each
    // subquery to keep them small, which is why it may refer only to tbInvent's alias A. In
    // transit is counted line by line and never below 0: 10 ordered and 12 received adds 0, not
    // -2. A DownTime of 0 or NULL falls back to the profile's POMonthsToDeliver, and a blank
    // request status counts as 'U'.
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
        .arg(amc, start, endNext, itemCondition);
}

} // namespace

// The figures over the default period, as text for a caller to run. The caller binds :location and
// whatever parameters its condition on alias A names.
QString forOrderFiguresSql(const db::Dialect& d, const QString& itemCondition)
{
    return figuresSql(itemCondition, periodStart(d), periodEnd(d), kMonths);
}

// The figures of one item at one location. Code is compared with the item ID, not with a GL code.
// Item status is not looked at, so an inactive item is answered too; an item without a stock row
// at the location gives an empty result.
db::Rows sp_Inv_ListForOrder_By_GLCode_Specific(db::Connection& c, const QString& LocationID, const QString& Code)
{
    return c.rows(forOrderFiguresSql(c.dialect(), QStringLiteral("A.ItemID = :item")),
                  {{QStringLiteral("location"), LocationID.trimmed()}, {QStringLiteral("item"), Code.trimmed()}});
}

namespace {

// The profile's client name in upper case, for comparison with an upper-case literal. MAX gives
// one row even when the table is empty, and its NULL becomes an empty string.
QString siteOf(db::Connection& c)
{
    return c.value(QStringLiteral("SELECT MAX(ClientName) FROM tbHospitalInfo")).toString().trimmed().toUpper();
}

// The list's figures of the location's active items (of one supplier when asked), as
// forOrderFiguresSql gives them, each table read once: the CTEs W (withdrawals of the period), T
// (in transit) and L (an item's row with its group and its own generic). With `boundPeriod` the
// withdrawals' period is bound (:periodStart, :periodEnd) rather than worked out in the statement.
QString listFiguresSql(const db::Dialect& d, bool bySupplier, bool boundPeriod)
{
    // The same average as in figuresSql, always over the profile's months; listSql turns it into a
    // daily figure where that is wanted.
    const QString amc = QStringLiteral("(COALESCE(W.Used, 0) * 1.0 / %1)").arg(kMonths);
    // A fragment, not a statement: it goes right after WITH, and its closing comma requires
    // another CTE behind it. The stock row's own GL code goes before the master's, and blank ones
    // become NULL, which listSql reads as "no group". Unlike figuresSql, it keeps only items
    // active both at the location and in the master. The parameter :supplier exists only when
    // bySupplier is set, so it must be bound in just that case.
    return QStringLiteral(
               "W AS (SELECT S.ItemID, ABS(SUM(S.Quantity)) AS Used FROM tbInvStockCard S WHERE S.LocationID = :location "
               "AND S.SummaryCode = 'WD' AND S.TransDate >= %2 AND S.TransDate < %3 GROUP BY S.ItemID), "
               "T AS (SELECT P.ItemID, SUM(CASE WHEN P.Quantity - COALESCE(P.QuantityRecv, 0) > 0 "
               "THEN P.Quantity - COALESCE(P.QuantityRecv, 0) ELSE 0 END) AS InTransit FROM tbInvPODetails P "
               "WHERE P.LocationID = :location AND P.OrderStatus IN ('U', 'X', 'B') GROUP BY P.ItemID), "
               "L AS (SELECT TRIM(COALESCE(M.ItemName, '') || ' ' || COALESCE(M.ItemDesc, '')) AS ItemName, A.ItemID AS ItemID, "
               "COALESCE(A.OnHand, 0) AS BOH, %1 AS AMC, COALESCE(T.InTransit, 0) AS IT, "
               "COALESCE(NULLIF(M.DownTime, 0), (SELECT MAX(POMonthsToDeliver) FROM tbHospitalInfo), 0) AS LT, "
               "COALESCE((SELECT MAX(SSL) FROM tbHospitalInfo), 0) * %1 AS SSL, "
               "COALESCE((SELECT MAX(SSL) FROM tbHospitalInfo), 0) AS SSLMonths, COALESCE(M.Packing, 0) AS Packing, "
               "COALESCE(A.isFloor, 0) AS IsFloor, COALESCE(A.isCeiling, 0) AS IsCeiling, "
               "COALESCE(A.Floor, 0) AS ManualFloor, COALESCE(A.Ceiling, 0) AS ManualCeiling, "
               "COALESCE(NULLIF(TRIM(A.GLCode), ''), NULLIF(TRIM(M.GLCode), '')) AS GroupCode, "
               "COALESCE(A.MinStockLevel, 0) AS Buffer, COALESCE(A.MaxStockLevel, 0) AS Ceiling, "
               "NULLIF(TRIM(IG.GenericName), '') AS ItemGeneric "
               "FROM tbInvent A INNER JOIN tbInvMaster M ON M.ItemID = A.ItemID LEFT JOIN W ON W.ItemID = A.ItemID "
               "LEFT JOIN T ON T.ItemID = A.ItemID LEFT JOIN tbForGeneric IG ON IG.GenericID = M.GenericID "
               "WHERE A.LocationID = :location AND (A.ItemStatus = 0 OR A.ItemStatus IS NULL) "
               "AND (M.ItemStatus = 0 OR M.ItemStatus IS NULL)%4), ")
        .arg(amc, boundPeriod ? QStringLiteral(":periodStart") : periodStart(d), boundPeriod ? QStringLiteral(":periodEnd") : periodEnd(d),
             bySupplier ? QStringLiteral(" AND M.SupplierID = :supplier") : QString());
}

// The whole list: one row per active item with its group, figures and latest request. Rows flow
// from L through K, which gives a group one shared generic name, to the final select, where K is
// called L again so that the same column expressions fit both.
QString listSql(const db::Dialect& d, bool bySupplier, bool perDay, bool boundPeriod)
{
    // Length of the default period in days, the divisor for sites that reckon per day.
    const QString days = d.daysBetween(periodStart(d), d.today());
    // AMC times the months gives back the total used, which is then spread over the days. With 184
    // used in 3 months of 92 days, AMC is 61.33 and this is 2 a day. The CASE keeps the divisor at
    // 1 or more.
    const QString adu = QStringLiteral("(L.AMC * %1 / (CASE WHEN %2 > 0 THEN %2 ELSE 1 END))").arg(kMonths, days);
    // The generic named by the GL code, else the one its items name, else the code itself. A
    // group's rows come before an item without a group of the same name.
    const QString groupName = QStringLiteral("COALESCE(NULLIF(TRIM(G.GenericName), ''), L.GroupGeneric, L.GroupCode)");
    // P numbers each item's requests at the location from the newest, without those of status 'D'
    // and without :record, and only the first is joined. "PR Qty" is thus the latest request's
    // quantity, while figuresSql adds up the open ones. "Interval" is 0 both for a request of
    // today and for none; an empty "PR Date" tells them apart. With perDay, LT becomes a quantity
    // (2 a day times an LT of 5 gives 10), but SSL stays based on the monthly average.
    return QStringLiteral(
               "WITH %1"
               "K AS (SELECT L.ItemName, L.ItemID, L.BOH, L.AMC, L.IT, L.LT, L.SSL, L.SSLMonths, L.Packing, L.IsFloor, L.IsCeiling, "
               "L.ManualFloor, L.ManualCeiling, L.GroupCode, L.Buffer, L.Ceiling, "
               "CASE WHEN L.GroupCode IS NULL THEN NULL ELSE MIN(L.ItemGeneric) OVER (PARTITION BY L.GroupCode) END AS GroupGeneric FROM L), "
               "P AS (SELECT D.ItemID, H.RIVDate, H.RIVNumber, D.Qty, ROW_NUMBER() OVER (PARTITION BY D.ItemID "
               "ORDER BY H.RIVDate DESC, H.RecordNumber DESC, D.Qty DESC) AS N FROM tbInvRIVDetails D "
               "INNER JOIN tbInvRIVHeader H ON H.RecordNumber = D.RecordNumber "
               "WHERE H.LocationID = :location AND COALESCE(H.orderStatus, '') <> 'D' AND H.RecordNumber <> :record) "
               "SELECT CASE WHEN L.GroupCode IS NULL THEN 0 ELSE 1 END AS WithGLCode, COALESCE(L.GroupCode, '') AS GLCode, "
               "COALESCE(%2, '') AS Description, L.ItemName AS \"Item Name\", L.ItemID AS ItemID, %3 AS StartDate, %4 AS EndDate, "
               "L.Packing AS Packing, %5 AS AMC, L.BOH AS BOH, L.IT AS IT, L.SSL AS SSL, %6 AS LT, L.SSLMonths AS SSLMonths, "
               "L.IsFloor AS IsFloor, L.IsCeiling AS IsCeiling, L.ManualFloor AS ManualFloor, L.ManualCeiling AS ManualCeiling, "
               "L.Buffer AS Buffer, L.Ceiling AS Ceiling, COALESCE(%7, '') AS \"PR Date\", COALESCE(P.RIVNumber, '') AS \"PR #\", "
               "COALESCE(P.Qty, 0) AS \"PR Qty\", COALESCE(%8, 0) AS \"Interval\" "
               "FROM K L LEFT JOIN tbForGeneric G ON G.GenericID = L.GroupCode LEFT JOIN P ON P.ItemID = L.ItemID AND P.N = 1 "
               "ORDER BY COALESCE(%2, L.ItemName), L.GroupCode NULLS LAST, L.ItemName, L.ItemID")
        .arg(listFiguresSql(d, bySupplier, boundPeriod), groupName, d.dateOnly(periodStart(d)), d.today(),
             perDay ? adu : QStringLiteral("L.AMC"), perDay ? QStringLiteral("%1 * L.LT").arg(adu) : QStringLiteral("L.LT"),
             d.castText(d.dateOnly(QStringLiteral("P.RIVDate"))), d.daysBetween(QStringLiteral("P.RIVDate"), d.today()));
}

// Shared body of the two list procedures. A null SupplierID means all suppliers, and ExcludeRecord
// names a request to be left out when the latest one is looked up.
db::Rows listForOrder(db::Connection& c, const QString& LocationID, const QString* SupplierID, int ExcludeRecord)
{
    // The site decides whether the AMC column holds a daily or a monthly figure, so readers of the
    // list must know which of the two they have.
    const bool perDay = siteOf(c) == QLatin1String("KWZT");
    db::Params p{{QStringLiteral("location"), LocationID.trimmed()}, {QStringLiteral("record"), ExcludeRecord}};
    // Bound only when the statement names it, in step with the bySupplier argument passed to
    // listSql below.
    if (SupplierID) p.insert(QStringLiteral("supplier"), SupplierID->trimmed());
    // PostgreSQL: the period's bounds read first and bound, so that the planner knows how many of
    // the location's card rows the period holds (worked out inside the statement, it guessed a
    // few and planned the whole list for them, taking half as long again).
    // Both statements in one transaction, whose date PostgreSQL keeps: the list's own dates are
    // the bounds' even across midnight.
    const db::Dialect& d = c.dialect();
    // SQLite keeps the date expressions inside the statement and needs neither the extra read nor
    // the transaction.
    const bool boundPeriod = !d.isSQLite();
    // Declared outside the block so that the transaction stays open until the list itself has been
    // read.
    std::optional<db::Transaction> sameDay;
    if (boundPeriod) {
        sameDay.emplace(c);
        // As the server writes them (text): bound back, they are the same moments.
        const auto period = c.row(QStringLiteral("SELECT %1 AS PeriodStart, %2 AS PeriodEnd")
                                      .arg(d.castText(periodStart(d)), d.castText(periodEnd(d))));
        // The row can be used unchecked: a SELECT without FROM returns exactly one row.
        p.insert(QStringLiteral("periodStart"), period->value(QStringLiteral("PeriodStart")));
        p.insert(QStringLiteral("periodEnd"), period->value(QStringLiteral("PeriodEnd")));
    }
    // Planned for its bounds at every run, its 30,000 rows of a large location in one result.
    db::Rows rows = c.rowsPlannedEachRun(listSql(d, SupplierID != nullptr, perDay, boundPeriod), p);
    // Ended only after the list is read; an earlier commit would let the list's own date
    // expressions fall on another day than the bounds.
    if (sameDay) sameDay->commit();
    return rows;
}

// Rewrites AveConsumption of all the location's stock rows, whatever their status, and returns
// what exec reports.
int recompute(db::Connection& c, const QString& LocationID, bool perDay)
{
    const db::Dialect& d = c.dialect();
    // The same withdrawals are divided by days or by months: 184 used in 3 months of 92 days is
    // stored as 2 or as 61.33. At least one day is counted.
    const QString divisor = perDay ? QStringLiteral("(CASE WHEN %1 > 0 THEN %1 ELSE 1 END)").arg(d.daysBetween(periodStart(d), d.today()))
                                   : kMonths;
    // The COALESCE matters for items without withdrawals in the period: their average is set to 0
    // instead of NULL.
    return c.exec(QStringLiteral("UPDATE tbInvent SET AveConsumption = COALESCE((SELECT ABS(SUM(S.Quantity)) FROM tbInvStockCard S "
                                 "WHERE S.LocationID = tbInvent.LocationID AND S.ItemID = tbInvent.ItemID AND S.SummaryCode = 'WD' "
                                 "AND S.TransDate >= %1 AND S.TransDate < %2), 0) * 1.0 / %3 WHERE LocationID = :location")
                      .arg(periodStart(d), periodEnd(d), divisor),
                  {{QStringLiteral("location"), LocationID.trimmed()}});
}

// Parameters shared by the functions that take dates. The end is bound as the following day for a
// "<" comparison: with an EndDate of 31 March, cards at any time of that day are below 1 April and
// count.
db::Params periodParams(const QString& ItemID, const QString& LocationID, const QDate& StartDate, const QDate& EndDate)
{
    return {{QStringLiteral("item"), ItemID.trimmed()},
            {QStringLiteral("location"), LocationID.trimmed()},
            {QStringLiteral("start"), StartDate},
            {QStringLiteral("endNext"), EndDate.addDays(1)}};
}

} // namespace

// The list for all suppliers. ExcludeRecord affects only the columns of the latest request;
// consumption, stock and in-transit figures stay the same.
db::Rows sp_Inv_ListForOrder_By_GLCode(db::Connection& c, const QString& LocationID, int ExcludeRecord)
{
    return listForOrder(c, LocationID, nullptr, ExcludeRecord);
}

// The same list for one supplier's items. It passes -1 as the request to leave out, so a request
// with any other record number can be the latest.
db::Rows sp_Inv_ListForOrder_By_GLCodePerSupplier(db::Connection& c, const QString& LocationID, const QString& SupplierID)
{
    return listForOrder(c, LocationID, &SupplierID, -1);
}

// Stores the monthly average. The unit is fixed by which of the two procedures is called; the site
// name is not consulted here.
int sp_InvRecomputeGLCode(db::Connection& c, const QString& LocationID)
{
    return recompute(c, LocationID, false);
}

// Stores the average per day of the period instead, in the same column, so the procedure run last
// decides what the column means.
int sp_InvRecomputeGLCode_KWZT(db::Connection& c, const QString& LocationID)
{
    return recompute(c, LocationID, true);
}

// Name, generic and GL code from the master alone, independent of any location. An item without a
// generic still gets its row, with an empty text; an unknown item gets none.
std::optional<db::Row> sp_Inv_ForOrder_Item_Info(db::Connection& c, const QString& ItemID)
{
    return c.row(QStringLiteral("SELECT M.ItemID AS ItemID, TRIM(COALESCE(M.ItemName, '') || ' ' || COALESCE(M.ItemDesc, '')) AS \"Item Name\", "
                                "COALESCE(G.GenericName, '') AS Generic, COALESCE(M.GLCode, '') AS GLCode "
                                "FROM tbInvMaster M LEFT JOIN tbForGeneric G ON G.GenericID = M.GenericID WHERE M.ItemID = :item"),
                 {{QStringLiteral("item"), ItemID.trimmed()}});
}

// The divisor that turns a period's consumption into a monthly average. It is never below 1, even
// for missing or reversed dates, so callers can divide by it.
int forOrderMonths(const QDate& StartDate, const QDate& EndDate)
{
    // Days rather than calendar steps: a period that began on a clamped month end (31 May less
    // three months) still counts its three months.
    if (!StartDate.isValid() || !EndDate.isValid()) return 1;
    // From 28 February to 31 May is 92 days, and 92 * 12 / 365.25 = 3.02 rounds to 3.
    const int months = int(std::lround(StartDate.daysTo(EndDate) * 12.0 / 365.25));
    // Ten days come to 0.33 and round to 0, which is raised to 1; the average of such a short
    // period is then simply its total.
    return months < 1 ? 1 : months;
}

// One item's figures over the caller's period, with a floor and ceiling worked out from them.
std::optional<db::Row> sp_Inv_Item_ForOrder(db::Connection& c, const QString& ItemID, const QString& LocationID, const QDate& StartDate,
                                            const QDate& EndDate)
{
    db::Params p = periodParams(ItemID, LocationID, StartDate, EndDate);
    // Added to the shared parameters because only this statement divides by the months; the other
    // users of periodParams do not name it.
    p.insert(QStringLiteral("months"), forOrderMonths(StartDate, EndDate));
    // The floor covers LT months of consumption and the ceiling adds SSLMonths more: with LT 2,
    // AMC 30 and SSLMonths 1 they are 60 and 90. The manual floor and ceiling and their flags are
    // passed on beside these, not applied to them.
    return c.row(QStringLiteral("SELECT F.\"Item Name\", F.GLCode, F.BOH, F.AMC, F.IT, F.LT, F.SSL, F.SSLMonths, F.Packing, F.\"PR Qty\", "
                                "F.IsFloor, F.IsCeiling, F.ManualFloor, F.ManualCeiling, F.LT * F.AMC AS Floor, "
                                "F.LT * F.AMC + F.SSLMonths * F.AMC AS Ceiling FROM (%1) F")
                     .arg(figuresSql(QStringLiteral("A.ItemID = :item"), QStringLiteral(":start"), QStringLiteral(":endNext"),
                                     c.dialect().castDouble(QStringLiteral(":months")))),
                 p);
}

// Total withdrawn in the period, as a positive number. The sum is taken before ABS, so cards of
// opposite sign offset each other; without cards the answer is 0.
double Fn_Inventory_Item_Consumption(db::Connection& c, const QString& ItemID, const QString& LocationID, const QDate& StartDate,
                                     const QDate& EndDate)
{
    return c.value(QStringLiteral("SELECT COALESCE(ABS(SUM(S.Quantity)), 0) AS Qty FROM tbInvStockCard S WHERE S.LocationID = :location "
                                  "AND S.ItemID = :item AND S.SummaryCode = 'WD' AND S.TransDate >= :start AND S.TransDate < :endNext"),
                   periodParams(ItemID, LocationID, StartDate, EndDate))
        .toDouble();
}

// Consumption month by month. The database returns only months that have cards, and the loop below
// fills the gaps, so the result is continuous and in date order.
QList<MonthConsumption> sp_Inv_ConsumptionPerMonth_Two(db::Connection& c, const QString& ItemID, const QString& LocationID,
                                                       const QString& SummaryCode, const QDate& StartDate, const QDate& EndDate)
{
    const db::Dialect& d = c.dialect();
    db::Params p = periodParams(ItemID, LocationID, StartDate, EndDate);
    p.insert(QStringLiteral("code"), SummaryCode.trimmed());
    const db::Rows rows = c.rows(QStringLiteral("SELECT %1 AS Y, %2 AS M, ABS(SUM(S.Quantity)) AS Qty FROM tbInvStockCard S "
                                                "WHERE S.LocationID = :location AND S.ItemID = :item AND S.SummaryCode = :code "
                                                "AND S.TransDate >= :start AND S.TransDate < :endNext GROUP BY %1, %2")
                                     .arg(d.year(QStringLiteral("S.TransDate")), d.month(QStringLiteral("S.TransDate"))),
                                 p);
    QList<MonthConsumption> out;
    // Without a single card in the period the list is empty, not a row of zero months; callers
    // must handle that case.
    if (rows.isEmpty() || !StartDate.isValid() || !EndDate.isValid()) return out;
    QHash<int, double> byMonth;
    // Year and month are folded into one running number: December 2023 is 24287 and January 2024
    // is 24288. The lookup below must use the same formula.
    for (const db::Row& r : rows) byMonth.insert(r.integer(QStringLiteral("Y")) * 12 + r.integer(QStringLiteral("M")) - 1, r.number(QStringLiteral("Qty")));
    // The C locale keeps the month names English whatever the workstation's language.
    const QLocale english = QLocale::c();
    // Starting on the first of the month includes a month begun midway and keeps addMonths from
    // clamping to a shorter month's end. From 15 January to 3 March gives January, February and
    // March, though the first and last hold only the cards inside the period.
    for (QDate m(StartDate.year(), StartDate.month(), 1); m <= EndDate; m = m.addMonths(1))
        out.append({english.toString(m, QStringLiteral("MMM yyyy")), byMonth.value(m.year() * 12 + m.month() - 1, 0.0)});
    return out;
}

// Forwards unchanged, so a change to the function above changes both.
QList<MonthConsumption> sp_Inv_ConsumptionPerMonth(db::Connection& c, const QString& ItemID, const QString& LocationID,
                                                   const QString& SummaryCode, const QDate& StartDate, const QDate& EndDate)
{
    return sp_Inv_ConsumptionPerMonth_Two(c, ItemID, LocationID, SummaryCode, StartDate, EndDate);
}

// Lists the location's stock rows with ItemStatus 1, the status shown as Inactive. "Active Master"
// is judged by the master's own status, so it can differ, and a NULL there reads as Active. A
// stock row without a master row is left out, while a missing supplier or classification only
// leaves its text empty.
db::Rows sp_Inv_ListStockItems(db::Connection& c, const QString& LocationID)
{
    return c.rows(QStringLiteral(
                      "SELECT A.ItemID AS Code, COALESCE(D.ItemName, '') AS \"Product Name\", COALESCE(D.ItemDesc, '') AS Description, "
                      "COALESCE(B.SupplierName, '') AS Supplier, COALESCE(A.Markup_In, 0) AS \"In-Patient Markup\", "
                      "COALESCE(A.Markup_Out, 0) AS \"Out-Patient Markup\", "
                      "CASE WHEN A.ItemStatus = 1 THEN 'Inactive' ELSE 'Active' END AS Status, COALESCE(D.Packing, 0) AS Packing, "
                      "CAST(COALESCE(D.ListCost, 0) AS NUMERIC(12,4)) AS \"List Cost\", "
                      "COALESCE(C.ItemClassificationName, '') AS ItemClassificationName, "
                      "CASE WHEN D.ItemStatus = 1 THEN 'Inactive' ELSE 'Active' END AS \"Active Master\" "
                      "FROM tbInvent A INNER JOIN tbInvMaster D ON A.ItemID = D.ItemID "
                      "LEFT JOIN tbInvSupplier B ON D.SupplierID = B.SupplierID "
                      "LEFT JOIN tbInvClassification C ON D.ItemClassificationID = C.ItemClassificationID "
                      "WHERE A.LocationID = :location AND A.ItemStatus = 1 ORDER BY D.ItemName, A.ItemID"),
                  {{QStringLiteral("location"), LocationID}});
}
