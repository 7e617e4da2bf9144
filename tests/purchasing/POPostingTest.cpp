// Posting a purchase order from the register: its refusals, its confirmation, the one
// transaction that marks the order posted, its request-order lines processed and its lines
// numbered, and two workstations posting the same order.
#include "POHeaderFixture.h"

#include "purchasing/frmPOHeader.h"
#include "server/procs/PORegisterProcs.h"
#include "server/procs/POSaveProcs.h"

using namespace modInventory;
using namespace poregtest;

namespace {

const QString kConfirm = QStringLiteral(
    "Please make sure that all information in this transaction is correct before posting. You can no longer edit this "
    "transaction after it has been posted. Proceed ?");

class POPostingTest : public PORegisterTest {
protected:
    void SetUp() override
    {
        PORegisterTest::SetUp();
        seedSmallHospital();
        const auto seed = seeding();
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
            db().exec(QStringLiteral("UPDATE tbInvPODetails SET PONumber = '1999' WHERE ItemID = '103'"));
        }
        order(QStringLiteral("   "), QStringLiteral("U"));
        order(QStringLiteral("2003"), QStringLiteral("B"), true, {Line(QStringLiteral("101"), 1)});
    }

    std::unique_ptr<frmPOHeader> openAll()
    {
        auto w = std::make_unique<frmPOHeader>();
        EXPECT_TRUE(w->load());
        activate(w.get());
        w->chkClear->click();
        return w;
    }
    void select(frmPOHeader& w, qint64 record)
    {
        const QStringList records = column(w.grdPOList, frmPOHeader::colRecord);
        const int row = int(records.indexOf(QString::number(record))) + 1;
        ASSERT_GT(row, 0);
        w.grdPOList->setCurrentIndex(w.grdPOList->gridModel()->index(row - 1, frmPOHeader::colLocation));
    }
    QString posted(qint64 record)
    {
        return scalar(QStringLiteral("SELECT COALESCE(isPosted, 0) FROM tbInvPOHeader WHERE RecordNumber = :r"), {{QStringLiteral("r"), record}});
    }
};

TEST_F(POPostingTest, PostingMarksTheOrderItsRequestOrdersAndItsLines)
{
    auto w = openAll();
    select(*w, 1);
    ui.answer(ui::Answer::Yes);
    w->cmdOptions_3->click();
    EXPECT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.last().text, kConfirm);
    EXPECT_EQ(ui.last().icon, ui::Icon::Exclamation);
    EXPECT_EQ(posted(1), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT OrderStatus FROM tbInvPOHeader WHERE RecordNumber = 1")), QStringLiteral("U")) << "the status stays";
    EXPECT_EQ(count(QStringLiteral("tbInvRequestOrder"), QStringLiteral("status = 'P'")), 1);
    EXPECT_EQ(count(QStringLiteral("tbInvRequestOrder"), QStringLiteral("status = 'P' AND DocumentNumber = 'RO-7' AND ItemID = '100'")), 1);
    EXPECT_EQ(count(QStringLiteral("tbInvPODetails"), QStringLiteral("RecordNumber = 1 AND PONumber = '2001'")), 2)
        << "every line takes the header's number, trimmed";
    EXPECT_EQ(logLines(QStringLiteral("Posted PO. PO# : 2001")), 1);
}

TEST_F(POPostingTest, RefusalsAndTheDeclinedConfirmationWriteNothing)
{
    auto w = openAll();
    struct Case { qint64 record; const char* message; bool asks; };
    const Case cases[] = {
        {2, "Can't post blank PO#.", false},   // a number of blanks only
        {3, "PO already posted.", false},
        {1, nullptr, true},                     // declined
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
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
    db().exec(QStringLiteral("UPDATE tbInvPOHeader SET isPosted = 0 WHERE RecordNumber = 1"));
    auto w = openAll();
    select(*w, 1);
    {
        db::Transaction t(*other);
        sp_Inv_PostPO(*other, 1);
        t.commit();
    }
    w->cmdOptions_Click(3);
    EXPECT_EQ(ui.last().text, QStringLiteral("PO already posted."));
    EXPECT_EQ(logLines(QStringLiteral("Posted PO. PO# : 2001")), 0);
}

TEST_F(POPostingTest, AFailingStepLeavesTheOrderUnposted)
{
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
    EXPECT_EQ(count(QStringLiteral("tbInvPODetails"), QStringLiteral("RecordNumber = 1 AND PONumber = '1999'")), 1);
    EXPECT_EQ(count(QStringLiteral("tbInvUserLog"), QStringLiteral("LogText LIKE 'Posted PO.%'")), 0);
}

TEST_F(POPostingTest, PostingDeletingOrClosingMeanwhileStopsAnEditorsSave)
{
    // A workstation has the order open for editing with the edit count it loaded; the register
    // posts, deletes or closes it: the count it saves against is gone.
    struct Case {
        const char* command;
        qint64 record;
        int countAfter;   // 0: the order is gone
    };
    const Case cases[] = {{"post", 1, 1}, {"close", 3, 1}, {"delete", 4, 0}};
    {
        const auto seed = seeding();
        order(QStringLiteral("2004"), QStringLiteral("U"), false, {Line(QStringLiteral("100"), 1)});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(sp_Inv_POEditCount(db(), c.record), 0) << "as the editor loaded it";
        db::Transaction t(db());
        const std::string command = c.command;
        if (command == "post") EXPECT_EQ(sp_Inv_PostPO(db(), c.record), POPostResult::Posted);
        else if (command == "close") EXPECT_TRUE(sp_Inv_ClosePO(db(), c.record, QStringLiteral("TESTER")));
        else EXPECT_EQ(sp_Inv_DeletePO(db(), c.record), PODeleteResult::Deleted);
        t.commit();
        EXPECT_EQ(sp_Inv_POEditCount(db(), c.record), c.countAfter);
        EXPECT_EQ(count(QStringLiteral("tbInvPOHeader"), QStringLiteral("RecordNumber = :r"), {{QStringLiteral("r"), c.record}}),
                  c.countAfter ? 1 : 0);
    }
}

} // namespace
