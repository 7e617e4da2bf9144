// "Item to Item Withdrawal" as a clerk drives it: a box of gloves broken into pairs at the
// pharmacy, the source item found by bar code, by code or through the lookup, what the window
// refuses, and the stock kept equal to the card; the older single-pair window opened by name.
#include "TransferFixture.h"
#include "mainwindow/frmItemLookup.h"
#include "stock/transfers/frmItemtoItemWithdrawal.h"
#include "stock/transfers/frmTransferItem.h"
#include "startup/modInventory.h"
#include "support/Keys.h"

#include <QApplication>
#include <QTest>
#include <optional>

using namespace transfertest;
using modInventory::gstrInventoryTypes;

namespace {

class TransferItemWindowTest : public TransferTest {
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvent SET TransCode = '2002' WHERE LocationID = '1' AND ItemID = '2001'"));
    }
    std::unique_ptr<frmTransferItem> open() { return showLoaded<frmTransferItem>(); }
    static void pick(frmTransferItem& w, const QString& code)
    {
        // Active again after a lookup, so that leaving the box is seen.
        QApplication::setActiveWindow(&w);
        type(w.txtProdCode, code);
        QTest::keyClick(w.txtProdCode, Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
};

TEST_F(TransferItemWindowTest, ABoxBrokenIntoPairs)
{
    const auto w = open();
    EXPECT_EQ(w->cboLocation->BoundText(), kPharmacy);
    pick(*w, QStringLiteral("2001"));
    EXPECT_EQ(w->txtItemID->text(), QStringLiteral("2002"));
    EXPECT_EQ(w->txtOnHand->text(), QStringLiteral("20"));
    w->txtQuantity->setText(QStringLiteral("2"));
    EXPECT_EQ(w->txtReceive->text(), QStringLiteral("20"));
    w->optPcs2Bulk->click();
    EXPECT_EQ(w->txtReceive->text(), QStringLiteral("0.2"));
    w->optBulk2Pcs->click();
    w->txtDocNum->setText(QStringLiteral("CV-9"));
    w->cmdOption[0]->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Data was saved...  "));
    EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("2001")), 18);
    EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("2002")), 20);
    EXPECT_EQ(count(QStringLiteral("tbInvStockCard"), QStringLiteral("RefNum = 'CV-9'")), 2);
    EXPECT_EQ(w->txtProdCode->text(), QString());
    testsupport::expectStockConsistent(db());
}

// A conversion neither makes nor loses stock value: the box leaves at its average cost at the
// pharmacy (not the item master's), the pairs come in at that value and their average moves by it.
TEST_F(TransferItemWindowTest, AConversionMovesTheValueItTakes)
{
    stockAt(kPharmacy, QStringLiteral("2002"), 10);
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvMaster SET AverageCost = CASE WHEN ItemID = '2001' THEN 200 ELSE 3910.2 END "
                                 "WHERE ItemID IN ('2001', '2002')"));
        db().exec(QStringLiteral("UPDATE tbInvent SET AverageCost = CASE WHEN ItemID = '2001' THEN 194 ELSE 3910.2 END "
                                 "WHERE LocationID = '1' AND ItemID IN ('2001', '2002')"));
    }
    const auto value = [&] {
        return db().value(QStringLiteral("SELECT SUM(I.OnHand * COALESCE(I.AverageCost, M.AverageCost)) FROM tbInvent I "
                                         "JOIN tbInvMaster M ON M.ItemID = I.ItemID WHERE I.LocationID = '1'"))
            .toDouble();
    };
    const double before = value();
    const auto w = open();
    pick(*w, QStringLiteral("2001"));
    type(w->txtQuantity, QStringLiteral("1"));
    EXPECT_EQ(w->txtReceive->text(), QStringLiteral("10"));
    w->txtDocNum->setText(QStringLiteral("CV-V"));
    w->cmdOption[0]->click();
    ASSERT_EQ(ui.last().text, QStringLiteral("Data was saved...  "));
    EXPECT_NEAR(value(), before, 1e-6);
    // Each card row with its cost and amount; the pairs' average (10 x 3,910.20 + 194) / 20.
    const auto card = [&](const char* item) {
        return db().row(QStringLiteral("SELECT Quantity, NetCost, Amount, AverageCost FROM tbInvStockCard WHERE RefNum = 'CV-V' AND ItemID = :i"),
                        {{QStringLiteral("i"), QLatin1String(item)}});
    };
    const auto box = card("2001"), pairs = card("2002");
    ASSERT_TRUE(box && pairs);
    EXPECT_DOUBLE_EQ(box->number(QStringLiteral("NetCost")), 194);
    EXPECT_DOUBLE_EQ(box->number(QStringLiteral("Amount")), 194);
    EXPECT_DOUBLE_EQ(pairs->number(QStringLiteral("Quantity")), 10);
    EXPECT_DOUBLE_EQ(pairs->number(QStringLiteral("NetCost")), 19.4);
    EXPECT_DOUBLE_EQ(pairs->number(QStringLiteral("Amount")), 194);
    EXPECT_DOUBLE_EQ(pairs->number(QStringLiteral("AverageCost")), 1964.8);
    const auto cost = [&](const QString& sql, const char* item) {
        return db().value(sql, {{QStringLiteral("i"), QLatin1String(item)}}).toDouble();
    };
    const QString atPharmacy = QStringLiteral("SELECT AverageCost FROM tbInvent WHERE LocationID = '1' AND ItemID = :i");
    const QString onMaster = QStringLiteral("SELECT AverageCost FROM tbInvMaster WHERE ItemID = :i");
    EXPECT_DOUBLE_EQ(cost(atPharmacy, "2002"), 1964.8);
    EXPECT_DOUBLE_EQ(cost(onMaster, "2002"), 1964.8);
    EXPECT_DOUBLE_EQ(cost(atPharmacy, "2001"), 194);
    EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("2001")), 19);
    EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("2002")), 20);
    testsupport::expectStockConsistent(db());
}

