// The item master's save writes back what it did not change: an item whose every column holds a
// value of its own (money and quantities to the last decimal their columns keep, texts at their
// full length, flags the other way than a new item's), opened from the list, one field changed and
// saved under the sites and switches that show different boxes.
#include "ItemMasterFixture.h"

#include <QDate>
#include <QMap>
#include <QPlainTextEdit>
#include <QTest>
#include <functional>
#include <iterator>
#include <vector>

using namespace itemmastertest;

namespace {

class ItemMasterRoundTripTest : public ItemMasterTest {
protected:
    void SetUp() override
    {
        ItemMasterTest::SetUp();
        modInventory::isListCost = true;
        modInventory::isVARates = modInventory::isHMORates = true;
        supplier(QStringLiteral("S2345678901234567890"), QStringLiteral("LONG CODE SUPPLY"));
        insertRow(QStringLiteral("tbInvAntimicrobialClass"), {{"AntimicrobialClassID", 3}, {"AntimicrobialClass", "CARBAPENEMS"}, {"Status", "A"}});
        insertRow(QStringLiteral("tbInvAntimicrobialClass"), {{"AntimicrobialClassID", 4}, {"AntimicrobialClass", "MONOBACTAMS"}, {"Status", "I"}});
    }

    // A box's text replaced by typing.
    static void retype(QLineEdit* box, const char* text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QLatin1String(text));
    }

    // Every column of the item's row as text, by its name in lower case; numbers to the digits stored.
    QMap<QString, QString> stored(const QString& id)
    {
        QMap<QString, QString> columns;
        const auto r = db().row(QStringLiteral("SELECT * FROM tbInvMaster WHERE ItemID = :id"), {{QStringLiteral("id"), id}});
        for (int i = 0; r && i < r->count(); ++i) {
            const QVariant& v = r->at(i);
            QString text = v.isNull() ? QStringLiteral("<NULL>") : v.toString();
            // The same figure read as text (PostgreSQL NUMERIC) or as a number (SQLite).
            bool number = false;
            const double d = text.toDouble(&number);
            if (number && !v.isNull() && (v.typeId() != QMetaType::QString || text.contains(QLatin1Char('.'))))
                text = QString::number(d, 'g', 15);
            columns.insert(r->name(i).toLower(), text);
        }
        return columns;
    }

