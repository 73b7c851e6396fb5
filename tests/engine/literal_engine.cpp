/*
 * Gives the expected result for the differential test by the plainest steps. Each side is
 * normalised into WorkLine records and sorted by text to number the groups of equal texts, and a
 * merge by text then pairs texts found once on both sides. Back in Seq order, pairs grow forward
 * and backward into repeated lines, repeated lines between pairs pair when their counts agree,
 * crossing pairs are marked moved, and leftover neighbours pair as changed. Output then lists each
 * side's lines that are not matched, and Compare counts a progress step around each stage.
 */
#include "literal_engine.h"

#include <algorithm>
#include <memory>

#include "platform/text/codepage.h"

namespace tovali::literal {
namespace {

// Group is -1 for a text found once on its side, else an id shared by all lines of that text;
// PartnerGroup is the other side's Group for the same text. State takes 0 matched, 1 only on this
// side, 2 changed, 3 moved, 4 text repeated on a side and not yet paired.
struct WorkLine {
    int LineNo = 0;
    int PartnerLineNo = -1;
    int Seq = 0;
    int PartnerSeq = -1;
    int Group = -1;
    int PartnerGroup = -1;
    int State = 0;
    std::string Text;
};

using Side = std::vector<WorkLine>;
using Refs = std::vector<WorkLine*>;

// Orders by unsigned bytes with a prefix first: "a" comes before "ab", and byte 0x82 sorts after
// 'z'.
int CompareText(const std::string& x, const std::string& y)
{
    const std::size_t n = std::min(x.size(), y.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto a = static_cast<unsigned char>(x[i]);
        const auto b = static_cast<unsigned char>(y[i]);
        if (a != b) return a < b ? -1 : 1;
    }
    if (x.size() == y.size()) return 0;
    return x.size() < y.size() ? -1 : 1;
}

// std::sort is not stable, so the Seq tie-break keeps equal texts in input order.
bool ByText(const WorkLine& x, const WorkLine& y)
{
    const int c = CompareText(x.Text, y.Text);
    return c != 0 ? c < 0 : x.Seq < y.Seq;
}
bool BySeq(const WorkLine& x, const WorkLine& y) { return x.Seq < y.Seq; }
bool ByGroup(const WorkLine* x, const WorkLine* y)
{
    return x->Group != y->Group ? x->Group < y->Group : x->Seq < y->Seq;
}
bool ByPartnerGroup(const WorkLine* x, const WorkLine* y)
{
    return x->PartnerGroup != y->PartnerGroup ? x->PartnerGroup < y->PartnerGroup : x->Seq < y->Seq;
}

// Every byte up to 0x20 counts, so tabs, NUL and other control bytes strip like spaces.
bool IsBlankByte(char c) { return static_cast<unsigned char>(c) <= 0x20; }

std::string StripRight(const std::string& s)
{
    std::size_t end = s.size();
    while (end > 0 && IsBlankByte(s[end - 1])) --end;
    return s.substr(0, end);
}

std::string StripBoth(const std::string& s)
{
    std::string r = StripRight(s);
    std::size_t begin = 0;
    while (begin < r.size() && IsBlankByte(r[begin])) ++begin;
    return r.substr(begin);
}

// Upper-casing comes before the blank test. Blank and TrimLR drop blank-only lines, and TrimR
// drops lines left empty by right-stripping. Seq counts only the kept lines, so it equals the
// index in the returned vector.
Side Normalise(const std::vector<std::string>& lines, const CheckOptions& o)
{
    Side side;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string s = lines[i];
        if (o.Text) codepage::UpperCaseInPlace(s);
        const std::string t = StripBoth(s);
        const bool blank = t.empty();
        if (o.Blank && blank) continue;
        if (o.TrimLR) {
            if (blank) continue;
            s = t;
        } else if (o.TrimR) {
            s = StripRight(s);
            if (s.empty()) continue;
        }
        WorkLine w;
        w.LineNo = static_cast<int>(i);
        w.Seq = static_cast<int>(side.size());
        w.Text = s;
        side.push_back(w);
    }
    return side;
}

// Leaves the side sorted by text, which MergeWalk needs. id rises at each change of text, so texts
// a,a,b,c,c get groups 1,1,-1,3,3.
void Groups(Side& side)
{
    if (side.size() <= 1) return;
    std::sort(side.begin(), side.end(), ByText);
    int id = 1;
    for (std::size_t i = 1; i < side.size(); ++i) {
        if (side[i].Text == side[i - 1].Text) {
            side[i].Group = id;
            side[i - 1].Group = id;
        } else {
            ++id;
        }
    }
}

void MakePair(WorkLine& a, WorkLine& b, int state)
{
    a.PartnerSeq = b.Seq;
    a.PartnerLineNo = b.LineNo;
    b.PartnerSeq = a.Seq;
    b.PartnerLineNo = a.LineNo;
    a.State = state;
    b.State = state;
}

std::size_t RunEnd(const Side& side, std::size_t i)
{
    std::size_t end = i + 1;
    if (side[i].Group != -1)
        while (end < side.size() && side[end].Group == side[i].Group) ++end;
    return end;
}

// A text on one side only marks its whole run 1. Equal texts found once on each side pair at once;
// otherwise both runs get state 4 and record the other side's group, which later passes use as the
// key of that text.
void MergeWalk(Side& a, Side& b)
{
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const int c = CompareText(a[i].Text, b[j].Text);
        if (c < 0) {
            const std::size_t end = RunEnd(a, i);
            for (; i < end; ++i) a[i].State = 1;
        } else if (c > 0) {
            const std::size_t end = RunEnd(b, j);
            for (; j < end; ++j) b[j].State = 1;
        } else {
            const std::size_t endA = RunEnd(a, i);
            const std::size_t endB = RunEnd(b, j);
            int state = 4;
            if (a[i].Group == -1 && b[j].Group == -1) {
                MakePair(a[i], b[j], 0);
                state = 0;
            }
            const int groupA = a[i].Group;
            const int groupB = b[j].Group;
            for (; i < endA; ++i) {
                a[i].State = state;
                a[i].PartnerGroup = groupB;
            }
            for (; j < endB; ++j) {
                b[j].State = state;
                b[j].PartnerGroup = groupA;
            }
        }
    }
    for (; i < a.size(); ++i) a[i].State = 1;
    for (; j < b.size(); ++j) b[j].State = 1;
}

