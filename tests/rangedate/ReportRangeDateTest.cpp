// The date-range report window: per report type the template, the values it hands over (by
// position or by name), the viewer's caption and group tree, the figures read back from the PDF,
// the exports by site, and the window's refusals.
#include "RangeDateFixture.h"

#include "server/procs/stock/StockCardProcs.h"
#include "server/procs/stock/StockService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace rangedatetest;
using namespace modInventory;

namespace {

// The lists that a menu hides for reports over all locations.
const QStringList kLocationHidden{QStringLiteral("cboLocation"), QStringLiteral("lblLocation")};

// Prints each report type as a user would and checks the whole way: the template chosen, the
// values it received, the viewer, and the figures in the PDF. The reordering report, type 10, has
// a test of its own because it fills a table first.
TEST_F(RangeDateTest, EachTypePrintsItsTemplateWithItsValues)
{
    const QDate first(2024, 5, 1), last(2024, 5, 31);
    const QString C = QStringLiteral("St. Test Hospital"), A = QStringLiteral("1 Test Street");
    const QString L = QStringLiteral("1"), N = QStringLiteral("MAIN WAREHOUSE"), all = QStringLiteral("%");
    // One row per type, and a second row where a site gets another template: type 16 prints
    // rptConsumption.rpt by default and rptDrugConsumption.rpt at ZUK, with the same values.
    struct Case {
        QString type;
        // Goes into gstrClientName; empty means no particular site.
        QString site;
        // Names of the widgets to hide before the window loads.
        QStringList hidden;
        QString file;
        QVariantList parameters;   // as the template's fields hold them
        QString caption;
        bool groupTree;
        // Regular expressions, so brackets, dots and plus signs that are meant literally need a
        // backslash.
        QStringList present;
        // Plain text, searched for as it stands. These entries prove a filter, such as the open
        // RR-0003 or another location's PO-0002 being left out.
        QStringList absent;
    };
    // The stock figures hang together. The amoxicillin goes 100 + 10 - 30 = 80 and costs 30 x 2.00
    // = 60.00. The gauze goes 0 - 5 = -5, printed as (5), and costs 5 x 3.00 = 15.00. That makes
    // the 75.00 seen in many rows. The accountability is 200.00 + 20.00 - 75.00 = 145.00, the same
    // as 80 x 2.00 - 5 x 3.00. The order of the values differs by template: type 6 starts with the
    // location, type 11 with the dates. Types 22, 23 and 26 share DrugSpeed.rpt and differ in the
    // number and the flag they pass.
    const Case cases[] = {
        {"1", {}, {}, "ReportDiscountList.rpt", {first, last, L, A}, "Report Discount From Supplier", false,
         {"DISCOUNTS FROM SUPPLIERS", "For the period 05/01/2024 to 05/31/2024", "BETA MEDICAL",
          "RR-0001\\s+05/08/2024\\s+INV-77\\s+101\\s+PARACETAMOL\\s+4\\s+15\\.00\\s+10\\s+0\\.00\\s+12\\.50\\s+10\\.00",
          "Total discounts \\(1 lines\\)\\s+10\\.00"},
         {"RR-0002"}},
        {"2", {}, kLocationHidden, "RRReport.rpt", {first, last, all, all}, "List of Receiving Reports", false,
         {"LIST OF RECEIVING REPORTS", "RR-0001\\s+05/08/2024\\s+INV-77\\s+05/01/2024\\s+BETA MEDICAL\\s+60\\.00\\s+50\\.00",
          "RR-0002\\s+05/08/2024\\s+INV-78\\s+PO-0001\\s+05/05/2024\\s+ALPHA PHARMA\\s+9\\.00\\s+9\\.00",
          "Grand total \\(2 reports\\)\\s+69\\.00\\s+59\\.00"},
         {"RR-0003"}},
        {"3", {}, {}, "RRReport.rpt", {first, last, L, all}, "List of Receiving Reports", false,
         {"Total MAIN WAREHOUSE \\(2 reports\\)\\s+69\\.00\\s+59\\.00"}, {}},
        {"4", {}, {}, "FastMovingDrugs.rpt", {first, last, L, C, A}, "Fast Moving Drugs Reports", false,
         {"FAST MOVING DRUGS", "1\\s+100\\s+AMOXICILLIN\\s+500MG CAPSULE\\s+2\\.00\\s+30\\s+60\\.00\\s+80",
          "2\\s+200\\s+GAUZE PAD\\s+4X4 STERILE\\s+3\\.00\\s+5\\s+15\\.00\\s+\\(5\\)", "Total \\(2 items\\)\\s+75\\.00"},
         {"PARACETAMOL"}},
        // The health department's reports: the stock of every location at the end, the last posted
        // delivery's net cost (else the average cost), the highest out-patient price.
        {"5", {}, kLocationHidden, "DOHReport.rpt", {first, last, C, A}, "Essential Drugs Report", false,
         {"ESSENTIAL DRUGS REPORT", "As of 05/31/2024", "1\\s+A0001\\s+GAUZE PAD\\s+A&B <50%>\\s+3\\.00\\s+-2",
          "2\\s+B0002\\s+AMOXICILLIN\\s+AMOXIL\\s+2\\.75\\s+1\\.00\\s+102", "Items: 2"},
         {"PARACETAMOL"}},
        {"15", {}, kLocationHidden, "DOHReportUpload.rpt", {first, last, C, A}, "Essential Drugs Report", true,
         {"ESSENTIAL DRUGS REPORT - UPLOAD", "As of 05/31/2024", "1\\s+DOH-777\\s+A0001\\s+A&B <50%>\\s+3\\.00\\s+2024-05-31\\s+-2",
          "2\\s+DOH-777\\s+B0002\\s+AMOXIL\\s+2\\.75\\s+1\\.00\\s+2024-05-31\\s+102"},
         {"PARACETAMOL"}},
        {"6", {}, {}, "rptInventoryMonitoringAndCostOfSales.rpt", {L, first, last, C, A}, "Inventory Monitoring and Cost of Sales", false,
         {"INVENTORY MONITORING AND COST OF SALES", "MEDICINES",
          "100\\s+AMOXICILLIN\\s+500MG CAPSULE\\s+100\\s+10\\s+30\\s+0\\s+80\\s+2\\.00\\s+60\\.00",
          "200\\s+GAUZE PAD\\s+4X4 STERILE\\s+0\\s+0\\s+5\\s+0\\s+\\(5\\)\\s+3\\.00\\s+15\\.00",
          "Total cost of sales \\(3 items\\)\\s+75\\.00"},
         {}},
        {"8", {}, {}, "rptListofCreatedPO.rpt", {first, last, L, C, A}, "List of Created PO", true,
         {"LIST OF CREATED PURCHASE ORDERS", "ALPHA PHARMA", "PO-0001\\s+05/05/2024\\s+Back order\\s+2\\s+22\\.00\\s+14\\.50\\s+7\\.50",
          "Grand total \\(1 orders\\)\\s+22\\.00\\s+14\\.50\\s+7\\.50"},
         {"PO-0002"}},
        {"9", {}, {}, "rptListofCreatedRecievingReports.rpt", {first, last, L, C, A}, "List of Created Receiving Report", false,
         {"LIST OF CREATED RECEIVING REPORTS", "RR-0003\\s+05/09/2024\\s+INV-79\\s+ALPHA PHARMA\\s+Open\\s+2\\.00",
          "Total \\(3 reports\\)\\s+61\\.00"},
         {}},
        {"11", {}, {}, "rptInventorMonitoring2.rpt", {first, last, L, C, A}, "Inventory Monitoring and Cost of Sales", false,
         {"INVENTORY MONITORING REPORT", "100\\s+AMOXICILLIN 500MG CAPSULE\\s+100\\s+200\\.00\\s+10\\s+30\\s+0\\s+60\\.00\\s+80\\s+2\\.00\\s+160\\.00",
          "Grand total \\(3 items\\)\\s+200\\.00\\s+75\\.00\\s+145\\.00"},
         {}},
        {"12", {}, {}, "rptFastMovingDrugs_ByRank.rpt", {first, last, L, C, A}, "Fast Moving Drugs Reports", false,
         {"FAST MOVING DRUGS BY RANK", "1\\s+100\\s+AMOXICILLIN[\\s\\S]*2\\s+200\\s+GAUZE PAD"}, {}},
        {"13", {}, {}, "rptFastMovingDrugs_ByUnitCost.rpt", {first, last, L, C, A}, "Fast Moving Drugs Reports", false,
         {"FAST MOVING DRUGS BY UNIT COST", "2\\s+200\\s+GAUZE PAD[\\s\\S]*1\\s+100\\s+AMOXICILLIN"}, {}},
        {"14", {}, {}, "rptFastMovingDrugs_ByTotalCost.rpt", {first, last, L, C, A}, "Fast Moving Drugs Reports", false,
         {"FAST MOVING DRUGS BY TOTAL NET COST", "1\\s+100\\s+AMOXICILLIN[\\s\\S]*2\\s+200\\s+GAUZE PAD"}, {}},
        {"16", {}, {"cboClassification"}, "rptConsumption.rpt", {C, A, N, first, last, L}, "Consumption Report Detailed", false,
         {"SUMMARY OF CONSUMPTION - DETAILED", "AMOXICILLIN 500MG CAPSULE \\(100\\)",
          "05/15/2024 10:00 AM\\s+WD\\s+DOC-1\\s+30\\s+60\\.00", "Total consumption \\(2 lines\\)\\s+75\\.00"},
         {}},
        {"16", "ZUK", {"cboClassification"}, "rptDrugConsumption.rpt", {C, A, N, first, last, L}, "Consumption Report Detailed", false,
         {"DRUG CONSUMPTION REPORT", "Total consumption \\(2 lines\\)\\s+75\\.00"}, {}},
        {"17", {}, {"lblClassification", "cboClassification"}, "rptCorrectionHistory.rpt", {L, first, last}, "BOH Adjustment History Report",
         false,
         {"BOH ADJUSTMENT HISTORY REPORT",
          "05/10/2024\\s+CNT-1\\s+100\\s+AMOXICILLIN\\s+72\\s+70\\s+\\(2\\)\\s+2\\.00\\s+\\(4\\.00\\)\\s+TESTER\\s+COUNT"},
         {}},
        {"18", {}, {"lblClassification", "cboClassification"}, "rptChangesInPrice.rpt", {L, first, last}, "Monthly Price Adjustment Report",
         false,
         {"MONTHLY PRICE ADJUSTMENT REPORT", "05/20/2024\\s+100\\s+AMOXICILLIN\\s+500MG CAPSULE\\s+2\\.00\\s+2\\.60\\s+2\\.80\\s+2\\.40\\s+2\\.50",
          "Total \\(1 changes\\)"},
         {}},
        {"19", {}, {}, "NotFastMovingDrugs.rpt", {first, last, L, C, A}, "Fast Moving Drugs Reports", false,
         {"NOT FAST MOVING DRUGS", "1\\s+100\\s+AMOXICILLIN\\s+500MG CAPSULE\\s+2\\.00\\s+30\\s+60\\.00\\s+80", "Total \\(1 items\\)"},
         {"GAUZE PAD"}},
        {"20", {}, {"cboClassification"}, "rptConsumptionSummarized.rpt", {C, A, N, first, last, L}, "Consumption Report Summarized",
         false,
         {"SUMMARY OF CONSUMPTION", "MAIN WAREHOUSE", "100\\s+AMOXICILLIN\\s+500MG CAPSULE\\s+30\\s+60\\.00",
          "Total consumption \\(2 items\\)\\s+75\\.00"},
         {"PARACETAMOL"}},
        {"21", "QEF", kLocationHidden, "DrugsAndMedsExpiryReport.rpt", {first, last}, "Drugs and Medicine Expiry Date Report", false,
         {"DRUGS AND MEDICINES EXPIRY DATE REPORT", "05/25/2024\\s+100\\s+AMOXICILLIN\\s+500MG CAPSULE\\s+RR-0002\\s+05/08/2024\\s+9\\s+80",
          "Total \\(1 lines\\)"},
         {"PARACETAMOL", "RR-0003"}},
        {"22", {}, {"lblClassification", "cboClassification"}, "DrugSpeed.rpt", {first, last, 0.0, L, N, true}, "Fast Moving Drugs", false,
         {"FAST MOVING DRUGS", "100\\s+AMOXICILLIN[\\s\\S]*200\\s+GAUZE PAD", "Total \\(2 items\\)\\s+75\\.00"}, {"PARACETAMOL"}},
        {"23", {}, {"lblClassification", "cboClassification"}, "DrugSpeed.rpt", {first, last, 0.0, L, N, false}, "Slow Moving Drugs", false,
         {"SLOW MOVING DRUGS", "200\\s+GAUZE PAD[\\s\\S]*100\\s+AMOXICILLIN"}, {"PARACETAMOL"}},
        {"24", {}, {"lblClassification", "cboClassification"}, "PriceChangeTracking.rpt", {L, first, last}, "Price Change Tracking", false,
         {"PRICE CHANGE TRACKING", "AMOXICILLIN 500MG CAPSULE \\(100\\)",
          "05/20/2024 02:00 PM\\s+2\\.00\\s+2\\.00\\s+40\\s+25\\s+2\\.60\\s+2\\.80\\s+2\\.40\\s+2\\.50\\s+TESTER"},
         {}},
        {"25", {}, {"lblLocation", "cboLocation", "lblClassification", "cboClassification"}, "LeadTimeAnalysis.rpt", {first, last},
         "Inventory LeadTime Analysis", false,
         {"INVENTORY LEAD TIME ANALYSIS", "PO-0001\\s+05/05/2024\\s+RR-0002\\s+05/08/2024\\s+MAIN WAREHOUSE\\s+3",
          "Average lead time of BETA MEDICAL \\(1 deliveries\\)\\s+7", "Average lead time \\(2 deliveries\\)\\s+5"},
         {"RR-0003"}},
        {"26", {}, {"lblClassification", "cboClassification", "lblLocation", "cboLocation"}, "DrugSpeed.rpt", {first, last, 3.0, L, N, false},
         "Non Moving Items", false, {"NON MOVING ITEMS", "101\\s+PARACETAMOL\\s+500MG TABLET\\s+0\\.50\\s+0\\s+0\\.00\\s+0"},
         {"AMOXICILLIN", "GAUZE PAD"}},
        {"27", {}, {}, "ROCancelled.rpt", {first, last, L}, "Cancelled RO", false,
         {"CANCELLED REQUEST ORDERS", "RO RO-0042", "05/02/2024\\s+200\\s+GAUZE PAD\\s+PHARMACY\\s+6\\s+3\\.00\\s+18\\.00\\s+05/11/2024\\s+CLERK"},
         {}},
        {"28", {}, {"cboClassification"}, "rptSOA.rpt", {C, A, first, last, L}, "Statement of Accountability", false,
         {"STATEMENT OF ACCOUNTABILITY", "Accountability \\(3 items\\)\\s+200\\.00\\s+20\\.00\\s+75\\.00\\s+145\\.00"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.type + QLatin1Char(' ') + c.site).toStdString());
        resetReportState();
        // Set after the reset and before the window opens, so that loading and printing both see
        // the site.
        gstrClientName = c.site;
        auto w = open(c.type, c.hidden);
        ui.clear();
        // A file offered before the viewer is declined here (the exports have tests of their own).
        const auto job = w->job();
        ASSERT_TRUE(job);
        // The question comes up during this click only if the export is due before the viewer. The
        // same flag later decides which messages are expected.
        const bool asks = job->askExport && job->exportAt != reports::PrintJob::ExportAt::AfterViewer;
        if (asks) ui.answer(ui::Answer::No);
        w->cmdOptions_0->click();
        ASSERT_TRUE(gobjReport) << ui.texts().join(QLatin1Char('|')).toStdString();
        // A printed report closes the window. The object itself lives on in w, so its exported
        // file can still be asked for below.
        EXPECT_TRUE(w->isUnloaded());
        EXPECT_EQ(reportFile(), c.file);
        // Compared after the template has read them, hence real dates and numbers. ValuesAsSent
        // covers the text form in which the window sends them.
        EXPECT_EQ(parameters(), c.parameters);
        ASSERT_TRUE(viewer());
        EXPECT_EQ(viewer()->windowTitle(), c.caption);
        EXPECT_EQ(viewer()->ShowGroupTree(), c.groupTree);
        // The full list of messages is compared, so an unexpected warning fails the case as well.
        EXPECT_EQ(ui.texts(), asks ? QStringList{QStringLiteral("Do you wish to export the report?")} : QStringList());
        EXPECT_TRUE(w->exportedFile().isEmpty());
        const QString text = reportText();
        for (const QString& p : c.present) EXPECT_TRUE(has(text, p)) << p.toStdString() << "\n" << text.toStdString();
        for (const QString& p : c.absent) EXPECT_FALSE(text.contains(p)) << p.toStdString();
        // Otherwise viewer() could find this report's window when the next case shows none.
        closeViewers();
    }
    // Checked once at the end: none of the prints may have changed the stock.
    testsupport::expectStockConsistent(db());
}

// What OK hands over: the values as the window builds them, before a template reads them.
// The warehouse's June: the paracetamol received, charged, one charge returned by the patient,
// four boxes back to the supplier, counted short, then withdrawn; the amoxicillin counted five
// short. Both reports of monitoring and cost of sales take the balances
// from the card, count the cost of sales net of the return, and show the rest as the adjustment.
TEST_F(RangeDateTest, AMonthWithACountKeepsItsBalancesAndItsCostOfSales)
{
    const auto at = [](int day) { return QDateTime(QDate(2024, 6, day), QTime(9, 0)); };
    // Posts one movement at the main warehouse in a transaction of its own. Quantities are given
    // as positive numbers; the code decides the direction, so PU adds to the balance and PH takes
    // from it.
    const auto move = [&](const char* item, const char* code, double quantity, const QDateTime& when) {
        stock::Movement m;
        m.location = QStringLiteral("1");
        m.item = QLatin1String(item);
        m.code = QLatin1String(code);
        m.quantity = quantity;
        m.date = when;
        m.reference = QStringLiteral("DOC-6");
        m.user = QStringLiteral("TESTER");
        db::Transaction t(db());
        stock::move(db(), m);
        t.commit();
    };
    // Takes the quantity found on the shelf, not the difference. saveAdjustment has to work out
    // the change: 30 counted against 38 on the card is 8 less.
    const auto count = [&](const char* item, double counted, const QDateTime& when) {
        stockcard::Adjustment a;
        a.location = QStringLiteral("1");
        a.item = QLatin1String(item);
        a.user = QStringLiteral("TESTER");
        // The balance after the count, whatever it was before.
        a.count = counted;
        a.date = when;
        a.justification = QStringLiteral("SHELF COUNT");
        db::Transaction t(db());
        stockcard::saveAdjustment(db(), a);
        t.commit();
    };
    // The card of the paracetamol runs 0 + 50 = 50, 50 - 10 = 40, 40 + 2 = 42 and 42 - 4 = 38. The
    // count brings it to 30 and the withdrawal to 25. The order of the days matters, because a
    // count replaces the balance reached up to then.
    move("101", "PU", 50, at(3));
    move("101", "PH", 10, at(5));
    move("101", "CC", 2, at(6));
    move("101", "RS", 4, at(7));
    count("101", 30, at(10));   // the card says 38
    move("101", "WD", 5, at(12));
    count("100", 75, at(15));   // the card says 79
    // Checked before printing, so that a wrong figure below points to the report and not to the
    // postings.
    testsupport::expectStockConsistent(db());

    struct Case { const char* type; QStringList present; };
    // The adjustment of -12 is made of the 4 returned to the supplier and the 8 short in the
    // count. Type 11 also shows values: 25 x 0.50 = 12.50 for the paracetamol and 75 x 2.00 =
    // 150.00 for the amoxicillin left at the end.
    const Case cases[] = {
        // Paracetamol: 0 + 50 - (10 - 2 + 5) - 12 = 25, the cost of sales 13 x 0.50; amoxicillin:
        // 80 - 5 = 75.
        {"6",
         {QStringLiteral("100\\s+AMOXICILLIN\\s+500MG CAPSULE\\s+80\\s+0\\s+0\\s+\\(5\\)\\s+75\\s+2\\.00\\s+0\\.00"),
          QStringLiteral("101\\s+PARACETAMOL\\s+500MG TABLET\\s+0\\s+50\\s+13\\s+\\(12\\)\\s+25\\s+0\\.50\\s+6\\.50")}},
        {"11",
         {QStringLiteral("100\\s+AMOXICILLIN 500MG CAPSULE\\s+80\\s+160\\.00\\s+0\\s+0\\s+\\(5\\)\\s+0\\.00\\s+75\\s+2\\.00\\s+150\\.00"),
          QStringLiteral("101\\s+PARACETAMOL 500MG TABLET\\s+0\\s+0\\.00\\s+50\\s+13\\s+\\(12\\)\\s+6\\.50\\s+25\\s+0\\.50\\s+12\\.50")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        resetReportState();
        auto w = open(QLatin1String(c.type));
        // open() leaves the pickers on May, so June is set here. The opening balance of the
        // amoxicillin is then the 80 with which May closed.
        w->dtpReportDate->setDate(QDate(2024, 6, 1));
        w->dtEndDate->setDate(QDate(2024, 6, 30));
        w->cmdOptions_0->click();
        ASSERT_TRUE(gobjReport) << ui.texts().join(QLatin1Char('|')).toStdString();
        const QString text = reportText();
        for (const QString& p : c.present) EXPECT_TRUE(has(text, p)) << p.toStdString() << "\n" << text.toStdString();
        closeViewers();
    }
}

// Looks at the job alone, without a click, so nothing is printed. What is compared is the text and
// numbers built by the window, not what a template makes of them.
TEST_F(RangeDateTest, ValuesAsSent)
{
    // The period goes out as text, month first. Eplus carries the last moment of the end day, so
    // that a row stamped later on May 31 than midnight is still inside the period; S and E are
    // bare dates.
    const QString S = QStringLiteral("05/01/2024"), E = QStringLiteral("05/31/2024"), Eplus = QStringLiteral("05/31/2024 23:59:59.99");
    struct Case { QString type; QVariantList values; };
    // Types 2, 3 and 12 send the end with its time, types 5, 15 and 26 without. Type 2 sends % for
    // all locations even though the list is left visible here, while type 3 sends the chosen
    // location 1.
    const Case cases[] = {
        {"2", {S, Eplus, "%", "%"}},
        {"3", {S, Eplus, "1", "%"}},
        {"5", {S, E, "St. Test Hospital", "1 Test Street"}},
        {"12", {S, Eplus, "1", "St. Test Hospital", "1 Test Street"}},
        {"15", {S, E, "St. Test Hospital", "1 Test Street"}},
        {"26", {S, E, 3, "1", "MAIN WAREHOUSE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type.toStdString());
        auto w = open(c.type);
        const auto job = w->job();
        ASSERT_TRUE(job);
        EXPECT_EQ(job->report.parameters, c.values);
    }
    // Type 22 hands its values over by name, so position plays no part and each one is looked up
    // by its key.
    auto w = open(QStringLiteral("22"));
    const auto job = w->job();
    ASSERT_TRUE(job);
    EXPECT_EQ(job->namedParameters.value(QStringLiteral("@StartDate")), QVariant(S));
    EXPECT_EQ(job->namedParameters.value(QStringLiteral("@EndDate")), QVariant(E));
    // The same choice, fast moving, travels under two names, and both have to be true.
    EXPECT_EQ(job->namedParameters.value(QStringLiteral("@isFast")), QVariant(true));
    EXPECT_EQ(job->namedParameters.value(QStringLiteral("@Speed")), QVariant(true));
    EXPECT_EQ(job->namedParameters.value(QStringLiteral("@LocationID")), QVariant(QStringLiteral("1")));
    EXPECT_EQ(job->namedParameters.value(QStringLiteral("Location")), QVariant(QStringLiteral("MAIN WAREHOUSE")));
}

TEST_F(RangeDateTest, TheReorderingReportFillsItsRowsFirst)
{
    auto w = open(QStringLiteral("10"));
    // Chosen before the click, since the classification decides which items are put into the
    // report's table.
    choose(w->cboClassification, QStringLiteral("MEDICINES"));
    w->cmdOptions_0->click();
    ASSERT_TRUE(gobjReport) << ui.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(reportFile(), QStringLiteral("rptForOrder_KWZT.rpt"));
    // The location is sent twice, once plain and once between asterisks, and the chosen
    // classification goes along by name.
    EXPECT_EQ(parameters(), (QVariantList{QStringLiteral("1"), QStringLiteral("*1*"), QStringLiteral("MEDICINES"),
                                          QStringLiteral("St. Test Hospital"), QStringLiteral("1 Test Street"),
                                          QStringLiteral("MAIN WAREHOUSE")}));
    // Counts this session's rows in the working table. The two are the amoxicillin and the
    // paracetamol; the gauze is no medicine, so it may be neither in the table nor in the text
    // below.
    EXPECT_EQ(sessionRows(QStringLiteral("tbInvRptForOrder")), 2) << "the medicines of the warehouse";
    ASSERT_TRUE(viewer());
    EXPECT_EQ(viewer()->windowTitle(), QStringLiteral("ReOrdering Report"));
    const QString text = reportText();
    EXPECT_TRUE(text.contains(QStringLiteral("AMOXICILLIN"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("GAUZE PAD")));
}

// The exports: the health department's and consumption files before the viewer at their sites;
// at KWZT every report after the viewer, named after the report or, without a name, its template.
TEST_F(RangeDateTest, ExportsBySite)
{
    // asked says whether the question comes at all, afterViewer when it comes, and name is the
    // file name the window proposes.
    struct Case { QString type; QString site; bool asked; bool afterViewer; QString name; };
    // The site weighs more than the type. Type 15 is doh_d_bal before the viewer by default and at
    // ZUK, but at KWZT it loses that name and moves behind the viewer. Type 16 is offered at ZEV,
    // ZUK and KWZT and not without a site. An empty name in an asked row means that the template's
    // name will be used.
    const Case cases[] = {
        {"5", {}, true, false, "Essential Drugs Report"},
        {"15", {}, true, false, "doh_d_bal"},
        {"15", "ZUK", true, false, "doh_d_bal"},
        {"5", "KWZT", true, true, {}},
        {"15", "KWZT", true, true, {}},
        {"16", "ZEV", true, false, "Consumption"},
        {"16", "ZUK", true, false, "Consumption"},
        {"16", {}, false, false, {}},
        {"16", "KWZT", true, true, {}},
        {"6", {}, false, false, {}},
        {"6", "KWZT", true, true, "Inventory Monitoring and Cost of Sales"},
        {"11", "KWZT", true, true, "Inventory Monitoring and Cost of Sales"},
        {"8", "KWZT", true, true, "List of Created PO"},
        {"9", "KWZT", true, true, "List of Created Receiving Report"},
        {"10", "KWZT", true, true, "ReOrdering Report"},
        {"17", "KWZT", true, true, "BOH Adjustment History Report"},
        {"18", "KWZT", true, true, "Monthly Price Adjustment Report"},
        {"2", "KWZT", true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.type + QLatin1Char(' ') + c.site).toStdString());
        // No reset is needed in this loop, as only the job is built and no report is printed.
        gstrClientName = c.site;
        auto w = open(c.type);
        const auto job = w->job();
        ASSERT_TRUE(job);
        EXPECT_EQ(job->askExport, c.asked);
        // False covers two cases: an export before the viewer and no export at all.
        EXPECT_EQ(job->exportAt == reports::PrintJob::ExportAt::AfterViewer, c.afterViewer);
        EXPECT_EQ(job->exportName, c.name);
        // Only the upload file is plain text; at KWZT every export is a workbook.
        EXPECT_EQ(job->exportAsText, c.type == QLatin1String("15") && c.site != QLatin1String("KWZT"));
    }
}

// Follows the export through to the disk and checks the name, the kind of file and the folder. The
// four cases cover a name from the report and a name from the template, with the question before
// the viewer (ZEV) and after it (KWZT).
TEST_F(RangeDateTest, ExportFilesAreNamedAfterTheReportOrItsTemplate)
{
    // The prefix ends in a dot, so that a longer name which merely begins the same does not pass.
    struct Case { QString type; QString site; QString prefix; };
    // Types 2 and 15 have no name at KWZT and fall back on RRReport.rpt and DOHReportUpload.rpt
    // without the extension.
    const Case cases[] = {
        {"2", "KWZT", "RRReport."},
        {"6", "KWZT", "Inventory Monitoring and Cost of Sales."},
        {"16", "ZEV", "Consumption."},
        {"15", "KWZT", "DOHReportUpload."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.type + QLatin1Char(' ') + c.site).toStdString());
        resetReportState();
        gstrClientName = c.site;
        auto w = open(c.type);
        ui.clear();
        // Queued after the messages are cleared and before the click, which asks the question and
        // uses up the answer.
        ui.answer(ui::Answer::Yes);
        w->cmdOptions_0->click();
        ASSERT_TRUE(gobjReport) << ui.texts().join(QLatin1Char('|')).toStdString();
        ASSERT_TRUE(viewer());
        // value(0) gives an empty string if nothing was asked, so the check fails cleanly instead
        // of reading past the list.
        EXPECT_EQ(ui.texts().value(0), QStringLiteral("Do you wish to export the report?"));
        const QFileInfo file(w->exportedFile());
        // Asks the disk, not just the window: the path has to lead to a file that exists.
        EXPECT_TRUE(file.isFile()) << w->exportedFile().toStdString();
        // The beginning and the end are compared separately, because what stands between them
        // changes from one export to the next.
        EXPECT_TRUE(file.fileName().startsWith(c.prefix)) << file.fileName().toStdString();
        EXPECT_TRUE(file.fileName().endsWith(QStringLiteral(".xlsx")));
        EXPECT_EQ(file.absolutePath(), QDir(MyDocumentsFolder()).absolutePath());
        closeViewers();
    }
    // No: nothing written, the report shown all the same.
    resetReportState();
    // KWZT again, since type 6 asks nothing without a site and there would be no question to
    // decline.
    gstrClientName = QStringLiteral("KWZT");
    auto w = open(QStringLiteral("6"));
    ui.answer(ui::Answer::No);
    w->cmdOptions_0->click();
    EXPECT_TRUE(viewer());
    EXPECT_TRUE(w->exportedFile().isEmpty());
}

// The health department's upload file: asked for before the viewer, written as the upload list's
// text layout into the documents folder, the report shown after it.
TEST_F(RangeDateTest, TheUploadFileIsTheUploadListAsText)
{
    // Reads the file as raw bytes, without Qt's text mode, so that the line ends are seen as
    // written. A file of "a", CR LF, "b", CR LF splits into a, b and an empty string, and
    // removeLast() drops that last one.
    const auto lines = [](const QString& path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        // Each LF has to belong to a CR LF pair; a single bare LF makes the two counts differ.
        EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n")) << "every line ends in CR LF";
        QStringList out = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
        out.removeLast();
        return out;
    };
    // The columns' places: as many characters as millimetres, the last one blank.
    const int offsets[] = {0, 14, 44, 84, 144, 172, 200, 224, 248};
    // Cuts a line by position and not at its blanks, because a field can be empty: the gauze has
    // no selling price, and splitting at blanks would move its 3.00 one column to the left.
    const auto fields = [&](const QString& line) {
        QStringList out;
        for (int c = 0; c < 8; ++c) {
            // Beyond the end of a short line mid() gives an empty string, so the result has eight
            // fields for any line.
            out << line.mid(offsets[c], offsets[c + 1] - offsets[c]).trimmed();
            // Looks at the blank before the next column, and only when the line reaches that far.
            // The last column has no neighbour to run into.
            if (c < 7 && line.size() > offsets[c + 1]) {
                EXPECT_EQ(line.at(offsets[c + 1] - 1), QLatin1Char(' ')) << c << " " << line.toStdString();
            }
        }
        return out;
    };

    auto w = open(QStringLiteral("15"), kLocationHidden);
    ui.clear();
    ui.answer(ui::Answer::Yes);
    w->cmdOptions_0->click();
    ASSERT_TRUE(gobjReport) << ui.texts().join(QLatin1Char('|')).toStdString();
    // Exactly two messages, the question and then the success. ASSERT, because both are read by
    // index below.
    ASSERT_EQ(ui.messages().size(), 2) << ui.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Do you wish to export the report?"));
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Export Report to Disk"));
    EXPECT_EQ(ui.messages()[0].buttons, ui::Buttons::YesNo);
    const QString path = w->exportedFile();
    EXPECT_EQ(ui.messages()[1].text, QStringLiteral("Report was successfully exported to ") + path);
    EXPECT_EQ(ui.messages()[1].title, QStringLiteral("Information"));
    EXPECT_EQ(ui.messages()[1].icon, ui::Icon::Information);
    const QFileInfo file(path);
    // The name is followed by four digits and five groups of two digits, such as
    // doh_d_bal.2024.06.14.09.30.00.txt. The pattern is tied to both ends, so nothing else may
    // stand in the name.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^doh_d_bal\\.\\d{4}(\\.\\d\\d){5}\\.txt$")).match(file.fileName()).hasMatch())
        << file.fileName().toStdString();
    EXPECT_EQ(file.absolutePath(), QDir(MyDocumentsFolder()).absolutePath());
    ASSERT_TRUE(viewer());
    EXPECT_EQ(viewer()->windowTitle(), QStringLiteral("Essential Drugs Report"));
    EXPECT_TRUE(viewer()->ShowGroupTree());

    // The report's and the page's headers once, the headings, a line per coded item and nothing after.
    const QStringList text = lines(path);
    // With a regular expression indexOf() wants the whole line to match, hence the blanks allowed
    // in front and the .* at the end. It gives -1 when no line matches, and the next check stops
    // the test before that is used as an index.
    const int heading = int(text.indexOf(QRegularExpression(QStringLiteral("\\s*Row\\s+CompanyCode\\s+DrugCode.*"))));
    ASSERT_GE(heading, 0) << text.join(QLatin1Char('\n')).toStdString();
    // The hospital's name is looked for above the headings, where the report's header stands; the
    // title and the date are counted over the whole file.
    EXPECT_EQ(text.mid(0, heading).filter(QStringLiteral("St. Test Hospital")).size(), 1);
    EXPECT_EQ(text.filter(QStringLiteral("ESSENTIAL DRUGS REPORT - UPLOAD")).size(), 1);
    EXPECT_EQ(text.filter(QStringLiteral("As of 05/31/2024")).size(), 1);
    // The headings plus two item lines, which also proves that no total or page footer follows.
    ASSERT_EQ(text.size(), heading + 3) << text.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(fields(text[heading]), (QStringList{"Row", "CompanyCode", "DrugCode", "itembrand", "SellingPrice", "PurchasePrice",
                                                  "transdate", "OnHand"}));
    // Sorted by code, so the gauze with A0001 comes first. Its selling price is blank, and its
    // stock keeps the minus sign here where other reports use brackets.
    EXPECT_EQ(fields(text[heading + 1]), (QStringList{"1", "DOH-777", "A0001", "A&B <50%>", "", "3.00", "2024-05-31", "-2"}));
    // The amoxicillin: the 102 of four locations, RR-0002's net cost, the emergency room's price.
    EXPECT_EQ(fields(text[heading + 2]), (QStringList{"2", "DOH-777", "B0002", "AMOXIL", "2.75", "1.00", "2024-05-31", "102"}));
    closeViewers();
    // Removed at once, because the declined export further down expects to find no doh_d_bal file
    // in the folder.
    QFile::remove(path);

    // No coded item: the headers and headings alone. No: nothing written, the report shown.
    {
        // In a block of its own, so that the seeding ends before a window is opened on the changed
        // items.
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvMaster SET DOHCode = NULL"));
    }
    // The accepted export runs first and removes its file; only then can the declined one show
    // that the folder stays empty.
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "no coded item" : "declined");
        resetReportState();
        auto v = open(QStringLiteral("15"), kLocationHidden);
        ui.clear();
        ui.answer(yes ? ui::Answer::Yes : ui::Answer::No);
        v->cmdOptions_0->click();
        ASSERT_TRUE(viewer());
        if (yes) {
            const QStringList empty = lines(v->exportedFile());
            ASSERT_FALSE(empty.isEmpty());
            // With the headings as the last line, no item line can follow.
            EXPECT_TRUE(empty.last().contains(QRegularExpression(QStringLiteral("Row\\s+CompanyCode")))) << empty.join(QLatin1Char('\n')).toStdString();
            QFile::remove(v->exportedFile());
        } else {
            EXPECT_TRUE(v->exportedFile().isEmpty());
            // Searches the folder as well, since an empty path from the window would not prove
            // that nothing was written.
            EXPECT_TRUE(QDir(MyDocumentsFolder()).entryList({QStringLiteral("doh_d_bal.*")}).isEmpty());
        }
        closeViewers();
    }
}

TEST_F(RangeDateTest, UnknownTypesPrintNothingAndKeepTheWindow)
{
    // 7 is a gap in the numbering and 29 lies beyond its end. 05 shows that types are compared as
    // text and not as numbers, for 5 is a known type.
    for (const QString& type : {QStringLiteral("7"), QString(), QStringLiteral("29"), QStringLiteral("05"), QStringLiteral("X")}) {
        SCOPED_TRACE(type.toStdString());
        resetReportState();
        // KWZT is chosen because it exports after the viewer. That is the path on which a report
        // left from before could be offered by mistake.
        gstrClientName = QStringLiteral("KWZT");
        auto w = open(type);
        ui.clear();
        w->cmdOptions_0->click();
        EXPECT_FALSE(gobjReport);
        // The window has to stay open, unlike after a print, and it gives no message.
        EXPECT_FALSE(w->isUnloaded());
        EXPECT_TRUE(ui.texts().isEmpty()) << "no export of a stale report";
        EXPECT_TRUE(viewers().isEmpty());
    }
}

// Three ways in which no filled report comes out: a reversed period, which still prints, a
// location that cannot be found, and Cancel.
TEST_F(RangeDateTest, RefusalsKeepTheWindowOpenWithItsInputs)
{
    // Start after end: sent as it stands, an empty report.
    {
        auto w = open(QStringLiteral("3"));
        // The end stays on May 31 from open(), so the period now runs backwards by a day.
        w->dtpReportDate->setDate(QDate(2024, 6, 1));
        ui.clear();
        w->cmdOptions_0->click();
        EXPECT_TRUE(ui.messages().isEmpty());
        ASSERT_TRUE(gobjReport);
        // The report exists but holds no rows, and the window closes as after any other print.
        EXPECT_TRUE(gobjReport->rows().isEmpty());
        EXPECT_TRUE(w->isUnloaded());
    }

    // A visible location that names none: the focus stays in the list, nothing printed.
    struct Typed { const char* name; QString text; };
    // The last text contains a quote and a wildcard. Both have to be taken as ordinary characters,
    // so it matches no location, just like the unknown room.
    for (const Typed& t : {Typed{"empty", QString()}, Typed{"unknown", QStringLiteral("NO SUCH ROOM")},
                           Typed{"quote and percent", QStringLiteral("MAIN' OR '%")}}) {
        SCOPED_TRACE(t.name);
        resetReportState();
        auto v = open(QStringLiteral("6"));
        v->cboLocation->setFocus();
        v->cboLocation->setEditText(t.text);
        // Tab leaves the list as a user would, and the events are worked off before the click, so
        // that whatever the window does on leaving the field has already happened.
        QTest::keyClick(v->cboLocation, Qt::Key_Tab);
        QApplication::processEvents();
        v->cmdOptions_0->click();
        EXPECT_FALSE(gobjReport);
        EXPECT_FALSE(v->isUnloaded());
        // What was typed stays in place for the user to correct; it is neither cleared nor
        // replaced by a valid location.
        EXPECT_EQ(v->cboLocation->Text(), t.text);
    }

    // Cancel closes unprinted.
    auto c = open(QStringLiteral("6"));
    c->cmdOptions_1->click();
    EXPECT_TRUE(c->isUnloaded());
    EXPECT_FALSE(gobjReport);
}

// The location list holds the user's own locations only, whatever stock rooms there are.
TEST_F(RangeDateTest, TheLocationListHoldsTheUsersOwnLocations)
{
    // With fewer locations, a list of one entry would say little about the filter.
    ASSERT_GE(db().value(QStringLiteral("SELECT COUNT(*) FROM tbInvLocation")).toInt(), 3);
    {
        const auto seed = seeding();
        // The fixture gives the user all locations; after this, 2 is the one that remains. It has
        // to happen before open(), because the list is filled while the window loads.
        db().exec(QStringLiteral("DELETE FROM tbInvUserLocation WHERE UserID = 'TESTER' AND NOT LocationID = '2'"));
    }
    auto w = open(QStringLiteral("6"));
    QStringList listed;
    for (int i = 0; i < w->cboLocation->count(); ++i) listed << w->cboLocation->itemText(i);
    // The expected name is read from the table, so the test does not depend on how location 2 is
    // called. Comparing whole lists also rules out an extra blank entry.
    EXPECT_EQ(listed, QStringList{db().value(QStringLiteral("SELECT Location FROM tbInvLocation WHERE LocationID = '2'")).toString()});
}

// No widget is hidden by the caller here, so for type 27 it is the window itself that hides the
// label and the list. Type 28 is the counterpart: it shows that the hiding depends on the type.
TEST_F(RangeDateTest, TheClassificationListHidesForCancelledRequestOrders)
{
    auto w = open(QStringLiteral("27"));
    EXPECT_FALSE(w->cboClassification->isVisible());
    EXPECT_FALSE(w->lblClassification->isVisible());
    auto v = open(QStringLiteral("28"));
    EXPECT_TRUE(v->cboClassification->isVisible());
    EXPECT_EQ(v->dtpReportDate->displayFormat(), QStringLiteral("MM/dd/yyyy"));
}

} // namespace
