// The engine against the literal engine on many random pairs of texts built
// from a small vocabulary, so that lines repeat, move and change.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

#include "engine_fixture.h"
#include "literal_engine.h"

namespace tovali {
namespace {

using testing::NoOptions;
using testing::ProgressCount;
using testing::Show;
using testing::VectorLines;

constexpr std::uint64_t kSeedBase = 20240611;
constexpr int kSmallPairs = 10000;
constexpr int kLargePairs = 150;

// Lines that meet every rule of the normalisation: blanks and controls at
// either end, blank-only and empty lines, letter case (also full-width),
// double-byte characters with trail bytes that look like ASCII, a full-width
// space, and the braces that repeat in real texts.
const char* const kVocabulary[] = {
    "a",        "b",         "c",         "A",        "B",        " a",        "a ",        "a\t",
    "\ta",      " ",         "\t",        "",         "\x01",     "{",         "}",         "  }",
    "} ",       "\x81\x40",  "\x82\xa0",  "\x82\x81", "\x82\x60", "x\x82\x81", "X\x82\x60", "\x83\x9f",
    "\x83\xbf", "\x82\x61 ", "\x81\x40x", "end",      "END",      "return 0;", "Return 0;",
};

class TextMaker {
public:
    explicit TextMaker(std::uint64_t seed) : rng_(seed) { uniqueShare_ = Uniform(0, 10) / 10.0; }

    int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }

    std::string Line()
    {
        if (Chance(uniqueShare_)) {
            std::string s = "u";
            s += std::to_string(next_++);
            if (Chance(0.1)) s.insert(Chance(0.5) ? 0 : s.size(), 1, ' ');
            if (Chance(0.1)) s[0] = 'U';
            return s;
        }
        return kVocabulary[Uniform(0, std::size(kVocabulary) - 1)];
    }

    std::vector<std::string> Text(int lines)
    {
        std::vector<std::string> t;
        for (int i = 0; i < lines; ++i) t.push_back(Line());
        return t;
    }

    // TextB made from TextA by a few edits of every kind.
    std::vector<std::string> Edited(std::vector<std::string> t)
    {
        const int edits = Uniform(0, 6);
        for (int e = 0; e < edits; ++e) Edit(t);
        return t;
    }

private:
    void Edit(std::vector<std::string>& t)
    {
        const int n = static_cast<int>(t.size());
        const int at = Uniform(0, n);
        switch (Uniform(0, 6)) {
        case 0:  // insert
            t.insert(t.begin() + at, Line());
            break;
        case 1:  // delete a run
            if (at < n) t.erase(t.begin() + at, t.begin() + std::min(n, at + Uniform(1, 3)));
            break;
        case 2:  // change
            if (at < n) t[at] = Line();
            break;
        case 3:  // move a block
            if (n > 1) {
                const int len = Uniform(1, std::max(1, n / 3));
                const int from = Uniform(0, n - len);
                std::vector<std::string> block(t.begin() + from, t.begin() + from + len);
                t.erase(t.begin() + from, t.begin() + from + len);
                const int to = Uniform(0, static_cast<int>(t.size()));
                t.insert(t.begin() + to, block.begin(), block.end());
            }
            break;
        case 4:  // repeat a line
            if (at < n) t.insert(t.begin() + at, t[at]);
            break;
        case 5:  // blanks at an end, or another letter case
            if (at < n) {
                if (Chance(0.5))
                    t[at].insert(Chance(0.5) ? 0 : t[at].size(), 1, Chance(0.5) ? ' ' : '\t');
                else
                    for (char& c : t[at])
                        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            }
            break;
        default:  // swap two lines
            if (n > 1) std::swap(t[Uniform(0, n - 1)], t[Uniform(0, n - 1)]);
            break;
        }
    }

