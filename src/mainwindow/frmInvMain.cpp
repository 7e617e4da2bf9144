#include "mainwindow/frmInvMain.h"

#include "Settings.h"
#include "reporting/ReportServices.h"
#include "reporting/StartupWindows.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QStatusBar>

namespace {
frmInvMain* g_main = nullptr;
}

frmInvMain::frmInvMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmInvMain"));
    setWindowTitle(QStringLiteral("Inventory"));
    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(mdiArea);
    lblUser = new QLabel(this);
    lblUser->setObjectName(QStringLiteral("lblUser"));
    lblServer = new QLabel(this);
    lblServer->setObjectName(QStringLiteral("lblServer"));
    lblClient = new QLabel(this);
    lblClient->setObjectName(QStringLiteral("lblClient"));
    statusBar()->addWidget(lblUser, 2);
    statusBar()->addWidget(lblServer, 1);
    statusBar()->addWidget(lblClient, 1);
    resize(1200, 800);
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
    w->Form_Load();
    w->show();
}

void frmInvMain::Form_Load()
{
    using namespace modInventory;
    modErrorHandling::GuardOrEnd(QStringLiteral("frmInvMain"), QStringLiteral("Form_Load"), [this](modErrorHandling::Lines& line) {
        line(100);
        if (IsLoadProgram) {
            m_instanceLock = std::make_unique<QLockFile>(QDir::temp().filePath(QStringLiteral("inventory-program.lock")));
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
        line(110);
        gclsSwitches.Load(gobjCurrentUser->SQLConnection());
        line(120);
        lblUser->setText(gobjCurrentUser->Employeename());
        lblServer->setText(gobjCurrentUser->ServerName());
        lblClient->setText(gstrClientName);
        setWindowTitle(QStringLiteral("Inventory v") + QStringLiteral(INVENTORY_VERSION));
        line(122);
        frmTemp::ShowIn(mdiArea);
    });
}

void frmInvMain::Form_Unload()
{
    if (m_unloaded) return;
    m_unloaded = true;
    modErrorHandling::Guard(QStringLiteral("frmInvMain"), QStringLiteral("Form_Unload"), [](modErrorHandling::Lines& line) {
        line(100);
        if (modInventory::gobjCurrentUser && modInventory::gobjCurrentUser->Connected()) {
            modInventory::SaveUserLog(QStringLiteral("Logout User : ") + modInventory::gobjCurrentUser->Employeename());
            line(102);
            modInventory::ClearReportWorkTables();
        }
        modInventory::gobjReport.reset();
    });
}

void frmInvMain::closeEvent(QCloseEvent* event)
{
    mdiArea->closeAllSubWindows();
    if (!mdiArea->subWindowList().isEmpty()) {   // a sub-window refused to close
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}
