// The payment-request procedures: the amounts to the cent, the invoice list, the save (numbers,
// lines, edits against the stored count, a report paid twice), posting and deleting, and two
// workstations at once.
#include "PayablesFixture.h"
#include "payables/PaymentWindows.h"
#include "server/procs/payables/PaymentRequestProcs.h"
#include "support/TestDatabase.h"

#include <QSet>
#include <atomic>
#include <mutex>
#include <thread>

namespace {

using namespace payablestest;

// Takes text instead of a double so that the decimal digits reach Currency as written. The double
// nearest to 2.675 lies slightly below it, which could turn a rounding case the other way.
Currency money(const char* text)
{
    return Currency::fromString(QLatin1String(text));
}

// Opens a further connection to the database the current test uses, owned by the caller. Each
// thread in the tests below opens its own, so their transactions are separate, as on two machines.
std::unique_ptr<db::Connection> workstation()
{
    auto c = std::make_unique<db::Connection>(testsupport::currentDatabaseInfo());
    c->open();
    return c;
}

class PaymentProcsTest : public PayablesTest {
protected:
    // Builds an unsaved request from pairs of report number and amount, keeping their order and
    // summing the amounts into AmountDue. RecordNumber and EditCount stay at their defaults, which
    // the save treats as a new request; a test that edits a stored request sets the record number
    // afterwards. The invoice text has the same form as in the fixture's request().
    static PaymentRequest newRequest(const QList<std::pair<qint64, const char*>>& lines)
    {
        PaymentRequest r;
        r.Payee = QStringLiteral("ST. LUKE'S PHARMA");
        r.TinNumber = QStringLiteral("123");
        r.DatePrepared = QDate(2024, 4, 1);
        r.DueDate = QDate(2024, 5, 1);
        r.SupplierID = QStringLiteral("10");
        r.UserID = QStringLiteral("TESTER");
        for (const auto& [report, amount] : lines) {
            PaymentRequestLine l;
            l.RRRecordNumber = report;
            l.Invoice = QStringLiteral("INV-%1 / 02/28/2024").arg(report);
            l.RRNumber = l.PONumber = l.CBPNumber = QStringLiteral("N/A");
            l.Amount = money(amount);
            r.AmountDue += l.Amount;
            r.lines << l;
        }
        return r;
    }
    // Commits just when the save reports success. With any other result the transaction goes out
    // of scope uncommitted, as a caller of the procedure is expected to leave it.
    PaymentSaveOutcome save(const PaymentRequest& r)
    {
        db::Transaction t(db());
        const PaymentSaveOutcome out = sp_Inv_SaveRequestPayment(db(), r);
        if (out.result == PaymentSaveResult::Saved) t.commit();
        return out;
    }
};

// Halves move away from zero on both sides, so 10.005 becomes 10.01 and -10.005 becomes -10.01,
// while 10.0049 falls short of the half and drops to 10.00. The display text rounds to two
// decimals too and adds thousands separators.
TEST_F(PaymentProcsTest, AmountsGoToTheCentAHalfAwayFromZero)
{
    const struct {
        const char* in;
        const char* cents;
    } cases[] = {{"10.005", "10.01"}, {"10.0049", "10.00"}, {"-10.005", "-10.01"}, {"-10.0049", "-10.00"}, {"2.675", "2.68"}, {"0.0050", "0.01"},
                 {"1234.5", "1234.50"}};
    for (const auto& c : cases) EXPECT_EQ(paymentLineAmount(money(c.in)).toString(2), QLatin1String(c.cents)) << c.in;
    EXPECT_EQ(payables::amountText(money("1234567.891")), QStringLiteral("1,234,567.89"));
    EXPECT_EQ(payables::amountText(money("-0.5")), QStringLiteral("-0.50"));
}

// Commas are accepted just where they separate groups of three digits, so "1,234.50" is read but
// "12,34" is refused. Accepted input is rounded like a line amount: "-1,234.505" gives -1234.51.
// Empty text, exponents, misplaced signs and a number too large to hold give no value instead of
// zero or a partly read number.
TEST_F(PaymentProcsTest, ATypedAmountDueIsReadWholeOrRefused)
{
    const struct {
        const char* typed;
        const char* value;   // nullptr: refused
    } cases[] = {{"1,234.50", "1234.50"},  {"1234.5", "1234.50"}, {" 12 ", "12.00"},    {"0.125", "0.13"},     {"0.1249", "0.12"},
                 {".5", "0.50"},           {"1,2,3", nullptr},    {"12,34", nullptr},   {"abc", nullptr},      {"-5", "-5.00"},
                 {"", nullptr},            {"1e3", nullptr},      {"1.2.3", nullptr},   {"99999999999999999999", nullptr},
                 {"-1,234.505", "-1234.51"}, {"--5", nullptr},      {"- 5", nullptr},     {"-", nullptr},        {"5-", nullptr}};
    for (const auto& c : cases) {
        const auto got = payables::readAmount(QLatin1String(c.typed));
        if (!c.value) {
            EXPECT_FALSE(got.has_value()) << c.typed;
            // A refused case has no value to compare, and the code below dereferences both.
            continue;
        }
        ASSERT_TRUE(got.has_value()) << c.typed;
        EXPECT_EQ(got->toString(2), QLatin1String(c.value)) << c.typed;
    }
}

// Each seeded report differs from a listed one in a single respect: not posted, another supplier,
// another summary code, or already held by a request. Corrections share the RR number of the
// report they correct and must not appear as rows of their own.
TEST_F(PaymentProcsTest, TheInvoiceListHoldsPostedReportsWithTheirCorrectionsNotPaidElsewhere)
{
    report(1, QStringLiteral("10"), QStringLiteral("INV-1"), QStringLiteral("RR-1"), {{"100", 10, 100.125}, {"101", 5, 50}});
    report(2, QStringLiteral("10"), QStringLiteral("INV-1"), QStringLiteral("RR-1"), {{"100", -2, -20}}, true, true);   // its correction
    report(3, QStringLiteral("10"), QStringLiteral("INV-1"), QStringLiteral("RR-1"), {{"100", -1, -10}}, false, true);  // correction not posted
    report(4, QStringLiteral("10"), QStringLiteral("INV-4"), QStringLiteral("New"), {{"100", 1, 7}}, false);             // open report
    report(5, QStringLiteral("20"), QStringLiteral("INV-5"), QStringLiteral("RR-5"), {{"100", 1, 8}});                   // another supplier
    report(6, QStringLiteral("10"), QStringLiteral("INV-6"), QStringLiteral("RR-6"), {{"101", 3, 30}});
    report(7, QStringLiteral("10"), QStringLiteral("RET-7"), QStringLiteral("RS-7"), {{"101", 1, 10}}, true, false, QStringLiteral("RS"));
    request(9, QStringLiteral("10"), {6});
    // The argument is the number of the request being edited, with 0 for a new one. Amounts are
    // formatted to three decimals so that a total rounded too early would show.
    auto listed = [&](qint64 own) {
        QStringList out;
        for (const db::Row& r : sp_inv_ReqPayment_Invoice(db(), QStringLiteral("10"), QStringLiteral("PU"), own)) {
            const QVariantList v = r.values();
            out << QStringLiteral("%1|%2|%3|%4").arg(v.at(0).toString(), Currency::fromVariant(v.at(2)).toString(3), v.at(3).toString(), v.at(5).toString());
        }
        return out;
    };
    // The total is 100.125 + 50 from report 1, less 20 from its posted correction, which gives
    // 130.125. The unposted correction of -10 is left out.
    EXPECT_EQ(listed(0), QStringList{QStringLiteral("INV-1|130.125|RR-1|1")});
    // The request that pays report 6 sees it too.
    EXPECT_EQ(listed(9), (QStringList{QStringLiteral("INV-6|30.000|RR-6|6"), QStringLiteral("INV-1|130.125|RR-1|1")}));
}

// No receiving reports are seeded, so the save is expected to accept report numbers without
// looking them up. The first request lists report 3 before report 1, which would expose a load
// that sorted by report number instead of keeping the line order.
TEST_F(PaymentProcsTest, NewRequestsAreNumberedAndSavedWholeInTheirOrder)
{
    const PaymentSaveOutcome first = save(newRequest({{3, "10.01"}, {1, "20.50"}}));
    ASSERT_EQ(first.result, PaymentSaveResult::Saved);
    EXPECT_EQ(first.RecordNumber, 1);
    EXPECT_EQ(save(newRequest({{2, "5.00"}})).RecordNumber, 2);
    EXPECT_EQ(value(QStringLiteral("SELECT Payee FROM tbInvReqPaymentHeader WHERE RecordNumber = 1")).toString(), QStringLiteral("ST. LUKE'S PHARMA"));
    // The stored total is the sum of the two lines, 10.01 + 20.50.
    EXPECT_EQ(Currency::fromVariant(value(QStringLiteral("SELECT AmountDue FROM tbInvReqPaymentHeader WHERE RecordNumber = 1"))).toString(2),
              QStringLiteral("30.51"));
    QStringList lines;
    for (const db::Row& r : sp_Inv_LoadRequestPaymentDetails(db(), 1))
        lines << QStringLiteral("%1:%2").arg(r.int64(QStringLiteral("RRRecordNumber"))).arg(r.money(QStringLiteral("Amount")).toString(2));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("3:10.01"), QStringLiteral("1:20.50")}));
}

