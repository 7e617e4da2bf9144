// The location window as a clerk drives it: the list, the site's and switches' fields, a new
// location and its creator's link and log line, edits, refusals, the recompute of the selling
// prices under switch 113, the division, section and section-head lookups, and a failure at each
// step of the save leaving nothing behind.
#include "MastersFixture.h"

#include "masters/buildfile/frmSectionLookUp.h"
#include "masters/locations/frmBuildLocation.h"
#include "masters/locations/frmDivision.h"
#include "records/clsLocation.h"
#include "server/procs/masters/LocationProcs.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QToolButton>

using namespace masterstest;

namespace {

class LocationWindowTest : public MastersTest {
protected:
    void location(const QString& id, const QString& name, const QVariantMap& more = {})
    {
        QVariantMap row{{"LocationID", id}, {"Location", name}, {"Status", "A"}, {"isWareHouse", 1}, {"isDispensingArea", 1},
                        {"DivisionID", "0"}};
        row.insert(more);
        insertRow(QStringLiteral("tbInvLocation"), row);
    }
    void stock(const QString& loc, const QString& item, const QVariant& average, double in, double out, const QVariant& listCost = QVariant())
    {
        if (count(QStringLiteral("tbInvMaster"), QStringLiteral("ItemID = :i"), {{"i", item}}) == 0)
            insertRow(QStringLiteral("tbInvMaster"), {{"ItemID", item}, {"ItemName", QStringLiteral("ITEM ") + item}, {"ListCost", listCost}});
        insertRow(QStringLiteral("tbInvent"), {{"LocationID", loc}, {"ItemID", item}, {"AverageCost", average}, {"Markup_In", in},
                                               {"Markup_Out", out}, {"SellingPriceIn", 99}, {"SellingPriceOut", 99}});
    }
    QString prices(const QString& loc, const QString& item)
    {
        const auto r = db().row(QStringLiteral("SELECT SellingPriceIn, SellingPriceOut FROM tbInvent WHERE LocationID = :l AND ItemID = :i"),
                                {{"l", loc}, {"i", item}});
        return r ? QStringLiteral("%1/%2").arg(r->money(QStringLiteral("SellingPriceIn")).toString(2), r->money(QStringLiteral("SellingPriceOut")).toString(2))
                 : QString();
    }
    QString column(const QString& loc, const QString& col)
    {
        return scalar(QStringLiteral("SELECT %1 FROM tbInvLocation WHERE LocationID = :l").arg(col), {{"l", loc}});
    }
    static void edit(frmBuildLocation& w, const QString& code)
    {
        for (int r = 1; r < w.grdLocation->Rows(); ++r)
            if (w.grdLocation->TextMatrix(r, 0) == code) w.grdLocation->setRow(r);
        w.cmdOptions_1->click();
    }
    static std::unique_ptr<frmBuildLocation> open()
    {
        auto w = std::make_unique<frmBuildLocation>();
        EXPECT_TRUE(w->load());
        return w;
    }
};

TEST_F(LocationWindowTest, TheListShowsTheFlagsInTheChosenOrder)
{
    location(QStringLiteral("2"), QStringLiteral("PHARMACY"), {{"isWareHouse", 0}, {"isDispensingArea", 0}});
    location(QStringLiteral("10"), QStringLiteral("CENTRAL SUPPLY"), {{"isWareHouse", 0}, {"isYavexoPrice", 1}});
    location(QStringLiteral("3"), QStringLiteral("WARD 3"), {{"Status", QVariant()}, {"isWareHouse", QVariant()}});
    location(QStringLiteral("9"), QStringLiteral("OLD STORE"), {{"Status", "I"}});
    auto w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Build File (Location/Department)"));
    EXPECT_EQ(headers(w->grdLocation),
              (QStringList{"Code", "Location/Department", "WareHouse", "Dispensing Area", "Status", "Supply Price Formula"}));
    EXPECT_EQ(MastersTest::column(w->grdLocation), (QStringList{"10", "2", "3"}));
    EXPECT_EQ(MastersTest::column(w->grdLocation, 2), (QStringList{"Yes", "Yes", "No"}));
    EXPECT_EQ(MastersTest::column(w->grdLocation, 3), (QStringList{"No", "Yes", "No"}));
    EXPECT_EQ(MastersTest::column(w->grdLocation, 5), (QStringList{"Yes", "No", "No"}));
    w->optSorting_0->click();
    EXPECT_EQ(MastersTest::column(w->grdLocation), (QStringList{"2", "3", "10"}));
    w->optSorting_1->click();
    w->txtSearch->setText(QStringLiteral("ph"));
    QTest::keyClick(w->txtSearch, Qt::Key_Return);
    EXPECT_EQ(MastersTest::column(w->grdLocation), (QStringList{"2"}));
    w->cmdOptions_2->click();
    EXPECT_EQ(MastersTest::column(w->grdLocation), (QStringList{"10", "2", "3"}));
    w->chkActive->click();
    EXPECT_EQ(MastersTest::column(w->grdLocation), (QStringList{"9"}));
    // A location without a warehouse flag opens with the box cleared.
    w->chkActive->click();
    edit(*w, QStringLiteral("3"));
    EXPECT_FALSE(w->chkWarehouse->isChecked());
    EXPECT_TRUE(w->optStatus_0->isChecked());
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
}

TEST_F(LocationWindowTest, TheSitesAndSwitchesShowTheirFields)
{
    struct Case {
        const char* site;
        const char* switchKey;
        QStringList shown;
    };
    const QStringList optional{"frmBuffer", "chkBranch", "framePriceSetup", "frmRespCode", "frmSectionHead", "fraSection", "chkListCost",
                               "chkPharmaceutical", "txtPrefixPR", "frameInvType"};
    const Case cases[] = {
        {"", nullptr, {}},
        {"KWZT", nullptr, {"frmBuffer"}},
        {"QZ", nullptr, {"chkBranch"}},
        {"Q7TX", nullptr, {"frmRespCode", "frmSectionHead", "fraSection"}},
        {"ZIRNO", nullptr, {"chkPharmaceutical", "txtPrefixPR"}},
        {"KORVU", nullptr, {"frameInvType"}},
        {"", "113", {"chkListCost"}},
        {"", "115", {"chkPharmaceutical"}},
        {"", "112", {"txtPrefixPR"}},
        {"", "207", {"framePriceSetup"}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(std::string(t.site) + "/" + (t.switchKey ? t.switchKey : ""));
        modInventory::gstrClientName = QLatin1String(t.site);
        {
            const auto seed = seeding();
            db().exec(QStringLiteral("DELETE FROM tbInvSwitch"));
        }
        modInventory::gclsSwitches.Load(db());
        if (t.switchKey) seedSwitch(QLatin1String(t.switchKey), 1);
        auto w = open();
        for (const QString& name : optional)
            EXPECT_EQ(!w->findChild<QWidget*>(name)->isHidden(), t.shown.contains(name)) << name.toStdString();
        EXPECT_TRUE(w->txtPrefixPO->isHidden());
        EXPECT_FALSE(w->cboLocationType->isHidden());
        EXPECT_TRUE(w->chkRequestLocation->isEnabledTo(w->frmDetails));
        if (t.shown.contains(QStringLiteral("chkPharmaceutical"))) {
            EXPECT_EQ(w->chkPharmaceutical->text(), QLatin1String(t.site) == QLatin1String("ZIRNO") ? QStringLiteral("Pharmaceutical")
                                                                                                      : QStringLiteral("VATABLE"));
        }
    }
    modInventory::gstrClientName = QStringLiteral("VLOX");
    auto w = open();
    for (QWidget* hidden : std::initializer_list<QWidget*>{w->cboLocationType, w->cboBusinessType, w->fraDivision, w->lblDivision})
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
}

TEST_F(LocationWindowTest, ANewLocationGetsItsCodeItsCreatorsLinkItsTypesAndItsLogLine)
{
    insertRow(QStringLiteral("tbInvLocationType"), {{"LocationTypeID", "1"}, {"LocationType", "WARD"}, {"Status", "A"}});
    insertRow(QStringLiteral("tbInvLocationType"), {{"LocationTypeID", "2"}, {"LocationType", "CLOSED TYPE"}, {"Status", "I"}});
    insertRow(QStringLiteral("tbInvBusinessType"), {{"BusinessTypeID", "4"}, {"BusinessType", "REVENUE"}, {"Status", "A"}});
    auto w = open();
    EXPECT_EQ(w->cboLocationType->count(), 2);   // the empty choice and the one active type
    w->cmdOptions_0->click();
    EXPECT_EQ(w->txtCode->text(), QStringLiteral("New"));
    w->txtDescription->setText(QStringLiteral("Ward 5 "));
    w->chkWarehouse->setChecked(true);
    w->chkPO->setChecked(true);
    w->txtMarkup->setText(QStringLiteral("abc"));
    w->txtPrefixRR->setText(QStringLiteral("W5"));
    w->cboLocationType->setBoundText(QStringLiteral("1"));
    w->cboBusinessType->setBoundText(QStringLiteral("4"));
    w->cmdSave->click();
    ASSERT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
    EXPECT_EQ(w->tabBuildFile->currentIndex(), 0);
    EXPECT_EQ(MastersTest::column(w->grdLocation), (QStringList{"1"}));
    EXPECT_EQ(column(QStringLiteral("1"), QStringLiteral("Location")), QStringLiteral("Ward 5"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT isWareHouse || '/' || isDispensingArea || '/' || AllowOrder || '/' || MarkUp || '/' || RRPrefix || '/' "
                                    "|| DivisionID || '/' || LocationTypeID || '/' || BusinessTypeID FROM tbInvLocation WHERE LocationID = '1'")),
              db().engine() == db::Engine::SQLite ? QStringLiteral("0/1/1/0.0/W5/0/1/4") : QStringLiteral("0/1/1/0/W5/0/1/4"));
    EXPECT_EQ(count(QStringLiteral("tbInvUserLocation"), QStringLiteral("UserID = 'TESTER' AND LocationID = '1'")), 1);
    EXPECT_EQ(logLines(QStringLiteral("Added Location in Location Table. Location Name :  Ward 5 ")), 1);
    EXPECT_EQ(count(QStringLiteral("tbInvUserLog")), 1);

    // An edit: its own log line, trimmed, with three blanks; no second link.
    edit(*w, QStringLiteral("1"));
    EXPECT_EQ(w->cboLocationType->BoundText(), QStringLiteral("1"));
    EXPECT_TRUE(w->chkPO->isChecked());
    w->txtDescription->setText(QStringLiteral(" Ward Five "));
    w->cmdSave->click();
    EXPECT_EQ(logLines(QStringLiteral("Edited Location in Location Table. Location Name :   Ward Five")), 1);
    EXPECT_EQ(count(QStringLiteral("tbInvUserLocation")), 1);

    // NEW after a location was shown starts from nothing of it.
    edit(*w, QStringLiteral("1"));
    w->cmdCancel->click();
    w->cmdOptions_0->click();
    EXPECT_FALSE(w->chkPO->isChecked());
    EXPECT_FALSE(w->chkWarehouse->isChecked());
    EXPECT_TRUE(w->txtPrefixRR->text().isEmpty());
    EXPECT_TRUE(w->cboLocationType->BoundText().isEmpty());
}

// A location whose every column holds a value of its own, opened at each site and under the
// switches that show other fields, its PO prefix changed and saved: every other column as stored.
TEST_F(LocationWindowTest, ASaveWritesBackEveryColumnItDidNotChange)
{
    seedUser(QStringLiteral("E1"), QStringLiteral("pw"), QStringLiteral("4"), QStringLiteral("Ana"), QStringLiteral("Reyes"));
    insertRow(QStringLiteral("tbInvSection"), {{"ID", 3}, {"SectionName", "SURGERY"}, {"isActive", 1}});
    insertRow(QStringLiteral("tbInvDivision"), {{"DivisionID", "12"}, {"DivisionName", "NURSING"}, {"Status", "A"}});
    insertRow(QStringLiteral("tbInvLocationType"), {{"LocationTypeID", "3"}, {"LocationType", "WARD"}, {"Status", "A"}});
    insertRow(QStringLiteral("tbInvBusinessType"), {{"BusinessTypeID", "4"}, {"BusinessType", "RETAIL"}, {"Status", "A"}});
    const struct {
        const char* name;
        const char* site;
        bool switches;   // 112 to 115 on
        QVariantMap other;   // the location's own values where the case needs others
    } cases[] = {{"no site", "", false, {}},
                 {"switches 112 to 115", "", true, {}},
                 // One box for both flags, showing the VATABLE one: the pharmaceutical flag stays.
                 {"switches 112 to 115, VATABLE off and pharmaceutical on", "", true, {{"isVATABLE", 0}}},
                 {"the same at ZIRNO", "ZIRNO", true, {{"isVATABLE", 0}}},
                 {"Q7TX", "Q7TX", false, {}},
                 {"KWZT", "KWZT", false, {}},
                 {"KORVU", "KORVU", false, {}},
                 {"ZIRNO", "ZIRNO", false, {}}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        modInventory::gstrClientName = QLatin1String(c.site);
        {
            const auto setup = seeding();
            db().exec(QStringLiteral("DELETE FROM tbInvSwitch"));
        }
        for (const char* key : {"112", "113", "114", "115"}) seedSwitch(QLatin1String(key), c.switches ? 1 : 0);
        const QString id = QString::number(++n);
        location(id, QStringLiteral("STORED LOCATION %1").arg(id),
                 {{"Status", "I"},          {"isWareHouse", 0},          {"isDispensingArea", 0},      {"AllowOrder", 1},
                  {"AllowReceive", 1},      {"ClinicCode", "C1"},        {"InventoryType", "C"},       {"OldLocationID", "OLD"},
                  {"AuditID", "A1"},        {"PriceSource", 2},          {"POCounter", 41},            {"RRPrefix", "RR"},
                  {"RevenueID", "R1"},      {"CostCenter", "K"},         {"POForm", 2},                {"IncomeCode", "INC-9"},
                  {"POPrefix", "PO"},       {"GroupID", "G1"},           {"SapSectionID", "S01"},      {"isYavexoPrice", 1},
                  {"WDCounter", 17},        {"SapLocationID", "SAP-1"},  {"MarkUp", 9.1234},           {"ExcludePriceUpdate", 1},
                  {"LocationTypeID", "3"},  {"BusinessTypeID", "4"},     {"WDPrefix", "WD"},           {"DivisionID", "12"},
                  {"UseListCost", 1},       {"isVATABLE", 1},            {"inRequestLocation", 1},     {"isPharmaPrice", 0},
                  {"CeilingDays", 2.005},   {"FloorDays", 0.000001},     {"LTDay", 9.1234},            {"isBranch", 1},
                  {"isPharmaceutical", 1},  {"PRPrefix", "PR"},          {"RespCode", "RC"},           {"RespAcronym", "RA"},
                  {"SectionHeadID", "E1"},  {"SectionID", 3},            {"isConsolidatePPMP", 1},     {"EditCount", 3}});
        {
            const auto setup = seeding();
            for (auto it = c.other.cbegin(); it != c.other.cend(); ++it)
                db().exec(QStringLiteral("UPDATE tbInvLocation SET %1 = :v WHERE LocationID = :id").arg(db::checkedIdentifier(it.key())),
                          {{QStringLiteral("v"), it.value()}, {QStringLiteral("id"), id}});
        }
        const auto before = storedRow(QStringLiteral("tbInvLocation"), QStringLiteral("LocationID"), id);
        auto w = open();
        w->chkActive->click();
        edit(*w, id);
        ASSERT_EQ(w->txtCode->text(), id);
        ui.clear();
        w->txtPrefixPO->setText(QStringLiteral("PX"));
        w->cmdSave->click();
        expectOnlyChanged(before, storedRow(QStringLiteral("tbInvLocation"), QStringLiteral("LocationID"), id), {QStringLiteral("POPrefix")});
        // Under switch 113 the ticked list-cost box says what the save recomputes, nothing else.
        EXPECT_EQ(ui.texts(), c.switches ? QStringList{QStringLiteral("Selling Prices will be recalculated using List Cost upon saving.")}
                                         : QStringList{});
    }
}

TEST_F(LocationWindowTest, ASaveOverAnotherWorkstationsChangeWritesNothingAndKeepsWhatWasTyped)
{
    location(QStringLiteral("4"), QStringLiteral("WARD 4"), {{"POPrefix", "W4"}, {"MarkUp", 10}});
    auto w = open();
    edit(*w, QStringLiteral("4"));
    ASSERT_EQ(w->txtPrefixPO->text(), QStringLiteral("W4"));

    // Another workstation changes the location's order prefix meanwhile.
    const std::unique_ptr<db::Connection> workstation = testsupport::secondConnection();
    clsLocation other;
    other.setActiveConnection(*workstation);
    ASSERT_TRUE(other.LoadLocation(QStringLiteral("4")));
    other.POPrefix = QStringLiteral("PX");
    ASSERT_TRUE(other.Update());

    w->txtMarkup->setText(QStringLiteral("25"));
    w->chkPO->setChecked(true);
    w->cmdSave->click();
    ASSERT_EQ(ui.messages().size(), 1);   // no "Application Error": the clerk reads what happened
    EXPECT_EQ(ui.last().text,
              QStringLiteral("This location was changed on another workstation. Nothing was saved; open it again to see the change."));
    EXPECT_EQ(column(QStringLiteral("4"), QStringLiteral("POPrefix")), QStringLiteral("PX"));
    EXPECT_EQ(column(QStringLiteral("4"), QStringLiteral("MarkUp")).toDouble(), 10);
    EXPECT_EQ(column(QStringLiteral("4"), QStringLiteral("AllowOrder")).toInt(), 0);
    EXPECT_EQ(count(QStringLiteral("tbInvUserLog")), 0);
    EXPECT_EQ(w->tabBuildFile->currentIndex(), 1);
    EXPECT_EQ(w->txtMarkup->text(), QStringLiteral("25"));
    EXPECT_TRUE(w->chkPO->isChecked());

    // Opened again it shows the new prefix, and the clerk's save keeps it.
    w->cmdCancel->click();
    edit(*w, QStringLiteral("4"));
    EXPECT_EQ(w->txtPrefixPO->text(), QStringLiteral("PX"));
    w->txtMarkup->setText(QStringLiteral("25"));
    w->cmdSave->click();
    EXPECT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(column(QStringLiteral("4"), QStringLiteral("POPrefix")), QStringLiteral("PX"));
    EXPECT_EQ(column(QStringLiteral("4"), QStringLiteral("MarkUp")).toDouble(), 25);
}

TEST_F(LocationWindowTest, ARetiredTypeStaysTheLocationsType)
{
    insertRow(QStringLiteral("tbInvLocationType"), {{"LocationTypeID", "1"}, {"LocationType", "WARD"}, {"Status", "A"}});
    insertRow(QStringLiteral("tbInvLocationType"), {{"LocationTypeID", "2"}, {"LocationType", "OLD TYPE"}, {"Status", "I"}});
    location(QStringLiteral("5"), QStringLiteral("ANNEX"), {{"LocationTypeID", "2"}});
    location(QStringLiteral("6"), QStringLiteral("WARD 6"), {{"LocationTypeID", "1"}});
    auto w = open();
    edit(*w, QStringLiteral("5"));
    EXPECT_EQ(w->cboLocationType->BoundText(), QStringLiteral("2"));
    EXPECT_EQ(w->cboLocationType->currentText(), QStringLiteral("OLD TYPE"));
    w->cmdSave->click();
    EXPECT_EQ(column(QStringLiteral("5"), QStringLiteral("LocationTypeID")), QStringLiteral("2"));
    // Another location is not offered the retired type.
    edit(*w, QStringLiteral("6"));
    EXPECT_EQ(w->cboLocationType->findText(QStringLiteral("OLD TYPE")), -1);
}

TEST_F(LocationWindowTest, ANameIsNeverTakenTwice)
{
    location(QStringLiteral("1"), QStringLiteral("PHARMACY"));
    location(QStringLiteral("2"), QStringLiteral("CSR"), {{"Status", "I"}});
    auto w = open();
    struct Case { const char* code; const char* name; bool refused; };
    const Case cases[] = {
        {"", " pharmacy ", true},
        {"", "CSR", true},            // inactive, still taken
        {"1", "csr", true},           // no rename onto another location's name
        {"1", "Pharmacy", false},     // its own name in other letters
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        ui.clear();
        if (*t.code) edit(*w, QLatin1String(t.code));
        else w->cmdOptions_0->click();
        w->txtDescription->setText(QLatin1String(t.name));
        w->cmdSave->click();
        if (t.refused) {
            EXPECT_EQ(ui.last().text, QStringLiteral("Location exists."));
            w->cmdCancel->click();
        } else {
            EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
        }
    }
    // The name is checked first: a taken name with a wrong mark-up says only that it is taken.
    ui.clear();
    w->cmdOptions_0->click();
    w->txtDescription->setText(QStringLiteral("CSR"));
    w->txtMarkup->setText(QStringLiteral("99999999999999"));
    w->cmdSave->click();
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Location exists.")});
    w->cmdCancel->click();
    EXPECT_EQ(count(QStringLiteral("tbInvLocation")), 2);
    EXPECT_EQ(count(QStringLiteral("tbInvUserLog")), 1);
    EXPECT_EQ(column(QStringLiteral("1"), QStringLiteral("Location")), QStringLiteral("Pharmacy"));
}

TEST_F(LocationWindowTest, WhatCannotBeStoredIsRefusedAndNothingIsWritten)
{
    modInventory::gstrClientName = QStringLiteral("Q7TX");
    insertRow(QStringLiteral("tbInvDivision"), {{"DivisionID", "12"}, {"DivisionName", "NURSING"}, {"Status", "A"}});
    auto w = open();
    struct Case {
        std::function<void(frmBuildLocation&)> set;
        const char* message;
    };
    const Case cases[] = {
        {[](frmBuildLocation& x) { x.txtDescription->setText(QStringLiteral("  ")); }, "Invalid description."},
        {[](frmBuildLocation& x) { x.txtDivision->setText(QStringLiteral("77")); }, "Division not found."},
        {[](frmBuildLocation& x) { x.txtDivision->setText(QStringLiteral("NUR")); }, "Division not found."},
        {[](frmBuildLocation& x) { x.txtReq->setText(QStringLiteral("NOBODY")); }, "Employee not found."},
        {[](frmBuildLocation& x) { x.txtSectionID->setText(QStringLiteral("44")); }, "Section not found."},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.message);
        ui.clear();
        w->cmdOptions_0->click();
        w->txtDescription->setText(QStringLiteral("NEW WARD"));
        t.set(*w);
        w->cmdSave->click();
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_EQ(ui.last().text, QLatin1String(t.message));
        EXPECT_EQ(w->tabBuildFile->currentIndex(), 1);
        w->cmdCancel->click();
    }
    EXPECT_EQ(count(QStringLiteral("tbInvLocation")), 0);
    EXPECT_EQ(count(QStringLiteral("tbInvUserLog")), 0);
    // A division code of an existing division is taken; the "0" of an empty box too.
    ui.clear();
    w->cmdOptions_0->click();
    w->txtDescription->setText(QStringLiteral("NEW WARD"));
    w->txtDivision->setText(QStringLiteral("12"));
    w->cmdSave->click();
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
    EXPECT_EQ(column(QStringLiteral("1"), QStringLiteral("DivisionID")), QStringLiteral("12"));
}

