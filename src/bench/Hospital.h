#pragma once
#include "Bench.h"
#include "server/DemoData.h"

namespace bench {

// Creates the database when missing (PostgreSQL), brings its schema up to date, loads the
// generated hospital of that size when it holds no items, adds the bench's user, and fills in
// the facts of env.
void prepareHospital(Env& env, const server::DemoOptions& size);

// Points env at a copy of the prepared hospital, made afresh for this run, so that every run
// measures the same hospital whatever the runs before it posted: SQLite's files copied into the
// work folder (as "inventory.db" with its attached files beside it), PostgreSQL's database copied
// from it as a template (named "<name>_run"). The copy is dropped by dropHospitalCopy (PostgreSQL)
// or with the work folder (SQLite).
void useHospitalCopy(Env& env);
void dropHospitalCopy(const Env& env);

// The generated hospital holds the demo's few pharmacy sales only. A year of them at its size is
// written once into the bench database, before the run's copy is made (a hospital addition,
// Bench.h): at the two pharmacies, or else the largest location, up to 2,000 drugs
// charged on the 5th and sold for cash on the 15th of each month, every tenth credited on the
// 20th, all through the stock service; the balances then run again from each opening count.
void ensureYearOfSales(Env& env);

} // namespace bench