// A save over an existing request needs the row to exist, to be unposted and to have the edit
// count the caller loaded. The refused cases break one of these each: count 5 against a stored 0,
// a posted request with the right count, and a number with no row. The accepted case stands last
// because it changes request 1 and takes report 7.
TEST_F(PaymentProcsTest, AnEditSavesOnlyOverTheRequestAsLoaded)
{
    request(1, QStringLiteral("10"), {1});
    request(2, QStringLiteral("10"), {2}, QStringLiteral("P"));
    const struct {
        const char* what;
        qint64 record;
        int editCount;
        PaymentSaveResult result;
    } cases[] = {{"saved elsewhere since", 1, 5, PaymentSaveResult::ChangedElsewhere},
                 {"posted", 2, 0, PaymentSaveResult::ChangedElsewhere},
                 {"deleted elsewhere", 3, 0, PaymentSaveResult::ChangedElsewhere},
                 {"as loaded", 1, 0, PaymentSaveResult::Saved}};
    for (const auto& c : cases) {
        const QStringList before = requestTables();
        PaymentRequest r = newRequest({{7, "1.00"}});
        r.RecordNumber = c.record;
        r.EditCount = c.editCount;
        EXPECT_EQ(save(r).result, c.result) << c.what;
        if (c.result != PaymentSaveResult::Saved) {
            EXPECT_EQ(requestTables(), before) << c.what;
        }
    }
    // The successful edit raises the stored count from 0 to 1, which makes other copies loaded at
    // 0 stale, and puts report 7 in place of report 1.
    EXPECT_EQ(value(QStringLiteral("SELECT EditCount FROM tbInvReqPaymentHeader WHERE RecordNumber = 1")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT RRRecordNumber FROM tbInvReqPaymentDetails WHERE RecordNumber = 1")).toInt(), 7);
}

// The free report 5 comes before the taken report 2, so the unchanged tables show that a conflict
// on a later line refuses the whole request.
TEST_F(PaymentProcsTest, AReportIsPaidByOneRequestOnly)
{
    request(4, QStringLiteral("10"), {1, 2});
    const QStringList before = requestTables();
    PaymentSaveOutcome out = save(newRequest({{5, "1.00"}, {2, "2.00"}}));
    EXPECT_EQ(out.result, PaymentSaveResult::InvoiceTaken);
    // On this result RecordNumber names the request that already holds the report, not a number
    // given to the new one, and Invoice tells which line collided.
    EXPECT_EQ(out.RecordNumber, 4);
    EXPECT_EQ(out.Invoice, QStringLiteral("INV-2 / 02/28/2024"));
    // A report listed twice within one request is refused as well, although no stored request
    // holds it.
    out = save(newRequest({{5, "1.00"}, {5, "1.00"}}));
    EXPECT_EQ(out.result, PaymentSaveResult::InvoiceTaken);
    EXPECT_EQ(requestTables(), before);
    // The request itself may keep its own reports.
    PaymentRequest own = newRequest({{2, "2.00"}});
    // Its own lines do not count as a conflict. The default edit count matches the stored 0, so
    // the save goes through.
    own.RecordNumber = 4;
    EXPECT_EQ(save(own).result, PaymentSaveResult::Saved);
}

// The cases run in order on the same two requests, and the last depends on the one before it:
// request 1 is deleted and then can no longer be posted. Posting a posted request counts as done,
// while deleting one is refused.
TEST_F(PaymentProcsTest, PostingAndDeletingDecideOnTheStoredStatus)
{
    request(1, QStringLiteral("10"), {1, 2});
    request(2, QStringLiteral("10"), {3}, QStringLiteral("P"));
    const struct {
        const char* what;
        bool post;
        qint64 record;
        PaymentChange result;
    } cases[] = {{"delete posted", false, 2, PaymentChange::AlreadyPosted}, {"post again", true, 2, PaymentChange::Done},
                 {"post gone", true, 8, PaymentChange::Gone},              {"delete gone", false, 8, PaymentChange::Gone},
                 {"delete open", false, 1, PaymentChange::Done},           {"post deleted", true, 1, PaymentChange::Gone}};
    for (const auto& c : cases) {
        db::Transaction t(db());
        EXPECT_EQ(c.post ? sp_Inv_PostRequestPayment(db(), c.record) : sp_Inv_DeleteRequestPayment(db(), c.record), c.result) << c.what;
        t.commit();
    }
    // Deleting removes the lines along with the header, and the refused deletion of request 2
    // leaves its single line in place.
    EXPECT_EQ(count(QStringLiteral("tbInvReqPaymentDetails"), QStringLiteral("RecordNumber = 1")), 0);
    EXPECT_EQ(count(QStringLiteral("tbInvReqPaymentDetails"), QStringLiteral("RecordNumber = 2")), 1);
    // Seeded after the loop, so that posting a request that is still open can be checked for its
    // stored effects: the status becomes P and the edit count goes from 0 to 1.
    request(3, QStringLiteral("10"), {4});
    db::Transaction t(db());
    EXPECT_EQ(sp_Inv_PostRequestPayment(db(), 3), PaymentChange::Done);
    t.commit();
    EXPECT_EQ(value(QStringLiteral("SELECT Status FROM tbInvReqPaymentHeader WHERE RecordNumber = 3")).toString(), QStringLiteral("P"));
    EXPECT_EQ(value(QStringLiteral("SELECT EditCount FROM tbInvReqPaymentHeader WHERE RecordNumber = 3")).toInt(), 1);
}

// Two threads save eight new requests each at the same time. Numbers must neither repeat nor cause
// one of the saves to fail.
TEST_F(PaymentProcsTest, TwoWorkstationsSavingNewRequestsGetTheirOwnNumbers)
{
    constexpr int kEach = 8;
    QList<qint64> numbers;
    QStringList failures;
    std::mutex mutex;
    // The exception is caught inside the thread because one that left it would end the whole
    // program; its text is reported after the join instead.
    auto work = [&](int station) {
        try {
            auto c = workstation();
            for (int i = 0; i < kEach; ++i) {
                db::Transaction t(*c);
                // The report numbers run from 100 to 107 for one station and from 200 to 207 for
                // the other, so no save can be refused because its report is taken.
                const PaymentSaveOutcome out = sp_Inv_SaveRequestPayment(*c, newRequest({{station * 100 + i, "1.00"}}));
                t.commit();
                // Both lists are shared between the threads and are changed under this lock. The
                // main thread reads them after both joins and needs no lock.
                const std::lock_guard<std::mutex> lock(mutex);
                numbers << out.RecordNumber;
            }
        } catch (const std::exception& e) {
            const std::lock_guard<std::mutex> lock(mutex);
            failures << QString::fromUtf8(e.what());
        }
    };
    std::thread a(work, 1), b(work, 2);
    a.join();
    b.join();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    // A number given out twice would collapse in the set and leave fewer than 16. The table counts
    // are also 16 each, since each request has one line.
    EXPECT_EQ(QSet<qint64>(numbers.begin(), numbers.end()).size(), 2 * kEach);
    EXPECT_EQ(count(QStringLiteral("tbInvReqPaymentHeader")), 2 * kEach);
    EXPECT_EQ(count(QStringLiteral("tbInvReqPaymentDetails")), 2 * kEach);
}

// Whichever action comes second must see what the first committed: a deletion then finds the
// request posted, and a posting finds it gone. Neither counts as done, so the total is 1 in both
// orders.
TEST_F(PaymentProcsTest, OfAPostingAndADeletionOneWins)
{
    for (int round = 1; round <= 4; ++round) {
        request(round, QStringLiteral("10"), {round});
        std::atomic<int> done{0};
        auto act = [&](bool post) {
            auto c = workstation();
            db::Transaction t(*c);
            const PaymentChange r = post ? sp_Inv_PostRequestPayment(*c, round) : sp_Inv_DeleteRequestPayment(*c, round);
            t.commit();
            if (r == PaymentChange::Done) ++done;
        };
        // The roles alternate, so the thread started first deletes in odd rounds and posts in even
        // ones. The lambda refers to the loop variable, which is sound because both threads are
        // joined before the round ends.
        std::thread a(act, round % 2 == 0), b(act, round % 2 != 0);
        a.join();
        b.join();
        EXPECT_EQ(done.load(), 1) << round;
        // The request was seeded with one line, so header and line counts must both be 1 after a
        // posting or both 0 after a deletion.
        const int headers = count(QStringLiteral("tbInvReqPaymentHeader"), QStringLiteral("RecordNumber = :r"), {{"r", round}});
        const int lines = count(QStringLiteral("tbInvReqPaymentDetails"), QStringLiteral("RecordNumber = :r"), {{"r", round}});
        // Posted with its line, or gone with it.
        EXPECT_EQ(headers, lines) << round;
    }
}

// Both edits carry the edit count the request was seeded with. Once the first is committed the
// stored count has moved on, so the second is out of date even though it started before that
// commit.
TEST_F(PaymentProcsTest, OfTwoSavesOfOneRequestTheLaterWritesNothing)
{
    request(1, QStringLiteral("10"), {1});
    auto first = workstation();
    // The initial -1 stands for no result yet.
    std::atomic<int> second{-1};
    {
        db::Transaction t(*first);
        PaymentRequest r = newRequest({{2, "2.00"}});
        r.RecordNumber = 1;
        // This assertion must stay ahead of the thread's start, because leaving the function with
        // an unjoined std::thread would end the program.
        ASSERT_EQ(sp_Inv_SaveRequestPayment(*first, r).result, PaymentSaveResult::Saved);
        std::thread other([&] {
            auto c = workstation();
            db::Transaction t2(*c);
            PaymentRequest r2 = newRequest({{3, "3.00"}});
            r2.RecordNumber = 1;
            second = int(sp_Inv_SaveRequestPayment(*c, r2).result);
            t2.commit();
        });
        // The commit has to come before the join. If the other save waits for this transaction,
        // joining first would leave each side waiting for the other.
        t.commit();
        other.join();
    }
    EXPECT_EQ(second.load(), int(PaymentSaveResult::ChangedElsewhere));
    // Report 2 comes from the first save; a 3 here would mean the later save had overwritten it.
    EXPECT_EQ(value(QStringLiteral("SELECT RRRecordNumber FROM tbInvReqPaymentDetails WHERE RecordNumber = 1")).toInt(), 2);
}

} // namespace
