// The plan procedures: the save with its one-plan rule and edit count, posting, unposting and
// deleting by row count, the register's list, the consolidation and the item list; two
// workstations at once; a failure at the last statement of each write.
#include "PlansFixture.h"
#include "server/procs/purchasing/PlanQueries.h"
#include "server/procs/purchasing/ProcurementPlanProcs.h"
#include "support/TestDatabase.h"

#include <QSet>
#include <mutex>
#include <thread>

namespace {

using namespace planstest;

// Plans are either seeded as rows through plan() or built with newPlan() and line() and written
// through save(). The checks then read the tables directly, so they do not depend on the procedure
// under test.
class PlanProcsTest : public PlansTest {
protected:
    // The result stands for a new plan, because the record number is left at its default. A test
    // that edits sets RecordNumber, and EditCount where the loaded count matters. The time of
    // 14:30 shows whether the time of day survives the save.
    static APPPlan newPlan(const QString& locationId = QStringLiteral("1"), int year = 2024, bool supplementary = false)
    {
        APPPlan p;
        p.LocationID = locationId;
        p.TransDate = QDateTime(QDate(year, 2, 10), QTime(14, 30));
        p.UserID = QStringLiteral("EMP01");
        p.isSupplementary = supplementary;
        return p;
    }
    // Quantity and TotalCost are derived from the quarters: 10 + 20 + 30 + 40 at 12.75 gives 100
    // and 1,275. The cost comes in as text so that the decimal is taken exactly and not through a
    // double.
    static APPLine line(const QString& item, double q1, double q2, double q3, double q4, const char* cost)
    {
        APPLine l;
        l.ItemID = item;
        l.First = q1, l.Second = q2, l.Third = q3, l.Fourth = q4;
        l.Quantity = q1 + q2 + q3 + q4;
        l.UnitCost = Currency::fromString(QLatin1String(cost));
        l.TotalCost = l.UnitCost * l.Quantity;
        l.ProcMethod = QStringLiteral("PUBLIC BIDDING");
        l.SrcofFunding = QStringLiteral("GENERAL FUND");
        return l;
    }
    // The transaction is committed whatever the outcome, including PlanTaken and ChangedElsewhere.
    // A refused save must therefore have written nothing by itself, since no rollback hides a
    // partial write. An exception leaves before the commit.
    APPSaveOutcome save(const APPPlan& p)
    {
        db::Transaction t(db());
        const APPSaveOutcome o = sp_Inv_SaveAPP(db(), p);
        t.commit();
        return o;
    }
    // Reads the first column of the first row, whatever its name, with two decimals. No row gives
    // an empty string.
    QString money(const QString& sql, const db::Params& p = {})
    {
        const auto r = db().row(sql, p);
        return r ? r->money(r->name(0)).toString(2) : QString();
    }
};

TEST_F(PlanProcsTest, ANewPlanTakesNumberOneAndStoresQuarterCostsExactly)
{
    APPPlan p = newPlan();
    // The second line has no quantities at all, which must be stored as zeros.
    p.lines = {line(QStringLiteral("100"), 10, 20, 30, 40, "12.75"), line(QStringLiteral("101"), 0, 0, 0, 0, "1.25")};
    p.GrandTotal = Currency::fromString(QStringLiteral("1275"));
    const APPSaveOutcome o = save(p);
    ASSERT_EQ(o.result, APPSaveResult::Saved);
    EXPECT_EQ(o.RecordNumber, 1);
    EXPECT_EQ(money(QStringLiteral("SELECT GrandTotal FROM tbInvAPPHeader WHERE RecordNumber = 1")), QStringLiteral("1275.00"));
    EXPECT_EQ(value(QStringLiteral("SELECT UserID FROM tbInvAPPHeader WHERE RecordNumber = 1")).toString(), QStringLiteral("EMP01"));
    const db::Rows lines = sp_Inv_SearchAPPDetails(db(), 1);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].text(QStringLiteral("ItemID")), QStringLiteral("100"));
    EXPECT_EQ(lines[0].text(QStringLiteral("Description")), QStringLiteral("AMOXICILLIN 500MG CAPSULE"));
    EXPECT_DOUBLE_EQ(lines[0].number(QStringLiteral("Qty")), 100);
    EXPECT_DOUBLE_EQ(lines[0].number(QStringLiteral("ForOrder")), 100);
    EXPECT_EQ(lines[0].money(QStringLiteral("TotalCost")).toString(2), QStringLiteral("1275.00"));
    EXPECT_EQ(lines[0].text(QStringLiteral("ProcMethod")), QStringLiteral("PUBLIC BIDDING"));
    const char* quarters[] = {"First_Cost", "Second_Cost", "Third_Cost", "Fourth_Cost"};
    // line() sets no cost per quarter, so the procedure works these out: 10 x 12.75 = 127.50, 20 x
    // 12.75 = 255, 30 x 12.75 = 382.50 and 40 x 12.75 = 510, together the 1,275 of the line. Four
    // decimals are compared to catch any rounding.
    const char* expected[] = {"127.5000", "255.0000", "382.5000", "510.0000"};
    for (int i = 0; i < 4; ++i) {
        // The column name is put into the text because a bound parameter can stand for a value
        // only, not for a column.
        const auto r = db().row(QStringLiteral("SELECT %1 AS c FROM tbInvAPPDetails WHERE RecordNumber = 1 AND ItemID = '100'").arg(QLatin1String(quarters[i])));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->money(QStringLiteral("c")).toString(4), QLatin1String(expected[i])) << quarters[i];
    }
    EXPECT_DOUBLE_EQ(lines[1].number(QStringLiteral("Qty")), 0);   // nothing entered: zeros, not empty texts
    const auto h = sp_Inv_SearchAPPHeader(db(), 1);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->text(QStringLiteral("Location")), QStringLiteral("MAIN WAREHOUSE"));
    EXPECT_EQ(h->dateTime(QStringLiteral("transdate")), QDateTime(QDate(2024, 2, 10), QTime(14, 30)));
    // A new plan starts at zero, and each later write that succeeds raises the count.
    EXPECT_EQ(h->integer(QStringLiteral("EditCount")), 0);
}

