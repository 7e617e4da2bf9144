#pragma once
// Server procedures the main window's alerts poll: each answers whether there is pending work,
// with one EXISTS, so a poll costs one index probe however much is pending.
#include "db/Connection.h"

#include <QDate>

// Requisitions posted and waiting for a purchase order (orderStatus "P").
bool sp_Inv_CheckRIVRequests(db::Connection& c);
// Active items at the user's locations whose stock on hand is below their minimum stock level
// (only where a minimum above zero is set).
bool sp_Inv_checkForOrder(db::Connection& c, const QString& userId);
// Lines of posted deliveries ("PU") at the user's locations whose expiry date has passed or falls
// within 90 days, for items still in stock there. Lines without an expiry date (NULL or the
// 1900-01-01 that stands for none) are left out.
bool sp_Inv_ExpiryAlert(db::Connection& c, const QString& userId);
// The last expiry date the expiring-stock alert takes in: the server's today plus 90 days (the
// alert report lists the lines up to it).
QDate sp_Inv_ExpiryAlertLimit(db::Connection& c);
