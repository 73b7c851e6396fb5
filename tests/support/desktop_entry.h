// Reading a key of a desktop entry file's text, as the tests check them.
#pragma once

#include <optional>
#include <string>

namespace tovali::test {

// The value of the first line "key=value", or nothing.
inline std::optional<std::string> DesktopEntryKey(const std::string& entry, const std::string& key)
{
    std::size_t at = 0;
    while (at < entry.size()) {
        std::size_t end = entry.find('\n', at);
        if (end == std::string::npos) end = entry.size();
        const std::string line = entry.substr(at, end - at);
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
        at = end + 1;
    }
    return std::nullopt;
}

}  // namespace tovali::test