// The cases run in order on the same tables and build on each other. Plan 1 saves in the first
// case, but is refused in the last one because supplementary plans have since joined it at
// location 1 in 2024.
TEST_F(PlanProcsTest, OnePlanPerLocationAndYearUnlessSupplementary)
{
    plan(1, QStringLiteral("1"), QDate(2024, 1, 5));            // the location's plan of 2024
    plan(2, QStringLiteral("2"), QDate(2024, 1, 5));            // another location
    plan(3, QStringLiteral("1"), QDate(2023, 12, 31));          // the year before
    plan(4, QStringLiteral("19"), QDate(2024, 3, 1), {}, 1);    // a supplementary plan of its own
    struct Case {
        const char* what;
        qint64 record;
        const char* location;
        int year;
        bool supplementary;
        APPSaveResult result;
    } cases[] = {
        {"the own plan, saved again", 1, "1", 2024, false, APPSaveResult::Saved},
        {"a second plan of the year", 0, "1", 2024, false, APPSaveResult::PlanTaken},
        {"a supplementary one", 0, "1", 2024, true, APPSaveResult::Saved},
        {"another year", 0, "1", 2025, false, APPSaveResult::Saved},
        {"moved onto a taken location", 2, "1", 2024, false, APPSaveResult::PlanTaken},
        // The stored mark of a saved ordinary plan counts, not the box ticked afterwards.
        {"moved with the box ticked", 3, "1", 2024, true, APPSaveResult::PlanTaken},
        {"a plan beside a supplementary one", 0, "19", 2024, false, APPSaveResult::PlanTaken},
        {"a supplementary plan moved", 4, "1", 2024, false, APPSaveResult::Saved},
        // Supplementary plans count like any other for an ordinary one.
        {"the first plan beside them", 1, "1", 2024, false, APPSaveResult::PlanTaken},
    };
    for (const Case& c : cases) {
        APPPlan p = newPlan(QLatin1String(c.location), c.year, c.supplementary);
        p.RecordNumber = c.record;
        // The current count is read afresh, since an earlier case may have raised it. An outdated
        // one would give ChangedElsewhere and hide the one-plan rule being tested.
        p.EditCount = c.record ? value(QStringLiteral("SELECT EditCount FROM tbInvAPPHeader WHERE RecordNumber = :r"), {{"r", c.record}}).toInt() : 0;
        const int before = count(QStringLiteral("tbInvAPPHeader"));
        EXPECT_EQ(save(p).result, c.result) << c.what;
        if (c.result == APPSaveResult::PlanTaken) {
            EXPECT_EQ(count(QStringLiteral("tbInvAPPHeader")), before) << c.what;
        }
    }
    // Plan 4 was moved with the box not ticked and still counts here, so a save keeps the stored
    // mark of an existing plan.
    EXPECT_EQ(count(QStringLiteral("tbInvAPPHeader"), QStringLiteral("isSupplementary = 1")), 2);   // plan 4 and the new one
    // The reverse holds too: plan 3 stays an ordinary plan although it was sent with the box
    // ticked.
    EXPECT_EQ(value(QStringLiteral("SELECT isSupplementary FROM tbInvAPPHeader WHERE RecordNumber = 3")).toInt(), 0);
}

