// What the batch window holds: the two candidate lists, each tied to one
// folder, and the pairs with their state. Names and folders are the file
// system's bytes, which need not be UTF-8 (a Shift_JIS name from an archive
// made on another system): they are shown decoded, but every path the
// window opens, compares or writes is built from these bytes. The window's
// list widgets only show this list.
#pragma once

#include <string>
#include <vector>

#include <QString>

namespace tovali {

// One pair: TextA's file, TextB's file, its result file and its state.
struct BatchPair {
    bool Checked = true;  // still to run
    std::string Caption;  // the result label (column 結果), UTF-8
    std::string FileA;    // bare names
    std::string FileB;
    std::string DirA;  // their folders, ending in '/'
    std::string DirB;
    std::string StatusCode;      // one letter
    std::string Message;         // UTF-8; a path in it is its bytes
    std::string ResultFileName;  // in the result folder
    // Set once a run has written ResultFileName for this pair: a file of
    // that name that it did not write is a deleted pair's, whose marks
    // belong to other texts.
    bool ResultWritten = false;

    std::string PathA() const { return DirA + FileA; }
    std::string PathB() const { return DirB + FileB; }
};

// A candidate's name with the texts it is shown and matched by, made once.
struct Candidate {
    std::string Name;  // bytes
    QString Shown;     // decoded for the list
    // Letter case folded, for finding; empty for a name that is not UTF-8,
    // which is matched only byte for byte: its decoded text has lost bytes,
    // and two different names would match.
    QString Folded;
};

Candidate NewCandidate(const std::string& Name);
// The order of a desktop's file lists: letter case first ignored, then the
// shown text, then the bytes, so that every two names have one order.
bool CandidateBefore(const Candidate& a, const Candidate& b);

class BatchList {
public:
    // The folders of the two candidate lists, ending in '/'; empty until an
    // open button or a drop sets them, so no file is a candidate before.
    std::string DirA;
    std::string DirB;

    std::string& DirOf(bool SideA) { return SideA ? DirA : DirB; }
    const std::vector<Candidate>& Candidates(bool SideA) const { return SideA ? CandidatesA : CandidatesB; }
    const std::vector<BatchPair>& Pairs() const { return PairList; }
    BatchPair& Pair(int Row) { return PairList[static_cast<std::size_t>(Row)]; }

    // The row of the name in a side's list, letter case ignored, or -1.
    int FindCandidate(bool SideA, const std::string& Name) const;
    // Puts the name into its sorted row (letter case does not part names
    // that differ only in it); the row.
    int InsertCandidate(bool SideA, const std::string& Name);
    void RemoveCandidate(bool SideA, int Row);
    void ClearCandidates(bool SideA);

    // What AddCandidate did, for the window to show.
    struct Added {
        enum Kind {
            Ignored,
            Listed,
            Paired
        } kind = Ignored;
        int row = -1;  // Listed: the new row of the own list; Paired: the
                       // row taken from the other list
    };
    // Takes the file at Path as a candidate of TextA (SideA) or TextB: with
    // automatic pairing, a file of the side's folder whose name the other
    // list holds (letter case ignored) becomes a pair with that entry at
    // once, unless it is the very same file; otherwise a file of the side's
    // folder enters its own list once. A file of any other folder is
    // ignored, and so is a bare name, which names no folder.
    Added AddCandidate(const std::string& Path, bool SideA, bool Automatic);

    // Appends a pair, ticked and not yet checked, with a result file name
    // that no other pair holds.
    void AddPair(const std::string& FileA, const std::string& FileB, const std::string& DirA, const std::string& DirB);
    // Rows in any order, each once.
    void RemovePairs(std::vector<int> Rows);

    // FileA with its last extension replaced by ".ret" (added to a name
    // without one), digits appended while another pair holds the name.
    std::string UniqueResultFileName(const std::string& FileA) const;

private:
    std::vector<Candidate>& CandidatesOf(bool SideA) { return SideA ? CandidatesA : CandidatesB; }

    std::vector<Candidate> CandidatesA;
    std::vector<Candidate> CandidatesB;
    std::vector<BatchPair> PairList;
};

}  // namespace tovali
