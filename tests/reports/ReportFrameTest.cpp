// The report-window frame as a window built on it uses it: the location list's Tag, the
// multi-select lists, the period check, the printing run (export question, viewer, failures that
// keep the window open, Cancel in the middle of a long run) and Esc; and the engine's next-day
// reference that lets templates take whole end days.
#include "ReportFixture.h"

#include "reporting/StartupWindows.h"
#include "reports/ReportWindow.h"
#include "server/procs/reports/StockReportProcs.h"
#include "support/Keys.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using namespace reportstest;

namespace {

// A window of the frame's kind, its controls made in code.
class frmFrameSample : public QDialog, public reports::ReportWindow {
    Q_OBJECT
public:
    // The handlers are found by name, so each control needs its object name before wireHandlers()
    // runs: a click on cmdOptions_1 arrives in cmdOptions_Click with Index 1.
    frmFrameSample() : QDialog(nullptr), reports::ReportWindow(this)
    {
        setObjectName(QStringLiteral("frmFrameSample"));
        auto* layout = new QVBoxLayout(this);
        cboLocation = new ui::DataCombo(this);
        cboLocation->setObjectName(QStringLiteral("cboLocation"));
        lstLocations = new QListWidget(this);
        lstLocations->setObjectName(QStringLiteral("lstLocations"));
        lstLocations->setSelectionMode(QAbstractItemView::MultiSelection);
        cmdOptions_0 = new QPushButton(QStringLiteral("&OK"), this);
        cmdOptions_0->setObjectName(QStringLiteral("cmdOptions_0"));
        cmdOptions_1 = new QPushButton(QStringLiteral("&Cancel"), this);
        cmdOptions_1->setObjectName(QStringLiteral("cmdOptions_1"));
        // Without this, pressing Cancel would first validate the location list, and a refused
        // entry would keep the user in the window.
        noValidation(cmdOptions_1);
        for (QWidget* w : std::initializer_list<QWidget*>{cboLocation, lstLocations, cmdOptions_0, cmdOptions_1}) layout->addWidget(w);
        // Comes after the controls exist, because a control added later would not be wired.
        wireHandlers();
        useEntryKeys();
    }
    ui::DataCombo* cboLocation;
    QListWidget* lstLocations;
    QPushButton* cmdOptions_0;
    QPushButton* cmdOptions_1;
    // The test fills this in before it presses OK; print() reads it at the click.
    reports::PrintJob job;
    // Holds the result of the last print(), and stays false when OK was never pressed.
    bool printed = false;
    using ReportWindow::checkPeriod;
    using ReportWindow::keyPattern;
    using ReportWindow::locationId;
    using ReportWindow::names;

public slots:
    void Form_Load()
    {
        loadStockRooms(*cboLocation);
        // The query has no status filter, so the inactive room is listed too. Each row shows the
        // name and carries the id in its data, and the order by name decides the order in
        // keyPattern() and names().
        fillList(*lstLocations, modInventory::Connection().rows(QStringLiteral("SELECT LocationID, Location FROM tbInvLocation ORDER BY Location")),
                 QStringLiteral("Location"), QStringLiteral("LocationID"));
    }
    void cboLocation_Change() { locationChanged(*cboLocation); }
    // Cancel is passed by reference: setting it to true refuses the entry and keeps the focus in
    // the list.
    void cboLocation_Validate(bool& Cancel) { validateLocation(*cboLocation, Cancel); }
    void cmdOptions_Click(int Index)
    {
        // Index 0 is OK. Any other index closes the window without touching the job.
        if (Index != 0) {
            unload();
            return;
        }
        // On success print() closes the window itself, so nothing is unloaded here; on failure or
        // cancel the window stays.
        printed = print(job);
    }
};

class ReportFrameTest : public ReportTest {
protected:
    // A template of the test's own, written beside the test's files.
    QString writeTemplate(const QString& name, const QString& text)
    {
        const QString path = tempDir.filePath(name);
        QFile f(path);
        // EXPECT is used because an ASSERT can stand only in a function that returns nothing. The
        // file is closed, and so completely written, when f goes out of scope.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
        return path;
    }
    // A listing of the session's master-list rows, with the location's name as a parameter.
    QString listing()
    {
        // The query's SessionKey is not among the declared parameters, so callers pass the title
        // alone. The query reads the rows that masterListOf() writes for the same session.
        return writeTemplate(QStringLiteral("FrameListing.rpt"), QStringLiteral(
            "report title=\"Frame Listing\"\n"
            "parameter \"Title\" type=text\n"
            "data\n"
            "SELECT ItemID, OnHand FROM tbInvRptMasterInvList WHERE SessionKey = :SessionKey ORDER BY ItemID\n"
            "end data\n"
            "pageheader\n  title \"{?Title}\"\nend pageheader\n"
            "column ItemID heading=\"Code\" width=30\n"
            "column OnHand heading=\"On hand\" width=30 format=\"#,##0.00\"\n"
            "totals \"Total\" sum=OnHand\n"));
    }
    static std::function<void(db::Connection&, reports::RunProgress&)> masterListOf(const QString& location)
    {
        // The location is captured by value, because the function returned here runs later, inside
        // print(), when the argument is gone.
        return [location](db::Connection& c, reports::RunProgress&) {
            // The session's old rows are removed first, so a second run does not add to the first.
            // Both steps use the connection handed in by the run, which lets the run undo them
            // together.
            server::clearReportRows(c, QStringLiteral("tbInvRptMasterInvList"), report::sessionKey());
            sp_Inv_InsertMasterInventoryList(c, report::sessionKey(), location, QDate(2024, 5, 1), QDate(2024, 6, 1));
        };
    }
    static void choose(ui::DataCombo* combo, const QString& text)
    {
        combo->setFocus();
        combo->setCurrentIndex(combo->findText(text));
    }
};

TEST_F(ReportFrameTest, TheLocationListCarriesTheChosenIdInItsTag)
{
    frmFrameSample w;
    ASSERT_TRUE(w.load());
    activate(&w);
    EXPECT_EQ(w.cboLocation->Text(), QStringLiteral("MAIN WAREHOUSE"));
    EXPECT_EQ(w.cboLocation->Tag(), QStringLiteral("1")) << "the default's key, never the fill's 0";
    // A choice from the list sets the Tag at once, through the change handler and without leaving
    // the control.
    choose(w.cboLocation, QStringLiteral("EMERGENCY ROOM"));
    EXPECT_EQ(w.cboLocation->Tag(), QStringLiteral("9"));
    EXPECT_EQ(w.locationId(*w.cboLocation), QStringLiteral("9"));

    struct Case { QString typed; QString tag; bool focusStays; QString message; };
    // The typed name is matched without regard to case, so "pharmacy" finds room 2. Empty, unknown
    // and inactive names all end alike: the Tag is emptied and the focus stays, with no message.
    const Case cases[] = {
        {QStringLiteral("pharmacy"), QStringLiteral("2"), false, QString()},
        {QString(), QString(), true, QString()},
        {QStringLiteral("NO SUCH ROOM"), QString(), true, QString()},
        {QStringLiteral("OLD DELIVERY ROOM"), QString(), true, QString()},   // inactive
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        ui.clear();
        // The first case lets the focus move on, so each round has to bring it back before Tab can
        // leave the list.
        w.cboLocation->setFocus();
        w.cboLocation->setEditText(c.typed);
        QTest::keyClick(w.cboLocation, Qt::Key_Tab);   // leaving the list validates it
        QApplication::processEvents();
        EXPECT_EQ(w.cboLocation->Tag(), c.tag);
        // Compares both ways: an accepted entry must let the focus go, a refused one must hold it.
        EXPECT_EQ(QApplication::focusWidget() == w.cboLocation, c.focusStays);
        EXPECT_TRUE(ui.messages().isEmpty());
    }
    // A user whose inventory types do not cover the location is refused.
    gstrInventoryTypes = QStringLiteral("M");
    w.cboLocation->setFocus();
    w.cboLocation->setEditText(QStringLiteral("PHARMACY"));
    QTest::keyClick(w.cboLocation, Qt::Key_Tab);
    QApplication::processEvents();
    // Unlike an unknown name, a forbidden room gives a message; the focus and the empty Tag are
    // the same.
    EXPECT_EQ(ui.last().text, QStringLiteral("Unauthorized Access..."));
    EXPECT_EQ(QApplication::focusWidget(), w.cboLocation);
    EXPECT_EQ(w.cboLocation->Tag(), QString());
    // Cancel closes the window without the check.
    ui.clear();
    // The list still holds the refused PHARMACY, so a click that validated it would bring the
    // message again.
    w.cmdOptions_1->click();
    EXPECT_TRUE(w.isUnloaded());
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(ReportFrameTest, MultiSelectListsSendKeysFromTheRowsData)
{
    frmFrameSample w;
    ASSERT_TRUE(w.load());
    // With nothing selected the pattern is empty.
    EXPECT_EQ(w.keyPattern(*w.lstLocations), QString());
    for (int i = 0; i < w.lstLocations->count(); ++i) {
        // The key is read from the row's data, where fillList() put the LocationID, and not from
        // the visible name.
        const QString key = w.lstLocations->item(i)->data(Qt::UserRole).toString();
        w.lstLocations->item(i)->setSelected(key == QLatin1String("1") || key == QLatin1String("12"));
    }
    // Each key is wrapped in asterisks and joined by a comma, in the order of the list: MAIN
    // WAREHOUSE comes before OLD DELIVERY ROOM, hence 1 before 12.
    EXPECT_EQ(w.keyPattern(*w.lstLocations), QStringLiteral("*1*,*12*"));
    EXPECT_EQ(w.names(*w.lstLocations), QStringLiteral("MAIN WAREHOUSE , OLD DELIVERY ROOM"));
}

TEST_F(ReportFrameTest, ThePeriodCheck)
{
    // checkPeriod() is given no reference day, so the cases are built around the current date.
    const QDate today = QDate::currentDate();
    struct Case { QDate start; QDate end; bool future; bool valid; };
    // A period of one day is valid. The future flag only lifts the limit on the end: in the last
    // case the start, two days ahead, is still after the end, one day ahead, and is refused.
    const Case cases[] = {
        {today, today, false, true},
        {today.addDays(-30), today, false, true},
        {today, today.addDays(-1), false, false},
        {today, today.addDays(1), false, false},
        {today, today.addDays(1), true, true},
        {today.addDays(2), today.addDays(1), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start.toString().toStdString() + " " + c.end.toString().toStdString());
        ui.clear();
        // The check is static and needs no window.
        EXPECT_EQ(frmFrameSample::checkPeriod(c.start, c.end, c.future), c.valid);
        EXPECT_EQ(ui.texts(), c.valid ? QStringList() : QStringList{QStringLiteral("Invalid Report Period...")});
    }
}

TEST_F(ReportFrameTest, APrintingRunFillsOpensAsksAndShows)
{
    // The first round answers No to the export question, the second Yes.
    for (const bool exportIt : {false, true}) {
        SCOPED_TRACE(exportIt);
        resetReportState();
        frmFrameSample w;
        ASSERT_TRUE(w.load());
        w.job.fill = masterListOf(QStringLiteral("1"));
        w.job.report = {listing(), {QStringLiteral("MAIN WAREHOUSE")}, {}};
        w.job.caption = QStringLiteral("Frame Listing");
        w.job.groupTree = true;
        w.job.askExport = true;
        w.job.exportFolder = tempDir.filePath(QStringLiteral("exports"));
        QDir().mkpath(w.job.exportFolder);
        ui.clear();
        // The answer must be ready before the click, because the question is asked and answered
        // inside it.
        ui.answer(exportIt ? ui::Answer::Yes : ui::Answer::No);
        w.cmdOptions_0->click();
        EXPECT_TRUE(w.printed);
        EXPECT_TRUE(w.isUnloaded());
        // Exporting adds a second viewer. The ASSERT also guards the call of last() on the next
        // line, which needs a list that is not empty.
        ASSERT_EQ(viewers().size(), exportIt ? 2 : 1);
        EXPECT_EQ(viewers().last()->windowTitle(), QStringLiteral("Frame Listing"));
        EXPECT_EQ(ui.messages().first().text, QStringLiteral("Do you wish to export the report?"));
        EXPECT_EQ(ui.messages().first().title, QStringLiteral("Export Report to Disk"));
        // Three rows for the warehouse: items 100, 101 and 200. Item 101 is listed although its
        // stock is 0.
        EXPECT_EQ(sessionRows(QStringLiteral("tbInvRptMasterInvList")), 3);
        // The export flag is global and must be off again after either answer, or it would carry
        // over to the next report.
        EXPECT_FALSE(gblnExportReport);
        const QStringList files = QDir(w.job.exportFolder).entryList({QStringLiteral("*.xlsx")});
        if (exportIt) {
            ASSERT_EQ(files.size(), 1);
            // The name starts with that of the template, followed by one group of four digits and
            // five groups of two. Only the shape is checked, as the digits change from run to run.
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^FrameListing\\.\\d{4}\\.\\d\\d\\.\\d\\d\\.\\d\\d\\.\\d\\d\\.\\d\\d\\.xlsx$"))
                            .match(files.first()).hasMatch()) << files.first().toStdString();
            EXPECT_EQ(QFileInfo(w.exportedFile()).fileName(), files.first());
            EXPECT_EQ(ui.last().text, QStringLiteral("Report was successfully exported to ") + w.exportedFile());
        } else {
            EXPECT_TRUE(files.isEmpty());
            // After No, the question itself is the single message.
            EXPECT_EQ(ui.messages().size(), 1);
        }
        // The rows were read on the run's connection and stay with the report afterwards.
        const QString text = reportText();
        EXPECT_TRUE(text.contains(QStringLiteral("MAIN WAREHOUSE")));
        EXPECT_TRUE(QRegularExpression(QStringLiteral("100\\s+80\\.00")).match(text).hasMatch()) << text.toStdString();
        // 80 for item 100, 0 for item 101 and -5 for item 200 make 75.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("Total\\s+75\\.00")).match(text).hasMatch());
        // Both rounds use the same folder, so it is emptied to keep the file counts apart.
        QDir(w.job.exportFolder).removeRecursively();
    }
}

TEST_F(ReportFrameTest, AFailedRunKeepsTheWindowOpenAndLeavesNothing)
{
    struct Case { const char* name; bool missingTemplate; bool failingFill; };
    for (const Case& c : {Case{"missing template", true, false}, Case{"failing fill", false, true}}) {
        SCOPED_TRACE(c.name);
        resetReportState();
        // An earlier report stands in gobjReport, and a failed run must leave it there. The local
        // copy is kept for the comparison afterwards.
        auto earlier = report::Report::open(listing());
        gobjReport = earlier;
        frmFrameSample w;
        ASSERT_TRUE(w.load());
        w.job.report = {c.missingTemplate ? tempDir.filePath(QStringLiteral("NoSuchTemplate.rpt")) : listing(), {}, {}};
        // The real rows are written before the failing statement, so finding 0 rows later shows
        // that they were undone and not merely never written.
        w.job.fill = [c](db::Connection& run, reports::RunProgress& p) {
            masterListOf(QStringLiteral("1"))(run, p);
            // The table does not exist, so the statement fails inside the run.
            if (c.failingFill) run.exec(QStringLiteral("INSERT INTO tbNoSuchTable (x) VALUES (1)"));
        };
        activate(&w);
        ui.clear();
        w.cmdOptions_0->click();
        EXPECT_FALSE(w.isUnloaded());
        // The user must be able to correct the input and press OK again.
        EXPECT_TRUE(w.isEnabled());
        EXPECT_EQ(ui.last().title, QStringLiteral("Application Error"));
        EXPECT_TRUE(viewers().isEmpty());
        EXPECT_EQ(gobjReport, earlier);
        EXPECT_EQ(sessionRows(QStringLiteral("tbInvRptMasterInvList")), 0);
        EXPECT_EQ(w.cboLocation->Text(), QStringLiteral("MAIN WAREHOUSE")) << "the inputs stay";
    }
}

TEST_F(ReportFrameTest, CancelInTheMiddleOfALongRunLeavesNothing)
{
    // With no delay the progress window comes up at once, so there is a Cancel button to press.
    // TearDown() puts the usual value back.
    reports::setProgressDelay(0);
    auto earlier = report::Report::open(listing());
    gobjReport = earlier;
    frmFrameSample w;
    ASSERT_TRUE(w.load());
    activate(&w);
    w.job.report = {listing(), {}, {}};
    w.job.askExport = true;
    // The rows are written before the long query starts, so the cancelled run has something to
    // undo.
    w.job.fill = [](db::Connection& run, reports::RunProgress& p) {
        masterListOf(QStringLiteral("1"))(run, p);
        // This text is the signal the timer below waits for; change both together.
        p.stage(QStringLiteral("Counting..."));
        // Long enough that only an interruption ends it.
        run.value(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000000000) "
                                 "SELECT COUNT(*) FROM n"));
    };
    // The user presses Cancel once the progress window shows the long stage.
    QString stageSeen;
    // The click on OK returns only when the run is over, so Cancel has to be pressed from a timer
    // that fires while the run goes on.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<frmAnimate*>(top);
            // The progress window is skipped until it is visible and its Cancel button can be
            // pressed.
            if (!progress || !progress->isVisible() || !progress->cmdCancel->isEnabled()) continue;
            if (progress->lblStage->text() != QLatin1String("Counting...")) continue;
            // Noted before the click, so the test can tell that this timer cancelled the run in
            // the right stage.
            stageSeen = progress->lblStage->text();
            progress->cmdCancel->click();
        }
    });
    poll.start(20);
    QTimer safety;   // the test fails instead of waiting forever
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [] {
        // Presses Cancel whatever the stage. If only this timer ends the run, stageSeen stays
        // empty and the check on it fails.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<frmAnimate*>(top)) progress->cmdCancel->click();
    });
    safety.start(20000);
    ui.clear();
    // Does not return until the run has been cancelled.
    w.cmdOptions_0->click();
    poll.stop();
    EXPECT_EQ(stageSeen, QStringLiteral("Counting..."));
    EXPECT_FALSE(w.printed);
    EXPECT_FALSE(w.isUnloaded());
    // A cancel is the user's wish and not an error, so no message follows, and the export question
    // is not reached.
    EXPECT_TRUE(ui.messages().isEmpty()) << "no box, no export question";
    EXPECT_TRUE(viewers().isEmpty());
    EXPECT_EQ(gobjReport, earlier);
    EXPECT_EQ(sessionRows(QStringLiteral("tbInvRptMasterInvList")), 0);
    // The progress window may still exist as an object, but it must not be left on the screen.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (qobject_cast<frmAnimate*>(top)) {
            EXPECT_FALSE(top->isVisible());
        }
    }
}

