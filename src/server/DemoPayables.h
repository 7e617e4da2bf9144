#pragma once
// The demo's requests for payment tied to the receiving reports they pay.
#include "db/Connection.h"

namespace server {

// Gives the demo's request lines their receiving report and line number (after the sample's
// requests and reports stand).
void demoPayables(db::Connection& c);

} // namespace server
