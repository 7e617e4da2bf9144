// "Kit Assembly": the most kits a location's components allow, the count a clerk types, and the
// assembly: components out and kits in, on hand kept equal to the stock card, the stock checked
// again when it runs, and two workstations that never draw the same stock twice.
#include "support/Keys.h"
#include "masters/frmKitAssembly.h"
#include "PerLocationSupport.h"
#include "server/procs/masters/KitProcs.h"
#include "server/procs/stock/StockService.h"
#include "support/StockChecks.h"
#include "support/TestDatabase.h"
#include "ui/FlexGrid.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <atomic>
#include <chrono>
#include <latch>
#include <optional>
#include <thread>

using namespace perloc;
using namespace modInventory;

namespace {

struct Component {
    const char* item;
    double perKit;
    QVariant onHand;   // invalid: no stock row at the location
    int status = 0;
    QVariant average = 10;   // its stock row's average cost
};

class KitAssemblyTest : public PerLocationTest {
protected:
    void SetUp() override
    {
        PerLocationTest::SetUp();
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvKit"), {{QStringLiteral("KitID"), QStringLiteral("1")}, {QStringLiteral("Kit"), QStringLiteral("DELIVERY KIT")},
                                              {QStringLiteral("Active"), QStringLiteral("A")}});
        ItemSeed kit{QStringLiteral("9001"), QStringLiteral("DELIVERY KIT"), QStringLiteral("NORMAL DELIVERY")};
        kit.cls = QStringLiteral("5");
        kit.markupIn = 20;
        kit.averageCost = 150;
        kit.extra = {{QStringLiteral("KitID"), QStringLiteral("1")}, {QStringLiteral("BarCode"), QStringLiteral("4800000090018")}};
        seedItem(kit);
        for (const char* id : {"1001", "1002", "1003", "1004"}) {
            ItemSeed s{QLatin1String(id), QStringLiteral("PART %1").arg(QLatin1String(id))};
            s.cls = QStringLiteral("2");
            s.listCost = 10;
            seedItem(s);
        }
    }

    // The kit's components with their stock at location 1, each stock row opened by one delivery
    // on the stock card; the kit carried there without stock unless told otherwise.
    void seedComponents(const QList<Component>& components, bool kitCarried = true)
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("DELETE FROM tbInvKitItems"));
        db().exec(QStringLiteral("DELETE FROM tbInvent"));
        db().exec(QStringLiteral("DELETE FROM tbInvStockCard"));
        for (const Component& c : components) {
            insertRow(QStringLiteral("tbInvKitItems"), {{QStringLiteral("KitID"), QStringLiteral("9001")}, {QStringLiteral("ItemID"), QLatin1String(c.item)},
                                                       {QStringLiteral("Quantity"), c.perKit}, {QStringLiteral("Status"), c.status}});
            if (!c.onHand.isValid()) continue;
            seedStock(QStringLiteral("1"), QLatin1String(c.item), {{QStringLiteral("OnHand"), c.onHand}, {QStringLiteral("AverageCost"), c.average}});
            insertRow(QStringLiteral("tbInvStockCard"), {{QStringLiteral("LocationID"), QStringLiteral("1")}, {QStringLiteral("ItemID"), QLatin1String(c.item)},
                                                        {QStringLiteral("TransDate"), QStringLiteral("2024-01-02 08:00:00")},
                                                        {QStringLiteral("SummaryCode"), QStringLiteral("PU")}, {QStringLiteral("Quantity"), c.onHand},
                                                        {QStringLiteral("Balance"), c.onHand}});
        }
        if (kitCarried) seedStock(QStringLiteral("1"), QStringLiteral("9001"), {{QStringLiteral("OnHand"), 0}});
    }

    static bool open(frmKitAssembly& w) { return w.load() && showActive(w); }

    static void chooseKit(frmKitAssembly& w, const QString& code)
    {
        w.txtProdCode->setFocus();
        w.txtProdCode->clear();
        QTest::keyClicks(w.txtProdCode, code);
        leave(w.txtProdCode);
    }

    double onHand(const QString& item)
    {
        return db().value(QStringLiteral("SELECT OnHand FROM tbInvent WHERE LocationID = '1' AND ItemID = :i"), {{QStringLiteral("i"), item}}).toDouble();
    }

    // Every stock row equals its stock card (the stock service's invariant).
    void expectOnHandEqualsTheStockCard() { testsupport::expectStockConsistent(db()); }
};

