// Views: identical lines hidden, colouring hidden, sorting.
#include <algorithm>
#include <cstdint>
#include <utility>

#include <QAction>

#include "platform/editor/teditor.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/japanesesort.h"
#include "window/tform1.h"

using tovali::DiffEntry;
using tovali::DiffList;
using tovali::kBothSides;
using tovali::Side;
using tovali::SideId;
using tovali::StringList;
using tovali::TEditor;

namespace {

const char* const kLeaveQuestion = "変更内容が反映されませんが戻しても宜しいでしょうか？";

// While the view puts texts into the panes, their change handlers stay
// silent: a reduced pane left empty (a side without differences) is not the
// emptying that clears the result, and neither refill is an edit of the
// user's. The caller lays the overview bar out afterwards.
//
// Both panes are refilled inside one update each, ended TextA's first: a
// caret that a shorter text moves is described only once both panes hold
// their new texts, so the details pane never pairs a line with the other
// text's line of the old numbering.
class PaneRefill {
public:
    PaneRefill(TEditor* a, TEditor* b) : a_(a), b_(b)
    {
        std::swap(savedA_, a_->OnChange);
        std::swap(savedB_, b_->OnChange);
        a_->Lines().BeginUpdate();
        b_->Lines().BeginUpdate();
    }
    ~PaneRefill()
    {
        a_->Lines().EndUpdate();
        b_->Lines().EndUpdate();
        std::swap(savedA_, a_->OnChange);
        std::swap(savedB_, b_->OnChange);
    }
    PaneRefill(const PaneRefill&) = delete;
    PaneRefill& operator=(const PaneRefill&) = delete;

private:
    TEditor* a_;
    TEditor* b_;
    tovali::TEditorNotifyEvent savedA_;
    tovali::TEditorNotifyEvent savedB_;
};

// Sets the full-text entries aside in saved and numbers the entries by their
// place in the reduced text, which holds one line per entry. An entry that
// names no line of the text (the text was shortened since the comparison)
// gets no reduced line; it comes back with the others when the view is left.
StringList ReduceSide(DiffList& diffs, DiffList& saved, const StringList& text)
{
    saved = diffs;
    StringList reduced;
    DiffList kept;
    kept.reserve(diffs.size());
    for (DiffEntry entry : diffs) {
        if (entry.LineNo < 0 || static_cast<std::size_t>(entry.LineNo) >= text.size()) continue;
        reduced.Append(text[static_cast<std::size_t>(entry.LineNo)]);
        entry.SourceLineNo = entry.LineNo;
        entry.LineNo = static_cast<std::int32_t>(kept.size());
        kept.push_back(entry);
    }
    diffs = std::move(kept);
    return reduced;
}

// A changed or moved entry's partner becomes the partner's reduced line. An
// added entry has no partner: its value goes on counting full-text lines of
// the other side. A partner the other list lacks leaves the value as it was.
void PointToReducedPartners(DiffList& diffs, const DiffList& other)
{
    for (DiffEntry& entry : diffs) {
        if (entry.Kind == tovali::kDiffAdded) continue;
        if (const DiffEntry* partner = tovali::FindDiffAtSourceLine(entry.PartnerLineNo, other))
            entry.PartnerLineNo = partner->LineNo;
    }
}

}  // namespace

void TForm1::connectViewEvents()
{
    ConnectClick(PopAShowErr, &TForm1::PopAShowErrClick);
    ConnectClick(PopBShowErr, &TForm1::PopAShowErrClick);
    ConnectClick(PopANoErrShow, &TForm1::PopANoErrShowClick);
    ConnectClick(PopBNoErrShow, &TForm1::PopANoErrShowClick);
    ConnectClick(PopSortA, &TForm1::PopSortAClick);
    ConnectClick(popSortB, &TForm1::popSortBClick);
}

bool TForm1::SetAsideTextModified(const TEditor* Pane) const
{
    return IsHideIdenticalOn() && SideOf(Pane).Saved.Modified;
}

