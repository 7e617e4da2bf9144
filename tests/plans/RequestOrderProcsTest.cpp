// The request-order procedures: the month's list, the lines, posting, unposting and deleting by
// row count, the quantity save, the locations with waiting orders and the lines offered to a
// requisition or an order with their plan balance.
#include "PlansFixture.h"
#include "server/procs/purchasing/RequestOrderProcs.h"
#include "support/TestDatabase.h"

namespace {

using namespace planstest;

class RequestOrderProcsTest : public PlansTest {
protected:
    // Returns the document numbers in the order the procedure gives them, so the comparisons check
    // the sorting as well as the selection. Any day of the month may be passed.
    QStringList listed(const QDate& month, const QString& search = QString())
    {
        QStringList out;
        for (const db::Row& r : sp_Inv_ListRequestOrders(db(), month, search)) out << r.text(QStringLiteral("DocumentNumber"));
        return out;
    }
    // Runs one procedure call in its own transaction and commits whatever the call answers. A
    // refused call is committed too, so anything it had wrongly written would stay in the tables
    // and be seen by the checks that follow. If f throws, the commit is not reached.
    template <typename F>
    auto inTransaction(F f)
    {
        db::Transaction t(db());
        auto r = f();
        t.commit();
        return r;
    }
    // Flattens each offered line to document/item/quantity/balance, for example RO-1/100/6/4. The
    // balance is a variant because it may hold the word CONS in place of a number.
    QStringList offered(const ROOfferRequest& r)
    {
        QStringList out;
        for (const ROOffer& o : sp_Inv_LoadRODetails(db(), r))
            out << QStringLiteral("%1/%2/%3/%4").arg(o.DocumentNumber, o.ItemID, QString::number(o.Qty), o.PPMP.toString());
        return out;
    }
};

TEST_F(RequestOrderProcsTest, TheMonthIsHalfOpenAndTheSearchIsTakenAsTyped)
{
    // The hour defaults to midnight, the edge that decides which month an order belongs to.
    const auto at = [](int y, int m, int d, int h = 0) { return QDateTime(QDate(y, m, d), QTime(h, 0)); };
    requestOrder(QStringLiteral("RO-0012"), QStringLiteral("100"), 1, {{"TransDate", at(2024, 3, 1)}});
    // 23:00 on the last day must still count as March, which a comparison with March 31 at
    // midnight would miss.
    requestOrder(QStringLiteral("RO-0013"), QStringLiteral("100"), 1, {{"TransDate", at(2024, 3, 31, 23)}});
    requestOrder(QStringLiteral("RO-0014"), QStringLiteral("100"), 1, {{"TransDate", at(2024, 4, 1)}});   // April's first midnight
    requestOrder(QStringLiteral("RO%_'5"), QStringLiteral("100"), 1, {{"TransDate", at(2024, 3, 5)}});
    // This order lies within March but its line is deleted, so neither the list nor the search for
    // "ro-001" may return it.
    requestOrder(QStringLiteral("RO-0016"), QStringLiteral("100"), 1, {{"TransDate", at(2024, 3, 5)}, {"status", "D"}});
    // The 20th is passed, yet orders from the 1st to the 31st come back: the day within the month
    // does not matter.
    EXPECT_EQ(listed(QDate(2024, 3, 20)), (QStringList{"RO%_'5", "RO-0012", "RO-0013"}));
    EXPECT_EQ(listed(QDate(2024, 4, 1)), (QStringList{"RO-0014"}));
    // The characters %, _ and ' must match themselves. As a wildcard, % would return each order of
    // the month instead of the single number that contains it. The search "ro-001" shows that case
    // is ignored, and it leaves out RO-0014, which belongs to April.
    struct Case {
        const char* search;
        QStringList found;
    } cases[] = {{"0012", {"RO-0012"}}, {"%", {"RO%_'5"}}, {"_", {"RO%_'5"}}, {"'", {"RO%_'5"}}, {"ro-001", {"RO-0012", "RO-0013"}}};
    for (const Case& c : cases) EXPECT_EQ(listed(QDate(2024, 3, 1), QLatin1String(c.search)), c.found) << c.search;
    // A search text far longer than the stored numbers has to find nothing without raising an
    // error.
    EXPECT_TRUE(listed(QDate(2024, 3, 1), QString(300, QLatin1Char('x'))).isEmpty());
}

// An order is stored as one row per line in tbInvRequestOrder, so the list has to fold three rows
// into one and sum them: 100.00 + 12.50 = 112.50. With the deleted line's 25.00 it would be
// 137.50.
TEST_F(RequestOrderProcsTest, TotalsLeaveTheDeletedLinesOut)
{
    requestOrder(QStringLiteral("RO-1"), QStringLiteral("100"), 8);                        // 100.00
    requestOrder(QStringLiteral("RO-1"), QStringLiteral("101"), 2, {{"status", "D"}});     // deleted line
    requestOrder(QStringLiteral("RO-1"), QStringLiteral("102"), 1, {{"isPosted", 1}});     // 12.50
    const db::Rows rows = sp_Inv_ListRequestOrders(db(), QDate(2024, 3, 1), QString());
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].money(QStringLiteral("TotalAmount")).toString(2), QStringLiteral("112.50"));
    EXPECT_EQ(rows[0].text(QStringLiteral("SourceLocation")), QStringLiteral("MAIN WAREHOUSE"));
    EXPECT_EQ(rows[0].text(QStringLiteral("TargetLocation")), QStringLiteral("PHARMACY"));
    const db::Rows lines = sp_Inv_ListRODetails(db(), QStringLiteral("RO-1"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].text(QStringLiteral("ItemName")), QStringLiteral("AMOXICILLIN500MG CAPSULE"));
    EXPECT_EQ(lines[1].text(QStringLiteral("ItemID")), QStringLiteral("102"));
}

