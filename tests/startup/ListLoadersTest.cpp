/*
 * Checks the loaders that fill ui::DataCombo boxes from database tables. Each test seeds rows,
 * calls a loader and compares the visible names, the hidden keys, and the box's Tag and selected
 * entry. The program globals for site, user and default location steer LoadLocation, so they are
 * set before the call. Closing the database first drives the failure paths, which differ between
 * loaders: some show a notice and return, and LoadTransType ends the program.
 */
#include "startup/ListLoaders.h"
#include "startup/modInventory.h"
#include "support/Fixture.h"

using namespace modInventory;
using testsupport::DbTest;

namespace {

// Gathers the visible names in list order, so a comparison checks sorting as well as content.
QStringList listed(const ui::DataCombo& box)
{
    QStringList out;
    for (int i = 0; i < box.count(); ++i) out << box.itemText(i);
    return out;
}

// Gathers the keys stored behind the entries, in the same order as listed gives the names.
QStringList keys(const ui::DataCombo& box)
{
    QStringList out;
    for (int i = 0; i < box.count(); ++i) out << box.itemData(i).toString();
    return out;
}

class ListLoaderTest : public DbTest {
protected:
    // The flags are variants so that a row can hold NULL, which the status and warehouse cases
    // rely on.
    void location(const char* id, const char* name, const QVariant& status, const QVariant& warehouse, const QVariant& dispensing,
                  const QVariant& allowOrder)
    {
        insertRow(QStringLiteral("tbInvLocation"), {{"LocationID", id}, {"Location", name}, {"Status", status}, {"isWareHouse", warehouse},
                                                    {"isDispensingArea", dispensing}, {"AllowOrder", allowOrder}});
    }
    void assign(const QString& user, const char* id)
    {
        insertRow(QStringLiteral("tbInvUserLocation"), {{"UserID", user}, {"LocationID", id}});
    }
    // Each row differs in the flags that one of the lists looks at; TESTER has four locations, one
    // of them inactive.
    void seedLocations()
    {
        // isWareHouse and isDispensingArea mean yes when 0.
        location("19", "CENTRAL SUPPLY", "A", 0, 1, 1);
        location("20", "PHARMACY", "A", 1, 0, 0);
        // A NULL status counts as active.
        location("21", "WARD A", QVariant(), 1, 1, 1);
        location("22", "OLD STORE", "I", 0, 1, 1);
        location("23", "ER STOCK", "X", QVariant(), 0, 0);
        // The apostrophe checks that names pass through whole.
        location("24", "O'BRIEN WING", "A", 1, 1, 0);
        assign(QStringLiteral("TESTER"), "19");
        assign(QStringLiteral("TESTER"), "21");
        assign(QStringLiteral("TESTER"), "23");
        assign(QStringLiteral("TESTER"), "22");   // inactive: not listed
    }
};

TEST_F(ListLoaderTest, LoadLocationChoosesTheListByFlags)
{
    seedLocations();
    const struct {
        const char* name;
        bool dispensing, warehouse, allowOrder, userOnly;
        const char* site;
        // Names in alphabetical order. For "both at GOVRT" the user's ER STOCK is left out because
        // it is a dispensing area but no warehouse.
        QStringList expected;
    } cases[] = {
        {"all active", false, false, false, false, "", {"CENTRAL SUPPLY", "ER STOCK", "O'BRIEN WING", "PHARMACY", "WARD A"}},
        {"warehouses", false, true, false, false, "", {"CENTRAL SUPPLY"}},
        {"dispensing areas", true, false, false, false, "", {"ER STOCK", "PHARMACY"}},
        {"both", true, true, false, false, "", {"CENTRAL SUPPLY", "ER STOCK", "PHARMACY"}},
        {"both at GOVRT: the user's active stock rooms", true, true, false, false, "GOVRT", {"CENTRAL SUPPLY"}},
        {"warehouses at GOVRT are not limited", false, true, false, false, "GOVRT", {"CENTRAL SUPPLY"}},
        {"may order", false, false, true, false, "", {"CENTRAL SUPPLY", "WARD A"}},
        {"the user's locations whatever the other flags", true, true, true, true, "GOVRT", {"CENTRAL SUPPLY", "ER STOCK", "WARD A"}},
    };
    for (const auto& c : cases) {
        gstrClientName = QString::fromLatin1(c.site);
        // A fresh box for each case, because a load without rows keeps the old list and could pass
        // on an earlier result.
        ui::DataCombo box;
        LoadLocation(box, c.dispensing, false, c.warehouse, c.allowOrder, c.userOnly);
        EXPECT_EQ(listed(box), c.expected) << c.name;
        // Without a default selection a filled list has the tag "0" and shows no text.
        EXPECT_EQ(box.Tag(), QStringLiteral("0")) << c.name;
        EXPECT_EQ(box.Text(), QString()) << c.name;
    }
    EXPECT_TRUE(ui.messages().isEmpty());
    // The keys are the location IDs; the user sees the names.
    gstrClientName.clear();
    ui::DataCombo box;
    LoadLocation(box, true, false, true);
    // The order follows the names, CENTRAL SUPPLY, ER STOCK, PHARMACY, and not the IDs.
    EXPECT_EQ(keys(box), (QStringList{"19", "23", "20"}));
    box.setCurrentIndex(2);
    EXPECT_EQ(box.BoundText(), QStringLiteral("20"));
}

TEST_F(ListLoaderTest, LoadLocationDefaultAndPresetLocation)
{
    seedLocations();
    gstrDefaultLocation = QStringLiteral("20");
    ui::DataCombo box;
    // The second flag asks for the default location to be selected.
    LoadLocation(box, false, true);
    EXPECT_EQ(box.Text(), QStringLiteral("PHARMACY"));
    EXPECT_EQ(box.BoundText(), QStringLiteral("20"));
    // A default outside the list selects nothing.
    LoadLocation(box, false, true, true);
    // The warehouse list holds only location 19, so the default 20 is not found; the earlier
    // selection must not remain.
    EXPECT_EQ(box.Text(), QString());
    EXPECT_EQ(box.BoundText(), QString());
    // A preset location wins at site Q7TX and is ignored elsewhere.
    LoadLocation(box, false, true, false, false, false, QStringLiteral("21"));
    // The preset 21 is passed but the site is not Q7TX, so the default stays in force.
    EXPECT_EQ(box.BoundText(), QStringLiteral("20"));
    gstrClientName = QStringLiteral("Q7TX");
    LoadLocation(box, false, true, false, false, false, QStringLiteral("21"));
    EXPECT_EQ(box.BoundText(), QStringLiteral("21"));
}

TEST_F(ListLoaderTest, LoadLocationWithoutRowsKeepsTheListAndClearsTheTag)
{
    seedLocations();
    ui::DataCombo box;
    LoadLocation(box);
    // Six locations less the inactive one. A wrong count stops the test, since the check after the
    // second load would mean nothing.
    ASSERT_EQ(box.count(), 5);
    gstrUserID = QStringLiteral("O'HARA");   // a user without locations; the ID is a plain value
    LoadLocation(box, false, false, false, false, true);
    EXPECT_EQ(box.count(), 5);
    // The list stays but the tag is emptied, so an empty tag is how a caller can tell that nothing
    // was loaded.
    EXPECT_EQ(box.Tag(), QString());
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(ListLoaderTest, LoadLocationFailureShowsWhereItCameFrom)
{
    ui::DataCombo box;
    db().close();
    LoadLocation(box);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.last().text.startsWith(QStringLiteral("Called from: Sub LoadLocation -"))) << ui.last().text.toStdString();
    // The text must go on after the prefix, so the error's own description is included.
    EXPECT_GT(ui.last().text.size(), QStringLiteral("Called from: Sub LoadLocation -").size());
    EXPECT_EQ(ui.last().icon, ui::Icon::None);
    EXPECT_EQ(ui.last().title, QStringLiteral("Inventory"));
}

TEST_F(ListLoaderTest, KeyedListsShowTheNameAndKeepTheKey)
{
    // Each tuple holds the key, the name, the Active flag and the IsAuto flag.
    for (const auto& t : {std::tuple{1, "REGULAR PURCHASE", 1, 1}, std::tuple{2, "EMERGENCY PURCHASE", 1, 0},
                          std::tuple{3, "FREE GOODS", 1, 1}, std::tuple{4, "DONATION", 0, 1}})
        insertRow(QStringLiteral("tbinvPUType"), {{"PU_ID", std::get<0>(t)}, {"PU_Name", std::get<1>(t)}, {"Active", std::get<2>(t)},
                                                  {"IsAuto", std::get<3>(t)}});
    ui::DataCombo box;
    LoadTransType(box, false);
    // Ordered by key; by name EMERGENCY PURCHASE would come first. DONATION is left out as
    // inactive.
    EXPECT_EQ(listed(box), (QStringList{"REGULAR PURCHASE", "EMERGENCY PURCHASE", "FREE GOODS"}));
    EXPECT_EQ(box.Text(), QStringLiteral("REGULAR PURCHASE"));
    // This loader selects the first entry, and the tag takes its key.
    EXPECT_EQ(box.Tag(), QStringLiteral("1"));
    box.setCurrentIndex(2);
    EXPECT_EQ(box.BoundText(), QStringLiteral("3"));
    // The flag limits the list to IsAuto rows, which drops EMERGENCY PURCHASE.
    LoadTransType(box, true);
    EXPECT_EQ(listed(box), (QStringList{"REGULAR PURCHASE", "FREE GOODS"}));

    insertRow(QStringLiteral("tbPharmaCardType"), {{"CardTypeID", 12}, {"CardTypeName", "SENIOR CITIZEN"}, {"Status", "A"}});
    insertRow(QStringLiteral("tbPharmaCardType"), {{"CardTypeID", 3}, {"CardTypeName", "EMPLOYEE'S CARD"}, {"Status", QVariant()}});
    insertRow(QStringLiteral("tbPharmaCardType"), {{"CardTypeID", 4}, {"CardTypeName", "OLD CARD"}, {"Status", "I"}});
    ui::DataCombo cards;
    LoadCardType(cards);
    EXPECT_EQ(listed(cards), (QStringList{"EMPLOYEE'S CARD", "SENIOR CITIZEN"}));
    // Compared as texts, key 12 would come before 3, so the keys do not set a text order here.
    EXPECT_EQ(keys(cards), (QStringList{"3", "12"}));
    EXPECT_EQ(cards.Tag(), QStringLiteral("3"));

    // No kits: the tag is emptied and the box keeps its list.
    ui::DataCombo kits;
    // A list and a tag from an earlier load, to show which of the two survives when no kit exists.
    kits.setEntries({{QStringLiteral("EARLIER"), QStringLiteral("9")}});
    kits.setTag(QStringLiteral("9"));
    LoadKit(kits);
    EXPECT_EQ(listed(kits), QStringList{"EARLIER"});
    EXPECT_EQ(kits.Tag(), QString());
    // The leading zeros must survive, so the key is handled as text and not as a number.
    insertRow(QStringLiteral("tbInvKit"), {{"KitID", "0042"}, {"Kit", "DELIVERY KIT"}, {"Active", "A"}});
    LoadKit(kits);
    EXPECT_EQ(listed(kits), QStringList{"DELIVERY KIT"});
    EXPECT_EQ(kits.Tag(), QStringLiteral("0042"));
}

TEST_F(ListLoaderTest, LoadTransTypeFailureEndsTheProgram)
{
    ui::DataCombo box;
    db().close();
    // The scripted interface reports the end of the program as an exception, which lets the test
    // go on and look at the message.
    EXPECT_THROW(LoadTransType(box, false), ui::ProgramEnded);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.last().title, QStringLiteral("Application Error"));
    // The procedure name and the number are part of the expected text, so a change to either in
    // the loader has to be made here too.
    EXPECT_TRUE(ui.last().text.endsWith(QStringLiteral("in Halvorn.modInventory.LoadTransType at line 102")));
}