// A save goes through only when the stored count equals the loaded one and the plan is not posted.
// The third case has matching counts, so the status alone must stop it.
TEST_F(PlanProcsTest, AnEditWritesOnlyOverTheOpenPlanItLoaded)
{
    struct Case {
        const char* what;
        const char* status;
        int stored, loaded;
        APPSaveResult result;
    } cases[] = {{"as loaded", "", 2, 2, APPSaveResult::Saved},
                 {"changed elsewhere", "", 3, 2, APPSaveResult::ChangedElsewhere},
                 {"posted elsewhere", "P", 2, 2, APPSaveResult::ChangedElsewhere}};
    int record = 10;
    for (const Case& c : cases) {
        ++record;
        // Each record gets its own year, 11 in 2011, 12 in 2012 and 13 in 2013, so the one-plan
        // rule cannot interfere.
        plan(record, QStringLiteral("1"), QDate(2000 + record, 1, 1), QLatin1String(c.status), 0, {{"100", 1, 1, 1, 1, 2}});
        exec(QStringLiteral("UPDATE tbInvAPPHeader SET EditCount = :e WHERE RecordNumber = :r"), {{"e", c.stored}, {"r", record}});
        APPPlan p = newPlan(QStringLiteral("1"), 2000 + record);
        p.RecordNumber = record;
        p.EditCount = c.loaded;
        // The stored line has item 100 and the edit brings 102, so finding 102 afterwards tells
        // whether the lines were written.
        p.lines = {line(QStringLiteral("102"), 1, 0, 0, 0, "3")};
        EXPECT_EQ(save(p).result, c.result) << c.what;
        const bool written = c.result == APPSaveResult::Saved;
        EXPECT_EQ(count(QStringLiteral("tbInvAPPDetails"), QStringLiteral("RecordNumber = :r AND ItemID = '102'"), {{"r", record}}), written ? 1 : 0)
            << c.what;
        // A successful save moves the count from 2 to 3, while a refused one leaves it as stored.
        EXPECT_EQ(value(QStringLiteral("SELECT EditCount FROM tbInvAPPHeader WHERE RecordNumber = :r"), {{"r", record}}).toInt(),
                  written ? c.stored + 1 : c.stored)
            << c.what;
    }
}

TEST_F(PlanProcsTest, APlanDeletedElsewhereSavesAsNew)
{
    // Plan 7 sits at another location, so the one-plan rule does not apply to the save below. It
    // also sets the highest number in use.
    plan(7, QStringLiteral("2"), QDate(2024, 1, 1));
    APPPlan p = newPlan();
    p.RecordNumber = 3;   // gone
    const APPSaveOutcome o = save(p);
    EXPECT_EQ(o.result, APPSaveResult::Saved);
    // The vanished number 3 is not used again. The plan takes the next one after the highest, 7 +
    // 1 = 8.
    EXPECT_EQ(o.RecordNumber, 8);
}

