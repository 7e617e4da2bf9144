/*
 * Tests the item record against a real table: loading a row with its defaults and rounding,
 * reading linked records on demand, numbering new items, and saving. A test usually takes a record
 * from fresh(), loads an item or leaves it new, changes fields and calls Update(), which inserts
 * when no item was loaded and otherwise updates. The result is then read straight from
 * tbInvMaster, past the record. Site name and switches are program-wide state that decides which
 * columns a save writes, so configure() sets both before the records are made. The last test
 * changes the row between load and save to show when a save must be refused.
 */
#include "RecordsFixture.h"
#include "mainwindow/frmItemLookup.h"
#include "records/clsItemMaster.h"

#include <QPushButton>
#include <functional>

using namespace modInventory;
using recordtest::RecordTest;

namespace {

class ItemMasterTest : public RecordTest {
protected:
    // A record tied to the fixture's connection with no item loaded, so an Update() on it creates
    // an item.
    clsItemMaster fresh()
    {
        clsItemMaster m;
        m.setActiveConnection(db());
        return m;
    }
    // Site and switches as a case wants them: no switch row but those given.
    void configure(const QString& site, const QStringList& switches)
    {
        gstrClientName = site;
        // Starts from an empty switch object, so that no answer held from the case before is used
        // again after the rows change.
        gclsSwitches = clsSwitches();
        {
            const auto seed = seeding();
            db().exec(QStringLiteral("DELETE FROM tbInvSwitch"));
        }
        for (const QString& key : switches) seedSwitch(key, 1);
    }
};

TEST_F(ItemMasterTest, ANewRecordAndItsBlankLinks)
{
    clsItemMaster m = fresh();
    EXPECT_EQ(m.EndorseMedicine, QStringLiteral("X"));
    EXPECT_EQ(m.ExpiryDate, QDate::currentDate());
    // A link without a key still gives a record that can be read through, never a null pointer.
    // Its code is empty text, or 0 where codes are numbers.
    EXPECT_EQ(m.Supplier()->SupplierID, QString());
    EXPECT_EQ(m.ItemClass()->Code, QString());
    EXPECT_EQ(m.ClassCategory()->Code, QString());
    EXPECT_EQ(m.UnitOfMeasure()->Code, 0);
    EXPECT_EQ(m.Generic()->GenericName(), QString());
    EXPECT_EQ(m.KitType()->Code, QString());
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(ItemMasterTest, LoadReadsTheRowWithItsDefaultsAndRoundings)
{
    // The two markups differ in their marks: VA is off with a markup of 9, which must load as 0,
    // while HMO is on and its 4 must come through.
    item(QStringLiteral("100"), {{"ItemName", "AMOXICILLIN"}, {"MarkupIn", 12.3456789}, {"MarkupOut", 5.000004}, {"ListCost", 1.234565},
                                 {"isVA", 0}, {"VAMarkUpIn", 9}, {"isHMO", 1}, {"HMOMarkUpIn", 4}, {"AverageCost", "2.5"},
                                 {"Packing", 100}, {"ItemClass", "E"}, {"IncludeInMasterRpt", 1}, {"isPWD", 1}, {"ExpiryDate", "2027-03-31"}});
    clsItemMaster m = fresh();
    ASSERT_TRUE(m.loadItem(QStringLiteral("100")));
    EXPECT_EQ(m.ItemName, QStringLiteral("AMOXICILLIN"));
    // Rounding is to five decimals: 12.3456789 becomes 12.34568 and 5.000004 becomes 5. The list
    // cost 1.234565 lies midway between 1.23456 and 1.23457 and goes to the one with the even last
    // digit.
    EXPECT_DOUBLE_EQ(m.MarkupIn, 12.34568);
    EXPECT_DOUBLE_EQ(m.MarkupOut, 5.0);
    EXPECT_DOUBLE_EQ(m.ListCost, 1.23456);   // half to even
    EXPECT_EQ(m.VAMarkUpIn, 0);              // VA not on for the item
    EXPECT_EQ(m.HMOMarkUpIn, 4);
    EXPECT_EQ(m.AverageCost, Currency::fromString(QStringLiteral("2.5")));
    EXPECT_EQ(m.Packing, 100);
    EXPECT_EQ(m.ExpiryDate, QDate(2027, 3, 31));
    // Saved by the item window and read back now, so a save keeps them.
    EXPECT_EQ(m.ItemClassTag, QStringLiteral("E"));
    EXPECT_TRUE(m.IncludeInMasterRpt);
    EXPECT_TRUE(m.isPWD);
    // NULL columns: their defaults.
    EXPECT_EQ(m.Barcode, QString());   // no bar code: none, never "0"
    EXPECT_EQ(m.OldItemID, QStringLiteral("0"));
    EXPECT_EQ(m.MDRPDrugPrice, QStringLiteral("0"));
    EXPECT_EQ(m.EndorseMedicine, QStringLiteral("X"));
    EXPECT_EQ(m.ContractDate, QStringLiteral("  /  /    "));
    EXPECT_EQ(m.ItemDesc, QString());
    EXPECT_EQ(m.KitType()->Code, QString());   // key "0": a blank kit type
}

TEST_F(ItemMasterTest, ANotFoundLoadLeavesANewRecord)
{
    item(QStringLiteral("100"), {{"Route", "ORAL"}, {"isHMO", 1}, {"ItemCategory", "3"}, {"GroupCode", 2}});
    clsItemMaster m = fresh();
    ASSERT_TRUE(m.loadItem(QStringLiteral("100")));
    // Set by hand and not by the load, to show that a failed load clears the whole record and not
    // just what the last row had filled.
    m.PPMPCost = 5;
    EXPECT_FALSE(m.loadItem(QStringLiteral("999")));
    EXPECT_EQ(m.ItemID, QString());
    EXPECT_EQ(m.Route, QString());
    EXPECT_FALSE(m.isHMO);
    EXPECT_EQ(m.Category, QString());
    EXPECT_EQ(m.PPMPCost, 0);
    EXPECT_EQ(m.GroupDescription()->Code, 0);
    // An ID of blanks finds nothing, and neither does one with quotes in it, which is compared as
    // plain text.
    EXPECT_FALSE(m.loadItem(QStringLiteral("  ")));
    EXPECT_FALSE(m.loadItem(QStringLiteral("100' OR '1'='1")));
}

TEST_F(ItemMasterTest, LinksLoadOnceByTheKeysAndDropAtTheNextLoad)
{
    supplier(QStringLiteral("4"), QStringLiteral("MEDI"));
    // The same kind of row serves as manufacturer of item 100 and as supplier of item 101, so
    // "MAKER" as supplier at the end can only come from the second load.
    supplier(QStringLiteral("5"), QStringLiteral("MAKER"));
    insertRow(QStringLiteral("tbInvCategory"), {{"CategoryID", "3"}, {"Category", "DRUGS"}, {"Active", "A"}});
    insertRow(QStringLiteral("tbInvCategory"), {{"CategoryID", "4"}, {"Category", "SUPPLIES"}, {"Active", "A"}});
    insertRow(QStringLiteral("tbInvUnitOfMeasure"), {{"UnitOfMeasureID", 2}, {"UnitOfMeasure", "BOTTLE"}});
    item(QStringLiteral("100"), {{"SupplierID", "4"}, {"ManufacturerID", "5"}, {"ItemCategory", "3"}, {"UnitOfMeasureID", 2}});
    item(QStringLiteral("101"), {{"SupplierID", "5"}});
    clsItemMaster m = fresh();
    ASSERT_TRUE(m.loadItem(QStringLiteral("100")));
    EXPECT_EQ(m.Supplier()->SupplierName, QStringLiteral("MEDI"));
    EXPECT_EQ(m.Manufacturer()->SupplierName, QStringLiteral("MAKER"));
    EXPECT_EQ(m.UnitOfMeasure()->Description, QStringLiteral("BOTTLE"));
    // Kept so that the check below can compare the pointers: it must be the very same record, not
    // another one with equal contents.
    const auto category = m.ClassCategory();
    EXPECT_EQ(category->Description, QStringLiteral("DRUGS"));
    m.Category = QStringLiteral("4");   // the link read before stays
    // Counts the database statements run inside the lambda. Zero shows that links already read are
    // served from memory, even though the category key has changed from "3" to "4" in the
    // meantime.
    EXPECT_EQ(statementsOf([&] {
                  EXPECT_EQ(m.ClassCategory(), category);
                  m.Supplier();
                  m.UnitOfMeasure();
              }),
              0);
    m.setClassCategory(nullptr);       // a write of nothing: the next read loads by the key
    EXPECT_EQ(m.ClassCategory()->Description, QStringLiteral("SUPPLIES"));
    // The new load must drop the links of item 100; otherwise the supplier would still read
    // "MEDI".
    ASSERT_TRUE(m.loadItem(QStringLiteral("101")));
    EXPECT_EQ(m.Supplier()->SupplierName, QStringLiteral("MAKER"));
}

TEST_F(ItemMasterTest, NewItemsTakeTheNextCodeIgnoringP)
{
    clsItemMaster m = fresh();
    // No item was loaded, so the save is an insert and the typed ID is replaced by the next free
    // code.
    m.ItemID = QStringLiteral("typed");
    m.ItemName = QStringLiteral("  GAUZE  ");
    m.Update();
    EXPECT_EQ(ui.last().text, QStringLiteral("Item successfully created."));
    EXPECT_EQ(ui.last().icon, ui::Icon::Information);
    EXPECT_EQ(ui.last().title, QStringLiteral("Inventory"));
    EXPECT_EQ(m.ItemID, QStringLiteral("1"));             // an empty table starts at 1
    EXPECT_EQ(m.ItemName, QStringLiteral("  GAUZE  "));  // the record keeps what it held
    EXPECT_EQ(cell("tbInvMaster", "ItemName", "ItemID = '1'").toString(), QStringLiteral("GAUZE"));
    // The test never set this column; a new item gets 1 by itself.
    EXPECT_EQ(cell("tbInvMaster", "IncludeInStatement", "ItemID = '1'").toInt(), 1);
    m.ItemName = QStringLiteral("GAUZE 4X4");
    // The first save left code 1 in the record, so this one updates that row and adds none.
    m.Update();   // the same item again
    EXPECT_EQ(ui.last().text, QStringLiteral("Item successfully updated."));
    EXPECT_EQ(count(QStringLiteral("tbInvMaster")), 1);

    // With the leading P ignored, the codes in the table count as 1, 1 and 2, so the next one is
    // 3. "C-7" would otherwise suggest 8.
    item(QStringLiteral("P001"));
    item(QStringLiteral("P002"));
    item(QStringLiteral("C-7"));   // not a number: no part in the numbering
    clsItemMaster n = fresh();
    n.ItemName = QStringLiteral("ST. JUDE'S SOLUTION");
    n.Update();
    EXPECT_EQ(n.ItemID, QStringLiteral("3"));
    EXPECT_EQ(cell("tbInvMaster", "ItemName", "ItemID = '3'").toString(), QStringLiteral("ST. JUDE'S SOLUTION"));
    // Saves the same record twice. If the first save had put a doubled apostrophe back into the
    // record, the second would store it.
    n.Update();
    EXPECT_EQ(n.ItemName, QStringLiteral("ST. JUDE'S SOLUTION"));   // no doubled apostrophes, ever
    EXPECT_EQ(cell("tbInvMaster", "ItemName", "ItemID = '3'").toString(), QStringLiteral("ST. JUDE'S SOLUTION"));
}

TEST_F(ItemMasterTest, ValuesTheColumnsCannotHoldAreRefusedBeforeAnyWrite)
{
    item(QStringLiteral("100"), {{"ItemName", "GAUZE"}});
    // MWP is only written while switch 123 is on. Without it the value 1e20 would never be meant
    // for a column, and no error would come.
    seedSwitch(QStringLiteral("123"), 1);
    // Each case spoils one field. The field name is also the start of the expected error text, so
    // the Packing case must raise a message beginning "Packing is".
    const struct { const char* field; std::function<void(clsItemMaster&)> set; } cases[] = {
        {"ItemName", [](clsItemMaster& m) { m.ItemName = QString(201, QLatin1Char('N')); }},
        {"BrandName", [](clsItemMaster& m) { m.BrandName = QString(101, QLatin1Char('B')); }},
        {"Packing", [](clsItemMaster& m) { m.Packing = 40000; }},
        {"MWP", [](clsItemMaster& m) { m.MWP = 1e20; }},
        {"Category", [](clsItemMaster& m) { m.Category = QString(11, QLatin1Char('7')); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        // Runs each case through both kinds of save: the loaded item 100 takes the update path and
        // the unloaded record the insert path.
        for (bool existing : {true, false}) {
            clsItemMaster m = fresh();
            if (existing) {
                ASSERT_TRUE(m.loadItem(QStringLiteral("100")));
            }
            c.set(m);
            try {
                m.Update();
                // Reached only when Update() returned without raising, which means that the bad
                // value was accepted.
                ADD_FAILURE() << "no error";
            } catch (const AppError& e) {
                EXPECT_EQ(e.number(), records::kComponentError);
                EXPECT_EQ(e.source(), QStringLiteral("Inventory.clsItemMaster.Update"));
                EXPECT_TRUE(e.description().startsWith(QLatin1String(c.field) + QStringLiteral(" is"))) << e.description().toStdString();
                EXPECT_TRUE(e.description().contains(QStringLiteral("\r\nin Inventory.clsItemMaster.Update at line ")));
            }
        }
    }
    // After ten refused saves, five fields on two paths, the table still holds its one row with
    // the old name, and no success notice was shown.
    EXPECT_EQ(count(QStringLiteral("tbInvMaster")), 1);
    EXPECT_EQ(cell("tbInvMaster", "ItemName", "ItemID = '100'").toString(), QStringLiteral("GAUZE"));
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(ItemMasterTest, CodesStopAt99999)
{
    // The highest code is taken, and the next would be 100000. The save must raise, add no row and
    // leave the record without an ID.
    item(QStringLiteral("99999"));
    clsItemMaster m = fresh();
    m.ItemName = QStringLiteral("ONE TOO MANY");
    try {
        m.Update();
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("No more codes are free in tbInvMaster."))) << e.description().toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("tbInvMaster")), 1);
    EXPECT_EQ(m.ItemID, QString());
}

TEST_F(ItemMasterTest, KeysWhoseCodeRowsAreGoneAreKept)
{
    // None of these keys has a row in its code table. The only code row added below is category 2,
    // which is not the item's present category 8.
    item(QStringLiteral("100"), {{"SupplierID", "77"}, {"ManufacturerID", "78"}, {"ItemClassificationID", "C9"}, {"UnitOfMeasureID", 5},
                                 {"GroupCode", 6}, {"ItemCategory", "8"}, {"SubClass", "9"}, {"AntibioticClassID", "10"},
                                 {"KitID", "11"}, {"PrescriptionID", "12"}});
    insertRow(QStringLiteral("tbInvCategory"), {{"CategoryID", "2"}, {"Category", "DRUGS"}});
    clsItemMaster m = fresh();
    ASSERT_TRUE(m.loadItem(QStringLiteral("100")));
    // Read, as the item window does: all blank records.
    EXPECT_EQ(m.Supplier()->SupplierID, QString());
    EXPECT_EQ(m.ItemClass()->Code, QString());
    EXPECT_EQ(m.UnitOfMeasure()->Code, 0);
    EXPECT_EQ(m.GroupDescription()->Code, 0);
    EXPECT_EQ(m.ClassSub()->Code, QString());
    EXPECT_EQ(m.AntibioticClass()->Code, QString());
    EXPECT_EQ(m.KitType()->Code, QString());
    EXPECT_EQ(m.Prescription()->Code, QString());
    // The key 8 led to a blank category, and its code is now filled in. A code changed through the
    // link must replace the stored key, while the untouched blank links must leave theirs alone.
    m.ClassCategory()->Code = QStringLiteral("2");   // the one the user changed
    m.ItemName = QStringLiteral("RENAMED");
    m.Update();
    const auto row = db().row(QStringLiteral("SELECT * FROM tbInvMaster WHERE ItemID = '100'"));
    EXPECT_EQ(row->text("SupplierID"), QStringLiteral("77"));
    EXPECT_EQ(row->text("ManufacturerID"), QStringLiteral("78"));
    EXPECT_EQ(row->text("ItemClassificationID"), QStringLiteral("C9"));
    EXPECT_EQ(row->integer("UnitOfMeasureID"), 5);
    EXPECT_EQ(row->integer("GroupCode"), 6);
    EXPECT_EQ(row->text("ItemCategory"), QStringLiteral("2"));
    EXPECT_EQ(row->text("SubClass"), QStringLiteral("9"));
    EXPECT_EQ(row->text("AntibioticClassID"), QStringLiteral("10"));
    EXPECT_EQ(row->text("KitID"), QStringLiteral("11"));
    EXPECT_EQ(row->text("PrescriptionID"), QStringLiteral("12"));
    EXPECT_EQ(row->text("ItemName"), QStringLiteral("RENAMED"));
}

TEST_F(ItemMasterTest, ALoadAndSaveChangesOnlyTheDocumentedConversions)
{
    // Every column the record writes back, with values of its own.
    const QVariantMap stored{
        {"ItemName", "AMOXICILLIN"}, {"ItemDesc", "500MG CAPSULE"}, {"BrandName", "AMOXIL"}, {"SupplierID", "4"}, {"ManufacturerID", "5"},
        {"ItemClassificationID", "1"}, {"ItemCategory", "3"}, {"SubClass", "2"}, {"AntibioticClassID", "6"}, {"KitID", "0"},
        {"PrescriptionID", "0"}, {"UnitOfMeasureID", 2}, {"GroupCode", 1}, {"MarkupIn", 60.0}, {"MarkupOut", 25.5},
        {"DownTime", 1.25}, {"ListCost", 12.75}, {"AverageCost", "12.5000"}, {"FixedPrice", "15.0000"}, {"FixedCharge", "16.0000"},
        {"FixedEmp", "14.0000"}, {"ItemStatus", 0}, {"Packing", 100}, {"BarCode", "4800001"}, {"OldItemID", "A-100"},
        {"MedicareType", "2"}, {"MedicareCategory", "B"}, {"NM_MedicareType", "N"}, {"NM_MedicareCategory", "C"}, {"OralInject", "O"},
        {"IsSeniorDiscounted", 1}, {"WithLOTNumber", 1}, {"GLCode", "5-100"}, {"ItemClass", "E"}, {"WithByProduct", 0},
        {"MacQuantity", 3.0}, {"isPirelda", 1}, {"isHMO", 1}, {"DOHCode", "DOH-1"}, {"WithContract", 1}, {"ContractDate", "01/02/2025"},
        {"Indication", "INFECTIONS"}, {"Dosage", "1 CAP TID"}, {"SpecPrec", "RENAL"}, {"AdvReac", "RASH"}, {"Interaction", "NONE"},
        {"Preg", "B"}, {"PrePostAdv", "AFTER MEALS"}, {"Reconstitution", "-"}, {"Stability", "2 YEARS"}, {"Storage", "DRY"},
        {"isHighAlert", 0}, {"isRefrigerated", 0}, {"PharmaForm", "CAPSULE"}, {"isGMAP", 1}, {"IncludeInMasterRpt", 1},
        {"MDRPDrugPrice", "12.00"}, {"isPWD", 1}, {"MacDiscAmount", "2.0000"}, {"MacDiscPercent", 5.0}, {"ExpiryDate", "2027-03-31"},
        {"IncludeInStatement", 1}};
    // The ID is added to a copy, because the map above lists only the columns that a save writes
    // back.
    QVariantMap seeded = stored;
    seeded.insert(QStringLiteral("ItemID"), QStringLiteral("100"));
    insertRow(QStringLiteral("tbInvMaster"), seeded);
    // Read from the table and not taken from the map, so both sides of the comparison have passed
    // through the database in the same way, and columns the map doesn't name are compared too.
    const auto before = db().row(QStringLiteral("SELECT * FROM tbInvMaster WHERE ItemID = '100'"));
    clsItemMaster m = fresh();
    ASSERT_TRUE(m.loadItem(QStringLiteral("100")));
    // Nothing was changed since the load, so any difference found below was made by the load or
    // the save itself.
    m.Update();
    const auto after = db().row(QStringLiteral("SELECT * FROM tbInvMaster WHERE ItemID = '100'"));
    for (int i = 0; i < before->count(); ++i) {
        // The version rises with every save; the values stay.
        if (before->name(i).compare(QLatin1String("EditCount"), Qt::CaseInsensitive) == 0)
            EXPECT_EQ(after->int64(before->name(i)), before->int64(before->name(i)) + 1);
        else
            EXPECT_EQ(db::Row(*before).text(before->name(i)), after->text(before->name(i))) << before->name(i).toStdString();
    }
}

TEST_F(ItemMasterTest, SiteSwitchAndProbeColumns)
{
    // One row serves the update half of every case; the insert half makes a new item each time.
    item(QStringLiteral("500"));
    using Set = std::function<void(clsItemMaster&)>;
    // A case sets one field under a given site and set of switches, then says whether the value
    // must reach its column on insert and on update. For MDRPDrugPrice without a switch, "9.50" is
    // stored for a new item but not for an existing one; with switch 56 it is stored for both.
    // Some columns need a pair: isRetail is written for site TRUK with switch 1, or with switch 96
    // alone, but not with switch 1 alone.
    const struct {
        const char* site;
        QStringList switches;
        const char* column;
        Set set;
        // Its type also picks the comparison in same(): a double, an int or text.
        QVariant written;
        bool onInsert;
        bool onUpdate;
    } cases[] = {
        {"", {}, "IncludeInMasterRpt", [](clsItemMaster& m) { m.IncludeInMasterRpt = true; }, 1, true, false},
        {"ZEV", {}, "IncludeInMasterRpt", [](clsItemMaster& m) { m.IncludeInMasterRpt = true; }, 1, true, true},
        {"", {}, "MDRPDrugPrice", [](clsItemMaster& m) { m.MDRPDrugPrice = QStringLiteral("9.50"); }, "9.50", true, false},
        {"", {"56"}, "MDRPDrugPrice", [](clsItemMaster& m) { m.MDRPDrugPrice = QStringLiteral("9.50"); }, "9.50", true, true},
        {"", {"56"}, "isMDRP", [](clsItemMaster& m) { m.isMDRP = true; }, 1, true, true},
        {"", {}, "isMDRP", [](clsItemMaster& m) { m.isMDRP = true; }, 1, false, false},
        {"QZ", {}, "SpecialPharmacy", [](clsItemMaster& m) { m.SpecialPharmacy = true; }, 1, true, true},
        {"QZ", {}, "isVIP", [](clsItemMaster& m) { m.VIP = true; }, 1, true, true},
        {"", {}, "isVIP", [](clsItemMaster& m) { m.VIP = true; }, 1, false, false},
        {"", {"67"}, "Preparation", [](clsItemMaster& m) { m.Preparation = QStringLiteral("MIX"); }, "MIX", true, true},
        {"Q7TX", {}, "LowLimit", [](clsItemMaster& m) { m.LowLimit = 7.5; }, 7.5, true, true},
        {"Q7TX", {}, "PPMPCost", [](clsItemMaster& m) { m.PPMPCost = 7.5; }, 7.5, true, true},
        {"ZIRNO", {}, "isPharmaDiscount", [](clsItemMaster& m) { m.isPharmaDiscount = true; }, 1, true, true},
        {"TRUK", {"1"}, "isRetail", [](clsItemMaster& m) { m.isRetail = true; }, 1, true, true},
        {"", {"96"}, "isRetail", [](clsItemMaster& m) { m.isRetail = true; }, 1, true, true},
        {"", {"1"}, "isRetail", [](clsItemMaster& m) { m.isRetail = true; }, 1, false, false},
        {"", {"106"}, "isVATExempt", [](clsItemMaster& m) { m.isVATExempt = true; }, 1, true, true},
        {"", {"123"}, "MWP", [](clsItemMaster& m) { m.MWP = 7.5; }, 7.5, true, true},
        {"", {"103"}, "VAMarkUpIn", [](clsItemMaster& m) { m.VAMarkUpIn = 7.5; }, 7.5, true, true},
        {"", {"104"}, "HMOMarkUpOut", [](clsItemMaster& m) { m.HMOMarkUpOut = 7.5; }, 7.5, true, true},
        {"", {}, "HMOMarkUpOut", [](clsItemMaster& m) { m.HMOMarkUpOut = 7.5; }, 7.5, false, false},
        {"", {"109"}, "Route", [](clsItemMaster& m) { m.Route = QStringLiteral("ORAL"); }, "ORAL", true, true},
        {"", {"214"}, "PNF", [](clsItemMaster& m) { m.IsPNF = 1; }, 1, true, true},
        {"ZUK", {}, "isPWD", [](clsItemMaster& m) { m.isPWD = true; }, 1, true, true},
        {"", {"1"}, "AntimicrobialClassID", [](clsItemMaster& m) { m.AntimicrobialClassID = 3; }, 3, true, true},
        {"", {"1"}, "ExcludeInAutoMarkup", [](clsItemMaster& m) { m.ExcludeInAutoMarkup = true; }, 1, true, true},
        {"", {"1"}, "Unrestricted", [](clsItemMaster& m) { m.Unrestricted = true; }, 1, true, true},
        {"", {}, "Unrestricted", [](clsItemMaster& m) { m.Unrestricted = true; }, 1, false, false},
        {"", {}, "ItemClass", [](clsItemMaster& m) { m.ItemClassTag = QStringLiteral("C"); }, "C", true, true},
        {"", {}, "ExpiryDate", [](clsItemMaster& m) { m.ExpiryDate = QDate(2030, 1, 31); }, "2030-01-31", true, false},
        {"", {}, "MacDiscPercent", [](clsItemMaster& m) { m.MacDiscPercent = 7.5; }, 7.5, true, false},
        // One column for both meanings of the HMO mark.
        {"", {}, "isHMO", [](clsItemMaster& m) { m.HMO = true; }, 1, true, false},
        {"", {"104"}, "isHMO", [](clsItemMaster& m) { m.isHMO = true; }, 1, true, true},
    };
    // A double is compared with a small tolerance. An int must also not be NULL, since NULL reads
    // as 0. Text need only begin with the expected value, so "2030-01-31" matches a column that
    // returns a time after the date, and "9.50" matches "9.5000".
    auto same = [](const QVariant& actual, const QVariant& expected) {
        if (expected.metaType().id() == QMetaType::Double) return qFuzzyCompare(actual.toDouble(), expected.toDouble());
        if (expected.metaType().id() == QMetaType::Int) return actual.toInt() == expected.toInt() && !actual.isNull();
        return actual.toString().startsWith(expected.toString());
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(QLatin1String(c.column), QLatin1String(c.site), c.switches.join(QLatin1Char(','))).toStdString());
        // Comes before the two records are made, so both saves of the case run under the same site
        // and switches.
        configure(QLatin1String(c.site), c.switches);
        {
            // Empties the column first, so a value stored by an earlier case can't pass for this
            // one. The case with switch 56 leaves isMDRP at 1, and the next case expects that no 1
            // is written.
            const auto seed = seeding();
            db().exec(QStringLiteral("UPDATE tbInvMaster SET %1 = NULL WHERE ItemID = '500'").arg(QLatin1String(c.column)));
        }
        clsItemMaster n = fresh();
        n.ItemName = QStringLiteral("NEW");
        c.set(n);
        n.Update();
        // Compares the match with the expectation, so it fails both when a value is missing and
        // when one is written that should not be.
        EXPECT_EQ(same(cell("tbInvMaster", QLatin1String(c.column), "ItemID = :i", {{"i", n.ItemID}}), c.written), c.onInsert) << "insert";
        // A second record for the update half. It must be loaded first, or its save would create
        // another item.
        clsItemMaster u = fresh();
        ASSERT_TRUE(u.loadItem(QStringLiteral("500")));
        c.set(u);
        u.Update();
        EXPECT_EQ(same(cell("tbInvMaster", QLatin1String(c.column), "ItemID = '500'"), c.written), c.onUpdate) << "update";
    }
}

TEST_F(ItemMasterTest, OptionalColumnsATableLacksAreNotNamed)
{
    // Takes the columns away before the first record is used, so the saves meet a table that has
    // never had them within this test.
    for (const char* column : {"MDRPDrugPrice", "IncludeInMasterRpt", "isSpecialPrice", "isVATABLEItem", "Unrestricted", "isRetail",
                               "ExcludeInAutoMarkup", "AntimicrobialClassID"})
        dropColumn(QStringLiteral("tbInvMaster"), QLatin1String(column));
    // This site and these switches ask for some of the dropped columns on update: ZEV for
    // IncludeInMasterRpt, 56 for MDRPDrugPrice and 96 for isRetail. A save that named them without
    // looking at the table would fail.
    configure(QStringLiteral("ZEV"), {QStringLiteral("56"), QStringLiteral("96")});
    item(QStringLiteral("500"));
    clsItemMaster u = fresh();
    ASSERT_TRUE(u.loadItem(QStringLiteral("500")));
    // A value for a column that isn't there is left out, and the rest of the save still succeeds.
    u.MDRPDrugPrice = QStringLiteral("1");
    u.Update();
    EXPECT_EQ(ui.last().text, QStringLiteral("Item successfully updated."));
    clsItemMaster n = fresh();
    n.ItemName = QStringLiteral("NEW");
    n.Update();
    EXPECT_EQ(ui.last().text, QStringLiteral("Item successfully created."));
    EXPECT_EQ(count(QStringLiteral("tbInvMaster")), 2);
}

TEST_F(ItemMasterTest, SearchItemOverTheWholeItemMaster)
{
    item(QStringLiteral("100"), {{"ItemName", "AMOXICILLIN 500MG"}});
    item(QStringLiteral("101"), {{"ItemName", "AMOXICILLIN 250MG"}});
    // This name contains "AMOX" as well, so only its status can keep it out of the list below.
    item(QStringLiteral("102"), {{"ItemName", "CO-AMOXICLAV"}, {"ItemStatus", 1}});
    clsItemMaster m = fresh();
    // A full item ID loads the item directly, without opening the lookup window.
    EXPECT_TRUE(m.SearchItem(QStringLiteral("101")));
    EXPECT_EQ(m.ItemName, QStringLiteral("AMOXICILLIN 250MG"));
    expectNoLookupShown();
    ui.onModal(QStringLiteral("frmItemLookup"), [](QDialog* d) {
        auto* w = qobject_cast<frmItemLookup*>(d);
        // Two active items match, and the grid counts one row more than it lists.
        EXPECT_EQ(w->grdItemList->Rows(), 3);   // the inactive one is left out
        EXPECT_EQ(w->txtLocation->text(), QString());
        // Closes the window without a choice. SearchItem() then returns false and must leave the
        // item loaded before, 101, in the record.
        w->cmdOptions[0]->click();
        return d->result();
    });
    EXPECT_FALSE(m.SearchItem(QStringLiteral("amox")));
    EXPECT_EQ(m.ItemID, QStringLiteral("101"));   // unchanged
}

} // namespace

