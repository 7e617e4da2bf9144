/*
 * Runs the program's main window from start to shutdown. showMain creates the window, makes it
 * known through g_main and loads it; Form_Load then takes the instance lock, logs the login, reads
 * the workstation settings and the switches, and after them sets up rights, menu visibility and
 * alerts. Toolbar clicks are passed on to the menu commands they stand for. A printer chosen in
 * PrinterSetup is served by a wrapper around the installed printer system, which Form_Unload takes
 * away again after the timers, the logout entry and the windows are dealt with.
 */
#include "mainwindow/frmInvMain.h"

#include "Settings.h"
#include "mainwindow/AlertButton.h"
#include "mainwindow/ImageList2.h"
#include "records/clsEmployee.h"
#include "report/Printing.h"
#include "reporting/ReportServices.h"
#include "reporting/StartupWindows.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVersionNumber>

namespace {

// Set by showMain and cleared by the destructor; null while there is no main window, so users of
// instance() must allow for that.
frmInvMain* g_main = nullptr;
// Empty until a printer is chosen in this session. It lives outside the window because the wrapper
// below reads it for every print that names no printer.
QString g_sessionPrinter;

// The single-instance lock lives in the user's own runtime folder: another user of the same
// machine runs a program of their own.
QString instanceLockPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // The runtime folder can be undefined on a system, and the lock still needs a place that the
    // same user's next start will find again.
    if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // QLockFile does not create folders. In a missing one the lock could not be taken, and
    // Form_Load treats a lock it cannot take as a program already running.
    QDir().mkpath(folder);
    return QDir(folder).filePath(QStringLiteral("inventory-program.lock"));
}

// A stretch of 0 keeps the panel at the width of its text and centres it; the others share the
// spare width in proportion. With 4, 1 and 1 in buildStatusBar, the user panel gets four sixths of
// it.
QLabel* statusPanel(QStatusBar* bar, const char* name, int stretch, const QString& text = QString())
{
    auto* label = new QLabel(text, bar);
    label->setObjectName(QLatin1String(name));
    if (stretch == 0) label->setAlignment(Qt::AlignCenter);
    bar->addPermanentWidget(label, stretch);
    return label;
}

// The lock keys and the insert mode, as the status bar shows them. On X11 every key event
// carries the lock states in its native modifiers; elsewhere they follow the lock keys typed
// while the program runs.
class KeyStates : public QObject {
public:
    KeyStates(QLabel* caps, QLabel* num, QLabel* ins, QObject* parent)
        : QObject(parent), m_caps(caps), m_num(num), m_ins(ins), m_x11(QGuiApplication::platformName() == QLatin1String("xcb"))
    {
        show();
        // Installed on the application and not on one window, so that keys typed in any window or
        // dialog of the program are seen.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->isAutoRepeat()) return false;
        if (m_x11) {
            constexpr quint32 kLockMask = 0x02, kMod2Mask = 0x10;   // Caps Lock, Num Lock
            // X11 reports the modifiers as they were just before the event, so the press of a lock
            // key still carries the old state. Taking the states from releases too, and afresh
            // from each event, lets the panels catch up with the next one.
            m_capsOn = k->nativeModifiers() & kLockMask;
            m_numOn = k->nativeModifiers() & kMod2Mask;
        }
        if (e->type() == QEvent::KeyPress) {
            if (!m_x11 && k->key() == Qt::Key_CapsLock) m_capsOn = !m_capsOn;
            if (!m_x11 && k->key() == Qt::Key_NumLock) m_numOn = !m_numOn;
            if (k->key() == Qt::Key_Insert) m_insertOn = !m_insertOn;
        }
        show();
        // False passes the key on to its widget; this object only watches.
        return false;
    }

private:
    void show()
    {
        m_caps->setEnabled(m_capsOn);
        m_num->setEnabled(m_numOn);
        m_ins->setEnabled(m_insertOn);
    }

    QLabel* m_caps;
    QLabel* m_num;
    QLabel* m_ins;
    bool m_x11;
    bool m_capsOn = false;
    bool m_numOn = false;
    bool m_insertOn = true;
};

// The printers of the session: after "Printer Setup" the printer chosen there takes the prints
// that name no printer of their own, without asking again.
class SessionPrinters : public report::PrinterSystem {
public:
    // Holds a reference without owning it: the printer system that was installed at the first
    // choice has to outlive this wrapper.
    explicit SessionPrinters(report::PrinterSystem& under) : m_under(under) {}
    report::PrinterSystem& under() { return m_under; }
    QStringList printerNames() override { return m_under.printerNames(); }
    QString defaultPrinterName() override
    {
        return g_sessionPrinter.isEmpty() ? m_under.defaultPrinterName() : g_sessionPrinter;
    }
    bool print(report::Report& report, const QString& printerName, bool withDialog) override
    {
        return m_under.print(report, printerName.isEmpty() ? g_sessionPrinter : printerName, withDialog);
    }

private:
    report::PrinterSystem& m_under;
};
std::unique_ptr<SessionPrinters> g_sessionPrinters;

