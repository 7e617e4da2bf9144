#pragma once
// One run of the program between the application object's birth and death.
#include <functional>

class frmInvMain;

namespace modInventory {

// Logs in and starts (Main); when the main window stands, runs eventLoop with it and returns its
// exit code, otherwise (login cancelled) 0. Program-wide state, the connection above all, is
// released before it returns, whichever way the run ends: what is left for the exit of the
// process would be torn down after Qt SQL's own registry, and crash.
int Run(const std::function<int(frmInvMain&)>& eventLoop);

} // namespace modInventory
