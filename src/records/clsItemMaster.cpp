/*
 * Loads, edits and saves one row of tbInvMaster. loadItem copies the row into fields and keeps the
 * keys of its linked records, which are read when first asked for. It also keeps a snapshot in
 * Loaded: the values a save would bind if nothing were changed. Update builds the same list again
 * through columns, writes only what differs, and refuses when the row has moved on. Without a
 * snapshot it writes by ItemID, or creates a row under a new code. Both directions share columns,
 * so a field added to the save is compared as well.
 */
#include "records/clsItemMaster.h"

#include "AppError.h"
#include "Decimal.h"
#include "records/Lookup.h"
#include "server/procs/common/RecordVersion.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "startup/modTools.h"

#include <QHash>
#include <QMap>
#include <algorithm>

using namespace records;

namespace {

const QString kClass = QStringLiteral("clsItemMaster component failure");

using modInventory::site;
bool sw(int n) { return modInventory::gclsSwitches.Switch(n); }
double round5(double v) { return decimal::roundHalfEven(v, 5); }

void dropColumn(QList<QPair<QString, QVariant>>& columns, const char* name)
{
    columns.removeIf([&](const QPair<QString, QVariant>& c) { return c.first == QLatin1String(name); });
}

// These give keyOf one function shape for reading a record's code, whichever member and type hold
// it.
QString supplierCode(const clsSupplier& s) { return s.SupplierID; }
QString itemClassCode(const clsItemClass& c) { return c.Code; }
QString categoryCode(const clsCategory& c) { return c.Code; }
QString subClassCode(const clsSubClass& c) { return c.Code; }
QString antibioticCode(const clsAntibioticClass& c) { return c.Code; }
QString kitCode(const clsKit& c) { return c.Code; }
QString prescriptionCode(const clsPrescription& c) { return c.Code; }
int uomCode(const clsUnitOfMeasure& c) { return c.Code; }
int groupCode(const clsGroupType& c) { return c.Code; }

} // namespace

// Reset goes through this constructor too, so an emptied record also starts with today as its
// expiry date.
clsItemMaster::clsItemMaster()
{
    ExpiryDate = QDate::currentDate();
}

// Gives the linked record, making and loading it on the first call. What `make` returns is the
// code the record had right after its load; keyOf needs it to tell a code set later from one that
// was merely read.
template <typename T, typename Code, typename Make>
std::shared_ptr<T> clsItemMaster::link(Link<T, Code>& l, const char* name, Make make)
{
    if (l.record) return l.record;
    return trapped(Failure::component(QStringLiteral("Halvorn.clsItemMaster.") + QLatin1String(name), kClass), [&](Steps& line) {
        line(100);
        l.record = std::make_shared<T>();
        line(102);
        l.loaded = make(*l.record);
        return l.record;
    });
}

// The key to save for a link, found without loading anything. A link never opened gives the held
// key. Say the item holds "12" and that row no longer exists, so the record comes up with an empty
// code: the code is still what it was after the load, and "12" is saved, not a blank. Once a
// caller sets the code to "15", "15" is saved.
template <typename T, typename Code>
Code clsItemMaster::keyOf(const Link<T, Code>& l, const Code& held, Code (*codeOf)(const T&))
{
    if (!l.record) return held;
    const Code now = codeOf(*l.record);
    if (l.loaded && *l.loaded == now) return held;   // unchanged: the key the item holds
    return now;
}

std::shared_ptr<clsSupplier> clsItemMaster::Supplier()
{
    return link(m_supplier, "Supplier", [this](clsSupplier& s) {
        s.setActiveConnection(m_connection.get());
        s.LoadSupplier(m_supplierKey);
        return s.SupplierID;
    });
}

std::shared_ptr<clsSupplier> clsItemMaster::Manufacturer()
{
    return link(m_manufacturer, "Manufacturer", [this](clsSupplier& s) {
        s.setActiveConnection(m_connection.get());
        s.LoadSupplier(m_manufacturerKey);
        return s.SupplierID;
    });
}

// A plain pointer without a remembered code, because columns does not write GenericID: a change
// made to this record does not reach the item's row.
std::shared_ptr<clsGeneric> clsItemMaster::Generic()
{
    if (m_generic) return m_generic;
    return trapped(Failure::component(QStringLiteral("Halvorn.clsItemMaster.Generic"), kClass), [&](Steps& line) {
        line(100);
        m_generic = std::make_shared<clsGeneric>();
        m_generic->setActiveConnection(m_connection.get());
        line(102);
        m_generic->LoadGeneric(m_genericKey);
        return m_generic;
    });
}

