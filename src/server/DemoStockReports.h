#pragma once
// The demo's rows for the stock reports that list exceptions: stock below its minimum and last
// month's corrections.
#include "db/Connection.h"

#include <QDate>

namespace server {

// Adds to a demo database whose stock and movements stand, through the count service:
// - at the warehouse (1), two counts in the middle of last month that found two units short each;
// - counts two days ago that found three drugs at the warehouse and two at the out-patient
//   pharmacy (20) at half their minimum level (the minimum-level, critical-stock and for-order
//   reports).
// Each picks drugs without movements after its date, so the reports of last month show them.
void demoStockReports(db::Connection& c, const QDate& today);

} // namespace server
