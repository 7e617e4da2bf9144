// Every stock report template printed from the sample hospital, the way its window prints it, and
// read back from the PDF: its title, its period or date, a row the sample is known to hold, and its
// totals line; no text cut short. The sample's "today" is the real one, so that the windows that
// reckon from today (the consumption of the last twelve months, the count sheets) find its rows;
// the period is last month, the sample's documents and movements lying in its last four months.
#include "ReportFixture.h"

#include "reports/frmConsolidatedClassification.h"
#include "reports/frmCorrectionReport.h"
#include "reports/frmCriticalStock.h"
#include "reports/frmFormulary.h"
#include "reports/frmInventoryTabular.h"
#include "reports/frmMasterInvConsolidated.h"
#include "reports/frmMasterInvListBIR.h"
#include "reports/frmMasterInvListDate.h"
#include "reports/frmMasterInvListForDate.h"
#include "reports/frmMasterInvListFormulary.h"
#include "reports/frmSummaryMasterInvList.h"
#include "server/DemoData.h"
#include "server/procs/stock/StockService.h"

#include <QListWidget>
#include <QLocale>
#include <QRegularExpression>
#include <QStandardPaths>
#include <functional>
#include <iostream>
#include <memory>

using namespace modInventory;

namespace {

// Runs a table of cases that each drive a real report window and then check the text of the
// exported PDF. SetUp loads the sample and overdraws one drug, so that the negative-stock and
// for-order cases have a row to find. A case's print function opens its window through open(),
// sets the fields and clicks the print button. The result comes back through the global
// gobjReport, which reportText() exports and reads. Site name, report mode, user and the queued
// answers are shared globals, so the loop sets them back before each case, and a case sets its own
// before it opens its window.
class DemoStockPdfTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first: the lines below work on its database and temporary folder.
        DbTest::SetUp();
        // GTEST_SKIP returns from SetUp at once, so nothing below it runs, but TearDown is still
        // called; m_home is then still null, which tells TearDown to leave HOME alone.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
        resetReportState();
        reports::setProgressDelay(500);
        // The sample is anchored at the real date, the same one that overdrawOneDrug() and the
        // test read for themselves, so that last month means the same to all three.
        server::loadDemoData(db(), server::DemoOptions{0, 0, QDate::currentDate()});
        loadHospitalInfo();
        // The windows open on this location. The cases that choose none rely on it: they expect
        // MAIN WAREHOUSE in the heading and look up their rows with location 1.
        gstrDefaultLocation = QStringLiteral("1");
        gstrInventoryTypes = QStringLiteral("A");
        setSetting(QStringLiteral("Paths/DataFolder"), tempDir.filePath(QStringLiteral("data")));
        // The formulary lists of a period in their negative-stock and final layouts.
        seedSwitch(QStringLiteral("69"), 1);
        // Runs after the sample is loaded, since it picks a drug from that stock. A failed ASSERT
        // in it leaves just the helper, not SetUp; googletest then skips the test body because a
        // fatal failure was recorded.
        overdrawOneDrug();
        // Checked after the overdraw, so that the movement added here is covered as well as the
        // loaded sample.
        testsupport::expectStockConsistent(db());
        // Saved before it is replaced, so that TearDown can put it back. While the test runs,
        // whatever resolves a path through HOME lands in the temporary folder.
        m_home = qgetenv("HOME");
        qputenv("HOME", tempDir.path().toUtf8());
    }
    void TearDown() override
    {
        // As a member, the last window would otherwise be destroyed with the fixture, after the
        // base TearDown; it has to go while the database is still there.
        m_window.reset();
        // The windows the reports opened modelessly are not held by m_window, so they are deleted
        // by hand.
        for (QWidget* w : ui.modelessShown()) delete w;
        resetReportState();
        // Null when SetUp stopped at the missing pdftotext before it touched HOME.
        if (!m_home.isNull()) qputenv("HOME", m_home);
        DbTest::TearDown();
    }

    // The sample keeps no negative stock: an issue on last month's last afternoon takes a drug of the
    // warehouse without later movements five below nothing (the negative-stock list, the for-order lists).
    void overdrawOneDrug()
    {
        const QDate today = QDate::currentDate();
        // The last day of the month before, at 16:00 UTC: run on 15 March 2024 it gives 29
        // February 2024, run on 10 January it gives 31 December of the year before.
        const QDateTime when(QDate(today.year(), today.month(), 1).addDays(-1), QTime(16, 0), Qt::UTC);
        // Wants an active drug in stock at the warehouse with no stock card entry from that moment
        // on. The present on-hand figure is then also the figure at that moment, and no later
        // balance has to follow the issue. The order by code with LIMIT 1 makes the pick
        // repeatable.
        const db::Rows rows = db().rows(QStringLiteral("SELECT A.ItemID, A.OnHand FROM tbInvent A INNER JOIN tbInvMaster M ON M.ItemID = A.ItemID "
                                                       "WHERE A.LocationID = '1' AND A.OnHand > 0 AND M.GenericID IS NOT NULL "
                                                       "AND COALESCE(A.ItemStatus, 0) = 0 AND COALESCE(M.ItemStatus, 0) = 0 "
                                                       "AND NOT EXISTS (SELECT 1 FROM tbInvStockCard S WHERE S.LocationID = A.LocationID "
                                                       "AND S.ItemID = A.ItemID AND S.TransDate >= :d) ORDER BY A.ItemID LIMIT 1"),
                                        {{QStringLiteral("d"), when}});
        // Stops here when no drug qualifies, since first() below needs a row.
        ASSERT_EQ(rows.size(), 1);
        stock::Movement m;
        m.location = QStringLiteral("1");
        m.item = rows.first().text(QStringLiteral("ItemID")).trimmed();
        // With 12 on hand, 17 are issued and the balance is -5; the result is five below nothing
        // whatever the drug held.
        m.quantity = rows.first().number(QStringLiteral("OnHand")) + 5;
        // The withdrawal code; the all-transactions case expects a line "WD Withdrawals" with a
        // figure.
        m.code = QStringLiteral("WD");
        m.reference = QStringLiteral("WD-TEST-1");
        m.otherLocation = QStringLiteral("5");
        m.date = when;
        stock::Options options;
        // The issue takes more than is on hand, so it needs leave to go below zero.
        options.allowNegative = true;
        db::Transaction t(db());
        stock::move(db(), m, options);
        t.commit();
    }

    // Opens a window of the kind, sets its public fields and loads it; kept until the next case.
    template <class W>
    W& open(const std::function<void(W&)>& before = {})
    {
        // Destroys the window of the previous call before the new one is built. A reference
        // returned by an earlier open() is dead from here on.
        m_window.reset();
        auto w = std::make_unique<W>();
        // Taken before the pointer is moved into m_window. The move changes the owner and not the
        // object's address, so the reference stays good until the next open().
        W& out = *w;
        // The hook runs ahead of load(), so that load() already finds fields such as ReportType or
        // isKitCostReport in place.
        if (before) before(out);
        m_window = std::move(w);
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function
        // returning a reference cannot do.
        EXPECT_TRUE(out.load());
        out.show();
        QApplication::setActiveWindow(&out);
        // Handles the pending show and activation events before the caller sets fields and clicks.
        QApplication::processEvents();
        return out;
    }
    // Picks an entry by the text it shows, so the name must be spelled as in the sample's data.
    static void choose(ui::DataCombo* combo, const QString& name) { combo->setCurrentIndex(combo->findText(name)); }
    // Sets every item of the list, not just the wanted ones, so whatever the window had selected
    // at opening is overruled. An item stays selected when its UserRole key is among the keys; {1,
    // 19} leaves those two locations. An empty key list selects everything.
    static void select(QListWidget* list, const QStringList& keys)
    {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setSelected(keys.isEmpty() || keys.contains(list->item(i)->data(Qt::UserRole).toString()));
    }

    QString text(const char* sql, const db::Params& params = {})
    {
        return db().value(QString::fromLatin1(sql), params).toString().trimmed();
    }
    // A pattern of a row: its code and the start of its name, as the detail line prints them.
    QString row(const char* sql, const db::Params& params = {})
    {
        const db::Rows rows = db().rows(QString::fromLatin1(sql), params);
        // The marker goes out as the pattern and is not found in a report, so the case fails and
        // its message shows which statement found nothing.
        if (rows.isEmpty()) return QStringLiteral("<no row in the sample: %1>").arg(QString::fromLatin1(sql));
        QStringList parts;
        // Values are escaped so that brackets and dots in a name are matched as they stand. A
        // space within a value is escaped too and matches exactly one space.
        for (int i = 0; i < rows.first().count(); ++i) parts << QRegularExpression::escape(rows.first().at(i).toString().trimmed());
        // Columns are joined by any run of white space, since the distance between them in the
        // extracted text varies: 100 and AMOXICILLIN give 100\s+AMOXICILLIN.
        return parts.join(QStringLiteral("\\s+"));
    }
    // Exports whatever report gobjReport holds and returns the text of the PDF. Without a report
    // it returns a marker and leaves m_lastPdf as it was.
    QString reportText()
    {
        if (!gobjReport) return QStringLiteral("<no report>");
        // The counter gives each export a file of its own, demo1.pdf, demo2.pdf and so on.
        const QString pdf = tempDir.filePath(QStringLiteral("demo%1.pdf").arg(++m_pdfs));
        gobjReport->exportPdf(pdf);
        m_lastPdf = pdf;
        return reporttest::pdfText(pdf);
    }

    // Owns the window of the running case, through the base class because the kinds differ from
    // case to case.
    std::unique_ptr<QWidget> m_window;
    // HOME as it was before SetUp; null until it has been saved.
    QByteArray m_home;
    int m_pdfs = 0;
    // Set by reportText() and read by the loop when it copies the PDF out, so the copy has to come
    // after the export.
    QString m_lastPdf;
};