std::shared_ptr<clsGroupType> clsItemMaster::GroupDescription()
{
    return link(m_group, "GroupDescription", [this](clsGroupType& g) {
        g.setActiveConnection(m_connection.get());
        g.LoadUOM(m_groupKey);
        return g.Code;
    });
}

std::shared_ptr<clsUnitOfMeasure> clsItemMaster::UnitOfMeasure()
{
    return link(m_uom, "UnitOfMeasure", [this](clsUnitOfMeasure& u) {
        u.setActiveConnection(m_connection.get());
        u.LoadUOM(m_uomKey);
        return u.Code;
    });
}

std::shared_ptr<clsItemClass> clsItemMaster::ItemClass()
{
    return link(m_itemClass, "ItemClass", [this](clsItemClass& c) {
        c.setActiveConnection(m_connection.get());
        c.LoadItemClass(m_itemClassKey);
        return c.Code;
    });
}

std::shared_ptr<clsCategory> clsItemMaster::ClassCategory()
{
    return link(m_category, "ClassCategory", [this](clsCategory& c) {
        c.setActiveConnection(m_connection.get());
        // The key is the public field Category itself, so a category set before the first read is
        // the one loaded. Set afterwards, it is still the one saved, as long as the record's own
        // code is unchanged.
        c.Load(Category);
        return c.Code;
    });
}

std::shared_ptr<clsSubClass> clsItemMaster::ClassSub()
{
    return link(m_subClass, "ClassSub", [this](clsSubClass& c) {
        c.setActiveConnection(m_connection.get());
        // Works on the public field SubClass in the same way.
        c.Load(SubClass);
        return c.Code;
    });
}

std::shared_ptr<clsAntibioticClass> clsItemMaster::AntibioticClass()
{
    return link(m_antibiotic, "AntibioticClass", [this](clsAntibioticClass& c) {
        c.getAntibioticClassDetails(m_antibioticKey, m_connection.get());
        return c.Code;
    });
}

std::shared_ptr<clsKit> clsItemMaster::KitType()
{
    return link(m_kit, "KitType", [this](clsKit& k) {
        k.setActiveConnection(m_connection.get());
        k.Load(m_kitKey);
        return k.Code;
    });
}

std::shared_ptr<clsPrescription> clsItemMaster::Prescription()
{
    return link(m_prescription, "Prescription", [this](clsPrescription& p) {
        p.setActiveConnection(m_connection.get());
        p.Load(m_prescriptionKey);
        return p.Code;
    });
}

// Record and remembered code go together: a code left over from one item would make keyOf misjudge
// the next item's record.
void clsItemMaster::releaseLinks()
{
    m_supplier = {};
    m_manufacturer = {};
    m_generic.reset();
    m_group = {};
    m_uom = {};
    m_itemClass = {};
    m_category = {};
    m_subClass = {};
    m_antibiotic = {};
    m_kit = {};
    m_prescription = {};
}

// Goes by the flags as they are now. It is asked at the load and again at the save, and only a
// mark-up named both times counts as hidden throughout.
QStringList clsItemMaster::hiddenMarkUps() const
{
    QStringList out;
    if (!isVA) out << QStringLiteral("VAMarkUpIn") << QStringLiteral("VAMarkUpOut");
    if (!isHMO) out << QStringLiteral("HMOMarkUpIn") << QStringLiteral("HMOMarkUpOut");
    return out;
}

// Everything but the connection goes, the snapshot and the links included, so an Update after it
// no longer takes the path of a loaded row.
void clsItemMaster::reset()
{
    const ConnectionRef connection = m_connection;
    *this = clsItemMaster();
    m_connection = connection;
}

// When nothing is chosen the answer is False and the item already held stays, its links and
// snapshot included.
bool clsItemMaster::SearchItem(const QString& lstrItemCode)
{
    return trapped(Failure::component(QStringLiteral("Halvorn.clsItemMaster.SearchItem"), kClass), [&](Steps& line) {
        line(100);
        ItemLookupRequest request;
        request.connection = &m_connection.get();
        request.searchString = lstrItemCode;
        line(102);
        const QString chosen = lookItemUp(request);
        line(104);
        return chosen.isEmpty() ? false : loadItem(chosen);
    });
}

