#include "server/procs/stock/StockValue.h"

#include "Decimal.h"
#include "server/procs/receiving/ReceivingPostProcs.h"

namespace stock {

Currency averageAfter(double onHand, Currency average, double moved, Currency value)
{
    const decimal::Fixed q = decimal::fromDouble(moved);
    if (q == 0 || (q < 0 && !(decimal::fromDouble(onHand) > 0))) return average;
    return rrcosting::movingAverage(onHand, average, moved, value);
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
        const decimal::Fixed raw = decimal::divHalfEven(decimal::Fixed(value.raw()) * parts[i], sum);
        shares << Currency::fromRaw(static_cast<std::int64_t>(raw));
        given += shares.last();
    }
    return shares;
}

} // namespace stock
