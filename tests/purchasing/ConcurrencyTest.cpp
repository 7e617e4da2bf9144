// Two workstations on the requisitions: numbers drawn at the same moment, and two saves, or a save
// and a posting, of one requisition; and a failure at the last statement of a save, a posting
// and a deletion, which leaves every table as it was.
#include "PurchasingFixture.h"
#include "server/procs/common/Numbering.h"
#include "server/procs/purchasing/RequisitionProcs.h"
#include "support/TestDatabase.h"

#include <QSet>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

using namespace purchasingtest;
using W = frmRIVDetails;

// Sets separate database connections against each other and then makes statements fail on purpose,
// checking what is left in the tables. The first fixture gives each workstation its own
// connection, so its transactions meet those of the others only in the database. The procedures
// are called directly there, each change passing the edit count it started from. The second
// fixture goes through the windows instead: it prepares rows and an index, or drops a column, so
// that a late statement must fail, takes a snapshot, clicks the button and compares a second
// snapshot with the first.
class TwoWorkstationsTest : public RequisitionTest {
protected:
    // Builds a fresh value at each call, so threads calling it share nothing. The same values
    // serve for a new requisition and for a change to an existing one.
    static RIVHeaderValues header()
    {
        RIVHeaderValues h;
        h.RIVDate = QDate::currentDate();
        h.LocationID = QStringLiteral("1");
        h.Requisitioner = QStringLiteral("EMP01");
        h.UserID = QStringLiteral("TESTER");
        return h;
    }
    // Opens a further connection to the current test database and hands it to the caller. Declare
    // it before the transaction that uses it, so that the transaction ends while the connection
    // still exists.
    static std::unique_ptr<db::Connection> workstation()
    {
        auto c = std::make_unique<db::Connection>(testsupport::currentDatabaseInfo());
        c->open();
        return c;
    }
};

TEST_F(TwoWorkstationsTest, NewRequisitionsGetDistinctConsecutiveNumbers)
{
    constexpr int kEach = 15;
    QStringList numbers, failures;
    std::mutex mutex;
    auto save = [&](int) {
        // An exception leaving a thread's function would end the whole test program, so it is kept
        // as text and reported after the joins.
        try {
            auto c = workstation();
            for (int i = 0; i < kEach; ++i) {
                // One transaction for each requisition, so the two threads can take turns at the
                // counter between saves. The mutex is taken only after the commit: it guards the
                // lists without serialising the saves, and only committed numbers are listed.
                db::Transaction t(*c);
                const NewRIV n = sp_Inv_SaveRIVHeader_New(*c, header());
                t.commit();
                const std::lock_guard<std::mutex> lock(mutex);
                numbers << n.RIVNumber;
            }
        } catch (const std::exception& e) {
            const std::lock_guard<std::mutex> lock(mutex);
            failures << QString::fromUtf8(e.what());
        }
    };
    std::thread a(save, 1), b(save, 2);
    a.join();
    b.join();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    // The set drops duplicates: two threads of 15 saves must leave 30 entries, and one number
    // drawn twice would leave 29. The loop below then finds gaps, as each of 1 to 30 must be
    // there.
    QSet<int> got;
    for (const QString& n : numbers) got.insert(n.toInt());
    EXPECT_EQ(got.size(), 2 * kEach);
    for (int n = 1; n <= 2 * kEach; ++n) EXPECT_TRUE(got.contains(n)) << n;
    EXPECT_EQ(count(QStringLiteral("tbInvRIVHeader")), 2 * kEach);
}

TEST_F(TwoWorkstationsTest, ASaveRolledBackGivesItsNumberBack)
{
    {
        db::Transaction t(db());
        EXPECT_EQ(sp_Inv_SaveRIVHeader_New(db(), header()).RIVNumber, QStringLiteral("1"));
    }   // rolled back
    // The counter has to go back together with the header. A number drawn outside the transaction
    // would make this second save number 2.
    db::Transaction t(db());
    EXPECT_EQ(sp_Inv_SaveRIVHeader_New(db(), header()).RIVNumber, QStringLiteral("1"));
    t.commit();
}