TEST_F(TransferItemWindowTest, WhatTheWindowRefuses)
{
    struct Case {
        const char* name;
        QString code, quantity, docNum;
        QString message;
    };
    const QList<Case> cases{
        {"no receiving item", QStringLiteral("1001"), QStringLiteral("1"), QStringLiteral("D"), QStringLiteral("No receiving item to transfer.")},
        {"no document number", QStringLiteral("2001"), QStringLiteral("1"), {}, QStringLiteral("Please input document number.")},
        {"over the stock", QStringLiteral("2001"), QStringLiteral("21"), QStringLiteral("D"),
         QStringLiteral("Quantity Transfer should not be greater than On Hand.")},
        {"a decimal quantity", QStringLiteral("2001"), QStringLiteral("1.5"), QStringLiteral("D"), QStringLiteral("Quantity should be greater than zero.")},
    };
    const auto w = open();
    const QString before = stockSnapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w->cmdOption[2]->click();
        ui.clear();
        pick(*w, c.code);
        w->txtQuantity->setText(c.quantity);
        w->txtDocNum->setText(c.docNum);
        w->cmdOption[0]->click();
        EXPECT_TRUE(ui.texts().contains(c.message)) << ui.texts().join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(stockSnapshot(), before);
    }
    EXPECT_TRUE(ui.texts().contains(QStringLiteral("Invalid Quantity.")));   // the decimal typed
}

TEST_F(TransferItemWindowTest, TheSourceItemIsFoundAsEveryItemBoxFindsOne)
{
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvMaster SET BarCode = '4800012' WHERE ItemID = '2001'"));
    }
    // The lookup, when it shows, is answered with the gloves (or left without a choice).
    QStringList lookedFor;
    bool choose = true;
    ui.onModal(QStringLiteral("frmItemLookup"), [&](QDialog* d) {
        auto* l = qobject_cast<frmItemLookup*>(d);
        EXPECT_NE(l, nullptr);
        if (!l) return 0;
        lookedFor << l->SearchString();
        if (!choose) return int(QDialog::Rejected);
        for (int r = 1; r < l->grdItemList->Rows(); ++r)
            for (int c = 0; c < l->grdItemList->Cols(); ++c)
                if (l->grdItemList->TextMatrix(r, c).trimmed() == QLatin1String("2001")) l->grdItemList->setRow(r);
        l->cmdOptions[1]->click();
        return d->result();
    });
    struct Case {
        const char* name;
        QString typed;
        bool lookupShown;
    };
    const Case cases[] = {
        {"its bar code", QStringLiteral("4800012"), false},
        {"its code", QStringLiteral("2001"), false},
        {"the start of its name", QStringLiteral("GLOV"), false},
        {"the start of two names", QStringLiteral("G"), true},
    };
    const auto w = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w->cmdOption[2]->click();
        lookedFor.clear();
        ui.clear();
        pick(*w, c.typed);
        EXPECT_EQ(lookedFor.size(), c.lookupShown ? 1 : 0);
        EXPECT_EQ(w->txtProdCode->text(), QStringLiteral("2001"));
        EXPECT_EQ(w->txtProdName->text(), QStringLiteral("GLOVES BOX OF 10"));
        EXPECT_EQ(w->txtItemID->text(), QStringLiteral("2002"));
        EXPECT_EQ(w->focusWidget(), w->txtQuantity);
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.texts().join(QStringLiteral(" / ")).toStdString();
    }
    // A code no item of the location has: the lookup finds nothing, the clerk stays in the box.
    w->cmdOption[2]->click();
    choose = false;
    pick(*w, QStringLiteral("7777"));
    EXPECT_EQ(w->focusWidget(), w->txtProdCode);
    EXPECT_EQ(w->txtProdName->text(), QString());
    EXPECT_EQ(w->txtItemID->text(), QString());
}

