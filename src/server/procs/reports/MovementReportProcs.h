#pragma once
// Server procedures of the movement report windows (issuances, monitoring): the work-table fills.
// Each runs inside the caller's transaction (the printing run's, on the run's own connection),
// removes the session's earlier rows of its table first and writes only that session's rows.
#include "db/Connection.h"

#include <QDate>
#include <optional>

// tbInvRptIssuance: the withdrawals ('WD' stock-card rows) out of a location in [start, end), one
// row per card row: target location, item, net cost, quantity, document number and date. With
// `unpostedOnly` only those whose withdrawal document is not posted (or has no document).
void sp_Inv_IssuanceReport(db::Connection& c, const QString& sessionKey, const QString& locationId, const QDate& start,
                           const QDate& end, bool unpostedOnly);

// tbInvRptMonitor: per stock row of an item at a location, the stock, the quantities in
// (PU + RT) and out (WD + PH + CS - PC - CC) of [start, end) and the latest movement or expiry
// date. An empty location covers all locations; no classification every classification.
void sp_Inv_MonitoringReport(db::Connection& c, const QString& sessionKey, const QString& locationId,
                             const std::optional<QString>& classificationId, const QDate& start, const QDate& end);

// The active sub-classes: SubClassDesc and SubClassID, by description.
db::Rows sp_Inv_ActiveSubClasses(db::Connection& c);