// b's PartnerGroup is the TextA group of its text, so this asks that b be free and carry a's
// repeated text.
bool ExtensionPairs(const WorkLine& a, const WorkLine& b)
{
    return b.PartnerSeq == -1 && a.Group != -1 && a.Group == b.PartnerGroup;
}

// pb follows the TextA walk through TextB, both skipping state 1: a paired line resets pb to its
// partner, and a free line tries the next TextB line. pb advances even on a mismatch, so the two
// walks stay in step; before the first pair it starts at TextB's first line.
void ExtendForward(Side& a, Side& b)
{
    int pb = -1;
    const int nB = static_cast<int>(b.size());
    for (WorkLine& line : a) {
        if (line.State == 1) continue;
        if (line.PartnerSeq != -1) {
            pb = line.PartnerSeq;
            continue;
        }
        ++pb;
        while (pb < nB && b[pb].State == 1) ++pb;
        if (pb >= nB) break;
        if (ExtensionPairs(line, b[pb])) MakePair(line, b[pb], 0);
    }
}

void ExtendBackward(Side& a, Side& b)
{
    int pb = static_cast<int>(b.size());
    for (int i = static_cast<int>(a.size()) - 1; i >= 0; --i) {
        WorkLine& line = a[i];
        if (line.State == 1) continue;
        if (line.PartnerSeq != -1) {
            pb = line.PartnerSeq;
            continue;
        }
        --pb;
        while (pb >= 0 && b[pb].State == 1) --pb;
        if (pb < 0) break;
        if (ExtensionPairs(line, b[pb])) MakePair(line, b[pb], 0);
    }
}

// All or nothing, in Seq order: two braces against two pair first with first, three against two
// pair none.
void PairIfCountsEqual(const Refs& as, const Refs& bs)
{
    if (as.size() != bs.size()) return;
    for (std::size_t t = 0; t < as.size(); ++t) MakePair(*as[t], *bs[t], 0);
}

// Key -1 covers every text found once in TextA: its lines are taken text by text.
void PairKeyMinusOne(const Refs& as, const Refs& bs)
{
    std::vector<std::string> done;
    for (const WorkLine* x : as) {
        if (std::find(done.begin(), done.end(), x->Text) != done.end()) continue;
        done.push_back(x->Text);
        Refs ta, tb;
        for (WorkLine* y : as)
            if (y->Text == x->Text) ta.push_back(y);
        for (WorkLine* y : bs)
            if (y->Text == x->Text) tb.push_back(y);
        PairIfCountsEqual(ta, tb);
    }
}

// Equal keys mean the same TextA text; a key found on one side only is passed over.
void WalkByKey(Refs& pa, Refs& pb)
{
    std::sort(pa.begin(), pa.end(), ByGroup);
    std::sort(pb.begin(), pb.end(), ByPartnerGroup);
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < pa.size() && j < pb.size()) {
        const int ka = pa[i]->Group;
        const int kb = pb[j]->PartnerGroup;
        if (ka < kb) {
            ++i;
        } else if (kb < ka) {
            ++j;
        } else {
            Refs as, bs;
            while (i < pa.size() && pa[i]->Group == ka) as.push_back(pa[i++]);
            while (j < pb.size() && pb[j]->PartnerGroup == kb) bs.push_back(pb[j++]);
            if (ka == -1)
                PairKeyMinusOne(as, bs);
            else
                PairIfCountsEqual(as, bs);
        }
    }
}

