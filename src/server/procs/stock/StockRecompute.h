#pragma once
// The set-based recompute of stock-card balances and stock on hand, by the stock service's codes.
//
// Per location and item, the rows in (TransDate, SequenceNumber) order carry a running balance:
// an AD row sets it to its Quantity (the count), a CM row to its Balance (the memo's new balance),
// in and out rows add and take away, ADS rows and other codes leave it. Balances that differ are
// rewritten, and OnHand becomes the last row's balance (0 for a stock row without card rows).
// From a date, only the rows from then on are read, starting from the balance of the last row
// before it: the cost follows the rows after the date, not the length of the card.
// This is the rule of stock::move read over the whole card, so on consistent data it changes
// no OnHand; its closing balance is stock::ledger.
//
// Every scope first locks the stock rows it sets (tbInvent, item-code order, as stock::move
// does) in a statement of its own, then runs one UPDATE for the card and one for the stock rows,
// inside the caller's transaction.
#include "db/Connection.h"

#include <QDateTime>

namespace stock {

// What a recompute covers; empty parts do not narrow it.
struct RecomputeScope {
    QString location;          // one location
    QStringList locations;     // these locations (trimmed codes)
    QString item;              // one item
    QStringList items;         // these items (trimmed codes)
    QString itemFrom, itemTo;  // an item-code range, both ends included
    QDateTime from;            // only rows dated from then; earlier rows keep their balances
};

struct RecomputeResult {
    int cardRows = 0;    // stock-card rows whose Balance changed
    int stockRows = 0;   // stock rows whose OnHand changed
};

RecomputeResult recompute(db::Connection& c, const RecomputeScope& scope);

} // namespace stock

// One item at one location (the stock card's "Recompute Balance", the balance runs' pairs).
stock::RecomputeResult sp_Inv_UpdateBalance(db::Connection& c, const QString& itemId, const QString& locationId);
// One item at one location from a date on; the rows before it keep their balances.
stock::RecomputeResult sp_Recompute_StockOnHand(db::Connection& c, const QString& locationId, const QString& itemId, const QDateTime& from);
// Every item of one location.
stock::RecomputeResult sp_Inv_RecomputeBalance(db::Connection& c, const QString& locationId);