TEST_F(LocationWindowTest, Switch113RecomputesTheSellingPricesOnTheExactValue)
{
    seedSwitch(QStringLiteral("113"), 1);
    location(QStringLiteral("1"), QStringLiteral("PHARMACY"));
    location(QStringLiteral("2"), QStringLiteral("WARD"));
    stock(QStringLiteral("1"), QStringLiteral("100"), 10.20, 25, 10, 8.50);
    stock(QStringLiteral("1"), QStringLiteral("101"), 12.50, 12, 12, 10.20);
    stock(QStringLiteral("1"), QStringLiteral("102"), QVariant(), 20, 20, QVariant());   // no cost: its prices stay
    stock(QStringLiteral("2"), QStringLiteral("100"), 10.20, 25, 10, 8.50);               // another location: untouched
    auto w = open();

    // Average cost, no notice: 10.20 at 25% is 12.75, up to 13; 12.50 at 12% is exactly 14.
    edit(*w, QStringLiteral("1"));
    EXPECT_FALSE(w->chkListCost->isChecked());
    w->cmdSave->click();
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
    EXPECT_EQ(prices(QStringLiteral("1"), QStringLiteral("100")), QStringLiteral("13.00/12.00"));
    EXPECT_EQ(prices(QStringLiteral("1"), QStringLiteral("101")), QStringLiteral("14.00/14.00"));
    EXPECT_EQ(prices(QStringLiteral("1"), QStringLiteral("102")), QStringLiteral("99.00/99.00"));
    EXPECT_EQ(prices(QStringLiteral("2"), QStringLiteral("100")), QStringLiteral("99.00/99.00"));

    // The list-cost box ticked: the notice, and the list costs (8.50 at 25% is 10.625, up to 11).
    edit(*w, QStringLiteral("1"));
    w->chkListCost->setChecked(true);
    w->cmdSave->click();
    EXPECT_EQ(ui.texts(), (QStringList{"Selling Prices will be recalculated using List Cost upon saving."}));
    EXPECT_EQ(column(QStringLiteral("1"), QStringLiteral("UseListCost")), QStringLiteral("1"));
    EXPECT_EQ(prices(QStringLiteral("1"), QStringLiteral("100")), QStringLiteral("11.00/10.00"));
    EXPECT_EQ(prices(QStringLiteral("1"), QStringLiteral("101")), QStringLiteral("12.00/12.00"));
    EXPECT_EQ(prices(QStringLiteral("1"), QStringLiteral("102")), QStringLiteral("99.00/99.00"));

    // Loaded with list cost and cleared: back to average cost, said.
    ui.clear();
    edit(*w, QStringLiteral("1"));
    EXPECT_TRUE(w->loadedListCost());
    w->chkListCost->setChecked(false);
    w->cmdSave->click();
    EXPECT_EQ(ui.texts(), (QStringList{"Selling Prices will be recalculated using Average Cost upon saving."}));
    EXPECT_EQ(prices(QStringLiteral("1"), QStringLiteral("100")), QStringLiteral("13.00/12.00"));

    // With the profile based on list cost nothing is said and average cost is used.
    ui.clear();
    modInventory::isListCost = true;
    edit(*w, QStringLiteral("1"));
    w->chkListCost->setChecked(true);
    w->cmdSave->click();
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(prices(QStringLiteral("1"), QStringLiteral("100")), QStringLiteral("13.00/12.00"));
}

