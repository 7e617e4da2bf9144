// The demo hospital's transfers go through the same posting and reversal: its open transfers
// post (a "New" one numbered by its source and record), its posted ones reverse, and on hand stays equal to the
// stock card everywhere.
#include "AppError.h"
#include "server/DemoData.h"
#include "server/procs/stock/TransferProcs.h"
#include "support/Fixture.h"
#include "support/StockChecks.h"

using namespace transfers;

namespace {

class DemoTransfersTest : public testsupport::DbTest {};

TEST_F(DemoTransfersTest, OpenTransfersPostAndPostedOnesReverse)
{
    server::loadDemoData(db(), server::DemoOptions{0, 0, QDate(2024, 6, 14)});
    int posted = 0, reversed = 0;
    for (const db::Row& r : db().rows(QStringLiteral("SELECT RecordNumber, Status, TransNum, LocationID FROM tbInvWithdrawHeader ORDER BY RecordNumber"))) {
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
                    EXPECT_EQ(o.TransNum, r.text(QStringLiteral("LocationID")).trimmed() + QLatin1Char('-') + QString::number(record));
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

// Every pending request of the demo taken into a transfer, as the entry window takes it: the
// source is the request's location, which holds what is asked, so the save's availability check
// and the posting without negative stock both pass.
TEST_F(DemoTransfersTest, PendingRequestsTransferFromTheLocationThatHoldsTheStock)
{
    server::loadDemoData(db(), server::DemoOptions{0, 0, QDate(2024, 6, 14)});
    QStringList pending;
    for (const db::Row& r : db().rows(QStringLiteral("SELECT DISTINCT DocumentNumber FROM tbInvWithdrawRequest "
                                                     "WHERE Status IS NULL OR Status = '' ORDER BY DocumentNumber")))
        pending << r.text(QStringLiteral("DocumentNumber")).trimmed();
    EXPECT_EQ(pending, (QStringList{QStringLiteral("IR-0002"), QStringLiteral("IR-0003")}));
    for (const QString& number : pending) {
        SCOPED_TRACE(number.toStdString());
        const auto header = sp_Inv_GetRequestHeader(db(), number);
        ASSERT_TRUE(header);
        TransferDocument d;
        d.TransNum = QStringLiteral("New");
        d.TransDate = QDateTime(QDate(2024, 6, 14), QTime(9, 0));
        d.LocationID = header->text(QStringLiteral("LocationID")).trimmed();
        d.TargetLocationID = header->text(QStringLiteral("TargetLocationID")).trimmed();
        d.FromRequest = d.IRDocNum = number;
        const db::Rows lines = sp_Inv_GetRequestDetails(db(), number);
        ASSERT_FALSE(lines.isEmpty());
        for (const db::Row& l : lines) {
            TransferLine t;
            t.ItemID = l.text(QStringLiteral("ItemID")).trimmed();
            t.Quantity = l.number(QStringLiteral("Quantity"));
            t.UnitCost = l.value(QStringLiteral("UnitCost"));
            t.AverageCost = l.value(QStringLiteral("AverageCost"));
            const Availability a = sp_Inv_HasAvailableOnHand(db(), d.LocationID, t.ItemID, 0, 0, true);
            EXPECT_GE(a.OnHand - a.Pending, t.Quantity) << t.ItemID.toStdString() << " at " << d.LocationID.toStdString();
            d.lines << t;
        }
        db::Transaction t(db());
        sp_Inv_SaveTransfer(db(), d, {}, QStringLiteral("STORE01"));
        PostRequest p;
        p.UserID = QStringLiteral("STORE01");
        EXPECT_EQ(int(sp_Inv_PostTransfer(db(), d.RecordNumber, p).result), int(PostResult::Posted));
        t.commit();
    }
    testsupport::expectStockConsistent(db());
}

} // namespace
