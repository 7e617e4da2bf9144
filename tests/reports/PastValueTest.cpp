// What a location's goods were worth at a past date, and what came in and went out in a period,
// printed by every report that values stock other than as it stands now. Two wards and the
// pharmacy, their stock moved by the real receiving and transfer postings:
// - the surgical ward received 100 boxes of ceftriaxone at 3,661.00 the month before last (worth
//   366,100.00), then 100 at 4,000.00 (400,000.00) on the 15th of last month: 200 at 3,830.50,
//   766,100.00;
// - the medical ward received 100 boxes of meropenem at 3,661.00 the month before last; the
//   pharmacy, 12,345 at 459.6415 (5,674,274.32) and transferred them all to the ward on the 20th of
//   last month: the ward then held 12,445 at 485.3656; the pharmacy received 100 more at 500.00
//   today.
// Each report is printed through its window as a clerk prints it and read back from its PDF.
#include "ReportFixture.h"

#include "receiving/posting/PostDocument.h"
#include "reporting/frmReportViewer.h"
#include "reports/frmInventoryTabular.h"
#include "reports/frmMasterInvList.h"
#include "reports/frmMasterInvListBIR.h"
#include "reports/frmMasterInvListForDate.h"
#include "reports/frmSummaryMasterInvList.h"
#include "reports/ledger/frmPurchaseLedger_Item.h"
#include "reports/rangedate/frmReportRangeDate.h"
#include "server/procs/reporting/ReportWorkTables.h"
#include "server/procs/stock/StockCardProcs.h"
#include "server/procs/stock/StockService.h"
#include "server/procs/stock/TransferProcs.h"

#include <QRegularExpression>
#include <optional>
#include <QTest>

using namespace reportstest;

