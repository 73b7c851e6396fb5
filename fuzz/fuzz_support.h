// Shared pieces of the fuzz targets: a scratch folder for targets that read
// files, a reader of the fuzzer's bytes, and the check of a property.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace tovali::fuzz {

// One folder per fuzzing process, made at the first use and removed at the
// end. In memory where the system has such a folder: the writers sync every
// file they replace, which on a disk would make each run take milliseconds.
inline const std::string& ScratchDir()
{
    static const std::string dir = [] {
        std::string pattern =
            ::access("/dev/shm", W_OK) == 0 ? "/dev/shm/tovali_fuzz_XXXXXX" : "/tmp/tovali_fuzz_XXXXXX";
        if (!::mkdtemp(pattern.data())) std::abort();
        static const std::string made = pattern;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(made, ignored);
        });
        return pattern + "/";
    }();
    return dir;
}

inline std::string WriteScratch(const std::string& name, std::string_view bytes)
{
    const std::string path = ScratchDir() + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

inline std::string ReadScratch(const std::string& name)
{
    std::ifstream in(ScratchDir() + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The fuzzer's bytes taken from the front: small numbers first, the rest as
// pieces cut at a separator byte.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}

    // A byte, or 0 once the input is used up.
    unsigned Byte()
    {
        if (rest_.empty()) return 0;
        const unsigned b = static_cast<unsigned char>(rest_.front());
        rest_.remove_prefix(1);
        return b;
    }
    std::string_view Rest() const { return rest_; }
    // The rest split at every separator byte; the last piece may be empty.
    std::vector<std::string> Pieces(char separator) const
    {
        std::vector<std::string> pieces;
        std::string_view text = rest_;
        for (;;) {
            const std::size_t at = text.find(separator);
            pieces.emplace_back(text.substr(0, at));
            if (at == std::string_view::npos) break;
            text.remove_prefix(at + 1);
        }
        return pieces;
    }

private:
    std::string_view rest_;
};

// A failed property: the fuzzer keeps the input that broke it.
inline void Check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}

}  // namespace tovali::fuzz
