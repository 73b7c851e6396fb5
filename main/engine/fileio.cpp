#include "engine/fileio.h"

#include "platform/text/filereplace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace tovali::fileio {

bool IsExistingFile(const std::string& path) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    return !ec && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bytes.clear();
    char buffer[1 << 16];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ok;
}

bool ReplaceFile(const std::string& path, std::string_view bytes, std::string* reason) {
    // A leftover temporary file matches "*.ret*" when path does, so it goes
    // with the other result files.
    FileReplaceOptions options;
    options.visibleTemporary = true;
    const FileReplaceResult result = ReplaceFileContents(path, bytes, options);
    if (!result.ok() && reason)
        *reason = path + ": " + result.reason;
    return result.ok();
}

}  // namespace tovali::fileio
