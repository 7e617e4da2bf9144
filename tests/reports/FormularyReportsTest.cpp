// The formulary and for-order report windows: the for-order report by classification, the
// formulary master list and kit cost summary, the formulary master list over a period with its
// monitoring reports, and the six formulary and order reports. Templates, parameters, captions,
// figures read back from the PDF, and the refusals.
#include "ReportFixture.h"

#include "reporting/frmReportViewer.h"
#include "reports/ForOrderFill.h"
#include "reports/frmConsolidatedClassification.h"
#include "reports/frmFormulary.h"
#include "reports/frmMasterInvListForDate.h"
#include "reports/frmMasterInvListFormulary.h"
#include "server/procs/stock/StockCardProcs.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTest>

using namespace reportstest;

namespace {

// Drives four report windows over a small hand-made stock and checks the template, parameters and
// caption of each print, then the figures read back from its PDF. SetUp gives one item,
// amoxicillin, a place in the formulary and fixes the ordering rules; tests add purchasing papers,
// kits or adjustments on top. A test sets the globals or fields that choose a report before
// load(), clicks the print button, and finds the outcome in gobjReport, the last viewer and the
// session's rows. The expected figures follow from the seeded quantities and costs, so a change to
// a seed moves them in several tests.
class FormularyReportsTest : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        const auto seed = seeding();
        // Amoxicillin's generic lies under the formulary's first node: "ANTI-INFECTIVES".
        insertRow(QStringLiteral("tbForGeneric"), {{"GenericID", "G1"}, {"GenericName", "BETA-LACTAM"}, {"Status", "A"}});
        // Node key 1.2 lies under key 1, the key of the classification row that follows; this is
        // what puts generic G1 beneath ANTI-INFECTIVES.
        insertRow(QStringLiteral("tbForNodes"), {{"Node_ID", "G1"}, {"Node_Type", 2}, {"Node_Key", "1.2"}});
        insertRow(QStringLiteral("tbforClassification"), {{"ClassificationID", "C1"}, {"ClassificationName", "ANTI-INFECTIVES"}, {"Node_Key", "1"}});
        // Just item 100 gets a generic, so the others print under "(Not in the formulary)". A pack
        // of 12 at 24.00 comes to 2.00 a unit, the cost the lists expect.
        db().exec(QStringLiteral("UPDATE tbInvMaster SET GenericID = 'G1', ListCost = 24, Packing = 12 WHERE ItemID = '100'"));
        // Two different prices, so that the price list would show it if the columns were
        // exchanged: 3.50, then 3.25.
        db().exec(QStringLiteral("UPDATE tbInvent SET SellingPriceIn = 3.5, SellingPriceOut = 3.25 WHERE LocationID = '1' AND ItemID = '100'"));
        // The for-order arithmetic rests on these: consumption is averaged over one month, orders
        // are to last two months, and 0 bases them on the average instead of the minimum stock.
        db().exec(QStringLiteral("UPDATE tbHospitalInfo SET NumOfMonths = 1, POMonthsToDeliver = 2, MinimumOrAverage = 0"));
        // The user's own locations (the for-order list, GOVRT's stock rooms).
        for (const char* id : {"1", "2"}) insertRow(QStringLiteral("tbInvUserLocation"), {{"UserID", gstrUserID}, {"LocationID", id}});
        // The tests compare balances with movements, so the seeds must agree before any of them
        // starts.
        testsupport::expectStockConsistent(db());
    }
    // Finds the pattern anywhere in the text. Dots and brackets of a figure have to be escaped by
    // the caller.
    static bool has(const QString& text, const QString& pattern) { return QRegularExpression(pattern).match(text).hasMatch(); }
    // The viewer opened last, or null when there is none or that window is of another kind; the
    // tests assert it before they use it.
    frmReportViewer* viewer() const { return viewers().isEmpty() ? nullptr : qobject_cast<frmReportViewer*>(viewers().last()); }
    // Ends one round of a table test; a pointer got from viewer() before this call is dead after
    // it.
    void closeViewers()
    {
        for (QWidget* v : viewers()) delete v;
    }
    // Deletes the row before seeding it again, so that repeated calls in one test do not pile up
    // rows for the same key. Off is stored as a row holding 0 and not as a missing row. The inner
    // block ends the seeding guard before seedSwitch() runs.
    void setSwitch69(bool on)
    {
        {
            const auto seed = seeding();
            db().exec(QStringLiteral("DELETE FROM tbInvSwitch WHERE IDKey = '69'"));
        }
        seedSwitch(QStringLiteral("69"), on ? 1 : 0);
    }
    // Requisitions, an order made of one of them and its receiving reports (one posted).
    void seedPurchasing()
    {
        // Three requisitions that differ in one respect each report filters on: PR-1 is processed,
        // PR-2 unprocessed, PR-3 unprocessed but at another location and a month later.
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvRIVHeader"), {{"RecordNumber", 1}, {"RIVNumber", "PR-1"}, {"RIVDate", "2024-05-05 09:00:00"},
                                                     {"LocationID", "1"}, {"orderStatus", "P"}, {"Purpose", "RESTOCK"}});
        insertRow(QStringLiteral("tbInvRIVDetails"), {{"RecordNumber", 1}, {"ItemID", "100"}, {"Qty", 50}, {"UnitCost", 2}});
        insertRow(QStringLiteral("tbInvRIVHeader"), {{"RecordNumber", 2}, {"RIVNumber", "PR-2"}, {"RIVDate", "2024-05-07 09:00:00"},
                                                     {"LocationID", "1"}, {"orderStatus", "U"}, {"Purpose", "WARD STOCK"}});
        // 7 units at 0.50 give the 3.50 that the unprocessed requisitions report must show.
        insertRow(QStringLiteral("tbInvRIVDetails"), {{"RecordNumber", 2}, {"ItemID", "101"}, {"Qty", 7}, {"UnitCost", 0.5}});
        insertRow(QStringLiteral("tbInvRIVHeader"), {{"RecordNumber", 3}, {"RIVNumber", "PR-3"}, {"RIVDate", "2024-06-02 09:00:00"},
                                                     {"LocationID", "2"}, {"orderStatus", "U"}});
        insertRow(QStringLiteral("tbInvRIVDetails"), {{"RecordNumber", 3}, {"ItemID", "200"}, {"Qty", 4}, {"UnitCost", 3}});
        insertRow(QStringLiteral("tbInvPOHeader"), {{"RecordNumber", 1}, {"PONumber", "PO-1"}, {"OrderDate", "2024-05-06 00:00:00"},
                                                    {"SupplierID", "1"}, {"LocationID", "1"}, {"OrderStatus", "U"}});
        // 50 ordered and 20 received leave 30 undelivered, worth 60.00 at 2.00 each. The RIVNumber
        // ties the line to PR-1 for the monitoring report.
        insertRow(QStringLiteral("tbInvPODetails"), {{"RecordNumber", 1}, {"PONumber", "PO-1"}, {"ItemID", "100"}, {"Quantity", 50},
                                                     {"QuantityRecv", 20}, {"UnitCost", 2}, {"RIVNumber", "PR-1"}, {"OrderStatus", "U"}});
        // The posted receiving report: its 20 units are the ones already counted in the order
        // line's QuantityRecv.
        insertRow(QStringLiteral("tbInvRRHeader"), {{"RecordNumber", 1}, {"RRNumber", "RR-1"}, {"LocationID", "1"}, {"TransDate", "2024-05-10 00:00:00"},
                                                    {"SummaryCode", "PU"}, {"Status", "P"}});
        insertRow(QStringLiteral("tbInvRRDetails"), {{"RecordNumber", 1}, {"ItemID", "100"}, {"Quantity", 20}, {"PORecordNumber", 1}});
        // Not posted, so its 5 units must not count: the monitoring report expects 20 received and
        // not 25.
        insertRow(QStringLiteral("tbInvRRHeader"), {{"RecordNumber", 2}, {"RRNumber", "RR-2"}, {"LocationID", "1"}, {"TransDate", "2024-05-12 00:00:00"},
                                                    {"SummaryCode", "PU"}, {"Status", "S"}});
        insertRow(QStringLiteral("tbInvRRDetails"), {{"RecordNumber", 2}, {"ItemID", "100"}, {"Quantity", 5}, {"PORecordNumber", 1}});
    }
};

