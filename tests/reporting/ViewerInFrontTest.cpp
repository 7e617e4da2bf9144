// A printout asked for after a posting or a print opens in front of every register, as the clerk
// sees it on a real X server with a window manager, and the register that printed has the keys
// and the clicks again once the printout is closed. The offscreen platform activates windows at
// once and the scripted boxes never open, so there the viewer was in front while on a desktop
// another register took the front back once the window manager gave the main window its
// activation again. This test starts Xvfb and openbox on a free display and runs itself there as a
// child on the xcb platform: the child posts or prints from a register with the real message
// boxes, which this process answers by clicking their buttons through the X server (xdotool), then
// asks the X server which window is active before the child says which sub-window is in front.
#include "mainwindow/frmInvMain.h"
#include "report/Report.h"
#include "startup/modInventory.h"
#include "support/DemoHospital.h"
#include "support/Fixture.h"
#include "support/StockChecks.h"
#include "ui/DesktopUi.h"
#include "ui/FlexGrid.h"
#include "ui/Guard.h"
#include "ui/Window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QProcess>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <iterator>
#include <memory>
#include <vector>

using namespace modInventory;

namespace {

constexpr const char* kChildMode = "INVENTORY_X_CHILD";

// What the child asks of the process driving it, one line each on its standard output.
void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// A step of the child's way to its main window, with the time since the first: a child that never
// gets there says where it stopped.
void step(const char* what)
{
    static QElapsedTimer since;
    if (!since.isValid()) since.start();
    say(QStringLiteral("STEP %1 at %2 ms").arg(QLatin1String(what)).arg(since.elapsed()));
}

void sayClick(QWidget* w)
{
    const QPoint at = w->mapToGlobal(w->rect().center());
    say(QStringLiteral("CLICK %1 %2").arg(at.x()).arg(at.y()));
}

// The message box in front: the driver clicks the button the test gives its text, else its Yes
// (else its default) button. The box is looked
// at four times a second rather than on its activation: on a busy machine the window manager may
// place or activate a box after Qt says it is active, and a click sent then lands where the box was
// not yet. A box is clicked once it is active, or once it has stood three seconds without becoming
// active; a box still there three seconds after its click is clicked again, at where it is now. The
// driver's clicks reach the X server at once, so a box still open that long after one never got it.
class BoxClicker : public QObject {
public:
    explicit BoxClicker(QMap<QString, QMessageBox::StandardButton> answers = {}) : answers_(std::move(answers))
    {
        connect(&poll_, &QTimer::timeout, this, &BoxClicker::look);
        poll_.start(250);
    }

private:
    void look()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            box_ = nullptr;
            return;
        }
        if (box != box_) {
            box_ = box;
            shown_.start();
            clicked_.invalidate();
            clicks_ = 0;
            say(QStringLiteral("BOX %1").arg(box->text().simplified()));
        }
        const bool due = clicked_.isValid() ? clicked_.elapsed() >= 3000 && clicks_ < 5
                                            : box->isActiveWindow() || shown_.elapsed() >= 3000;
        if (!due) return;
        QAbstractButton* b = box->button(answers_.value(box->text(), QMessageBox::Yes));
        if (!b) b = box->defaultButton();
        if (!b && !box->buttons().isEmpty()) b = box->buttons().first();
        if (!b) return;
        clicked_.start();
        ++clicks_;
        sayClick(b);
    }

    QMap<QString, QMessageBox::StandardButton> answers_;
    QTimer poll_;
    QPointer<QMessageBox> box_;
    QElapsedTimer shown_, clicked_;
    int clicks_ = 0;
};

