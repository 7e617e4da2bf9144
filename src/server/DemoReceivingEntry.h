#pragma once
// The demo's receiving entries still open: a report against several orders, a correction, and
// lines of each kind (free goods, donation, price changed, received into another code, a kit).
#include "db/Connection.h"

#include <QDate>

namespace server {

// Adds them to a demo database whose purchase orders and posted receiving reports stand.
void demoReceivingEntry(db::Connection& c, const QDate& today);

} // namespace server
