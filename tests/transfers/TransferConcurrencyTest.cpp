// Two workstations at once: transfers out of one location never overdraw it (switch 83 off) and
// lose no update (83 on); one document posted or reversed twice moves its stock once; transfers
// in opposite directions both finish. The first workstation holds its transaction open while the
// second starts, so whatever the order the two end in, the result must be the same.
#include "TransferFixture.h"
#include "support/TestDatabase.h"


using namespace transfertest;

namespace {

using Work = testsupport::Work;

// Each Work runs on the connection it is handed and answers with a short text, so the two outcomes
// can be compared after both have ended. A refusal that leaves as an error reads "failed: " plus
// its message; one that comes back as a result gets its own wording.
class TwoWorkstationTest : public TransferTest {
protected:
    static std::pair<QString, QString> atOnce(const Work& first, const Work& second) { return testsupport::atOnce(first, second); }

    // The returned function is called after this one has ended, so it captures the record and the
    // flag by value.
    static Work posting(qint64 record, bool allowNegative = false)
    {
        return [=](db::Connection& c) {
            PostRequest r;
            r.UserID = QStringLiteral("WS");
            r.allowNegative = allowNegative;
            const PostOutcome o = sp_Inv_PostTransfer(c, record, r);
            // Covers every result other than Posted. An error thrown by the posting never gets
            // here and shows up as "failed: ..." instead.
            return o.result == PostResult::Posted ? QStringLiteral("posted") : QStringLiteral("not posted");
        };
    }
};

const QString kOver = QStringLiteral("failed: PARACETAMOL 500MG quantity requested is greater than the location current on hand.");

// The pharmacy starts with 100, so either transfer of 60 fits alone but the two need 120. The
// second must see the 40 left by the first, not the 100 that was there when it started.
TEST_F(TwoWorkstationTest, TwoTransfersOutOfOneLocationNeverOverdrawIt)
{
    TransferDocument a = document({line(QStringLiteral("1001"), 60)});
    TransferDocument b = document({line(QStringLiteral("1001"), 60)});
    const qint64 ra = save(a), rb = save(b);
    const auto [first, second] = atOnce(posting(ra), posting(rb));
    EXPECT_EQ(first, QStringLiteral("posted"));
    EXPECT_EQ(second, kOver);
    EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("1001")), 40);
    EXPECT_EQ(header(rb, QStringLiteral("Status")), QString());   // the refused one wrote nothing
    // The refused document keeps its placeholder number, so it can be told from a posted one.
    EXPECT_EQ(header(rb, QStringLiteral("TransNum")), QStringLiteral("New"));
    testsupport::expectStockConsistent(db());
}

// Both go through: the source ends at 100 - 60 - 60 = -20 and the target at 5 + 60 + 60 = 125. An
// update written over the other would leave 40 or 65.
TEST_F(TwoWorkstationTest, WithNegativesAllowedNoUpdateIsLost)
{
    TransferDocument a = document({line(QStringLiteral("1001"), 60)});
    TransferDocument b = document({line(QStringLiteral("1001"), 60)});
    const qint64 ra = save(a), rb = save(b);
    const auto [first, second] = atOnce(posting(ra, true), posting(rb, true));
    EXPECT_EQ(first, QStringLiteral("posted"));
    EXPECT_EQ(second, QStringLiteral("posted"));
    EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("1001")), -20);
    EXPECT_DOUBLE_EQ(onHand(kSupply, QStringLiteral("1001")), 125);
    // Two postings running together must not draw the same document number.
    EXPECT_NE(header(ra, QStringLiteral("TransNum")), header(rb, QStringLiteral("TransNum")));
    testsupport::expectStockConsistent(db());
}

