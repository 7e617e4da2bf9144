// "Update Product Table (Location)" on two workstations: the later of two clerks who opened the
// same item at a location is refused with nothing written and keeps what was typed; a delivery
// posted while the window is open keeps its ADS stock, average cost and prices, unless the clerk
// changed that very value, which refuses the save.
#include "PerLocationSupport.h"
#include "receiving/posting/PostDocument.h"
#include "support/StockChecks.h"
#include "support/TestDatabase.h"

#include <QTabWidget>

using namespace perloc;

namespace {

const QString kChanged = QStringLiteral(
    "This item at this location was changed on another workstation. Nothing was saved; open it again to see the change.");

class PerLocationTwoClerksTest : public PerLocationTest {
protected:
    void SetUp() override
    {
        PerLocationTest::SetUp();
        const auto seed = seeding();
        for (const char* id : {"1001", "1002", "1003"}) stocked(QLatin1String(id));
        seedItem(ItemSeed{QStringLiteral("2001"), QStringLiteral("AMOXICILLIN 500MG"), QStringLiteral("CAP")});
    }

    // An item at 2.00 stocked at location 1 with 40 on hand, explained by an opening count.
    void stocked(const QString& id)
    {
        ItemSeed s{id, QStringLiteral("PARACETAMOL ") + id};
        s.listCost = 2;
        s.averageCost = 2;
        s.markupIn = 30;
        s.markupOut = 25;
        seedItem(s);
        const QDateTime counted(QDate(2024, 1, 1), QTime(0, 0));
        seedStock(QStringLiteral("1"), id,
                  {{QStringLiteral("Markup_In"), 30}, {QStringLiteral("Markup_Out"), 25}, {QStringLiteral("SellingPriceIn"), 2.6},
                   {QStringLiteral("SellingPriceOut"), 2.5}, {QStringLiteral("AverageCost"), 2}, {QStringLiteral("MinStockLevel"), 0},
                   {QStringLiteral("MaxStockLevel"), 50}, {QStringLiteral("OnHand"), 40}, {QStringLiteral("ADSStock"), 0},
                   {QStringLiteral("isADSStock"), 1}, {QStringLiteral("LastInventoryCount"), counted}});
        insertRow(QStringLiteral("tbInvStockCard"), {{QStringLiteral("LocationID"), QStringLiteral("1")}, {QStringLiteral("ItemID"), id},
                                                     {QStringLiteral("TransDate"), counted}, {QStringLiteral("SummaryCode"), QStringLiteral("AD")},
                                                     {QStringLiteral("RefNum"), QStringLiteral("COUNT")}, {QStringLiteral("Quantity"), 40},
                                                     {QStringLiteral("Balance"), 40}});
    }

    static void activate(QWidget& w)
    {
        QApplication::setActiveWindow(&w);
        QCoreApplication::processEvents();
    }
    void save(frmBuildProductDept& w)
    {
        activate(w);
        ui.clear();
        QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    }
    db::Row stockRow(const QString& item = QStringLiteral("1001"))
    {
        const auto r = db().row(QStringLiteral("SELECT * FROM tbInvent WHERE LocationID = '1' AND ItemID = :i"), {{QStringLiteral("i"), item}});
        return r ? *r : db::Row();
    }
    int written(const QString& table) { return count(table, QStringLiteral("ItemID IN ('1001', '2001')")); }


