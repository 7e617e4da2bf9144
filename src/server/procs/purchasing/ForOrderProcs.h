#pragma once
// Server procedures of the quantities to order: an item's average monthly consumption at a
// location, the unit, list cost and last delivery of an item or generic, and the for-order
// figures of items at a location, which the requisition's request-order import reads for one
// item and the for-order chart for many.
//
// The consumption period is the hospital profile's NumOfMonths (whole months, 1 when none)
// back from the server's today, as the item-at-location record gives it.
#include "db/Connection.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <optional>

// The average monthly consumption of an item at a location: its movements of one summary code
// ("WD" withdrawals) over the period, per month. One row (AMC), or nothing when the period holds
// no such movement.
std::optional<db::Row> sp_Inv_AMC(db::Connection& c, const QString& ItemID, const QString& LocationID,
                                  const QString& SummaryCode = QStringLiteral("WD"));

// The unit (UOM, UOM_ID as text), list cost (ListCost) and last delivery (dQty, DDate: the
// latest posted delivery at any location; 0 and NULL when none) of an item (Mode 2: the code is
// an item's ID) or of a generic (another mode: the code is a GL code; the item of that code
// delivered last, else the first). Nothing when no item has the code.
std::optional<db::Row> sp_Inv_GLCode_Info(db::Connection& c, const QString& Code, int Mode);
// The same of many items at once (Mode 2), by item ID (trimmed), with the column ItemID besides;
// unknown items are left out.
QHash<QString, db::Row> sp_Inv_GLCode_Info_Items(db::Connection& c, const QStringList& ItemIDs);

// The statement of the for-order figures of the items a location carries, for the items that
// `itemCondition` (on the alias A of tbInvent, with :location the location) selects, by name.
// Columns: "Item Name", GLCode (the item's ID), BOH, AMC, IT (ordered, not yet received), LT
// (lead time in months: the item's, else the profile's delivery months), SSL (safety stock:
// SSLMonths times AMC), SSLMonths (the profile's), Packing, "PR Qty" (on the location's unposted
// requisitions), IsFloor, IsCeiling, ManualFloor, ManualCeiling.
QString forOrderFiguresSql(const db::Dialect& d, const QString& itemCondition);

// The for-order figures of one item at a location; no row when the location does not carry it.
db::Rows sp_Inv_ListForOrder_By_GLCode_Specific(db::Connection& c, const QString& LocationID, const QString& Code);

// The for-order chart's list of a location: its active items, the items of one GL code one after
// the other (grouped under the generic's name, items without a GL code by their own name).
// Columns: WithGLCode (1 when the item has a GL code: the stock row's, else the master's),
// GLCode ('' without), Description (the generic of tbForGeneric under that code, else the one
// the group's items name, else the code),
// "Item Name", ItemID, StartDate and EndDate (the period: the profile's months back to today),
// Packing, AMC, BOH, IT, SSL, LT, SSLMonths, IsFloor, IsCeiling, ManualFloor, ManualCeiling as
// forOrderFiguresSql gives them; Buffer and Ceiling (the stock row's minimum and maximum levels);
// "PR Date" (text yyyy-MM-dd, '' without), "PR #" and "PR Qty" of the location's latest
// requisition (not deleted) with the item, the record `ExcludeRecord` left out (-1: none);
// "Interval" (days since that requisition, 0 without). At site KWZT (the profile's client) AMC is
// the average use per day of the period and LT the use during the lead time, read there in days.
// No column is NULL.
db::Rows sp_Inv_ListForOrder_By_GLCode(db::Connection& c, const QString& LocationID, int ExcludeRecord = -1);
// The same for the items whose master names the supplier.
db::Rows sp_Inv_ListForOrder_By_GLCodePerSupplier(db::Connection& c, const QString& LocationID, const QString& SupplierID);

// Stores the average monthly consumption of every item of the location (tbInvent.AveConsumption)
// over the period as the list computes it; _KWZT stores the average per day. One statement, in
// the caller's transaction; the number of rows set.
int sp_InvRecomputeGLCode(db::Connection& c, const QString& LocationID);
int sp_InvRecomputeGLCode_KWZT(db::Connection& c, const QString& LocationID);

// ItemID, "Item Name", Generic (its generic's name) and GLCode of an item ('' where none);
// nothing for an unknown item.
std::optional<db::Row> sp_Inv_ForOrder_Item_Info(db::Connection& c, const QString& ItemID);

// Whole months of a period from its first to its last day, as the list counts its own period
// (at least 1): the list's StartDate and EndDate give the list's months.
int forOrderMonths(const QDate& StartDate, const QDate& EndDate);

// The for-order figures of an item at a location over a period (first and last day): the
// columns of forOrderFiguresSql with the AMC of that period, and Floor (LT x AMC) and Ceiling
// (Floor + SSLMonths x AMC). Nothing when the location does not carry the item.
std::optional<db::Row> sp_Inv_Item_ForOrder(db::Connection& c, const QString& ItemID, const QString& LocationID,
                                             const QDate& StartDate, const QDate& EndDate);

// The item's withdrawals ('WD') at the location over the period, as a positive quantity; 0 when
// none.
double Fn_Inventory_Item_Consumption(db::Connection& c, const QString& ItemID, const QString& LocationID,
                                     const QDate& StartDate, const QDate& EndDate);

struct MonthConsumption {
    QString Month;   // "MMM yyyy"
    double Qty = 0;  // the month's movements of the summary code, as a positive quantity
};
// One row per calendar month from the start's month to the end's, in order, months without a
// movement at 0; no row at all when the period holds no movement of the code.
QList<MonthConsumption> sp_Inv_ConsumptionPerMonth_Two(db::Connection& c, const QString& ItemID, const QString& LocationID,
                                                       const QString& SummaryCode, const QDate& StartDate, const QDate& EndDate);
// The same months, as the purchase-order line's chart reads them.
QList<MonthConsumption> sp_Inv_ConsumptionPerMonth(db::Connection& c, const QString& ItemID, const QString& LocationID,
                                                   const QString& SummaryCode, const QDate& StartDate, const QDate& EndDate);

// The items whose stock record at a location is inactive, by name: Code, "Product Name",
// Description, Supplier, "In-Patient Markup", "Out-Patient Markup", Status ("Active"/"Inactive"
// at the location), Packing, "List Cost", ItemClassificationName, "Active Master" (the master's).
db::Rows sp_Inv_ListStockItems(db::Connection& c, const QString& LocationID);
