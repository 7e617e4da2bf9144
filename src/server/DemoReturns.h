#pragma once
// The demo's open return to a supplier.
#include "db/Connection.h"

#include <QDate>

namespace server {

// Adds it to a demo database whose posted receiving reports stand: a return of one unit against the
// first posted invoice with something left, saved open for the register to post.
void demoReturns(db::Connection& c, const QDate& today);

} // namespace server
