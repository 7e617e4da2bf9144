// The stock report windows' printing work without the pages: the fill of the work table and the
// rows the template reads, against the bare statements of the same work. The master list of the
// largest location for last month; the consolidated list of every location for last month.
#include "Bench.h"

#include "report/Report.h"
#include "reporting/ReportServices.h"
#include "server/procs/StockReportProcs.h"
#include "server/procs/ReportWorkTables.h"

#include <QDate>
#include <QSqlError>

namespace bench {

namespace {

// Last month: from its first day to the first day of this one.
QDate monthStart() { return QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1).addMonths(-1); }
QDate monthAfter() { return monthStart().addMonths(1); }

// The rows a template reads with these parameter values, through the report engine.
int templateRows(Env& env, const QString& file, const QVariantList& values)
{
    auto r = report::Report::open(modTools::GetReportPath(file));
    r->setConnection(&env.db());
    for (int i = 0; i < int(values.size()); ++i) r->parameter(i).setValue(values.at(i));
    return int(r->rows().size());
}

// A statement with named values, prepared once per connection.
void bareNamed(Env& env, const QString& sql, const QVariantMap& values)
{
    QSqlQuery& q = bare::prepared(env.qt(), sql);
    for (auto it = values.cbegin(); it != values.cend(); ++it) q.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!q.exec()) throw std::runtime_error(q.lastError().text().toStdString());
    while (q.next()) {
    }
    q.finish();
}

QStringList activeLocations(Env& env)
{
    QStringList out;
    for (const db::Row& r : env.db().rows(QStringLiteral("SELECT LocationID FROM tbInvLocation WHERE (Status <> 'I' OR Status IS NULL) "
                                                         "ORDER BY LocationID")))
        out << r.text(QStringLiteral("LocationID"));
    return out;
}

const QString kBareMasterList = QStringLiteral(
    "WITH Z AS MATERIALIZED (SELECT A.ItemID, "
    "CASE WHEN EXISTS (SELECT 1 FROM tbInvStockCard S WHERE S.LocationID = A.LocationID AND S.ItemID = A.ItemID) THEN 1 ELSE 0 END AS HasCard, "
    "(SELECT S.Balance FROM tbInvStockCard S WHERE S.LocationID = A.LocationID AND S.ItemID = A.ItemID AND S.TransDate < :start "
    "ORDER BY S.TransDate DESC, S.SequenceNumber DESC LIMIT 1) AS StartBalance, "
    "(SELECT S.Balance FROM tbInvStockCard S WHERE S.LocationID = A.LocationID AND S.ItemID = A.ItemID AND S.TransDate < :end "
    "ORDER BY S.TransDate DESC, S.SequenceNumber DESC LIMIT 1) AS EndBalance "
    "FROM tbInvent A WHERE A.LocationID = :location) "
    "INSERT INTO tbInvRptMasterInvList (SessionKey, LocationID, Location, ItemID, ItemName, ItemDesc, ClassificationName, "
    "UnitOfMeasure, Packing, BeginningBalance, QuantityIn, QuantityOut, OnHand, AverageCost, ListCost, TotalCost, ExpiryDate) "
    "SELECT CAST(:session AS VARCHAR(40)), A.LocationID, L.Location, A.ItemID, COALESCE(B.ItemName, ''), COALESCE(B.ItemDesc, ''), "
    "COALESCE(D.ItemClassificationName, ''), U.UnitOfMeasure, B.Packing, "
    "CASE WHEN Z.HasCard = 1 THEN COALESCE(Z.StartBalance, 0) ELSE COALESCE(A.OnHand, 0) END, "
    "COALESCE(M.QtyIn, 0), COALESCE(M.QtyOut, 0), "
    "CASE WHEN Z.HasCard = 1 THEN COALESCE(Z.EndBalance, 0) ELSE COALESCE(A.OnHand, 0) END, "
    "COALESCE(A.AverageCost, B.AverageCost, 0), B.ListCost, "
    "ROUND(CAST((CASE WHEN Z.HasCard = 1 THEN COALESCE(Z.EndBalance, 0) ELSE COALESCE(A.OnHand, 0) END) "
    "* COALESCE(A.AverageCost, B.AverageCost, 0) AS NUMERIC), 4), "
    "CASE WHEN A.ExpiryDate < '1900-01-02' THEN NULL ELSE A.ExpiryDate END "
    "FROM tbInvent A INNER JOIN Z ON Z.ItemID = A.ItemID "
    "LEFT JOIN tbInvMaster B ON B.ItemID = A.ItemID "
    "LEFT JOIN tbInvLocation L ON L.LocationID = A.LocationID "
    "LEFT JOIN tbInvClassification D ON D.ItemClassificationID = B.ItemClassificationID "
    "LEFT JOIN tbInvUnitOfMeasure U ON U.UnitOfMeasureID = B.UnitOfMeasureID "
    "LEFT JOIN (SELECT ItemID, "
    "  SUM(CASE WHEN SummaryCode IN ('PU', 'RT', 'PC', 'CC', 'WR') THEN Quantity ELSE 0 END) AS QtyIn, "
    "  SUM(CASE WHEN SummaryCode IN ('WD', 'RS', 'PH', 'CS') THEN Quantity ELSE 0 END) AS QtyOut "
    "  FROM tbInvStockCard WHERE LocationID = :location AND TransDate >= :start AND TransDate < :end "
    "  GROUP BY ItemID) M ON M.ItemID = A.ItemID "
    "WHERE A.LocationID = :location AND ((A.ItemStatus = 0 OR A.ItemStatus IS NULL) OR M.ItemID IS NOT NULL)");

