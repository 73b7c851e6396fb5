// The report file of the unattended check.
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/diffengine.h"
#include "engine/enginetexts.h"
#include "engine/fileio.h"
#include "platform/text/codepage.h"
#include "textcodes/loadtextlines.h"

namespace tovali {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// A line of the list, or nothing for a line it does not have: entries that
// outlived a failed load name lines of texts that are not there.
std::string_view LineOf(const StringList& lines, std::int32_t lineNo) {
    if (lineNo < 0 || static_cast<std::size_t>(lineNo) >= lines.size())
        return {};
    return lines[static_cast<std::size_t>(lineNo)];
}

void AppendQuoted(std::string& out, std::string_view tag, std::int32_t lineNo, const StringList& lines) {
    out.append(tag).append(std::to_string(lineNo)).append(">").append(LineOf(lines, lineNo)).append(kLineEnd);
}

const char* TagOfA(std::int32_t kind) {
    switch (kind) {
    case kDiffChanged:
        return "UDT:A";
    case kDiffMoved:
        return "MOV:A";
    default:
        return "INS:A";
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

// The whole report in Shift_JIS: paths and the message arrive in UTF-8,
// quoted lines are copied byte for byte.
std::string ReportText(const ReportInput& in) {
    const std::string lines = codepage::Utf8ToSjis(std::string(" ") + texts::kLines);
    std::string out;
    out.append("[INFO]").append(kLineEnd);
    out.append("TextA=").append(codepage::Utf8ToSjis(in.pathA)).append(kLineEnd);
    out.append("TextB=").append(codepage::Utf8ToSjis(in.pathB)).append(kLineEnd);
    out.append("Msg=").append(codepage::Utf8ToSjis(in.msg)).append(kLineEnd);
    out.append("ErrA=").append(std::to_string(in.diffsA.size())).append(lines).append(kLineEnd);
    out.append("ErrB=").append(std::to_string(in.diffsB.size())).append(lines).append(kLineEnd);
    out.append("[RESULT]").append(kLineEnd);
    out.append("[TextA]").append(kLineEnd);
    for (const DiffEntry& e : in.diffsA) {
        AppendQuoted(out, TagOfA(e.Kind), e.LineNo, in.linesA);
        if (e.Kind == kDiffChanged || e.Kind == kDiffMoved)
            AppendQuoted(out, "    B", e.PartnerLineNo, in.linesB);
    }
    for (const DiffEntry& e : in.diffsB)
        if (e.Kind == kDiffAdded)
            AppendQuoted(out, "INS:B", e.LineNo, in.linesB);
    return out;
}

}  // namespace

bool DiffEngine::WriteCheckReport(const std::string& PathA, const std::string& PathB,
                                  const std::string& ReportPath, std::string* Failure) {
    StringList linesA;
    StringList linesB;
    std::string msg;
    try {
        LoadTextLines(CodeType, linesA, PathA);
        LoadTextLines(CodeType, linesB, PathB);
        msg = CompareLines(linesA, linesB, PathA, PathB, false);
    } catch (const FileError&) {
        // The report says what is known: a text that could not be read is
        // reported as no differences, the calling program's convention.
    } catch (const std::length_error&) {
        // So is a text past the engine's limits (a line or a line count too
        // large to hold or compare): it cannot be read as a text.
    } catch (const std::exception& e) {
        // Anything else (exhausted memory above all) may have stopped the
        // comparison half way: a report of it would be wrong, so the old one
        // stays and the check fails.
        if (Failure)
            *Failure = ReportPath + ": the comparison failed (" + e.what() + "); the report was not written";
        return false;
    }
    std::string report;
    try {
        report = ReportText({PathA, PathB, msg, DiffsA, DiffsB, linesA, linesB});
    } catch (const std::exception& e) {
        if (Failure)
            *Failure = ReportPath + ": " + e.what();
        return false;
    }
    return ReplaceFile(ReportPath, report, fileio::ResultFileReplace(), Failure);
}

}  // namespace tovali