    // An item with no column at its default; `tag` keeps the texts of the cases apart.
    void fullItem(const QString& id, const QString& tag, const QVariantMap& other)
    {
        auto full = [&](const QString& start, int width) { return (start + QString(width, QLatin1Char('X'))).left(width); };
        QString monograph = QStringLiteral("TAKE WITH FOOD.\nNOT FOR CHILDREN UNDER 2; ") + QString(1500, QLatin1Char('M'));
        item(id, full(QStringLiteral("ITEM ") + tag + QLatin1Char(' '), 200),
             {{"ItemDesc", full(QStringLiteral("DESC "), 200)},
              {"BrandName", full(QStringLiteral("BRAND "), 100)},
              {"SupplierID", "S2345678901234567890"},
              {"ManufacturerID", "6"},
              {"GenericID", "12"},
              {"ItemClassificationID", "1"},
              {"ItemCategory", "2"},
              {"SubClass", "1"},
              {"AntibioticClassID", "1"},
              {"AntimicrobialClassID", 3},
              {"KitID", "2"},
              {"PrescriptionID", "1"},
              {"UnitOfMeasureID", 2},
              {"GroupCode", 7},
              {"MarkupIn", 12.3456789},
              {"MarkupOut", 30.000001},
              {"DownTime", 2.005},
              {"ListCost", 9.123456},
              {"AverageCost", 9.1234},
              {"NetCost", 2.005},
              {"FixedPrice", 9.1234},
              {"FixedCharge", 2.005},
              {"FixedEmp", 0.0001},
              {"ItemStatus", 1},
              {"Packing", 12},
              {"BarCode", full(QStringLiteral("BC") + id, 50)},
              {"OldItemID", full(QStringLiteral("OLD-"), 20)},
              {"MedicareType", "3"},
              {"MedicareCategory", "B"},
              {"NM_MedicareType", "2"},
              {"NM_MedicareCategory", "C"},
              {"IncludeInStatement", 0},
              {"OralInject", "O"},
              {"IsSeniorDiscounted", 0},
              {"WithLOTNumber", 1},
              {"GLCode", full(QStringLiteral("GL-"), 20)},
              {"ItemClass", "C"},
              {"WithByProduct", 1},
              {"MacDiscAmount", 2.005},
              {"MacDiscPercent", 9.1234},
              {"ExpiryDate", QDate(2027, 3, 15)},
              {"MacQuantity", 0.000001},
              {"isPirelda", 1},
              {"isHMO", 1},
              {"HMOMarkUpIn", 2.005},
              {"HMOMarkUpOut", 9.1234},
              {"isVA", 1},
              {"VAMarkUpIn", 1.5},
              {"VAMarkUpOut", 0.000001},
              {"DOHCode", full(QStringLiteral("DOH-"), 40)},
              {"WithContract", 1},
              {"ContractDate", "12/31/2027"},
              {"Indication", QStringLiteral("INDICATION ") + monograph},
              {"Dosage", QStringLiteral("DOSAGE ") + monograph},
              {"SpecPrec", QStringLiteral("PRECAUTIONS ") + monograph},
              {"AdvReac", QStringLiteral("REACTIONS ") + monograph},
              {"Interaction", QStringLiteral("INTERACTION ") + monograph},
              {"Preg", QStringLiteral("PREGNANCY ") + monograph},
              {"PrePostAdv", QStringLiteral("ADVICE ") + monograph},
              {"Reconstitution", QStringLiteral("RECONSTITUTE ") + monograph},
              {"Stability", QStringLiteral("STABILITY ") + monograph},
              {"Storage", QStringLiteral("STORAGE ") + monograph},
              {"Preparation", QStringLiteral("PREPARATION ") + monograph},
              {"Administration", QStringLiteral("ADMINISTRATION ") + monograph},
              {"isHighAlert", 1},
              {"isRefrigerated", 1},
              {"PharmaForm", full(QStringLiteral("FORM "), 50)},
              {"isGMAP", 1},
              {"IncludeInMasterRpt", 1},
              {"MDRPDrugPrice", "1234567890.123456789"},
              {"isMDRP", 1},
              {"SpecialPharmacy", 1},
              {"isVIP", 1},
              {"LowLimit", 2.005},
              {"HighLimit", 9.1234},
              {"PPMPCost", 0.0001},
              {"isPharmaDiscount", 1},
              {"isRetail", 1},
              {"isVATExempt", 1},
              {"MWP", 250.1234},
              {"MRP", 500.0001},
              {"Route", full(QStringLiteral("ROUTE "), 50)},
              {"PNF", 1},
              {"isPWD", 1},
              {"ExcludeInAutoMarkup", 1},
              {"Unrestricted", 1},
              {"isSpecialPrice", 1},
              {"isVATABLEItem", 1},
              {"isPharmaceuticalItem", 1},
              {"VAT", 12.5},
              {"SalesTax", 2.005},
              {"Freight", 9.1234},
              {"EditCount", 3}});
        for (auto it = other.cbegin(); it != other.cend(); ++it)
            db().exec(QStringLiteral("UPDATE tbInvMaster SET %1 = :v WHERE ItemID = :id").arg(db::checkedIdentifier(it.key())),
                      {{QStringLiteral("v"), it.value()}, {QStringLiteral("id"), id}});
        // Stocked (without stock on hand) at two locations: a price change would ask for confirmation.
        stock(QStringLiteral("1"), id);
        stock(QStringLiteral("19"), id);
    }
};