TEST_F(ListLoaderTest, TermsLevelsMethodsByTheirKeys)
{
    // Inserted with key 2 first, so the list order cannot come from the order of insertion.
    insertRow(QStringLiteral("tbInvTerms"), {{"TermsID", 2}, {"Terms", "60 DAYS"}, {"Status", "A"}});
    insertRow(QStringLiteral("tbInvTerms"), {{"TermsID", 1}, {"Terms", "30 DAYS"}, {"Status", "A"}});
    insertRow(QStringLiteral("tbInvTerms"), {{"TermsID", 3}, {"Terms", "COD"}, {"Status", "I"}});
    ui::DataCombo terms;
    LoadTerms(terms);
    EXPECT_EQ(listed(terms), (QStringList{"30 DAYS", "60 DAYS"}));
    EXPECT_EQ(keys(terms), (QStringList{"1", "2"}));
    // No entry is selected by the load; the next step picks one by its key.
    EXPECT_EQ(terms.Tag(), QStringLiteral("0"));
    terms.setBoundText(QStringLiteral("2"));
    EXPECT_EQ(terms.Text(), QStringLiteral("60 DAYS"));

    ui::DataCombo levels;
    LoadPOLevels(levels);   // no levels: the box stays empty
    EXPECT_EQ(levels.count(), 0);
    // Without rows the tag is empty, while after a filled load it is "0".
    EXPECT_EQ(levels.Tag(), QString());
    for (const auto& l : {std::pair{2, "JO"}, std::pair{1, "PO"}, std::pair{4, "Consignment"}})
        insertRow(QStringLiteral("tbInvPOLevel"), {{"ID", l.first}, {"POLevel", l.second}});
    LoadPOLevels(levels);
    // Ordered by ID; by name Consignment would be first.
    EXPECT_EQ(listed(levels), (QStringList{"PO", "JO", "Consignment"}));
    EXPECT_EQ(levels.Tag(), QStringLiteral("0"));

    insertRow(QStringLiteral("tbinvProcurementMethods"), {{"ID", 1}, {"Method", "PUBLIC BIDDING"}, {"isActive", 1}});
    insertRow(QStringLiteral("tbinvProcurementMethods"), {{"ID", 2}, {"Method", "DIRECT"}, {"isActive", 0}});
    insertRow(QStringLiteral("tbinvProcurementMethods"), {{"ID", 3}, {"Method", "CANVASS"}, {"isActive", 1}});
    ui::DataCombo methods;
    LoadProcurementMethods(methods);
    EXPECT_EQ(listed(methods), (QStringList{"CANVASS", "PUBLIC BIDDING"}));
    // Here the names set the order, so key 3 comes before key 1.
    EXPECT_EQ(keys(methods), (QStringList{"3", "1"}));
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(ListLoaderTest, LoadPOLevelsFailureShowsTheNotice)
{
    ui::DataCombo levels;
    db().close();
    LoadPOLevels(levels);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.last().text.startsWith(QStringLiteral("An error has occured. Please contact IT Personnel for assistance.")));
    // After a failed load the box is as empty as before.
    EXPECT_EQ(levels.count(), 0);
}

