// The sample hospital: loads on an empty database, keeps stock and stock card in step, holds
// documents in each of their states, is the same for the same options, and refuses bad options
// and a database that is not empty without changing anything.
#include "AppError.h"
#include "server/DemoData.h"
#include "server/procs/common/Numbering.h"
#include "server/procs/receiving/ReceivingPostProcs.h"
#include "server/procs/reports/StockReportProcs.h"
#include "server/procs/stock/StockService.h"
#include "startup/modInventory.h"
#include "startup/modTools.h"
#include "support/Fixture.h"
#include "support/StockChecks.h"
#include "support/TestDatabase.h"

#include <QCryptographicHash>
#include <QSet>

using namespace server;
using testsupport::DbTest;

namespace {

// Loads the sample hospital through loadDemoData and checks the result with SQL, the report
// procedures, the start-up code and the document numbering. Tests go in through load(), while
// values(), allTables() and digest() turn the database into sets, names and a hash that can be
// compared. One fixed date is passed as today, so report periods, expiry windows and repeated
// loads do not depend on the day the tests run. Loading needs an empty database, so the test that
// fills two swaps in a fresh one between its loads.
const QDate kAsOf(2024, 6, 14);

class DemoDataTest : public DbTest {
protected:
    // Zero for both counts asks for the sample itself, which has 300 items and 12 active
    // locations; load(2000, 30) asks for a generated set of that size.
    void load(int items = 0, int locations = 0) { loadDemoData(db(), DemoOptions{items, locations, kAsOf}); }

    // Reads the first column only. The set drops order and duplicates, so callers can compare it
    // with a literal set, where both a missing and an unexpected value fail. A null becomes the
    // text <null>, which lets an unset status count as a state of its own.
    QSet<QString> values(const QString& sql)
    {
        QSet<QString> out;
        for (const db::Row& r : db().rows(sql)) out.insert(r.at(0).isNull() ? QStringLiteral("<null>") : r.at(0).toString());
        return out;
    }

    // Names come back ready for a FROM clause: bare for the main schema, with the schema in front
    // for the others, for example PASSWORD.tbPasswordMain. Their letter case depends on the
    // engine, so compare them without regard to case.
    QStringList allTables()
    {
        QStringList out;
        if (db().engine() == db::Engine::SQLite) {
            // SQLite keeps one sqlite_master for each attached database, so the catalogue has to
            // be read once per schema. The LIKE leaves out SQLite's own internal tables.
            for (const char* schema : {"main", "PASSWORD", "BUILD_FILE"})
                for (const db::Row& r : db().rows(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' "
                                                                 "AND name NOT LIKE 'sqlite%'").arg(QLatin1String(schema))))
                    out << (QLatin1String(schema) == QLatin1String("main") ? QString() : QLatin1String(schema) + QLatin1Char('.'))
                               + r.text(QStringLiteral("name"));
        } else {
            // Here one catalogue covers all the schemas, and the filter on them keeps the system's
            // own tables out. BASE TABLE leaves out views.
            for (const db::Row& r : db().rows(QStringLiteral("SELECT table_schema, table_name FROM information_schema.tables "
                                                             "WHERE table_type = 'BASE TABLE' AND table_schema IN ('public', 'password', 'build_file')")))
                out << (r.text(QStringLiteral("table_schema")) == QLatin1String("public") ? QString() : r.text(QStringLiteral("table_schema")) + QLatin1Char('.'))
                           + r.text(QStringLiteral("table_name"));
        }
        return out;
    }

    // A digest of the rows of a few tables, in key order.
    QByteArray digest()
    {
        // The hash depends on the order of its input, so each statement needs an ORDER BY that
        // fixes the order of the rows; without it two equal databases could give different
        // digests.
        QCryptographicHash h(QCryptographicHash::Sha1);
        const char* statements[] = {
            "SELECT ItemID, ItemName, ItemDesc, ListCost, AverageCost, Packing, SupplierID FROM tbInvMaster ORDER BY ItemID",
            "SELECT LocationID, ItemID, OnHand, AverageCost, SellingPriceIn, ExpiryDate FROM tbInvent ORDER BY LocationID, ItemID",
            "SELECT LocationID, ItemID, SummaryCode, RefNum, Quantity, Balance FROM tbInvStockCard ORDER BY SequenceNumber",
            "SELECT RecordNumber, PONumber, OrderStatus, TotalCost FROM tbInvPOHeader ORDER BY RecordNumber",
        };
        for (const char* sql : statements)
            for (const db::Row& r : db().rows(QString::fromLatin1(sql))) {
                for (const QVariant& v : r.values()) {
                    // Numbers compared by value: the engines return them in different types.
                    bool ok = false;
                    const double d = v.toDouble(&ok);
                    // An integer 5 and a double 5.0 both become 5.0000. A text that merely looks
                    // like a number, such as an ItemID, keeps its exact characters, so 007 and 7
                    // stay different.
                    h.addData((ok && v.typeId() != QMetaType::QString ? QString::number(d, 'f', 4) : v.toString()).toUtf8());
                    // Without a separator the values AB, C and A, BC would feed the hash the same
                    // bytes.
                    h.addData("|");
                }
                h.addData("\n");
            }
        return h.result();
    }
};

