#pragma once
// The demo's year of pharmacy movements: sales, credit memos, replenishment, expiring stock.
#include "db/Connection.h"

#include <QDate>

namespace server {

// Adds to a demo database whose stock and documents stand, at the main and out-patient pharmacies
// (19, 20) where the hospital has them, through the stock service and the transfer posting:
// - a year of monthly charges (PH) and cash sales (CS) with their credit memos (PC, CC, with
//   Amount at the selling prices) of a few drugs, and the warehouse's monthly transfers (1) that
//   replenish them;
// - a transfer of expired stock back to the warehouse, a transfer with lines expiring within 90
//   days, an emergency-purchase receiving report whose lines expire within 90 days, and a count
//   with such an expiry.
// Movements dated before a stock's last count change no stock (the service's rule); the balances
// of the pharmacies and the warehouse are then recomputed in date order. Everything is
// derived from the rows already there and `today`, so the same database gives the same rows.
void demoMovements(db::Connection& c, const QDate& today);

} // namespace server
