#pragma once
// Server procedure of the report location pickers.
#include "db/Connection.h"

// LocationID, Location of every active location (status "A"), by name.
db::Rows sp_Inv_ListActiveLocations(db::Connection& c);
