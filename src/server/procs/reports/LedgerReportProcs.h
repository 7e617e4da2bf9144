#pragma once
// Server procedures of the purchase ledger windows. Each runs inside the caller's transaction (the
// printing run's, on the run's own connection) and writes only the rows of its session.
#include "db/Connection.h"

#include <QDate>

// tbInvRptMasterInvList: one item at every location that carries it (locationId "%") or at one
// location, over [start, end): the balance after the last stock-card row before the start, the
// stock service's quantities in and out of the period, and the balance after the last row before
// the end (a location without any card row keeps its stock row's OnHand), valued at the average in
// force then (server/procs/reporting/StockValues.h). The session's earlier
// rows of the table are removed first. The codes are bound as given: "%" inside a code is literal.
void sp_Inv_ItemLedgerReport(db::Connection& c, const QString& sessionKey, const QString& itemId, const QString& locationId,
                             const QDate& start, const QDate& end);

// The active purchase types: PU_Name and PU_ID, in the table's order of keys.
db::Rows sp_Inv_ActivePurchaseTypes(db::Connection& c);
