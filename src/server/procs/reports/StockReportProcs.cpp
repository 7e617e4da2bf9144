/*
 * Fills the work tables behind the stock reports and answers the small lookups made before
 * printing. Each fill deletes the session's old rows first and then inserts the new ones from a
 * SELECT, so a second run under the same key replaces the first instead of adding to it. The
 * special-area fill works in two passes within one table, per-area rows and then their sums, and
 * an empty LocationID tells the two apart. The other two fills read the stock tables directly in
 * one statement.
 */
#include "server/procs/reports/StockReportProcs.h"

#include "server/procs/reporting/ReportWorkTables.h"
#include "server/procs/stock/StockService.h"

namespace server {

// The session key is bound as a parameter, but a table name cannot be, so it goes into the
// statement text through checkedIdentifier.
void clearReportRows(db::Connection& c, const QString& table, const QString& sessionKey)
{
    c.exec(QStringLiteral("DELETE FROM %1 WHERE SessionKey = :session").arg(db::checkedIdentifier(table)),
           {{QStringLiteral("session"), sessionKey}});
}

// The type is compared trimmed and in upper case, so ' Special Area ' matches too. A NULL Status
// counts as active and needs its own test, because NULL <> 'I' is not true in SQL.
QStringList specialAreaLocations(db::Connection& c)
{
    QStringList ids;
    for (const db::Row& r : c.rows(QStringLiteral(
             "SELECT L.LocationID FROM tbInvLocation L INNER JOIN tbInvLocationType T ON T.LocationTypeID = L.LocationTypeID "
             "WHERE UPPER(TRIM(T.LocationType)) = 'SPECIAL AREA' AND (L.Status <> 'I' OR L.Status IS NULL) "
             "ORDER BY L.LocationID")))
        ids << r.text(QStringLiteral("LocationID"));
    return ids;
}

// Rooms of the same name are ordered by ID, so the order is stable from run to run;
// sp_Inv_SummaryPerLocation fills its locations in this order.
QList<std::pair<QString, QString>> stockRooms(db::Connection& c)
{
    QList<std::pair<QString, QString>> out;
    for (const db::Row& r : c.rows(QStringLiteral(
             "SELECT LocationID, Location FROM tbInvLocation WHERE (isWareHouse = 0 OR isDispensingArea = 0) "
             "AND (Status <> 'I' OR Status IS NULL) ORDER BY Location, LocationID")))
        out.append({r.text(QStringLiteral("LocationID")), r.text(QStringLiteral("Location"))});
    return out;
}

std::optional<QString> unitOfMeasureName(db::Connection& c, const QString& code)
{
    bool number = false;
    const qlonglong id = code.trimmed().toLongLong(&number);
    // toLongLong fails on empty or non-numeric text, and the range test keeps the ID within a
    // signed 32-bit integer: ' 12 ' looks up 12, while '-1', '1.5' and '2147483648' give nothing
    // without a query.
    if (!number || id < 0 || id > 2147483647) return std::nullopt;
    const auto row = c.row(QStringLiteral("SELECT UnitOfMeasure FROM tbInvUnitOfMeasure WHERE UnitOfMeasureID = :id"),
                           {{QStringLiteral("id"), id}});
    if (!row) return std::nullopt;
    return row->text(QStringLiteral("UnitOfMeasure"));
}

// The list must lie wholly inside the period: for 1 to 31 March a list of 1 to 15 March counts,
// one of 28 February to 31 March does not.
bool masterListPosted(db::Connection& c, const QString& locationId, const QDate& start, const QDate& end)
{
    return c.row(QStringLiteral("SELECT 1 AS Posted FROM tbInvPostedMasterInventoryList WHERE LocationID = :location "
                                "AND StartDate >= :start AND EndDate <= :end LIMIT 1"),
                 {{QStringLiteral("location"), locationId}, {QStringLiteral("start"), start}, {QStringLiteral("end"), end}})
        .has_value();
}

} // namespace server

