#pragma once
// Server procedures of the quantities to order: an item's average monthly consumption at a
// location, the unit, list cost and last delivery of an item or generic, and the for-order
// figures of items at a location, which the requisition's request-order import reads for one
// item and the for-order chart for many.
//
// The consumption period is the hospital profile's NumOfMonths (whole months, 1 when none)
// back from the server's today, as the item-at-location record gives it.
#include "db/Connection.h"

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

// The statement of the for-order figures of the items a location carries, for the items that
// `itemCondition` (on the alias A of tbInvent, with :location the location) selects, by name.
// Columns: "Item Name", GLCode (the item's ID), BOH, AMC, IT (ordered, not yet received), LT
// (lead time in months: the item's, else the profile's delivery months), SSL (safety stock:
// SSLMonths times AMC), SSLMonths (the profile's), Packing, "PR Qty" (on the location's unposted
// requisitions), IsFloor, IsCeiling, ManualFloor, ManualCeiling.
QString forOrderFiguresSql(const db::Dialect& d, const QString& itemCondition);

// The for-order figures of one item at a location; no row when the location does not carry it.
db::Rows sp_Inv_ListForOrder_By_GLCode_Specific(db::Connection& c, const QString& LocationID, const QString& Code);