// Checks breadth, not amounts: the states are compared as whole sets, so a state the sample loses
// fails and so does one it gains. A change to the sample's documents has to be matched here.
TEST_F(DemoDataTest, TheSampleTouchesEveryArea)
{
    load();
    EXPECT_EQ(count(QStringLiteral("tbHospitalInfo")), 1);
    EXPECT_EQ(count(QStringLiteral("tbInvMaster")), 300);
    EXPECT_EQ(count(QStringLiteral("tbInvLocation"), QStringLiteral("Status = 'A'")), 12);
    // Locations of each type, items of each classification, users with rights and locations.
    EXPECT_EQ(values(QStringLiteral("SELECT DISTINCT LocationTypeID FROM tbInvLocation")),
              values(QStringLiteral("SELECT LocationTypeID FROM tbInvLocationType")));
    EXPECT_EQ(values(QStringLiteral("SELECT DISTINCT ItemClassificationID FROM tbInvMaster")).size(), 6);
    EXPECT_GE(count(QStringLiteral("tbInvUserSettings")), 5);
    EXPECT_EQ(count(QStringLiteral("tbInvUserLocation"), QStringLiteral("UserID = 'ADMIN'")), 12);
    // Documents in each of their states.
    EXPECT_EQ(values(QStringLiteral("SELECT DISTINCT orderStatus FROM tbInvRIVHeader")),
              (QSet<QString>{QStringLiteral("U"), QStringLiteral("P"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}));
    EXPECT_EQ(values(QStringLiteral("SELECT DISTINCT OrderStatus FROM tbInvPOHeader")),
              (QSet<QString>{QStringLiteral("U"), QStringLiteral("X"), QStringLiteral("P"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("K")}));
    // A null status is an open report and P a posted one, so the sample has to hold both; the null
    // is visible here because values() gives it a name.
    EXPECT_EQ(values(QStringLiteral("SELECT DISTINCT Status FROM tbInvRRHeader")), (QSet<QString>{QStringLiteral("<null>"), QStringLiteral("P")}));
    EXPECT_EQ(values(QStringLiteral("SELECT DISTINCT SummaryCode FROM tbInvRRHeader")), (QSet<QString>{QStringLiteral("PU"), QStringLiteral("RS")}));
    EXPECT_EQ(values(QStringLiteral("SELECT DISTINCT Status FROM tbInvWithdrawHeader")), (QSet<QString>{QStringLiteral("<null>"), QStringLiteral("P")}));
    // Verified but not yet posted, a stage the status column does not show by itself.
    EXPECT_GT(count(QStringLiteral("tbInvWithdrawHeader"), QStringLiteral("Status IS NULL AND VerifiedBy IS NOT NULL")), 0);
    EXPECT_GT(count(QStringLiteral("tbInvWithdrawHeader"), QStringLiteral("CorrectionEntry = 1")), 0);
    // A pending request is a ward asking the store: the store gives, the ward receives; every
    // return to a supplier names the invoice it goes back against.
    EXPECT_GT(count(QStringLiteral("tbInvWithdrawRequest"), QStringLiteral("(Status IS NULL OR Status = '') AND isReturn = 0")), 0);
    // Counts the requests that break the rule, so zero is the passing result. A request passes
    // when its LocationID is a location with isWareHouse 0 and its TargetLocationID one with a
    // nonzero flag; an unset flag on the target is read as 1. A request naming a location that
    // does not exist finds no pair and is counted as well.
    EXPECT_EQ(db().value(QStringLiteral("SELECT COUNT(*) FROM tbInvWithdrawRequest R WHERE (R.Status IS NULL OR R.Status = '') AND R.isReturn = 0 "
                                        "AND NOT EXISTS (SELECT 1 FROM tbInvLocation G, tbInvLocation W WHERE G.LocationID = R.LocationID "
                                        "AND W.LocationID = R.TargetLocationID AND G.isWareHouse = 0 AND COALESCE(W.isWareHouse, 1) <> 0)"))
                  .toInt(),
              0);
    EXPECT_EQ(count(QStringLiteral("tbInvRRHeader"), QStringLiteral("SummaryCode = 'RS' AND COALESCE(DocNum, '') = ''")), 0);
    EXPECT_EQ(values(QStringLiteral("SELECT DISTINCT UpdateType FROM tbInvUpdatePrice")), (QSet<QString>{QStringLiteral("Y"), QStringLiteral("D")}));
    EXPECT_GT(count(QStringLiteral("tbInvent"), QStringLiteral("PriceStatusIn = 'N'")), 0);
    // The set is exact, so a new kind of movement in the sample has to be added here, and the
    // balance check in the next test has to know its effect.
    EXPECT_EQ(values(QStringLiteral("SELECT DISTINCT SummaryCode FROM tbInvStockCard")),
              (QSet<QString>{QStringLiteral("AD"), QStringLiteral("PU"), QStringLiteral("RS"), QStringLiteral("WD"), QStringLiteral("RT"),
                             QStringLiteral("PH"), QStringLiteral("CS"), QStringLiteral("PC"), QStringLiteral("CC")}));

    // Every table holds rows but the report work tables and the conversions no document asks for.
    const QSet<QString> mayBeEmpty = {QStringLiteral("tbinvrptmasterinvlist"), QStringLiteral("tbinvrptissuance"),
                                      QStringLiteral("tbinvrptmonitor"), QStringLiteral("tbinvrptformulary"),
                                      QStringLiteral("tbinvrptpricelist"), QStringLiteral("tbinvrptpriceincrease"),
                                      QStringLiteral("tbinvrptfororder"), QStringLiteral("tbinvmasterbackup"),
                                      QStringLiteral("tbinvrptrangedate"), QStringLiteral("tbinvrptrangedateline"),
                                      QStringLiteral("tbinvrptleadtime"),
                                      QStringLiteral("tbinvrivdetails_consolidated"),
                                      QStringLiteral("tbinvitemtransfer"), QStringLiteral("tbinvkitconvert"),
                                      QStringLiteral("tbinvwdkititemtransfer")};
    const QStringList tables = allTables();
    // Guards the loop below: if the catalogue query found nothing, the loop would pass without
    // looking at a single table.
    EXPECT_GT(tables.size(), 80);
    for (const QString& t : tables) {
        // The names above are in lower case and the engines return theirs in different cases, so
        // both sides meet in lower case.
        if (mayBeEmpty.contains(t.toLower())) continue;
        EXPECT_GT(db().value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)).toInt(), 0) << t.toStdString();
    }
}

