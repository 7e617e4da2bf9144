// The program: log in, then the main window until it closes.
#include "login/clsCurrentUser.h"
#include "mainwindow/Startup.h"
#include "mainwindow/frmInvMain.h"
#include "server/Schema.h"
#include "ui/Application.h"
#include "ui/DesktopUi.h"

int main(int argc, char** argv)
{
    ui::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Inventory"));
    QApplication::setOrganizationName(QStringLiteral("Inventory"));
    QApplication::setQuitOnLastWindowClosed(true);

    ui::DesktopUi desktop;
    ui::install(&desktop);
    clsCurrentUser::setDatabasePreparer([](db::Connection& c) {
#ifndef NDEBUG
        c.setWritesNeedTransaction(true);   // a write outside a transaction is a fault to find early
#endif
        return server::prepareForLogin(c);
    });

    // Run releases the program-wide state while the application object and Qt SQL still stand.
    const int code = modInventory::Run([&](frmInvMain& main) {
        desktop.setMdiArea(main.mdiArea);
        return app.exec();
    });
    ui::install(nullptr);
    return code;
}
