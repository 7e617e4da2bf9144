// A printout asked for after a posting opens in front of the register, as the clerk sees it on a
// real X server with a window manager. The offscreen platform activates windows at once and the
// scripted boxes never open, so there the viewer was in front while on a desktop the register took
// the front back once the window manager gave the main window its activation again. This test
// starts Xvfb and openbox on a free display and runs itself there as a child on the xcb platform:
// the child posts from the register with the real message boxes, which this process answers by
// clicking their buttons through the X server (xdotool), then asks the X server which window is
// active before the child says which sub-window is in front.
#include "report/Report.h"
#include "startup/modInventory.h"
#include "support/DemoHospital.h"
#include "support/Fixture.h"
#include "ui/DesktopUi.h"
#include "ui/FlexGrid.h"
#include "ui/Guard.h"
#include "ui/Window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QProcess>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <memory>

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

// The message box in front: the driver clicks its Yes (else its default) button. The box is looked
// at four times a second rather than on its activation: on a busy machine the window manager may
// place or activate a box after Qt says it is active, and a click sent then lands where the box was
// not yet. A box is clicked once it is active, or once it has stood three seconds without becoming
// active; a box still there three seconds after its click is clicked again, at where it is now. The
// driver's clicks reach the X server at once, so a box still open that long after one never got it.
class BoxClicker : public QObject {
public:
    BoxClicker()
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
        QAbstractButton* b = box->button(QMessageBox::Yes);
        if (!b) b = box->defaultButton();
        if (!b && !box->buttons().isEmpty()) b = box->buttons().first();
        if (!b) return;
        clicked_.start();
        ++clicks_;
        sayClick(b);
    }

    QTimer poll_;
    QPointer<QMessageBox> box_;
    QElapsedTimer shown_, clicked_;
    int clicks_ = 0;
};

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
};

// The child: the register in the main window's work area, Post clicked, Yes to the posting and to
// the print, then, once the driver has seen the main window active again, the sub-window in front.
TEST_F(ViewerInFrontChild, PostAndPrint)
{
    // The register: the receiving register ("PU"), the returns' ("RS") or the transfers' ("MRIS").
    const QString code = qEnvironmentVariable(kChildMode);
    const bool transfers = code == QLatin1String("MRIS");
    const qint64 record =
        transfers ? db().value(QStringLiteral("SELECT MIN(RecordNumber) FROM tbInvWithdrawHeader WHERE Status IS NULL AND LocationID = :l "
                                              "AND RecordNumber IN (SELECT RecordNumber FROM tbInvWithdrawDetails)"),
                               {{QStringLiteral("l"), gstrDefaultLocation}})
                        .toLongLong()
                  : db().value(QStringLiteral("SELECT MIN(H.RecordNumber) FROM tbInvRRHeader H WHERE H.SummaryCode = :c AND H.Status IS NULL "
                                              "AND H.LocationID = :l AND COALESCE(H.CorrectionEntry, 0) = 0 "
                                              "AND H.RecordNumber NOT IN (SELECT RecordNumber FROM tbInvItemTransfer) "
                                              "AND H.RecordNumber NOT IN (SELECT RecordNumber FROM tbInvKitConvert)"),
                               {{QStringLiteral("c"), code}, {QStringLiteral("l"), gstrDefaultLocation}})
                        .toLongLong();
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
    bool found = false;
    for (int r = 1; r < grid->Rows() && !found; ++r)
        if (grid->TextMatrix(r, 0).trimmed().toLongLong() == record) {
            grid->setRow(r);
            found = true;
        }
    ASSERT_TRUE(found);
    auto* post = list->findChild<QAbstractButton*>(QStringLiteral("cmdOptions_3"));
    ASSERT_NE(post, nullptr);
    // Connected after the register's own handler: says when the posting has run to its end.
    QObject::connect(post, &QAbstractButton::clicked, &main, [] { ui::whenHandlersEnd([] { say(QStringLiteral("DONE")); }); });
    // Post is clicked where it stands once the register has stopped moving into place, and again
    // every three seconds until the button is pressed: on a busy machine the server may map the
    // register after the click, which then lands on nothing (a press that came late and a second
    // click meet the posting's box, which keeps the register from taking a click).
    bool pressed = false;
    QObject::connect(post, &QAbstractButton::pressed, &main, [&] { pressed = true; });
    QPoint at;
    for (int i = 0; i < 100; ++i) {
        QApplication::processEvents();
        const QPoint now = post->mapToGlobal(post->rect().center());
        if (post->isVisible() && now == at) break;
        at = now;
        QTest::qWait(50);
    }
    QTimer clickPost;
    QObject::connect(&clickPost, &QTimer::timeout, &main, [&] {
        if (pressed) return clickPost.stop();
        sayClick(post);
    });
    sayClick(post);
    clickPost.start(3000);

    bool checked = false;
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &main, [&] {
        char line[64] = {};
        if (!std::fgets(line, sizeof line, stdin)) return;
        input.setEnabled(false);
        checked = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return checked; }, 120000)) << "the driver never saw the posting end";
    ASSERT_TRUE(QTest::qWaitFor([&] { return main.isActiveWindow(); }, 20000));
    QApplication::processEvents();
    QApplication::processEvents();

    EXPECT_EQ(db().value(transfers ? QStringLiteral("SELECT Status FROM tbInvWithdrawHeader WHERE RecordNumber = :r")
                                   : QStringLiteral("SELECT Status FROM tbInvRRHeader WHERE RecordNumber = :r"),
                         {{QStringLiteral("r"), record}})
                  .toString(),
              QStringLiteral("P"));
    QMdiSubWindow* front = area->activeSubWindow();
    ASSERT_NE(front, nullptr);
    say(QStringLiteral("FRONT %1").arg(front->widget()->objectName()));
    EXPECT_EQ(front->widget()->objectName(), QStringLiteral("frmReportViewer"));
    EXPECT_EQ(area->subWindowList(QMdiArea::StackingOrder).last(), front);
    EXPECT_TRUE(front->isAncestorOf(QApplication::focusWidget()));   // the keys page through the report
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

