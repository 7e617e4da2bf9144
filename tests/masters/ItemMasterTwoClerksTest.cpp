// The item master on two workstations: the later of two clerks who opened the same item is refused
// with nothing written and keeps what was typed; a delivery posted while the window is open keeps
// the costs and packing it set, unless the clerk changed them or priced the locations from the
// costs the window read, which refuses the save.
#include "ItemMasterFixture.h"
#include "masters/frmBuildProductSupplierOnly.h"
#include "receiving/posting/PostDocument.h"
#include "support/StockChecks.h"
#include "support/TestDatabase.h"

using namespace itemmastertest;

namespace {

const QString kChanged =
    QStringLiteral("This item was changed on another workstation. Nothing was saved; open it again to see the change.");

class ItemMasterTwoClerksTest : public ItemMasterTest {
protected:
    void SetUp() override
    {
        ItemMasterTest::SetUp();
        modInventory::isListCost = true;
        item("2", "AMOXICILLIN", {{"ItemDesc", "500MG CAPSULE"}, {"Packing", 1}, {"ListCost", 2.0}, {"AverageCost", 2.0}});
        stock("1", "2");
        stock("19", "2");
    }

    static void activate(QWidget& w)
    {
        QApplication::setActiveWindow(&w);
        QApplication::processEvents();
    }
    void save(frmBuildProduct& w)
    {
        activate(w);
        ui.clear();
        w.cmdSave->click();
    }
    // What a refused save must leave as it was.
    QStringList snapshot()
    {
        QStringList out;
        for (const QString& sql : {QStringLiteral("SELECT * FROM tbInvMaster ORDER BY ItemID"),
                                   QStringLiteral("SELECT * FROM tbInvent ORDER BY LocationID, ItemID"),
                                   QStringLiteral("SELECT COUNT(*) FROM tbInvChangePrice"), QStringLiteral("SELECT COUNT(*) FROM tbInvMaster_Log"),
                                   QStringLiteral("SELECT COUNT(*) FROM tbInvUserLog")})
            for (const db::Row& r : db().rows(sql)) {
                QStringList values;
                for (int i = 0; i < r.count(); ++i) values << r.at(i).toString();
                out << values.join(QLatin1Char('|'));
            }
        return out;
    }
    QVariant master(const char* column) { return cell(QStringLiteral("tbInvMaster"), QLatin1String(column), QStringLiteral("ItemID = '2'")); }