// Reads the whole row, since which columns the table has differs between installations. A blank ID
// or a missing row empties the record and gives False. The linked records are dropped first, as
// they belong to the previous item.
bool clsItemMaster::loadItem(const QString& itemId)
{
    return trapped(Failure::procedure(QStringLiteral("Halvorn.clsItemMaster.loadItem")), [&](Steps& line) {
        line(100);
        releaseLinks();
        if (itemId.trimmed().isEmpty()) {
            reset();
            return false;
        }
        line(102);
        const auto row = m_connection.get().row(QStringLiteral("SELECT * FROM tbInvMaster WHERE ItemID = :id"), {{QStringLiteral("id"), itemId}});
        if (!row) {
            reset();
            return false;
        }
        const db::Row& r = *row;
        // The names as the row holds them: a save asks for a few of them, a load needs none.
        m_tableColumns = r.names();
        // Asked before reading a column that not every table has; where it is missing, the field
        // keeps the value it had.
        auto has = [&](const char* c) { return r.has(QLatin1String(c)); };
        auto text = [&](const char* c, const QString& ifNull = QString()) { return r.text(QLatin1String(c), ifNull); };
        auto number = [&](const char* c) { return r.number(QLatin1String(c)); };
        auto flag = [&](const char* c) { return r.flag(QLatin1String(c)); };
        // Checked as 64 bits before it becomes an int, so a value too large is refused instead of
        // wrapping.
        auto whole = [&](const char* c) {
            const qint64 v = r.int64(QLatin1String(c));
            checkSmallInt(c, v);
            return int(v);
        };
        line(104);
        ItemID = text("ItemID");
        ItemName = text("ItemName");
        ItemDesc = text("ItemDesc");
        BrandName = text("BrandName");
        Preparation = text("Preparation");
        Administration = text("Administration");
        MedicareType = text("MedicareType");
        MedicareCategory = text("MedicareCategory");
        GLCode = text("GLCode");
        DOHCode = text("DOHCode");
        PharmaForm = text("PharmaForm");
        Route = text("Route");
        Indication = text("Indication");
        Dosage = text("Dosage");
        SpecPrec = text("SpecPrec");
        AdvReac = text("AdvReac");
        Interaction = text("Interaction");
        Preg = text("Preg");
        PrePostAdv = text("PrePostAdv");
        Reconstitution = text("Reconstitution");
        Stability = text("Stability");
        Storage = text("Storage");
        NonMedicareType = text("NM_MedicareType");
        NonMedicareCategory = text("NM_MedicareCategory");
        SubClass = text("SubClass");
        Category = text("ItemCategory");
        line(106);
        // Only the keys are taken here; the records behind them cost a query each and wait for
        // their first read.
        m_supplierKey = text("SupplierID");
        m_manufacturerKey = text("ManufacturerID");
        m_genericKey = text("GenericID");
        m_itemClassKey = text("ItemClassificationID");
        m_antibioticKey = text("AntibioticClassID");
        // NULL reads as "0". The snapshot below holds the same "0", so an untouched key counts as
        // unchanged and the row keeps its NULL.
        m_kitKey = text("KitID", QStringLiteral("0"));
        m_prescriptionKey = text("PrescriptionID", QStringLiteral("0"));
        Barcode = text("BarCode");   // an item without a bar code has none, not "0"
        OldItemID = text("OldItemID", QStringLiteral("0"));
        if (has("MDRPDrugPrice")) MDRPDrugPrice = text("MDRPDrugPrice", QStringLiteral("0"));
        EndorseMedicine = text("OralInject", QStringLiteral("X"));
        ContractDate = text("ContractDate", QStringLiteral("  /  /    "));
        ItemClassTag = text("ItemClass");
        line(108);
        MarkupIn = round5(number("MarkupIn"));
        MarkupOut = round5(number("MarkupOut"));
        ListCost = round5(number("ListCost"));
        DownTime = number("DownTime");
        Freight = number("Freight");
        SalesTax = number("SalesTax");
        MacDiscAmount = number("MacDiscAmount");
        MacDiscPercent = number("MacDiscPercent");
        LowLimit = number("LowLimit");
        HighLimit = number("HighLimit");
        PPMPCost = number("PPMPCost");
        MWP = number("MWP");
        MRP = number("MRP");
        VAMarkUpIn = number("VAMarkUpIn");
        VAMarkUpOut = number("VAMarkUpOut");
        HMOMarkUpIn = number("HMOMarkUpIn");
        HMOMarkUpOut = number("HMOMarkUpOut");
        Quantity = number("MacQuantity");
        AverageCost = r.money(QStringLiteral("AverageCost"));
        FixedPrice = r.money(QStringLiteral("FixedPrice"));
        FixedCharge = r.money(QStringLiteral("FixedCharge"));
        FixedEmp = r.money(QStringLiteral("FixedEmp"));
        line(110);
        ItemStatus = whole("ItemStatus");
        Packing = whole("Packing");
        // Cut toward zero, not rounded: 12.9 gives 12. The field is not among the columns a save
        // writes.
        VAT = int(number("VAT"));
        if (has("AntimicrobialClassID")) AntimicrobialClassID = whole("AntimicrobialClassID");
        IsPNF = whole("PNF");
        m_uomKey = whole("UnitOfMeasureID");
        m_groupKey = whole("GroupCode");
        line(112);
        SeniorCitizenDiscount = flag("IsSeniorDiscounted");
        WithLotNumber = flag("WithLOTNumber");
        GMAP = flag("isGMAP");
        VIP = flag("isVIP");
        SpecialPharmacy = flag("SpecialPharmacy");
        WithByProduct = flag("WithByProduct");
        Pirelda = flag("isPirelda");
        WithContract = flag("WithContract");
        HighAlert = flag("isHighAlert");
        Refrigerated = flag("isRefrigerated");
        isMDRP = flag("isMDRP");
        isPharmaDiscount = flag("isPharmaDiscount");
        if (has("isRetail")) isRetail = flag("isRetail");
        isVATExempt = flag("isVATExempt");
        isVA = flag("isVA");
        isHMO = flag("isHMO");
        if (has("ExcludeInAutoMarkup")) ExcludeInAutoMarkup = flag("ExcludeInAutoMarkup");
        if (has("Unrestricted")) Unrestricted = flag("Unrestricted");
        // Saved by the item window but never read back before, which lost them at the next save.
        if (has("IncludeInMasterRpt")) IncludeInMasterRpt = flag("IncludeInMasterRpt");
        isPWD = flag("isPWD");
        const QDate expiry = dateOf(r, QStringLiteral("ExpiryDate"));
        ExpiryDate = expiry.isValid() ? expiry : QDate::currentDate();
        line(114);
        // What the row holds, the mark-ups under a flag that is off included: a save compares with it.
        Loaded = LoadedRow{int(r.int64(QStringLiteral("EditCount"))), AverageCost, ListCost, Packing, {}, {}};
        // Taken from columns and not from the raw row, so that a later save compares like with
        // like: rounded costs, trimmed supplier keys, flags as 0 or 1. A raw ListCost of 2.1234567
        // would otherwise look changed against the field's 2.12346. This must come before the
        // mark-ups are zeroed below.
        try {
            for (const auto& [column, value] : columns(false, m_tableColumns)) Loaded->Columns.insert(column, value);
        } catch (const AppError&) {
            // A stored amount beyond what a save can bind: nothing to compare with, the save refuses it.
            Loaded->Columns.clear();
        }
        // Mark-ups of a price scheme that does not apply to the item are not its own.
        Loaded->Hidden = hiddenMarkUps();
        // With isVA off and 15 in the row, the snapshot keeps 15 while the field shows 0. Update
        // recognises that pair and leaves the 15 in place.
        if (!isVA) VAMarkUpIn = VAMarkUpOut = 0;
        if (!isHMO) HMOMarkUpIn = HMOMarkUpOut = 0;
        return true;
    });
}

