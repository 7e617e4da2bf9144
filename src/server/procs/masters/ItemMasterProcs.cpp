/*
 * Reads the item master for its list, lookup and check windows, and writes the few item columns
 * that are saved on their own. The two main lists turn the search text into bound parameters
 * first, and the presence of those parameters then decides which conditions itemMasterListSql
 * writes, so the statement and its values must be changed together. Names picked in the window are
 * turned back into IDs by one query. The log copy takes its columns from itemMasterLogColumns,
 * which keeps it working on databases whose tables hold different columns. No function here opens
 * a transaction, so a caller that needs several of them to succeed together must do so.
 */
#include "server/procs/masters/ItemMasterProcs.h"

#include "server/procs/records/LookupProcs.h"

namespace {

// Ends after the joins with a blank and without WHERE, so each user adds its own conditions on the
// aliases A, B and C. The left joins keep items whose supplier or classification is missing.
const QString kListColumns = QStringLiteral(
    "SELECT A.ItemID AS \"Code\", A.GLCode AS \"Acct. Code\", A.ItemName AS \"Product Name\", A.ItemDesc AS \"Description\", "
    "B.SupplierName AS \"Supplier\", A.MarkupIn AS \"In-Patient Markup\", A.MarkupOut AS \"Out-Patient Markup\", "
    "CASE WHEN A.ItemStatus = 1 THEN 'Inactive' ELSE 'Active' END AS \"Status\", A.Packing AS \"Packing\", "
    "A.ListCost AS \"List Cost\", C.ItemClassificationName AS \"Classification\" "
    "FROM tbInvMaster A "
    "LEFT JOIN tbInvSupplier B ON B.SupplierID = A.SupplierID "
    "LEFT JOIN tbInvClassification C ON C.ItemClassificationID = A.ItemClassificationID ");

// Codes hold digits, in numeric order (a longer code is a larger number); older codes with a "P"
// come last.
const QString kByCode = QStringLiteral(
    "ORDER BY CASE WHEN UPPER(A.ItemID) LIKE '%P%' THEN 1 ELSE 0 END, LENGTH(A.ItemID), A.ItemID");
// Name and description can repeat, so the code comes last to give equal ones a fixed order.
const QString kByName = QStringLiteral("ORDER BY A.ItemName, A.ItemDesc, A.ItemID");

// The result also tells the kind of search: empty means none, "code" alone means an exact code,
// "code" with "t" means a text search. " para " gives code "PARA" and, if it is not key text, t as
// a contains pattern of "PARA".
db::Params searchParams(const QString& search)
{
    const QString t = search.trimmed().toUpper();
    if (t.isEmpty()) return {};
    db::Params p{{QStringLiteral("code"), t}};
    if (!isKeyText(t)) p.insert(QStringLiteral("t"), db::likeContains(t));
    return p;
}

} // namespace

// Each flag adds a condition with its own placeholder, and the caller must bind exactly those:
// :status, :gmap, :pirelda, :code, and :t only when byKey is false. byKey has no effect without
// search.
QString itemMasterListSql(const db::Dialect& d, bool byStatus, bool byGMap, bool byPirelda, bool search, bool byKey,
                          bool sortByCode)
{
    // The condition that is always true lets each later part start with AND, whichever of them are
    // present.
    QString sql = kListColumns + QStringLiteral("WHERE 1 = 1 ");
    // The CASE turns NULL and any status other than 1 into 0, so such items count as active, just
    // as the Status column shows them.
    if (byStatus) sql += QStringLiteral("AND (CASE WHEN A.ItemStatus = 1 THEN 1 ELSE 0 END) = :status ");
    if (byGMap) sql += QStringLiteral("AND COALESCE(A.isGMAP, 0) = :gmap ");
    if (byPirelda) sql += QStringLiteral("AND COALESCE(A.isPirelda, 0) = :pirelda ");
    if (search) {
        if (byKey) {
            sql += QStringLiteral("AND A.ItemID = :code ");
        } else {
            // The text is also compared as a whole code, so a code that isKeyText does not
            // recognise is still found. The three LIKE parts share the one :t value.
            sql += QStringLiteral("AND (A.ItemID = :code OR %1 OR %2 OR %3) ")
                       .arg(d.likeNoCase(QStringLiteral("A.ItemName"), QStringLiteral(":t")),
                            d.likeNoCase(QStringLiteral("A.ItemDesc"), QStringLiteral(":t")),
                            d.likeNoCase(QStringLiteral("A.BrandName"), QStringLiteral(":t")));
        }
    }
    // By code, "9" comes before "10" because the shorter code sorts first, and "P3" follows both
    // because of its letter.
    return sql + (sortByCode ? kByCode : kByName);
}