// Clicks a button where it stands once its window has stopped moving into place, and again every
// three seconds until the button is pressed: on a busy machine the server may map the window after
// the click, which then lands on nothing (a press that came late and a second click meet the
// command's box, which keeps the window from taking a click). Says DONE once the button's
// handler, connected before, has run to its end.
class ButtonClicker : public QObject {
public:
    explicit ButtonClicker(QAbstractButton* button)
    {
        connect(button, &QAbstractButton::clicked, this, [] { ui::whenHandlersEnd([] { say(QStringLiteral("DONE")); }); });
        connect(button, &QAbstractButton::pressed, this, [this] { pressed_ = true; });
        QPoint at;
        for (int i = 0; i < 100; ++i) {
            QApplication::processEvents();
            const QPoint now = button->mapToGlobal(button->rect().center());
            if (button->isVisible() && now == at) break;
            at = now;
            QTest::qWait(50);
        }
        connect(&again_, &QTimer::timeout, this, [this, button] {
            if (pressed_) return again_.stop();
            sayClick(button);
        });
        sayClick(button);
        again_.start(3000);
    }

private:
    QTimer again_;
    bool pressed_ = false;
};

// Waits for the driver's line: it has seen the window manager give the main window its activation
// back after the command's last box.
bool driverSawTheEnd()
{
    bool checked = false;
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &input, [&] {
        char line[64] = {};
        if (!std::fgets(line, sizeof line, stdin)) return;
        input.setEnabled(false);
        checked = true;
    });
    return QTest::qWaitFor([&] { return checked; }, 120000);
}

// The screen as the X server shows it, saved as <name>.png in INVENTORY_SCREENSHOTS when set.
void screenshot(const QString& name)
{
    const QString folder = qEnvironmentVariable("INVENTORY_SCREENSHOTS");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

class ViewerInFrontChild : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet(kChildMode)) GTEST_SKIP() << "run by ViewerOnADesktop on its own X server";
        step("database");
        DbTest::SetUp();
        step("demo hospital");
        testsupport::openDemoHospital(db());
        step("demo hospital loaded");
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvSwitch SET KeyValue = 0 WHERE IDKey = '62'"));   // the viewer, no PDF question
    }

    // The open receiving report or return of the location (any location: "%") that posts without
    // a question of its own (no conversion, no kit), or the open withdrawal ("MRIS").
    qint64 openDocument(const QString& code, const QString& location)
    {
        if (code == QLatin1String("MRIS"))
            return db().value(QStringLiteral("SELECT MIN(RecordNumber) FROM tbInvWithdrawHeader WHERE Status IS NULL AND LocationID LIKE :l "
                                             "AND RecordNumber IN (SELECT RecordNumber FROM tbInvWithdrawDetails)"),
                              {{QStringLiteral("l"), location}})
                .toLongLong();
        return db().value(QStringLiteral("SELECT MIN(H.RecordNumber) FROM tbInvRRHeader H WHERE H.SummaryCode = :c AND H.Status IS NULL "
                                         "AND H.LocationID LIKE :l AND COALESCE(H.CorrectionEntry, 0) = 0 "
                                         "AND H.RecordNumber NOT IN (SELECT RecordNumber FROM tbInvItemTransfer) "
                                         "AND H.RecordNumber NOT IN (SELECT RecordNumber FROM tbInvKitConvert)"),
                          {{QStringLiteral("c"), code}, {QStringLiteral("l"), location}})
            .toLongLong();
    }
};

// Chooses the grid's row whose column `column` holds the record number.
bool chooseRecord(ui::FlexGrid* grid, int column, qint64 record)
{
    for (int r = 1; r < grid->Rows(); ++r)
        if (grid->TextMatrix(r, column).trimmed().toLongLong() == record) {
            grid->setRow(r);
            return true;
        }
    return false;
}

