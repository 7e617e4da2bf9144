// The demo hospital's transfers go through the same posting and reversal: its open transfers
// post (numbers continuing its series), its posted ones reverse, and on hand stays equal to the
// stock card everywhere.
#include "AppError.h"
#include "server/DemoData.h"
#include "server/procs/TransferProcs.h"
#include "support/Fixture.h"
#include "support/StockChecks.h"

using namespace transfers;

namespace {

class DemoTransfersTest : public testsupport::DbTest {};

TEST_F(DemoTransfersTest, OpenTransfersPostAndPostedOnesReverse)
{
    server::loadDemoData(db(), server::DemoOptions{0, 0, QDate(2024, 6, 14)});
    const int lastNumber = db().value(QStringLiteral("SELECT MAX(RecordNumber) FROM tbInvWithdrawHeader")).toInt();
    int posted = 0, reversed = 0;
    for (const db::Row& r : db().rows(QStringLiteral("SELECT RecordNumber, Status, TransNum FROM tbInvWithdrawHeader ORDER BY RecordNumber"))) {
        const qint64 record = r.value(QStringLiteral("RecordNumber")).toLongLong();
        try {
            db::Transaction t(db());
            if (r.text(QStringLiteral("Status")).isEmpty()) {
                PostRequest p;
                p.UserID = QStringLiteral("STORE01");
                p.convertItems = p.convertKits = true;
                const PostOutcome o = sp_Inv_PostTransfer(db(), record, p);
                ASSERT_EQ(int(o.result), int(PostResult::Posted)) << record;
                if (r.text(QStringLiteral("TransNum")).trimmed().compare(QStringLiteral("New"), Qt::CaseInsensitive) == 0) {
                    EXPECT_GT(o.TransNum.toInt(), lastNumber);
                }
                ++posted;
            } else {
                EXPECT_TRUE(sp_Inv_ReveresedPostedTransaction(db(), record, QStringLiteral("STORE01"), true));
                ++reversed;
            }
            t.commit();
        } catch (const AppError& e) {
            // The on-hand rule may refuse one (a correction the target cannot give back): nothing written.
            EXPECT_TRUE(e.description().endsWith(QStringLiteral("quantity requested is greater than the location current on hand."))) << record;
        }
    }
    EXPECT_GT(posted, 0);
    EXPECT_GT(reversed, 0);
    testsupport::expectStockConsistent(db());
}

} // namespace
