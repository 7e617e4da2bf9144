// The stock report windows' printing work without the pages: the fill of the work table and the
// rows the template reads, against the bare statements of the same work. The master list of the
// largest location for last month; the consolidated list of every location for last month; the
// formulary list and the count sheets of the largest location; the tax bureau's list of every
// stock room at today's end.
#include "Bench.h"
#include "BareMasterList.h"

#include "report/Report.h"
#include "reporting/ReportServices.h"
#include "server/procs/reports/StockReportProcs.h"
#include "server/procs/reporting/ReportWorkTables.h"
#include "server/procs/reports/StockListProcs.h"
#include "startup/modInventory.h"

#include <QDate>
#include <QSqlError>

namespace bench {

namespace {

// Last month: from its first day to the first day of this one.
QDate monthStart() { return QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1).addMonths(-1); }
// The first day after the period. On 15 March the period starts on 1 February and this is 1 March;
// in January the start falls in December of the year before.
QDate monthAfter() { return monthStart().addMonths(1); }

// The rows a template reads with these parameter values, through the report engine.
int templateRows(Env& env, const QString& file, const QVariantList& values)
{
    auto r = report::Report::open(modTools::GetReportPath(file));
    r->setConnection(&env.db());
    // Values go in by position, so the list must follow the order in which the template declares
    // its parameters. They have to be set before the rows are counted.
    for (int i = 0; i < int(values.size()); ++i) r->parameter(i).setValue(values.at(i));
    return int(r->rowCount());
}

// The same with the template's parameters set by name, as a window that names them prints.
int templateRowsNamed(Env& env, const QString& file, const QVariantMap& values)
{
    auto r = report::Report::open(modTools::GetReportPath(file));
    r->setConnection(&env.db());
    // Each key has to be the name of a parameter the template really has, spelled exactly, with a
    // leading "@" where the name carries one.
    for (auto it = values.cbegin(); it != values.cend(); ++it) r->findParameter(it.key())->setValue(it.value());
    return int(r->rowCount());
}

// A statement with named values, prepared once per connection.
void bareNamed(Env& env, const QString& sql, const QVariantMap& values)
{
    QSqlQuery& q = bare::prepared(env.qt(), sql);
    // The keys come without the colon: "session" is bound to ":session". A name that stands in
    // several places of the statement needs only one entry.
    for (auto it = values.cbegin(); it != values.cend(); ++it) q.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!q.exec()) throw std::runtime_error(q.lastError().text().toStdString());
    // Fetches to the last row, so that reading the result belongs to the work. A plain INSERT has
    // no rows and leaves the loop at once.
    while (q.next()) {
    }
    // Frees the result so that the kept statement can be executed again with other values.
    q.finish();
}

QStringList activeLocations(Env& env)
{
    QStringList out;
    // A location without a Status counts as active. The test for NULL is needed because NULL <>
    // 'I' isn't true in SQL and would drop those rows.
    for (const db::Row& r : env.db().rows(QStringLiteral("SELECT LocationID FROM tbInvLocation WHERE (Status <> 'I' OR Status IS NULL) "
                                                         "ORDER BY LocationID")))
        out << r.text(QStringLiteral("LocationID"));
    return out;
}

// NULLIF makes an empty name NULL, so empty and missing classifications both end up under one
// label. The ORDER BY numbers are positions in the select list (classification, name, description,
// code); a column put in between shifts them.
const QString kBareMasterListRows = QStringLiteral(
    "SELECT ItemID, ItemName, ItemDesc, COALESCE(NULLIF(ClassificationName, ''), '(No classification)') AS ClassificationName, "
    "COALESCE(UnitOfMeasure, '') AS UnitOfMeasure, COALESCE(BeginningBalance, 0) AS BeginningBalance, "
    "COALESCE(QuantityIn, 0) AS QuantityIn, COALESCE(QuantityOut, 0) AS QuantityOut, COALESCE(OnHand, 0) AS OnHand, "
    "COALESCE(AverageCost, 0) AS AverageCost, COALESCE(TotalCost, 0) AS TotalCost "
    "FROM tbInvRptMasterInvList WHERE SessionKey = ? ORDER BY 4, 2, 3, 1");