// The three stages build on each other: the correction needs the posted line, and the reversal
// must allow for the correction.
TEST_F(TwoWorkstationTest, OneTransferPostedReversedOrCorrectedTwiceRunsOnce)
{
    TransferDocument d = document({line(QStringLiteral("1001"), 10)});
    d.lines[0].ForRetail = QStringLiteral("N");
    const qint64 record = save(d);
    auto [p1, p2] = atOnce(posting(record), posting(record));
    EXPECT_EQ(p1, QStringLiteral("posted"));
    EXPECT_EQ(p2, QStringLiteral("not posted"));
    // 100 - 10; a second run would leave 80.
    EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("1001")), 90);

    // The call's result is not looked at: a repeated correction is recognised by the error it
    // raises, unlike a repeated posting or reversal, which answers quietly.
    const Work correcting = [=](db::Connection& c) {
        sp_Inv_SaveWithdrawalCorrection(c, record, QStringLiteral("1001"), kPharmacy, QStringLiteral("WS"));
        return QStringLiteral("corrected");
    };
    auto [c1, c2] = atOnce(correcting, correcting);
    EXPECT_EQ(c1, QStringLiteral("corrected"));
    EXPECT_EQ(c2, QStringLiteral("failed: ") + kAlreadyCorrected);
    // 90 + 10; corrected twice it would read 110.
    EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("1001")), 100);

    const Work reversing = [=](db::Connection& c) {
        return sp_Inv_ReveresedPostedTransaction(c, record, QStringLiteral("WS")) ? QStringLiteral("reversed") : QStringLiteral("not reversed");
    };
    auto [r1, r2] = atOnce(reversing, reversing);
    EXPECT_EQ(r1, QStringLiteral("reversed"));
    EXPECT_EQ(r2, QStringLiteral("not reversed"));
    // The correction put the line back at the source already: the reversal takes it from the target only.
    EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("1001")), 100);
    // 5 + 10 from the posting - 10 from the reversal; reversed twice it would read -5.
    EXPECT_DOUBLE_EQ(onHand(kSupply, QStringLiteral("1001")), 5);
    // Counts the movements as well as the balances, over all three stages, so a repeat that wrote
    // extra cards would show.
    EXPECT_EQ(count(QStringLiteral("tbInvStockCard"), QStringLiteral("SummaryCode IN ('WD', 'RT', 'WR')")), 4);
    testsupport::expectStockConsistent(db());
}

// The documents list the two items in opposite order, so each posting could hold what the other
// waits for. Negatives are allowed so that neither depends on the other's stock arriving first.
TEST_F(TwoWorkstationTest, TransfersInOppositeDirectionsBothFinish)
{
    TransferDocument out = document({line(QStringLiteral("1001"), 3), line(QStringLiteral("2001"), 1)});
    TransferDocument back = document({line(QStringLiteral("2001"), 0.5), line(QStringLiteral("1001"), 4)}, kSupply, kPharmacy);
    const qint64 ro = save(out), rb = save(back);
    const auto [first, second] = atOnce(posting(ro, true), posting(rb, true));
    EXPECT_EQ(first, QStringLiteral("posted"));
    EXPECT_EQ(second, QStringLiteral("posted"));
    // 100 - 3 + 4; the supply below goes 5 + 3 - 4 = 4.
    EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("1001")), 101);
    EXPECT_DOUBLE_EQ(onHand(kSupply, QStringLiteral("1001")), 4);
    EXPECT_DOUBLE_EQ(onHand(kSupply, QStringLiteral("2001")), 0.5);
    testsupport::expectStockConsistent(db());
}

TEST_F(TwoWorkstationTest, ASaveAgainstAPostingIsRefused)
{
    TransferDocument d = document({line(QStringLiteral("1001"), 10)});
    save(d);
    // Copied after the save, which fills in the record number, so the edit refers to the stored
    // document as it was before the posting.
    TransferDocument edited = d;
    edited.lines[0].Quantity = 20;
    // Captures by reference, which holds because both workstations have ended before edited goes
    // out of scope.
    const Work saving = [&](db::Connection& c) {
        sp_Inv_SaveTransfer(c, edited, {}, QStringLiteral("WS"));
        return QStringLiteral("saved");
    };
    const auto [first, second] = atOnce(posting(d.RecordNumber), saving);
    EXPECT_EQ(first, QStringLiteral("posted"));
    EXPECT_EQ(second, QStringLiteral("failed: ") + kChangedElsewhere);
    // 10 left the source, not the edited 20.
    EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("1001")), 90);
    testsupport::expectStockConsistent(db());
}

} // namespace