TEST_F(LocationWindowTest, WithoutSQLitesMathFunctionsTheRecomputeGivesTheSamePrices)
{
    if (db().engine() != db::Engine::SQLite) GTEST_SKIP() << "an SQLite build option";
    location(QStringLiteral("1"), QStringLiteral("PHARMACY"));
    stock(QStringLiteral("1"), QStringLiteral("100"), 10.20, 25, 10, 8.50);
    stock(QStringLiteral("1"), QStringLiteral("101"), 12.50, 12, 0, 10.20);
    stock(QStringLiteral("1"), QStringLiteral("102"), QVariant(), 20, 20);
    for (const bool listCost : {false, true}) {
        SCOPED_TRACE(listCost ? "list cost" : "average cost");
        db::Transaction t(db());
        db().exec(locationSellingPricesSql(db::Engine::SQLite, listCost, false), {{"LocationID", "1"}});
        t.commit();
        EXPECT_EQ(prices(QStringLiteral("1"), QStringLiteral("100")), listCost ? QStringLiteral("11.00/10.00") : QStringLiteral("13.00/12.00"));
        EXPECT_EQ(prices(QStringLiteral("1"), QStringLiteral("101")), listCost ? QStringLiteral("12.00/11.00") : QStringLiteral("14.00/13.00"));
        EXPECT_EQ(prices(QStringLiteral("1"), QStringLiteral("102")), QStringLiteral("99.00/99.00"));
    }
}

