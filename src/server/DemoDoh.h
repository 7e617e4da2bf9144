#pragma once
// The demo's health department codes: the hospital's company code and a drug code on every drug,
// so that the essential drugs reports and the upload files have rows.
#include "db/Connection.h"

namespace server {

void demoDoh(db::Connection& c);

} // namespace server
