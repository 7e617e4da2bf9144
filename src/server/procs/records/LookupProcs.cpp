/*
 * Builds and runs the SELECT statements behind the two lookup windows and supplies the captions
 * over their columns. Both searches first ask isKeyText whether the text is a key, then put the
 * SQL together piece by piece, bind the typed text as a parameter and read through the caller's
 * connection. The item lookup grows one statement from shared column and join fragments, while the
 * code lookup picks a statement by type. The captions are kept apart from the SQL, so a column
 * renamed or moved in a SELECT needs the same change in codeType or itemLookupCaptions.
 */
#include "server/procs/records/LookupProcs.h"

#include <QRegularExpression>
#include <limits>

// At least one digit is needed, so an empty or blank text is no key. A sign, point or letter also
// makes it a name search: " 12 " is a key, "-12" and "12a" are not.
bool isKeyText(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(text.trimmed()).hasMatch();
}

namespace {

// %1 is the alias whose status is shown: D, the stock row, when a location is given, else A, the
// item master. A null status reads as active, as it does in the WHERE clause.
const QString kItemColumns = QStringLiteral(
    "SELECT A.ItemID AS \"Code\", A.ItemName AS \"Product Name\", E.GenericName AS \"Generic\", A.ItemDesc AS \"Description\", "
    "B.SupplierName AS \"Supplier\", CASE WHEN %1.ItemStatus = 1 THEN 'Inactive' ELSE 'Active' END AS \"Status\", "
    "A.Packing AS \"Packing\", C.ItemClassificationName AS \"ItemClassificationName\" ");

// Left joins, so an item without a supplier, classification or generic name is still listed, with
// those columns null.
const QString kItemJoins = QStringLiteral(
    "LEFT JOIN tbInvSupplier B ON B.SupplierID = A.SupplierID "
    "LEFT JOIN tbInvClassification C ON C.ItemClassificationID = A.ItemClassificationID "
    "LEFT JOIN tbForGeneric E ON E.GenericID = A.GenericID ");

// An integer key typed as digits, or -1 (no key is negative) when it lies beyond the column's
// range, so that such a text finds nothing.
qint64 integerKey(const QString& text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    // toLongLong reports failure beyond 64 bits, and the comparison catches what lies between:
    // "2147483647" is returned as it is, "2147483648" gives -1. Returning -1 rather than the 0 of
    // a failed conversion keeps such a text from matching a row with key 0.
    return ok && v <= std::numeric_limits<qint32>::max() ? v : -1;
}

struct CodeType {
    const char* caption;
    QStringList captions;
};

// The captions stand in the order of the columns that sp_Inv_CodeLookup selects for the same type.
// An unknown type gets an empty window caption and two placeholder columns.
CodeType codeType(int type)
{
    switch (type) {
    case CodeLookup::Supplier: return {"Supplier", {QStringLiteral("Supplier"), QStringLiteral("Code")}};
    case CodeLookup::Terms: return {"Terms of Payment", {QStringLiteral("Terms of Payment"), QStringLiteral("Code")}};
    case CodeLookup::UnitOfMeasure: return {"Unit of Measure", {QStringLiteral("Unit of Measure"), QStringLiteral("Code")}};
    case CodeLookup::GroupType: return {"Group Type", {QStringLiteral("Group Description"), QStringLiteral("Code")}};
    case CodeLookup::CardType: return {"Card Type", {QStringLiteral("Card Type"), QStringLiteral("Code")}};
    case CodeLookup::RequisitionReason: return {"Justification / Reason", {QStringLiteral("Code"), QStringLiteral("PurposeID")}};
    case CodeLookup::LotNumber: return {"Lot Number", {QStringLiteral("ItemName"), QStringLiteral("Code")}};
    case CodeLookup::AdjustmentReason:
        return {"Adjustment Justification / Reason", {QStringLiteral("Code"), QStringLiteral("PurposeID")}};
    case CodeLookup::Generic: return {"Generic", {QStringLiteral("GenericName"), QStringLiteral("Code"), QStringLiteral("Status")}};
    default: return {"", {QStringLiteral("Code"), QStringLiteral("Code")}};
    }
}

} // namespace

