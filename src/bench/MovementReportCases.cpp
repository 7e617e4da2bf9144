// The movement report windows' printing work without the pages: the monitoring fill of every
// location for last month with the rows its template reads, a year of consolidated sales of every
// location, a year of the warehouse's issuances, the count analysis of the largest location and a
// year of its top suppliers (the rows the printing run reads: the main template's and each
// sub-report's), against the bare statements of the same work.
#include "Bench.h"
#include "Hospital.h"

#include "report/Report.h"
#include "reporting/ReportServices.h"
#include "reports/ReportWindow.h"
#include "server/procs/reports/MovementReportProcs.h"
#include "server/procs/stock/StockRecompute.h"
#include "server/procs/reports/StockReportProcs.h"
#include "server/procs/stock/StockService.h"
#include "server/procs/stock/TransferProcs.h"
#include "startup/modInventory.h"
#include "startup/modTools.h"

#include <QDate>
#include <QSet>

namespace bench {

namespace {

// On 15 March this gives 1 February, and in January it gives 1 December of the year before. The
// current date is read afresh at every call.
QDate monthStart() { return QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1).addMonths(-1); }
// The first day of the current month, used as an exclusive end: the statements compare with >=
// monthStart() and < monthAfter(), so the last day of the month counts in full whatever its time
// of day.
QDate monthAfter() { return monthStart().addMonths(1); }
// The same day a year back, not the first of a month, so the year generally begins in the middle
// of one. From 29 February Qt falls back to 28 February.
QDate yearStart() { return QDate::currentDate().addYears(-1); }
QDate today() { return QDate::currentDate(); }

// Opens a template on its own, past modInventory's shared report object, so the connection has to
// be handed over here. The report is given a pointer to env's connection and does not outlive this
// call.
int templateRows(Env& env, const QString& file, const QVariantList& values)
{
    auto r = report::Report::open(modTools::GetReportPath(file));
    r->setConnection(&env.db());
    // Values go in by position, so a caller's list must follow the order of the template's
    // parameters.
    for (int i = 0; i < int(values.size()); ++i) r->parameter(i).setValue(values.at(i));
    return int(r->rowCount());
}

// A template opened as a report window opens it (the main report's values, then each named
// sub-report's), and the rows the printing run reads: the main report's, then every sub-report's.
int printedRows(const QString& file, const QVariantList& values, const QList<std::pair<QString, QVariantList>>& subreports = {})
{
    modInventory::OpenMainReport(modTools::GetReportPath(file), values);
    // OpenMainReport leaves the report in the program's shared gobjReport. The copied pointer
    // keeps this report alive until both row counts are taken.
    const std::shared_ptr<report::Report> r = modInventory::gobjReport;
    // A sub-report that does not open ends the case, since the run would otherwise be timed with
    // less work than its floor does.
    for (const auto& [name, subValues] : subreports)
        if (!modInventory::OpenSubReport(name, subValues)) throw std::runtime_error("no sub-report " + name.toStdString());
    qsizetype n = r->rowCount();
    // Goes through every sub-report the template has, not just those named by the caller.
    for (const QString& s : r->subreportNames()) n += r->subreport(s)->rowCount();
    return int(n);
}

// The main store: the warehouse (location 1), or else the largest location.
QString warehouse(Env& env)
{
    // Kept per engine name, because one process may measure more than one engine and their
    // databases need not hold the same locations. The lookup runs once for each, and later calls
    // cost only a map search.
    static QMap<QString, QString> known;
    if (!known.contains(env.engineName()))
        known[env.engineName()] = env.db().row(QStringLiteral("SELECT 1 AS Found FROM tbInvLocation WHERE LocationID = :l"),
                                               {{QStringLiteral("l"), QStringLiteral("1")}})
                                      ? QStringLiteral("1")
                                      : env.largestLocation;
    return known.value(env.engineName());
}

QString locationName(Env& env, const QString& location)
{
    return env.db().value(QStringLiteral("SELECT Location FROM tbInvLocation WHERE LocationID = :l"), {{QStringLiteral("l"), location}}).toString();
}

// The generated hospital's warehouse sends the demo pharmacies a few monthly replenishments only.
// A year of issuances at its size is written once into the bench database, before the run's copy
// is made (a hospital addition, Bench.h): each month, to every other active location, one transfer
// of 60 items both carry (one piece each, every fifth line for consumption), saved and posted
// through the transfer service; the balances then run again from the first transfer.
void ensureYearOfIssuances(Env& env)
{
    // Two guards: this set spares repeated calls in one process the query, and the Remarks mark in
    // the database spares later processes the writing.
    static QSet<QString> done;
    if (done.contains(env.engineName())) return;
    db::Connection& c = env.db();
    const QString mark = QStringLiteral("BENCH ISSUANCES");
    const QString source = warehouse(env);
    // Transfers, postings and recomputed balances share one transaction, so the mark is committed
    // only together with the whole year. If no location has enough items nothing is marked, and
    // the next process looks again.
    if (!c.row(QStringLiteral("SELECT 1 AS Found FROM tbInvWithdrawHeader WHERE Remarks = :m"), {{QStringLiteral("m"), mark}})) {
        db::Transaction t(c);
        const db::Rows targets = c.rows(QStringLiteral("SELECT LocationID FROM tbInvLocation WHERE LocationID <> :w "
                                                       "AND COALESCE(Status, '') <> 'I' ORDER BY LocationID"),
                                        {{QStringLiteral("w"), source}});
        QDateTime first;
        int k = 0;
        for (const db::Row& target : targets) {
            const QString to = target.text(QStringLiteral("LocationID"));
            // The limit of 720 is 12 months of 60 lines, so a location with that many common items
            // gets different ones each month. Both stock rows and the master must have a zero or
            // null ItemStatus. Only the warehouse's row needs the 40 on hand and a last count.
            const db::Rows items = c.rows(QStringLiteral("SELECT A.ItemID, A.AverageCost FROM tbInvent A "
                                                         "INNER JOIN tbInvent T ON T.ItemID = A.ItemID AND T.LocationID = :t "
                                                         "INNER JOIN tbInvMaster M ON M.ItemID = A.ItemID "
                                                         "WHERE A.LocationID = :w AND A.OnHand >= 40 AND A.LastInventoryCount IS NOT NULL "
                                                         "AND (A.ItemStatus = 0 OR A.ItemStatus IS NULL) AND (T.ItemStatus = 0 OR T.ItemStatus IS NULL) "
                                                         "AND (M.ItemStatus = 0 OR M.ItemStatus IS NULL) ORDER BY A.ItemID LIMIT 720"),
                                          {{QStringLiteral("w"), source}, {QStringLiteral("t"), to}});
            // Spreads the locations over days 2 to 21, which exist in every month: the first gets
            // 2, the twentieth 21, the twenty-first 2 again. The counter moves on before the check
            // below, so a skipped location still uses up its day.
            const int day = 2 + k++ % 20;
            // With fewer than 60 items the wrap-around below would put the same item on one
            // transfer twice.
            if (items.size() < 60) continue;
            for (int back = 12; back >= 1; --back) {
                const QDate date = QDate(today().year(), today().month(), 1).addMonths(-back).addDays(day - 1);
                // Keeps the transfers inside the reported year. On 15 March, 12 months back is
                // March of last year: a location with day 2 falls before yearStart() and loses
                // that month, while one with day 21 keeps it. A location thus gets 11 or 12
                // transfers.
                if (date <= yearStart() || date >= today()) continue;
                transfers::TransferDocument doc;
                doc.TransNum = QStringLiteral("New");
                doc.TransDate = QDateTime(date, QTime(9, 0), Qt::UTC);
                // Posted an hour after the transfer's own time, at 10:00 UTC.
                doc.PostingDate = doc.TransDate.addSecs(3600);
                doc.LocationID = source;
                doc.TargetLocationID = to;
                doc.Remarks = mark;
                // Each month starts 60 items further on, wrapping at the end of the list. With 100
                // items the first month starts at 0, the second at 60 (taking 60 to 99, then 0 to
                // 19) and the third at 120 % 100 = 20.
                const qsizetype from = (12 - back) * 60 % items.size();
                for (qsizetype i = 0; i < 60; ++i) {
                    const db::Row& r = items[(from + i) % items.size()];
                    transfers::TransferLine l;
                    l.ItemID = r.text(QStringLiteral("ItemID")).trimmed();
                    l.Quantity = 1;
                    l.UnitCost = r.value(QStringLiteral("AverageCost"));
                    l.AverageCost = l.UnitCost;
                    l.ForRetail = i % 5 == 4 ? QStringLiteral("N") : QStringLiteral("Y");
                    l.ExpiryDate = today().addYears(2);
                    doc.lines << l;
                }
                // The save must come before the posting, which finds the transfer by the record
                // number the save leaves in doc.
                transfers::sp_Inv_SaveTransfer(c, doc, transfers::NumberingRules{}, env.userId);
                transfers::PostRequest post;
                post.UserID = env.userId;
                transfers::sp_Inv_PostTransfer(c, doc.RecordNumber, post);
                // The minimum has to be kept across locations, since the first one handled need
                // not have the earliest transfer: one with day 2 may start a month later than one
                // with day 21.
                if (!first.isValid() || doc.TransDate < first) first = doc.TransDate;
            }
        }
        // Back-dated after later rows: the balances of the locations touched run again in date order.
        QStringList touched{source};
        // Takes in the targets skipped for want of items too; for them the recompute has no new
        // transfer to work in.
        for (const db::Row& r : targets) touched << r.text(QStringLiteral("LocationID"));
        for (const QString& location : touched) {
            // No transfer was written, so there is no date to recompute from.
            if (!first.isValid()) break;
            stock::RecomputeScope scope;
            scope.location = location;
            scope.from = first;
            stock::recompute(c, scope);
        }
        t.commit();
    }
    done.insert(env.engineName());
}

// The card is summed per location and item before the join, so each stock row gives one line and
// no quantity is multiplied. Codes PC and CC reduce the quantity out: 10 under PH and 2 under PC
// give 8. An item with a non-zero ItemStatus still appears if it moved in the period. Dates before
// 1900-01-02 count as no date, and the stock row's expiry date then stands in. Bound: session key,
// start, exclusive end.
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
    "SUM(CASE WHEN SummaryCode IN ('WD', 'PH', 'CS') THEN Quantity WHEN SummaryCode IN ('PC', 'CC') THEN -Quantity ELSE 0 END) AS QtyOut "
    "FROM tbInvStockCard WHERE SummaryCode IN ('PU', 'RT', 'WD', 'PH', 'CS', 'PC', 'CC') "
    "AND TransDate >= ? AND TransDate < ? GROUP BY LocationID, ItemID) C ON C.LocationID = A.LocationID AND C.ItemID = A.ItemID "
    "WHERE A.ItemID <> '' AND ((A.ItemStatus = 0 OR A.ItemStatus IS NULL) OR C.QtyIn > 0 OR C.QtyOut > 0)");

