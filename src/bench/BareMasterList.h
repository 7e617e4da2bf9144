#pragma once
// The master inventory list fill of one location written by hand, timed as the bare work of the
// master list cases in more than one cases file.
#include <QString>

namespace bench {

// INSERT into tbInvRptMasterInvList with named values :session, :location, :start and :end (the
// period [start, end)): per stock row the balances before start and end (the stock row's own stock
// when the item has no stock-card row), the quantities in and out of the period, what its counts
// and credit memos changed, and the values: each end at the average in force then, what moved in
// and out at what its card rows moved (BareStockValues.h).
// The classification column is the item's own unless another expression is given, with the join
// it reads (on the item, alias B of tbInvMaster). Each engine gets its fastest form of the
// balances: SQLite seeks the last row before each date and reads the period's rows as one range
// of the card's index per item, PostgreSQL reads the location's card rows once and ranks them
// per item and part of the period.
QString bareMasterList(bool sqlite, const QString& classification = QString(), const QString& classificationJoin = QString());

} // namespace bench
