#pragma once
// Server procedures of the date-range report window: the work-table fills of its stock-card
// reports. Each runs inside the caller's transaction (the printing run's, on the run's own
// connection), removes the session's earlier rows of its table first and writes only that
// session's rows. The codes come from the stock service's table.
#include "db/Connection.h"

#include <QDate>

// tbInvRptRangeDate: per stock row of the location (every location when empty) the stock at the
// start and at the end of [start, end) (the card's balances; on hand for a row without a card) and
// their values at the averages in force then (AverageCost: the one at the end), the quantities
// received and issued in the period (issued less the patients' returns) and what they moved
// (ValueIn, CostOut: the cost of sales), and the item's rank among the location's items by
// quantity out (1 = most; ties by code); the values by the rule of
// server/procs/reporting/StockValues.h. Items of inactive stock rows are kept when they moved in
// the period or hold stock at its end.
void sp_Inv_RangeDateMovement(db::Connection& c, const QString& sessionKey, const QString& locationId, const QDate& start,
                              const QDate& end);

// tbInvRptRangeDateLine: the card rows of the location that took stock out in [start, end), with
// their cost (what each moved out, server/procs/reporting/StockValues.h).
void sp_Inv_RangeDateOutLines(db::Connection& c, const QString& sessionKey, const QString& locationId, const QDate& start,
                              const QDate& end);

// tbInvRptLeadTime: the posted deliveries of [start, end) that came against an order, with the
// order's date (the delivery's own record of it, else the order's), the supplier, the location and
// the whole days from the order to the delivery.
void sp_Inv_LeadTimeAnalysis(db::Connection& c, const QString& sessionKey, const QDate& start, const QDate& end);