// Reads back only the rows filled under the same session key. The fill stores an empty string for
// a missing classification, hence the NULLIF before the replacement text. The sort is by location,
// classification, item name, description and ID.
const QString kBareMonitorRows = QStringLiteral(
    "SELECT COALESCE(L.Location, R.Location) AS LocationName, COALESCE(NULLIF(R.ClassificationName, ''), '(no classification)') AS ClassificationName, "
    "R.ItemID, R.ItemName, R.ItemDesc, COALESCE(R.ListCost, 0) AS UnitCost, COALESCE(R.QuantityIn, 0) AS QtyIn, "
    "COALESCE(R.QuantityOut, 0) AS QtyOut, COALESCE(R.OnHand, 0) AS OnHand, COALESCE(R.MinCon, 0) AS MinLevel, "
    "COALESCE(R.MaxCon, 0) AS MaxLevel, R.consumption_date AS LastMovement "
    "FROM tbInvRptMonitor R LEFT JOIN tbInvLocation L ON L.LocationID = R.Location "
    "WHERE R.SessionKey = ? ORDER BY 1, 2, 4, 5, 3");

// Returns are stored as positive quantities and told apart by code, so the net is a difference: 10
// under PH and 2 under PC give Sold 10, Returned 2, NetQuantity 8. Grouping is by the location's
// name, or by its ID where it has no name, so two locations of the same name would share their
// lines.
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

