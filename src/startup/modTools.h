#pragma once
// Schema probes and the user-rights loader.
#include "db/Connection.h"

#include <QMap>
#include <QString>

namespace modTools {

// The table or view has columns in the current database (names compared ignoring case).
bool TableExists(db::Connection& c, const QString& TableName);
bool ColumnExists(db::Connection& c, const QString& TableName, const QString& ColumnName);
// Fills Columns with COLUMN NAME (upper case) -> ordinal position (from 1).
void LoadTableColumns(db::Connection& c, const QString& TableName, QMap<QString, int>& Columns);
// The row has a field of that name, ignoring case. Sends no query.
bool FieldExists(const db::Row& Rs, const QString& FieldName);

// Loads the current user's rights from tbInvUserSettings. Every flag is cleared first, so a
// user whose row is missing has no rights.
void loadUserRights(db::Connection& c);

} // namespace modTools