// Stock on hand and the stock card agree: each stock row's stock equals the balance of its last
// stock-card row, and each balance follows from the one before and the movement.
TEST_F(DemoDataTest, StockAndStockCardAreInStep)
{
    load();
    testsupport::expectStockConsistent(db());
    EXPECT_EQ(count(QStringLiteral("tbInvent"), QStringLiteral("OnHand < 0")), 0);
    // The running balance of each location and item, built from the movements alone and never from
    // the Balance column, so that column is tested and not trusted.
    QHash<QString, double> balance;
    // SequenceNumber settles the order of movements with the same TransDate. Rows of different
    // items may interleave freely, since each key has its own balance.
    for (const db::Row& r : db().rows(QStringLiteral("SELECT LocationID, ItemID, SummaryCode, Quantity, Balance FROM tbInvStockCard "
                                                     "ORDER BY TransDate, SequenceNumber"))) {
        const QString key = r.text(QStringLiteral("LocationID")) + QLatin1Char('|') + r.text(QStringLiteral("ItemID"));
        const QString code = r.text(QStringLiteral("SummaryCode"));
        const double q = r.number(QStringLiteral("Quantity"));
        // A key seen for the first time gives 0, so the first movement of an item starts from no
        // stock.
        double expected = balance.value(key);
        // From a balance of 100, a SetToQuantity row of 80 gives 80, an In row of 20 then gives
        // 100 and an Out row of 30 gives 70. Any other effect must leave the balance as it was.
        switch (stock::effectOf(code)) {
        case stock::Effect::SetToQuantity: expected = q; break;
        case stock::Effect::In: expected += q; break;
        case stock::Effect::Out: expected -= q; break;
        default: break;
        }
        // An ASSERT stops at the first wrong balance, because the later balances of that key build
        // on it and would only repeat the failure.
        ASSERT_DOUBLE_EQ(r.number(QStringLiteral("Balance")), expected) << key.toStdString() << " " << code.toStdString();
        balance[key] = expected;
    }
    int rows = 0;
    for (const db::Row& r : db().rows(QStringLiteral("SELECT LocationID, ItemID, OnHand FROM tbInvent"))) {
        const QString key = r.text(QStringLiteral("LocationID")) + QLatin1Char('|') + r.text(QStringLiteral("ItemID"));
        // After the loop the hash holds the last balance of each key. A stock row without any card
        // row is compared with 0, so it may not claim stock.
        EXPECT_DOUBLE_EQ(r.number(QStringLiteral("OnHand")), balance.value(key)) << key.toStdString();
        ++rows;
    }
    EXPECT_GT(rows, 500);
    // The posted receiving reports and transfers moved stock; the open ones did not.
    EXPECT_EQ(count(QStringLiteral("tbInvStockCard"), QStringLiteral("SummaryCode = 'PU' AND RRecordNumber IN "
                                                                      "(SELECT RecordNumber FROM tbInvRRHeader WHERE Status IS NULL)")), 0);
    // Works from the card side: the RefNum of a WD row must be the TransNum of a posted transfer,
    // so a movement that belongs to an open transfer, or to none, is counted.
    EXPECT_EQ(count(QStringLiteral("tbInvStockCard"), QStringLiteral("SummaryCode = 'WD' AND RefNum NOT IN "
                                                                      "(SELECT TransNum FROM tbInvWithdrawHeader WHERE Status = 'P')")), 0);
}