// Every location's stock rows with what left them in the period (sales, withdrawals less credit
// memos) in one grouped read of the period's card rows: the program's statement is this floor's
// form.
QString bareConsolidated(int locations)
{
    // One marker per location. The list is used twice in the statement, and arg() fills both
    // places, so the caller has to bind the locations twice.
    const QString in = QStringList(locations, QStringLiteral("?")).join(QStringLiteral(", "));
    // Credit memos count against what went out: PH 10 and PC 2 give 8 used. The subquery has one
    // row per location and item, so the join can't multiply stock rows. An item that didn't move
    // keeps its row with a NULL QuantityOut, which the reading statement shows as 0. The values go
    // in as session, locations, start, end, locations.
    return QStringLiteral(
               "INSERT INTO tbInvRptMasterInvList (SessionKey, LocationID, Location, ItemID, ItemName, ItemDesc, ClassificationName, "
               "QuantityOut, OnHand) "
               "SELECT CAST(? AS VARCHAR(40)), S.LocationID, N.Location, S.ItemID, COALESCE(I.ItemName, ''), COALESCE(I.ItemDesc, ''), "
               "COALESCE(K.ItemClassificationName, ''), O.Used, COALESCE(S.OnHand, 0) "
               "FROM tbInvent S LEFT JOIN (SELECT LocationID, ItemID, "
               "SUM(CASE WHEN SummaryCode IN ('PC', 'CC') THEN -Quantity ELSE Quantity END) AS Used FROM tbInvStockCard "
               "WHERE LocationID IN (%1) AND TransDate >= ? AND TransDate < ? AND SummaryCode IN ('PH', 'CS', 'WD', 'PC', 'CC') "
               "GROUP BY LocationID, ItemID) O ON O.LocationID = S.LocationID AND O.ItemID = S.ItemID "
               "LEFT JOIN tbInvMaster I ON I.ItemID = S.ItemID LEFT JOIN tbInvLocation N ON N.LocationID = S.LocationID "
               "LEFT JOIN tbInvClassification K ON K.ItemClassificationID = I.ItemClassificationID "
               "WHERE S.LocationID IN (%1) AND (S.ItemStatus = 0 OR S.ItemStatus IS NULL)")
        .arg(in);
}

// An item without a master row or classification falls to the ELSE and is listed under NON-DRUGS.
// A location without a name shows its code. Sorting by group, name, description and code before
// location keeps an item's locations next to each other.
const QString kBareConsolidatedRows = QStringLiteral(
    "SELECT R.ItemID, R.ItemName, R.ItemDesc, COALESCE(R.Location, R.LocationID) AS Location, "
    "CASE WHEN C.ClassificationType = 'D' THEN 'DRUGS' ELSE 'NON-DRUGS' END AS GroupName, "
    "COALESCE(R.QuantityOut, 0) AS QuantityOut, COALESCE(R.OnHand, 0) AS OnHand "
    "FROM tbInvRptMasterInvList R LEFT JOIN tbInvMaster M ON M.ItemID = R.ItemID "
    "LEFT JOIN tbInvClassification C ON C.ItemClassificationID = M.ItemClassificationID "
    "WHERE R.SessionKey = ? ORDER BY 5, 2, 3, 1, 4");

bool sqlite(const Env& env) { return env.info.engine == db::Engine::SQLite; }

// The joins from a generic (alias G of tbForGeneric) to its formulary classification (alias D):
// the classification whose node key is the generic node's key up to its first ".".
QString bareFormularyJoins(const Env& env, const QString& join)
{
    // Both functions give the position counted from 1, and 0 when there is no dot, so one CASE
    // serves both engines.
    const QString dot = sqlite(env) ? QStringLiteral("INSTR(E.Node_Key, '.')") : QStringLiteral("STRPOS(E.Node_Key, '.')");
    // A key "12.7" has its dot at 3, so the first 2 characters, "12", are looked up. A key without
    // a dot is cut to its first character. The text ends in a space because callers put more SQL
    // directly behind it. The join word decides whether generics without a classification are
    // kept.
    return QStringLiteral("%2 JOIN tbForNodes E ON E.Node_ID = G.GenericID AND E.Node_Type = 2 "
                          "%2 JOIN tbforClassification D ON D.Node_Key = CASE WHEN %1 > 0 "
                          "THEN SUBSTR(E.Node_Key, 1, %1 - 1) ELSE SUBSTR(E.Node_Key, 1, 1) END ")
        .arg(dot, join);
}