// Cancel pressed as the fill ends, after its last check: the run is cancelled and leaves no rows
// (the session's earlier rows of the table stay as they were).
TEST_F(ReportFrameTest, CancelAsTheFillEndsLeavesNothing)
{
    // As in the other tests of runs that end early, a report already open must survive.
    auto earlier = report::Report::open(listing());
    gobjReport = earlier;
    frmFrameSample w;
    ASSERT_TRUE(w.load());
    activate(&w);
    w.job.report = {listing(), {}, {}};
    w.job.fill = masterListOf(QStringLiteral("1"));
    // The hook runs when the fill has finished and the commit has not yet begun, which hits a
    // moment that a timer could not hit reliably.
    reports::setBeforeCommit([](reports::RunProgress& p) { p.cancel(); });
    // The hook is global. The guard removes it even if an ASSERT leaves the test early, so it
    // cannot cancel the runs of later tests.
    const auto reset = qScopeGuard([] { reports::setBeforeCommit({}); });
    ui.clear();
    w.cmdOptions_0->click();
    EXPECT_FALSE(w.printed);
    EXPECT_FALSE(w.isUnloaded());
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_TRUE(viewers().isEmpty());
    EXPECT_EQ(gobjReport, earlier);
    // The fill ran to its end here, so 0 rows means that the finished work was undone.
    EXPECT_EQ(sessionRows(QStringLiteral("tbInvRptMasterInvList")), 0);

    // Once the run commits, Cancel no longer counts: the report is shown.
    reports::setBeforeCommit({});
    reports::RunProgress late;
    // Sealing marks the point of no return: from then on cancel() answers false and changes
    // nothing.
    late.seal();
    EXPECT_FALSE(late.cancel());
    EXPECT_FALSE(late.cancelled());
}