TEST_F(PlanProcsTest, PostUnpostAndDeleteDecideByTheirRowCount)
{
    plan(1, QStringLiteral("1"), QDate(2024, 1, 1), {}, 0, {{"100", 1, 0, 0, 0, 1}});
    plan(2, QStringLiteral("2"), QDate(2024, 1, 1), QStringLiteral("P"), 0, {{"100", 1, 0, 0, 0, 1}});
    // Gives each call its own committed transaction, also when it returns false, so the next call
    // sees the state the last one really left.
    auto run = [&](auto f) {
        db::Transaction t(db());
        const bool r = f();
        t.commit();
        return r;
    };
    EXPECT_TRUE(run([&] { return sp_Inv_PostAPP(db(), 1); }));
    EXPECT_FALSE(run([&] { return sp_Inv_PostAPP(db(), 1); }));   // already posted
    // The successful posting raised the count and the refused one did not. This rise also makes an
    // edit loaded before the posting out of date.
    EXPECT_EQ(value(QStringLiteral("SELECT EditCount FROM tbInvAPPHeader WHERE RecordNumber = 1")).toInt(), 1);
    EXPECT_FALSE(run([&] { return sp_Inv_PostAPP(db(), 99); }));
    // A posted plan has to be unposted before it can be deleted. The refusal must keep the lines
    // as well, which the next check covers.
    EXPECT_FALSE(run([&] { return sp_Inv_DeleteAPP(db(), 2); }));   // posted
    EXPECT_EQ(count(QStringLiteral("tbInvAPPDetails"), QStringLiteral("RecordNumber = 2")), 1);
    EXPECT_TRUE(run([&] { return sp_Inv_UnpostAPP(db(), 2); }));
    EXPECT_FALSE(run([&] { return sp_Inv_UnpostAPP(db(), 2); }));
    // Unposting puts the status back to null and not to an empty text.
    EXPECT_TRUE(value(QStringLiteral("SELECT Status FROM tbInvAPPHeader WHERE RecordNumber = 2")).isNull());
    EXPECT_TRUE(run([&] { return sp_Inv_DeleteAPP(db(), 2); }));
    EXPECT_EQ(count(QStringLiteral("tbInvAPPHeader"), QStringLiteral("RecordNumber = 2")), 0);
    EXPECT_EQ(count(QStringLiteral("tbInvAPPDetails"), QStringLiteral("RecordNumber = 2")), 0);
    // Nothing is left to delete, so the answer is false and not an error.
    EXPECT_FALSE(run([&] { return sp_Inv_DeleteAPP(db(), 2); }));
}

// Failing the last statement is the hardest case for a write, because all its earlier changes have
// been made by then. The error has to reach the caller, whose rollback must then restore
// everything.
TEST_F(PlanProcsTest, AFailureAtTheLastStatementChangesNothing)
{
    plan(1, QStringLiteral("1"), QDate(2024, 1, 1), {}, 0, {{"100", 1, 0, 0, 0, 1}});
    // Joins the number of lines, the number of headers, and the status with the edit count of plan
    // 1 into one text to compare. COALESCE is needed because joining a null status would make the
    // whole last part null.
    const auto snapshot = [&] {
        return value(QStringLiteral("SELECT COUNT(*) FROM tbInvAPPDetails")).toString() + QLatin1Char('/') +
               value(QStringLiteral("SELECT COUNT(*) FROM tbInvAPPHeader")).toString() + QLatin1Char('/') +
               value(QStringLiteral("SELECT COALESCE(Status, '-') || EditCount FROM tbInvAPPHeader WHERE RecordNumber = 1")).toString();
    };
    const QString before = snapshot();
    struct Case {
        const char* what;
        std::function<void()> write;
    } cases[] = {
        {"edit",
         [&] {
             APPPlan p = newPlan();
             p.RecordNumber = 1;
             p.lines = {line(QStringLiteral("101"), 1, 1, 1, 1, "1")};
             sp_Inv_SaveAPP(db(), p);
         }},
        {"new", [&] {
             APPPlan p = newPlan(QStringLiteral("2"));
             p.lines = {line(QStringLiteral("101"), 1, 1, 1, 1, "1")};
             sp_Inv_SaveAPP(db(), p);
         }},
        {"post", [&] { sp_Inv_PostAPP(db(), 1); }},
        {"delete", [&] { sp_Inv_DeleteAPP(db(), 1); }},
    };
    for (const Case& c : cases) {
        // Count the statements of a good run, then fail the last one.
        qint64 statements = 0;
        {
            db::Transaction t(db());
            // Counting begins after the transaction has started, so just the statements of the
            // write itself are included.
            const qint64 start = db().statementCount();
            c.write();
            statements = db().statementCount() - start;
            // The good run is undone so that the second run meets the same data and issues the
            // same number of statements.
            t.rollback();
        }
        // With a count of zero, failStatement(0) would arm nothing, and the case would test no
        // failure.
        ASSERT_GT(statements, 0) << c.what;
        db::Transaction t(db());
        // Armed inside the new transaction and directly before the write, so the count applies to
        // the write's own statements.
        db().failStatement(int(statements));
        EXPECT_ANY_THROW(c.write()) << c.what;
        // Zero switches the failure off again, before the rollback and the snapshot queries run.
        db().failStatement(0);
        t.rollback();
        EXPECT_EQ(snapshot(), before) << c.what;
    }
}

