// The main window's load, layout, toolbar, unload, "Exit" and "Printer Setup".
#include "mainwindow/AlertButton.h"
#include "mainwindow/ImageList2.h"
#include "mainwindow/MenuFakes.h"
#include "report/Printing.h"
#include "report/Report.h"
#include "server/procs/mainwindow/AlertQueries.h"
#include "startup/modInventory.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QToolBar>

using namespace modInventory;
using mainwindowtest::FakeWindow;

namespace {

// Holds the helpers shared by the tests of the loaded main window. A test sets globals, settings
// or database rows first, then calls openMain(), and afterwards looks at the globals, widgets,
// recorded messages and log lines. userLog() is mostly compared as a whole list, so a doubled or
// stray line fails the test just as a missing one does.
class LoadTest : public mainwindowtest::MainWindowTest {
protected:
    // Code tables of those names opened in the work area, the last one active, each with a new
    // record's description typed and not saved.
    static QList<QPointer<QWidget>> tablesWithTypedWork(frmInvMain& w, const QStringList& names)
    {
        // The sub-windows delete themselves on close, so guarded pointers turn null where plain
        // ones would dangle. After a failure the list comes back short, which is why callers
        // assert its size before they index it. A function that returns a value cannot use the
        // ASSERT macros, hence ADD_FAILURE and an early return.
        QList<QPointer<QWidget>> tables;
        for (const QString& name : names) {
            QWidget* table = ui::windows::create(name);
            if (!table || !ui::Window::of(table)->load()) {
                ADD_FAILURE() << "the window " << name.toStdString() << " did not open";
                return tables;
            }
            QMdiSubWindow* sub = w.mdiArea->addSubWindow(table);
            // Closing then also schedules the deletion of the sub-window together with the table
            // in it. That deletion is deferred, so a test that wants to see the pointers turn null
            // has to have the deferred deletes delivered first.
            sub->setAttribute(Qt::WA_DeleteOnClose);
            sub->show();
            w.mdiArea->setActiveSubWindow(sub);
            // The click runs its handler before it returns, so the text set below is typed into a
            // new record and counts as unsaved work. Without it the tests about "Save changes?"
            // would have nothing to be asked about.
            table->findChild<QAbstractButton*>(QStringLiteral("cmdOptions_0"))->click();   // NEW
            auto* description = table->findChild<QLineEdit*>(QStringLiteral("txtDescription"));
            if (!description) {
                ADD_FAILURE() << name.toStdString() << " has no description box";
                return tables;
            }
            description->setText(QStringLiteral("TYPED"));
            tables << table;
        }
        return tables;
    }
    QStringList userLog()
    {
        QStringList out;
        // The order by LogID is needed because SQL promises no row order without it, and the tests
        // compare the lines by position, such as login before logout.
        for (const db::Row& r : db().rows(QStringLiteral("SELECT LogText FROM tbInvUserLog ORDER BY LogID"))) out << r.text(QStringLiteral("LogText"));
        return out;
    }
};

TEST_F(LoadTest, AnEmptyStoreGivesTheDefaults)
{
    // Values a previous run left behind must not stand in for the defaults.
    gstrDefaultLocation = QStringLiteral("x");
    // The values set here differ from the defaults expected below: markups of 1 against 60 and 5,
    // False against True, "x" against "19" and an empty server. A load that skipped one of these
    // settings would leave the old value standing and be noticed.
    gdblDefaultMarkupIn = gdblDefaultMarkupOut = 1;
    gblnAutoComputePriceIn = gblnAutoComputePriceOut = false;
    gstrLocalServer = QStringLiteral("x");
    gblnOrderDays[3] = true;
    openMain();
    EXPECT_EQ(gstrLocalServer, QString());
    EXPECT_EQ(gstrDefaultLocation, QStringLiteral("19"));
    EXPECT_DOUBLE_EQ(gdblInPatientRounding, 0.05);
    EXPECT_DOUBLE_EQ(gdblOutPatientRounding, 0.05);
    EXPECT_DOUBLE_EQ(gdblDefaultMarkupIn, 60);
    EXPECT_DOUBLE_EQ(gdblDefaultMarkupOut, 5);
    EXPECT_TRUE(gblnAutoComputePriceIn);
    EXPECT_TRUE(gblnAutoComputePriceOut);
    for (bool day : gblnOrderDays) EXPECT_FALSE(day);
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(LoadTest, StoredSettingsAreReadAndBadOnesKeepTheirDefaultsWithOneNotice)
{
    // The value is a QVariant because a setting may be stored as text, as a number or as a
    // boolean; 7.5 and Thursday's true are typed, the others are text. Friday and Saturday are
    // left out on purpose of the table, so their defaults are checked beside the stored days.
    struct Stored { const char* key; QVariant value; };
    const Stored stored[] = {
        {"LocalServer", QStringLiteral("SRV2")}, {"DefaultLocation", QStringLiteral("07")},
        {"InPatientRounding", QStringLiteral("0.25")}, {"OutPatientRounding", QStringLiteral("-0.5")},   // taken as stored
        {"DefaultMarkupIn", QStringLiteral("abc")},                                                          // no number: refused
        {"DefaultMarkupOut", 7.5}, {"AutoComputePriceIn", QStringLiteral("False")}, {"AutoComputePriceOut", QStringLiteral("0")},
        {"Monday", QStringLiteral("True")}, {"Tuesday", QStringLiteral("-1")}, {"Wednesday", QStringLiteral("maybe")},   // refused
        {"Thursday", true}, {"Sunday", QStringLiteral("false")},
    };
    // The settings have to stand before openMain(), since the load is what copies them to the
    // globals. The key is put together from the group and the name, for example "Settings/Monday".
    for (const Stored& s : stored) setSetting(QStringLiteral("Settings/") + QLatin1String(s.key), s.value);
    openMain();
    EXPECT_EQ(gstrLocalServer, QStringLiteral("SRV2"));
    EXPECT_EQ(gstrDefaultLocation, QStringLiteral("07"));
    EXPECT_DOUBLE_EQ(gdblInPatientRounding, 0.25);
    EXPECT_DOUBLE_EQ(gdblOutPatientRounding, -0.5);
    // "abc" cannot be read as a number, so the default of 60 stays. The -0.5 above is a readable
    // number and is taken although it is negative: what is refused is text that does not parse,
    // not an unusual value.
    EXPECT_DOUBLE_EQ(gdblDefaultMarkupIn, 60);
    EXPECT_DOUBLE_EQ(gdblDefaultMarkupOut, 7.5);
    EXPECT_FALSE(gblnAutoComputePriceIn);
    EXPECT_FALSE(gblnAutoComputePriceOut);
    // Index 0 is Monday. "True", "-1" and the boolean true give True for Monday, Tuesday and
    // Thursday, and the refused "maybe" leaves Wednesday at False. The last three are False as
    // well, Sunday through its stored text and the other two because nothing is stored for them.
    const bool days[] = {true, true, false, true, false, false, false};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(gblnOrderDays[i], days[i]) << i;
    // Two settings were refused but a single message is expected, so the load has to collect the
    // refusals and report them together at the end. The assertion stops the test here because
    // ui.last() below needs a message to exist.
    ASSERT_EQ(ui.messages().size(), 1);
    const QString notice = ui.last().text;
    EXPECT_EQ(ui.last().icon, ui::Icon::Exclamation);
    // For each refused setting the notice gives the name, the text found and the value used in its
    // place, so the user can tell what to correct.
    for (const char* name : {"DefaultMarkupIn (\"abc\"; 60 is used)", "Wednesday (\"maybe\"; False is used)"})
        EXPECT_TRUE(notice.contains(QLatin1String(name))) << notice.toStdString();
    EXPECT_FALSE(notice.contains(QStringLiteral("Rounding")));
    // The program went on: the window stands and the user is logged in.
    EXPECT_EQ(userLog(), QStringList{QStringLiteral("Login User : Test User")});
}

TEST_F(LoadTest, CaptionStatusBarAndLogLines)
{
    // The site code has to be seeded, then loaded, and only then may the window open, because
    // lblClient is expected to show "ZEV" from the loaded hospital data.
    seedHospital(QStringLiteral("ZEV"));
    loadHospitalInfo();
    frmInvMain& w = openMain();
    // The expected caption comes from the same helper the window is meant to use, so this line
    // holds for whatever version is built. The next line pins the visible beginning, and the
    // Caption test checks the helper itself against fixed versions.
    EXPECT_EQ(w.windowTitle(), frmInvMain::captionWithVersion(QStringLiteral("Inventory System"), QStringLiteral(INVENTORY_VERSION)));
    EXPECT_TRUE(w.windowTitle().startsWith(QStringLiteral("Inventory System v")));
    EXPECT_EQ(w.lblUser->text(), QStringLiteral("     Test User"));
    EXPECT_EQ(w.lblServer->text(), gobjCurrentUser->ServerName());
    EXPECT_EQ(w.lblClient->text(), QStringLiteral("ZEV"));
    // The panels in order: user, server, site, date, time, CAPS, NUM, INS.
    QStringList names;
    // Qt returns children in the order they were added, so this list checks the order of the
    // panels as well as their names. Limiting the search to direct children keeps labels nested
    // deeper out of the count.
    for (QLabel* l : w.StatusBar1->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) names << l->objectName();
    EXPECT_EQ(names, (QStringList{QStringLiteral("lblUser"), QStringLiteral("lblServer"), QStringLiteral("lblClient"), QStringLiteral("lblDate"),
                                  QStringLiteral("lblTime"), QStringLiteral("lblCaps"), QStringLiteral("lblNum"), QStringLiteral("lblIns")}));
    // The expected text is formatted with the program's current locale, so the test does not
    // depend on the date format of the workstation it runs on.
    EXPECT_EQ(w.lblDate->text(), QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
    EXPECT_EQ(w.lblCaps->text(), QStringLiteral("CAPS"));
    EXPECT_TRUE(w.lblIns->isEnabled());   // typing inserts until Insert is pressed
    EXPECT_EQ(userLog(), QStringList{QStringLiteral("Login User : Test User")});
}

TEST_F(LoadTest, AnEmptyDisplayNameStillHasTheFiveBlanks)
{
    // The new login must precede openMain(), which takes the name for the panel. The five blanks
    // are a fixed prefix, so an empty name leaves exactly those five.
    loginAs(QStringLiteral("TESTER"), QString());
    frmInvMain& w = openMain();
    EXPECT_EQ(w.lblUser->text(), QStringLiteral("     "));
}

// The helper is static, so these cases need neither a window nor a database and run without the
// fixture.
TEST(Caption, VersionNumbersWithoutLeadingZeros)
{
    // Each part is treated as a number: "1.05.030" becomes 1.5.30, losing the zeros in front but
    // keeping the one that ends 30. A missing third part counts as zero, so "3.1" becomes v3.1.0.
    const QPair<const char*, const char*> cases[] = {
        {"1.2.30", "Inventory System v1.2.30"}, {"1.05.030", "Inventory System v1.5.30"}, {"2.0.0", "Inventory System v2.0.0"},
        {"3.1", "Inventory System v3.1.0"},
    };
    for (const auto& [version, caption] : cases)
        EXPECT_EQ(frmInvMain::captionWithVersion(QStringLiteral("Inventory System"), QLatin1String(version)), QLatin1String(caption)) << version;
}

// The rules and the alerts read the switches of one load: however many switches the table holds,
// the load sends the same statements.
TEST_F(LoadTest, TheSwitchesAreReadOnceForEveryRule)
{
    // Returns how many statements one load sends, as the difference of the connection's running
    // counter. The counter is read before the window closes, so the logout is not counted, and the
    // events are processed so that the next call starts from a closed window.
    auto statementsOfALoad = [&] {
        const qint64 before = db().statementCount();
        openMain();
        const qint64 n = db().statementCount() - before;
        main().close();
        QApplication::processEvents();
        return n;
    };
    // The first load, with no switch seeded, gives the number to compare with. The 38 switches are
    // then seeded between the two measurements, so their own inserts fall outside both counts. A
    // load that sent even one more statement because switches are present would no longer match.
    const qint64 none = statementsOfALoad();
    for (int key : {1, 2, 4, 5, 6, 8, 9, 10, 11, 12, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 35, 36, 40, 44, 45, 60, 69, 70, 76, 78, 87, 116, 117})
        seedSwitch(QString::number(key), 1);
    seedSwitch(QStringLiteral("207"), 1);
    seedSwitch(QStringLiteral("223"), 1);
    EXPECT_EQ(statementsOfALoad(), none);
}

// A child window that notes how many log lines stand when it closes.
class Noting : public FakeWindow {
    Q_OBJECT
public:
    explicit Noting(std::function<void()> onUnload) : FakeWindow(QStringLiteral("frmPOHeader")), m_onUnload(std::move(onUnload)) {}
public slots:
    // Nothing in this test calls or connects this slot; the test relies on it being run by the
    // closing of the window. The callback therefore sees the state of the log at exactly that
    // moment.
    void Form_Unload() { m_onUnload(); }

private:
    std::function<void()> m_onUnload;
};

TEST_F(LoadTest, ClosingClosesTheChildWindowsFirstAndLogsOutOnce)
{
    frmInvMain& w = openMain();
    QStringList atChildClose;
    // The lambda writes to a local of the test by reference. That holds because the child closes
    // inside w.close() or the event processing after it, while the test function is still running.
    auto* child = new Noting([&] { atChildClose = userLog(); });
    child->load();
    w.mdiArea->addSubWindow(child)->show();
    w.close();
    QApplication::processEvents();
    // When the child unloads, only the login line may stand, which proves that the logout is
    // written after the children have closed. The two-line list below then shows that it was
    // written once.
    EXPECT_EQ(atChildClose, QStringList{QStringLiteral("Login User : Test User")});
    EXPECT_EQ(userLog(), (QStringList{QStringLiteral("Login User : Test User"), QStringLiteral("Logout User : Test User")}));
}

// A child window that refuses to close keeps the main window open, and nothing is logged.
class Refusing : public FakeWindow {
    Q_OBJECT
public:
    Refusing() : FakeWindow(QStringLiteral("frmPODetails")) {}
public slots:
    // Cancel is passed by reference and is the answer: a value other than zero refuses the close.
    // This window refuses each time it is asked.
    void Form_QueryUnload(int& Cancel) { Cancel = 1; }
};

TEST_F(LoadTest, AChildThatRefusesToCloseKeepsTheMainWindowOpen)
{
    frmInvMain& w = openMain();
    auto* child = new Refusing;
    child->load();
    w.mdiArea->addSubWindow(child)->show();
    choose("mnuExit");
    QApplication::processEvents();
    // The instance is asserted before w is touched, because w would refer to a destroyed window if
    // the exit had gone through in spite of the refusal.
    ASSERT_NE(frmInvMain::instance(), nullptr);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(userLog(), QStringList{QStringLiteral("Login User : Test User")});
    // Deleting the sub-window removes the child without asking it. Left in place, it would refuse
    // again when the main window is closed later.
    delete child->parentWidget();
}

// Exit and the close box ask every window with typed work before any closes: a Cancel keeps the
// main window and every window open, the saying of the day too, and no window is asked twice. When
// none refuses, they all close.
TEST_F(LoadTest, ACancelledExitClosesNoWindow)
{
    seedHospital();
    loadHospitalInfo();
    isUOMTable = isProdClassTable = true;
    const QStringList names{QStringLiteral("frmBuildUnitOfMeasure"), QStringLiteral("frmBuildCategory")};
    for (const QString& name : names) useReal(name);
    frmInvMain& w = openMain();
    const QList<QPointer<QWidget>> tables = tablesWithTypedWork(w, names);
    ASSERT_EQ(tables.size(), names.size());
    // The saying of the day is a window of the work area too. With the two tables it makes the
    // three sub-windows counted after each cancelled exit.
    const QPointer<QWidget> saying = w.mdiArea->findChild<QWidget*>(QStringLiteral("frmTemp"));
    ASSERT_FALSE(saying.isNull());
    // Both ways out run over the same windows, so the second round also shows that the first
    // cancel left nothing half closed. One Cancel is queued and one question is expected: the
    // first refusal ends the asking, and the second table is not asked any more.
    for (const bool exit : {true, false}) {
        SCOPED_TRACE(exit ? "Exit" : "close box");
        ui.clear();
        ui.answer(ui::Answer::Cancel);
        if (exit) choose("mnuExit");
        else w.close();
        QApplication::processEvents();
        // Processing events does not by itself guarantee that deferred deletions are carried out.
        // Delivering them here makes a window that was wrongly scheduled for deletion really
        // disappear, so that the null checks below can catch it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Save changes?")});
        ASSERT_EQ(frmInvMain::instance(), &w);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.mdiArea->subWindowList().size(), 3);
        ASSERT_FALSE(saying.isNull());
        EXPECT_TRUE(saying->isVisible());
        for (const QPointer<QWidget>& t : tables) {
            ASSERT_FALSE(t.isNull());
            EXPECT_TRUE(t->isVisible());
            EXPECT_EQ(t->findChild<QLineEdit*>(QStringLiteral("txtDescription"))->text(), QStringLiteral("TYPED"));
        }
    }
    EXPECT_EQ(userLog(), QStringList{QStringLiteral("Login User : Test User")});
    // No to each: the typed work is dropped and everything closes, the logout written once.
    ui.clear();
    // Two answers are queued for two windows with typed work. The two questions expected below
    // show that each window is asked once, with no further round when they actually close.
    ui.answer(ui::Answer::No);
    ui.answer(ui::Answer::No);
    choose("mnuExit");
    QApplication::processEvents();
    EXPECT_EQ(ui.texts(), (QStringList{QStringLiteral("Save changes?"), QStringLiteral("Save changes?")}));
    EXPECT_EQ(frmInvMain::instance(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A closed window is hidden at once and deleted later, so either state counts as closed.
    for (const QPointer<QWidget>& t : tables) EXPECT_TRUE(t.isNull() || !t->isVisible());
    // The answer No has to drop the new records: no row with the typed text may have reached
    // either table.
    EXPECT_EQ(count(QStringLiteral("tbInvUnitOfMeasure"), QStringLiteral("UnitOfMeasure = 'TYPED'")), 0);
    EXPECT_EQ(count(QStringLiteral("tbInvCategory"), QStringLiteral("Category = 'TYPED'")), 0);
    EXPECT_EQ(userLog().last(), QStringLiteral("Logout User : Test User"));
}

// Exit over several windows with typed work: each "Save changes?" comes with the window it asks
// about in front (the active sub-window of the work area) and names it in its title, so the user
// knows whose typing the answer saves or drops.
TEST_F(LoadTest, ExitAsksEachWindowWithItInFrontAndByName)
{
    seedHospital();
    loadHospitalInfo();
    isUOMTable = isProdClassTable = true;
    const QStringList names{QStringLiteral("frmBuildUnitOfMeasure"), QStringLiteral("frmBuildCategory"), QStringLiteral("frmBuildClassification")};
    for (const QString& name : names) useReal(name);
    frmInvMain& w = openMain();
    const QList<QPointer<QWidget>> tables = tablesWithTypedWork(w, names);
    ASSERT_EQ(tables.size(), names.size());
    // The middle one minimized: it is restored to be asked about.
    tables[1]->parentWidget()->showMinimized();
    ASSERT_TRUE(tables[1]->parentWidget()->isMinimized());
    // The third window is made active before the exit, while the first is the one asked first.
    // Each question therefore has to bring its window forward; the right one is not in front by
    // chance.
    w.mdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(tables[2]->parentWidget()));

    // What is in front has to be noted while a question is showing, because by the end of the exit
    // the windows have closed and the order in which they came forward is lost.
    struct Asked {
        QString title;
        const QWidget* inFront;   // compared only: the windows are gone once Exit is done
        bool minimized;
    };
    QStringList captions;
    for (const QPointer<QWidget>& t : tables) {
        EXPECT_FALSE(t->windowTitle().trimmed().isEmpty());
        captions << t->windowTitle().trimmed();
    }
    // The addresses are copied before the exit since the guarded pointers turn null once the
    // windows are deleted. They are compared later and never dereferenced.
    const QList<const QWidget*> windows{tables[0].data(), tables[1].data(), tables[2].data()};
    QList<Asked> asked;
    // The callback runs at each question. The work area may have no active sub-window, so the
    // pointer is tested before use; a null entry then fails the comparison below instead of
    // crashing.
    ui.whenAsked([&](const ui::Message& m) {
        QMdiSubWindow* active = w.mdiArea->activeSubWindow();
        asked.append({m.title, active ? active->widget() : nullptr, active && active->isMinimized()});
    });
    for (int i = 0; i < tables.size(); ++i) ui.answer(ui::Answer::No);
    choose("mnuExit");
    QApplication::processEvents();
    // The callback holds references to locals of this test, so it is removed before they go out of
    // scope.
    ui.whenAsked({});
    EXPECT_EQ(ui.texts(), QStringList(tables.size(), QStringLiteral("Save changes?")));
    ASSERT_EQ(asked.size(), tables.size());
    for (int i = 0; i < tables.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        // The questions are expected in the order the windows were opened: entry 0 belongs to the
        // first table, and entry 1 to the one that was minimized and must have been restored by
        // then.
        EXPECT_EQ(asked[i].inFront, windows[i]);
        EXPECT_FALSE(asked[i].minimized);
        EXPECT_EQ(asked[i].title, captions[i]);
    }
    EXPECT_EQ(frmInvMain::instance(), nullptr);
}

TEST_F(LoadTest, ExitUnloadsTheMainWindow)
{
    openMain();
    const QList<QKeySequence> exit = item("mnuExit")->shortcuts();
    // An item may carry more than one shortcut, and the first must be Ctrl+X. value(0) gives an
    // empty sequence when there is none, so the check fails without reading past the list.
    EXPECT_EQ(exit.value(0), QKeySequence(QStringLiteral("Ctrl+X")));
    choose("mnuExit");
    QApplication::processEvents();
    EXPECT_EQ(frmInvMain::instance(), nullptr);
    EXPECT_EQ(userLog().last(), QStringLiteral("Logout User : Test User"));
}

TEST_F(LoadTest, TheListWindowsFillTheWorkArea)
{
    frmInvMain& w = openMain();
    w.resize(1000, 700);
    auto* list = new FakeWindow(QStringLiteral("frmPOHeader"));
    QMdiSubWindow* sub = w.mdiArea->addSubWindow(list);
    // The starting place and size differ from the result expected below, so the geometry can only
    // match if the call really moved and resized the sub-window. It is the sub-window that is
    // fitted, although the inner widget is what is passed.
    sub->setGeometry(40, 40, 200, 150);
    sub->show();
    frmInvMain::fitToClientArea(list);
    EXPECT_EQ(sub->geometry(), QRect(QPoint(0, 0), w.mdiArea->viewport()->size()));
    // A window outside the work area is left alone.
    FakeWindow loose(QStringLiteral("frmStockCard"));
    loose.setGeometry(10, 10, 100, 100);
    frmInvMain::fitToClientArea(&loose);
    EXPECT_EQ(loose.geometry(), QRect(10, 10, 100, 100));
}

// ---------------------------------------------------------------------------------- toolbar

TEST_F(LoadTest, ToolbarButtonsFollowTheRightsAndRunTheirMenuCommands)
{
    // The rights are set before the load because the buttons take their state from them. The two
    // rights left False act differently: without isRIV the button stays visible but disabled,
    // without isStockCard the button is hidden.
    isRIV = false;
    isPOTransaction = isPU = isWD = isRT = isAD = true;
    isStockCard = false;
    frmInvMain& w = openMain();
    // An empty caption means that the button has a picture and a tool tip but no text, as with
    // "RIV" and "Count".
    struct Button { const char* key; const char* tip; const char* caption; bool enabled; bool visible; };
    const Button buttons[] = {
        {"RIV", "Purchase Requisition", "", false, true}, {"PurchaseOrder", "Purchase Ordering", "", true, true},
        {"Purchase", "Purchase Recording", "Purchase Recording", true, true}, {"Withdraw", "Withdrawal Posting", "Withdrawal Posting", true, true},
        {"Return", "Return to Supplier", "Return to Supplier", true, true}, {"StockCard", "Stock Card", "Stock Card", true, false},
        {"Count", "Adjust Physical Count", "", true, true},
    };
    for (const Button& b : buttons) {
        QAction* a = w.toolbarButton(QLatin1String(b.key));
        ASSERT_NE(a, nullptr) << b.key;
        EXPECT_EQ(a->toolTip(), QLatin1String(b.tip)) << b.key;
        EXPECT_EQ(a->text(), QLatin1String(b.caption)) << b.key;
        EXPECT_EQ(a->isEnabled(), b.enabled && b.visible) << b.key;   // a hidden button is disabled too
        EXPECT_EQ(a->isVisible(), b.visible) << b.key;
        EXPECT_FALSE(a->icon().isNull()) << b.key;
    }
    // Eight buttons, the sixth a separator, before the alert band.
    const QList<QAction*> actions = w.Toolbar1->actions();
    // Nine is the least that can be there: the eight buttons and at least one action of the alert
    // band after them. The assertion also protects the indexes used below; index 5 is the
    // separator and index 6 the stock card.
    ASSERT_GE(actions.size(), 9);
    EXPECT_TRUE(actions[5]->isSeparator());
    EXPECT_EQ(actions[6], w.toolbarButton(QStringLiteral("StockCard")));

    // A button runs its menu command: the withdrawal register, where the menu puts it.
    w.toolbarButton(QStringLiteral("Withdraw"))->trigger();
    ASSERT_NE(last(QStringLiteral("frmWithdrawHeader")), nullptr);
    EXPECT_TRUE(ui.modelessShown().contains(last(QStringLiteral("frmWithdrawHeader"))));
    // A disabled button does nothing.
    w.toolbarButton(QStringLiteral("RIV"))->trigger();
    EXPECT_EQ(last(QStringLiteral("frmRIVHeader")), nullptr);
    // A failure inside the command is the command's: its box names it, and the program goes on.
    ui::windows::take(QStringLiteral("frmRRHeader"));
    // The registered window is taken out and replaced by a plain dialog, to which the command
    // cannot hand its summary code. Both Purchase and Return open this window, so each of them
    // fails and the messages go from one to two.
    ui::windows::add(QStringLiteral("frmRRHeader"), [] { return new QDialog; });   // declares no summary code
    w.toolbarButton(QStringLiteral("Purchase"))->trigger();
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.last().title, QStringLiteral("Application Error"));
    EXPECT_TRUE(ui.last().text.endsWith(QStringLiteral("in Halvorn.frmInvMain.mnuPurchase_Click at line 102"))) << ui.last().text.toStdString();
    w.toolbarButton(QStringLiteral("Return"))->trigger();
    EXPECT_EQ(ui.messages().size(), 2);
    EXPECT_NE(frmInvMain::instance(), nullptr);
}

// Picture numbers start at 1. drawn() is checked apart from picture(), so the drawn fallback is
// tested even on a desktop whose theme supplies the icon, and the pixmap shows that it really
// renders at 24 by 24. The numbers 0 and 8 lie outside the range and must give an empty icon.
TEST(ImageList2, EveryPictureIsDrawnWhenTheThemeHasNone)
{
    for (int n = 1; n <= ImageList2::kCount; ++n) {
        EXPECT_FALSE(ImageList2::drawn(n).isNull()) << n;
        EXPECT_FALSE(ImageList2::picture(n).isNull()) << n;
        EXPECT_FALSE(ImageList2::drawn(n).pixmap(24, 24).toImage().isNull()) << n;
    }
    EXPECT_TRUE(ImageList2::picture(0).isNull());
    EXPECT_TRUE(ImageList2::picture(8).isNull());
}

// ---------------------------------------------------------------------------------- printer setup

struct RecordingPrinters : report::PrinterSystem {
    QStringList printerNames() override { return {QStringLiteral("Office"), QStringLiteral("Ward 3")}; }
    QString defaultPrinterName() override { return QStringLiteral("Office"); }
    bool print(report::Report&, const QString& printerName, bool) override
    {
        printedOn << printerName;
        return true;
    }
    QStringList printedOn;
};

TEST_F(LoadTest, PrinterSetupCancelledChangesNothingAndSaysNothing)
{
    RecordingPrinters printers;
    // The printer system is installed as a pointer to a local, so it has to be taken out again
    // with a null pointer before the test returns.
    report::installPrinterSystem(&printers);
    openMain();
    // The handler plays the user: it runs while choose() below has the dialog open, checks it and
    // then cancels it.
    ui.onModal(QStringLiteral("dlgCommonDialog"), [](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Page Setup"));
        EXPECT_NE(qobject_cast<QPrintDialog*>(d), nullptr);
        return int(QDialog::Rejected);
    });
    choose("mnuPageSetup");
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(frmInvMain::sessionPrinter(), QString());
    // Comparing addresses shows that after a cancel no other printer system was put in front of
    // the installed one.
    EXPECT_EQ(&report::printerSystem(), &printers);
    report::installPrinterSystem(nullptr);
}

TEST_F(LoadTest, ThePrinterChosenInPrinterSetupTakesTheSessionsPrints)
{
    RecordingPrinters printers;
    report::installPrinterSystem(&printers);
    openMain();
    auto r = std::make_shared<report::Report>(
        report::parseTemplate(QStringLiteral("report title=\"x\"\npageheader\n  text \"x\"\nend pageheader\n"), QStringLiteral("x.rpt")));
    // No session printer is chosen yet, so this print reaches the recorder with an empty name, the
    // first entry of the list below.
    r->print(false);
    // What the print dialog chose (a workstation without printers offers none to choose).
    frmInvMain::useSessionPrinter(QStringLiteral("Ward 3"));
    // The recorder itself still calls "Office" its default, so "Ward 3" shows that another system
    // now answers in front of it. The prints still arrive at the recorder, the next one under the
    // name "Ward 3".
    EXPECT_EQ(report::printerSystem().defaultPrinterName(), QStringLiteral("Ward 3"));
    r->print(false);
    r->selectPrinter(QStringLiteral("Office"));
    r->print(false);   // a print that names its printer keeps it
    EXPECT_EQ(printers.printedOn, (QStringList{QString(), QStringLiteral("Ward 3"), QStringLiteral("Office")}));
    // Closing the main window ends the session's choice, so the recorder must be the installed
    // system again before the test removes it.
    main().close();
    QApplication::processEvents();
    EXPECT_EQ(&report::printerSystem(), &printers);   // the session's choice ends with it
    EXPECT_EQ(frmInvMain::sessionPrinter(), QString());
    report::installPrinterSystem(nullptr);
}

} // namespace

#include "MainWindowTest.moc"
