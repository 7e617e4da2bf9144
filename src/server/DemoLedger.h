#pragma once
// The demo's purchase types of the ledgers of initial stock and replacements.
#include "db/Connection.h"

namespace server {

// Adds the purchase types INITIAL STOCK and REPLACEMENT (receiving without an order).
void demoLedger(db::Connection& c);

} // namespace server