TEST_F(ListLoaderTest, LoadItemClassShowsTheStarter)
{
    ui::DataCombo box;
    insertRow(QStringLiteral("tbInvClassification"), {{"ItemClassificationID", "1234"}, {"ItemClassificationName", "MEDICINES"}, {"Status", "A"}});
    insertRow(QStringLiteral("tbInvClassification"), {{"ItemClassificationID", "7"}, {"ItemClassificationName", "LINEN"}, {"Status", "A"}});
    insertRow(QStringLiteral("tbInvClassification"), {{"ItemClassificationID", "8"}, {"ItemClassificationName", "OLD"}, {"Status", "I"}});
    LoadItemClass(box);   // no starter: no text, empty tag
    // OLD is left out because its status is I.
    EXPECT_EQ(listed(box), (QStringList{"LINEN", "MEDICINES"}));
    EXPECT_EQ(box.Text(), QString());
    EXPECT_EQ(box.Tag(), QString());
    // Held to the end of the test so that it covers the direct UPDATE below.
    const auto seed = seeding();
    db().exec(QStringLiteral("UPDATE tbInvClassification SET Starter = 1 WHERE ItemClassificationID = '1234'"));
    LoadItemClass(box);
    // The class whose Starter is 1 is selected even though it is second in the list.
    EXPECT_EQ(box.Text(), QStringLiteral("MEDICINES"));
    EXPECT_EQ(box.Tag(), QStringLiteral("1234"));   // the whole ID
    EXPECT_EQ(box.BoundText(), QStringLiteral("1234"));
}

