#pragma once
// The demo's open receiving reports that show the posting's rules: one dated back before later
// movements of its items (its posting, dated by the report, recomputes the balances after it), and
// one with a line into a location's ADS stock and a lot-tracked item with its lot and expiry.
#include "db/Connection.h"

#include <QDate>

namespace server {

// Adds them to a demo database whose receiving reports and stock cards stand.
void demoReceivingPosting(db::Connection& c, const QDate& today);

} // namespace server