// The child: the register in the main window's work area, Post clicked, Yes to the posting and to
// the print, then, once the driver has seen the main window active again, the sub-window in front.
TEST_F(ViewerInFrontChild, PostAndPrint)
{
    // The register: the receiving register ("PU"), the returns' ("RS") or the transfers' ("MRIS").
    const QString code = qEnvironmentVariable(kChildMode);
    const bool transfers = code == QLatin1String("MRIS");
    const qint64 record = openDocument(code, gstrDefaultLocation);
    ASSERT_GT(record, 0) << "the demo has no open document " << code.toStdString();

    QMainWindow main;
    auto* area = new QMdiArea(&main);
    main.setCentralWidget(area);
    main.resize(1400, 850);
    ui::DesktopUi desk;
    desk.setMdiArea(area);
    ui::install(&desk);
    const auto uninstall = qScopeGuard([&] { ui::install(&ui); });
    BoxClicker clicker;
    step("main window");
    main.show();
    main.activateWindow();   // on a server without a window manager nothing else activates it
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main, 20000));
    say(QStringLiteral("MAIN %1").arg(main.winId()));

    QWidget* list = ui::windows::create(transfers ? QStringLiteral("frmWithdrawHeader") : QStringLiteral("frmRRHeader"));
    ASSERT_NE(list, nullptr);
    if (!transfers) list->setProperty("SummaryCode", code);
    ASSERT_TRUE(dynamic_cast<ui::Window*>(list)->load());
    desk.showModeless(list);
    auto* grid = list->findChild<ui::FlexGrid*>(transfers ? QStringLiteral("grdHeader") : QStringLiteral("grdRRList"));
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(chooseRecord(grid, 0, record));
    auto* post = list->findChild<QAbstractButton*>(QStringLiteral("cmdOptions_3"));
    ASSERT_NE(post, nullptr);
    ButtonClicker clickPost(post);

    ASSERT_TRUE(driverSawTheEnd()) << "the driver never saw the posting end";
    ASSERT_TRUE(QTest::qWaitFor([&] { return main.isActiveWindow(); }, 20000));
    QApplication::processEvents();
    QApplication::processEvents();

    EXPECT_EQ(db().value(transfers ? QStringLiteral("SELECT Status FROM tbInvWithdrawHeader WHERE RecordNumber = :r")
                                   : QStringLiteral("SELECT Status FROM tbInvRRHeader WHERE RecordNumber = :r"),
                         {{QStringLiteral("r"), record}})
                  .toString(),
              QStringLiteral("P"));
    testsupport::expectStockConsistent(db());
    QMdiSubWindow* front = area->activeSubWindow();
    ASSERT_NE(front, nullptr);
    say(QStringLiteral("FRONT %1").arg(front->widget()->objectName()));
    EXPECT_EQ(front->widget()->objectName(), QStringLiteral("frmReportViewer"));
    EXPECT_EQ(area->subWindowList(QMdiArea::StackingOrder).last(), front);
    EXPECT_TRUE(front->isAncestorOf(QApplication::focusWidget()));   // the keys page through the report
    for (QMdiSubWindow* s : area->subWindowList()) s->close();
    QApplication::processEvents();
}

// What the clerk does in the register opened last, beside the others.
enum class Work { PrintOrder, PostOrder, PostReceiving };

struct DeskCase {
    const char* name;
    std::vector<const char*> menus;   // the registers, opened from the menus in this order
    Work work;
};

// One register alone, then two and three open, the one working in front of the others.
const DeskCase kDeskCases[] = {
    {"an order printed, no other register open", {"mnuPO"}, Work::PrintOrder},
    {"an order printed beside the requisitions", {"mnuPr", "mnuPO"}, Work::PrintOrder},
    {"an order printed beside the requisitions and the receiving reports", {"mnuPr", "mnuPurchase", "mnuPO"}, Work::PrintOrder},
    {"an order posted beside the requisitions", {"mnuPr", "mnuPO"}, Work::PostOrder},
    {"an order posted beside the receiving reports and the requisitions", {"mnuPurchase", "mnuPr", "mnuPO"}, Work::PostOrder},
    {"a receiving report posted and printed beside the requisitions", {"mnuPr", "mnuPurchase"}, Work::PostReceiving},
    {"a receiving report posted and printed beside the requisitions and the orders", {"mnuPr", "mnuPO", "mnuPurchase"},
     Work::PostReceiving},
};
constexpr const char* kDeskMode = "desk:";