// The demo's value reports at its "today": the master inventory list of each location and the
// summary per location read each stock row's value from its card (the stock then at the average
// in force then), which must be what the stock row holds, on hand x average, per item and per
// location: so every card row the demo writes carries the average its location held after it.
TEST_F(DemoDataTest, ValueReportsAtTodayAreOnHandAtTheAverage)
{
    load();
    // The period runs from 1 June 2024 to 15 June 2024, the day after kAsOf, so the whole of the
    // 14th lies before its end.
    const QDate start(kAsOf.year(), kAsOf.month(), 1), end = kAsOf.addDays(1);
    // The summary procedure takes this type by its shape, as it has no base class. Both calls do
    // nothing, so progress goes nowhere and the run is never interrupted.
    struct NoProgress {
        void stage(const QString&) {}
        void check() {}
    } progress;
    // The reports write their rows to a work table; they do so inside this transaction, which the
    // test never commits.
    db::Transaction t(db());
    QStringList locations;
    for (const db::Row& r : db().rows(QStringLiteral("SELECT DISTINCT LocationID FROM tbInvent ORDER BY LocationID")))
        locations << r.text(QStringLiteral("LocationID"));
    // The master list runs once for each location and the summary once for all. Both leave their
    // rows in tbInvRptMasterInvList, and the session keys LIST and SUMMARY keep them apart.
    for (const QString& l : locations) sp_Inv_InsertMasterInventoryList(db(), QStringLiteral("LIST"), l, start, end);
    sp_Inv_SummaryPerLocation(db(), QStringLiteral("SUMMARY"), start, end, progress);

    // What the stock rows hold, per item and per location.
    QHash<QString, Currency> held;
    QHash<QString, Currency> heldAt;
    for (const db::Row& r : db().rows(QStringLiteral("SELECT LocationID, ItemID, OnHand, AverageCost FROM tbInvent"))) {
        // Each row is rounded to four decimals before it is added to its location. Rounding just
        // the sum could differ in the last digit from a total made of rounded report lines.
        const Currency value = (Currency::fromDouble(r.number(QStringLiteral("OnHand"))) * r.money(QStringLiteral("AverageCost"))).rounded(4);
        held.insert(r.text(QStringLiteral("LocationID")) + QLatin1Char('|') + r.text(QStringLiteral("ItemID")), value);
        heldAt[r.text(QStringLiteral("LocationID"))] += value;
    }
    QStringList wrong;
    // Reads one report back by its session key and checks it both ways: each listed line against
    // the stock row, then each stock row against the listed lines. Differences go to wrong, and
    // the value per location is returned for the totals below.
    const auto listed = [&](const QString& session) {
        QHash<QString, Currency> at;
        QSet<QString> seen;
        for (const db::Row& r : db().rows(QStringLiteral("SELECT LocationID, ItemID, OnHand, AverageCost, TotalCost FROM tbInvRptMasterInvList "
                                                         "WHERE SessionKey = :s ORDER BY LocationID, ItemID"),
                                          {{QStringLiteral("s"), session}})) {
            const QString key = r.text(QStringLiteral("LocationID")) + QLatin1Char('|') + r.text(QStringLiteral("ItemID"));
            const Currency value = r.money(QStringLiteral("TotalCost"));
            // A listed item without a stock row is compared with zero, so it passes only when the
            // report values it at nothing.
            if (value != held.value(key))
                wrong << QStringLiteral("%1 %2: %3 x %4 = %5, the stock row %6").arg(session, key, QString::number(r.number(QStringLiteral("OnHand"))),
                                                                                   r.money(QStringLiteral("AverageCost")).toString(4), value.toString(4),
                                                                                   held.value(key).toString(4));
            at[r.text(QStringLiteral("LocationID"))] += value;
            seen.insert(key);
        }
        // Finds stock rows the report left out. A row worth nothing may be missing. The master
        // list was asked for each location, so any other gap counts; the summary may leave out a
        // whole location, so there a gap counts only when that location has other lines. The part
        // of the key before the bar is the location.
        for (auto it = held.cbegin(); it != held.cend(); ++it)
            if (!seen.contains(it.key()) && it.value() != Currency() && locations.contains(it.key().section(QLatin1Char('|'), 0, 0))
                && (session == QLatin1String("LIST") || at.contains(it.key().section(QLatin1Char('|'), 0, 0))))
                wrong << QStringLiteral("%1 %2: not listed, the stock row %3").arg(session, it.key(), it.value().toString(4));
        return at;
    };
    const QHash<QString, Currency> list = listed(QStringLiteral("LIST")), summary = listed(QStringLiteral("SUMMARY"));
    // The summary need not cover each location, and those it leaves out are skipped below, so this
    // keeps the comparison from passing on an empty report.
    EXPECT_GE(summary.size(), 3);
    for (const QString& l : locations) {
        EXPECT_EQ(list.value(l).toString(4), heldAt.value(l).toString(4)) << "the master list of location " << l.toStdString();
        if (summary.contains(l)) {
            EXPECT_EQ(summary.value(l).toString(4), heldAt.value(l).toString(4)) << "the summary, location " << l.toStdString();
        }
    }
    // The differences are collected and shown together, since one wrong average usually affects
    // several lines and the pattern helps to find it.
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
}

