// The posting's steps that belong to some hospitals: the balances recomputed after a report dated
// back, the price logs, the VAT carried into new prices, company prices and the procurement plan;
// each inside the posting, so a failure at any of their statements leaves nothing.
#include "PostingFixture.h"

using namespace posting;

namespace {

const QString k1001 = QStringLiteral("1001");
const QString k1002 = QStringLiteral("1002");

class SiteStepsTest : public PostingTest {
protected:
    QDateTime at(int day) { return QDateTime(QDate(2024, 3, day), QTime(9, 0)); }
    db::Rows cardOf(const QString& item)
    {
        return db().rows(QStringLiteral("SELECT RefNum, Quantity, Balance FROM tbInvStockCard WHERE LocationID = :l AND ItemID = :i "
                                        "ORDER BY TransDate, SequenceNumber"),
                         {{QStringLiteral("l"), kStore}, {QStringLiteral("i"), item}});
    }
    // The posting's tables and the site steps' own.
    QString everything()
    {
        QStringList out{snapshot()};
        for (const db::Row& r : db().rows(QStringLiteral("SELECT LocationID, ItemID, ListCost, PPMP FROM tbInvent ORDER BY LocationID, ItemID")))
            out << QStringLiteral("%1|%2|%3|%4").arg(r.text(QStringLiteral("LocationID")), r.text(QStringLiteral("ItemID")),
                                                     r.value(QStringLiteral("ListCost")).toString(), r.value(QStringLiteral("PPMP")).toString());
        for (const db::Row& r : db().rows(QStringLiteral("SELECT SequenceNumber, Balance FROM tbInvStockCard ORDER BY SequenceNumber")))
            out << r.value(QStringLiteral("SequenceNumber")).toString() + QLatin1Char('|') + r.value(QStringLiteral("Balance")).toString();
        out << QString::number(count(QStringLiteral("tbInvChangePrice")));
        return out.join(QLatin1Char('\n'));
    }
};

TEST_F(SiteStepsTest, AReportDatedBackRecomputesTheBalancesAfterItUnderBothSwitches)
{
    for (const bool recompute : {false, true}) {
        SCOPED_TRACE(recompute ? "recomputed" : "as written");
        {
            const auto seed = seeding();
            db().exec(QStringLiteral("DELETE FROM tbInvStockCard WHERE SummaryCode = 'PU'"));
            db().exec(QStringLiteral("DELETE FROM tbInvRRDetails"));
            db().exec(QStringLiteral("DELETE FROM tbInvRRHeader"));
            db().exec(QStringLiteral("UPDATE tbInvent SET OnHand = 10 WHERE LocationID = '1' AND ItemID = '1001'"));
        }
        rules.documentDate = true;
        rules.recomputeFromRR = recompute;
        seedReport(1, {{"1001", 5, 1, 25, 5}}, QStringLiteral("PU"), {{QStringLiteral("TransDate"), at(10)}});
        post(1);
        // Dated before the first: its row is written with the stock at its posting.
        seedReport(2, {{"1001", 2, 1, 10, 5}}, QStringLiteral("PU"), {{QStringLiteral("TransDate"), at(1)}});
        post(2);
        const db::Rows card = cardOf(k1001);
        ASSERT_EQ(card.size(), 3);
        EXPECT_EQ(card[1].text(QStringLiteral("RefNum")), QStringLiteral("INV-2"));
        // The card reads true in its order under either switch: the back-dated row adds to the
        // balance before it and the later row is rolled forward.
        EXPECT_DOUBLE_EQ(card[1].number(QStringLiteral("Balance")), 12);
        EXPECT_DOUBLE_EQ(card[2].number(QStringLiteral("Balance")), 17);
        EXPECT_DOUBLE_EQ(onHand(k1001), 17);
        testsupport::expectStockConsistent(db());
    }
}

TEST_F(SiteStepsTest, AReturnDatedBackRecomputesToo)
{
    rules.documentDate = true;
    rules.recomputeFromRR = true;
    seedReport(1, {{"1001", 5, 1, 25, 5}}, QStringLiteral("PU"), {{QStringLiteral("TransDate"), at(10)}});
    post(1);
    seedReport(2, {{"1001", 4, 1, 20, 5}}, QStringLiteral("RS"), {{QStringLiteral("TransDate"), at(2)}});
    post(2, QStringLiteral("RS"));
    const db::Rows card = cardOf(k1001);
    ASSERT_EQ(card.size(), 3);
    EXPECT_DOUBLE_EQ(card[1].number(QStringLiteral("Balance")), 6);
    EXPECT_DOUBLE_EQ(card[2].number(QStringLiteral("Balance")), 11);
    EXPECT_DOUBLE_EQ(onHand(k1001), 11);
    testsupport::expectStockConsistent(db());
}

TEST_F(SiteStepsTest, PriceLogsRecordEveryMarkedItemAtTheAppliedPrice)
{
    struct Case {
        const char* site;
        int rows;            // log rows written
        int storeRows;       // of them at the report's location
        const char* type;    // the price type of the store's first row ("" none)
    };
    const Case cases[] = {{"ZEV", 4, 4, "I"}, {"ZUK", 4, 4, "I"}, {"QEF", 4, 2, ""}, {"", 0, 0, ""}};
    qint64 number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.site);
        {
            const auto seed = seeding();
            db().exec(QStringLiteral("DELETE FROM tbInvChangePrice"));
            db().exec(QStringLiteral("UPDATE tbInvent SET SellingPriceIn = 99, SellingPriceOut = 98"));
        }
        rules.site = QLatin1String(c.site);
        rules.IsCanConvert = true;
        ++number;
        seedReport(number, {{"1001", 10, 1, 100, 10, false, "Y"}, {"1002", 4, 1, 40, 12, false, "Y"}});
        post(number);
        testsupport::expectStockConsistent(db());
        EXPECT_EQ(count(QStringLiteral("tbInvChangePrice")), c.rows);
        EXPECT_EQ(count(QStringLiteral("tbInvChangePrice"), QStringLiteral("LocationID = '1'")), c.storeRows);
        if (c.rows == 0) continue;
        EXPECT_EQ(count(QStringLiteral("tbInvChangePrice"), QStringLiteral("Source = 'R' AND UserID = 'TESTER' AND TransDate IS NOT NULL")), c.rows);
        // Each row holds the price the location took, not a sum over the item's lines.
        const auto row = db().row(QStringLiteral("SELECT * FROM tbInvChangePrice WHERE LocationID = '1' AND ItemID = '1002' "
                                                 "ORDER BY PriceType"));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->text(QStringLiteral("PriceType")), QLatin1String(c.type));
        EXPECT_EQ(row->money(QStringLiteral("OldPriceIn")), Currency(99));
        EXPECT_EQ(row->money(QStringLiteral("NewPriceIn")), Currency::fromVariant(stockValue(QStringLiteral("SellingPriceIn"), k1002)));
        EXPECT_DOUBLE_EQ(row->number(QStringLiteral("Markup_In")), 20);
        EXPECT_DOUBLE_EQ(row->number(QStringLiteral("ListCost")), 12);
    }
}

