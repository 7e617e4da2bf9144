#pragma once
// Server procedures that read quantities from the stock card, receiving reports and orders.
#include "db/Connection.h"

#include <QDate>

// The average monthly quantity of an item's movements of one summary code ("WD" withdrawals)
// at a location over a period (whole days from start to end, in months of 30.4375 days, at least
// one). NULL when the period holds no such movement.
QVariant sp_Inv_AverageConsumptionPerMonth(db::Connection& c, const QString& itemId, const QString& locationId,
                                           const QString& summaryCode, const QDate& startDate, const QDate& endDate);

// Quantity of an item already received ("PU") or returned ("RS") at a location under a supplier's
// document number; with rrNumber, only under that receiving report. One row: Quantity.
db::Rows sp_Inv_GetFromStockItemPurchased(db::Connection& c, const QString& itemId, const QString& documentNumber,
                                          const QString& locationId, const QString& summaryCode, const QString& rrNumber);
// Quantity of an item already received against a purchase order (its posted receipts on all
// the order's lines of the item): what receiving shows as "Posted" beside a line still owed.
// One row: Quantity.
db::Rows sp_Inv_GetFromStockItemPOed(db::Connection& c, const QString& itemId, const QString& poNumber,
                                     const QString& locationId, const QString& summaryCode);
// The same for one order line, by its sequence number.
db::Rows sp_Inv_GetFromStockItemPOed_Multiple(db::Connection& c, const QString& itemId, const QString& poNumber,
                                              const QString& locationId, const QString& summaryCode, qint64 sequenceNumber);
