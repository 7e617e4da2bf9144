#pragma once
// Server procedures that search the item file.
#include "db/Connection.h"

enum class NameMatch { Contains, Prefix };

// The items whose name contains the typed text (Prefix: starts with it), ignoring case, by name
// and description, in the item lookup's columns: Code, Product Name, Generic, Description,
// Supplier, Status, Packing, ItemClassificationName. Without a location, the items active in the
// item master; with one, those that also have an active stock row there. The text's own
// wildcards match themselves.
db::Rows sp_Inv_SearchItemName(db::Connection& c, const QString& text, NameMatch match, const QString& locationId = QString());
// Its statement: :name the LIKE pattern, :location the location when atLocation.
QString searchItemNameSql(const db::Dialect& d, bool atLocation);