// ------------------------------------------------------------------------ for order by classification

TEST_F(FormularyReportsTest, ForOrderByClassificationSendsKeysAndNamesOfTheChosenRows)
{
    frmConsolidatedClassification w;
    ASSERT_TRUE(w.load());
    ASSERT_EQ(w.lstClassification->count(), 2);
    EXPECT_EQ(w.lstClassification->item(0)->text(), QStringLiteral("MEDICINES"));
    // The box starts on the default location. Its Tag holds the location's key, while the text
    // shows the name.
    EXPECT_EQ(w.cboLocation->Tag(), QStringLiteral("1"));
    // The two locations SetUp gave this user.
    EXPECT_EQ(w.cboLocation->count(), 2);

    ui.clear();
    w.cmdOptions_0->click();
    EXPECT_TRUE(ui.messages().isEmpty()) << "nothing chosen: nothing happens, no message";
    EXPECT_FALSE(gobjReport);
    // The window stays open, so the same one can go on to print below.
    EXPECT_FALSE(w.isUnloaded());

    w.lstClassification->item(0)->setSelected(true);
    w.lstClassification->item(1)->setSelected(true);
    ui.clear();
    w.cmdOptions_0->click();
    ASSERT_TRUE(gobjReport) << ui.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(reportFile(), QStringLiteral("rptForOrder_KWZT.rpt"));
    // The keys go out as one text, each between asterisks and parted by commas, and the names as
    // another in the same order; the company, its address and the location's name follow for the
    // heading.
    EXPECT_EQ(parameters(), (QVariantList{QStringLiteral("1"), QStringLiteral("*1*,*2*"), QStringLiteral("MEDICINES , SUPPLIES"), Company,
                                          Address1, QStringLiteral("MAIN WAREHOUSE")}));
    ASSERT_TRUE(viewer());
    EXPECT_EQ(viewer()->windowTitle(), QStringLiteral("For Order Report"));
    EXPECT_TRUE(viewer()->ShowGroupTree());
    EXPECT_TRUE(ui.messages().isEmpty()) << "no export question outside KWZT";
    const QString text = reportText();
    // Three is also the number of items in the warehouse's formulary master list, so with both
    // classifications chosen no item is dropped.
    for (const char* part : {"INVENTORY REORDERING REPORT", "MAIN WAREHOUSE", "MEDICINES , SUPPLIES", "AMOXICILLIN", "GAUZE PAD", "Items: 3"})
        EXPECT_TRUE(text.contains(QLatin1String(part))) << part << "\n" << text.toStdString();
}

