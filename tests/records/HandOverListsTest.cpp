/*
 * Exercises the in-memory lists that hand order, purchase and planning lines from one part of the
 * program to another. Entries are added with long positional argument lists and read back by a
 * position counted from 1 or by an optional text key. The tests cover order and removal, the
 * errors for bad positions and keys, the conversion of costs, VAT and packing, and clearing. The
 * last test works on the program-wide lists, which resetProgramState() must empty together.
 */
#include "records/HandOverLists.h"
#include "startup/modInventory.h"

#include <gtest/gtest.h>

using namespace modInventory;

namespace {

// Fills the long argument list with fixed values, of which the tests look for 5 as the order
// quantity, 2 as the purchase order quantity and 7 as the requisition record number. An empty key
// means no key, so several such entries can stand in one list.
std::shared_ptr<ForOrder> addForOrder(clsForOrderCollection& list, const QString& item, double unitCost = 0, const QString& key = QString())
{
    const QDateTime now = QDateTime::currentDateTime();
    return list.Add(QStringLiteral("NAME ") + item, QString(), QStringLiteral("GL"), item, now, now, 10, 0, 0, 0, 0, 0, 5, 50, 2,
                    QStringLiteral("42"), 7, item, key, unitCost, 3);
}

TEST(HandOverListsTest, EntriesByPositionInTheOrderAdded)
{
    clsForOrderCollection list;
    for (const char* item : {"100", "101", "102"}) addForOrder(list, QLatin1String(item));
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Item(1)->ItemID, QStringLiteral("100"));
    EXPECT_EQ(list.Item(3)->ItemID, QStringLiteral("102"));
    EXPECT_EQ(list.Item(1)->ForOrderQuantity, 5);
    EXPECT_EQ(list.Item(1)->POQty, 2);
    EXPECT_EQ(list.Item(1)->RIVRecordNumber, 7);
    // Later entries move up: "102" goes from position 3 to position 2.
    list.Remove(2);
    EXPECT_EQ(list.Item(2)->ItemID, QStringLiteral("102"));
    // The entry itself: a change is seen by every later reader.
    list.Item(1)->ForOrderQuantity = 9;
    EXPECT_EQ(list.Item(1)->ForOrderQuantity, 9);
    // Removes from the end because each removal shifts what follows. Going upwards with two
    // entries, Remove(1) would leave one and Remove(2) would raise.
    for (int i = list.Count(); i >= 1; --i) list.Remove(i);
    EXPECT_EQ(list.Count(), 0);
}

TEST(HandOverListsTest, WrongPositionsAndKeysRaiseAndChangeNothing)
{
    clsForOrderCollection list;
    addForOrder(list, QStringLiteral("100"));
    addForOrder(list, QStringLiteral("101"), 0, QStringLiteral("K1"));
    // With two entries only positions 1 and 2 exist. A position outside them or a null index gives
    // error 9, and a text key that is not in the list gives error 5.
    const struct { QVariant index; long number; } cases[] = {
        {0, 9}, {3, 9}, {-1, 9}, {QStringLiteral("K2"), 5}, {QVariant(), 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index.toString().toStdString());
        try {
            list.Item(c.index);
            ADD_FAILURE() << "Item";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), c.number);
        }
        EXPECT_THROW(list.Remove(c.index), AppError);
        EXPECT_EQ(list.Count(), 2);
    }
    EXPECT_EQ(list.Item(QStringLiteral("k1"))->ItemID, QStringLiteral("101"));   // keys ignore case
    // A key already in use is refused and nothing is added, so the count below stays at 2.
    EXPECT_THROW(addForOrder(list, QStringLiteral("102"), 0, QStringLiteral("K1")), AppError);
    EXPECT_EQ(list.Count(), 2);
}

TEST(HandOverListsTest, UnitCostIsKeptAsNumberText)
{
    clsForOrderCollection list;
    // 1234567.25 would lose digits if written with six significant ones, and 0.1 must not show the
    // tail of its binary value.
    const struct { double cost; const char* text; } cases[] = {{12.5, "12.5"}, {0, "0"}, {1234567.25, "1234567.25"}, {0.1, "0.1"}};
    for (const auto& c : cases) {
        const auto e = addForOrder(list, QStringLiteral("100"), c.cost);
        EXPECT_EQ(e->UnitCost, QLatin1String(c.text));
        EXPECT_EQ(e->UnitCost.toDouble(), c.cost);
    }
}

