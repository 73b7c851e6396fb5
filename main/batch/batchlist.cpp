#include "batch/batchlist.h"

#include <algorithm>
#include <functional>
#include <unordered_set>

#include "platform/text/pathparts.h"
#include "platform/ui/filenamebytes.h"

namespace tovali {
namespace {

const char* const kNotChecked = "ﾁｪｯｸ未";
const char* const kNotCheckedMessage = "チェックされてません";
const char* const kCodeNotChecked = "N";
const char* const kResultExtension = ".ret";

bool SameNameIgnoringCase(const Candidate& c, const std::string& name, const QString& folded)
{
    if (c.Name == name) return true;
    return !c.Folded.isEmpty() && !folded.isEmpty() && c.Folded == folded;
}

std::string ResultBase(const std::string& fileA)
{
    const std::size_t dot = fileA.rfind('.');
    return (dot == std::string::npos ? fileA : fileA.substr(0, dot)) + kResultExtension;
}

}  // namespace

Candidate NewCandidate(const std::string& Name)
{
    Candidate c{Name, ReadablePath(Name), {}};
    // Only a UTF-8 name has letters to fold.
    if (tovali::IsUtf8(Name)) c.Folded = c.Shown.toCaseFolded();
    return c;
}

bool CandidateBefore(const Candidate& a, const Candidate& b)
{
    if (const int folded = a.Shown.compare(b.Shown, Qt::CaseInsensitive); folded != 0) return folded < 0;
    if (const int shown = a.Shown.compare(b.Shown); shown != 0) return shown < 0;
    return a.Name < b.Name;
}

int BatchList::FindCandidate(bool SideA, const std::string& Name) const
{
    const Candidate key = NewCandidate(Name);
    const std::vector<Candidate>& list = Candidates(SideA);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (SameNameIgnoringCase(list[i], Name, key.Folded)) return static_cast<int>(i);
    return -1;
}

int BatchList::InsertCandidate(bool SideA, const std::string& Name)
{
    std::vector<Candidate>& list = CandidatesOf(SideA);
    Candidate c = NewCandidate(Name);
    const auto row = std::upper_bound(list.begin(), list.end(), c, CandidateBefore) - list.begin();
    list.insert(list.begin() + row, std::move(c));
    return static_cast<int>(row);
}

void BatchList::RemoveCandidate(bool SideA, int Row)
{
    std::vector<Candidate>& list = CandidatesOf(SideA);
    list.erase(list.begin() + Row);
}

void BatchList::ClearCandidates(bool SideA) { CandidatesOf(SideA).clear(); }

BatchList::Added BatchList::AddCandidate(const std::string& Path, bool SideA, bool Automatic)
{
    const std::string name = NamePart(Path);
    const std::string folder = FolderPart(Path);
    // Any other folder, even one that differs only in letter case, is
    // another folder here. A bare name's empty folder would match a side
    // that has none yet.
    if (folder.empty() || folder != DirOf(SideA)) return {};
    if (Automatic) {
        const int found = FindCandidate(!SideA, name);
        if (found >= 0) {
            const std::string partner = Candidates(!SideA)[static_cast<std::size_t>(found)].Name;
            const bool sameFile = partner == name && DirA == DirB;
            if (!sameFile) {
                AddPair(SideA ? name : partner, SideA ? partner : name, DirA, DirB);
                RemoveCandidate(!SideA, found);
                return {Added::Paired, found};
            }
        }
    }
    if (FindCandidate(SideA, name) >= 0) return {};
    return {Added::Listed, InsertCandidate(SideA, name)};
}

void BatchList::AddPair(const std::string& FileA, const std::string& FileB, const std::string& DirA,
                        const std::string& DirB)
{
    PairList.push_back(BatchPair{.Checked = true,
                                 .Caption = kNotChecked,
                                 .FileA = FileA,
                                 .FileB = FileB,
                                 .DirA = DirA,
                                 .DirB = DirB,
                                 .StatusCode = kCodeNotChecked,
                                 .Message = kNotCheckedMessage,
                                 .ResultFileName = UniqueResultFileName(FileA)});
}

void BatchList::RemovePairs(std::vector<int> Rows)
{
    std::sort(Rows.begin(), Rows.end(), std::greater<>());
    for (const int row : Rows) PairList.erase(PairList.begin() + row);
}

// Every pair counts, ticked or not, run or not; letter case tells names
// apart, as the file system does. Only a name that begins with the base can
// be one of the candidates, so only those are gathered: a folder of
// thousands of pairs then costs one pass over the pairs for each new one,
// not a set of every name.
std::string BatchList::UniqueResultFileName(const std::string& FileA) const
{
    const std::string base = ResultBase(FileA);
    std::unordered_set<std::string> taken;
    for (const BatchPair& pair : PairList)
        if (pair.ResultFileName.compare(0, base.size(), base) == 0) taken.insert(pair.ResultFileName);
    std::string candidate = base;
    for (int n = 1; taken.count(candidate) != 0; ++n) candidate = base + std::to_string(n);
    return candidate;
}

}  // namespace tovali
