// Normalisation and grouping: the first pass, the only one that reads texts.
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/comparesteps.h"
#include "platform/text/codepage.h"

namespace tovali::compare {
namespace {

// Kept lines go to the interner in batches, which lets it overlap the memory
// accesses of a batch.
constexpr std::size_t kInternBatch = 256;

// How far ahead of the line being read its text's bytes are requested.
constexpr std::size_t kReadAhead = 1024;

bool IsBlankByte(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// Whether upper-casing can change the line: only ASCII lower-case letters and
// double-byte characters are ever mapped.
bool MayChangeCase(std::string_view s)
{
    for (const char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80 || (u >= 'a' && u <= 'z')) return true;
    }
    return false;
}

// The text a line is compared by, or false when the options leave it out.
// The text is a view of the line wherever normalisation only trims it.
bool NormaliseLine(std::string_view& s, const CheckOptions& options, std::string& scratch, TextArena& arena)
{
    bool upperCased = false;
    if (options.Text && MayChangeCase(s)) {
        scratch.assign(s);
        codepage::UpperCaseInPlace(scratch);
        if (scratch != s) {
            s = scratch;
            upperCased = true;
        }
    }
    std::size_t end = s.size();
    while (end > 0 && IsBlankByte(s[end - 1])) --end;
    const bool blank = end == 0;
    if (blank && (options.Blank || options.TrimLR || options.TrimR)) return false;
    if (options.TrimLR) {
        std::size_t begin = 0;
        while (IsBlankByte(s[begin])) ++begin;
        s = s.substr(begin, end - begin);
    } else if (options.TrimR) {
        s = s.substr(0, end);
    }
    if (upperCased) s = arena.Store(s);
    return true;
}

void AppendBatch(const std::string_view* texts, std::size_t count, TextTable& table, WorkLines& side)
{
    const std::size_t at = side.TextId.size();
    side.TextId.resize(at + count);
    table.InternBatch(texts, count, side.TextId.data() + at);
}

}  // namespace

void NormaliseSide(const LineSource& lines, const CheckOptions& options, TextTable& texts, TextArena& arena,
                   WorkLines& side)
{
    const std::size_t count = lines.LineCount();
    if (count > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw std::length_error("too many lines to compare");
    side.TextId.reserve(count);
    std::string_view batch[kInternBatch];
    std::size_t pending = 0;
    std::string scratch;
    for (std::size_t i = 0; i < count; ++i) {
        std::string_view s = lines.Line(i);
        // A loaded file's lines lie one after the other: the bytes some lines
        // on are asked for now, and have come from memory by then. Elsewhere
        // the request only goes unused.
        __builtin_prefetch(s.data() + s.size() + kReadAhead);
        if (s.size() > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("line too long to compare");
        if (!NormaliseLine(s, options, scratch, arena)) {
            side.LineNo.push_back(static_cast<std::int32_t>(i));
            continue;
        }
        batch[pending] = s;
        if (++pending == kInternBatch) {
            AppendBatch(batch, pending, texts, side);
            pending = 0;
        }
    }
    AppendBatch(batch, pending, texts, side);
}

void CountTextsA(const WorkLines& a, std::int32_t textCount, TextCounts& counts)
{
    counts.resize(static_cast<std::size_t>(textCount));
    for (const std::int32_t id : a.TextId) counts.CountA(id);
}

void CountTextsB(const WorkLines& b, std::int32_t textCount, TextCounts& counts)
{
    counts.resize(static_cast<std::size_t>(textCount));
    for (const std::int32_t id : b.TextId) counts.CountB(id);
}

// The kept lines' numbers from the lines left out: every line up to the next
// left-out one is kept, in order.
void NumberKeptLines(WorkLines& side)
{
    BigVector<std::int32_t> kept(side.size());
    std::size_t next = 0;
    std::int32_t line = 0;
    for (std::int32_t& lineNo : kept) {
        while (next < side.LineNo.size() && side.LineNo[next] == line) {
            ++next;
            ++line;
        }
        lineNo = line++;
    }
    side.LineNo = std::move(kept);
}

void StartPairing(WorkLines& side)
{
    NumberKeptLines(side);
    side.PartnerSeq.assign(side.size(), -1);
    side.State.assign(side.size(), kWorkMatched);
}

}  // namespace tovali::compare