// The demo's receiving lines hold what the receiving entry's own costing gives them (a line whose
// cost includes its VAT carries a net above its list cost), and a posted report's card rows carry
// its lines' net and amount and, for a return, the location's average, which it keeps (the card's
// last before it), as the posting writes them.
TEST_F(DemoDataTest, ReceivingLinesAndTheirCardRowsAreAsTheProgramWritesThem)
{
    load();
    int lines = 0;
    // Takes purchases only. Returns are covered by the second half of the test, which compares
    // lines with their card rows.
    for (const db::Row& r : db().rows(QStringLiteral("SELECT D.RecordNumber, D.ItemID, D.Quantity, D.ListCost, D.Discount, D.Deal1, D.Deal2, D.VAT, "
                                                     "D.VatInclusive, D.AddDiscount, D.NetCost, D.TotalNetCost, D.GrossAmount, D.TotalGrossAmount "
                                                     "FROM tbInvRRDetails D JOIN tbInvRRHeader H ON H.RecordNumber = D.RecordNumber "
                                                     "WHERE H.SummaryCode = 'PU' ORDER BY D.RecordNumber, D.ItemID"))) {
        const std::string line = QStringLiteral("%1 %2").arg(r.text(QStringLiteral("RecordNumber")), r.text(QStringLiteral("ItemID"))).toStdString();
        // The costing is run again from the inputs stored on the line, and its four results must
        // match the stored ones. If a costing rule changes, the demo's lines have to follow or
        // this fails.
        rrcosting::LineCostInput in;
        in.listCost = r.number(QStringLiteral("ListCost"));
        in.quantity = r.number(QStringLiteral("Quantity"));
        in.discount = r.number(QStringLiteral("Discount"));
        in.deal1 = r.number(QStringLiteral("Deal1"));
        in.deal2 = r.number(QStringLiteral("Deal2"));
        in.vat = r.number(QStringLiteral("VAT"));
        in.vatInclusive = r.text(QStringLiteral("VatInclusive")).trimmed() == QLatin1String("Y");
        in.addDiscount = r.money(QStringLiteral("AddDiscount"));
        // The one input that is not read from the line.
        in.canConvert = true;
        const rrcosting::LineCost cost = rrcosting::lineCost(in);
        // Amounts are compared as text with four decimals, so a failure prints both figures in a
        // readable form.
        EXPECT_EQ(r.money(QStringLiteral("NetCost")).toString(4), cost.netCost.toString(4)) << line;
        EXPECT_EQ(r.money(QStringLiteral("TotalNetCost")).toString(4), cost.totalNetCost.toString(4)) << line;
        EXPECT_EQ(r.money(QStringLiteral("GrossAmount")).toString(4), cost.gross.toString(4)) << line;
        EXPECT_EQ(r.money(QStringLiteral("TotalGrossAmount")).toString(4), cost.totalGross.toString(4)) << line;
        // Lines with no VAT or no list cost are left out, because there the net has nothing to
        // rise by and a strict comparison could not hold.
        if (in.vatInclusive && in.vat > 0 && in.listCost > 0) {
            EXPECT_GT(r.money(QStringLiteral("NetCost")).toDouble(), in.listCost) << line;
        }
        ++lines;
    }
    EXPECT_GT(lines, 20);
    // Pairs each receiving card row with its report line by record number and item. AverageBefore
    // is the average on the nearest earlier card row of the same location and item: an earlier
    // date, or the same date with a lower SequenceNumber. Rows without an average are passed over,
    // and the result is null when no earlier row has one.
    const db::Rows carded = db().rows(QStringLiteral(
        "SELECT S.SummaryCode, S.ItemID, S.NetCost AS CardNet, S.Amount AS CardAmount, S.AverageCost AS CardAverage, D.NetCost, D.TotalNetCost, "
        "(SELECT P.AverageCost FROM tbInvStockCard P WHERE P.LocationID = S.LocationID AND P.ItemID = S.ItemID AND P.AverageCost IS NOT NULL "
        "AND (P.TransDate < S.TransDate OR (P.TransDate = S.TransDate AND P.SequenceNumber < S.SequenceNumber)) "
        "ORDER BY P.TransDate DESC, P.SequenceNumber DESC LIMIT 1) AS AverageBefore "
        "FROM tbInvStockCard S JOIN tbInvRRDetails D ON D.RecordNumber = S.RRecordNumber AND D.ItemID = S.ItemID "
        "WHERE S.SummaryCode IN ('PU', 'RS') ORDER BY S.SequenceNumber"));
    EXPECT_GT(carded.size(), 10);
    bool aReturn = false;
    for (const db::Row& r : carded) {
        const std::string row = (r.text(QStringLiteral("SummaryCode")) + QLatin1Char(' ') + r.text(QStringLiteral("ItemID"))).toStdString();
        EXPECT_EQ(r.money(QStringLiteral("CardNet")).toString(4), r.money(QStringLiteral("NetCost")).toString(4)) << row;
        EXPECT_EQ(r.money(QStringLiteral("CardAmount")).toString(4), r.money(QStringLiteral("TotalNetCost")).toString(4)) << row;
        // Only a return has to keep the average; a purchase may move it, so its average is not
        // compared here.
        if (r.text(QStringLiteral("SummaryCode")) == QLatin1String("RS")) {
            aReturn = true;
            // A return with no earlier average would have nothing to keep, and the comparison
            // after it would mean nothing.
            ASSERT_FALSE(r.isNull(QStringLiteral("AverageBefore"))) << row;
            EXPECT_EQ(r.money(QStringLiteral("CardAverage")).toString(4), r.money(QStringLiteral("AverageBefore")).toString(4)) << row;
        }
    }
    // Shows that the branch for returns ran at least once; without a return in the sample its
    // checks would pass unseen.
    EXPECT_TRUE(aReturn);
}

