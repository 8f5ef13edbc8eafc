#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sys/resource.h>

// Both programs under measurement say the same thing when their window has
// gone into the tray: the peak resident set so far, in KiB.
// With TALLYROLL_PROBE_SMAPS set, a copy of the process's memory map at that
// moment goes to that file, to see where the resident memory lies.
inline void ReportHidden() {
    if (const char* mapCopy = std::getenv("TALLYROLL_PROBE_SMAPS")) {
        std::ifstream in("/proc/self/smaps");
        std::ofstream out(mapCopy);
        out << in.rdbuf();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("hidden %ld\n", usage.ru_maxrss);
    std::fflush(stdout);
    // The measurement is over; how the program winds down is not part of it.
    std::_Exit(0);
}
