/*
 * Appends lines to the user log under the database's own clock, and reads one user's lines back
 * for a range of days.
 */
#include "server/procs/admin/UserLog.h"

void sp_Inv_SaveUserLog(db::Connection& c, const QString& userId, const QString& moduleName, const QString& text)
{
    // A log line stands on its own, inside a transaction or not.
    db::AutocommitScope logLine(c);
    c.exec(QStringLiteral("INSERT INTO tbInvUserLog (UserID, ModuleName, LogText, LogDate) VALUES (:u, :m, :t, %1)")
               .arg(c.dialect().now()),
           {{QStringLiteral("u"), userId}, {QStringLiteral("m"), moduleName}, {QStringLiteral("t"), text}});
}

db::Table sp_Inv_AuditTrailLogs(db::Connection& c, const QString& userId, const QDate& from, const QDate& to,
                                const QString&)
{
    // The end date is moved on a day and compared with "<", so the whole last day counts: with
    // `to` 31 March, a line of 23:59 that day passes LogDate < 1 April. LogID settles the order of
    // lines with equal times.
    return c.table(QStringLiteral("SELECT LogDate AS \"Date\", LogText AS \"Activity\", ModuleName AS \"Module\" FROM tbInvUserLog "
                                  "WHERE UserID = :u AND LogDate >= :f AND LogDate < :t ORDER BY LogDate, LogID"),
                   {{QStringLiteral("u"), userId}, {QStringLiteral("f"), from}, {QStringLiteral("t"), to.addDays(1)}});
}
