// What a transfer does to the average costs: goods arriving at the target blend into its stock
// row's average as a delivery of their value would, and a reversal takes them back out (the
// average back where it was while nothing moved the target since). After every step the card
// explains the stock and each location's stock is worth what it was worth before plus the amounts
// the step's card rows carry. The item master's average stays the receipts'.
#include "TransferFixture.h"
#include "../platform/ReportFiles.h"
#include "report/Report.h"
#include "reporting/ReportServices.h"
#include "reports/ReportRun.h"
#include "reports/frmMasterInvList.h"
#include "server/procs/stock/StockCardProcs.h"

#include <QRegularExpression>

using namespace transfertest;

namespace {

const QString kBoxes = QStringLiteral("2001");   // gloves, boxes of 10
const QString kPairs = QStringLiteral("2002");   // what the supply breaks them into

class TransferTargetAverageTest : public TransferTest {
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        const auto seed = seeding();
        // The ward takes stock again; the item master's average is its own figure, which no
        // transfer moves.
        db().exec(QStringLiteral("UPDATE tbInvLocation SET Status = 'A', isWareHouse = 0 WHERE LocationID = '3'"));
        db().exec(QStringLiteral("UPDATE tbInvMaster SET AverageCost = 3300 WHERE ItemID = '2001'"));
        db().exec(QStringLiteral("UPDATE tbInvMaster SET AverageCost = 330 WHERE ItemID = '2002'"));
        // The pharmacy's boxes at the average the transfer carried out.
        hold(kPharmacy, kBoxes, 20000, 459.6415);
    }

    // A location's stock of an item, as one delivery on its card explains it (none: no stock row).
    void hold(const QString& location, const QString& item, double onHand, double average)
    {
        const auto seed = seeding();
        const db::Params key{{QStringLiteral("l"), location}, {QStringLiteral("i"), item}};
        db().exec(QStringLiteral("DELETE FROM tbInvStockCard WHERE LocationID = :l AND ItemID = :i"), key);
        if (!carried(location, item))
            insertRow(QStringLiteral("tbInvent"), {{QStringLiteral("LocationID"), location}, {QStringLiteral("ItemID"), item},
                                                   {QStringLiteral("ItemStatus"), 0}});
        db::Params p = key;
        p.insert(QStringLiteral("q"), onHand);
        p.insert(QStringLiteral("a"), average);
        db().exec(QStringLiteral("UPDATE tbInvent SET OnHand = :q, AverageCost = :a, ADSStock = 0, LastInventoryCount = NULL "
                                 "WHERE LocationID = :l AND ItemID = :i"), p);
        if (onHand != 0)
            insertRow(QStringLiteral("tbInvStockCard"), {{QStringLiteral("LocationID"), location}, {QStringLiteral("ItemID"), item},
                                                        {QStringLiteral("TransDate"), QStringLiteral("2024-01-02 08:00:00")},
                                                        {QStringLiteral("SummaryCode"), QStringLiteral("PU")}, {QStringLiteral("Quantity"), onHand},
                                                        {QStringLiteral("Balance"), onHand},
                                                        {QStringLiteral("Amount"), QVariant::fromValue(Currency::fromDouble(average) * onHand)}});
    }
    void drop(const QString& location, const QString& item)
    {
        const auto seed = seeding();
        const db::Params key{{QStringLiteral("l"), location}, {QStringLiteral("i"), item}};
        db().exec(QStringLiteral("DELETE FROM tbInvStockCard WHERE LocationID = :l AND ItemID = :i"), key);
        db().exec(QStringLiteral("DELETE FROM tbInvent WHERE LocationID = :l AND ItemID = :i"), key);
    }

    Currency masterAverage(const QString& item)
    {
        return Currency::fromVariant(db().value(QStringLiteral("SELECT AverageCost FROM tbInvMaster WHERE ItemID = :i"), {{QStringLiteral("i"), item}}));
    }
    void count(const QString& location, const QString& item, double counted, const QDateTime& when)
    {
        stockcard::Adjustment a;
        a.location = location;
        a.item = item;
        a.user = QStringLiteral("TESTER");
        a.count = counted;
        a.date = when;
        a.justification = QStringLiteral("SHELF COUNT");
        db::Transaction t(db());
        stockcard::saveAdjustment(db(), a);
        t.commit();
    }
};

