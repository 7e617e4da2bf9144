// The inventory monitoring window's ten reports: template, values, caption and group tree per
// report, the three forms of the monitoring report by site and switches, the figures read back
// from the PDF, and the window's refusals.
#include "MovementFixture.h"

#include "reports/movement/frmMonitor.h"
#include "server/procs/stock/StockCardProcs.h"

using namespace movementtest;
using namespace modInventory;

namespace {

// Sets up a month of stock activity and checks what the frmMonitor window prints from it, report
// by report. SetUp adds sales, counts, stock levels, orders and sub-classes to the base
// deliveries, and the expected figures in the tests are worked out from those rows. open() gives a
// loaded window with a period of May 2024; a test then adjusts the inputs, presses OK and reads
// gobjReport, the viewer, the messages and the PDF text. The site name, the switches and the
// report state are shared by all windows, so they have to be set before a window is opened.
class MonitorTest : public MovementTest {
protected:
    void SetUp() override
    {
        MovementTest::SetUp();
        seedDeliveries();
        // The pharmacy's charges and cash sales of May, with their credit memos.
        sale("2", "100", "PH", 3, 15.0, QDateTime(QDate(2024, 5, 12), QTime(9, 0)));
        sale("2", "100", "CS", 2, 10.0, QDateTime(QDate(2024, 5, 13), QTime(9, 0)));
        sale("2", "100", "PC", 1, 5.0, QDateTime(QDate(2024, 5, 14), QTime(9, 0)));
        sale("2", "100", "CC", 0.5, 2.5, QDateTime(QDate(2024, 5, 16), QTime(9, 0)));
        // Taken after the sales above, the guard lasts until SetUp returns and so covers all the
        // direct writes to the tables below.
        const auto seed = seeding();
        struct Count { const char* item; const char* date; double before, after; };
        // The counts are written as plain rows and do not go through a stock movement. The
        // corrections report adds up their differences: 70 - 72 = -2 and -5 - -4 = -1 give (3.00),
        // and at a cost of 2.00 each that is (6.00).
        for (const Count& c : {Count{"100", "2024-05-10 09:00:00", 72, 70}, Count{"200", "2024-05-31 21:00:00", -4, -5}})
            insertRow(QStringLiteral("tbInvAdjustment"), {{"LocationID", "1"}, {"ItemID", c.item}, {"TransNum", "CNT-1"}, {"TransDate", c.date},
                                                          {"CorrectionDate", c.date}, {"OldBalance", c.before}, {"NewBalance", c.after},
                                                          {"AverageCost", 2.0}, {"UserID", "TESTER"}});
        // With 64 on hand, a maximum of 50 makes this item 14 over. The minimum of 5 on the next
        // item, which has none on hand, makes that one 5 under. Changing either level changes the
        // figures the stock level test expects.
        db().exec(QStringLiteral("UPDATE tbInvent SET MaxStockLevel = 50, MinStockLevel = 10 WHERE LocationID = '1' AND ItemID = '100'"));
        db().exec(QStringLiteral("UPDATE tbInvent SET MinStockLevel = 5 WHERE LocationID = '1' AND ItemID = '101'"));
        // Two orders of May: the warehouse's with a line a quarter delivered and one served in full, and the pharmacy's.
        insertRow(QStringLiteral("tbInvPOHeader"), {{"RecordNumber", 1}, {"PONumber", "PO-0001"}, {"OrderDate", "2024-05-05 09:00:00"},
                                                    {"SupplierID", "1"}, {"LocationID", "1"}, {"OrderStatus", "B"}});
        insertRow(QStringLiteral("tbInvPOHeader"), {{"RecordNumber", 2}, {"PONumber", "PO-0002"}, {"OrderDate", "2024-05-06 09:00:00"},
                                                    {"SupplierID", "2"}, {"LocationID", "2"}, {"OrderStatus", "U"}});
        struct PoLine { int record; const char* item; double ordered, received, cost; };
        // What is still due is ordered less received: 20 - 5 = 15 at 0.50 is 7.50, and 3 - 0 = 3
        // at 2.00 is 6.00. The line of 4 received in full leaves nothing due and must stay off the
        // undelivered report.
        for (const PoLine& l : {PoLine{1, "101", 20, 5, 0.5}, PoLine{1, "200", 4, 4, 3.0}, PoLine{2, "100", 3, 0, 2.0}})
            insertRow(QStringLiteral("tbInvPODetails"), {{"RecordNumber", l.record}, {"ItemID", l.item}, {"Quantity", l.ordered},
                                                         {"QuantityRecv", l.received}, {"UnitCost", l.cost}});
        // The two keys differ in length on purpose of the sub-class test, which expects all four
        // characters of "ABCD" as the parameter. Item 101 is given no sub-class here.
        insertRow(QStringLiteral("tbInvSubClass"), {{"SubClassID", "ABCD"}, {"SubClassDesc", "ANTIBIOTICS"}, {"Status", "A"}});
        insertRow(QStringLiteral("tbInvSubClass"), {{"SubClassID", "X1"}, {"SubClassDesc", "VITAMINS"}, {"Status", "A"}});
        db().exec(QStringLiteral("UPDATE tbInvMaster SET SubClass = 'ABCD' WHERE ItemID = '100'"));
        db().exec(QStringLiteral("UPDATE tbInvMaster SET SubClass = 'X1' WHERE ItemID = '200'"));
    }