db::Table sp_Inv_ItemMaster_Ver2(db::Connection& c, std::optional<int> Status, bool SortByCode, const QString& Search,
                                std::optional<int> GMap)
{
    db::Params p = searchParams(Search);
    // Must be read before the status and gmap values are added; afterwards the map would no longer
    // be empty and an empty search would ask for a :code that nobody bound.
    const bool search = !p.isEmpty();
    // Brought to 0 or 1 to match the CASE in the statement: a Status of 2 is bound as 0 and lists
    // the active items. No value at all lists both kinds.
    if (Status) p.insert(QStringLiteral("status"), *Status == 1 ? 1 : 0);
    if (GMap) p.insert(QStringLiteral("gmap"), *GMap == 1 ? 1 : 0);
    // A search without "t" is a search by key, so the statement then leaves out the LIKE parts and
    // their placeholder.
    return c.table(itemMasterListSql(c.dialect(), Status.has_value(), GMap.has_value(), false, search, search && !p.contains(QStringLiteral("t")),
                                    SortByCode),
                  p);
}

db::Table sp_Inv_ItemMaster_withPirelda(db::Connection& c, bool Inactive, bool SortByCode, bool Pirelda, const QString& Search)
{
    db::Params p = searchParams(Search);
    // Taken before the two values below are added, since those are bound on every call and would
    // make the map look like a search.
    const bool search = !p.isEmpty();
    p.insert(QStringLiteral("status"), Inactive ? 1 : 0);
    p.insert(QStringLiteral("pirelda"), Pirelda ? 1 : 0);
    return c.table(itemMasterListSql(c.dialect(), true, false, true, search, search && !p.contains(QStringLiteral("t")), SortByCode), p);
}

// Narrower than the main lists: key text is compared with the code only, other text with the item
// name only, not with description, brand or code.
db::Rows sp_Inv_ItemMasterSupplierList(db::Connection& c, const QString& Search, bool Inactive, bool SortByCode)
{
    const QString t = Search.trimmed().toUpper();
    QString sql = kListColumns + QStringLiteral("WHERE (CASE WHEN A.ItemStatus = 1 THEN 1 ELSE 0 END) = :status ");
    db::Params p{{QStringLiteral("status"), Inactive ? 1 : 0}};
    if (isKeyText(t)) {
        sql += QStringLiteral("AND A.ItemID = :code ");
        p.insert(QStringLiteral("code"), t);
    } else if (!t.isEmpty()) {
        sql += QStringLiteral("AND ") + c.dialect().likeNoCase(QStringLiteral("A.ItemName"), QStringLiteral(":t")) + QLatin1Char(' ');
        p.insert(QStringLiteral("t"), db::likeContains(t));
    }
    return c.rows(sql + (SortByCode ? kByCode : kByName), p);
}

