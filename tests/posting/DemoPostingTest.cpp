// The demo hospital's open receiving reports post through the engine: the report dated back
// (its balances recomputed after it), the one into ADS stock with its lot-tracked line, and the
// others; on hand stays equal to the stock card everywhere.
#include "AppError.h"
#include "receiving/posting/PostDocument.h"
#include "server/DemoData.h"
#include "support/Fixture.h"
#include "support/StockChecks.h"

namespace {

class DemoPostingTest : public testsupport::DbTest {};

TEST_F(DemoPostingTest, TheDemosOpenReportsPost)
{
    server::loadDemoData(db(), server::DemoOptions{0, 0, QDate(2024, 6, 14)});
    for (const char* invoice : {"SI-BACKDATED-1", "SI-ADS-1"})
        EXPECT_EQ(count(QStringLiteral("tbInvRRHeader"), QStringLiteral("TransNum = :t AND Status IS NULL"), {{QStringLiteral("t"), QLatin1String(invoice)}}), 1)
            << invoice;
    EXPECT_EQ(count(QStringLiteral("tbInvRRDetails"), QStringLiteral("isADS = 1 AND RecordNumber IN (SELECT RecordNumber FROM tbInvRRHeader "
                                                                     "WHERE TransNum = 'SI-ADS-1')")),
              1);

    RRPostingRules rules;
    rules.user = QStringLiteral("RECV01");
    rules.IsCanConvert = true;
    rules.documentDate = true;
    rules.recomputeFromRR = true;
    int posted = 0;
    for (const db::Row& r : db().rows(QStringLiteral("SELECT RecordNumber, TransNum FROM tbInvRRHeader WHERE Status IS NULL AND SummaryCode = 'PU' "
                                                     "ORDER BY RecordNumber"))) {
        try {
            receiving::PostDocument(db(), r.int64(QStringLiteral("RecordNumber")), QStringLiteral("PU"), rules);
            ++posted;
        } catch (const AppError& e) {
            // A correction may take back more than the location holds now: refused, nothing written.
            EXPECT_TRUE(e.description().endsWith(QStringLiteral("quantity requested is greater than the location current on hand.")))
                << r.text(QStringLiteral("TransNum")).toStdString() << ": " << e.description().toStdString();
        }
    }
    EXPECT_GE(posted, 2);
    EXPECT_EQ(count(QStringLiteral("tbInvRRHeader"), QStringLiteral("TransNum IN ('SI-BACKDATED-1', 'SI-ADS-1') AND Status = 'P'")), 2);
    // The report dated back stands before later rows in the card order, which it recomputed.
    const auto back = db().row(QStringLiteral("SELECT LocationID, TransDate FROM tbInvRRHeader WHERE TransNum = 'SI-BACKDATED-1'"));
    ASSERT_TRUE(back);
    EXPECT_GT(count(QStringLiteral("tbInvStockCard"), QStringLiteral("LocationID = :l AND TransDate > :d AND ItemID IN "
                                                                     "(SELECT ItemID FROM tbInvRRDetails D JOIN tbInvRRHeader H "
                                                                     "ON H.RecordNumber = D.RecordNumber WHERE H.TransNum = 'SI-BACKDATED-1')"),
                    {{QStringLiteral("l"), back->value(QStringLiteral("LocationID"))}, {QStringLiteral("d"), back->value(QStringLiteral("TransDate"))}}),
              0);
    testsupport::expectStockConsistent(db());
}

} // namespace