TEST_F(FormularyReportsTest, ForOrderAsksItsExportQuestionAtKWZTOnly)
{
    // Set before the window is made, as the site name decides whether the export question is
    // asked.
    gstrClientName = QStringLiteral("KWZT");
    frmConsolidatedClassification w;
    ASSERT_TRUE(w.load());
    w.lstClassification->item(1)->setSelected(true);
    ui.clear();
    // Queued ahead of the click that brings up the question.
    ui.answer(ui::Answer::Yes);
    w.cmdOptions_0->click();
    ASSERT_TRUE(gobjReport);
    // The second entry alone is chosen, so its key stands alone, without a comma.
    EXPECT_EQ(parameters().at(1), QStringLiteral("*2*"));
    EXPECT_EQ(ui.texts().first(), QStringLiteral("Do you wish to export the report?"));
    // The name is checked up to its dot, leaving the export format open.
    EXPECT_TRUE(QFileInfo(w.exportedFile()).fileName().startsWith(QStringLiteral("rptForOrder_KWZT.")));
    EXPECT_TRUE(QFileInfo::exists(w.exportedFile()));
    // The export flag must be down again, or the next report printed would be taken for an export
    // too.
    EXPECT_FALSE(gblnExportReport);
}

TEST_F(FormularyReportsTest, ForOrderFiguresByAverageConsumptionOrMinimumStock)
{
    // A month of withdrawals at the pharmacy, as of 1 March 2024 (February: 29 days, one month).
    {
        const auto seed = seeding();
        // Each entry is a date, a code, a quantity and the balance after it: 25 come in, 20 go
        // out, 5 remain. The January withdrawal lies outside the month before 1 March, so its 99
        // units must not raise the average.
        stock("2", "101", 5, 0.5, {{"2024-02-10 09:00:00", "PU", 25, 25}, {"2024-02-20 09:00:00", "WD", 20, 5}, {"2024-01-20 09:00:00", "WD", 99, 0}});
        // No stock and no movements, so by the average nothing is to be ordered.
        stock("2", "200", 0, 3.0, {});
        db().exec(QStringLiteral("UPDATE tbInvent SET MinStockLevel = 10 WHERE LocationID = '2' AND ItemID = '101'"));
        db().exec(QStringLiteral("UPDATE tbInvent SET MinStockLevel = 3 WHERE LocationID = '2' AND ItemID = '200'"));
        // Item 200 is ordered in packs. Item 101 gets no pack size here, and its order is expected
        // in plain units.
        db().exec(QStringLiteral("UPDATE tbInvMaster SET Packing = 12 WHERE ItemID = '200'"));
    }
    // The average of item 101 is 20 in both rounds: it is worked out even when the order follows
    // the minimum. By the minimum, item 200 needs 3 x 2 = 6 units, which round up to one pack of
    // 12.
    struct Case { bool minimum; double amc101, order101, order200; };
    // Average: 20 a month x 2 months - 5 on hand; minimum: 10 x 2 - 5, and 3 x 2 units: one pack of 12.
    for (const Case& c : {Case{false, 20, 35, 0}, Case{true, 20, 15, 1}}) {
        SCOPED_TRACE(c.minimum);
        {
            db::Transaction t(db());
            // The empty list means every classification. The date is fixed, so the result does not
            // depend on the day the test is run.
            reports::fillForOrder(db(), report::sessionKey(), QStringLiteral("2"), {}, c.minimum, QDate(2024, 3, 1));
            t.commit();
        }
        const db::Rows rows = db().rows(QStringLiteral("SELECT ItemID, AverageConsumption, OrderQuantity FROM tbInvRptForOrder "
                                                       "WHERE SessionKey = :s ORDER BY ItemID"),
                                        {{QStringLiteral("s"), report::sessionKey()}});
        // Also shows that a fill replaces the session's earlier rows: the second round uses the
        // same key and must again leave two. Asserted because the rows are indexed below, in item
        // order, 101 then 200.
        ASSERT_EQ(rows.size(), 2);
        EXPECT_DOUBLE_EQ(rows[0].value(QStringLiteral("AverageConsumption")).toDouble(), c.amc101);
        EXPECT_DOUBLE_EQ(rows[0].value(QStringLiteral("OrderQuantity")).toDouble(), c.order101);
        EXPECT_DOUBLE_EQ(rows[1].value(QStringLiteral("OrderQuantity")).toDouble(), c.order200);
    }
    // Only the chosen classifications.
    db::Transaction t(db());
    // Classification 2 holds one of the two items, so one row remains. The count is read while
    // this transaction is still open; it is not committed.
    reports::fillForOrder(db(), report::sessionKey(), QStringLiteral("2"), {QStringLiteral("2")}, false, QDate(2024, 3, 1));
    EXPECT_EQ(sessionRows(QStringLiteral("tbInvRptForOrder")), 1);
}

// ------------------------------------------------------------------- formulary list and kit cost summary