TEST_F(TwoWorkstationsTest, OfTwoChangesToOneRequisitionOneWins)
{
    // The other workstation's change runs while this one's transaction holds the requisition; it
    // waits, and then finds the requisition changed.
    struct Case {
        const char* what;
        bool firstIsSave;
        bool secondIsSave;
        // The rows whose second action is a save fill this in too, but it is not compared: a save
        // answers only true or false, and false is expected.
        RIVChange secondOutcome;   // for a posting or deletion
        const char* status;        // at the end
    } cases[] = {
        {"two saves", true, true, RIVChange::Changed, "U"},
        {"a save, then a posting", true, false, RIVChange::Changed, "U"},
        {"a posting, then a save", false, true, RIVChange::Changed, "P"},
        {"two postings", false, false, RIVChange::AlreadyPosted, "P"},
    };
    int record = 0;
    for (const Case& c : cases) {
        // Each case has a record of its own, 1 to 4, so the end state of one case does not touch
        // the next.
        requisition(++record, QStringLiteral("U"), QStringLiteral("1"), {{"100", 2, 1}});
        auto first = workstation();
        // -1 stands for no answer yet. It is atomic because this thread reads it while the other
        // may be writing; the failure text is a plain string and is read only after the join.
        std::atomic<int> secondResult{-1};
        std::string failure;
        {
            db::Transaction t(*first);
            // Both sides pass 0, the edit count from before either change. The ASSERTs stand
            // before the thread starts: one that failed later would leave the function with the
            // thread unjoined, which ends the program.
            if (c.firstIsSave) ASSERT_TRUE(sp_Inv_SaveEditRIVHeader_New(*first, record, header(), 0));
            else ASSERT_EQ(sp_Inv_PostRIV(*first, record, 0, false), RIVChange::Done);
            std::thread second([&] {
                try {
                    auto c2 = workstation();
                    db::Transaction t2(*c2);
                    if (c.secondIsSave) {
                        secondResult = sp_Inv_SaveEditRIVHeader_New(*c2, record, header(), 0) ? 1 : 0;
                    } else {
                        secondResult = int(sp_Inv_PostRIV(*c2, record, 0, false));
                    }
                    t2.commit();
                } catch (const std::exception& e) {
                    failure = e.what();
                }
            });
            // Gives the second workstation time to connect and run into the held requisition. If
            // it did not wait, its answer would replace the -1 checked next.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            EXPECT_EQ(secondResult.load(), -1) << c.what << ": it waits";
            // The commit must come before the join. The other way round, this thread would wait
            // for the second, which itself waits for this transaction to end.
            t.commit();
            second.join();
        }
        EXPECT_EQ(failure, std::string()) << c.what;
        if (c.secondIsSave) EXPECT_EQ(secondResult.load(), 0) << c.what;
        else EXPECT_EQ(secondResult.load(), int(c.secondOutcome)) << c.what;
        EXPECT_EQ(cellOf("tbInvRIVHeader", "orderStatus", "RecordNumber = :r", {{"r", record}}), QLatin1String(c.status)) << c.what;
        // Exactly one change may count: from 0 to 1. A second change that got through would make
        // it 2.
        EXPECT_EQ(value(QStringLiteral("SELECT EditCount FROM tbInvRIVHeader WHERE RecordNumber = :r"), {{"r", record}}).toInt(), 1) << c.what;
    }
}

TEST_F(TwoWorkstationsTest, APostingAndADeletionNeverBothHappen)
{
    requisition(1, QStringLiteral("U"), QStringLiteral("1"), {{"100", 2, 1}});
    std::atomic<int> done{0};
    // Both actions start from edit count 0, and nothing decides which goes first. So the test
    // fixes only that one of them is done, and accepts either status at the end. An action is
    // counted after its commit.
    auto act = [&](bool post) {
        auto c = workstation();
        db::Transaction t(*c);
        const RIVChange r = post ? sp_Inv_PostRIV(*c, 1, 0, false) : sp_Inv_DeleteRIV(*c, 1, 0, QStringLiteral("OTHER"), false);
        t.commit();
        if (r == RIVChange::Done) ++done;
    };
    std::thread a(act, true), b(act, false);
    a.join();
    b.join();
    EXPECT_EQ(done.load(), 1);
    const QString status = cellOf("tbInvRIVHeader", "orderStatus", "RecordNumber = 1");
    EXPECT_TRUE(status == QLatin1String("P") || status == QLatin1String("D")) << status.toStdString();
}

