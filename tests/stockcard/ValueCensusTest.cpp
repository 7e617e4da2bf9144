// Every path that brings goods into a location or takes them out, run from a location whose own
// average differs from the item master's and, where it matters, after a count that shrank its
// stock: after each step every location is worth what it was worth plus the amounts its card rows
// carry (a count, a credit memo and a supplier's return change the stock at the average, which
// stays), what one location's rows take out the other's bring in, and no average cost, at a
// location or on the item master, is below zero.
#include "receiving/posting/PostDocument.h"
#include "server/procs/masters/KitProcs.h"
#include "server/procs/stock/StockCardProcs.h"
#include "server/procs/stock/StockService.h"
#include "server/procs/stock/TransferProcs.h"
#include "support/Fixture.h"
#include "support/StockChecks.h"

#include <functional>

namespace valuecensus {

const QString kPharmacy = QStringLiteral("41");
const QString kSupply = QStringLiteral("42");
const QString kBox = QStringLiteral("7001");       // amoxicillin, boxes of 10 capsules; stocked in capsules
const QString kCapsule = QStringLiteral("7002");   // the capsules as an item of their own
const QString kKit = QStringLiteral("7003");       // a kit of two capsules of the box item

QDateTime at(const char* text) { return QDateTime::fromString(QLatin1String(text), QStringLiteral("yyyy-MM-dd HH:mm")); }

// The hospital for the cases below, with the helpers that move its stock. The helpers and the
// three base members named here are public because the steps in cases() are lambdas outside the
// class, which reach the database only through the test object they are given.
class ValueCensusTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        seedHospital();
        const auto seed = seeding();
        // Only the first entry spells out its type; the range takes its element type from that one
        // and the later braces convert to it. The item and cost lists below work the same way.
        for (const auto& [id, name] : {std::pair{"41", "MAIN PHARMACY"}, {"42", "CENTRAL SUPPLY"}})
            insertRow(QStringLiteral("tbInvLocation"),
                      {{QStringLiteral("LocationID"), QLatin1String(id)}, {QStringLiteral("Location"), QLatin1String(name)}, {QStringLiteral("Status"), QStringLiteral("A")}});
        insertRow(QStringLiteral("tbInvSupplier"), {{QStringLiteral("SupplierID"), QStringLiteral("S1")}, {QStringLiteral("SupplierName"), QStringLiteral("MEDISUPPLY INC")}});
        insertRow(QStringLiteral("tbInvKit"), {{QStringLiteral("KitID"), QStringLiteral("1")}, {QStringLiteral("Kit"), QStringLiteral("ANTIBIOTIC KIT")},
                                              {QStringLiteral("Active"), QStringLiteral("A")}});
        for (const auto& [id, name, packing, cost, kit] : {std::tuple{"7001", "AMOXICILLIN 500MG BOX", 10, 5.0, ""}, {"7002", "AMOXICILLIN 500MG CAP", 1, 0.5, ""},
                                                           {"7003", "AMOXICILLIN KIT", 1, 150.0, "1"}})
            insertRow(QStringLiteral("tbInvMaster"),
                      {{QStringLiteral("ItemID"), QLatin1String(id)}, {QStringLiteral("ItemName"), QLatin1String(name)}, {QStringLiteral("ItemDesc"), QStringLiteral("500MG")},
                       {QStringLiteral("Packing"), packing}, {QStringLiteral("AverageCost"), cost}, {QStringLiteral("ListCost"), cost},
                       {QStringLiteral("ItemStatus"), 0}, {QStringLiteral("KitID"), QLatin1String(kit)}});
        // The kit's contents are filed under the kit's item number, 7003, while the KitID on its
        // item master row is 1, the key of the kit's own row.
        insertRow(QStringLiteral("tbInvKitItems"), {{QStringLiteral("KitID"), kKit}, {QStringLiteral("ItemID"), kBox}, {QStringLiteral("Quantity"), 2},
                                                   {QStringLiteral("Status"), 0}});
        // Every item gets a row at both locations, empty and at the master's cost. That is why a
        // case which never touches the pharmacy still ends there with "0 @ 5.0000".
        for (const QString& location : {kPharmacy, kSupply})
            for (const auto& [item, cost] : {std::pair{kBox, 5.0}, {kCapsule, 0.5}, {kKit, 150.0}})
                insertRow(QStringLiteral("tbInvent"), {{QStringLiteral("LocationID"), location}, {QStringLiteral("ItemID"), item}, {QStringLiteral("OnHand"), 0},
                                                       {QStringLiteral("ADSStock"), 0}, {QStringLiteral("ItemStatus"), 0},
                                                       {QStringLiteral("AverageCost"), cost}});
    }