// The templates' statements, their values bound in the order the report engine binds them.
const QString kBareIssuances = QStringLiteral(
    "SELECT COALESCE(T.Location, H.TargetLocationID) AS TargetLocation, H.TransDate, COALESCE(H.TransNum, '') AS TransNum, "
    "D.ItemID, COALESCE(M.ItemName, '') AS ItemName, COALESCE(M.ItemDesc, '') AS ItemDesc, "
    "CASE WHEN COALESCE(D.ForRetail, 'Y') = 'N' THEN 'Consumption' ELSE 'Retail' END AS Usage, "
    "D.Quantity, COALESCE(D.UnitCost, 0) AS UnitCost, "
    "ROUND(CAST(D.Quantity * COALESCE(D.UnitCost, 0) AS NUMERIC), 2) AS Amount "
    "FROM tbInvWithdrawHeader H "
    "INNER JOIN tbInvWithdrawDetails D ON D.RecordNumber = H.RecordNumber "
    "LEFT JOIN tbInvMaster M ON M.ItemID = D.ItemID "
    "LEFT JOIN tbInvLocation T ON T.LocationID = H.TargetLocationID "
    "WHERE H.Status = 'P' AND H.LocationID = ? AND H.TransDate >= ? AND H.TransDate < ? "
    "AND (? = 'A' OR COALESCE(D.ForRetail, 'Y') = ?) "
    "ORDER BY 1, H.TransDate, H.RecordNumber, ItemName, D.ItemID");

