#pragma once
// The statements of the code-table maintenance windows: their lists, the name checks of the
// saves, and the three lists of the procurement plan (procurement methods, sources of funding,
// sections) with the section picker. Every value is bound; table and column names come from the
// constant descriptions below.
#include "db/Connection.h"

#include <optional>

// How a list's "Code" order reads the codes.
enum class CodeOrder {
    Column,        // the key column's own order (text keys: "10" before "2")
    Number,        // whole-number codes by their value, then other codes by their text
    NumberInside,  // by the number that starts at the code's first digit ("C12" beside "12"), then the rest
};

// One code table as its maintenance window lists it.
struct CodeTableSpec {
    const char* table;
    const char* key;
    const char* description;
    const char* status;
    const char* descriptionCaption;   // the list's heading of the description
    const char* extraColumn;          // a further list column (payment terms' days), or nullptr
    const char* extraCaption;
    CodeOrder order;
    bool integerKey;
};

namespace codetables {
extern const CodeTableSpec Classification, SubClass, Category, UnitOfMeasure, Terms, GroupType, Kit, Prescription,
    AntibioticClass, Division, LocationType, BusinessType, CardType;
// A search text as a LIKE prefix: upper-cased, its own % and _ kept as wildcards, a backslash
// matching itself.
QString prefixPattern(const QString& search);
}

// The rows whose description begins with the search text (upper-cased; its % and _ stay
// wildcards), inactive rows only when asked, else the others (a NULL status counts as active).
// Columns Code, the description, the extra column, Status ("Active"/"Inactive"); in code order or
// by description.
db::Rows sp_Inv_ListCodeTable(db::Connection& c, const CodeTableSpec& t, const QString& search, bool inactive, bool byCode);
// Whether another row (not the one of exceptCode; none when it is empty) has the name, ignoring
// case and the blanks around it. Inside a save's transaction it takes the table's write lock
// first, so the answer holds until the save commits.
bool sp_Inv_CodeNameTaken(db::Connection& c, const CodeTableSpec& t, const QString& name, const QString& exceptCode = QString());

// Sorts rows by a code column in the given order (stable; Column keeps the order given).
void sortByCode(db::Rows& rows, const QString& column, CodeOrder order);

// ---------------------------------------------------------------- the procurement plan's lists

struct BuildFileSpec {
    const char* type;          // the BuildFileType that chooses it
    const char* table;
    const char* name;          // the name column
    const char* record;        // a row as the window names it ("section")
};
// The list of a BuildFileType ("Sections", "Procurement Methods", "Source of Fundings"); nullptr
// for another text.
const BuildFileSpec* buildFileSpec(const QString& BuildFileType);

// ID, the name column and isActive, headed by their names, of the rows whose name contains the search text
// (its % and _ stay wildcards), the inactive ones (isActive 0 or NULL) when asked, else the
// active ones; by ID.
db::Rows sp_Inv_ListBuildFile(db::Connection& c, const BuildFileSpec& t, const QString& search, bool inactive);
// ID, Description, isActive and the row's version EditCount of one row.
std::optional<db::Row> sp_Inv_LoadBuildFile(db::Connection& c, const BuildFileSpec& t, qint64 id);
// The ID a new row would get now (shown on NEW; the save draws its own).
qint64 sp_Inv_PeekBuildFileID(db::Connection& c, const BuildFileSpec& t);
// Writes a row: id 0 inserts under the next ID drawn under the table's lock, another id updates
// that row and raises its version, only while it still has the version the window read (else
// server::RecordChanged; without a version, 0 rows when it is gone). The row's ID. Needs a
// transaction.
qint64 sp_Inv_SaveBuildFile(db::Connection& c, const BuildFileSpec& t, qint64 id, const QString& name, bool active,
                            std::optional<int> EditCount = std::nullopt);

// The section of an ID, active or not (ID, SectionName).
std::optional<db::Row> sp_Inv_FindSection(db::Connection& c, qint64 id);
// The active sections whose name begins with the text or whose ID is `id`, by name (ID,
// "Section Name", isActive).
db::Rows sp_Inv_ListSections(db::Connection& c, const QString& text, qint64 id);