    // The report number and the stock level are set before load(), so the window has them while it
    // builds itself. The period goes in last, so that loading and activation cannot replace it;
    // tests that need other dates set them again on the returned window.
    std::unique_ptr<frmMonitor> open(int report, int overstock = 0)
    {
        auto w = std::make_unique<frmMonitor>();
        w->WhatReport = report;
        w->Overstock = overstock;
        EXPECT_TRUE(w->load());
        activate(w.get());
        w->dtpPeriod_0->setDate(QDate(2024, 5, 1));
        w->dtpPeriod_1->setDate(QDate(2024, 5, 31));
        return w;
    }
};

TEST_F(MonitorTest, EachReportPrintsItsTemplateWithItsValues)
{
    const QDate first(2024, 5, 1), last(2024, 5, 31);
    const QString from = QStringLiteral("05/01/2024"), to = QStringLiteral("05/31/2024");
    struct Case {
        int report;
        QString windowCaption, file;
        QVariantList parameters;
        QString viewerCaption;
        bool groupTree;
        int rows;
        QStringList present;
    };
    // Several totals can be checked by hand against the seed: the pharmacy's 26.00 and the 10.00
    // of the remaining item make the grand total of 36.00, and the two suppliers' 50.00 and 9.00
    // make 59.00. Negative figures are printed in parentheses, which is why the patterns escape
    // them.
    const Case cases[] = {
        {2, QStringLiteral("Inventory Master Report"), QStringLiteral("InventoryReport.rpt"), {QStringLiteral("1"), first, last},
         QStringLiteral("Inventory Master Report"), true, 3,
         {QStringLiteral("INVENTORY MASTER REPORT"),
          QStringLiteral("100\\s+AMOXICILLIN\\s+500MG CAPSULE\\s+10\\.00\\s+0\\.00\\s+45\\.00\\s+0\\.00\\s+0\\.00\\s+0\\.00\\s+0\\.00\\s+64\\.00")}},
        {3, QStringLiteral("Inventory Monitoring"), QStringLiteral("DispensedItems.rpt"),
         {QStringLiteral("1"), first, last, QStringLiteral("MAIN WAREHOUSE"), QStringLiteral("St. Test Hospital")},
         QStringLiteral("Cost Center Utilization of Drugs/Supplies"), false, 3,
         {QStringLiteral("Issued by MAIN WAREHOUSE"), QStringLiteral("Total PHARMACY \\(2 items\\)\\s+26\\.00"),
          QStringLiteral("Grand total \\(3 items\\)\\s+36\\.00")}},
        {4, QStringLiteral("Inventory Monitoring"), QStringLiteral("CorrectionByDate.rpt"), {QStringLiteral("1"), first, last},
         QStringLiteral("Report On Corrections"), true, 2, {QStringLiteral("Total \\(2 corrections\\)\\s+\\(3\\.00\\)\\s+\\(6\\.00\\)")}},
        // The count of 70 on the 10th carried forward by +10 and -45 expects 35; the card says 65.
        // The gauze pads' count of -5 on the 31st meets a card of -7 (the transfer of the 10th
        // rolls the withdrawal of the 20th forward): 30 - 2.
        {5, QStringLiteral("Inventory Monitoring"), QStringLiteral("InventoryCountAnalysis_New.rpt"), {first, last, QStringLiteral("1")},
         QString(), false, 2,   // the viewer keeps the empty caption the window gives it
         {QStringLiteral("05/10/2024\\s+100\\s+AMOXICILLIN\\s+500MG CAPSULE\\s+70\\.00\\s+10\\.00\\s+45\\.00\\s+35\\.00\\s+65\\.00\\s+30\\.00"),
          QStringLiteral("Total \\(2 counts\\)\\s+28\\.00")}},
        // On hand 64 taken back over +10 and -46 gives 100 at the count of 70.
        {6, QStringLiteral("Inventory Monitoring"), QStringLiteral("InventoryCountAnalysis_New_Backward.rpt"), {first, last, QStringLiteral("1")},
         QString(), false, 2,
         {QStringLiteral("05/10/2024\\s+100\\s+AMOXICILLIN\\s+500MG CAPSULE\\s+64\\.00\\s+10\\.00\\s+46\\.00\\s+100\\.00\\s+70\\.00\\s+\\(30\\.00\\)"),
          QStringLiteral("Total \\(2 counts\\)\\s+\\(28\\.00\\)")}},
        {9, QStringLiteral("Top Supplier"), QStringLiteral("TopSupplier.rpt"), {QStringLiteral("1"), first, last},
         QString(), false, 2,
         {QStringLiteral("BETA MEDICAL\\s+1\\s+1\\s+50\\.00\\s+ALPHA PHARMA\\s+1\\s+1\\s+9\\.00"), QStringLiteral("Total \\(2 suppliers\\)\\s+2\\s+2\\s+59\\.00")}},
        {10, QStringLiteral("Undelivered Items Report"), QStringLiteral("MonthlyUndeliveredReport.rpt"), {QStringLiteral("1"), first, last},
         QString(), false, 1,
         {QStringLiteral("PO-0001\\s+05/05/2024\\s+MAIN WAREHOUSE\\s+101\\s+PARACETAMOL\\s+20\\s+5\\s+15\\s+0\\.50\\s+7\\.50")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        resetReportState();
        auto w = open(c.report);
        EXPECT_EQ(w->windowTitle(), c.windowCaption);
        // The classification frame is hidden for reports 9 and 10, and the box for every location
        // shows for report 10 alone among these cases. A report that gains or loses an input has
        // to be changed here too.
        EXPECT_EQ(w->frmClassification->isVisible(), c.report != 9 && c.report != 10);
        EXPECT_EQ(w->chkAllLocation->isVisible(), c.report == 10);
        ui.clear();
        w->cmdOK->click();
        // The report, its rows and its viewer are used below without further checks, so a refused
        // report ends the test here, with the window's messages as the explanation.
        ASSERT_TRUE(gobjReport) << ui.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(ui.messages().isEmpty()) << "no export question";
        EXPECT_EQ(reportFile(), c.file);
        EXPECT_EQ(parameters(), c.parameters);
        EXPECT_EQ(gobjReport->rows().size(), c.rows);
        ASSERT_TRUE(viewer());
        EXPECT_EQ(viewer()->windowTitle(), c.viewerCaption);
        EXPECT_EQ(viewer()->ShowGroupTree(), c.groupTree);
        const QString text = reportText();
        EXPECT_TRUE(text.contains(QStringLiteral("St. Test Hospital")));
        for (const QString& p : c.present) EXPECT_TRUE(has(text, p)) << p.toStdString() << "\n" << text.toStdString();
        closeViewers();
    }
    // Runs after the last report, so the stock records must still agree with each other once every
    // report of the list has been printed.
    testsupport::expectStockConsistent(db());
}

TEST_F(MonitorTest, StockLevelReportsHaveNoPeriodAndTakeTheirLevelFromTheReport)
{
    struct Case { int report; int overstock; bool allClasses; QString classText; QVariant classParameter; QString present; };
    // The last figure of each line is the distance to the level: 64 - 50 = 14 over the maximum, 5
    // - 0 = 5 under the minimum, and 0 - -7 = 7 for the gauze pads.
    const Case cases[] = {
        {7, 1, true, {}, QStringLiteral("X"), QStringLiteral("OVER STOCKED ITEMS[\\s\\S]*100\\s+AMOXICILLIN\\s+500MG CAPSULE\\s+10\\s+50\\s+64\\.00\\s+14\\.00")},
        {8, 2, true, {}, QStringLiteral("X"), QStringLiteral("UNDER STOCKED ITEMS[\\s\\S]*101\\s+PARACETAMOL\\s+500MG TABLET\\s+5\\s+0\\s+0\\.00\\s+5\\.00")},
        // Below a minimum left empty: the gauze's negative stock.
        {8, 2, false, QStringLiteral("SUPPLIES"), QStringLiteral("2"),
         QStringLiteral("200\\s+GAUZE PAD\\s+4X4 STERILE\\s+0\\s+0\\s+\\(7\\.00\\)\\s+7\\.00[\\s\\S]*Total \\(1 items\\)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        resetReportState();
        auto w = open(c.report, c.overstock);
        EXPECT_FALSE(w->frmDate->isVisible());
        // The pickers are left at today: the period check passes on them.
        w->dtpPeriod_0->setDate(QDate::currentDate());
        w->dtpPeriod_1->setDate(QDate::currentDate());
        if (!c.allClasses) {
            // The box for all classes starts ticked, so this click clears it, and that is what
            // enables the list to choose from.
            w->chkAll->click();
            EXPECT_TRUE(w->cboClassification->isEnabled());
            choose(w->cboClassification, c.classText);
        }
        w->cmdOK->click();
        ASSERT_TRUE(gobjReport);
        EXPECT_EQ(reportFile(), QStringLiteral("OverUnderStockedReport.rpt"));
        EXPECT_EQ(parameters().value(0), QVariant(QStringLiteral("1")));
        // "X" is passed for all classes; otherwise the parameter is the key of the chosen row, "2"
        // for SUPPLIES, and not its name.
        EXPECT_EQ(parameters().value(1), c.classParameter);
        EXPECT_EQ(parameters().value(2).toInt(), c.report == 7 ? 1 : 2);
        // open() set the level to 1 or 2, and OK puts it back to 0 after the report has taken it.
        // A caller that uses the same window again has to set it again.
        EXPECT_EQ(w->Overstock, 0);
        const QString text = reportText();
        EXPECT_TRUE(has(text, c.present)) << text.toStdString();
        closeViewers();
    }
}

TEST_F(MonitorTest, UndeliveredItemsOfEveryLocation)
{
    // Without the box the report keeps to location 1 and shows the one line of PO-0001. With it
    // the location parameter becomes "X", the pharmacy's PO-0002 joins in, and the total is 7.50 +
    // 6.00 = 13.50.
    auto w = open(10);
    w->chkAllLocation->click();
    w->cmdOK->click();
    ASSERT_TRUE(gobjReport);
    EXPECT_EQ(parameters().value(0), QVariant(QStringLiteral("X")));
    const QString text = reportText();
    EXPECT_TRUE(has(text, QStringLiteral("PO-0002\\s+05/06/2024\\s+PHARMACY\\s+100\\s+AMOXICILLIN\\s+3\\s+0\\s+3\\s+2\\.00\\s+6\\.00"))) << text.toStdString();
    EXPECT_TRUE(has(text, QStringLiteral("Grand total \\(2 lines\\)\\s+13\\.50"))) << text.toStdString();
}

TEST_F(MonitorTest, TheMonitoringReportBySwitchAndSite)
{
    // The PAWY copy is given the day after the period as its end, 1 June for a period up to 31
    // May, while the report straight from the card is given 31 May itself.
    const QDate first(2024, 5, 1), last(2024, 5, 31), dayAfter(2024, 6, 1);
    const QString period = QStringLiteral("01-May-2024 to 31-May-2024");
    struct Case {
        const char* name;
        bool switch3, switch222;
        QString site;
        bool allLocations;
        QString file;   // the path's end
        QVariantList parameters;
        int workRows;
        QStringList present;
    };
    // Switch 3 decides whether the figures pass through the work table, and the site name can
    // override it: PAWY expects no work rows and location 1 although both switches are on and the
    // box is ticked. In the first case 100 + 10 - 45 + 0 gives the ending of 65 on 31 May; the 64
    // beside it is the stock on hand now.
    const Case cases[] = {
        {"switch 3 off: straight from the card", false, false, {}, false, QStringLiteral("Reports/InventoryMonitoring.rpt"),
         {QStringLiteral("1"), first, last, QStringLiteral("Y"), QString(), QStringLiteral("St. Test Hospital"),
          QStringLiteral("1 Test Street"), QStringLiteral("MAIN WAREHOUSE"), QStringLiteral("N"), last},
         0,
         {QStringLiteral("100\\s+AMOXICILLIN\\s+500MG CAPSULE\\s+100\\.00\\s+10\\.00\\s+45\\.00\\s+0\\.00\\s+65\\.00\\s+64\\.00"),
          QStringLiteral("Balances as of 05/31/2024")}},
        {"switch 3 on: through the work table", true, false, {}, false, QStringLiteral("Reports/rptMonitor.rpt"),
         {QStringLiteral("MAIN WAREHOUSE"), period}, 3,
         {QStringLiteral("01-May-2024 to 31-May-2024"), QStringLiteral("100\\s+AMOXICILLIN\\s+500MG CAPSULE\\s+2\\.00\\s+10\\.00\\s+45\\.00\\s+64\\.00\\s+10\\s+50")}},
        // At the pharmacy: in the transfer of 10; out the charges 3 and cash 2 less the patients'
        // credit memos 1 and 0.5.
        {"every location", true, true, {}, true, QStringLiteral("Reports/rptMonitor.rpt"), {QStringLiteral("All Location"), period}, 9,
         {QStringLiteral("All Location"), QStringLiteral("PHARMACY[\\s\\S]*100\\s+AMOXICILLIN\\s+500MG CAPSULE\\s+2\\.00\\s+10\\.00\\s+3\\.50\\s+7\\.50"),
          QStringLiteral("Total PHARMACY")}},
        {"the all-locations box needs its switch", true, false, {}, true, QStringLiteral("Reports/rptMonitor.rpt"),
         {QStringLiteral("MAIN WAREHOUSE"), period}, 3, {}},
        {"PAWY: its own copy from the card", true, true, QStringLiteral("PAWY"), true, QStringLiteral("Reports/PAWY/rptMonitor.rpt"),
         {QStringLiteral("1"), QString(), QStringLiteral("Y"), first, dayAfter}, 0,
         {QStringLiteral("100\\s+AMOXICILLIN\\s+500MG CAPSULE\\s+10\\.00\\s+45\\.00\\s+64\\.00")}},
        {"TOXY: its own copy by sub-class", true, false, QStringLiteral("TOXY"), false, QStringLiteral("Reports/TOXY/rptMonitor.rpt"),
         {QStringLiteral("MAIN WAREHOUSE"), period, QStringLiteral("*"), QStringLiteral("N")}, 3,
         {QStringLiteral("ANTIBIOTICS"), QStringLiteral("VITAMINS"), QStringLiteral("Grand total \\(3 items\\)")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetReportState();
        ClearReportWorkTables();
        // Both switches are written in every case, on or off, so none is carried over from the
        // case before. This has to come before open(), because the window shows its box for every
        // location according to switch 222.
        setSwitch(QStringLiteral("3"), c.switch3 ? 1 : 0);
        setSwitch(QStringLiteral("222"), c.switch222 ? 1 : 0);
        gstrClientName = c.site;
        auto w = open(1);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Inventory Monitoring Report"));
        EXPECT_EQ(w->chkAllLocation->isVisible(), c.switch222);
        EXPECT_EQ(w->frameSubClass->isVisible(), c.site == QLatin1String("TOXY"));
        // The box is ticked directly, even where it is hidden. That is how the case without switch
        // 222 shows that a ticked box alone does not widen the report beyond the main warehouse.
        if (c.allLocations) w->chkAllLocation->setChecked(true);
        ui.clear();
        // This report asks about an export before it is done, so an answer must be waiting before
        // OK is pressed. The message list below then requires that the question came exactly once.
        ui.answer(ui::Answer::No);
        w->cmdOK->click();
        ASSERT_TRUE(gobjReport) << ui.texts().join(QLatin1Char('|')).toStdString();
        // Three of the paths end in the same file name and differ by the site's folder, so the
        // folder is compared as well. Separators are converted first, because a Windows path may
        // hold backslashes.
        EXPECT_TRUE(QDir::fromNativeSeparators(gobjReport->path()).endsWith(c.file)) << gobjReport->path().toStdString();
        EXPECT_EQ(parameters(), c.parameters);
        EXPECT_EQ(sessionRows(QStringLiteral("tbInvRptMonitor")), c.workRows);
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Do you wish to export the report?")});
        ASSERT_TRUE(viewer());
        EXPECT_EQ(viewer()->windowTitle(), QStringLiteral("Inventory Monitoring Report"));
        EXPECT_TRUE(viewer()->ShowGroupTree());
        const QString text = reportText();
        for (const QString& p : c.present) EXPECT_TRUE(has(text, p)) << p.toStdString() << "\n" << text.toStdString();
        closeViewers();
    }
}

// The pharmacy's July of a cefuroxime kept in boxes of 10: received (a purchase in June, a
// transfer in), issued (a transfer out, a charge, a cash sale typed in after the count but dated
// before it) less a patient's credit memo, and the other changes of the month: a return to the
// supplier, a count three boxes short, a supplier's credit memo and a ward's return. The work
// table's In and Out are what came in and the cost of sales; the report with balances shows the
// rest as its adjustment, so its line and its totals add up to the ending.
TEST_F(MonitorTest, AMonthWithACountAddsUpAndKeepsItsCostOfSales)
{
    {
        // The item is stocked at the pharmacy alone and starts with nothing on hand, so its whole
        // balance comes from the movements below. The 20 of ADS stock are kept apart from it. The
        // guard ends with the block, before the first movement is made.
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvMaster"), {{"ItemID", "300"}, {"ItemName", "CEFUROXIME"}, {"ItemDesc", "750MG VIAL"},
                                                  {"ItemClassificationID", "1"}, {"SupplierID", "1"}, {"AverageCost", 2211.0},
                                                  {"Packing", 10}, {"ItemStatus", 0}});
        insertRow(QStringLiteral("tbInvent"), {{"LocationID", "2"}, {"ItemID", "300"}, {"OnHand", 0}, {"AverageCost", 2211.0}, {"ItemStatus", 0},
                                               {"isADSStock", 1}, {"ADSStock", 20}});
    }
    const auto at = [](int month, int day, int hour = 9) { return QDateTime(QDate(2024, month, day), QTime(hour, 0)); };
    // Posts one movement in a transaction of its own. The date is the one passed in, so the order
    // of the calls is the order of entry and may differ from the order of the dates, which the
    // test relies on for the late cash sale.
    const auto move = [&](const char* code, double quantity, const QDateTime& when, bool ads = false) {
        stock::Movement m;
        m.isAds = ads;
        m.location = QStringLiteral("2");
        m.item = QStringLiteral("300");
        m.code = QLatin1String(code);
        m.quantity = quantity;
        m.date = when;
        m.reference = QStringLiteral("DOC-7");
        m.user = QStringLiteral("TESTER");
        db::Transaction t(db());
        stock::move(db(), m);
        t.commit();
    };
    // A positive return saves a supplier's credit memo, which adds to the stock, and the counted
    // value passed along is 0. Otherwise the counted value becomes the new balance.
    const auto adjust = [&](double counted, double returned, const QDateTime& when) {
        stockcard::Adjustment a;
        a.location = QStringLiteral("2");
        a.item = QStringLiteral("300");
        a.user = QStringLiteral("TESTER");
        a.count = counted;
        a.date = when;
        a.justification = QStringLiteral("SHELF COUNT");
        db::Transaction t(db());
        if (returned > 0) stockcard::saveCreditMemo(db(), a, returned);
        else stockcard::saveAdjustment(db(), a);
        t.commit();
    };
    // The balance runs 10, 8, 5, 6, 5, 9 up to the count, which sets it to 6.
    move("PU", 10, at(6, 20));
    move("WD", 2, at(7, 3));
    move("PH", 3, at(7, 5));
    move("PC", 1, at(7, 6));
    move("RS", 1, at(7, 8));
    move("RT", 4, at(7, 9));
    adjust(6, 0, at(7, 15, 17));   // the card says 9
    // This must stay after the count. Dated the 12th, it lowers the card on the 15th from 9 to 7,
    // so the count of 6 now corrects by -1 where it corrected by -3 before. That -1 is the figure
    // in the adjustment worked out below; entered in date order, the sale would not test the
    // change.
    move("CS", 2, at(7, 12));       // typed in after the count: the count stands
    adjust(0, 2, at(7, 20));        // 8
    move("WR", 1, at(7, 22));       // 9
    move("WD", 5, at(7, 25), true); // ADS stock issued: on hand stays 9
    move("PH", 1, at(8, 2));        // after the month: on hand 8
    // Checked before printing, so that movements that do not agree are reported here and not as a
    // wrong figure in a report.
    testsupport::expectStockConsistent(db());

    struct Case { const char* name; bool switch3; QString line; };
    // The two forms differ in what they count as out: 2 + 3 + 2 - 1 = 6 with balances, and 6 + 5 =
    // 11 through the work table, which includes the ADS issue. The line with balances closes as 10
    // + 4 - 6 + 1 = 9, and the charge of August brings on hand to 8.
    const Case cases[] = {
        // Beginning 10, in 4, out 2 + 3 + 2 - 1, adjustment -1 - 1 + 2 + 1, ending 9, on hand 8: the
        // ADS issue moved no on hand, so it is neither out nor an adjustment.
        {"with balances", false, QStringLiteral("300\\s+CEFUROXIME\\s+750MG VIAL\\s+10\\.00\\s+4\\.00\\s+6\\.00\\s+1\\.00\\s+9\\.00\\s+8\\.00")},
        // The work table's out is every issue of the card, the ADS one too.
        {"through the work table", true, QStringLiteral("300\\s+CEFUROXIME\\s+750MG VIAL\\s+2,211\\.00\\s+4\\.00\\s+11\\.00\\s+8\\.00")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetReportState();
        setSwitch(QStringLiteral("3"), c.switch3 ? 1 : 0);
        auto w = open(1);
        // The item has stock at the pharmacy alone, and the movements lie in July, so both the
        // location and the May period set by open() have to be replaced.
        choose(w->cboLocation, QStringLiteral("PHARMACY"));
        w->dtpPeriod_0->setDate(QDate(2024, 7, 1));
        w->dtpPeriod_1->setDate(QDate(2024, 7, 31));
        ui.answer(ui::Answer::No);   // no export
        w->cmdOK->click();
        ASSERT_TRUE(gobjReport) << ui.texts().join(QLatin1Char('|')).toStdString();
        const QString text = reportText();
        EXPECT_TRUE(has(text, c.line)) << text.toStdString();
        if (c.switch3) {
            // Rows of the work table belong to a session, so the key is part of the condition. The
            // quantities are in the same unit as the movements: a packing of 10 leaves the 4
            // received as 4, not 40.
            const auto row = db().row(QStringLiteral("SELECT Packing, QuantityIn, QuantityOut, OnHand FROM tbInvRptMonitor "
                                                     "WHERE SessionKey = :s AND ItemID = '300'"),
                                      {{QStringLiteral("s"), report::sessionKey()}});
            ASSERT_TRUE(row);
            EXPECT_EQ(row->number(QStringLiteral("Packing")), 10);
            EXPECT_EQ(row->number(QStringLiteral("QuantityIn")), 4);
            EXPECT_EQ(row->number(QStringLiteral("QuantityOut")), 11);
        } else {
            EXPECT_TRUE(text.contains(QStringLiteral("Adjustment")));
            // The totals add up as the lines do: beginning + in - out + adjustment = ending.
            const QRegularExpression total(QStringLiteral("Grand total \\(\\d+ items\\)\\s+([\\d,.()]+)\\s+([\\d,.()]+)\\s+([\\d,.()]+)\\s+([\\d,.()]+)\\s+([\\d,.()]+)"));
            const auto m = total.match(text);
            ASSERT_TRUE(m.hasMatch()) << text.toStdString();
            // Turns a printed figure back into a number: "(1,234.50)" loses its comma, then its
            // first and last character, and becomes -1234.5.
            const auto figure = [&](int i) {
                QString t = m.captured(i).remove(QLatin1Char(','));
                return t.startsWith(QLatin1Char('(')) ? -t.mid(1, t.size() - 2).toDouble() : t.toDouble();
            };
            EXPECT_NEAR(figure(1) + figure(2) - figure(3) + figure(4), figure(5), 1e-6) << m.captured(0).toStdString();
        }
        closeViewers();
    }
    testsupport::expectStockConsistent(db());
}

TEST_F(MonitorTest, TheSubClassIsTheChosenRowsWholeKey)
{
    // The switch and the site name are set first, because the window shows the sub-class frame for
    // this site when it opens.
    seedSwitch(QStringLiteral("3"), 1);
    gstrClientName = QStringLiteral("TOXY");
    auto w = open(1);
    // Check1 opens the list of sub-classes for a choice. Left alone, as in the TOXY case above,
    // the parameter is "*" and all three items are printed.
    w->Check1->click();
    EXPECT_TRUE(w->cboSubClass->isEnabled());
    choose(w->cboSubClass, QStringLiteral("ANTIBIOTICS"));
    // This box is passed on as the fourth parameter, "Y" when ticked and "N" when not.
    w->chkSubClass->click();
    ui.answer(ui::Answer::No);
    w->cmdOK->click();
    ASSERT_TRUE(gobjReport);
    EXPECT_EQ(parameters().value(2), QVariant(QStringLiteral("ABCD")));
    EXPECT_EQ(parameters().value(3), QVariant(QStringLiteral("Y")));
    const QString text = reportText();
    EXPECT_TRUE(has(text, QStringLiteral("Grand total \\(1 items\\)"))) << text.toStdString();
    // The gauze pads belong to the other sub-class, so their absence shows that the choice limits
    // the rows and is not just printed.
    EXPECT_FALSE(text.contains(QStringLiteral("GAUZE PAD")));
}

TEST_F(MonitorTest, EnglishMonthsWhateverTheLanguage)
{
    seedSwitch(QStringLiteral("3"), 1);
    // A default-constructed QLocale takes the current default, so this keeps the setting to go
    // back to.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto w = open(1);
    // March and May are both written differently in German, so a period built with the default
    // locale would not match the expected text at either end.
    w->dtpPeriod_0->setDate(QDate(2024, 3, 1));
    w->dtpPeriod_1->setDate(QDate(2024, 5, 31));
    ui.answer(ui::Answer::No);
    w->cmdOK->click();
    // The default locale holds for the whole process. It is put back before the assertion, which
    // may leave the test early and would otherwise let later tests run in German.
    QLocale::setDefault(before);
    ASSERT_TRUE(gobjReport);
    EXPECT_EQ(parameters().value(1), QVariant(QStringLiteral("01-Mar-2024 to 31-May-2024")));
}

TEST_F(MonitorTest, TheWindowsExportOfferComesBesideTheProgramWideOne)
{
    gblnExportReport = true;
    auto w = open(1);
    // Two answers are queued because the same question comes twice, once for the program-wide flag
    // and once from the window itself.
    ui.answer(ui::Answer::No);
    ui.answer(ui::Answer::No);
    w->cmdOK->click();
    ASSERT_TRUE(gobjReport) << ui.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(ui.texts().count(QStringLiteral("Do you wish to export the report?")), 2);
    EXPECT_TRUE(gblnExportReport) << "the window leaves the flag alone";
}

TEST_F(MonitorTest, RefusalsKeepTheWindowOpenWithItsInputs)
{
    const QDate today = QDate::currentDate();
    struct Case { const char* name; int report; bool untickAll; QDate first, last; QString message; ui::Icon icon; };
    // Each row breaks one rule. The last period starts today and ends tomorrow, so its order is
    // right and the end alone is at fault; the row before it lies wholly in the past and is
    // refused for its order. The missing classification is refused for report 4 as well as for
    // report 1.
    const Case cases[] = {
        {"no classification", 1, true, QDate(2024, 5, 1), QDate(2024, 5, 31), QStringLiteral("Classification Needed"), ui::Icon::Information},
        {"no classification, any report", 4, true, QDate(2024, 5, 1), QDate(2024, 5, 31), QStringLiteral("Classification Needed"), ui::Icon::Information},
        {"start after end", 2, false, QDate(2024, 6, 1), QDate(2024, 5, 31), QStringLiteral("Invalid Report Period..."), ui::Icon::None},
        {"end after today", 9, false, today, today.addDays(1), QStringLiteral("Invalid Report Period..."), ui::Icon::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetReportState();
        auto w = open(c.report, 0);
        // Set to a value other than 0 so that the reset can be seen: a refusal for the
        // classification must have put it back to 0, while the period cases make no claim about
        // it.
        w->Overstock = 1;
        w->dtpPeriod_0->setDate(c.first);
        w->dtpPeriod_1->setDate(c.last);
        if (c.untickAll) w->chkAll->click();
        ui.clear();
        w->cmdOK->click();
        EXPECT_EQ(ui.texts(), QStringList{c.message});
        EXPECT_EQ(ui.last().icon, c.icon);
        EXPECT_FALSE(gobjReport);
        // A refusal leaves the window loaded and the period as entered, so the user can correct
        // one input and press OK again.
        EXPECT_FALSE(w->isUnloaded());
        EXPECT_EQ(w->dtpPeriod_0->date(), c.first);
        if (c.untickAll) {
            EXPECT_EQ(w->Overstock, 0);
        }
    }
    // A typed classification that names none of the list is no classification.
    auto w = open(1);
    // Clearing the box first makes the classification list count; with all classes ticked, the
    // typed text would not be what decides.
    w->chkAll->click();
    w->cboClassification->setFocus();
    w->cboClassification->setEditText(QStringLiteral("MEDICINES' OR '%"));
    ui.clear();
    w->cmdOK->click();
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Classification Needed")});
}

} // namespace