// At each paired TextA line, the free state-4 TextA lines since the previous pair meet the state-4
// TextB lines from the previous partner, or TextB's start, up to this partner. Free lines after
// the last pair of TextA are left as they are.
void RepeatedLines(Side& a, Side& b)
{
    int pb = 0;
    Refs pendingA, pendingB;
    for (WorkLine& line : a) {
        if (line.PartnerSeq == -1) {
            if (line.State == 4) pendingA.push_back(&line);
            continue;
        }
        if (pendingA.empty()) {
            pb = line.PartnerSeq;
        } else {
            for (int k = pb; k <= line.PartnerSeq; ++k)
                if (b[k].State == 4) pendingB.push_back(&b[k]);
            pb = line.PartnerSeq;
            if (!pendingB.empty()) WalkByKey(pendingA, pendingB);
        }
        pendingA.clear();
        pendingB.clear();
    }
}

void MarkMoved(Side& a, Side& b, int first, int last)
{
    for (int j = first; j <= last; ++j) {
        a[j].State = 3;
        b[a[j].PartnerSeq].State = 3;
    }
}

// prevA is the TextA partner of the last matched TextB line. A partner before it is a crossing: k
// counts the block ending at prevA whose partners ascend up to this line, l the block from p whose
// partners ascend from it, and the shorter is marked moved, the block at prevA on a tie. With
// TextA x y z and TextB z x y, at x k is 1 and l is 2, so z is moved.
void MovedBlocks(Side& a, Side& b)
{
    int prevA = 0;
    const int nA = static_cast<int>(a.size());
    for (WorkLine& line : b) {
        if (line.State != 0) continue;
        const int p = line.PartnerSeq;
        if (p >= prevA) {
            prevA = p;
            continue;
        }
        int k = 1;
        int bound = line.Seq;
        for (int j = prevA - 1; j >= 0; --j) {
            if (a[j].PartnerSeq == -1 || a[j].PartnerSeq > bound) break;
            bound = a[j].PartnerSeq;
            ++k;
        }
        int l = 1;
        bound = line.Seq;
        for (int j = p + 1; j < nA; ++j) {
            if (a[j].PartnerSeq == -1 || a[j].PartnerSeq < bound) break;
            bound = a[j].PartnerSeq;
            ++l;
        }
        if (k > l)
            MarkMoved(a, b, p, p + l - 1);
        else
            MarkMoved(a, b, prevA - k + 1, prevA);
        prevA = p;
    }
}

// A free TextB line past lastB takes the TextA line after lastA: a free one pairs with it as
// changed whatever its text, and a paired one moves lastB to its partner. With TextA p q r and
// TextB p s r, s pairs with q.
void ChangedLines(Side& a, Side& b)
{
    int lastA = -1;
    int lastB = -1;
    for (int ib = 0; ib < static_cast<int>(b.size()); ++ib) {
        WorkLine& line = b[ib];
        if (line.PartnerSeq != -1) {
            lastA = line.PartnerSeq;
            lastB = ib;
        } else if (ib > lastB) {
            ++lastA;
            if (lastA < static_cast<int>(a.size())) {
                if (a[lastA].PartnerSeq != -1)
                    lastB = a[lastA].PartnerSeq;
                else
                    MakePair(a[lastA], line, 2);
            }
        }
    }
}

// An unpaired line gets the partner line number of the nearest paired line above it, or 0 before
// any; free state-4 lines come out as kind 1.
DiffList Output(const Side& side)
{
    DiffList diffs;
    int last = 0;
    for (const WorkLine& line : side) {
        if (line.PartnerSeq != -1) last = line.PartnerLineNo;
        if (line.State == 0) continue;
        DiffEntry e;
        e.LineNo = line.LineNo;
        e.PartnerLineNo = line.PartnerSeq != -1 ? line.PartnerLineNo : last;
        e.Kind = line.State == 2 ? 2 : line.State == 3 ? 3 : 1;
        diffs.push_back(e);
    }
    return diffs;
}

}  // namespace

// Eleven steps on a full run, one on an empty TextA and three on an empty TextB; the differential
// test wants the engine's count to match.
Outcome Compare(const std::vector<std::string>& linesA, const std::vector<std::string>& linesB,
                const CheckOptions& options, const std::string& nameA, const std::string& nameB)
{
    Outcome out;
    ++out.progressSteps;
    Side a = Normalise(linesA, options);
    if (a.empty()) {
        out.msg = "データがありません" + nameA;
        return out;
    }
    ++out.progressSteps;
    Groups(a);
    ++out.progressSteps;
    Side b = Normalise(linesB, options);
    if (b.empty()) {
        out.msg = "データがありません" + nameB;
        return out;
    }
    ++out.progressSteps;
    Groups(b);
    ++out.progressSteps;
    MergeWalk(a, b);
    ++out.progressSteps;
    // Back in Seq order each index equals Seq, which every later pass uses to reach a partner
    // through PartnerSeq.
    std::sort(a.begin(), a.end(), BySeq);
    std::sort(b.begin(), b.end(), BySeq);
    ExtendForward(a, b);
    ExtendBackward(a, b);
    ++out.progressSteps;
    RepeatedLines(a, b);
    ++out.progressSteps;
    MovedBlocks(a, b);
    ++out.progressSteps;
    ChangedLines(a, b);
    ++out.progressSteps;
    out.diffsA = Output(a);
    out.diffsB = Output(b);
    ++out.progressSteps;
    return out;
}

}  // namespace tovali::literal
