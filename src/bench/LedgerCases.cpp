// The purchase ledger windows' fill: one item's opening, in, out and closing stock at every
// location over a year, for a sample of the largest location's items, against the bare statements
// of the same work.
#include "Bench.h"

#include "report/Report.h"
#include "server/procs/LedgerReportProcs.h"

#include <QDate>
#include <QSqlError>
#include <stdexcept>

namespace bench {

namespace {

const QDate kStart(2024, 1, 1);
const QDate kEnd(2025, 1, 1);

QString bareItemLedger()
{
    const QString before = QStringLiteral(
        "(SELECT S.Balance FROM tbInvStockCard S WHERE S.LocationID = A.LocationID AND S.ItemID = A.ItemID "
        "AND S.TransDate < %1 ORDER BY S.TransDate DESC, S.SequenceNumber DESC LIMIT 1)");
    return QStringLiteral(
               "WITH Z AS MATERIALIZED (SELECT A.LocationID, "
               "CASE WHEN EXISTS (SELECT 1 FROM tbInvStockCard S WHERE S.LocationID = A.LocationID AND S.ItemID = A.ItemID) THEN 1 ELSE 0 END AS HasCard, "
               "%1 AS StartBalance, %2 AS EndBalance FROM tbInvent A WHERE A.ItemID = :item) "
               "INSERT INTO tbInvRptMasterInvList (SessionKey, LocationID, Location, ItemID, ItemName, ItemDesc, ClassificationName, "
               "UnitOfMeasure, Packing, BeginningBalance, QuantityIn, QuantityOut, OnHand, AverageCost, ListCost, TotalCost, ExpiryDate) "
               "SELECT CAST(:session AS VARCHAR(40)), A.LocationID, COALESCE(L.Location, A.LocationID), A.ItemID, COALESCE(B.ItemName, ''), "
               "COALESCE(B.ItemDesc, ''), COALESCE(D.ItemClassificationName, ''), U.UnitOfMeasure, B.Packing, "
               "CASE WHEN Z.HasCard = 1 THEN COALESCE(Z.StartBalance, 0) ELSE COALESCE(A.OnHand, 0) END, "
               "COALESCE(M.QtyIn, 0), COALESCE(M.QtyOut, 0), "
               "CASE WHEN Z.HasCard = 1 THEN COALESCE(Z.EndBalance, 0) ELSE COALESCE(A.OnHand, 0) END, "
               "COALESCE(A.AverageCost, B.AverageCost, 0), B.ListCost, "
               "ROUND(CAST((CASE WHEN Z.HasCard = 1 THEN COALESCE(Z.EndBalance, 0) ELSE COALESCE(A.OnHand, 0) END) "
               "* COALESCE(A.AverageCost, B.AverageCost, 0) AS NUMERIC), 4), "
               "CASE WHEN A.ExpiryDate < '1900-01-02' THEN NULL ELSE A.ExpiryDate END "
               "FROM tbInvent A INNER JOIN Z ON Z.LocationID = A.LocationID "
               "LEFT JOIN tbInvMaster B ON B.ItemID = A.ItemID "
               "LEFT JOIN tbInvLocation L ON L.LocationID = A.LocationID "
               "LEFT JOIN tbInvClassification D ON D.ItemClassificationID = B.ItemClassificationID "
               "LEFT JOIN tbInvUnitOfMeasure U ON U.UnitOfMeasureID = B.UnitOfMeasureID "
               "LEFT JOIN (SELECT LocationID, "
               "  SUM(CASE WHEN SummaryCode IN ('PU', 'RT', 'PC', 'CC', 'WR') THEN Quantity ELSE 0 END) AS QtyIn, "
               "  SUM(CASE WHEN SummaryCode IN ('WD', 'RS', 'PH', 'CS') THEN Quantity ELSE 0 END) AS QtyOut "
               "  FROM tbInvStockCard WHERE ItemID = :item AND TransDate >= :start AND TransDate < :end "
               "  GROUP BY LocationID) M ON M.LocationID = A.LocationID "
               "WHERE A.ItemID = :item")
        .arg(before.arg(QStringLiteral(":start")), before.arg(QStringLiteral(":end")));
}

const Registrar cases{{
    {QStringLiteral("ItemLedgerEveryLocation"), QStringLiteral("50 items, every location, a year"),
     [](Env& env) {
         for (int i = 0; i < 50 && i < env.items.size(); ++i) {
             db::Transaction t(env.db());
             sp_Inv_ItemLedgerReport(env.db(), report::sessionKey(), env.items[i], QStringLiteral("%"), kStart, kEnd);
             t.rollback();
         }
     },
     [](Env& env) {
         QSqlDatabase d = env.qt();
         for (int i = 0; i < 50 && i < env.items.size(); ++i) {
             d.transaction();
             bare::exec(d, QStringLiteral("DELETE FROM tbInvRptMasterInvList WHERE SessionKey = ?"), {report::sessionKey()});
             QSqlQuery& q = bare::prepared(d, bareItemLedger());
             q.bindValue(QStringLiteral(":session"), report::sessionKey());
             q.bindValue(QStringLiteral(":item"), env.items[i]);
             q.bindValue(QStringLiteral(":start"), kStart);
             q.bindValue(QStringLiteral(":end"), kEnd);
             if (!q.exec()) throw std::runtime_error(q.lastError().text().toStdString());
             q.finish();
             d.rollback();
         }
     },
     {}},
}};

} // namespace

} // namespace bench