namespace {

const QString kSurgical = QStringLiteral("30");
const QString kMedical = QStringLiteral("31");
const QString kPharmacy = QStringLiteral("2");
const QString kCeftriaxone = QStringLiteral("7001");
const QString kMeropenem = QStringLiteral("7002");

class PastValueTest : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        {
            const auto seed = seeding();
            for (const auto& [id, name] : {std::pair{kSurgical, "SURGICAL WARD"}, std::pair{kMedical, "MEDICAL WARD"}})
                insertRow(QStringLiteral("tbInvLocation"), {{"LocationID", id}, {"Location", name}, {"Status", "A"}, {"isWareHouse", 0},
                                                            {"isDispensingArea", 0}, {"InventoryType", "M"}, {"LocationTypeID", "1"}});
            insertRow(QStringLiteral("tbInvUnitOfMeasure"), {{"UnitOfMeasureID", 7}, {"UnitOfMeasure", "BOX"}});
            for (const auto& [id, name, desc, packing] : {std::tuple{kCeftriaxone, "CEFTRIAXONE", "1G VIAL", 10},
                                                          std::tuple{kMeropenem, "MEROPENEM", "500MG VIAL", 5}})
                insertRow(QStringLiteral("tbInvMaster"), {{"ItemID", id}, {"ItemName", name}, {"ItemDesc", desc}, {"ItemClassificationID", "1"},
                                                          {"SupplierID", "1"}, {"UnitOfMeasureID", 7}, {"AverageCost", 3500.0},
                                                          {"ListCost", 3500.0}, {"Packing", packing}, {"ItemStatus", 0}});
            for (const auto& [location, item] : {std::pair{kSurgical, kCeftriaxone}, std::pair{kMedical, kMeropenem},
                                                 std::pair{kPharmacy, kMeropenem}})
                insertRow(QStringLiteral("tbInvent"), {{"LocationID", location}, {"ItemID", item}, {"OnHand", 0}, {"AverageCost", 0},
                                                       {"ItemStatus", 0}});
            db().exec(QStringLiteral("INSERT INTO tbInvUserLocation (UserID, LocationID) SELECT 'TESTER', LocationID FROM tbInvLocation"));
        }
        // Packs of ten and of five: the card holds boxes, the deliveries packs.
        deliver(901, kSurgical, kCeftriaxone, 10, 10, 366100, at(before(), 9));
        deliver(902, kMedical, kMeropenem, 20, 5, 366100, at(before(), 9));
        deliver(903, kPharmacy, kMeropenem, 2469, 5, 5674274.3175, at(before().addDays(10), 9));
        deliver(904, kSurgical, kCeftriaxone, 10, 10, 400000, at(month().addDays(14), 9));
        transfer(at(month().addDays(19), 10));
        deliver(905, kPharmacy, kMeropenem, 20, 5, 50000, QDateTime(QDate::currentDate(), QTime(0, 0)));
        testsupport::expectStockConsistent(db());
        // Each location's value as its stock row holds it now.
        EXPECT_EQ(stockRow(kSurgical, kCeftriaxone), QStringLiteral("200 x 3830.5"));
        EXPECT_EQ(stockRow(kMedical, kMeropenem), QStringLiteral("12445 x 485.3656"));
        EXPECT_EQ(stockRow(kPharmacy, kMeropenem), QStringLiteral("100 x 500"));
    }

    // Last month, the month of the second delivery and of the transfer.
    static QDate month() { return QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1).addMonths(-1); }
    // A day of the month before it, when the goods first came.
    static QDate before() { return month().addMonths(-1).addDays(9); }
    static QDateTime at(QDate day, int hour) { return QDateTime(day, QTime(hour, 0)); }
    static QString us(QDate day) { return day.toString(QStringLiteral("MM/dd/yyyy")); }

    // A delivery of packs, its value the line's, posted as the register posts it (the card dated by the report).
    void deliver(qint64 record, const QString& location, const QString& item, double packs, int packing, double value, const QDateTime& when,
                 std::optional<double> listCost = std::nullopt)
    {
        {
            const auto seed = seeding();
            insertRow(QStringLiteral("tbInvRRHeader"), {{"RecordNumber", record}, {"RRNumber", "New"}, {"LocationID", location},
                                                        {"SupplierID", "1"}, {"TransDate", when}, {"TransNum", QStringLiteral("INV-%1").arg(record)},
                                                        {"SummaryCode", "PU"}, {"CorrectionEntry", 0}});
            insertRow(QStringLiteral("tbInvRRDetails"), {{"RecordNumber", record}, {"ItemID", item}, {"Quantity", packs}, {"Packing", packing},
                                                         {"ListCost", listCost.value_or(value / packs)}, {"NetCost", value / packs}, {"TotalNetCost", value},
                                                         {"isADS", 0}, {"isUpdateAllLoc", "N"}, {"VAT", 0}, {"VatInclusive", "N"}});
        }
        RRPostingRules rules;
        rules.documentDate = true;
        rules.user = QStringLiteral("TESTER");
        receiving::PostDocument(db(), record, QStringLiteral("PU"), rules);
    }

    // A return of boxes to the supplier of an invoice, its line filled as the return window fills
    // it (the average cost the item master holds), posted through the register (the card dated by
    // the return) or the advance register.
    void giveBack(qint64 record, const QString& location, const QString& item, double boxes, double cost, const QString& invoice,
                  const QDateTime& when, bool advance)
    {
        {
            const auto seed = seeding();
            insertRow(QStringLiteral("tbInvRRHeader"), {{"RecordNumber", record}, {"RRNumber", "New"}, {"LocationID", location},
                                                        {"SupplierID", "1"}, {"TransDate", when}, {"TransNum", QStringLiteral("CM-%1").arg(record)},
                                                        {"DocNum", invoice}, {"SummaryCode", "RS"}, {"CorrectionEntry", 0}});
            insertRow(QStringLiteral("tbInvRRDetails"),
                      {{"RecordNumber", record}, {"ItemID", item}, {"Quantity", boxes}, {"Packing", 1}, {"ListCost", cost}, {"NetCost", cost},
                       {"TotalNetCost", boxes * cost}, {"isADS", 0}, {"VAT", 0}, {"VatInclusive", "N"},
                       {"AverageCost", db().value(QStringLiteral("SELECT AverageCost FROM tbInvMaster WHERE ItemID = :i"), {{QStringLiteral("i"), item}})}});
        }
        RRPostingRules rules;
        rules.documentDate = true;
        rules.advanceRegister = advance;
        rules.user = QStringLiteral("TESTER");
        receiving::PostDocument(db(), record, QStringLiteral("RS"), rules);
    }

    // The tax-bureau list of a location at a day: the stock then at the average then.
    void expectListedAt(const QDate& day, const QString& location, const QString& line)
    {
        SCOPED_TRACE((location + QLatin1Char(' ') + day.toString(Qt::ISODate)).toStdString());
        resetReportState();
        frmMasterInvListBIR w;
        ASSERT_TRUE(w.load());
        pick(w.cboLocation, location);
        w.dtpReportDate->setDate(day);
        ui.answer(ui::Answer::No);   // the export offer the list turns on
        w.cmdOptions_0->click();
        EXPECT_EQ(reportFile(), QStringLiteral("ReportInventoryMasterListBIR.rpt"));
        expectPrinted({line});
    }

    // The pharmacy's 12,345 boxes of meropenem to the medical ward, posted.
    void transfer(const QDateTime& when)
    {
        transfers::TransferDocument d;
        d.TransNum = QStringLiteral("New");
        d.TransDate = when;
        d.LocationID = kPharmacy;
        d.TargetLocationID = kMedical;
        transfers::TransferLine line;
        line.ItemID = kMeropenem;
        line.Quantity = 12345;
        line.UnitCost = 459.6415;
        line.AverageCost = 459.6415;
        line.ForRetail = QStringLiteral("Y");
        d.lines << line;
        db::Transaction t(db());
        transfers::sp_Inv_SaveTransfer(db(), d, {}, QStringLiteral("TESTER"));
        transfers::PostRequest r;
        r.UserID = QStringLiteral("TESTER");
        transfers::sp_Inv_PostTransfer(db(), d.RecordNumber, r);
        t.commit();
    }

    QString stockRow(const QString& location, const QString& item)
    {
        const auto r = db().row(QStringLiteral("SELECT OnHand, AverageCost FROM tbInvent WHERE LocationID = :l AND ItemID = :i"),
                                {{QStringLiteral("l"), location}, {QStringLiteral("i"), item}});
        return r ? QStringLiteral("%1 x %2").arg(QString::number(r->number(QStringLiteral("OnHand")), 'g', 12), QString::number(r->money(QStringLiteral("AverageCost")).toDouble(), 'g', 12))
                 : QString();
    }

    static void pick(QComboBox* combo, const QString& text)
    {
        combo->setFocus();
        combo->setCurrentIndex(combo->findText(text));
    }
    frmReportViewer* viewer() const { return viewers().isEmpty() ? nullptr : qobject_cast<frmReportViewer*>(viewers().last()); }
    void closeViewers()
    {
        for (QWidget* v : viewers()) delete v;
    }
    // The printed report's text, each pattern looked for in it.
    void expectPrinted(const QStringList& patterns)
    {
        ASSERT_TRUE(gobjReport) << ui.texts().join(QLatin1Char('|')).toStdString();
        const QString text = reportText();
        for (const QString& p : patterns)
            EXPECT_TRUE(QRegularExpression(p).match(text).hasMatch()) << p.toStdString() << "\n" << text.toStdString();
        closeViewers();
    }
    // The summary per location printed for the month of `day` through its window, as a clerk prints it.
    void expectSummaryPrinted(const QDate& day, const QStringList& patterns)
    {
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        resetReportState();
        frmSummaryMasterInvList w;
        ASSERT_TRUE(w.load());
        w.dtpReportDate->setDate(day);
        ui.answer(ui::Answer::No);   // the program-wide export offer
        ui.answer(ui::Answer::No);   // the window's own
        w.cmdOptions_0->click();
        expectPrinted(patterns);
    }
};