    std::mt19937_64 rng_;
    double uniqueShare_ = 0;
    int next_ = 0;
};

CheckOptions OptionsNumber(int bits)
{
    CheckOptions o = NoOptions();
    o.TrimLR = bits & 1;
    o.TrimR = bits & 2;
    o.Blank = bits & 4;
    o.Text = bits & 8;
    return o;
}

std::string ShowText(const std::vector<std::string>& t)
{
    std::ostringstream out;
    for (const std::string& line : t) {
        out << " \"";
        for (const char c : line) {
            const auto u = static_cast<unsigned char>(c);
            if (u < 0x20 || u >= 0x7f)
                out << "\\x" << std::hex << static_cast<int>(u) << std::dec;
            else
                out << c;
        }
        out << "\"";
    }
    return out.str();
}

// Whether the engines agree on TextA against TextB; when they do not, adds a
// failure with everything needed to reproduce it.
bool AgreeOn(std::uint64_t seed, const std::vector<std::string>& a, const std::vector<std::string>& b, int optionBits)
{
    const CheckOptions options = OptionsNumber(optionBits);
    const literal::Outcome expected = literal::Compare(a, b, options, "TextA", "TextB");
    ProgressCount progress;
    const CompareResult engine =
        CompareLines(VectorLines(a), VectorLines(b), options, "TextA", "TextB", progress.Step());
    const std::string& msg = engine.Msg;
    if (msg == expected.msg && engine.DiffsA == expected.diffsA && engine.DiffsB == expected.diffsB &&
        progress.steps == expected.progressSteps)
        return true;
    ADD_FAILURE() << "seed " << seed << " options TrimLR/TrimR/Blank/Text bits " << optionBits
                  << "\nTextA:" << ShowText(a) << "\nTextB:" << ShowText(b) << "\nliteral: msg \"" << expected.msg
                  << "\" steps " << expected.progressSteps << "\n  A: " << Show(expected.diffsA)
                  << "\n  B: " << Show(expected.diffsB) << "\nengine:  msg \"" << msg << "\" steps " << progress.steps
                  << "\n  A: " << Show(engine.DiffsA) << "\n  B: " << Show(engine.DiffsB);
    return false;
}

// The comparison is not symmetric (the walks go over TextB and look up
// TextA), so each pair is compared both ways.
bool Agree(std::uint64_t seed, const std::vector<std::string>& a, const std::vector<std::string>& b, int optionBits)
{
    return AgreeOn(seed, a, b, optionBits) && AgreeOn(seed, b, a, optionBits);
}

// Failures stop the run early: one reproducible case says all there is.
constexpr int kFailuresShown = 3;

TEST(EngineAgreesWithLiteralEngine, OnSmallRandomTexts)
{
    int failures = 0;
    for (int i = 0; i < kSmallPairs && failures < kFailuresShown; ++i) {
        const std::uint64_t seed = kSeedBase + i;
        TextMaker maker(seed);
        const int length = maker.Chance(0.1) ? maker.Uniform(0, 3) : maker.Uniform(0, 40);
        const std::vector<std::string> a = maker.Text(length);
        const std::vector<std::string> b = maker.Chance(0.1) ? maker.Text(maker.Uniform(0, 40)) : maker.Edited(a);
        if (!Agree(seed, a, b, i % 16)) ++failures;
    }
}

// Longer texts with heavy reordering: the paths where the engine counts in
// place of walking (long crossings, stretches revisited, repeated lines).
TEST(EngineAgreesWithLiteralEngine, OnLongReorderedTexts)
{
    int failures = 0;
    for (int i = 0; i < kLargePairs && failures < kFailuresShown; ++i) {
        const std::uint64_t seed = kSeedBase * 7 + i;
        TextMaker maker(seed);
        std::vector<std::string> a = maker.Text(maker.Uniform(100, 1500));
        std::vector<std::string> b = a;
        switch (i % 4) {
        case 0: std::reverse(b.begin(), b.end()); break;
        case 1: {
            const int block = maker.Uniform(1, 30);
            std::vector<std::vector<std::string>> blocks;
            for (std::size_t at = 0; at < b.size(); at += block)
                blocks.emplace_back(b.begin() + at, b.begin() + std::min(b.size(), at + block));
            std::shuffle(blocks.begin(), blocks.end(), std::mt19937_64(seed));
            b.clear();
            for (const auto& part : blocks) b.insert(b.end(), part.begin(), part.end());
            break;
        }
        default:
            for (int e = maker.Uniform(1, 40); e > 0; --e) b = maker.Edited(b);
            break;
        }
        if (maker.Chance(0.3)) std::swap(a, b);
        if (!Agree(seed, a, b, i % 16)) ++failures;
    }
}

// Input no editor would make: the engine takes it like any other text.
TEST(EngineAgreesWithLiteralEngine, OnOddInput)
{
    const std::string huge(1 << 20, 'h');
    std::string binary;
    for (int c = 0; c < 256; ++c) binary += static_cast<char>(c);
    const std::vector<std::string> equal(3000, "}");
    std::vector<std::string> equalEdited = equal;
    equalEdited[1500] = "{";
    equalEdited.pop_back();
    struct OddCase {
        const char* name;
        std::vector<std::string> a;
        std::vector<std::string> b;
        int optionsStep;  // every option combination, or every n-th
    };
    const OddCase cases[] = {
        {"a huge line", {"x", huge, "y"}, {"x", huge + "z", huge, "y"}, 5},
        {"every byte value", {binary, "a"}, {"a", binary, binary.substr(1), std::string(1, '\0')}, 1},
        {"lead bytes cut off at the line end", {"a\x82", "\x81", "\x82"}, {"\x82", "A\x82", "\x81\x40"}, 1},
        {"empty texts", {}, {}, 1},
        {"only equal lines", equal, equalEdited, 1},
        {"only equal lines, against themselves", equal, equal, 1},
    };
    for (const OddCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (int bits = 0; bits < 16; bits += c.optionsStep) Agree(0, c.a, c.b, bits);
    }
}

}  // namespace
}  // namespace tovali
