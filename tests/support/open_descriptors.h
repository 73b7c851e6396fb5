// The files this process holds open, as the system lists them.
#pragma once

#include <cstddef>
#include <filesystem>

namespace tovali::testing {

// The descriptors of /proc/self/fd, the one that lists them not counted.
inline std::size_t OpenDescriptors()
{
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        static_cast<void>(entry);
        ++count;
    }
    return count - 1;
}

}  // namespace tovali::testing