// A month's opening is the goods' worth when it began, the next month's the month's closing; what
// came in is what it cost, what went out what it was worth; the transfer's value leaves the
// pharmacy and reaches the ward alike. The medical ward's adjustment is what the average's four
// places leave of the goods' cost (12,445 x 485.3656 against 6,040,374.32).
TEST_F(PastValueTest, SummaryPerLocationOfTwoMonths)
{
    struct Case { QDate day; QStringList lines; };
    const Case cases[] = {
        {month().addDays(5),
         {QStringLiteral("SURGICAL WARD\\s+1\\s+366,100\\.00\\s+400,000\\.00\\s+0\\.00\\s+0\\.00\\s+766,100\\.00"),
          QStringLiteral("MEDICAL WARD\\s+1\\s+366,100\\.00\\s+5,674,274\\.32\\s+0\\.00\\s+0\\.57\\s+6,040,374\\.89"),
          QStringLiteral("PHARMACY\\s+1\\s+5,674,274\\.32\\s+0\\.00\\s+5,674,274\\.32\\s+0\\.00\\s+0\\.00")}},
        {QDate::currentDate(),
         {QStringLiteral("SURGICAL WARD\\s+1\\s+766,100\\.00\\s+0\\.00\\s+0\\.00\\s+0\\.00\\s+766,100\\.00"),
          QStringLiteral("MEDICAL WARD\\s+1\\s+6,040,374\\.89\\s+0\\.00\\s+0\\.00\\s+0\\.00\\s+6,040,374\\.89"),
          QStringLiteral("PHARMACY\\s+1\\s+0\\.00\\s+50,000\\.00\\s+0\\.00\\s+0\\.00\\s+50,000\\.00")}},
    };
    for (const Case& c : cases) expectSummaryPrinted(c.day, c.lines);
}