// The three registers posted and printed on the display of `env`: the window the X server names
// active after the print question (the window manager's active window, or on a bare server the
// focus window) must be the main window, with the printout the sub-window in front.
void postAndPrintOn(const QProcessEnvironment& env, const QString& xdotool, bool managed)
{
    for (const char* code : {"PU", "RS", "MRIS"}) {
        SCOPED_TRACE(std::string(code) + (managed ? " under openbox" : " on the bare server"));
        QProcessEnvironment childEnv = env;
        childEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        childEnv.insert(QLatin1String(kChildMode), QLatin1String(code));
        QProcess child;
        child.setProcessEnvironment(childEnv);
        child.setProcessChannelMode(QProcess::SeparateChannels);
        const auto stopChild = qScopeGuard([&] { stop(child); });
        QString output, pending, mainWindow, front, stuck;
        QStringList activeAfterPrint;
        QElapsedTimer clock;
        bool done = false;
        // A child that has not shown its main window within a minute and a half stopped on the way
        // there (its database, the demo hospital, its first window), before anything this test
        // looks at: what it said and where it stands are kept, and it is started once more. A child
        // that ended on the way is not started again: it failed.
        for (int attempt = 1; attempt <= 2 && mainWindow.isEmpty() && (attempt == 1 || child.state() != QProcess::NotRunning); ++attempt) {
            if (attempt > 1) {
                stuck += QStringLiteral("the first child stopped on its way to its main window; it said:\n") + output +
                         QString::fromLocal8Bit(child.readAllStandardError()) + stacksOf(child) + QStringLiteral("\nthe X server answered: ") +
                         (run(xdotool, {QStringLiteral("getmouselocation")}, env).isEmpty() ? QStringLiteral("no") : QStringLiteral("yes")) +
                         QLatin1Char('\n');
                stop(child);
                std::fprintf(stderr, "%s", qPrintable(stuck));
                output.clear();
                pending.clear();
            }
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ViewerInFrontChild.PostAndPrint")});
            ASSERT_TRUE(child.waitForStarted(10000));
            clock.start();
            while (child.state() != QProcess::NotRunning && clock.elapsed() < 180000 && (!mainWindow.isEmpty() || clock.elapsed() < 90000)) {
                if (!child.waitForReadyRead(500) && pending.isEmpty()) continue;
                pending += QString::fromLocal8Bit(child.readAllStandardOutput());
                qsizetype end;
                while ((end = pending.indexOf(QLatin1Char('\n'))) >= 0) {
                    const QString line = pending.left(end).trimmed();
                    pending.remove(0, end + 1);
                    output += line + QLatin1Char('\n');
                    const QStringList words = line.split(QLatin1Char(' '));
                    if (words.first() == QLatin1String("MAIN") && words.size() == 2) mainWindow = words[1];
                    else if (words.first() == QLatin1String("FRONT") && words.size() == 2) front = words[1];
                    else if (words.first() == QLatin1String("CLICK") && words.size() == 3)
                        run(xdotool, {QStringLiteral("mousemove"), QStringLiteral("--sync"), words[1], words[2], QStringLiteral("click"), QStringLiteral("1")}, env);
                    else if (line == QLatin1String("DONE") && !done) {
                        done = true;
                        // The window manager hands the activation back to the main window once the
                        // last box has gone: what the user sees is decided after that.
                        QString active;
                        for (int i = 0; i < 100 && active != mainWindow; ++i) {
                            active = run(xdotool, {managed ? QStringLiteral("getactivewindow") : QStringLiteral("getwindowfocus")}, env);
                            if (active != mainWindow) QThread::msleep(100);
                        }
                        activeAfterPrint << active;
                        child.write("CHECK\n");
                    }
                }
            }
        }
        if (child.state() != QProcess::NotRunning && !child.waitForFinished(30000)) {
            const QString stacks = stacksOf(child);
            FAIL() << stuck.toStdString() << "the child did not end; it said:\n" << output.toStdString() << QString::fromLocal8Bit(child.readAllStandardOutput()).toStdString()
                   << QString::fromLocal8Bit(child.readAllStandardError()).toStdString() << stacks.toStdString();
        }
        output += QString::fromLocal8Bit(child.readAllStandardOutput());
        const QString errors = QString::fromLocal8Bit(child.readAllStandardError());
        EXPECT_TRUE(done) << stuck.toStdString() << output.toStdString() << errors.toStdString();
        EXPECT_EQ(activeAfterPrint, QStringList{mainWindow}) << (managed ? "the window manager's active window" : "the X server's focus window") << " after the print question";
        EXPECT_EQ(front, QStringLiteral("frmReportViewer"));
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString() << errors.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    }
}

