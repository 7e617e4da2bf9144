#pragma once
// The program-wide list-refresh flag: set by a document's save; a register clears it before an
// action and reloads its list when it is set afterwards.
namespace modInventory {
inline bool gblnRefreshList = false;
} // namespace modInventory
