#pragma once
// The stock invariant, checked by every test that moves stock: a stock row's OnHand equals
// stock::ledger (the closing balance of its card) and the Balance of its card's last row in card
// order (TransDate, SequenceNumber), and every row's Balance is the card's running balance in that
// order: a recompute would change nothing. Compared at six decimals.
//
// The value kept by goods moved inside the hospital (a transfer, its reversal or correction, a
// conversion, a kit assembled or broken down): each location's stock is worth, after the step,
// what it was worth before plus the amounts the step's card rows carry there.
#include "Currency.h"
#include "db/Connection.h"

#include <QList>
#include <utility>

namespace testsupport {

// One location's stock of one item.
void expectStockConsistent(db::Connection& c, const QString& location, const QString& item);
// Every stock row of the database, and every location and item that has stock-card rows.
void expectStockConsistent(db::Connection& c);

// A stock's value: its on hand at its stock row's average cost (nothing without a row).
struct StockValue {
    double onHand = 0;
    Currency average;
    Currency value;
};
StockValue stockValue(db::Connection& c, const QString& location, const QString& item);

// The last stock-card row written so far (0 without one): the rows after it are a step's.
qint64 lastCardRow(db::Connection& c);

// What the card rows written after `row` add to a location's stock value: an in row its amount,
// an out row less its amount. Rows that moved no stock on hand add nothing: ADS rows, and rows
// dated before the location's last count (the count stands).
Currency cardAmountsAfter(db::Connection& c, qint64 row, const QString& location, const QString& item);

// The value identity of one step: taken before it, checked after it. Each stock is then worth what
// it was worth before plus the amounts of the step's card rows there, to the rounding of the
// four-place averages (half a ten-thousandth a unit of the stock before and after).
class ValueKept {
public:
    using Stock = std::pair<QString, QString>;   // location, item
    ValueKept(db::Connection& c, const QList<Stock>& stocks);
    // Every stock named, or one of them.
    void expectKept() const;
    void expectKept(const QString& location, const QString& item) const;
    // The step's card rows, wherever they are, carry as much value in as out: it moved value
    // between stocks and made or lost none.
    void expectBalanced() const;
    const StockValue& before(const QString& location, const QString& item) const;

private:
    db::Connection* m_c;
    qint64 m_row = 0;
    QList<Stock> m_stocks;
    QList<StockValue> m_before;
};

} // namespace testsupport