TEST_F(TransferItemWindowTest, AQuantityOverTheStockIsRefusedAtTheSaveNotAsItIsTyped)
{
    const auto w = open();
    pick(*w, QStringLiteral("2001"));
    ui.clear();
    type(w->txtQuantity, QStringLiteral("21"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.texts().join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(w->txtReceive->text(), QStringLiteral("210"));
    w->txtDocNum->setText(QStringLiteral("CV-1"));
    const QString before = stockSnapshot();
    w->cmdOption[0]->click();
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Quantity Transfer should not be greater than On Hand.")});
    EXPECT_EQ(w->txtQuantity->text(), QStringLiteral("21"));
    EXPECT_EQ(stockSnapshot(), before);
}

// The boxes of the save's refusals as the clerk sees them, and the on-hand bound kept whatever
// switch 86 (negative stock) allows.
TEST_F(TransferItemWindowTest, TheSaveRefusalsBoxesAndTheOnHandBoundUnderSwitch86)
{
    // No stock at all, without switch 86: the critical box.
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvent SET OnHand = 0 WHERE LocationID = '1' AND ItemID = '2001'"));
    }
    auto w = open();
    pick(*w, QStringLiteral("2001"));
    type(w->txtQuantity, QStringLiteral("1"));
    w->txtDocNum->setText(QStringLiteral("CV-2"));
    ui.clear();
    w->cmdOption[0]->click();
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.last().text, QStringLiteral("Cant process conversion. Stock is zero!"));
    EXPECT_EQ(ui.last().icon, ui::Icon::Critical);
    w.reset();
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvent SET OnHand = 20 WHERE LocationID = '1' AND ItemID = '2001'"));
    }

    seedSwitch(QStringLiteral("86"), 1);
    w = open();
    pick(*w, QStringLiteral("2001"));
    type(w->txtQuantity, QStringLiteral("21"));
    w->txtDocNum->setText(QStringLiteral("CV-1"));
    const QString before = stockSnapshot();
    ui.clear();
    w->cmdOption[0]->click();
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Quantity Transfer should not be greater than On Hand.")});
    EXPECT_EQ(stockSnapshot(), before);

    // Individual -> Bulk: one box is a tenth of a pair's packing.
    type(w->txtQuantity, QStringLiteral("1"));
    w->optPcs2Bulk->click();
    ui.clear();
    w->cmdOption[0]->click();
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.last().text, QStringLiteral("Quantity received must be whole number."));
    EXPECT_EQ(ui.last().title, QStringLiteral("Message"));
    EXPECT_EQ(stockSnapshot(), before);
}

// A user whose inventory types refuse the location reads and converts nothing there: leaving the
// list keeps the focus in it, the item pick and the save stop at the check.
TEST_F(TransferItemWindowTest, AUserRefusedTheLocationConvertsNothing)
{
    const auto w = open();
    const QString before = stockSnapshot();
    w->txtDocNum->setFocus();   // the location left while still allowed
    QCoreApplication::processEvents();
    gstrInventoryTypes = QStringLiteral("M");
    ui.clear();
    pick(*w, QStringLiteral("2001"));
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Unauthorized Access...")});
    EXPECT_EQ(w->txtProdName->text(), QString());
    EXPECT_EQ(w->txtItemID->text(), QString());
    EXPECT_TRUE(w->cboLocation->hasFocus());

    ui.clear();
    QTest::keyClick(w->cboLocation, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Unauthorized Access...")});
    EXPECT_TRUE(w->cboLocation->hasFocus());
    EXPECT_EQ(w->cboLocation->Tag(), QString());

    // Picked while allowed, saved after the right is gone: nothing is converted.
    gstrInventoryTypes = QStringLiteral("A");
    pick(*w, QStringLiteral("2001"));
    ASSERT_EQ(w->txtItemID->text(), QStringLiteral("2002"));
    w->txtQuantity->setText(QStringLiteral("1"));
    w->txtDocNum->setText(QStringLiteral("CV-3"));
    gstrInventoryTypes = QStringLiteral("M");
    ui.clear();
    w->cmdOption[0]->click();
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Unauthorized Access...")});
    EXPECT_EQ(stockSnapshot(), before);
}

} // namespace

