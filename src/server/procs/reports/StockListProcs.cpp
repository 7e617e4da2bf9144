/*
 * Fills the master inventory list for a period or a day, keeps dated snapshots of a location's
 * stock, and sums consumption by month. The final formulary list builds on the other two steps: it
 * fills the ordinary list, then overwrites stock and cost with the snapshot stored for the same
 * location and dates. A snapshot therefore has to be taken first, under exactly those dates, to
 * have an effect.
 */
#include "server/procs/reports/StockListProcs.h"

#include "server/procs/reporting/ReportWorkTables.h"
#include "server/procs/reporting/StockValues.h"
#include "server/procs/reports/StockReportProcs.h"
#include "server/procs/stock/StockService.h"

namespace {

// A date parameter as a value of the date column type.
QString dateParam(const db::Dialect& d, const QString& name)
{
    // In a select list PostgreSQL has no column to take the parameter's type from, so it is cast.
    // SQLite has no date type, and the same cast would turn the text 2024-03-01 into the number
    // 2024.
    return d.isSQLite() ? name : QStringLiteral("CAST(%1 AS DATE)").arg(name);
}

} // namespace

void sp_Inv_MasterInventoryListFormulary(db::Connection& c, const QString& sessionKey, const QDate& start, const QDate& end,
                                         const QString& location)
{
    server::clearReportRows(c, QStringLiteral("tbInvRptMasterInvList"), sessionKey);
    sp_Inv_InsertMasterInventoryList(c, sessionKey, location, start, end, MasterListClassification::Formulary);
}

void sp_Inv_BackUptbinvMaster(db::Connection& c, const QString& location, const QDate& start, const QDate& end)
{
    const db::Params p{{QStringLiteral("location"), location}, {QStringLiteral("start"), start}, {QStringLiteral("end"), end}};
    // Replaces an earlier snapshot of the same location and dates and leaves other periods alone.
    // Leftover rows would give an item two snapshots, and the final list reads a single value per
    // item.
    c.exec(QStringLiteral("DELETE FROM tbInvMasterBackup WHERE LocationID = :location AND StartDate = :start AND EndDate = :end"), p);
    // Stock and costs are those held when this runs; the dates only label the snapshot. A missing
    // average falls back to the master's and then to 0, while a missing list cost may stay NULL.
    c.exec(QStringLiteral("INSERT INTO tbInvMasterBackup (LocationID, StartDate, EndDate, ItemID, OnHand, AverageCost, ListCost, BackupDate) "
                          "SELECT A.LocationID, %2, %3, A.ItemID, COALESCE(A.OnHand, 0), COALESCE(A.AverageCost, B.AverageCost, 0), "
                          "COALESCE(A.ListCost, B.ListCost), %1 "
                          "FROM tbInvent A LEFT JOIN tbInvMaster B ON B.ItemID = A.ItemID WHERE A.LocationID = :location")
               .arg(c.dialect().now(), dateParam(c.dialect(), QStringLiteral(":start")), dateParam(c.dialect(), QStringLiteral(":end"))),
           p);
}

void sp_Inv_MasterInventoryListFormularyFinal(db::Connection& c, const QString& sessionKey, const QString& location,
                                              const QDate& start, const QDate& end)
{
    // Has to run first, because the update below only changes rows that are already there.
    sp_Inv_MasterInventoryListFormulary(c, sessionKey, start, end, location);
    // The marker is the column to read, so the same lookup serves both OnHand and AverageCost.
    const QString snapshot = QStringLiteral(
        "(SELECT K.%1 FROM tbInvMasterBackup K WHERE K.LocationID = :location AND K.StartDate = :start AND K.EndDate = :end "
        "AND K.ItemID = tbInvRptMasterInvList.ItemID)");
    // The EXISTS test leaves items without a snapshot as the list filled them; without it their
    // stock and cost would become NULL. TotalCost repeats the lookups because an UPDATE reads a
    // row's old values, so naming the columns would multiply the figures being replaced. A
    // snapshot of 12 at 3.25 gives 39.
    c.exec(QStringLiteral("UPDATE tbInvRptMasterInvList SET OnHand = %1, AverageCost = %2, "
                          "TotalCost = ROUND(CAST(%1 * %2 AS NUMERIC), 4) "
                          "WHERE SessionKey = :session AND EXISTS (SELECT 1 FROM tbInvMasterBackup K WHERE K.LocationID = :location "
                          "AND K.StartDate = :start AND K.EndDate = :end AND K.ItemID = tbInvRptMasterInvList.ItemID)")
               .arg(snapshot.arg(QStringLiteral("OnHand")), snapshot.arg(QStringLiteral("AverageCost"))),
           {{QStringLiteral("session"), sessionKey},
            {QStringLiteral("location"), location},
            {QStringLiteral("start"), start},
            {QStringLiteral("end"), end}});
}

