#pragma once
// The demo hospital as the tests that look at whole windows and printouts open it.
#include "db/Connection.h"

namespace testsupport {

// The demo hospital of 14 June 2024, seen by the logged-in user `user` with every right and every
// inventory type: all its locations are the user's, the first of them the default one.
void openDemoHospital(db::Connection& c, const QString& user = QStringLiteral("TESTER"));

} // namespace testsupport
