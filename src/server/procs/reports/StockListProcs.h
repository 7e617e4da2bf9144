#pragma once
// Server procedures of the formulary master lists, the list at a date and the monitoring and
// consumption reports. Each runs inside the caller's transaction (the printing run's, on the
// run's own connection) and writes only the rows of the session key it is given.
#include "db/Connection.h"

#include <QDate>
#include <QStringList>

// The master inventory list of a location for [start, end) (sp_Inv_InsertMasterInventoryList's
// figures), each item classified by its generic's formulary node (the classification whose node
// key is the generic node's key up to its first "."); items outside the formulary get an empty
// classification. The session's earlier rows of tbInvRptMasterInvList are removed first.
void sp_Inv_MasterInventoryListFormulary(db::Connection& c, const QString& sessionKey, const QDate& start, const QDate& end,
                                         const QString& location);

// Keeps the location's stock rows (on hand, average and list cost) as they stand now, as the
// snapshot of the period [start, end): an earlier snapshot of the same location and period is
// replaced, the others are kept.
void sp_Inv_BackUptbinvMaster(db::Connection& c, const QString& location, const QDate& start, const QDate& end);

// The formulary master list of the period, its ending stock, unit cost and value taken from the
// period's snapshot (sp_Inv_BackUptbinvMaster) where it holds the item.
void sp_Inv_MasterInventoryListFormularyFinal(db::Connection& c, const QString& sessionKey, const QString& location,
                                              const QDate& start, const QDate& end);

// The stock of each location at the end of a day: the master list of the day's month up to that
// day, one location after another (the session's earlier rows removed first). OnHand is the stock
// after the day's last movement.
void sp_Inv_InventoryAtDate(db::Connection& c, const QString& sessionKey, const QStringList& locations, const QDate& day);

// The consumption of a location per month over [start, end): per month and item the quantity that
// went out (the stock service's out codes) and what it moved out (CostOut, server/procs/reporting/
// StockValues.h; ListCost: that a unit), into tbInvRptMonitor (consumption_date the month's first
// day).
// The session's earlier rows are removed first.
void sp_Inv_ConsumptionByMonth(db::Connection& c, const QString& sessionKey, const QString& location, const QDate& start,
                               const QDate& end);