TEST_F(SiteStepsTest, TheVatSwitchesCarryTheItemsVatIntoNewPricesAtLocationsThatChargeIt)
{
    struct Case {
        const char* name;
        bool pharmaceutical, vatable;
        const char* storeIn;   // the ward charges no VAT: 12 there
    };
    // Unit cost 10, mark-up 20 %: 12; with the item's 12 % VAT once 13.44, twice 15.0528.
    const Case cases[] = {{"neither", false, false, "12"},
                          {"114", true, false, "13.44"},
                          {"115", false, true, "13.44"},
                          {"both", true, true, "15.0528"}};
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvLocation SET isVATABLE = 1, isPharmaceutical = 1 WHERE LocationID = '1'"));
    }
    qint64 number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            const auto seed = seeding();
            db().exec(QStringLiteral("UPDATE tbInvMaster SET VAT = 12, AverageCost = 2 WHERE ItemID = '1002'"));
            db().exec(QStringLiteral("UPDATE tbInvent SET OnHand = 0 WHERE ItemID = '1002'"));
            db().exec(QStringLiteral("DELETE FROM tbInvStockCard WHERE ItemID = '1002' AND SummaryCode = 'PU'"));
        }
        rules.IsCanConvert = true;
        rules.pharmaceuticalFlags = c.pharmaceutical;
        rules.vatableFlags = c.vatable;
        Line l{"1002", 4, 1, 40, 12, false, "Y"};
        l.vat = 12;
        seedReport(++number, {l});
        post(number);
        EXPECT_EQ(Currency::fromVariant(stockValue(QStringLiteral("SellingPriceIn"), k1002)), Currency::fromString(QLatin1String(c.storeIn)));
        EXPECT_EQ(Currency::fromVariant(stockValue(QStringLiteral("SellingPriceIn"), k1002, kWard)), Currency(12));
        testsupport::expectStockConsistent(db());
    }
}