// The average cost is recomputed from the sums, not averaged over the areas: 10 units worth 50 and
// 30 units worth 250 give 300 / 40 = 7.5. Where the summed stock is 0 the division is avoided and
// the highest area average is used. The expiry shown is the earliest of the areas, the list cost
// the highest.
void sp_Inv_ConsolidateSpecialAreas(db::Connection& c, const QString& sessionKey, const QStringList& locations,
                                    const QDate& start, const QDate& end)
{
    const db::Params session{{QStringLiteral("session"), sessionKey}};
    server::clearReportRows(c, QStringLiteral("tbInvRptMasterInvList"), sessionKey);
    for (const QString& location : locations) sp_Inv_InsertMasterInventoryList(c, sessionKey, location, start, end);
    // The per-area rows carry their location; the sums carry none, and replace them.
    c.exec(QStringLiteral(
               "INSERT INTO tbInvRptMasterInvList (SessionKey, LocationID, Location, ItemID, ItemName, ItemDesc, ClassificationName, "
               "UnitOfMeasure, Packing, BeginningBalance, QuantityIn, QuantityOut, OnHand, AverageCost, ListCost, TotalCost, ExpiryDate, "
               "BeginningValue, ValueIn, ValueOut) "
               "SELECT CAST(:session AS VARCHAR(40)), NULL, 'Pharmacy Special Areas', ItemID, MAX(ItemName), MAX(ItemDesc), "
               "MAX(ClassificationName), MAX(UnitOfMeasure), MAX(Packing), SUM(BeginningBalance), SUM(QuantityIn), SUM(QuantityOut), "
               "SUM(OnHand), CASE WHEN SUM(OnHand) <> 0 THEN ROUND(CAST(SUM(TotalCost) / SUM(OnHand) AS NUMERIC), 4) "
               "ELSE MAX(AverageCost) END, MAX(ListCost), SUM(TotalCost), MIN(ExpiryDate), SUM(BeginningValue), SUM(ValueIn), SUM(ValueOut) "
               "FROM tbInvRptMasterInvList WHERE SessionKey = :session AND LocationID IS NOT NULL GROUP BY ItemID"),
           session);
    // Must come after the sums are inserted, since they are built from these rows. The sums
    // survive because their LocationID is NULL.
    c.exec(QStringLiteral("DELETE FROM tbInvRptMasterInvList WHERE SessionKey = :session AND LocationID IS NOT NULL"), session);
}

void sp_Inv_MasterInvConsolidated(db::Connection& c, const QString& sessionKey, const QStringList& locations, const QDate& start,
                                  const QDate& end)
{
    server::clearReportRows(c, QStringLiteral("tbInvRptMasterInvList"), sessionKey);
    // An empty IN () list is not valid SQL, so the fill stops here; the old rows are already gone,
    // which leaves the report empty rather than stale.
    if (locations.isEmpty()) return;
    db::Params params{{QStringLiteral("SessionKey"), sessionKey}, {QStringLiteral("start"), start}, {QStringLiteral("end"), end}};
    QStringList holders;
    // Gives each location its own parameter: two locations yield ':l0, :l1' in the text, with the
    // IDs themselves bound.
    for (const QString& id : locations) {
        const QString name = QStringLiteral("l%1").arg(holders.size());
        holders << QLatin1Char(':') + name;
        params.insert(name, id);
    }
    const QString in = holders.join(QStringLiteral(", "));
    // Sums of 12 sold, 5 transferred out and 2 returned give 12 + 5 - 2 = 15. The subquery reads
    // only these three kinds, so an item with other movements alone has no row in C, and the outer
    // join turns its quantity into NULL, not 0.
    c.exec(QStringLiteral(
               "INSERT INTO tbInvRptMasterInvList (SessionKey, LocationID, Location, ItemID, ItemName, ItemDesc, ClassificationName, "
               "QuantityOut, OnHand) "
               "SELECT CAST(:SessionKey AS VARCHAR(40)), A.LocationID, L.Location, A.ItemID, COALESCE(B.ItemName, ''), "
               "COALESCE(B.ItemDesc, ''), COALESCE(D.ItemClassificationName, ''), "
               "(C.Sales + C.Withdrawal) - C.CreditMemo, COALESCE(A.OnHand, 0) "
               "FROM tbInvent A LEFT JOIN tbInvMaster B ON B.ItemID = A.ItemID "
               "LEFT JOIN tbInvLocation L ON L.LocationID = A.LocationID "
               "LEFT JOIN tbInvClassification D ON D.ItemClassificationID = B.ItemClassificationID "
               "LEFT JOIN (SELECT LocationID, ItemID, "
               "  SUM(CASE WHEN SummaryCode IN (%2) THEN Quantity ELSE 0 END) AS Sales, "
               "  SUM(CASE WHEN SummaryCode IN (%3) THEN Quantity ELSE 0 END) AS CreditMemo, "
               "  SUM(CASE WHEN SummaryCode IN (%4) THEN Quantity ELSE 0 END) AS Withdrawal "
               "  FROM tbInvStockCard WHERE LocationID IN (%1) AND TransDate >= :start AND TransDate < :end "
               "  AND SummaryCode IN (%5) GROUP BY LocationID, ItemID) C "
               "ON C.LocationID = A.LocationID AND C.ItemID = A.ItemID "
               "WHERE A.LocationID IN (%1) AND (A.ItemStatus = 0 OR A.ItemStatus IS NULL)")
               .arg(in, stock::codesSql(stock::Kind::Sale), stock::codesSql(stock::Kind::SaleReturn),
                    stock::codesSql(stock::Kind::TransferOut),
                    stock::codesSql(stock::Kind::Sale | stock::Kind::SaleReturn | stock::Kind::TransferOut)),
           params);
}