// Returns the number of rows changed and raises nothing itself, so the caller must treat 0 as a
// failed save: the item is gone or its version has moved on. With EditCount 4 loaded, the first
// save leaves 5 and a second one that also loaded 4 changes nothing.
int sp_Inv_UpdateItemSupplier(db::Connection& c, const QString& ItemID, const QString& SupplierID, int EditCount)
{
    return c.exec(QStringLiteral("UPDATE tbInvMaster SET SupplierID = :s, EditCount = EditCount + 1 WHERE ItemID = :i AND EditCount = :loaded"),
                  {{QStringLiteral("s"), SupplierID}, {QStringLiteral("i"), ItemID}, {QStringLiteral("loaded"), EditCount}});
}

// The status is not looked at, so a class that the list below no longer offers can still be shown
// for an item that has it.
std::optional<db::Row> sp_Inv_AntimicrobialClassOf(db::Connection& c, int AntimicrobialClassID)
{
    return c.row(QStringLiteral("SELECT COALESCE(AntimicrobialClass, '') AS AntimicrobialClass, AntimicrobialClassID "
                                "FROM tbInvAntimicrobialClass WHERE AntimicrobialClassID = :id"),
                 {{QStringLiteral("id"), AntimicrobialClassID}});
}

// Each list returns names under the column name its caller reads. Most treat a missing status as
// active; the category and subclass lists do not, so rows with NULL there are left out.
db::Rows sp_Inv_ItemMasterList(db::Connection& c, ItemMasterList list, const QString& ActiveMark)
{
    switch (list) {
    case ItemMasterList::Classification:
        return c.rows(QStringLiteral("SELECT COALESCE(ItemClassificationName, '') AS ItemClassificationName FROM tbInvClassification "
                                     "WHERE (NOT Status = 'I' OR Status IS NULL) ORDER BY ItemClassificationName"));
    case ItemMasterList::Category:
        // The mark for an active category comes from the caller and is compared exactly.
        return c.rows(QStringLiteral("SELECT COALESCE(Category, '') AS ItemCategory FROM tbInvCategory WHERE Active = :a ORDER BY Category"),
                      {{QStringLiteral("a"), ActiveMark}});
    case ItemMasterList::SubClass:
        return c.rows(QStringLiteral("SELECT COALESCE(SubClassDesc, '') AS SubClassDesc FROM tbInvSubClass WHERE Status = 'A' ORDER BY SubClassDesc"));
    case ItemMasterList::AntibioticClass:
        return c.rows(QStringLiteral("SELECT COALESCE(AntibioticClass, '') AS AntibioticClass FROM tbInvAntibioticClass "
                                     "WHERE (NOT Status = 'I' OR Status IS NULL) ORDER BY AntibioticClass"));
    case ItemMasterList::AntimicrobialClass:
        return c.rows(QStringLiteral("SELECT COALESCE(AntimicrobialClass, '') AS AntimicrobialClass, AntimicrobialClassID "
                                     "FROM tbInvAntimicrobialClass WHERE (NOT Status = 'I' OR Status IS NULL) ORDER BY AntimicrobialClassID"));
    case ItemMasterList::KitType:
        // Offers only kits that no item has yet. An inactive item also keeps its kit taken, and so
        // does the item being edited, since the query knows nothing of it.
        return c.rows(QStringLiteral("SELECT COALESCE(A.Kit, '') AS Kit FROM tbInvKit A "
                                     "WHERE (NOT A.Active = 'I' OR A.Active IS NULL) "
                                     "AND NOT EXISTS (SELECT 1 FROM tbInvMaster B WHERE B.KitID = A.KitID) ORDER BY A.Kit"));
    case ItemMasterList::Prescription:
        return c.rows(QStringLiteral("SELECT COALESCE(Prescription, '') AS Prescription FROM tbInvPrescriptionInMaster "
                                     "WHERE (NOT Status = 'I' OR Status IS NULL) ORDER BY Prescription"));
    }
    // Reached only by a value outside the enumeration; a new list needs its own case above or it
    // comes back empty.
    return {};
}

