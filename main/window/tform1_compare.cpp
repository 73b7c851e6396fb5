// The compare command, navigation between differences and the wheel.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>

#include <QAction>
#include <QProgressBar>
#include <QToolButton>

#include "platform/editor/teditor.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "window/tform1.h"

using tovali::Dialogs;
using tovali::DiffEntry;
using tovali::DiffList;
using tovali::TEditor;

namespace {

const char* const kNoDifferences = "違いはありませんでした";
const char* const kOnlyA = "TextA のみエラーがあります";
const char* const kOnlyB = "TextB のみエラーがあります";

// What a navigation button searches: its list, the pane whose caret is the
// start, the other pane and the direction.
struct NavigationTarget {
    const DiffList* Diffs = nullptr;
    TEditor* Searched = nullptr;
    TEditor* Other = nullptr;
    bool Up = false;
};

// The message by the two counts, or null when both texts have differences.
const char* ResultMessage(const DiffList& diffsA, const DiffList& diffsB)
{
    if (diffsA.empty()) return diffsB.empty() ? kNoDifferences : kOnlyB;
    return diffsB.empty() ? kOnlyA : nullptr;
}

// No further difference: up goes to the start of both texts, down puts S on
// its last line and O at the top row S shows at its end.
void MoveToEnd(const NavigationTarget& t)
{
    if (t.Up) {
        t.Other->SetTopRow(0);
        t.Searched->SetRow(0);
        return;
    }
    const int count = t.Searched->Lines().Count();
    t.Other->SetTopRow(count - t.Searched->RowCount());
    t.Searched->SetRow(count - 1);
}

// The found line to the middle of S when it is out of view, the partner at
// the same height in O.
void MoveToEntry(const NavigationTarget& t, const DiffEntry& entry)
{
    TEditor* s = t.Searched;
    TEditor* o = t.Other;
    const int line = entry.LineNo;
    const int partner = entry.PartnerLineNo;
    const int top = s->TopRow();
    const int rows = s->RowCount();
    // A line at top + rows counts as in view, as it always has.
    if (line < top || line > top + rows) s->SetTopRow(rows / 2 < line ? line - rows / 2 : 0);
    s->SetRow(line);
    // In 64 bits: a damaged result file's partner may lie anywhere in the
    // 32-bit range, which the sum would overflow.
    std::int64_t otherTop = std::int64_t{partner} + s->TopRow() - line;
    if (otherTop < 0)
        otherTop = 0;
    else if (otherTop >= o->Lines().Count())
        otherTop = o->Lines().Count() - 1;
    o->SetTopRow(static_cast<int>(std::max<std::int64_t>(otherTop, 0)));
    o->SetRow(partner);
    if (!s->Focused()) s->SetFocus();
}

}  // namespace

void TForm1::connectCompareEvents()
{
    ConnectClick(BtnChk, &TForm1::BtnChkClick);
    for (QToolButton* button : {BtnADn, BtnAUp, BtnBDn, BtnBUp}) ConnectClick(button, &TForm1::BtnADnClick);
    for (TEditor* pane : {MemoA, MemoB}) {
        pane->OnMouseWheelDown = [this](QObject* sender, tovali::TShiftState shift, QPoint pos, bool& handled) {
            MemoAMouseWheelDown(sender, shift, pos, handled);
        };
        pane->OnMouseWheelUp = [this](QObject* sender, tovali::TShiftState shift, QPoint pos, bool& handled) {
            MemoAMouseWheelUp(sender, shift, pos, handled);
        };
    }
}

void TForm1::BtnChkClick(QObject*)
{
    Progress->setValue(0);
    if (PopANoErrShow->isChecked()) {
        PopANoErrShow->setChecked(false);
        PopBNoErrShow->setChecked(false);
    }
    std::string msg;
    bool failed = false;
    try {
        msg = Session.CompareLines(MemoA->Lines(), MemoB->Lines(), "TextA", "TextB", true);
    } catch (...) {
        // What the engine left in the lists stays; the command ends as after
        // an engine message.
        failed = true;
        Dialogs::Message(tovali::DescribeException(std::current_exception()));
    }
    if (!msg.empty()) Dialogs::PassingMessage(QString::fromStdString(msg));
    if (FMove) {
        MemoA->SetRow(0);
        MemoB->SetRow(0);
        MemoA->SetTopRow(0);
        MemoB->SetTopRow(0);
    }
    Progress->setValue(0);
    TextAreaPaint(nullptr);
    if (failed || !msg.empty()) return;
    // The outcome's box speaks of the pair on screen: a path received while it
    // is up replaces it.
    if (const char* result = ResultMessage(DiffsA, DiffsB)) Dialogs::PassingMessage(QString::fromUtf8(result));
}

void TForm1::BtnADnClick(QObject* Sender)
{
    if (!qobject_cast<QToolButton*>(Sender)) return;
    NavigationTarget t;
    switch (TagOf(Sender)) {
    case 1: t = {&DiffsA, MemoA, MemoB, false}; break;
    case 2: t = {&DiffsA, MemoA, MemoB, true}; break;
    case 3: t = {&DiffsB, MemoB, MemoA, false}; break;
    case 4: t = {&DiffsB, MemoB, MemoA, true}; break;
    default: return;
    }
    if (const DiffEntry* entry = tovali::FindAdjacentDiff(t.Searched->Row(), *t.Diffs, t.Up))
        MoveToEntry(t, *entry);
    else
        MoveToEnd(t);
}

void TForm1::MemoAMouseWheelDown(QObject*, tovali::TShiftState, QPoint, bool&)
{
    for (TEditor* pane : {MemoA, MemoB})
        if (pane->TopRow() < pane->Lines().Count()) pane->SetTopRow(pane->TopRow() + 1);
}

void TForm1::MemoAMouseWheelUp(QObject*, tovali::TShiftState, QPoint, bool&)
{
    for (TEditor* pane : {MemoA, MemoB})
        if (pane->TopRow() > 0) pane->SetTopRow(pane->TopRow() - 1);
}
