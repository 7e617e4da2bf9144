#pragma once
// The demo hospital as its administrator opens it: the real windows behind every menu command,
// the demo data, every right and every location, and the start's loads as for a login.
#include "mainwindow/MenuFakes.h"
#include "mainwindow/frmInvMain.h"
#include "server/DemoData.h"
#include "server/procs/admin/AdminProcs.h"
#include "startup/modInventory.h"
#include "startup/modTools.h"
#include "ui/ScriptedUi.h"
#include "ui/Window.h"

#include <QDate>
#include <QAction>
#include <QDialog>
#include <QList>
#include <QMenuBar>
#include <QMenu>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

namespace mainwindowtest {

class DemoAdminTest : public MainWindowTest {
protected:
    // The fixture's set-up; moreData runs while the demo data is still being seeded, after the
    // administrator's rights and locations are added.
    void setUpDemoAdmin(const std::function<void()>& moreData = {})
    {
        MainWindowTest::SetUp();
        for (const QString& name : commandWindowNames()) useReal(name);
        server::loadDemoData(db(), server::DemoOptions{0, 0, QDate(2024, 6, 14)});
        {
            // The administrator as the admin tool adds it: every right, every location.
            const auto seed = seeding();
            admin::grantAllRights(db(), QStringLiteral("TESTER"));
            db().exec(QStringLiteral("INSERT INTO tbInvUserLocation (UserID, LocationID) SELECT :u, LocationID FROM tbInvLocation"),
                      {{QStringLiteral("u"), QStringLiteral("TESTER")}});
            if (moreData) moreData();
        }
        loginAs(QStringLiteral("TESTER"), QStringLiteral("System Administrator"), true);
        modInventory::gobjCurrentUser->setPasswordDeptCode(QStringLiteral("4"));
        // The start's loads, as for a login.
        modInventory::loadHospitalInfo();
        modTools::loadUserRights(db());
        modInventory::LoadReportRights();
        modInventory::gstrInventoryTypes = QStringLiteral("A");
    }

    // What every window a command shows modally (the common dialog too) meets instead of a user.
    void onEveryModal(const std::function<int(QDialog*)>& meet)
    {
        QStringList names = ui::windows::names();
        names << QStringLiteral("dlgCommonDialog");
        for (const QString& name : names) ui.onModal(name, meet);
    }

    // The commands of a menu that the user can choose, with the path of captions to each; a shown
    // submenu without a shown command is reported in `empty`.
    static void commands(QMenu* menu, const QString& path, QList<QPair<QString, QAction*>>& out, QStringList& empty)
    {
        int shown = 0;
        for (QAction* a : menu->actions()) {
            if (!a->isVisible() || a->isSeparator()) continue;
            const QString here = path + QStringLiteral(" > ") + a->text().remove(QLatin1Char('&'));
            if (QMenu* sub = a->menu()) {
                const int before = int(out.size());
                commands(sub, here, out, empty);
                shown += int(out.size()) - before;
            } else {
                ++shown;
                if (a->isEnabled()) out.append({here, a});
            }
        }
        if (shown == 0) empty << path;
    }
    // Every command the main window's menus let the user choose, with its path of captions; a
    // shown submenu without a shown command is added to `empty`.
    static QList<QPair<QString, QAction*>> menuCommands(frmInvMain& main, QStringList& empty)
    {
        QList<QPair<QString, QAction*>> all;
        for (QAction* top : main.menuBar()->actions())
            if (top->isVisible() && top->menu()) commands(top->menu(), top->text().remove(QLatin1Char('&')), all, empty);
        return all;
    }
    // The balance updates ask before they open their window: the question the command is about to
    // ask answered Yes.
    void answerWhatItAsksFirst(const QAction* command)
    {
        const QStringList askFirst{QStringLiteral("mnuUSCB"), QStringLiteral("mnuUpdateStockLocation")};
        if (askFirst.contains(command->objectName())) ui.answer(ui::Answer::Yes);
    }
};

} // namespace mainwindowtest