// The ward: 100 boxes at 3,661.00 take in 12,345 boxes whose card rows carry 5,674,274.32
// (the pharmacy's average of 459.6415 a box). The ward's average becomes the blend, so its stock
// is worth what its goods cost; the pharmacy's and the item master's stay. The reversal puts the
// ward's 3,661.00 back exactly, where taking the goods back out of the rounded blend would leave
// 3,661.0057.
TEST_F(TransferTargetAverageTest, TheWardsAverageBecomesTheBlendAndItsReversalPutsItBack)
{
    hold(kWard, kBoxes, 100, 3661);
    TransferDocument d = document({line(kBoxes, 12345)}, kPharmacy, kWard);
    d.TransNum = QStringLiteral("MRIS-101");
    const qint64 record = save(d);
    ASSERT_EQ(post(record).result, PostResult::Posted);
    testsupport::expectStockConsistent(db());
    EXPECT_EQ(onHand(kWard, kBoxes), 12445);
    // (100 x 3,661.00 + 5,674,274.3175) / 12,445
    EXPECT_EQ(average(kWard, kBoxes).toString(4), QStringLiteral("485.3656"));
    EXPECT_EQ((average(kWard, kBoxes) * 12445.0).toString(2), QStringLiteral("6040374.89"));
    EXPECT_EQ(average(kPharmacy, kBoxes).toString(4), QStringLiteral("459.6415"));
    EXPECT_EQ(masterAverage(kBoxes).toString(4), QStringLiteral("3300.0000"));
    // The ward's card row carries the goods' cost and its average after them.
    const auto rt = db().row(QStringLiteral("SELECT NetCost, Amount, AverageCost FROM tbInvStockCard WHERE LocationID = '3' AND SummaryCode = 'RT'"));
    ASSERT_TRUE(rt);
    EXPECT_EQ(rt->money(QStringLiteral("NetCost")).toString(4), QStringLiteral("459.6415"));
    EXPECT_EQ(rt->money(QStringLiteral("Amount")).toString(4), QStringLiteral("5674274.3175"));
    EXPECT_EQ(rt->money(QStringLiteral("AverageCost")).toString(4), QStringLiteral("485.3656"));
    // The line keeps the ward's average it found.
    EXPECT_EQ(Currency::fromVariant(db().value(QStringLiteral("SELECT TargetAverageCost FROM tbInvWithdrawDetails WHERE RecordNumber = :r"),
                                               {{QStringLiteral("r"), record}}))
                  .toString(4),
              QStringLiteral("3661.0000"));

    ASSERT_TRUE(reverse(record));
    testsupport::expectStockConsistent(db());
    EXPECT_EQ(onHand(kWard, kBoxes), 100);
    EXPECT_EQ(average(kWard, kBoxes).toString(4), QStringLiteral("3661.0000"));
    EXPECT_EQ(average(kPharmacy, kBoxes).toString(4), QStringLiteral("459.6415"));
    EXPECT_EQ(masterAverage(kBoxes).toString(4), QStringLiteral("3300.0000"));
    const auto back = db().row(QStringLiteral("SELECT AverageCost FROM tbInvStockCard WHERE LocationID = '3' AND SummaryCode = 'RT' AND Quantity < 0"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->money(QStringLiteral("AverageCost")).toString(4), QStringLiteral("3661.0000"));
}

// The shapes a store meets, step by step. After each step the card explains the stock, each
// location's stock is worth what it was before plus the amounts of the step's card rows (to the
// rounding of a four-place average), and the item master's averages stay. A reversal that finds
// the target as the posting left it puts its average back; one after a delivery or a count takes
// the goods' value out of what is there; where no stock stays the average stays.
TEST_F(TransferTargetAverageTest, EachStepKeepsBothLocationsStockValue)
{
    enum class Step {
        Post,            // the transfer of 12,345 boxes (tagged: into pairs at the supply)
        Deliver,         // 50 boxes (500 pairs) at 4,000.00 (400.00) a box (a pair), dated before the posting
        CountSome,       // the target counts half of what it held before the transfer fewer than it holds
        CountAway,       // the target counts what the transfer brought and no more
        TakeBack,        // a correction entry takes 345 boxes back to the pharmacy
        ReverseTakeBack, // the correction entry reversed
        Forget,          // the posting as one made before the target's average was kept (and left)
        Reverse,         // the transfer reversed
    };
    struct Case {
        const char* name;
        QString target;
        bool convert;        // the boxes arrive as pairs (10 a box)
        bool ads;            // an ADS line: into the target's ADS stock
        double held;         // the target's stock before (-1: no stock row), at 3,661.00 a box / 366.10 a pair
        QList<Step> steps;
        bool averageBack;    // after the last step the target's average is the one it had
    };
    const Case cases[] = {
        {"boxes into a ward holding some", kWard, false, false, 100, {Step::Post, Step::Reverse}, true},
        {"boxes broken into pairs at the supply", kSupply, true, false, 400, {Step::Post, Step::Reverse}, true},
        {"a delivery back-dated before the posting", kWard, false, false, 100, {Step::Post, Step::Deliver, Step::Reverse}, false},
        {"a count between posting and reversal", kWard, false, false, 100, {Step::Post, Step::CountSome, Step::Reverse}, false},
        {"pairs counted between posting and reversal", kSupply, true, false, 400, {Step::Post, Step::CountSome, Step::Reverse}, false},
        {"a count that leaves what the transfer brought", kWard, false, false, 100, {Step::Post, Step::CountAway, Step::Reverse}, false},
        {"a ward holding none", kWard, false, false, 0, {Step::Post, Step::Reverse}, true},
        {"a ward that never carried the item", kWard, false, false, -1, {Step::Post, Step::Reverse}, true},
        {"part taken back, then the take-back and the transfer reversed", kWard, false, false, 100,
         {Step::Post, Step::TakeBack, Step::ReverseTakeBack, Step::Reverse}, true},
        {"part taken back", kWard, false, false, 100, {Step::Post, Step::TakeBack}, false},
        {"an ADS line", kWard, false, true, 100, {Step::Post, Step::Reverse}, true},
        {"posted before the target's average was kept", kWard, false, false, 100, {Step::Post, Step::Forget, Step::Reverse}, true},
    };
    modInventory::IsCanConvert = true;
    int number = 200;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QString arriving = k.convert ? kPairs : kBoxes;
        const double perBox = k.convert ? 10 : 1;
        const Currency heldAverage = k.convert ? Currency::fromString(QStringLiteral("366.10")) : Currency(3661);
        hold(kPharmacy, kBoxes, 20000, 459.6415);
        if (k.held < 0) drop(k.target, arriving);
        else hold(k.target, arriving, k.held, heldAverage.toDouble());
        if (k.convert) hold(k.target, kBoxes, 0, 3661);
        if (k.ads) {
            const auto seed = seeding();
            db().exec(QStringLiteral("UPDATE tbInvent SET isADSStock = 1, ADSStock = 20000 WHERE LocationID = '1' AND ItemID = '2001'"));
        }
        const Currency startAverage = k.held < 0 ? masterAverage(arriving) : heldAverage;
        TransferLine boxes = line(kBoxes, 12345);
        if (k.convert) boxes = tagged(boxes);
        if (k.ads) boxes = ads(boxes);
        TransferDocument d = document({boxes}, kPharmacy, k.target);
        d.TransNum = QStringLiteral("MRIS-%1").arg(++number);
        const qint64 record = save(d);
        qint64 takeBack = 0;
        bool touched = false;     // a delivery, a count or a take-back moved the target since the posting
        bool forgotten = false;   // the posting as one that left the target's average alone
        bool lastUnitsBack = false;   // the reversal took the target's last units
        const QList<std::pair<QString, QString>> pairs{{kPharmacy, kBoxes}, {k.target, arriving}};
        for (const Step step : k.steps) {
            SCOPED_TRACE(int(step));
            const testsupport::ValueKept kept(db(), pairs);
            bool noStockStays = false;
            switch (step) {
            case Step::Post: {
                PostRequest r;
                r.convertItems = k.convert;
                ASSERT_EQ(post(record, r).result, PostResult::Posted);
                break;
            }
            case Step::Deliver:
                deliver(k.target, arriving, 50 * perBox, Currency(4000) / perBox, QDateTime(QDate(2025, 3, 1), QTime(9, 0)));
                break;
            case Step::CountSome:
                count(k.target, arriving, onHand(k.target, arriving) - k.held / 2, QDateTime(QDate(2025, 3, 8), QTime(17, 0)));
                break;
            case Step::CountAway:
                count(k.target, arriving, 12345 * perBox, QDateTime(QDate(2025, 3, 8), QTime(17, 0)));
                break;
            case Step::TakeBack: {
                TransferDocument c = document({line(kBoxes, 345)}, kPharmacy, k.target);
                c.CorrectionEntry = true;
                c.CorrectsRecordNumber = record;
                c.TransNum = QStringLiteral("MRIS-%1-C").arg(number);
                takeBack = save(c);
                ASSERT_EQ(post(takeBack).result, PostResult::Posted);
                break;
            }
            case Step::ReverseTakeBack:
                ASSERT_TRUE(reverse(takeBack));
                break;
            case Step::Forget: {
                const auto seed = seeding();
                db().exec(QStringLiteral("UPDATE tbInvWithdrawDetails SET TargetAverageCost = NULL WHERE RecordNumber = :r"),
                          {{QStringLiteral("r"), record}});
                db().exec(QStringLiteral("UPDATE tbInvent SET AverageCost = :a WHERE LocationID = :l AND ItemID = :i"),
                          {{QStringLiteral("a"), QVariant::fromValue(startAverage)}, {QStringLiteral("l"), k.target}, {QStringLiteral("i"), arriving}});
                break;
            }
            case Step::Reverse:
                noStockStays = touched && onHand(k.target, arriving) <= 12345 * perBox;
                lastUnitsBack = noStockStays;
                ASSERT_TRUE(reverse(record));
                break;
            }
            testsupport::expectStockConsistent(db());
            EXPECT_EQ(masterAverage(kBoxes).toString(4), QStringLiteral("3300.0000"));
            EXPECT_EQ(masterAverage(kPairs).toString(4), QStringLiteral("330.0000"));
            touched = touched || step == Step::Deliver || step == Step::CountSome || step == Step::CountAway || step == Step::TakeBack;
            if (step == Step::Forget) {
                forgotten = true;
                continue;
            }
            for (const auto& [location, item] : pairs) {
                SCOPED_TRACE((location + QLatin1Char(' ') + item).toStdString());
                const Currency averageBefore = kept.before(location, item).average;
                // Nothing left to carry another average; a posting that left the target's average
                // alone is reversed so.
                if ((noStockStays || forgotten) && location == k.target) {
                    EXPECT_EQ(average(location, item).toString(4), averageBefore.toString(4));
                    continue;
                }
                // A count changes the stock, not what a unit of it is worth.
                if ((step == Step::CountSome || step == Step::CountAway) && location == k.target) {
                    EXPECT_EQ(average(location, item).toString(4), averageBefore.toString(4));
                    continue;
                }
                kept.expectKept(location, item);
            }
        }
        if (k.averageBack) {
            EXPECT_EQ(average(k.target, arriving).toString(4), startAverage.toString(4));
            EXPECT_EQ(onHand(k.target, arriving), std::max(k.held, 0.0));
        } else {
            EXPECT_NE(average(k.target, arriving).toString(4), startAverage.toString(4));
        }
        // What left the pharmacy came back at the cost it left at; the target's last units at what
        // they were worth there (its average, 485.3656: 12,345 of them onto the pharmacy's 7,655
        // at 459.6415), so that no value is made.
        EXPECT_EQ(average(kPharmacy, kBoxes).toString(4), lastUnitsBack ? QStringLiteral("475.5197") : QStringLiteral("459.6415"));
    }
}