namespace {

// Under switch 98 the box of gloves also goes into its further children at the pharmacy (pieces
// of gauze, one per glove), in the same save and stock movement.
class ChildConversionTest : public TransferItemWindowTest {
protected:
    void SetUp() override
    {
        TransferItemWindowTest::SetUp();
        seedSwitch(QStringLiteral("98"), 1);
        const auto seed = seeding();
        for (const auto& [location, child] : {std::pair<const char*, const char*>{"1", "1002"}, {"1", "1001"}, {"2", "1003"}})
            insertRow(QStringLiteral("tbinvChildItems"), {{QStringLiteral("Locationid"), QLatin1String(location)},
                                                         {QStringLiteral("MotherItemId"), QStringLiteral("2001")},
                                                         {QStringLiteral("ChildItemID"), QLatin1String(child)}});
    }
    static int rowOf(frmTransferItem& w, const QString& child)
    {
        for (int r = 1; r < w.grdChildItems->Rows(); ++r)
            if (w.grdChildItems->TextMatrix(r, frmTransferItem::cItemID) == child) return r;
        return -1;
    }
    // Types a child's quantity into its cell and leaves it.
    static void childQuantity(frmTransferItem& w, int row, const QString& quantity)
    {
        ui::GridEntry& g = *w.grdChildItems;
        g.setRow(row);
        g.setCol(frmTransferItem::cQty);
        g.SetFocus();
        QCoreApplication::processEvents();
        g.setEditText(quantity);
        w.txtDocNum->setFocus();
        QCoreApplication::processEvents();
    }
};

TEST_F(ChildConversionTest, TheItemAndItsTickedChildrenInOneSave)
{
    const auto w = open();
    ASSERT_TRUE(w->frameChild->isVisible());
    pick(*w, QStringLiteral("2001"));
    // The pharmacy's children of the box, all ticked.
    ASSERT_EQ(w->grdChildItems->Rows(), 3);
    const int gauze = rowOf(*w, QStringLiteral("1002")), tablets = rowOf(*w, QStringLiteral("1001"));
    ASSERT_GT(gauze, 0);
    EXPECT_EQ(w->grdChildItems->TextMatrix(gauze, frmTransferItem::cItemDesc), QStringLiteral("GAUZE PAD PC"));
    EXPECT_EQ(w->grdChildItems->TextMatrix(gauze, frmTransferItem::cOnhand), QStringLiteral("50"));
    EXPECT_TRUE(w->chkAllChild->isChecked());

    w->txtQuantity->setText(QStringLiteral("1"));
    childQuantity(*w, gauze, QStringLiteral("2"));
    EXPECT_EQ(w->grdChildItems->TextMatrix(gauze, frmTransferItem::cReceive), QStringLiteral("20"));
    childQuantity(*w, tablets, QStringLiteral("30"));   // 1 + 2 + 30 boxes: more than the 20 there are
    EXPECT_EQ(ui.last().text, QStringLiteral("Insufficient onhand."));
    EXPECT_EQ(w->grdChildItems->TextMatrix(tablets, frmTransferItem::cQty), QString());
    childQuantity(*w, tablets, QStringLiteral("3"));
    // The tablets' row unticked: typed, but not converted.
    w->grdChildItems->setRow(tablets);
    w->grdChildItems->setCol(frmTransferItem::cTick);
    w->grdChildItems_DblClick();

    w->txtDocNum->setText(QStringLiteral("CV-7"));
    w->cmdOption[0]->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Data was saved...  "));
    EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("2001")), 17);
    EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("2002")), 10);
    EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("1002")), 70);
    EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("1001")), 100);
    EXPECT_EQ(count(QStringLiteral("tbInvStockCard"), QStringLiteral("RefNum = 'CV-7'")), 4);
    EXPECT_EQ(w->grdChildItems->Rows(), 1);   // emptied with the entry
    testsupport::expectStockConsistent(db());
}