void sp_Inv_FormularyReport(db::Connection& c, const QString& sessionKey, const QString& location, int mode)
{
    server::clearReportRows(c, QStringLiteral("tbInvRptFormulary"), sessionKey);
    // Both expressions are fixed texts chosen by mode, so nothing from the caller enters the SQL
    // here. Only the average cost is rounded, to two decimals.
    const QString onHand = mode == 1 ? QStringLiteral("COALESCE(A.OnHand, 0)") : QStringLiteral("COALESCE(A.SellingPriceIn, 0)");
    const QString cost = mode == 1 ? QStringLiteral("COALESCE(ROUND(B.AverageCost, 2), 0)") : QStringLiteral("COALESCE(A.SellingPriceOut, 0)");
    // With this key '3.12.5' joins the classification whose Node_Key is '3'. An item without a
    // generic node has no key, matches nothing and keeps an empty classification name.
    const QString segment = formularyClassKeySql(c.dialect(), QStringLiteral("E.Node_Key"));
    // The price variants carry the list cost and packing as well.
    const QString listCost = mode == 1 ? QStringLiteral("NULL") : QStringLiteral("MAX(COALESCE(B.ListCost, 0))");
    // The statement groups by item alone, so every other selected column needs an aggregate; MAX
    // also keeps one row per item should a join match more than once.
    const QString packing = mode == 1 ? QStringLiteral("NULL") : QStringLiteral("MAX(COALESCE(B.Packing, 1))");
    c.exec(QStringLiteral(
               "INSERT INTO tbInvRptFormulary (SessionKey, ItemID, ItemName, ItemDesc, OnHand, AverageCost, GenericName, "
               "ClassificationName, ListCost, Packing) "
               "SELECT CAST(:SessionKey AS VARCHAR(40)), A.ItemID, MAX(COALESCE(B.ItemName, '')), MAX(COALESCE(B.ItemDesc, '')), "
               "MAX(%1), MAX(%2), MAX(COALESCE(G.GenericName, '')), MAX(COALESCE(D.ClassificationName, '')), %4, %5 "
               "FROM tbInvent A LEFT JOIN tbInvMaster B ON B.ItemID = A.ItemID "
               "LEFT JOIN tbForGeneric G ON G.GenericID = B.GenericID "
               "LEFT JOIN tbForNodes E ON E.Node_ID = G.GenericID AND E.Node_Type = 2 "
               "LEFT JOIN tbforClassification D ON D.Node_Key = %3 "
               "WHERE A.LocationID = :location AND (A.ItemStatus = 0 OR A.ItemStatus IS NULL) "
               "GROUP BY A.ItemID")
               .arg(onHand, cost, segment, listCost, packing),
           {{QStringLiteral("SessionKey"), sessionKey}, {QStringLiteral("location"), location}});
}
