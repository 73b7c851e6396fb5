// The comparison engine: two line lists and the options in, the two
// difference lists and the message out. Beside it the comparison of two
// files by path, the result file of a batch pair and the report file of the
// unattended check, all over plain lists; whoever holds the result (the
// session) clears and shows it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/bigvector.h"
#include "engine/checkoptions.h"
#include "engine/diffentry.h"
#include "platform/text/stringlist.h"

namespace tovali {

// State of a kept line during a comparison.
enum WorkState : std::uint8_t {
    kWorkMatched = 0,    // paired with a line of equal text
    kWorkUnmatched = 1,  // its text does not occur in the other text
    kWorkChanged = 2,    // paired with an unequal line at the same place
    kWorkMoved = 3,      // paired with an equal line, in a crossed block
    kWorkAmbiguous = 4,  // its text is repeated; not (yet) paired
};

// The kept lines of one side of a comparison, one column per field; index i
// is the line's position among the kept lines of its side (its Seq).
struct WorkLines {
    // Index in the given line list. While lines are interned it holds the
    // lines left out instead, fewer than the kept ones in any ordinary text.
    BigVector<std::int32_t> LineNo;
    // The normalised text, interned for the call; given back once no pass
    // compares texts any more.
    BigVector<std::int32_t> TextId;
    BigVector<std::int32_t> PartnerSeq;  // Seq of the paired line, -1 while unpaired
    BigVector<std::uint8_t> State;       // a WorkState

    // The kept lines: interned first, then paired, which outlives the texts.
    std::size_t size() const { return State.empty() ? TextId.size() : State.size(); }
    bool empty() const { return size() == 0; }
    // Empties the lists and gives their memory back.
    void Release();
};

// How the unattended check ended. The report's format cannot tell a failure
// from two equal texts, so the caller learns it from this.
struct CheckReportResult {
    enum class Outcome {
        Compared,      // the texts were compared and the whole report written
        InputFailed,   // the report was written, but a text could not be read
                       // or the comparison failed: it reads as for equal texts
        ReportFailed,  // the report could not be opened or written completely
    };
    Outcome outcome = Outcome::Compared;
    std::string reason;  // what failed, in words; empty when compared
};

// What a comparison or a result file gives: the entries of TextA and TextB in
// ascending LineNo, and a message (UTF-8), empty when there is none.
struct CompareResult {
    DiffList DiffsA;
    DiffList DiffsB;
    std::string Msg;
};

// Called once per step of a comparison's progress (eleven when both texts keep
// lines, one when TextA keeps none, three when TextB keeps none).
using ProgressStep = std::function<void()>;

// Compares two line lists (Shift_JIS) under the options. When a text keeps no
// line, Msg is "データがありません" followed by that text's name and the lists
// are empty.
CompareResult CompareLines(const LineSource& LinesA, const LineSource& LinesB, const CheckOptions& Options,
                           const std::string& NameA, const std::string& NameB, const ProgressStep& Progress = {});

// The first step of a comparison by path: "" and both files loaded with
// CodeType (a TextCode), or the message of a missing file (UTF-8) and nothing
// loaded. A file that cannot be read raises FileError. The lists map the
// files; CheckPairNotShortened tells, after the comparison, whether what was
// compared is still what the files hold.
std::string LoadFilePair(int CodeType, const std::string& PathA, const std::string& PathB, StringList& LinesA,
                         StringList& LinesB);

// Whether either file was shortened while its lines were compared.
bool PairShortened(const StringList& LinesA, const StringList& LinesB);
// Raises the FileError of the file of a pair that was shortened.
void CheckPairNotShortened(const StringList& LinesA, const StringList& LinesB, const std::string& PathA,
                           const std::string& PathB);

// Writes the two lists as the result file at Path: an existing file of the
// program's own is rewritten where it stands (its room reserved first, so a
// full disk leaves it as it was), any other is replaced only once the new
// one is complete. A file never holds part of one result and part of
// another: one that a failed rewrite left mixed is removed. "" or the
// failure.
std::string WriteResultFile(const std::string& Path, const DiffList& DiffsA, const DiffList& DiffsB);

// Reads a result file. Msg: "", the missing-file message (no entry read) or
// the damage message (the entries before the damage read).
CompareResult ReadResultFile(const std::string& Path);

// The unattended check: loads the two files with CodeType, compares them
// under the options and rewrites the report file where it stands (the same
// file, so that a caller holding it open reads the report), writing it out as
// it is produced. Progress as for CompareLines.
CheckReportResult WriteCheckReport(const std::string& PathA, const std::string& PathB, const std::string& ReportPath,
                                   int CodeType, const CheckOptions& Options, const ProgressStep& Progress = {});

}  // namespace tovali