// Has the same filter and the same five bound values as the detailed statement, so both cover the
// same lines. Amounts are rounded per line before they are summed: three lines of 0.004 give 0.00,
// not 0.01.
const QString kBareIssuanceSummary = QStringLiteral(
    "SELECT COALESCE(T.Location, H.TargetLocationID) AS TargetLocation, COUNT(*) AS Lines, "
    "SUM(ROUND(CAST(D.Quantity * COALESCE(D.UnitCost, 0) AS NUMERIC), 2)) AS Amount "
    "FROM tbInvWithdrawHeader H "
    "INNER JOIN tbInvWithdrawDetails D ON D.RecordNumber = H.RecordNumber "
    "LEFT JOIN tbInvLocation T ON T.LocationID = H.TargetLocationID "
    "WHERE H.Status = 'P' AND H.LocationID = ? AND H.TransDate >= ? AND H.TransDate < ? "
    "AND (? = 'A' OR COALESCE(D.ForRetail, 'Y') = ?) "
    "GROUP BY COALESCE(T.Location, H.TargetLocationID) "
    "ORDER BY 1");

// Carries each count forward to the end date and compares it with the card. Counted 100, 20 in and
// 30 out give Expected 90; a Book of 88 then gives a Variance of -2. Movements at the very time of
// the count are left out by the strict comparison. Book is the balance of the last card row before
// the end, with the sequence number deciding between equal times, or 0 without one.
const QString kBareCountAnalysis = QStringLiteral(
    "SELECT X.CountDate, X.ItemID, X.ItemName, X.ItemDesc, X.Counted, X.QtyIn, X.QtyOut, "
    "X.Counted + X.QtyIn - X.QtyOut AS Expected, X.Book, X.Book - (X.Counted + X.QtyIn - X.QtyOut) AS Variance, X.Location "
    "FROM ( "
    "SELECT A.TransDate AS CountDate, A.ItemID, COALESCE(M.ItemName, '') AS ItemName, COALESCE(M.ItemDesc, '') AS ItemDesc, "
    "COALESCE(A.NewBalance, 0) AS Counted, "
    "COALESCE((SELECT SUM(S.Quantity) FROM tbInvStockCard S WHERE S.LocationID = A.LocationID AND S.ItemID = A.ItemID "
    "AND S.SummaryCode IN ('PU', 'RT', 'PC', 'CC', 'WR') AND S.TransDate > A.TransDate AND S.TransDate < ?), 0) AS QtyIn, "
    "COALESCE((SELECT SUM(S.Quantity) FROM tbInvStockCard S "
    "WHERE S.LocationID = A.LocationID AND S.ItemID = A.ItemID AND S.SummaryCode IN ('WD', 'RS', 'PH', 'CS') "
    "AND S.TransDate > A.TransDate AND S.TransDate < ?), 0) AS QtyOut, "
    "COALESCE((SELECT S.Balance FROM tbInvStockCard S WHERE S.LocationID = A.LocationID AND S.ItemID = A.ItemID "
    "AND S.TransDate < ? ORDER BY S.TransDate DESC, S.SequenceNumber DESC LIMIT 1), 0) AS Book, "
    "COALESCE(L.Location, A.LocationID) AS Location "
    "FROM tbInvAdjustment A "
    "LEFT JOIN tbInvMaster M ON M.ItemID = A.ItemID "
    "LEFT JOIN tbInvLocation L ON L.LocationID = A.LocationID "
    "WHERE A.LocationID = ? AND A.TransDate >= ? AND A.TransDate < ? "
    ") X "
    "ORDER BY X.CountDate, X.ItemName, X.ItemID");