TEST_F(PlanProcsTest, TwoWorkstationsDrawDistinctNumbersAndKeepOnePlanAYear)
{
    // Guards the three lists below, which both threads add to.
    std::mutex mutex;
    QList<qint64> numbers;
    QList<APPSaveResult> results;
    QStringList failures;
    // Each workstation saves four plans of four years at location 2 and one of its own location.
    auto work = [&](const QString& own) {
        try {
            // Each thread opens a connection of its own, so the two meet in the database like
            // separate workstations and share no transaction.
            auto c = std::make_unique<db::Connection>(testsupport::currentDatabaseInfo());
            c->open();
            for (int year = 2030; year < 2034; ++year) {
                for (const QString& loc : {QStringLiteral("2"), own}) {
                    db::Transaction t(*c);
                    APPPlan p = newPlan(loc, year);
                    const APPSaveOutcome o = sp_Inv_SaveAPP(*c, p);
                    t.commit();
                    // The lock is taken after the commit. Held earlier, it would make the threads
                    // save in turn and take away the competition this test needs.
                    const std::lock_guard<std::mutex> lock(mutex);
                    results << o.result;
                    if (o.result == APPSaveResult::Saved) numbers << o.RecordNumber;
                }
            }
        } catch (const std::exception& e) {
            // An exception that left the thread function would end the whole program, so its text
            // is kept and checked after the threads have finished.
            const std::lock_guard<std::mutex> lock(mutex);
            failures << QString::fromUtf8(e.what());
        }
    };
    std::thread a(work, QStringLiteral("1")), b(work, QStringLiteral("19"));
    // Both threads must have ended before the lists are read below without the lock.
    a.join();
    b.join();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    // The threads make 2 x 4 x 2 = 16 saves. In each of the four years one of the two plans for
    // location 2 is refused, which leaves 12 saved.
    EXPECT_EQ(results.count(APPSaveResult::PlanTaken), 4);   // location 2: one plan a year
    EXPECT_EQ(numbers.size(), 12);
    // A set drops duplicates, so its size stays 12 only if no number was drawn twice.
    EXPECT_EQ(QSet<qint64>(numbers.begin(), numbers.end()).size(), 12);
    // Counts the stored rows as well, from the first midnight of the year up to but not including
    // that of the next, to show that exactly one plan got in.
    for (int year = 2030; year < 2034; ++year)
        EXPECT_EQ(count(QStringLiteral("tbInvAPPHeader"), QStringLiteral("LocationID = '2' AND TransDate >= :a AND TransDate < :b"),
                        {{"a", QDateTime(QDate(year, 1, 1), QTime(0, 0))}, {"b", QDateTime(QDate(year + 1, 1, 1), QTime(0, 0))}}),
                  1);
}

TEST_F(PlanProcsTest, AnEditLosesAgainstAPostingFromAnotherWorkstation)
{
    plan(1, QStringLiteral("1"), QDate(2024, 1, 1), {}, 0, {{"100", 1, 0, 0, 0, 1}});
    auto other = testsupport::secondConnection();
    {
        // The posting is committed and its transaction closed within this block, so the save below
        // meets a finished change and not an open one.
        db::Transaction t(*other);
        ASSERT_TRUE(sp_Inv_PostAPP(*other, 1));
        t.commit();
    }
    APPPlan p = newPlan();
    p.RecordNumber = 1;   // loaded with count 0, before the posting
    p.lines = {line(QStringLiteral("102"), 5, 0, 0, 0, "3")};
    // Two things speak against this save, the raised count and the posted status. The line with
    // item 102 must not appear either.
    EXPECT_EQ(save(p).result, APPSaveResult::ChangedElsewhere);
    EXPECT_EQ(count(QStringLiteral("tbInvAPPDetails"), QStringLiteral("ItemID = '102'")), 0);
}