TEST_F(RequestOrderProcsTest, PostUnpostAndDeleteSayWhyTheyChangedNothing)
{
    requestOrder(QStringLiteral("OPEN"), QStringLiteral("100"), 1, {{"isPosted", 0}});
    requestOrder(QStringLiteral("POSTED"), QStringLiteral("100"), 1);
    requestOrder(QStringLiteral("TAKEN"), QStringLiteral("100"), 1);
    // One line with status P is enough to hold the whole order, although its other line is still
    // open.
    requestOrder(QStringLiteral("TAKEN"), QStringLiteral("101"), 1, {{"status", "P"}});
    requestOrder(QStringLiteral("REQUISITIONED"), QStringLiteral("100"), 4);
    // A requisition for 2 of the 4 pieces already blocks unposting; the line does not have to be
    // used up.
    requisitioned(1, QStringLiteral("REQUISITIONED"), QStringLiteral("100"), 2);
    requestOrder(QStringLiteral("ONDELETED"), QStringLiteral("100"), 4);
    requisitioned(2, QStringLiteral("ONDELETED"), QStringLiteral("100"), 2, QStringLiteral("D"));   // a deleted requisition
    // The earlier ProcessBy is there to show that a refused delete does not overwrite who deleted
    // the order first.
    requestOrder(QStringLiteral("DELETED"), QStringLiteral("100"), 1, {{"isPosted", 0}, {"status", "D"}, {"ProcessBy", "OLD"}});
    using R = ROActionResult;
    // The cases run in sequence and build on each other. OPEN is posted and then refused,
    // ONDELETED is unposted and then refused, and POSTED must be unposted before its delete
    // succeeds. Reordering them changes the expected results.
    struct Case {
        const char* what;
        const char* doc;
        // The three procedures share one signature here. Deleting also needs the employee's code,
        // so it is wrapped in a lambda that supplies EMP01.
        std::function<R(db::Connection&, const QString&)> action;
        R result;
    } cases[] = {
        {"post an open order", "OPEN", sp_Inv_PostRO, R::Done},
        {"post it again", "OPEN", sp_Inv_PostRO, R::AlreadyPosted},
        {"post a deleted order", "DELETED", sp_Inv_PostRO, R::Deleted},
        {"post a missing order", "NONE", sp_Inv_PostRO, R::Missing},
        {"delete a posted order", "POSTED", [](db::Connection& c, const QString& d) { return sp_Inv_DeleteRO(c, d, QStringLiteral("EMP01")); },
         R::AlreadyPosted},
        {"delete a deleted order", "DELETED", [](db::Connection& c, const QString& d) { return sp_Inv_DeleteRO(c, d, QStringLiteral("EMP01")); },
         R::Deleted},
        {"unpost a taken order", "TAKEN", sp_Inv_UnpostRO, R::Taken},
        {"unpost a requisitioned order", "REQUISITIONED", sp_Inv_UnpostRO, R::Taken},
        {"unpost beside a deleted requisition", "ONDELETED", sp_Inv_UnpostRO, R::Done},
        {"unpost it again", "ONDELETED", sp_Inv_UnpostRO, R::NotPosted},
        {"unpost a posted order", "POSTED", sp_Inv_UnpostRO, R::Done},
        {"delete it now", "POSTED", [](db::Connection& c, const QString& d) { return sp_Inv_DeleteRO(c, d, QStringLiteral("EMP01")); }, R::Done},
    };
    for (const Case& c : cases) {
        const R r = inTransaction([&] { return c.action(db(), QLatin1String(c.doc)); });
        // Compared as integers so that a failure prints the two result numbers.
        EXPECT_EQ(int(r), int(c.result)) << c.what;
    }
    EXPECT_EQ(value(QStringLiteral("SELECT isPosted FROM tbInvRequestOrder WHERE DocumentNumber = 'OPEN'")).toInt(), 1);
    // The delete by EMP01 was answered with Deleted, so the name stored before it must still be
    // there.
    EXPECT_EQ(value(QStringLiteral("SELECT ProcessBy FROM tbInvRequestOrder WHERE DocumentNumber = 'DELETED'")).toString(), QStringLiteral("OLD"));
    EXPECT_EQ(value(QStringLiteral("SELECT ProcessBy FROM tbInvRequestOrder WHERE DocumentNumber = 'POSTED'")).toString(), QStringLiteral("EMP01"));
    EXPECT_FALSE(value(QStringLiteral("SELECT ProcessDate FROM tbInvRequestOrder WHERE DocumentNumber = 'POSTED'")).isNull());
    // Item 100 was not itself taken, but it stays posted with its order: unposting is refused for
    // all the lines together.
    EXPECT_EQ(value(QStringLiteral("SELECT isPosted FROM tbInvRequestOrder WHERE DocumentNumber = 'TAKEN' AND ItemID = '100'")).toInt(), 1);
}