db::Rows sp_Inv_ItemLookup(db::Connection& c, const QString& text, const QString& LocationID, const QString& SupplierID, bool KitsOnly,
                           const db::ReadProgress& progress)
{
    const db::Dialect& d = c.dialect();
    const bool atLocation = !LocationID.trimmed().isEmpty();
    const bool byKey = isKeyText(text);
    // A blank text is neither key nor name: no condition on code or name is added, and all active
    // items that pass the other filters are listed.
    const bool byName = !byKey && !text.trimmed().isEmpty();
    db::Params p;
    QString sql;
    if (byName) {
        // The names are searched on their own first: both engines then seek in their name index
        // (see the lookup-index schema) instead of planning the whole join around the LIKE.
        const bool sqlite = d.isSQLite();
        // On SQLite N holds the codes alone and the master is joined again for the rest. On
        // PostgreSQL N itself takes the alias A, so a master column newly used as A.something in
        // the columns, joins or filters must be added to this list too, or the statement fails
        // there.
        sql = QStringLiteral("WITH N AS MATERIALIZED (SELECT %1 FROM tbInvMaster WHERE (ItemStatus = 0 OR ItemStatus IS NULL) AND %2) ")
                  .arg(sqlite ? QLatin1String("ItemID")
                              : QLatin1String("ItemID, ItemName, ItemDesc, GenericID, SupplierID, ItemStatus, Packing, ItemClassificationID"),
                       d.likeNoCase(QStringLiteral("ItemName"), QStringLiteral(":name")))
            + kItemColumns.arg(atLocation ? QLatin1String("D") : QLatin1String("A"))
            + (sqlite ? QStringLiteral("FROM N INNER JOIN tbInvMaster A ON A.ItemID = N.ItemID ") : QStringLiteral("FROM N A "));
        p.insert(QStringLiteral("name"), db::likeContains(text.trimmed().toUpper()));
    } else {
        sql = kItemColumns.arg(atLocation ? QLatin1String("D") : QLatin1String("A")) + QStringLiteral("FROM tbInvMaster A ");
    }
    if (atLocation) {
        // The inner join drops items that have no stock row at the location.
        sql += QStringLiteral("INNER JOIN tbInvent D ON D.ItemID = A.ItemID AND D.LocationID = :location ");
        p.insert(QStringLiteral("location"), LocationID);
    }
    sql += kItemJoins + QStringLiteral("WHERE (A.ItemStatus = 0 OR A.ItemStatus IS NULL) ");
    if (atLocation) sql += QStringLiteral("AND (D.ItemStatus = 0 OR D.ItemStatus IS NULL) ");
    // This condition on C also drops items without a classification, which the left join alone
    // would keep.
    if (KitsOnly) sql += QStringLiteral("AND C.ItemClassificationName = 'PACKAGE' ");
    if (byKey) {
        // The code is bound as the trimmed text, not as a number, so leading zeros are kept:
        // "0012" is not turned into 12.
        sql += QStringLiteral("AND A.ItemID = :code ");
        p.insert(QStringLiteral("code"), text.trimmed());
    }
    if (!SupplierID.trimmed().isEmpty()) {
        sql += QStringLiteral("AND A.SupplierID = :supplier ");
        p.insert(QStringLiteral("supplier"), SupplierID);
    }
    // The item code settles the order of items with the same name and description, so repeated
    // searches list them alike.
    sql += QStringLiteral("ORDER BY A.ItemName, A.ItemDesc, A.ItemID");
    return c.rows(sql, p, progress);
}

QStringList itemLookupCaptions()
{
    return {QStringLiteral("Code"), QStringLiteral("Product Name"), QStringLiteral("Generic"), QStringLiteral("Description"),
            QStringLiteral("Supplier"), QStringLiteral("Status"), QStringLiteral("Packing"), QStringLiteral("ItemClassificationName")};
}

