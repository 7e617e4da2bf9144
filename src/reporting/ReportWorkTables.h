#pragma once
// The fills of the report work tables. Every fill writes the rows of this run's session only
// (report::sessionKey(), bound as :SessionKey by every template): it first removes the session's
// earlier rows, then inserts the new ones. A fill that fails leaves no rows of the session and
// returns False, and the caller does not print.
//
// Dates are texts as the report windows pass them ("mm/dd/yyyy", "yyyy/mm/dd" or "yyyy-mm-dd");
// the end date is the first day after the period.
#include <QString>

namespace modInventory {

// tbInvRptMasterInvList: the master inventory list of one location. A failure shows its
// description in a plain message box.
bool MasterInvListReport(const QString& Location, const QString& StartDate, const QString& EndDate);
// tbInvRptIssuance: the withdrawals out of a location; at site GOVRT only those whose withdrawal
// is not posted. A failure shows its description in a plain message box.
bool IssuanceReport(const QString& Location, const QString& StartDate, const QString& EndDate);
// tbInvRptMonitor: per item and location, stock, quantities in and out of the period and the
// latest consumption date. Location "" covers all locations; AllClassifications "Y" every
// classification, otherwise only Classification. A failure shows the "Application Error" box.
bool MonitoringReport(const QString& Location, const QString& Classification, const QString& AllClassifications,
                      const QString& StartDate, const QString& EndDate);
// tbInvRptMasterInvList: quantity out of the month and stock on hand per active item of the
// locations. LocationList holds the codes, each between apostrophes, separated by commas.
bool MasterInvConsolidatedReport(const QString& LocationList, const QString& StartDate, const QString& EndDate);
// tbInvRptFormulary: the location's active items with generic name and classification; mode 1
// stock and average cost, any other mode the in-patient and out-patient selling prices.
bool FormularyReport(const QString& Location, int Mode);

// Removes this session's rows from every work table (at the end of the run).
void ClearReportWorkTables();
// Begins this run's report session at the start: its key carries the server's time, and the rows
// of sessions that began more than a day ago are removed (a run that ended without its unload,
// a crash, never cleared its own).
void StartReportSession();

} // namespace modInventory
