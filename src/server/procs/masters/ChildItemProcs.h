#pragma once
// Server procedures of the child items: the further items a mother item converts into at a
// location (tbinvChildItems), besides its main child item (the stock row's TransCode).
#include "db/Connection.h"

#include <QStringList>
#include <optional>

// The mother item: ItemID and ItemDesc (name and description with a blank between). Nothing when
// the item master does not hold it.
std::optional<db::Row> sp_Inv_LoadMotherItem(db::Connection& c, const QString& ItemID);
// The child items of a mother item at a location whose items are active in the item master:
// Itemid, Description (name and description), Packing; by code.
db::Rows sp_Inv_LoadChildItems(db::Connection& c, const QString& LocationID, const QString& MotherItemID);
// Replaces the child items of the mother item at the location that the list shows (those active in
// the item master) by the given codes; the stored children of inactive items, which the list does
// not show, are kept. The list is one record: it is written only while the children it shows are
// still those the window read (Loaded, in any order), checked under the child list's write lock;
// otherwise server::RecordChanged is raised and nothing is written.
void sp_Inv_SaveChildItems(db::Connection& c, const QString& LocationID, const QString& MotherItemID, const QStringList& Children,
                           const QStringList& Loaded);
