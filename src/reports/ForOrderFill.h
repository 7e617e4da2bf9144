#pragma once
// The rows of the for-order reports: per active stock row of a location (of the chosen item
// classifications, or all) its minimum and maximum, the average monthly consumption and the
// whole packs to order (OrderQuantity, 0 when the stock covers the need), into the session's
// rows of tbInvRptForOrder.
//
// The consumption is the withdrawals ("WD") of the hospital profile's NumOfMonths (at least one)
// back from today, per month; the packs to order cover POMonthsToDeliver months (at least one),
// by the average consumption or, with useMinStock, by the minimum stock (ComputeOrderQuantity).
#include "db/Connection.h"

#include <QDate>
#include <QStringList>

namespace reports {

void fillForOrder(db::Connection& c, const QString& sessionKey, const QString& location, const QStringList& classifications,
                  bool useMinStock, const QDate& today = QDate::currentDate());

} // namespace reports
