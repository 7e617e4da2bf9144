#pragma once
// The generated hospital's receiving history: 20,000 receiving reports added once to the bench's
// hospital, and the facts the receiving, return and payment cases look up in it.
#include "Bench.h"

namespace bench {

// Adds the receiving reports when the hospital holds fewer than the bench's own: posted ones
// (their stock moved through the stock service) and open ones, spread over the suppliers with
// one supplier receiving most, a few of 500 lines at the largest location. One transaction.
void ensureReceivingReports(db::Connection& c);

struct ReceivingFacts {
    QString supplier;        // the busiest supplier
    QString location;        // the location of the 500-line reports (the largest)
    qint64 openLarge = 0;    // an open 500-line report (opened, moved in, deleted in; never saved)
    qint64 postedLarge = 0;  // a posted 500-line report of the busiest supplier
    QString postedInvoice;   // its invoice number
    QStringList postedItems; // its items, by code
};

// The facts of the generated reports (read once per engine).
const ReceivingFacts& receivingFacts(Env& env);

} // namespace bench
