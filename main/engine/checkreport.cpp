// The report file of the unattended check.
#include <charconv>
#include <new>
#include <string>
#include <string_view>

#include "engine/diffengine.h"
#include "engine/enginetexts.h"
#include "platform/text/codepage.h"
#include "platform/text/filerewrite.h"
#include "textcodes/loadtextlines.h"

namespace tovali {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// A line of the list, or nothing for a line it does not have: entries that
// outlived a failed load name lines of texts that are not there.
std::string_view LineOf(const StringList& lines, std::int32_t lineNo)
{
    if (lineNo < 0 || static_cast<std::size_t>(lineNo) >= lines.size()) return {};
    return lines[static_cast<std::size_t>(lineNo)];
}

const char* TagOfA(std::int32_t kind)
{
    switch (kind) {
    case kDiffChanged: return "UDT:A";
    case kDiffMoved: return "MOV:A";
    default: return "INS:A";
    }
}

struct ReportInput {
    const std::string& pathA;
    const std::string& pathB;
    const std::string& msg;
    const DiffList& diffsA;
    const DiffList& diffsB;
    const StringList& linesA;
    const StringList& linesB;
};

// The report's lines go into the file as they are made, so a report of a
// million differences is never held whole.
class ReportWriter {
public:
    explicit ReportWriter(FileRewriter& file) : file_(file) {}

    void Line(std::string_view text)
    {
        file_.Write(text);
        file_.Write(kLineEnd);
    }
    void Line(std::string_view key, std::string_view value)
    {
        file_.Write(key);
        Line(value);
    }
    void Count(std::string_view key, std::size_t count, std::string_view unit)
    {
        file_.Write(key);
        Number(count);
        Line(unit);
    }
    void Quoted(std::string_view tag, std::int32_t lineNo, const StringList& lines)
    {
        file_.Write(tag);
        Number(lineNo);
        file_.Write(">");
        Line(LineOf(lines, lineNo));
    }

private:
    template <typename Integer> void Number(Integer n)
    {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
        file_.Write(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    }

    FileRewriter& file_;
};

// Whether decoding the bytes as UTF-8 loses nothing (an invalid sequence
// would become U+FFFD).
bool IsUtf8(std::string_view bytes) { return codepage::Utf16ToUtf8(codepage::Utf8ToUtf16(bytes)) == bytes; }

// A file's name as the report gives it: a UTF-8 name (the file system's own
// encoding) in Shift_JIS like the rest of the report; any other name (a
// Shift_JIS name from another system, say) as the bytes it is, which
// converting would turn into '?'s. A calling program matches the name
// against what it passed.
std::string ReportedName(std::string_view name)
{
    return IsUtf8(name) ? codepage::Utf8ToSjis(name) : std::string(name);
}

// The message names a file after its fixed text.
std::string ReportedMessage(std::string_view msg)
{
    const std::string_view noData = texts::kNoData;
    if (msg.substr(0, noData.size()) == noData)
        return codepage::Utf8ToSjis(noData) + ReportedName(msg.substr(noData.size()));
    return codepage::Utf8ToSjis(msg);
}

// The whole report in Shift_JIS: paths and the message arrive in UTF-8 (or
// as names that are no UTF-8), quoted lines are copied byte for byte.
void WriteReport(ReportWriter& out, const ReportInput& in)
{
    const std::string lines = codepage::Utf8ToSjis(std::string(" ") + texts::kLines);
    out.Line("[INFO]");
    out.Line("TextA=", ReportedName(in.pathA));
    out.Line("TextB=", ReportedName(in.pathB));
    out.Line("Msg=", ReportedMessage(in.msg));
    out.Count("ErrA=", in.diffsA.size(), lines);
    out.Count("ErrB=", in.diffsB.size(), lines);
    out.Line("[RESULT]");
    out.Line("[TextA]");
    for (const DiffEntry& e : in.diffsA) {
        out.Quoted(TagOfA(e.Kind), e.LineNo, in.linesA);
        if (e.Kind == kDiffChanged || e.Kind == kDiffMoved) out.Quoted("    B", e.PartnerLineNo, in.linesB);
    }
    for (const DiffEntry& e : in.diffsB)
        if (e.Kind == kDiffAdded) out.Quoted("INS:B", e.LineNo, in.linesB);
}

CheckReportResult InputFailed(std::string reason)
{
    return {CheckReportResult::Outcome::InputFailed, std::move(reason)};
}

// Rewrites the report file in place with the report of the input.
CheckReportResult WriteReportFile(const std::string& path, const ReportInput& in)
{
    FileRewriter file;
    if (file.Open(path)) {
        try {
            ReportWriter out(file);
            WriteReport(out, in);
        } catch (const std::exception& e) {
            file.Close();
            return {CheckReportResult::Outcome::ReportFailed, path + ": " + e.what()};
        }
    }
    if (!file.Close()) return {CheckReportResult::Outcome::ReportFailed, file.Reason()};
    return {};
}

}  // namespace

CheckReportResult WriteCheckReport(const std::string& PathA, const std::string& PathB, const std::string& ReportPath,
                                   int CodeType, const CheckOptions& Options, const ProgressStep& Progress)
{
    StringList linesA;
    StringList linesB;
    CompareResult compared;
    std::string& msg = compared.Msg;
    CheckReportResult result;
    try {
        // A caller may hand over pipes (a shell's process substitution): read
        // to their end, waiting for their writers as command-line tools do.
        LoadTextLines(CodeType, linesA, PathA, Pipes::ReadToEnd);
        LoadTextLines(CodeType, linesB, PathB, Pipes::ReadToEnd);
        compared = CompareLines(linesA, linesB, Options, PathA, PathB, Progress);
        CheckNotShortened(linesA, PathA);
        CheckNotShortened(linesB, PathB);
    } catch (const std::bad_alloc&) {
        result = InputFailed("not enough memory to compare the texts");
    } catch (const std::exception& e) {
        result = InputFailed(e.what());
    }
    // The report of a check that did not run reads as for two equal texts,
    // the calling program's convention; a comparison that stopped half way
    // leaves no entries behind to be reported.
    const auto dropResult = [&] {
        msg.clear();
        compared.DiffsA.clear();
        compared.DiffsB.clear();
    };
    if (!result.reason.empty()) dropResult();
    const ReportInput report{PathA, PathB, msg, compared.DiffsA, compared.DiffsB, linesA, linesB};
    if (CheckReportResult failed = WriteReportFile(ReportPath, report); !failed.reason.empty()) return failed;
    // A file shortened while its lines went into the report: the report is
    // written again as for a check that did not run.
    if (result.reason.empty() && (linesA.Truncated() || linesB.Truncated())) {
        result = InputFailed(ReadFailureText(linesA.Truncated() ? PathA : PathB, kShortenedWhileRead));
        dropResult();
        if (CheckReportResult failed = WriteReportFile(ReportPath, report); !failed.reason.empty()) return failed;
    }
    return result;
}

}  // namespace tovali
