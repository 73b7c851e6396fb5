// The table maker: asks the system's conversions for the code-page tables
// and writes them as C++ data, `const Tables kCompiled = {...};`, for the
// program to hold as constants. Run by the build; the file appears whole or
// not at all.
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "platform/text/codepagetables.h"

namespace {

using tovali::codepage::tables::EncodedChar;
using tovali::codepage::tables::Tables;

constexpr int kPerLine = 16;

// Writes one array as an initializer whose doubled braces fill the std::array's inner array:
// kPerLine values to a line, a comma after each but the last, so N = 20 gives a line of 16 and one
// of 4.
template <typename T, std::size_t N, typename Put>
void WriteArray(std::ofstream& out, const std::array<T, N>& a, Put put)
{
    out << "    {{\n";
    for (std::size_t i = 0; i < N; ++i) {
        if (i % kPerLine == 0) out << "        ";
        put(a[i]);
        out << (i + 1 == N ? "\n" : i % kPerLine == kPerLine - 1 ? ",\n" : ", ");
    }
    out << "    }},\n";
}

void WriteTables(std::ofstream& out, const Tables& t)
{
    // The stream goes back to decimal after each hex number, so the length and defaulted fields
    // written later print in decimal.
    const auto number = [&out](unsigned value) { out << "0x" << std::hex << value << std::dec; };
    out << "// Made by the table maker from the system's conversions; not to be edited.\n";
    out << "const Tables kCompiled = {\n";
    WriteArray(out, t.single, [&](char16_t u) { number(u); });
    WriteArray(out, t.pair, [&](char16_t u) { number(u); });
    WriteArray(out, t.upperPair, [&](std::uint16_t u) { number(u); });
    WriteArray(out, t.encoded, [&](const EncodedChar& e) {
        const auto byte = [&out](char b) {
            // Through unsigned char, so a byte above 0x7f prints as its own two hex digits, not as
            // a sign-extended value.
            out << "'\\x" << std::hex << unsigned(static_cast<unsigned char>(b)) << std::dec << "'";
        };
        out << "{{";
        byte(e.bytes[0]);
        out << ", ";
        byte(e.bytes[1]);
        out << "}, " << unsigned(e.length) << ", " << unsigned(e.defaulted) << "}";
    });
    out << "};\n";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: codepage_tablegen OUTPUT\n");
        return 2;
    }
    const std::string path = argv[1];
    const std::string temporary = path + ".part";
    try {
        auto tables = std::make_unique<Tables>();
        BuildFromSystem(*tables);
        std::ofstream out(temporary, std::ios::trunc);
        WriteTables(out, *tables);
        out.close();
        // Closing flushes the stream; a failed open or write leaves it failed, so this single
        // check after close catches any of them.
        if (!out) throw std::runtime_error("cannot write " + temporary);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "codepage_tablegen: %s\n", e.what());
        // A failure deletes the partial file and leaves whatever is at the output path untouched.
        std::remove(temporary.c_str());
        return 1;
    }
    // Only a completely written file takes the output's name, so a build never sees half a table.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::perror("codepage_tablegen");
        return 1;
    }
    return 0;
}