// Rows that carry no cost of their own go out at the average in force when they went: a return
// of 10 boxes to the supplier keyed at the surgical ward last month (the return window writes no
// cost), worth 10 x 3,830.50 whatever today's delivery made the average; a charge of 45 boxes at
// the medical ward on the first of this month, its amount the selling price, at 45 x 485.3656, the
// average the month began with.
TEST_F(PastValueTest, RowsWithoutACostGoOutAtTheAverageInForce)
{
    const auto move = [&](const QString& location, const QString& item, const char* code, double quantity, const QVariant& amount,
                          const QDateTime& when) {
        stock::Movement m;
        m.location = location;
        m.item = item;
        m.code = QLatin1String(code);
        m.quantity = quantity;
        m.amount = amount;
        m.date = when;
        m.otherLocation = QStringLiteral("1");
        m.reference = QStringLiteral("OR-7");
        m.user = QStringLiteral("TESTER");
        db::Transaction t(db());
        stock::move(db(), m);
        t.commit();
    };
    const QDate thisMonth = month().addMonths(1);
    move(kSurgical, kCeftriaxone, "RS", 10, QVariant(), at(month().addDays(24), 15));
    move(kMedical, kMeropenem, "PH", 45, 27000.0, QDateTime(thisMonth, QTime(0, 0)));
    // Today the surgical ward's average moves to 4,233.7759 with 100 boxes at 5,000.00.
    deliver(906, kSurgical, kCeftriaxone, 10, 10, 500000, QDateTime(QDate::currentDate(), QTime(0, 0)));
    testsupport::expectStockConsistent(db());
    EXPECT_EQ(stockRow(kSurgical, kCeftriaxone), QStringLiteral("290 x 4233.7759"));

    struct Case { QDate day; QStringList lines; };
    const Case cases[] = {
        {month(),
         {QStringLiteral("SURGICAL WARD\\s+1\\s+366,100\\.00\\s+400,000\\.00\\s+38,305\\.00\\s+0\\.00\\s+727,795\\.00"),
          QStringLiteral("MEDICAL WARD\\s+1\\s+366,100\\.00\\s+5,674,274\\.32\\s+0\\.00\\s+0\\.57\\s+6,040,374\\.89")}},
        {thisMonth,
         {QStringLiteral("SURGICAL WARD\\s+1\\s+727,795\\.00\\s+500,000\\.00\\s+0\\.00\\s+0\\.01\\s+1,227,795\\.01"),
          QStringLiteral("MEDICAL WARD\\s+1\\s+6,040,374\\.89\\s+0\\.00\\s+21,841\\.45\\s+0\\.00\\s+6,018,533\\.44")}},
    };
    for (const Case& c : cases) expectSummaryPrinted(c.day, c.lines);
}