// A failure at the last statement of an action: every table as it was, the box said, the
// window keeping its entries.
class LastStatementTest : public RequisitionTest {
protected:
    // A snapshot of the tables an action writes.
    QStringList tables()
    {
        // Each row becomes one text, its values joined by a bar, and the ORDER BY clauses keep two
        // snapshots comparable. The document counter is included, so a number used up by a failed
        // save would show as a difference.
        QStringList out;
        for (const char* sql :
             {"SELECT RecordNumber, RIVNumber, orderStatus, EditCount, Purpose, userid FROM tbInvRIVHeader ORDER BY RecordNumber",
              "SELECT RecordNumber, SequenceNumber, ItemID, Qty, DocNum FROM tbInvRIVDetails ORDER BY SequenceNumber",
              "SELECT RecordNumber, ItemID, Qty FROM tbInvRIVDetails_Consolidated ORDER BY RecordNumber, ItemID",
              "SELECT DocumentNumber, ItemID, status, ApprovedQty FROM tbInvRequestOrder ORDER BY DocumentNumber, ItemID",
              "SELECT DocKind, LastNumber FROM tbInvDocCounter ORDER BY DocKind"})
            for (const db::Row& r : db().rows(QLatin1String(sql))) {
                QStringList values;
                for (const QVariant& v : r.values()) values << v.toString();
                out << values.join(QLatin1Char('|'));
            }
        return out;
    }
    // Runs any statement that alters the schema, dropping a column as well as creating an index,
    // and announces the change to the test database first.
    void index(const QString& sql)
    {
        testsupport::schemaWillChange();
        exec(sql);
    }
    std::unique_ptr<frmRIVHeader> openRegister()
    {
        auto w = std::make_unique<frmRIVHeader>();
        EXPECT_TRUE(w->load());
        w->show();
        QApplication::setActiveWindow(w.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }
};

TEST_F(LastStatementTest, ASaveThatFailsAtItsLastLine)
{
    // Two lines with the same remarks: the second one's insert breaks the index.
    index(QStringLiteral("CREATE UNIQUE INDEX ixTestRemarks ON tbInvRIVDetails (RecordNumber, Remarks)"));
    requisition(5, QStringLiteral("U"), QStringLiteral("1"), {{"100", 2, 1}});
    // 0 opens a new requisition, 5 the one stored above. Its single line satisfies the index, so
    // only the lines typed here can break it.
    for (int record : {0, 5}) {
        const QStringList before = tables();
        const auto w = openDetails(record);
        line(*w, 1, QStringLiteral("101"), QStringLiteral("3"));
        line(*w, 2, QStringLiteral("103"), QStringLiteral("4"));
        w->geList->setCellText(1, W::colRemarks, QStringLiteral("SAME"));
        w->geList->setCellText(2, W::colRemarks, QStringLiteral("SAME"));
        w->cmdSave->click();
        EXPECT_EQ(ui.last().title, QStringLiteral("Application Error")) << record;
        EXPECT_TRUE(ui.last().text.contains(QStringLiteral("frmRIVDetails.cmdSave_Click"))) << ui.last().text.toStdString();
        EXPECT_EQ(tables(), before) << record;
        EXPECT_FALSE(w->IsSaved);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->geList->CellText(2, W::colQty), QStringLiteral("4"));
        // A transaction left open on the shared connection would take in the statements of the
        // next round.
        EXPECT_EQ(db().transactionDepth(), 0);
        ui.answer(ui::Answer::No);   // "Save changes?": the entries given up
        w->unload();
    }
}