TEST_F(FormularyReportsTest, KitCostSummaryOfOneLocationOrOfAll)
{
    {
        const auto seed = seeding();
        // The kit has a code of its own, K1; the item row below, 900, points to it through KitID.
        insertRow(QStringLiteral("tbInvKit"), {{"KitID", "K1"}, {"Kit", "DELIVERY KIT"}, {"Active", "Y"}});
        // The kit item's components are filed under its item code.
        insertRow(QStringLiteral("tbInvKitItems"), {{"KitID", "900"}, {"ItemID", "100"}, {"Quantity", 2}, {"Status", 0}});
        insertRow(QStringLiteral("tbInvKitItems"), {{"KitID", "900"}, {"ItemID", "200"}, {"Quantity", 3}, {"Status", 0}});
        // Status 1 marks a component no longer in use. Were it counted, paracetamol would be
        // listed and the cost would exceed 13.00.
        insertRow(QStringLiteral("tbInvKitItems"), {{"KitID", "900"}, {"ItemID", "101"}, {"Quantity", 9}, {"Status", 1}});
        insertRow(QStringLiteral("tbInvMaster"), {{"ItemID", "900"}, {"ItemName", "DELIVERY KIT"}, {"KitID", "K1"}, {"ItemStatus", 0}});
        // The kit is stocked at location 2 and nowhere else, which is why the warehouse's summary
        // must come out without it.
        stock("2", "900", 1, 13.0, {});
    }
    // sent is the single parameter the report gets: a location's key, or % when all locations are
    // asked for. listed says whether the kit is expected in the PDF.
    struct Case { bool all; const char* location; QString sent; bool listed; };
    for (const Case& c : {Case{true, "MAIN WAREHOUSE", QStringLiteral("%"), true}, Case{false, "MAIN WAREHOUSE", QStringLiteral("1"), false},
                          Case{false, "PHARMACY", QStringLiteral("2"), true}}) {
        SCOPED_TRACE(c.sent.toStdString());
        resetReportState();
        frmMasterInvListFormulary w;
        // Set before load(), as the flag turns the formulary list's window into the kit cost
        // window.
        w.isKitCostReport = true;
        ASSERT_TRUE(w.load());
        activate(&w);
        // isVisible() is true only for a widget whose window is shown, so these checks have to
        // follow activate().
        EXPECT_TRUE(w.chkAll->isVisible());
        EXPECT_FALSE(w.dtpReportDate->isVisible());
        w.cboLocation->setCurrentIndex(w.cboLocation->findText(QLatin1String(c.location)));
        if (c.all) w.chkAll->click();
        // Asking for all locations greys out the choice of one; the name chosen above then has no
        // say, and % is sent.
        EXPECT_EQ(w.cboLocation->isEnabled(), !c.all);
        w.cmdOptions_0->click();
        EXPECT_EQ(reportFile(), QStringLiteral("KitCostSummary.rpt"));
        EXPECT_EQ(parameters(), QVariantList{c.sent});
        ASSERT_TRUE(viewer());
        EXPECT_EQ(viewer()->windowTitle(), QStringLiteral("Kit Cost Summary"));
        EXPECT_FALSE(w.isKitCostReport) << "the next opening gets the formulary list";
        const QString text = reportText();
        // The item code follows the name, so that kits sharing a name can be told apart.
        EXPECT_EQ(text.contains(QStringLiteral("DELIVERY KIT (900)")), c.listed) << text.toStdString();
        if (c.listed) {
            // 2 x 2.00 + 3 x 3.00; the inactive component is left out.
            EXPECT_TRUE(has(text, QStringLiteral("Cost of DELIVERY KIT\\s+13\\.00"))) << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("PARACETAMOL")));
        }
        closeViewers();
    }
}

TEST_F(FormularyReportsTest, FormularyMasterListOfAMonth)
{
    frmMasterInvListFormulary w;
    ASSERT_TRUE(w.load());
    activate(&w);
    EXPECT_FALSE(w.chkAll->isVisible());
    EXPECT_TRUE(w.dtpReportDate->isVisible());
    // A day in the middle of the month: the window widens it to the whole of May, as the first
    // parameter shows.
    w.dtpReportDate->setDate(QDate(2024, 5, 17));
    w.cmdOptions_0->click();
    EXPECT_EQ(reportFile(), QStringLiteral("rptMasterInvList_Formulary.rpt"));
    EXPECT_EQ(parameters(), (QVariantList{QStringLiteral("05/01/2024 to 05/31/2024"), QStringLiteral("MAIN WAREHOUSE")}));
    ASSERT_TRUE(viewer());
    EXPECT_EQ(viewer()->windowTitle(), QStringLiteral("Master Inventory List"));
    // One row for each item of the warehouse, filled for this session before the report reads
    // them.
    EXPECT_EQ(sessionRows(QStringLiteral("tbInvRptMasterInvList")), 3);
    const QString text = reportText();
    EXPECT_TRUE(text.contains(QStringLiteral("For the period 05/01/2024 to 05/31/2024")));
    EXPECT_TRUE(text.contains(QStringLiteral("ANTI-INFECTIVES")));
    // Beginning 100, in 10, out 30, no adjustment: 80 at 2.00.
    EXPECT_TRUE(has(text, QStringLiteral("100\\s+AMOXICILLIN\\s+500MG CAPSULE\\s+BETA-LACTAM\\s+100\\.00\\s+10\\.00\\s+30\\.00\\s+0\\.00\\s+80\\.00\\s+2\\.00\\s+160\\.00")))
        << text.toStdString();
    // [\s\S]* also runs across line ends, so this checks the order: the gauze pad comes somewhere
    // after the heading for items outside the formulary.
    EXPECT_TRUE(has(text, QStringLiteral("\\(Not in the formulary\\)[\\s\\S]*GAUZE PAD")));
    // The gauze pad stands at -5, so it takes 5 x 3.00 from the amoxicillin's 160.00: 160.00 -
    // 15.00 = 145.00.
    EXPECT_TRUE(has(text, QStringLiteral("Grand total \\(3 items\\)\\s+145\\.00")));
}

TEST_F(FormularyReportsTest, FormularyListOfDecemberEndsOnTheLastDay)
{
    frmMasterInvListFormulary w;
    ASSERT_TRUE(w.load());
    // The month after December belongs to the next year, so finding the last day of the month has
    // to cross the year's end.
    w.dtpReportDate->setDate(QDate(2024, 12, 9));
    w.cmdOptions_0->click();
    EXPECT_EQ(parameters().value(0), QStringLiteral("12/01/2024 to 12/31/2024"));
}

