#include "mainwindow/Startup.h"

#include "mainwindow/frmInvMain.h"
#include "records/clsEmployee.h"
#include "reporting/ReportServices.h"
#include "reporting/ReportWorkTables.h"
#include "reporting/StartupWindows.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "startup/modTools.h"

namespace modInventory {

using modErrorHandling::Lines;

namespace {
constexpr int kCommandTimeoutSeconds = 120;
}

void Main()
{
    modErrorHandling::GuardOrEnd(QStringLiteral("modInventory"), QStringLiteral("Main"), [](Lines& line) {
        line(100);
        gobjCurrentUser = std::make_unique<clsCurrentUser>();
        line(104);
        gobjCurrentUser->setPasswordDeptCode(QStringLiteral("4"));
        line(106);
        gobjCurrentUser->ShowMain();
        line(108);
        if (!gobjCurrentUser->Connected()) return;   // login cancelled: the program ends silently
        line(112);
        // A statement, or its wait for another workstation's row lock, ends after two minutes
        // with the busy database's sentence, rather than holding the window without limit.
        Connection().setStatementTimeout(kCommandTimeoutSeconds * 1000);
        line(114);
        gstrUserID = gobjCurrentUser->EmployeeCode();
        line(116);
        if (GetSwitch(QStringLiteral("62"))) {
            line(118);
            StartPDFCreator();
        }
        line(120);
        // Allowed inventory types: "A" once the password table holds any user of department "4" or
        // "00". The question is about the installation, not the user signing in: a user of another
        // department works at the locations given to her.
        const QVariant dept = Connection().value(
            QStringLiteral("SELECT COALESCE(departmentid, '') AS DepartmentID FROM PASSWORD.tbPasswordMain "
                           "WHERE departmentid IN ('4', '00')"));
        const QString department = dept.isValid() ? dept.toString() : QString();
        gstrInventoryTypes = (department == QLatin1String("4") || department == QLatin1String("00")) ? QStringLiteral("A") : QString();
        line(146);
        gstrServerName = GetServerName(gobjCurrentUser->connectionstr());
        line(148);
        loadHospitalInfo();
        line(150);
        modTools::loadUserRights(Connection());
        line(152);
        LoadReportRights();
        line(154);
        StartReportSession();
        line(156);
        gclsEmployee.GetDefaultEmployee();
        line(158);
        frmInvMain::showMain();
        line(160);
        frmWelcome::Show();
    });
}

int Run(const std::function<int(frmInvMain&)>& eventLoop)
{
    struct Release {
        ~Release() { resetProgramState(); }
    } release;
    Main();
    frmInvMain* main = frmInvMain::instance();
    if (!main) return 0;
    return eventLoop(*main);
}

} // namespace modInventory