const QString kBareMasterListRows = QStringLiteral(
    "SELECT ItemID, ItemName, ItemDesc, COALESCE(NULLIF(ClassificationName, ''), '(No classification)') AS ClassificationName, "
    "COALESCE(UnitOfMeasure, '') AS UnitOfMeasure, COALESCE(BeginningBalance, 0) AS BeginningBalance, "
    "COALESCE(QuantityIn, 0) AS QuantityIn, COALESCE(QuantityOut, 0) AS QuantityOut, COALESCE(OnHand, 0) AS OnHand, "
    "COALESCE(AverageCost, 0) AS AverageCost, COALESCE(TotalCost, 0) AS TotalCost "
    "FROM tbInvRptMasterInvList WHERE SessionKey = ? ORDER BY 4, 2, 3, 1");

QString bareConsolidated(int locations)
{
    QStringList marks;
    for (int i = 0; i < locations; ++i) marks << QStringLiteral("?");
    const QString in = marks.join(QStringLiteral(", "));
    return QStringLiteral(
               "INSERT INTO tbInvRptMasterInvList (SessionKey, LocationID, Location, ItemID, ItemName, ItemDesc, ClassificationName, "
               "QuantityOut, OnHand) "
               "SELECT CAST(? AS VARCHAR(40)), A.LocationID, L.Location, A.ItemID, COALESCE(B.ItemName, ''), COALESCE(B.ItemDesc, ''), "
               "COALESCE(D.ItemClassificationName, ''), (C.Sales + C.Withdrawal) - C.CreditMemo, COALESCE(A.OnHand, 0) "
               "FROM tbInvent A LEFT JOIN tbInvMaster B ON B.ItemID = A.ItemID "
               "LEFT JOIN tbInvLocation L ON L.LocationID = A.LocationID "
               "LEFT JOIN tbInvClassification D ON D.ItemClassificationID = B.ItemClassificationID "
               "LEFT JOIN (SELECT LocationID, ItemID, "
               "  SUM(CASE WHEN SummaryCode IN ('PH', 'CS') THEN Quantity ELSE 0 END) AS Sales, "
               "  SUM(CASE WHEN SummaryCode IN ('PC', 'CC') THEN Quantity ELSE 0 END) AS CreditMemo, "
               "  SUM(CASE WHEN SummaryCode = 'WD' THEN Quantity ELSE 0 END) AS Withdrawal "
               "  FROM tbInvStockCard WHERE LocationID IN (%1) AND TransDate >= ? AND TransDate < ? "
               "  AND SummaryCode IN ('PH', 'PC', 'CS', 'CC', 'WD') GROUP BY LocationID, ItemID) C "
               "ON C.LocationID = A.LocationID AND C.ItemID = A.ItemID "
               "WHERE A.LocationID IN (%1) AND (A.ItemStatus = 0 OR A.ItemStatus IS NULL)")
        .arg(in);
}