TEST_F(RequestOrderProcsTest, OfTwoWorkstationsTheFirstWins)
{
    requestOrder(QStringLiteral("RO-1"), QStringLiteral("100"), 1, {{"isPosted", 0}});
    // A separate connection plays the other workstation. Its transaction is committed inside the
    // block below, before this side acts, so the test is about seeing a finished change and not
    // about waiting on a lock.
    auto other = testsupport::secondConnection();
    {
        db::Transaction t(*other);
        ASSERT_EQ(sp_Inv_DeleteRO(*other, QStringLiteral("RO-1"), QStringLiteral("SUPV01")), ROActionResult::Done);
        t.commit();
    }
    // Each later action reads the stored status again, finds the order deleted and gives that as
    // its answer instead of posting or deleting it a second time.
    EXPECT_EQ(inTransaction([&] { return sp_Inv_PostRO(db(), QStringLiteral("RO-1")); }), ROActionResult::Deleted);
    EXPECT_EQ(inTransaction([&] { return sp_Inv_DeleteRO(db(), QStringLiteral("RO-1"), QStringLiteral("EMP01")); }), ROActionResult::Deleted);
    EXPECT_FALSE(inTransaction([&] { return sp_Inv_SaveRODetails(db(), QStringLiteral("RO-1"), {{QStringLiteral("100"), 3, 30, {}}}); }));
    // The refused second delete must not replace the first workstation's user. The table holds a
    // single row, so no condition is needed.
    EXPECT_EQ(value(QStringLiteral("SELECT ProcessBy FROM tbInvRequestOrder")).toString(), QStringLiteral("SUPV01"));
}

