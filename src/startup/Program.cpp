/*
 * Runs one session: start-up, then the given event loop if a main window exists.
 */
#include "startup/Program.h"

#include "mainwindow/frmInvMain.h"
#include "startup/modInventory.h"

namespace modInventory {

int Run(const std::function<int(frmInvMain&)>& eventLoop)
{
    // Stands before Main() so that an exception from it also triggers the release.
    struct Release {
        ~Release() { resetProgramState(); }
    } release;
    Main();
    frmInvMain* main = frmInvMain::instance();
    if (!main) return 0;
    return eventLoop(*main);
}

} // namespace modInventory
