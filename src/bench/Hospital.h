#pragma once
#include "Bench.h"
#include "server/DemoData.h"

namespace bench {

// Creates the database when missing (PostgreSQL), brings its schema up to date, loads the
// generated hospital of that size when it holds no items, adds the bench's user, and fills in
// the facts of env.
void prepareHospital(Env& env, const server::DemoOptions& size);

// The generated hospital holds the demo's few pharmacy sales only. A year of them at its size is
// written once into the bench database, by the first run of a case that reads them (the medians
// leave that run out): at the two pharmacies, or else the largest location, up to 2,000 drugs
// charged on the 5th and sold for cash on the 15th of each month, every tenth credited on the
// 20th, all through the stock service; the balances then run again from each opening count.
void ensureYearOfSales(Env& env);

} // namespace bench