TEST_F(KitAssemblyTest, TheMaximumIsTheLeastNumberOfWholeKitsTheComponentsAllow)
{
    struct Case {
        const char* what;
        QList<Component> components;
        QString maximum;   // empty: no maximum can be told; the focus stays
    };
    const QList<Case> cases = {
        {"2.9, 3.5 and 1.2 kits", {{"1001", 1, 2.9}, {"1002", 2, 7}, {"1003", 0.5, 0.6}}, "1"},
        {"decimal quotients", {{"1001", 1.2, 3.6}, {"1002", 0.1, 0.3}}, "3"},
        {"a component without stock here", {{"1001", 1, 10}, {"1002", 1, QVariant()}}, "0"},
        {"inactive components do not count", {{"1001", 1, 10}, {"1004", 1, 0, 1}}, "10"},
        {"a negative stock", {{"1001", 1, 10}, {"1002", 1, -4}}, "0"},
        {"no active component", {{"1004", 1, 5, 1}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seedComponents(c.components);
        frmKitAssembly w;
        ASSERT_TRUE(open(w));
        EXPECT_EQ(w.cboLocation->currentText(), QStringLiteral("MAIN PHARMACY"));
        EXPECT_FALSE(w.cmdOption[0]->isEnabled());
        chooseKit(w, QStringLiteral("9001"));
        EXPECT_EQ(w.txtProdName->text(), QStringLiteral("DELIVERY KIT"));
        EXPECT_EQ(w.txtProdDesc->text(), QStringLiteral("NORMAL DELIVERY"));
        EXPECT_EQ(w.txtOnHand->text(), QStringLiteral("0"));
        EXPECT_EQ(w.txtMaxQTY->text(), c.maximum);
        EXPECT_EQ(w.cmdOption[0]->isEnabled(), !c.maximum.isEmpty());
        EXPECT_EQ(w.txtProdCode->hasFocus(), c.maximum.isEmpty());
        EXPECT_TRUE(ui.messages().isEmpty());
    }
}

// The kit code finds only the kits the chosen location carries. A kit of the item master without a
// stock row there (carried by the central supply only) is not found: the item lookup offers no
// row, the focus stays in the code box, nothing is said and nothing can be assembled. Carried at
// the location, or with the other location chosen, the same code is taken.
TEST_F(KitAssemblyTest, OnlyAKitTheLocationCarriesIsTaken)
{
    seedComponents({{"1001", 1, 5}, {"1002", 2, 7}}, false);
    {
        const auto seed = seeding();
        seedStock(QStringLiteral("2"), QStringLiteral("9001"), {{QStringLiteral("OnHand"), 4}});
        insertRow(QStringLiteral("tbInvStockCard"), {{QStringLiteral("LocationID"), QStringLiteral("2")}, {QStringLiteral("ItemID"), QStringLiteral("9001")},
                                                    {QStringLiteral("TransDate"), QStringLiteral("2024-01-02 08:00:00")},
                                                    {QStringLiteral("SummaryCode"), QStringLiteral("AD")}, {QStringLiteral("Quantity"), 4},
                                                    {QStringLiteral("Balance"), 4}});
    }
    // Whether the lookup was shown, and whether its list held anything to choose.
    std::optional<bool> listed;
    ui.onModal(QStringLiteral("frmItemLookup"), [&](QDialog* lookup) {
        listed = lookup->findChild<ui::FlexGrid*>(QStringLiteral("grdItemList"))->isEnabled();
        return int(QDialog::Rejected);
    });
    frmKitAssembly w;
    ASSERT_TRUE(open(w));
    ASSERT_EQ(w.cboLocation->currentText(), QStringLiteral("MAIN PHARMACY"));
    for (const QString& code : {QStringLiteral("9001"), QStringLiteral("4800000090018")}) {
        SCOPED_TRACE(code.toStdString());
        listed.reset();
        chooseKit(w, code);
        EXPECT_EQ(listed, std::optional<bool>(false));
        // The lookup was the active window meanwhile; the code box keeps the window's focus.
        EXPECT_EQ(w.focusWidget(), w.txtProdCode);
        QApplication::setActiveWindow(&w);
        QCoreApplication::processEvents();
        EXPECT_TRUE(w.txtProdCode->hasFocus());
        EXPECT_EQ(w.txtProdName->text(), QString());
        EXPECT_EQ(w.txtOnHand->text(), QString());
        EXPECT_EQ(w.txtMaxQTY->text(), QString());
        EXPECT_FALSE(w.cmdOption[0]->isEnabled());
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
    }
    QTest::mouseClick(w.cmdOption[0], Qt::LeftButton);
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(count(QStringLiteral("tbInvent"), QStringLiteral("LocationID = '1' AND ItemID = '9001'")), 0);
    EXPECT_EQ(count(QStringLiteral("tbInvStockCard"), QStringLiteral("SummaryCode IN ('WD', 'RT')")), 0);

    // At the central supply the kit is found with its stock there, without the list.
    w.txtProdCode->clear();
    w.cboLocation->setFocus();
    w.cboLocation->setCurrentIndex(w.cboLocation->findText(QStringLiteral("CENTRAL SUPPLY")));
    leave(w.cboLocation);
    listed.reset();
    chooseKit(w, QStringLiteral("9001"));
    EXPECT_FALSE(listed.has_value());   // not shown
    EXPECT_EQ(w.txtProdName->text(), QStringLiteral("DELIVERY KIT"));
    EXPECT_EQ(w.txtOnHand->text(), QStringLiteral("4"));
    EXPECT_EQ(w.txtMaxQTY->text(), QStringLiteral("0"));

    // Carried at the main pharmacy, it is taken and assembled there.
    {
        const auto seed = seeding();
        seedStock(QStringLiteral("1"), QStringLiteral("9001"), {{QStringLiteral("OnHand"), 0}});
    }
    w.txtProdCode->clear();
    w.cboLocation->setFocus();
    w.cboLocation->setCurrentIndex(w.cboLocation->findText(QStringLiteral("MAIN PHARMACY")));
    leave(w.cboLocation);
    chooseKit(w, QStringLiteral("9001"));
    EXPECT_FALSE(listed.has_value());   // not shown
    EXPECT_EQ(w.txtProdName->text(), QStringLiteral("DELIVERY KIT"));
    EXPECT_EQ(w.txtOnHand->text(), QStringLiteral("0"));
    ASSERT_EQ(w.txtMaxQTY->text(), QStringLiteral("3"));
    type(w.txtManualCount, QStringLiteral("3"));
    QTest::mouseClick(w.cmdOption[0], Qt::LeftButton);
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Kit assembly successful.")});
    EXPECT_NEAR(onHand(QStringLiteral("9001")), 3, 1e-9);
    EXPECT_NEAR(onHand(QStringLiteral("1001")), 2, 1e-9);
    EXPECT_NEAR(onHand(QStringLiteral("1002")), 1, 1e-9);
    EXPECT_EQ(db().value(QStringLiteral("SELECT OnHand FROM tbInvent WHERE LocationID = '2' AND ItemID = '9001'")).toDouble(), 4);
    expectOnHandEqualsTheStockCard();
}

TEST_F(KitAssemblyTest, TheCountTakesDigitsAndAPointAndMustBeAWholeNumberWithinTheMaximum)
{
    seedComponents({{"1001", 1, 3}, {"1002", 2, 6}});
    frmKitAssembly w;
    ASSERT_TRUE(open(w));
    // A bar code names the kit too.
    chooseKit(w, QStringLiteral("4800000090018"));
    ASSERT_EQ(w.txtProdCode->text(), QStringLiteral("9001"));
    ASSERT_EQ(w.txtMaxQTY->text(), QStringLiteral("3"));
    EXPECT_TRUE(w.txtManualCount->hasFocus());
    QTest::keyClicks(w.txtManualCount, QStringLiteral("a+,-1.5.x"));
    EXPECT_EQ(w.txtManualCount->text(), QStringLiteral("1.5"));
    for (const char* count : {"1.5", "0", "4", ""}) {
        SCOPED_TRACE(count);
        ui.clear();
        w.txtManualCount->setText(QLatin1String(count));
        QTest::mouseClick(w.cmdOption[0], Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Invalid Quantity.")});
        EXPECT_TRUE(w.txtManualCount->hasFocus());
    }
    EXPECT_EQ(count(QStringLiteral("tbInvStockCard")), 2);
}

TEST_F(KitAssemblyTest, EnterMovesOnFromTheKitCodeAndTheCountOnlyAndTypingStaysAsTyped)
{
    seedComponents({{"1001", 1, 3}});
    frmKitAssembly w;
    ASSERT_TRUE(open(w));
    // The location list keeps its Enter, and its text as typed.
    w.cboLocation->setFocus();
    QTest::keyClick(w.cboLocation, Qt::Key_Return);
    EXPECT_TRUE(w.cboLocation->hasFocus());
    w.txtProdCode->setFocus();
    QTest::keyClicks(w.txtProdCode, QStringLiteral("9001"));
    QTest::keyClick(w.txtProdCode, Qt::Key_Return);
    EXPECT_EQ(w.txtProdName->text(), QStringLiteral("DELIVERY KIT"));
    EXPECT_TRUE(w.txtManualCount->hasFocus());
    QTest::keyClicks(w.txtManualCount, QStringLiteral("2"));
    QTest::keyClick(w.txtManualCount, Qt::Key_Return);
    EXPECT_FALSE(w.txtManualCount->hasFocus());
    EXPECT_EQ(w.txtManualCount->text(), QStringLiteral("2"));
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
    EXPECT_EQ(count(QStringLiteral("tbInvStockCard")), 1);
}

TEST_F(KitAssemblyTest, AssemblyTakesTheComponentsOutAndPutsTheKitsIn)
{
    seedComponents({{"1001", 1, 2.9}, {"1002", 2, 7}, {"1003", 0.5, 1.6}, {"1004", 3, 9, 1}});
    frmKitAssembly w;
    ASSERT_TRUE(open(w));
    chooseKit(w, QStringLiteral("9001"));
    ASSERT_EQ(w.txtMaxQTY->text(), QStringLiteral("2"));
    type(w.txtManualCount, QStringLiteral("2"));
    QTest::mouseClick(w.cmdOption[0], Qt::LeftButton);
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Kit assembly successful.")});
    for (QLineEdit* box : {w.txtProdCode, w.txtProdName, w.txtProdDesc, w.txtOnHand, w.txtMaxQTY, w.txtManualCount}) EXPECT_EQ(box->text(), QString());
    EXPECT_TRUE(w.cmdOption[0]->isEnabled());

    EXPECT_NEAR(onHand(QStringLiteral("1001")), 0.9, 1e-9);
    EXPECT_NEAR(onHand(QStringLiteral("1002")), 3, 1e-9);
    EXPECT_NEAR(onHand(QStringLiteral("1003")), 0.6, 1e-9);
    EXPECT_NEAR(onHand(QStringLiteral("1004")), 9, 1e-9);   // inactive: untouched
    EXPECT_NEAR(onHand(QStringLiteral("9001")), 2, 1e-9);
    const db::Rows card = db().rows(QStringLiteral("SELECT ItemID, SummaryCode, RefNum, Quantity, Balance, UserID FROM tbInvStockCard "
                                                   "WHERE SummaryCode IN ('WD', 'RT') ORDER BY ItemID"));
    ASSERT_EQ(card.size(), 4);
    const QString reference = card[0].text(QStringLiteral("RefNum"));
    EXPECT_TRUE(reference.startsWith(QStringLiteral("KA-")));
    const QStringList expected = {"1001 WD 2 0.9", "1002 WD 4 3", "1003 WD 1 0.6", "9001 RT 2 2"};
    for (int i = 0; i < card.size(); ++i) {
        const db::Row& r = card[i];
        EXPECT_EQ(QStringLiteral("%1 %2 %3 %4").arg(r.text(QStringLiteral("ItemID")), r.text(QStringLiteral("SummaryCode")))
                      .arg(r.number(QStringLiteral("Quantity"))).arg(r.number(QStringLiteral("Balance"))),
                  expected[i]);
        EXPECT_EQ(r.text(QStringLiteral("RefNum")), reference);
        EXPECT_EQ(r.text(QStringLiteral("UserID")), QStringLiteral("TESTER"));
    }
    expectOnHandEqualsTheStockCard();

    // The next kit goes onto the kit's row; a Save without a kit finds nothing to assemble.
    chooseKit(w, QStringLiteral("9001"));
    EXPECT_EQ(w.txtOnHand->text(), QStringLiteral("2"));
    ASSERT_EQ(w.txtMaxQTY->text(), QStringLiteral("0"));
    {
        // A delivery of two of each component meanwhile.
        db::Transaction t(db());
        QList<stock::Movement> delivery;
        for (const char* item : {"1001", "1002", "1003"}) {
            stock::Movement m;
            m.location = QStringLiteral("1");
            m.item = QLatin1String(item);
            m.code = QStringLiteral("PU");
            m.quantity = 2;
            delivery << m;
        }
        stock::move(db(), delivery);
        t.commit();
    }
    chooseKit(w, QStringLiteral("9001"));
    ASSERT_EQ(w.txtMaxQTY->text(), QStringLiteral("2"));
    type(w.txtManualCount, QStringLiteral("1"));
    QTest::mouseClick(w.cmdOption[0], Qt::LeftButton);
    EXPECT_NEAR(onHand(QStringLiteral("9001")), 3, 1e-9);
    expectOnHandEqualsTheStockCard();
    ui.clear();
    QTest::mouseClick(w.cmdOption[0], Qt::LeftButton);
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Invalid Quantity.")});
}

// A component the kit's list writes otherwise than its item master (a trailing space an older
// program left) is still found with its stock and taken out with the rest.
TEST_F(KitAssemblyTest, ComponentsWrittenOtherwiseThanTheirMasterAreAssembledAsTheirItems)
{
    seedComponents({{"1001", 1, 5}, {"1002", 2, 7}});
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvKitItems SET ItemID = '1002 ' WHERE ItemID = '1002'"));
    }
    {
        db::Transaction t(db());
        const KitAssembly done = sp_inv_AssembleKit(db(), QStringLiteral("1"), QStringLiteral("9001"), 2, QStringLiteral("TESTER"));
        ASSERT_TRUE(done.done);
        EXPECT_EQ(done.maximum, 3);
        t.commit();
    }
    EXPECT_NEAR(onHand(QStringLiteral("1001")), 3, 1e-9);
    EXPECT_NEAR(onHand(QStringLiteral("1002")), 3, 1e-9);
    EXPECT_NEAR(onHand(QStringLiteral("9001")), 2, 1e-9);
    expectOnHandEqualsTheStockCard();
}

// Kits come in carrying what their components went out with: each component leaves at its own
// average, the kits' card row carries the sum, and the kits' average moves as a delivery of that
// amount would. The location's stock is worth what it was; the kit's item master keeps its own
// average. Onto a negative stock of kits they bring their own cost, as a delivery does there.
TEST_F(KitAssemblyTest, AssembledKitsCarryTheValueTheirComponentsWentOutWith)
{
    struct Case {
        const char* what;
        QList<Component> components;
        double count;
        double masterAverage;         // the kit's, in the item master
        std::optional<double> kits;   // the kit's stock before, at 21.00 (none: no stock row)
        QString kitAverage;           // after
        QString amount;               // the kits' card row
    };
    // Components worth 18.00 a kit: one at 10.00 and two at 4.00; 54.00 held.
    const QList<Component> eighteen{{"1001", 1, 3}, {"1002", 2, 6, 0, 4}};
    const QList<Case> cases = {
        {"no kits held, the master at 150", eighteen, 2, 150, std::nullopt, QStringLiteral("18.0000"), QStringLiteral("36.0000")},
        {"no kits held, the master at 0", eighteen, 2, 0, std::nullopt, QStringLiteral("18.0000"), QStringLiteral("36.0000")},
        // (4 x 21 + 36) / 6
        {"kits held blend with the new ones", eighteen, 2, 150, 4, QStringLiteral("20.0000"), QStringLiteral("36.0000")},
        // 1.5 x 10.1234 + 3.75 x 2.3333 over 3 kits, onto an empty row
        {"fractions of components", {{"1001", 0.5, 1.6, 0, 10.1234}, {"1003", 1.25, 4, 0, 2.3333}}, 3, 150, 0, QStringLiteral("7.9783"),
         QStringLiteral("23.9350")},
        // a component row without its own average leaves at the master's (0 here)
        {"a component without an average of its row", {{"1001", 1, 3}, {"1002", 2, 6, 0, QVariant()}}, 2, 150, std::nullopt,
         QStringLiteral("10.0000"), QStringLiteral("20.0000")},
        {"kits given out beyond the stock", eighteen, 2, 150, -1, QStringLiteral("18.0000"), QStringLiteral("36.0000")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seedComponents(c.components, false);
        QList<testsupport::ValueKept::Stock> stocks{{QStringLiteral("1"), QStringLiteral("9001")}};
        {
            const auto seed = seeding();
            db().exec(QStringLiteral("UPDATE tbInvMaster SET AverageCost = :a WHERE ItemID = '9001'"), {{QStringLiteral("a"), c.masterAverage}});
            if (c.kits) {
                seedStock(QStringLiteral("1"), QStringLiteral("9001"), {{QStringLiteral("OnHand"), *c.kits}, {QStringLiteral("AverageCost"), 21}});
                if (*c.kits != 0)
                    insertRow(QStringLiteral("tbInvStockCard"), {{QStringLiteral("LocationID"), QStringLiteral("1")}, {QStringLiteral("ItemID"), QStringLiteral("9001")},
                                                                {QStringLiteral("TransDate"), QStringLiteral("2024-01-02 08:00:00")},
                                                                {QStringLiteral("SummaryCode"), QStringLiteral("AD")}, {QStringLiteral("Quantity"), *c.kits},
                                                                {QStringLiteral("Balance"), *c.kits}});
            }
        }
        for (const Component& k : c.components) stocks << testsupport::ValueKept::Stock{QStringLiteral("1"), QLatin1String(k.item)};
        const auto locationValue = [&] {
            Currency sum;
            for (const auto& [location, item] : stocks) sum += testsupport::stockValue(db(), location, item).value;
            return sum;
        };
        const Currency before = locationValue();
        const testsupport::ValueKept kept(db(), stocks);
        {
            db::Transaction t(db());
            ASSERT_TRUE(sp_inv_AssembleKit(db(), QStringLiteral("1"), QStringLiteral("9001"), c.count, QStringLiteral("TESTER")).done);
            t.commit();
        }
        expectOnHandEqualsTheStockCard();
        kept.expectBalanced();
        const auto rt = db().row(QStringLiteral("SELECT NetCost, Amount, AverageCost FROM tbInvStockCard WHERE ItemID = '9001' AND SummaryCode = 'RT'"));
        ASSERT_TRUE(rt);
        EXPECT_EQ(Currency::fromVariant(rt->value(QStringLiteral("Amount"))).toString(4), c.amount);
        EXPECT_EQ(Currency::fromVariant(rt->value(QStringLiteral("AverageCost"))).toString(4), c.kitAverage);
        EXPECT_EQ(Currency::fromVariant(rt->value(QStringLiteral("NetCost"))).toString(4), (Currency::fromString(c.amount) / c.count).toString(4));
        EXPECT_EQ(Currency::fromVariant(db().value(QStringLiteral("SELECT AverageCost FROM tbInvent WHERE LocationID = '1' AND ItemID = '9001'")))
                      .toString(4),
                  c.kitAverage);
        EXPECT_EQ(Currency::fromVariant(db().value(QStringLiteral("SELECT AverageCost FROM tbInvMaster WHERE ItemID = '9001'"))),
                  Currency::fromDouble(c.masterAverage));
        // Each component's row carries its unit cost and what left.
        EXPECT_EQ(count(QStringLiteral("tbInvStockCard"), QStringLiteral("SummaryCode = 'WD' AND (NetCost IS NULL OR Amount IS NULL)")), 0);
        if (c.kits && *c.kits < 0) {
            // The kit given out beyond the stock is valued again at the kits' own 18.00.
            for (const Component& k : c.components) kept.expectKept(QStringLiteral("1"), QLatin1String(k.item));
            EXPECT_EQ((locationValue() - before).toString(4), QStringLiteral("3.0000"));
        } else {
            kept.expectKept();
            EXPECT_EQ(locationValue().toString(2), before.toString(2));
        }
    }
}

// Closed over a chosen kit and a typed count every way a clerk closes it: "Save changes?" first;
// Yes assembles and closes, No closes and moves nothing, Cancel keeps the window and the count; an
// empty entry closes unasked.
TEST_F(KitAssemblyTest, ClosingOverATypedCountAsksSaveChanges)
{
    seedComponents({{"1001", 1, 2.9}, {"1002", 2, 7}, {"1003", 0.5, 1.6}});
    enum How { CloseBox, CtrlF4, Exit };
    const struct {
        const char* what;
        How how;
        bool types;
        std::optional<ui::Answer> answer;   // none: not asked
        bool closes;
        double kits;                        // the kit's stock afterwards
    } cases[] = {
        {"nothing typed, close box", CloseBox, false, {}, true, 0},
        {"typed, close box, No", CloseBox, true, ui::Answer::No, true, 0},
        {"typed, Ctrl+F4, Cancel", CtrlF4, true, ui::Answer::Cancel, false, 0},
        {"typed, Exit, Cancel", Exit, true, ui::Answer::Cancel, false, 0},
        {"typed, Exit, No", Exit, true, ui::Answer::No, true, 0},
        {"typed, close box, Yes", CloseBox, true, ui::Answer::Yes, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        frmKitAssembly w;
        ASSERT_TRUE(open(w));
        if (c.types) {
            chooseKit(w, QStringLiteral("9001"));
            ASSERT_EQ(w.txtMaxQTY->text(), QStringLiteral("2"));
            type(w.txtManualCount, QStringLiteral("1"));
        }
        testsupport::closeOverTypedWork(ui, c.answer, [&] {
            switch (c.how) {
            case CloseBox: w.close(); break;
            case CtrlF4: testsupport::pressCtrlF4(w.txtManualCount); break;
            case Exit: QTest::mouseClick(w.cmdOption[1], Qt::LeftButton); break;
            }
        });
        EXPECT_EQ(!w.isVisible(), c.closes);
        if (!c.closes) {
            EXPECT_EQ(w.txtManualCount->text(), QStringLiteral("1"));
        }
        EXPECT_NEAR(onHand(QStringLiteral("9001")), c.kits, 1e-9);
    }
    expectOnHandEqualsTheStockCard();
}

// A kit chosen and a count typed, then a code that names no kit typed over the kit's and not left:
// a click on Save and the close box's Yes both look it up first (the lookup closed without a
// choice), so nothing is assembled either way and the window stays with the code typed.
TEST_F(KitAssemblyTest, YesToSaveChangesLooksTheTypedKitUpAsSaveDoes)
{
    seedComponents({{"1001", 1, 2.9}, {"1002", 2, 7}, {"1003", 0.5, 1.6}});
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "close box, Yes" : "Save");
        frmKitAssembly w;
        ASSERT_TRUE(open(w));
        chooseKit(w, QStringLiteral("9001"));
        ASSERT_EQ(w.txtMaxQTY->text(), QStringLiteral("2"));
        type(w.txtManualCount, QStringLiteral("1"));
        ui.onModal(QStringLiteral("frmItemLookup"), [](QDialog*) { return int(QDialog::Rejected); });
        w.txtProdCode->setFocus();
        w.txtProdCode->selectAll();
        QTest::keyClicks(w.txtProdCode, QStringLiteral("NOSUCH"));
        ASSERT_TRUE(w.txtProdCode->hasFocus());
        ui.clear();
        testsupport::saveFromTypedBox(ui, &w, w.cmdOption[0], yes);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.txtProdCode->text(), QStringLiteral("NOSUCH"));
        EXPECT_NEAR(onHand(QStringLiteral("9001")), 0, 1e-9);
        // Closed without saving, so the next round starts afresh.
        ui.answer(ui::Answer::No);
        w.close();
    }
    expectOnHandEqualsTheStockCard();
}

TEST_F(KitAssemblyTest, StockTakenSinceTheMaximumWasShownIsCheckedAgain)
{
    seedComponents({{"1001", 1, 2}, {"1002", 1, 5}});
    frmKitAssembly w;
    ASSERT_TRUE(open(w));
    chooseKit(w, QStringLiteral("9001"));
    ASSERT_EQ(w.txtMaxQTY->text(), QStringLiteral("2"));
    {
        // Another workstation issues one of the components meanwhile.
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvent SET OnHand = 1 WHERE ItemID = '1001'"));
    }
    type(w.txtManualCount, QStringLiteral("2"));
    QTest::mouseClick(w.cmdOption[0], Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Invalid Quantity.")});
    EXPECT_EQ(w.txtMaxQTY->text(), QStringLiteral("1"));
    EXPECT_EQ(w.txtManualCount->text(), QStringLiteral("2"));
    EXPECT_TRUE(w.txtManualCount->hasFocus());
    EXPECT_EQ(count(QStringLiteral("tbInvStockCard"), QStringLiteral("NOT SummaryCode = 'PU'")), 0);
    EXPECT_NEAR(onHand(QStringLiteral("9001")), 0, 1e-9);
}

TEST_F(KitAssemblyTest, AFailedAssemblyWritesNothingAndSaysSo)
{
    seedComponents({{"1001", 1, 2}, {"1002", 1, 5}});
    frmKitAssembly w;
    ASSERT_TRUE(open(w));
    chooseKit(w, QStringLiteral("9001"));
    type(w.txtManualCount, QStringLiteral("1"));
    testsupport::schemaWillChange();
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("ALTER TABLE tbInvStockCard DROP COLUMN UserID"));
    }
    QTest::mouseClick(w.cmdOption[0], Qt::LeftButton);
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("An error has occured. Please contact IT Personnel for assistance.\r\nKit assembly failed.")});
    EXPECT_EQ(ui.last().icon, ui::Icon::Critical);
    EXPECT_EQ(db().transactionDepth(), 0);
    EXPECT_NEAR(onHand(QStringLiteral("1001")), 2, 1e-9);
    EXPECT_NEAR(onHand(QStringLiteral("9001")), 0, 1e-9);
    EXPECT_EQ(count(QStringLiteral("tbInvStockCard"), QStringLiteral("ItemID = '9001'")), 0);
    EXPECT_EQ(w.txtProdCode->text(), QString());
}