// Save pressed by its key (Alt+S) while a child's quantity is being typed: the cell is checked as
// it is left, and a quantity refused keeps the conversion unsaved, as a click of the mouse does.
TEST_F(ChildConversionTest, AChildsQuantityRefusedAsSaveIsPressedByItsKeySavesNothing)
{
    const auto w = open();
    pick(*w, QStringLiteral("2001"));
    const int tablets = rowOf(*w, QStringLiteral("1001"));
    ASSERT_GT(tablets, 0);
    w->txtQuantity->setText(QStringLiteral("1"));
    w->txtDocNum->setText(QStringLiteral("CV-8"));
    ui::GridEntry& g = *w->grdChildItems;
    g.setRow(tablets);
    g.setCol(frmTransferItem::cQty);
    g.SetFocus();
    QCoreApplication::processEvents();
    ui.clear();
    QTest::keyClicks(g.editor(), QStringLiteral("30"));   // more boxes than there are
    QTest::keyClick(g.editor(), Qt::Key_S, Qt::AltModifier);
    QTest::qWait(300);   // a button pressed by its key clicks after a short delay
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Insufficient onhand.")});
    EXPECT_TRUE(g.editor()->hasFocus());
    EXPECT_EQ(count(QStringLiteral("tbInvStockCard"), QStringLiteral("RefNum = 'CV-8'")), 0);
    EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("2001")), 20);

    g.setEditText(QStringLiteral("3"));
    QTest::keyClick(g.editor(), Qt::Key_S, Qt::AltModifier);
    QTest::qWait(300);
    EXPECT_EQ(ui.last().text, QStringLiteral("Data was saved...  "));
    EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("2001")), 16);
    testsupport::expectStockConsistent(db());
}

// Switch 86 lets an item without the stock be converted: the quantity typed after "Insufficient
// onhand." is saved with its children, below zero, as it is typed (not what "Receive" showed for
// the quantity before); without it the stock service refuses what the stock cannot give.
TEST_F(ChildConversionTest, UnderSwitch86TheSaveConvertsWhatTheStockCannotCover)
{
    struct Case {
        bool switch86;
        QString saved;      // the last message of the save
        double boxesLeft, pairs, gauze;
    };
    for (const Case& c : {Case{false, QStringLiteral("Data Not Saved... ; GLOVES BOX OF 10 quantity requested is greater than the location current on hand."),
                               20, 0, 50},
                          Case{true, QStringLiteral("Data was saved...  "), -5, 150, 150}}) {
        SCOPED_TRACE(c.switch86);
        if (c.switch86) seedSwitch(QStringLiteral("86"), 1);
        const auto w = open();
        pick(*w, QStringLiteral("2001"));
        const int gauze = rowOf(*w, QStringLiteral("1002"));
        ASSERT_GT(gauze, 0);
        ui.clear();
        childQuantity(*w, gauze, QStringLiteral("10"));
        EXPECT_TRUE(ui.messages().isEmpty());
        type(w->txtQuantity, QStringLiteral("15"));
        EXPECT_EQ(w->txtQuantity->text(), QStringLiteral("15"));   // the typed quantity stays
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Insufficient onhand.")});
        w->txtDocNum->setText(QStringLiteral("CV-86"));
        w->cmdOption[0]->click();
        EXPECT_EQ(ui.last().text, c.saved);
        EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("2001")), c.boxesLeft);
        EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("2002")), c.pairs);
        EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("1002")), c.gauze);
        testsupport::expectStockConsistent(db());
    }
    // Below zero already, the box still converts; what it receives is not asked to be whole then.
    const auto w = open();
    pick(*w, QStringLiteral("2001"));
    EXPECT_EQ(w->txtOnHand->text(), QStringLiteral("-5"));
    type(w->txtQuantity, QStringLiteral("1"));
    w->optPcs2Bulk->click();
    w->txtDocNum->setText(QStringLiteral("CV-87"));
    w->cmdOption[0]->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Data was saved...  "));
    EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("2001")), -6);
    EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("2002")), 150.1);
    testsupport::expectStockConsistent(db());
}

// A child's quantity takes a number's keys only: digits and one point, no sign.
TEST_F(ChildConversionTest, AChildsQuantityTakesDigitsAndOnePoint)
{
    const auto w = open();
    pick(*w, QStringLiteral("2001"));
    const int gauze = rowOf(*w, QStringLiteral("1002"));
    ASSERT_GT(gauze, 0);
    ui::GridEntry& g = *w->grdChildItems;
    g.setRow(gauze);
    g.setCol(frmTransferItem::cQty);
    g.SetFocus();
    QCoreApplication::processEvents();
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, QStringLiteral("+1-,2.5.x"));
    EXPECT_EQ(g.EditText(), QStringLiteral("12.5"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(g.TextMatrix(gauze, frmTransferItem::cReceive), QStringLiteral("125"));
}

// The quantity box takes a number's keys only, and Enter in it goes on to the children.
TEST_F(ChildConversionTest, TheQuantityBoxTakesNumbersAndEnterGoesToTheChildren)
{
    const auto w = open();
    pick(*w, QStringLiteral("2001"));
    ui.clear();
    type(w->txtQuantity, QStringLiteral("1a2-"));
    EXPECT_EQ(w->txtQuantity->text(), QStringLiteral("12"));
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.texts().join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(w->txtReceive->text(), QStringLiteral("120"));
    QTest::keyClick(w->txtQuantity, Qt::Key_Return);
    QCoreApplication::processEvents();
    QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(focus == w->grdChildItems || w->grdChildItems->isAncestorOf(focus)) << (focus ? focus->objectName().toStdString() : "none");
}

// With no quantity typed, Enter in the quantity box moves on to the next field as Tab does, with
// the children listed or not.
TEST_F(ChildConversionTest, EnterInAnEmptyQuantityMovesOnAsTabDoes)
{
    for (const bool children : {true, false}) {
        SCOPED_TRACE(children ? "children listed" : "one pair");
        if (!children) {
            const auto seed = seeding();
            db().exec(QStringLiteral("UPDATE tbInvSwitch SET KeyValue = 0 WHERE IDKey = '98'"));
        }
        const auto w = open();
        pick(*w, QStringLiteral("2001"));
        ASSERT_EQ(w->frameChild->isVisible(), children);
        w->txtQuantity->clear();
        w->txtQuantity->setFocus();
        QTest::keyClick(w->txtQuantity, Qt::Key_Tab);
        QCoreApplication::processEvents();
        QWidget* next = QApplication::focusWidget();
        ASSERT_NE(next, w->txtQuantity);
        w->txtQuantity->setFocus();
        ui.clear();
        QTest::keyClick(w->txtQuantity, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), next) << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
        EXPECT_EQ(w->txtQuantity->text(), QString());
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.texts().join(QStringLiteral(" / ")).toStdString();
    }
}