// Puts the wrapped printer system back before the wrapper is destroyed, or the installed pointer
// would be left on a dead object. If something else has been installed since, that one stays.
// Clearing the name as well lets a later main window start without a chosen printer. A second call
// finds no wrapper and does nothing.
void releaseSessionPrinters()
{
    if (!g_sessionPrinters) return;
    if (&report::printerSystem() == g_sessionPrinters.get()) report::installPrinterSystem(&g_sessionPrinters->under());
    g_sessionPrinters.reset();
    g_sessionPrinter.clear();
}

} // namespace

frmInvMain::frmInvMain(QWidget* parent) : QMainWindow(parent), ui::Window(this), m_windows(std::make_unique<mainwindow::WindowCommands>(this))
{
    setupUi(this);
    setWindowIcon(ImageList2::drawn(ImageList2::StockCard));
    buildMenus();
    buildToolbar();
    buildAlerts();
    buildStatusBar();
    wireHandlers();
}

// The test matters when another main window has been registered since: destroying the older one
// must not unregister it.
frmInvMain::~frmInvMain()
{
    if (g_main == this) g_main = nullptr;
}

frmInvMain* frmInvMain::instance() { return g_main; }

QString frmInvMain::sessionPrinter() { return g_sessionPrinter; }

// An empty name leaves the present choice as it is. Only the first choice wraps the installed
// printer system; later ones just change the name, so wrappers do not pile up around each other.
void frmInvMain::useSessionPrinter(const QString& printerName)
{
    if (printerName.isEmpty()) return;
    if (!g_sessionPrinters) {
        g_sessionPrinters = std::make_unique<SessionPrinters>(report::printerSystem());
        report::installPrinterSystem(g_sessionPrinters.get());
    }
    g_sessionPrinter = printerName;
}

void frmInvMain::showMain()
{
    auto* w = new frmInvMain;
    w->setAttribute(Qt::WA_DeleteOnClose);
    // Registered before load, so that whatever runs during the load can already reach the window
    // through instance().
    g_main = w;
    if (!w->load()) ui::current().endProgram();   // nothing to go back to
    w->showMaximized();   // the work area holds the registers and entry windows side by side
}

QString frmInvMain::captionWithVersion(const QString& caption, const QString& version)
{
    const QVersionNumber v = QVersionNumber::fromString(version);
    return caption + QStringLiteral(" v%1.%2.%3").arg(v.majorVersion()).arg(v.minorVersion()).arg(v.microVersion());
}

// Makes the sub-window around the given window fill the work area. Nothing happens for null, for a
// window that does not sit directly in a sub-window, for one in another work area, or while there
// is no main window.
void frmInvMain::fitToClientArea(QWidget* window)
{
    frmInvMain* main = instance();
    auto* sub = window ? qobject_cast<QMdiSubWindow*>(window->parentWidget()) : nullptr;
    if (!main || !sub || sub->mdiArea() != main->mdiArea) return;
    // Back to the normal state first, since the geometry set below is meant for a window that is
    // neither an icon nor maximized.
    if (sub->isMinimized() || sub->isMaximized()) sub->showNormal();
    // Sub-windows are placed in the viewport's coordinates, and its size leaves out the work
    // area's own frame and scroll bars.
    sub->setGeometry(QRect(QPoint(0, 0), main->mdiArea->viewport()->size()));
}

// ---------------------------------------------------------------------------------- layout