    // A delivery of `quantity` at `cost` each to location 1, posted on another workstation's
    // connection by the receiving posting; ads: into the ADS stock.
    void postDelivery(qint64 number, const QString& item, double quantity, double cost, bool ads)
    {
        {
            const auto seed = seeding();
            insertRow(QStringLiteral("tbInvRRHeader"),
                      {{QStringLiteral("RecordNumber"), number}, {QStringLiteral("RRNumber"), QStringLiteral("New")}, {QStringLiteral("LocationID"), QStringLiteral("1")},
                       {QStringLiteral("SupplierID"), QStringLiteral("S1")}, {QStringLiteral("TransDate"), QDateTime(QDate(2024, 3, 1), QTime(9, 30))},
                       {QStringLiteral("TransNum"), QStringLiteral("INV-%1").arg(number)}, {QStringLiteral("SummaryCode"), QStringLiteral("PU")},
                       {QStringLiteral("CorrectionEntry"), 0}});
            insertRow(QStringLiteral("tbInvRRDetails"),
                      {{QStringLiteral("RecordNumber"), number}, {QStringLiteral("ItemID"), item}, {QStringLiteral("Quantity"), quantity},
                       {QStringLiteral("Packing"), 1}, {QStringLiteral("TotalNetCost"), quantity * cost}, {QStringLiteral("ListCost"), cost},
                       {QStringLiteral("NetCost"), cost}, {QStringLiteral("isADS"), ads ? 1 : 0}, {QStringLiteral("isUpdateAllLoc"), QStringLiteral("N")},
                       {QStringLiteral("LotNumber"), QStringLiteral("LOT-1")}, {QStringLiteral("VAT"), 0}, {QStringLiteral("VatInclusive"), QStringLiteral("N")}});
        }
        db::Connection other(testsupport::currentDatabaseInfo());
        other.open();
        RRPostingRules rules;
        rules.user = QStringLiteral("OTHER");
        receiving::PostDocument(other, number, QStringLiteral("PU"), rules);
    }
};

TEST_F(PerLocationTwoClerksTest, TheLaterOfTwoClerksIsRefusedAndKeepsWhatWasTyped)
{
    // An item both open at the location, and one that neither found there and both add.
    const struct {
        const char* name;
        bool adding;
    } cases[] = {{"both change the row", false}, {"both add the item", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frmBuildProductDept first, second;
        ASSERT_TRUE(open(first));
        ASSERT_TRUE(open(second));
        for (frmBuildProductDept* w : {&first, &second}) {
            activate(*w);
            if (c.adding) {
                w->cmdOptions[0]->click();
                QTest::keyClicks(w->txtCode, QStringLiteral("2001"));
                leave(w->txtCode);
            } else {
                ASSERT_TRUE(editItem(*w, QStringLiteral("1001")));
            }
        }
        activate(first);
        type(first.txtMinimumStockLevel, QStringLiteral("25"));
        save(first);
        ASSERT_EQ(ui.texts(), QStringList{c.adding ? QStringLiteral("Item successfully added to location.") : QStringLiteral("Item updated successfully.")});

        const QString item = c.adding ? QStringLiteral("2001") : QStringLiteral("1001");
        const QStringList before{QString::number(written(QStringLiteral("tbInvChangePrice"))), QString::number(count(QStringLiteral("tbInvUserLog")))};
        activate(second);
        type(second.txtMaximumStockLevel, QStringLiteral("80"));
        save(second);
        EXPECT_EQ(ui.texts(), QStringList{kChanged});
        EXPECT_EQ(ui.last().icon, ui::Icon::Information);
        // The first clerk's level stands, nothing of the second save was written.
        db::Row r = stockRow(item);
        EXPECT_DOUBLE_EQ(r.number(QStringLiteral("MinStockLevel")), 25);
        EXPECT_DOUBLE_EQ(r.number(QStringLiteral("MaxStockLevel")), c.adding ? 0 : 50);
        EXPECT_EQ((QStringList{QString::number(written(QStringLiteral("tbInvChangePrice"))), QString::number(count(QStringLiteral("tbInvUserLog")))}),
                  before);
        EXPECT_EQ(count(QStringLiteral("tbInvent"), QStringLiteral("LocationID = '1' AND ItemID = :i"), {{"i", item}}), 1);
        // The window stays on its detail with the typed value.
        EXPECT_EQ(second.tabBuildFile->currentIndex(), 1);
        EXPECT_EQ(second.txtMaximumStockLevel->text(), QStringLiteral("80"));

        // Listed and opened again it shows the first clerk's change, and its save goes through.
        second.cmdCancel->click();
        activate(second);
        second.txtSearch->setFocus();
        QTest::keyClick(second.txtSearch, Qt::Key_Return);
        ASSERT_TRUE(editItem(second, item));
        EXPECT_EQ(second.txtMinimumStockLevel->text().toDouble(), 25);
        activate(second);
        type(second.txtMaximumStockLevel, QStringLiteral("80"));
        save(second);
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Item updated successfully.")});
        r = stockRow(item);
        EXPECT_DOUBLE_EQ(r.number(QStringLiteral("MinStockLevel")), 25);
        EXPECT_DOUBLE_EQ(r.number(QStringLiteral("MaxStockLevel")), 80);
    }
}

TEST_F(PerLocationTwoClerksTest, ADeliveryPostedWhileTheWindowIsOpenIsNeverUndone)
{
    // What the clerk types while a delivery of 10 at 3.00 is posted on another workstation: to the
    // ADS stock (valued nowhere: the location's average stays), or to the on hand (its average moves).
    const struct {
        const char* item;
        const char* name;
        QLineEdit* frmBuildProductDept::*box;
        const char* typed;
        bool refused;
        bool ads;
    } cases[] = {
        {"1001", "a level the delivery does not touch", &frmBuildProductDept::txtMinimumStockLevel, "7", false, true},
        {"1002", "the average cost the delivery moved", &frmBuildProductDept::txtAverageCost, "2.5", true, false},
        {"1003", "the ADS stock the delivery moved", &frmBuildProductDept::txtAdsStock, "4", true, true},
    };
    qint64 number = 500;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString item = QLatin1String(c.item);
        frmBuildProductDept w;
        ASSERT_TRUE(open(w));
        ASSERT_TRUE(editItem(w, item));
        ASSERT_EQ(w.txtAdsStock->text().toDouble(), 0);

        postDelivery(++number, item, 10, 3, c.ads);
        const db::Row posted = stockRow(item);
        ASSERT_DOUBLE_EQ(posted.number(QStringLiteral("ADSStock")), c.ads ? 10 : 0);
        if (c.ads) ASSERT_EQ(posted.money(QStringLiteral("AverageCost")), Currency(2));
        else ASSERT_NE(posted.money(QStringLiteral("AverageCost")), Currency(2));

        activate(w);
        type(w.*c.box, QLatin1String(c.typed));
        save(w);
        const db::Row r = stockRow(item);
        if (c.refused) {
            EXPECT_EQ(ui.texts(), QStringList{kChanged});
            EXPECT_EQ((w.*c.box)->text().toDouble(), QString::fromLatin1(c.typed).toDouble());
        } else {
            EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Item updated successfully.")});
            EXPECT_DOUBLE_EQ(r.number(QStringLiteral("MinStockLevel")), 7);
            EXPECT_EQ(r.integer(QStringLiteral("EditCount")), posted.integer(QStringLiteral("EditCount")) + 1);
        }
        // The delivery's stock and cost stand either way.
        EXPECT_DOUBLE_EQ(r.number(QStringLiteral("ADSStock")), c.ads ? 10 : 0);
        EXPECT_DOUBLE_EQ(r.number(QStringLiteral("OnHand")), c.ads ? 40 : 50);
        EXPECT_EQ(r.money(QStringLiteral("AverageCost")), posted.money(QStringLiteral("AverageCost")));
        EXPECT_EQ(r.money(QStringLiteral("SellingPriceIn")), posted.money(QStringLiteral("SellingPriceIn")));
        testsupport::expectStockConsistent(db(), QStringLiteral("1"), item);
    }
}

TEST_F(PerLocationTwoClerksTest, VARatesSavedAtOneLocationAreNotWrittenOverFromAnother)
{
    // The VA rates go to every location's row of the item: a clerk at the central supply who read
    // them before the pharmacy's clerk saved new ones cannot put the old ones back.
    setSwitch(QStringLiteral("103"), true);
    modInventory::InpatientVA = modInventory::OutpatientVA = true;
    {
        const auto seed = seeding();
        seedStock(QStringLiteral("2"), QStringLiteral("1001"), {{QStringLiteral("Markup_In"), 30}, {QStringLiteral("AverageCost"), 2}});
    }
    frmBuildProductDept pharmacy, supply;
    ASSERT_TRUE(open(pharmacy));
    ASSERT_TRUE(open(supply));
    activate(supply);
    supply.cboLocation->setText(QStringLiteral("CENTRAL SUPPLY"));
    ASSERT_EQ(supply.cboLocation->Tag(), QStringLiteral("2"));
    ASSERT_TRUE(editItem(pharmacy, QStringLiteral("1001")));
    ASSERT_TRUE(editItem(supply, QStringLiteral("1001")));

    activate(pharmacy);
    type(pharmacy.txtVAMarkUpIn, QStringLiteral("5"));
    leave(pharmacy.txtVAMarkUpIn);
    save(pharmacy);
    ASSERT_EQ(ui.texts(), QStringList{QStringLiteral("Item updated successfully.")});

    // A level alone is saved and leaves the pharmacy's rates on its own row.
    activate(supply);
    type(supply.txtMinimumStockLevel, QStringLiteral("9"));
    save(supply);
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Item updated successfully.")});
    auto vaIn = [&](const char* location) {
        return db().value(QStringLiteral("SELECT VAMarkupIn FROM tbInvent WHERE LocationID = :l AND ItemID = '1001'"), {{"l", QLatin1String(location)}})
            .toDouble();
    };
    EXPECT_DOUBLE_EQ(vaIn("1"), 5);
    EXPECT_DOUBLE_EQ(vaIn("2"), 5);

    // New rates typed over the ones read before the pharmacy's save are refused.
    activate(supply);
    supply.cmdCancel->click();
    ASSERT_TRUE(editItem(supply, QStringLiteral("1001")));   // the level saved, the rates read before
    activate(pharmacy);
    pharmacy.cmdCancel->click();
    ASSERT_TRUE(editItem(pharmacy, QStringLiteral("1001")));
    type(pharmacy.txtVAMarkUpIn, QStringLiteral("6"));
    leave(pharmacy.txtVAMarkUpIn);
    save(pharmacy);
    ASSERT_EQ(ui.texts(), QStringList{QStringLiteral("Item updated successfully.")});
    activate(supply);
    type(supply.txtVAMarkUpIn, QStringLiteral("8"));
    leave(supply.txtVAMarkUpIn);
    save(supply);
    EXPECT_EQ(ui.texts(), QStringList{kChanged});
    EXPECT_DOUBLE_EQ(vaIn("1"), 6);
    EXPECT_DOUBLE_EQ(vaIn("2"), 6);
    EXPECT_DOUBLE_EQ(db().value(QStringLiteral("SELECT MinStockLevel FROM tbInvent WHERE LocationID = '2' AND ItemID = '1001'")).toDouble(), 9);
}

} // namespace