TEST_F(ChildConversionTest, ARefusedSaveEmptiesTheChildList)
{
    const auto w = open();
    pick(*w, QStringLiteral("2001"));
    ASSERT_EQ(w->grdChildItems->Rows(), 3);
    w->txtQuantity->setText(QStringLiteral("1"));
    w->optPcs2Bulk->click();   // a tenth of a pair
    w->txtDocNum->setText(QStringLiteral("CV-4"));
    w->cmdOption[0]->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Quantity received must be whole number."));
    EXPECT_EQ(w->grdChildItems->Rows(), 1);
    EXPECT_EQ(w->txtProdCode->text(), QStringLiteral("2001"));   // the boxes stay

    // The stock taken away on another workstation meanwhile: "Data Not Saved... ; " and why,
    // nothing written, the children emptied.
    w->cmdOption[2]->click();
    pick(*w, QStringLiteral("2001"));
    ASSERT_EQ(w->grdChildItems->Rows(), 3);
    w->optBulk2Pcs->click();
    w->txtQuantity->setText(QStringLiteral("2"));
    w->txtDocNum->setText(QStringLiteral("CV-5"));
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvent SET OnHand = 1 WHERE LocationID = '1' AND ItemID = '2001'"));
    }
    const int cardRows = count(QStringLiteral("tbInvStockCard"));
    w->cmdOption[0]->click();
    EXPECT_TRUE(ui.last().text.startsWith(QStringLiteral("Data Not Saved... ; "))) << ui.last().text.toStdString();
    EXPECT_EQ(w->grdChildItems->Rows(), 1);
    EXPECT_EQ(count(QStringLiteral("tbInvStockCard")), cardRows);
}

TEST_F(ChildConversionTest, ChildrenAloneAndChildrenThatDoNotStay)
{
    const auto w = open();
    pick(*w, QStringLiteral("2001"));
    const int gauze = rowOf(*w, QStringLiteral("1002"));
    // No quantity of the item itself: only the child is converted.
    childQuantity(*w, gauze, QStringLiteral("1"));
    w->txtDocNum->setText(QStringLiteral("CV-8"));
    w->cmdOption[0]->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Data was saved...  "));
    EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("2001")), 19);
    EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("1002")), 60);
    EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("2002")), 0);

    // Another location lists its own children; an item without a receiving item lists none.
    pick(*w, QStringLiteral("2001"));
    EXPECT_EQ(w->grdChildItems->Rows(), 3);
    w->cboLocation->setBoundText(kSupply);
    w->cboLocation_Click();
    EXPECT_EQ(w->grdChildItems->Rows(), 1);
    EXPECT_EQ(w->txtProdCode->text(), QString());
    w->cboLocation->setBoundText(kPharmacy);
    w->cboLocation_Click();
    pick(*w, QStringLiteral("2001"));
    EXPECT_EQ(w->grdChildItems->Rows(), 3);
    pick(*w, QStringLiteral("1001"));
    EXPECT_EQ(ui.last().text, QStringLiteral("No receiving item to transfer."));
    EXPECT_EQ(w->grdChildItems->Rows(), 1);
    testsupport::expectStockConsistent(db());
}

} // namespace