// -------------------------------------------------------------------- formulary list over a period

TEST_F(FormularyReportsTest, MasterListOverAPeriodByMenuSiteAndSwitch)
{
    // What decides the template is the site, the mode taken from the menu and switch 69; the rest
    // is what their combination must give.
    struct Case {
        const char* name;
        QString site;
        // The value put into gintReportMode: 1 for the list of a date range, 2 for the negative
        // stocks.
        short mode;
        bool switch69;
        QString file;
        // Empty for the negative-stock layout, where the loop checks instead that the amoxicillin,
        // which has stock, is missing.
        QString ending100;   // the amoxicillin's adjustment and ending stock in the PDF
        // The rows expected in tbInvMasterBackup for the warehouse: one for each of its three
        // items when site ZEV prints in mode 1, with the switch on or off, and none otherwise.
        int snapshots;
    };
    // 1 to 20 May: the evening delivery of 31 May lies after the period; the snapshot holds today's 80,
    // which the adjustment reaches from 100 - 30.
    const Case cases[] = {
        {"date range", QString(), 1, true, QStringLiteral("rptMasterInvList_Formulary.rpt"), QStringLiteral("0.00 70.00"), 0},
        {"negative stocks", QString(), 2, true, QStringLiteral("rptMasterInvList_Formulary_NEG.rpt"), QString(), 0},
        {"negative stocks, switch off", QString(), 2, false, QStringLiteral("rptMasterInvList_Formulary.rpt"), QStringLiteral("0.00 70.00"), 0},
        {"ZEV final", QStringLiteral("ZEV"), 1, true, QStringLiteral("rptMasterInvList_FormularyFINAL.rpt"), QStringLiteral("10.00 80.00"), 3},
        {"ZEV final fill, switch off", QStringLiteral("ZEV"), 1, false, QStringLiteral("rptMasterInvList_Formulary.rpt"), QStringLiteral("10.00 80.00"), 3},
        {"ZEV negative stocks", QStringLiteral("ZEV"), 2, true, QStringLiteral("rptMasterInvList_Formulary_NEG.rpt"), QString(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetReportState();
        {
            const auto seed = seeding();
            // Emptied for each case, so that the count below holds just what this print wrote.
            db().exec(QStringLiteral("DELETE FROM tbInvMasterBackup"));
        }
        setSwitch69(c.switch69);
        gstrClientName = c.site;
        // Set anew for each case, since the window puts the mode back to 0 once it has printed.
        gintReportMode = c.mode;
        frmMasterInvListForDate w;
        ASSERT_TRUE(w.load());
        activate(&w);
        // The box for all locations belongs to the monitoring reports, which set ReportType; the
        // plain list works on one location.
        EXPECT_FALSE(w.chkAllLocations->isVisible());
        w.dtpReportDate->setDate(QDate(2024, 5, 1));
        w.dtpEndDate->setDate(QDate(2024, 5, 20));
        ui.clear();
        w.cmdOptions_0->click();
        ASSERT_TRUE(gobjReport) << ui.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(reportFile(), c.file);
        EXPECT_EQ(parameters(), (QVariantList{QStringLiteral("05/01/2024 to 05/20/2024"), QStringLiteral("MAIN WAREHOUSE")}));
        EXPECT_EQ(gintReportMode, 0);
        ASSERT_TRUE(viewer());
        EXPECT_EQ(viewer()->windowTitle(), QStringLiteral("Master Inventory List"));
        EXPECT_TRUE(ui.messages().isEmpty());
        EXPECT_EQ(count(QStringLiteral("tbInvMasterBackup"), QStringLiteral("LocationID = '1'")), c.snapshots);
        const QString text = reportText();
        if (c.ending100.isEmpty()) {
            EXPECT_TRUE(text.contains(QStringLiteral("NEGATIVE STOCKS")));
            EXPECT_TRUE(text.contains(QStringLiteral("GAUZE PAD")));
            EXPECT_FALSE(text.contains(QStringLiteral("AMOXICILLIN"))) << text.toStdString();
        } else {
            // The expected pair is escaped first and its space then loosened: "0.00 70.00" becomes
            // 0\.00\s+70\.00, which matches whatever the distance between the columns. The figures
            // before it are the opening 100, nothing in, since the delivery of 10 came after the
            // period, and 30 out.
            EXPECT_TRUE(has(text, QStringLiteral("100\\s+AMOXICILLIN\\s+500MG CAPSULE\\s+BETA-LACTAM\\s+100\\.00\\s+0\\.00\\s+30\\.00\\s+") + QRegularExpression::escape(c.ending100).replace(QStringLiteral("\\ "), QStringLiteral("\\s+"))))
                << text.toStdString();
        }
        closeViewers();
    }
    // A second final print of the same period replaces its snapshot.
    gstrClientName = QStringLiteral("ZEV");
    gintReportMode = 1;
    frmMasterInvListForDate w;
    ASSERT_TRUE(w.load());
    w.dtpReportDate->setDate(QDate(2024, 5, 1));
    w.dtpEndDate->setDate(QDate(2024, 5, 20));
    w.cmdOptions_0->click();
    EXPECT_EQ(count(QStringLiteral("tbInvMasterBackup")), 3);
}

TEST_F(FormularyReportsTest, AStartAfterTheEndBecomesTheEnd)
{
    frmMasterInvListForDate w;
    ASSERT_TRUE(w.load());
    // The start is pulled back to the end, without a message: 25 to 15 May prints the single day
    // of 15 May.
    w.dtpReportDate->setDate(QDate(2024, 5, 25));
    w.dtpEndDate->setDate(QDate(2024, 5, 15));
    ui.clear();
    w.cmdOptions_0->click();
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(parameters().value(0), QStringLiteral("05/15/2024 to 05/15/2024"));
    // The one day holds the withdrawal of 30.
    EXPECT_TRUE(has(reportText(), QStringLiteral("100\\s+AMOXICILLIN\\s+500MG CAPSULE\\s+BETA-LACTAM\\s+100\\.00\\s+0\\.00\\s+30\\.00\\s+0\\.00\\s+70\\.00")));
}

TEST_F(FormularyReportsTest, MonitoringReportsOfOneLocationOrOfAll)
{
    // The first two cases need the requisitions and the order; the stock summaries work on the
    // movements.
    seedPurchasing();
    // The emergency room's gauze pads counted one short on the 10th.
    {
        stockcard::Adjustment a;
        a.location = QStringLiteral("9");
        a.item = QStringLiteral("200");
        a.user = QStringLiteral("TESTER");
        // This is the quantity counted and not the difference: 2 found where 3 were held gives an
        // adjustment of -1, or -3.00 at 3.00 each.
        a.count = 2;
        a.date = QDateTime(QDate(2024, 5, 10), QTime(17, 0));
        a.justification = QStringLiteral("SHELF COUNT");
        // The adjustment has to be committed before the consistency check and the reports read it.
        db::Transaction t(db());
        stockcard::saveAdjustment(db(), a);
        t.commit();
    }
    {
        // A ward station holding stock, neither a warehouse nor a dispensing area: the summary of all
        // locations leaves it out, and its heading and total say what they cover.
        const auto seed = seeding();
        // In isWareHouse and isDispensingArea, 1 stands for no: the station carries it in both and
        // must stay out of the summary.
        insertRow(QStringLiteral("tbInvLocation"), {{"LocationID", "13"}, {"Location", "WARD 3 STATION"}, {"Status", "A"}, {"isWareHouse", 1},
                                                    {"isDispensingArea", 1}, {"InventoryType", "M"}, {"LocationTypeID", "5"}});
        // Movements within the period, so a leak would show: 4 x 3.00 would raise the 41.00
        // received in all stock rooms to 53.00.
        stock("13", "200", 4, 3.0, {{"2024-05-06 08:00:00", "PU", 4, 4}});
    }
    testsupport::expectStockConsistent(db());
    // third is the location parameter. For one location it is its key; for all of them the
    // requisition report gets X and the stock summary gets %.
    struct Case { int type; bool all; QString third; QString file; QString caption; QStringList present; QStringList absent; };
    // Each line must balance as opening + in - out + adjustment = closing. For all stock rooms
    // that is 200.00 + 41.00 - 75.00 - 3.00 = 163.00, the bracketed figure being negative.
    const Case cases[] = {
        {1, false, QStringLiteral("1"), QStringLiteral("PRPOMonitoring.rpt"), QStringLiteral("PR and PO Monitoring"),
         {QStringLiteral("P.R. # PR-1"), QStringLiteral("100\\s+AMOXICILLIN 500MG CAPSULE\\s+50\\s+PO-1\\s+05/06/2024\\s+50\\s+20"),
          QStringLiteral("P.R. # PR-2")},
         {QStringLiteral("PR-3")}},
        {1, true, QStringLiteral("X"), QStringLiteral("PRPOMonitoring.rpt"), QStringLiteral("PR and PO Monitoring"),
         {QStringLiteral("P.R. # PR-1"), QStringLiteral("PHARMACY"), QStringLiteral("P.R. # PR-3")}, {}},
        // Opening 100 x 2.00, out 30 x 2.00 + 5 x 3.00, closing 70 x 2.00 - 5 x 3.00.
        {2, false, QStringLiteral("1"), QStringLiteral("InventoryMonitoringSummary.rpt"), QStringLiteral("Inventory Monitoring Summary"),
         {QStringLiteral("Location: MAIN WAREHOUSE"), QStringLiteral("MAIN WAREHOUSE\\s+3\\s+200\\.00\\s+0\\.00\\s+75\\.00\\s+0\\.00\\s+125\\.00"),
          QStringLiteral("Total\\s+200\\.00\\s+0\\.00\\s+75\\.00\\s+0\\.00\\s+125\\.00")},
         {QStringLiteral("EMERGENCY ROOM"), QStringLiteral("All locations"), QStringLiteral("All stock rooms"), QStringLiteral("Stock rooms:")}},
        // In 6 x 2.00 + 3 x 3.00; the count's pad short, 3.00, is the adjustment that reaches the
        // closing 6 x 2.00 + 2 x 3.00; the totals add up the same way.
        {2, true, QStringLiteral("%"), QStringLiteral("InventoryMonitoringSummary.rpt"), QStringLiteral("Inventory Monitoring Summary"),
         {QStringLiteral("MAIN WAREHOUSE\\s+3\\s+200\\.00"), QStringLiteral("EMERGENCY ROOM\\s+2\\s+0\\.00\\s+21\\.00\\s+0\\.00\\s+\\(3\\.00\\)\\s+18\\.00"),
          QStringLiteral("Stock rooms: warehouses and dispensing areas"),
          QStringLiteral("All stock rooms\\s+200\\.00\\s+41\\.00\\s+75\\.00\\s+\\(3\\.00\\)\\s+163\\.00")},
         {QStringLiteral("OLD DELIVERY ROOM"), QStringLiteral("WARD 3 STATION"), QStringLiteral("All locations"), QStringLiteral("Location:")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString() + (c.all ? " all" : ""));
        resetReportState();
        frmMasterInvListForDate w;
        // 1 turns the window into the requisition monitoring and 2 into the stock summary; it has
        // to be set before load().
        w.ReportType = c.type;
        ASSERT_TRUE(w.load());
        activate(&w);
        EXPECT_TRUE(w.chkAllLocations->isVisible());
        w.dtpReportDate->setDate(QDate(2024, 5, 1));
        w.dtpEndDate->setDate(QDate(2024, 6, 20));
        // The requisition report runs on to 20 June, so PR-3 of 2 June lies inside its period and
        // is missing from the first case because of its location alone. The stock summary stops on
        // 20 May, before the delivery of 31 May.
        if (c.type == 2) w.dtpEndDate->setDate(QDate(2024, 5, 20));
        if (c.all) w.chkAllLocations->click();
        EXPECT_EQ(w.cboLocation->isEnabled(), !c.all);
        w.cmdOptions_0->click();
        EXPECT_EQ(reportFile(), c.file);
        const QDate end = c.type == 2 ? QDate(2024, 5, 20) : QDate(2024, 6, 20);
        // These reports get the period as two dates, where the master list gets one text.
        EXPECT_EQ(parameters(), (QVariantList{QDate(2024, 5, 1), end, c.third}));
        ASSERT_TRUE(viewer());
        EXPECT_EQ(viewer()->windowTitle(), c.caption);
        EXPECT_EQ(w.ReportType, 0) << "closing sets the report type back";
        const QString text = reportText();
        for (const QString& p : c.present) EXPECT_TRUE(has(text, p)) << p.toStdString() << "\n" << text.toStdString();
        for (const QString& p : c.absent) EXPECT_FALSE(has(text, p)) << p.toStdString();
        closeViewers();
    }
}

// ------------------------------------------------------------------------ formulary and order reports

TEST_F(FormularyReportsTest, EachVariantPrintsItsReport)
{
    // The reports of requisitions and orders read these rows.
    seedPurchasing();
    const QString house = QStringLiteral("MAIN WAREHOUSE");
    struct Case {
        int type;
        QString site;
        QString caption;
        QString file;
        // The leading parameters to compare; a report may carry more after them.
        QVariantList parameters;
        // Whether the viewer shows its group tree: the two formulary reports do, the order reports
        // do not.
        bool tree;
        QStringList present;
        QStringList absent;
    };
    // Of the three requisitions, PR-1 is processed and PR-3 belongs to another location, so the
    // unprocessed report shows PR-2 alone. The undelivered order is worth (50 - 20) x 2.00 =
    // 60.00. In the for-order rows the second parameter is A, orders by the average.
    const Case cases[] = {
        {1, QString(), QStringLiteral("Formulary Report"), QStringLiteral("rptFormulary.rpt"), {house}, true,
         {QStringLiteral("ANTI-INFECTIVES"), QStringLiteral("BETA-LACTAM"), QStringLiteral("100\\s+AMOXICILLIN\\s+500MG CAPSULE\\s+80\\.00\\s+2\\.00\\s+160\\.00")}, {}},
        {2, QString(), QStringLiteral("Price List by Formulary"), QStringLiteral("rptFormularyPriceList.rpt"), {house}, true,
         {QStringLiteral("100\\s+AMOXICILLIN\\s+500MG CAPSULE\\s+12\\s+24\\.00\\s+3\\.50\\s+3\\.25")}, {}},
        // Nothing withdrawn in the last month: by the average nothing is to order.
        {3, QString(), QStringLiteral("For Order Report by Generic"), QStringLiteral("ForOrderByGeneric.rpt"), {QStringLiteral("1"), QStringLiteral("A"), house},
         false, {QStringLiteral("FOR ORDER REPORT BY GENERIC NAME")}, {QStringLiteral("AMOXICILLIN")}},
        {4, QString(), QStringLiteral("For Order Report by Brand"), QStringLiteral("ForOrder.rpt"), {QStringLiteral("1"), QStringLiteral("A"), house},
         false, {QStringLiteral("FOR ORDER REPORT BY BRAND")}, {}},
        {5, QString(), QStringLiteral("Unprocessed PR Report"), QStringLiteral("PRReport.rpt"), {QStringLiteral("1"), house}, false,
         {QStringLiteral("P.R. # PR-2"), QStringLiteral("101\\s+PARACETAMOL 500MG TABLET\\s+7\\s+0\\.50\\s+3\\.50")},
         {QStringLiteral("PR-1"), QStringLiteral("PR-3")}},
        {6, QString(), QStringLiteral("Undelivered PO Report"), QStringLiteral("POreport.rpt"),
         {QStringLiteral("1"), house, QDate(2024, 5, 1), QDate(2024, 5, 31), Company, Address1}, false,
         {QStringLiteral("PO-1"), QStringLiteral("Grand total \\(1 lines\\)\\s+30\\s+60\\.00")}, {}},
        {6, QStringLiteral("GOVRT"), QStringLiteral("Undelivered PO Report"), QStringLiteral("POreport.rpt"), {QStringLiteral("1"), house}, false,
         {QStringLiteral("PO-1")}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.toStdString() + " " + c.site.toStdString());
        resetReportState();
        // Set before the window is made: at GOVRT the undelivered orders come without a period.
        gstrClientName = c.site;
        frmFormulary w;
        w.ReportType = c.type;
        ASSERT_TRUE(w.load());
        activate(&w);
        EXPECT_EQ(w.windowTitle(), c.caption);
        // The date boxes and their label appear for the undelivered orders alone, and not at
        // GOVRT.
        const bool period = c.type == 6 && c.site.isEmpty();
        EXPECT_EQ(w.dtpReportDate->isVisible(), period);
        EXPECT_EQ(w.dtEndDate->isVisible(), period);
        EXPECT_EQ(w.Label1_0->isVisible(), period);
        // The dates are set in every case, shown or not; the expected parameters tell which
        // reports use them.
        w.dtpReportDate->setDate(QDate(2024, 5, 1));
        w.dtEndDate->setDate(QDate(2024, 5, 31));
        ui.clear();
        w.cmdOptions_0->click();
        ASSERT_TRUE(gobjReport) << ui.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(reportFile(), c.file);
        // (The two-value form leaves the undelivered orders' period and header fields empty.)
        EXPECT_EQ(parameters().mid(0, c.parameters.size()), c.parameters);
        // At GOVRT the third parameter, elsewhere the start date, must come out null even though a
        // date was set above.
        if (c.type == 6 && !c.site.isEmpty()) {
            EXPECT_TRUE(parameters().value(2).isNull());
        }
        ASSERT_TRUE(viewer());
        EXPECT_EQ(viewer()->windowTitle(), c.caption);
        EXPECT_EQ(viewer()->ShowGroupTree(), c.tree);
        EXPECT_FALSE(w.lblStatus->isVisible());
        const QString text = reportText();
        for (const QString& p : c.present) EXPECT_TRUE(has(text, p)) << p.toStdString() << "\n" << text.toStdString();
        for (const QString& p : c.absent) EXPECT_FALSE(has(text, p)) << p.toStdString();
        closeViewers();
    }
}

TEST_F(FormularyReportsTest, ForOrderByBrandListsWhatIsShortOfTheMinimum)
{
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbHospitalInfo SET MinimumOrAverage = 1"));
        // The 100 units needed for two months exceed the 80 on hand; by consumption, nothing would
        // be ordered.
        db().exec(QStringLiteral("UPDATE tbInvent SET MinStockLevel = 50 WHERE LocationID = '1' AND ItemID = '100'"));
    }
    // The choice is held both in the hospital's row and in this global, so the test changes both
    // to keep them in step. The global is put back at the end because it outlives this fixture.
    MinimumOrAverage = true;
    frmFormulary w;
    w.ReportType = 4;
    ASSERT_TRUE(w.load());
    w.cmdOptions_0->click();
    // B tells the report that the orders go by the minimum stock; by the average it is A.
    EXPECT_EQ(parameters().value(1), QStringLiteral("B"));
    // 50 x 2 months - 80 on hand = 20 units: two packs of 12 at 24.00.
    const QString text = reportText();
    EXPECT_TRUE(has(text, QStringLiteral("100\\s+AMOXICILLIN\\s+500MG CAPSULE\\s+80\\.00\\s+50\\.00\\s+0\\.00\\s+2\\.00\\s+24\\.00\\s+48\\.00")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Items to order: 1")));
    MinimumOrAverage = false;
}

TEST_F(FormularyReportsTest, UndeliveredOrdersPrintAStartAfterTheEndEmpty)
{
    frmFormulary w;
    w.ReportType = 6;
    ASSERT_TRUE(w.load());
    // Later than the end date on purpose. No message is expected: the print goes ahead and its
    // report has no rows.
    w.dtpReportDate->setDate(QDate(2024, 6, 1));
    w.dtEndDate->setDate(QDate(2024, 5, 1));
    ui.clear();
    w.cmdOptions_0->click();
    EXPECT_TRUE(ui.messages().isEmpty());
    ASSERT_TRUE(gobjReport);
    EXPECT_TRUE(gobjReport->rows().isEmpty());
    // The window closes just as it does after a print with rows.
    EXPECT_TRUE(w.isUnloaded());
    for (QWidget* v : viewers()) delete v;
}

TEST_F(FormularyReportsTest, AnUnknownLocationPrintsNothing)
{
    frmFormulary w;
    w.ReportType = 1;
    ASSERT_TRUE(w.load());
    activate(&w);
    w.cboLocation->setText(QStringLiteral("NO SUCH ROOM"));
    // The typed name matches no location and the key is cleared, so the window has neither to go
    // by.
    w.cboLocation->setTag(QString());
    ui.clear();
    w.cmdOptions_0->click();
    EXPECT_FALSE(gobjReport);
    // The refusal has to come before the fill, leaving no rows for this session.
    EXPECT_EQ(sessionRows(QStringLiteral("tbInvRptFormulary")), 0);
}

// The for-order window gives Enter no meaning but on its buttons: with classifications chosen,
// Enter in the list or the location box prints nothing.
TEST_F(FormularyReportsTest, ForOrderPrintsNothingOnEnterInItsBoxes)
{
    frmConsolidatedClassification w;
    ASSERT_TRUE(w.load());
    // Shown and activated first, so that the boxes below can take the focus.
    w.show();
    QApplication::setActiveWindow(&w);
    // Without a choice the button would print nothing either; with one chosen, an Enter that
    // reached it would give a report.
    w.lstClassification->item(0)->setSelected(true);
    ui.clear();
    // The element type is spelled out because the list and the combo box are pointers to different
    // classes.
    for (QWidget* at : std::initializer_list<QWidget*>{w.lstClassification, w.cboLocation}) {
        at->setFocus();
        QTest::keyClick(at, Qt::Key_Return);
        // Lets anything the key press posted run before the checks.
        QApplication::processEvents();
        EXPECT_FALSE(gobjReport) << at->objectName().toStdString();
        EXPECT_FALSE(viewer());
        // The window must survive the first Enter, as the second box is tried on the same one.
        EXPECT_FALSE(w.isUnloaded());
    }
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();
}

} // namespace
