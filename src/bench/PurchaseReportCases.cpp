// The period report windows' printing work without the pages, each over a year of the generated
// hospital: the purchase ledger of every supplier and purchase type with its invoice summary, the
// fast-moving ranking of every location, and the detailed consumption of a pharmacy (the bench's
// year of sales, Hospital.h).
// Each reads the template's rows as the printing run reads them (the report's and its
// sub-reports'), after the window's fill, against the bare statements of the same work. The fills
// run in a transaction that is rolled back, as the bare ones do.
#include "BareStockValues.h"
#include "Bench.h"
#include "Hospital.h"
#include "RangeDateBare.h"

#include "report/Report.h"
#include "reporting/ReportServices.h"
#include "server/procs/reports/RangeDateReportProcs.h"
#include "startup/modInventory.h"
#include "startup/modTools.h"

#include <QDate>
#include <QElapsedTimer>
#include <map>

namespace bench {

namespace {

QDate yearStart() { return QDate::currentDate().addDays(-365); }
QDate today() { return QDate::currentDate(); }
QString usDate(const QDate& d) { return d.toString(QStringLiteral("MM/dd/yyyy")); }
QString endOfDay(const QDate& d) { return usDate(d) + QStringLiteral(" 23:59:59.99"); }

// The report's rows and its sub-reports', as the printing run reads them.
qsizetype readRows(report::Report& r)
{
    qsizetype n = r.rowCount();
    for (const QString& s : r.subreportNames()) n += r.subreport(s)->rowCount();
    return n;
}

// The rows of a template opened as the windows open it.
qsizetype templateRows(const QString& file, const QVariantList& values, const QList<std::pair<QString, QVariantList>>& subreports = {})
{
    modInventory::OpenMainReport(modTools::GetReportPath(file), values);
    for (const auto& [name, subValues] : subreports) modInventory::OpenSubReport(name, subValues);
    return readRows(*modInventory::gobjReport);
}

// Pages per second of the report left in gobjReport, laid out after the timed run (its rows are
// kept); shown in the case's note.
void notePages(const QString& caseName, const QString& what)
{
    if (!modInventory::gobjReport) return;
    QElapsedTimer t;
    t.start();
    const int pages = modInventory::gobjReport->pageCount();
    const double seconds = std::max(t.nsecsElapsed() / 1e9, 1e-6);
    for (Case& c : registry())
        if (c.name == caseName)
            c.note = QStringLiteral("%1; the report laid out: %L2 pages, %L3 pages/s").arg(what).arg(pages).arg(pages / seconds, 0, 'f', 0);
    modInventory::gobjReport.reset();
}

// The locations with stock rows (the fast-moving ranking is printed for each), read once per engine.
const QStringList& stockLocations(Env& env)
{
    static std::map<QString, QStringList> kept;
    QStringList& ids = kept[env.engineName()];
    if (ids.isEmpty())
        for (const db::Row& r : env.db().rows(QStringLiteral("SELECT DISTINCT LocationID FROM tbInvent ORDER BY LocationID")))
            ids << r.text(QStringLiteral("LocationID"));
    return ids;
}

// ---------------------------------------------------------------- the purchase ledger

const QString kLedgerNote = QStringLiteral("a year's purchase ledger, every supplier and type, with its invoice summary");

const QString kBareLedger = QStringLiteral(
    "SELECT COALESCE(H.RRNumber, '') AS RRNumber, H.TransDate, COALESCE(S.SupplierName, H.SupplierID, '') AS SupplierName, "
    "COALESCE(H.TransNum, '') AS InvoiceNumber, COALESCE(L.Location, H.LocationID) AS Location, D.ItemID, "
    "COALESCE(M.ItemName, '') AS ItemName, COALESCE(M.ItemDesc, '') AS ItemDesc, D.Quantity, COALESCE(D.NetCost, 0) AS NetCost, "
    "COALESCE(D.TotalNetCost, ROUND(CAST(D.Quantity * COALESCE(D.NetCost, 0) AS NUMERIC), 2)) AS Amount, "
    "'All purchase types' AS PurchaseTypeName "
    "FROM tbInvRRHeader H INNER JOIN tbInvRRDetails D ON D.RecordNumber = H.RecordNumber "
    "LEFT JOIN tbInvSupplier S ON S.SupplierID = H.SupplierID LEFT JOIN tbInvMaster M ON M.ItemID = D.ItemID "
    "LEFT JOIN tbInvLocation L ON L.LocationID = H.LocationID "
    "WHERE H.Status = 'P' AND H.SummaryCode = 'PU' AND H.TransDate >= ? AND H.TransDate < ? "
    "ORDER BY 1, H.RecordNumber, ItemName, D.ItemID");

const QString kBareInvoiceSummary = QStringLiteral(
    "SELECT COALESCE(S.SupplierName, H.SupplierID, '') AS SupplierName, COALESCE(H.TransNum, '') AS InvoiceNumber, "
    "MIN(H.TransDate) AS TransDate, SUM(COALESCE(D.TotalNetCost, ROUND(CAST(D.Quantity * COALESCE(D.NetCost, 0) AS NUMERIC), 2))) AS Amount "
    "FROM tbInvRRHeader H INNER JOIN tbInvRRDetails D ON D.RecordNumber = H.RecordNumber "
    "LEFT JOIN tbInvSupplier S ON S.SupplierID = H.SupplierID "
    "WHERE H.Status = 'P' AND H.SummaryCode = 'PU' AND H.TransDate >= ? AND H.TransDate < ? "
    "GROUP BY COALESCE(S.SupplierName, H.SupplierID, ''), COALESCE(H.TransNum, '') ORDER BY 1, 2");

// ---------------------------------------------------------------- fast moving by rank

const QString kRankNote = QStringLiteral("a year's fast-moving ranking of every location (one fill, each location's rows)");

const QString kBareRankRows = QStringLiteral(
    "SELECT RankOut, ItemID, ItemName, ItemDesc, COALESCE(AverageCost, 0) AS AverageCost, COALESCE(QtyOut, 0) AS QtyOut, "
    "COALESCE(CostOut, 0) AS CostOut, COALESCE(Closing, 0) AS Closing, Location "
    "FROM tbInvRptRangeDate WHERE SessionKey = ? AND LocationID = ? AND QtyOut > 0 ORDER BY RankOut");

// ---------------------------------------------------------------- detailed consumption

const QString kConsumptionNote = QStringLiteral("a year's detailed consumption of a pharmacy");

// Values by position: session key, location, start, end, start, location.
QString bareOutLines(bool sqlite)
{
    return QStringLiteral(
               "INSERT INTO tbInvRptRangeDateLine (SessionKey, LocationID, ItemID, TransDate, SummaryCode, RefNum, Quantity, Cost) "
               "SELECT CAST(? AS VARCHAR(40)), S.LocationID, S.ItemID, S.TransDate, S.SummaryCode, S.RefNum, S.Quantity, "
               "ROUND(CAST(COALESCE(S.Value, CAST(S.Quantity AS NUMERIC) * COALESCE(K.Seed, 0)) AS NUMERIC), 4) "
               "FROM %1 S LEFT JOIN (SELECT I.ItemID, COALESCE(%2, I.AverageCost, N.AverageCost, 0) AS Seed FROM tbInvent I "
               "LEFT JOIN tbInvMaster N ON N.ItemID = I.ItemID WHERE I.LocationID = ?) K ON K.ItemID = S.ItemID "
               "WHERE S.SummaryCode IN ('WD', 'RS', 'PH', 'CS')")
        .arg(bareValuedRows(sqlite, QStringLiteral("V.LocationID = ? AND V.TransDate >= ? AND V.TransDate < ?")),
             bareAverageBefore(QStringLiteral("I.LocationID"), QStringLiteral("I.ItemID"), QStringLiteral("?")));
}

const QString kBareConsumptionRows = QStringLiteral(
    "SELECT COALESCE(NULLIF(C.ItemClassificationName, ''), '(No classification)') AS ClassificationName, "
    "COALESCE(M.ItemName, '') || ' ' || COALESCE(M.ItemDesc, '') || ' (' || X.ItemID || ')' AS Item, X.ItemID, X.TransDate, X.SummaryCode, "
    "COALESCE(X.RefNum, '') AS RefNum, COALESCE(X.Quantity, 0) AS Quantity, COALESCE(X.Cost, 0) AS Cost "
    "FROM tbInvRptRangeDateLine X LEFT JOIN tbInvMaster M ON M.ItemID = X.ItemID "
    "LEFT JOIN tbInvClassification C ON C.ItemClassificationID = M.ItemClassificationID "
    "WHERE X.SessionKey = ? AND X.LocationID = ? ORDER BY 1, 2, 4, 6");

// The pharmacy whose year of sales the consumption case prints, and its name (read once per engine).
struct Pharmacy {
    QString id, name;
};
const Pharmacy& pharmacy(Env& env)
{
    static std::map<QString, Pharmacy> kept;
    Pharmacy& p = kept[env.engineName()];
    if (p.id.isEmpty()) {
        ensureYearOfSales(env);
        const db::Row r = *env.db().row(QStringLiteral(
            "SELECT S.LocationID, COALESCE(L.Location, S.LocationID) AS Location FROM tbInvStockCard S "
            "LEFT JOIN tbInvLocation L ON L.LocationID = S.LocationID WHERE S.RefNum = 'BENCH-SALES' ORDER BY S.LocationID LIMIT 1"));
        p = {r.text(QStringLiteral("LocationID")), r.text(QStringLiteral("Location"))};
    }
    return p;
}

const Registrar cases{{
    {QStringLiteral("PurchaseLedgerAllYear"), kLedgerNote,
     [](Env&) {
         // frmDateRange, "All Purchase Type": purchase type 0.
         const QVariantList values{usDate(yearStart()), usDate(today()), 0};
         templateRows(QStringLiteral("rptSubsidiaryLedger_New_RRSort.rpt"), values, {{QStringLiteral("InvoiceSummary"), values}});
     },
     [](Env& env) {
         const QDate start = yearStart(), after = today().addDays(1);
         bare::rows(env.qt(), kBareLedger, {start, after});
         bare::rows(env.qt(), kBareInvoiceSummary, {start, after});
     },
     [](Env&) { notePages(QStringLiteral("PurchaseLedgerAllYear"), kLedgerNote); }},

    {QStringLiteral("FastMovingRankAllYear"), kRankNote,
     [](Env& env) {
         // frmReportRangeDate type 12 for each location: its fill over every location at once.
         ensureYearOfSales(env);
         const QDate start = yearStart(), end = today();
         db::Transaction t(env.db());
         sp_Inv_RangeDateMovement(env.db(), report::sessionKey(), QString(), start, end.addDays(1));
         std::shared_ptr<report::Report> longest;
         for (const QString& location : stockLocations(env)) {
             templateRows(QStringLiteral("rptFastMovingDrugs_ByRank.rpt"),
                          {usDate(start), endOfDay(end), location, modInventory::Company, modInventory::Address1});
             if (!longest || modInventory::gobjReport->rowCount() > longest->rowCount()) longest = modInventory::gobjReport;
         }
         t.rollback();
         modInventory::gobjReport = longest;   // the longest ranking is the one laid out for the note
     },
     [](Env& env) {
         const QDate start = yearStart(), after = today().addDays(1);
         const QString key = report::sessionKey();
         bare::begin(env);
         bare::exec(env.qt(), QStringLiteral("DELETE FROM tbInvRptRangeDate WHERE SessionKey = ?"), {key});
         bare::exec(env.qt(), bareMovementFill(env.info.engine == db::Engine::SQLite, false), {key, start, after, start, after, after, after, after, after, after, after, after, after, start});
         for (const QString& location : stockLocations(env)) bare::rows(env.qt(), kBareRankRows, {key, location});
         bare::rollback(env);
     },
     [](Env&) { notePages(QStringLiteral("FastMovingRankAllYear"), kRankNote); }},

    {QStringLiteral("ConsumptionDetailedYear"), kConsumptionNote,
     [](Env& env) {
         // frmReportRangeDate type 16 at the default site: rptConsumption.rpt over the out lines.
         const QDate start = yearStart(), end = today();
         const Pharmacy& p = pharmacy(env);
         db::Transaction t(env.db());
         sp_Inv_RangeDateOutLines(env.db(), report::sessionKey(), p.id, start, end.addDays(1));
         templateRows(QStringLiteral("rptConsumption.rpt"), {modInventory::Company, modInventory::Address1, p.name, usDate(start), usDate(end), p.id});
         t.rollback();
     },
     [](Env& env) {
         const QDate start = yearStart(), after = today().addDays(1);
         const QString key = report::sessionKey();
         bare::begin(env);
         bare::exec(env.qt(), QStringLiteral("DELETE FROM tbInvRptRangeDateLine WHERE SessionKey = ?"), {key});
         bare::exec(env.qt(), bareOutLines(env.info.engine == db::Engine::SQLite), {key, pharmacy(env).id, start, after, start, pharmacy(env).id});
         bare::rows(env.qt(), kBareConsumptionRows, {key, pharmacy(env).id});
         bare::rollback(env);
     },
     [](Env&) { notePages(QStringLiteral("ConsumptionDetailedYear"), kConsumptionNote); }},
}};

} // namespace

} // namespace bench
