#pragma once

namespace vlx::platform {

// Fixes the C library's heap thresholds for the rest of the process: a block
// of 2 MiB or more gets a mapping of its own, given back when it is freed, and
// a heap gives back its free top above 4 MiB. Left alone, glibc raises both
// thresholds each time a large block is freed (up to 32 and 64 MiB), after
// which every thread's heap may keep tens of MiB of freed memory resident for
// the rest of the session: the program reads whole libraries into lists and
// lets them go again, on many threads. Called first thing at start.
void fixHeapThresholds();

}  // namespace vlx::platform