TEST_F(LocationWindowTest, TheDivisionIsLookedUpByCodeOrChosenInItsPicker)
{
    insertRow(QStringLiteral("tbInvDivision"), {{"DivisionID", "12"}, {"DivisionName", "PHARMACY SERVICES"}, {"Status", "A"}});
    insertRow(QStringLiteral("tbInvDivision"), {{"DivisionID", "13"}, {"DivisionName", "PHARMACY STORES"}, {"Status", "A"}});
    insertRow(QStringLiteral("tbInvDivision"), {{"DivisionID", "14"}, {"DivisionName", "PHARMACY OLD"}, {"Status", "I"}});
    auto w = open();
    activate(w.get());
    w->cmdOptions_0->click();
    // A code: looked up at once, no window.
    w->txtDivision->setFocus();
    w->txtDivision->setText(QStringLiteral("12"));
    QTest::keyClick(w->txtDivision, Qt::Key_Return);
    EXPECT_EQ(w->txtName->text(), QStringLiteral("PHARMACY SERVICES"));
    EXPECT_EQ(w->divisionPicker(), nullptr);
    // A code that no active division has leaves no name.
    w->txtDivision->setFocus();
    w->txtDivision->setText(QStringLiteral("14"));
    QTest::keyClick(w->txtDivision, Qt::Key_Return);
    EXPECT_TRUE(w->txtName->text().isEmpty());
    // A name: the picker lists the active divisions beginning with it.
    w->txtDivision->setFocus();
    w->txtDivision->setText(QStringLiteral("PHA"));
    QTest::keyClick(w->txtDivision, Qt::Key_Return);
    frmDivision* picker = w->divisionPicker();
    ASSERT_NE(picker, nullptr);
    // Every column of the division table, headed by its name.
    EXPECT_EQ(headers(picker->grdListing), (QStringList{"DivisionID", "DivisionName", "Status"}));
    EXPECT_EQ(MastersTest::column(picker->grdListing), (QStringList{"12", "13"}));
    picker->grdListing->setRow(2);
    // A double click chooses nothing: Enter in the list and OK do.
    emit picker->grdListing->DblClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(w->divisionPicker(), picker);
    EXPECT_TRUE(w->txtName->text().isEmpty());
    picker->cmdSave->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w->txtDivision->text(), QStringLiteral("13"));
    EXPECT_EQ(w->txtName->text(), QStringLiteral("PHARMACY STORES"));
    EXPECT_EQ(w->divisionPicker(), nullptr);

    // A picker left open closes with the page; it never writes into another location.
    w->cmdDiv->click();
    QPointer<frmDivision> open = w->divisionPicker();
    ASSERT_TRUE(open);
    w->cmdCancel->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(open);
    w->txtDescription->setText(QStringLiteral("WARD"));
    w->cmdOptions_0->click();
    w->txtDescription->setText(QStringLiteral("CLINIC"));
    w->txtDivision->setText(QStringLiteral("13"));
    w->cmdSave->click();
    EXPECT_EQ(column(QStringLiteral("1"), QStringLiteral("DivisionID")), QStringLiteral("13"));
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
}

