#pragma once
// A sample hospital for demonstrations and performance checks.
#include "db/Connection.h"

namespace server {

struct DemoOptions {
    int items = 0;       // 0: the small sample; more: a generated item file of that size
    int locations = 0;   // 0: the sample's locations
};

// Fills an initialized, empty database in one transaction. Throws when the database already
// holds a hospital profile (nothing is changed then).
void loadDemoData(db::Connection& c, const DemoOptions& options);

} // namespace server
