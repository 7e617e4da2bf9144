#pragma once
// The program's start: login, profile, switches, rights, then the main window.
#include <functional>

class frmInvMain;

namespace modInventory {

void Main();

// Logs in and starts (Main); when the main window stands, runs eventLoop with it and returns its
// exit code, otherwise (login cancelled) 0. Program-wide state, the connection above all, is
// released before it returns, whichever way the run ends: what is left for the exit of the
// process would be torn down after Qt SQL's own registry, and crash.
int Run(const std::function<int(frmInvMain&)>& eventLoop);

} // namespace modInventory