// The columns a save writes, with their values; site, switches and the table's own columns decide
// which ones belong. Names become both the column and its placeholder in the SQL, so each may
// appear once in the list. An amount beyond its money column raises here, before any statement
// runs.
QList<QPair<QString, QVariant>> clsItemMaster::columns(bool insert, const QStringList& tableColumns) const
{
    auto column = [&](const char* name) { return tableColumns.contains(QLatin1String(name), Qt::CaseInsensitive); };
    // The keys come through keyOf, which opens no link, so building the list runs no query.
    const QString supplier = keyOf(m_supplier, m_supplierKey, &supplierCode).trimmed();
    const QString manufacturer = keyOf(m_manufacturer, m_manufacturerKey, &supplierCode).trimmed();
    const QString itemClass = keyOf(m_itemClass, m_itemClassKey, &itemClassCode);
    const QString subClass = keyOf(m_subClass, SubClass, &subClassCode);
    const QString category = keyOf(m_category, Category, &categoryCode);
    const QString antibiotic = keyOf(m_antibiotic, m_antibioticKey, &antibioticCode);
    const QString kit = keyOf(m_kit, m_kitKey, &kitCode);
    const QString prescription = keyOf(m_prescription, m_prescriptionKey, &prescriptionCode);
    const int uom = keyOf(m_uom, m_uomKey, &uomCode);
    const int group = keyOf(m_group, m_groupKey, &groupCode);

    QList<QPair<QString, QVariant>> out;
    // The value is worked out by the caller even when `when` is false; the flag only keeps it out
    // of the list. A check inside the value therefore runs in either case, while one inside an if
    // block runs only when the block does.
    auto add = [&](const char* name, const QVariant& value, bool when = true) {
        if (when) out.append({QString::fromLatin1(name), value});
    };
    const bool q7tx = site("Q7TX");
    const bool qz = site("QZ");
    // The site or switch asks for the column, but it is written only where the table is known to
    // have it.
    const bool retail = (site("TRUK") || sw(96)) && modInventory::gclsSwitches.Column_tbInvMaster_isRetail;
    const clsSwitches& s = modInventory::gclsSwitches;

    if (insert) add("ItemID", ItemID.trimmed());
    add("ItemName", insert ? ItemName.trimmed() : ItemName);
    add("ItemDesc", insert ? ItemDesc.trimmed() : ItemDesc);
    add("SupplierID", supplier);
    add("MarkupIn", round5(MarkupIn));
    add("MarkupOut", round5(MarkupOut));
    add("DownTime", decimal::roundHalfEven(DownTime, 2));
    add("ListCost", round5(ListCost));
    add("ItemClassificationID", itemClass);
    add("ItemStatus", ItemStatus);
    add("UnitOfMeasureID", uom);
    add("Packing", Packing);
    add("AverageCost", money(AverageCost));
    // No bar code is NULL, so items without one never count as sharing it.
    add("BarCode", Barcode.trimmed().isEmpty() ? QVariant() : QVariant(Barcode));
    add("OralInject", EndorseMedicine);
    add("ManufacturerID", manufacturer);
    add("IsSeniorDiscounted", bit(SeniorCitizenDiscount));
    add("WithLOTNumber", bit(WithLotNumber));
    add("MedicareType", MedicareType);
    add("MedicareCategory", MedicareCategory);
    add("GLCode", GLCode);
    add("ItemClass", ItemClassTag);   // a new item keeps its tagging too
    add("SubClass", subClass);
    add("ItemCategory", category);
    add("BrandName", BrandName);
    add("WithByProduct", bit(WithByProduct));
    add("GroupCode", group);
    add("IncludeInStatement", 1, insert);
    // The amount is checked for an update too, although only a new row writes it. This column, the
    // percentage and the expiry date are set at creation and left alone by later saves.
    add("MacDiscAmount", money(checkMoney("MacDiscAmount", MacDiscAmount)), insert);
    add("MacDiscPercent", MacDiscPercent, insert);
    add("ExpiryDate", dateValue(ExpiryDate), insert);
    add("FixedPrice", money(FixedPrice));
    add("FixedCharge", money(FixedCharge));
    add("FixedEmp", money(FixedEmp));
    add("OldItemID", OldItemID);
    add("MacQuantity", Quantity);
    add("isPirelda", bit(Pirelda));
    // One column for both meanings: the item's HMO mark as created, or the HMO mark-ups' flag.
    if (insert) add("isHMO", bit(sw(104) ? isHMO : HMO));
    else add("isHMO", bit(isHMO));
    add("DOHCode", insert ? DOHCode.trimmed() : DOHCode);
    add("NM_MedicareType", NonMedicareType);
    add("NM_MedicareCategory", NonMedicareCategory);
    add("AntibioticClassID", antibiotic);
    add("KitID", kit);
    add("WithContract", bit(WithContract));
    add("ContractDate", ContractDate);
    add("Indication", Indication);
    add("Dosage", Dosage);
    add("SpecPrec", SpecPrec);
    add("AdvReac", AdvReac);
    add("Interaction", Interaction);
    add("Preg", Preg);
    add("PrePostAdv", PrePostAdv);
    add("Reconstitution", Reconstitution);
    add("Stability", Stability);
    add("Storage", Storage);
    add("PrescriptionID", prescription);
    add("isHighAlert", bit(HighAlert));
    add("isRefrigerated", bit(Refrigerated));
    add("PharmaForm", PharmaForm);
    add("isGMAP", bit(GMAP));
    // Both probed for the update as well: a table without the column refused every update.
    add("IncludeInMasterRpt", bit(IncludeInMasterRpt), column("IncludeInMasterRpt") && (insert || site("ZEV")));
    add("MDRPDrugPrice", MDRPDrugPrice, column("MDRPDrugPrice") && (insert || sw(56) || site("ZEV")));
    add("SpecialPharmacy", bit(SpecialPharmacy), qz);
    add("isVIP", bit(VIP), qz);
    add("isMDRP", bit(isMDRP), sw(56));
    add("Preparation", Preparation, sw(67));
    add("Administration", Administration, sw(67));
    // An if block and not the flag of add, so that other sites are not refused over limits they do
    // not save.
    if (q7tx) {
        add("LowLimit", money(checkMoney("LowLimit", LowLimit)));
        add("HighLimit", money(checkMoney("HighLimit", HighLimit)));
        add("PPMPCost", money(checkMoney("PPMPCost", PPMPCost)));
    }
    add("isPharmaDiscount", bit(isPharmaDiscount), site("ZIRNO"));
    add("isRetail", bit(isRetail), retail);
    add("isVATExempt", bit(isVATExempt), sw(106));
    if (sw(123)) {
        add("MWP", money(checkMoney("MWP", MWP)));
        add("MRP", money(checkMoney("MRP", MRP)));
    }
    add("isVA", bit(isVA), sw(103));
    add("VAMarkUpIn", VAMarkUpIn, sw(103));
    add("VAMarkUpOut", VAMarkUpOut, sw(103));
    add("HMOMarkUpIn", HMOMarkUpIn, sw(104));
    add("HMOMarkUpOut", HMOMarkUpOut, sw(104));
    add("Route", Route, sw(109));
    add("PNF", IsPNF, s.enablePNF());
    add("isPWD", bit(isPWD), site("ZUK"));
    add("AntimicrobialClassID", AntimicrobialClassID, s.EnableAntimicrobialClass());
    add("ExcludeInAutoMarkup", bit(ExcludeInAutoMarkup), s.EnableExcludeInAutoMarkup());
    add("Unrestricted", bit(Unrestricted), s.EnableUnrestricted());
    // Fixed starting values for a new row, given only where the table has the columns; updates
    // leave them as they are.
    add("isSpecialPrice", 0, insert && column("isSpecialPrice"));
    add("isVATABLEItem", 0, insert && column("isVATABLEItem"));
    return out;
}

