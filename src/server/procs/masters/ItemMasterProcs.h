#pragma once
// Server procedures of the item master window and its two reduced forms: the listings, the lists
// of the detail tab, the checks of a save, the writes beside the item record, the history copy,
// the remaining stock of an item and the supplier-only save.
#include "db/Connection.h"
#include "db/Table.h"

#include <QMap>
#include <QStringList>
#include <optional>

// The listing of the item master: one row per item, in the columns Code, Acct. Code, Product
// Name, Description, Supplier, In-Patient Markup, Out-Patient Markup, Status, Packing, List Cost,
// Classification. A search text of digits alone is compared with the code; any other text finds
// the items whose code is that text or whose name, description or brand name holds it, ignoring
// case (its own % and _ match themselves). Status 0 lists the active items (status 0 or none), 1
// the inactive ones, nothing both; G-Map 1 the G-Map items, 0 the others, nothing both. By code:
// codes in numeric order, codes with a "P" last; otherwise by name and description. Kept by column:
// the whole item master is a long list.
db::Table sp_Inv_ItemMaster_Ver2(db::Connection& c, std::optional<int> Status, bool SortByCode, const QString& Search,
                                std::optional<int> GMap);
// The same at the site that keeps Pirelda items: Inactive lists the inactive items instead of the
// active ones, Pirelda the Pirelda items instead of the others.
db::Table sp_Inv_ItemMaster_withPirelda(db::Connection& c, bool Inactive, bool SortByCode, bool Pirelda, const QString& Search);
// The statement of the listing with every filter given (the benchmark runs it bare).
QString itemMasterListSql(const db::Dialect& d, bool byStatus, bool byGMap, bool byPirelda, bool search, bool byKey,
                          bool sortByCode);

// The listing of the supplier-only window: the same columns; digits find the code, any other text
// a part of the name; Inactive lists the inactive items instead of the active ones.
db::Rows sp_Inv_ItemMasterSupplierList(db::Connection& c, const QString& Search, bool Inactive, bool SortByCode);
// Writes the supplier of one item while the item still carries the version EditCount its window
// read, and raises that version; the rows changed (0 when the item was changed on another
// workstation or is not there).
int sp_Inv_UpdateItemSupplier(db::Connection& c, const QString& ItemID, const QString& SupplierID, int EditCount);

// The lists of the detail tab, by name; only the antimicrobial classes carry a key
// (AntimicrobialClassID). Inactive rows are left out (a row without a status counts as active);
// the kit types are those no item carries yet. Categories are active by "A", at the site that
// marks them so by "1" (ActiveMark).
enum class ItemMasterList { Classification, Category, SubClass, AntibioticClass, AntimicrobialClass, KitType, Prescription };
db::Rows sp_Inv_ItemMasterList(db::Connection& c, ItemMasterList list, const QString& ActiveMark = QStringLiteral("A"));
// One antimicrobial class by its key, whatever its status, with the list's columns.
std::optional<db::Row> sp_Inv_AntimicrobialClassOf(db::Connection& c, int AntimicrobialClassID);

// The keys of the code tables named on the detail tab, each empty when no row has that name.
struct ItemCodeIDs {
    QString classification, category, subClass, antibioticClass, kit, prescription;
};
ItemCodeIDs sp_Inv_ItemCodeIDs(db::Connection& c, const QString& Classification, const QString& Category,
                               const QString& SubClass, const QString& AntibioticClass, const QString& Kit,
                               const QString& Prescription);
// The type of a classification by its name ("D" drugs); empty without a row or a type.
QString sp_Inv_ClassificationType(db::Connection& c, const QString& Name);
// The general HMO mark-up and the Pirelda mark-up (first rows); nothing when the table is empty.
std::optional<QVariant> sp_Inv_HMOMarkup(db::Connection& c);
std::optional<QVariant> sp_Inv_PireldaMarkup(db::Connection& c);
// IncludeInMasterRpt and MDRPDrugPrice of an item, read on their own at one site.
std::optional<db::Row> sp_Inv_ItemReportColumns(db::Connection& c, const QString& ItemID);

// Whether the text is in use as a bar code: another item (any item but ItemID) has it as its
// bar code (ignoring case and blanks around it), or it is the code of another item that has a
// bar code of its own.
bool sp_Inv_BarcodeInUse(db::Connection& c, const QString& Text, const QString& ItemID);
// Whether another item has the same name, description and brand name (ignoring case and blanks
// around them; a missing description or brand counts as empty).
bool sp_Inv_ItemExists(db::Connection& c, const QString& ItemID, const QString& Name, const QString& Description,
                       const QString& Brand);

// The discount of an item (one of amount and percent is 0) and its expiry date.
void sp_Inv_SaveItemDiscount(db::Connection& c, const QString& ItemID, const QVariant& Amount, double Percent,
                             const QDate& ExpiryDate);
// One fixed price of an item into the stock row of every location.
enum class FixedPriceColumn { Cash, Charge, Employee };
void sp_Inv_SetFixedPriceAtLocations(db::Connection& c, const QString& ItemID, FixedPriceColumn Column, const QVariant& Price);

// The item master's columns that the history copies, when both tables have them (the two
// catalogues, upper-case names).
QStringList itemMasterLogColumns(const QMap<QString, int>& MasterColumns, const QMap<QString, int>& LogColumns);
// Appends the item's row to tbInvMaster_Log with the user and the server's time.
void sp_Inv_CopyItemMasterLog(db::Connection& c, const QString& UserID, const QString& ItemID, const QStringList& Columns);

// The active stock rows (status 0 or none) of an item with stock on hand, at the locations whose
// code matches the pattern (LIKE: "%" every location). Columns LocationID, Location (empty when
// the location row is missing), OnHand; by location.
db::Rows sp_Inv_RemainingStocks(db::Connection& c, const QString& ItemID, const QString& LocationPattern);
