// What goods moved inside the hospital are worth where they arrive: a kit broken into its parts at
// the target shares its value among them, a non-retail line put back at its source comes back at
// the cost it left at, and an item converted into another at one location carries its value into
// the other's average. After each step each location's stock is worth what it was worth before
// plus the amounts of the step's card rows, and the step's rows bring in what they take out.
#include "TransferFixture.h"

using namespace transfertest;

namespace {

const QString kDressingKit = QStringLiteral("9001");      // 2 x 1001 and 1 x 1002
const QString kGloveBoxes = QStringLiteral("2001");    // gloves, boxes of 10
const QString kGlovePairs = QStringLiteral("2002");

class TransferValueTest : public TransferTest {
protected:
    void setAverage(const QString& location, const QString& item, double average)
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvent SET AverageCost = :a WHERE LocationID = :l AND ItemID = :i"),
                  {{QStringLiteral("a"), average}, {QStringLiteral("l"), location}, {QStringLiteral("i"), item}});
    }
    void setMaster(const QString& item, const QString& column, double value)
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvMaster SET %1 = :v WHERE ItemID = :i").arg(column), {{QStringLiteral("v"), value}, {QStringLiteral("i"), item}});
    }
    // The unit cost, amount and average cost of a document's card row.
    QString cardCosts(const QString& reference, const QString& location, const QString& item, const char* code)
    {
        const auto r = db().row(QStringLiteral("SELECT NetCost, Amount, AverageCost FROM tbInvStockCard WHERE RefNum = :n AND LocationID = :l "
                                               "AND ItemID = :i AND SummaryCode = :c ORDER BY SequenceNumber DESC LIMIT 1"),
                                {{QStringLiteral("n"), reference}, {QStringLiteral("l"), location}, {QStringLiteral("i"), item}, {QStringLiteral("c"), QLatin1String(code)}});
        if (!r) return QStringLiteral("no row");
        return QStringLiteral("%1 %2 %3").arg(Currency::fromVariant(r->value(QStringLiteral("NetCost"))).toString(4),
                                              Currency::fromVariant(r->value(QStringLiteral("Amount"))).toString(4),
                                              Currency::fromVariant(r->value(QStringLiteral("AverageCost"))).toString(4));
    }
};

// Three dressing kits at 57.25 go to the supply store broken into their parts: 171.75 shared by
// the parts' list cost times their number a kit (4 x 2 : 1.50 x 1), the last share what the others
// leave, so the parts bring exactly what the kits took. The reversal takes the same shares back.
TEST_F(TransferValueTest, AKitBrokenIntoItsPartsAtTheTargetSharesItsValue)
{
    setAverage(kPharmacy, kDressingKit, 57.25);
    setAverage(kSupply, QStringLiteral("1001"), 3.1);   // the supply holds 5 of these; the gauze pads it does not carry
    setMaster(QStringLiteral("1001"), QStringLiteral("ListCost"), 4);
    setMaster(QStringLiteral("1002"), QStringLiteral("ListCost"), 1.5);
    const QList<testsupport::ValueKept::Stock> stocks{{kPharmacy, kDressingKit}, {kSupply, QStringLiteral("1001")}, {kSupply, QStringLiteral("1002")}};
    TransferDocument d = document({tagged(line(kDressingKit, 3), true)}, kPharmacy, kSupply);
    d.TransNum = QStringLiteral("KIT-1");
    const qint64 record = save(d);
    {
        const testsupport::ValueKept kept(db(), stocks);
        PostRequest r;
        r.convertKits = true;
        ASSERT_EQ(post(record, r).result, PostResult::Posted);
        testsupport::expectStockConsistent(db());
        kept.expectKept();
        kept.expectBalanced();
    }
    EXPECT_EQ(onHand(kSupply, QStringLiteral("1001")), 11);
    EXPECT_EQ(onHand(kSupply, QStringLiteral("1002")), 3);
    EXPECT_EQ(cardCosts(QStringLiteral("KIT-1"), kPharmacy, kDressingKit, "WD"), QStringLiteral("57.2500 171.7500 57.2500"));
    // 171.75 x 8 / 9.5 over six pieces; what is left over three, onto no stock: its own cost.
    EXPECT_EQ(cardCosts(QStringLiteral("KIT-1"), kSupply, QStringLiteral("1001"), "RT"), QStringLiteral("24.1053 144.6316 14.5574"));
    EXPECT_EQ(cardCosts(QStringLiteral("KIT-1"), kSupply, QStringLiteral("1002"), "RT"), QStringLiteral("9.0395 27.1184 9.0395"));
    {
        const testsupport::ValueKept kept(db(), stocks);
        ASSERT_TRUE(reverse(record));
        testsupport::expectStockConsistent(db());
        kept.expectKept();
        kept.expectBalanced();
    }
    EXPECT_EQ(average(kSupply, QStringLiteral("1001")).toString(4), QStringLiteral("3.1000"));
    EXPECT_EQ(average(kPharmacy, kDressingKit).toString(4), QStringLiteral("57.2500"));
    EXPECT_EQ(onHand(kSupply, QStringLiteral("1002")), 0);
}

