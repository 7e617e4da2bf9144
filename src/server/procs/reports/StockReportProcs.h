#pragma once
// Server procedures of the stock report windows: the work-table fills and the small lookups those
// windows make before printing. Each runs inside the caller's transaction (the printing run's, on
// the run's own connection) and writes only the rows of the session key it is given.
#include "db/Connection.h"
#include "server/procs/reporting/ReportWorkTables.h"

#include <QDate>
#include <QStringList>
#include <functional>
#include <optional>

namespace server {

// Removes one session's rows of a report work table (the name from the code's own constants).
void clearReportRows(db::Connection& c, const QString& table, const QString& sessionKey);

// The active locations whose location type is "SPECIAL AREA", by ID.
QStringList specialAreaLocations(db::Connection& c);

// The active stock rooms (warehouses and dispensing areas): ID and name, by name.
QList<std::pair<QString, QString>> stockRooms(db::Connection& c);

// The name of a unit of measure by its code (digits); nothing for another text or an unknown code.
std::optional<QString> unitOfMeasureName(db::Connection& c, const QString& code);

// Whether a posted master list of the location lies inside the days start to end, both included:
// a list that ends on the end day belongs to the period.
bool masterListPosted(db::Connection& c, const QString& locationId, const QDate& start, const QDate& end);

} // namespace server

// The master inventory list of the special areas taken together, for [start, end): the list of
// each special area (sp_Inv_InsertMasterInventoryList), then one row per item with the quantities
// and values summed (LocationID empty, Location "Pharmacy Special Areas"). The session's earlier
// rows of tbInvRptMasterInvList are removed first.
void sp_Inv_ConsolidateSpecialAreas(db::Connection& c, const QString& sessionKey, const QStringList& locations,
                                    const QDate& start, const QDate& end);

// tbInvRptFormulary: the location's active items with generic name and classification (the
// classification's key is the generic node's key up to its first "."); mode 1 stock and average
// cost, any other mode the in-patient and out-patient selling prices in those two columns and the
// item's list cost (0 when none) and packing (1 when none). The session's earlier rows are removed first.
void sp_Inv_FormularyReport(db::Connection& c, const QString& sessionKey, const QString& location, int mode);

// The consolidated master list of several locations for [start, end): per location and active
// item the quantity out of the month (sales and withdrawals less returned sales; NULL without any
// movement) and the stock on hand. The session's earlier rows are removed first; no location gives no rows.
void sp_Inv_MasterInvConsolidated(db::Connection& c, const QString& sessionKey, const QStringList& locations, const QDate& start,
                                  const QDate& end);

// The master inventory list of every active stock room (warehouses and dispensing areas) for
// [start, end), one location after another into tbInvRptMasterInvList (the session's earlier rows
// removed first); `progress` is told each location's name and may stop the fill by throwing.
template <typename Progress>
void sp_Inv_SummaryPerLocation(db::Connection& c, const QString& sessionKey, const QDate& start, const QDate& end, Progress& progress)
{
    server::clearReportRows(c, QStringLiteral("tbInvRptMasterInvList"), sessionKey);
    for (const auto& [id, name] : server::stockRooms(c)) {
        progress.stage(QStringLiteral("Filling: ") + name);
        progress.check();
        sp_Inv_InsertMasterInventoryList(c, sessionKey, id, start, end);
    }
}
