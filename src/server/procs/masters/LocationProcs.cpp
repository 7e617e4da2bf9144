/*
 * Serves the location master: its list, its type and division lookups, the check for a name
 * already used, the write of the extra columns and the recalculation of selling prices for a whole
 * location. Type lookups share two helpers that differ in one point: typeOf finds the type a
 * location carries whatever its status, while activeTypes offers active ones for choosing. Prices
 * are computed inside one UPDATE, whose text is built from priceExpression through keptOrPrice to
 * locationSellingPricesSql, in a form that suits the engine.
 */
#include "server/procs/masters/LocationProcs.h"

#include "server/procs/masters/CodeTableProcs.h"

namespace {

// Table and column names go into the SQL text, so they must be constants from this code; the
// location code is bound. The inner join gives nothing when the location is missing, has no type
// or names a type without a row.
std::optional<db::Row> typeOf(db::Connection& c, const char* typeTable, const char* key, const char* description, const char* column,
                              const QString& LocationID)
{
    return c.row(QStringLiteral("SELECT T.%1, T.%2 FROM tbInvLocation L INNER JOIN %3 T ON T.%1 = L.%4 WHERE L.LocationID = :l")
                     .arg(QLatin1String(key), QLatin1String(description), QLatin1String(typeTable), QLatin1String(column)),
                 {{QStringLiteral("l"), LocationID.trimmed()}});
}

// A type without a status is left out, since NULL = 'A' is not true. The code breaks ties between
// equal descriptions, so the order stays stable.
db::Rows activeTypes(db::Connection& c, const char* typeTable, const char* key, const char* description)
{
    return c.rows(QStringLiteral("SELECT %1 AS Code, %2 AS Description FROM %3 WHERE Status = 'A' ORDER BY %2, %1")
                      .arg(QLatin1String(key), QLatin1String(description), QLatin1String(typeTable)));
}

// Whether this SQLite has its math functions (ceil); they are an option of its build.
bool sqliteCeil(db::Connection& c)
{
    // Probed once in the life of the process; the first connection's answer then serves later
    // ones. The savepoint confines a failing SELECT, so that the probe does not disturb a
    // transaction the caller has open.
    static const bool has = [&c] {
        try {
            db::Savepoint probe(&c);
            c.value(QStringLiteral("SELECT ceil(1.5)"));
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }();
    return has;
}

// The price of a cost and a mark-up in percent, rounded up to a whole number. The exact value
// decides: PostgreSQL computes in NUMERIC; SQLite in doubles rounded to nine decimals first, which
// removes the binary noise (12.50 x 1.12 is 14.000000000000002 there) before the ceiling. A NULL
// cost or mark-up gives NULL, and the row keeps its price.
QString priceExpression(db::Engine engine, bool withCeil, const QString& cost, const QString& markup)
{
    // A cost of 12.50 at 12 percent is exactly 14 and stays 14, while 12.55 gives 14.056 and
    // becomes 15.
    if (engine == db::Engine::PostgreSQL)
        return QStringLiteral("CEILING(ROUND(CAST(%1 AS NUMERIC) * (1 + CAST(%2 AS NUMERIC) / 100), 9))").arg(cost, markup);
    // Dividing by 100.0 keeps the fraction: with an integer mark-up of 12, SQLite would make 12 /
    // 100 equal to 0 and the mark-up would vanish.
    const QString x = QStringLiteral("ROUND(%1 * (1 + %2 / 100.0), 9)").arg(cost, markup);
    if (withCeil) return QStringLiteral("ceil(%1)").arg(x);
    // Stands in for ceil. The cast cuts toward zero and the comparison adds 1 when something was
    // cut off: 14.056 gives 14 + 1, 14.0 gives 14 + 0, and -1.5 gives -1 + 0. NULL stays NULL.
    return QStringLiteral("(CAST(%1 AS INTEGER) + (%1 > CAST(%1 AS INTEGER)))").arg(x);
}

QString keptOrPrice(db::Engine engine, bool withCeil, const QString& column, const QString& cost, const QString& markup)
{
    // The column being set is written without the alias, because PostgreSQL does not accept one
    // there; the old price read as the fallback carries it.
    return QStringLiteral("%1 = COALESCE(%2, A.%1)").arg(column, priceExpression(engine, withCeil, cost, markup));
}

} // namespace

db::Rows sp_Inv_ListLocations(db::Connection& c, const QString& search, bool inactive, bool byCode)
{
    // The flags run in opposite directions: 0 shows as Yes for isWareHouse and isDispensingArea, 1
    // shows as Yes for isYavexoPrice. NULL shows as No in all three.
    QString sql = QStringLiteral(
                      "SELECT LocationID AS \"Code\", COALESCE(Location, '') AS \"Location/Department\", "
                      "CASE WHEN isWareHouse = 0 THEN 'Yes' ELSE 'No' END AS \"WareHouse\", "
                      "CASE WHEN isDispensingArea = 0 THEN 'Yes' ELSE 'No' END AS \"Dispensing Area\", "
                      "CASE WHEN Status = 'I' THEN 'Inactive' ELSE 'Active' END AS \"Status\", "
                      "CASE WHEN isYavexoPrice = 1 THEN 'Yes' ELSE 'No' END AS \"Supply Price Formula\" "
                      "FROM tbInvLocation WHERE %1 AND ")
                      .arg(c.dialect().likeNoCase(QStringLiteral("Location"), QStringLiteral(":search")));
    // Status <> 'I' alone would drop locations without a status, because comparing NULL is never
    // true. The list shows them as Active.
    sql += inactive ? QStringLiteral("Status = 'I'") : QStringLiteral("(Status <> 'I' OR Status IS NULL)");
    sql += byCode ? QStringLiteral(" ORDER BY LocationID") : QStringLiteral(" ORDER BY Location, LocationID");
    db::Rows rows = c.rows(sql, {{QStringLiteral("search"), codetables::prefixPattern(search)}});
    // The database orders codes as text, which puts 10 before 9, so the rows are sorted again here
    // by number.
    if (byCode) sortByCode(rows, QStringLiteral("Code"), CodeOrder::Number);
    return rows;
}

std::optional<db::Row> Inventory_GetLocationType(db::Connection& c, const QString& LocationID)
{
    return typeOf(c, "tbInvLocationType", "LocationTypeID", "LocationType", "LocationTypeID", LocationID);
}

std::optional<db::Row> Inventory_GetBusinessType(db::Connection& c, const QString& LocationID)
{
    return typeOf(c, "tbInvBusinessType", "BusinessTypeID", "BusinessType", "BusinessTypeID", LocationID);
}

db::Rows sp_Inv_LocationTypeList(db::Connection& c)
{
    return activeTypes(c, "tbInvLocationType", "LocationTypeID", "LocationType");
}

db::Rows sp_Inv_BusinessTypeList(db::Connection& c)
{
    return activeTypes(c, "tbInvBusinessType", "BusinessTypeID", "BusinessType");
}

// Mode 1 searches names by their beginning, ignoring case; any other mode looks for one exact
// code. Both return active divisions alone, unlike sp_Inv_FindDivision.
db::Rows sp_Inv_DivisionList(db::Connection& c, const QString& text, int mode)
{
    // The table's columns in its order, named as it names them on either engine.
    const QString columns = QStringLiteral("DivisionID AS \"DivisionID\", DivisionName AS \"DivisionName\", Status AS \"Status\"");
    if (mode == 1)
        return c.rows(QStringLiteral("SELECT %2 FROM tbInvDivision WHERE %1 AND Status = 'A' "
                                     "ORDER BY DivisionName, DivisionID")
                          .arg(c.dialect().likeNoCase(QStringLiteral("DivisionName"), QStringLiteral(":name")), columns),
                      {{QStringLiteral("name"), db::likeStartsWith(text.trimmed())}});
    return c.rows(QStringLiteral("SELECT %1 FROM tbInvDivision WHERE DivisionID = :code AND Status = 'A' ORDER BY DivisionName").arg(columns),
                  {{QStringLiteral("code"), text.trimmed()}});
}

std::optional<db::Row> sp_Inv_FindDivision(db::Connection& c, const QString& DivisionID)
{
    // Status is returned and not filtered, so a division that has since become inactive can still
    // be found by its code.
    return c.row(QStringLiteral("SELECT DivisionID, DivisionName, Status FROM tbInvDivision WHERE DivisionID = :code"),
                 {{QStringLiteral("code"), DivisionID.trimmed()}});
}

bool sp_Inv_LocationNameTaken(db::Connection& c, const QString& name, const QString& exceptCode)
{
    // Inside a transaction the table is locked first, so that no other workstation can take the
    // name between this check and the caller's save. Outside one the answer is just a snapshot.
    if (c.transactionDepth() > 0) c.lockForWrite(QStringLiteral("tbInvLocation"));
    // Written as the index ixInvLocationNameKey holds the expression, so both engines seek.
    QString sql = QStringLiteral("SELECT LocationID FROM tbInvLocation WHERE UPPER(TRIM(Location)) = UPPER(TRIM(:n))");
    db::Params p{{QStringLiteral("n"), name}};
    // Leaves out the location being edited, which would otherwise collide with its own name. An
    // empty code means a new location, and then each row counts.
    if (!exceptCode.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND LocationID <> :code");
        p.insert(QStringLiteral("code"), exceptCode.trimmed());
    }
    return c.row(sql + QStringLiteral(" LIMIT 1"), p).has_value();
}

void sp_Inv_AddUserLocation(db::Connection& c, const QString& UserID, const QString& LocationID)
{
    c.exec(QStringLiteral("INSERT INTO tbInvUserLocation (UserID, LocationID) VALUES (:u, :l)"),
           {{QStringLiteral("u"), UserID}, {QStringLiteral("l"), LocationID}});
}

// The two type columns are written on each call, and a blank one becomes NULL. The other columns
// are written just when their field is set; an unset field stays out of the statement and its
// column keeps its value.
void sp_Inv_SaveLocationColumns(db::Connection& c, const QString& LocationID, const LocationColumns& columns)
{
    auto textOrNull = [](const QString& s) { return s.trimmed().isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(s.trimmed()); };
    QStringList assignments{QStringLiteral("LocationTypeID = :LocationTypeID"), QStringLiteral("BusinessTypeID = :BusinessTypeID")};
    db::Params p{{QStringLiteral("LocationID"), LocationID},
                 {QStringLiteral("LocationTypeID"), textOrNull(columns.LocationTypeID)},
                 {QStringLiteral("BusinessTypeID"), textOrNull(columns.BusinessTypeID)}};
    // The name serves as both column and placeholder, so the assignment and its bound value cannot
    // drift apart. It goes into the SQL text and must be a constant.
    auto add = [&](const char* column, const QVariant& value) {
        const QString n = QLatin1String(column);
        assignments << n + QStringLiteral(" = :") + n;
        p.insert(n, value);
    };
    if (columns.isPharmaPrice) add("isPharmaPrice", *columns.isPharmaPrice ? 1 : 0);
    if (columns.InventoryType) add("InventoryType", *columns.InventoryType);
    if (columns.PRPrefix) add("PRPrefix", *columns.PRPrefix);
    if (columns.RespCode) add("RespCode", *columns.RespCode);
    if (columns.RespAcronym) add("RespAcronym", *columns.RespAcronym);
    if (columns.SectionHeadID) add("SectionHeadID", *columns.SectionHeadID);
    if (columns.SectionID) add("SectionID", *columns.SectionID);
    c.exec(QStringLiteral("UPDATE tbInvLocation SET %1 WHERE LocationID = :LocationID").arg(assignments.join(QStringLiteral(", "))), p);
}

QString locationSellingPricesSql(db::Engine engine, bool listCost, bool withCeil)
{
    // The list cost comes from the item master and needs the join below; the average cost is the
    // location's own, on the stock row.
    const QString cost = listCost ? QStringLiteral("B.ListCost") : QStringLiteral("A.AverageCost");
    const QString set = keptOrPrice(engine, withCeil, QStringLiteral("SellingPriceIn"), cost, QStringLiteral("A.Markup_In")) +
                        QStringLiteral(", ") + keptOrPrice(engine, withCeil, QStringLiteral("SellingPriceOut"), cost, QStringLiteral("A.Markup_Out"));
    // Items without a master row have no list cost: they are not joined, so they keep their prices.
    if (listCost)
        return QStringLiteral("UPDATE tbInvent AS A SET %1 FROM tbInvMaster AS B WHERE B.ItemID = A.ItemID AND A.LocationID = :LocationID")
            .arg(set);
    return QStringLiteral("UPDATE tbInvent AS A SET %1 WHERE A.LocationID = :LocationID").arg(set);
}

int sp_Inv_UpdateLocationSellingPrices(db::Connection& c, const QString& LocationID, bool listCost)
{
    // The probe runs on SQLite alone; the PostgreSQL form ignores withCeil. The UPDATE does not
    // filter on missing costs, so rows that merely keep their price are updated as well.
    const bool withCeil = c.engine() == db::Engine::SQLite && sqliteCeil(c);
    return c.exec(locationSellingPricesSql(c.engine(), listCost, withCeil), {{QStringLiteral("LocationID"), LocationID}});
}