TEST_F(ListLoaderTest, LoadCurrencyAddsTheLocalCurrency)
{
    ui::DataCombo box;
    LoadCurrency(box);
    // The local currency is listed even with an empty table; its key 0 is not taken from a row.
    EXPECT_EQ(listed(box), QStringList{"Philippine Peso"});
    EXPECT_EQ(keys(box), QStringList{"0"});
    EXPECT_EQ(box.Tag(), QStringLiteral("0"));
    // The rate is given as text, so 61.125 arrives exactly. It is shown as 61.13, so a half goes
    // up here, unlike the half-to-even of selling prices.
    insertRow(QStringLiteral("tbInvCurrency"), {{"CurrencyID", 2}, {"Currency", "Euro"}, {"ValueInPeso", "61.125"}});
    insertRow(QStringLiteral("tbInvCurrency"), {{"CurrencyID", 1}, {"Currency", "US Dollar"}, {"ValueInPeso", 56}});
    LoadCurrency(box);
    // After the local currency the rows follow by CurrencyID, so US Dollar precedes Euro.
    EXPECT_EQ(listed(box), (QStringList{"Philippine Peso", "US Dollar (56.00)", "Euro (61.13)"}));
    EXPECT_EQ(keys(box), (QStringList{"0", "1", "2"}));
    db().close();
    LoadCurrency(box);
    // One message in all, so the two loads before the database was closed showed none.
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.last().text, QStringLiteral("Error loading Currency Table..."));
    EXPECT_EQ(ui.last().icon, ui::Icon::Critical);
}

TEST(SplitKeyedText, NameAndKeyFromTheLastTenCharacters)
{
    // The key fills ten characters, nine blanks and the 4; the 100 blanks before it belong to the
    // name and are trimmed off.
    const auto e = splitKeyedText(QStringLiteral("DONATION") + QString(100, QLatin1Char(' ')) + QStringLiteral("         4"));
    EXPECT_EQ(e.text, QStringLiteral("DONATION"));
    EXPECT_EQ(e.key, QStringLiteral("4"));
    // A text shorter than ten characters is taken whole as the key.
    EXPECT_EQ(splitKeyedText(QStringLiteral("12")).key, QStringLiteral("12"));
}

} // namespace
