// The administration windows behind their menu commands: a right the administrator grants
// themself in "User Settings" acts on the menus when the window closes; "System Setting" opens
// modal and "Audit Trail Logs" in the work area.
#include "mainwindow/MenuFakes.h"
#include "admin/frmUserSettings.h"
#include "startup/modInventory.h"

#include <QDialog>

using namespace modInventory;

namespace {

class MenuAdminWindowsTest : public mainwindowtest::MainWindowTest {};

TEST_F(MenuAdminWindowsTest, OwnRightsGrantedInUserSettingsActWhenTheWindowCloses)
{
    // The login and the seeded user share the name TESTER. The right granted in the window is
    // therefore one of the running session, which is what should change the menu.
    loginAs(QStringLiteral("TESTER"), QStringLiteral("Test User"), true);
    gobjCurrentUser->setPasswordDeptCode(QStringLiteral("4"));
    seedUser(QStringLiteral("TESTER"), QStringLiteral("pw"), QStringLiteral("4"), QStringLiteral("Tess"), QStringLiteral("Admin"), true);
    seedHospital();
    loadHospitalInfo();
    seedSwitch(QStringLiteral("117"), 1);
    for (const char* name : {"frmUserSettings", "frmOptions", "frmAuditTrail"}) useReal(QLatin1String(name));
    openMain();
    EXPECT_FALSE(item("mnuSetting")->isEnabled());

    ui.onModal(QStringLiteral("frmUserSettings"), [&](QDialog* d) {
        auto* w = qobject_cast<frmUserSettings*>(d);
        EXPECT_NE(w, nullptr);
        // The handler has to return a dialog result, so it cannot use ASSERT; it notes the failure
        // and leaves before using the null pointer.
        if (!w) return int(QDialog::Rejected);
        // The search starts at row 1, below the heading, and selects the user's own row, since the
        // click below changes the rights of the user shown.
        for (int r = 1; r < w->flexMSH->Rows(); ++r)
            if (w->flexMSH->TextMatrix(r, 0) == QLatin1String("TESTER")) w->flexMSH->setRow(r);
        EXPECT_EQ(w->shownUser(), QStringLiteral("TESTER"));
        w->chkSystemSettings->click();
        return int(QDialog::Accepted);
    });
    choose("mnuUserSettings");
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
    // The dialog has closed by the time choose() returns, so the global and the menu item must
    // both have followed the grant without a new login.
    EXPECT_TRUE(isSystemSettings);
    EXPECT_TRUE(item("mnuSetting")->isEnabled());

    QString caption;
    ui.onModal(QStringLiteral("frmOptions"), [&](QDialog* d) {
        caption = d->windowTitle();
        return int(QDialog::Rejected);
    });
    choose("mnuSetting");
    EXPECT_EQ(caption, QStringLiteral("System Settings"));

    choose("mnuAuditTrail");
    bool shown = false;
    for (QWidget* w : ui.modelessShown()) shown = shown || w->objectName() == QLatin1String("frmAuditTrail");
    EXPECT_TRUE(shown);
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
}

} // namespace
