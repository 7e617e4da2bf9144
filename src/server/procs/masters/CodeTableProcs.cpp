/*
 * Builds the SQL of the code-table windows from constant table descriptions, so that one function
 * serves many tables. A list request goes from the search text through a LIKE pattern to the
 * database; where the database cannot order the codes by their number, the rows are sorted again
 * in memory. The name check takes the table's write lock when a transaction is open. The
 * procurement lists work the same way from a smaller description, which buildFileSpec looks up
 * first. Table and column names go into the SQL text and must come from these constants, while
 * values are bound.
 */
#include "server/procs/masters/CodeTableProcs.h"

#include "server/procs/common/RecordVersion.h"

#include <algorithm>

namespace codetables {
// The values stand in CodeTableSpec's field order, so a swapped pair still compiles but queries
// the wrong column. Two nullptr mean no further list column.
const CodeTableSpec Classification{"tbInvClassification", "ItemClassificationID", "ItemClassificationName", "Status", "Description",
                                   nullptr, nullptr, CodeOrder::NumberInside, false};
const CodeTableSpec SubClass{"tbInvSubClass", "SubClassID", "SubClassDesc", "Status", "Description", nullptr, nullptr, CodeOrder::Number, false};
const CodeTableSpec Category{"tbInvCategory", "CategoryID", "Category", "Active", "Description", nullptr, nullptr, CodeOrder::Number, false};
const CodeTableSpec UnitOfMeasure{"tbInvUnitOfMeasure", "UnitOfMeasureID", "UnitOfMeasure", "Status", "Description", nullptr, nullptr,
                                  CodeOrder::Column, true};
// extraColumn and extraCaption go together: the list reads the caption whenever the column is set.
// The closing true marks a numeric key, which sp_Inv_CodeNameTaken then binds as a number.
const CodeTableSpec Terms{"tbInvTerms", "TermsID", "Terms", "Status", "Description", "NoDays", "Days", CodeOrder::Column, true};
const CodeTableSpec GroupType{"tbInvGroupType", "GroupCode", "GroupDescription", "Status", "Description", nullptr, nullptr, CodeOrder::Column, true};
const CodeTableSpec Kit{"tbInvKit", "KitID", "Kit", "Active", "Description", nullptr, nullptr, CodeOrder::Column, false};
const CodeTableSpec Prescription{"tbInvPrescriptionInMaster", "PrescriptionID", "Prescription", "Status", "Description", nullptr, nullptr,
                                 CodeOrder::Column, false};
const CodeTableSpec AntibioticClass{"tbInvAntibioticClass", "AntibioticClassID", "AntibioticClass", "Status", "Description", nullptr, nullptr,
                                    CodeOrder::Column, false};
const CodeTableSpec Division{"tbInvDivision", "DivisionID", "DivisionName", "Status", "Division", nullptr, nullptr, CodeOrder::Column, false};
const CodeTableSpec LocationType{"tbInvLocationType", "LocationTypeID", "LocationType", "Status", "Description", nullptr, nullptr,
                                 CodeOrder::Column, false};
const CodeTableSpec BusinessType{"tbInvBusinessType", "BusinessTypeID", "BusinessType", "Status", "Description", nullptr, nullptr,
                                 CodeOrder::Column, false};
const CodeTableSpec CardType{"tbPharmaCardType", "CardTypeID", "CardTypeName", "Status", "Description", nullptr, nullptr, CodeOrder::Column, true};
} // namespace codetables

QString codetables::prefixPattern(const QString& search)
{
    QString t = search.trimmed().toUpper();
    // LIKE reads a backslash as its escape, so it is doubled; otherwise the text "AB\" would
    // escape the % added below and match only a literal percent sign.
    t.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    return t + QLatin1Char('%');
}

namespace {

QString name(const char* s) { return QLatin1String(s); }

// Unlike prefixPattern, this neither trims nor upper-cases: blanks in the search count, and
// ignoring case is left to likeNoCase. An empty search gives "%%", which matches any name.
QString containsPattern(const QString& search)
{
    QString t = search;
    t.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    return QLatin1Char('%') + t + QLatin1Char('%');
}

// The sort key of a code: codes with a number first, by that number, then the rest by text.
struct CodeKey {
    bool hasNumber = false;
    qint64 number = 0;
    QString text;
};

// Traced: "C12" with NumberInside starts at 1, ends at 3 and gets number 12. "12A" gives 12 with
// NumberInside, but no number with Number, since the digits end before the text does.
CodeKey codeKey(const QString& code, CodeOrder order)
{
    const QString t = code.trimmed();
    CodeKey k;
    k.text = t;
    int start = 0;
    if (order == CodeOrder::NumberInside) {
        while (start < t.size() && !t.at(start).isDigit()) ++start;
    }
    // Only 0 to 9 count here, while isDigit above also accepts other scripts' digits; a code whose
    // first digit is one of those ends where it starts and sorts as text.
    int end = start;
    while (end < t.size() && t.at(end) >= QLatin1Char('0') && t.at(end) <= QLatin1Char('9')) ++end;
    // Number: the whole code is digits. NumberInside: the digits from the first one on.
    const bool whole = order == CodeOrder::Number ? (end == t.size() && end > 0) : end > start;
    // Eighteen digits always fit a qint64; a longer run could overflow, so such a code is sorted
    // as text after the numbered ones.
    if (whole && end - start <= 18) {
        k.hasNumber = true;
        k.number = t.mid(start, end - start).toLongLong();
    }
    return k;
}

} // namespace

