#pragma once
// The batch selling-price update as the two batch windows run it: the proposal computed and
// loaded, and a posting of the marked rows in one transaction.
#include "server/procs/pricing/SellingPriceProcs.h"

namespace pricing {

// Computes the proposal of a location (one transaction) and returns its rows. With
// everyLocation the proposal is computed for every location, and the location's rows returned.
db::Rows computeAndLoad(db::Connection& c, sellingprice::Family family, sellingprice::Side side, const QString& LocationID,
                        const QString& SessionKey, bool everyLocation = false);

// Posts the marked rows: outbox, the apply pair and, when logText is not empty, a user-log line,
// in one transaction. The number of marked rows whose price changed since the proposal (left as
// they are).
int post(db::Connection& c, sellingprice::Family family, sellingprice::Side side, const QString& UserID, const QString& SessionKey,
         const QList<sellingprice::OutboxRow>& rows, const QString& logText);

} // namespace pricing