TEST_F(SiteStepsTest, CompanyPricesAndTheProcurementPlanFollowTheirSites)
{
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvent SET ListCost = 1, PPMP = 100 WHERE ItemID = '1001'"));
    }
    struct Case {
        const char* site;
        double storeListCost;
        double storePlan;
    };
    // Two lines of 1001 (3 packs of 10 and 1 of 10) at list costs 8 and 7.
    const Case cases[] = {{"", 1, 100}, {"KWZT", 8, 100}, {"Q7TX", 8, 60}};
    qint64 number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.site);
        rules.site = QLatin1String(c.site);
        seedReport(++number, {{"1001", 3, 10, 210, 8}, {"1001", 1, 10, 70, 7}, {"1002", 1, 1, 3, 3}});
        post(number);
        EXPECT_DOUBLE_EQ(stockValue(QStringLiteral("ListCost"), k1001).toDouble(), c.storeListCost);
        EXPECT_DOUBLE_EQ(stockValue(QStringLiteral("PPMP"), k1001).toDouble(), c.storePlan);
        EXPECT_DOUBLE_EQ(stockValue(QStringLiteral("ListCost"), k1001, kWard).toDouble(), 1);
        EXPECT_DOUBLE_EQ(stockValue(QStringLiteral("PPMP"), k1001, kWard).toDouble(), 100);
        EXPECT_TRUE(stockValue(QStringLiteral("PPMP"), k1002).isNull());   // no plan: none made
        testsupport::expectStockConsistent(db());
    }
}

// Switches 114 and 115 card a delivery at its gross amount, a VAT-inclusive line of a location
// that charges the VAT without it; a return's inclusive line at its net without it.
TEST_F(SiteStepsTest, TheVatSwitchesCardAnInclusiveLineWithoutItsVat)
{
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvLocation SET isPharmaceutical = 1, isVATABLE = 0 WHERE LocationID = '1'"));
        db().exec(QStringLiteral("UPDATE tbInvent SET OnHand = 20 WHERE ItemID = '1002'"));
        db().exec(QStringLiteral("UPDATE tbInvStockCard SET Quantity = 20, Balance = 20 WHERE ItemID = '1002'"));
    }
    struct Case {
        const char* name;
        bool pharmaceutical, vatable, convert;
        const char* inclusive;
        const char* code;
        double netCost, amount;   // on the card
    };
    // 4 packs at 10 less 10 %: net 9 a pack, 36 in all; gross 11.20 a pack (44.80) with 12 % VAT.
    const Case cases[] = {
        {"no switch: the net", false, false, true, "Y", "PU", 9, 36},
        {"114, inclusive, pharmaceutical: the gross without VAT", true, false, true, "Y", "PU", 10, 40},
        {"114, not inclusive: the gross", true, false, true, "N", "PU", 11.2, 44.8},
        {"115, the location charges no VAT: the gross", false, true, true, "Y", "PU", 11.2, 44.8},
        {"114 without conversion: the net", true, false, false, "Y", "PU", 9, 36},
        {"114, a return: the net without VAT", true, false, true, "Y", "RS", 9 / 1.12, 36},
    };
    qint64 number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rules.IsCanConvert = c.convert;
        rules.pharmaceuticalFlags = c.pharmaceutical;
        rules.vatableFlags = c.vatable;
        Line l{"1002", 4, 1, 36, 10, false, "N"};
        l.vat = 12;
        l.vatInclusive = c.inclusive;
        seedReport(++number, {l}, QLatin1String(c.code));
        {
            const auto seed = seeding();
            db().exec(QStringLiteral("UPDATE tbInvRRDetails SET GrossAmount = 11.2, TotalGrossAmount = 44.8 WHERE RecordNumber = :r"),
                      {{QStringLiteral("r"), number}});
        }
        post(number, QLatin1String(c.code));
        const auto card = db().row(QStringLiteral("SELECT NetCost, Amount FROM tbInvStockCard WHERE RRecordNumber = :r"), {{QStringLiteral("r"), number}});
        ASSERT_TRUE(card);
        EXPECT_EQ(card->money(QStringLiteral("NetCost")), Currency::fromDouble(c.netCost));
        EXPECT_EQ(card->money(QStringLiteral("Amount")), Currency::fromDouble(c.amount));
        testsupport::expectStockConsistent(db());
    }
}

