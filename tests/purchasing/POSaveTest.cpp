// The write of a purchase order as the entry window runs it: numbering, header, lines, free goods,
// the re-PO tie, two workstations on one order, the cancel and a failure half-way.
#include "POFixture.h"
#include "purchasing/POMoney.h"
#include "server/procs/purchasing/POSaveProcs.h"
#include "support/TestDatabase.h"

#include <mutex>
#include <thread>

namespace {

using namespace purchasingtest;
using poentry::POOrder;

// Tests that run the purchase order write against a real test database and compare both the
// returned result and the stored rows. Orders are built in memory, changed to suit the case and
// passed to the save, which answers with a new number and record or with a refusal text. Tests of
// refused or failing writes take a snapshot of the order tables first and compare it afterwards,
// so even a half-written order shows up. The edit count held by the window is what ties a save or
// a cancel to the state it loaded.
class POSaveTest : public POTest {
protected:
    // Opens a second connection to the same test database, owned by the caller. Work done on it
    // commits or rolls back apart from the fixture's own connection, which is what makes two
    // windows on one order a real case.
    static std::unique_ptr<db::Connection> workstation()
    {
        auto c = std::make_unique<db::Connection>(testsupport::currentDatabaseInfo());
        c->open();
        return c;
    }
};

TEST_F(POSaveTest, ANewOrderWritesHeaderLinesAndFreeGoodsUnderOneNumber)
{
    POOrder o = newOrder();
    o.Lines[1].Discount = 10;
    o.Lines[1].AddDiscount = Currency::fromString(QStringLiteral("1.25"));
    o.Lines[1].Net = poentry::lineNet(o.Lines[1].Total, 10, o.Lines[1].AddDiscount);
    o.Lines[1].VAT = QStringLiteral("Y");
    // The header total is the sum of the line nets, not of the gross line totals. It has to be set
    // again here because the second line's discounts were changed after newOrder filled the order.
    o.Header.TotalCost = o.Lines[0].Net + o.Lines[1].Net;
    o.Header.ProcurementID = 3;
    o.Header.Discount = 2.5;
    o.Header.isVat = o.Header.bitAccredited = o.Header.bitDelivered = true;
    o.Free << poentry::POFreeLine{QStringLiteral("102"), 1.5, Currency::fromString(QStringLiteral("4.5"))};
    const auto first = save(o);
    ASSERT_TRUE(first.saved()) << first.refusal.toStdString();
    const auto second = save(newOrder({{"103", 1}}));
    ASSERT_TRUE(second.saved());
    EXPECT_EQ(second.PONumber.toLongLong(), first.PONumber.toLongLong() + 1);   // one plain series
    // The record number is the key that lines and free goods are joined by, so it has to differ as
    // well as the printed number.
    EXPECT_NE(second.RecordNumber, first.RecordNumber);

    const auto h = db().row(QStringLiteral("SELECT * FROM tbInvPOHeader WHERE RecordNumber = :r"), {{"r", first.RecordNumber}});
    ASSERT_TRUE(h);
    EXPECT_EQ(h->text(QStringLiteral("PONumber")), first.PONumber);
    EXPECT_EQ(h->text(QStringLiteral("OrderStatus")), QStringLiteral("U"));
    EXPECT_EQ(h->integer(QStringLiteral("EditCount")), 0);
    // The apostrophe and the percent sign must come back unchanged, which shows that the text
    // reaches the SQL without being read as part of it.
    EXPECT_EQ(h->text(QStringLiteral("Remarks")), QStringLiteral("DOCTOR'S ORDER 100%"));
    EXPECT_EQ(h->integer(QStringLiteral("ProcurementID")), 3);
    EXPECT_DOUBLE_EQ(h->number(QStringLiteral("Discount")), 2.5);
    for (const char* flag : {"isVat", "bitAccredited", "bitDelivered"}) EXPECT_TRUE(h->flag(QLatin1String(flag))) << flag;
    EXPECT_EQ(h->money(QStringLiteral("TotalCost")), o.Header.TotalCost);
    EXPECT_EQ(h->integer(QStringLiteral("TermsID")), 2);

    const db::Rows lines = db().rows(QStringLiteral("SELECT PONumber, ItemID, Quantity, UnitCost, TotalCost, Discount, AddDiscount, "
                                                    "NetAmount, WithVAT, OrderStatus FROM tbInvPODetails WHERE RecordNumber = :r ORDER BY ItemID"),
                                     {{"r", first.RecordNumber}});
    // Stops the test here if a line is missing, since lines[1] is read below. The ORDER BY in the
    // query is what makes that index mean the same line on every run.
    ASSERT_EQ(lines.size(), 2);
    for (const db::Row& l : lines) {
        EXPECT_EQ(l.text(QStringLiteral("PONumber")), first.PONumber);
        EXPECT_EQ(l.text(QStringLiteral("OrderStatus")), QStringLiteral("U"));
    }
    EXPECT_EQ(lines[1].money(QStringLiteral("TotalCost")), Currency::fromString(QStringLiteral("62.5")));
    EXPECT_EQ(lines[1].money(QStringLiteral("NetAmount")), Currency::fromString(QStringLiteral("55")));   // 62.5 - 6.25 - 1.25
    EXPECT_EQ(lines[1].text(QStringLiteral("WithVAT")), QStringLiteral("Y"));
    const auto free = db().row(QStringLiteral("SELECT * FROM tbInvPOFree WHERE PORecordNumber = :r"), {{"r", first.RecordNumber}});
    ASSERT_TRUE(free);
    EXPECT_EQ(free->text(QStringLiteral("ItemID")), QStringLiteral("102"));
    EXPECT_DOUBLE_EQ(free->number(QStringLiteral("Quantity")), 1.5);   // a decimal quantity
    EXPECT_EQ(free->text(QStringLiteral("PONumber")), first.PONumber);
}

TEST_F(POSaveTest, NumbersTypedYearlyAndTaken)
{
    order(50, QStringLiteral("U"), {{"100", 1, 1}});
    POOrder typed = newOrder();
    typed.numbering = POOrder::Numbering::Typed;
    // The blanks around the number must not make it count as a different one: \" 50 \" still
    // collides with the seeded order 50.
    typed.PONumber = QStringLiteral(" 50 ");
    const QStringList before = orderTables();
    EXPECT_EQ(save(typed).refusal, QStringLiteral("P.O. # is already used."));
    EXPECT_EQ(orderTables(), before);
    // A typed number need not be numeric; it is stored as it was entered.
    typed.PONumber = QStringLiteral("A-77");
    const auto t = save(typed);
    ASSERT_TRUE(t.saved());
    EXPECT_EQ(value(QStringLiteral("SELECT PONumber FROM tbInvPOHeader WHERE RecordNumber = :r"), {{"r", t.RecordNumber}}).toString(),
              QStringLiteral("A-77"));

    // The yearly numbers advance their counter at the save only; the preview changes nothing.
    POOrder yearly = newOrder();
    yearly.numbering = POOrder::Numbering::Yearly;
    yearly.Year = 2026;
    EXPECT_EQ(sp_Inv_PreviewYearlyPONumber(db(), 2026), QStringLiteral("2026-00001"));
    EXPECT_EQ(sp_Inv_PreviewYearlyPONumber(db(), 2026), QStringLiteral("2026-00001"));
    // The same object is saved twice. It names no opened record, so each save creates a new order
    // and takes the next yearly number, and the preview then moves on to 00003.
    EXPECT_EQ(save(yearly).PONumber, QStringLiteral("2026-00001"));
    EXPECT_EQ(save(yearly).PONumber, QStringLiteral("2026-00002"));
    EXPECT_EQ(sp_Inv_PreviewYearlyPONumber(db(), 2026), QStringLiteral("2026-00003"));

    // The series steps over a number typed by hand.
    const auto next = save(newOrder());
    POOrder clash = newOrder();
    clash.numbering = POOrder::Numbering::Typed;
    // Takes the number the series would hand out next. If the last save got 51, this order claims
    // 52 by hand and the following automatic save must get 53.
    clash.PONumber = QString::number(next.PONumber.toLongLong() + 1);
    ASSERT_TRUE(save(clash).saved());
    EXPECT_EQ(save(newOrder()).PONumber.toLongLong(), next.PONumber.toLongLong() + 2);
}

TEST_F(POSaveTest, RefusalsWriteNothing)
{
    order(60, QStringLiteral("U"), {{"100", 1, 1}});
    order(61, QStringLiteral("U"), {{"100", 1, 1}}, {{"isPosted", 1}});
    order(62, QStringLiteral("P"), {{"100", 1, 1}});
    // Builds the order as a window editing an existing record would hold it: the record opened,
    // its number and the edit count read at loading. The posted and served cases pass 0, so there
    // it is the flag or the status that causes the refusal and not a stale count.
    auto edit = [](qint64 record, int editCount) {
        POOrder o = newOrder();
        o.OpenedRecord = record;
        o.PONumber = QString::number(record);
        o.LoadedEditCount = editCount;
        return o;
    };
    POOrder noSupplier = newOrder();
    noSupplier.Header.SupplierID = QStringLiteral("NOBODY");
    POOrder noLocation = newOrder();
    noLocation.Header.LocationID = QStringLiteral("99");
    struct Case {
        const char* what;
        POOrder order;
        QString refusal;
    } cases[] = {
        {"changed since loaded", edit(60, 3), poentry::kChangedElsewhere},
        {"gone", edit(999, 0), poentry::kChangedElsewhere},
        {"posted", edit(61, 0), poentry::kChangedElsewhere},
        {"served", edit(62, 0), poentry::kChangedElsewhere},
        {"unknown supplier", noSupplier, QStringLiteral("Please enter Supplier.")},
        {"unknown location", noLocation, QStringLiteral("Please select a location.")},
    };
    // One snapshot serves all the cases, because each refusal has to leave the tables exactly as
    // they were before the first.
    const QStringList before = orderTables();
    for (const Case& c : cases) {
        EXPECT_EQ(save(c.order).refusal, c.refusal) << c.what;
        EXPECT_EQ(orderTables(), before) << c.what;
    }
}

TEST_F(POSaveTest, AnEditRewritesTheLinesAndRaisesTheCount)
{
    order(70, QStringLiteral("U"), {{"100", 1, 1}, {"101", 2, 1}});
    // A free goods row the edited order no longer contains, so that its removal can be checked as
    // well.
    insertRow(QStringLiteral("tbInvPOFree"), {{"PORecordNumber", 70}, {"ItemID", "103"}, {"Quantity", 1}, {"Amount", 2}});
    POOrder o = newOrder({{"102", 4}});
    o.OpenedRecord = 70;
    o.PONumber = QStringLiteral("70");
    o.Header.Discount = 5;
    o.Header.ProcurementID = 2;
    ASSERT_TRUE(save(o).saved());
    EXPECT_EQ(value(QStringLiteral("SELECT EditCount FROM tbInvPOHeader WHERE RecordNumber = 70")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT Discount FROM tbInvPOHeader WHERE RecordNumber = 70")).toDouble(), 5);
    EXPECT_EQ(value(QStringLiteral("SELECT ProcurementID FROM tbInvPOHeader WHERE RecordNumber = 70")).toInt(), 2);
    EXPECT_EQ(count(QStringLiteral("tbInvPODetails"), QStringLiteral("RecordNumber = 70")), 1);
    EXPECT_EQ(count(QStringLiteral("tbInvPODetails"), QStringLiteral("RecordNumber = 70 AND ItemID = '102' AND PONumber = '70'")), 1);
    EXPECT_EQ(count(QStringLiteral("tbInvPOFree"), QStringLiteral("PORecordNumber = 70")), 0);
    // The same window saving again holds the count it loaded: refused.
    EXPECT_EQ(save(o).refusal, poentry::kChangedElsewhere);
}

TEST_F(POSaveTest, ARePOTiesOnlyTheLinesNoOrderTookYet)
{
    order(80, QStringLiteral("B"), {{"100", 10, 1, "B", 4}, {"101", 6, 1, "B", 2}, {"102", 3, 1, "P"}});
    exec(QStringLiteral("UPDATE tbInvPODetails SET RePONumber = 5 WHERE RecordNumber = 80 AND ItemID = '101'"));
    POOrder o = newOrder({{"100", 4}, {"101", 2}});
    o.OpenedRecord = 80;
    // With this flag the opened record is the source of the re-order and not the row to overwrite,
    // so the save must create a record other than 80.
    o.RePO = true;
    const auto r = save(o);
    ASSERT_TRUE(r.saved());
    EXPECT_NE(r.RecordNumber, 80);
    EXPECT_EQ(value(QStringLiteral("SELECT RePONumber FROM tbInvPODetails WHERE RecordNumber = 80 AND ItemID = '100'")).toLongLong(),
              r.RecordNumber);
    EXPECT_EQ(value(QStringLiteral("SELECT RePONumber FROM tbInvPODetails WHERE RecordNumber = 80 AND ItemID = '101'")).toInt(), 5);
    EXPECT_TRUE(value(QStringLiteral("SELECT RePONumber FROM tbInvPODetails WHERE RecordNumber = 80 AND ItemID = '102'")).isNull());
    // The order re-ordered counts as changed: a second re-PO from the same window is refused.
    EXPECT_EQ(save(o).refusal, poentry::kChangedElsewhere);
}

TEST_F(POSaveTest, CancelRereadsTheStatus)
{
    order(90, QStringLiteral("U"), {{"100", 1, 1}, {"101", 1, 1, "P"}});
    struct Case {
        const char* status;
        QString refusal;
    } cases[] = {{"P", QStringLiteral("This purchase order can no longer be cancelled.")},
                 {"C", QStringLiteral("This purchase order can no longer be cancelled.")},
                 {"K", QStringLiteral("This purchase order can no longer be cancelled.")},
                 {"X", QStringLiteral("PO is currently being processed. Post or delete the RR transaction to proceed.")}};
    // Commits only when the refusal is empty. Otherwise the transaction ends uncommitted with the
    // scope, so one refused case leaves nothing behind for the next.
    auto cancel = [&](int editCount) {
        db::Transaction t(db());
        const QString refusal = poentry::cancelPurchaseOrder(db(), 90, editCount, QDateTime::currentDateTime(), QStringLiteral("TESTER"));
        if (refusal.isEmpty()) t.commit();
        return refusal;
    };
    for (const Case& c : cases) {
        exec(QStringLiteral("UPDATE tbInvPOHeader SET OrderStatus = :s WHERE RecordNumber = 90"), {{"s", QLatin1String(c.status)}});
        EXPECT_EQ(cancel(0), c.refusal) << c.status;
    }
    // Makes the order open again but with a count of 1. The window holding 0 is refused on the
    // count alone; the one holding 1 succeeds and raises it to 2.
    exec(QStringLiteral("UPDATE tbInvPOHeader SET OrderStatus = 'U', EditCount = 1 WHERE RecordNumber = 90"));
    EXPECT_EQ(cancel(0), poentry::kChangedElsewhere);
    EXPECT_EQ(cancel(1), QString());
    EXPECT_EQ(value(QStringLiteral("SELECT OrderStatus FROM tbInvPOHeader WHERE RecordNumber = 90")).toString(), QStringLiteral("C"));
    EXPECT_EQ(value(QStringLiteral("SELECT EditCount FROM tbInvPOHeader WHERE RecordNumber = 90")).toInt(), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT CancelledBy FROM tbInvPOHeader WHERE RecordNumber = 90")).toString(), QStringLiteral("TESTER"));
    // The served line stays served; the open one is cancelled.
    EXPECT_EQ(value(QStringLiteral("SELECT OrderStatus FROM tbInvPODetails WHERE RecordNumber = 90 AND ItemID = '101'")).toString(),
              QStringLiteral("P"));
    EXPECT_EQ(value(QStringLiteral("SELECT OrderStatus FROM tbInvPODetails WHERE RecordNumber = 90 AND ItemID = '100'")).toString(),
              QStringLiteral("C"));
}

TEST_F(POSaveTest, AFailureAtTheLastLineLeavesNoRow)
{
    order(95, QStringLiteral("U"), {{"100", 1, 1}});
    // 0 runs the path of a new order and 95 that of an edit. They issue different statements, so
    // the count is measured anew for each.
    for (qint64 opened : {0, 95}) {
        const QStringList before = orderTables();
        POOrder o = newOrder({{"100", 1}, {"101", 2}, {"103", 3}});
        o.OpenedRecord = opened;
        o.PONumber = QString::number(opened);
        // The statements of the whole save, counted on a trial rolled back; the last one fails.
        qint64 statements = 0;
        {
            // Never committed, so the trial save is undone at the end of the block. The count is
            // read before that, which keeps the rollback out of it.
            db::Transaction t(db());
            const qint64 start = db().statementCount();
            ASSERT_TRUE(poentry::savePurchaseOrder(db(), o).saved());
            statements = db().statementCount() - start;
        }
        ASSERT_EQ(orderTables(), before);
        {
            db::Transaction t(db());
            // The trial's count becomes the position of the failing statement: if the save took 12
            // statements, the twelfth fails, when everything before it has already been written.
            db().failStatement(int(statements));
            EXPECT_THROW(poentry::savePurchaseOrder(db(), o), std::exception) << opened;
        }
        // Switches the forced failure off before the tables are read again on the same connection.
        db().failStatement(0);
        EXPECT_EQ(orderTables(), before) << opened;
        // A transaction left open would carry over into the next round and hide what was really
        // stored.
        EXPECT_EQ(db().transactionDepth(), 0);
    }
}

TEST_F(POSaveTest, TwoWorkstationsGetDistinctNumbersAndTheSecondEditorIsRefused)
{
    constexpr int kEach = 8;
    QStringList numbers, failures;
    std::mutex mutex;
    // Each thread opens its own connection and commits every order separately. Exceptions are
    // collected as text, because one leaving a thread function would end the whole test program.
    auto saveMany = [&] {
        try {
            auto c = workstation();
            for (int i = 0; i < kEach; ++i) {
                db::Transaction t(*c);
                const auto r = poentry::savePurchaseOrder(*c, newOrder());
                t.commit();
                // Locked only after the commit, so the mutex guards the shared list and does not
                // put the saves in turn; the numbering itself has to cope with both threads.
                const std::lock_guard<std::mutex> lock(mutex);
                numbers << r.PONumber;
            }
        } catch (const std::exception& e) {
            const std::lock_guard<std::mutex> lock(mutex);
            failures << QString::fromUtf8(e.what());
        }
    };
    std::thread a(saveMany), b(saveMany);
    a.join();
    b.join();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    // The set drops duplicates, so 16 distinct numbers must remain from two threads of 8 saves;
    // one number given twice would leave 15.
    EXPECT_EQ(QSet<QString>(numbers.begin(), numbers.end()).size(), 2 * kEach);

    // Two windows opened the same order; the first saves, the second is refused on its own
    // connection.
    order(99, QStringLiteral("U"), {{"100", 1, 1}});
    POOrder o = newOrder();
    o.OpenedRecord = 99;
    o.PONumber = QStringLiteral("99");
    auto other = workstation();
    ASSERT_TRUE(save(o, other.get()).saved());
    // Taken after the first window's save, so the comparison shows that the refused second save
    // did not touch what the first one wrote.
    const QStringList after = orderTables();
    EXPECT_EQ(save(o).refusal, poentry::kChangedElsewhere);
    EXPECT_EQ(orderTables(), after);
}

} // namespace
