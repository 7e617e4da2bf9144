#pragma once
// How the process's heap treats freed memory: set once at the start of a program (the program,
// the test programs, the bench).

namespace platform {

// Keeps freed memory in the heap for the next allocations instead of handing it back to the system
// at once. Writing a long report to PDF allocates and frees buffers of megabytes for every page (Qt
// compresses each page's content); by default glibc maps each such buffer afresh and trims the top of
// the heap after each large free, which took a third of the writing time of an 865-page listing.
void keepFreedMemory();

} // namespace platform