// The lines are written with the quantities and totals given, a line taken into a requisition
// (status P) as well as an open one, while each still has the status it was read with.
TEST_F(RequestOrderProcsTest, TheQuantitySaveWritesTheLinesOfAnUnpostedOrderAsGiven)
{
    requestOrder(QStringLiteral("RO-1"), QStringLiteral("100"), 1, {{"isPosted", 0}});
    requestOrder(QStringLiteral("RO-1"), QStringLiteral("101"), 1, {{"isPosted", 0}, {"status", "D"}});
    // The unit cost of 0.1 makes the later total of 0.3 a check that the amount is kept as exact
    // money, 0.3000, and picks up no binary fraction.
    requestOrder(QStringLiteral("RO-1"), QStringLiteral("102"), 1, {{"isPosted", 0}, {"UnitCost", 0.1}, {"TotalCost", 0.1}, {"status", "P"}});
    requestOrder(QStringLiteral("RO-2"), QStringLiteral("100"), 1);   // posted
    // Shows a line as quantity/total with four decimals, the finest amount used here. The row is
    // dereferenced without a test, so the document and item asked for must exist.
    const auto line = [&](const char* doc, const char* item) {
        const auto r = db().row(QStringLiteral("SELECT Qty, TotalCost FROM tbInvRequestOrder WHERE DocumentNumber = :d AND ItemID = :i"),
                                {{"d", doc}, {"i", item}});
        return QString::number(r->number(QStringLiteral("Qty"))) + QLatin1Char('/') + r->money(QStringLiteral("TotalCost")).toString(4);
    };
    struct Case {
        const char* what;
        const char* doc;
        QList<ROQuantity> lines;
        bool saved;
    } cases[] = {
        {"a deleted line", "RO-1", {{QStringLiteral("101"), 9, 9, {}}}, false},
        {"a line read open, taken since", "RO-1", {{QStringLiteral("102"), 9, 9, {}}}, false},
        {"a line that is not there", "RO-1", {{QStringLiteral("103"), 9, 9, {}}}, false},
        {"a posted order", "RO-2", {{QStringLiteral("100"), 8, 100, {}}}, false},
        {"no order, nothing to write", "NONE", {}, true},
        {"the open and the taken line", "RO-1",
         {{QStringLiteral("100"), 8, Currency::fromString(QStringLiteral("100.0001")), {}},
          {QStringLiteral("102"), 3, Currency::fromString(QStringLiteral("0.3")), QStringLiteral("P")}},
         true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(inTransaction([&] { return sp_Inv_SaveRODetails(db(), QLatin1String(c.doc), c.lines); }), c.saved) << c.what;
        // After a refusal both orders must still hold their first values. This works because the
        // one case that writes comes last; an earlier write would break the comparisons after it.
        if (!c.saved) {
            EXPECT_EQ(line("RO-1", "100"), QStringLiteral("1/12.5000")) << c.what;
            EXPECT_EQ(line("RO-2", "100"), QStringLiteral("1/12.5000")) << c.what;
        }
    }
    EXPECT_EQ(line("RO-1", "100"), QStringLiteral("8/100.0001"));
    EXPECT_EQ(line("RO-1", "101"), QStringLiteral("1/12.5000"));   // deleted: untouched
    EXPECT_EQ(line("RO-1", "102"), QStringLiteral("3/0.3000"));
}

TEST_F(RequestOrderProcsTest, LocationsAreListedWhileALineWaits)
{
    requestOrder(QStringLiteral("RO-1"), QStringLiteral("100"), 10);
    // 4 of the 10 pieces are requisitioned, so 6 still wait and the line keeps its location in the
    // list.
    requisitioned(1, QStringLiteral("RO-1"), QStringLiteral("100"), 4);
    requisitioned(1, QStringLiteral("RO-1"), QStringLiteral("100"), 0);      // a second line of the same item: counted once
    requestOrder(QStringLiteral("RO-2"), QStringLiteral("101"), 10, {{"LocationID", "2"}});
    // The full 10 are requisitioned, nothing waits, and location 2 drops out.
    requisitioned(2, QStringLiteral("RO-2"), QStringLiteral("101"), 10);
    requestOrder(QStringLiteral("RO-3"), QStringLiteral("100"), 1, {{"LocationID", "19"}, {"ReqType", QVariant()}});   // no type: regular
    requestOrder(QStringLiteral("RO-4"), QStringLiteral("100"), 1, {{"LocationID", "5"}, {"ReqType", 3}});             // order form
    // An order that is not posted does not count as waiting. Location 5 has this one and an order
    // form, so it is not listed at all.
    requestOrder(QStringLiteral("RO-5"), QStringLiteral("100"), 1, {{"LocationID", "5"}, {"isPosted", 0}});
    requestOrder(QStringLiteral("RO-6"), QStringLiteral("101"), 1);
    QStringList out;
    for (const db::Row& r : sp_Inv_ListROLocations(db()))
        out << r.text(QStringLiteral("LocationID")) + QLatin1Char('/') + r.text(QStringLiteral("Location")) + QLatin1Char('/') +
                   r.text(QStringLiteral("# of Items"));
    // The last part is the number of waiting lines: location 1 has item 100 on RO-1 and item 101
    // on RO-6.
    EXPECT_EQ(out, (QStringList{"1/MAIN WAREHOUSE/2", "19/PHARMACY/1"}));
}

TEST_F(RequestOrderProcsTest, ARequisitionIsOfferedWhatTheOtherRequisitionsLeave)
{
    // The offer request is given no year, so the plan is dated in the current year for its
    // quantities to count whenever the test runs.
    const QDate today = QDate::currentDate();
    // The quarters of item 100 add up to 3 + 3 + 2 = 8, and item 101 has 5.
    plan(1, QStringLiteral("19"), QDate(today.year(), 1, 2), QStringLiteral("P"), 0, {{"100", 3, 3, 2, 0, 1}, {"101", 5, 0, 0, 0, 1}});
    requestOrder(QStringLiteral("RO-1"), QStringLiteral("100"), 10);
    requisitioned(7, QStringLiteral("RO-1"), QStringLiteral("100"), 4);   // another requisition
    requestOrder(QStringLiteral("RO-1"), QStringLiteral("101"), 8);
    requestOrder(QStringLiteral("RO-2"), QStringLiteral("101"), 10);
    // This uses up RO-2, so that order is not offered. The balance of item 101 stays at 5 all the
    // same, as the expected list shows.
    requisitioned(9, QStringLiteral("RO-2"), QStringLiteral("101"), 10, QStringLiteral("U"), QStringLiteral("5"));  // all taken
    // The order's target is location 2, which the next statement marks as consolidated. Such a
    // line carries CONS where others show a number.
    requestOrder(QStringLiteral("RO-3"), QStringLiteral("102"), 2, {{"ReqType", QVariant()}, {"TargetLocationID", "2"}});
    exec(QStringLiteral("UPDATE tbInvLocation SET isConsolidatePPMP = 1 WHERE LocationID = '2'"));
    requestOrder(QStringLiteral("RO-4"), QStringLiteral("100"), 2, {{"ReqType", 1}});   // consignment: orders only
    // Ordered from another location than the one asked for, so it must not be offered.
    requestOrder(QStringLiteral("RO-5"), QStringLiteral("100"), 2, {{"LocationID", "2"}});
    ROOfferRequest r;
    r.LocationID = QStringLiteral("1");
    r.isPR = true;
    // Balances: item 100 planned 8 less the 4 requisitioned by the pharmacy this year, item 101 5.
    EXPECT_EQ(offered(r), (QStringList{"RO-1/100/6/4", "RO-1/101/8/5", "RO-3/102/2/CONS"}));
    r.RecordNumber = 7;   // the requisition holding the 4 itself
    // The requisition's own 4 pieces are given back to the line, which makes 10 again, but they
    // still count against the plan, so the balance remains 8 - 4 = 4.
    EXPECT_EQ(offered(r), (QStringList{"RO-1/100/10/4", "RO-1/101/8/5", "RO-3/102/2/CONS"}));
    // By name the order is AMOXICILLIN, GAUZE, PARACETAMOL, which puts RO-3 in the middle. By
    // document it came last.
    r.sortByName = true;
    EXPECT_EQ(offered(r).first(), QStringLiteral("RO-1/100/10/4"));
    EXPECT_EQ(offered(r).last(), QStringLiteral("RO-1/101/8/5"));   // PARACETAMOL last
    r.Search = QStringLiteral("gauze");
    EXPECT_EQ(offered(r), (QStringList{"RO-3/102/2/CONS"}));
    // None of the item names contains these characters, so each must find nothing. A wildcard
    // reading of % would return all three lines.
    for (const char* typed : {"%", "_", "'"}) {
        r.Search = QLatin1String(typed);
        EXPECT_TRUE(offered(r).isEmpty()) << typed;
    }
}

TEST_F(RequestOrderProcsTest, AnOrderIsOfferedTheLinesOfItsTypeOnNoOtherOrder)
{
    requestOrder(QStringLiteral("RO-1"), QStringLiteral("100"), 5, {{"ReqType", 3}});
    requestOrder(QStringLiteral("RO-1"), QStringLiteral("101"), 5, {{"ReqType", 3}});
    requestOrder(QStringLiteral("RO-2"), QStringLiteral("100"), 5, {{"ReqType", 1}});
    requestOrder(QStringLiteral("RO-3"), QStringLiteral("100"), 5);
    // An order with status U already holds item 101 of RO-1, which takes that line out of the
    // offer made to other orders.
    insertRow(QStringLiteral("tbInvPOHeader"), {{"RecordNumber", 4}, {"OrderStatus", "U"}});
    insertRow(QStringLiteral("tbInvPODetails"), {{"RecordNumber", 4}, {"ItemID", "101"}, {"RONumber", "RO-1"}});
    ROOfferRequest r;
    r.LocationID = QStringLiteral("1");
    r.forPO = true;
    // The final 0 is the plan balance: no plan exists in this test, and the line is offered in
    // spite of that.
    EXPECT_EQ(offered(r), (QStringList{"RO-1/100/5/0"}));   // order form by default
    r.RecordNumber = 4;                                      // the order holding the line itself
    EXPECT_EQ(offered(r), (QStringList{"RO-1/100/5/0", "RO-1/101/5/0"}));
    // The request still names record 4. Changing the type alone switches the offer from the
    // order-form lines to the single line of type 1.
    r.type = 1;
    EXPECT_EQ(offered(r), (QStringList{"RO-2/100/5/0"}));
}

} // namespace