// Works out the expected rows from the tables first, then builds the cases, then runs them. The
// print functions capture these locals by reference, so they can be called within this test and
// not kept beyond it.
TEST_F(DemoStockPdfTest, EveryTemplatePrintsTheSample)
{
    const QDate today = QDate::currentDate();
    // The whole of last month: on 15 March 2024 first is 1 February and last is 29 February.
    // Adding a month to the first day and stepping back one day gives the right length for any
    // month.
    const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1), last = first.addMonths(1).addDays(-1);
    const QString period = reports::usDate(first) + QStringLiteral(" to ") + reports::usDate(last);
    const QString forPeriod = QStringLiteral("For the period ") + period;
    const QString house = QStringLiteral("MAIN WAREHOUSE");
    const db::Params at1{{QStringLiteral("l"), QStringLiteral("1")}};
    // A half-open span for the statements, >= :s and < :e. With February 2024, e is 1 March at
    // midnight, so movements during the last day still count.
    const db::Params month1{{QStringLiteral("l"), QStringLiteral("1")}, {QStringLiteral("s"), QDateTime(first, QTime(0, 0))},
                            {QStringLiteral("e"), QDateTime(last.addDays(1), QTime(0, 0))}};

    // Rows the sample holds, read without the report's statements.
    const QString stocked =
        row("SELECT A.ItemID, M.ItemName FROM tbInvent A INNER JOIN tbInvMaster M ON M.ItemID = A.ItemID "
            "WHERE A.LocationID = :l AND COALESCE(A.ItemStatus, 0) = 0 AND COALESCE(M.ItemStatus, 0) = 0 AND A.OnHand > 0 "
            "ORDER BY A.ItemID LIMIT 1",
            at1);
    // The same pick narrowed to items with a generic, for the formulary layouts and the tabular
    // list of drugs; the first stocked item need not be a drug.
    const QString stockedDrug =
        row("SELECT A.ItemID, M.ItemName FROM tbInvent A INNER JOIN tbInvMaster M ON M.ItemID = A.ItemID "
            "WHERE A.LocationID = :l AND COALESCE(A.ItemStatus, 0) = 0 AND COALESCE(M.ItemStatus, 0) = 0 AND A.OnHand > 0 "
            "AND M.GenericID IS NOT NULL ORDER BY A.ItemID LIMIT 1",
            at1);
    // Strictly below a minimum that is set. Such a row belongs both in the minimum stock report
    // and in the critical stock report, which lists items at or below the minimum.
    const QString belowMinimum =
        row("SELECT A.ItemID, M.ItemName FROM tbInvent A INNER JOIN tbInvMaster M ON M.ItemID = A.ItemID "
            "WHERE A.LocationID = :l AND COALESCE(A.ItemStatus, 0) = 0 AND A.MinStockLevel > 0 AND A.OnHand < A.MinStockLevel "
            "ORDER BY A.ItemID LIMIT 1",
            at1);

    // The warehouse's negative stock: below its minimum, used in the last months, to be ordered.
    const QString negative = row("SELECT A.ItemID, M.ItemName FROM tbInvent A INNER JOIN tbInvMaster M ON M.ItemID = A.ItemID "
                                 "WHERE A.LocationID = :l AND A.OnHand < 0 ORDER BY A.ItemID LIMIT 1",
                                 at1);
    // Location 20 is written into the statement; it is the OUT-PATIENT PHARMACY that the cases
    // using this row choose.
    const QString belowAt20 =
        row("SELECT A.ItemID, M.ItemName FROM tbInvent A INNER JOIN tbInvMaster M ON M.ItemID = A.ItemID "
            "WHERE A.LocationID = '20' AND COALESCE(A.ItemStatus, 0) = 0 AND A.MinStockLevel > 0 AND A.OnHand < A.MinStockLevel "
            "ORDER BY A.ItemID LIMIT 1");
    // The pharmacy's latest PH entry: the newest one is the surest to lie within the months the
    // consumption report covers. The item code settles ties in time.
    const QString consumed =
        row("SELECT S.ItemID, M.ItemName FROM tbInvStockCard S INNER JOIN tbInvMaster M ON M.ItemID = S.ItemID "
            "WHERE S.LocationID = '19' AND S.SummaryCode = 'PH' ORDER BY S.TransDate DESC, S.ItemID LIMIT 1");

    // One report: how to print it and what its PDF must hold. The strings in texts and totals are
    // looked for as they stand, while known is a regular expression, so literal brackets or dots
    // in it must be escaped.
    struct Case {
        const char* name;
        std::function<void()> print;
        // Compared with the template's file name alone, without its folder.
        QString file;
        QStringList texts;   // title, period or date, headings
        QString known;       // a pattern of a row of the sample
        // The fixed start of the totals line. It stops before the count, as in "Grand total (",
        // because the number of items depends on the sample.
        QString totals;
    };
    // No case relies on one before it. Those that need a site name, a report mode or another user
    // set it at the start of their print function, after the loop's reset.
    const QList<Case> cases = {
        // -------------------------------------------------------------------------- master lists
        {"consolidated",
         [&] {
             auto& w = open<frmMasterInvConsolidated>([](auto& w) { w.ReportType = 1; });
             // The order of these keys has no effect, since select() walks the list itself; the
             // expected heading names the pharmacy first although 1 is passed first.
             select(w.lstLocation, {QStringLiteral("1"), QStringLiteral("19")});
             // One date is enough here: the heading is expected to run from the first to the last
             // day of its month.
             w.dtpReportDate->setDate(last);
             // The answer must be queued before the click, because the question comes up while
             // click() is still running.
             ui.answer(ui::Answer::No);
             w.cmdOptions_0->click();
         },
         QStringLiteral("rptMasterInvConsolidated.rpt"),
         {QStringLiteral("MASTER INVENTORY LIST (CONSOLIDATED)"), QStringLiteral("MAIN PHARMACY , MAIN WAREHOUSE"), forPeriod}, stocked,
         QStringLiteral("Grand total (")},
        {"consolidated per classification",
         [&] {
             // Same window and steps as the case before; ReportType 2 alone leads to the
             // per-classification template.
             auto& w = open<frmMasterInvConsolidated>([](auto& w) { w.ReportType = 2; });
             select(w.lstLocation, {QStringLiteral("1"), QStringLiteral("19")});
             w.dtpReportDate->setDate(last);
             ui.answer(ui::Answer::No);
             w.cmdOptions_0->click();
         },
         QStringLiteral("rptMasterInvConsolidated_PerClassification.rpt"),
         {QStringLiteral("MASTER INVENTORY LIST (CONSOLIDATED)"), QStringLiteral("MAIN PHARMACY , MAIN WAREHOUSE"), forPeriod}, stocked,
         QStringLiteral("Grand total (")},
        {"formulary master list of a month",
         [&] {
             auto& w = open<frmMasterInvListFormulary>();
             w.dtpReportDate->setDate(last);
             w.cmdOptions_0->click();
         },
         QStringLiteral("rptMasterInvList_Formulary.rpt"), {QStringLiteral("MASTER INVENTORY LIST (FORMULARY)"), house, forPeriod}, stockedDrug,
         QStringLiteral("Grand total (")},
        {"formulary master list of a period",
         [&] {
             // The window takes its kind of list from this global, so it is set before open(): 1
             // is the list of a period, 2 the negative stocks.
             gintReportMode = 1;
             auto& w = open<frmMasterInvListForDate>();
             w.dtpReportDate->setDate(first);
             w.dtpEndDate->setDate(last);
             w.cmdOptions_0->click();
         },
         QStringLiteral("rptMasterInvList_Formulary.rpt"), {QStringLiteral("MASTER INVENTORY LIST (FORMULARY)"), house, forPeriod}, stockedDrug,
         QStringLiteral("Grand total (")},
        {"formulary master list, negative stocks",
         [&] {
             // Mode 2 gives the negative-stock template because SetUp turned switch 69 on; with
             // the switch off the same mode prints the ordinary list.
             gintReportMode = 2;
             auto& w = open<frmMasterInvListForDate>();
             w.dtpReportDate->setDate(first);
             w.dtpEndDate->setDate(last);
             w.cmdOptions_0->click();
         },
         QStringLiteral("rptMasterInvList_Formulary_NEG.rpt"), {QStringLiteral("NEGATIVE STOCKS"), house, forPeriod},
         negative,
         QStringLiteral("Grand total (")},
        {"formulary master list, final",
         [&] {
             // The final layout needs three things together: this site name, mode 1 and switch 69.
             gstrClientName = QStringLiteral("ZEV");
             gintReportMode = 1;
             auto& w = open<frmMasterInvListForDate>();
             w.dtpReportDate->setDate(first);
             w.dtpEndDate->setDate(last);
             w.cmdOptions_0->click();
         },
         QStringLiteral("rptMasterInvList_FormularyFINAL.rpt"), {QStringLiteral("MASTER INVENTORY LIST (FORMULARY) - FINAL"), house, forPeriod},
         stockedDrug, QStringLiteral("Grand total (")},
        {"inventory tabular",
         [&] {
             auto& w = open<frmInventoryTabular>([](auto& w) { w.ReportType = 1; });
             // The heading joins the location and this class, and the drug looked for has to
             // belong to it.
             choose(w.cboClass, QStringLiteral("DRUGS AND MEDICINES"));
             w.dpStart->setDate(first);
             w.dpEnd->setDate(last);
             w.cmdOptions_0->click();
         },
         QStringLiteral("InventoryReportTabular.rpt"),
         {QStringLiteral("INVENTORY REPORT (TABULAR)"), QStringLiteral("MAIN WAREHOUSE - DRUGS AND MEDICINES"), forPeriod}, stockedDrug,
         QStringLiteral("Total (")},
        // --------------------------------------------------------------------------- count sheets
        {"count sheet by supplier",
         [&] {
             // No option is touched, so this case also fixes what the window starts with: the
             // sheet by supplier.
             auto& w = open<frmMasterInvListDate>();
             ui.answer(ui::Answer::No);
             w.cmdOptions_0->click();
         },
         QStringLiteral("rptPhysicalCountSupplier.rpt"), {QStringLiteral("PHYSICAL COUNT SHEET"), house}, stocked,
         QStringLiteral("Items to count:")},
        {"count sheet by unit",
         [&] {
             auto& w = open<frmMasterInvListDate>();
             // click() toggles the box, so the case relies on it being unchecked when the window
             // opens. The same holds for chkFormulary further down.
             w.chkUOM->click();
             ui.answer(ui::Answer::No);
             w.cmdOptions_0->click();
         },
         QStringLiteral("rptPhysicalCountByUOM.rpt"), {QStringLiteral("PHYSICAL COUNT SHEET"), house}, stocked, QStringLiteral("Items to count:")},
        {"count sheet",
         [&] {
             auto& w = open<frmMasterInvListDate>();
             w.OptNone->click();
             ui.answer(ui::Answer::No);
             w.cmdOptions_0->click();
         },
         QStringLiteral("rptPhysicalCountNone.rpt"), {QStringLiteral("PHYSICAL COUNT SHEET"), house}, stocked, QStringLiteral("Items to count:")},
        {"count sheet by formulary",
         [&] {
             auto& w = open<frmMasterInvListDate>();
             w.chkFormulary->click();
             ui.answer(ui::Answer::No);
             w.cmdOptions_0->click();
         },
         QStringLiteral("rptPhysicalCount_Formulary.rpt"),
         {QStringLiteral("PHYSICAL COUNT SHEET (FORMULARY)"), house + QStringLiteral(" as of ") + QLocale::c().toString(today, QStringLiteral("MMMM d, yyyy"))},
         stockedDrug, QStringLiteral("Items to count:")},
        // ------------------------------------------------------------------ formulary and for order
        {"formulary",
         [&] { open<frmFormulary>([](auto& w) { w.ReportType = 1; }).cmdOptions_0->click(); },
         QStringLiteral("rptFormulary.rpt"), {QStringLiteral("FORMULARY REPORT"), house}, stockedDrug, QStringLiteral("Grand total (")},
        {"formulary price list",
         [&] { open<frmFormulary>([](auto& w) { w.ReportType = 2; }).cmdOptions_0->click(); },
         QStringLiteral("rptFormularyPriceList.rpt"), {QStringLiteral("PRICE LIST BY FORMULARY"), house}, stockedDrug, QStringLiteral("Items:")},
        {"for order by generic",
         [&] { open<frmFormulary>([](auto& w) { w.ReportType = 3; }).cmdOptions_0->click(); },
         QStringLiteral("ForOrderByGeneric.rpt"), {QStringLiteral("FOR ORDER REPORT BY GENERIC NAME"), house},
         negative, QStringLiteral("Items to order:")},
        {"for order by brand",
         [&] { open<frmFormulary>([](auto& w) { w.ReportType = 4; }).cmdOptions_0->click(); },
         QStringLiteral("ForOrder.rpt"), {QStringLiteral("FOR ORDER REPORT BY BRAND"), house}, negative,
         QStringLiteral("Items to order:")},
        {"for order by classification",
         [&] {
             gstrUserID = QStringLiteral("ADMIN");   // the for-order list offers the user's own locations
             auto& w = open<frmConsolidatedClassification>();
             // No keys means every classification, so the overdrawn drug is covered whichever
             // class it belongs to.
             select(w.lstClassification, {});
             w.cmdOptions_0->click();
         },
         QStringLiteral("rptForOrder_KWZT.rpt"), {QStringLiteral("INVENTORY REORDERING REPORT"), house}, negative,
         QStringLiteral("Items:")},
        {"unprocessed requisitions",
         [&] { open<frmFormulary>([](auto& w) { w.ReportType = 5; }).cmdOptions_0->click(); },
         QStringLiteral("PRReport.rpt"), {QStringLiteral("UNPROCESSED PURCHASE REQUISITIONS"), house},
         row("SELECT H.RIVNumber FROM tbInvRIVHeader H WHERE H.LocationID = :l AND H.orderStatus = 'U' ORDER BY H.RecordNumber LIMIT 1", at1),
         QStringLiteral("Grand total (")},
        {"undelivered orders",
         [&] {
             auto& w = open<frmFormulary>([](auto& w) { w.ReportType = 6; });
             // The order looked for is picked without regard to its date, so the period has to
             // span all the sample's documents: with first at 1 February 2024 it starts on 1
             // November 2023 and runs to today.
             w.dtpReportDate->setDate(first.addMonths(-3));
             w.dtEndDate->setDate(today);
             w.cmdOptions_0->click();
         },
         QStringLiteral("POreport.rpt"),
         {QStringLiteral("UNDELIVERED PURCHASE ORDERS"), house,
          QStringLiteral("For the period ") + reports::usDate(first.addMonths(-3)) + QStringLiteral(" to ") + reports::usDate(today)},
         row("SELECT H.PONumber FROM tbInvPOHeader H INNER JOIN tbInvPODetails D ON D.RecordNumber = H.RecordNumber "
             "WHERE H.LocationID = :l AND H.OrderStatus IN ('U', 'X', 'B') AND D.Quantity > COALESCE(D.QuantityRecv, 0) "
             "ORDER BY H.RecordNumber LIMIT 1",
             at1),
         QStringLiteral("Grand total (")},
        {"requisitions and orders",
         [&] {
             auto& w = open<frmMasterInvListForDate>([](auto& w) { w.ReportType = 1; });
             w.dtpReportDate->setDate(first);
             w.dtpEndDate->setDate(last);
             w.cmdOptions_0->click();
         },
         QStringLiteral("PRPOMonitoring.rpt"), {QStringLiteral("PR AND PO MONITORING"), forPeriod, house},
         row("SELECT H.RIVNumber FROM tbInvRIVHeader H WHERE H.LocationID = :l AND H.RIVDate >= :s AND H.RIVDate < :e "
             "ORDER BY H.RIVDate LIMIT 1",
             month1),
         QStringLiteral("Requisition lines:")},
        {"kit cost",
         [&] {
             auto& w = open<frmMasterInvListFormulary>([](auto& w) { w.isKitCostReport = true; });
             // Covers the kits of all locations, as the statement for the expected kit does not
             // ask where a kit is stocked.
             w.chkAll->click();
             w.cmdOptions_0->click();
         },
         QStringLiteral("KitCostSummary.rpt"), {QStringLiteral("KIT COST SUMMARY")},
         // Kits of the same name are kept apart: the last one by code has its own heading.
         row("SELECT M.ItemName, M.ItemDesc, '(' || I.KitID || ')' FROM tbInvKitItems I INNER JOIN tbInvMaster M ON M.ItemID = I.KitID "
             "WHERE COALESCE(I.Status, 0) = 0 ORDER BY I.KitID DESC LIMIT 1"),
         QStringLiteral("Kits' components:")},
        // ------------------------------------------------------------- stock levels, price list, BIR
        {"below the minimum",
         [&] { open<frmMasterInvListBIR>([](auto& w) { w.ReportType = QStringLiteral("1"); }).cmdOptions_0->click(); },
         QStringLiteral("MinimumStockLevelReportForOrder.rpt"), {QStringLiteral("MINIMUM STOCK LEVEL REPORT"), house}, belowMinimum,
         QStringLiteral("Items below the minimum:")},
        {"below the minimum with the warehouses",
         [&] {
             auto& w = open<frmMasterInvListBIR>([](auto& w) { w.ReportType = QStringLiteral("1"); });
             // The location decides the template: the same ReportType at the warehouse prints the
             // plain report, at this pharmacy the one with the warehouses.
             choose(w.cboLocation, QStringLiteral("OUT-PATIENT PHARMACY"));
             w.cmdOptions_0->click();
         },
         QStringLiteral("MinimumStockLevelReportForOrder_WithWhouse.rpt"), {QStringLiteral("MINIMUM STOCK LEVEL REPORT"), QStringLiteral("OUT-PATIENT PHARMACY")},
         belowAt20, QStringLiteral("Items below the minimum:")},
        {"below the minimum with the warehouses, QOV",
         [&] {
             // The steps are those of the case before; the site name by itself changes the
             // template.
             gstrClientName = QStringLiteral("QOV");
             auto& w = open<frmMasterInvListBIR>([](auto& w) { w.ReportType = QStringLiteral("1"); });
             choose(w.cboLocation, QStringLiteral("OUT-PATIENT PHARMACY"));
             w.cmdOptions_0->click();
         },
         QStringLiteral("MinimumStockLevelReportForOrder_QOV.rpt"), {QStringLiteral("MINIMUM STOCK LEVEL REPORT"), QStringLiteral("OUT-PATIENT PHARMACY")},
         belowAt20, QStringLiteral("Items below the minimum:")},
        {"critical stock",
         [&] { open<frmCriticalStock>().cmdOptions_0->click(); },
         QStringLiteral("CriticalStockReport2.rpt"), {QStringLiteral("CRITICAL STOCK REPORT"), house}, belowMinimum,
         QStringLiteral("Items at or below the minimum:")},
        {"price list",
         [&] { open<frmMasterInvListBIR>([](auto& w) { w.ReportType = QStringLiteral("3"); }).cmdOptions_0->click(); },
         QStringLiteral("PriceListAll_PerLocation.rpt"), {QStringLiteral("PRICE LIST"), house}, stocked, QStringLiteral("Items:")},
        {"consumption",
         [&] {
             auto& w = open<frmMasterInvListBIR>([](auto& w) { w.ReportType = QStringLiteral("5"); });
             // The location numbered 19 in the statement for the consumed item.
             choose(w.cboLocation, QStringLiteral("MAIN PHARMACY"));
             w.cmdOptions_0->click();
         },
         QStringLiteral("ConsumptionOnMonth_New.rpt"),
         {QStringLiteral("CONSUMPTION REPORT"), QStringLiteral("MAIN PHARMACY"), QLocale::c().toString(first, QStringLiteral("MMMM yyyy"))},
         consumed, QStringLiteral("Total consumption")},
        {"tax bureau list",
         [&] {
             auto& w = open<frmMasterInvListBIR>();
             w.dtpReportDate->setDate(last);
             ui.answer(ui::Answer::No);
             w.cmdOptions_0->click();
         },
         QStringLiteral("ReportInventoryMasterListBIR.rpt"),
         {QStringLiteral("PHYSICAL INVENTORY LIST"), QStringLiteral("Inventory as of ") + QLocale::c().toString(last, QStringLiteral("MMMM d, yyyy")), house},
         stocked, QStringLiteral("Grand total (")},
        {"tax bureau list, ZOBAN",
         [&] {
             // This site prints the date in the short form instead of with the month's name, and
             // no answer is queued since no export question is expected.
             gstrClientName = QStringLiteral("ZOBAN");
             auto& w = open<frmMasterInvListBIR>();
             w.dtpReportDate->setDate(last);
             w.cmdOptions_0->click();
         },
         QStringLiteral("ReportInventoryMasterListBIR.rpt"),
         {QStringLiteral("PHYSICAL INVENTORY LIST"), QStringLiteral("Inventory as of ") + reports::usDate(last), house}, stocked,
         QStringLiteral("Grand total (")},
        // -------------------------------------------------------------------- corrections, summaries
        {"corrections",
         [&] { open<frmCorrectionReport>([](auto& w) { w.ReportType = 1; }).cmdOptions_0->click(); },
         QStringLiteral("rptCorrectionByDate.rpt"), {QStringLiteral("REPORT ON CORRECTIONS"), house},
         row("SELECT A.TransNum, A.ItemID, M.ItemName FROM tbInvAdjustment A INNER JOIN tbInvMaster M ON M.ItemID = A.ItemID "
             "WHERE A.LocationID = :l ORDER BY A.TransDate LIMIT 1",
             at1),
         QStringLiteral("Total (")},
        {"corrections of a period",
         [&] {
             auto& w = open<frmCorrectionReportByRange>([](auto& w) { w.ReportType = 1; });
             w.dpStart->setDate(first);
             w.dpEnd->setDate(last);
             ui.answer(ui::Answer::No);   // the program-wide export offer
             ui.answer(ui::Answer::No);   // the window's own
             w.cmdOptions_0->click();
         },
         QStringLiteral("rptCorrectionByDate.rpt"), {QStringLiteral("REPORT ON CORRECTIONS"), house, forPeriod},
         row("SELECT A.TransNum, A.ItemID, M.ItemName FROM tbInvAdjustment A INNER JOIN tbInvMaster M ON M.ItemID = A.ItemID "
             "WHERE A.LocationID = :l AND A.TransDate >= :s AND A.TransDate < :e ORDER BY A.TransDate LIMIT 1",
             month1),
         QStringLiteral("Total (")},
        {"all transactions",
         [&] { open<frmCorrectionReport>([](auto& w) { w.ReportType = 2; }).cmdOptions_0->click(); },
         QStringLiteral("AllTransactionsSummary.rpt"), {QStringLiteral("INVENTORY SUMMARY OF ALL TRANSACTIONS"), house},
         QStringLiteral("WD\\s+Withdrawals\\s+\\d"), QStringLiteral("All transactions")},
        {"summary per location",
         [&] {
             auto& w = open<frmSummaryMasterInvList>();
             w.dtpReportDate->setDate(last);
             ui.answer(ui::Answer::No);   // the program-wide export offer
             ui.answer(ui::Answer::No);   // the window's own
             w.cmdOptions_0->click();
         },
         QStringLiteral("ReportSummaryPerLocation.rpt"),
         {QStringLiteral("SUMMARY OF THE MASTER INVENTORY PER LOCATION"), QStringLiteral("For the month of ") + QLocale::c().toString(first, QStringLiteral("MMMM yyyy"))},
         QStringLiteral("MAIN WAREHOUSE\\s+\\d+\\s+[\\d,]+\\.\\d\\d"), QStringLiteral("All stock rooms")},
        {"monitoring summary",
         [&] {
             auto& w = open<frmMasterInvListForDate>([](auto& w) { w.ReportType = 2; });
             w.dtpReportDate->setDate(first);
             w.dtpEndDate->setDate(last);
             // Widens the report from the default warehouse to all stock rooms; without it the
             // MAIN PHARMACY line looked for would be missing.
             w.chkAllLocations->click();
             w.cmdOptions_0->click();
         },
         QStringLiteral("InventoryMonitoringSummary.rpt"),
         {QStringLiteral("INVENTORY MONITORING SUMMARY"), forPeriod, QStringLiteral("Stock rooms: warehouses and dispensing areas")},
         QStringLiteral("MAIN PHARMACY\\s+\\d+\\s+[\\d,]+\\.\\d\\d"), QStringLiteral("All stock rooms")},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counts the results recorded so far. Comparing it at the end shows whether this case
        // failed, which HasFailure() could not tell once an earlier case had.
        const int failures = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
        // Sets the shared state back, so that a site name, mode, user or report left by the case
        // before cannot decide this one.
        resetReportState();
        gstrClientName.clear();
        gintReportMode = 0;
        gstrUserID = QStringLiteral("TESTER");
        // Leaves in texts() just the messages of this case, which the failure below prints.
        ui.clear();
        c.print();
        if (!gobjReport) {
            // Not fatal, so the remaining cases still run; the continue keeps the lines below from
            // using a null report.
            ADD_FAILURE() << "nothing printed: " << ui.texts().join(QLatin1Char('|')).toStdString();
            continue;
        }
        EXPECT_EQ(QFileInfo(gobjReport->path()).fileName().toStdString(), c.file.toStdString());
        // Exported once and searched for every check below.
        const QString printed = reportText();
        for (const QString& expected : c.texts) EXPECT_TRUE(printed.contains(expected)) << expected.toStdString();
        EXPECT_TRUE(QRegularExpression(c.known).match(printed).hasMatch()) << c.known.toStdString();
        EXPECT_TRUE(printed.contains(c.totals)) << c.totals.toStdString();
        // U+2026 is the one-character ellipsis; three separate dots would not be caught.
        EXPECT_FALSE(printed.contains(QChar(0x2026))) << "a text cut short";
        // Shows the start of the PDF's text for a case that added a failure, to compare with what
        // was expected.
        if (::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() > failures)
            std::cerr << printed.left(4000).toStdString() << "\n";
        // When the variable names a folder, a copy of each PDF is kept there. The case's name is
        // part of the file name because some templates serve several cases: "count sheet by unit"
        // becomes rptPhysicalCountByUOM-count_sheet_by_unit.pdf. QFile::copy does not overwrite,
        // so a file already there stays as it is.
        if (!qEnvironmentVariableIsEmpty("INVENTORY_DEMO_PDFS"))
            QFile::copy(m_lastPdf, QDir(qEnvironmentVariable("INVENTORY_DEMO_PDFS")).filePath(QFileInfo(c.file).completeBaseName() +
                                                                                                 QStringLiteral("-") + QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('_')) +
                                                                                                 QStringLiteral(".pdf")));
        // The viewers go at the end of their case; the report window itself goes with the next
        // open() or in TearDown.
        for (QWidget* v : ui.modelessShown()) delete v;
        ui.clear();
    }
}

} // namespace