TEST(HandOverListsTest, PurchaseOrderLinesTakeTheirVatAsANumber)
{
    clsForPOCollection list;
    const auto e = list.Add(QStringLiteral("GAUZE"), QStringLiteral("100"), 10, 5, QStringLiteral("42"), 2.5, 5, 1, 5, 2,
                            QStringLiteral(" 12 "), 3, QString(), 10, 12.5);
    EXPECT_EQ(e->Discount, 5);
    EXPECT_EQ(e->addDiscount, 2);
    EXPECT_EQ(e->VatInclusive, 12);
    EXPECT_EQ(e->Deal1, 5);
    EXPECT_EQ(e->Deal2, 1);
    EXPECT_EQ(list.Add(QStringLiteral("X"), QStringLiteral("1"), 1, 1, QString(), 0, 0, 0, 0, 0, 7.5)->VatInclusive, 7.5);
    // Text that is no number, empty text and a null value all raise, so the list keeps just the
    // two lines added before.
    for (const QVariant& bad : {QVariant(QStringLiteral("TWELVE")), QVariant(QString()), QVariant()})
        EXPECT_THROW(list.Add(QStringLiteral("X"), QStringLiteral("1"), 1, 1, QString(), 0, 0, 0, 0, 0, bad), AppError);
    EXPECT_EQ(list.Count(), 2);
}

TEST(HandOverListsTest, PlanningListsAndTheirClear)
{
    colGeneric generic;
    const auto g = generic.Add(QStringLiteral("AMOXICILLIN"), QStringLiteral("GL-1"), QDate(2024, 6, 1), 4, 10, 3, 0, 12, QStringLiteral("BOX"),
                               QStringLiteral("2"), 4.5, true, 1, 2, 12);
    EXPECT_EQ(g->Packing, 12);
    EXPECT_TRUE(g->GenericOrBrand);
    EXPECT_EQ(g->DocumentNumber, QString());
    EXPECT_EQ(g->TargetLocationID, QString());
    // The last argument is the packing. 40000 is more than a signed 16-bit integer can hold
    // (32767), and the refused entry must not be counted.
    EXPECT_THROW(generic.Add(QStringLiteral("X"), QString(), QDate(), 0, 0, 0, 0, 0, QString(), QString(), 0, false, 0, 0, 40000), AppError);
    EXPECT_EQ(generic.Count(), 1);

    ColGenericPPMP plan;
    for (const char* code : {"100", "101", "102"})
        plan.Add(QStringLiteral("ITEM"), QLatin1String(code), QDate(2016, 11, 22), 0, 0, 0, 0, 0, QStringLiteral("0"), QStringLiteral("0"), 4.5,
                 QStringLiteral("0"), QStringLiteral("0"), QString(), 0);
    EXPECT_EQ(plan.Item(3)->GLCode, QStringLiteral("102"));
    EXPECT_EQ(plan.Item(1)->LastDeliveryDate, QDate(2016, 11, 22));
    plan.Clear();
    EXPECT_EQ(plan.Count(), 0);
    // Clearing a list that is already empty must do no harm.
    plan.Clear();
    EXPECT_EQ(plan.Count(), 0);
}

TEST(HandOverListsTest, TheProgramWideListsAreClearedWithTheProgramState)
{
    addForOrder(gcolForOrder, QStringLiteral("100"));
    gcolForPO.Add(QStringLiteral("X"), QStringLiteral("1"), 1, 1, QString());
    gcolGenericPPMP.Add(QStringLiteral("X"), QStringLiteral("1"), QDate(), 0, 0, 0, 0, 0, QString(), QString(), 0, QString(), QString());
    // The three lists live as long as the process, so entries left in them would still be there
    // for whatever runs next.
    resetProgramState();
    EXPECT_EQ(gcolForOrder.Count(), 0);
    EXPECT_EQ(gcolForPO.Count(), 0);
    EXPECT_EQ(gcolGenericPPMP.Count(), 0);
}

} // namespace