// The join repeats a header for each of its lines, hence the DISTINCT: one delivery of five lines
// counts as 1 delivery and 5 lines. A missing line total is worked out from quantity and net cost.
// MAX picks the location's name without grouping by it, which is sound because a single location
// is bound. The largest amount comes first.
const QString kBareTopSuppliers = QStringLiteral(
    "SELECT COALESCE(S.SupplierName, H.SupplierID, '') AS SupplierName, COUNT(DISTINCT H.RecordNumber) AS Deliveries, "
    "COUNT(*) AS Lines, SUM(COALESCE(D.TotalNetCost, ROUND(CAST(D.Quantity * COALESCE(D.NetCost, 0) AS NUMERIC), 2))) AS Amount, "
    "MAX(COALESCE(L.Location, H.LocationID)) AS Location "
    "FROM tbInvRRHeader H "
    "INNER JOIN tbInvRRDetails D ON D.RecordNumber = H.RecordNumber "
    "LEFT JOIN tbInvSupplier S ON S.SupplierID = H.SupplierID "
    "LEFT JOIN tbInvLocation L ON L.LocationID = H.LocationID "
    "WHERE H.Status = 'P' AND H.SummaryCode = 'PU' AND H.LocationID = ? "
    "AND H.TransDate >= ? AND H.TransDate < ? "
    "GROUP BY COALESCE(S.SupplierName, H.SupplierID, '') "
    "ORDER BY 4 DESC, 1");

// Serves the monitoring case both before and after a run, so that no run has an earlier one's rows
// to delete or read. Rows under other session keys stay.
void clearMonitorRows(Env& env)
{
    env.db().exec(QStringLiteral("DELETE FROM tbInvRptMonitor WHERE SessionKey = :s"), {{QStringLiteral("s"), report::sessionKey()}});
}

const AdditionRegistrar added{ensureYearOfSales};
const AdditionRegistrar added2{ensureYearOfIssuances};