TEST_F(LastStatementTest, APostingThatFailsAtItsLastStatement)
{
    for (const char* code : {"", "Q7TX"}) {
        site(QLatin1String(code));
        // Both rounds use records 1 and 2 and the same request orders, so the rows of the first
        // must go before the second.
        exec(QStringLiteral("DELETE FROM tbInvRIVHeader"));
        exec(QStringLiteral("DELETE FROM tbInvRIVDetails"));
        exec(QStringLiteral("DELETE FROM tbInvRequestOrder"));
        requestOrder(QStringLiteral("RO-1"), QStringLiteral("100"), 10);
        requestOrder(QStringLiteral("RO-2"), QStringLiteral("100"), 10);
        // The same item comes from two request orders, 2 and 3 pieces. At Q7TX posting merges them
        // into a line whose document number lists both, and record 2 must hold exactly that text
        // for the insert to collide.
        requisition(1, QStringLiteral("U"), QStringLiteral("1"), {{"100", 2, 1, "RO-1", "19"}, {"100", 3, 1, "RO-2", "19"}});
        const bool q7tx = QLatin1String(code) == QLatin1String("Q7TX");
        if (q7tx) {
            // The merged line's list of numbers is taken already: its insert, the last, breaks the index.
            requisition(2, QStringLiteral("P"), QStringLiteral("2"), {{"103", 1, 1, "RO-1 ,RO-2", "19"}});
            index(QStringLiteral("CREATE UNIQUE INDEX ixTestDocNum ON tbInvRIVDetails (DocNum)"));
        } else {
            // The posted status at this location is taken already: the status update breaks the index.
            requisition(2, QStringLiteral("P"), QStringLiteral("1"), {});
            // Created once the rows are in place: U and P at location 1 still differ, so the index
            // is accepted, and only posting record 1 makes a second P there.
            index(QStringLiteral("CREATE UNIQUE INDEX ixTestStatus ON tbInvRIVHeader (orderStatus, LocationID)"));
        }
        const QStringList before = tables();
        const auto w = openRegister();
        // The answer is queued before the click, because the question comes up while the click is
        // being handled. The last box is then the error, not the question.
        ui.answer(ui::Answer::OK);
        w->cmdOptions[3]->click();
        EXPECT_EQ(ui.last().title, QStringLiteral("Application Error")) << code;
        EXPECT_TRUE(ui.last().text.contains(QStringLiteral("frmRIVHeader.cmdOptions_Click"))) << ui.last().text.toStdString();
        EXPECT_EQ(tables(), before) << code;
        // The snapshot leaves out the user log, so an entry for a posting that never happened is
        // looked for separately.
        EXPECT_EQ(count(QStringLiteral("tbInvUserLog"), QStringLiteral("LogText LIKE 'Posted%'")), 0);
        EXPECT_EQ(db().transactionDepth(), 0);
        exec(q7tx ? QStringLiteral("DROP INDEX ixTestDocNum") : QStringLiteral("DROP INDEX ixTestStatus"));
        w->unload();
    }
}

TEST_F(LastStatementTest, ADeletionThatFailsAtItsLastStatement)
{
    for (const char* code : {"", "Q7TX"}) {
        site(QLatin1String(code));
        exec(QStringLiteral("DELETE FROM tbInvRIVHeader"));
        exec(QStringLiteral("DELETE FROM tbInvRIVDetails"));
        // Request orders are not cleared between these rounds, so the number carries the site's
        // code to stay distinct.
        requestOrder(QStringLiteral("RO-%1").arg(QLatin1String(code)), QStringLiteral("100"), 10, QStringLiteral("19"), {{"status", "P"}});
        requisition(1, QStringLiteral("U"), QStringLiteral("1"), {{"100", 2, 1, QStringLiteral("RO-%1").arg(QLatin1String(code)), "19"}});
        // Already deleted by TESTER: when the same user deletes record 1, status and user together
        // occur twice and the index refuses the update.
        requisition(2, QStringLiteral("D"), QStringLiteral("1"), {}, {{"userid", "TESTER"}});
        const bool q7tx = QLatin1String(code) == QLatin1String("Q7TX");
        // Elsewhere the status update is the last statement, at Q7TX the request orders' reset,
        // which reads a column taken away here.
        if (q7tx) index(QStringLiteral("ALTER TABLE tbInvPODetails DROP COLUMN RONumber"));
        else index(QStringLiteral("CREATE UNIQUE INDEX ixTestDeleted ON tbInvRIVHeader (orderStatus, userid)"));
        const QStringList before = tables();
        const auto w = openRegister();
        ui.answer(ui::Answer::Yes);
        w->cmdOptions[4]->click();
        EXPECT_EQ(ui.last().title, QStringLiteral("Application Error")) << code;
        EXPECT_EQ(tables(), before) << code;
        EXPECT_EQ(count(QStringLiteral("tbInvUserLog"), QStringLiteral("LogText LIKE 'Deleted%'")), 0);
        // Only the index is taken away again. The dropped column is not restored, so Q7TX has to
        // stay the last round.
        if (!q7tx) exec(QStringLiteral("DROP INDEX ixTestDeleted"));
        w->unload();
    }
}

} // namespace
