#pragma once
// Server procedures of the user log.
#include "db/Connection.h"
#include "db/Table.h"

// Stores one user-log line with the server's date and time.
void sp_Inv_SaveUserLog(db::Connection& c, const QString& userId, const QString& moduleName, const QString& text);
// The lines of one user between two dates (inclusive), oldest first, as one table (a busy user
// has hundreds of thousands of lines in a quarter).
db::Table sp_Inv_AuditTrailLogs(db::Connection& c, const QString& userId, const QDate& from, const QDate& to,
                                const QString& moduleDatabase);
