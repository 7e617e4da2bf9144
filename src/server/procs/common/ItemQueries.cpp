#include "server/procs/common/ItemQueries.h"

QString searchItemNameSql(const db::Dialect& d, bool atLocation)
{
    // The names are searched on their own, first: PostgreSQL underrates the cost of ILIKE and,
    // planning the whole join, reads the item file in parallel instead of seeking in the trigram
    // index; SQLite would read every stock row of the location first. On SQLite the search reads
    // only what its name index holds (name, status, code) and the items found are read after;
    // PostgreSQL reads the found items' rows in the search itself. The plain column under the
    // engine's case-insensitive LIKE is the form the name indexes serve.
    const bool sqlite = d.isSQLite();
    QString sql = QStringLiteral(
        "WITH N AS MATERIALIZED (SELECT %1 FROM tbInvMaster WHERE (ItemStatus = 0 OR ItemStatus IS NULL) AND %2) "
        "SELECT A.ItemID AS Code, A.ItemName AS \"Product Name\", E.GenericName AS Generic, A.ItemDesc AS Description, "
        "B.SupplierName AS Supplier, CASE WHEN %3.ItemStatus = 1 THEN 'Inactive' ELSE 'Active' END AS Status, A.Packing, "
        "C.ItemClassificationName FROM %4 ")
                      .arg(sqlite ? QLatin1String("ItemID") : QLatin1String("ItemID, ItemName, ItemDesc, GenericID, SupplierID, ItemStatus, Packing, ItemClassificationID"),
                           d.likeNoCase(QStringLiteral("ItemName"), QStringLiteral(":name")), atLocation ? QLatin1String("D") : QLatin1String("A"),
                           sqlite ? QLatin1String("N INNER JOIN tbInvMaster A ON A.ItemID = N.ItemID") : QLatin1String("N A"));
    if (atLocation) sql += QStringLiteral("INNER JOIN tbInvent D ON D.ItemID = A.ItemID AND D.LocationID = :location ");
    sql += QStringLiteral(
        "LEFT JOIN tbInvSupplier B ON B.SupplierID = A.SupplierID "
        "LEFT JOIN tbInvClassification C ON C.ItemClassificationID = A.ItemClassificationID "
        "LEFT JOIN tbForGeneric E ON E.GenericID = A.GenericID ");
    if (atLocation) sql += QStringLiteral("WHERE (D.ItemStatus = 0 OR D.ItemStatus IS NULL) ");
    return sql + QStringLiteral("ORDER BY A.ItemName, A.ItemDesc, A.ItemID");
}

db::Rows sp_Inv_SearchItemName(db::Connection& c, const QString& text, NameMatch match, const QString& locationId)
{
    const bool atLocation = !locationId.trimmed().isEmpty();
    db::Params p{{QStringLiteral("name"), match == NameMatch::Prefix ? db::likeStartsWith(text.trimmed()) : db::likeContains(text.trimmed())}};
    if (atLocation) p.insert(QStringLiteral("location"), locationId);
    return c.rows(searchItemNameSql(c.dialect(), atLocation), p);
}