// The check marks change first, so a clearing that runs meanwhile sees the
// view's new state.
void TForm1::PopAShowErrClick(QObject*)
{
    if (PopAShowErr->isChecked())
        LeaveHideIdenticalView();
    else
        EnterHideIdenticalView();
}

void TForm1::SetHideIdenticalChecked(bool on)
{
    PopAShowErr->setChecked(on);
    PopBShowErr->setChecked(on);
}

void TForm1::EnterHideIdenticalView()
{
    SetHideIdenticalChecked(true);
    StringList reduced[2];
    for (SideId id : kBothSides) {
        Side& side = Session.SideOf(id);
        TEditor* pane = PaneOf(id);
        side.Saved.Modified = pane->Modified();
        side.Saved.Breakless = pane->Lines().LastLineWithoutBreak();
        pane->Lines().CopyTo(side.Saved.Text);
        reduced[static_cast<int>(id)] = ReduceSide(Session.Diffs(id), side.Saved.Diffs, side.Saved.Text);
    }
    PointToReducedPartners(DiffsA, DiffsB);
    PointToReducedPartners(DiffsB, DiffsA);
    {
        PaneRefill refill(MemoA, MemoB);
        for (SideId id : kBothSides) PaneOf(id)->Lines().TakeOver(std::move(reduced[static_cast<int>(id)]));
    }
    MemoA->SetModified(false);
    MemoB->SetModified(false);
    EndViewSwitch();
}

// An edit of a reduced pane would be lost, so leaving then asks, whatever
// the confirmation option says. A clearing resets the flags first and so
// never asks.
void TForm1::LeaveHideIdenticalView()
{
    SetHideIdenticalChecked(false);
    if ((MemoA->Modified() || MemoB->Modified()) &&
        !tovali::Dialogs::InformationOkCancel(QString::fromUtf8(kLeaveQuestion))) {
        SetHideIdenticalChecked(true);
        return;
    }
    // The lists come back before the texts, so a caret line described while
    // the texts change is looked up in the numbering of the full texts.
    for (SideId id : kBothSides) {
        Side& side = Session.SideOf(id);
        Session.Diffs(id) = std::move(side.Saved.Diffs);
        side.Saved.Diffs = {};
    }
    {
        PaneRefill refill(MemoA, MemoB);
        for (SideId id : kBothSides) PaneOf(id)->Lines().Assign(Session.SideOf(id).Saved.Text);
    }
    // The texts come back as they were, also without a line break after the
    // last line when they had none.
    for (SideId id : kBothSides) {
        const Side& side = Session.SideOf(id);
        PaneOf(id)->Lines().SetLastLineWithoutBreak(side.Saved.Breakless);
        PaneOf(id)->SetModified(side.Saved.Modified);
    }
    EndViewSwitch();
}

// The numbering changed, so the row last described means another line now:
// the next move of a caret describes again, even within the same row.
void TForm1::EndViewSwitch()
{
    LastInfoRow = -1;
    MemoA->SetRow(0);
    MemoA->SetTopRow(0);
    MemoB->SetRow(0);
    MemoB->SetTopRow(0);
    if (PopANoErrShow->isChecked()) PopANoErrShowClick(nullptr);
    PnlErrResize(nullptr);
}

void TForm1::PopANoErrShowClick(QObject*)
{
    const bool hidden = !PopANoErrShow->isChecked();
    PopANoErrShow->setChecked(hidden);
    PopBNoErrShow->setChecked(hidden);
    RepaintPanes();
}

void TForm1::PopSortAClick(QObject*) { SortPane(MemoA); }
void TForm1::popSortBClick(QObject*) { SortPane(MemoB); }

// The pane takes the sorted lines like any change of its text: it is
// modified and its change handling runs. Only the lines' order is made; the
// pane moves its references to them, so no copy is made of a text that may
// be hundreds of megabytes.
void TForm1::SortPane(TEditor* Pane)
{
    ClearResults();
    Pane->Lines().Reorder(tovali::JapaneseSortOrder(Pane->Lines()));
}
