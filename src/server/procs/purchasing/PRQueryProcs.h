#pragma once
// Server procedure of the requisition query: how far each requisition line of a location has
// come, from no order to delivered.
#include "db/Connection.h"

#include <QDate>
#include <QString>

// One row per requisition line of the location dated in the period (deleted requisitions left
// out), matching the search text when one is given (a part of the requisition number or of the
// item name, or the item code; the text matches itself): "RIV #", "Item", "RIV Date", "Qty",
// "PO #", "Back Order" (empty until ordered, then what is still due of lines partly delivered
// on orders not closed), "PO Date", "Supplier" (of the latest order), "Received", "Completed"
// ("Yes" once nothing is due any more). By date, requisition and line.
db::Rows sp_Inv_PRQuery(db::Connection& c, const QString& locationId, const QDate& start, const QDate& end, const QString& search);