// Goods that came free hold an average of 0, and a report of a later date reads that average from
// the card: 100 boxes of gloves received free at the surgical ward the month before last, counted at
// 95 on the 3rd of last month (the count keeps the average of 0 on its row; it used to carry the
// list cost, 35,000.00 a pack of ten, and value the 95 boxes at 3,325,000.00), then 100 boxes at
// 50,000.00 on the 25th: 195 at 256.4103.
TEST_F(PastValueTest, FreeGoodsAreWorthNothingAtALaterDate)
{
    const QString gloves = QStringLiteral("7003");
    {
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvMaster"), {{"ItemID", gloves}, {"ItemName", "GLOVES"}, {"ItemDesc", "LATEX M"}, {"ItemClassificationID", "1"},
                                                  {"SupplierID", "1"}, {"UnitOfMeasureID", 7}, {"AverageCost", 3500.0}, {"ListCost", 3500.0},
                                                  {"Packing", 10}, {"ItemStatus", 0}});
        insertRow(QStringLiteral("tbInvent"), {{"LocationID", kSurgical}, {"ItemID", gloves}, {"OnHand", 0}, {"AverageCost", 0}, {"ItemStatus", 0}});
    }
    deliver(906, kSurgical, gloves, 10, 10, 0, at(before(), 11), 35000);   // listed at 3,500.00 a box, given free
    {
        stockcard::Adjustment a;
        a.location = kSurgical;
        a.item = gloves;
        a.count = 95;
        a.date = at(month().addDays(2), 9);
        a.document = QStringLiteral("CNT-1");
        a.justification = QStringLiteral("TORN BOXES");
        a.user = QStringLiteral("TESTER");
        db::Transaction t(db());
        stockcard::saveAdjustment(db(), a);
        t.commit();
    }
    deliver(907, kSurgical, gloves, 10, 10, 50000, at(month().addDays(24), 9));
    testsupport::expectStockConsistent(db());
    EXPECT_EQ(stockRow(kSurgical, gloves), QStringLiteral("195 x 256.4103"));

    const struct {
        const char* period;
        QDate start, end;
        const char* listed;   // opening value; on hand x average = value at the end
    } cases[] = {
        {"the month of the free delivery", QDate(before().year(), before().month(), 1), month(), "0.0000; 100 x 0.0000 = 0.0000"},
        {"last month up to the 10th, after the count", month(), month().addDays(10), "0.0000; 95 x 0.0000 = 0.0000"},
        {"last month", month(), month().addMonths(1), "0.0000; 195 x 256.4103 = 50000.0085"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.period);
        db::Transaction t(db());
        sp_Inv_InsertMasterInventoryList(db(), QStringLiteral("FREE"), kSurgical, c.start, c.end);
        const auto r = db().row(QStringLiteral("SELECT BeginningValue, OnHand, AverageCost, TotalCost FROM tbInvRptMasterInvList "
                                               "WHERE SessionKey = 'FREE' AND ItemID = :i"),
                                {{QStringLiteral("i"), gloves}});
        ASSERT_TRUE(r);
        EXPECT_EQ(QStringLiteral("%1; %2 x %3 = %4")
                      .arg(r->money(QStringLiteral("BeginningValue")).toString(4), QString::number(r->number(QStringLiteral("OnHand"))),
                           r->money(QStringLiteral("AverageCost")).toString(4), r->money(QStringLiteral("TotalCost")).toString(4))
                      .toStdString(),
                  c.listed);
    }
}

// The monitoring summary of the medical ward over last month.
TEST_F(PastValueTest, MonitoringSummaryOfAPeriod)
{
    frmMasterInvListForDate w;
    w.ReportType = 2;
    ASSERT_TRUE(w.load());
    pick(w.cboLocation, QStringLiteral("MEDICAL WARD"));
    w.dtpReportDate->setDate(month());
    w.dtpEndDate->setDate(month().addMonths(1).addDays(-1));
    w.cmdOptions_0->click();
    EXPECT_EQ(reportFile(), QStringLiteral("InventoryMonitoringSummary.rpt"));
    expectPrinted({QStringLiteral("MEDICAL WARD\\s+1\\s+366,100\\.00\\s+5,674,274\\.32\\s+0\\.00\\s+0\\.57\\s+6,040,374\\.89")});
}

