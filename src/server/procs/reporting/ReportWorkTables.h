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
// location (active, moved in the period, or holding stock at its end) its beginning balance, quantities in and out, the
// adjustment (the change its counts and credit memos of the period made to the running balance),
// the balance at the end, costs and expiry; the values (BeginningValue, ValueIn, ValueOut, and
// TotalCost at AverageCost, the end's) by the rule of StockValues.h.
void sp_Inv_InsertMasterInventoryList(db::Connection& c, const QString& sessionKey, const QString& locationId,
                                      const QDate& start, const QDate& end,
                                      MasterListClassification classification = MasterListClassification::Item);
namespace server {
// A summary of the stock-card rows of the stock rows in scope for a period [:start, :end), as
// table Z (LocationID, ItemID, StartBalance and EndBalance: the balance of the last row before
// :start and before :end, NULL without one; StartAverage and EndAverage: the average in force then
// (StockValues.h), NULL without one; QtyIn, QtyOut of the period, what they moved and the part of
// it that lies at the average in force at :start (cardMovedValue); Moved, 1 when a row lies in
// it; without `movedValues` the quantities alone), one row for each stock row with card rows.
// `stockScope` limits alias A of tbInvent, `cardScope` the same rows' card rows (alias S of
// tbInvStockCard). A statement puts `with` before itself and joins `table` AS Z; each engine gets
// the form it runs fastest.
struct CardSummary {
    QString with;
    QString table;
};
CardSummary cardSummary(const db::Dialect& d, const QString& stockScope, const QString& cardScope, bool movedValues = true);

// SQL over a stock row A (its master B) joined to a card summary as Z: its stock at the period's
// start or end (on hand throughout without a card), the average in force then and that stock's
// value at it.
enum class PeriodEnd { Start, End };
QString cardBalanceAt(PeriodEnd at);
QString cardAverageAt(PeriodEnd at);
QString cardValueAt(PeriodEnd at);
// SQL over the same: what came in or went out in the period, to four places.
enum class Direction { In, Out };
QString cardMovedValue(Direction direction);
} // namespace server

// The withdrawals out of a location in a period [start, end), one row per stock-card row:
// the target location, item, cost, quantity, document number and date.
void sp_Inv_Insert_tbInvRptIssuance(db::Connection& c, const QString& sessionKey, const QDate& start, const QDate& end,
                                    const QString& locationId);