// The driver: Xvfb on a display of its own, bare and then with openbox, the child on it, its boxes
// clicked.
TEST(ViewerOnADesktop, APrintAfterPostingOpensInFrontOfTheRegister)
{
    if (qEnvironmentVariableIsSet(kChildMode)) GTEST_SKIP();
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString wm = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    const QString xprop = QStandardPaths::findExecutable(QStringLiteral("xprop"));
    ASSERT_FALSE(xvfb.isEmpty() || wm.isEmpty() || xdotool.isEmpty() || xprop.isEmpty())
        << "Xvfb, openbox, xdotool and xprop are needed: scripts/install-deps.sh";

    QProcess server;
    server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1600x900x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    const auto stopServer = qScopeGuard([&] { stop(server); });
    ASSERT_TRUE(server.waitForStarted(10000));
    QString display;
    for (int i = 0; i < 100 && !display.endsWith(QLatin1Char('\n')); ++i)
        if (server.waitForReadyRead(200)) display += QString::fromLatin1(server.readAllStandardOutput());
    display = display.trimmed();
    ASSERT_FALSE(display.isEmpty()) << "Xvfb named no display";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + display);
    env.remove(QStringLiteral("XAUTHORITY"));

    postAndPrintOn(env, xdotool, false);

    QProcess manager;
    manager.setProcessEnvironment(env);
    const auto stopManager = qScopeGuard([&] { stop(manager); });
    // On a machine busy with other tests the window manager may be slow to take the display, or
    // leave at once: it is waited for up to a minute and started again if it left.
    bool managed = false;
    QString managerErrors;
    for (int attempt = 0; attempt < 3 && !managed; ++attempt) {
        manager.start(wm, {QStringLiteral("--sm-disable")});
        ASSERT_TRUE(manager.waitForStarted(10000));
        for (int i = 0; i < 600 && !managed && manager.state() != QProcess::NotRunning; ++i) {
            managed = run(xprop, {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")}, env).contains(QStringLiteral("window id"));
            if (!managed) QThread::msleep(100);
        }
        if (!managed) {
            stop(manager);
            managerErrors += QString::fromLocal8Bit(manager.readAllStandardError());
        }
    }
    ASSERT_TRUE(managed) << "openbox did not start: " << managerErrors.toStdString();
    postAndPrintOn(env, xdotool, true);
}

} // namespace