    // A delivery of 10 of item 2 at `cost` to the pharmacy, posted on another workstation's
    // connection by the receiving posting.
    void postDelivery(qint64 number, double cost)
    {
        {
            const auto seed = seeding();
            insertRow(QStringLiteral("tbInvRRHeader"),
                      {{"RecordNumber", number}, {"RRNumber", "New"}, {"LocationID", "19"}, {"SupplierID", "4"},
                       {"TransDate", QDateTime(QDate(2024, 3, 1), QTime(9, 30))}, {"TransNum", QStringLiteral("INV-%1").arg(number)},
                       {"SummaryCode", "PU"}, {"CorrectionEntry", 0}});
            insertRow(QStringLiteral("tbInvRRDetails"),
                      {{"RecordNumber", number}, {"ItemID", "2"}, {"Quantity", 10.0}, {"Packing", 1}, {"TotalNetCost", 10 * cost},
                       {"ListCost", cost}, {"NetCost", cost}, {"isADS", 0}, {"isUpdateAllLoc", "N"}, {"LotNumber", "LOT-1"}, {"VAT", 0},
                       {"VatInclusive", "N"}});
        }
        db::Connection other(testsupport::currentDatabaseInfo());
        other.open();
        RRPostingRules rules;
        rules.user = QStringLiteral("OTHER");
        receiving::PostDocument(other, number, QStringLiteral("PU"), rules);
    }
};

TEST_F(ItemMasterTwoClerksTest, TheLaterOfTwoClerksIsRefusedAndKeepsWhatWasTyped)
{
    const auto first = open();
    const auto second = open();
    edit(*first, QStringLiteral("2"));
    edit(*second, QStringLiteral("2"));

    activate(*first);
    first->txtProductName->setText(QStringLiteral("AMOXICILLIN TRIHYDRATE"));
    save(*first);
    ASSERT_EQ(ui.texts(), QStringList{QStringLiteral("Item successfully updated.")});

    const QStringList before = snapshot();
    activate(*second);
    second->txtBrandName->setText(QStringLiteral("AMOXIL"));
    save(*second);
    EXPECT_EQ(ui.texts(), QStringList{kChanged});
    EXPECT_EQ(ui.last().icon, ui::Icon::Information);
    // The first clerk's name stands; no history row, user-log line or price of the second save.
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(master("ItemName").toString(), QStringLiteral("AMOXICILLIN TRIHYDRATE"));
    // The window keeps its detail and what was typed in it.
    EXPECT_EQ(second->tabBuildFile->currentIndex(), 1);
    EXPECT_EQ(second->txtBrandName->text(), QStringLiteral("AMOXIL"));
    EXPECT_EQ(second->txtProductName->text(), QStringLiteral("AMOXICILLIN"));

    // Opened again it shows the first clerk's name, and its save goes through.
    second->cmdCancel->click();
    edit(*second, QStringLiteral("2"));
    EXPECT_EQ(second->txtProductName->text(), QStringLiteral("AMOXICILLIN TRIHYDRATE"));
    second->txtBrandName->setText(QStringLiteral("AMOXIL"));
    save(*second);
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Item successfully updated.")});
    EXPECT_EQ(master("ItemName").toString(), QStringLiteral("AMOXICILLIN TRIHYDRATE"));
    EXPECT_EQ(master("BrandName").toString(), QStringLiteral("AMOXIL"));
}

TEST_F(ItemMasterTwoClerksTest, ADeliveryPostedWhileTheWindowIsOpenIsNeverUndone)
{
    // What the clerk changes while a delivery at a new cost is posted on another workstation, and the
    // answer to the price confirmation when it is asked (1 carries the prices to the locations).
    const struct {
        const char* name;
        QLineEdit* frmBuildProduct::*box;
        const char* typed;
        int answer;   // 0: not asked
        bool refused;
    } cases[] = {
        {"the name only", &frmBuildProduct::txtProductName, "AMOXICILLIN 500", 0, false},
        {"a mark-up, the prices kept at the locations", &frmBuildProduct::txtMarkupIn, "25", 2, false},
        {"a mark-up priced at the locations from the costs read", &frmBuildProduct::txtMarkupIn, "27", 1, true},
        {"the list cost the delivery moved", &frmBuildProduct::txtListCost, "3", 2, true},
        {"the average cost the delivery moved", &frmBuildProduct::txtAverageCost, "2.5", 2, true},
    };
    qint64 number = 700;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto w = open();
        edit(*w, QStringLiteral("2"));
        const Currency loadedCost = Currency::fromVariant(master("AverageCost"));
        const double cost = 9 + double(++number - 701);
        postDelivery(number, cost);
        const QStringList posted = snapshot();
        const Currency postedCost = Currency::fromVariant(master("AverageCost"));
        ASSERT_NE(postedCost, loadedCost);
        ASSERT_DOUBLE_EQ(master("ListCost").toDouble(), cost);

        activate(*w);
        const QString markupIn = w->txtMarkupIn->text();
        (w.get()->*c.box)->setText(QLatin1String(c.typed));
        if (c.answer) answerPrices(c.answer);
        save(*w);
        if (c.refused) {
            EXPECT_EQ(ui.texts().last(), kChanged);
            EXPECT_EQ(snapshot(), posted);
            EXPECT_EQ((w.get()->*c.box)->text(), QLatin1String(c.typed));
        } else {
            EXPECT_EQ(ui.texts().last(), QStringLiteral("Item successfully updated."));
            EXPECT_EQ(master("ItemName").toString(), c.box == &frmBuildProduct::txtProductName ? QLatin1String(c.typed) : QLatin1String("AMOXICILLIN 500"));
            EXPECT_DOUBLE_EQ(master("MarkupIn").toDouble(), c.box == &frmBuildProduct::txtMarkupIn ? QString::fromLatin1(c.typed).toDouble() : markupIn.toDouble());
        }
        // The delivery's costs and the pharmacy's stock stand either way.
        EXPECT_EQ(Currency::fromVariant(master("AverageCost")), postedCost);
        EXPECT_DOUBLE_EQ(master("ListCost").toDouble(), cost);
        EXPECT_EQ(Currency::fromVariant(cell(QStringLiteral("tbInvent"), QStringLiteral("AverageCost"), QStringLiteral("ItemID = '2' AND LocationID = '19'"))),
                  postedCost);
        testsupport::expectStockConsistent(db(), QStringLiteral("19"), QStringLiteral("2"));
    }
}