TEST_F(PlanProcsTest, TheRegisterListsTheYearOfTheUsersLocations)
{
    plan(1, QStringLiteral("2"), QDate(2024, 3, 1));
    // The last day of 2024 here and the first day in plan 3 must both be listed, while plan 6 at
    // the first midnight of 2025 must not. Together they fix both ends of the year.
    plan(2, QStringLiteral("1"), QDate(2024, 12, 31), QStringLiteral("P"));
    plan(3, QStringLiteral("19"), QDate(2024, 1, 1), {}, 1);
    plan(4, QStringLiteral("5"), QDate(2024, 6, 1));     // not the user's location
    plan(5, QStringLiteral("88"), QDate(2024, 6, 1));    // no such location
    plan(6, QStringLiteral("1"), QDate(2025, 1, 1));     // next year's first midnight
    // Returns the record numbers in the order the procedure gives them, so the comparisons check
    // the sorting along with the selection.
    auto listed = [&](bool clearPosted, APPSort sort) {
        QList<int> out;
        for (const db::Row& r : sp_Inv_ListAPPHeader(db(), QStringLiteral("TESTER"), 2024, clearPosted, sort)) out << r.integer(QStringLiteral("Record#"));
        return out;
    };
    EXPECT_EQ(listed(false, APPSort::RecordNumber), (QList<int>{1, 2, 3}));
    // By date the order is January 1, March 1 and December 31, which are the plans 3, 1 and 2.
    EXPECT_EQ(listed(false, APPSort::Date), (QList<int>{3, 1, 2}));
    EXPECT_EQ(listed(false, APPSort::Location), (QList<int>{1, 2, 3}));   // CENTRAL SUPPLY, MAIN WAREHOUSE, PHARMACY
    // With clearPosted the posted plan 2 drops out, and the open ones stay.
    EXPECT_EQ(listed(true, APPSort::RecordNumber), (QList<int>{1, 3}));
    const db::Rows rows = sp_Inv_ListAPPHeader(db(), QStringLiteral("TESTER"), 2024, false, APPSort::RecordNumber);
    EXPECT_EQ(rows[1].text(QStringLiteral("status")), QStringLiteral("P"));
    EXPECT_EQ(rows[2].integer(QStringLiteral("isSupplementary")), 1);
    EXPECT_TRUE(sp_Inv_ListAPPHeader(db(), QStringLiteral("TESTER"), 2019, false, APPSort::Location).isEmpty());
}

// The plans count when they are posted, of the given year and not of the asking location. Plans 3,
// 4 and 5 each break one of these conditions and hold 100 pieces, so a wrongly included one would
// show in the sums at once.
TEST_F(PlanProcsTest, TheConsolidationSumsThePostedPlansOfTheOtherLocations)
{
    plan(1, QStringLiteral("2"), QDate(2024, 2, 1), QStringLiteral("P"), 0, {{"100", 10, 20, 30, 40, 12.75}, {"101", 1, 1, 1, 1, 1.25}});
    // A supplementary plan is included like an ordinary one.
    plan(2, QStringLiteral("19"), QDate(2024, 5, 1), QStringLiteral("P"), 1, {{"100", 1, 1, 1, 1, 15}});
    plan(3, QStringLiteral("5"), QDate(2024, 5, 1), {}, 0, {{"100", 100, 0, 0, 0, 1}});              // not posted
    plan(4, QStringLiteral("1"), QDate(2024, 5, 1), QStringLiteral("P"), 0, {{"100", 100, 0, 0, 0, 1}});   // its own
    plan(5, QStringLiteral("2"), QDate(2023, 5, 1), QStringLiteral("P"), 0, {{"100", 100, 0, 0, 0, 1}});   // another year
    const db::Rows rows = sp_inv_APPConsolidated(db(), 2024, QStringLiteral("1"));
    ASSERT_EQ(rows.size(), 2);
    const db::Row& a = rows[0];   // AMOXICILLIN
    EXPECT_EQ(a.text(QStringLiteral("ItemID")), QStringLiteral("100"));
    EXPECT_EQ(a.text(QStringLiteral("ItemDesc")), QStringLiteral("500MG CAPSULE"));
    // The first quarter adds 10 + 1 and the fourth 40 + 1. Over the whole year it is 100 + 4 =
    // 104.
    EXPECT_DOUBLE_EQ(a.number(QStringLiteral("First_QTY")), 11);
    EXPECT_DOUBLE_EQ(a.number(QStringLiteral("Fourth_QTY")), 41);
    EXPECT_DOUBLE_EQ(a.number(QStringLiteral("Quantity")), 104);
    EXPECT_DOUBLE_EQ(a.number(QStringLiteral("ForOrder")), 104);
    // The total adds the costs of the two plans, 100 x 12.75 + 4 x 15 = 1,275 + 60.
    EXPECT_EQ(a.money(QStringLiteral("TotalCost")).toString(2), QStringLiteral("1335.00"));
    // The unit cost is weighted by quantity. A plain average of 12.75 and 15 would give 13.875.
    EXPECT_EQ(a.money(QStringLiteral("ListCost")).toString(4), QStringLiteral("12.8365"));   // 1,335 / 104
    EXPECT_TRUE(sp_inv_APPConsolidated(db(), 2022, QStringLiteral("1")).isEmpty());
}

