/*
 * Checks how clsPurchaseOrder finds an order by number and location, reads its lines and writes
 * header and lines back together. SetUp seeds order 0042 at location 1 with two lines. A test
 * loads the header, takes the lines from Orders(), changes the objects in memory, then calls
 * Update and compares the tables. The failure tests alter the database between load and save to
 * see that nothing stays half written. How many decimals a quantity keeps depends on the globals
 * IsRRDecimal and RRDecimalPoint.
 */
#include "RecordsFixture.h"
#include "records/clsPurchaseOrder.h"

using namespace modInventory;
using recordtest::RecordTest;

namespace {

class PurchaseOrderTest : public RecordTest {
protected:
    void SetUp() override
    {
        RecordTest::SetUp();
        location(QStringLiteral("1"), QStringLiteral("MAIN WAREHOUSE"));
        location(QStringLiteral("20"), QStringLiteral("PHARMACY"));
        supplier(QStringLiteral("4"), QStringLiteral("MEDI"));
        insertRow(QStringLiteral("tbInvTerms"), {{"TermsID", 3}, {"Terms", "30 DAYS"}});
        insertRow(QStringLiteral("tbInvUnitOfMeasure"), {{"UnitOfMeasureID", 2}, {"UnitOfMeasure", "BOX"}, {"Status", "A"}});
        item(QStringLiteral("100"), {{"ItemName", "GAUZE"}});
        item(QStringLiteral("101"), {{"ItemName", "SYRINGE"}});
        stock(QStringLiteral("1"), QStringLiteral("100"), {{"OnHand", 12.0}});
        // The order belongs to location 1, where item 101 has no stock row. Its line must still be
        // read, so reading lines cannot depend on a match in the stock table.
        stock(QStringLiteral("20"), QStringLiteral("101"), {{"OnHand", 99.0}});   // carried at 20 only
        // The dates carry a time but are read back as plain dates, and CancelDate is NULL to cover
        // an order that was not cancelled.
        insertRow(QStringLiteral("tbInvPOHeader"),
                  {{"RecordNumber", 7}, {"PONumber", "0042"}, {"OrderDate", "2024-06-03 09:00:00"}, {"SupplierID", "4"}, {"LocationID", "1"},
                   {"OrderStatus", "U"}, {"TermsID", 3}, {"TotalCost", "150.5000"}, {"Remarks", "URGENT"}, {"Requisitioner", "WARD A"},
                   {"RIVNumber", "R-9"}, {"RIVDate", "2024-06-01 08:00:00"}, {"InvoiceNumber", "INV-1"}, {"CancelDate", QVariant()}});
        // The first line uses unit 2, seeded as BOX. The second uses 0, which has no unit row
        // here, and must still load with Code 0.
        line(7, "100", 10, "12.5000", 2);
        line(7, "101", 5, "5.1000", 0);
    }
    // OrderStatus goes in as NULL, which reads as U in memory. A NULL still in the table after a
    // refused save therefore shows that the line was not written.
    void line(int record, const char* item, double quantity, const char* cost, int uom)
    {
        insertRow(QStringLiteral("tbInvPODetails"), {{"RecordNumber", record}, {"PONumber", "0042"}, {"ItemID", item}, {"Quantity", quantity},
                                                      {"UnitCost", cost}, {"UnitOfMeasureID", uom}, {"Packing", 10}, {"OrderStatus", QVariant()}});
    }
    clsPurchaseOrder fresh()
    {
        clsPurchaseOrder p;
        p.setActiveConnection(db());
        return p;
    }
};

TEST_F(PurchaseOrderTest, LoadsTheHeaderWithItsLinks)
{
    clsPurchaseOrder p = fresh();
    // The blanks around the number are trimmed before the search, and PONumber then holds the bare
    // 0042.
    ASSERT_TRUE(p.LoadPurchaseOrder(QStringLiteral(" 0042 "), QStringLiteral("1")));
    EXPECT_EQ(p.PONumber, QStringLiteral("0042"));
    EXPECT_EQ(p.PODate, QDate(2024, 6, 3));
    EXPECT_FALSE(p.CancellationDate.isValid());   // NULL: the zero date, no failure
    EXPECT_EQ(p.TotalAmount, Currency::fromString(QStringLiteral("150.5")));
    EXPECT_EQ(p.Notes, QStringLiteral("URGENT"));
    EXPECT_EQ(p.Recordnumber, 7);
    EXPECT_EQ(p.Invoice, QStringLiteral("INV-1"));
    EXPECT_EQ(p.Supplier()->SupplierName, QStringLiteral("MEDI"));
    EXPECT_EQ(p.Terms()->Description, QStringLiteral("30 DAYS"));
    EXPECT_EQ(p.Location()->Description, QStringLiteral("MAIN WAREHOUSE"));
    // Returns true without a query although location 20 is asked for: the object already holds
    // order 0042, and the number alone decides. The fresh object below holds nothing, has to ask,
    // and finds no such order at 20.
    EXPECT_EQ(statementsOf([&] { EXPECT_TRUE(p.LoadPurchaseOrder(QStringLiteral("0042"), QStringLiteral("20"))); }), 0);
    // Another location's order of that number is not this one.
    EXPECT_FALSE(fresh().LoadPurchaseOrder(QStringLiteral("0042"), QStringLiteral("20")));
    // Not found: a new record, nothing of the order before.
    EXPECT_FALSE(p.LoadPurchaseOrder(QStringLiteral("43"), QStringLiteral("1")));
    EXPECT_EQ(p.Recordnumber, 0);
    EXPECT_EQ(p.RIVNumber, QString());
    // A reset order starts with status U, not with an empty one.
    EXPECT_EQ(p.OrderStatus, QStringLiteral("U"));
    EXPECT_EQ(p.Location()->Code, QString());
    EXPECT_FALSE(p.LoadPurchaseOrder(QString(), QStringLiteral("1")));
    // The free-goods load asks as the header load does, and keeps the location code it held.
    EXPECT_FALSE(p.LoadPurchaseOrderFreeGoods(QStringLiteral("0042"), QStringLiteral("20")));
    clsPurchaseOrder q = fresh();
    ASSERT_TRUE(q.LoadPurchaseOrderFreeGoods(QStringLiteral("0042"), QStringLiteral("1")));
    EXPECT_EQ(q.Recordnumber, 7);
    // The header is found, yet the location code stays as it was before the call, here empty
    // because the object was new. Code that needs the location cannot take it from this load.
    EXPECT_EQ(q.locationId(), QString());
}

TEST_F(PurchaseOrderTest, TheLinesHoldTheirItemsAtTheOrdersLocationAndAreReadAfresh)
{
    clsPurchaseOrder p = fresh();
    ASSERT_TRUE(p.LoadPurchaseOrder(QStringLiteral("0042"), QStringLiteral("1")));
    const auto orders = p.Orders();
    ASSERT_EQ(orders->Count(), 2);   // every line, also of an item the location does not carry
    // Item counts from 1, so Item(2) is the last of the two lines.
    const auto first = orders->Item(1);
    EXPECT_EQ(first->Item()->ItemID, QStringLiteral("100"));
    EXPECT_EQ(first->Item()->OnHand, 12.0);   // at location 1
    EXPECT_EQ(first->Item()->locationId(), QStringLiteral("1"));
    EXPECT_EQ(first->UnitCost, 12.5);
    EXPECT_EQ(first->Quantity, 10);
    EXPECT_EQ(first->ItemOrderStatus, QStringLiteral("U"));   // NULL status
    EXPECT_EQ(first->UnitOfMeasure()->Description, QStringLiteral("BOX"));
    EXPECT_EQ(first->UnitOfMeasure()->Code, 2);
    EXPECT_EQ(first->UnitOfMeasure()->Status, QStringLiteral("A"));
    EXPECT_EQ(orders->Item(2)->Item()->ItemID, QStringLiteral("101"));
    EXPECT_EQ(orders->Item(2)->UnitOfMeasure()->Code, 0);
    // A second call hands back the same collection, and LoadPOItems refills that collection in
    // place. A pointer taken earlier therefore sees the reloaded lines, 2 of them and not 4.
    EXPECT_EQ(p.Orders(), orders);
    EXPECT_TRUE(p.LoadPOItems());
    EXPECT_EQ(orders->Count(), 2);   // refilled, not doubled
}

TEST_F(PurchaseOrderTest, UpdateWritesHeaderAndLinesInOneTransaction)
{
    clsPurchaseOrder p = fresh();
    ASSERT_TRUE(p.LoadPurchaseOrder(QStringLiteral("0042"), QStringLiteral("1")));
    p.Notes = QStringLiteral("DELIVER AT NIGHT");
    // An empty status is saved as U, as the check on the header row shows.
    p.OrderStatus.clear();
    p.CancellationDate = QDate(2024, 7, 3);
    auto orders = p.Orders();
    // Without the decimal settings of the next test, quantities are rounded to two places: 12.346
    // is stored as 12.35.
    orders->Item(1)->Quantity = 12.346;
    // Item and unit are bare objects that carry just a key. Item 102 has no master row either, so
    // saving the line must work from ItemID and Code alone.
    auto item = std::make_shared<clsItem>();
    item->ItemID = QStringLiteral("102");
    auto uom = std::make_shared<clsUnitOfMeasure>();
    uom->Code = 2;
    orders->Add(item, Currency::fromString(QStringLiteral("3.25")), 4, uom, 0, 0, QStringLiteral("U"), 1);
    EXPECT_TRUE(p.Update());
    EXPECT_EQ(cell("tbInvPOHeader", "Remarks", "RecordNumber = 7").toString(), QStringLiteral("DELIVER AT NIGHT"));
    EXPECT_EQ(cell("tbInvPOHeader", "OrderStatus", "RecordNumber = 7").toString(), QStringLiteral("U"));
    EXPECT_EQ(db::toDate(cell("tbInvPOHeader", "CancelDate", "RecordNumber = 7")), QDate(2024, 7, 3));
    EXPECT_EQ(cell("tbInvPODetails", "Quantity", "RecordNumber = 7 AND ItemID = '100'").toDouble(), 12.35);
    EXPECT_EQ(count(QStringLiteral("tbInvPODetails"), QStringLiteral("RecordNumber = 7")), 3);
    // Update gives the inserted line its sequence number. From then on it counts as stored, so the
    // next save changes the row; another insert would bring the count to 4.
    EXPECT_GT(orders->Item(3)->SequenceNumber, 0);
    EXPECT_TRUE(p.Update());   // the new line is now the saved one
    EXPECT_EQ(count(QStringLiteral("tbInvPODetails"), QStringLiteral("RecordNumber = 7")), 3);
}

TEST_F(PurchaseOrderTest, QuantitiesKeptWithThreeDecimalsAreWrittenBackAsRead)
{
    // A site keeping quantities with three decimals: an order read and saved unchanged had its
    // 12.346 rewritten as 12.35.
    IsRRDecimal = true;
    // Both globals are set before the load and the save, since rounding to two places at either
    // end would lose the last digit of 12.346 and of 0.125.
    RRDecimalPoint = 3;
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvPODetails SET Quantity = :q, BackOrder = :b WHERE ItemID = :i"),
                  {{QStringLiteral("q"), 12.346}, {QStringLiteral("b"), 0.125}, {QStringLiteral("i"), QStringLiteral("100")}});
    }
    clsPurchaseOrder p = fresh();
    ASSERT_TRUE(p.LoadPurchaseOrder(QStringLiteral("0042"), QStringLiteral("1")));
    // Brings the lines into memory so that Update has quantities to write; otherwise the checks
    // could pass on rows that were not touched.
    p.Orders();
    EXPECT_TRUE(p.Update());
    EXPECT_DOUBLE_EQ(cell("tbInvPODetails", "Quantity", "RecordNumber = 7 AND ItemID = '100'").toDouble(), 12.346);
    EXPECT_DOUBLE_EQ(cell("tbInvPODetails", "BackOrder", "RecordNumber = 7 AND ItemID = '100'").toDouble(), 0.125);
}