const QString kBareConsolidatedRows = QStringLiteral(
    "SELECT R.ItemID, R.ItemName, R.ItemDesc, COALESCE(R.Location, R.LocationID) AS Location, "
    "CASE WHEN C.ClassificationType = 'D' THEN 'DRUGS' ELSE 'NON-DRUGS' END AS GroupName, "
    "COALESCE(R.QuantityOut, 0) AS QuantityOut, COALESCE(R.OnHand, 0) AS OnHand "
    "FROM tbInvRptMasterInvList R LEFT JOIN tbInvMaster M ON M.ItemID = R.ItemID "
    "LEFT JOIN tbInvClassification C ON C.ItemClassificationID = M.ItemClassificationID "
    "WHERE R.SessionKey = ? ORDER BY 5, 2, 3, 1, 4");

// Each run's rows taken away, as a session leaves them when it closes.
void clearRows(Env& env)
{
    env.db().exec(QStringLiteral("DELETE FROM tbInvRptMasterInvList WHERE SessionKey = :s"), {{QStringLiteral("s"), report::sessionKey()}});
}

const Registrar cases{{
    {QStringLiteral("MasterInvListPrintRows"), QStringLiteral("largest location, last month: fill and template rows"),
     [](Env& env) {
         {
             db::Transaction t(env.db());
             server::clearReportRows(env.db(), QStringLiteral("tbInvRptMasterInvList"), report::sessionKey());
             sp_Inv_InsertMasterInventoryList(env.db(), report::sessionKey(), env.largestLocation, monthStart(), monthAfter());
             t.commit();
         }
         const QDate last = monthAfter().addDays(-1);
         templateRows(env, QStringLiteral("rptMasterInvList.rpt"),
                      {QStringLiteral("%1 to %2").arg(monthStart().toString(QStringLiteral("MM/dd/yyyy")), last.toString(QStringLiteral("MM/dd/yyyy"))),
                       env.largestLocation, QString()});
     },
     [](Env& env) {
         QSqlDatabase d = env.qt();
         d.transaction();
         bare::exec(d, QStringLiteral("DELETE FROM tbInvRptMasterInvList WHERE SessionKey = ?"), {report::sessionKey()});
         bareNamed(env, kBareMasterList,
                   {{QStringLiteral("session"), report::sessionKey()}, {QStringLiteral("location"), env.largestLocation},
                    {QStringLiteral("start"), monthStart()}, {QStringLiteral("end"), monthAfter()}});
         d.commit();
         bare::rows(d, kBareMasterListRows, {report::sessionKey()});
     },
     clearRows},

    {QStringLiteral("MasterInvConsolidatedAll"), QStringLiteral("every location, last month: fill and template rows"),
     [](Env& env) {
         {
             db::Transaction t(env.db());
             sp_Inv_MasterInvConsolidated(env.db(), report::sessionKey(), activeLocations(env), monthStart(), monthAfter());
             t.commit();
         }
         templateRows(env, QStringLiteral("rptMasterInvConsolidated.rpt"), {QStringLiteral("last month"), QStringLiteral("ALL")});
     },
     [](Env& env) {
         const QStringList locations = activeLocations(env);
         QVariantList values{report::sessionKey()};
         for (const QString& l : locations) values << l;
         values << monthStart() << monthAfter();
         for (const QString& l : locations) values << l;
         QSqlDatabase d = env.qt();
         d.transaction();
         bare::exec(d, QStringLiteral("DELETE FROM tbInvRptMasterInvList WHERE SessionKey = ?"), {report::sessionKey()});
         bare::exec(d, bareConsolidated(int(locations.size())), values);
         d.commit();
         bare::rows(d, kBareConsolidatedRows, {report::sessionKey()});
     },
     clearRows},
}};

} // namespace

} // namespace bench
