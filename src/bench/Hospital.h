#pragma once
#include "Bench.h"
#include "server/DemoData.h"

namespace bench {

// Creates the database when missing (PostgreSQL), brings its schema up to date, loads the
// generated hospital of that size when it holds no items, adds the bench's user, and fills in
// the facts of env.
void prepareHospital(Env& env, const server::DemoOptions& size);

} // namespace bench
