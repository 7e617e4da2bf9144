#pragma once
// The prints of the procurement plans and request orders.
#include <QString>

namespace plans {

// The plan "Annual Procurement Plan" (rptAPP_report.rpt: record number, hospital name, address);
// modal waits until the viewer is closed.
void PrintPPMP(qint64 RecordNumber, bool modal);
// The year's consolidated plan (APP_Consolidated.rpt: the year as four digits).
void PrintAPPConsolidated(int year);

} // namespace plans

// A request order with the template of its type (0 regular, 1 consignment, 2 DAXUN, 3 order
// form; NULL or no order 0); any other type prints nothing.
void PrintRequestOrder(const QString& DocumentNumber);
