// The stock-level, price-list, consumption and tax-bureau list window: each report type's
// template and parameters by site and location, the list at a date read back from the PDF, the
// window's own export question (the program-wide flag left off), and the hidden boxes.
#include "ReportFixture.h"

#include "reporting/frmReportViewer.h"
#include "reports/frmMasterInvListBIR.h"

#include <QRegularExpression>

using namespace reportstest;

namespace {

// Follows the window from button press to printed page. The fixture adds a second stock room and
// sets levels and prices so that the expected figures can be worked out by hand. A test loads the
// window, sets its controls and clicks the first button, then compares what was sent and searches
// the text of the finished report with regular expressions. The report, the site name and the
// export flag are program-wide, so tests that loop call resetReportState() at the start of each
// pass and delete the viewers at its end.
class StockLevelReportsTest : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        // Held in a named local so that it lasts to the end of the method and spans every write
        // below; an unnamed temporary would be gone after this statement.
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvLocation"), {{"LocationID", "20"}, {"Location", "CENTRAL SUPPLY"}, {"Status", "A"}, {"isWareHouse", 0},
                                                    {"isDispensingArea", 0}, {"InventoryType", "M"}, {"LocationTypeID", "1"}});
        stock("20", "100", 3, 2.0, {{"2024-05-06 08:00:00", "PU", 3, 3}});
        // Both rooms get 10 and 40 here, and the next statement raises location 1 to 90 and 120,
        // so the order matters. Swapped, location 1 would end with a minimum of 10 against 80 on
        // hand and would no longer be below it.
        db().exec(QStringLiteral("UPDATE tbInvent SET MinStockLevel = 10, MaxStockLevel = 40 WHERE ItemID = '100' AND LocationID IN ('1', '20')"));
        db().exec(QStringLiteral("UPDATE tbInvent SET MinStockLevel = 90, MaxStockLevel = 120 WHERE ItemID = '100' AND LocationID = '1'"));
        db().exec(QStringLiteral("UPDATE tbInvent SET SellingPriceIn = 3.5, SellingPriceOut = 3.25 WHERE LocationID = '1' AND ItemID = '100'"));
        db().exec(QStringLiteral("UPDATE tbInvMaster SET ListCost = 24 WHERE ItemID = '100'"));
        testsupport::expectStockConsistent(db());
    }
    // The pattern may match anywhere in the text, and \s+ between columns accepts whatever spacing
    // the PDF text has. A malformed pattern matches nothing, so it would satisfy an EXPECT_FALSE.
    static bool has(const QString& text, const QString& pattern) { return QRegularExpression(pattern).match(text).hasMatch(); }
    // Null when no viewer is open or the last one is another kind of widget, so callers assert it
    // before use.
    frmReportViewer* viewer() const { return viewers().isEmpty() ? nullptr : qobject_cast<frmReportViewer*>(viewers().last()); }
};

