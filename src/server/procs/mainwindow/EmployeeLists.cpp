/*
 * Lists employees for a picker through one shared query builder, and checks a supervisor with a
 * single lookup in the same password table. The two public lists differ only in the flag that asks
 * for a user settings row.
 */
#include "server/procs/mainwindow/EmployeeLists.h"

namespace {
db::Rows listEmployees(db::Connection& c, const QString& search, bool all)
{
    // COALESCE is needed because joining text with NULL gives NULL, which would blank the whole
    // name when one part is missing.
    const QString name = QStringLiteral("TRIM(COALESCE(P.LastName, '') || ', ' || COALESCE(P.FirstName, '') || ' ' || COALESCE(P.MiddleName, ''))");
    // The picker is headed by these names: quoted, so PostgreSQL keeps their case.
    QString sql = QStringLiteral("SELECT P.EmployeeId AS \"Code\", %1 AS \"Name\" FROM PASSWORD.tbPasswordMain P WHERE 1 = 1").arg(name);
    db::Params p;
    // EXISTS keeps one row per employee however many settings rows there are.
    if (!all) sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM tbInvUserSettings S WHERE S.UserID = P.EmployeeId)");
    if (!search.isEmpty()) {
        // The search uses the same name expression as the column, so text spanning the comma, such
        // as "cruz, a", matches what is shown.
        sql += QStringLiteral(" AND (%1 OR %2)")
                   .arg(c.dialect().likeNoCase(QStringLiteral("P.EmployeeId"), QStringLiteral(":s")),
                        c.dialect().likeNoCase(name, QStringLiteral(":s")));
        p.insert(QStringLiteral("s"), db::likeContains(search));
    }
    // Sorts by column position: 2 is Name, 1 is Code.
    sql += QStringLiteral(" ORDER BY 2, 1");
    return c.rows(sql, p);
}
} // namespace

db::Rows sp_Inv_ListEmployees(db::Connection& c, const QString& search)
{
    return listEmployees(c, search, false);
}

db::Rows sp_Inv_ListALLEmployees(db::Connection& c, const QString& search)
{
    return listEmployees(c, search, true);
}

QString sp_Inv_CheckSupervisor(db::Connection& c, const QString& employeeId, const QString& cipheredPassword)
{
    // The password is compared in its enciphered form, so the caller enciphers it first; padding
    // is trimmed from the stored columns.
    const QVariant id = c.value(QStringLiteral("SELECT EmployeeId FROM PASSWORD.tbPasswordMain "
                                               "WHERE UPPER(EmployeeId) = UPPER(:id) AND TRIM(Password) = :pw "
                                               "AND TRIM(departmentid) IN ('15', '00') "
                                               "AND TRIM(Right_Code1) = 'A' AND TRIM(Right_Code2) = 'S'"),
                                {{QStringLiteral("id"), employeeId}, {QStringLiteral("pw"), cipheredPassword}});
    return id.isValid() ? id.toString().trimmed() : QString();
}
