#pragma once
// Memory per listed row: the growth of the process's peak resident memory while the program lists
// many rows (a grid, a report to PDF), divided by the rows. Each case runs in a process of its own:
// a short list first, so that what the first use of a window or a font costs is counted with the
// process's baseline, the freed heap handed back, then the long list.
#include "Bench.h"

namespace bench {

struct MemoryCase {
    QString name;
    QString note;
    // Lists a short (small) or the long list; returns the rows listed.
    std::function<int(Env&, bool small)> list;
};

const std::vector<MemoryCase>& memoryCases();
// Runs one case in this process and prints its line.
void measureMemory(Env& env, const MemoryCase& c);

} // namespace bench
