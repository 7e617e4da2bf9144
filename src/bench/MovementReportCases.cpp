// The movement report windows' printing work without the pages: the monitoring fill of every
// location for last month with the rows its template reads, and a year of consolidated sales of
// every location, against the bare statements of the same work.
#include "Bench.h"
#include "Hospital.h"

#include "report/Report.h"
#include "reporting/ReportServices.h"
#include "server/procs/MovementReportProcs.h"
#include "server/procs/StockRecompute.h"
#include "server/procs/StockReportProcs.h"
#include "server/procs/StockService.h"

#include <QDate>
#include <QSet>

namespace bench {

namespace {

QDate monthStart() { return QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1).addMonths(-1); }
QDate monthAfter() { return monthStart().addMonths(1); }
QDate yearStart() { return QDate::currentDate().addYears(-1); }
QDate today() { return QDate::currentDate(); }

int templateRows(Env& env, const QString& file, const QVariantList& values)
{
    auto r = report::Report::open(modTools::GetReportPath(file));
    r->setConnection(&env.db());
    for (int i = 0; i < int(values.size()); ++i) r->parameter(i).setValue(values.at(i));
    return int(r->rows().size());
}

const QString kBareMonitor = QStringLiteral(
    "INSERT INTO tbInvRptMonitor (SessionKey, ItemID, ItemName, ItemDesc, Packing, ListCost, OnHand, QuantityIn, "
    "QuantityOut, ClassificationName, MaxCon, MinCon, consumption_date, Location) "
    "SELECT CAST(? AS VARCHAR(40)), A.ItemID, COALESCE(B.ItemName, ''), COALESCE(B.ItemDesc, ''), COALESCE(B.Packing, 0), "
    "COALESCE(ROUND(B.AverageCost, 2), 0), COALESCE(A.OnHand, 0), COALESCE(C.QtyIn, 0), COALESCE(C.QtyOut, 0), "
    "COALESCE(D.ItemClassificationName, ''), COALESCE(A.MaxStockLevel, 0), COALESCE(A.MinStockLevel, 0), "
    "CASE WHEN C.ConsumptionDate IS NULL OR C.ConsumptionDate < '1900-01-02' "
    "THEN (CASE WHEN A.ExpiryDate < '1900-01-02' THEN NULL ELSE A.ExpiryDate END) ELSE C.ConsumptionDate END, A.LocationID "
    "FROM tbInvent A LEFT JOIN tbInvMaster B ON B.ItemID = A.ItemID "
    "LEFT JOIN tbInvClassification D ON D.ItemClassificationID = B.ItemClassificationID "
    "LEFT JOIN (SELECT LocationID, ItemID, MAX(Consumption_Date) AS ConsumptionDate, "
    "SUM(CASE WHEN SummaryCode IN ('PU', 'RT') THEN Quantity ELSE 0 END) AS QtyIn, "
    "SUM(CASE WHEN SummaryCode IN ('WD', 'PH', 'CS') THEN Quantity ELSE 0 END) - "
    "SUM(CASE WHEN SummaryCode IN ('PC', 'CC') THEN Quantity ELSE 0 END) AS QtyOut "
    "FROM tbInvStockCard WHERE SummaryCode IN ('PU', 'WD', 'PH', 'PC', 'RT', 'CC', 'CS') "
    "AND TransDate >= ? AND TransDate < ? GROUP BY LocationID, ItemID) C ON C.LocationID = A.LocationID AND C.ItemID = A.ItemID "
    "WHERE A.ItemID <> '' AND ((A.ItemStatus = 0 OR A.ItemStatus IS NULL) OR C.QtyIn > 0 OR C.QtyOut > 0)");

const QString kBareMonitorRows = QStringLiteral(
    "SELECT COALESCE(L.Location, R.Location) AS LocationName, COALESCE(NULLIF(R.ClassificationName, ''), '(no classification)') AS ClassificationName, "
    "R.ItemID, R.ItemName, R.ItemDesc, COALESCE(R.ListCost, 0) AS UnitCost, COALESCE(R.QuantityIn, 0) AS QtyIn, "
    "COALESCE(R.QuantityOut, 0) AS QtyOut, COALESCE(R.OnHand, 0) AS OnHand, COALESCE(R.MinCon, 0) AS MinLevel, "
    "COALESCE(R.MaxCon, 0) AS MaxLevel, R.consumption_date AS LastMovement "
    "FROM tbInvRptMonitor R LEFT JOIN tbInvLocation L ON L.LocationID = R.Location "
    "WHERE R.SessionKey = ? ORDER BY 1, 2, 4, 5, 3");

const QString kBareSales = QStringLiteral(
    "SELECT COALESCE(L.Location, S.LocationID) AS Location, S.ItemID, COALESCE(M.ItemName, '') AS ItemName, "
    "COALESCE(M.ItemDesc, '') AS ItemDesc, "
    "SUM(CASE WHEN S.SummaryCode IN ('PH', 'CS') THEN S.Quantity ELSE 0 END) AS Sold, "
    "SUM(CASE WHEN S.SummaryCode IN ('PC', 'CC') THEN S.Quantity ELSE 0 END) AS Returned, "
    "SUM(CASE WHEN S.SummaryCode IN ('PH', 'CS') THEN S.Quantity ELSE 0 END) - "
    "SUM(CASE WHEN S.SummaryCode IN ('PC', 'CC') THEN S.Quantity ELSE 0 END) AS NetQuantity, "
    "SUM(CASE WHEN S.SummaryCode IN ('PH', 'CS') THEN COALESCE(S.Amount, 0) ELSE 0 END) - "
    "SUM(CASE WHEN S.SummaryCode IN ('PC', 'CC') THEN COALESCE(S.Amount, 0) ELSE 0 END) AS NetAmount "
    "FROM tbInvStockCard S LEFT JOIN tbInvMaster M ON M.ItemID = S.ItemID "
    "LEFT JOIN tbInvLocation L ON L.LocationID = S.LocationID "
    "WHERE S.SummaryCode IN ('PH', 'CS', 'PC', 'CC') AND S.TransDate >= ? AND S.TransDate < ? "
    "GROUP BY COALESCE(L.Location, S.LocationID), S.ItemID, M.ItemName, M.ItemDesc ORDER BY 1, 3, 4, 2");

void clearMonitorRows(Env& env)
{
    env.db().exec(QStringLiteral("DELETE FROM tbInvRptMonitor WHERE SessionKey = :s"), {{QStringLiteral("s"), report::sessionKey()}});
}

const Registrar cases{{
    {QStringLiteral("MonitoringAllLocationsMonth"), QStringLiteral("every location, last month: fill and template rows"),
     [](Env& env) {
         {
             db::Transaction t(env.db());
             sp_Inv_MonitoringReport(env.db(), report::sessionKey(), QString(), std::nullopt, monthStart(), monthAfter());
             t.commit();
         }
         templateRows(env, QStringLiteral("rptMonitor.rpt"), {QStringLiteral("All Location"), QStringLiteral("last month")});
     },
     [](Env& env) {
         QSqlDatabase d = env.qt();
         d.transaction();
         bare::exec(d, QStringLiteral("DELETE FROM tbInvRptMonitor WHERE SessionKey = ?"), {report::sessionKey()});
         bare::exec(d, kBareMonitor, {report::sessionKey(), monthStart(), monthAfter()});
         d.commit();
         bare::rows(d, kBareMonitorRows, {report::sessionKey()});
     },
     clearMonitorRows},

    {QStringLiteral("ConsolidatedSalesYear"), QStringLiteral("every location, a year of sales: template rows"),
     [](Env& env) {
         ensureYearOfSales(env);
         templateRows(env, QStringLiteral("SummaryOfSales_ConsolidatedAllLocations.rpt"),
                      {yearStart(), today(), env.userId, QStringLiteral("BENCH HOSPITAL")});
     },
     [](Env& env) { bare::rows(env.qt(), kBareSales, {yearStart(), today().addDays(1)}); },
     {}},
}};

} // namespace