// The master list of a location with each item's formulary classification (alias F).
QString bareFormularyList(const Env& env)
{
    // A generic can have several nodes, so MAX with GROUP BY reduces them to one classification;
    // otherwise an item would appear, and be totalled, more than once. The inner joins are enough
    // inside the subquery, since the LEFT JOIN around it keeps items without a classification. The
    // join relies on the list's statement having an alias B with a GenericID.
    return bareMasterList(sqlite(env), QStringLiteral("COALESCE(F.ClassificationName, '')"),
                          QStringLiteral("LEFT JOIN (SELECT G.GenericID, MAX(D.ClassificationName) AS ClassificationName "
                                         "FROM tbForGeneric G %1GROUP BY G.GenericID) F ON F.GenericID = B.GenericID ")
                              .arg(bareFormularyJoins(env, QStringLiteral("INNER"))));
}

// Adjustment is the part of the stock that the movements don't explain: 15 on hand, 10 at the
// start, 8 in and 5 out give 15 - 10 - 8 + 5 = 2. The cast is there because PostgreSQL's ROUND
// with a number of decimals takes NUMERIC; the rounding drops the tails of double arithmetic,
// which would show as tiny adjustments.
const QString kBareFormularyListRows = QStringLiteral(
    "SELECT R.ItemID, R.ItemName, R.ItemDesc, COALESCE(NULLIF(R.ClassificationName, ''), '(Not in the formulary)') AS ClassificationName, "
    "COALESCE(G.GenericName, '') AS GenericName, COALESCE(R.BeginningBalance, 0) AS BeginningBalance, "
    "COALESCE(R.QuantityIn, 0) AS QuantityIn, COALESCE(R.QuantityOut, 0) AS QuantityOut, "
    "ROUND(CAST(COALESCE(R.OnHand, 0) - COALESCE(R.BeginningBalance, 0) - COALESCE(R.QuantityIn, 0) + COALESCE(R.QuantityOut, 0) AS NUMERIC), 6) "
    "AS Adjustment, COALESCE(R.OnHand, 0) AS OnHand, "
    "COALESCE(R.AverageCost, 0) AS AverageCost, COALESCE(R.TotalCost, 0) AS TotalCost "
    "FROM tbInvRptMasterInvList R LEFT JOIN tbInvMaster M ON M.ItemID = R.ItemID "
    "LEFT JOIN tbForGeneric G ON G.GenericID = M.GenericID "
    "WHERE R.SessionKey = ? ORDER BY 4, 5, 2, 3, 1");

// The count sheet's formulary rows of a location: its active items with generic name,
// classification and selling prices.
QString bareCountSheetFill(const Env& env)
{
    // Mind the columns: the selling price in is stored in OnHand and the selling price out in
    // AverageCost. The left joins can give an item several rows when its generic has several
    // nodes; GROUP BY with MAX brings it back to one. A missing Packing becomes 1, the other
    // missing values 0 or empty text.
    return QStringLiteral(
               "INSERT INTO tbInvRptFormulary (SessionKey, ItemID, ItemName, ItemDesc, OnHand, AverageCost, GenericName, "
               "ClassificationName, ListCost, Packing) "
               "SELECT CAST(? AS VARCHAR(40)), A.ItemID, MAX(COALESCE(B.ItemName, '')), MAX(COALESCE(B.ItemDesc, '')), "
               "MAX(COALESCE(A.SellingPriceIn, 0)), MAX(COALESCE(A.SellingPriceOut, 0)), MAX(COALESCE(G.GenericName, '')), "
               "MAX(COALESCE(D.ClassificationName, '')), MAX(COALESCE(B.ListCost, 0)), MAX(COALESCE(B.Packing, 1)) "
               "FROM tbInvent A LEFT JOIN tbInvMaster B ON B.ItemID = A.ItemID LEFT JOIN tbForGeneric G ON G.GenericID = B.GenericID %1"
               "WHERE A.LocationID = ? AND (A.ItemStatus = 0 OR A.ItemStatus IS NULL) GROUP BY A.ItemID")
        .arg(bareFormularyJoins(env, QStringLiteral("LEFT")));
}

// R.OnHand holds the price put there by the fill, so the real quantity is read from tbInvent at
// this moment. The location's marker stands in the join and is bound before the session key. The
// last value is a switch: 0 lists everything, any other number only items with stock below zero.
const QString kBareCountSheetRows = QStringLiteral(
    "SELECT R.ItemID, R.ItemName, R.ItemDesc, COALESCE(NULLIF(R.GenericName, ''), '(No generic name)') AS GenericName, "
    "COALESCE(NULLIF(R.ClassificationName, ''), '(Not in the formulary)') AS ClassificationName, "
    "COALESCE(R.OnHand, 0) AS PriceIn, COALESCE(I.OnHand, 0) AS OnHand, '______________' AS CountLine, "
    "COALESCE(L.Location, I.LocationID) AS Location "
    "FROM tbInvRptFormulary R INNER JOIN tbInvent I ON I.ItemID = R.ItemID AND I.LocationID = ? "
    "LEFT JOIN tbInvLocation L ON L.LocationID = I.LocationID "
    "WHERE R.SessionKey = ? AND (? = 0 OR COALESCE(I.OnHand, 0) < 0) ORDER BY 5, 4, 2, 3, 1");