TEST_F(KitAssemblyTest, TwoWorkstationsAssemblingAtOnceNeverOverdrawTheComponents)
{
    // Stock for one kit only.
    seedComponents({{"1001", 1, 1}, {"1002", 2, 2}}, false);
    const db::ConnectionInfo info = testsupport::currentDatabaseInfo();
    std::latch firstAssembled(1), secondCalling(1);
    KitAssembly results[2];
    QString failures[2];
    auto workstation = [&](int n) {
        try {
            db::Connection c(info);
            c.open();
            if (n == 1) firstAssembled.wait();
            if (n == 1) secondCalling.count_down();
            db::Transaction t(c);
            results[n] = sp_inv_AssembleKit(c, QStringLiteral("1"), QStringLiteral("9001"), 1, QStringLiteral("WS%1").arg(n + 1));
            if (n == 0) {
                firstAssembled.count_down();
                // The second workstation asks for the same stock while this one still holds it.
                secondCalling.wait();
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
            }
            t.commit();
        } catch (const std::exception& e) {
            failures[n] = QString::fromLocal8Bit(e.what());
            if (n == 0) firstAssembled.count_down();
        }
    };
    std::thread first(workstation, 0), second(workstation, 1);
    first.join();
    second.join();
    EXPECT_EQ(failures[0], QString());
    EXPECT_EQ(failures[1], QString());
    EXPECT_TRUE(results[0].done);
    EXPECT_FALSE(results[1].done);
    EXPECT_DOUBLE_EQ(results[1].maximum, 0);
    EXPECT_NEAR(onHand(QStringLiteral("1001")), 0, 1e-9);
    EXPECT_NEAR(onHand(QStringLiteral("1002")), 0, 1e-9);
    EXPECT_NEAR(onHand(QStringLiteral("9001")), 1, 1e-9);
    EXPECT_EQ(count(QStringLiteral("tbInvStockCard"), QStringLiteral("SummaryCode = 'RT'")), 1);
    expectOnHandEqualsTheStockCard();
}

} // namespace
