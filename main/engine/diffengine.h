// The comparison engine with the result it keeps: the two difference lists,
// the working lists of a comparison, the result file of a batch pair and the
// report file of the unattended check. The main window owns one of these and
// provides the window operations it reaches the window through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/bigvector.h"
#include "engine/checkoptions.h"
#include "engine/diffentry.h"
#include "engine/windowoperations.h"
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
    BigVector<std::int32_t> TextId;      // the normalised text, interned for the call
    BigVector<std::int32_t> PartnerSeq;  // Seq of the paired line, -1 while unpaired
    BigVector<std::uint8_t> State;       // a WorkState

    std::size_t size() const { return TextId.size(); }
    bool empty() const { return TextId.empty(); }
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

class DiffEngine {
public:
    explicit DiffEngine(WindowOperations& window) : Window(window) {}

    // The result: entries of TextA and TextB in ascending LineNo.
    DiffList DiffsA;
    DiffList DiffsB;
    // The full-text entries set aside while the hide-identical view is on.
    DiffList SavedDiffsA;
    DiffList SavedDiffsB;
    // Working lists of a comparison; empty outside a call, except after one
    // that stopped early (a text keeping no line, an exception), until the
    // next ClearResults.
    WorkLines WorkLinesA;
    WorkLines WorkLinesB;
    std::vector<std::int32_t> PendingA;  // Seqs of TextA's unpaired repeated lines in a stretch
    std::vector<std::int32_t> PendingB;  // the same step's scratch for TextB

    CheckOptions Options;
    int CodeType = 1;      // the code files are read in (a TextCode)
    std::string CheckDir;  // folder of the result files, with a trailing '/'
    WindowOperations& Window;

    // Frees the result and the working lists and resets the window's view of
    // them (modified flags, hide-identical and no-colouring views, described
    // line, the two counts); repaints the panes when a result existed.
    void ClearResults();

    // Compares two line lists (Shift_JIS) under Options into DiffsA and
    // DiffsB. Returns "" or, when a text keeps no line, "データがありません"
    // followed by that text's name (UTF-8).
    std::string CompareLines(const LineSource& LinesA, const LineSource& LinesB, const std::string& NameA,
                             const std::string& NameB, bool ShowProgress);

    // Loads two files with CodeType and compares them. Msg: "" or the message
    // of a missing file or of CompareLines (UTF-8). A file that cannot be read,
    // or that was shortened while it was compared (the result is then
    // cleared), raises FileError, and exhausted memory std::bad_alloc.
    void CompareFiles(const std::string& PathA, const std::string& PathB, std::string& Msg);

    // Writes DiffsA and DiffsB into CheckDir + FileName. The old file is
    // replaced only once the new one is complete. Msg: "" or the failure.
    void WriteResultFile(const std::string& FileName, std::string& Msg);

    // Clears the result and reads DiffsA and DiffsB from CheckDir + FileName;
    // shows both counts. Msg: "", the missing-file or the damage message.
    void ReadResultFile(const std::string& FileName, std::string& Msg);

    // The unattended check: loads and compares the two files and rewrites the
    // report file where it stands (the same file, so that a caller holding it
    // open reads the report), writing it out as it is produced.
    CheckReportResult WriteCheckReport(const std::string& PathA, const std::string& PathB,
                                       const std::string& ReportPath);
};

}  // namespace tovali
