#pragma once
// The procurement-plan balance of an item at a location.
#include "db/Connection.h"

// What the location's posted procurement plans of the current year still allow for the item:
// the planned quantity less the quantity requisitioned by the location this year (not cancelled
// or deleted). A location whose needs are planned in consolidated form gets "CONS" (its own plan
// does not limit it). 0 when the plans hold no such item.
QVariant fn_InvReq_GetPPMP(db::Connection& c, const QString& locationId, const QString& itemId);
