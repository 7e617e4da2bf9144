// The date-range report window's work: the period's movements of the largest location over a
// year (the fill behind fast moving, consumption, monitoring and the statement of accountability)
// with its ranking, and a year's receiving list of every location read through its template,
// against the bare statements of the same work.
#include "Bench.h"
#include "RangeDateBare.h"

#include "report/Report.h"
#include "reporting/ReportServices.h"
#include "server/procs/reports/RangeDateReportProcs.h"
#include "startup/modInventory.h"

namespace bench {

namespace {

// The first day of the range, inclusive, worked out anew at every call. With tomorrow() as the end
// it spans 366 calendar days: on 10 March 2025 it runs from 10 March 2024 up to, but not
// including, 11 March 2025.
QDate yearStart() { return QDate::currentDate().addDays(-365); }
// Exclusive end: the statements compare with "<", so rows stamped at any time today still count.
QDate tomorrow() { return QDate::currentDate().addDays(1); }

// Grouping by RecordNumber keeps two reports with the same RR number apart, and the inner join
// drops a report without lines. A line with no stored total counts quantity times unit cost: 10 at
// 2.50 adds 25, and a null cost adds 0.
const QString kBareReceivingList = QStringLiteral(
    "SELECT COALESCE(L.Location, H.LocationID) AS Location, H.RRNumber, H.TransDate, H.TransNum, H.PONumber, "
    "COALESCE(H.PODate, P.OrderDate) AS PODate, COALESCE(S.SupplierName, H.SupplierID) AS SupplierName, "
    "SUM(COALESCE(D.TotalGrossAmount, D.Quantity * COALESCE(D.ListCost, 0))) AS GrossAmount, "
    "SUM(COALESCE(D.TotalNetCost, D.Quantity * COALESCE(D.NetCost, 0))) AS NetAmount "
    "FROM tbInvRRHeader H INNER JOIN tbInvRRDetails D ON D.RecordNumber = H.RecordNumber "
    "LEFT JOIN tbInvPOHeader P ON P.RecordNumber = H.PORecordNumber LEFT JOIN tbInvSupplier S ON S.SupplierID = H.SupplierID "
    "LEFT JOIN tbInvLocation L ON L.LocationID = H.LocationID "
    "WHERE H.Status = 'P' AND H.SummaryCode = 'PU' AND H.TransDate >= ? AND H.TransDate < ? "
    "GROUP BY COALESCE(L.Location, H.LocationID), H.RecordNumber, H.RRNumber, H.TransDate, H.TransNum, H.PONumber, H.PODate, "
    "P.OrderDate, S.SupplierName, H.SupplierID ORDER BY 1, 3, 2");

const Registrar cases{{
    {QStringLiteral("RangeDateMovementYear"), QStringLiteral("a year's movements of the largest location, ranked"),
     [](Env& env) {
         db::Transaction t(env.db());
         sp_Inv_RangeDateMovement(env.db(), report::sessionKey(), env.largestLocation, yearStart(), tomorrow());
         // The fill inserts rows under the session key; undoing it lets every run start from the
         // same table.
         t.rollback();
     },
     [](Env& env) {
         const QDate start = yearStart(), end = tomorrow();
         env.qt().transaction();
         // The location is bound twice because it filters both the card rows inside the join and
         // the stock rows outside it; passing false for oneLocation would need both values
         // dropped.
         bare::exec(env.qt(), bareMovementFill(env.info.engine == db::Engine::SQLite, true), {report::sessionKey(), start, end, start, end, end, end, end, end, end, end, end, end, start, env.largestLocation, env.largestLocation});
         env.qt().rollback();
     },
     {}},

    {QStringLiteral("RangeDateReceivingListYear"), QStringLiteral("a year's receiving reports of every location, read by the template"),
     [](Env&) {
         // This range is inclusive, so it ends today at 23:59:59.99 where the bare side stops
         // before tomorrow. The report stays in the global gobjReport until the case's last
         // function resets it.
         modInventory::OpenMainReport(modTools::GetReportPath(QStringLiteral("RRReport.rpt")),
                                      QVariantList{yearStart().toString(QStringLiteral("MM/dd/yyyy")),
                                                   QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")) + QStringLiteral(" 23:59:59.99"),
                                                   QStringLiteral("%"), QStringLiteral("%")});
         (void)modInventory::gobjReport->rowCount();
     },
     [](Env& env) { bare::rows(env.qt(), kBareReceivingList, {yearStart(), tomorrow()}); },
     [](Env&) { modInventory::gobjReport.reset(); }},
}};

} // namespace

} // namespace bench
