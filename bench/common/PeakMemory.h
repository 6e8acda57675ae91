#pragma once

#include <sys/resource.h>

namespace benchsupport {

// The process's peak resident memory so far, in KiB.
inline long peakMemoryKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace benchsupport
