#pragma once
// The searches of the two lookup windows: the item lookup ("Product Search") and the code lookup
// of suppliers, payment terms, units, group types, card types, reasons, lot numbers and generic
// names. A search text of digits alone (blanks around it ignored) is compared with the key;
// any other text is looked for inside the names, ignoring case, its own % and _ matching
// themselves. Digits beyond the range of an integer key find nothing.
#include "db/Connection.h"

#include <QStringList>

// Whether a search text is compared with the key: digits alone, blanks around them ignored.
bool isKeyText(const QString& text);

// Items by code or by part of the name, active in the item master; with a location, only those
// it carries and has active; optionally of one supplier, and only kits (classification
// "PACKAGE"). Ordered by name and description. Columns: Code, "Product Name", Generic,
// Description, Supplier, Status, Packing, ItemClassificationName. A progress reads the rows in
// chunks and can stop the read (db::ReadStopped).
db::Rows sp_Inv_ItemLookup(db::Connection& c, const QString& text, const QString& LocationID, const QString& SupplierID, bool KitsOnly,
                           const db::ReadProgress& progress = {});
// The captions of the item lookup's columns (the classification's name under its column name, "ItemClassificationName").
QStringList itemLookupCaptions();

namespace CodeLookup {
enum Type {
    Supplier = 1, Terms = 2, UnitOfMeasure = 3, GroupType = 4, CardType = 5, RequisitionReason = 6, LotNumber = 7,
    AdjustmentReason = 8, Generic = 9
};
}

// The rows of a code lookup; the code the lookup hands back is the second column. Inactive rows
// of types 1 to 5 are left out, generic names are those of status "0", reasons and lot numbers are
// the texts already used (never empty). An unknown type lists nothing.
db::Rows sp_Inv_CodeLookup(db::Connection& c, int LookupType, const QString& text);
// The window's caption for a type ("Supplier", "Terms of Payment", ...); empty for another number.
QString codeLookupCaption(int LookupType);
// The captions of a type's columns.
QStringList codeLookupCaptions(int LookupType);