TEST_F(ItemMasterTwoClerksTest, PricesCarriedToTheLocationsKeepTheirAverageCostsUnlessChangedHere)
{
    // The pharmacy's own deliveries gave it an average cost of its own.
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvent SET AverageCost = 1.75 WHERE ItemID = '2' AND LocationID = '19'"));
    }
    const struct {
        const char* name;
        const char* averageCost;   // typed; none: left as shown
        Currency atMain, atPharmacy;
    } cases[] = {
        {"a mark-up only", nullptr, Currency(90), Currency::fromString(QStringLiteral("1.75"))},
        {"a new average cost", "2.5", Currency::fromString(QStringLiteral("2.5")), Currency::fromString(QStringLiteral("2.5"))},
    };
    double markup = 30;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto w = open();
        edit(*w, QStringLiteral("2"));
        activate(*w);
        w->txtMarkupOut->setText(QString::number(++markup));
        if (c.averageCost) w->txtAverageCost->setText(QLatin1String(c.averageCost));
        answerPrices(1);
        save(*w);
        EXPECT_EQ(ui.texts().last(), QStringLiteral("Item successfully updated."));
        auto cost = [&](const char* location) {
            return Currency::fromVariant(cell(QStringLiteral("tbInvent"), QStringLiteral("AverageCost"), QStringLiteral("ItemID = '2' AND LocationID = :l"),
                                              {{"l", QLatin1String(location)}}));
        };
        EXPECT_EQ(cost("1"), c.atMain);
        EXPECT_EQ(cost("19"), c.atPharmacy);
        EXPECT_DOUBLE_EQ(cell(QStringLiteral("tbInvent"), QStringLiteral("Markup_Out"), QStringLiteral("ItemID = '2' AND LocationID = '19'")).toDouble(),
                         markup);
    }
}

TEST_F(ItemMasterTwoClerksTest, TheSupplierOnlyWindowAndTheItemMasterWindowRefuseEachOthersStaleSave)
{
    // The supplier changed for an order first: the item master window opened before is refused.
    const auto w = open();
    edit(*w, QStringLiteral("2"));
    std::unique_ptr<QWidget> made(ui::windows::create(QStringLiteral("frmBuildProductSupplierOnly")));
    std::unique_ptr<frmBuildProductSupplierOnly> supplierOnly(qobject_cast<frmBuildProductSupplierOnly*>(made.release()));
    ASSERT_TRUE(supplierOnly);
    supplierOnly->setProperty("SupplierOnly", true);
    ASSERT_TRUE(supplierOnly->load());
    supplierOnly->setProperty("strSearchText", QStringLiteral("2"));
    ASSERT_TRUE(QMetaObject::invokeMethod(supplierOnly.get(), "RefreshData"));
    ui.onModal(QStringLiteral("frmBuildProductSupplierOnly"), [&](QDialog* d) {
        auto& s = *qobject_cast<frmBuildProductSupplierOnly*>(d);
        activate(s);
        s.cmdOptions[1]->click();
        type(s.txtSupplierCode, QStringLiteral("5"));
        s.cmdSave->click();
        EXPECT_EQ(ui.last().text, QStringLiteral("Supplier has been successfully updated."));

        // Now the item master window saves a name over the supplier it read, and is refused ...
        w->txtProductName->setText(QStringLiteral("AMOXICILLIN 250"));
        save(*w);
        EXPECT_EQ(ui.texts(), QStringList{kChanged});
        EXPECT_EQ(master("SupplierID").toString(), QStringLiteral("5"));
        EXPECT_EQ(master("ItemName").toString(), QStringLiteral("AMOXICILLIN"));

        // ... and, opened again, it saves; the supplier-only window's detail, read before, is refused.
        s.cmdOptions[1]->click();
        w->cmdCancel->click();
        edit(*w, QStringLiteral("2"));
        w->txtProductName->setText(QStringLiteral("AMOXICILLIN 250"));
        save(*w);
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Item successfully updated.")});
        activate(s);
        type(s.txtSupplierCode, QStringLiteral("6"));
        ui.clear();
        s.cmdSave->click();
        EXPECT_EQ(ui.texts(), QStringList{kChanged});
        EXPECT_EQ(s.txtSupplierCode->text(), QStringLiteral("6"));
        return int(QDialog::Accepted);
    });
    ui::current().execModal(supplierOnly.get());
    EXPECT_EQ(master("SupplierID").toString(), QStringLiteral("5"));
    EXPECT_EQ(master("ItemName").toString(), QStringLiteral("AMOXICILLIN 250"));
}

} // namespace
