// What the benchmarks read of their own process.
#pragma once

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace benchstatus {

// A figure of /proc/self/status in kB: "VmHWM:" the peak memory, "VmRSS:"
// the memory now.
inline long StatusKb(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
    return 0;
}

}  // namespace benchstatus