// Site ZOBAN cards the receipts of location 18 on the report's own date, where the server's time
// dates them elsewhere, and gives those rows the day of the posting.
TEST_F(SiteStepsTest, ZobanCardsLocation18OnTheReportsDate)
{
    {
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvLocation"), {{QStringLiteral("LocationID"), QStringLiteral("18")}, {QStringLiteral("Location"), QStringLiteral("ANNEX")}});
        seedStock(QStringLiteral("18"), k1001, 4);
    }
    struct Case {
        const char* site;
        const char* location;
        bool reportDated;
    };
    const Case cases[] = {{"ZOBAN", "18", true}, {"ZOBAN", "1", false}, {"", "18", false}};
    const QDateTime reportDate(QDate(2024, 3, 1), QTime(9, 30));
    rules.documentDate = false;
    qint64 number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.site) + "/" + c.location);
        rules.site = QLatin1String(c.site);
        seedReport(++number, {{"1001", 2, 10, 20, 1}}, QStringLiteral("PU"), {{QStringLiteral("LocationID"), QLatin1String(c.location)}});
        post(number);
        const auto card = db().row(QStringLiteral("SELECT TransDate, PostingDate FROM tbInvStockCard WHERE RRecordNumber = :r"), {{QStringLiteral("r"), number}});
        ASSERT_TRUE(card);
        EXPECT_EQ(card->dateTime(QStringLiteral("TransDate")) == reportDate, c.reportDated);
        EXPECT_EQ(card->isNull(QStringLiteral("PostingDate")), !c.reportDated);
        if (c.reportDated) { EXPECT_EQ(card->date(QStringLiteral("PostingDate")), QDate::currentDate()); }
        testsupport::expectStockConsistent(db());
    }
}

// The advance register's posting takes none of those steps: a VAT-inclusive line of a
// pharmaceutical location under switch 114 is carded at its net, ZOBAN's location 18 keeps the
// advance posting's dates, and a line whose additional discount differs from its order line's
// keeps its own. The register's posting of the same report takes each step.
TEST_F(SiteStepsTest, TheAdvancePostingTakesNoSwitchOrSiteStep)
{
    {
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvLocation"), {{QStringLiteral("LocationID"), QStringLiteral("18")}, {QStringLiteral("Location"), QStringLiteral("ANNEX")},
                                                   {QStringLiteral("isPharmaceutical"), 1}});
        seedStock(QStringLiteral("18"), k1002, 20);
        insertRow(QStringLiteral("tbInvPODetails"), {{QStringLiteral("RecordNumber"), 9}, {QStringLiteral("PONumber"), QStringLiteral("PO-9")},
                                                     {QStringLiteral("ItemID"), k1002}, {QStringLiteral("Quantity"), 10},
                                                     {QStringLiteral("SequenceNumber"), 901}, {QStringLiteral("AddDiscount"), 3},
                                                     {QStringLiteral("OrderStatus"), QStringLiteral("X")}});
    }
    const QDateTime reportDate(QDate(2024, 3, 1), QTime(9, 30));
    rules.site = QStringLiteral("ZOBAN");
    rules.IsCanConvert = true;
    rules.pharmaceuticalFlags = true;
    rules.documentDate = false;
    rules.serverDate = QDateTime(QDate(2024, 3, 5), QTime(8, 0));
    // 4 packs at 10 less 10 %: net 9 a pack, 36 in all; gross 11.20 a pack (44.80) with 12 % VAT.
    struct Case {
        const char* name;
        bool advance;
        double netCost, amount;   // on the card
        bool reportDated;         // ZOBAN's step: the rows take the report's date and the day of the posting
        double addDiscount;       // the line's after the posting
    };
    const Case cases[] = {
        {"the register's posting", false, 10, 40, true, 3},
        {"the advance posting", true, 9, 36, false, 0.5},
    };
    qint64 number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rules.advanceRegister = c.advance;
        Line l{"1002", 4, 1, 36, 10, false, "N", 901};
        l.vat = 12;
        l.vatInclusive = "Y";
        seedReport(++number, {l}, QStringLiteral("PU"), {{QStringLiteral("LocationID"), QStringLiteral("18")}});
        {
            const auto seed = seeding();
            db().exec(QStringLiteral("UPDATE tbInvRRDetails SET GrossAmount = 11.2, TotalGrossAmount = 44.8, AddDiscount = 0.5 WHERE RecordNumber = :r"),
                      {{QStringLiteral("r"), number}});
        }
        post(number);
        const auto card = db().row(QStringLiteral("SELECT NetCost, Amount, TransDate, PostingDate FROM tbInvStockCard WHERE RRecordNumber = :r"),
                                   {{QStringLiteral("r"), number}});
        ASSERT_TRUE(card);
        EXPECT_EQ(card->money(QStringLiteral("NetCost")), Currency::fromDouble(c.netCost));
        EXPECT_EQ(card->money(QStringLiteral("Amount")), Currency::fromDouble(c.amount));
        EXPECT_EQ(card->isNull(QStringLiteral("PostingDate")), !c.reportDated);
        // The advance posting dates the rows by the report's date as its own rule says.
        EXPECT_EQ(card->dateTime(QStringLiteral("TransDate")) == reportDate, true);
        EXPECT_EQ(db().value(QStringLiteral("SELECT AddDiscount FROM tbInvRRDetails WHERE RecordNumber = :r"), {{QStringLiteral("r"), number}}).toDouble(),
                  c.addDiscount);
        testsupport::expectStockConsistent(db());
    }
}

