#pragma once
// The master inventory list fill of one location written by hand, timed as the bare work of the
// master list cases in more than one cases file.
#include <QString>

namespace bench {

// INSERT into tbInvRptMasterInvList with named values :session, :location, :start and :end (the
// period [start, end)): per stock row the balances before start and end (the stock row's own stock
// when the item has no stock-card row), the quantities in and out of the period and the value.
QString bareMasterList();

} // namespace bench