// A non-retail issue of four at 2.50, a delivery at the source at 5.00 (its average now 3.00),
// then the line put back at the source: the four come back at the 2.50 they left at, blended into
// the source's average as a delivery of 10.00 would be. The transfer's reversal then takes them
// out of the target only.
TEST_F(TransferValueTest, ANonRetailLinePutBackComesBackAtTheCostItLeftAt)
{
    setAverage(kPharmacy, QStringLiteral("1001"), 2.5);
    TransferLine issued = line(QStringLiteral("1001"), 4);
    issued.ForRetail = QStringLiteral("N");
    TransferDocument d = document({issued}, kPharmacy, kSupply);
    d.TransNum = QStringLiteral("NR-1");
    const qint64 record = save(d);
    ASSERT_EQ(post(record).result, PostResult::Posted);
    deliver(kPharmacy, QStringLiteral("1001"), 24, Currency(5), QDateTime(QDate(2025, 3, 5), QTime(9, 0)));
    ASSERT_EQ(average(kPharmacy, QStringLiteral("1001")).toString(4), QStringLiteral("3.0000"));
    const QList<testsupport::ValueKept::Stock> stocks{{kPharmacy, QStringLiteral("1001")}, {kSupply, QStringLiteral("1001")}};
    {
        const testsupport::ValueKept kept(db(), stocks);
        db::Transaction t(db());
        const OnHandChange change = sp_Inv_SaveWithdrawalCorrection(db(), record, QStringLiteral("1001"), kPharmacy, QStringLiteral("TESTER"));
        t.commit();
        EXPECT_EQ(change.before, 120);
        EXPECT_EQ(change.after, 124);
        testsupport::expectStockConsistent(db());
        kept.expectKept();
    }
    // (120 x 3.00 + 4 x 2.50) / 124
    EXPECT_EQ(cardCosts(QStringLiteral("NR-1"), kPharmacy, QStringLiteral("1001"), "WR"), QStringLiteral("2.5000 10.0000 2.9839"));
    EXPECT_EQ(average(kPharmacy, QStringLiteral("1001")).toString(4), QStringLiteral("2.9839"));
    {
        const testsupport::ValueKept kept(db(), stocks);
        ASSERT_TRUE(reverse(record));
        testsupport::expectStockConsistent(db());
        kept.expectKept();
    }
    EXPECT_EQ(onHand(kPharmacy, QStringLiteral("1001")), 124);
    EXPECT_EQ(onHand(kSupply, QStringLiteral("1001")), 5);
}

