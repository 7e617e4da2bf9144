/*
 * Checks that clsLocation reads a tbInvLocation row with its defaults, numbers new locations and
 * refuses a save that does not fit. The tests load by code or set the public fields, call Update,
 * and read the result back from the table or through a second object. Two flags run backwards:
 * isWareHouse and isDispensingArea hold 0 for yes and 1 for no. The division name depends on the
 * global site name at the time of the load.
 */
#include "RecordsFixture.h"
#include "records/clsLocation.h"

using namespace modInventory;
using recordtest::RecordTest;

namespace {

class LocationTest : public RecordTest {
protected:
    // Hands out an unloaded location tied to the test database. A test takes a second one where it
    // must see what was stored and not what is still in memory.
    clsLocation fresh()
    {
        clsLocation l;
        l.setActiveConnection(db());
        return l;
    }
};

TEST_F(LocationTest, LoadsEveryColumnWithItsDefault)
{
    // The values checked below mostly differ from those of a reset record, so a column that is not
    // read stands out: MarkUp is 12.5 against 0, isWareHouse 0 against 1.
    location(QStringLiteral("1"), QStringLiteral("MAIN WAREHOUSE"),
             {{"isWareHouse", 0}, {"isDispensingArea", 1}, {"AllowOrder", 1}, {"RRPrefix", "RR"}, {"POPrefix", "PO"}, {"MarkUp", 12.5},
              {"ExcludePriceUpdate", 1}, {"CeilingDays", 30}, {"FloorDays", 7}, {"LTDay", 3}, {"DivisionID", "2"}, {"WDPrefix", "WD-MAIN"},
              {"isBranch", 1}, {"UseListCost", 1}, {"isPharmaceutical", 1}, {"isVATABLE", 1}, {"inRequestLocation", 1}, {"PRPrefix", "PR"},
              {"isPharmaPrice", 1}, {"RespCode", "R1"}, {"RespAcronym", "MW"}, {"SectionHeadID", "SUPV01"}, {"SectionID", 4}});
    // The explicit NULLs exercise the defaults: Status reads as A and isWareHouse as 1, meaning
    // no. isDispensingArea is a real 0 and must stay 0.
    location(QStringLiteral("2"), QStringLiteral("WARD A"), {{"Status", QVariant()}, {"isWareHouse", QVariant()}, {"isDispensingArea", 0}});
    insertRow(QStringLiteral("tbInvDivision"), {{"DivisionID", "2"}, {"DivisionName", "NURSING"}});
    clsLocation l = fresh();
    ASSERT_TRUE(l.LoadLocation(QStringLiteral("1")));
    EXPECT_EQ(l.Description, QStringLiteral("MAIN WAREHOUSE"));
    EXPECT_EQ(l.IsWareHouse, 0);
    EXPECT_EQ(l.isDispensingArea, 1);
    EXPECT_TRUE(l.AllowedForPO);
    EXPECT_EQ(l.MarkUp, 12.5);
    EXPECT_EQ(l.CeilingDays, 30);
    EXPECT_EQ(l.WDPrefix, QStringLiteral("WD-MAIN"));
    EXPECT_TRUE(l.Branch && l.UseListCost && l.isPharmaceutical && l.isVATABLE() && l.InRequestLocation && l.PharmaPrice);
    // SectionID goes in as the number 4 and comes back as text.
    EXPECT_EQ(l.SectionCode, QStringLiteral("4"));
    EXPECT_EQ(l.DivName, QString());   // the division's name comes at site ZOBAN only
    // The site changes while location 1 is already loaded. The name appears on the next load, so
    // asking for the same code again is not skipped, as it is in clsItem.
    gstrClientName = QStringLiteral("ZOBAN");
    ASSERT_TRUE(l.LoadLocation(QStringLiteral("1")));
    EXPECT_EQ(l.DivName, QStringLiteral("NURSING"));

    ASSERT_TRUE(l.LoadLocation(QStringLiteral("2")));
    EXPECT_EQ(l.Status, QStringLiteral("A"));
    EXPECT_EQ(l.IsWareHouse, 1);
    EXPECT_EQ(l.isDispensingArea, 0);
    // Not found: a new record, nothing of the location before.
    l.LoadLocation(QStringLiteral("1"));
    EXPECT_FALSE(l.LoadLocation(QStringLiteral("9")));
    EXPECT_EQ(l.Code, QString());
    EXPECT_EQ(l.IsWareHouse, 1);
    EXPECT_EQ(l.MarkUp, 0);
    EXPECT_EQ(l.DivName, QString());
    EXPECT_FALSE(l.AllowedForPO);
    EXPECT_FALSE(l.LoadLocation(QString()));
}

TEST_F(LocationTest, SavesNumberNewLocationsAndKeepTheFlags)
{
    clsLocation l = fresh();
    // The word New as the code asks Update for a number. The table is empty, so the first one is
    // 1, and it is written back into Code.
    l.Code = QStringLiteral("New");
    l.Description = QStringLiteral("PHARMACY");
    l.isDispensingArea = 0;
    l.POPrefix = QStringLiteral("PH");
    EXPECT_TRUE(l.Update());
    EXPECT_EQ(l.Code, QStringLiteral("1"));
    EXPECT_EQ(cell("tbInvLocation", "isWareHouse", "LocationID = '1'").toInt(), 1);      // a new record: not a warehouse
    EXPECT_EQ(cell("tbInvLocation", "isDispensingArea", "LocationID = '1'").toInt(), 0); // yes
    // Code is now 1, which a row has, so this save changes that row; a second insert would make
    // the count 2.
    EXPECT_TRUE(l.Update());
    EXPECT_EQ(count(QStringLiteral("tbInvLocation")), 1);

    // Load and save keeps "no" as no.
    location(QStringLiteral("7"), QStringLiteral("WARD B"), {{"isWareHouse", 1}, {"isDispensingArea", 1}, {"AllowOrder", 0}});
    clsLocation w = fresh();
    ASSERT_TRUE(w.LoadLocation(QStringLiteral("7")));
    EXPECT_TRUE(w.Update());
    EXPECT_EQ(cell("tbInvLocation", "isWareHouse", "LocationID = '7'").toInt(), 1);
    EXPECT_EQ(cell("tbInvLocation", "isDispensingArea", "LocationID = '7'").toInt(), 1);

    // A code that no row has is a new location under the next number.
    clsLocation n = fresh();
    n.Code = QStringLiteral("55");
    n.Description = QStringLiteral("ER");
    EXPECT_TRUE(n.Update());
    // The highest code is 7, so the next is 7 + 1 = 8. The gap between 1 and 7 is not filled, and
    // the 55 asked for is not used.
    EXPECT_EQ(n.Code, QStringLiteral("8"));
    EXPECT_EQ(count(QStringLiteral("tbInvLocation"), QStringLiteral("LocationID = '55'")), 0);
}

TEST_F(LocationTest, OptionalColumnsATableLacksAreLeftOut)
{
    // The columns go before any location is saved or loaded, so both directions meet the shorter
    // table.
    for (const char* column : {"CeilingDays", "FloorDays", "LTDay", "WDPrefix", "isBranch", "UseListCost", "isPharmaceutical", "isVATABLE",
                               "inRequestLocation"})
        dropColumn(QStringLiteral("tbInvLocation"), QLatin1String(column));
    clsLocation l = fresh();
    l.Code = QStringLiteral("New");
    l.Description = QStringLiteral("CLINIC");
    // These two values have no column to go to. The save must still succeed, and CeilingDays comes
    // back as its default 0, not 9.
    l.CeilingDays = 9;
    l.Branch = true;
    EXPECT_TRUE(l.Update());
    clsLocation back = fresh();
    ASSERT_TRUE(back.LoadLocation(l.Code));
    EXPECT_EQ(back.Description, QStringLiteral("CLINIC"));
    EXPECT_EQ(back.CeilingDays, 0);
    back.Description = QStringLiteral("CLINIC 2");
    EXPECT_TRUE(back.Update());
    EXPECT_EQ(cell("tbInvLocation", "Location", "LocationID = '1'").toString(), QStringLiteral("CLINIC 2"));
}

TEST_F(LocationTest, RefusalsAndTheLastCode)
{
    // With 9999 taken, the next number would be 10000. Update raises an error instead and leaves
    // New in Code.
    location(QStringLiteral("9999"), QStringLiteral("LAST"));
    clsLocation l = fresh();
    l.Code = QStringLiteral("New");
    l.Description = QStringLiteral("ONE TOO MANY");
    try {
        l.Update();
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), records::kComponentError);
        EXPECT_EQ(e.source(), QStringLiteral("Halvorn.clsLocation.Update"));
        // Compared by its start because a line number follows, which moves whenever the source
        // changes.
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("No more codes are free in tbInvLocation.\r\nin Halvorn.clsLocation.Update at line ")))
            << e.description().toStdString();
    }
    EXPECT_EQ(l.Code, QStringLiteral("New"));
    // Each setter overfills one field, with 101, 21 and 5 characters, and the error has to name
    // that field.
    const struct { const char* field; std::function<void(clsLocation&)> set; } cases[] = {
        {"Description", [](clsLocation& x) { x.Description = QString(101, QLatin1Char('L')); }},
        {"WDPrefix", [](clsLocation& x) { x.WDPrefix = QString(21, QLatin1Char('W')); }},
        {"DivID", [](clsLocation& x) { x.DivID = QStringLiteral("12345"); }},
    };
    for (const auto& c : cases) {
        // Loaded anew for each case, so that a long value from the case before cannot be the cause
        // of the error.
        clsLocation x = fresh();
        ASSERT_TRUE(x.LoadLocation(QStringLiteral("9999")));
        c.set(x);
        try {
            x.Update();
            ADD_FAILURE() << c.field;
        } catch (const AppError& e) {
            EXPECT_TRUE(e.description().startsWith(QLatin1String(c.field) + QStringLiteral(" is too long"))) << e.description().toStdString();
        }
    }
    EXPECT_EQ(cell("tbInvLocation", "Location", "LocationID = '9999'").toString(), QStringLiteral("LAST"));
}

} // namespace