TEST_F(StockLevelReportsTest, EachReportTypeBySiteAndLocation)
{
    struct Case {
        const char* name;
        QString type;
        QString site;
        const char* location;
        QString file;
        QVariantList parameters;
        QString caption;
        bool tree;
        QStringList present;
    };
    // Type "1" leads to three templates: the plain one for MAIN WAREHOUSE, _WithWhouse for CENTRAL
    // SUPPLY, and _QOV for that same room when the site is QOV. Where a below-minimum row is
    // spelled out, its last figure is the maximum less the stock on hand: 120 - 80 = 40, and at
    // CENTRAL SUPPLY 40 - 3 = 37.
    const Case cases[] = {
        {"below minimum", QStringLiteral("1"), QString(), "MAIN WAREHOUSE", QStringLiteral("MinimumStockLevelReportForOrder.rpt"), {QStringLiteral("1")},
         QStringLiteral("Minimum Stock Level Report"), false,
         {QStringLiteral("100\\s+AMOXICILLIN\\s+500MG CAPSULE\\s+80\\.00\\s+90\\.00\\s+120\\.00\\s+40\\.00"), QStringLiteral("Items below the minimum: 1")}},
        {"below minimum at 20", QStringLiteral("1"), QString(), "CENTRAL SUPPLY", QStringLiteral("MinimumStockLevelReportForOrder_WithWhouse.rpt"),
         {QStringLiteral("20")}, QStringLiteral("Minimum Stock Level Report"), false,
         // The other active warehouses hold 80 + 10 + 5; the inactive room's 7 are left out.
         {QStringLiteral("100\\s+AMOXICILLIN\\s+500MG CAPSULE\\s+3\\.00\\s+95\\.00\\s+10\\.00\\s+40\\.00\\s+37\\.00")}},
        {"below minimum at 20, QOV", QStringLiteral("1"), QStringLiteral("QOV"), "CENTRAL SUPPLY", QStringLiteral("MinimumStockLevelReportForOrder_QOV.rpt"),
         {QStringLiteral("20")}, QStringLiteral("Minimum Stock Level Report"), false, {QStringLiteral("CENTRAL SUPPLY")}},
        {"price list", QStringLiteral("3"), QString(), "MAIN WAREHOUSE", QStringLiteral("PriceListAll_PerLocation.rpt"), {Company, Address1, QStringLiteral("1")},
         QStringLiteral("Price List - Per Location"), true,
         {QStringLiteral("St. Test Hospital"), QStringLiteral("100\\s+AMOXICILLIN\\s+500MG CAPSULE\\s+24\\.00\\s+3\\.50\\s+3\\.25"), QStringLiteral("Items: 3")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetReportState();
        gstrClientName = c.site;
        frmMasterInvListBIR w;
        w.ReportType = c.type;
        ASSERT_TRUE(w.load());
        // isVisible() is false for every child of a window that is not on screen, so without this
        // the two checks below would pass whatever the window hides.
        activate(&w);
        EXPECT_FALSE(w.chkAll->isVisible());
        EXPECT_FALSE(w.chkRentals->isVisible());
        w.cboLocation->setCurrentIndex(w.cboLocation->findText(QLatin1String(c.location)));
        ui.clear();
        w.cmdOptions_0->click();
        ASSERT_TRUE(gobjReport) << ui.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(reportFile(), c.file);
        EXPECT_EQ(parameters(), c.parameters);
        ASSERT_TRUE(viewer());
        EXPECT_EQ(viewer()->windowTitle(), c.caption);
        EXPECT_EQ(viewer()->ShowGroupTree(), c.tree);
        EXPECT_TRUE(ui.messages().isEmpty());
        const QString text = reportText();
        for (const QString& p : c.present) EXPECT_TRUE(has(text, p)) << p.toStdString() << "\n" << text.toStdString();
        for (QWidget* v : viewers()) delete v;
    }
}

TEST_F(StockLevelReportsTest, ConsumptionOfTheLastTwelveMonths)
{
    const QDate today = QDate::currentDate();
    // Digits and colons in the format pass through unchanged, so this is 08:00 on the first of the
    // month.
    const QString thisMonth = today.toString(QStringLiteral("yyyy-MM-01 08:00:00"));
    // addMonths() shortens the day where needed (31 March 2025 less 13 months is 29 February
    // 2024), and the fixed 01 then makes it 1 February.
    const QString lastYear = today.addMonths(-13).toString(QStringLiteral("yyyy-MM-01 08:00:00"));
    {
        const auto seed = seeding();
        // Each movement ends with the balance after it: 100, 90, 50, then 40, which agrees with
        // the 40 given as on hand.
        stock("2", "101", 40, 0.5, {{qPrintable(lastYear), "PU", 100, 100}, {qPrintable(lastYear), "WD", 10, 90},
                                    {qPrintable(thisMonth), "WD", 40, 50}, {qPrintable(thisMonth), "WD", 10, 40}});
    }
    frmMasterInvListBIR w;
    w.ReportType = QStringLiteral("5");
    ASSERT_TRUE(w.load());
    w.cboLocation->setCurrentIndex(w.cboLocation->findText(QStringLiteral("PHARMACY")));
    w.cmdOptions_0->click();
    EXPECT_EQ(reportFile(), QStringLiteral("ConsumptionOnMonth_New.rpt"));
    // Only the location is sent, not a period, so the movements have to be dated from today
    // instead of sitting in a fixed month.
    EXPECT_EQ(parameters(), QVariantList{QStringLiteral("2")});
    ASSERT_TRUE(viewer());
    EXPECT_EQ(viewer()->windowTitle(), QStringLiteral("Consumption Report"));
    const QString text = reportText();
    // The C locale gives English month names whatever language the machine is set to.
    const QString month = QLocale::c().toString(today, QStringLiteral("MMMM yyyy"));
    // 40 + 10 at 0.50; the withdrawal of thirteen months ago is left out.
    EXPECT_TRUE(has(text, QStringLiteral("101\\s+PARACETAMOL\\s+500MG TABLET\\s+50\\s+0\\.50\\s+25\\.00"))) << text.toStdString();
    EXPECT_TRUE(has(text, QStringLiteral("Total consumption\\s+25\\.00")));
    EXPECT_TRUE(text.contains(month)) << month.toStdString();
}

TEST_F(StockLevelReportsTest, TaxBureauListAtADateByNameTurnsTheExportOfferOn)
{
    struct Case { bool all; QString sent; QStringList present; QStringList absent; };
    const Case cases[] = {
        // On 20 May the warehouse held 70 amoxicillin (the evening delivery of the 31st came later).
        {false, QStringLiteral("1"), {QStringLiteral("100\\s+AMOXICILLIN\\s+500MG CAPSULE\\s+70\\.00\\s+2\\.00\\s+140\\.00")}, {QStringLiteral("EMERGENCY ROOM")}},
        {true, QString(), {QStringLiteral("MAIN WAREHOUSE"), QStringLiteral("EMERGENCY ROOM"), QStringLiteral("CENTRAL SUPPLY")},
         {QStringLiteral("OLD DELIVERY ROOM")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.all);
        resetReportState();
        frmMasterInvListBIR w;
        ASSERT_TRUE(w.load());
        activate(&w);
        EXPECT_TRUE(w.chkAll->isVisible());
        EXPECT_FALSE(w.chkRentals->isVisible());
        w.dtpReportDate->setDate(QDate(2024, 5, 20));
        if (c.all) w.chkAll->click();
        EXPECT_EQ(w.cboLocation->isEnabled(), !c.all);
        ui.clear();
        // The question comes up during the click, so its answer has to be queued beforehand.
        ui.answer(ui::Answer::No);
        w.cmdOptions_0->click();
        EXPECT_EQ(reportFile(), QStringLiteral("ReportInventoryMasterListBIR.rpt"));
        EXPECT_FALSE(gobjReport->path().contains(QStringLiteral("ZOBAN")));
        // The room's name is sent even when all rooms are asked for; the first parameter alone
        // tells the two cases apart. The date goes twice, as month/day/year text and as a date
        // value.
        EXPECT_EQ(parameters(), (QVariantList{c.sent, QStringLiteral("MAIN WAREHOUSE"), QStringLiteral("05/20/2024"), QDate(2024, 5, 20)}));
        ASSERT_TRUE(viewer());
        EXPECT_EQ(viewer()->windowTitle(), QStringLiteral("Physical Inventory"));
        // The program-wide offer, once the list's rows are in; no question of the window's own.
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Do you wish to export the report?")});
        EXPECT_TRUE(gblnExportReport) << "later reports ask too";
        const QString text = reportText();
        EXPECT_TRUE(text.contains(QStringLiteral("Inventory as of May 20, 2024")));
        for (const QString& p : c.present) EXPECT_TRUE(has(text, p)) << p.toStdString() << "\n" << text.toStdString();
        for (const QString& p : c.absent) EXPECT_FALSE(has(text, p)) << p.toStdString();
        for (QWidget* v : viewers()) delete v;
    }
}

TEST_F(StockLevelReportsTest, TaxBureauListAtZOBANByPositionWithRentals)
{
    // Set once outside the loop, so it has to survive resetReportState() in both passes.
    gstrClientName = QStringLiteral("ZOBAN");
    for (const bool rentals : {false, true}) {
        SCOPED_TRACE(rentals);
        resetReportState();
        frmMasterInvListBIR w;
        ASSERT_TRUE(w.load());
        activate(&w);
        EXPECT_TRUE(w.chkRentals->isVisible());
        w.dtpReportDate->setDate(QDate(2024, 5, 20));
        w.chkAll->setChecked(true);   // not read at ZOBAN
        w.chkRentals->setChecked(rentals);
        ui.clear();
        w.cmdOptions_0->click();
        ASSERT_TRUE(gobjReport);
        EXPECT_TRUE(gobjReport->path().contains(QStringLiteral("ZOBAN")));
        const QString title = rentals ? QStringLiteral("MAIN WAREHOUSE - RENTALS") : QStringLiteral("MAIN WAREHOUSE");
        // The order differs from the other sites: heading first, then the date as text, the
        // location ID, and "1" or "0" for rentals, with no date value at the end.
        EXPECT_EQ(parameters(), (QVariantList{title, QStringLiteral("05/20/2024"), QStringLiteral("1"), rentals ? QStringLiteral("1") : QStringLiteral("0")}));
        EXPECT_TRUE(ui.messages().isEmpty());
        const QString text = reportText();
        EXPECT_TRUE(text.contains(title));
        EXPECT_TRUE(has(text, QStringLiteral("100\\s+AMOXICILLIN\\s+500MG CAPSULE\\s+70\\.00")));
        for (QWidget* v : viewers()) delete v;
    }
}

} // namespace