// Reads the stock directly, with no work table between. An item must be active both at the
// location and in the master, NULL counting as active. The supplier is bound twice, once to ask
// whether it is empty, which means every supplier, and once to compare; the number before it is
// the switch for negative stock.
const QString kBareCountSheetSupplierRows = QStringLiteral(
    "SELECT A.ItemID, COALESCE(M.ItemName, '') AS ItemName, COALESCE(M.ItemDesc, '') AS ItemDesc, "
    "COALESCE(U.UnitOfMeasure, '') AS UnitOfMeasure, COALESCE(A.OnHand, 0) AS OnHand, '______________' AS CountLine, "
    "COALESCE(L.Location, A.LocationID) AS Location, COALESCE(NULLIF(S.SupplierName, ''), '(No supplier)') AS SupplierName "
    "FROM tbInvent A INNER JOIN tbInvMaster M ON M.ItemID = A.ItemID "
    "LEFT JOIN tbInvUnitOfMeasure U ON U.UnitOfMeasureID = M.UnitOfMeasureID "
    "LEFT JOIN tbInvLocation L ON L.LocationID = A.LocationID "
    "LEFT JOIN tbInvSupplier S ON S.SupplierID = M.SupplierID "
    "WHERE A.LocationID = ? AND (A.ItemStatus = 0 OR A.ItemStatus IS NULL) AND (M.ItemStatus = 0 OR M.ItemStatus IS NULL) "
    "AND (? = 0 OR COALESCE(A.OnHand, 0) < 0) AND (? = '' OR M.SupplierID = ?) ORDER BY 8, 2, 3, 1");

// The location is bound twice: an empty one turns the filter off, any other keeps only its rows.
// The work table then may hold several locations under one session key, and the sort puts each
// location's items together.
const QString kBareBirRows = QStringLiteral(
    "SELECT COALESCE(R.Location, R.LocationID) AS Location, R.ItemID, R.ItemName, R.ItemDesc, "
    "COALESCE(NULLIF(R.ClassificationName, ''), '(No classification)') AS ClassificationName, "
    "COALESCE(R.UnitOfMeasure, '') AS UnitOfMeasure, COALESCE(R.OnHand, 0) AS OnHand, "
    "COALESCE(R.AverageCost, 0) AS AverageCost, COALESCE(R.TotalCost, 0) AS TotalCost "
    "FROM tbInvRptMasterInvList R WHERE R.SessionKey = ? AND (? = '' OR R.LocationID = ?) ORDER BY 1, 5, 3, 4, 2");

QDate today() { return QDate::currentDate(); }
// Start of the period for the list at today's end, which runs from the first of the current month.
QDate todayMonthStart() { return QDate(today().year(), today().month(), 1); }

// Each run's rows taken away, as a session leaves them when it closes.
void clearRows(Env& env)
{
    // The work table is shared, with SessionKey telling the sessions' rows apart, so the delete
    // has to name this session's key.
    env.db().exec(QStringLiteral("DELETE FROM tbInvRptMasterInvList WHERE SessionKey = :s"), {{QStringLiteral("s"), report::sessionKey()}});
}

void clearFormularyRows(Env& env)
{
    // The same for the table that the formulary count sheet fills.
    env.db().exec(QStringLiteral("DELETE FROM tbInvRptFormulary WHERE SessionKey = :s"), {{QStringLiteral("s"), report::sessionKey()}});
}