void sortByCode(db::Rows& rows, const QString& column, CodeOrder order)
{
    if (order == CodeOrder::Column || rows.isEmpty()) return;
    // The column's position is taken from the first row and used for the rest, so the rows must
    // come from one query. An unknown column leaves the order as it was.
    const int col = rows.first().indexOf(column);
    if (col < 0) return;
    // Each key is worked out once per row here, not again in every comparison.
    std::vector<std::pair<CodeKey, db::Row>> keyed;
    keyed.reserve(rows.size());
    for (const db::Row& r : rows) keyed.emplace_back(codeKey(r.at(col).toString(), order), r);
    // Equal numbers fall back to the text, so "007" comes before "7" and "12" before "C12".
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.first.hasNumber != b.first.hasNumber) return a.first.hasNumber;
        if (a.first.hasNumber && a.first.number != b.first.number) return a.first.number < b.first.number;
        return a.first.text < b.first.text;
    });
    for (int i = 0; i < rows.size(); ++i) rows[i] = keyed[size_t(i)].second;
}

db::Rows sp_Inv_ListCodeTable(db::Connection& c, const CodeTableSpec& t, const QString& search, bool inactive, bool byCode)
{
    const QString status = name(t.status);
    QString sql = QStringLiteral("SELECT %1 AS \"Code\", %2 AS \"%3\", ").arg(name(t.key), name(t.description), name(t.descriptionCaption));
    if (t.extraColumn) sql += QStringLiteral("%1 AS \"%2\", ").arg(name(t.extraColumn), name(t.extraCaption));
    sql += QStringLiteral("CASE WHEN %1 = 'I' THEN 'Inactive' ELSE 'Active' END AS \"Status\" FROM %2 WHERE %3 AND ")
               .arg(status, name(t.table), c.dialect().likeNoCase(name(t.description), QStringLiteral(":search")));
    // A NULL status makes the <> comparison NULL, not true, so without the IS NULL part such rows
    // would appear in neither list.
    sql += inactive ? QStringLiteral("%1 = 'I'").arg(status) : QStringLiteral("(%1 <> 'I' OR %1 IS NULL)").arg(status);
    sql += byCode ? QStringLiteral(" ORDER BY %1").arg(name(t.key)) : QStringLiteral(" ORDER BY %1, %2").arg(name(t.description), name(t.key));
    db::Rows rows = c.rows(sql, {{QStringLiteral("search"), codetables::prefixPattern(search)}});
    // The database has already ordered by the key column; this matters only for tables whose order
    // is Number or NumberInside.
    if (byCode) sortByCode(rows, QStringLiteral("Code"), t.order);
    return rows;
}

bool sp_Inv_CodeNameTaken(db::Connection& c, const CodeTableSpec& t, const QString& nameText, const QString& exceptCode)
{
    // Outside a transaction there is nothing to hold the lock for, so the answer is only a
    // snapshot, and a save must ask again inside its own.
    if (c.transactionDepth() > 0) c.lockForWrite(name(t.table));
    QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE UPPER(TRIM(%2)) = UPPER(TRIM(:n))").arg(name(t.table), name(t.description));
    db::Params p{{QStringLiteral("n"), nameText}};
    if (!exceptCode.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND %1 <> :code").arg(name(t.key));
        // Text that is not a number becomes 0 here, so with an integer key it would exempt only a
        // row whose key is 0.
        p.insert(QStringLiteral("code"), t.integerKey ? QVariant(exceptCode.trimmed().toLongLong()) : QVariant(exceptCode.trimmed()));
    }
    return c.row(sql + QStringLiteral(" LIMIT 1"), p).has_value();
}

// ---------------------------------------------------------------- the procurement plan's lists