bool printsOut(Work w)
{
    return w != Work::PostOrder;
}

// The window names the child says after the work, after the printout's close and for the click on
// the register: the printout in front, then the register that printed, which takes the click.
QStringList seenIn(const DeskCase& c)
{
    const QString reg = c.work == Work::PostReceiving ? QStringLiteral("frmRRHeader") : QStringLiteral("frmPOHeader");
    QStringList seen;
    if (printsOut(c.work)) seen << QStringLiteral("after frmReportViewer") << QStringLiteral("closed ") + reg;
    else seen << QStringLiteral("after ") + reg;
    seen << QStringLiteral("clicked ") + reg;
    return seen;
}

// The sub-window in front of the main window's work area, and the one holding the keys.
QString frontOf(QMdiArea* area)
{
    QMdiSubWindow* front = area->activeSubWindow();
    const QList<QMdiSubWindow*> stack = area->subWindowList(QMdiArea::StackingOrder);
    if (!front || stack.isEmpty() || stack.last() != front || !front->isAncestorOf(QApplication::focusWidget()))
        return QStringLiteral("%1 (stacked on top: %2, keys in: %3)")
            .arg(front ? front->widget()->objectName() : QStringLiteral("none"),
                 stack.isEmpty() ? QStringLiteral("none") : stack.last()->widget()->objectName(),
                 QApplication::focusWidget() ? QApplication::focusWidget()->window()->objectName() + QLatin1Char('/') +
                                                   QApplication::focusWidget()->objectName()
                                             : QStringLiteral("nothing"));
    return front->widget()->objectName();
}

