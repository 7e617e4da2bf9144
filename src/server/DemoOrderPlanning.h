#pragma once
// The demo's order planning at the main warehouse: six months of ward issues that bring some items
// below what they use, two supplies bought by brand (without a GL code), and free goods on the open
// order.
#include "db/Connection.h"

#include <QDate>

namespace server {

// Adds them to a demo database whose other documents stand: a monthly transfer from the
// warehouse to the medical ward over the last six months (saved and posted by the transfer
// service), for the open order's items, a few generics' items and two supplies whose GL code it
// takes off; a free-goods line of another item on the warehouse's open order.
void demoOrderPlanning(db::Connection& c, const QDate& today);

} // namespace server