// A year of pharmacy sales, written once (Hospital.h).
void ensureYearOfSales(Env& env)
{
    static QSet<QString> done;
    if (done.contains(env.engineName())) return;
    db::Connection& c = env.db();
    const bool there = c.row(QStringLiteral("SELECT 1 AS Found FROM tbInvStockCard WHERE RefNum = 'BENCH-SALES' LIMIT 1")).has_value();
    if (!there) {
        QStringList locations;
        for (const char* id : {"19", "20"})
            if (c.row(QStringLiteral("SELECT 1 AS Found FROM tbInvLocation WHERE LocationID = :l"), {{QStringLiteral("l"), QString::fromLatin1(id)}}))
                locations << QString::fromLatin1(id);
        if (locations.isEmpty()) locations << env.largestLocation;
        db::Transaction t(c);
        for (const QString& location : locations) {
            const QDateTime opening = c.row(QStringLiteral("SELECT MIN(TransDate) AS Opening FROM tbInvStockCard WHERE LocationID = :l "
                                                           "AND SummaryCode = 'AD'"),
                                            {{QStringLiteral("l"), location}})
                                          ->dateTime(QStringLiteral("Opening"));
            const db::Rows items = c.rows(QStringLiteral("SELECT A.ItemID, A.AverageCost, A.SellingPriceIn, A.SellingPriceOut FROM tbInvent A "
                                                         "WHERE A.LocationID = :l AND A.OnHand >= 24 AND A.LastInventoryCount IS NOT NULL "
                                                         "AND COALESCE(A.ItemStatus, 0) = 0 ORDER BY A.ItemID LIMIT 2000"),
                                          {{QStringLiteral("l"), location}});
            for (int back = 12; back >= 1; --back) {
                const QDate month = QDate(today().year(), today().month(), 1).addMonths(-back);
                for (const auto& [day, code] : {std::pair{5, "PH"}, std::pair{15, "CS"}, std::pair{20, "PC"}}) {
                    const QDate date = month.addDays(day - 1);
                    if (date <= yearStart()) continue;
                    QList<stock::Movement> lines;
                    int n = 0;
                    for (const db::Row& r : items) {
                        if (QLatin1String(code) == QLatin1String("PC") && n++ % 10 != 0) continue;
                        stock::Movement m;
                        m.location = location;
                        m.item = r.text(QStringLiteral("ItemID"));
                        m.quantity = 1;
                        m.code = QString::fromLatin1(code);
                        m.reference = QStringLiteral("BENCH-SALES");
                        m.date = QDateTime(date, QTime(18, 0), Qt::UTC);
                        m.user = env.userId;
                        m.averageCost = r.value(QStringLiteral("AverageCost"));
                        m.amount = r.value(QLatin1String(code) == QLatin1String("CS") ? QStringLiteral("SellingPriceOut")
                                                                                      : QStringLiteral("SellingPriceIn"));
                        lines << m;
                    }
                    stock::move(c, lines);
                }
            }
            stock::RecomputeScope scope;
            scope.location = location;
            scope.from = opening;
            stock::recompute(c, scope);
        }
        t.commit();
    }
    done.insert(env.engineName());
}

} // namespace bench