// The child of a case: the real main window, the registers opened from its menus, the work done in
// the last one with the real boxes (No to the PDF question), then what is in front once the driver
// has seen the main window active again, what is in front once the printout is closed with
// Ctrl+F4, and which window a click on the register's list reaches.
TEST_F(ViewerInFrontChild, PrintBesideOtherRegisters)
{
    const QString mode = qEnvironmentVariable(kChildMode);
    if (!mode.startsWith(QLatin1String(kDeskMode))) GTEST_SKIP();
    const int index = mode.mid(int(qstrlen(kDeskMode))).toInt();
    ASSERT_TRUE(index >= 0 && index < int(std::size(kDeskCases))) << index;
    const DeskCase& c = kDeskCases[index];
    const QString name = QStringLiteral("desk-%1").arg(index);
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvSwitch SET KeyValue = 1 WHERE IDKey = '62'"));   // the PDF question, answered No
    }

    ui::DesktopUi desk;
    ui::install(&desk);
    const auto uninstall = qScopeGuard([&] { ui::install(&ui); });
    BoxClicker clicker({{QStringLiteral("Do you want to Save as PDF?"), QMessageBox::No}});
    step("main window");
    frmInvMain::showMain();
    QPointer<frmInvMain> main = frmInvMain::instance();
    ASSERT_TRUE(main);
    const auto closeMain = qScopeGuard([&] {
        if (main) main->close();
        QApplication::processEvents();
    });
    desk.setMdiArea(main->mdiArea);
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main, 20000));
    say(QStringLiteral("MAIN %1").arg(main->winId()));

    for (const char* menu : c.menus) {
        QAction* a = main->menuAction(QLatin1String(menu));
        ASSERT_TRUE(a && a->isEnabled()) << menu;
        a->trigger();
        QApplication::processEvents();
    }
    QMdiArea* area = main->mdiArea;
    ASSERT_TRUE(QTest::qWaitFor([&] { return area->activeSubWindow() != nullptr; }, 20000));
    QWidget* reg = area->activeSubWindow()->widget();
    const bool receiving = c.work == Work::PostReceiving;
    ASSERT_EQ(reg->objectName(), receiving ? QStringLiteral("frmRRHeader") : QStringLiteral("frmPOHeader"));
    auto* grid = reg->findChild<ui::FlexGrid*>(receiving ? QStringLiteral("grdRRList") : QStringLiteral("grdPOList"));
    ASSERT_NE(grid, nullptr);
    qint64 record = 0;
    if (receiving) {
        record = openDocument(QStringLiteral("PU"), QStringLiteral("%"));
        ASSERT_TRUE(chooseRecord(grid, 0, record)) << "the register does not list " << record << " among its " << grid->Rows() - 1 << " rows";
    } else {
        // An order with a number, not posted yet, in the register's list.
        for (int r = 1; r < grid->Rows() && !record; ++r) {
            const qint64 candidate = grid->TextMatrix(r, 1).trimmed().toLongLong();
            if (candidate > 0 && !grid->TextMatrix(r, 4).trimmed().isEmpty() &&
                db().value(QStringLiteral("SELECT COALESCE(isPosted, 0) FROM tbInvPOHeader WHERE RecordNumber = :r"),
                           {{QStringLiteral("r"), candidate}})
                        .toInt() == 0)
                record = candidate;
        }
        ASSERT_GT(record, 0) << "the register lists no open order";
        ASSERT_TRUE(chooseRecord(grid, 1, record));
    }
    auto* button = reg->findChild<QAbstractButton*>(c.work == Work::PrintOrder ? QStringLiteral("cmdOptions_2") : QStringLiteral("cmdOptions_3"));
    ASSERT_NE(button, nullptr);
    QPointer<QMdiSubWindow> printout;
    QObject::connect(area, &QMdiArea::subWindowActivated, area, [&](QMdiSubWindow* s) {
        if (s && s->widget() && s->widget()->objectName() == QLatin1String("frmReportViewer")) printout = s;
    });
    {
        ButtonClicker click(button);
        ASSERT_TRUE(driverSawTheEnd()) << "the driver never saw the work end";
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->isActiveWindow(); }, 20000));
    QApplication::processEvents();
    QApplication::processEvents();
    screenshot(name + QStringLiteral("-after"));
    say(QStringLiteral("SEEN after %1").arg(frontOf(area)));

    if (c.work == Work::PostReceiving) {
        EXPECT_EQ(db().value(QStringLiteral("SELECT Status FROM tbInvRRHeader WHERE RecordNumber = :r"), {{QStringLiteral("r"), record}}).toString(),
                  QStringLiteral("P"));
        testsupport::expectStockConsistent(db());
    } else if (c.work == Work::PostOrder) {
        EXPECT_EQ(db().value(QStringLiteral("SELECT isPosted FROM tbInvPOHeader WHERE RecordNumber = :r"), {{QStringLiteral("r"), record}}).toInt(), 1);
    }

    if (printsOut(c.work)) {
        // The printout closed as the clerk closes it, with the keys.
        say(QStringLiteral("KEY ctrl+F4"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !printout; }, 20000)) << "Ctrl+F4 did not close the printout";
        QApplication::processEvents();
        QApplication::processEvents();
        screenshot(name + QStringLiteral("-closed"));
        say(QStringLiteral("SEEN closed %1").arg(frontOf(area)));
    }

    // A click in the middle of the register's list reaches the window in front at that spot.
    QPointer<QWidget> clicked;
    QWidget* target = grid->viewport();
    struct Presses : QObject {
        QPointer<QWidget>* at;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::MouseButtonPress && o->isWidgetType() && !*at) *at = static_cast<QWidget*>(o);
            return false;
        }
    } presses;
    presses.at = &clicked;
    qApp->installEventFilter(&presses);
    sayClick(target);
    EXPECT_TRUE(QTest::qWaitFor([&] { return clicked != nullptr; }, 20000)) << "the click reached no window";
    qApp->removeEventFilter(&presses);
    QString reached = QStringLiteral("nothing");
    for (QWidget* w = clicked; w; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
            reached = sub->widget()->objectName();
            break;
        }
    say(QStringLiteral("SEEN clicked %1").arg(reached));
    for (QMdiSubWindow* s : area->subWindowList()) s->close();
    QApplication::processEvents();
}

