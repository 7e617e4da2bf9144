// Posting a purchase order from the register: its refusals, its confirmation, the one
// transaction that marks the order posted, its request-order lines processed and its lines
// numbered, and two workstations posting the same order.
#include "POHeaderFixture.h"

#include "purchasing/POSave.h"
#include "purchasing/frmPOHeader.h"
#include "server/procs/purchasing/PORegisterProcs.h"
#include "server/procs/purchasing/POSaveProcs.h"
#include "support/TestDatabase.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace modInventory;
using namespace poregtest;

namespace {

// Compared in full by the tests, both when the posting is confirmed and when it is declined, so a
// change of wording in the register must be made here as well.
const QString kConfirm = QStringLiteral(
    "Please make sure that all information in this transaction is correct before posting. You can no longer edit this "
    "transaction after it has been posted. Proceed ?");

// The tests name the orders by record number, which follows the order of seeding: 1 can be posted,
// 2 has a number of blanks only, and 3 is posted already. An order added before these would shift
// them all.
class POPostingTest : public PORegisterTest {
protected:
    void SetUp() override
    {
        PORegisterTest::SetUp();
        seedSmallHospital();
        const auto seed = seeding();
        // Only item 100 of RO-7 is used by an order line. Item 103 shares its document and RO-8
        // shares its item, so a posting that matches on one of the two alone marks too many rows.
        for (const char* item : {"100", "103"})
            insertRow(QStringLiteral("tbInvRequestOrder"), {{QStringLiteral("DocumentNumber"), QStringLiteral("RO-7")},
                                                            {QStringLiteral("ItemID"), QLatin1String(item)},
                                                            {QStringLiteral("Qty"), 5},
                                                            {QStringLiteral("isPosted"), 1}});
        insertRow(QStringLiteral("tbInvRequestOrder"), {{QStringLiteral("DocumentNumber"), QStringLiteral("RO-8")},
                                                        {QStringLiteral("ItemID"), QStringLiteral("100")},
                                                        {QStringLiteral("Qty"), 5},
                                                        {QStringLiteral("isPosted"), 1}});
        // Lines from a request order and one typed in; a line that kept an older number.
        order(QStringLiteral("  2001 "), QStringLiteral("U"), false,
              {Line(QStringLiteral("100"), 5).fromRequestOrder(QStringLiteral("RO-7")), Line(QStringLiteral("103"), 2)});
        {
            // The older number serves as a marker: a posting turns it into 2001, and a posting
            // that was rolled back leaves 1999 in place.
            db().exec(QStringLiteral("UPDATE tbInvPODetails SET PONumber = '1999' WHERE ItemID = '103'"));
        }
        order(QStringLiteral("   "), QStringLiteral("U"));
        order(QStringLiteral("2003"), QStringLiteral("B"), true, {Line(QStringLiteral("101"), 1)});
    }