public:
    using testsupport::DbTest::db;
    using testsupport::DbTest::insertRow;
    using testsupport::DbTest::seeding;

    // A stock as a count found it at the start of the year, at its own average cost.
    void hold(const QString& location, const QString& item, double onHand, const char* average)
    {
        stock::Movement m;
        m.location = location;
        m.item = item;
        m.code = QStringLiteral("AD");
        m.quantity = onHand;
        m.date = at("2025-01-02 08:00");
        m.reference = QStringLiteral("OPENING");
        m.user = QStringLiteral("STORE01");
        // The stock goes in first and the average is then written straight to the row, because the
        // movement carries no cost. The item master is left at its own average, which gives the
        // gap between location and master that the cases rely on.
        inTransaction([&] { stock::move(db(), m); });
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvent SET AverageCost = :a WHERE LocationID = :l AND ItemID = :i"),
                  {{QStringLiteral("a"), QVariant::fromValue(Currency::fromString(QLatin1String(average)))}, {QStringLiteral("l"), location},
                   {QStringLiteral("i"), item}});
    }

    // A receiving report (or its correction entry: negative boxes and value) of boxes at the
    // supply, posted; dated by the report when `when` is given (switch 61), else now.
    void receive(double boxes, int packing, const char* total, bool correction = false, const QDateTime& when = {}, bool allLocations = false,
                 bool advance = false)
    {
        // One counter serves the reports here and the documents of countAt, so numbers never
        // repeat within a case but may skip: two deliveries, a count and a correction take 1, 2,
        // CNT-3 and 4.
        const qint64 record = ++m_reports;
        const Currency value = Currency::fromString(QLatin1String(total));
        {
            // The block ends before the posting, so the seeding object covers only the rows
            // written by hand and is gone when PostDocument runs.
            const auto seed = seeding();
            insertRow(QStringLiteral("tbInvRRHeader"),
                      {{QStringLiteral("RecordNumber"), record}, {QStringLiteral("RRNumber"), QStringLiteral("New")}, {QStringLiteral("LocationID"), kSupply},
                       {QStringLiteral("SupplierID"), QStringLiteral("S1")}, {QStringLiteral("TransDate"), when.isValid() ? when : at("2025-01-03 09:00")},
                       {QStringLiteral("TransNum"), QStringLiteral("SI-%1").arg(record)}, {QStringLiteral("SummaryCode"), QStringLiteral("PU")},
                       {QStringLiteral("CorrectionEntry"), correction ? 1 : 0}});
            // NetCost is per capsule and ListCost per box. A correction passes both boxes and
            // total as negative, so its costs stay positive: -1400 over -7 boxes of 10 gives 20 a
            // capsule and 200 a box. `boxes` must not be zero.
            insertRow(QStringLiteral("tbInvRRDetails"),
                      {{QStringLiteral("RecordNumber"), record}, {QStringLiteral("ItemID"), kBox}, {QStringLiteral("Quantity"), boxes},
                       {QStringLiteral("Packing"), packing}, {QStringLiteral("NetCost"), QVariant::fromValue(value / (boxes * packing))},
                       {QStringLiteral("TotalNetCost"), QVariant::fromValue(value)}, {QStringLiteral("ListCost"), QVariant::fromValue(value / boxes)},
                       {QStringLiteral("isADS"), m_ads ? 1 : 0}, {QStringLiteral("VAT"), 0}, {QStringLiteral("VatInclusive"), QStringLiteral("N")},
                       {QStringLiteral("isUpdateAllLoc"), QStringLiteral("N")}});
        }
        RRPostingRules rules;
        rules.user = QStringLiteral("TESTER");
        rules.documentDate = when.isValid();
        rules.costAtAllLocations = allLocations;
        rules.advanceRegister = advance;
        if (advance && !when.isValid()) rules.serverDate = at("2025-01-03 09:00");   // dated at the server's time as it posts
        receiving::PostDocument(db(), record, QStringLiteral("PU"), rules);
    }

    // A transfer of capsules of the box item from the pharmacy to the supply, posted (a
    // correction entry takes `quantity` back of `corrects`); its record number.
    qint64 transfer(double quantity, qint64 corrects = 0, const QString& forRetail = QStringLiteral("Y"))
    {
        transfers::TransferDocument d;
        d.TransNum = QStringLiteral("New");
        d.TransDate = db::toDateTime(db().value(QStringLiteral("SELECT ") + db().dialect().now()));
        d.LocationID = kPharmacy;
        d.TargetLocationID = kSupply;
        d.CorrectionEntry = corrects != 0;
        d.CorrectsRecordNumber = corrects;
        transfers::TransferLine l;
        l.ItemID = kBox;
        l.Quantity = quantity;
        // The same 20.00 at which bothAt stocks the pharmacy, so the line agrees with the source's
        // average before any correction.
        l.UnitCost = 20;
        l.AverageCost = 20;
        l.ForRetail = forRetail;
        d.lines << l;
        inTransaction([&] {
            // Saving comes first because the posting finds the document by the RecordNumber that
            // the save puts into `d`. Both share one transaction.
            transfers::sp_Inv_SaveTransfer(db(), d, {}, QStringLiteral("TESTER"));
            transfers::PostRequest post;
            post.UserID = QStringLiteral("TESTER");
            EXPECT_EQ(transfers::sp_Inv_PostTransfer(db(), d.RecordNumber, post).result, transfers::PostResult::Posted);
        });
        return d.RecordNumber;
    }

    void reverse(qint64 record)
    {
        inTransaction([&] { EXPECT_TRUE(transfers::sp_Inv_ReveresedPostedTransaction(db(), record, QStringLiteral("TESTER"))); });
    }

    void countAt(const QString& location, double counted)
    {
        stockcard::Adjustment a;
        a.location = location;
        a.item = kBox;
        a.document = QStringLiteral("CNT-%1").arg(++m_reports);
        a.justification = QStringLiteral("SHELF COUNT");
        a.user = QStringLiteral("TESTER");
        a.count = counted;
        inTransaction([&] { stockcard::saveAdjustment(db(), a); });
    }

    // Stock and average as one text, such as "20 @ 5.0000". Four fixed decimals let a case state
    // its result exactly, without a tolerance.
    QString figures(const QString& location, const QString& item)
    {
        const testsupport::StockValue v = testsupport::stockValue(db(), location, item);
        return QStringLiteral("%1 @ %2").arg(v.onHand).arg(v.average.toString(4));
    }
    QString masterAverage(const QString& item)
    {
        return Currency::fromVariant(db().value(QStringLiteral("SELECT AverageCost FROM tbInvMaster WHERE ItemID = :i"), {{QStringLiteral("i"), item}}))
            .toString(4);
    }

    // Commits only when `body` returns; an exception leaves before the commit. A failed EXPECT
    // inside does not throw, so the work is still committed and the test goes on to its later
    // checks.
    template <class F>
    void inTransaction(F body)
    {
        db::Transaction t(db());
        body();
        t.commit();
    }

    // Steps are separate functions, so a later one finds the document to correct or reverse
    // through these two numbers. They are set by the step that made the document, which must run
    // earlier in the same case.
    qint64 m_lastTransfer = 0;
    qint64 m_lastCorrection = 0;
    bool m_ads = false;   // the deliveries' lines go to the ADS stock