// Runs a helper program to its end and gives its standard output.
QString run(const QString& program, const QStringList& args, const QProcessEnvironment& env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished();
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// Where a child that does not end stands: its threads' stacks, when the debugger is there.
QString stacksOf(const QProcess& child)
{
    const QString gdb = QStandardPaths::findExecutable(QStringLiteral("gdb"));
    if (gdb.isEmpty() || child.state() == QProcess::NotRunning) return {};
    return QStringLiteral("\nits stacks:\n") +
           run(gdb, {QStringLiteral("-p"), QString::number(child.processId()), QStringLiteral("-batch"), QStringLiteral("-ex"),
                     QStringLiteral("thread apply all bt 40")},
               QProcessEnvironment::systemEnvironment());
}

void stop(QProcess& p)
{
    if (p.state() == QProcess::NotRunning) return;
    p.terminate();
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished();
    }
}

// What a child said and did on its display.
struct ChildRun {
    QString output, errors, stuck;   // its standard output and error; a first child that stopped on its way
    QString mainWindow;              // its main window's id
    QStringList fronts, seen;        // its FRONT and SEEN lines
    QStringList activeAfterWork;     // the X server's active window once the work had ended
    bool done = false;               // the work ran to its end
    bool ended = false;              // the child ended by itself
    int exitCode = -1;
};

// Runs the child test `test` in `mode` on the display of `env`: clicks where it says CLICK, presses
// the keys it says KEY, and once it says DONE waits for the window manager to give the main
// window its activation back (on a bare server, the X server's focus) and says CHECK.
ChildRun runChild(const QProcessEnvironment& env, const QString& xdotool, bool managed, const QString& test, const QString& mode)
{
    ChildRun out;
    QProcessEnvironment childEnv = env;
    childEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    childEnv.insert(QLatin1String(kChildMode), mode);
    QProcess child;
    child.setProcessEnvironment(childEnv);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    const auto stopChild = qScopeGuard([&] { stop(child); });
    QString pending;
    QElapsedTimer clock;
    // A child that has not shown its main window within a minute and a half stopped on the way
    // there (its database, the demo hospital, its first window), before anything this test looks
    // at: what it said and where it stands are kept, and it is started once more. A child that
    // ended on the way is not started again: it failed.
    for (int attempt = 1; attempt <= 2 && out.mainWindow.isEmpty() && (attempt == 1 || child.state() != QProcess::NotRunning); ++attempt) {
        if (attempt > 1) {
            out.stuck += QStringLiteral("the first child stopped on its way to its main window; it said:\n") + out.output +
                         QString::fromLocal8Bit(child.readAllStandardError()) + stacksOf(child) + QStringLiteral("\nthe X server answered: ") +
                         (run(xdotool, {QStringLiteral("getmouselocation")}, env).isEmpty() ? QStringLiteral("no") : QStringLiteral("yes")) +
                         QLatin1Char('\n');
            stop(child);
            std::fprintf(stderr, "%s", qPrintable(out.stuck));
            out.output.clear();
            pending.clear();
        }
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ViewerInFrontChild.") + test});
        if (!child.waitForStarted(10000)) {
            ADD_FAILURE() << "the child did not start";
            return out;
        }
        clock.start();
        while (child.state() != QProcess::NotRunning && clock.elapsed() < 180000 && (!out.mainWindow.isEmpty() || clock.elapsed() < 90000)) {
            if (!child.waitForReadyRead(500) && pending.isEmpty()) continue;
            pending += QString::fromLocal8Bit(child.readAllStandardOutput());
            qsizetype end;
            while ((end = pending.indexOf(QLatin1Char('\n'))) >= 0) {
                const QString line = pending.left(end).trimmed();
                pending.remove(0, end + 1);
                out.output += line + QLatin1Char('\n');
                const QStringList words = line.split(QLatin1Char(' '));
                if (words.first() == QLatin1String("MAIN") && words.size() == 2) out.mainWindow = words[1];
                else if (words.first() == QLatin1String("FRONT") && words.size() == 2) out.fronts << words[1];
                else if (words.first() == QLatin1String("SEEN")) out.seen << line.mid(5);
                else if (words.first() == QLatin1String("CLICK") && words.size() == 3)
                    run(xdotool, {QStringLiteral("mousemove"), QStringLiteral("--sync"), words[1], words[2], QStringLiteral("click"), QStringLiteral("1")}, env);
                else if (words.first() == QLatin1String("KEY") && words.size() == 2)
                    run(xdotool, {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), words[1]}, env);
                else if (line == QLatin1String("DONE") && !out.done) {
                    out.done = true;
                    // The window manager hands the activation back to the main window once the
                    // last box has gone: what the user sees is decided after that.
                    QString active;
                    for (int i = 0; i < 100 && active != out.mainWindow; ++i) {
                        active = run(xdotool, {managed ? QStringLiteral("getactivewindow") : QStringLiteral("getwindowfocus")}, env);
                        if (active != out.mainWindow) QThread::msleep(100);
                    }
                    out.activeAfterWork << active;
                    child.write("CHECK\n");
                }
            }
        }
    }
    if (child.state() != QProcess::NotRunning && !child.waitForFinished(30000)) {
        const QString stacks = stacksOf(child);
        ADD_FAILURE() << out.stuck.toStdString() << "the child did not end; it said:\n" << out.output.toStdString()
                      << QString::fromLocal8Bit(child.readAllStandardOutput()).toStdString()
                      << QString::fromLocal8Bit(child.readAllStandardError()).toStdString() << stacks.toStdString();
        return out;
    }
    out.ended = true;
    out.output += QString::fromLocal8Bit(child.readAllStandardOutput());
    out.errors = QString::fromLocal8Bit(child.readAllStandardError());
    out.exitCode = child.exitCode();
    return out;
}

