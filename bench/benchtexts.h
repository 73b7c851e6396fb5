// The generated texts of the benchmarks: a text A of about 60-byte lines,
// unique but for a tenth of lines that repeat as they do in real texts, and
// three texts B made from it (edited by 1% changed, inserted and deleted
// lines and a few moved blocks; reversed; shuffled in blocks of 100 lines).
// The same size always gives the same texts. JapaneseLineMaker makes lines of
// kanji and kana for pairs of the same shape in Shift_JIS, EUC-JP and UTF-8.
#pragma once

#include <iconv.h>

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

// Lines of 20 to 80 Japanese characters: kanji of the first level with
// hiragana, katakana and the two marks of punctuation mixed in, as prose has
// them, in Shift_JIS. A tenth of lines repeat. Only JIS X 0208 characters, so
// that every code holds each of them and the three files are the same text.
class JapaneseLineMaker {
public:
    explicit JapaneseLineMaker(std::uint64_t seed) : rng_(seed) {}

    std::string Line()
    {
        if (std::bernoulli_distribution(kRepeatedShare)(rng_))
            return kRepeatedJapanese[rng_() % std::size(kRepeatedJapanese)];
        const std::size_t characters = 20 + rng_() % 61;
        std::string line;
        line.reserve(2 * characters);
        for (std::size_t i = 0; i < characters; ++i) AppendJis(line, NextCharacter());
        return line;
    }

    std::mt19937_64& Rng() { return rng_; }

private:
    // An empty line, a full-width space, 以上, 「」, ーーー, 終わり.
    static constexpr const char* kRepeatedJapanese[] = {
        "", "\x81\x40", "\x88\xc8\x8f\xe3", "\x81\x75\x81\x76", "\x81\x5b\x81\x5b\x81\x5b", "\x8f\x49\x82\xed\x82\xe8"};

    struct Jis {
        unsigned row;
        unsigned cell;
    };

    // Runs of one script, as Japanese prose has them: kanji, then a few
    // hiragana, now and then katakana and punctuation.
    Jis NextCharacter()
    {
        if (run_ == 0) {
            const unsigned r = static_cast<unsigned>(rng_() % 100);
            script_ = r < 45 ? 0 : r < 85 ? 1 : r < 95 ? 2 : 3;
            run_ = 1 + static_cast<unsigned>(rng_() % (script_ == 3 ? 1 : 4));
        }
        --run_;
        switch (script_) {
        case 0: {
            // Level 1 kanji: rows 0x30..0x4F, the last one up to 0x53.
            const unsigned row = 0x30 + static_cast<unsigned>(rng_() % 32);
            const unsigned last = row == 0x4F ? 0x53 : 0x7E;
            return {row, 0x21 + static_cast<unsigned>(rng_() % (last - 0x21 + 1))};
        }
        case 1: return {0x24, 0x21 + static_cast<unsigned>(rng_() % 83)};  // hiragana ぁ..ん
        case 2: return {0x25, 0x21 + static_cast<unsigned>(rng_() % 86)};  // katakana ァ..ヶ
        default: return {0x21, rng_() % 2 ? 0x22u : 0x23u};                // 、 。
        }
    }

    static void AppendJis(std::string& line, Jis j)
    {
        const unsigned first = ((j.row + 1) >> 1) + (j.row < 0x5F ? 0x70 : 0xB0);
        const unsigned second = j.row % 2 == 0 ? j.cell + 0x7E : j.cell > 0x5F ? j.cell + 0x20 : j.cell + 0x1F;
        line.push_back(static_cast<char>(first));
        line.push_back(static_cast<char>(second));
    }

    std::mt19937_64 rng_;
    unsigned script_ = 0;
    unsigned run_ = 0;
};

// A Shift_JIS text in another code (iconv's name: "EUC-JP", "UTF-8").
inline std::string ConvertedText(const std::string& sjis, const char* to)
{
    iconv_t cd = iconv_open(to, "CP932");
    std::string out(sjis.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(sjis.data());
    std::size_t inLeft = sjis.size();
    char* o = out.data();
    std::size_t outLeft = out.size();
    iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

// The codes of the Japanese texts: iconv's name (empty: Shift_JIS, as made),
// a name for files, and the line end the code's files have.
struct JapaneseCode {
    const char* iconvName;
    const char* fileName;
    const char* lineEnd;
};
inline constexpr JapaneseCode kJapaneseCodes[] = {
    {"", "sjis", "\r\n"}, {"EUC-JP", "euc", "\n"}, {"UTF-8", "utf8", "\n"}};

inline void WriteLines(const std::string& path, const std::vector<std::string>& lines, const JapaneseCode& code)
{
    std::string out;
    for (const std::string& l : lines) out.append(l).append(code.lineEnd);
    if (*code.iconvName) out = ConvertedText(out, code.iconvName);
    std::ofstream(path, std::ios::binary).write(out.data(), static_cast<std::streamsize>(out.size()));
}

inline void WriteLines(const std::string& path, const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines) out.append(l).append("\r\n");
    std::ofstream(path, std::ios::binary).write(out.data(), static_cast<std::streamsize>(out.size()));
}

template <class Maker> std::vector<std::string> Edited(const std::vector<std::string>& a, Maker& maker)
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

struct JapanesePair {
    const char* code;  // the file name's
    std::string pathA;
    std::string pathB;
};

// A Japanese text A of a size and B, A edited as the ordinary pair is, in
// each of the three codes; made again unless reuse finds all six there.
inline std::vector<JapanesePair> MakeJapaneseTexts(const std::string& dir, std::size_t lines, bool reuse = false)
{
    std::vector<JapanesePair> pairs;
    for (const JapaneseCode& code : kJapaneseCodes) {
        const std::string base = dir + "/" + std::to_string(lines) + "_ja_" + code.fileName;
        pairs.push_back({code.fileName, base + "_a.txt", base + "_b.txt"});
    }
    const auto exists = [](const std::string& path) { return std::ifstream(path).good(); };
    if (reuse && std::all_of(pairs.begin(), pairs.end(),
                             [&](const JapanesePair& p) { return exists(p.pathA) && exists(p.pathB); }))
        return pairs;
    JapaneseLineMaker maker(lines + 11);
    std::vector<std::string> a;
    a.reserve(lines);
    for (std::size_t i = 0; i < lines; ++i) a.push_back(maker.Line());
    const std::vector<std::string> b = Edited(a, maker);
    for (std::size_t c = 0; c < std::size(kJapaneseCodes); ++c) {
        WriteLines(pairs[c].pathA, a, kJapaneseCodes[c]);
        WriteLines(pairs[c].pathB, b, kJapaneseCodes[c]);
    }
    return pairs;
}

}  // namespace benchtexts