// Each statement has the one parameter :t. It starts as the pattern for a search inside the text,
// and the branches that compare a key put the key in its place.
db::Rows sp_Inv_CodeLookup(db::Connection& c, int LookupType, const QString& text)
{
    const db::Dialect& d = c.dialect();
    const bool byKey = isKeyText(text);
    const QString T = text.trimmed().toUpper();
    db::Params p{{QStringLiteral("t"), db::likeContains(T)}};
    auto like = [&](const char* column) { return d.likeNoCase(QLatin1String(column), QStringLiteral(":t")); };
    // Types 1 to 5: the key when the text is digits, else a part of the name; active rows only.
    auto table = [&](const char* head, const char* key, bool integer, const char* name, const char* order) {
        QString sql = QLatin1String(head);
        if (byKey) {
            sql += QStringLiteral(" WHERE %1 = :t").arg(QLatin1String(key));
            p.insert(QStringLiteral("t"), integer ? QVariant(integerKey(text)) : QVariant(T));
        } else {
            sql += QStringLiteral(" WHERE ") + like(name);
        }
        // The null test is needed because NOT Status = 'I' is null, not true, for a row without a
        // status, and such a row would be left out.
        return sql + QStringLiteral(" AND (NOT Status = 'I' OR Status IS NULL) ORDER BY ") + QLatin1String(order);
    };
    QString sql;
    switch (LookupType) {
    case CodeLookup::Supplier:
        sql = table("SELECT DISTINCT SupplierName AS \"Supplier\", SupplierID AS \"Code\" FROM tbInvSupplier", "SupplierID", false,
                    "SupplierName", "\"Supplier\", \"Code\"");
        break;
    case CodeLookup::Terms:
        sql = table("SELECT DISTINCT Terms AS \"Terms of Payment\", TermsID AS \"Code\" FROM tbInvTerms", "TermsID", true, "Terms",
                    "\"Terms of Payment\", \"Code\"");
        break;
    case CodeLookup::UnitOfMeasure:
        sql = table("SELECT UnitOfMeasure AS \"Unit of Measure\", UnitOfMeasureID AS \"Code\" FROM tbInvUnitOfMeasure", "UnitOfMeasureID",
                    true, "UnitOfMeasure", "UnitOfMeasure, UnitOfMeasureID");
        break;
    case CodeLookup::GroupType:
        sql = table("SELECT GroupDescription AS \"Group Description\", GroupCode AS \"Code\" FROM tbInvGroupType", "GroupCode", true,
                    "GroupDescription", "GroupDescription, GroupCode");
        break;
    case CodeLookup::CardType:
        sql = table("SELECT CardTypeName AS \"Card Type\", CardTypeID AS \"Code\" FROM tbPharmaCardType", "CardTypeID", true,
                    "CardTypeName", "CardTypeName, CardTypeID");
        break;
    // Both columns hold the text itself, so the code handed back is the reason's wording. DISTINCT
    // lists a wording once however often it was used.
    case CodeLookup::RequisitionReason:
    case CodeLookup::AdjustmentReason:
        // Reasons are searched inside the texts, digits included.
        sql = QStringLiteral("SELECT DISTINCT Purpose AS \"Code\", Purpose AS \"PurposeID\" FROM %1 WHERE COALESCE(Purpose, '') <> '' AND %2 "
                             "ORDER BY \"Code\"")
                  .arg(LookupType == CodeLookup::RequisitionReason ? QLatin1String("tbInvRIVHeader") : QLatin1String("tbInvAdjustment"),
                       like("Purpose"));
        break;
    // Digits are searched inside the lot number as well, so "123" also finds "A1234". A lot number
    // used for two differently named items gives two rows, and one whose item is not in the master
    // appears with a null name.
    case CodeLookup::LotNumber:
        sql = QStringLiteral("SELECT DISTINCT B.ItemName AS \"ItemName\", A.LotNumber AS \"Code\" FROM tbInvRRDetails A "
                             "LEFT JOIN tbInvMaster B ON B.ItemID = A.ItemID WHERE %1 ORDER BY \"Code\", \"ItemName\"")
                  .arg(like("A.LotNumber"));
        break;
    case CodeLookup::Generic:
        // Written out rather than built by the table helper because the status rule differs: only
        // '0' passes here, and a null status is left out.
        sql = QStringLiteral("SELECT GenericName AS \"GenericName\", GenericID AS \"Code\", Status AS \"Status\" FROM tbForGeneric "
                             "WHERE Status = '0' AND ");
        if (byKey) {
            sql += QStringLiteral("GenericID = :t");
            p.insert(QStringLiteral("t"), T);
        } else {
            sql += like("GenericName");
        }
        sql += QStringLiteral(" ORDER BY GenericName, GenericID");
        break;
    default:
        // Returns before any statement is run.
        return {};
    }
    return c.rows(sql, p);
}

QString codeLookupCaption(int LookupType)
{
    return QString::fromLatin1(codeType(LookupType).caption);
}

QStringList codeLookupCaptions(int LookupType)
{
    return codeType(LookupType).captions;
}
