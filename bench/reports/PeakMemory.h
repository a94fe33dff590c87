#pragma once

// The peak resident memory of this process so far (VmHWM), as a process of the memory
// benchmark reports it on its standard output: "rows N" and "peak_kb K" lines.

#include <cstdio>
#include <fstream>
#include <string>

namespace bench {

inline long peakResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return 0;
}

inline void reportRowsAndPeak(int rows)
{
    std::printf("rows %d\npeak_kb %ld\n", rows, peakResidentKilobytes());
    std::fflush(stdout);
}

} // namespace bench