void frmInvMain::buildToolbar()
{
    // The key of an entry is used again as the action's data and in the table of
    // Toolbar1_ButtonClick: a button added here needs its line there too, or its click does
    // nothing. An entry with a null key becomes a separator.
    struct Button { const char* key; const char* tip; const char* caption; int picture; };
    static const Button buttons[] = {
        {"RIV", "Purchase Requisition", "", ImageList2::Requisition},
        {"PurchaseOrder", "Purchase Ordering", "", ImageList2::PurchaseOrder},
        {"Purchase", "Purchase Recording", "Purchase Recording", ImageList2::PurchaseRecording},
        {"Withdraw", "Withdrawal Posting", "Withdrawal Posting", ImageList2::Withdrawal},
        {"Return", "Return to Supplier", "Return to Supplier", ImageList2::ReturnToSupplier},
        {nullptr, nullptr, nullptr, 0},
        {"StockCard", "Stock Card", "Stock Card", ImageList2::StockCard},
        {"Count", "Adjust Physical Count", "", ImageList2::PhysicalCount},
    };
    for (const Button& b : buttons) {
        if (!b.key) {
            Toolbar1->addSeparator();
            continue;
        }
        QAction* a = Toolbar1->addAction(ImageList2::picture(b.picture), QLatin1String(b.caption));
        a->setObjectName(QStringLiteral("Toolbar1_") + QLatin1String(b.key));
        a->setData(QLatin1String(b.key));
        a->setToolTip(QLatin1String(b.tip));
        // A button without a caption shows its picture alone, centred in the band.
        if (!*b.caption)
            if (auto* tb = qobject_cast<QToolButton*>(Toolbar1->widgetForAction(a))) tb->setToolButtonStyle(Qt::ToolButtonIconOnly);
        m_buttons.insert(QLatin1String(b.key), a);
    }
    connect(Toolbar1, &QToolBar::actionTriggered, this, [this](QAction* a) {
        if (m_buttons.key(a).isEmpty()) return;   // the alert band's own buttons
        run(QStringLiteral("Toolbar1_ButtonClick"), [&] { Toolbar1_ButtonClick(a); });
    });
}

// Null when no button is entered under the key; the case of the letters counts.
QAction* frmInvMain::toolbarButton(const QString& key) const
{
    return m_buttons.value(key);
}

void frmInvMain::Toolbar1_ButtonClick(QAction* button)
{
    // Compared exactly, in the order the buttons stand; each runs its menu command with that
    // command's own checks.
    static const QPair<const char*, const char*> commands[] = {
        {"RIV", "mnuPr"}, {"PurchaseOrder", "mnuPO"}, {"Purchase", "mnuPurchase"}, {"Withdraw", "mnuWithdraw"},
        {"Return", "mnuReturn"}, {"StockCard", "mnuStockCard"}, {"Count", "mnuCount"},
    };
    line(100);
    const QString key = button->data().toString();
    for (const auto& [k, menuName] : commands) {
        if (key == QLatin1String(k)) {
            // The result of find is used without a test, so every menu name in the table above has
            // to exist among the menus. The key "Count", for example, runs mnuCount.
            dispatch(*menu::find(menuName));
            return;
        }
    }
}

void frmInvMain::buildStatusBar()
{
    StatusBar1->setSizeGripEnabled(true);
    lblUser = statusPanel(StatusBar1, "lblUser", 4);
    lblServer = statusPanel(StatusBar1, "lblServer", 1);
    lblClient = statusPanel(StatusBar1, "lblClient", 1);
    lblDate = statusPanel(StatusBar1, "lblDate", 0);
    lblTime = statusPanel(StatusBar1, "lblTime", 0);
    lblCaps = statusPanel(StatusBar1, "lblCaps", 0, QStringLiteral("CAPS"));
    lblNum = statusPanel(StatusBar1, "lblNum", 0, QStringLiteral("NUM"));
    lblIns = statusPanel(StatusBar1, "lblIns", 0, QStringLiteral("INS"));
    for (QLabel* l : {lblDate, lblTime, lblCaps, lblNum, lblIns}) l->setContentsMargins(6, 0, 6, 0);
    // Made after the three labels, because its constructor sets their state at once. The window
    // owns it as its parent.
    new KeyStates(lblCaps, lblNum, lblIns, this);
    // The date and time panels follow the clock.
    m_clock = new QTimer(this);
    auto tick = [this] {
        const QDateTime now = QDateTime::currentDateTime();
        lblDate->setText(QLocale().toString(now.date(), QLocale::ShortFormat));
        lblTime->setText(QLocale().toString(now.time(), QLocale::ShortFormat));
    };
    connect(m_clock, &QTimer::timeout, this, tick);
    // Fills both panels now; the first timeout comes only a second later.
    tick();
    m_clock->start(1000);
}

// ---------------------------------------------------------------------------------- settings