TEST_F(PurchaseOrderTest, AnOrderThatIsGoneIsRefusedAndAFailedLineUndoesTheHeader)
{
    clsPurchaseOrder p = fresh();
    ASSERT_TRUE(p.LoadPurchaseOrder(QStringLiteral("0042"), QStringLiteral("1")));
    // The lines are read while the order still exists, so Update holds lines it could wrongly
    // write once the header is gone.
    p.Orders();
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("DELETE FROM tbInvPOHeader"));
    }
    try {
        p.Update();
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), records::kRecordError);
        EXPECT_EQ(e.source(), QStringLiteral("clsPurchaseOrder:Update Method"));
        EXPECT_EQ(e.description(), QStringLiteral("An unknown error has occurred!\r\nThe purchase order 0042 no longer exists."));
    }
    // The cause is said before the record's own error reaches the caller.
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("The purchase order 0042 no longer exists.")});
    EXPECT_EQ(ui.last().icon, ui::Icon::None);
    // Both lines must survive as they were: still two of them, and the status still NULL where a
    // written line would hold U.
    EXPECT_EQ(count(QStringLiteral("tbInvPODetails")), 2);
    EXPECT_TRUE(cell("tbInvPODetails", "OrderStatus", "ItemID = '100'").isNull());
}

TEST_F(PurchaseOrderTest, AFailureAtTheLastLineLeavesNothingChanged)
{
    clsPurchaseOrder p = fresh();
    ASSERT_TRUE(p.LoadPurchaseOrder(QStringLiteral("0042"), QStringLiteral("1")));
    p.Orders();
    p.Notes = QStringLiteral("CHANGED");
    // The column goes after the lines are read, so the failure falls in the save and not in the
    // load. The changed remark must not remain when writing the lines fails, hence URGENT at the
    // end.
    dropColumn(QStringLiteral("tbInvPODetails"), QStringLiteral("QuantityRecv"));
    EXPECT_THROW(p.Update(), AppError);
    EXPECT_EQ(cell("tbInvPOHeader", "Remarks", "RecordNumber = 7").toString(), QStringLiteral("URGENT"));
}

TEST_F(PurchaseOrderTest, LinesOfAnOrderNeverSaved)
{
    clsPurchaseOrder p = fresh();
    // No order is loaded, so there is no record to ask for, and Orders() gives an empty collection
    // without a query.
    EXPECT_EQ(statementsOf([&] { EXPECT_EQ(p.Orders()->Count(), 0); }), 0);
    // An index past the end throws, so a caller has to check Count() first.
    EXPECT_THROW(p.Orders()->Item(1), AppError);
}

} // namespace