// The date-range reports of last month that print values: the monitoring with values (the medical
// ward's beginning and ending at the averages then) and the statement of accountability.
TEST_F(PastValueTest, DateRangeReportsOfLastMonth)
{
    struct Case { const char* type; const char* location; QString file; QStringList lines; };
    const Case cases[] = {
        {"11", "MEDICAL WARD", QStringLiteral("rptInventorMonitoring2.rpt"),
         {QStringLiteral("7002\\s+MEROPENEM 500MG VIAL\\s+100\\s+366,100\\.00\\s+12,345\\s+0\\s+0\\s+0\\.00\\s+12,445\\s+485\\.3656\\s+6,040,374\\.89"),
          QStringLiteral("Grand total \\(1 items\\)\\s+366,100\\.00\\s+0\\.00\\s+6,040,374\\.89")}},
        {"28", "SURGICAL WARD", QStringLiteral("rptSOA.rpt"),
         {QStringLiteral("7001\\s+CEFTRIAXONE 1G VIAL\\s+3,830\\.50\\s+366,100\\.00\\s+400,000\\.00\\s+0\\.00\\s+766,100\\.00")}},
        {"28", "PHARMACY", QStringLiteral("rptSOA.rpt"),
         {QStringLiteral("7002\\s+MEROPENEM 500MG VIAL\\s+459\\.6415\\s+5,674,274\\.32\\s+0\\.00\\s+5,674,274\\.32\\s+0\\.00")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.location);
        resetReportState();
        frmReportRangeDate w;
        w.ReportType = QLatin1String(c.type);
        if (QLatin1String(c.type) == QLatin1String("28")) w.cboClassification->setVisible(false);
        ASSERT_TRUE(w.load());
        activate(&w);
        w.dtpReportDate->setDate(month());
        w.dtEndDate->setDate(month().addMonths(1).addDays(-1));
        pick(w.cboLocation, QLatin1String(c.location));
        w.cmdOptions_0->click();
        EXPECT_EQ(reportFile(), c.file);
        expectPrinted(c.lines);
    }
}

// The tax-bureau list three days before the transfer: the medical ward's 100 boxes at 3,661.00.
TEST_F(PastValueTest, TaxBureauListAtADayBeforeTheTransfer)
{
    frmMasterInvListBIR w;
    ASSERT_TRUE(w.load());
    pick(w.cboLocation, QStringLiteral("MEDICAL WARD"));
    w.dtpReportDate->setDate(month().addDays(16));
    ui.answer(ui::Answer::No);   // the export offer the list turns on
    w.cmdOptions_0->click();
    EXPECT_EQ(reportFile(), QStringLiteral("ReportInventoryMasterListBIR.rpt"));
    expectPrinted({QStringLiteral("7002\\s+MEROPENEM\\s+500MG VIAL\\s+BOX\\s+100\\.00\\s+3,661\\.00\\s+366,100\\.00")});
}

// The lists of the month before last, which ended before the surgical ward's second delivery:
// its 100 boxes at 3,661.00, by location, per item and in the tabular report.
TEST_F(PastValueTest, ListsOfAPeriodEndedBeforeTheSecondDelivery)
{
    const QDate first = month().addMonths(-1);
    const QDate last = month().addDays(-1);
    {
        SCOPED_TRACE("by location");
        frmMasterInvList w;
        ASSERT_TRUE(w.load());
        pick(w.cboLocation, QStringLiteral("SURGICAL WARD"));
        w.dtpPeriod_0->setDate(first);
        w.dtpPeriod_1->setDate(month());
        ui.answer(ui::Answer::No);   // the export question
        w.cmdOptions_0->click();
        expectPrinted({QStringLiteral("7001\\s+CEFTRIAXONE\\s+1G VIAL\\s+BOX\\s+0\\.00\\s+100\\.00\\s+0\\.00\\s+0\\.00\\s+100\\.00\\s+3,661\\.00\\s+366,100\\.00"),
                       QStringLiteral("Grand total \\(1 items\\)\\s+366,100\\.00")});
    }
    {
        SCOPED_TRACE("per item");
        resetReportState();
        frmPurchaseLedger_Item w;
        w.ReportType = 2;
        ASSERT_TRUE(w.load());
        activate(&w);
        w.txtItemCode->setFocus();
        w.txtItemCode->setText(kCeftriaxone);
        QTest::keyClick(w.txtItemCode, Qt::Key_Tab);
        QApplication::processEvents();
        pick(w.cboLocation, QStringLiteral("SURGICAL WARD"));
        w.dtpPeriod_0->setDate(first);
        w.dtpPeriod_1->setDate(last);
        w.cmdOptions_0->click();
        EXPECT_EQ(reportFile(), QStringLiteral("MasterInvListPerItem.rpt"));
        expectPrinted({QStringLiteral("SURGICAL WARD\\s+0\\.00\\s+100\\.00\\s+0\\.00\\s+0\\.00\\s+100\\.00\\s+3,661\\.00\\s+366,100\\.00")});
    }
    {
        SCOPED_TRACE("tabular");
        resetReportState();
        frmInventoryTabular w;
        w.ReportType = 1;
        ASSERT_TRUE(w.load());
        pick(w.cboLocation, QStringLiteral("SURGICAL WARD"));
        pick(w.cboClass, QStringLiteral("MEDICINES"));
        w.dpStart->setDate(first);
        w.dpEnd->setDate(last);
        w.cmdOptions_0->click();
        expectPrinted({QStringLiteral("7001\\s+CEFTRIAXONE\\s+1G VIAL\\s+BOX\\s+0\\.00\\s+100\\.00\\s+0\\.00\\s+0\\.00\\s+100\\.00\\s+366,100\\.00")});
    }
}

// A return to the supplier keeps the location's average, through either register: the stock left
// is worth what it holds at that average at every later date, whatever average the return's line
// carries (the item master's, which the return window shows). The medical ward returns 45 of its
// 12,445 boxes at 485.3656 (the master holds 500.00 since today's delivery at the pharmacy) on the
// 25th of last month, credited at the invoice's 3,661.00: 12,400 boxes at 485.3656, 6,018,533.44,
// where the card said 12,400 at 500.00, 6,200,000.00. The surgical ward returns 10 of its first 100
// boxes on the 10th, posted after the delivery of the 15th: at the 3,661.00 in force on the 10th
// (90 boxes, 329,490.00, not 90 at 3,830.50), and 190 at 3,830.50 after the 15th. The summary per
// location ends the medical ward's month at that value and begins this month with it; last
// month's adjustment holds what the credit differs from the average the goods left at.
class PastValueReturnTest : public PastValueTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PastValueReturnTest, AReturnToTheSupplierLeavesTheStockAtTheLocationsAverage)
{
    const bool advance = GetParam();
    giveBack(910, kMedical, kMeropenem, 45, 3661, QStringLiteral("INV-902"), at(month().addDays(24), 15), advance);
    giveBack(911, kSurgical, kCeftriaxone, 10, 3661, QStringLiteral("INV-901"), at(month().addDays(9), 15), advance);
    testsupport::expectStockConsistent(db());
    EXPECT_EQ(stockRow(kMedical, kMeropenem), QStringLiteral("12400 x 485.3656"));
    EXPECT_EQ(stockRow(kSurgical, kCeftriaxone), QStringLiteral("190 x 3830.5"));