// Saves and then tells the user. A failure is raised before the message box, so success is shown
// only for a save that was committed.
void clsItemMaster::Update()
{
    QString notice;
    Update(notice);
    modErrorHandling::ShowInfo(notice);
}

// Writes the new code as ItemID and skips an ItemID in the list, which would name the column
// twice. With ItemName alone the text is "INSERT INTO tbInvMaster (ItemID, ItemName) VALUES
// (:ItemID, :ItemName)": the template gives the first colon, the join the others.
std::pair<QString, db::Params> clsItemMaster::Query_Insert(const QList<QPair<QString, QVariant>>& columns, const QString& code)
{
    QStringList names{QStringLiteral("ItemID")};
    db::Params p{{QStringLiteral("ItemID"), code}};
    for (const auto& [column, value] : columns) {
        if (column == QLatin1String("ItemID")) continue;
        names << column;
        p.insert(column, value);
    }
    return {QStringLiteral("INSERT INTO tbInvMaster (%1) VALUES (:%2)").arg(names.join(QStringLiteral(", ")), names.join(QStringLiteral(", :"))), p};
}

// Saves in one of three ways. A loaded record updates its row, provided the row still has the
// version that was read. A record with an ItemID but no load updates by key, without a version to
// compare. If that finds no row, or the ItemID is blank, a new row is created. The notice is
// filled only after a commit and is empty after any failure.
void clsItemMaster::Update(QString& notice)
{
    notice.clear();
    bool changedElsewhere = false;
    trapped(Failure::procedure(QStringLiteral("Inventory.clsItemMaster.Update")), [&](Steps& line) {
        line(100);
        // Values the columns cannot hold are refused before anything is written.
        const struct { const char* field; const QString& value; int width; } texts[] = {
            {"ItemName", ItemName, 200}, {"ItemDesc", ItemDesc, 200}, {"BrandName", BrandName, 100}, {"Barcode", Barcode, 50},
            {"OldItemID", OldItemID, 20}, {"MedicareType", MedicareType, 5}, {"MedicareCategory", MedicareCategory, 5},
            {"NonMedicareType", NonMedicareType, 5}, {"NonMedicareCategory", NonMedicareCategory, 5},
            {"EndorseMedicine", EndorseMedicine, 1}, {"GLCode", GLCode, 20}, {"ItemClassTag", ItemClassTag, 1},
            {"DOHCode", DOHCode, 40}, {"ContractDate", ContractDate, 10}, {"PharmaForm", PharmaForm, 50},
            {"MDRPDrugPrice", MDRPDrugPrice, 20}, {"Route", Route, 50}, {"SubClass", SubClass, 10}, {"Category", Category, 10}};
        // Counts the fields as typed, before any trimming, and names them as the record does, not
        // by column.
        for (const auto& t : texts) checkWidth(t.field, t.value, t.width);
        checkSmallInt("Packing", Packing);
        checkSmallInt("ItemStatus", ItemStatus);
        checkSmallInt("IsPNF", IsPNF);
        checkSmallInt("AntimicrobialClassID", AntimicrobialClassID);
        line(102);
        db::Connection& c = m_connection.get();
        // The columns the table has: from the row this record loaded, else from the catalogue.
        QStringList tableColumns = m_tableColumns;
        // A record that was never loaded has no names from a row, so the catalogue is asked.
        // Columns matches names without regard to case, so either source will do.
        if (tableColumns.isEmpty()) {
            QMap<QString, int> catalogue;
            modTools::LoadTableColumns(c, QStringLiteral("tbInvMaster"), catalogue);
            tableColumns = catalogue.keys();
        }
        // Built before the transaction starts, so a refused amount ends the save with nothing
        // locked or written.
        auto updates = columns(false, tableColumns);
        // The codes of the links, as a caller may have set them.
        static const QHash<QString, int> keyWidths{{QStringLiteral("SupplierID"), 20}, {QStringLiteral("ManufacturerID"), 20},
                                                   {QStringLiteral("KitID"), 20}, {QStringLiteral("ItemClassificationID"), 10},
                                                   {QStringLiteral("AntibioticClassID"), 10}, {QStringLiteral("PrescriptionID"), 10}};
        // Runs over the finished list, because a link's code is known only once keyOf has chosen
        // between the held key and the record's own.
        for (const auto& [column, value] : updates)
            if (keyWidths.contains(column)) checkWidth(column.toLatin1().constData(), value.toString(), keyWidths.value(column));
        const QString key = ItemID.trimmed();
        line(104);
        db::Transaction t(c);
        if (Loaded) {
            line(106);
            // The columns deliveries move, as changed here; one not changed stays as the row holds it now.
            const struct {
                const char* column;
                bool changedHere;
            } moved[] = {{"AverageCost", AverageCost != Loaded->AverageCost},
                         {"ListCost", round5(ListCost) != Loaded->ListCost},
                         {"Packing", Packing != Loaded->Packing}};
            // Skipped when none of the three was changed and no price depends on them: the save
            // then does not touch them, and the version test in the UPDATE is enough. With
            // PricedFromLoadedCosts set, a move in any of the three counts, even if this record
            // changed none.
            if (PricedFromLoadedCosts || std::any_of(std::begin(moved), std::end(moved), [](const auto& m) { return m.changedHere; })) {
                // The row under its lock until the commit: what a delivery moved meanwhile is read here.
                const auto now = c.row(QStringLiteral("SELECT EditCount, AverageCost, ListCost, Packing FROM tbInvMaster WHERE ItemID = :key") +
                                           c.dialect().forUpdate(),
                                       {{QStringLiteral("key"), key}});
                // The row is gone or was saved elsewhere since the load. Leaving here skips the
                // commit, and the exception follows after the block.
                if (!now || now->int64(QStringLiteral("EditCount")) != Loaded->EditCount) {
                    changedElsewhere = true;
                    return;
                }
                // Same order as `moved`, since the loop pairs the two by index. Values are
                // compared even though the version matched, which catches a write that left
                // EditCount alone. Loaded at 10, changed here to 12 and now 11 in the row: the
                // save is refused. Had only the name been changed here, the 11 would stay and the
                // name be saved.
                const bool movedSince[] = {now->money(QStringLiteral("AverageCost")) != Loaded->AverageCost,
                                           round5(now->number(QStringLiteral("ListCost"))) != Loaded->ListCost,
                                           now->int64(QStringLiteral("Packing")) != Loaded->Packing};
                for (int i = 0; i < 3; ++i)
                    if ((moved[i].changedHere || PricedFromLoadedCosts) && movedSince[i]) {
                        changedElsewhere = true;
                        return;
                    }
            }
            // The comparison below would usually drop these as well, but with an empty snapshot it
            // drops nothing, and a cost only read here would then overwrite a newer one.
            for (const auto& m : moved)
                if (!m.changedHere) dropColumn(updates, m.column);
            // A value left as read stays as the row holds it; so does a mark-up the load hid under
            // its flag while the flag is still off and the mark-up 0.
            const QHash<QString, QVariant> asRead = Loaded->Columns;
            const QStringList hiddenNow = hiddenMarkUps();
            // Two reasons to leave a column out. A mark-up hidden at the load, still hidden and 0
            // would replace the row's 15 with the 0 shown in its place. A value equal to the
            // snapshot has nothing to write, so another writer's change to it survives. A column
            // missing from the snapshot is written.
            updates.removeIf([&](const QPair<QString, QVariant>& u) {
                if (Loaded->Hidden.contains(u.first) && hiddenNow.contains(u.first) && u.second.toDouble() == 0) return true;
                const auto it = asRead.constFind(u.first);
                return it != asRead.constEnd() && *it == u.second;
            });
            QStringList assignments;
            db::Params p{{QStringLiteral("key"), key}, {QStringLiteral("loaded"), Loaded->EditCount}};
            for (const auto& [column, value] : updates) {
                assignments << column + QStringLiteral(" = :") + column;
                p.insert(column, value);
            }
            // Added whatever else is in the list, so the SET is never empty: a save without
            // changes still raises the version.
            assignments << QStringLiteral("EditCount = EditCount + 1");
            line(108);
            // The version in the WHERE makes test and write one statement. A save from elsewhere
            // that came first has raised EditCount, and no row matches.
            const int written = c.exec(QStringLiteral("UPDATE tbInvMaster SET %1 WHERE ItemID = :key AND EditCount = :loaded")
                                           .arg(assignments.join(QStringLiteral(", "))),
                                       p);
            if (written != 1) {
                changedElsewhere = true;
                return;
            }
            t.commit();
            // Renewed only after the commit, so a failed save leaves the old snapshot to compare
            // with. The count goes up by one, as the statement did to the row; without that, the
            // next save of this record would be refused as changed elsewhere. Columns left out
            // keep their earlier snapshot value, and the written ones are laid over it.
            Loaded = LoadedRow{Loaded->EditCount + 1, AverageCost, round5(ListCost), Packing, asRead, hiddenNow};
            for (const auto& [column, value] : updates) Loaded->Columns.insert(column, value);
            notice = QStringLiteral("Item successfully updated.");
            return;
        }
        // No snapshot, so the whole list is written, over whatever the row holds in those columns.
        // When no row has this ItemID, the code goes on to create one in the same transaction.
        if (!key.isEmpty()) {
            QStringList assignments;
            db::Params p{{QStringLiteral("key"), key}};
            for (const auto& [column, value] : updates) {
                assignments << column + QStringLiteral(" = :") + column;
                p.insert(column, value);
            }
            line(110);
            if (c.exec(QStringLiteral("UPDATE tbInvMaster SET %1, EditCount = EditCount + 1 WHERE ItemID = :key").arg(assignments.join(QStringLiteral(", "))),
                       p) > 0) {
                t.commit();
                notice = QStringLiteral("Item successfully updated.");
                return;
            }
        }
        line(112);
        const auto inserts = columns(true, tableColumns);
        // Taken inside the transaction: the write lock that comes with the code keeps two
        // workstations from getting the same number. With 1041 as the largest code the new one is
        // 1042; beyond 99999 the save is refused. An ItemID the caller had filled in is not used
        // for the new row.
        const QString newCode = QString::number(newTextCode(c, QStringLiteral("tbInvMaster"), QStringLiteral("ItemID"), 99999, true));
        const auto [insert, p] = Query_Insert(inserts, newCode);
        line(114);
        c.exec(insert, p);
        t.commit();
        // Set after the commit, so a failed insert leaves the record's ItemID as it was. No
        // snapshot is made here: a second save without a load finds the row by this key.
        ItemID = newCode;
        notice = QStringLiteral("Item successfully created.");
    });
    // Raised outside the procedure's own failure text: the window says the sentence as it stands.
    if (changedElsewhere) throw server::RecordChanged(QStringLiteral("item"));
}
