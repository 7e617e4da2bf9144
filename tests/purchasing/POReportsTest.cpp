// The requisition query and the purchase-order report dialogs as the purchasing office uses them:
// the query's rows, colours and search, the dialogs' checks, the templates they open with their
// parameters (each read back from its PDF), the Excel copies, and the orders without movement.
#include "POHeaderFixture.h"

#include "Settings.h"
#include "platform/ReportFiles.h"
#include "purchasing/PurchasingSupport.h"
#include "purchasing/frmPOReport.h"
#include "purchasing/frmPOTrash.h"
#include "purchasing/frmPRQuery.h"
#include "purchasing/frmSumofPoandPr.h"
#include "purchasing/frmUndeliveredPO.h"
#include "report/Report.h"
#include "reporting/ReportServices.h"
#include "support/WorkArea.h"
#include "ui/Window.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QTest>

using namespace modInventory;
using namespace poregtest;

namespace {

// Seeds one small set of requisitions and orders that the tests below share. A test loads a
// dialog, fills it in and clicks its button; the opened report is then found in the global
// gobjReport, which reportFile() and reportText() read. The expected texts and row counts depend
// on the seed, so a change to SetUp() can alter the results of many tests.
class POReportsTest : public PORegisterTest {
protected:
    void SetUp() override
    {
        PORegisterTest::SetUp();
        seedSmallHospital();
        Company = QStringLiteral("St. Test Hospital");
        Address1 = QStringLiteral("1 Test Street");
        // Location 1 is MAIN WAREHOUSE, which the query and the undelivered-orders dialog are
        // expected to show when they open; the summary dialog is expected to open with no
        // location.
        gstrDefaultLocation = QStringLiteral("1");
        const auto seed = seeding();
        // Requisitions of the main warehouse in May: not ordered, ordered, partly delivered,
        // delivered; one of the pharmacy and one of April.
        requisition(QStringLiteral("R-1"), QStringLiteral("P"), {{QStringLiteral("103"), 48}});
        // The order of these calls matters: the orders below refer to requisitions by record
        // number, so 2 means R-2, the second one inserted. A new requisition belongs at the end,
        // or those links move to another requisition.
        requisition(QStringLiteral("R-2"), QStringLiteral("P"), {{QStringLiteral("100"), 10}});
        requisition(QStringLiteral("R-3"), QStringLiteral("P"), {{QStringLiteral("101"), 20}});
        requisition(QStringLiteral("R-4"), QStringLiteral("P"), {{QStringLiteral("200"), 5}});
        requisition(QStringLiteral("R-5"), QStringLiteral("P"), {{QStringLiteral("103"), 1}}, {{QStringLiteral("LocationID"), QStringLiteral("2")}});
        requisition(QStringLiteral("R-6"), QStringLiteral("P"), {{QStringLiteral("103"), 1}},
                    {{QStringLiteral("RIVDate"), QStringLiteral("2024-04-01 09:00:00")}});
        // Orders are numbered by insertion too, and later tests rely on it: record 2 is 8002 and
        // record 5 is 8005. Their statuses U, B, P and C are what the report types tell apart, and
        // 8005 alone belongs to location 3.
        order(QStringLiteral("8001"), QStringLiteral("U"), true, {Line(QStringLiteral("100"), 10).fromRequisition(2)});
        // Partly delivered: 5 of 20 received, so 15 are expected as back order in the query.
        order(QStringLiteral("8002"), QStringLiteral("B"), true,
              {Line(QStringLiteral("101"), 20, 10, QStringLiteral("B")).receivedQty(5).fromRequisition(3)});
        order(QStringLiteral("8003"), QStringLiteral("P"), true,
              {Line(QStringLiteral("200"), 5, 10, QStringLiteral("P")).receivedQty(5).fromRequisition(4)}, {{QStringLiteral("SupplierID"), QStringLiteral("2")}});
        order(QStringLiteral("8004"), QStringLiteral("C"), false, {Line(QStringLiteral("103"), 1, 10, QStringLiteral("C"))});
        order(QStringLiteral("8005"), QStringLiteral("U"), false, {Line(QStringLiteral("103"), 2)}, {{QStringLiteral("LocationID"), QStringLiteral("3")}});
    }
    void TearDown() override
    {
        // The report state is cleared before the base fixture is taken down, so that no report
        // carries over into the next test.
        resetReportState();
        PORegisterTest::TearDown();
    }
    // The text of the report last opened, through its PDF.
    QString reportText()
    {
        if (!gobjReport) return QStringLiteral("<no report>");
        const QString pdf = tempDir.filePath(QStringLiteral("report%1.pdf").arg(++m_pdfs));
        gobjReport->exportPdf(pdf);
        return reporttest::pdfText(pdf).simplified();
    }
    // Gives the bare file name, so tests do not depend on the template folder, and an empty string
    // when no report is open.
    QString reportFile() const { return gobjReport ? QFileInfo(gobjReport->path()).fileName() : QString(); }
    static void choose(ui::DataCombo* combo, const QString& text)
    {
        // The box gets the focus first, as when a user picks from it. The text must match a list
        // entry exactly; otherwise findText() gives -1 and no entry is selected, which shows up
        // only in the later checks.
        combo->setFocus();
        combo->setCurrentIndex(combo->findText(text));
    }
    int m_pdfs = 0;
};

// ------------------------------------------------------------------------- requisition query

TEST_F(POReportsTest, QueryShowsHowFarEachRequisitionLineHasCome)
{
    frmPRQuery w;
    ASSERT_TRUE(w.load());
    activate(&w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("PR Query"));
    EXPECT_EQ(w.cboLocation->Text(), QStringLiteral("MAIN WAREHOUSE"));
    EXPECT_TRUE(column(w.grdDetails, 0).isEmpty()) << "today only at first";
    // The requisitions are dated before the day the query opens on, so the list starts empty.
    // Moving the start date back must refill it by itself, as no search button is pressed here.
    w.dpStart->setDate(QDate(2024, 5, 1));

    struct Row {
        const char* riv;
        const char* po;
        const char* backOrder;
        const char* received;
        const char* completed;
        // An invalid colour marks a line without an order, for which no exact colour is demanded.
        QColor colour;
    };
    // R-2 has 10 ordered and none received, yet its back order is 0: a back order counts only once
    // a delivery has fallen short, as for R-3 with 20 - 5 = 15. R-4 has 5 of 5 and is complete.
    // R-5 is missing because of its location and R-6 because of its April date.
    const Row rows[] = {
        {"R-1", "", "", "", "", QColor()},
        {"R-2", "8001", "0", "0", "", purchasing::colours::LightGreen},
        {"R-3", "8002", "15", "5", "", purchasing::colours::Cyan},
        {"R-4", "8003", "0", "5", "Yes", purchasing::colours::Pink},
    };
    // Stops the test if the count differs, since the loop reads four fixed rows. Grid row 0 holds
    // the headings, hence i + 1 below.
    ASSERT_EQ(column(w.grdDetails, 0).size(), 4);
    for (int i = 0; i < 4; ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.riv);
        EXPECT_EQ(w.grdDetails->TextMatrix(i + 1, 0), QLatin1String(r.riv));
        EXPECT_EQ(w.grdDetails->TextMatrix(i + 1, 4), QLatin1String(r.po));
        EXPECT_EQ(w.grdDetails->TextMatrix(i + 1, 5), QLatin1String(r.backOrder));
        EXPECT_EQ(w.grdDetails->TextMatrix(i + 1, 8), QLatin1String(r.received));
        EXPECT_EQ(w.grdDetails->TextMatrix(i + 1, 9), QLatin1String(r.completed));
        const QColor c = w.grdDetails->CellBackColor(i + 1, 1);
        if (r.colour.isValid()) EXPECT_EQ(c, r.colour);
        else for (const QColor& other : {purchasing::colours::LightGreen, purchasing::colours::Cyan, purchasing::colours::Pink}) EXPECT_NE(c, other);
    }
    // Order 8003, which covers R-4, is the one seeded with supplier 2.
    EXPECT_EQ(w.grdDetails->TextMatrix(4, 7), QStringLiteral("BETA MEDICAL"));
    EXPECT_EQ(w.grdDetails->TextMatrix(1, 2), QStringLiteral("05/10/2024"));

