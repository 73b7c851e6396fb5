// The cell grid of a row, checked against a literal walk over its characters
// on many random rows of tabs, lead bytes and single bytes.
#include "platform/editor/celllayout.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace tovali::test {
namespace {

struct Walked {
    std::vector<int> colAt;  // cell of each byte that starts a character, else -1
    int cells = 0;
};

Walked Walk(const std::string& line, int tab)
{
    Walked walked;
    walked.colAt.assign(line.size() + 1, -1);
    std::size_t pos = 0;
    while (pos < line.size()) {
        walked.colAt[pos] = walked.cells;
        bool pair = editor::IsLead(static_cast<unsigned char>(line[pos])) && pos + 1 < line.size();
        walked.cells += line[pos] == '\t' ? tab - walked.cells % tab : pair ? 2 : 1;
        pos += pair ? 2 : 1;
    }
    walked.colAt[line.size()] = walked.cells;
    return walked;
}

TEST(EditorCellLayout, AgreesWithACharacterWalk)
{
    // Tabs, lead bytes of both ranges, bytes that are trail or single bytes.
    const char alphabet[] = {'a', '\t', '\x82', '\xa0', '\x81', '\x40', '\xe0', ' ', '\x9f', '\xfc', '\\'};
    std::mt19937 rng(11);
    for (int n = 0; n < 20000; ++n) {
        std::string line;
        for (std::size_t i = rng() % 40; i > 0; --i) line += alphabet[rng() % sizeof alphabet];
        for (int tab : {1, 2, 4, 8}) {
            Walked walked = Walk(line, tab);
            ASSERT_EQ(editor::LineCells(line, tab), walked.cells) << n;
            ASSERT_GE(editor::LineCellsBound(line, tab), std::size_t(walked.cells)) << n;
            for (std::size_t pos = 0; pos <= line.size(); ++pos) {
                if (walked.colAt[pos] >= 0) {
                    ASSERT_EQ(editor::ColumnOfByte(line, pos, tab), walked.colAt[pos]) << n << " at " << pos;
                }
            }
        }
    }
}

TEST(EditorCellLayout, FindsTheFirstOfTwoBytesAndCountsThem)
{
    std::string text(40, 'x');
    text[5] = '\n';
    text[33] = '\r';
    text[37] = '\n';
    const char* begin = text.data();
    const char* end = begin + text.size();
    EXPECT_EQ(editor::FindEither(begin, end, '\r', '\n') - begin, 5);
    EXPECT_EQ(editor::FindEither(begin + 6, end, '\r', '\n') - begin, 33);
    EXPECT_EQ(editor::FindEither(begin + 38, end, '\r', '\n'), end);
    EXPECT_EQ(editor::CountByte(begin, end, '\n'), 2u);
    EXPECT_EQ(editor::CountByte(begin + 6, end, '\n'), 1u);
}

}  // namespace
}  // namespace tovali::test
