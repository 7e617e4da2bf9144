#pragma once
// Server procedures purchase-order entry reads through: the saved lines of an order, the items
// due for ordering at a location, the free goods, previous costs, signatories, the requisitioner
// of a requisition, the suppliers with pending requisitions, the VAT-able items and the suppliers
// of items. Values are bound; each runs inside the caller's transaction when there is one.
//
// A pending requisition line is a line of a posted requisition (orderStatus "P") that no order
// line holds yet (a cancelled order's lines do not count).
#include "db/Connection.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <optional>

// The lines of an order in the order they were entered: "PO #" (the header's number), ItemID,
// Description (the line's own, else the item's name and description), AvgCons, MinStock, OnHand,
// Quantity, Packing, ListCost, Discount, "Add Discount", NetAmount, DownTime, StartDate, EndDate,
// UnitOfMeasure, UnitOfMeasureID, BackOrder, RIVRecordNumber, MinimumOrAverage, Free, RIVNumber,
// GLCode, WithVAT, transdate (the last posted delivery of the item at the order's location),
// ForOrderQty and RONumber. Numbers and texts never NULL except transdate, ForOrderQty, RONumber.
db::Rows sp_Inv_SearchPODetails(db::Connection& c, qint64 RecordNumber);
// The back-ordered lines of an order not yet ordered again, in the same columns: Quantity is the
// quantity still to be delivered, BackOrder the quantity first ordered.
db::Rows sp_Inv_SearchREPODetails(db::Connection& c, qint64 RecordNumber);

// The active items of a location to be ordered, judged on their withdrawals from StartDate to
// EndDate (both included): Code, ItemName, "Avg. Cons." (withdrawn per month), "Min. Stock",
// OnHand, "For Order" (the larger of the minimum stock and the consumption over the delivery
// months, less the stock on hand and on open orders; only items with more than 0), Packing, Cost
// (the list cost), DownTime (the item's delivery months, else the hospital's), StartDate and
// EndDate (the period as "MM/dd/yyyy"), MinimumOrAverage (1 when the minimum stock decides). By
// name.
db::Rows sp_Inv_ForOrderList(db::Connection& c, const QString& LocationID, const QDate& StartDate, const QDate& EndDate);

// The free goods of an order: Code, Description, Qty, "Unit Cost" (the amount per unit) and
// "Total Cost" (the amount), as saved.
db::Rows sp_Inv_ListFree(db::Connection& c, qint64 RecordNumber);

// The costs at which an item was delivered before, the latest first: Supplier, "Date Received",
// "RR #" and "Unit Cost" (the fourth column, which the cost list takes).
db::Rows sp_Inv_ListCost(db::Connection& c, const QString& ItemID);

// The five signatories of an order: PreparedBy, Prepared, RequestedBy, Requested, CheckedBy,
// Checked, ApprovedBy, Approved, RecommendedBy, Recommended (the IDs as stored, the names of the
// employees they name). Nothing when there is no such order.
std::optional<db::Row> sp_Inv_GetDataSignedBy(db::Connection& c, qint64 RecordNumber);

// The requisitioner of a requisition by its number (blanks around it ignored): UserID, "RIv User"
// (the employee's name), Purpose and RIVDate. Nothing when there is no such requisition.
std::optional<db::Row> sp_Inv_GetRIVUser(db::Connection& c, const QString& RIVNumber);

// The suppliers of the pending requisition lines of a location dated up to AsOf: Code, Supplier,
// "# of Items". A supplier code other than empty keeps that supplier only. The first takes the
// supplier from the item master, the second from the requisition itself.
db::Rows sp_Inv_SearchSupplierWithRequisition(db::Connection& c, const QDate& AsOf, const QString& LocationID,
                                              const QString& SupplierID);
db::Rows sp_Inv_SearchSupplierWithRequisition_WithRIVSupplier(db::Connection& c, const QDate& AsOf, const QString& LocationID,
                                                              const QString& SupplierID);
// The suppliers (by the item master) of the pending requisition lines of a location dated in the
// month of Month: Code, Supplier, "# of Items", "Due Date" (the earliest due date). The second
// lists the emergency-purchase requisitions.
db::Rows sp_Inv_List_RIV_Suppliers(db::Connection& c, const QDate& Month, const QString& LocationID);
db::Rows sp_Inv_List_RIV_Suppliers_EP(db::Connection& c, const QDate& Month, const QString& LocationID);

// Whether an item is VAT-able when ordered for a location: the location "20" of inventory type
// "P", the item master's supplier VAT-registered and the item not VAT-exempt.
bool sp_Inv_IsItemVatable(db::Connection& c, const QString& LocationID, const QString& ItemID);
// The VAT-able items among many, in one statement per few hundred codes (none when the location
// is not "20").
QSet<QString> sp_Inv_VatableItems(db::Connection& c, const QString& LocationID, const QStringList& ItemIDs);

// The item master's supplier of each item (codes and suppliers without the blanks around them);
// items the master does not know are left out.
QHash<QString, QString> sp_Inv_ItemSuppliers(db::Connection& c, const QStringList& ItemIDs);

// The approvers offered for an order (Name), by name.
db::Rows sp_Inv_ListApprovedBy(db::Connection& c);
// The procurements (ProcurementID, Procurement), by name.
db::Rows sp_Inv_ListProcurement(db::Connection& c);
