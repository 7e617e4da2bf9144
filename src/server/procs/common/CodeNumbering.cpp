/*
 * Finds the next free number among text keys by letting the database filter, cast and compare them
 * while the table is locked for writing.
 */
#include "server/procs/common/CodeNumbering.h"

namespace server {

qint64 nextNumericCode(db::Connection& c, const QString& table, const QString& column, bool ignoreP)
{
    // Locked before the maximum is read; otherwise two transactions could read the same maximum
    // and both use the number after it.
    c.lockForWrite(db::checkedIdentifier(table));
    const QString key = ignoreP ? QStringLiteral("TRIM(REPLACE(%1, 'P', ''))").arg(db::checkedIdentifier(column))
                                : QStringLiteral("TRIM(%1)").arg(db::checkedIdentifier(column));
    // At most 18 digits, so that every code read fits the 64-bit cast.
    const QString digitsOnly = c.engine() == db::Engine::SQLite
        ? QStringLiteral("K <> '' AND K NOT GLOB '*[^0-9]*' AND LENGTH(K) <= 18")
        : QStringLiteral("K ~ '^[0-9]{1,18}$'");
    // The inner query names the cleaned text K, so the digit test and the cast see the same value.
    // With ignoreP, "P0012" becomes "0012", counts as 12 and yields 13.
    const QString sql = QStringLiteral("SELECT COALESCE(MAX(CAST(K AS %1)), 0) + 1 FROM (SELECT %2 AS K FROM %3) N WHERE %4")
                            .arg(c.engine() == db::Engine::SQLite ? QLatin1String("INTEGER") : QLatin1String("BIGINT"), key, table,
                                 digitsOnly);
    return c.value(sql).toLongLong();
}

} // namespace server