// An inactive G-Map item opened from the list, a field changed, saved: every column as stored but
// the changed one and EditCount, the row's version, which every save raises by one. The user log
// and the history copy are rows of other tables; the item row has no stamp of its own.
TEST_F(ItemMasterRoundTripTest, ASaveWritesBackEveryColumnItDidNotChange)
{
    const struct Case {
        const char* name;
        const char* site;
        bool switches;   // every switch that shows a box of the detail
        std::function<void(frmBuildProduct&)> change;
        const char* column;   // the column the change writes; none: nothing changed
        QVariantMap other;    // the item's own values where the case needs others
    } cases[] = {
        {"a description, no site or switch", "", false, [](frmBuildProduct& w) { retype(w.txtProductDesc, "250MG"); }, "ItemDesc", {}},
        {"a description, every switch", "", true, [](frmBuildProduct& w) { retype(w.txtProductDesc, "250MG"); }, "ItemDesc", {}},
        {"a monograph text at Q7TX", "Q7TX", true, [](frmBuildProduct& w) {
             w.txtStorage->setFocus();
             w.txtStorage->selectAll();
             QTest::keyClicks(w.txtStorage, QStringLiteral("KEEP COLD"));
         }, "Storage", {}},
        {"the refrigerated flag at QZ", "QZ", true, [](frmBuildProduct& w) { w.chkRefrigerated->click(); }, "isRefrigerated", {}},
        {"the high-alert flag at ZIRNO", "ZIRNO", true, [](frmBuildProduct& w) { w.chkHighAlert->click(); }, "isHighAlert", {}},
        {"the brand at ZUK", "ZUK", true, [](frmBuildProduct& w) { retype(w.txtBrandName, "OTHER BRAND"); }, "BrandName", {}},
        // The discount box rewrites 2.005 with two decimals when the focus passes through it.
        {"a description after passing through the discount", "", false,
         [](frmBuildProduct& w) {
             w.txtValue->setFocus();
             QTest::keyClick(w.txtValue, Qt::Key_Tab);
             EXPECT_EQ(w.txtValue->text(), QStringLiteral("2.00"));
             retype(w.txtProductDesc, "250MG");
         },
         "ItemDesc", {}},
        {"nothing at ZEV", "ZEV", true, [](frmBuildProduct&) {}, nullptr, {}},
        {"nothing at ZOLKIVAR", "ZOLKIVAR", true, [](frmBuildProduct&) {}, nullptr, {}},
        {"nothing at TRUK, no switch", "TRUK", false, [](frmBuildProduct&) {}, nullptr, {}},
        // A non-Medicare item keeps its codes in the NM columns; the Medicare category is not shown.
        {"a non-Medicare item's description", "", true, [](frmBuildProduct& w) { retype(w.txtProductDesc, "250MG"); },
         "ItemDesc", {{"MedicareType", "N"}, {"NM_MedicareType", "3"}}},
        // Values the boxes show otherwise than stored: a type RB with a category (the category
        // buttons are cleared for RB), a contract without a date (shown as 00/00/0000).
        {"codes and a date shown otherwise, a flag changed", "", true, [](frmBuildProduct& w) { w.chkHighAlert->click(); }, "isHighAlert",
         {{"MedicareType", "1"}, {"MedicareCategory", "A"}, {"WithContract", 0}, {"ContractDate", ""}}},
    };
    int n = 100;
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // A row another program wrote, its optional columns NULL: they stay NULL.
    QVariantMap nulls;
    for (const char* column :
         {"BrandName", "ManufacturerID", "GenericID", "ItemCategory", "SubClass", "AntibioticClassID", "AntimicrobialClassID", "KitID",
          "PrescriptionID", "UnitOfMeasureID", "GroupCode", "DownTime", "NetCost", "FixedPrice", "FixedCharge", "FixedEmp", "BarCode",
          "OldItemID", "MedicareCategory", "NM_MedicareType", "NM_MedicareCategory", "IncludeInStatement", "OralInject",
          "IsSeniorDiscounted", "WithLOTNumber", "GLCode", "ItemClass", "WithByProduct", "MacDiscAmount", "MacDiscPercent", "ExpiryDate",
          "MacQuantity", "isPirelda", "isHMO", "HMOMarkUpIn", "HMOMarkUpOut", "isVA", "VAMarkUpIn", "VAMarkUpOut", "DOHCode",
          "WithContract", "ContractDate", "Indication", "Dosage", "SpecPrec", "AdvReac", "Interaction", "Preg", "PrePostAdv",
          "Reconstitution", "Stability", "Storage", "Preparation", "Administration", "isHighAlert", "isRefrigerated", "PharmaForm",
          "isGMAP", "IncludeInMasterRpt", "MDRPDrugPrice", "isMDRP", "SpecialPharmacy", "isVIP", "LowLimit", "HighLimit", "PPMPCost",
          "isPharmaDiscount", "isRetail", "isVATExempt", "MWP", "MRP", "Route", "PNF", "isPWD", "ExcludeInAutoMarkup", "Unrestricted",
          "isSpecialPrice", "isVATABLEItem", "isPharmaceuticalItem", "VAT", "SalesTax", "Freight"})
        nulls.insert(QLatin1String(column), QVariant());
    // Mark-ups stored under VA and HMO flags that are off: the detail shows none, the row keeps them.
    all.push_back({"VA and HMO off with mark-ups stored, a description", "", true,
                   [](frmBuildProduct& w) { retype(w.txtProductDesc, "250MG"); }, "ItemDesc",
                   {{"isVA", 0}, {"VAMarkUpIn", 9.0}, {"VAMarkUpOut", 8.25}, {"isHMO", 0}, {"HMOMarkUpIn", 7.0}, {"HMOMarkUpOut", 6.5}}});
    // Codes whose rows were retired or removed since the item chose them.
    all.push_back({"codes of retired or removed rows, a description", "", true, [](frmBuildProduct& w) { retype(w.txtProductDesc, "250MG"); },
                   "ItemDesc",
                   {{"UnitOfMeasureID", 99}, {"GroupCode", 77}, {"ManufacturerID", "ZZ"}, {"ItemCategory", "88"}, {"SubClass", "88"},
                    {"AntibioticClassID", "88"}, {"PrescriptionID", "88"}, {"GenericID", "999"}, {"AntimicrobialClassID", 4}}});
    all.push_back({"an antimicrobial class removed, a description", "", true, [](frmBuildProduct& w) { retype(w.txtProductDesc, "250MG"); },
                   "ItemDesc", {{"AntimicrobialClassID", 88}}});
    all.push_back({"NULL columns, a description", "", true, [](frmBuildProduct& w) { retype(w.txtProductDesc, "250MG"); }, "ItemDesc", nulls});
    all.push_back({"NULL columns at ZEV, nothing", "ZEV", true, [](frmBuildProduct&) {}, nullptr, nulls});
    for (const Case& c : all) {
        SCOPED_TRACE(c.name);
        modInventory::gstrClientName = QLatin1String(c.site);
        {
            const auto seed = seeding();
            db().exec(QStringLiteral("DELETE FROM tbInvSwitch"));
        }
        modInventory::gclsSwitches.Load(db());
        if (c.switches)
            for (const char* key : {"56", "63", "67", "96", "103", "104", "106", "109", "123", "214"}) seedSwitch(QLatin1String(key), 1);
        const QString id = QString::number(++n);
        {
            const auto seed = seeding();
            fullItem(id, QLatin1String(c.name), c.other);
        }
        const auto before = stored(id);
        // The item at its locations: no cost or mark-up changed, so no price moves there.
        auto atLocations = [&] {
            QStringList out;
            for (const db::Row& r : db().rows(QStringLiteral("SELECT LocationID, Markup_In, Markup_Out, SellingPriceIn, SellingPriceOut, "
                                                             "AverageCost FROM tbInvent WHERE ItemID = :id ORDER BY LocationID"),
                                              {{QStringLiteral("id"), id}})) {
                QStringList values;
                for (int i = 0; i < r.count(); ++i) values << QString::number(r.at(i).toDouble(), 'g', 15);
                out << values.join(QLatin1Char('|'));
            }
            return out;
        };
        const QStringList pricesBefore = atLocations();
        ui.clear();

        modInventory::isPireldaMarkUp = QLatin1String(c.site) == QLatin1String("ZOLKIVAR");
        const auto w = open();
        // Listed with the inactive Pirelda items at ZOLKIVAR, else under "Show All".
        if (modInventory::isPireldaMarkUp) {
            w->chkActive->click();
            w->chkDisplayPirelda->click();
        } else {
            w->chkSearchALL->click();
        }
        edit(*w, id);
        ASSERT_EQ(w->tabBuildFile->currentIndex(), 1);
        ASSERT_EQ(w->txtCode->text(), id);
        // QZ shows "Special"; the VIP mark is loaded and saved but never shown.
        EXPECT_EQ(w->chkSpecial->isVisible(), QLatin1String(c.site) == QLatin1String("QZ"));
        EXPECT_FALSE(w->chkVIP->isVisible());
        c.change(*w);
        w->cmdSave->click();
        ASSERT_EQ(ui.last().text, QStringLiteral("Item successfully updated.")) << ui.texts().join(QLatin1Char('\n')).toStdString();

        const auto after = stored(id);
        ASSERT_EQ(after.keys(), before.keys());
        for (auto it = before.constBegin(); it != before.constEnd(); ++it) {
            const QString& column = it.key();
            if (c.column && column == QString::fromLatin1(c.column).toLower())
                EXPECT_NE(after.value(column), it.value()) << column.toStdString() << " was to change";
            else if (column == QLatin1String("editcount"))
                EXPECT_EQ(after.value(column).toInt(), it.value().toInt() + 1) << "EditCount";
            else
                EXPECT_EQ(after.value(column), it.value()) << column.toStdString() << " was rewritten";
        }
        EXPECT_EQ(atLocations(), pricesBefore);
    }
}

