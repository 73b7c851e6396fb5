// The generated texts of the benchmarks: a text A of about 60-byte lines,
// unique but for a tenth of lines that repeat as they do in real texts, and
// three texts B made from it (edited by 1% changed, inserted and deleted
// lines and a few moved blocks; reversed; shuffled in blocks of 100 lines).
// The same size always gives the same texts.
#pragma once

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace benchtexts {

// Lines that repeat in real texts: braces, blank lines, common statements.
inline const char* const kRepeated[] = {"}",      "{",  "",          "    }", "        break;", "    return 0;",
                                        "#endif", "  ", "        }", "    {"};
constexpr double kRepeatedShare = 0.10;
constexpr double kEditShare = 0.01;  // changed, inserted and deleted lines together
constexpr std::size_t kShuffleBlock = 100;

class LineMaker {
public:
    explicit LineMaker(std::uint64_t seed) : rng_(seed) {}

    // About 60 bytes; unique but for the repeated share.
    std::string Line()
    {
        if (std::bernoulli_distribution(kRepeatedShare)(rng_)) return kRepeated[rng_() % std::size(kRepeated)];
        char buffer[96];
        const unsigned indent = 4 * static_cast<unsigned>(rng_() % 3);
        std::snprintf(buffer, sizeof buffer, "%*sresult_%06u = compute(alpha%u, beta_%08u); // step %u", indent, "",
                      static_cast<unsigned>(rng_() % 1000000), static_cast<unsigned>(rng_() % 100),
                      static_cast<unsigned>(rng_() % 100000000), static_cast<unsigned>(serial_++));
        return buffer;
    }

    std::mt19937_64& Rng() { return rng_; }

private:
    std::mt19937_64 rng_;
    unsigned serial_ = 0;
};

inline void WriteLines(const std::string& path, const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines) out.append(l).append("\r\n");
    std::ofstream(path, std::ios::binary).write(out.data(), static_cast<std::streamsize>(out.size()));
}

inline std::vector<std::string> Edited(const std::vector<std::string>& a, LineMaker& maker)
{
    auto& rng = maker.Rng();
    std::vector<std::string> b;
    b.reserve(a.size() + a.size() / 100);
    std::uniform_real_distribution<double> u(0, 1);
    for (const std::string& line : a) {
        const double r = u(rng);
        if (r < kEditShare / 3) {
            b.push_back(maker.Line());  // changed
        } else if (r < 2 * kEditShare / 3) {
            b.push_back(line);  // inserted after
            b.push_back(maker.Line());
        } else if (r >= kEditShare) {
            b.push_back(line);
        }  // else deleted
    }
    const std::size_t moves = 3 + a.size() / 100000;
    for (std::size_t m = 0; m < moves && b.size() > 100; ++m) {
        const std::size_t len = 5 + rng() % 46;
        const std::size_t from = rng() % (b.size() - len);
        std::vector<std::string> block(std::make_move_iterator(b.begin() + from),
                                       std::make_move_iterator(b.begin() + from + len));
        b.erase(b.begin() + from, b.begin() + from + len);
        const std::size_t to = rng() % b.size();
        b.insert(b.begin() + to, std::make_move_iterator(block.begin()), std::make_move_iterator(block.end()));
    }
    return b;
}

inline std::vector<std::string> ShuffledInBlocks(const std::vector<std::string>& a, std::mt19937_64& rng)
{
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < a.size(); at += kShuffleBlock) starts.push_back(at);
    std::shuffle(starts.begin(), starts.end(), rng);
    std::vector<std::string> b;
    b.reserve(a.size());
    for (const std::size_t s : starts)
        b.insert(b.end(), a.begin() + s, a.begin() + std::min(a.size(), s + kShuffleBlock));
    return b;
}

struct Case {
    const char* name;
    std::string pathB;
};

// Writes text A and the three texts B of a size into dir. With reuse, texts
// a previous run kept there are taken as they are.
inline std::vector<Case> MakeTexts(const std::string& dir, std::size_t lines, std::string& pathA, bool reuse = false)
{
    const std::string base = dir + "/" + std::to_string(lines);
    pathA = base + "_a.txt";
    std::vector<Case> cases = {
        {"ordinary", base + "_edited.txt"}, {"reversed", base + "_reversed.txt"}, {"shuffled", base + "_shuffled.txt"}};
    const auto exists = [](const std::string& path) { return std::ifstream(path).good(); };
    if (reuse && exists(pathA) &&
        std::all_of(cases.begin(), cases.end(), [&](const Case& c) { return exists(c.pathB); }))
        return cases;
    LineMaker maker(lines);
    std::vector<std::string> a;
    a.reserve(lines);
    for (std::size_t i = 0; i < lines; ++i) a.push_back(maker.Line());
    WriteLines(pathA, a);
    WriteLines(cases[0].pathB, Edited(a, maker));
    std::reverse(a.begin(), a.end());
    WriteLines(cases[1].pathB, a);
    std::reverse(a.begin(), a.end());
    WriteLines(cases[2].pathB, ShuffledInBlocks(a, maker.Rng()));
    return cases;
}

}  // namespace benchtexts