// What every child must have done: its work to its end, the main window active after it, a clean
// end with its test passed.
void expectRanThrough(const ChildRun& r, bool managed)
{
    if (!r.ended) return;   // said where it stood
    EXPECT_TRUE(r.done) << r.stuck.toStdString() << r.output.toStdString() << r.errors.toStdString();
    EXPECT_EQ(r.activeAfterWork, QStringList{r.mainWindow})
        << (managed ? "the window manager's active window" : "the X server's focus window") << " after the last box";
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString() << r.errors.toStdString();
    EXPECT_TRUE(r.output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << r.output.toStdString();
}

// The three registers posted and printed on the display of `env`: the window the X server names
// active after the print question (the window manager's active window, or on a bare server the
// focus window) must be the main window, with the printout the sub-window in front.
void postAndPrintOn(const QProcessEnvironment& env, const QString& xdotool, bool managed)
{
    for (const char* code : {"PU", "RS", "MRIS"}) {
        SCOPED_TRACE(std::string(code) + (managed ? " under openbox" : " on the bare server"));
        const ChildRun r = runChild(env, xdotool, managed, QStringLiteral("PostAndPrint"), QLatin1String(code));
        expectRanThrough(r, managed);
        EXPECT_EQ(r.fronts, QStringList{QStringLiteral("frmReportViewer")});
    }
}

// Each case of the desk on the display of `env`: the printout in front whatever else is open, the
// register that printed in front again once it is closed, and the click on its list reaching it.
void printBesideOthersOn(const QProcessEnvironment& env, const QString& xdotool, bool managed)
{
    for (int i = 0; i < int(std::size(kDeskCases)); ++i) {
        const DeskCase& c = kDeskCases[i];
        SCOPED_TRACE(std::string(c.name) + (managed ? " under openbox" : " on the bare server"));
        const ChildRun r = runChild(env, xdotool, managed, QStringLiteral("PrintBesideOtherRegisters"), QLatin1String(kDeskMode) + QString::number(i));
        expectRanThrough(r, managed);
        EXPECT_EQ(r.seen, seenIn(c));
    }
}

// Xvfb on a display of its own, and openbox on it when asked.
class XDisplay {
public:
    XDisplay()
    {
        xvfb_ = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        wm_ = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        xprop_ = QStandardPaths::findExecutable(QStringLiteral("xprop"));
    }
    ~XDisplay()
    {
        stop(manager_);
        stop(server_);
    }
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    // Starts the server; false (with the failure said) when it cannot be had.
    bool start()
    {
        if (xvfb_.isEmpty() || wm_.isEmpty() || xdotool.isEmpty() || xprop_.isEmpty()) {
            ADD_FAILURE() << "Xvfb, openbox, xdotool and xprop are needed: scripts/install-deps.sh";
            return false;
        }
        server_.start(xvfb_, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                              QStringLiteral("1600x900x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!server_.waitForStarted(10000)) {
            ADD_FAILURE() << "Xvfb did not start";
            return false;
        }
        QString display;
        for (int i = 0; i < 100 && !display.endsWith(QLatin1Char('\n')); ++i)
            if (server_.waitForReadyRead(200)) display += QString::fromLatin1(server_.readAllStandardOutput());
        display = display.trimmed();
        if (display.isEmpty()) {
            ADD_FAILURE() << "Xvfb named no display";
            return false;
        }
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + display);
        env.remove(QStringLiteral("XAUTHORITY"));
        return true;
    }

    // Starts openbox on the display. On a machine busy with other tests the window manager may be
    // slow to take the display, or leave at once: it is waited for up to a minute and started
    // again if it left.
    bool manage()
    {
        manager_.setProcessEnvironment(env);
        bool managed = false;
        QString managerErrors;
        for (int attempt = 0; attempt < 3 && !managed; ++attempt) {
            manager_.start(wm_, {QStringLiteral("--sm-disable")});
            if (!manager_.waitForStarted(10000)) break;
            for (int i = 0; i < 600 && !managed && manager_.state() != QProcess::NotRunning; ++i) {
                managed = run(xprop_, {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")}, env).contains(QStringLiteral("window id"));
                if (!managed) QThread::msleep(100);
            }
            if (!managed) {
                stop(manager_);
                managerErrors += QString::fromLocal8Bit(manager_.readAllStandardError());
            }
        }
        if (!managed) ADD_FAILURE() << "openbox did not start: " << managerErrors.toStdString();
        return managed;
    }

    QProcessEnvironment env;
    QString xdotool;

private:
    QString xvfb_, wm_, xprop_;
    QProcess server_, manager_;
};

// The driver: Xvfb on a display of its own, bare and then with openbox, the child on it, its boxes
// clicked.
TEST(ViewerOnADesktop, APrintAfterPostingOpensInFrontOfTheRegister)
{
    if (qEnvironmentVariableIsSet(kChildMode)) GTEST_SKIP();
    XDisplay x;
    ASSERT_TRUE(x.start());
    postAndPrintOn(x.env, x.xdotool, false);
    ASSERT_TRUE(x.manage());
    postAndPrintOn(x.env, x.xdotool, true);
}

// The printout in front whatever other registers are open: one, two and three registers in the
// real main window's work area, bare and with openbox.
TEST(ViewerOnADesktop, ThePrintoutOpensInFrontOfEveryOtherRegisterAndGivesTheClicksBack)
{
    if (qEnvironmentVariableIsSet(kChildMode)) GTEST_SKIP();
    XDisplay x;
    ASSERT_TRUE(x.start());
    ASSERT_TRUE(x.manage());
    printBesideOthersOn(x.env, x.xdotool, true);
}

} // namespace