// The reports are given today() as their last day, while the bare statements compare with < and
// therefore bind the day after, so that today's movements are included. The row counts are
// dropped: a case is there for the reading itself.
const Registrar cases{{
    {QStringLiteral("MonitoringAllLocationsMonth"), QStringLiteral("every location, last month: fill and template rows"),
     [](Env& env) {
         {
             // The inner block ends the transaction before the template is read, in the same order
             // as the floor: fill, commit, then read.
             db::Transaction t(env.db());
             sp_Inv_MonitoringReport(env.db(), report::sessionKey(), QString(), std::nullopt, monthStart(), monthAfter());
             t.commit();
         }
         templateRows(env, QStringLiteral("rptMonitor.rpt"), {QStringLiteral("All Location"), QStringLiteral("last month")});
     },
     [](Env& env) {
         QSqlDatabase d = env.qt();
         // Delete and insert share one transaction, so the floor pays for one commit, as the
         // program's fill does.
         d.transaction();
         bare::exec(d, QStringLiteral("DELETE FROM tbInvRptMonitor WHERE SessionKey = ?"), {report::sessionKey()});
         bare::exec(d, kBareMonitor, {report::sessionKey(), monthStart(), monthAfter()});
         d.commit();
         bare::rows(d, kBareMonitorRows, {report::sessionKey()});
     },
     clearMonitorRows, {}, clearMonitorRows},

    {QStringLiteral("ConsolidatedSalesYear"), QStringLiteral("every location, a year of sales: template rows"),
     [](Env& env) {
         // Once the year is known to be there this is only a set lookup, so it adds next to
         // nothing to the timed run.
         ensureYearOfSales(env);
         templateRows(env, QStringLiteral("SummaryOfSales_ConsolidatedAllLocations.rpt"),
                      {yearStart(), today(), env.userId, QStringLiteral("BENCH HOSPITAL")});
     },
     [](Env& env) { bare::rows(env.qt(), kBareSales, {yearStart(), today().addDays(1)}); },
     {}},

    {QStringLiteral("IssuancesWarehouseYear"), QStringLiteral("warehouse, a year of issuances, detailed: template and SUMMARY rows"),
     [](Env& env) {
         ensureYearOfIssuances(env);
         // The dates are passed as text here, and the same text makes up the period line, the last
         // of the main report's six values.
         const QString w = warehouse(env), start = reports::usDate(yearStart()), end = reports::usDate(today());
         printedRows(QStringLiteral("SummaryOfIssuancesDetailed.rpt"),
                     {w, start, end, QStringLiteral("A"), locationName(env, w), start + QStringLiteral(" to ") + end},
                     {{QStringLiteral("SUMMARY"), {w, start, end, QStringLiteral("A")}}});
     },
     [](Env& env) {
         // 'A' is bound twice because the filter has two placeholders: the first test is then true
         // for every line, so retail and consumption are both kept and the second test decides
         // nothing.
         const QVariantList values{warehouse(env), yearStart(), today().addDays(1), QStringLiteral("A"), QStringLiteral("A")};
         bare::rows(env.qt(), kBareIssuances, values);
         bare::rows(env.qt(), kBareIssuanceSummary, values);
     },
     {}},

    {QStringLiteral("CountAnalysisLargest"), QStringLiteral("largest location, a year of counts worked forward: template rows"),
     [](Env& env) {
         printedRows(QStringLiteral("InventoryCountAnalysis_New.rpt"),
                     {reports::usDate(yearStart()), reports::usDate(today()), env.largestLocation});
     },
     [](Env& env) {
         const QDate after = today().addDays(1);
         // The first three dates close the quantities in, the quantities out and the book balance;
         // the last one closes the range of counts. The order is that of the placeholders in the
         // text, where the subqueries stand before the WHERE.
         bare::rows(env.qt(), kBareCountAnalysis, {after, after, after, env.largestLocation, yearStart(), after});
     },
     {}},

    {QStringLiteral("TopSuppliersYear"), QStringLiteral("largest location, a year of deliveries per supplier: template rows"),
     [](Env& env) {
         printedRows(QStringLiteral("TopSupplier.rpt"), {env.largestLocation, reports::usDate(yearStart()), reports::usDate(today())});
     },
     [](Env& env) { bare::rows(env.qt(), kBareTopSuppliers, {env.largestLocation, yearStart(), today().addDays(1)}); },
     {}},
}};

} // namespace