    // The pharmacy's requisition under its own location.
    choose(w.cboLocation, QStringLiteral("PHARMACY"));
    EXPECT_EQ(column(w.grdDetails, 0), QStringList{QStringLiteral("R-5")});
}

TEST_F(POReportsTest, QuerySearchMatchesTheTypedText)
{
    frmPRQuery w;
    ASSERT_TRUE(w.load());
    activate(&w);
    w.dpStart->setDate(QDate(2024, 4, 1));
    struct Case { const char* text; QStringList found; };
    // Text is matched whatever its case and also against the item, so \"paracet\" finds the two
    // main-warehouse requisitions of item 103; R-5 asks for it too but belongs to the pharmacy.
    // The quote, % and _ must be taken as plain characters: they find nothing, neither breaking
    // the query nor acting as wildcards. Empty text lifts the filter. R-6 comes first because its
    // date is earlier.
    const Case cases[] = {
        {"R-3", {QStringLiteral("R-3")}},
        {"paracet", {QStringLiteral("R-6"), QStringLiteral("R-1")}},
        {"200", {QStringLiteral("R-4")}},
        {"'", {}},
        {"%", {}},
        {"_", {}},
        {"", {QStringLiteral("R-6"), QStringLiteral("R-1"), QStringLiteral("R-2"), QStringLiteral("R-3"), QStringLiteral("R-4")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        w.txtSearch->setText(QLatin1String(c.text));
        press(w.txtSearch, Qt::Key_Return);
        QStringList found = column(w.grdDetails, 0);
        EXPECT_EQ(found, c.found);
    }
    // A text far longer than the seeded values must simply find nothing. This search goes through
    // the button, while the cases above use the Return key.
    w.txtSearch->setText(QString(300, QLatin1Char('R')));
    w.cmdSearch->click();
    EXPECT_TRUE(column(w.grdDetails, 0).isEmpty());
    // Typed, the search is in capitals.
    w.txtSearch->clear();
    w.txtSearch->setFocus();
    // Key clicks go through the box's handling of typing, which setText() bypasses, so the change
    // to capitals can be seen only this way.
    QTest::keyClicks(w.txtSearch, QStringLiteral("r-3"));
    EXPECT_EQ(w.txtSearch->text(), QStringLiteral("R-3"));
    press(w.txtSearch, Qt::Key_Return);
    EXPECT_EQ(column(w.grdDetails, 0), QStringList{QStringLiteral("R-3")});
}

TEST_F(POReportsTest, QueryTakesAReversedPeriodAsItStandsAndPrintsTheSelection)
{
    frmPRQuery w;
    ASSERT_TRUE(w.load());
    activate(&w);
    // The dates are chosen so that swapping them would show: May 1 to May 10 would include R-1,
    // dated May 10. The list must stay empty, without a message, and the print must still open its
    // template.
    w.dpStart->setDate(QDate(2024, 5, 10));
    w.dpEnd->setDate(QDate(2024, 5, 1));
    w.cmdSearch->click();
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_TRUE(column(w.grdDetails, 0).isEmpty());
    w.cmdPrint->click();
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(reportFile(), QStringLiteral("PRQueryReport.rpt"));
    // Both prints open the same template, so the first report is cleared; otherwise the next file
    // name check could pass on the old one.
    resetReportState();

    w.dpStart->setDate(QDate(2024, 5, 1));
    w.dpEnd->setDate(QDate(2024, 5, 20));
    w.cmdPrint->click();
    EXPECT_EQ(reportFile(), QStringLiteral("PRQueryReport.rpt"));
    const QString text = reportText();
    // The total line counts R-1 to R-4 as 4 lines, R-2 to R-4 as ordered and R-4 as complete.
    for (const char* part : {"PR QUERY", "MAIN WAREHOUSE: May 1, 2024 to May 20, 2024", "PARACETAMOL", "BETA MEDICAL",
                             "Total (4 lines, 3 ordered, 1 complete)", "Page 1 of 1"})
        EXPECT_TRUE(text.contains(QLatin1String(part))) << part << "\n" << text.toStdString();
}

// ------------------------------------------------------------------------- report dialogs

TEST_F(POReportsTest, EachPurchaseOrderReportTypeOpensItsTemplate)
{
    struct Case {
        const char* type;
        const char* file;
        const char* caption;
        const char* title;
        QStringList shown, notShown;
    };
    // Type 1 must count 8001 to 8004, whatever their status, and leave out 8005 of location 3.
    // Types 2 to 5 are each checked with an order of the wanted status and one of another: C gives
    // 8004, P gives 8003, U gives 8001 and B gives 8002. The logbook lists requisitions with their
    // orders, so R-6, which is from April and has no order, must not appear.
    const Case cases[] = {
        {"1", "PO_PrintALL.rpt", "List of Purchase Order ", "ALL PURCHASE ORDERS",
         {QStringLiteral("8001"), QStringLiteral("8002"), QStringLiteral("8004"), QStringLiteral("Grand total (4 orders)")}, {QStringLiteral("8005")}},
        {"2", "PO_PrintCancelled.rpt", "List of Purchase Order ", "CANCELLED PURCHASE ORDERS", {QStringLiteral("8004")}, {QStringLiteral("8001")}},
        {"3", "PO_PrintCompleted.rpt", "List of Purchase Order ", "COMPLETED PURCHASE ORDERS", {QStringLiteral("8003")}, {QStringLiteral("8001")}},
        {"4", "PO_PrintUnprocessed.rpt", "List of Purchase Order ", "UNPROCESSED PURCHASE ORDERS", {QStringLiteral("8001")}, {QStringLiteral("8002")}},
        {"5", "PO_PrintBackOrder.rpt", "List of Purchase Order ", "PURCHASE ORDERS WITH BACK ORDER", {QStringLiteral("8002")}, {QStringLiteral("8003")}},
        {"6", "RTPLogbook.rpt", "List of Purchase Order ", "REQUISITION TO PURCHASE LOGBOOK",   // the menu gives the caption
         {QStringLiteral("R-2"), QStringLiteral("8001"), QStringLiteral("R-3")}, {QStringLiteral("R-6")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        resetReportState();
        frmPOReport w;
        // The type is handed over by property name before load(). Qt accepts a misspelt name
        // without complaint, so a slip here would show only as a wrong template or title.
        w.setProperty("ReportType", QLatin1String(c.type));
        ASSERT_TRUE(w.load());
        EXPECT_EQ(w.windowTitle(), QLatin1String(c.caption));
        EXPECT_EQ(w.dtpReportDate->date(), QDate(2024, 5, 20));
        w.dtpReportDate->setDate(QDate(2024, 5, 1));
        w.dtEndDate->setDate(QDate(2024, 5, 31));
        w.cmdOptions_0->click();
        // The button opens the report and closes the dialog; the report stays in gobjReport and
        // can still be read afterwards.
        EXPECT_TRUE(w.isUnloaded());
        EXPECT_EQ(reportFile(), QLatin1String(c.file));
        const QString text = reportText();
        for (const QString& part : QStringList{QLatin1String(c.title), QStringLiteral("St. Test Hospital"), QStringLiteral("May 1, 2024 to May 31, 2024")} + c.shown)
            EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
        for (const QString& part : c.notShown) EXPECT_FALSE(text.contains(part)) << part.toStdString();
    }
}

TEST_F(POReportsTest, CtrlF4ClosesAReportDialogShownInTheWorkAreaAndEscDoesNothing)
{
    // Closing by key hid the dialog alone and left the empty frame of its sub-window in the work
    // area. These dialogs give Esc no meaning.
    testsupport::WorkArea work;
    ASSERT_TRUE(work.open());
    QMdiArea& area = work.area;
    ui::DesktopUi& desktop = work.desktop;
    for (const char* name : {"frmPOReport", "frmSumofPoandPr", "frmUndeliveredPO"}) {
        SCOPED_TRACE(name);
        QWidget* w = ui::windows::create(QLatin1String(name));
        ASSERT_NE(w, nullptr);
        w->setObjectName(QLatin1String(name));
        if (QLatin1String(name) == QLatin1String("frmPOReport")) w->setProperty("ReportType", QStringLiteral("1"));
        ASSERT_TRUE(ui::Window::of(w)->load());
        desktop.showModeless(w);
        QApplication::processEvents();
        ASSERT_EQ(area.subWindowList().size(), 1);
        // The sub-window may be deleted when the dialog closes. QPointer then becomes null, so the
        // checks below can ask about it without touching a deleted object.
        QPointer<QMdiSubWindow> sub = area.subWindowList().first();
        // Keys go to the focused widget when it lies inside the dialog, as real key presses would,
        // and to the dialog itself when the focus is elsewhere or nowhere.
        QWidget* focus = QApplication::focusWidget() && w->isAncestorOf(QApplication::focusWidget()) ? QApplication::focusWidget() : w;
        QTest::keyClick(focus, Qt::Key_Escape);
        // Deletions requested with deleteLater() wait for the event loop. Running them here makes
        // a wrongly closed window disappear before the check instead of after it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(sub && sub->isVisible());
        EXPECT_TRUE(w->isVisible());
        QTest::keyClick(focus, Qt::Key_F4, Qt::ControlModifier);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(!sub || !sub->isVisible());
        // A hidden frame is not enough: the work area must hold no sub-window at all. The next
        // dialog in the loop also relies on this, as it expects to find exactly one.
        EXPECT_TRUE(area.subWindowList().isEmpty());
    }
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
}

TEST_F(POReportsTest, ReportDialogsPassAReversedPeriodOn)
{
    {
        frmPOReport w;
        w.setProperty("ReportType", QStringLiteral("1"));
        ASSERT_TRUE(w.load());
        w.dtpReportDate->setDate(QDate(2024, 5, 2));
        w.dtEndDate->setDate(QDate(2024, 5, 1));
        w.cmdOptions_0->click();
        EXPECT_TRUE(w.isUnloaded());
        EXPECT_EQ(reportFile(), QStringLiteral("PO_PrintALL.rpt"));
    }
    EXPECT_TRUE(ui.messages().isEmpty());
    resetReportState();
    frmSumofPoandPr w;
    ASSERT_TRUE(w.load());
    choose(w.cboLocation, QStringLiteral("MAIN WAREHOUSE"));
    w.dpStart->setDate(QDate(2024, 5, 2));
    w.dpEnd->setDate(QDate(2024, 5, 1));
    // Answers are queued before the click, because the question comes up while the click is being
    // handled.
    ui.answer(ui::Answer::No);   // "Do you wish to export the report?"
    w.cmdOptions_0->click();
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Do you wish to export the report?")});
    EXPECT_EQ(reportFile(), QStringLiteral("PoandPRreport.rpt"));
}

TEST_F(POReportsTest, SummaryPrintsWithoutALocationAndOffersItsExcelCopy)
{
    {
        frmSumofPoandPr w;
        ASSERT_TRUE(w.load());
        activate(&w);
        EXPECT_EQ(w.cboLocation->Text(), QString()) << "nothing preselected";
        ui.answer(ui::Answer::No);
        w.cmdOptions_0->click();
        EXPECT_TRUE(w.isUnloaded());
        EXPECT_EQ(reportFile(), QStringLiteral("PoandPRreport.rpt"));
    }
    resetReportState();
    // Messages of the first run are dropped, so that what is checked below comes from this dialog.
    ui.clear();
    frmSumofPoandPr w;
    ASSERT_TRUE(w.load());
    activate(&w);
    choose(w.cboLocation, QStringLiteral("MAIN WAREHOUSE"));
    w.dpStart->setDate(QDate(2024, 5, 1));
    w.dpEnd->setDate(QDate(2024, 5, 31));
    ui.answer(ui::Answer::Yes);   // "Do you wish to export the report?"
    w.cmdOptions_0->click();
    EXPECT_TRUE(w.isUnloaded());
    EXPECT_EQ(reportFile(), QStringLiteral("PoandPRreport.rpt"));
    // The copy lies in the user's documents, not in the data folder.
    const QString name = QStringLiteral("Summary of PO and PR.%1.xlsx").arg(QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd")));
    EXPECT_FALSE(QFile::exists(QDir(platform::dataFolder()).filePath(name)));
    const QString file = QDir(MyDocumentsFolder())
                             .filePath(QStringLiteral("Summary of PO and PR.%1.xlsx").arg(QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd"))));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(ui.last().text, QStringLiteral("Report was successfully exported to Summary of PO and PR"));
    const QString text = reportText();
    for (const char* part : {"SUMMARY OF PO AND PR", "MAIN WAREHOUSE: May 1, 2024 to May 31, 2024", "R-2", "8001"})
        EXPECT_TRUE(text.contains(QLatin1String(part))) << part << "\n" << text.toStdString();
    // R-5 falls in the same month but belongs to the pharmacy, so its absence shows that the
    // chosen location limits the report.
    EXPECT_FALSE(text.contains(QStringLiteral("R-5")));

    // The same day again: the same file is written over.
    frmSumofPoandPr again;
    ASSERT_TRUE(again.load());
    choose(again.cboLocation, QStringLiteral("MAIN WAREHOUSE"));
    ui.clear();
    ui.answer(ui::Answer::Yes);
    again.cmdOptions_0->click();
    // The name holds only the day, so this second export meets the file of the first. The exact
    // list of two messages also proves that no question about replacing it is asked.
    EXPECT_EQ(ui.texts(), (QStringList{QStringLiteral("Do you wish to export the report?"),
                                       QStringLiteral("Report was successfully exported to Summary of PO and PR")}));
}

// Leaving the location box of either dialog with a name that is no location, or with none,
// keeps the focus there; a location of the list passes and gives its ID.
TEST_F(POReportsTest, TheLocationBoxIsLeftOnlyForALocation)
{
    frmSumofPoandPr summary;
    frmUndeliveredPO undelivered;
    undelivered.setProperty("ReportType", 1);
    for (QDialog* d : {static_cast<QDialog*>(&summary), static_cast<QDialog*>(&undelivered)}) {
        SCOPED_TRACE(d->metaObject()->className());
        ASSERT_TRUE(ui::Window::of(d)->load());
        activate(d);
        // The two dialogs share no type that declares these widgets, so they are looked up by
        // object name.
        auto* combo = d->findChild<ui::DataCombo*>(QStringLiteral("cboLocation"));
        auto* other = d->findChild<QWidget*>(QStringLiteral("cmdOptions_0"));
        for (const char* typed : {"NOWHERE", ""}) {
            SCOPED_TRACE(typed);
            combo->setFocus();
            combo->setEditText(QLatin1String(typed));
            // Moving the focus away sets off the check of the typed name. Events are processed
            // before looking, so that a focus handed back by a posted event has arrived.
            other->setFocus();
            QApplication::processEvents();
            EXPECT_TRUE(combo->hasFocus());
            // The tag holds the ID of the chosen location. The undelivered-orders dialog opens on
            // MAIN WAREHOUSE, so an ID kept from before the wrong name was typed would be caught
            // here.
            EXPECT_EQ(combo->Tag(), QString());
        }
        combo->setEditText(QStringLiteral("PHARMACY"));
        other->setFocus();
        QApplication::processEvents();
        EXPECT_FALSE(combo->hasFocus());
        EXPECT_EQ(combo->Tag(), QStringLiteral("2"));
    }
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
}

TEST_F(POReportsTest, SummaryAtKWZTOnlyShowsTheReport)
{
    // No answer is queued because none should be needed: under this client name the export
    // question asked in the tests above must not appear.
    gstrClientName = QStringLiteral("KWZT");
    frmSumofPoandPr w;
    ASSERT_TRUE(w.load());
    choose(w.cboLocation, QStringLiteral("PHARMACY"));
    w.cmdOptions_0->click();
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(reportFile(), QStringLiteral("PoandPRreport.rpt"));
}

TEST_F(POReportsTest, UndeliveredOrdersByNumberOrSupplier)
{
    // Pass 0 sorts by number and pass 1 by supplier, each with its own template; both must list
    // the same orders.
    for (int sorting = 0; sorting < 2; ++sorting) {
        SCOPED_TRACE(sorting);
        resetReportState();
        ui.clear();
        frmUndeliveredPO w;
        w.setProperty("ReportType", 1);
        ASSERT_TRUE(w.load());
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Undelivered PO Report"));
        EXPECT_EQ(w.cboLocation->Text(), QStringLiteral("MAIN WAREHOUSE"));
        // The price checklist box, the bar and its status stand in the dialog as it opens; ticking
        // the box changes nothing printed.
        auto* chkPrint = w.findChild<QCheckBox*>(QStringLiteral("chkPrint"));
        auto* pb = w.findChild<QProgressBar*>(QStringLiteral("pb"));
        auto* lblStatus = w.findChild<QLabel*>(QStringLiteral("lblStatus"));
        ASSERT_TRUE(chkPrint && pb && lblStatus);
        EXPECT_EQ(chkPrint->text(), QStringLiteral("Price Checklist"));
        EXPECT_FALSE(chkPrint->isChecked());
        EXPECT_EQ(pb->value(), pb->minimum());
        EXPECT_EQ(lblStatus->text(), QStringLiteral("Initializing..."));
        for (QWidget* shown : {static_cast<QWidget*>(chkPrint), static_cast<QWidget*>(pb), static_cast<QWidget*>(lblStatus)}) {
            EXPECT_TRUE(shown->isVisibleTo(&w)) << shown->objectName().toStdString();
            EXPECT_TRUE(shown->isEnabled()) << shown->objectName().toStdString();
        }
        chkPrint->setChecked(sorting == 1);
        (sorting ? w.optSorting_1 : w.optSorting_0)->setChecked(true);
        // The button turns the export offer on first: the opening asks, then the dialog's own copy.
        ui.answer(ui::Answer::No);
        // Two answers are needed because the same question comes twice. The exact list of texts
        // below fails if either question is dropped or a third is added.
        ui.answer(ui::Answer::No);
        w.cmdOptions_0->click();
        EXPECT_EQ(reportFile(), sorting ? QStringLiteral("POreport2.rpt") : QStringLiteral("POreport.rpt"));
        EXPECT_EQ(ui.texts(), (QStringList{QStringLiteral("Do you wish to export the report?"), QStringLiteral("Do you wish to export the report?")}));
        const QString text = reportText();
        // 8001 has nothing received and 8002 still lacks 15 of 20. Left out are 8003, fully
        // delivered, 8004, cancelled, and 8005, which belongs to another location.
        for (const char* part : {"8001", "8002", "MAIN WAREHOUSE"}) EXPECT_TRUE(text.contains(QLatin1String(part))) << part << "\n" << text.toStdString();
        for (const char* part : {"8003", "8004", "8005"}) EXPECT_FALSE(text.contains(QLatin1String(part))) << part;
    }
    EXPECT_TRUE(gblnExportReport) << "on for every later report";
    resetReportState();
    frmUndeliveredPO w;
    w.setProperty("ReportType", 1);
    ASSERT_TRUE(w.load());
    w.cmdOptions_1->click();
    EXPECT_TRUE(gblnExportReport) << "Cancel turns it on too";
}

TEST_F(POReportsTest, TheClosedOrderForm)
{
    // Opened directly, without a dialog. The parameter is the order's record number, and 2 is
    // 8002, the second order seeded, with its single line of which 15 of 20 are still open.
    OpenMainReport(modTools::GetReportPath(QStringLiteral("rptKillPO.rpt")), QVariantList{2.0});
    const QString text = reportText();
    for (const char* part : {"CLOSED PURCHASE ORDER", "8002", "AMOXICILLIN", "Balance closed (1 lines)"})
        EXPECT_TRUE(text.contains(QLatin1String(part))) << part << "\n" << text.toStdString();
}

// ------------------------------------------------------------------------- orders without movement

TEST_F(POReportsTest, OrdersWithoutMovementListDeleteAndExit)
{
    {
        const auto seed = seeding();
        // This receipt is booked against record 2, order 8002, and takes that order off the list.
        insertRow(QStringLiteral("tbInvRRHeader"), {{QStringLiteral("RecordNumber"), 70},
                                                    {QStringLiteral("LocationID"), QStringLiteral("1")},
                                                    {QStringLiteral("TransDate"), QStringLiteral("2024-05-15 08:00:00")},
                                                    {QStringLiteral("SummaryCode"), QStringLiteral("PU")},
                                                    {QStringLiteral("PORecordNumber"), 2}});
    }
    frmPOTrash w;
    ASSERT_TRUE(w.load());
    activate(&w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("PO List"));
    // Neither the received order nor the cancelled one.
    EXPECT_EQ(column(w.grdPOLists, frmPOTrash::colNumber),
              (QStringList{QStringLiteral("8005"), QStringLiteral("8003"), QStringLiteral("8001")}));

    // Rows count from 1 below the headings, in the order just checked. The refused deletion must
    // leave the list as it is, since row 1 is expected to be 8005 further down.
    w.grdPOLists->setRow(2);   // 8003, processed
    ui.answer(ui::Answer::Yes);
    w.cmdDelete->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("P.O. can not be cancelled because it has been processed."));
    EXPECT_EQ(count(QStringLiteral("tbInvPOHeader"), QStringLiteral("PONumber = '8003'")), 1);

    w.grdPOLists->setRow(1);   // 8005, unprocessed and unposted
    ui.answer(ui::Answer::Yes);
    w.cmdDelete->click();
    EXPECT_EQ(count(QStringLiteral("tbInvPOHeader"), QStringLiteral("PONumber = '8005'")), 0);
    // The order's lines must go together with its header; they are found by record number 5, that
    // of the fifth order seeded.
    EXPECT_EQ(count(QStringLiteral("tbInvPODetails"), QStringLiteral("RecordNumber = 5")), 0);
    EXPECT_EQ(logLines(QStringLiteral("Deleted PO.  PO# : 8005")), 1);
    EXPECT_EQ(column(w.grdPOLists, frmPOTrash::colNumber), (QStringList{QStringLiteral("8003"), QStringLiteral("8001")}));

    w.cmdExit->click();
    EXPECT_TRUE(w.isUnloaded());
}

} // namespace
