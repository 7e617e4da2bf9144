#pragma once
// The program's start: login, profile, switches, rights, then the main window.
namespace modInventory {

void Main();

} // namespace modInventory