// A VA or HMO flag ticked or cleared: the mark-ups stored are those the boxes show at the save,
// whatever the row held under the flag before. Reopened, the detail shows what was saved.
TEST_F(ItemMasterRoundTripTest, AFlagTurnedOnOrOffStoresTheMarkUpsItsBoxesShow)
{
    const struct Case {
        const char* name;
        QVariantMap row;   // the flags and mark-ups stored
        std::function<void(frmBuildProduct&)> change;
        double vaIn, vaOut, hmoIn, hmoOut;   // stored after the save
        bool va, hmo;
    } cases[] = {
        {"VA ticked, 0 typed over mark-ups stored under it", {{"isVA", 0}, {"VAMarkUpIn", 9.0}, {"VAMarkUpOut", 8.0}},
         [](frmBuildProduct& w) {
             w.chkVA->click();
             retype(w.txtVAMarkUpIn, "0");
             retype(w.txtVAMarkUpOut, "0");
         },
         0, 0, 2.005, 9.1234, true, true},
        {"VA ticked, one stored mark-up typed again", {{"isVA", 0}, {"VAMarkUpIn", 9.0}, {"VAMarkUpOut", 8.0}},
         [](frmBuildProduct& w) {
             w.chkVA->click();
             retype(w.txtVAMarkUpIn, "9");
             retype(w.txtVAMarkUpOut, "4");
         },
         9, 4, 2.005, 9.1234, true, true},
        {"HMO ticked, 0 typed over mark-ups stored under it", {{"isHMO", 0}, {"HMOMarkUpIn", 7.0}, {"HMOMarkUpOut", 6.0}},
         [](frmBuildProduct& w) {
             w.chkHMOB->click();
             retype(w.txtHMOMarkUpIn, "0");
             retype(w.txtHMOMarkUpOut, "0");
         },
         1.5, 0.000001, 0, 0, true, true},
        {"VA cleared", {}, [](frmBuildProduct& w) { w.chkVA->click(); }, 0, 0, 2.005, 9.1234, false, true},
    };
    for (const char* key : {"103", "104"}) seedSwitch(QLatin1String(key), 1);
    answerPrices(2);
    int n = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = QString::number(++n);
        {
            const auto seed = seeding();
            fullItem(id, QLatin1String(c.name), c.row);
        }
        ui.clear();
        auto w = open();
        w->chkSearchALL->click();
        edit(*w, id);
        ASSERT_EQ(w->tabBuildFile->currentIndex(), 1);
        c.change(*w);
        w->cmdSave->click();
        ASSERT_EQ(ui.last().text, QStringLiteral("Item successfully updated.")) << ui.texts().join(QLatin1Char('\n')).toStdString();

        const auto after = stored(id);
        EXPECT_EQ(after.value(QStringLiteral("isva")).toInt(), c.va ? 1 : 0);
        EXPECT_EQ(after.value(QStringLiteral("ishmo")).toInt(), c.hmo ? 1 : 0);
        EXPECT_DOUBLE_EQ(after.value(QStringLiteral("vamarkupin")).toDouble(), c.vaIn);
        EXPECT_DOUBLE_EQ(after.value(QStringLiteral("vamarkupout")).toDouble(), c.vaOut);
        EXPECT_DOUBLE_EQ(after.value(QStringLiteral("hmomarkupin")).toDouble(), c.hmoIn);
        EXPECT_DOUBLE_EQ(after.value(QStringLiteral("hmomarkupout")).toDouble(), c.hmoOut);

        // Reopened: the boxes show the mark-ups saved.
        w.reset();
        w = open();
        w->chkSearchALL->click();
        edit(*w, id);
        EXPECT_EQ(w->chkVA->isChecked(), c.va);
        if (c.va) {
            EXPECT_DOUBLE_EQ(w->txtVAMarkUpIn->text().toDouble(), c.vaIn);
            EXPECT_DOUBLE_EQ(w->txtVAMarkUpOut->text().toDouble(), c.vaOut);
        }
        EXPECT_EQ(w->chkHMOB->isChecked(), c.hmo);
        if (c.hmo) {
            EXPECT_DOUBLE_EQ(w->txtHMOMarkUpIn->text().toDouble(), c.hmoIn);
        }
        w->cmdCancel->click();
    }
}

} // namespace
