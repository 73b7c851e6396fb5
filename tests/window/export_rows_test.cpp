// The export's alignment walk on its own: two texts and their difference
// lists in, the aligned rows out, with no window.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "window/exportrows.h"

using tovali::DiffEntry;
using tovali::ExportRow;

namespace {

// The expected rows give the kind as a number: in the cases below a row built from an added entry
// shows 1, a changed one 2, a moved one 3, and every other row 0.
constexpr int kAdded = tovali::kDiffAdded;
constexpr int kChanged = tovali::kDiffChanged;
constexpr int kMoved = tovali::kDiffMoved;

// Appends the lines in order; an empty vector gives a text with no lines, which the cases for a
// missing side rely on.
tovali::StringList Text(const std::vector<std::string>& lines)
{
    tovali::StringList text;
    for (const std::string& line : lines) text.Append(line);
    return text;
}

// A row as "LineA,LineB,Kind".
std::vector<std::string> Shown(const std::vector<ExportRow>& rows)
{
    std::vector<std::string> shown;
    for (const ExportRow& r : rows)
        shown.push_back(std::to_string(r.LineA) + "," + std::to_string(r.LineB) + "," + std::to_string(r.RowKind));
    return shown;
}

// In the first case, x pairs with x as 0,0,0; TextB's added z has no partner and stands alone as
// -1,1,1; y then pairs with TextB's y as 1,2,0. Lines of only spaces or tabs count as blank: a
// blank line beside a text line is not paired, while two blank lines are.
TEST(ExportRowsTest, AlignsTheLinesOfBothTexts)
{
    struct Case {
        const char* name;
        std::vector<std::string> a;
        std::vector<std::string> b;
        std::vector<DiffEntry> diffsA;
        std::vector<DiffEntry> diffsB;
        std::vector<std::string> rows;
    } const cases[] = {
        {"an added line of TextB between equal ones",
         {"x", "y"},
         {"x", "z", "y"},
         {},
         {{1, 0, kAdded, 0}},
         {"0,0,0", "-1,1,1", "1,2,0"}},
        {"an added line of TextA stands alone",
         {"x", "n", "y"},
         {"x", "y"},
         {{1, 0, kAdded, 0}},
         {},
         {"0,0,0", "1,-1,1", "2,1,0"}},
        {"a changed pair shares a row",
         {"a", "b"},
         {"a", "B"},
         {{1, 1, kChanged, 0}},
         {{1, 1, kChanged, 0}},
         {"0,0,0", "1,1,2"}},
        {"a moved line of each side stands alone",
         {"m", "k"},
         {"k", "m"},
         {{0, 1, kMoved, 0}},
         {{1, 0, kMoved, 0}},
         {"0,-1,3", "1,0,0", "-1,1,3"}},
        {"a blank line of TextA next to a text line",
         {"", "x"},
         {"y", "x"},
         {},
         {{0, 0, kAdded, 0}},
         {"0,-1,0", "-1,0,1", "1,1,0"}},
        {"a blank line of TextB next to a text line", {"y", "x"}, {"\t", "x"}, {}, {}, {"-1,0,0", "0,1,0", "1,-1,0"}},
        {"two blank lines share a row", {"", "x"}, {" \t", "x"}, {}, {}, {"0,0,0", "1,1,0"}},
        {"a blank added line next to a blank line still pairs", {" "}, {""}, {{0, 0, kAdded, 0}}, {}, {"0,0,1"}},
        {"TextA without lines", {}, {"p", "q"}, {}, {}, {"-1,0,0", "-1,1,0"}},
        {"TextB without lines", {"p", "q"}, {}, {}, {}, {"0,-1,0", "1,-1,0"}},
        {"no lines at all", {}, {}, {}, {}, {}},
        {"the longer text's remaining lines stand alone with their kinds",
         {"a", "b", "c"},
         {"a"},
         {{1, 0, kChanged, 0}},
         {},
         {"0,0,0", "1,-1,2", "2,-1,0"}},
        {"a pair carries TextA's kind on both sides",
         {"a", "b"},
         {"c", "b"},
         {},
         {{0, 0, kChanged, 0}},
         {"0,0,0", "1,1,0"}},
        // A blank line the comparison marked changed stands alone beside a
        // text line, which shifts the pairs after it.
        {"a changed blank line shifts the pairing",
         {"", "p", "q"},
         {"r", "p", "q"},
         {{0, 0, kChanged, 0}},
         {{0, 0, kChanged, 0}},
         {"0,-1,2", "1,0,0", "2,1,0", "-1,2,0"}},
        {"an added line past the shorter text", {"a"}, {"a", "n"}, {}, {{1, 0, kAdded, 0}}, {"0,0,0", "-1,1,1"}},
        {"an entry past the last line is never reached", {"a"}, {"a"}, {{5, 0, kAdded, 0}}, {}, {"0,0,0"}},
    };
    for (const Case& c : cases) {
        const tovali::StringList a = Text(c.a);
        const tovali::StringList b = Text(c.b);
        const tovali::DiffList diffsA(c.diffsA.begin(), c.diffsA.end());
        const tovali::DiffList diffsB(c.diffsB.begin(), c.diffsB.end());
        std::vector<ExportRow> rows;
        // The table is reserved at full size before the walk, and the pointer taken right after
        // lets the check below prove the walk never made the vector reallocate, that is, never
        // produced more rows than ExportRowCapacity allows.
        rows.reserve(tovali::ExportRowCapacity(a, b));
        const ExportRow* table = rows.data();
        tovali::AlignExportRows(a, b, diffsA, diffsB, rows);
        EXPECT_EQ(Shown(rows), c.rows) << c.name;
        // The rows fit the table reserved for them.
        EXPECT_EQ(rows.data(), table) << c.name;
    }
}

// Each row holds at least one line, so the rows never outnumber the lines of both texts together:
// 3 + 1 = 4 slots, and 0 for two empty texts.
TEST(ExportRowsTest, TheTableHoldsOneSlotPerLineOfBothTexts)
{
    EXPECT_EQ(tovali::ExportRowCapacity(Text({"a", "b", "c"}), Text({"d"})), 4u);
    EXPECT_EQ(tovali::ExportRowCapacity(Text({}), Text({})), 0u);
}

}  // namespace