// Names are compared as they stand, without trimming or changing case. Where several rows share a
// name, the lowest ID is taken, so the same name gives the same ID each time.
ItemCodeIDs sp_Inv_ItemCodeIDs(db::Connection& c, const QString& Classification, const QString& Category,
                               const QString& SubClass, const QString& AntibioticClass, const QString& Kit,
                               const QString& Prescription)
{
    // Six independent subqueries in one SELECT without FROM: a name that is not found leaves only
    // its own column NULL and does not lose the other five.
    const auto row = c.row(
        QStringLiteral(
            "SELECT (SELECT ItemClassificationID FROM tbInvClassification WHERE ItemClassificationName = :class ORDER BY ItemClassificationID LIMIT 1) AS ClassID, "
            "(SELECT CategoryID FROM tbInvCategory WHERE Category = :category ORDER BY CategoryID LIMIT 1) AS CategoryID, "
            "(SELECT SubClassID FROM tbInvSubClass WHERE SubClassDesc = :sub ORDER BY SubClassID LIMIT 1) AS SubClassID, "
            "(SELECT AntibioticClassID FROM tbInvAntibioticClass WHERE AntibioticClass = :anti ORDER BY AntibioticClassID LIMIT 1) AS AntibioticID, "
            "(SELECT KitID FROM tbInvKit WHERE Kit = :kit ORDER BY KitID LIMIT 1) AS KitID, "
            "(SELECT PrescriptionID FROM tbInvPrescriptionInMaster WHERE Prescription = :rx ORDER BY PrescriptionID LIMIT 1) AS PrescriptionID"),
        {{QStringLiteral("class"), Classification}, {QStringLiteral("category"), Category}, {QStringLiteral("sub"), SubClass},
         {QStringLiteral("anti"), AntibioticClass}, {QStringLiteral("kit"), Kit}, {QStringLiteral("rx"), Prescription}});
    ItemCodeIDs ids;
    if (!row) return ids;
    ids.classification = row->text(QStringLiteral("ClassID"));
    ids.category = row->text(QStringLiteral("CategoryID"));
    ids.subClass = row->text(QStringLiteral("SubClassID"));
    ids.antibioticClass = row->text(QStringLiteral("AntibioticID"));
    ids.kit = row->text(QStringLiteral("KitID"));
    ids.prescription = row->text(QStringLiteral("PrescriptionID"));
    return ids;
}

