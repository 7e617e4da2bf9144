/*
 * Reads tbInvSupplier for the maintenance list and for the two name checks, and writes nothing.
 * The list is filtered in SQL and, when ordered by code, sorted once more in memory.
 * sp_Inv_SupplierNameTaken locks the table only inside a transaction, so a save that relies on its
 * answer must call it in the transaction that also inserts the supplier.
 */
#include "server/procs/masters/SupplierProcs.h"

#include "server/procs/masters/CodeTableProcs.h"

db::Rows sp_Inv_ListSuppliers(db::Connection& c, const QString& search, bool inactive, bool byCode)
{
    // The backslash is doubled so that it stands for itself where LIKE takes it as the escape
    // character. An empty search becomes %%, which matches any name or code that is not NULL.
    QString pattern = search.trimmed().toUpper();
    pattern.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    pattern = QLatin1Char('%') + pattern + QLatin1Char('%');
    const db::Dialect& d = c.dialect();
    // The left join keeps suppliers whose terms are not found, with NULL Terms.
    QString sql = QStringLiteral(
                      "SELECT A.SupplierID AS \"Code\", A.SupplierName AS \"Supplier Name/Description\", "
                      "CASE A.SupplierType WHEN 'O' THEN 'Outside' WHEN 'M' THEN 'Miscellaneous' ELSE 'Regular' END AS \"Supplier Type\", "
                      "CASE WHEN A.Status = 'I' THEN 'Inactive' ELSE 'Active' END AS \"Status\", "
                      "A.Address1 AS \"Address1\", A.Address2 AS \"Address2\", A.Address3 AS \"Address3\", B.Terms AS \"Terms\" "
                      "FROM tbInvSupplier A LEFT OUTER JOIN tbInvTerms B ON B.TermsID = A.TermsID "
                      "WHERE (%1 OR %2) AND ")
                      .arg(d.likeNoCase(QStringLiteral("A.SupplierName"), QStringLiteral(":search")),
                           d.likeNoCase(QStringLiteral("A.SupplierID"), QStringLiteral(":search")));
    sql += inactive ? QStringLiteral("(A.Status = 'I' OR A.Status IS NULL)") : QStringLiteral("A.Status = 'A'");
    sql += byCode ? QStringLiteral(" ORDER BY A.SupplierID") : QStringLiteral(" ORDER BY A.SupplierName, A.SupplierID");
    db::Rows rows = c.rows(sql, {{QStringLiteral("search"), pattern}});
    // The database orders the codes as text, which puts 10 before 9, so the rows are sorted again
    // by number.
    if (byCode) sortByCode(rows, QStringLiteral("Code"), CodeOrder::Number);
    return rows;
}

bool sp_Inv_SupplierExists(db::Connection& c, const QString& name)
{
    return c.row(QStringLiteral("SELECT SupplierName FROM tbInvSupplier WHERE SupplierName = :n LIMIT 1"),
                 {{QStringLiteral("n"), name.trimmed()}})
        .has_value();
}

bool sp_Inv_SupplierNameTaken(db::Connection& c, const QString& name)
{
    if (c.transactionDepth() > 0) c.lockForWrite(QStringLiteral("tbInvSupplier"));
    return c.row(QStringLiteral("SELECT SupplierName FROM tbInvSupplier WHERE UPPER(TRIM(SupplierName)) = UPPER(TRIM(:n)) LIMIT 1"),
                 {{QStringLiteral("n"), name}})
        .has_value();
}