// Site Q7TX prices from the lines' list cost, also where the profile prices from the average cost.
TEST_F(SiteStepsTest, Q7txPricesFromTheListCostWhateverTheProfileSays)
{
    rules.isListCost = false;
    rules.IsCanConvert = true;
    struct Case {
        const char* site;
        const char* price;
    };
    // List cost 8, the average the line brings 3 (12 for 4 packs on none): Q7TX sells at the
    // list cost (not class 1), elsewhere the average with its 20 % mark-up.
    const Case cases[] = {{"Q7TX", "8"}, {"", "3.6"}};
    qint64 number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.site);
        {
            const auto seed = seeding();
            db().exec(QStringLiteral("UPDATE tbInvent SET OnHand = 0, AverageCost = 2 WHERE ItemID = '1002'"));
            db().exec(QStringLiteral("UPDATE tbInvMaster SET AverageCost = 2 WHERE ItemID = '1002'"));
            db().exec(QStringLiteral("DELETE FROM tbInvStockCard WHERE ItemID = '1002' AND SummaryCode = 'PU'"));
            db().exec(QStringLiteral("UPDATE tbInvStockCard SET Quantity = 0, Balance = 0 WHERE ItemID = '1002'"));
        }
        rules.site = QLatin1String(c.site);
        seedReport(++number, {{"1002", 4, 1, 12, 8, false, "Y"}});
        post(number);
        EXPECT_EQ(Currency::fromVariant(stockValue(QStringLiteral("SellingPriceIn"), k1002)), Currency::fromString(QLatin1String(c.price)));
        testsupport::expectStockConsistent(db());
    }
}

TEST_F(SiteStepsTest, AFailureAtAnySiteStepLeavesNothing)
{
    for (const char* site : {"ZEV", "QEF", "KWZT", "Q7TX"}) {
        SCOPED_TRACE(site);
        rules = RRPostingRules{};
        rules.user = QStringLiteral("TESTER");
        rules.site = QLatin1String(site);
        rules.documentDate = true;
        rules.recomputeFromRR = true;
        rules.vatableFlags = true;
        {
            const auto seed = seeding();
            db().exec(QStringLiteral("UPDATE tbInvent SET PPMP = 50 WHERE ItemID = '1001'"));
            db().exec(QStringLiteral("UPDATE tbInvLocation SET isVATABLE = 1"));
        }
        const qint64 number = db().value(QStringLiteral("SELECT COALESCE(MAX(RecordNumber), 0) + 1 FROM tbInvRRHeader")).toLongLong();
        seedReport(number, {{"1001", 2, 10, 140, 8, false, "Y"}, {"1002", 5, 1, 15, 3, false, "Y"}}, QStringLiteral("PU"),
                   {{QStringLiteral("TransDate"), at(1)}});
        const QString before = everything();
        bool posted = false;
        for (int n = 1; n < 200 && !posted; ++n) {
            db().failStatement(n);
            try {
                post(number);
                posted = true;
            } catch (const DbError&) {
            }
            db().failStatement(0);
            if (!posted) {
                ASSERT_EQ(everything(), before) << "failing statement " << n;
            }
        }
        EXPECT_TRUE(posted);
        testsupport::expectStockConsistent(db());
    }
}

} // namespace