const Registrar cases{{
    {QStringLiteral("MasterInvListPrintRows"), QStringLiteral("largest location, last month: fill and template rows"),
     [](Env& env) {
         {
             // The inner block ends the transaction object before the template is read, so the
             // rows it reads are already committed.
             db::Transaction t(env.db());
             // Without this a second fill under the same session key would add to the rows of the
             // first and the list would show its items twice.
             server::clearReportRows(env.db(), QStringLiteral("tbInvRptMasterInvList"), report::sessionKey());
             sp_Inv_InsertMasterInventoryList(env.db(), report::sessionKey(), env.largestLocation, monthStart(), monthAfter());
             t.commit();
         }
         // monthAfter() is the first day outside the period, so the heading prints the day before
         // it: 1 March becomes the last day of February.
         const QDate last = monthAfter().addDays(-1);
         templateRows(env, QStringLiteral("rptMasterInvList.rpt"),
                      {QStringLiteral("%1 to %2").arg(monthStart().toString(QStringLiteral("MM/dd/yyyy")), last.toString(QStringLiteral("MM/dd/yyyy"))),
                       env.largestLocation, QString()});
     },
     [](Env& env) {
         QSqlDatabase d = env.qt();
         d.transaction();
         // Clear, fill, commit and read, in the same order as the program's side, so that both do
         // the same work.
         bare::exec(d, QStringLiteral("DELETE FROM tbInvRptMasterInvList WHERE SessionKey = ?"), {report::sessionKey()});
         bareNamed(env, bareMasterList(sqlite(env)),
                   {{QStringLiteral("session"), report::sessionKey()}, {QStringLiteral("location"), env.largestLocation},
                    {QStringLiteral("start"), monthStart()}, {QStringLiteral("end"), monthAfter()}});
         d.commit();
         bare::rows(d, kBareMasterListRows, {report::sessionKey()});
     },
     clearRows, {}, clearRows},

    {QStringLiteral("MasterInvConsolidatedAll"), QStringLiteral("every location, last month: fill and template rows"),
     [](Env& env) {
         {
             db::Transaction t(env.db());
             // The locations are read within the same transaction, as part of the work; the bare
             // side also runs that query for itself.
             sp_Inv_MasterInvConsolidated(env.db(), report::sessionKey(), activeLocations(env), monthStart(), monthAfter());
             t.commit();
         }
         templateRows(env, QStringLiteral("rptMasterInvConsolidated.rpt"), {QStringLiteral("last month"), QStringLiteral("ALL")});
     },
     [](Env& env) {
         const QStringList locations = activeLocations(env);
         // Built in the order of the markers in bareConsolidated(): three locations make 1 + 3 + 2
         // + 3 = 9 values. A change to that statement's markers has to be repeated here.
         QVariantList values{report::sessionKey()};
         for (const QString& l : locations) values << l;
         values << monthStart() << monthAfter();
         for (const QString& l : locations) values << l;
         QSqlDatabase d = env.qt();
         d.transaction();
         bare::exec(d, QStringLiteral("DELETE FROM tbInvRptMasterInvList WHERE SessionKey = ?"), {report::sessionKey()});
         // The statement is made for this number of locations, so it must come from the same list
         // as the values.
         bare::exec(d, bareConsolidated(int(locations.size())), values);
         d.commit();
         bare::rows(d, kBareConsolidatedRows, {report::sessionKey()});
     },
     clearRows, {}, clearRows},

    {QStringLiteral("FormularyListFill"), QStringLiteral("largest location, last month: formulary fill and template rows"),
     [](Env& env) {
         {
             db::Transaction t(env.db());
             // The dates come before the location here, the other way round than in
             // sp_Inv_InsertMasterInventoryList.
             sp_Inv_MasterInventoryListFormulary(env.db(), report::sessionKey(), monthStart(), monthAfter(), env.largestLocation);
             t.commit();
         }
         templateRows(env, QStringLiteral("rptMasterInvList_Formulary.rpt"), {QStringLiteral("last month"), env.largestLocation});
     },
     [](Env& env) {
         QSqlDatabase d = env.qt();
         bare::begin(env);
         bare::exec(d, QStringLiteral("DELETE FROM tbInvRptMasterInvList WHERE SessionKey = ?"), {report::sessionKey()});
         // Takes the same four named values as the plain master list, because the formulary join
         // adds no parameter of its own.
         bareNamed(env, bareFormularyList(env),
                   {{QStringLiteral("session"), report::sessionKey()}, {QStringLiteral("location"), env.largestLocation},
                    {QStringLiteral("start"), monthStart()}, {QStringLiteral("end"), monthAfter()}});
         bare::commit(env);
         bare::rows(d, kBareFormularyListRows, {report::sessionKey()});
     },
     clearRows, {}, clearRows},

    {QStringLiteral("CountSheetFormulary"), QStringLiteral("largest location: formulary count sheet fill and template rows"),
     [](Env& env) {
         {
             db::Transaction t(env.db());
             sp_Inv_FormularyReport(env.db(), report::sessionKey(), env.largestLocation, 2);
             t.commit();
         }
         templateRows(env, QStringLiteral("rptPhysicalCount_Formulary.rpt"), {today(), env.largestLocation, 0});
     },
     [](Env& env) {
         QSqlDatabase d = env.qt();
         bare::begin(env);
         bare::exec(d, QStringLiteral("DELETE FROM tbInvRptFormulary WHERE SessionKey = ?"), {report::sessionKey()});
         // Fills tbInvRptFormulary and not the master list's table, which is why this case clears
         // with clearFormularyRows.
         bare::exec(d, bareCountSheetFill(env), {report::sessionKey(), env.largestLocation});
         bare::commit(env);
         // The closing 0 leaves the switch for negative stock off, so every filled item is listed.
         bare::rows(d, kBareCountSheetRows, {env.largestLocation, report::sessionKey(), 0});
     },
     clearFormularyRows, {}, clearFormularyRows},

    {QStringLiteral("CountSheetSupplier"), QStringLiteral("largest location, every supplier: count sheet template rows"),
     [](Env& env) {
         // Nothing is filled first, so there is no transaction and the case needs no clearing of
         // rows.
         templateRows(env, QStringLiteral("rptPhysicalCountSupplier.rpt"),
                      {env.largestLocation, QString(), modInventory::Company, modInventory::Address1, 0});
     },
     [](Env& env) { bare::rows(env.qt(), kBareCountSheetSupplierRows, {env.largestLocation, 0, QStringLiteral(""), QStringLiteral("")}); },
     {}},

    {QStringLiteral("MasterInvListBIRAll"), QStringLiteral("every stock room at today's end: fill and template rows"),
     [](Env& env) {
         QStringList locations;
         // Only the codes are needed; the names that come with them are left aside.
         for (const auto& [id, name] : server::stockRooms(env.db())) locations << id;
         {
             db::Transaction t(env.db());
             // All rooms go in with one call, while the bare side runs one fill for each room.
             sp_Inv_InventoryAtDate(env.db(), report::sessionKey(), locations, today());
             t.commit();
         }
         // "ReportDate" and "@ReportDate" are two separate parameters and want different formats,
         // month first for the one and year first for the other.
         templateRowsNamed(env, QStringLiteral("ReportInventoryMasterListBIR.rpt"),
                           {{QStringLiteral("@LocationID"), QString()},
                            {QStringLiteral("Location"), QString()},
                            {QStringLiteral("ReportDate"), today().toString(QStringLiteral("MM/dd/yyyy"))},
                            {QStringLiteral("@ReportDate"), today().toString(QStringLiteral("yyyy-MM-dd"))}});
     },
     [](Env& env) {
         QSqlDatabase d = env.qt();
         QStringList locations;
         QSqlQuery q(d);
         // Leaves out a location that is flagged as both warehouse and dispensing area; one flag
         // alone keeps it in. A missing Status counts as active here too.
         if (!q.exec(QStringLiteral("SELECT LocationID FROM tbInvLocation WHERE (isWareHouse = 0 OR isDispensingArea = 0) "
                                    "AND (Status <> 'I' OR Status IS NULL) ORDER BY Location, LocationID")))
             throw std::runtime_error(q.lastError().text().toStdString());
         while (q.next()) locations << q.value(0).toString();
         bare::begin(env);
         // Stands before the loop because all rooms share one session key: a delete inside it
         // would take away the rooms already filled.
         bare::exec(d, QStringLiteral("DELETE FROM tbInvRptMasterInvList WHERE SessionKey = ?"), {report::sessionKey()});
         // Each pass runs the same statement text with another location, so it is prepared only
         // once. The end is tomorrow, so that today's movements are included: on 15 March the
         // period goes from 1 March up to 16 March.
         for (const QString& location : locations)
             bareNamed(env, bareMasterList(sqlite(env)),
                       {{QStringLiteral("session"), report::sessionKey()}, {QStringLiteral("location"), location},
                        {QStringLiteral("start"), todayMonthStart()}, {QStringLiteral("end"), today().addDays(1)}});
         bare::commit(env);
         // Read once for all rooms, after the commit, with the location filter turned off.
         bare::rows(d, kBareBirRows, {report::sessionKey(), QStringLiteral(""), QStringLiteral("")});
     },
     clearRows, {}, clearRows},
}};

} // namespace

} // namespace bench