// Boxes of ten gloves converted into pairs at the pharmacy, in the shapes a store meets. The pairs
// take the value the boxes left with into their average, as a delivery of it would; where the
// conversion is dated before the pairs' later count the count stands and their average stays.
// Onto a negative stock of pairs the goods bring their own cost, as a delivery does there: the
// pairs given out beyond the stock are valued again at it, so their value moves by that too.
TEST_F(TransferValueTest, AnItemConvertedIntoAnotherCarriesItsValue)
{
    struct Case {
        const char* name;
        double boxesHeld;              // at 194.00 a box
        std::optional<double> pairsHeld;   // at 39.102 a pair (none: no stock row of pairs; the master's 33.00)
        double boxes, pairs;           // converted, received
        QDateTime pairsCounted;        // the pairs' last count (invalid: none)
        QDateTime dated;               // the conversion (invalid: now)
        QString pairsAverage;          // after
        double pairsAfter;
    };
    const QDateTime counted(QDate(2025, 3, 10), QTime(17, 0));
    const QDateTime before(QDate(2025, 3, 5), QTime(9, 0));
    const Case cases[] = {
        // (10 x 39.102 + 194) / 20
        {"a box into pairs held at another average", 20, 10, 1, 10, {}, {}, QStringLiteral("29.2510"), 20},
        // 2.5 x 194 over 25 pairs, onto none
        {"two boxes and a half where no pairs are carried", 20, std::nullopt, 2.5, 25, {}, {}, QStringLiteral("19.4000"), 25},
        {"the last half box taken below zero", 0.5, 10, 1, 10, {}, {}, QStringLiteral("29.2510"), 20},
        {"dated before the pairs' later count", 20, 10, 1, 10, counted, before, QStringLiteral("39.1020"), 10},
        {"onto pairs already given out beyond the stock", 20, -4, 1, 10, {}, {}, QStringLiteral("19.4000"), 6},
    };
    int number = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        {
            const auto seed = seeding();
            db().exec(QStringLiteral("DELETE FROM tbInvStockCard WHERE LocationID = '1' AND ItemID IN ('2001', '2002')"));
            db().exec(QStringLiteral("DELETE FROM tbInvent WHERE LocationID = '1' AND ItemID IN ('2001', '2002')"));
            setMaster(kGlovePairs, QStringLiteral("AverageCost"), 33);
            stockAt(kPharmacy, kGloveBoxes, k.boxesHeld);
            setAverage(kPharmacy, kGloveBoxes, 194);
            if (k.pairsHeld) {
                stockAt(kPharmacy, kGlovePairs, *k.pairsHeld);
                setAverage(kPharmacy, kGlovePairs, 39.102);
            }
        }
        if (k.pairsCounted.isValid()) moveStock(kPharmacy, kGlovePairs, "AD", *k.pairsHeld, k.pairsCounted);
        const QList<testsupport::ValueKept::Stock> stocks{{kPharmacy, kGloveBoxes}, {kPharmacy, kGlovePairs}};
        const testsupport::ValueKept kept(db(), stocks);
        const QString reference = QStringLiteral("CV-%1").arg(++number);
        {
            db::Transaction t(db());
            sp_Inv_Update_ItemToItemsWithdrawal(db(), kGloveBoxes, kPharmacy, reference, k.dated, {{kGlovePairs, k.boxes, k.pairs}}, QStringLiteral("TESTER"),
                                                true);
            t.commit();
        }
        testsupport::expectStockConsistent(db());
        kept.expectBalanced();
        kept.expectKept(kPharmacy, kGloveBoxes);
        EXPECT_EQ(average(kPharmacy, kGlovePairs).toString(4), k.pairsAverage);
        EXPECT_EQ(onHand(kPharmacy, kGlovePairs), k.pairsAfter);
        if (k.pairsHeld && *k.pairsHeld < 0) {
            // The four pairs given out at 39.102 are valued again at the pairs' own 19.40.
            EXPECT_EQ((average(kPharmacy, kGlovePairs) * 6.0).toString(4), (kept.before(kPharmacy, kGlovePairs).value + Currency(194) + Currency::fromString(QStringLiteral("78.808"))).toString(4));
        } else {
            kept.expectKept(kPharmacy, kGlovePairs);
        }
        EXPECT_EQ(cardCosts(reference, kPharmacy, kGloveBoxes, "WD"), QStringLiteral("194.0000 %1 194.0000").arg((Currency(194) * k.boxes).toString(4)));
    }
}

} // namespace
