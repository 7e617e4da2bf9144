#include "mainwindow/frmInvMain.h"
#include "records/clsEmployee.h"

#include "Settings.h"
#include "reporting/ReportServices.h"
#include "reporting/StartupWindows.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStandardPaths>

namespace {
frmInvMain* g_main = nullptr;

// The single-instance lock lives in the user's own runtime folder: another user of the same
// machine runs a program of their own.
QString instanceLockPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(folder);
    return QDir(folder).filePath(QStringLiteral("inventory-program.lock"));
}

QLabel* statusPanel(QStatusBar* bar, const char* name, int stretch)
{
    auto* label = new QLabel(bar);
    label->setObjectName(QLatin1String(name));
    bar->addWidget(label, stretch);
    return label;
}
} // namespace

frmInvMain::frmInvMain(QWidget* parent) : QMainWindow(parent), ui::Window(this)
{
    setupUi(this);
    lblUser = statusPanel(statusbar, "lblUser", 2);
    lblServer = statusPanel(statusbar, "lblServer", 1);
    lblClient = statusPanel(statusbar, "lblClient", 1);
    wireHandlers();
}

frmInvMain::~frmInvMain()
{
    if (g_main == this) g_main = nullptr;
}

frmInvMain* frmInvMain::instance() { return g_main; }

void frmInvMain::showMain()
{
    auto* w = new frmInvMain;
    w->setAttribute(Qt::WA_DeleteOnClose);
    g_main = w;
    if (!w->load()) ui::current().endProgram();   // nothing to go back to
    w->show();
}

void frmInvMain::Form_Load()
{
    using namespace modInventory;
    line(100);
    if (IsLoadProgram) {
        m_instanceLock = std::make_unique<QLockFile>(instanceLockPath());
        m_instanceLock->setStaleLockTime(0);
        if (!m_instanceLock->tryLock(0)) {
            m_instanceLock.reset();
            ui::MsgBox(QStringLiteral("Inventory program is Already Loaded"), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
            ui::current().endProgram();
        }
    }
    line(102);
    SaveUserLog(QStringLiteral("Login User : ") + gobjCurrentUser->Employeename());
    line(104);
    gstrDefaultLocation = platform::GetSetting(QStringLiteral("DefaultLocation"), QStringLiteral("19")).toString();
    gdblInPatientRounding = platform::GetSetting(QStringLiteral("InPatientRounding"), 0.05).toDouble();
    gdblOutPatientRounding = platform::GetSetting(QStringLiteral("OutPatientRounding"), 0.05).toDouble();
    const char* days[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    for (int i = 0; i < 7; ++i)
        gblnOrderDays[i] = platform::GetSetting(QLatin1String(days[i]), false).toBool();
    line(108);
    const QString picture = QDir(platform::programFolder()).filePath(QStringLiteral("Inventory.jpg"));
    if (QFile::exists(picture))
        mdiArea->setBackground(QBrush(QPixmap(picture)));
    line(120);   // the switches stand loaded by the profile, read once at the start
    lblUser->setText(gobjCurrentUser->Employeename());
    lblServer->setText(gobjCurrentUser->ServerName());
    lblClient->setText(gstrClientName);
    setWindowTitle(QStringLiteral("Inventory v") + QStringLiteral(INVENTORY_VERSION));
    line(122);
    frmTemp::ShowIn(mdiArea);
}

void frmInvMain::Form_QueryUnload(int& Cancel)
{
    mdiArea->closeAllSubWindows();
    if (!mdiArea->subWindowList().isEmpty()) Cancel = 1;   // a sub-window refused to close
}

void frmInvMain::Form_Unload()
{
    line(100);
    if (modInventory::gobjCurrentUser && modInventory::gobjCurrentUser->Connected()) {
        modInventory::SaveUserLog(QStringLiteral("Logout User : ") + modInventory::gobjCurrentUser->Employeename());
        line(102);
        modInventory::ClearReportWorkTables();
    }
    modInventory::gobjReport.reset();
    modInventory::gclsEmployee = clsEmployee();
}