namespace {
const BuildFileSpec kBuildFiles[] = {
    {"Sections", "tbInvSection", "SectionName", "section"},
    {"Procurement Methods", "tbInvProcurementMethods", "Method", "procurement method"},
    {"Source of Fundings", "tbInvSourceOfFundings", "SourceName", "source of funding"},
};
} // namespace

const BuildFileSpec* buildFileSpec(const QString& BuildFileType)
{
    // The type must match exactly, case included. The pointer leads into the constant array, so it
    // stays valid and must not be deleted.
    for (const BuildFileSpec& s : kBuildFiles)
        if (BuildFileType == QLatin1String(s.type)) return &s;
    return nullptr;
}

db::Rows sp_Inv_ListBuildFile(db::Connection& c, const BuildFileSpec& t, const QString& search, bool inactive)
{
    // The table's columns, named as it names them on either engine.
    QString sql = QStringLiteral("SELECT ID AS \"ID\", %1 AS \"%1\", isActive AS \"isActive\" FROM %2 WHERE %3 AND ")
                      .arg(name(t.name), name(t.table), c.dialect().likeNoCase(name(t.name), QStringLiteral(":search")));
    // NULL counts as inactive here, the reverse of the code tables' status, where NULL is active.
    sql += inactive ? QStringLiteral("(isActive IS NULL OR isActive = 0)") : QStringLiteral("isActive = 1");
    sql += QStringLiteral(" ORDER BY ID");
    return c.rows(sql, {{QStringLiteral("search"), containsPattern(search)}});
}

std::optional<db::Row> sp_Inv_LoadBuildFile(db::Connection& c, const BuildFileSpec& t, qint64 id)
{
    return c.row(QStringLiteral("SELECT ID, %1 AS Description, isActive, EditCount FROM %2 WHERE ID = :id").arg(name(t.name), name(t.table)),
                 {{QStringLiteral("id"), id}});
}

qint64 sp_Inv_PeekBuildFileID(db::Connection& c, const BuildFileSpec& t)
{
    // An empty table gives 1, a highest ID of 41 gives 42. Nothing is reserved, so another save
    // may take the number first.
    return c.value(QStringLiteral("SELECT COALESCE(MAX(ID), 0) + 1 FROM %1").arg(name(t.table))).toLongLong();
}

qint64 sp_Inv_SaveBuildFile(db::Connection& c, const BuildFileSpec& t, qint64 id, const QString& nameText, bool active,
                            std::optional<int> EditCount)
{
    db::Params p{{QStringLiteral("name"), nameText}, {QStringLiteral("active"), active ? 1 : 0}};
    if (id != 0) {
        p.insert(QStringLiteral("id"), id);
        const QString sql = QStringLiteral("UPDATE %1 SET %2 = :name, isActive = :active, EditCount = EditCount + 1 WHERE ID = :id")
                                .arg(name(t.table), name(t.name));
        // Without a version the last writer wins, and the ID is returned even when no row was
        // updated.
        if (!EditCount) {
            c.exec(sql, p);
            return id;
        }
        p.insert(QStringLiteral("loaded"), *EditCount);
        // Two windows that both read version 4: the first save raises it to 5, the second finds no
        // row with 4, and its count of 0 is what needUnchanged turns into the error.
        server::needUnchanged(c.exec(sql + QStringLiteral(" AND EditCount = :loaded"), p), QLatin1String(t.record));
        return id;
    }
    const qint64 newId = c.nextKey(name(t.table), QStringLiteral("ID"));
    p.insert(QStringLiteral("id"), newId);
    c.exec(QStringLiteral("INSERT INTO %1 (ID, %2, isActive) VALUES (:id, :name, :active)").arg(name(t.table), name(t.name)), p);
    return newId;
}

std::optional<db::Row> sp_Inv_FindSection(db::Connection& c, qint64 id)
{
    return c.row(QStringLiteral("SELECT ID, SectionName FROM tbInvSection WHERE ID = :id"), {{QStringLiteral("id"), id}});
}

db::Rows sp_Inv_ListSections(db::Connection& c, const QString& text, qint64 id)
{
    // The brackets keep isActive = 1 in force for both halves, so an inactive section is not
    // listed even by its ID; sp_Inv_FindSection does find it.
    return c.rows(QStringLiteral("SELECT ID AS \"ID\", SectionName AS \"Section Name\", isActive AS \"isActive\" FROM tbInvSection "
                                 "WHERE isActive = 1 AND (%1 OR ID = :id) ORDER BY SectionName, ID")
                      .arg(c.dialect().likeNoCase(QStringLiteral("SectionName"), QStringLiteral(":name"))),
                  {{QStringLiteral("name"), db::likeStartsWith(text.trimmed())}, {QStringLiteral("id"), id}});
}
