// The for-order procedures on seeded withdrawals, orders, receipts and requisitions: the chart's
// list, the recompute, an item's figures over a period and its months.
#include "OrderFixture.h"
#include "server/procs/purchasing/ForOrderProcs.h"

namespace {

using namespace ordertest;

// Item 100 has 12 + 18 = 30 pieces withdrawn within the list's three months, which gives the
// average of 10 used throughout. The other movements differ from these in one respect each, so a
// lost filter on date, location or kind changes that figure.
class ForOrderListTest : public OrderTest {
protected:
    void SetUp() override
    {
        OrderTest::SetUp();
        const auto seed = seeding();
        // The master and the stock row of item 104 carry different group codes on purpose: the
        // list has to show the location's G-OTHER, not the master's G-X.
        exec(QStringLiteral("UPDATE tbInvMaster SET GLCode = 'G-X' WHERE ItemID = '104'"));
        exec(QStringLiteral("UPDATE tbInvent SET GLCode = 'G-OTHER', MinStockLevel = 20, MaxStockLevel = 100 WHERE ItemID = '104'"));
        withdrawal(QStringLiteral("100"), 12, 3);
        withdrawal(QStringLiteral("100"), 18, 40);
        withdrawal(QStringLiteral("100"), 500, 120);                          // before the period
        withdrawal(QStringLiteral("100"), 7, 2, QStringLiteral("2"));         // another location
        withdrawal(QStringLiteral("100"), 9, 2, QStringLiteral("1"), QStringLiteral("TI"));   // no withdrawal
        // Of 5 ordered, 2 are no longer outstanding, so 3 are in transit. The 50 on the order with
        // status "C" below must not add to them.
        onOrder(QStringLiteral("100"), 5, 2);
        onOrder(QStringLiteral("100"), 50, 0, QStringLiteral("C"));
    }
    // Returns one field of all rows in list order, so that a single comparison checks the number
    // of rows, their order and their content.
    static QStringList column(const db::Rows& rows, const char* name)
    {
        QStringList out;
        for (const db::Row& r : rows) out << r.text(QLatin1String(name));
        return out;
    }
    // The reference points into the given rows, which must outlive it. A missing item records a
    // failure and returns a shared empty row, so the test goes on to its other checks without
    // reading past the list.
    static const db::Row& rowOf(const db::Rows& rows, const QString& item)
    {
        for (const db::Row& r : rows)
            if (r.text(QStringLiteral("ItemID")) == item) return r;
        static const db::Row none;
        ADD_FAILURE() << "no row for " << item.toStdString();
        return none;
    }
};

TEST_F(ForOrderListTest, TheListGroupsActiveItemsUnderTheirGenericWithTheirFigures)
{
    const db::Rows rows = sp_Inv_ListForOrder_By_GLCode(db(), QStringLiteral("1"));
    // A group's items one after the other; the inactive item left out; no-GL items by name.
    EXPECT_EQ(column(rows, "ItemID"), (QStringList{"100", "101", "102", "104"}));
    EXPECT_EQ(column(rows, "GLCode"), (QStringList{"G-AMOX", "G-AMOX", "", "G-OTHER"}));
    // The order follows the group's name, or the item's own name when it has no group:
    // AMOXICILLIN, BANDAGE 2 INCH, G-OTHER. A group without a description goes by its code, as
    // item 104 shows.
    EXPECT_EQ(column(rows, "WithGLCode"), (QStringList{"1", "1", "0", "1"}));
    EXPECT_EQ(column(rows, "Description"), (QStringList{"AMOXICILLIN", "AMOXICILLIN", "", "G-OTHER"}));
    EXPECT_EQ(column(rows, "Item Name"), (QStringList{"AMOXIL 500MG CAPSULE", "MOXYLIN 500MG CAPSULE", "BANDAGE 2 INCH", "GAUZE 4X4"}));

    const db::Row& r = rowOf(rows, QStringLiteral("100"));
    struct Case {
        const char* field;
        double expected;
    };
    // AMC is 30 pieces over 3 months, and SSL is that average times SSLMonths, 10 x 1. IT is the 5
    // ordered less 2.
    for (const Case& c : {Case{"AMC", 10}, {"BOH", 5}, {"IT", 3}, {"LT", 2}, {"SSLMonths", 1}, {"SSL", 10}, {"Packing", 4},
                          {"IsFloor", 0}, {"ManualFloor", 0}, {"PR Qty", 0}, {"Interval", 0}})
        EXPECT_DOUBLE_EQ(r.number(QLatin1String(c.field)), c.expected) << c.field;
    EXPECT_EQ(r.date(QStringLiteral("EndDate")), QDate::currentDate());
    EXPECT_EQ(forOrderMonths(r.date(QStringLiteral("StartDate")), r.date(QStringLiteral("EndDate"))), 3);
    // Buffer and Ceiling are the MinStockLevel of 20 and MaxStockLevel of 100 that SetUp stored
    // for this item.
    const db::Row& buffer = rowOf(rows, QStringLiteral("104"));
    EXPECT_DOUBLE_EQ(buffer.number(QStringLiteral("Buffer")), 20);
    EXPECT_DOUBLE_EQ(buffer.number(QStringLiteral("Ceiling")), 100);
    // Nothing is NULL, not even on an item without movements, orders or requisitions.
    for (const db::Row& row : rows)
        for (const char* field : {"GLCode", "Description", "AMC", "IT", "PR Date", "PR #", "PR Qty", "Interval", "Buffer", "Ceiling"})
            EXPECT_FALSE(row.isNull(QLatin1String(field))) << row.text(QStringLiteral("ItemID")).toStdString() << " " << field;

    // By supplier: the items whose master names it; an unknown location lists nothing.
    EXPECT_EQ(column(sp_Inv_ListForOrder_By_GLCodePerSupplier(db(), QStringLiteral("1"), QStringLiteral("7")), "ItemID"),
              QStringList{"104"});
    // A supplier code with a quote in it must be matched as plain data: it finds nothing and does
    // not break the statement.
    EXPECT_TRUE(sp_Inv_ListForOrder_By_GLCodePerSupplier(db(), QStringLiteral("1"), QStringLiteral("9'9")).isEmpty());
    EXPECT_TRUE(sp_Inv_ListForOrder_By_GLCode(db(), QStringLiteral("2")).isEmpty());
}

// An item without a group named as a group is listed after that group's items, on both engines
// (they place NULLs apart by default).
TEST_F(ForOrderListTest, AGroupComesBeforeAnUngroupedItemOfItsName)
{
    // Item 102 now has the same sort name as the group of 100 and 101, so only the rule that
    // groups come first decides its place.
    exec(QStringLiteral("UPDATE tbInvMaster SET ItemName = 'AMOXICILLIN', ItemDesc = '' WHERE ItemID = '102'"));
    const db::Rows rows = sp_Inv_ListForOrder_By_GLCode(db(), QStringLiteral("1"));
    EXPECT_EQ(column(rows, "ItemID"), (QStringList{"100", "101", "102", "104"}));
    EXPECT_EQ(column(rows, "GLCode"), (QStringList{"G-AMOX", "G-AMOX", "", "G-OTHER"}));
}

// The withdrawals of the period: from the first moment of its first day to the last of today, the
// list's and the item's own figures alike.
TEST_F(ForOrderListTest, ThePeriodRunsFromItsFirstMidnightToTheEndOfToday)
{
    const QDate today = QDate::currentDate(), first = today.addMonths(-3);
    {
        const auto seed = seeding();
        // The amounts are chosen so that each wrong bound gives its own result. The two inside add
        // up to 6 + 3 = 9, an average of 3 over three months. Letting in the second before the
        // first midnight would add 100, and tomorrow's midnight 1000. Withdrawals are stored as
        // negative quantities, hence -qty below.
        for (const auto& [when, qty] : {std::pair{QDateTime(first, QTime(0, 0)), 6.0}, std::pair{QDateTime(first, QTime(0, 0)).addSecs(-1), 100.0},
                                        std::pair{QDateTime(today, QTime(23, 59, 59)), 3.0}, std::pair{QDateTime(today.addDays(1), QTime(0, 0)), 1000.0}})
            insertRow(QStringLiteral("tbInvStockCard"), {{"LocationID", "1"}, {"ItemID", "101"}, {"SummaryCode", "WD"}, {"Quantity", -qty},
                                                         {"TransDate", when}});
    }
    const db::Rows rows = sp_Inv_ListForOrder_By_GLCode(db(), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(rowOf(rows, QStringLiteral("101")).number(QStringLiteral("AMC")), 3);
    // Item 100 is checked again to show that the movements of 101 do not leak into its average.
    EXPECT_DOUBLE_EQ(rowOf(rows, QStringLiteral("100")).number(QStringLiteral("AMC")), 10);
    // rowOf returns a reference into a temporary list here. That holds because the number is read
    // within the same expression, before the list is destroyed; keeping the reference in a
    // variable would leave it dangling.
    EXPECT_DOUBLE_EQ(rowOf(sp_Inv_ListForOrder_By_GLCodePerSupplier(db(), QStringLiteral("1"), QStringLiteral("7")), QStringLiteral("104"))
                         .number(QStringLiteral("AMC")),
                     0);
    // The single-item procedure has to keep to the same bounds as the list, or the figure would
    // change when one row is refreshed.
    EXPECT_DOUBLE_EQ(sp_Inv_ListForOrder_By_GLCode_Specific(db(), QStringLiteral("1"), QStringLiteral("101")).value(0).number(QStringLiteral("AMC")), 3);
}

TEST_F(ForOrderListTest, TheLastRequisitionOfTheLocationAndItsInterval)
{
    const QDate today = QDate::currentDate();
    // Only requisition 1 is left once the others are ruled out: 2 is deleted, 3 belongs to
    // location 2 and 4 is the one passed for exclusion further down.
    requisition(1, QStringLiteral("P"), today.addDays(-20), QStringLiteral("100"), 30);
    requisition(2, QStringLiteral("D"), today.addDays(-2), QStringLiteral("100"), 99);    // deleted: not counted
    requisition(3, QStringLiteral("U"), today.addDays(-5), QStringLiteral("101"), 4, QStringLiteral("2"));   // elsewhere
    requisition(4, QStringLiteral("U"), today.addDays(-1), QStringLiteral("100"), 6);     // the one being built
    // Without an excluded number, yesterday's requisition 4 is the latest one and wins.
    db::Rows rows = sp_Inv_ListForOrder_By_GLCode(db(), QStringLiteral("1"));
    EXPECT_EQ(rowOf(rows, QStringLiteral("100")).text(QStringLiteral("PR #")), QStringLiteral("PR-4"));
    // The opener's own requisition left out (site Q7TX hands it over).
    rows = sp_Inv_ListForOrder_By_GLCode(db(), QStringLiteral("1"), 4);
    const db::Row& r = rowOf(rows, QStringLiteral("100"));
    EXPECT_EQ(r.text(QStringLiteral("PR #")), QStringLiteral("PR-1"));
    EXPECT_EQ(r.text(QStringLiteral("PR Date")), today.addDays(-20).toString(Qt::ISODate));
    EXPECT_DOUBLE_EQ(r.number(QStringLiteral("PR Qty")), 30);
    // The interval is the number of days from the last requisition to today, here the 20 days used
    // to seed it.
    EXPECT_DOUBLE_EQ(r.number(QStringLiteral("Interval")), 20);
    // The only requisition for item 101 is at location 2, so here its date reads as empty text.
    EXPECT_EQ(rowOf(rows, QStringLiteral("101")).text(QStringLiteral("PR Date")), QString());
}

TEST_F(ForOrderListTest, AtKWZTTheAverageIsPerDayAndTheLeadTimeASale)
{
    site(QStringLiteral("KWZT"));
    exec(QStringLiteral("UPDATE tbInvMaster SET DownTime = 4 WHERE ItemID = '100'"));
    const db::Rows rows = sp_Inv_ListForOrder_By_GLCode(db(), QStringLiteral("1"));
    const db::Row& r = rowOf(rows, QStringLiteral("100"));
    // Three calendar months vary in length, so the days are taken from the row's own start date.
    // Over 92 days the average would be 30 / 92 = 0.326 a day, and the lead time of 4 days would
    // be 4 x 0.326 = 1.304 pieces. That is also why LT is a quantity at this site and not a
    // duration.
    const int days = int(r.date(QStringLiteral("StartDate")).daysTo(QDate::currentDate()));
    EXPECT_NEAR(r.number(QStringLiteral("AMC")), 30.0 / days, 1e-9);
    EXPECT_NEAR(r.number(QStringLiteral("LT")), 4 * 30.0 / days, 1e-9);

    // The recompute of this site stores the same per-day figure.
    {
        // The commit keeps the stored averages for the query after the block.
        db::Transaction t(db());
        EXPECT_EQ(sp_InvRecomputeGLCode_KWZT(db(), QStringLiteral("1")), 5);
        t.commit();
    }
    EXPECT_NEAR(db().value(QStringLiteral("SELECT AveConsumption FROM tbInvent WHERE ItemID = '100'")).toDouble(), 30.0 / days, 1e-9);
}

TEST_F(ForOrderListTest, TheRecomputeSetsTheLocationsAveragesInOneStatement)
{
    // 77 marks all rows as untouched; none of the computed averages here equals it.
    exec(QStringLiteral("UPDATE tbInvent SET AveConsumption = 77"));
    {
        db::Transaction t(db());
        // The failure is set up inside a transaction that is left without a commit. All five marks
        // must still be there afterwards, so a location is never left with some averages new and
        // others old.
        db().failStatement(1);   // the one statement fails: nothing changes
        EXPECT_ANY_THROW(sp_InvRecomputeGLCode(db(), QStringLiteral("1")));
    }
    EXPECT_EQ(count(QStringLiteral("tbInvent"), QStringLiteral("AveConsumption = 77")), 5);
    {
        db::Transaction t(db());
        // The result is the number of stock rows updated. It is 5 where the list shows 4, because
        // the recompute also covers the inactive item.
        EXPECT_EQ(sp_InvRecomputeGLCode(db(), QStringLiteral("1")), 5);
        t.commit();
    }
    EXPECT_DOUBLE_EQ(db().value(QStringLiteral("SELECT AveConsumption FROM tbInvent WHERE ItemID = '100'")).toDouble(), 10);
    // An item without withdrawals is set to 0 and does not keep its old average.
    EXPECT_DOUBLE_EQ(db().value(QStringLiteral("SELECT AveConsumption FROM tbInvent WHERE ItemID = '102'")).toDouble(), 0);
}

// An item's figures are read for every information window the chart opens: their statement is
// prepared once per connection and kept, on both engines.
TEST_F(ForOrderListTest, AnItemsFiguresAreReadByOneKeptStatement)
{
    const QDate today = QDate::currentDate();
    // Statements that the fixture and its seeding have already prepared are subtracted, so kept
    // holds just what these calls add.
    const int before = db().preparedStatementCount();
    QList<int> kept;
    // Three different items are read on purpose: if the item code were part of the SQL text, each
    // would need a statement of its own and the count would reach 3.
    for (const char* item : {"100", "101", "104"}) {
        ASSERT_TRUE(sp_Inv_Item_ForOrder(db(), QLatin1String(item), QStringLiteral("1"), today.addMonths(-6), today));
        kept << db().preparedStatementCount() - before;
    }
    // SQLite keeps it from its first run, PostgreSQL from its second (its first goes unnamed).
    EXPECT_EQ(kept.last(), 1);
    // The count has to stand still from the second run on. The first entry is not checked, since
    // it differs between the engines.
    EXPECT_EQ(kept.at(1), kept.last());
}

TEST_F(ForOrderListTest, AnItemsFiguresOverAPeriod)
{
    const db::Rows rows = sp_Inv_ListForOrder_By_GLCode(db(), QStringLiteral("1"));
    const db::Row& listed = rowOf(rows, QStringLiteral("100"));
    // On the row's own period the row's AMC.
    auto f = sp_Inv_Item_ForOrder(db(), QStringLiteral("100"), QStringLiteral("1"), listed.date(QStringLiteral("StartDate")),
                                  listed.date(QStringLiteral("EndDate")));
    ASSERT_TRUE(f);
    // The window opened on a row's own period must show the same average as the row, so the two
    // calculations have to stay in step.
    EXPECT_DOUBLE_EQ(f->number(QStringLiteral("AMC")), listed.number(QStringLiteral("AMC")));
    // The floor of 20 is two months' use at an average of 10, and the ceiling adds the safety
    // stock of 10 to it.
    EXPECT_DOUBLE_EQ(f->number(QStringLiteral("Floor")), 20);
    EXPECT_DOUBLE_EQ(f->number(QStringLiteral("Ceiling")), 30);
    EXPECT_DOUBLE_EQ(f->number(QStringLiteral("IT")), 3);
    // The last ten days: one withdrawal of 12 over one month.
    const QDate today = QDate::currentDate();
    // Only the withdrawal of three days ago falls in this period; the one of 18, forty days back,
    // does not. Ten days still count as a whole month, so the average is 12 / 1 and not scaled up.
    f = sp_Inv_Item_ForOrder(db(), QStringLiteral("100"), QStringLiteral("1"), today.addDays(-10), today);
    EXPECT_DOUBLE_EQ(f->number(QStringLiteral("AMC")), 12);
    EXPECT_DOUBLE_EQ(Fn_Inventory_Item_Consumption(db(), QStringLiteral("100"), QStringLiteral("1"), today.addDays(-10), today), 12);
    EXPECT_DOUBLE_EQ(Fn_Inventory_Item_Consumption(db(), QStringLiteral("101"), QStringLiteral("1"), today.addDays(-10), today), 0);
    // Location 2 has a movement of item 100 but no stock row for it, so there is no result at all
    // instead of figures of 0.
    EXPECT_FALSE(sp_Inv_Item_ForOrder(db(), QStringLiteral("100"), QStringLiteral("2"), today, today));

    struct Months {
        QDate from, to;
        int months;
    };
    // The count is not a plain difference of month numbers: 28 February to 31 May is 92 days and 3
    // March to 31 May is 89, and both give 3. A period that starts and ends on the same day counts
    // as 1, so an average never divides by zero.
    for (const Months& m : {Months{{2026, 2, 28}, {2026, 5, 31}, 3}, {{2026, 3, 3}, {2026, 5, 31}, 3}, {{2026, 5, 1}, {2026, 5, 1}, 1},
                            {{2025, 12, 14}, {2026, 12, 14}, 12}})
        EXPECT_EQ(forOrderMonths(m.from, m.to), m.months) << m.from.toString(Qt::ISODate).toStdString();

    const auto info = sp_Inv_ForOrder_Item_Info(db(), QStringLiteral("100"));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->text(QStringLiteral("Item Name")), QStringLiteral("AMOXIL 500MG CAPSULE"));
    EXPECT_EQ(info->text(QStringLiteral("GLCode")), QStringLiteral("G-AMOX"));
    EXPECT_EQ(info->text(QStringLiteral("Generic")), QString());
    EXPECT_FALSE(sp_Inv_ForOrder_Item_Info(db(), QStringLiteral("999")));
}

TEST_F(ForOrderListTest, AMonthlyRowPerCalendarMonthOfThePeriod)
{
    // The dates are fixed, so the month labels are too. 31 January and 1 March sit at the edges of
    // their months and would land in the wrong one if the grouping were a day off.
    withdrawalOn(QStringLiteral("101"), 4, QDate(2026, 1, 31));
    withdrawalOn(QStringLiteral("101"), 6, QDate(2026, 3, 1));
    withdrawalOn(QStringLiteral("101"), 5, QDate(2026, 3, 20));
    const auto months = sp_Inv_ConsumptionPerMonth_Two(db(), QStringLiteral("101"), QStringLiteral("1"), QStringLiteral("WD"),
                                                       QDate(2026, 1, 15), QDate(2026, 4, 10));
    QStringList shown;
    for (const MonthConsumption& m : months) shown << QStringLiteral("%1=%2").arg(m.Month).arg(m.Qty);
    // Months without a withdrawal are filled in with 0 between and after the others, and March
    // sums 6 + 5 = 11. January and April are listed although the period covers only part of them.
    EXPECT_EQ(shown, (QStringList{"Jan 2026=4", "Feb 2026=0", "Mar 2026=11", "Apr 2026=0"}));
    // Without a withdrawal in the period: no row.
    EXPECT_TRUE(sp_Inv_ConsumptionPerMonth(db(), QStringLiteral("101"), QStringLiteral("1"), QStringLiteral("WD"), QDate(2026, 4, 1),
                                           QDate(2026, 4, 30))
                    .isEmpty());
    // Item 101 has withdrawals in these months but no 'TI' movement, so the summary code alone
    // makes the result empty.
    EXPECT_TRUE(sp_Inv_ConsumptionPerMonth(db(), QStringLiteral("101"), QStringLiteral("1"), QStringLiteral("TI"), QDate(2026, 1, 1),
                                           QDate(2026, 4, 30))
                    .isEmpty());
}

} // namespace
