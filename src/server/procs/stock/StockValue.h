#pragma once
// The value goods carry as they move inside the hospital, one rule for every path that moves them
// (transfers and their reversals and corrections, conversions, kits assembled or broken down): what
// leaves a stock leaves at its average cost, which stays; what arrives brings the value that left
// for it and moves the average as a delivery of that value would.
#include "Currency.h"

#include <QList>

namespace stock {

// What the average cost of a stock becomes when `moved` units worth `value` come into it (both
// negative when they go out), as a delivery moves it (rrcosting::movingAverage): what arrives is
// blended in, and onto no stock, or a negative one, brings its own unit cost; what leaves takes
// its value out of the blend while some stock stays, and leaves the average where none would.
Currency averageAfter(double onHand, Currency average, double moved, Currency value);

// A value shared by weights (a kit's value among its parts): each share in proportion to its
// weight and rounded to the cent's hundredth, the last share what the others leave, so that the
// shares make up the value exactly. Where no weight is above zero the fallback weights share it,
// and failing those, equal shares.
QList<Currency> shareValue(Currency value, const QList<double>& weights, const QList<double>& fallback = {});

} // namespace stock
