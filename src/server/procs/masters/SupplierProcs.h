#pragma once
// The statements of the supplier maintenance window: its list and the two name checks of a new
// supplier's save.
#include "db/Connection.h"

// Code, "Supplier Name/Description", "Supplier Type", Status, Address1 to Address3 and Terms of
// the suppliers whose name or code contains the search text (upper-cased; its % and _ stay
// wildcards). Ticked: the inactive suppliers and those without a status; else the active ones.
// By name, or by code (numbers first).
db::Rows sp_Inv_ListSuppliers(db::Connection& c, const QString& search, bool inactive, bool byCode);
// Whether a supplier has exactly this name (the blanks around it ignored).
bool sp_Inv_SupplierExists(db::Connection& c, const QString& name);
// Whether a supplier has the name ignoring case and blanks around it; inside a transaction under
// the supplier table's write lock, so the answer holds until the save commits.
bool sp_Inv_SupplierNameTaken(db::Connection& c, const QString& name);
