#pragma once

#include <fstream>
#include <string>

// A memory figure of this process from /proc/self/status, in KiB
// ("VmRSS:" now, "VmHWM:" at its peak); -1 when it cannot be read.
inline long procStatusKiB(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(field.size()));
    }
    return -1;
}