TEST_F(PlanProcsTest, TheItemListGivesTheLocationsActiveItemsByCodeOrName)
{
    plan(1, QStringLiteral("1"), QDate(2024, 2, 1), QStringLiteral("P"), 0, {{"101", 5, 5, 0, 0, 1.25}});
    // This plan is neither posted nor ordinary, yet its single piece counts in the planned
    // quantity checked below.
    plan(2, QStringLiteral("1"), QDate(2024, 8, 1), {}, 1, {{"101", 1, 0, 0, 0, 1.25}});
    auto codes = [&](const QString& search, std::optional<int> year = {}) {
        QStringList out;
        for (const db::Row& r : sp_Inv_ListItems(db(), search, QStringLiteral("1"), year)) out << r.text(QStringLiteral("Code"));
        return out;
    };
    EXPECT_EQ(codes(QString()), (QStringList{"100", "102", "101"}));   // by name; COTTON BALLS inactive
    EXPECT_EQ(codes(QStringLiteral("10")), (QStringList{"100", "102", "101"}));
    EXPECT_EQ(codes(QStringLiteral("para")), (QStringList{"101"}));
    // The wildcards of LIKE must be searched for as plain characters. Otherwise "%" would list
    // every item and "_" would match any single character. A typed quote must not disturb the
    // statement.
    for (const char* typed : {"%", "_", "'", "AMOX'"}) EXPECT_TRUE(codes(QLatin1String(typed)).isEmpty()) << typed;
    // A search text far longer than a name has to give an empty list and no error.
    EXPECT_TRUE(codes(QString(300, QLatin1Char('A'))).isEmpty());
    const db::Rows bidding = sp_Inv_ListItems(db(), QStringLiteral("PARA"), QStringLiteral("1"), 2024);
    ASSERT_EQ(bidding.size(), 1);
    // With a year given, the quantity is what the location planned for the item in it: 5 + 5 from
    // the first plan and 1 from the second.
    EXPECT_DOUBLE_EQ(bidding[0].number(QStringLiteral("Quantity")), 11);
    EXPECT_DOUBLE_EQ(bidding[0].number(QStringLiteral("ListCost")), 1.25);
    EXPECT_EQ(bidding[0].text(QStringLiteral("Name")), QStringLiteral("PARACETAMOL 500MG TABLET"));
}

TEST_F(PlanProcsTest, ThePlanBalanceIsThePostedPlanLessWhatWasRequisitioned)
{
    // fn_InvReq_GetPPMP takes no year, so the plan is dated in the current one. A fixed date would
    // stop matching once the year is over.
    const QDate today = QDate::currentDate();
    plan(1, QStringLiteral("19"), QDate(today.year(), 1, 2), QStringLiteral("P"), 0, {{"100", 3, 3, 2, 0, 1}});
    requisitioned(1, QStringLiteral("RO-1"), QStringLiteral("100"), 3);
    requisitioned(2, QStringLiteral("RO-1"), QStringLiteral("100"), 50, QStringLiteral("D"));
    // The plan holds 3 + 3 + 2 = 8 and the first requisition takes 3, leaving 5. The 50 with
    // status D are not deducted, or the balance would be negative.
    EXPECT_DOUBLE_EQ(fn_InvReq_GetPPMP(db(), QStringLiteral("19"), QStringLiteral("100")).toDouble(), 5);
    // An item that is in no plan gives zero.
    EXPECT_DOUBLE_EQ(fn_InvReq_GetPPMP(db(), QStringLiteral("19"), QStringLiteral("101")).toDouble(), 0);
    exec(QStringLiteral("UPDATE tbInvLocation SET isConsolidatePPMP = 1 WHERE LocationID = '19'"));
    // For a location with this mark the function returns the text CONS in place of a balance, so a
    // caller must check for it before reading the result as a number.
    EXPECT_EQ(fn_InvReq_GetPPMP(db(), QStringLiteral("19"), QStringLiteral("100")).toString(), QStringLiteral("CONS"));
}

} // namespace