TEST_F(ReportFrameTest, TheNextDayReferenceTakesTheWholeEndDay)
{
    // {?End+1} stands for the day after End. With End on May 31 the condition is a date before
    // June 1, so the card of 22:00 that evening is included. The code "%" means every code only
    // when it is the whole value, since the query compares with = and not LIKE.
    const QString path = writeTemplate(QStringLiteral("NextDay.rpt"), QStringLiteral(
        "report title=\"Next Day\"\n"
        "parameter \"Start\" type=date\n"
        "parameter \"End\" type=date\n"
        "parameter \"Code\" type=text\n"
        "data\n"
        "SELECT SummaryCode, Quantity FROM tbInvStockCard WHERE LocationID = '1' AND TransDate >= {?Start} "
        "AND TransDate < {?End+1} AND ({?Code} = '%' OR SummaryCode = {?Code}) ORDER BY TransDate\n"
        "end data\n"
        "column SummaryCode heading=\"Code\" width=20\n"
        "column Quantity heading=\"Qty\" width=20\n"));
    struct Case { QDate start; QDate end; QString code; int rows; };
    // The warehouse has three cards in May: withdrawals on the 15th and the 20th and a receipt on
    // the evening of the 31st. Ending on the 30th loses the last one. The receipt of April 10 is
    // before the start, so PU gives 1.
    const Case cases[] = {
        {QDate(2024, 5, 1), QDate(2024, 5, 31), QStringLiteral("%"), 3},   // the evening of the 31st counts
        {QDate(2024, 5, 1), QDate(2024, 5, 30), QStringLiteral("%"), 2},
        {QDate(2024, 5, 1), QDate(2024, 5, 31), QStringLiteral("PU"), 1},
        {QDate(2024, 5, 1), QDate(2024, 5, 31), QStringLiteral("P%"), 0},  // a "%" inside a code is literal
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end.toString().toStdString() + " " + c.code.toStdString());
        // The values follow the order in which the template declares its parameters. The opened
        // report is then read from gobjReport.
        OpenMainReport(path, QVariantList{c.start, c.end, c.code});
        EXPECT_EQ(gobjReport->rows().size(), c.rows);
    }
    const QString bad = writeTemplate(QStringLiteral("BadNextDay.rpt"), QStringLiteral(
        "report title=\"Bad\"\nparameter \"Code\" type=text\ndata\nSELECT 1 AS x WHERE {?Code+1} = 1\nend data\n"
        "column x heading=\"x\" width=20\n"));
    // Adding a day makes sense for a date alone. On a text parameter the template is refused when
    // it is opened, before any value is given.
    EXPECT_THROW(report::Report::open(bad), AppError);
}

