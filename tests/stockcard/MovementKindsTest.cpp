// Every kind of stock movement, through the procedure that writes it, dated now, back-dated before
// later movements, and back-dated before a later count: the card of each location reads true in
// its own order (TransDate, SequenceNumber), on hand is its last balance, the hospital holds what
// a storekeeper works out by hand, and a recompute afterwards changes nothing.
#include "AppError.h"
#include "receiving/posting/PostDocument.h"
#include "server/procs/stock/StockCardProcs.h"
#include "server/procs/stock/StockRecompute.h"
#include "server/procs/stock/StockService.h"
#include "server/procs/stock/TransferProcs.h"
#include "support/Fixture.h"
#include "support/StockChecks.h"

#include <functional>

namespace {

const QString kKindsPharmacy = QStringLiteral("19");
const QString kKindsWard = QStringLiteral("20");

QDateTime kindsAt(const char* text)
{
    return QDateTime::fromString(QLatin1String(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

enum class When { Now, BeforeLaterMovements, BeforeLaterCount };

// The dates of the three timings: after everything, between the counts of 03-05 and the movements
// of 03-06, and between the delivery of 03-03 and the 15:00 one of 03-04 (before both counts).
QDateTime dated(When w)
{
    switch (w) {
    case When::BeforeLaterMovements: return kindsAt("2024-03-06 09:30:00");
    case When::BeforeLaterCount: return kindsAt("2024-03-04 12:00:00");
    case When::Now: break;
    }
    return {};
}

// Gauze pads (boxes of 10) kindsAt a pharmacy (19) and a ward (20), each counted kindsAt the start and again
// on 03-05, with deliveries, a return and transfers both ways between:
//   19: AD 100, PU 20 (03-02), WD 5 to 20 (03-03), PU 10 (03-04 15:00), AD 110 (03-05), RS 3 and RT 6 (03-06)
//   20: AD 50, RT 5 (03-03), AD 56 (03-05), WD 6 to 19 (03-06)
const QString kSeedPharmacy = QStringLiteral("AD:100 PU:120 WD:115 PU:125 AD:110 RS:107 RT:113");
const QString kSeedWard = QStringLiteral("AD:50 RT:55 AD:56 WD:50");

class MovementKindsTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        seedHospital();
        const auto seed = seeding();
        for (const auto& [id, name] : {std::pair<const char*, const char*>{"19", "MAIN PHARMACY"}, {"20", "WARD 2 STORE"}})
            insertRow(QStringLiteral("tbInvLocation"), {{QStringLiteral("LocationID"), QLatin1String(id)},
                                                       {QStringLiteral("Location"), QLatin1String(name)}, {QStringLiteral("Status"), QStringLiteral("A")}});
        insertRow(QStringLiteral("tbInvSupplier"), {{QStringLiteral("SupplierID"), QStringLiteral("S1")}, {QStringLiteral("SupplierName"), QStringLiteral("MEDISUPPLY INC")}});
        for (const auto& [id, name, packing] : {std::tuple<const char*, const char*, int>{"1001", "GAUZE PAD BOX", 10}, {"1003", "GAUZE PAD", 1}})
            insertRow(QStringLiteral("tbInvMaster"), {{QStringLiteral("ItemID"), QLatin1String(id)}, {QStringLiteral("ItemName"), QLatin1String(name)},
                                                      {QStringLiteral("ItemDesc"), QStringLiteral("4X4")}, {QStringLiteral("Packing"), packing},
                                                      {QStringLiteral("AverageCost"), 2.5}, {QStringLiteral("ListCost"), 3},
                                                      {QStringLiteral("MarkupIn"), 20}, {QStringLiteral("MarkupOut"), 10}, {QStringLiteral("ItemStatus"), 0}});
        for (const QString& location : {kKindsPharmacy, kKindsWard})
            insertRow(QStringLiteral("tbInvent"), {{QStringLiteral("LocationID"), location}, {QStringLiteral("ItemID"), QStringLiteral("1001")},
                                                   {QStringLiteral("OnHand"), 0}, {QStringLiteral("ADSStock"), 0}, {QStringLiteral("ItemStatus"), 0},
                                                   {QStringLiteral("AverageCost"), 2.5}});
        const auto mv = [](const QString& location, const char* code, double quantity, const char* when, const QString& other = QString()) {
            stock::Movement m;
            m.location = location;
            m.item = QStringLiteral("1001");
            m.code = QLatin1String(code);
            m.quantity = quantity;
            m.date = kindsAt(when);
            m.reference = QStringLiteral("SEED");
            m.otherLocation = other;
            m.user = QStringLiteral("STORE01");
            return m;
        };
        db::Transaction t(db());
        stock::move(db(), {mv(kKindsPharmacy, "AD", 100, "2024-03-01 08:00:00"), mv(kKindsWard, "AD", 50, "2024-03-01 08:00:00"),
                           mv(kKindsPharmacy, "PU", 20, "2024-03-02 10:00:00", QStringLiteral("S1")),
                           mv(kKindsPharmacy, "WD", 5, "2024-03-03 10:00:00", kKindsWard), mv(kKindsWard, "RT", 5, "2024-03-03 10:00:00", kKindsPharmacy),
                           mv(kKindsPharmacy, "PU", 10, "2024-03-04 15:00:00", QStringLiteral("S1")),
                           mv(kKindsPharmacy, "AD", 110, "2024-03-05 09:00:00"), mv(kKindsWard, "AD", 56, "2024-03-05 09:00:00"),
                           mv(kKindsPharmacy, "RS", 3, "2024-03-06 10:00:00", QStringLiteral("S1")),
                           mv(kKindsWard, "WD", 6, "2024-03-06 11:00:00", kKindsPharmacy), mv(kKindsPharmacy, "RT", 6, "2024-03-06 11:00:00", kKindsWard)});
        t.commit();
    }

public:
    using testsupport::DbTest::db;

    // The card of an item kindsAt a location in card order, "CODE:Balance" (a negative quantity shows as
    // "CODE-:Balance").
    QString card(const QString& location, const QString& item = QStringLiteral("1001"))
    {
        QStringList out;
        for (const db::Row& r : db().rows(QStringLiteral("SELECT SummaryCode, Quantity, Balance FROM tbInvStockCard WHERE LocationID = :l AND ItemID = :i "
                                                         "ORDER BY TransDate, SequenceNumber"),
                                          {{QStringLiteral("l"), location}, {QStringLiteral("i"), item}}))
            out << r.text(QStringLiteral("SummaryCode")) + (r.number(QStringLiteral("Quantity")) < 0 ? QStringLiteral("-") : QString()) +
                       QLatin1Char(':') + QString::number(r.number(QStringLiteral("Balance")));
        return out.join(QLatin1Char(' '));
    }
    double onHand(const QString& location, const QString& item = QStringLiteral("1001"))
    {
        return db().value(QStringLiteral("SELECT OnHand FROM tbInvent WHERE LocationID = :l AND ItemID = :i"),
                          {{QStringLiteral("l"), location}, {QStringLiteral("i"), item}}).toDouble();
    }
    double hospitalTotal(const QString& item = QStringLiteral("1001"))
    {
        return db().value(QStringLiteral("SELECT SUM(OnHand) FROM tbInvent WHERE ItemID = :i"), {{QStringLiteral("i"), item}}).toDouble();
    }

    // A receiving report (or a return) of the pharmacy, saved and posted: dated by the report when
    // back-dated (switch 61), else by the server's clock.
    void receive(const char* code, double quantity, int packing, const QDateTime& when, bool correction = false)
    {
        const qint64 record = ++m_reports;
        {
            const auto seed = seeding();
            insertRow(QStringLiteral("tbInvRRHeader"), {{QStringLiteral("RecordNumber"), record}, {QStringLiteral("RRNumber"), QStringLiteral("New")},
                                                        {QStringLiteral("LocationID"), kKindsPharmacy}, {QStringLiteral("SupplierID"), QStringLiteral("S1")},
                                                        {QStringLiteral("TransDate"), when.isValid() ? when : kindsAt("2024-03-06 12:00:00")},
                                                        {QStringLiteral("TransNum"), QStringLiteral("INV-%1").arg(record)},
                                                        {QStringLiteral("SummaryCode"), QLatin1String(code)}, {QStringLiteral("CorrectionEntry"), correction ? 1 : 0}});
            insertRow(QStringLiteral("tbInvRRDetails"), {{QStringLiteral("RecordNumber"), record}, {QStringLiteral("ItemID"), QStringLiteral("1001")},
                                                         {QStringLiteral("Quantity"), quantity}, {QStringLiteral("Packing"), packing},
                                                         {QStringLiteral("NetCost"), 25}, {QStringLiteral("TotalNetCost"), 25 * quantity},
                                                         {QStringLiteral("ListCost"), 30}, {QStringLiteral("isADS"), 0}, {QStringLiteral("VAT"), 0},
                                                         {QStringLiteral("VatInclusive"), QStringLiteral("N")}, {QStringLiteral("isUpdateAllLoc"), QStringLiteral("N")}});
        }
        RRPostingRules rules;
        rules.user = QStringLiteral("TESTER");
        rules.documentDate = when.isValid();
        receiving::PostDocument(db(), record, QLatin1String(code), rules);
    }

    // A transfer of gauze pads from the pharmacy to the ward, saved and posted; its record number.
    qint64 transfer(double quantity, const QDateTime& when, const QString& forRetail = QStringLiteral("Y"))
    {
        transfers::TransferDocument d;
        d.TransNum = QStringLiteral("New");
        d.TransDate = when.isValid() ? when : serverNow();
        d.LocationID = kKindsPharmacy;
        d.TargetLocationID = kKindsWard;
        transfers::TransferLine l;
        l.ItemID = QStringLiteral("1001");
        l.Quantity = quantity;
        l.UnitCost = 2.5;
        l.AverageCost = 2.5;
        l.ForRetail = forRetail;
        d.lines << l;
        db::Transaction t(db());
        transfers::sp_Inv_SaveTransfer(db(), d, {}, QStringLiteral("TESTER"));
        transfers::PostRequest post;
        post.UserID = QStringLiteral("TESTER");
        transfers::sp_Inv_PostTransfer(db(), d.RecordNumber, post);
        t.commit();
        return d.RecordNumber;
    }

    QDateTime serverNow() { return db::toDateTime(db().value(QStringLiteral("SELECT ") + db().dialect().now())); }

    template <class F>
    void inTransaction(F body)
    {
        db::Transaction t(db());
        body();
        t.commit();
    }

private:
    qint64 m_reports = 0;
};

struct Case {
    const char* kind;
    When when;
    std::function<void(MovementKindsTest&, const QDateTime&)> act;
    QString pharmacy, ward;   // the cards of 1001 afterwards, in card order
    double total;             // the hospital's gauze pads
};

void directReturn(MovementKindsTest& t, const QDateTime& when)
{
    // What the direct return to a supplier writes: one 'RS' row, the supplier as the other party.
    stock::Movement m;
    m.location = kKindsPharmacy;
    m.item = QStringLiteral("1001");
    m.code = QStringLiteral("RS");
    m.quantity = 4;
    m.otherLocation = QStringLiteral("S1");
    m.date = when;
    m.user = QStringLiteral("TESTER");
    t.inTransaction([&] { stock::move(t.db(), m); });
}

// A count or credit memo of gauze pads kindsAt the pharmacy under a document number.
stockcard::Adjustment adjustment(const char* document, const QDateTime& when)
{
    stockcard::Adjustment a;
    a.location = kKindsPharmacy;
    a.item = QStringLiteral("1001");
    a.date = when;
    a.document = QLatin1String(document);
    a.user = QStringLiteral("TESTER");
    return a;
}

void count(MovementKindsTest& t, const QDateTime& when)
{
    stockcard::Adjustment a = adjustment("CNT-1", when);
    a.count = 90;
    a.justification = QStringLiteral("SHELF COUNT");
    // Dated before a later count it is refused and writes nothing: the later count stands.
    try {
        t.inTransaction([&] { stockcard::saveAdjustment(t.db(), a); });
    } catch (const stockcard::LaterCountStands&) {
    }
}

void creditMemo(MovementKindsTest& t, const QDateTime& when)
{
    t.inTransaction([&] { stockcard::saveCreditMemo(t.db(), adjustment("CM-7", when), 5); });
}

void convert(MovementKindsTest& t, const QDateTime& when)
{
    // Two boxes broken into twenty pads kindsAt the pharmacy.
    t.inTransaction([&] {
        transfers::sp_Inv_Update_ItemToItemWithdrawal(t.db(), QStringLiteral("1001"), QStringLiteral("1003"), kKindsPharmacy, QStringLiteral("CONV-1"),
                                                      when, 2, 20, QStringLiteral("TESTER"), false);
    });
}

void reverse(MovementKindsTest& t, const QDateTime& when)
{
    const qint64 record = t.transfer(4, when);
    t.inTransaction([&] { ASSERT_TRUE(transfers::sp_Inv_ReveresedPostedTransaction(t.db(), record, QStringLiteral("TESTER"))); });
}

void correctWithdrawal(MovementKindsTest& t, const QDateTime& when)
{
    // A non-retail issue, then its correction puts the quantity back kindsAt the source, dated now.
    const qint64 record = t.transfer(4, when, QStringLiteral("N"));
    t.inTransaction([&] { transfers::sp_Inv_SaveWithdrawalCorrection(t.db(), record, QStringLiteral("1001"), kKindsPharmacy, QStringLiteral("TESTER")); });
}

void balanceRun(MovementKindsTest& t, const QDateTime&)
{
    for (const QString& location : {kKindsPharmacy, kKindsWard})
        t.inTransaction([&] { EXPECT_EQ(sp_Inv_RecomputeBalance(t.db(), location).cardRows, 0); });
}

QList<Case> cases()
{
    const auto receiving = [](MovementKindsTest& t, const QDateTime& w) { t.receive("PU", 2, 10, w); };
    const auto correction = [](MovementKindsTest& t, const QDateTime& w) { t.receive("PU", -1, 10, w, true); };
    const auto supplierReturn = [](MovementKindsTest& t, const QDateTime& w) { t.receive("RS", 4, 10, w); };
    const auto transfer = [](MovementKindsTest& t, const QDateTime& w) { t.transfer(4, w); };
    const QString seedPharmacy = kSeedPharmacy, seedWard = kSeedWard;
    return {
        // Two boxes of ten received.
        {"receiving", When::Now, receiving, seedPharmacy + QStringLiteral(" PU:133"), seedWard, 183},
        {"receiving", When::BeforeLaterMovements, receiving, QStringLiteral("AD:100 PU:120 WD:115 PU:125 AD:110 PU:130 RS:127 RT:133"), seedWard, 183},
        {"receiving", When::BeforeLaterCount, receiving, QStringLiteral("AD:100 PU:120 WD:115 PU:135 PU:145 AD:110 RS:107 RT:113"), seedWard, 163},
        // A correction entry taking one box back.
        {"correction", When::Now, correction, seedPharmacy + QStringLiteral(" PU-:103"), seedWard, 153},
        {"correction", When::BeforeLaterMovements, correction, QStringLiteral("AD:100 PU:120 WD:115 PU:125 AD:110 PU-:100 RS:97 RT:103"), seedWard, 153},
        {"correction", When::BeforeLaterCount, correction, QStringLiteral("AD:100 PU:120 WD:115 PU-:105 PU:115 AD:110 RS:107 RT:113"), seedWard, 163},
        // Four pads returned to the supplier (a return takes the quantity as entered).
        {"return", When::Now, supplierReturn, seedPharmacy + QStringLiteral(" RS:109"), seedWard, 159},
        {"return", When::BeforeLaterMovements, supplierReturn, QStringLiteral("AD:100 PU:120 WD:115 PU:125 AD:110 RS:106 RS:103 RT:109"), seedWard, 159},
        {"return", When::BeforeLaterCount, supplierReturn, QStringLiteral("AD:100 PU:120 WD:115 RS:111 PU:121 AD:110 RS:107 RT:113"), seedWard, 163},
        {"direct return", When::Now, directReturn, seedPharmacy + QStringLiteral(" RS:109"), seedWard, 159},
        {"direct return", When::BeforeLaterMovements, directReturn, QStringLiteral("AD:100 PU:120 WD:115 PU:125 AD:110 RS:106 RS:103 RT:109"), seedWard, 159},
        {"direct return", When::BeforeLaterCount, directReturn, QStringLiteral("AD:100 PU:120 WD:115 RS:111 PU:121 AD:110 RS:107 RT:113"), seedWard, 163},
        // Four pads from the pharmacy to the ward.
        {"transfer", When::Now, transfer, seedPharmacy + QStringLiteral(" WD:109"), seedWard + QStringLiteral(" RT:54"), 163},
        {"transfer", When::BeforeLaterMovements, transfer, QStringLiteral("AD:100 PU:120 WD:115 PU:125 AD:110 WD:106 RS:103 RT:109"),
         QStringLiteral("AD:50 RT:55 AD:56 RT:60 WD:54"), 163},
        {"transfer", When::BeforeLaterCount, transfer, QStringLiteral("AD:100 PU:120 WD:115 WD:111 PU:121 AD:110 RS:107 RT:113"),
         QStringLiteral("AD:50 RT:55 RT:59 AD:56 WD:50"), 163},
        // The same transfer reversed now: the goods go back on the day they are moved back, so a
        // count taken meanwhile kindsAt either end never swallows one side of the reversal.
        {"reversal", When::Now, reverse, seedPharmacy + QStringLiteral(" WD:109 WD-:113"), seedWard + QStringLiteral(" RT:54 RT-:50"), 163},
        {"reversal", When::BeforeLaterMovements, reverse, QStringLiteral("AD:100 PU:120 WD:115 PU:125 AD:110 WD:106 RS:103 RT:109 WD-:113"),
         QStringLiteral("AD:50 RT:55 AD:56 RT:60 WD:54 RT-:50"), 163},
        {"reversal", When::BeforeLaterCount, reverse, QStringLiteral("AD:100 PU:120 WD:115 WD:111 PU:121 AD:110 RS:107 RT:113 WD-:117"),
         QStringLiteral("AD:50 RT:55 RT:59 AD:56 WD:50 RT-:46"), 163},
        // Two boxes converted into twenty pads (item 1003, carried nowhere before).
        {"conversion", When::Now, convert, seedPharmacy + QStringLiteral(" WD:111"), seedWard, 161},
        {"conversion", When::BeforeLaterMovements, convert, QStringLiteral("AD:100 PU:120 WD:115 PU:125 AD:110 WD:108 RS:105 RT:111"), seedWard, 161},
        {"conversion", When::BeforeLaterCount, convert, QStringLiteral("AD:100 PU:120 WD:115 WD:113 PU:123 AD:110 RS:107 RT:113"), seedWard, 163},
        // A count of 90: the count row holds the count, the rows after it roll from there.
        {"count", When::Now, count, seedPharmacy + QStringLiteral(" AD:90"), seedWard, 140},
        {"count", When::BeforeLaterMovements, count, QStringLiteral("AD:100 PU:120 WD:115 PU:125 AD:110 AD:90 RS:87 RT:93"), seedWard, 143},
        {"count", When::BeforeLaterCount, count, seedPharmacy, seedWard, 163},
        // The balance update runs over both locations: a true card stays as it is.
        {"balance adjustment", When::Now, balanceRun, seedPharmacy, seedWard, 163},
        // Five pads back on a supplier's credit memo, on top of the stock the card holds kindsAt its date.
        {"credit memo", When::Now, creditMemo, seedPharmacy + QStringLiteral(" CM:118"), seedWard, 168},
        {"credit memo", When::BeforeLaterMovements, creditMemo, QStringLiteral("AD:100 PU:120 WD:115 PU:125 AD:110 CM:115 RS:112 RT:118"), seedWard, 168},
        {"credit memo", When::BeforeLaterCount, creditMemo, QStringLiteral("AD:100 PU:120 WD:115 CM:120 PU:130 AD:110 RS:107 RT:113"), seedWard, 163},
        // A non-retail issue of four, corrected now: the pads come back to the pharmacy.
        {"withdrawal correction", When::Now, correctWithdrawal, seedPharmacy + QStringLiteral(" WD:109 WR:113"), seedWard + QStringLiteral(" RT:54"), 167},
        {"withdrawal correction", When::BeforeLaterMovements, correctWithdrawal,
         QStringLiteral("AD:100 PU:120 WD:115 PU:125 AD:110 WD:106 RS:103 RT:109 WR:113"), QStringLiteral("AD:50 RT:55 AD:56 RT:60 WD:54"), 167},
        {"withdrawal correction", When::BeforeLaterCount, correctWithdrawal,
         QStringLiteral("AD:100 PU:120 WD:115 WD:111 PU:121 AD:110 RS:107 RT:113 WR:117"), QStringLiteral("AD:50 RT:55 RT:59 AD:56 WD:50"), 167},
    };
}

class MovementKindsCaseTest : public MovementKindsTest, public ::testing::WithParamInterface<int> {};

TEST_P(MovementKindsCaseTest, TheCardReadsTrueInItsOrder)
{
    const Case c = cases().at(GetParam());
    ASSERT_EQ(card(kKindsPharmacy), kSeedPharmacy);
    ASSERT_EQ(card(kKindsWard), kSeedWard);
    // Goods moved inside the hospital keep their value: each location's stock is worth what it was
    // plus its card amounts, and the rows bring in what they take out (the non-retail correction
    // puts the goods back at the source while the ward keeps them, so it brings only). A delivery
    // and its correction move the location's value by their rows' amounts too.
    const QLatin1String kind(c.kind);
    const bool received = kind == QLatin1String("receiving") || kind == QLatin1String("correction");
    const bool inside = kind == QLatin1String("transfer") || kind == QLatin1String("reversal") || kind == QLatin1String("conversion") ||
                        kind == QLatin1String("withdrawal correction");
    const testsupport::ValueKept kept(db(), {{kKindsPharmacy, QStringLiteral("1001")}, {kKindsWard, QStringLiteral("1001")},
                                             {kKindsPharmacy, QStringLiteral("1003")}});
    c.act(*this, dated(c.when));
    if (inside || received) kept.expectKept();
    if (inside && kind != QLatin1String("withdrawal correction")) kept.expectBalanced();
    EXPECT_EQ(card(kKindsPharmacy), c.pharmacy);
    EXPECT_EQ(card(kKindsWard), c.ward);
    EXPECT_DOUBLE_EQ(onHand(kKindsPharmacy), c.pharmacy.section(QLatin1Char(':'), -1).toDouble());
    EXPECT_DOUBLE_EQ(onHand(kKindsWard), c.ward.section(QLatin1Char(':'), -1).toDouble());
    EXPECT_DOUBLE_EQ(hospitalTotal(), c.total);
    // Every row the program wrote carries the item type.
    EXPECT_EQ(count(QStringLiteral("tbInvStockCard"), QStringLiteral("ItemType IS NULL OR ItemType <> 'P'")), 0);
    testsupport::expectStockConsistent(db());
    {
        db::Transaction t(db());
        const stock::RecomputeResult again = stock::recompute(db(), {});
        EXPECT_EQ(again.cardRows, 0);
        EXPECT_EQ(again.stockRows, 0);
        t.commit();
    }
    if (QLatin1String(c.kind) == QLatin1String("conversion")) {
        EXPECT_EQ(card(kKindsPharmacy, QStringLiteral("1003")), QStringLiteral("RT:20"));
        EXPECT_DOUBLE_EQ(onHand(kKindsPharmacy, QStringLiteral("1003")), 20);
    }
}

std::string caseName(const ::testing::TestParamInfo<int>& i)
{
    const Case c = cases().at(i.param);
    const QString when = c.when == When::Now ? QStringLiteral("now")
                       : c.when == When::BeforeLaterMovements ? QStringLiteral("before_later_movements")
                                                              : QStringLiteral("before_a_later_count");
    return (QString::fromLatin1(c.kind).replace(QLatin1Char(' '), QLatin1Char('_')) + QLatin1Char('_') + when).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kinds, MovementKindsCaseTest, ::testing::Range(0, int(cases().size())), caseName);

} // namespace
