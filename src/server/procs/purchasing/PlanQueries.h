#pragma once
// The procurement-plan balance of an item at a location.
#include "db/Connection.h"

// What the location's posted procurement plans of the current year still allow for the item:
// the planned quantity less the quantity requisitioned by the location this year (not cancelled
// or deleted). A location whose needs are planned in consolidated form gets "CONS" (its own plan
// does not limit it). 0 when the plans hold no such item.
QVariant fn_InvReq_GetPPMP(db::Connection& c, const QString& locationId, const QString& itemId);

// The same balance as an SQL expression over a location and an item expression (columns of an
// outer statement or parameters), for lists that show it for many lines at once; the "CONS" case
// is the caller's (tbInvLocation.isConsolidatePPMP = 1).
QString planBalanceSql(const db::Dialect& d, const QString& locationExpr, const QString& itemExpr);