TEST_F(LocationWindowTest, SectionHeadAndSectionAtQ7TX)
{
    modInventory::gstrClientName = QStringLiteral("Q7TX");
    seedUser(QStringLiteral("E1"), QStringLiteral("pw"), QStringLiteral("4"), QStringLiteral("Ana"), QStringLiteral("Reyes"));
    seedUser(QStringLiteral("E2"), QStringLiteral("pw"), QStringLiteral("4"), QStringLiteral("Ben"), QStringLiteral("Cruz"));
    insertRow(QStringLiteral("tbInvSection"), {{"ID", 3}, {"SectionName", "SURGERY"}, {"isActive", 1}});
    insertRow(QStringLiteral("tbInvSection"), {{"ID", 4}, {"SectionName", "MEDICINE"}, {"isActive", 1}});
    location(QStringLiteral("1"), QStringLiteral("WARD"), {{"SectionHeadID", "GONE"}, {"SectionID", 99}, {"RespCode", "R1"}});
    QStringList pickers;
    ui.onModal(QStringLiteral("frmDispenser"), [&](QDialog* d) {
        pickers << d->objectName() + QLatin1Char(':') + d->property("SearchString").toString();
        return int(QDialog::Rejected);
    });
    ui.onModal(QStringLiteral("frmSectionLookUp"), [&](QDialog* d) {
        pickers << d->objectName();
        return int(QDialog::Rejected);
    });

    // Elsewhere the boxes are hidden: the location loads without looking them up.
    modInventory::gstrClientName.clear();
    {
        auto elsewhere = open();
        edit(*elsewhere, QStringLiteral("1"));
        EXPECT_TRUE(pickers.isEmpty()) << pickers.join(QLatin1Char(',')).toStdString();
    }
    modInventory::gstrClientName = QStringLiteral("Q7TX");
    auto w = open();
    activate(w.get());

    // A location whose head and section are no longer found opens their pickers as it loads: the
    // head's closed without a choice empties its box, the section's leaves the box as it was.
    edit(*w, QStringLiteral("1"));
    EXPECT_EQ(pickers, (QStringList{"frmDispenser:GONE", "frmSectionLookUp"}));
    EXPECT_TRUE(w->txtReq->text().isEmpty());
    EXPECT_TRUE(w->lblReq->text().isEmpty());
    EXPECT_EQ(w->txtSectionID->text(), QStringLiteral("99"));
    EXPECT_TRUE(w->txtSectionName->text().isEmpty());
    EXPECT_EQ(w->txtRespCode->text(), QStringLiteral("R1"));

    // A section box left empty is looked up as the section 0: its picker opens unless there is one.
    activate(w.get());   // back from the pickers
    pickers.clear();
    w->txtSectionID->clear();
    leave(w->txtSectionID, w->txtRespAcronym);
    EXPECT_EQ(pickers, (QStringList{"frmSectionLookUp"}));
    insertRow(QStringLiteral("tbInvSection"), {{"ID", 0}, {"SectionName", "NO SECTION"}, {"isActive", 1}});
    leave(w->txtSectionID, w->txtRespAcronym);
    EXPECT_EQ(pickers.size(), 1);
    EXPECT_EQ(w->txtSectionName->text(), QStringLiteral("NO SECTION"));
    {
        const auto setup = seeding();
        db().exec(QStringLiteral("DELETE FROM tbInvSection WHERE ID = 0"));
    }

    // A known ID fills the name; an unknown one opens the user picker.
    w->txtReq->setText(QStringLiteral("e1"));
    leave(w->txtReq, w->txtRespAcronym);
    EXPECT_TRUE(w->lblReq->text().contains(QStringLiteral("Reyes")));
    QString asked;
    ui.onModal(QStringLiteral("frmDispenser"), [&](QDialog* d) {
        asked = d->property("SearchString").toString();
        d->setProperty("Code", QStringLiteral("E2"));
        return int(QDialog::Accepted);
    });
    w->txtReq->setText(QStringLiteral("BEN"));
    leave(w->txtReq, w->txtRespAcronym);
    EXPECT_EQ(asked, QStringLiteral("BEN"));
    EXPECT_EQ(w->txtReq->text(), QStringLiteral("E2"));
    EXPECT_TRUE(w->lblReq->text().contains(QStringLiteral("Cruz")));
    // Closed without a choice: box and name empty.
    ui.onModal(QStringLiteral("frmDispenser"), [](QDialog*) { return int(QDialog::Rejected); });
    w->txtReq->setText(QStringLiteral("NOONE"));
    leave(w->txtReq, w->txtRespAcronym);
    EXPECT_TRUE(w->txtReq->text().isEmpty());
    EXPECT_TRUE(w->lblReq->text().isEmpty());
    // Left empty, the box is looked up too: no one has an empty ID, so the picker opens.
    const int emptyBefore = int(ui.modalsShown().size());
    leave(w->txtReq, w->txtRespAcronym);
    EXPECT_EQ(int(ui.modalsShown().size()), emptyBefore + 1);
    // "..." searches the typed ID first: a known one takes no picker.
    const int pickersBefore = int(ui.modalsShown().size());
    w->txtReq->setText(QStringLiteral("E2"));
    w->cmdReq->click();
    EXPECT_EQ(int(ui.modalsShown().size()), pickersBefore);
    EXPECT_EQ(w->txtReq->text(), QStringLiteral("E2"));
    EXPECT_TRUE(w->lblReq->text().contains(QStringLiteral("Cruz")));
    // Not found: the picker; left without a choice, the box and its name empty.
    w->txtReq->setText(QStringLiteral("NOONE"));
    w->cmdReq->click();
    EXPECT_EQ(int(ui.modalsShown().size()), pickersBefore + 1);
    EXPECT_TRUE(w->txtReq->text().isEmpty());
    EXPECT_TRUE(w->lblReq->text().isEmpty());

    // A section ID is looked up; another text opens the section picker.
    w->txtSectionID->setText(QStringLiteral("3"));
    leave(w->txtSectionID, w->txtRespAcronym);
    EXPECT_EQ(w->txtSectionName->text(), QStringLiteral("SURGERY"));
    ui.onModal(QStringLiteral("frmSectionLookUp"), [](QDialog* d) {
        auto* p = static_cast<frmSectionLookUp*>(d);
        EXPECT_EQ(MastersTest::column(p->fgGrid, 2), (QStringList{"MEDICINE"}));
        p->cmdOptions_1->click();
        return int(QDialog::Accepted);
    });
    w->txtSectionID->setText(QStringLiteral("MED"));
    leave(w->txtSectionID, w->txtRespAcronym);
    EXPECT_EQ(w->txtSectionID->text(), QStringLiteral("4"));
    EXPECT_EQ(w->txtSectionName->text(), QStringLiteral("MEDICINE"));

    w->txtReq->setText(QStringLiteral("E1"));
    w->txtRespAcronym->setText(QStringLiteral("WD"));
    w->cmdSave->click();
    EXPECT_EQ(scalar(QStringLiteral("SELECT SectionHeadID || '/' || SectionID || '/' || RespCode || '/' || RespAcronym FROM tbInvLocation")),
              QStringLiteral("E1/4/R1/WD"));

    // The code and the acronym take fifty characters each, kept whole.
    edit(*w, QStringLiteral("1"));
    const QString code = QString(49, QLatin1Char('C')) + QLatin1Char('9'), acronym = QString(49, QLatin1Char('A')) + QLatin1Char('Z');
    w->txtRespCode->clear();
    type(w->txtRespCode, code + QStringLiteral("XY"));
    w->txtRespAcronym->clear();
    type(w->txtRespAcronym, acronym + QStringLiteral("XY"));
    EXPECT_EQ(w->txtRespCode->text(), code);
    EXPECT_EQ(w->txtRespAcronym->text(), acronym);
    w->cmdSave->click();
    EXPECT_EQ(scalar(QStringLiteral("SELECT RespCode || '/' || RespAcronym FROM tbInvLocation")), code + QLatin1Char('/') + acronym);
}

