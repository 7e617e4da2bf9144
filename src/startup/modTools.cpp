#include "startup/modTools.h"

#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"

namespace modTools {

namespace {
// PostgreSQL's own catalogue: the information_schema views over it take milliseconds a probe.
// Tables of the current schema, names folded to lower case as unquoted names are.
const QString kPgTableOfName = QStringLiteral(
    "t.relnamespace = current_schema()::regnamespace AND lower(t.relname) = lower(:t) AND t.relkind IN ('r', 'p', 'v', 'f')");
// Built from kPgTableOfName, so it must stay below it. A positive attnum leaves out the system
// columns, and attisdropped those PostgreSQL still lists after a DROP COLUMN. The text ends inside
// its WHERE, so callers add conditions with AND.
const QString kPgColumns = QStringLiteral(
    "pg_catalog.pg_attribute a JOIN pg_catalog.pg_class t ON t.oid = a.attrelid WHERE a.attnum > 0 AND NOT a.attisdropped AND ") +
    kPgTableOfName;
} // namespace

bool TableExists(db::Connection& c, const QString& TableName)
{
    if (c.engine() == db::Engine::SQLite)
        return c.row(QStringLiteral("SELECT 1 FROM pragma_table_info(:t) LIMIT 1"), {{QStringLiteral("t"), TableName}}).has_value();
    return c.row(QStringLiteral("SELECT 1 FROM pg_catalog.pg_class t WHERE ") + kPgTableOfName + QStringLiteral(" LIMIT 1"),
                 {{QStringLiteral("t"), TableName}}).has_value();
}

bool ColumnExists(db::Connection& c, const QString& TableName, const QString& ColumnName)
{
    if (c.engine() == db::Engine::SQLite)
        return c.row(QStringLiteral("SELECT 1 FROM pragma_table_info(:t) WHERE name = :c COLLATE NOCASE"),
                     {{QStringLiteral("t"), TableName}, {QStringLiteral("c"), ColumnName}}).has_value();
    return c.row(QStringLiteral("SELECT 1 FROM ") + kPgColumns + QStringLiteral(" AND lower(a.attname) = lower(:c)"),
                 {{QStringLiteral("t"), TableName}, {QStringLiteral("c"), ColumnName}}).has_value();
}

void LoadTableColumns(db::Connection& c, const QString& TableName, QMap<QString, int>& Columns)
{
    Columns.clear();
    // SQLite's cid counts from 0 and attnum from 1, hence the + 1. PostgreSQL does not renumber
    // after a drop: with the second of three columns gone the positions are 1 and 3, so a position
    // is no column count.
    const db::Rows rows = c.engine() == db::Engine::SQLite
        ? c.rows(QStringLiteral("SELECT name AS COLUMN_NAME, cid + 1 AS ORDINAL_POSITION FROM pragma_table_info(:t)"),
                 {{QStringLiteral("t"), TableName}})
        : c.rows(QStringLiteral("SELECT a.attname AS COLUMN_NAME, a.attnum AS ORDINAL_POSITION FROM ") + kPgColumns +
                     QStringLiteral(" ORDER BY a.attnum"),
                 {{QStringLiteral("t"), TableName}});
    for (const db::Row& r : rows) {
        const QString key = r.text(QStringLiteral("COLUMN_NAME")).toUpper();
        // Quoted PostgreSQL names may differ in case alone: "Code" and "code" both fold to CODE,
        // and the second one stops the load.
        if (Columns.contains(key))
            throw AppError(457, QStringLiteral("modTools"), QStringLiteral("This key is already associated with an element of this collection"));
        Columns.insert(key, r.integer(QStringLiteral("ORDINAL_POSITION")));
    }
}

bool FieldExists(const db::Row& Rs, const QString& FieldName)
{
    return Rs.has(FieldName);
}

void loadUserRights(db::Connection& c)
{
    using namespace modInventory;
// The clearing stands outside the guarded block, so the flags are down even when the query fails.
#define CLEAR_RIGHT(name, cond) name = false;
    INV_USER_RIGHTS(CLEAR_RIGHT)
#undef CLEAR_RIGHT
    std::optional<db::Row> row;
    modErrorHandling::GuardOrEnd(QStringLiteral("modTools"), QStringLiteral("loadUserRights"), [&](modErrorHandling::Lines& line) {
        line(100);
        row = c.row(QStringLiteral("SELECT * FROM tbInvUserSettings WHERE UserID = :u"), {{QStringLiteral("u"), gstrUserID}});
        line(102);
        if (!row) return;
        const db::Row& r = *row;
        // A right whose condition fails stays false and its column is not read.
        auto conditionHolds = [&](RightCondition cond, const QString& column) {
            switch (cond) {
            case RightCondition::Always: return true;
            case RightCondition::SiteVloxGovrt: return gstrClientName == QLatin1String("VLOX") || gstrClientName == QLatin1String("GOVRT");
            case RightCondition::SiteTruk: return gstrClientName == QLatin1String("TRUK");
            case RightCondition::SiteQ7tx: return gstrClientName == QLatin1String("Q7TX");
            case RightCondition::ColumnExists: return FieldExists(r, column);
            case RightCondition::Switch103: return gclsSwitches.Switch103();
            case RightCondition::Switch104: return gclsSwitches.Switch104();
            }
            return false;
        };
        line(104);
// The flag's own name, turned into text, is the column name, so the two must be renamed together.
// A NULL counts as 0, no right.
#define LOAD_RIGHT(name, cond) \
        if (conditionHolds(RightCondition::cond, QStringLiteral(#name))) name = IfNull(r.value(QStringLiteral(#name)), 0).toBool();
        INV_USER_RIGHTS(LOAD_RIGHT)
#undef LOAD_RIGHT
        line(106);
    });
}

} // namespace modTools
