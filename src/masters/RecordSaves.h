#pragma once
// The save of a master record a window read earlier (a supplier, a location, a code, a kit's
// component, child items, a price table), written once for the windows that save one.
#include "server/procs/common/RecordVersion.h"
#include "startup/modErrorHandling.h"

#include <functional>

namespace masters {

// Runs a save that opens and commits its own transaction. When the record was changed on another
// workstation since the window read it, the save raised server::RecordChanged and nothing was
// written: the user reads that sentence, the window keeps what was typed, and the answer is False.
inline bool saveUnlessChanged(const std::function<void()>& save)
{
    try {
        save();
        return true;
    } catch (const server::RecordChanged& e) {
        modErrorHandling::ShowInfo(e.description());
        return false;
    }
}

} // namespace masters