namespace {

// The older single-pair window, which no menu opens: the quantity received is the pieces of the
// source (quantity / its packing) in the receiving packing, which the clerk may type over.
class SinglePairConversionTest : public TransferItemWindowTest {
protected:
    std::unique_ptr<frmItemtoItemWithdrawal> openByName()
    {
        std::unique_ptr<QWidget> made(ui::windows::create(QStringLiteral("frmItemtoItemWithdrawal")));
        auto* w = qobject_cast<frmItemtoItemWithdrawal*>(made.get());
        EXPECT_NE(w, nullptr);
        if (!w) return {};
        made.release();
        std::unique_ptr<frmItemtoItemWithdrawal> window(w);
        EXPECT_TRUE(window->load());
        window->show();
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return window;
    }
    static void pick(frmItemtoItemWithdrawal& w, const QString& code)
    {
        type(w.txtProdCode, code);
        QTest::keyClick(w.txtProdCode, Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
};

TEST_F(SinglePairConversionTest, BoxesIntoPairsOnceTheReceivedQuantityIsWhole)
{
    const auto w = openByName();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Item to Item Withdrawal"));
    EXPECT_EQ(w->fraReceiving->title(), QStringLiteral("Transfered to"));
    pick(*w, QStringLiteral("2001"));
    EXPECT_EQ(w->txtItemID->text(), QStringLiteral("2002"));
    EXPECT_EQ(w->txtPacking->text(), QStringLiteral("10"));
    EXPECT_EQ(w->txtPacking2->text(), QStringLiteral("1"));
    type(w->txtQuantity, QStringLiteral("2"));
    EXPECT_EQ(w->txtReceive->text(), QStringLiteral("0.2"));
    const QString before = stockSnapshot();
    ui.clear();
    w->cmdOption[0]->click();
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Quantity received must be whole number.")});
    EXPECT_EQ(ui.last().title, QStringLiteral("Message"));
    EXPECT_EQ(stockSnapshot(), before);

    // A receiving packing typed over: 2 of packing 10 come to 40 of packing 200.
    type(w->txtPacking2, QStringLiteral("200"));
    EXPECT_EQ(w->txtReceive->text(), QStringLiteral("40"));
    w->txtDocNum->setText(QStringLiteral("CV-20"));
    ui.clear();
    w->cmdOption[0]->click();
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Data was saved...  ")});
    EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("2001")), 18);
    EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("2002")), 40);
    EXPECT_EQ(count(QStringLiteral("tbInvStockCard"), QStringLiteral("RefNum = 'CV-20'")), 2);
    EXPECT_EQ(w->txtProdCode->text(), QString());
    testsupport::expectStockConsistent(db());
}

TEST_F(SinglePairConversionTest, AQuantityOverTheStockShownIsTakenBackAfterTheSave)
{
    struct Case {
        const char* name;
        bool switch86;   // negative stock may be converted
        bool saved;
    };
    const Case cases[] = {
        {"refused by the stock", false, false},
        {"where negative stock may convert", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.switch86) seedSwitch(QStringLiteral("86"), 1);
        const auto w = openByName();
        ASSERT_TRUE(w);
        pick(*w, QStringLiteral("2001"));
        ui.clear();
        type(w->txtQuantity, QStringLiteral("30"));
        EXPECT_TRUE(ui.messages().isEmpty());   // nothing is said as it is typed
        type(w->txtPacking2, QStringLiteral("10"));
        EXPECT_EQ(w->txtReceive->text(), QStringLiteral("30"));
        w->txtDocNum->setText(QStringLiteral("CV-30"));
        const QString before = stockSnapshot();
        w->cmdOption[0]->click();
        if (c.saved) {
            EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Data was saved...  ")});
            EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("2001")), -10);
        } else {
            ASSERT_EQ(ui.messages().size(), 2) << ui.texts().join(QStringLiteral(" / ")).toStdString();
            EXPECT_TRUE(ui.messages().at(0).text.startsWith(QStringLiteral("Data Not Saved... ; ")));
            EXPECT_EQ(ui.last().text, QStringLiteral("Quantity must not be greater than On Hand."));
            EXPECT_EQ(ui.last().title, QStringLiteral("Message"));
            EXPECT_EQ(ui.last().icon, ui::Icon::Information);
            EXPECT_EQ(w->txtQuantity->text(), QString());
            EXPECT_EQ(stockSnapshot(), before);
        }
        testsupport::expectStockConsistent(db());
    }
}