// Esc presses a window's Cancel, so where Cancel also turns the export offer on, Esc does too; a
// window whose buttons are neither the cancel button leaves Esc without a meaning.
TEST_F(ReportFrameTest, EscPressesCancelOrDoesNothingWhereNoButtonAnswersIt)
{
    // The field at names the control that receives the key, and exportOffer is the value expected
    // in gblnExportReport afterwards.
    struct Case {
        const char* window;
        const char* at;
        bool closes;
        bool exportOffer;
    };
    // In the proof list window Esc does nothing, neither from the code box nor from the Cancel
    // button itself.
    const Case cases[] = {
        {"frmSummaryMasterInvList", "cboLocation", true, true},
        {"frmCorrectionReportByRange", "cboLocation", true, true},
        {"frmPriceList", "cboLocation", true, false},
        {"frmPriceIncreaseProoflistFromMaster", "txtItemCode", false, false},
        {"frmPriceIncreaseProoflistFromMaster", "cmdOptions_1", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + c.at);
        // The flag is global and the first two cases turn it on, so without this reset the later
        // cases would find it still set.
        gblnExportReport = false;
        std::unique_ptr<QWidget> w(ui::windows::create(QLatin1String(c.window)));
        ASSERT_TRUE(w);
        ASSERT_TRUE(ui::Window::of(w.get())->load());
        activate(w.get());
        // The control is looked up by its object name; a name missing from the window gives a null
        // pointer.
        testsupport::pressEsc(w->findChild<QWidget*>(QLatin1String(c.at)));
        EXPECT_EQ(ui::Window::of(w.get())->isUnloaded(), c.closes);
        EXPECT_EQ(gblnExportReport, c.exportOffer);
        // Closing by Esc must not open a report on the way.
        EXPECT_FALSE(gobjReport);
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
    }
}

} // namespace

#include "ReportFrameTest.moc"