private:
    qint64 m_reports = 0;
};

// One step of a case: what it does, whether its rows carry the value the stocks move by (a count,
// a credit memo and a supplier's return change a stock at its average, which stays), and whether
// they move value between two locations (what the one's rows take out the other's bring in).
struct Step {
    const char* what;
    std::function<void(ValueCensusTest&)> act;
    // When false, the case runner asks instead that each average stay as it was before the step.
    bool valued = true;
    bool between = false;
};

struct Case {
    const char* name;
    std::function<void(ValueCensusTest&)> start;
    // Run in order on the same database, each step starting from what the one before it left.
    QList<Step> steps;
    // Afterwards: the supply's and the pharmacy's boxes ("on hand @ average"), the master's average.
    QString supply, pharmacy, master;
    QString supplyKits = {};   // the supply's kits, where the case makes some
};

using T = ValueCensusTest;

QList<Case> cases()
{
    // A supply whose average differs from the master's 5.00. In the first case 10 at 7.00 plus a
    // box for 30.00 make 100.00 over 20, so 5.0000 at the supply, while the master reckons 10 at
    // 5.00 plus 30.00 over 20, so 4.0000. The inner lambda copies its values because it runs after
    // this one has returned.
    const auto supplyAt = [](double onHand, const char* average) { return [=](T& t) { t.hold(kSupply, kBox, onHand, average); }; };
    const auto bothAt = [](double supply, const char* supplyAverage) {
        return [=](T& t) {
            t.hold(kPharmacy, kBox, 100, "20.00");
            t.hold(kSupply, kBox, supply, supplyAverage);
        };
    };
    // Onto 5 at 2.00 come 7 at the pharmacy's 20.00: 150.00 over 12 gives the supply an average of
    // 12.50, and the pharmacy keeps 93 at 20.00.
    const Step transferSeven{"7 capsules from the pharmacy", [](T& t) { t.m_lastTransfer = t.transfer(7); }, true, true};
    // The count leaves 8 at 12.50, worth 100.00, so taking back 7 at their first cost of 140.00
    // would push the supply below zero. They leave at 12.50 instead: 1 stays at 12.50, and the
    // pharmacy has 1860.00 plus 87.50 over 100, which is 19.4750.
    const Step countToEight{"the supply counted at 8", [](T& t) { t.countAt(kSupply, 8); }, false};
    // Corrections take back the delivery's value only while the stock can bear it. One box at
    // 200.00 out of 90 worth 900.00 leaves 700.00 over 80, or 8.7500. After the count at 80, worth
    // 1000.00, seven boxes at 1400.00 cannot be borne, so 70 go at the average of 12.50 and 10
    // remain at it. When the last unit goes, no stock is left to divide by and the average stays
    // at 15.7935.
    return {
        {"a delivery onto a location dearer than the master",
         supplyAt(10, "7.00"),
         {{"1 box of 10 at 30.00", [](T& t) { t.receive(1, 10, "30.00"); }}},
         "20 @ 5.0000", "0 @ 5.0000", "4.0000"},
        {"a delivery onto a location cheaper than the master",
         supplyAt(3, "2.00"),
         {{"1 capsule at 2.00 (a box of 1)", [](T& t) { t.receive(1, 1, "2.00"); }}},
         "4 @ 2.0000", "0 @ 5.0000", "4.2500"},
        {"partial deliveries, a count, then the correction of both",
         supplyAt(50, "2.00"),
         {{"4 boxes of 10 at 800.00", [](T& t) { t.receive(4, 10, "800.00"); }},
          {"3 boxes of 10 at 600.00", [](T& t) { t.receive(3, 10, "600.00"); }},
          {"the supply counted at 80", [](T& t) { t.countAt(kSupply, 80); }, false},
          {"7 boxes taken back at 1,400.00", [](T& t) { t.receive(-7, 10, "-1400.00", true); }}},
         "10 @ 12.5000", "0 @ 5.0000", "13.7500"},
        {"a correction that leaves value",
         supplyAt(50, "2.00"),
         {{"4 boxes of 10 at 800.00", [](T& t) { t.receive(4, 10, "800.00"); }},
          {"1 box taken back at 200.00", [](T& t) { t.receive(-1, 10, "-200.00", true); }}},
         "80 @ 8.7500", "0 @ 5.0000", "10.6250"},
        {"the advance register's delivery and its correction after a count",
         supplyAt(50, "2.00"),
         {{"4 boxes of 10 at 800.00", [](T& t) { t.receive(4, 10, "800.00", false, {}, false, true); }},
          {"the supply counted at 70", [](T& t) { t.countAt(kSupply, 70); }, false},
          {"1 box taken back at 200.00", [](T& t) { t.receive(-1, 10, "-200.00", true, {}, false, true); }}},
         "60 @ 8.3333", "0 @ 5.0000", "11.6667"},
        {"the last units taken back by a delivery's correction",
         supplyAt(1, "15.7935"),
         {{"1 capsule taken back at 14.28", [](T& t) { t.receive(-1, 1, "-14.28", true); }}},
         "0 @ 15.7935", "0 @ 5.0000", "5.0000"},
        {"a back-dated delivery before a later count",
         supplyAt(50, "2.00"),
         {{"the supply counted at 40", [](T& t) { t.countAt(kSupply, 40); }, false},
          {"2 boxes of 10 dated before the count", [](T& t) { t.receive(2, 10, "100.00", false, at("2025-01-05 10:00")); }}},
         "40 @ 2.0000", "0 @ 5.0000", "5.0000"},
        {"a transfer's correction entry after a count",
         bothAt(5, "2.00"),
         {transferSeven, countToEight, {"the 7 taken back", [](T& t) { t.m_lastCorrection = t.transfer(7, t.m_lastTransfer); }, true, true}},
         "1 @ 12.5000", "100 @ 19.4750", "5.0000"},
        {"a transfer reversed after a count",
         bothAt(5, "2.00"),
         {transferSeven, countToEight, {"the transfer reversed", [](T& t) { t.reverse(t.m_lastTransfer); }, true, true}},
         "1 @ 12.5000", "100 @ 19.4750", "5.0000"},
        {"part taken back, the take-back reversed, then the transfer",
         bothAt(5, "2.00"),
         {transferSeven,
          countToEight,
          {"3 taken back", [](T& t) { t.m_lastCorrection = t.transfer(3, t.m_lastTransfer); }, true, true},
          {"the take-back reversed", [](T& t) { t.reverse(t.m_lastCorrection); }, true, true},
          {"the transfer reversed", [](T& t) { t.reverse(t.m_lastTransfer); }, true, true}},
         "1 @ 12.5000", "100 @ 19.4750", "5.0000"},
        {"a non-retail issue corrected after a count at the source",
         bothAt(5, "2.00"),
         {{"7 non-retail capsules", [](T& t) { t.m_lastTransfer = t.transfer(7, 0, QStringLiteral("N")); }, true, true},
          {"the pharmacy counted at 90", [](T& t) { t.countAt(kPharmacy, 90); }, false},
          {"the issue corrected", [](T& t) {
               // Only the pharmacy gains here: its 90 become 97 at 20.00, while the supply keeps
               // the 12 it has. The step is therefore not marked as moving value between two
               // stocks, unlike the issue before it.
               t.inTransaction([&] { transfers::sp_Inv_SaveWithdrawalCorrection(t.db(), t.m_lastTransfer, kBox, kPharmacy, QStringLiteral("TESTER")); });
           }}},
         "12 @ 12.5000", "97 @ 20.0000", "5.0000"},
        {"boxes converted into capsules after a count",
         bothAt(5, "2.00"),
         {{"the pharmacy counted at 90", [](T& t) { t.countAt(kPharmacy, 90); }, false},
          {"10 capsules of the box item into 10 capsules", [](T& t) {
               t.inTransaction([&] {
                   // Ten leave the box item and ten arrive as item 7002 at the same location, so
                   // the 90 counted become 80 at an unchanged 20.00. The capsules' side has no
                   // closing figure in the case; the check after each step covers it.
                   transfers::sp_Inv_Update_ItemToItemWithdrawal(t.db(), kBox, kCapsule, kPharmacy, QStringLiteral("CONV-1"), QDateTime(), 10, 10,
                                                                 QStringLiteral("TESTER"), false);
               });
           }}},
         "5 @ 2.0000", "80 @ 20.0000", "5.0000"},
        {"an ADS delivery (its own stock, valued nowhere)",
         supplyAt(10, "7.00"),
         {{"1 box of 10 at 30.00 to the ADS stock", [](T& t) {
               // Set before the delivery, which reads it for its line. The supply's 10 at 7.00
               // must not move, yet the master still takes the cost in: 50.00 plus 30.00 over 20
               // is 4.0000.
               t.m_ads = true;
               t.receive(1, 10, "30.00");
           }}},
         "10 @ 7.0000", "0 @ 5.0000", "4.0000"},
        {"kits assembled at a location whose kits differ from the master's",
         [](T& t) {
             t.hold(kSupply, kBox, 50, "2.00");
             // One kit at 40.00 against 150.00 on the master. Two kits use 4 capsules at 2.00, so
             // 8.00 joins the 40.00 and 3 kits stand at 16.0000; a kit valued at the master's cost
             // would give a far higher figure.
             t.hold(kSupply, kKit, 1, "40.00");
         },
         {{"the supply counted at 40", [](T& t) { t.countAt(kSupply, 40); }, false},
          {"2 kits of 2 capsules", [](T& t) {
               t.inTransaction([&] { EXPECT_TRUE(sp_inv_AssembleKit(t.db(), kSupply, kKit, 2, QStringLiteral("TESTER")).done); });
           }, true, true}},
         "36 @ 2.0000", "0 @ 5.0000", "5.0000", "3 @ 16.0000"},
        {"a count, a credit memo and a return to the supplier",
         supplyAt(50, "2.00"),
         {{"the supply counted at 40", [](T& t) { t.countAt(kSupply, 40); }, false},
          {"a credit memo of 5", [](T& t) {
               stockcard::Adjustment a;
               a.location = kSupply;
               a.item = kBox;
               a.document = QStringLiteral("CM-1");
               a.user = QStringLiteral("TESTER");
               // The memo's quantity goes in as its own argument, and `count` is not set. It adds
               // stock: 40 becomes 45.
               t.inTransaction([&] { stockcard::saveCreditMemo(t.db(), a, 5); });
           }, false},
          {"1 box returned at its credit", [](T& t) {
               const auto seed = t.seeding();
               t.insertRow(QStringLiteral("tbInvRRHeader"),
                           {{QStringLiteral("RecordNumber"), 900}, {QStringLiteral("RRNumber"), QStringLiteral("New")}, {QStringLiteral("LocationID"), kSupply},
                            {QStringLiteral("SupplierID"), QStringLiteral("S1")}, {QStringLiteral("TransDate"), at("2025-01-03 09:00")},
                            {QStringLiteral("TransNum"), QStringLiteral("RS-900")}, {QStringLiteral("SummaryCode"), QStringLiteral("RS")},
                            {QStringLiteral("CorrectionEntry"), 0}});
               // Quantity is in capsules here, not boxes as in receive: 45 less 10 gives the 35
               // expected. The credit of 9 a capsule lies well above the average of 2.00, which
               // must not move for it.
               t.insertRow(QStringLiteral("tbInvRRDetails"),
                           {{QStringLiteral("RecordNumber"), 900}, {QStringLiteral("ItemID"), kBox}, {QStringLiteral("Quantity"), 10},
                            {QStringLiteral("Packing"), 10}, {QStringLiteral("NetCost"), 9}, {QStringLiteral("TotalNetCost"), 90},
                            {QStringLiteral("ListCost"), 9}, {QStringLiteral("isADS"), 0}, {QStringLiteral("VAT"), 0},
                            {QStringLiteral("VatInclusive"), QStringLiteral("N")}});
               RRPostingRules rules;
               rules.user = QStringLiteral("TESTER");
               receiving::PostDocument(t.db(), 900, QStringLiteral("RS"), rules);
           }, false}},
         "35 @ 2.0000", "0 @ 5.0000", "5.0000"},
        // Switch 215: the site keeps one cost for every location; the master's goes to each row.
        {"a delivery under one cost for every location",
         bothAt(10, "7.00"),
         {{"1 box of 10 at 30.00, cost to every location", [](T& t) { t.receive(1, 10, "30.00", false, {}, true); }, false}},
         "20 @ 4.0000", "100 @ 4.0000", "4.0000"},
    };
}