TEST_F(LocationWindowTest, StockLevelDaysAtKWZTAndTransfersAtKORVU)
{
    modInventory::gstrClientName = QStringLiteral("KWZT");
    location(QStringLiteral("1"), QStringLiteral("STORE"), {{"CeilingDays", 30}, {"FloorDays", 5}, {"LTDay", 2}, {"InventoryType", "C"}});
    {
        auto w = open();
        activate(w.get());
        edit(*w, QStringLiteral("1"));
        EXPECT_EQ(w->txtCeilingDays->text(), QStringLiteral("30"));
        struct Case { QLineEdit* box; const char* typed; const char* message; };
        const Case cases[] = {
            {w->txtCeilingDays, "", "Invalid ceiling buffer."},
            {w->txtFloorDays, "x", "An error has occured. Please contact IT Personnel for assistance.\r\nInvalid buffer."},
        };
        for (const Case& t : cases) {
            SCOPED_TRACE(t.message);
            ui.clear();
            t.box->setText(QLatin1String(t.typed));
            leave(t.box, w->txtPrefixWD);
            EXPECT_EQ(ui.last().text, QLatin1String(t.message));
            EXPECT_EQ(QApplication::focusWidget(), t.box);
            t.box->setText(QStringLiteral("-5"));
            leave(t.box, w->txtPrefixWD);
            EXPECT_EQ(t.box->text(), QStringLiteral("0"));
        }
        // The lead time has no check of its own: left with a text or a negative number, it stays;
        // the save stores the number typed and refuses a text that is none.
        ui.clear();
        w->txtLTDays->setText(QStringLiteral("two"));
        leave(w->txtLTDays, w->txtPrefixWD);
        EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(QApplication::focusWidget(), w->txtPrefixWD);
        w->txtCeilingDays->setText(QStringLiteral("45.5"));
        w->cmdSave->click();
        EXPECT_EQ(ui.last().text, QStringLiteral("Invalid lead time."));
        EXPECT_EQ(QApplication::focusWidget(), w->txtLTDays);
        w->txtLTDays->setText(QStringLiteral("-5"));
        leave(w->txtLTDays, w->txtPrefixWD);
        EXPECT_EQ(w->txtLTDays->text(), QStringLiteral("-5"));
        w->cmdSave->click();
        EXPECT_EQ(scalar(QStringLiteral("SELECT CeilingDays || '/' || FloorDays || '/' || LTDay FROM tbInvLocation")),
                  db().engine() == db::Engine::SQLite ? QStringLiteral("45.5/0.0/-5.0") : QStringLiteral("45.5/0/-5"));
        // Not at KORVU: the inventory type is kept as it was.
        EXPECT_EQ(column(QStringLiteral("1"), QStringLiteral("InventoryType")), QStringLiteral("C"));
    }
    modInventory::gstrClientName = QStringLiteral("KORVU");
    auto w = open();
    edit(*w, QStringLiteral("1"));
    EXPECT_TRUE(w->chckSupply->isChecked());
    EXPECT_FALSE(w->chckMedicine->isChecked());
    w->cmdSave->click();
    EXPECT_EQ(column(QStringLiteral("1"), QStringLiteral("InventoryType")), QStringLiteral("C"));   // kept by a save
    edit(*w, QStringLiteral("1"));
    w->chckMedicine->click();
    EXPECT_FALSE(w->chckSupply->isChecked());
    w->cmdSave->click();
    EXPECT_EQ(column(QStringLiteral("1"), QStringLiteral("InventoryType")), QStringLiteral("P"));
}

