#pragma once
// The stock invariant, checked by every test that moves stock: a stock row's OnHand equals
// stock::ledger (the closing balance of its card) and the Balance of its card's last row in card
// order (TransDate, SequenceNumber), and every row's Balance is the card's running balance in that
// order: a recompute would change nothing. Compared at six decimals.
#include "db/Connection.h"

namespace testsupport {

// One location's stock of one item.
void expectStockConsistent(db::Connection& c, const QString& location, const QString& item);
// Every stock row of the database, and every location and item that has stock-card rows.
void expectStockConsistent(db::Connection& c);

} // namespace testsupport
