// The program: log in, then the main window until it closes.
#include "login/clsCurrentUser.h"
#include "mainwindow/frmInvMain.h"
#include "server/Schema.h"
#include "startup/modInventory.h"
#include "ui/DesktopUi.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Inventory"));
    QApplication::setOrganizationName(QStringLiteral("Inventory"));
    QApplication::setQuitOnLastWindowClosed(true);

    ui::DesktopUi desktop;
    ui::install(&desktop);
    clsCurrentUser::setDatabasePreparer([](db::Connection& c) {
        server::ensureSchema(c);
#ifndef NDEBUG
        c.setWritesNeedTransaction(true);   // a write outside a transaction is a fault to find early
#endif
    });

    modInventory::Main();
    frmInvMain* main = frmInvMain::instance();
    if (!main) return 0;   // login cancelled
    desktop.setMdiArea(main->mdiArea);
    const int code = app.exec();
    // The connection closes while Qt SQL still stands.
    modInventory::resetProgramState();
    return code;
}