namespace {

// A record read, then the row changed by another workstation (a save raises the version, a
// delivery moves a cost or the packing and leaves it), then the record saved.
TEST_F(ItemMasterTest, ASaveWritesOnlyOverTheRowAsItWasRead)
{
    // Each case pairs a write by the other workstation with a change made here, and says whether
    // the save must be refused. A raised version always refuses it. A changed cost or packing
    // refuses it only if this record changed the same value or computed prices from it. A null
    // otherWrite stands for deleting the item.
    const struct {
        const char* name;
        const char* otherWrite;   // what the other workstation wrote meanwhile
        std::function<void(clsItemMaster&)> change;
        bool refused;
        const char* kept;   // a column whose value the other workstation gave stays
    } cases[] = {
        {"another save, a name changed here", "ItemName = 'OTHER', EditCount = EditCount + 1", [](clsItemMaster& m) { m.ItemDesc = QStringLiteral("X"); },
         true, "ItemName"},
        {"a delivery's average cost, a name changed here", "AverageCost = 2.0693", [](clsItemMaster& m) { m.ItemName = QStringLiteral("NEW"); }, false,
         "AverageCost"},
        {"a delivery's list cost, a name changed here", "ListCost = 9", [](clsItemMaster& m) { m.ItemName = QStringLiteral("NEW"); }, false, "ListCost"},
        {"a delivery's packing, a name changed here", "Packing = 12", [](clsItemMaster& m) { m.ItemName = QStringLiteral("NEW"); }, false, "Packing"},
        {"a delivery's average cost, the average cost changed here", "AverageCost = 2.0693",
         [](clsItemMaster& m) { m.AverageCost = Currency::fromString(QStringLiteral("2.5")); }, true, "AverageCost"},
        {"a delivery's list cost, the list cost changed here", "ListCost = 9", [](clsItemMaster& m) { m.ListCost = 3; }, true, "ListCost"},
        {"a delivery's packing, the packing changed here", "Packing = 12", [](clsItemMaster& m) { m.Packing = 20; }, true, "Packing"},
        {"a delivery's list cost, prices computed from the costs read", "ListCost = 9",
         [](clsItemMaster& m) {
             // The list cost itself is untouched here, but the prices rest on the 2 that was
             // loaded while the row now says 9. The mark makes the save treat the old cost as
             // something it depends on, and so refuse.
             m.MarkupIn = 30;
             m.PricedFromLoadedCosts = true;
         },
         true, "ListCost"},
        {"the item deleted", nullptr, [](clsItemMaster& m) { m.ItemName = QStringLiteral("NEW"); }, true, nullptr},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets an item of its own, from 101 upwards, so no case sees what another one
        // wrote.
        const QString id = QString::number(100 + ++n);
        item(id, {{"ItemName", "AMOXICILLIN"}, {"AverageCost", "2"}, {"ListCost", 2.0}, {"Packing", 10}, {"MarkupIn", 20.0}});
        clsItemMaster m = fresh();
        ASSERT_TRUE(m.loadItem(id));
        {
            // Written straight to the table after the load, so the record m still holds the old
            // values and the old version.
            const auto seed = seeding();
            db().exec(c.otherWrite ? QStringLiteral("UPDATE tbInvMaster SET %1 WHERE ItemID = :i").arg(QLatin1String(c.otherWrite))
                                   : QStringLiteral("DELETE FROM tbInvMaster WHERE ItemID = :i"),
                      {{"i", id}});
        }
        // Taken after the other workstation's write and before the save, so any later difference
        // comes from this save. It is null when the item was deleted.
        const auto before = db().row(QStringLiteral("SELECT * FROM tbInvMaster WHERE ItemID = :i"), {{"i", id}});
        c.change(m);
        QString said;
        try {
            // Update(notice) hands its success text back through the argument, and a refusal
            // arrives as an exception. Both end up in said, so one comparison serves either
            // outcome.
            QString notice;
            m.Update(notice);
            said = notice;
        } catch (const AppError& e) {
            said = e.description();
        }
        const auto after = db().row(QStringLiteral("SELECT * FROM tbInvMaster WHERE ItemID = :i"), {{"i", id}});
        if (c.refused) {
            EXPECT_EQ(said, QStringLiteral("This item was changed on another workstation. Nothing was saved; open it again to see the change."));
            // A deleted item must stay deleted: the save may not bring the row back.
            EXPECT_EQ(bool(after), bool(before));
            if (before) {
                for (int i = 0; i < before->count(); ++i) EXPECT_EQ(after->text(before->name(i)), before->text(before->name(i))) << before->name(i).toStdString();
            }
            // By now n items have been added, less the one that this case deleted. In the last
            // case n is 9 and 8 rows must be left; a ninth would mean that the refused save had
            // inserted the item again.
            EXPECT_EQ(count(QStringLiteral("tbInvMaster")), n - (c.otherWrite ? 0 : 1));   // no new item either
        } else {
            EXPECT_EQ(said, QStringLiteral("Item successfully updated."));
            EXPECT_EQ(after->text(QStringLiteral("ItemName")), QStringLiteral("NEW"));
            // An accepted save raises the version by one from what the row held just before, which
            // lets other workstations notice it.
            EXPECT_EQ(after->int64(QStringLiteral("EditCount")), before->int64(QStringLiteral("EditCount")) + 1);
        }
        // Also checked when the save went through: a list cost of 9 from the delivery must not
        // fall back to the 2 this record had loaded. A save therefore leaves out costs and packing
        // that weren't changed here.
        if (c.kept && before) {
            EXPECT_EQ(after->text(QLatin1String(c.kept)), before->text(QLatin1String(c.kept)));
        }
    }
}

} // namespace