// What the movement reports read: a year of sales and credit memos at both pharmacies, with their
// amounts, the warehouse's transfers to them, expired stock sent back, and stock expiring within
// 90 days from a transfer, an emergency purchase and a count.
TEST_F(DemoDataTest, ThePharmaciesHaveAYearOfMovements)
{
    load();
    // A half-open period, with the start included and the end not. The same filter serves the
    // count and the month query, so the names in year must match its placeholders.
    const QString where = QStringLiteral("LocationID = :location AND SummaryCode = :code AND TransDate >= :from AND TransDate < :to");
    for (const char* location : {"19", "20"})
        for (const char* code : {"PH", "CS", "PC", "CC"}) {
            SCOPED_TRACE(std::string(location) + " " + code);
            // A new set of values for each pharmacy and code. The 365 days before 14 June 2024
            // begin on 15 June 2023, as the leap day falls inside them.
            const db::Params year{{QStringLiteral("location"), QString::fromLatin1(location)}, {QStringLiteral("code"), QString::fromLatin1(code)},
                                  {QStringLiteral("from"), kAsOf.addDays(-365)}, {QStringLiteral("to"), kAsOf}};
            EXPECT_EQ(count(QStringLiteral("tbInvStockCard"), where + QStringLiteral(" AND (Amount IS NULL OR Amount <= 0)"), year), 0);
            // Spread over the year: charges and cash sales every month, credits every other or third.
            const int months = db().value(QStringLiteral("SELECT COUNT(DISTINCT SUBSTR(CAST(TransDate AS VARCHAR(30)), 1, 7)) "
                                                         "FROM tbInvStockCard WHERE ") + where, year).toInt();
            const QLatin1String c(code);
            // The period touches 13 calendar months, June 2023 to June 2024, the first and last
            // only in part. Asking for 12 lets PH and CS miss one of them; PC needs 6 and CC 4.
            EXPECT_GE(months, c == QLatin1String("CC") ? 4 : c == QLatin1String("PC") ? 6 : 12);
        }
    const db::Params none;
    // The window starts on 14 June 2024 and ends before 12 September 2024, 90 days later. Cases
    // whose filter has no placeholders take the empty parameters instead.
    const db::Params soon{{QStringLiteral("today"), kAsOf}, {QStringLiteral("soon"), kAsOf.addDays(90)}};
    struct Case { const char* name; QString table, where; db::Params params; int least; };
    // Each case is a table, a filter and the least number of rows it must find. The subqueries
    // call the outer table by its full name, because count() receives a table and a condition and
    // no alias.
    const Case cases[] = {
        {"monthly transfers from the warehouse", QStringLiteral("tbInvWithdrawHeader"),
         QStringLiteral("Status = 'P' AND LocationID = '1' AND TargetLocationID IN ('19', '20') AND Remarks = 'MONTHLY REPLENISHMENT'"),
         none, 20},
        {"a transfer of stock expired by its date", QStringLiteral("tbInvWithdrawHeader"),
         QStringLiteral("Status = 'P' AND EXISTS (SELECT 1 FROM tbInvWithdrawDetails D WHERE D.RecordNumber = tbInvWithdrawHeader.RecordNumber "
                        "AND D.ExpiryDate > '1900-01-01' AND D.ExpiryDate <= tbInvWithdrawHeader.TransDate)"),
         none, 1},
        {"transfer lines into 20 expiring within 90 days", QStringLiteral("tbInvWithdrawHeader"),
         QStringLiteral("Status = 'P' AND TargetLocationID = '20' AND EXISTS (SELECT 1 FROM tbInvWithdrawDetails D "
                        "WHERE D.RecordNumber = tbInvWithdrawHeader.RecordNumber AND D.ExpiryDate >= :today AND D.ExpiryDate < :soon)"),
         soon, 1},
        {"an emergency purchase expiring within 90 days", QStringLiteral("tbInvRRHeader"),
         QStringLiteral("Status = 'P' AND PU_ID = 2 AND LocationID = '19' AND EXISTS (SELECT 1 FROM tbInvRRDetails D "
                        "WHERE D.RecordNumber = tbInvRRHeader.RecordNumber AND D.ExpirationDate >= :today AND D.ExpirationDate < :soon)"),
         soon, 1},
        {"a count expiring within 90 days", QStringLiteral("tbInvAdjustment"),
         QStringLiteral("LocationID = '20' AND ExpiryDate >= :today AND ExpiryDate < :soon"), soon, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_GE(count(c.table, c.where, c.params), c.least);
    }
    // Checked again here because returns of expired stock and back-dated monthly movements all
    // pass through the card.
    testsupport::expectStockConsistent(db());
}

// The start-up reads the profile, switches and rights of the sample without a complaint.
TEST_F(DemoDataTest, TheStartUpReadsTheSample)
{
    load();
    // The rights belong to the user who is logged in, so the login has to come before they are
    // loaded.
    loginAs(QStringLiteral("PURCH01"));
    modInventory::loadHospitalInfo();
    modTools::loadUserRights(db());
    modInventory::LoadReportRights();
    // Checked before the values, so that a complaint is reported with its own text and not just as
    // a wrong setting further down.
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
    EXPECT_EQ(modInventory::Company, QStringLiteral("ST. ANNE GENERAL HOSPITAL"));
    EXPECT_DOUBLE_EQ(modInventory::VAT, 12.0);
    EXPECT_TRUE(modInventory::gclsSwitches.Switch(87));
    EXPECT_TRUE(modInventory::gclsSwitches.EnableAntimicrobialClass());
    EXPECT_TRUE(modInventory::isPOCreate);
    // A right this user lacks: it shows that the rights are read one by one and not simply all
    // switched on.
    EXPECT_FALSE(modInventory::isRRCreate);
    EXPECT_TRUE(modInventory::isRIVPost);   // a probed right column
    EXPECT_TRUE(modInventory::isStockCard);
}

// Takes the next number of several kinds of document and checks that no document of the sample
// already uses it. A sample that wrote its documents without moving the counters on would make the
// user's first new document collide with one of them.
TEST_F(DemoDataTest, NewDocumentsAreNumberedAfterTheSamplesOwn)
{
    load();
    db::Transaction t(db());
    const qint64 po = nextDocumentNumber(db(), DocKind::PurchaseOrder);
    // Asks for more than a free number: the order must follow directly on the highest record
    // number of the sample, without a gap.
    EXPECT_EQ(po, db().value(QStringLiteral("SELECT MAX(RecordNumber) FROM tbInvPOHeader")).toLongLong() + 1);
    EXPECT_EQ(count(QStringLiteral("tbInvPOHeader"), QStringLiteral("PONumber = :n"), {{QStringLiteral("n"), QString::number(po)}}), 0);
    const qint64 riv = nextDocumentNumber(db(), DocKind::Requisition);
    EXPECT_EQ(count(QStringLiteral("tbInvRIVHeader"), QStringLiteral("RIVNumber = :n"), {{QStringLiteral("n"), QString::number(riv)}}), 0);
    const qint64 rr = nextDocumentNumber(db(), DocKind::ReceivingReport);
    EXPECT_EQ(count(QStringLiteral("tbInvRRHeader"), QStringLiteral("RRNumber = :n"), {{QStringLiteral("n"), QString::number(rr)}}), 0);
    // The same kind again, this time for location 1, since a number taken for one location must
    // also be free among the sample's reports.
    const qint64 rrHere = nextDocumentNumber(db(), DocKind::ReceivingReport, QStringLiteral("1"));
    EXPECT_EQ(count(QStringLiteral("tbInvRRHeader"), QStringLiteral("RRNumber = :n"), {{QStringLiteral("n"), QString::number(rrHere)}}), 0);
    // A report against several orders is numbered after the sample's one.
    EXPECT_GT(nextDocumentNumber(db(), DocKind::MultiplePO), db().value(QStringLiteral("SELECT MAX(MultiPORecNum) FROM tbInvRRHeader")).toLongLong());
    // The keys that are the largest plus one continue too.
    EXPECT_EQ(db().nextKey(QStringLiteral("tbInvRRHeader"), QStringLiteral("RecordNumber")),
              db().value(QStringLiteral("SELECT COUNT(*) FROM tbInvRRHeader")).toLongLong() + 1);
}

TEST_F(DemoDataTest, TheSameOptionsGiveTheSameRows)
{
    load();
    const QByteArray first = digest();
    // The second load needs an empty database, and the first digest is already taken, so the first
    // database can be let go.
    auto again = testsupport::freshDatabase();
    modInventory::gobjCurrentUser->adopt(std::move(again), QStringLiteral("TESTER"), QStringLiteral("Test User"), false);
    // Confirms that db() now reaches the new database. If it still reached the first, the digest
    // would be compared with itself.
    ASSERT_EQ(count(QStringLiteral("tbInvMaster")), 0);
    load();
    EXPECT_EQ(digest(), first);
}

TEST_F(DemoDataTest, AGeneratedSetHasTheSizeAskedFor)
{
    load(2000, 30);
    EXPECT_EQ(count(QStringLiteral("tbInvMaster")), 2000);
    EXPECT_EQ(count(QStringLiteral("tbInvLocation")), 30);
    EXPECT_EQ(values(QStringLiteral("SELECT DISTINCT LocationTypeID FROM tbInvLocation")).size(), 5);
    // LocationID is a text, where '9' would sort above '20', so it is cast to compare as a number.
    // The locations numbered above 20 must hold stock as well, not just exist.
    EXPECT_GT(count(QStringLiteral("tbInvent"), QStringLiteral("CAST(LocationID AS INTEGER) > 20")), 500);
    // The count of 2000 does not show that the generated ids differ, so this looks for an ItemID
    // that occurs twice.
    EXPECT_EQ(count(QStringLiteral("tbInvMaster"), QStringLiteral("ItemID IN (SELECT ItemID FROM tbInvMaster GROUP BY ItemID HAVING COUNT(*) > 1)")), 0);
    EXPECT_GT(count(QStringLiteral("tbInvPOHeader")), 0);
    // The generated hospital's stock card is made by the stock service's rule too.
    testsupport::expectStockConsistent(db());
}

// Needs no fixture, as demoOptionsProblem works on the options alone: an empty text means they are
// fine, otherwise it says what is wrong.
TEST(DemoOptions, OutOfRangeCountsAreNamed)
{
    // The cases sit on both sides of each limit: 50 to 1000000 items and 5 to 500 locations pass,
    // and 49, 1000001, 4 and 501 do not. Zero passes for either count, as it means no size was
    // asked for, but a negative count is refused.
    const struct { int items, locations; bool fine; } cases[] = {
        {0, 0, true}, {50, 5, true}, {1000000, 500, true}, {49, 0, false}, {1000001, 0, false}, {-1, 0, false},
        {0, 4, false}, {0, 501, false}, {0, -3, false},
    };
    for (const auto& c : cases) {
        const QString problem = demoOptionsProblem(DemoOptions{c.items, c.locations});
        EXPECT_EQ(problem.isEmpty(), c.fine) << c.items << " " << c.locations;
        if (!c.fine) {
            // Each refused case has exactly one count that is not zero, so that count is the one
            // the message must name.
            EXPECT_TRUE(problem.contains(c.items != 0 ? QStringLiteral("items") : QStringLiteral("locations"))) << problem.toStdString();
        }
    }
}

TEST_F(DemoDataTest, BadOptionsAndAFilledDatabaseChangeNothing)
{
    // 10 items and 2 locations are below the limits of 50 and 5. The counts that follow show that
    // the refusal came without a row left behind.
    EXPECT_THROW(loadDemoData(db(), DemoOptions{10, 0, kAsOf}), AppError);
    EXPECT_THROW(loadDemoData(db(), DemoOptions{0, 2, kAsOf}), AppError);
    EXPECT_EQ(count(QStringLiteral("tbInvLocation")), 0);
    EXPECT_EQ(count(QStringLiteral("tbHospitalInfo")), 0);

    // One row in one table is enough for the database to count as filled.
    insertRow(QStringLiteral("tbInvLocation"), {{QStringLiteral("LocationID"), QStringLiteral("1")}, {QStringLiteral("Location"), QStringLiteral("MINE")}});
    try {
        load();
        // Reached only when the load did not throw; FAIL then leaves the test at once. An
        // exception of another type is not caught here and fails the test too.
        FAIL() << "loaded over a filled database";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("new database"))) << e.description().toStdString();
    }
    // The one location is the row put in above, so the refused load neither removed it nor added
    // its own.
    EXPECT_EQ(count(QStringLiteral("tbInvLocation")), 1);
    EXPECT_EQ(count(QStringLiteral("tbHospitalInfo")), 0);
    EXPECT_EQ(count(QStringLiteral("tbInvSwitch")), 0);
    // The refused loads must not leave a transaction open, or later work on this connection would
    // run inside it.
    EXPECT_EQ(db().transactionDepth(), 0);
}

} // namespace
