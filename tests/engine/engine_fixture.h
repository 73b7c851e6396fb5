// Shared pieces of the engine tests: a counter of progress steps, and line
// lists held as vectors.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "engine/diffengine.h"
#include "platform/text/stringlist.h"
#include "support/temp_dir.h"

namespace tovali::testing {

class VectorLines : public LineSource {
public:
    VectorLines() = default;
    VectorLines(std::vector<std::string> lines) : lines_(std::move(lines)) {}
    std::size_t LineCount() const override { return lines_.size(); }
    std::string_view Line(std::size_t index) const override { return lines_[index]; }

private:
    std::vector<std::string> lines_;
};

// Counts the progress steps of a comparison; Step() is the callback.
struct ProgressCount {
    int steps = 0;
    ProgressStep Step()
    {
        return [this] { ++steps; };
    }
};

// A list as "line,partner,kind" entries separated by blanks.
inline std::string Show(const DiffList& diffs)
{
    std::ostringstream out;
    for (const DiffEntry& e : diffs)
        out << (out.tellp() > 0 ? " " : "") << e.LineNo << "," << e.PartnerLineNo << "," << e.Kind;
    return out.str();
}

// The engine's options with everything off, to be switched on by a test.
inline CheckOptions NoOptions()
{
    CheckOptions o;
    o.TrimLR = o.TrimR = o.Blank = o.Text = false;
    return o;
}

}  // namespace tovali::testing

#include <filesystem>
#include <fstream>
#include <random>

#include "support/file_size_limit.h"