// A year of pharmacy sales, written once (Hospital.h).
void ensureYearOfSales(Env& env)
{
    // Guarded as ensureYearOfIssuances is: by this set within the process, and by the BENCH-SALES
    // reference in the database across processes.
    static QSet<QString> done;
    if (done.contains(env.engineName())) return;
    db::Connection& c = env.db();
    const bool there = c.row(QStringLiteral("SELECT 1 AS Found FROM tbInvStockCard WHERE RefNum = 'BENCH-SALES' LIMIT 1")).has_value();
    if (!there) {
        QStringList locations;
        for (const char* id : {"19", "20"})
            if (c.row(QStringLiteral("SELECT 1 AS Found FROM tbInvLocation WHERE LocationID = :l"), {{QStringLiteral("l"), QString::fromLatin1(id)}}))
                locations << QString::fromLatin1(id);
        // Without either of the two locations the largest one takes the sales, so the year is
        // never left without a location.
        if (locations.isEmpty()) locations << env.largestLocation;
        db::Transaction t(c);
        for (const QString& location : locations) {
            // An aggregate without GROUP BY returns one row even when nothing matches, so the
            // result can be dereferenced without a check.
            const QDateTime opening = c.row(QStringLiteral("SELECT MIN(TransDate) AS Opening FROM tbInvStockCard WHERE LocationID = :l "
                                                           "AND SummaryCode = 'AD'"),
                                            {{QStringLiteral("l"), location}})
                                          ->dateTime(QStringLiteral("Opening"));
            // 24 on hand matches the most a year takes from an item: one piece under PH and one
            // under CS in each of 12 months.
            const db::Rows items = c.rows(QStringLiteral("SELECT A.ItemID, A.AverageCost, A.SellingPriceIn, A.SellingPriceOut FROM tbInvent A "
                                                         "WHERE A.LocationID = :l AND A.OnHand >= 24 AND A.LastInventoryCount IS NOT NULL "
                                                         "AND (A.ItemStatus = 0 OR A.ItemStatus IS NULL) ORDER BY A.ItemID LIMIT 2000"),
                                          {{QStringLiteral("l"), location}});
            for (int back = 12; back >= 1; --back) {
                const QDate month = QDate(today().year(), today().month(), 1).addMonths(-back);
                for (const auto& [day, code] : {std::pair{5, "PH"}, std::pair{15, "CS"}, std::pair{20, "PC"}}) {
                    const QDate date = month.addDays(day - 1);
                    // Drops the days before the reported year. On 15 March the postings of the 5th
                    // and 15th of last year's March are left out, and the one of the 20th stays.
                    if (date <= yearStart()) continue;
                    QList<stock::Movement> lines;
                    int n = 0;
                    for (const db::Row& r : items) {
                        // Every tenth item is returned: 0, 10, 20 and so on. The counter moves
                        // only under PC and starts again for each posting, so the same items come
                        // back each month. With 2000 items a full month has 2000 + 2000 + 200
                        // lines.
                        if (QLatin1String(code) == QLatin1String("PC") && n++ % 10 != 0) continue;
                        stock::Movement m;
                        m.location = location;
                        m.item = r.text(QStringLiteral("ItemID"));
                        // Positive for returns as well; the code alone tells the direction, which
                        // the sales statement relies on.
                        m.quantity = 1;
                        m.code = QString::fromLatin1(code);
                        m.reference = QStringLiteral("BENCH-SALES");
                        m.date = QDateTime(date, QTime(18, 0), Qt::UTC);
                        m.user = env.userId;
                        m.averageCost = r.value(QStringLiteral("AverageCost"));
                        // Returns under PC take the same price as the sales under PH, so a
                        // returned piece cancels exactly one sale's amount.
                        m.amount = r.value(QLatin1String(code) == QLatin1String("CS") ? QStringLiteral("SellingPriceOut")
                                                                                      : QStringLiteral("SellingPriceIn"));
                        lines << m;
                    }
                    stock::move(c, lines);
                }
            }
            stock::RecomputeScope scope;
            scope.location = location;
            // The sales are dated before rows already on the card, so the balances are run again
            // from the location's first 'AD' row, which takes in all that follows it.
            scope.from = opening;
            stock::recompute(c, scope);
        }
        // One commit for all the locations, so the BENCH-SALES reference is not found by a later
        // process unless the balances were recomputed too.
        t.commit();
    }
    done.insert(env.engineName());
}

} // namespace bench