namespace {

// A stored number in the workstation's format or in the plain one.
std::optional<double> number(const QVariant& v)
{
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) return v.toDouble();
    const QString text = v.toString().trimmed();
    bool ok = false;
    // The workstation's format goes first because the same text can mean two things: "1.500" is
    // 1500 where the point groups thousands and 1.5 where it marks decimals. The plain format is
    // tried only when the first reading fails. Empty text fails both and gives no value.
    double d = QLocale().toDouble(text, &ok);
    if (!ok) d = QLocale::c().toDouble(text, &ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

// True and False (any letter case) or a number, as the settings have always been stored.
std::optional<bool> flag(const QVariant& v)
{
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    const QString text = v.toString().trimmed();
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    // So "1" and "-1" count as True and "0" as False, while a word such as "yes" gives no value
    // and leaves the choice to the caller.
    if (const auto n = number(v)) return *n != 0;
    return std::nullopt;
}

} // namespace

void frmInvMain::readWorkstationSettings()
{
    using namespace modInventory;
    QStringList bad;
    // One reading of the store for all of them.
    const std::unique_ptr<QSettings> store = platform::settings();
    // The keys below are relative to this group: "LocalServer" is read from Settings/LocalServer.
    store->beginGroup(QStringLiteral("Settings"));
    auto stored = [&](const char* key) { return store->value(QLatin1String(key)); };
    // A key that is absent takes the fallback silently; only one that is present but does not
    // convert is noted in bad. With "abc" stored under OutPatientRounding, 0.05 is used and the
    // name, the stored text and the 0.05 go into the message.
    auto readNumber = [&](const char* key, double fallback) {
        const QVariant v = stored(key);
        if (!v.isValid()) return fallback;
        if (const auto n = number(v)) return *n;
        // All three texts go in with a single arg call, so a stored value that itself contains
        // "%3" is not filled in a second time.
        bad << QStringLiteral("%1 (\"%2\"; %3 is used)").arg(QLatin1String(key), v.toString(), QLocale().toString(fallback));
        return fallback;
    };
    auto readFlag = [&](const char* key, bool fallback) {
        const QVariant v = stored(key);
        if (!v.isValid()) return fallback;
        if (const auto f = flag(v)) return *f;
        bad << QStringLiteral("%1 (\"%2\"; %3 is used)").arg(QLatin1String(key), v.toString(),
                                                               fallback ? QStringLiteral("True") : QStringLiteral("False"));
        return fallback;
    };
    line(110);
    // The two text settings are taken as they stand. Any text converts, so they cannot end up in
    // bad.
    gstrLocalServer = store->value(QStringLiteral("LocalServer"), QString()).toString();
    line(112);
    gstrDefaultLocation = store->value(QStringLiteral("DefaultLocation"), QStringLiteral("19")).toString();
    line(114);
    gdblInPatientRounding = readNumber("InPatientRounding", 0.05);
    line(116);
    gdblOutPatientRounding = readNumber("OutPatientRounding", 0.05);
    line(118);
    gdblDefaultMarkupIn = readNumber("DefaultMarkupIn", 60);
    line(120);
    gdblDefaultMarkupOut = readNumber("DefaultMarkupOut", 5);
    line(122);
    gblnAutoComputePriceIn = readFlag("AutoComputePriceIn", true);
    line(124);
    gblnAutoComputePriceOut = readFlag("AutoComputePriceOut", true);
    static const char* const days[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    // Index 0 of gblnOrderDays is Monday and 6 is Sunday, with line marks running from 126 to 138
    // in steps of two. A day without a stored setting is no order day.
    for (int i = 0; i < 7; ++i) {
        line(126 + 2 * i);
        gblnOrderDays[i] = readFlag(days[i], false);
    }
    // A setting that does not convert keeps its default, and says so once instead of stopping
    // the start.
    if (!bad.isEmpty())
        ui::MsgBox((bad.size() == 1 ? QStringLiteral("This workstation setting is not valid: ")
                                    : QStringLiteral("These workstation settings are not valid: ")) +
                       bad.join(QStringLiteral(", ")) + QLatin1Char('.'),
                   ui::Buttons::OK, ui::Icon::Exclamation);
}

// ---------------------------------------------------------------------------------- load and unload

void frmInvMain::Form_Load()
{
    using namespace modInventory;
    // The menus and alerts ask for many switches: one reading of the table serves the load.
    const SwitchReadScope switches;
    line(100);
    if (IsLoadProgram) {
        line(102);
        // Kept in a member because the lock is released when the object is destroyed; it has to
        // last as long as the window.
        m_instanceLock = std::make_unique<QLockFile>(instanceLockPath());
        // Zero switches off expiry by age. With QLockFile's default of 30 seconds, a later start
        // could take the lock of a program that is still running. A lock left behind by a process
        // that has ended can still be taken over.
        m_instanceLock->setStaleLockTime(0);
        line(104);
        // No waiting: a lock held by another running copy will not come free in a moment, so the
        // answer is wanted at once.
        if (!m_instanceLock->tryLock(0)) {
            m_instanceLock.reset();
            line(106);
            ui::MsgBox(QStringLiteral("Inventory program is Already Loaded"), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
            ui::current().endProgram();
        }
    }
    line(108);
    // Form_Unload writes the matching logout entry. The current user has to be set before this
    // window loads, as it is used here and for the status bar without a test.
    SaveUserLog(QStringLiteral("Login User : ") + gobjCurrentUser->Employeename());
    readWorkstationSettings();
    line(142);
    const QString picture = QDir(platform::programFolder()).filePath(QStringLiteral("Inventory.jpg"));
    // The picture is optional; without the file the work area keeps its plain background.
    if (QFile::exists(picture)) {
        line(144);
        mdiArea->setBackground(QBrush(QPixmap(picture)));
    }
    line(148);   // the one read of the switches: every rule and alert below answers from it
    gclsSwitches.Load(Connection());
    line(150);
    GetMenuRights();
    line(152);
    GetReportRights();
    line(154);
    visibilityFirstGroup();
    line(168);
    armRequestAlerts();
    armPurchaseRequestAlert();
    line(194);
    visibilityAfterRequests();
    line(196);
    armStockAlerts();
    line(212);
    visibilityBySite();
    line(240);
    lblUser->setText(QStringLiteral("     ") + gobjCurrentUser->Employeename());
    line(242);
    lblServer->setText(gobjCurrentUser->ServerName());
    line(244);
    lblClient->setText(gstrClientName);
    line(246);
    setWindowTitle(captionWithVersion(QStringLiteral("Inventory System"), QStringLiteral(INVENTORY_VERSION)));
    line(248);
    frmTemp::ShowIn(mdiArea);
    line(250);
    visibilityBySwitch();
    line(378);
    visibilityByProfile();
}

void frmInvMain::Form_QueryUnload(int& Cancel)
{
    // Every window is asked before any closes: a Cancel in one keeps them all open (the saying of
    // the day too), and none is asked twice.
    QList<QWidget*> windows;
    for (QMdiSubWindow* sub : mdiArea->subWindowList()) windows.append(sub);
    windows += m_windows->openOutsideWorkArea();
    // A sub-window still standing counts as a refusal even when closeTogether reports success. Any
    // refusal sets Cancel, which keeps the main window open.
    if (!ui::closeTogether(windows) || !mdiArea->subWindowList().isEmpty()) Cancel = 1;
}

void frmInvMain::Form_Unload()
{
    // Timers stop first, so that no tick can run while the report, the employee and the windows
    // are being released below.
    for (QTimer* t : findChildren<QTimer*>()) t->stop();
    line(100);
    // The log entry and the clearing of the work tables both need the database, so they are left
    // out when there is no user or the connection is gone. The releases below happen in either
    // case.
    if (modInventory::gobjCurrentUser && modInventory::gobjCurrentUser->Connected()) {
        modInventory::SaveUserLog(QStringLiteral("Logout User : ") + modInventory::gobjCurrentUser->Employeename());
        line(101);
        modInventory::ClearReportWorkTables();
    }
    line(102);
    modInventory::gobjReport.reset();
    line(104);
    modInventory::gclsEmployee = clsEmployee();
    line(106);
    m_windows->releaseAll();
    releaseSessionPrinters();
}

// ---------------------------------------------------------------------------------- small commands

void frmInvMain::Exit()
{
    // An ordinary close, so Form_QueryUnload still asks the open windows and the program may stay
    // open.
    close();
}

void frmInvMain::PrinterSetup()
{
    // Every failure of the dialog, Cancel included, leaves things as they were and says nothing.
    try {
        QPrinter printer;
        // Opens the dialog on the printer chosen earlier in the session; before any choice,
        // QPrinter starts with the system's default.
        if (!g_sessionPrinter.isEmpty()) printer.setPrinterName(g_sessionPrinter);
        QPrintDialog dialog(&printer, this);
        dialog.setObjectName(QStringLiteral("dlgCommonDialog"));
        dialog.setWindowTitle(QStringLiteral("Page Setup"));
        if (ui::current().execModal(&dialog) != QDialog::Accepted) return;
        if (printer.outputFormat() != QPrinter::NativeFormat) return;   // no printer was chosen
        // Only the name outlives the dialog. Copies, paper and other settings made there go away
        // with the local QPrinter.
        useSessionPrinter(printer.printerName());
    } catch (const ui::ProgramEnded&) {
        // The end of the program travels as an exception. The catch-all below would swallow it,
        // and the program would carry on after being told to end.
        throw;
    } catch (...) {
    }
}