    expectListedAt(month().addDays(11), QStringLiteral("SURGICAL WARD"),
                   QStringLiteral("7001\\s+CEFTRIAXONE\\s+1G VIAL\\s+BOX\\s+90\\.00\\s+3,661\\.00\\s+329,490\\.00"));
    expectListedAt(month().addDays(26), QStringLiteral("SURGICAL WARD"),
                   QStringLiteral("7001\\s+CEFTRIAXONE\\s+1G VIAL\\s+BOX\\s+190\\.00\\s+3,830\\.50\\s+727,795\\.00"));
    expectListedAt(month().addDays(26), QStringLiteral("MEDICAL WARD"),
                   QStringLiteral("7002\\s+MEROPENEM\\s+500MG VIAL\\s+BOX\\s+12,400\\.00\\s+485\\.3656\\s+6,018,533\\.44"));
    expectSummaryPrinted(month(), {QStringLiteral("MEDICAL WARD\\s+1\\s+366,100\\.00\\s+5,674,274\\.32\\s+164,745\\.00\\s+142,904\\.12\\s+6,018,533\\.44")});
    expectSummaryPrinted(QDate::currentDate(), {QStringLiteral("MEDICAL WARD\\s+1\\s+6,018,533\\.44\\s+0\\.00\\s+0\\.00\\s+0\\.00\\s+6,018,533\\.44")});
}

INSTANTIATE_TEST_SUITE_P(Registers, PastValueReturnTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return std::string(i.param ? "AdvanceRegister" : "Register"); });

// The pharmacy's consumption by month: last month's transfer out at what the boxes were worth,
// not at the 500.00 of today's delivery.
TEST_F(PastValueTest, ConsumptionByMonthAtWhatWentOut)
{
    frmMasterInvListBIR w;
    w.ReportType = QStringLiteral("5");
    ASSERT_TRUE(w.load());
    pick(w.cboLocation, QStringLiteral("PHARMACY"));
    w.cmdOptions_0->click();
    EXPECT_EQ(reportFile(), QStringLiteral("ConsumptionOnMonth_New.rpt"));
    expectPrinted({QStringLiteral("7002\\s+MEROPENEM\\s+500MG VIAL\\s+12,345\\s+459\\.6415\\s+5,674,274\\.32"),
                   QStringLiteral("Total consumption\\s+5,674,274\\.32")});
}

} // namespace
