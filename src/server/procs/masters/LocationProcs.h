#pragma once
// The statements of the location maintenance window and its save: the list, the two type lists
// with the procedures that give a location's types, the division picker's list, the name check,
// the creator's link, the columns the location record does not write, and the recompute of the
// location's selling prices. Each runs inside the caller's transaction when there is one.
#include "db/Connection.h"

#include <optional>

// Code, "Location/Department", WareHouse, "Dispensing Area", Status and "Supply Price Formula"
// ("Yes"/"No") of the locations whose name begins with the search text (upper-cased; its % and _
// stay wildcards); the inactive ones when asked, else the others (a NULL status counts as
// active); by code (numbers first) or by name.
db::Rows sp_Inv_ListLocations(db::Connection& c, const QString& search, bool inactive, bool byCode);

// The location's type and business type, whatever their status: LocationTypeID and LocationType,
// BusinessTypeID and BusinessType. Nothing when the location has none or its code has no row.
std::optional<db::Row> Inventory_GetLocationType(db::Connection& c, const QString& LocationID);
std::optional<db::Row> Inventory_GetBusinessType(db::Connection& c, const QString& LocationID);
// The active types offered for a location (Code, Description), by description.
db::Rows sp_Inv_LocationTypeList(db::Connection& c);
db::Rows sp_Inv_BusinessTypeList(db::Connection& c);

// The division picker's rows (DivisionID, DivisionName, Status) among the active divisions: mode 1
// the names beginning with the text (its wildcards matching themselves), any other mode the code
// equal to it; by name.
db::Rows sp_Inv_DivisionList(db::Connection& c, const QString& text, int mode);
// A division by its code, active or not (DivisionID, DivisionName, Status).
std::optional<db::Row> sp_Inv_FindDivision(db::Connection& c, const QString& DivisionID);

// Whether another location (not exceptCode) has the name, ignoring case and the blanks around
// it; inside a transaction under the location table's write lock.
bool sp_Inv_LocationNameTaken(db::Connection& c, const QString& name, const QString& exceptCode = QString());
// The user may work in the location.
void sp_Inv_AddUserLocation(db::Connection& c, const QString& UserID, const QString& LocationID);

// Columns of tbInvLocation that the location record does not write. The types are always
// written (an empty code as NULL); the others only when given.
struct LocationColumns {
    QString LocationTypeID;
    QString BusinessTypeID;
    std::optional<bool> isPharmaPrice;
    std::optional<QString> InventoryType;
    std::optional<QString> PRPrefix;
    std::optional<QString> RespCode;
    std::optional<QString> RespAcronym;
    std::optional<QString> SectionHeadID;
    std::optional<QVariant> SectionID;   // a number, or NULL
};
void sp_Inv_SaveLocationColumns(db::Connection& c, const QString& LocationID, const LocationColumns& columns);

// Recomputes the selling prices of every item row of the location in one statement: the cost
// (the row's average cost, or the item master's list cost) times one plus the in-patient and
// out-patient mark-ups, rounded up to a whole number on the exact value (12.50 at 12% is 14). A
// row whose cost or mark-up is NULL keeps its price. The rows changed.
int sp_Inv_UpdateLocationSellingPrices(db::Connection& c, const QString& LocationID, bool listCost);
// The statement of that recompute for an engine, with one parameter :LocationID; withCeil uses
// SQLite's ceil where its build has it.
QString locationSellingPricesSql(db::Engine engine, bool listCost, bool withCeil);