TEST_F(LocationWindowTest, AFailureAtAnyStepOfTheSaveLeavesNothingBehind)
{
    seedSwitch(QStringLiteral("113"), 1);
    location(QStringLiteral("1"), QStringLiteral("PHARMACY"));
    stock(QStringLiteral("1"), QStringLiteral("100"), 10.20, 25, 25);
    struct Step { const char* table; const char* operation; bool existing; };
    const Step steps[] = {
        {"tbInvLocation", "INSERT", false},      // the record's row
        {"tbInvUserLocation", "INSERT", false},  // the creator's link
        {"tbInvLocation", "UPDATE", false},      // the columns the record does not write
        {"tbInvUserLog", "INSERT", false},       // the log line
        {"tbInvent", "UPDATE", true},            // the recompute
        {"tbInvUserLog", "INSERT", true},
    };
    auto w = open();
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.table) + " " + s.operation + (s.existing ? " edit" : " new"));
        ui.clear();
        FailingWrite failing(db(), QLatin1String(s.table), QLatin1String(s.operation));
        if (s.existing) edit(*w, QStringLiteral("1"));
        else w->cmdOptions_0->click();
        w->txtDescription->setText(s.existing ? QStringLiteral("RENAMED") : QStringLiteral("NEW WARD"));
        w->cmdSave->click();
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_EQ(ui.last().title, QStringLiteral("Application Error"));
        EXPECT_TRUE(ui.last().text.contains(QStringLiteral("frmBuildLocation.cmdSave_Click"))) << ui.last().text.toStdString();
        EXPECT_EQ(w->tabBuildFile->currentIndex(), 1);   // what was typed stays
        EXPECT_EQ(count(QStringLiteral("tbInvLocation")), 1);
        EXPECT_EQ(column(QStringLiteral("1"), QStringLiteral("Location")), QStringLiteral("PHARMACY"));
        EXPECT_EQ(count(QStringLiteral("tbInvUserLocation")), 0);
        EXPECT_EQ(count(QStringLiteral("tbInvUserLog")), 0);
        EXPECT_EQ(prices(QStringLiteral("1"), QStringLiteral("100")), QStringLiteral("99.00/99.00"));
        EXPECT_EQ(db().transactionDepth(), 0);
        w->cmdCancel->click();
    }
}