// The single-pair entry closed over a typed quantity every way a clerk closes it: "Save changes?"
// first; Yes saves the conversion and closes, No closes and moves nothing, Cancel keeps the window
// and what was typed; an empty entry closes unasked.
TEST_F(SinglePairConversionTest, ClosingOverATypedEntryAsksSaveChanges)
{
    enum How { CloseBox, CtrlF4, Exit };
    const struct {
        const char* what;
        How how;
        bool types;
        std::optional<ui::Answer> answer;   // none: not asked
        bool closes;
        double sourceOnHand;                // afterwards
    } cases[] = {
        {"nothing typed, close box", CloseBox, false, {}, true, 20},
        {"typed, close box, No", CloseBox, true, ui::Answer::No, true, 20},
        {"typed, Ctrl+F4, Cancel", CtrlF4, true, ui::Answer::Cancel, false, 20},
        {"typed, Exit, Cancel", Exit, true, ui::Answer::Cancel, false, 20},
        {"typed, Exit, No", Exit, true, ui::Answer::No, true, 20},
        {"typed, Ctrl+F4, Yes", CtrlF4, true, ui::Answer::Yes, true, 18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto w = openByName();
        ASSERT_TRUE(w);
        if (c.types) {
            pick(*w, QStringLiteral("2001"));
            type(w->txtQuantity, QStringLiteral("2"));
            type(w->txtPacking2, QStringLiteral("200"));
            w->txtDocNum->setText(QStringLiteral("CV-40"));
        }
        testsupport::closeOverTypedWork(ui, c.answer, [&] {
            switch (c.how) {
            case CloseBox: w->close(); break;
            case CtrlF4: testsupport::pressCtrlF4(w->txtQuantity); break;
            case Exit: w->cmdOption[1]->click(); break;
            }
        });
        EXPECT_EQ(!w->isVisible(), c.closes);
        if (!c.closes) {
            EXPECT_EQ(w->txtQuantity->text(), QStringLiteral("2"));
        }
        EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("2001")), c.sourceOnHand);
    }
    EXPECT_EQ(count(QStringLiteral("tbInvStockCard"), QStringLiteral("RefNum = 'CV-40'")), 2);
    testsupport::expectStockConsistent(db());
}

// A conversion typed, then a code that names no item typed over the source's and not left: a click
// on SAVE and the close box's Yes both look it up first (the lookup closed without a choice), so
// nothing is converted either way and the window stays with the code typed.
TEST_F(SinglePairConversionTest, YesToSaveChangesLooksTheTypedSourceUpAsSaveDoes)
{
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "close box, Yes" : "SAVE");
        const auto w = openByName();
        ASSERT_TRUE(w);
        pick(*w, QStringLiteral("2001"));
        type(w->txtQuantity, QStringLiteral("2"));
        type(w->txtPacking2, QStringLiteral("200"));
        w->txtDocNum->setText(QStringLiteral("CV-41"));
        ui.onModal(QStringLiteral("frmItemLookup"), [](QDialog*) { return int(QDialog::Rejected); });
        type(w->txtProdCode, QStringLiteral("NOSUCH"));
        ASSERT_TRUE(w->txtProdCode->hasFocus());
        ui.clear();
        if (yes) {
            ui.answer(ui::Answer::Yes);
            w->close();
        } else {
            QTest::mouseClick(w->cmdOption[0], Qt::LeftButton);
        }
        QCoreApplication::processEvents();
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->txtProdCode->text(), QStringLiteral("NOSUCH"));
        EXPECT_EQ(w->focusWidget(), w->txtProdCode);
        EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("2001")), 20);
        EXPECT_EQ(count(QStringLiteral("tbInvStockCard"), QStringLiteral("RefNum = 'CV-41'")), 0);
        ui.answer(ui::Answer::No);
        w->close();
    }
    testsupport::expectStockConsistent(db());
}

TEST_F(SinglePairConversionTest, EscDoesNothingInEitherConversionWindow)
{
    const auto escEverywhere = [](auto& w) {
        type(w.txtQuantity, QStringLiteral("2"));
        for (QWidget* at : {static_cast<QWidget*>(w.txtProdCode), static_cast<QWidget*>(w.txtQuantity), static_cast<QWidget*>(w.cmdOption[1])}) {
            SCOPED_TRACE(at->objectName().toStdString());
            testsupport::pressEsc(at);
            EXPECT_TRUE(w.isVisible());
            EXPECT_FALSE(w.isUnloaded());
        }
        EXPECT_EQ(w.txtQuantity->text(), QStringLiteral("2"));
    };
    {
        SCOPED_TRACE("frmTransferItem");
        const auto w = open();
        TransferItemWindowTest::pick(*w, QStringLiteral("2001"));
        escEverywhere(*w);
    }
    SCOPED_TRACE("frmItemtoItemWithdrawal");
    const auto w = openByName();
    ASSERT_TRUE(w);
    pick(*w, QStringLiteral("2001"));
    escEverywhere(*w);
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
}

} // namespace