QString sp_Inv_ClassificationType(db::Connection& c, const QString& Name)
{
    const QVariant v = c.value(QStringLiteral("SELECT COALESCE(ClassificationType, '') FROM tbInvClassification "
                                              "WHERE ItemClassificationName = :n ORDER BY ItemClassificationID"),
                               {{QStringLiteral("n"), Name}});
    // No such classification and a classification without a type both end as an empty text; the
    // caller cannot tell them apart.
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

// Two kinds of nothing are kept apart: no value when the table is empty, a null QVariant when its
// row holds NULL. The query has no order, so the answer is definite only while the table holds one
// row.
std::optional<QVariant> sp_Inv_HMOMarkup(db::Connection& c)
{
    const auto row = c.row(QStringLiteral("SELECT HMOMarkup FROM tbInvHMOMarkUp LIMIT 1"));
    if (!row) return std::nullopt;
    return row->at(0);
}

// Follows the same rule as sp_Inv_HMOMarkup: an empty table gives no value, a stored NULL gives a
// null QVariant.
std::optional<QVariant> sp_Inv_PireldaMarkup(db::Connection& c)
{
    const auto row = c.row(QStringLiteral("SELECT Markup FROM tbPharmaPireldaMarkup LIMIT 1"));
    if (!row) return std::nullopt;
    return row->at(0);
}

std::optional<db::Row> sp_Inv_ItemReportColumns(db::Connection& c, const QString& ItemID)
{
    return c.row(QStringLiteral("SELECT COALESCE(IncludeInMasterRpt, 0) AS IncludeInMasterRpt, COALESCE(MDRPDrugPrice, '') AS MDRPDrugPrice "
                                "FROM tbInvMaster WHERE ItemID = :i"),
                 {{QStringLiteral("i"), ItemID}});
}

// True when another item has the text as its bar code or as its own code, as a scan could mean
// either. The last condition leaves out items without a bar code, so a text equal to such an
// item's code is not reported.
bool sp_Inv_BarcodeInUse(db::Connection& c, const QString& Text, const QString& ItemID)
{
    // The bar code side is the lookup's own comparison, which its index serves.
    return c.row(QStringLiteral("SELECT ItemID FROM tbInvMaster WHERE (UPPER(TRIM(BarCode)) = UPPER(TRIM(:b)) OR ItemID = :b) "
                                "AND ItemID <> :i AND COALESCE(BarCode, '') <> '' LIMIT 1"),
                 {{QStringLiteral("b"), Text}, {QStringLiteral("i"), ItemID}})
        .has_value();
}

// Name, description and brand must all agree for a duplicate, so the same name with another brand
// is a different item. A NULL description or brand equals an empty one. The item's own row is left
// out, so saving it again unchanged finds no clash.
bool sp_Inv_ItemExists(db::Connection& c, const QString& ItemID, const QString& Name, const QString& Description,
                       const QString& Brand)
{
    return c.row(QStringLiteral("SELECT ItemID FROM tbInvMaster WHERE UPPER(TRIM(ItemName)) = UPPER(TRIM(:n)) AND ItemID <> :i "
                                "AND UPPER(TRIM(COALESCE(ItemDesc, ''))) = UPPER(TRIM(:d)) "
                                "AND UPPER(TRIM(COALESCE(BrandName, ''))) = UPPER(TRIM(:b)) LIMIT 1"),
                 {{QStringLiteral("i"), ItemID}, {QStringLiteral("n"), Name}, {QStringLiteral("d"), Description}, {QStringLiteral("b"), Brand}})
        .has_value();
}

// The three columns are written together, so a caller changing one must pass the present values of
// the others. EditCount is neither checked nor raised here.
void sp_Inv_SaveItemDiscount(db::Connection& c, const QString& ItemID, const QVariant& Amount, double Percent,
                             const QDate& ExpiryDate)
{
    c.exec(QStringLiteral("UPDATE tbInvMaster SET MacDiscAmount = :a, MacDiscPercent = :p, ExpiryDate = :e WHERE ItemID = :i"),
           {{QStringLiteral("a"), Amount}, {QStringLiteral("p"), Percent}, {QStringLiteral("e"), ExpiryDate}, {QStringLiteral("i"), ItemID}});
}

void sp_Inv_SetFixedPriceAtLocations(db::Connection& c, const QString& ItemID, FixedPriceColumn Column, const QVariant& Price)
{
    // A column name cannot be bound, so it is picked from these fixed texts and only the price is
    // a parameter. Any choice other than Cash or Charge writes FixedEmp.
    const char* column = Column == FixedPriceColumn::Cash ? "FixedPrice" : Column == FixedPriceColumn::Charge ? "FixedCharge" : "FixedEmp";
    c.exec(QStringLiteral("UPDATE tbInvent SET %1 = :v WHERE ItemID = :i").arg(QLatin1String(column)),
           {{QStringLiteral("v"), Price}, {QStringLiteral("i"), ItemID}});
}

// Both maps must have upper-case names as keys; their int values are not used. A column missing
// from either table is skipped, and the names come back in the spelling and order of the list
// below. A new item column is logged only once it is added there.
QStringList itemMasterLogColumns(const QMap<QString, int>& MasterColumns, const QMap<QString, int>& LogColumns)
{
    // Every column the item master has had; a database copies those both of its tables hold.
    static const char* const kColumns[] = {
        "ItemID", "ItemName", "ItemDesc", "BrandName", "SupplierID", "ManufacturerID", "GenericID", "ItemClassificationID",
        "ItemCategory", "SubClass", "AntibioticClassID", "AntimicrobialClassID", "KitID", "PrescriptionID", "UnitOfMeasureID",
        "GroupCode", "MarkupIn", "MarkupOut", "DownTime", "ListCost", "AverageCost", "NetCost", "FixedPrice", "FixedCharge",
        "FixedEmp", "ItemStatus", "Packing", "BarCode", "OldItemID", "MedicareType", "MedicareCategory", "NM_MedicareType",
        "NM_MedicareCategory", "IncludeInStatement", "OralInject", "IsSeniorDiscounted", "WithLOTNumber", "GLCode", "ItemClass",
        "WithByProduct", "MacDiscAmount", "MacDiscPercent", "ExpiryDate", "MacQuantity", "isPirelda", "isHMO", "HMOMarkUpIn",
        "HMOMarkUpOut", "isVA", "VAMarkUpIn", "VAMarkUpOut", "DOHCode", "WithContract", "ContractDate", "Indication", "Dosage",
        "SpecPrec", "AdvReac", "Interaction", "Preg", "PrePostAdv", "Reconstitution", "Stability", "Storage", "Preparation",
        "Administration", "isHighAlert", "isRefrigerated", "PharmaForm", "isGMAP", "IncludeInMasterRpt", "MDRPDrugPrice",
        "isMDRP", "SpecialPharmacy", "isVIP", "LowLimit", "HighLimit", "PPMPCost", "isPharmaDiscount", "isRetail", "isVATExempt",
        "MWP", "MRP", "Route", "PNF", "isPWD", "ExcludeInAutoMarkup", "Unrestricted", "isSpecialPrice", "isVATABLEItem",
        "isPharmaceuticalItem", "VAT", "SalesTax", "Freight"};
    QStringList out;
    for (const char* name : kColumns) {
        const QString key = QString::fromLatin1(name).toUpper();
        if (MasterColumns.contains(key) && LogColumns.contains(key)) out << QString::fromLatin1(name);
    }
    return out;
}

void sp_Inv_CopyItemMasterLog(db::Connection& c, const QString& UserID, const QString& ItemID, const QStringList& Columns)
{
    QString list;
    // Each name brings its own leading comma, so an empty list still gives a valid statement. The
    // names become part of the SQL text, which is why each passes checkedIdentifier.
    for (const QString& column : Columns) list += QStringLiteral(", ") + db::checkedIdentifier(column);
    // The same list fills both %1 places, so target and source columns cannot get out of step. The
    // row is copied as it stands at the call: before an update that keeps the old values, after it
    // the new ones. An unknown item copies nothing.
    c.exec(QStringLiteral("INSERT INTO tbInvMaster_Log (UserID, TransDate%1) SELECT :u, %2%1 FROM tbInvMaster WHERE ItemID = :i")
               .arg(list, c.dialect().now()),
           {{QStringLiteral("u"), UserID}, {QStringLiteral("i"), ItemID}});
}

// The location is a LIKE pattern: "%" takes every location, a plain code just that one, though a _
// in it matches any character. Stock at a location missing from tbInvLocation is still listed,
// with an empty name. Zero, negative and NULL quantities are left out.
db::Rows sp_Inv_RemainingStocks(db::Connection& c, const QString& ItemID, const QString& LocationPattern)
{
    // A stock row without a status is an active one.
    return c.rows(QStringLiteral("SELECT A.LocationID, COALESCE(B.Location, '') AS Location, A.OnHand FROM tbInvent A "
                                 "LEFT JOIN tbInvLocation B ON B.LocationID = A.LocationID "
                                 "WHERE A.LocationID LIKE :l AND (A.ItemStatus = 0 OR A.ItemStatus IS NULL) AND A.ItemID = :i "
                                 "AND A.OnHand > 0 ORDER BY A.LocationID"),
                  {{QStringLiteral("l"), LocationPattern}, {QStringLiteral("i"), ItemID}});
}