    // The box is clicked after the window is loaded and active, and select then looks for its
    // records in the list as that click leaves it.
    std::unique_ptr<frmPOHeader> openAll()
    {
        auto w = std::make_unique<frmPOHeader>();
        EXPECT_TRUE(w->load());
        activate(w.get());
        w->chkClear->click();
        return w;
    }
    // Goes by the record number because an order's own number may be blank or padded. The row
    // counts from 1 so that 0 can mean not listed; the model counts from 0, hence row - 1.
    void select(frmPOHeader& w, qint64 record)
    {
        const QStringList records = column(w.grdPOList, frmPOHeader::colRecord);
        const int row = int(records.indexOf(QString::number(record))) + 1;
        ASSERT_GT(row, 0);
        w.grdPOList->setCurrentIndex(w.grdPOList->gridModel()->index(row - 1, frmPOHeader::colLocation));
    }
    // A posted flag that was never set reads as 0, so the tests need not tell null from zero.
    QString posted(qint64 record)
    {
        return scalar(QStringLiteral("SELECT COALESCE(isPosted, 0) FROM tbInvPOHeader WHERE RecordNumber = :r"), {{QStringLiteral("r"), record}});
    }
};

TEST_F(POPostingTest, PostingMarksTheOrderItsRequestOrdersAndItsLines)
{
    auto w = openAll();
    select(*w, 1);
    // The answer is queued first, because the question is asked and answered while the click is
    // still running.
    ui.answer(ui::Answer::Yes);
    w->cmdOptions_3->click();
    EXPECT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.last().text, kConfirm);
    EXPECT_EQ(ui.last().icon, ui::Icon::Exclamation);
    EXPECT_EQ(posted(1), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT OrderStatus FROM tbInvPOHeader WHERE RecordNumber = 1")), QStringLiteral("U")) << "the status stays";
    // This count and the next work together: one row is processed in all, and it is the one with
    // both the document and the item of the order line.
    EXPECT_EQ(count(QStringLiteral("tbInvRequestOrder"), QStringLiteral("status = 'P'")), 1);
    EXPECT_EQ(count(QStringLiteral("tbInvRequestOrder"), QStringLiteral("status = 'P' AND DocumentNumber = 'RO-7' AND ItemID = '100'")), 1);
    EXPECT_EQ(count(QStringLiteral("tbInvPODetails"), QStringLiteral("RecordNumber = 1 AND PONumber = '2001'")), 2)
        << "every line takes the header's number, trimmed";
    // The number is stored with blanks around it and logged without them.
    EXPECT_EQ(logLines(QStringLiteral("Posted PO. PO# : 2001")), 1);
}

TEST_F(POPostingTest, RefusalsAndTheDeclinedConfirmationWriteNothing)
{
    auto w = openAll();
    // A null message stands for the confirmation text, and asks tells whether an answer has to be
    // queued for the case.
    struct Case { qint64 record; const char* message; bool asks; };
    const Case cases[] = {
        {2, "Can't post blank PO#.", false},   // a number of blanks only
        {3, "PO already posted.", false},
        {1, nullptr, true},                     // declined
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        // Clears the messages of the case before, so that the count of one below is about this
        // case alone.
        ui.clear();
        select(*w, c.record);
        if (c.asks) ui.answer(ui::Answer::No);
        w->cmdOptions_Click(3);
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_EQ(ui.last().text, c.message ? QLatin1String(c.message) : kConfirm);
    }
    EXPECT_EQ(posted(1), QStringLiteral("0"));
    EXPECT_EQ(count(QStringLiteral("tbInvRequestOrder"), QStringLiteral("status = 'P'")), 0);
    EXPECT_EQ(count(QStringLiteral("tbInvUserLog"), QStringLiteral("LogText LIKE 'Posted PO.%'")), 0);
}

TEST_F(POPostingTest, TwoWorkstationsPostingOneOrderPostItOnce)
{
    // Both posted it from their transactions; only the first changed the order.
    auto other = testsupport::secondConnection();
    {
        // The first posting is committed before the second begins, so the second reads an order
        // that is already posted and must report that instead of marking the rows again.
        db::Transaction t(*other);
        EXPECT_EQ(sp_Inv_PostPO(*other, 1), POPostResult::Posted);
        t.commit();
    }
    {
        db::Transaction t(db());
        EXPECT_EQ(sp_Inv_PostPO(db(), 1), POPostResult::AlreadyPosted);
    }
    EXPECT_EQ(count(QStringLiteral("tbInvRequestOrder"), QStringLiteral("status = 'P'")), 1);

    // The register that listed it before: refused, nothing logged.
    const auto seed = seeding();
    // Takes the order back to unposted, so that the register opened next lists it as one that can
    // still be posted.
    db().exec(QStringLiteral("UPDATE tbInvPOHeader SET isPosted = 0 WHERE RecordNumber = 1"));
    auto w = openAll();
    select(*w, 1);
    {
        // Posts the order behind the open register, whose list now shows an old state. The
        // register therefore has to go by the database and not by its list.
        db::Transaction t(*other);
        sp_Inv_PostPO(*other, 1);
        t.commit();
    }
    w->cmdOptions_Click(3);
    EXPECT_EQ(ui.last().text, QStringLiteral("PO already posted."));
    // No line at all, although the order was posted twice through the procedure: the log is
    // written by the register's own posting, not by sp_Inv_PostPO.
    EXPECT_EQ(logLines(QStringLiteral("Posted PO. PO# : 2001")), 0);
}

TEST_F(POPostingTest, AFailingStepLeavesTheOrderUnposted)
{
    // The register is opened and the order selected while the table still exists, so the failure
    // falls into the posting and not into the loading.
    auto w = openAll();
    select(*w, 1);
    {
        // The request orders cannot be written: the whole posting goes back.
        const auto seed = seeding();
        db().exec(QStringLiteral("DROP TABLE tbInvRequestOrder"));
        testsupport::schemaWillChange();
    }
    ui.answer(ui::Answer::Yes);
    w->cmdOptions_3->click();
    EXPECT_EQ(ui.last().title, QStringLiteral("Application Error"));
    EXPECT_EQ(posted(1), QStringLiteral("0"));
    // The old number on the line shows that the renumbering did not stay behind without the rest.
    EXPECT_EQ(count(QStringLiteral("tbInvPODetails"), QStringLiteral("RecordNumber = 1 AND PONumber = '1999'")), 1);
    EXPECT_EQ(count(QStringLiteral("tbInvUserLog"), QStringLiteral("LogText LIKE 'Posted PO.%'")), 0);
}

TEST_F(POPostingTest, PostingDeletingOrClosingMeanwhileStopsAnEditorsSave)
{
    // The register posts, deletes or closes an order and has not committed yet when another
    // workstation, which had the order open with the edit count it loaded, saves it: the save
    // waits for the register and then finds the order changed. Its lines are not rewritten, and
    // a deleted order leaves no lines behind.
    struct Case {
        const char* command;
        qint64 record;
        const char* number;
        int countAfter;   // 0: the order is gone
    };
    // Posting and closing raise the edit count from 0 to 1. A deleted order reads as 0, the same
    // as an untouched one, so the tests on the header and its lines are needed to tell the two
    // apart.
    const Case cases[] = {{"post", 1, "2001", 1}, {"close", 3, "2003", 1}, {"delete", 4, "2004", 0}};
    {
        const auto seed = seeding();
        order(QStringLiteral("2004"), QStringLiteral("U"), false, {Line(QStringLiteral("100"), 1)});
    }
    // Gives each user of the database a connection of its own. The register's is inside its
    // transaction and the editor's is blocked, so the watcher needs a third to look on.
    const auto workstation = [] {
        auto c = std::make_unique<db::Connection>(testsupport::currentDatabaseInfo());
        c->open();
        return c;
    };
    const auto watcher = workstation();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const db::Params r{{QStringLiteral("r"), c.record}};
        // The editor below claims to have loaded count 0; if the order already stood higher, its
        // save would be refused for the wrong reason.
        EXPECT_EQ(sp_Inv_POEditCount(db(), c.record), 0) << "as the editor loaded it";
        const int linesBefore = count(QStringLiteral("tbInvPODetails"), QStringLiteral("RecordNumber = :r"), r);

        // The editor's order: its own supplier, remarks and one line of another item.
        poentry::POOrder edited;
        edited.OpenedRecord = c.record;
        edited.PONumber = QLatin1String(c.number);
        edited.LoadedEditCount = 0;
        edited.Header.SupplierID = QStringLiteral("2");
        edited.Header.LocationID = QStringLiteral("1");
        edited.Header.OrderDate = QDate(2024, 5, 10).startOfDay();
        edited.Header.Remarks = QStringLiteral("EDITED");
        edited.Header.UserID = edited.Header.EmployeeID = QStringLiteral("TESTER");
        poentry::POLine line;
        // None of the seeded orders has item 200, so a single row with it would prove that the
        // editor's line was written. The remark EDITED does the same for the header.
        line.ItemID = QStringLiteral("200");
        line.Units = 7;
        line.Packing = 1;
        line.UnitCost = Currency(3);
        line.Total = line.Net = Currency(21);
        edited.Lines << line;

        // The two flags are read while the editor runs, so they are atomic. The result and the
        // failure text are plain and may be read only after the join.
        std::atomic<bool> started{false};
        std::atomic<bool> finished{false};
        poentry::POSaveResult saved;
        std::string failure;
        std::thread editor;
        {
            // The register changes the order before the editor's thread starts, so its lock is
            // already held when the save begins.
            db::Transaction t(db());
            const std::string command = c.command;
            if (command == "post") EXPECT_EQ(sp_Inv_PostPO(db(), c.record), POPostResult::Posted);
            else if (command == "close") EXPECT_TRUE(sp_Inv_ClosePO(db(), c.record, QStringLiteral("TESTER")));
            else EXPECT_EQ(sp_Inv_DeletePO(db(), c.record), PODeleteResult::Deleted);
            editor = std::thread([&] {
                // An exception that leaves a thread's function ends the whole program, so it is
                // kept as text and compared after the join.
                try {
                    auto other = workstation();
                    // Set before the transaction is opened, because opening it may already wait
                    // for the register; set any later, the loop below would wait for a thread that
                    // waits for this one.
                    started = true;
                    db::Transaction te(*other);
                    saved = poentry::savePurchaseOrder(*other, edited);
                    if (saved.saved()) te.commit();
                } catch (const std::exception& e) {
                    failure = e.what();
                }
                finished = true;
            });
            while (!started) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (testsupport::usingPostgres()) {
                // Committed once the editor's save waits for a lock (at most a few seconds).
                for (int i = 0; i < 500 && !finished; ++i) {
                    if (watcher->value(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                                                      "AND wait_event_type = 'Lock'"))
                            .toInt()
                        > 0)
                        break;
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
            } else {
                // SQLite: the editor's transaction waits for the register's write lock.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
            }
            EXPECT_FALSE(finished) << "the editor's save waits for the register";
            // The commit lets the editor go on, and only now can it see the raised count or the
            // missing order.
            t.commit();
        }
        // The join comes after the commit; the other way round the two threads would wait for each
        // other.
        editor.join();
        EXPECT_EQ(failure, std::string());
        EXPECT_EQ(saved.refusal, poentry::kChangedElsewhere);
        EXPECT_EQ(sp_Inv_POEditCount(db(), c.record), c.countAfter);
        EXPECT_EQ(count(QStringLiteral("tbInvPOHeader"), QStringLiteral("RecordNumber = :r"), r), c.countAfter ? 1 : 0);
        EXPECT_EQ(count(QStringLiteral("tbInvPOHeader"), QStringLiteral("Remarks = 'EDITED'")), 0);
        // A refused save must leave the old lines as they were, while for the deleted order none
        // may come back.
        EXPECT_EQ(count(QStringLiteral("tbInvPODetails"), QStringLiteral("RecordNumber = :r"), r), c.countAfter ? linesBefore : 0);
        EXPECT_EQ(count(QStringLiteral("tbInvPODetails"), QStringLiteral("ItemID = '200'")), 0);
    }
}

} // namespace
