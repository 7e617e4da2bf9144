#include "server/procs/ItemQueries.h"

QString searchItemNameSql(const db::Dialect& d, bool atLocation)
{
    QString sql = QStringLiteral(
        "SELECT A.ItemID AS Code, A.ItemName AS \"Product Name\", E.GenericName AS Generic, A.ItemDesc AS Description, "
        "B.SupplierName AS Supplier, CASE WHEN %1.ItemStatus = 1 THEN 'Inactive' ELSE 'Active' END AS Status, A.Packing, "
        "C.ItemClassificationName FROM tbInvMaster A ")
                      .arg(atLocation ? QLatin1String("D") : QLatin1String("A"));
    if (atLocation) sql += QStringLiteral("INNER JOIN tbInvent D ON D.ItemID = A.ItemID AND D.LocationID = :location ");
    sql += QStringLiteral(
        "LEFT JOIN tbInvSupplier B ON B.SupplierID = A.SupplierID "
        "LEFT JOIN tbInvClassification C ON C.ItemClassificationID = A.ItemClassificationID "
        "LEFT JOIN tbForGeneric E ON E.GenericID = A.GenericID "
        "WHERE (A.ItemStatus = 0 OR A.ItemStatus IS NULL) AND ");
    if (atLocation) sql += QStringLiteral("(D.ItemStatus = 0 OR D.ItemStatus IS NULL) AND ");
    // The plain column under the engine's case-insensitive LIKE is the form the name indexes
    // serve. SQLite guesses that a LIKE keeps most rows and would read all the location's stock
    // rows first; a typed name keeps few, so it is marked unlikely and the names are read first.
    const QString name = d.likeNoCase(QStringLiteral("A.ItemName"), QStringLiteral(":name"));
    sql += d.isSQLite() ? QStringLiteral("likelihood(%1, 0.01)").arg(name) : name;
    return sql + QStringLiteral(" ORDER BY A.ItemName, A.ItemDesc, A.ItemID");
}

db::Rows sp_Inv_SearchItemName(db::Connection& c, const QString& text, NameMatch match, const QString& locationId)
{
    const bool atLocation = !locationId.trimmed().isEmpty();
    db::Params p{{QStringLiteral("name"), match == NameMatch::Prefix ? db::likeStartsWith(text.trimmed()) : db::likeContains(text.trimmed())}};
    if (atLocation) p.insert(QStringLiteral("location"), locationId);
    return c.rows(searchItemNameSql(c.dialect(), atLocation), p);
}
