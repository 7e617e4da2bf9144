#pragma once
// Server procedures that fill report work tables. Each writes the rows of one workstation
// session (its session key) and runs inside the caller's transaction.
#include "db/Connection.h"

#include <QDate>

// The classification a master list row carries: the item's own, or the formulary classification
// of its generic (the classification whose node key is the generic node's key up to its first
// "."; empty for an item outside the formulary).
enum class MasterListClassification { Item, Formulary };

// The node key of the formulary classification a generic's node key falls under: the key up to
// its first "." (the first character when it has none).
QString formularyClassKeySql(const db::Dialect& d, const QString& nodeKey);

// The master inventory list of one location for a period [start, end): per item carried at the
// location (active, or moved in the period) its beginning balance, quantities in and out, the
// adjustment (the change its counts and credit memos of the period made to the running balance),
// the balance at the end, costs and expiry.
void sp_Inv_InsertMasterInventoryList(db::Connection& c, const QString& sessionKey, const QString& locationId,
                                      const QDate& start, const QDate& end,
                                      MasterListClassification classification = MasterListClassification::Item);
// The withdrawals out of a location in a period [start, end), one row per stock-card row:
// the target location, item, cost, quantity, document number and date.
void sp_Inv_Insert_tbInvRptIssuance(db::Connection& c, const QString& sessionKey, const QDate& start, const QDate& end,
                                    const QString& locationId);