class ValueCensusCaseTest : public ValueCensusTest, public ::testing::WithParamInterface<int> {};

// Runs one case. The checks follow each step and not just the last, so an error that a later step
// would cancel out still shows, under the name of the step that made it.
TEST_P(ValueCensusCaseTest, EveryStepKeepsEachLocationsValueAndNoAverageFallsBelowZero)
{
    const Case k = cases().at(GetParam());
    k.start(*this);
    // All six stocks are watched, including those a case does not touch, so a movement that strays
    // to another item or location is noticed.
    const QList<testsupport::ValueKept::Stock> stocks{{kPharmacy, kBox}, {kSupply, kBox},         {kPharmacy, kCapsule},
                                                      {kSupply, kCapsule},  {kPharmacy, kKit}, {kSupply, kKit}};
    for (const Step& step : k.steps) {
        SCOPED_TRACE(step.what);
        // Takes the figures before the step and must therefore be made ahead of act(); the checks
        // below compare against it.
        const testsupport::ValueKept kept(db(), stocks);
        step.act(*this);
        // A fatal check inside a helper returns from that helper only, so the test has to stop
        // itself before it judges half-done work.
        if (HasFatalFailure()) return;
        testsupport::expectStockConsistent(db());
        for (const auto& [location, item] : stocks) {
            // Three ways to judge a step. The case with one cost for every location is left out of
            // both checks, since it changes averages on purpose: 10 at 5.00 plus 30.00 over 20
            // gives 4.0000, which also replaces the pharmacy's 20.00. It is known by its name, so
            // renaming it in cases() means changing the text here too.
            if (step.valued) {
                kept.expectKept(location, item);
            } else if (k.name != QLatin1String("a delivery under one cost for every location")) {
                SCOPED_TRACE((location + QLatin1Char(' ') + item).toStdString());
                EXPECT_EQ(testsupport::stockValue(db(), location, item).average.toString(4), kept.before(location, item).average.toString(4));
            }
        }
        if (step.between) kept.expectBalanced();
        EXPECT_EQ(count(QStringLiteral("tbInvent"), QStringLiteral("AverageCost < 0")), 0) << "a location's average below zero";
        EXPECT_EQ(count(QStringLiteral("tbInvMaster"), QStringLiteral("AverageCost < 0")), 0) << "the item master's average below zero";
        EXPECT_EQ(count(QStringLiteral("tbInvStockCard"), QStringLiteral("AverageCost < 0")), 0) << "a card row's average below zero";
    }
    EXPECT_EQ(figures(kSupply, kBox).toStdString(), k.supply.toStdString());
    EXPECT_EQ(figures(kPharmacy, kBox).toStdString(), k.pharmacy.toStdString());
    // The master follows its own path. With the advance register it stays at 1050.00 over 90, or
    // 11.6667, through the count and the correction, whereas the ordinary correction of one box
    // brings it to 850.00 over 80, or 10.6250.
    EXPECT_EQ(masterAverage(kBox).toStdString(), k.master.toStdString());
    if (!k.supplyKits.isEmpty()) {
        EXPECT_EQ(figures(kSupply, kKit).toStdString(), k.supplyKits.toStdString());
    }
}

// GoogleTest accepts only letters, digits and underscores in a test's name, so "a correction that
// leaves value" becomes a_correction_that_leaves_value. Names must also be unique, so two cases
// may not differ in punctuation alone.
std::string caseName(const ::testing::TestParamInfo<int>& i)
{
    QString name = QString::fromLatin1(cases().at(i.param).name);
    for (QChar& ch : name)
        if (!ch.isLetterOrNumber()) ch = QLatin1Char('_');
    return name.toStdString();
}

// The range follows the length of the list, so a case added to cases() runs without a change here.
INSTANTIATE_TEST_SUITE_P(Paths, ValueCensusCaseTest, ::testing::Range(0, int(cases().size())), caseName);

} // namespace valuecensus
