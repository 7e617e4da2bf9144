// The fills of the report work tables: their rows, the session key that keeps two workstations
// apart, and a failed fill that leaves nothing stale to print.
#include "reporting/ReportWorkTables.h"
#include "reporting/ReportingFixture.h"
#include "server/procs/reporting/ReportWorkTables.h"

using namespace modInventory;
using reporttest::ReportingTest;

namespace {

// The data gives each reporting rule a row that would show its absence: inactive items with and
// without movement, a stock row with no status, dates at the edges of May 2024. Changing one
// quantity here changes the expected texts of several tests.
class WorkTables : public ReportingTest {
protected:
    void SetUp() override
    {
        ReportingTest::SetUp();
        for (const auto& [id, name] : {std::pair{"19", "PHARMACY"}, std::pair{"20", "WARD 2"}})
            insertRow(QStringLiteral("tbInvLocation"), {{QStringLiteral("LocationID"), QString::fromLatin1(id)},
                                                        {QStringLiteral("Location"), QString::fromLatin1(name)}});
        insertRow(QStringLiteral("tbInvClassification"), {{QStringLiteral("ItemClassificationID"), QStringLiteral("01")},
                                                          {QStringLiteral("ItemClassificationName"), QStringLiteral("DRUGS")}});
        insertRow(QStringLiteral("tbInvClassification"), {{QStringLiteral("ItemClassificationID"), QStringLiteral("02")},
                                                          {QStringLiteral("ItemClassificationName"), QStringLiteral("SUPPLIES")}});
        // A cost with three decimals tells the fills that round it (12.35 in the monitoring and
        // formulary rows) from the master list, which keeps 12.345.
        item(QStringLiteral("100"), QStringLiteral("01"), QStringLiteral("PARACETAMOL 500MG"), QStringLiteral("12.345"), QStringLiteral("G1"));
        item(QStringLiteral("101"), QStringLiteral("02"), QStringLiteral("GAUZE"), QStringLiteral("3.5"), QStringLiteral("G2"));
        // Items 102 and 103 have no generic, and location 19 holds both as inactive, so neither is
        // expected in its formulary.
        item(QStringLiteral("102"), QStringLiteral("01"), QStringLiteral("AMOXICILLIN"), QStringLiteral("8"), QString());
        item(QStringLiteral("103"), QStringLiteral("01"), QStringLiteral("OLD DRUG"), QStringLiteral("1"), QString());
        stock(QStringLiteral("19"), QStringLiteral("100"), 50, 0, QDate(2025, 3, 1));
        // The status is NULL here, not 0; the item still has to be listed as an active one.
        stock(QStringLiteral("19"), QStringLiteral("101"), 20, QVariant(), QDate(2025, 1, 1));
        // The date 1 January 1900 counts as no date: the reports are expected to give NULL for it.
        stock(QStringLiteral("19"), QStringLiteral("102"), 5, 1, QDate(1900, 1, 1));   // inactive, moves in the period
        stock(QStringLiteral("19"), QStringLiteral("103"), 0, 1, QDate(1900, 1, 1));   // inactive, no movement
        stock(QStringLiteral("20"), QStringLiteral("100"), 7, 0, QDate(1900, 1, 1));
        // May 2024 at location 19
        card(QStringLiteral("19"), QStringLiteral("100"), QStringLiteral("PU"), 10, QDateTime(QDate(2024, 5, 2), QTime(9, 0)), QDate(2024, 6, 1));
        card(QStringLiteral("19"), QStringLiteral("100"), QStringLiteral("WD"), 3, QDateTime(QDate(2024, 5, 3), QTime(9, 0)), {}, QStringLiteral("WD-1"), QStringLiteral("20"));
        card(QStringLiteral("19"), QStringLiteral("100"), QStringLiteral("PH"), 2, QDateTime(QDate(2024, 5, 4), QTime(9, 0)));
        // One minute before the end of the period, so a fill that stopped at the start of the last
        // day would lose this credit memo.
        card(QStringLiteral("19"), QStringLiteral("100"), QStringLiteral("PC"), 1, QDateTime(QDate(2024, 5, 31), QTime(23, 59)));
        card(QStringLiteral("19"), QStringLiteral("102"), QStringLiteral("WD"), 5, QDateTime(QDate(2024, 5, 10), QTime(8, 0)), {}, QStringLiteral("WD-2"), QStringLiteral("20"));
        // Target location 21 has no row in tbInvLocation; its issuance must be listed all the
        // same, so a join may not require the location.
        card(QStringLiteral("19"), QStringLiteral("101"), QStringLiteral("WD"), 4, QDateTime(QDate(2024, 5, 11), QTime(8, 0)), {}, QStringLiteral("WD-3"), QStringLiteral("21"));
        // outside the period
        card(QStringLiteral("19"), QStringLiteral("100"), QStringLiteral("PU"), 100, QDateTime(QDate(2024, 6, 1), QTime(0, 0)));
        // One hour too early: counting it would raise item 100's out quantity by 9.
        card(QStringLiteral("19"), QStringLiteral("100"), QStringLiteral("WD"), 9, QDateTime(QDate(2024, 4, 30), QTime(23, 0)), {}, QStringLiteral("WD-0"), QStringLiteral("20"));
        // May 2024 at location 20
        card(QStringLiteral("20"), QStringLiteral("100"), QStringLiteral("PU"), 7, QDateTime(QDate(2024, 5, 15), QTime(10, 0)));
    }
    void item(const QString& id, const QString& cls, const QString& name, const QString& cost, const QString& generic)
    {
        insertRow(QStringLiteral("tbInvMaster"), {{QStringLiteral("ItemID"), id}, {QStringLiteral("ItemName"), name},
                                                  {QStringLiteral("ItemDesc"), name.toLower()},
                                                  {QStringLiteral("ItemClassificationID"), cls},
                                                  {QStringLiteral("AverageCost"), QVariant::fromValue(Currency::fromString(cost))},
                                                  {QStringLiteral("Packing"), 10},
                                                  {QStringLiteral("GenericID"), generic.isEmpty() ? QVariant() : QVariant(generic)}});
    }
    // The status is a QVariant so that a test can store NULL. The minimum level is NULL and is
    // expected as 0 in MinCon. The two selling prices differ, so an exchange of them would be seen
    // in the formulary's mode 2.
    void stock(const QString& loc, const QString& id, double onHand, const QVariant& status, const QDate& expiry)
    {
        insertRow(QStringLiteral("tbInvent"), {{QStringLiteral("LocationID"), loc}, {QStringLiteral("ItemID"), id},
                                               {QStringLiteral("OnHand"), onHand}, {QStringLiteral("ItemStatus"), status},
                                               {QStringLiteral("ExpiryDate"), expiry}, {QStringLiteral("MaxStockLevel"), 80},
                                               {QStringLiteral("MinStockLevel"), QVariant()},
                                               {QStringLiteral("SellingPriceIn"), QVariant::fromValue(Currency::fromString(QStringLiteral("15.5")))},
                                               {QStringLiteral("SellingPriceOut"), QVariant::fromValue(Currency::fromString(QStringLiteral("16.75")))}});
    }
    // Writes one movement without naming the Balance column; the balance test has its own helper
    // for that. The net cost of 2.5 matches no item's average cost, so a report shows which of the
    // two it took.
    void card(const QString& loc, const QString& id, const QString& code, double qty, const QDateTime& when,
              const QDate& consumption = {}, const QString& ref = QString(), const QString& target = QString())
    {
        insertRow(QStringLiteral("tbInvStockCard"), {{QStringLiteral("LocationID"), loc}, {QStringLiteral("ItemID"), id},
                                                     {QStringLiteral("SummaryCode"), code}, {QStringLiteral("Quantity"), qty},
                                                     {QStringLiteral("TransDate"), when},
                                                     {QStringLiteral("Consumption_Date"), consumption.isValid() ? QVariant(consumption) : QVariant()},
                                                     {QStringLiteral("RefNum"), ref}, {QStringLiteral("TargetLocationID"), target},
                                                     {QStringLiteral("NetCost"), QVariant::fromValue(Currency::fromString(QStringLiteral("2.5")))}});
    }
    // The session's rows of a work table, one text per row of the given columns.
    QStringList rows(const QString& table, const QString& columns, const QString& order)
    {
        QStringList out;
        const QStringList cols = columns.split(QLatin1Char(','));
        // Columns, table and order are put into the text as they stand, since names cannot be
        // bound as parameters; the session key is bound.
        for (const db::Row& r : db().rows(QStringLiteral("SELECT %1 FROM %2 WHERE SessionKey = :k ORDER BY %3").arg(columns, table, order),
                                          {{QStringLiteral("k"), report::sessionKey()}})) {
            QStringList parts;
            for (int i = 0; i < r.count(); ++i) {
                const QVariant v = r.at(i);
                // NULL is told apart first, so a missing quantity reads differently from 0. Dates
                // lose their time of day, and numbers lose trailing zeros, so 8.00 becomes 8.
                if (v.isNull()) parts << QStringLiteral("NULL");
                else if (auto dt = report::asDateTime(v)) parts << dt->date().toString(Qt::ISODate);
                else if (auto d = report::asNumber(v)) parts << QString::number(*d);
                else parts << v.toString();
            }
            out << parts.join(QLatin1Char('|'));
        }
        return out;
    }
};

TEST_F(WorkTables, MonitoringByLocationAndClassification)
{
    // The end date is exclusive: the receipt of 100 at midnight of 1 June must not count, so item
    // 100 has 10 in and not 110.
    ASSERT_TRUE(MonitoringReport(QStringLiteral("19"), QStringLiteral("01"), QStringLiteral("N"), QStringLiteral("05/01/2024"),
                                 QStringLiteral("06/01/2024")));
    // Item 100: in 10; out 3 + 2 less the patient's credit memo of 1 (cost of sales is net of returns); its latest consumption
    // date. Item 102 is inactive but moved; item 103 is inactive and did not; item 101 is of another classification.
    const QString columns = QStringLiteral("ItemID,ItemName,Packing,ListCost,OnHand,QuantityIn,QuantityOut,ClassificationName,MaxCon,MinCon,consumption_date,Location");
    EXPECT_EQ(rows(QStringLiteral("tbInvRptMonitor"), columns, QStringLiteral("Location, ItemID")),
              (QStringList{QStringLiteral("100|PARACETAMOL 500MG|10|12.35|50|10|4|DRUGS|80|0|2024-06-01|19"),
                           QStringLiteral("102|AMOXICILLIN|10|8|5|0|5|DRUGS|80|0|NULL|19")}));

    // With Y in place of N the classification 01 is passed but no longer restricts the list, so
    // item 101 of classification 02 joins it.
    ASSERT_TRUE(MonitoringReport(QStringLiteral("19"), QStringLiteral("01"), QStringLiteral("Y"), QStringLiteral("05/01/2024"),
                                 QStringLiteral("06/01/2024")));
    // The dates come by different routes: item 100 takes 1 June 2024 from its stock card although
    // its stock row says 1 March 2025, item 101 has none on its card and takes the stock row's 1
    // January 2025, and item 102 has neither.
    EXPECT_EQ(rows(QStringLiteral("tbInvRptMonitor"), QStringLiteral("ItemID,QuantityOut,consumption_date"), QStringLiteral("ItemID")),
              (QStringList{QStringLiteral("100|4|2024-06-01"), QStringLiteral("101|4|2025-01-01"), QStringLiteral("102|5|NULL")}));

    // All locations: each location's own movements.
    ASSERT_TRUE(MonitoringReport(QString(), QString(), QStringLiteral("Y"), QStringLiteral("05/01/2024"), QStringLiteral("06/01/2024")));
    // Item 100 stands at both locations, so a fill that joined movements by item alone would give
    // 17 in and 4 out for each. Item 103 stays out, being inactive without movement.
    EXPECT_EQ(rows(QStringLiteral("tbInvRptMonitor"), QStringLiteral("Location,ItemID,QuantityIn,QuantityOut"), QStringLiteral("Location, ItemID")),
              (QStringList{QStringLiteral("19|100|10|4"), QStringLiteral("19|101|0|4"), QStringLiteral("19|102|0|5"),
                           QStringLiteral("20|100|7|0")}));
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(WorkTables, IssuanceListsTheWithdrawalsAndAtGovrtOnlyTheUnposted)
{
    // Only the header tells whether a withdrawal is posted. WD-1 has a posting date, WD-2 below
    // has none, and WD-3 gets no header at all.
    insertRow(QStringLiteral("tbInvWithdrawHeader"), {{QStringLiteral("RecordNumber"), 1}, {QStringLiteral("TransNum"), QStringLiteral("WD-1")},
                                                      {QStringLiteral("TransDate"), QDateTime(QDate(2024, 5, 3), QTime(9, 0))},
                                                      {QStringLiteral("PostingDate"), QDateTime(QDate(2024, 5, 3), QTime(12, 0))},
                                                      {QStringLiteral("LocationID"), QStringLiteral("19")},
                                                      {QStringLiteral("TargetLocationID"), QStringLiteral("20")}});
    insertRow(QStringLiteral("tbInvWithdrawHeader"), {{QStringLiteral("RecordNumber"), 2}, {QStringLiteral("TransNum"), QStringLiteral("WD-2")},
                                                      {QStringLiteral("TransDate"), QDateTime(QDate(2024, 5, 10), QTime(8, 0))},
                                                      {QStringLiteral("LocationID"), QStringLiteral("19")},
                                                      {QStringLiteral("TargetLocationID"), QStringLiteral("20")}});
    const QString columns = QStringLiteral("LocationID,ItemID,AverageCost,Quantity,TransNum");
    ASSERT_TRUE(IssuanceReport(QStringLiteral("19"), QStringLiteral("05/01/2024"), QStringLiteral("06/01/2024")));
    // The LocationID column holds the location that received the goods, not the 19 asked for, and
    // AverageCost is the stock card's net cost of 2.5.
    EXPECT_EQ(rows(QStringLiteral("tbInvRptIssuance"), columns, QStringLiteral("TransNum")),
              (QStringList{QStringLiteral("20|100|2.5|3|WD-1"), QStringLiteral("20|102|2.5|5|WD-2"), QStringLiteral("21|101|2.5|4|WD-3")}));
    // For this client the posted WD-1 drops out. WD-3 stays although it has no header, so a
    // missing header has to count as unposted; an inner join to the header table would lose it.
    gstrClientName = QStringLiteral("GOVRT");
    ASSERT_TRUE(IssuanceReport(QStringLiteral("19"), QStringLiteral("05/01/2024"), QStringLiteral("06/01/2024")));
    EXPECT_EQ(rows(QStringLiteral("tbInvRptIssuance"), columns, QStringLiteral("TransNum")),
              (QStringList{QStringLiteral("20|102|2.5|5|WD-2"), QStringLiteral("21|101|2.5|4|WD-3")}));
}

TEST_F(WorkTables, ConsolidatedMasterListTakesTheQuotedLocationList)
{
    ASSERT_TRUE(MasterInvConsolidatedReport(QStringLiteral("'19','20'"), QStringLiteral("05/01/2024"), QStringLiteral("06/01/2024")));
    // Item 102 moved in May but is missing, so unlike the monitoring report this list takes no
    // inactive items. Out is 3 + 2 - 1 = 4 for item 100. Location 20 received 7 but issued
    // nothing, which gives NULL rather than 0.
    EXPECT_EQ(rows(QStringLiteral("tbInvRptMasterInvList"), QStringLiteral("LocationID,ItemID,QuantityOut,OnHand"), QStringLiteral("LocationID, ItemID")),
              (QStringList{QStringLiteral("19|100|4|50"), QStringLiteral("19|101|4|20"), QStringLiteral("20|100|NULL|7")}));
    // A location list that tries to be SQL is only a list of codes.
    ASSERT_TRUE(MasterInvConsolidatedReport(QStringLiteral("'19'') OR 1=1 --'"), QStringLiteral("05/01/2024"), QStringLiteral("06/01/2024")));
    // Read as one quoted code, in which a doubled quote stands for one quote, the text becomes
    // 19') OR 1=1 -- and matches no location. The rows of the first call must be gone as well,
    // since a fill replaces its session's rows.
    EXPECT_TRUE(rows(QStringLiteral("tbInvRptMasterInvList"), QStringLiteral("ItemID"), QStringLiteral("ItemID")).isEmpty());
}

TEST_F(WorkTables, ConsolidatedOutQuantityIsNullWithoutMovement)
{
    // Location 20 has no stock card in June, yet its item is still listed: the movements may not
    // decide which rows appear.
    ASSERT_TRUE(MasterInvConsolidatedReport(QStringLiteral("'20'"), QStringLiteral("06/01/2024"), QStringLiteral("07/01/2024")));
    EXPECT_EQ(rows(QStringLiteral("tbInvRptMasterInvList"), QStringLiteral("ItemID,QuantityOut"), QStringLiteral("ItemID")),
              QStringList{QStringLiteral("100|NULL")});
}

TEST_F(WorkTables, FormularyByModeWithGenericAndClassification)
{
    insertRow(QStringLiteral("tbForGeneric"), {{QStringLiteral("GenericID"), QStringLiteral("G1")}, {QStringLiteral("GenericName"), QStringLiteral("PARACETAMOL")}});
    insertRow(QStringLiteral("tbForGeneric"), {{QStringLiteral("GenericID"), QStringLiteral("G2")}, {QStringLiteral("GenericName"), QStringLiteral("COTTON")}});
    // The generic reaches its classification through the node key: 05.01.02 has to find the
    // classification with the key 05, its first part, while 7 has no dots and is matched whole.
    insertRow(QStringLiteral("tbForNodes"), {{QStringLiteral("Node_ID"), QStringLiteral("G1")}, {QStringLiteral("Node_Type"), 2}, {QStringLiteral("Node_Key"), QStringLiteral("05.01.02")}});
    insertRow(QStringLiteral("tbForNodes"), {{QStringLiteral("Node_ID"), QStringLiteral("G2")}, {QStringLiteral("Node_Type"), 2}, {QStringLiteral("Node_Key"), QStringLiteral("7")}});
    insertRow(QStringLiteral("tbforClassification"), {{QStringLiteral("ClassificationID"), QStringLiteral("C5")},
                                                      {QStringLiteral("ClassificationName"), QStringLiteral("ANALGESICS")}, {QStringLiteral("Node_Key"), QStringLiteral("05")}});
    insertRow(QStringLiteral("tbforClassification"), {{QStringLiteral("ClassificationID"), QStringLiteral("C7")},
                                                      {QStringLiteral("ClassificationName"), QStringLiteral("DRESSINGS")}, {QStringLiteral("Node_Key"), QStringLiteral("7")}});
    const QString columns = QStringLiteral("ItemID,ItemName,OnHand,AverageCost,GenericName,ClassificationName");
    ASSERT_TRUE(FormularyReport(QStringLiteral("19"), 1));
    EXPECT_EQ(rows(QStringLiteral("tbInvRptFormulary"), columns, QStringLiteral("ItemID")),
              (QStringList{QStringLiteral("100|PARACETAMOL 500MG|50|12.35|PARACETAMOL|ANALGESICS"),
                           QStringLiteral("101|GAUZE|20|3.5|COTTON|DRESSINGS")}));
    ASSERT_TRUE(FormularyReport(QStringLiteral("19"), 2));
    // Mode 2 uses the same two columns for other values: OnHand carries SellingPriceIn and
    // AverageCost carries SellingPriceOut.
    EXPECT_EQ(rows(QStringLiteral("tbInvRptFormulary"), QStringLiteral("ItemID,OnHand,AverageCost"), QStringLiteral("ItemID")),
              (QStringList{QStringLiteral("100|15.5|16.75"), QStringLiteral("101|15.5|16.75")}));
}

TEST_F(WorkTables, MasterListOfALocationForAPeriod)
{
    // This fill is given its dates as year/month/day, where the others here get month/day/year.
    // The credit memo counts as goods in, while the monitoring report takes it off the out
    // quantity (5 out here, 4 there).
    ASSERT_TRUE(MasterInvListReport(QStringLiteral("19"), QStringLiteral("2024/05/01"), QStringLiteral("2024/06/01")));
    // Item 100: in 10 + 1 (credit memo), out 3 + 2; item 102 inactive but moved; 103 not.
    EXPECT_EQ(rows(QStringLiteral("tbInvRptMasterInvList"), QStringLiteral("ItemID,Location,ClassificationName,QuantityIn,QuantityOut"),
                   QStringLiteral("ItemID")),
              (QStringList{QStringLiteral("100|PHARMACY|DRUGS|11|5"), QStringLiteral("101|PHARMACY|SUPPLIES|0|4"),
                           QStringLiteral("102|PHARMACY|DRUGS|0|5")}));
}

// Balances come from the last stock-card row before each date (rows of one moment in their
// order); an item without any stock-card row keeps its stock row's quantity, one whose rows all lie
// later has none yet, and a row without a balance counts as none.
TEST_F(WorkTables, MasterListBalancesAtBothEndsOfThePeriod)
{
    // A location of its own keeps the cards of SetUp, which name no balance, out of this test.
    insertRow(QStringLiteral("tbInvLocation"), {{QStringLiteral("LocationID"), QStringLiteral("30")}, {QStringLiteral("Location"), QStringLiteral("WARD 30")}});
    stock(QStringLiteral("30"), QStringLiteral("100"), 99, 0, QDate(1900, 1, 1));
    stock(QStringLiteral("30"), QStringLiteral("101"), 20, 0, QDate(2025, 2, 1));
    stock(QStringLiteral("30"), QStringLiteral("102"), 5, 0, QDate(1900, 1, 1));
    stock(QStringLiteral("30"), QStringLiteral("103"), 8, 0, QDate(1900, 1, 1));
    // The quantity of 1 bears no relation to the balance, so a report that added up movements
    // instead of reading Balance would give other numbers.
    auto balance = [&](const char* item, const QDateTime& when, const QVariant& value) {
        insertRow(QStringLiteral("tbInvStockCard"), {{QStringLiteral("LocationID"), QStringLiteral("30")}, {QStringLiteral("ItemID"), QLatin1String(item)},
                                                     {QStringLiteral("SummaryCode"), QStringLiteral("AD")}, {QStringLiteral("Quantity"), 1},
                                                     {QStringLiteral("TransDate"), when}, {QStringLiteral("Balance"), value}});
    };
    balance("100", QDateTime(QDate(2024, 4, 30), QTime(10, 0)), 40);
    balance("100", QDateTime(QDate(2024, 5, 3), QTime(9, 0)), 47);
    // Same moment as the row above, with 45 instead of 47. The row inserted later has to win, so
    // the fill needs an order beyond TransDate, and these two calls must not be swapped.
    balance("100", QDateTime(QDate(2024, 5, 3), QTime(9, 0)), 45);
    // Midnight of the end date belongs to the next period; taking this row in would give 145 on
    // hand.
    balance("100", QDateTime(QDate(2024, 6, 1), QTime(0, 0)), 145);
    // The only card of item 102 lies after the period, so both balances are 0, not the 5 of its
    // stock row.
    balance("102", QDateTime(QDate(2024, 6, 5), QTime(8, 0)), 9);
    // A card without a balance must give 0 and must not fall back to the stock row's 8.
    balance("103", QDateTime(QDate(2024, 5, 20), QTime(8, 0)), QVariant());
    ASSERT_TRUE(MasterInvListReport(QStringLiteral("30"), QStringLiteral("2024/05/01"), QStringLiteral("2024/06/01")));
    // TotalCost is the closing balance times the unrounded average cost: 45 x 12.345 = 555.525,
    // and 20 x 3.5 = 70. Item 101 has no cards, so its stock quantity of 20 stands at both ends.
    EXPECT_EQ(rows(QStringLiteral("tbInvRptMasterInvList"), QStringLiteral("ItemID,BeginningBalance,OnHand,AverageCost,TotalCost,ExpiryDate"),
                   QStringLiteral("ItemID")),
              (QStringList{QStringLiteral("100|40|45|12.345|555.525|NULL"), QStringLiteral("101|20|20|3.5|70|2025-02-01"),
                           QStringLiteral("102|0|0|8|0|NULL"), QStringLiteral("103|0|0|1|0|NULL")}));
}

TEST_F(WorkTables, EachSessionKeepsItsOwnRowsAndReadsOnlyThem)
{
    ASSERT_TRUE(FormularyReport(QStringLiteral("19"), 1));
    // Changing the key within one process plays the part of a second workstation on the same
    // database.
    report::setSessionKey(QStringLiteral("SESSION-B"));
    ASSERT_TRUE(FormularyReport(QStringLiteral("20"), 1));
    EXPECT_EQ(count(QStringLiteral("tbInvRptFormulary")), 3);
    // The template names :SessionKey and the calls below pass no parameters, so the opening of the
    // report has to supply the current key itself.
    const QString path = writeTemplate(QStringLiteral("rptFormulary.rpt"),
                                       QStringLiteral("data\nSELECT ItemID FROM tbInvRptFormulary WHERE SessionKey = :SessionKey ORDER BY ItemID\n"
                                                      "end data\ncolumn ItemID width=20\n"));
    OpenMainReport(path, QVariantList{});
    EXPECT_EQ(gobjReport->rows().size(), 1);   // session B: location 20's one item
    report::setSessionKey(QStringLiteral("SESSION-A"));
    OpenMainReport(path, QVariantList{});
    EXPECT_EQ(gobjReport->rows().size(), 2);
    // A new fill of session A replaces only session A's rows.
    ASSERT_TRUE(FormularyReport(QStringLiteral("20"), 1));
    EXPECT_EQ(count(QStringLiteral("tbInvRptFormulary")), 2);
    // Clearing works on the current session key, here SESSION-A, so the one row left has to be
    // session B's.
    ClearReportWorkTables();
    EXPECT_EQ(count(QStringLiteral("tbInvRptFormulary")), 1);
    EXPECT_EQ(count(QStringLiteral("tbInvRptFormulary"), QStringLiteral("SessionKey = :k"), {{QStringLiteral("k"), QStringLiteral("SESSION-B")}}), 1);
}

TEST_F(WorkTables, AFailedFillLeavesNoStaleRowsAndSaysSo)
{
    // A good fill comes first so that there are three rows which could go stale; without them the
    // count of 0 below would prove nothing.
    ASSERT_TRUE(IssuanceReport(QStringLiteral("19"), QStringLiteral("05/01/2024"), QStringLiteral("06/01/2024")));
    ASSERT_EQ(count(QStringLiteral("tbInvRptIssuance")), 3);
    // Month 13 is no date. The fill must return false and still have removed the earlier rows, so
    // a caller who prints regardless does not get the old report.
    EXPECT_FALSE(IssuanceReport(QStringLiteral("19"), QStringLiteral("05/01/2024"), QStringLiteral("13/45/2024")));
    EXPECT_EQ(count(QStringLiteral("tbInvRptIssuance")), 0);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.last().text, QStringLiteral("Invalid date: 13/45/2024"));
    EXPECT_EQ(ui.last().title, QStringLiteral("Inventory"));

    ASSERT_TRUE(MonitoringReport(QStringLiteral("19"), QString(), QStringLiteral("Y"), QStringLiteral("05/01/2024"), QStringLiteral("06/01/2024")));
    EXPECT_FALSE(MonitoringReport(QStringLiteral("19"), QString(), QStringLiteral("Y"), QStringLiteral("soon"), QStringLiteral("06/01/2024")));
    EXPECT_EQ(count(QStringLiteral("tbInvRptMonitor")), 0);
    EXPECT_EQ(ui.last().title, QStringLiteral("Application Error"));
    // The text is compared whole, with its line break and the place named at its end, so altering
    // either in the fill means altering it here.
    EXPECT_EQ(ui.last().text, QStringLiteral("Invalid date: soon\r\nin Halvorn.modInventory.MonitoringReport at line 102"));
}

TEST_F(WorkTables, EveryTemplateOverAWorkTableFiltersBySession)
{
    // Templates shipped with the program: each one parses, and each that reads a work table reads
    // only its session's rows.
    QStringList checked;
    std::function<void(const QDir&)> walk = [&](const QDir& dir) {
        for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (f.isDir()) { walk(QDir(f.filePath())); continue; }
            if (f.suffix().compare(QLatin1String("rpt"), Qt::CaseInsensitive) != 0) continue;
            std::shared_ptr<report::ReportDef> def;
            try {
                def = report::loadTemplate(f.filePath());
            } catch (const AppError& e) {
                // A template that fails to load is recorded and skipped, so one run names the
                // other broken ones too.
                ADD_FAILURE() << e.description().toStdString();
                continue;
            }
            // A subreport has a statement of its own, and a filter in the main report does not
            // cover it.
            QVector<std::shared_ptr<report::ReportDef>> parts{def};
            parts += def->subreports;
            for (const auto& p : parts)
                if (p->sql.contains(QLatin1String("tbInvRpt"), Qt::CaseInsensitive)) {
                    // The table name is found in either case, but the parameter must be written
                    // exactly as :SessionKey.
                    EXPECT_TRUE(p->sql.contains(QLatin1String(":SessionKey"))) << f.filePath().toStdString() << " " << p->name.toStdString();
                }
            checked << f.fileName();
        }
    };
    walk(QDir(QDir(platform::programFolder()).filePath(QStringLiteral("Reports"))));
    // A missing or empty Reports folder would leave nothing to check and let the test pass; this
    // expects at least one known template to have been read.
    EXPECT_TRUE(checked.contains(QStringLiteral("rptStockListing.rpt")));
}

} // namespace