// The printed master inventory list of the ward after the transfer: the ward's boxes at the blend,
// their total what the goods cost (to the rounding of the average), not 12,445 boxes at 3,661.00.
TEST_F(TransferTargetAverageTest, TheWardsMasterInventoryListValuesTheGoodsAtTheirCost)
{
    hold(kWard, kBoxes, 100, 3661);
    TransferDocument d = document({line(kBoxes, 12345)}, kPharmacy, kWard);
    d.TransDate = QDateTime(QDate::currentDate().addDays(-1), QTime(10, 0));
    const qint64 record = save(d);
    ASSERT_EQ(post(record).result, PostResult::Posted);
    testsupport::expectStockConsistent(db());

    modInventory::gstrDefaultLocation = kWard;
    modInventory::resetReportState();
    reports::setProgressDelay(500);
    {
        frmMasterInvList w;
        ASSERT_TRUE(w.load());
        w.dtpPeriod_0->setDate(QDate::currentDate().addMonths(-1));
        w.dtpPeriod_1->setDate(QDate::currentDate().addDays(1));
        ui.answer(ui::Answer::No);   // export?
        w.cmdOptions_0->click();
        ASSERT_TRUE(modInventory::gobjReport) << ui.texts().join(QStringLiteral(" / ")).toStdString();
        const QString pdf = tempDir.filePath(QStringLiteral("masterlist.pdf"));
        modInventory::gobjReport->exportPdf(pdf);
        const QString text = reporttest::pdfText(pdf);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("GLOVES BOX OF 10.*12,445\\.00\\s+485\\.3656\\s+6,040,374\\.89")).match(text).hasMatch())
            << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("45,561,145.00"))) << text.toStdString();
    }
    for (QWidget* w : ui.modelessShown()) delete w;
    modInventory::resetReportState();
}

} // namespace
