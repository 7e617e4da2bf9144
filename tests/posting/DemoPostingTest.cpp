// The demo hospital's open receiving reports post through the engine: the report dated back
// (its balances recomputed after it), the one into ADS stock with its lot-tracked line, and the
// others; on hand stays equal to the stock card everywhere.
#include "AppError.h"
#include "receiving/posting/PostDocument.h"
#include "server/DemoData.h"
#include "support/Fixture.h"
#include "support/StockChecks.h"

#include <QHash>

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

// The demo converts (IsCanConvert): a packed item's costs, prices and stock are per pack, so the
// demo's own deliveries of packed items, posted, leave their selling prices near the old ones.
TEST_F(DemoPostingTest, PackedItemsAreKeptPerPackAndTheirDeliveriesKeepTheirPrices)
{
    server::loadDemoData(db(), server::DemoOptions{0, 0, QDate(2024, 6, 14)});
    ASSERT_EQ(db().value(QStringLiteral("SELECT IsCanConvert FROM tbHospitalInfo")).toInt(), 1);
    // Average and list cost of a packed item in the same unit: a pack.
    const db::Rows packed = db().rows(QStringLiteral("SELECT ItemID, ListCost, AverageCost FROM tbInvMaster WHERE Packing > 1"));
    ASSERT_GT(packed.size(), 50);
    for (const db::Row& r : packed) {
        const double list = r.number(QStringLiteral("ListCost")), average = r.number(QStringLiteral("AverageCost"));
        EXPECT_NEAR(average / list, 1.0, 0.05) << r.text(QStringLiteral("ItemID")).toStdString() << " " << list << " " << average;
    }

    // Prices of the packed items the open deliveries bring, everywhere, before and after posting.
    const QString onTheDeliveries = QStringLiteral(
        "SELECT I.LocationID, I.ItemID, I.SellingPriceIn, I.SellingPriceOut FROM tbInvent I JOIN tbInvMaster M ON M.ItemID = I.ItemID "
        "WHERE M.Packing > 1 AND I.ItemID IN (SELECT D.ItemID FROM tbInvRRDetails D JOIN tbInvRRHeader H ON H.RecordNumber = D.RecordNumber "
        "WHERE H.Status IS NULL AND H.SummaryCode = 'PU' AND COALESCE(H.CorrectionEntry, 0) = 0) ORDER BY I.LocationID, I.ItemID");
    QHash<QString, std::pair<double, double>> before;
    for (const db::Row& r : db().rows(onTheDeliveries))
        before.insert(r.text(QStringLiteral("LocationID")) + QLatin1Char('|') + r.text(QStringLiteral("ItemID")),
                      {r.number(QStringLiteral("SellingPriceIn")), r.number(QStringLiteral("SellingPriceOut"))});
    ASSERT_GT(before.size(), 10);
    RRPostingRules rules;
    rules.user = QStringLiteral("RECV01");
    rules.IsCanConvert = true;
    for (const db::Row& r : db().rows(QStringLiteral("SELECT RecordNumber FROM tbInvRRHeader WHERE Status IS NULL AND SummaryCode = 'PU' "
                                                     "AND COALESCE(CorrectionEntry, 0) = 0 ORDER BY RecordNumber")))
        receiving::PostDocument(db(), r.int64(QStringLiteral("RecordNumber")), QStringLiteral("PU"), rules);
    int repriced = 0;
    for (const db::Row& r : db().rows(QStringLiteral("SELECT LocationID, ItemID, SellingPriceIn, SellingPriceOut FROM tbInvent"))) {
        const QString key = r.text(QStringLiteral("LocationID")) + QLatin1Char('|') + r.text(QStringLiteral("ItemID"));
        if (!before.contains(key)) continue;
        const auto [in, out] = before.value(key);
        if (in <= 0 || out <= 0) continue;   // a stock row without prices yet takes its first ones
        SCOPED_TRACE(key.toStdString());
        // A delivery moves the average by what it cost: the demo's lines include 12 % VAT (one
        // also lists 10 % up), so a small stock may move a quarter at most; a pack priced per
        // piece would be off by its packing, twice or more.
        EXPECT_NEAR(r.number(QStringLiteral("SellingPriceIn")) / in, 1.0, 0.25);
        EXPECT_NEAR(r.number(QStringLiteral("SellingPriceOut")) / out, 1.0, 0.25);
        if (r.number(QStringLiteral("SellingPriceOut")) != out) ++repriced;
    }
    EXPECT_GT(repriced, 0);
    testsupport::expectStockConsistent(db());
}

} // namespace
