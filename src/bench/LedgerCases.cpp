// The purchase ledger windows' fill: one item's opening, in, out and closing stock at every
// location over a year, for a sample of the largest location's items, against the bare statements
// of the same work.
#include "Bench.h"
#include "BareStockValues.h"

#include "report/Report.h"
#include "server/procs/reports/LedgerReportProcs.h"

#include <QDate>
#include <QSqlError>
#include <stdexcept>

namespace bench {

namespace {

// The year up to today: the generated hospital's movements are dated back from the day it was made.
QDate periodStart() { return QDate::currentDate().addYears(-1); }
// Tomorrow, because the statements take the end as exclusive (TransDate < :end): a movement made
// today at 15:00 still counts. Run on 10 March 2025, the period is 10 March 2024 up to, but not
// including, 11 March 2025.
QDate periodEnd() { return QDate::currentDate().addDays(1); }

// The item's stock rows with their card figures (the end valued at the average in force then):
// SQLite seeks each location's last row before each date, PostgreSQL reads the item's card rows at
// its locations once, ranked per location and part of the year.
QString bareItemLedger(bool sqlite)
{
    // Shared by both engines, so each query must name its card rows T. A row whose SummaryCode is
    // in neither list moves the balance but shows in neither column. The date tests matter on
    // PostgreSQL, where the rows summed cover the item's whole card; the SQLite join has already
    // cut them to the period.
    const QString sums = QStringLiteral(
        "SUM(CASE WHEN T.TransDate >= :start AND T.TransDate < :end AND T.SummaryCode IN ('PU', 'RT', 'PC', 'CC', 'WR') "
        "THEN T.Quantity ELSE 0 END) AS QtyIn, "
        "SUM(CASE WHEN T.TransDate >= :start AND T.TransDate < :end AND T.SummaryCode IN ('WD', 'RS', 'PH', 'CS') "
        "THEN T.Quantity ELSE 0 END) AS QtyOut");
    // Either branch must define C with the same columns, one row per location that has card rows
    // for the item, since the insert below reads it without knowing the engine. On PostgreSQL,
    // Part is 0 before the start, 1 within the period and 2 from the end on. With a last balance
    // of 40 in Part 0 and 25 in Part 1, the item opens at 40 and closes at 25; with no row in Part
    // 1 it closes at 40 too.
    QString figures;
    if (sqlite) {
        // %1 is the date bound and %2 the column wanted. SequenceNumber settles rows of the same
        // TransDate, and a location with no earlier row gives NULL, which the insert turns into 0.
        const QString last = QStringLiteral(
            "(SELECT T.%2 FROM tbInvStockCard T WHERE T.LocationID = I.LocationID AND T.ItemID = I.ItemID AND T.TransDate < %1 "
            "ORDER BY T.TransDate DESC, T.SequenceNumber DESC LIMIT 1)");
        // The EXISTS has no date limit: it keeps out only locations without a single card row,
        // which the insert recognises by the missing C row. The LEFT JOIN to P keeps locations
        // that had no movement in the period. MATERIALIZED has the subqueries worked out once,
        // though the insert uses EndBalance and EndAverage twice each.
        figures = QStringLiteral(
                      "WITH C AS MATERIALIZED (SELECT I.LocationID, %1 AS StartBalance, %2 AS EndBalance, %4 AS EndAverage, P.QtyIn, P.QtyOut "
                      "FROM tbInvent I "
                      "LEFT JOIN (SELECT T.LocationID, %3 FROM tbInvent J INNER JOIN tbInvStockCard T ON T.LocationID = J.LocationID "
                      "AND T.ItemID = J.ItemID WHERE J.ItemID = :item AND T.TransDate >= :start AND T.TransDate < :end GROUP BY T.LocationID) P "
                      "ON P.LocationID = I.LocationID WHERE I.ItemID = :item AND EXISTS (SELECT 1 FROM tbInvStockCard T "
                      "WHERE T.LocationID = I.LocationID AND T.ItemID = I.ItemID)) ")
                      .arg(last.arg(QStringLiteral(":start"), QStringLiteral("Balance")), last.arg(QStringLiteral(":end"), QStringLiteral("Balance")),
                           sums, bareAverageBefore(QStringLiteral("I.LocationID"), QStringLiteral("I.ItemID"), QStringLiteral(":end")));
    } else {
        // The newest row before the end that carries an average gives the average in force then.
        figures = QStringLiteral(
                      "WITH C AS (SELECT T.LocationID, MAX(CASE WHEN T.Part = 0 AND T.Newest = 1 THEN T.Balance END) AS StartBalance, "
                      "COALESCE(MAX(CASE WHEN T.Part = 1 AND T.Newest = 1 THEN T.Balance END), "
                      "MAX(CASE WHEN T.Part = 0 AND T.Newest = 1 THEN T.Balance END)) AS EndBalance, "
                      "MAX(CASE WHEN T.Part < 2 AND T.NewestCosted = 1 THEN T.AverageCost END) AS EndAverage, %1 "
                      "FROM (SELECT T.*, ROW_NUMBER() OVER (PARTITION BY T.LocationID, T.Part ORDER BY T.TransDate DESC, T.SequenceNumber DESC) "
                      "AS Newest, CASE WHEN T.Part < 2 AND T.AverageCost IS NOT NULL THEN ROW_NUMBER() OVER (PARTITION BY T.LocationID, "
                      "T.Part < 2 AND T.AverageCost IS NOT NULL ORDER BY T.TransDate DESC, T.SequenceNumber DESC) END AS NewestCosted "
                      "FROM (SELECT T.LocationID, T.TransDate, T.SequenceNumber, T.Balance, T.SummaryCode, T.Quantity, T.AverageCost, "
                      "CASE WHEN T.TransDate < :start THEN 0 WHEN T.TransDate < :end THEN 1 ELSE 2 END AS Part "
                      "FROM tbInvent J INNER JOIN tbInvStockCard T ON T.LocationID = J.LocationID AND T.ItemID = J.ItemID "
                      "WHERE J.ItemID = :item) T) T GROUP BY T.LocationID) ")
                      .arg(sums);
    }
    // A location with no card rows falls back on its stock row: OnHand 12 gives 12 at both opening
    // and closing, with nothing in or out. One whose card rows all fall on or after the end gets 0
    // instead.
    const QString atEnd = QStringLiteral("CASE WHEN C.LocationID IS NULL THEN COALESCE(A.OnHand, 0) ELSE COALESCE(C.EndBalance, 0) END");
    // One row per stock row of the item. The arg call applies to this literal alone, not to
    // figures, and fills both %1 places, so OnHand and TotalCost use the same closing quantity: 25
    // at an average of 3.3333 gives 83.3325. The cast is there because PostgreSQL rounds to a
    // number of decimals only on NUMERIC.
    return figures + QStringLiteral(
               "INSERT INTO tbInvRptMasterInvList (SessionKey, LocationID, Location, ItemID, ItemName, ItemDesc, ClassificationName, "
               "UnitOfMeasure, Packing, BeginningBalance, QuantityIn, QuantityOut, OnHand, AverageCost, ListCost, TotalCost, ExpiryDate) "
               "SELECT CAST(:session AS VARCHAR(40)), A.LocationID, COALESCE(L.Location, A.LocationID), A.ItemID, COALESCE(B.ItemName, ''), "
               "COALESCE(B.ItemDesc, ''), COALESCE(D.ItemClassificationName, ''), U.UnitOfMeasure, B.Packing, "
               "CASE WHEN C.LocationID IS NULL THEN COALESCE(A.OnHand, 0) ELSE COALESCE(C.StartBalance, 0) END, "
               "COALESCE(C.QtyIn, 0), COALESCE(C.QtyOut, 0), %1, COALESCE(C.EndAverage, A.AverageCost, B.AverageCost, 0), B.ListCost, "
               "ROUND(CAST(%1 * COALESCE(C.EndAverage, A.AverageCost, B.AverageCost, 0) AS NUMERIC), 4), "
               "CASE WHEN A.ExpiryDate < '1900-01-02' THEN NULL ELSE A.ExpiryDate END "
               "FROM tbInvent A LEFT JOIN C ON C.LocationID = A.LocationID "
               "LEFT JOIN tbInvMaster B ON B.ItemID = A.ItemID "
               "LEFT JOIN tbInvLocation L ON L.LocationID = A.LocationID "
               "LEFT JOIN tbInvClassification D ON D.ItemClassificationID = B.ItemClassificationID "
               "LEFT JOIN tbInvUnitOfMeasure U ON U.UnitOfMeasureID = B.UnitOfMeasureID "
               "WHERE A.ItemID = :item")
        .arg(atEnd);
}

const Registrar cases{{
    {QStringLiteral("ItemLedgerEveryLocation"), QStringLiteral("50 items, every location, the year up to today"),
     [](Env& env) {
         for (int i = 0; i < 50 && i < env.items.size(); ++i) {
             // One transaction per item, rolled back, so an item's report rows do not add to the
             // work of the next item or run.
             db::Transaction t(env.db());
             sp_Inv_ItemLedgerReport(env.db(), report::sessionKey(), env.items[i], QStringLiteral("%"), periodStart(), periodEnd());
             t.rollback();
         }
     },
     [](Env& env) {
         QSqlDatabase d = env.qt();
         for (int i = 0; i < 50 && i < env.items.size(); ++i) {
             d.transaction();
             // Inside the transaction, so the rollback below also brings back any rows removed
             // here.
             bare::exec(d, QStringLiteral("DELETE FROM tbInvRptMasterInvList WHERE SessionKey = ?"), {report::sessionKey()});
             // The text depends on the engine alone; from item to item only the bound values
             // change.
             QSqlQuery& q = bare::prepared(d, bareItemLedger(env.info.engine == db::Engine::SQLite));
             q.bindValue(QStringLiteral(":session"), report::sessionKey());
             q.bindValue(QStringLiteral(":item"), env.items[i]);
             q.bindValue(QStringLiteral(":start"), periodStart());
             q.bindValue(QStringLiteral(":end"), periodEnd());
             if (!q.exec()) throw std::runtime_error(q.lastError().text().toStdString());
             // Ends the statement before its transaction is rolled back and leaves it ready for
             // the next item's values.
             q.finish();
             d.rollback();
         }
     },
     {}},
}};

} // namespace

} // namespace bench
