/*
 * Works out the average cost of a stock as units enter or leave it, and splits a value over
 * weights. averageAfter blends arrivals through rrcosting::movingAverage and hands departures to
 * takeOut with both signs turned positive. takeOut gives back the new average together with the
 * value that really left, and averageAfter passes on just the average. Nothing is stored between
 * calls.
 */
#include "server/procs/stock/StockValue.h"

#include "Decimal.h"
#include "server/procs/receiving/ReceivingPostProcs.h"

#include <algorithm>

namespace stock {

Currency averageAfter(double onHand, Currency average, double moved, Currency value)
{
    const decimal::Fixed q = decimal::fromDouble(moved);
    if (q == 0) return average;
    if (q < 0) return takeOut(onHand, average, -moved, -value).average;
    return std::max(rrcosting::movingAverage(onHand, average, moved, value), Currency());
}

Outgoing takeOut(double onHand, Currency average, double units, Currency value)
{
    const decimal::Fixed q0 = decimal::fromDouble(onHand), q = decimal::fromDouble(units);
    if (!(q > 0)) return {value, average};
    const Outgoing atAverage{average * units, average};
    if (!(q0 > q)) return atAverage;   // the last units, or more than the stock holds
    // 10 units at 5.00 with 4 leaving at 30.00 keep 20.00 over 6 units, about 3.33 each; leaving
    // at 60.00 would keep -10.00, so they go at 20.00 and the average stays 5.00.
    const Currency after = rrcosting::movingAverage(onHand, average, -units, -value);
    if (after < Currency()) return atAverage;
    return {value, after};
}

QList<Currency> shareValue(Currency value, const QList<double>& weights, const QList<double>& fallback)
{
    const auto total = [](const QList<double>& w) {
        decimal::Fixed sum = 0;
        for (double x : w)
            if (x > 0) sum += decimal::fromDouble(x);
        return sum;
    };
    QList<double> used = weights;
    if (!(total(weights) > 0))
        used = fallback.size() == weights.size() && total(fallback) > 0 ? fallback : QList<double>(weights.size(), 1.0);
    const decimal::Fixed sum = total(used);
    QList<decimal::Fixed> parts;
    for (double x : used) parts << (x > 0 ? decimal::fromDouble(x) : decimal::Fixed(0));
    QList<Currency> shares;
    Currency given;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i == parts.size() - 1) {
            shares << value - given;
            break;
        }
        // The scale of the weights cancels out in the division: 10.00 over weights 1, 1, 1 gives
        // 3.3333 twice, and the last share takes the remaining 3.3334.
        const decimal::Fixed raw = decimal::divHalfEven(decimal::Fixed(value.raw()) * parts[i], sum);
        shares << Currency::fromRaw(static_cast<std::int64_t>(raw));
        given += shares.last();
    }
    return shares;
}

} // namespace stock
