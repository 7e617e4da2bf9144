#pragma once
// Server procedures of kits: the components of a kit (tbInvKitItems) and the assembly of kits
// from their components' stock at a location.
//
// A kit is an item of the item master; tbInvKitItems.KitID holds that item's code, in the kit
// definitions, the kit list, the assembly and the transfers alike. The kit-type list of the kit
// definitions names a kit through the item that carries the kit type (tbInvMaster.KitID).
#include "db/Connection.h"

#include <optional>

// The item that carries a kit type: ItemID, ItemName, ItemDesc. Of several such items the active
// one with the lowest code; nothing when no item carries the type.
std::optional<db::Row> sp_Inv_KitItemOfType(db::Connection& c, const QString& KitTypeID);

// The components of a kit: Code, "Product Name", Status ("Active"/"Inactive"), Quantity,
// Description, ListCost, by name. inactive: the inactive rows (Status not 0), else the active
// ones (Status 0 or NULL).
db::Rows sp_Inv_LoadKitItems(db::Connection& c, const QString& KitID, bool inactive);
// One component of a kit with what the kit window shows of it: ItemName, ItemDesc, Supplier,
// ListCost, UnitOfMeasure, Packing, ItemClassificationName, Manufacturer, Quantity, ItemStatus,
// ForRetail and the component's version EditCount. Nothing when the item is not a component.
std::optional<db::Row> sp_Inv_SearchKitItem(db::Connection& c, const QString& ItemID, const QString& KitID);
// Adds the component to the kit (no version: the item was not a component when the window read
// it) or changes it at the version the window read, raising the version. A component another
// workstation added or changed since raises server::RecordChanged and nothing is written.
// Raises for a quantity that is not above 0 and for a kit named as its own component.
void sp_Inv_SaveKit(db::Connection& c, const QString& KitID, const QString& ItemID, int Status, double Quantity,
                    double ListCost, const QString& ForRetail, std::optional<int> EditCount);

// The active components of a kit with their stock at a location: ItemID, Quantity (per kit),
// OnHand (0 without a stock row there).
db::Rows sp_Inv_KitComponentStock(db::Connection& c, const QString& LocationID, const QString& KitID);
// The most kits those components allow: the smallest of each component's stock divided by its
// quantity per kit, rounded down (negative for a negative stock). Nothing for a kit without
// active components.
std::optional<double> kitMaximum(const db::Rows& components);

struct KitAssembly {
    bool done = false;        // false: the components no longer cover the count; nothing written
    double maximum = 0;       // the most kits the stock allowed when the assembly ran
    QString reference;        // the stock-card reference of a done assembly
};
// Assembles kits at a location inside the caller's transaction: locks and reads the master rows of
// the kit and its active components with the quantity of each, then their stock rows, once
// (stock::lock with the components' query: the master rows in code order on PostgreSQL, the
// transaction's write lock on SQLite; a component the master lacks as the list writes it sends
// the assembly to read its components first and lock their codes as written), refuses a count the
// stock no longer covers, then moves one document through stock::move on those rows: the
// components out ('WD') at their average costs and the kits in ('RT') carrying that value, the
// kit's stock-row average moved as a delivery of it would move it and written with its on hand
// (the row made when the location has none). Count: a whole number of kits above 0.
KitAssembly sp_inv_AssembleKit(db::Connection& c, const QString& LocationID, const QString& KitID, double Count,
                               const QString& UserID);