// A mark-up typed and "Dispensing Area" ticked on a location, then the window closed: "Save changes?".
TEST_F(LocationWindowTest, ClosingOverTypedWorkAsksSaveChanges)
{
    location(QStringLiteral("2"), QStringLiteral("PHARMACY"), {{"MarkUp", 0}});
    expectClosingAsksOverTypedWork(
        [this] {
            auto w = open();
            edit(*w, QStringLiteral("2"));
            return std::unique_ptr<QWidget>(std::move(w));
        },
        [](QWidget* window) {
            auto* w = static_cast<frmBuildLocation*>(window);
            w->txtMarkup->setText(QStringLiteral("5"));
            w->chkDispensingArea->setChecked(true);
            return static_cast<QWidget*>(w->txtMarkup);
        },
        [this] {
            // The mark-up, and the flag a ticked box stores as 0.
            return QString::number(column(QStringLiteral("2"), QStringLiteral("MarkUp")).toDouble()) + QLatin1Char('/') +
                   column(QStringLiteral("2"), QStringLiteral("isDispensingArea"));
        },
        QStringLiteral("5/0"));
}

TEST_F(LocationWindowTest, WithoutTheRightTheLocationIsShownReadOnly)
{
    location(QStringLiteral("1"), QStringLiteral("PHARMACY"));
    modInventory::isLocationTable = false;
    auto w = open();
    EXPECT_FALSE(w->cmdOptions_0->isEnabled());
    edit(*w, QStringLiteral("1"));
    EXPECT_EQ(w->txtDescription->text(), QStringLiteral("PHARMACY"));
    EXPECT_FALSE(w->frmDetails->isEnabled());
    EXPECT_FALSE(w->cmdSave->isEnabled());
    w->txtDescription->setText(QStringLiteral("CHANGED"));
    QMetaObject::invokeMethod(w.get(), "cmdSave_Click");
    EXPECT_EQ(ui.last().text, QStringLiteral("Access denied."));
    EXPECT_EQ(column(QStringLiteral("1"), QStringLiteral("Location")), QStringLiteral("PHARMACY"));
}

} // namespace

namespace {

// Enter on a focused "..." button presses it: the division's opens its picker, the section
// head's (at Q7TX) its employee picker.
TEST_F(LocationWindowTest, EnterOnAFocusedDotsButtonPressesIt)
{
    modInventory::gstrClientName = QStringLiteral("Q7TX");
    for (const char* name : {"cmdDiv", "cmdReq"}) {
        SCOPED_TRACE(name);
        QStringList pickers;
        ui.onModal(QStringLiteral("frmDispenser"), [&](QDialog* d) {
            pickers << d->objectName();
            return int(QDialog::Rejected);
        });
        auto w = open();
        activate(w.get());
        w->cmdOptions_0->click();
        auto* button = w->findChild<QToolButton*>(QLatin1String(name));
        ASSERT_NE(button, nullptr);
        button->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), button);
        QTest::keyClick(button, Qt::Key_Return);
        if (button == w->cmdDiv) EXPECT_NE(w->divisionPicker(), nullptr);
        else EXPECT_EQ(pickers, QStringList{"frmDispenser"});
    }
}

} // namespace