void sp_Inv_InventoryAtDate(db::Connection& c, const QString& sessionKey, const QStringList& locations, const QDate& day)
{
    server::clearReportRows(c, QStringLiteral("tbInvRptMasterInvList"), sessionKey);
    // The period runs from the first of the month, and its end is passed as the following day: for
    // 15 March that is 1 March to 16 March.
    const QDate first(day.year(), day.month(), 1);
    // Each location adds its rows to the same session, so the table is cleared once before the
    // loop and not inside it.
    for (const QString& location : locations) sp_Inv_InsertMasterInventoryList(c, sessionKey, location, first, day.addDays(1));
}

void sp_Inv_ConsumptionByMonth(db::Connection& c, const QString& sessionKey, const QString& location, const QDate& start,
                               const QDate& end)
{
    server::clearReportRows(c, QStringLiteral("tbInvRptMonitor"), sessionKey);
    // Whole months: the rows are grouped by their month's text ("yyyy-MM") and dated its first day.
    const QString month = QStringLiteral("SUBSTR(%1, 1, 7)").arg(c.dialect().dateTimeText(QStringLiteral("S.TransDate")));
    // A row of 17 March 2024 has the month text 2024-03 and is dated 2024-03-01, even when the
    // period starts later in that month. PostgreSQL needs the cast to store the joined text as a
    // timestamp.
    const QString firstDay = c.dialect().isSQLite() ? QStringLiteral("%1 || '-01'").arg(month)
                                                    : QStringLiteral("CAST(%1 || '-01' AS TIMESTAMP)").arg(month);
    // A month's consumption is what its rows moved out; its unit cost what that came to a unit.
    const QString moved = QStringLiteral("SUM(%1)").arg(server::movedValueSql(QStringLiteral("S"), QStringLiteral("COALESCE(K.Seed, 0)")));
    // ListCost holds the month's cost per unit: 120 moved over 40 units gives 3. When the
    // quantities sum to 0 the division is avoided and the present average of the stock row or
    // master is used. The outgoing codes are filtered after the card rows are valued, so averages
    // set by deliveries still reach the issues.
    c.exec(QStringLiteral("INSERT INTO tbInvRptMonitor (SessionKey, ItemID, ItemName, ItemDesc, Packing, ListCost, QuantityOut, "
                          "ClassificationName, consumption_date, Location, CostOut) "
                          "SELECT CAST(:session AS VARCHAR(40)), S.ItemID, MAX(COALESCE(B.ItemName, '')), MAX(COALESCE(B.ItemDesc, '')), "
                          "MAX(B.Packing), CASE WHEN SUM(S.Quantity) <> 0 THEN ROUND(CAST(%4 / SUM(S.Quantity) AS NUMERIC), 4) "
                          "ELSE MAX(COALESCE(A.AverageCost, B.AverageCost, 0)) END, SUM(S.Quantity), "
                          "MAX(COALESCE(D.ItemClassificationName, '')), %1, MAX(L.Location), ROUND(CAST(%4 AS NUMERIC), 4) "
                          "FROM %5 S LEFT JOIN %6 K ON K.LocationID = S.LocationID AND K.ItemID = S.ItemID "
                          "LEFT JOIN tbInvent A ON A.LocationID = S.LocationID AND A.ItemID = S.ItemID "
                          "LEFT JOIN tbInvMaster B ON B.ItemID = S.ItemID "
                          "LEFT JOIN tbInvClassification D ON D.ItemClassificationID = B.ItemClassificationID "
                          "LEFT JOIN tbInvLocation L ON L.LocationID = S.LocationID "
                          "WHERE S.SummaryCode IN (%2) GROUP BY S.ItemID, %3")
               .arg(firstDay, stock::codesSql(stock::Effect::Out), month, moved,
                    server::movedRowsSql(c.dialect(),
                                         QStringLiteral("S.LocationID = :location AND S.TransDate >= :start AND S.TransDate < :end")),
                    server::seedAveragesSql(QStringLiteral("A.LocationID = :location"), QStringLiteral(":start"))),
           {{QStringLiteral("session"), sessionKey},
            {QStringLiteral("location"), location},
            {QStringLiteral("start"), start},
            {QStringLiteral("end"), end}});
}
