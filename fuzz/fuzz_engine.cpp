// The comparison engine on arbitrary pairs of line lists under every option
// combination, held against the literal engine of the tests.
#include "engine/diffengine.h"
#include "engine/literal_engine.h"
#include "fuzz_support.h"

namespace {

// The literal engine is slow by design; longer texts add nothing it finds.
constexpr std::size_t kMaxLines = 400;

class Lines : public tovali::LineSource {
public:
    explicit Lines(const std::vector<std::string>& lines) : lines_(lines) {}
    std::size_t LineCount() const override { return lines_.size(); }
    std::string_view Line(std::size_t index) const override { return lines_[index]; }

private:
    const std::vector<std::string>& lines_;
};

}  // namespace

// First byte: the option bits; the rest: TextA's lines, a 0x00 byte, TextB's,
// each line ended by LF.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tovali;
    fuzz::Input in(data, size);
    const unsigned bits = in.Byte();
    const std::vector<std::string> texts = in.Pieces('\0');
    const auto linesOf = [](const std::string& text) {
        std::vector<std::string> lines =
            fuzz::Input(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()).Pieces('\n');
        if (!lines.empty() && lines.back().empty()) lines.pop_back();
        return lines;
    };
    const std::vector<std::string> a = linesOf(texts[0]);
    const std::vector<std::string> b = texts.size() > 1 ? linesOf(texts[1]) : std::vector<std::string>();
    if (a.size() > kMaxLines || b.size() > kMaxLines) return 0;

    CheckOptions options;
    options.TrimLR = bits & 1;
    options.TrimR = bits & 2;
    options.Blank = bits & 4;
    options.Text = bits & 8;
    const bool progress = bits & 16;
    const literal::Outcome expected = literal::Compare(a, b, options, "TextA", "TextB");
    int steps = 0;
    const ProgressStep step = [&steps] { ++steps; };
    const CompareResult engine = CompareLines(Lines(a), Lines(b), options, "TextA", "TextB", progress ? step : nullptr);
    const std::string& msg = engine.Msg;
    fuzz::Check(msg == expected.msg, "both engines give the same message");
    fuzz::Check(engine.DiffsA == expected.diffsA, "both engines give the same entries of TextA");
    fuzz::Check(engine.DiffsB == expected.diffsB, "both engines give the same entries of TextB");
    fuzz::Check(!progress || steps == expected.progressSteps, "both engines step the progress alike");
    return 0;
}
