/*
 * Reads the active locations in one query, with LocationID settling the order of equal names.
 */
#include "server/procs/mainwindow/LocationLists.h"

db::Rows sp_Inv_ListActiveLocations(db::Connection& c)
{
    return c.rows(QStringLiteral("SELECT LocationID, Location FROM tbInvLocation WHERE Status = 'A' ORDER BY Location, LocationID"));
}
