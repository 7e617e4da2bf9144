#pragma once
// The value goods carry as they move inside the hospital, one rule for every path that moves them
// (transfers and their reversals and corrections, conversions, kits assembled or broken down) and
// for deliveries and their correction entries at the receiving location: what leaves a stock leaves
// at its average cost, which stays; what arrives brings the value that left for it (a delivery, its
// own) and moves the average as a delivery of that value would; goods taken back at the value they
// were posted at go by takeOut. No average comes out below zero.
#include "Currency.h"

#include <QList>

namespace stock {

// What the average cost of a stock becomes when `moved` units worth `value` come into it (both
// negative when they go out), as a delivery moves it (rrcosting::movingAverage): what arrives is
// blended in, and onto no stock, or a negative one, brings its own unit cost; what leaves goes as
// takeOut says (its caller carries takeOut's value on the rows). Never below zero.
Currency averageAfter(double onHand, Currency average, double moved, Currency value);

// Goods going out of a stock at a fixed value (what they were posted at: a delivery taken back by
// its correction entry, goods taken back by a transfer's correction entry or reversal). They take
// that value out of the blend while the stock that stays keeps a value of zero or more. Where the
// value would leave that stock worth less than nothing (its average below zero) they go out at the
// stock's average, which stays; and when they are the last units of the stock (or more) they go at
// that average too, so that they carry all the value that remains. `units` and `value` are above
// zero for goods going out; `value` is what the card rows must carry.
struct Outgoing {
    Currency value;
    Currency average;
};
Outgoing takeOut(double onHand, Currency average, double units, Currency value);

// A value shared by weights (a kit's value among its parts): each share in proportion to its
// weight and rounded to the cent's hundredth, the last share what the others leave, so that the
// shares make up the value exactly. Where no weight is above zero the fallback weights share it,
// and failing those, equal shares.
QList<Currency> shareValue(Currency value, const QList<double>& weights, const QList<double>& fallback = {});

} // namespace stock
