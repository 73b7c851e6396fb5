// The caret line's description in the status bar, and the details pane that
// shows a changed line above its partner with the first differing word
// selected.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <QAction>
#include <QFrame>
#include <QToolButton>

#include "platform/editor/teditor.h"
#include "platform/text/codepage.h"
#include "platform/text/sjisbytes.h"
#include "platform/ui/statusbar.h"
#include "window/tform1.h"

using tovali::DiffEntry;
using tovali::TEditor;

namespace {

// The last panel of the status bar.
constexpr int kPanelCaretLine = 6;

// A Shift_JIS line as the details pane's cell grid splits it into
// characters, each with its UTF-16 form and the byte where it begins.
// Offsets has one entry more than the characters: the line's byte length.
struct SjisChars {
    std::u16string Units;
    std::vector<std::size_t> UnitStarts;  // one more than the characters
    std::vector<std::int64_t> Offsets;
    int Count() const { return static_cast<int>(Offsets.size()) - 1; }
    std::u16string_view Char(int i) const
    {
        return std::u16string_view(Units).substr(UnitStarts[i], UnitStarts[i + 1] - UnitStarts[i]);
    }
};

// The pane that shows the word selects whole characters of its grid, which
// pairs a lead byte with whatever byte follows. Split by any other rule, a
// lead byte before a byte that is no trail byte would give a selection that
// the pane then widens to other bytes than the word's.
SjisChars SplitCharacters(std::string_view line)
{
    SjisChars chars;
    chars.Units.reserve(line.size());
    chars.UnitStarts.reserve(line.size() + 1);
    chars.Offsets.reserve(line.size() + 1);
    for (std::size_t i = 0; i < line.size();) {
        const std::size_t width = tovali::sjis::CellCharLength(line, i);
        chars.UnitStarts.push_back(chars.Units.size());
        chars.Offsets.push_back(static_cast<std::int64_t>(i));
        chars.Units += tovali::codepage::SjisToUtf16(line.substr(i, width));
        i += width;
    }
    chars.UnitStarts.push_back(chars.Units.size());
    chars.Offsets.push_back(static_cast<std::int64_t>(line.size()));
    return chars;
}

// The space and every ASCII punctuation character but the underscore, which
// belongs to identifiers. A double-byte character never ends a word.
bool IsDelimiter(std::u16string_view c)
{
    constexpr std::u16string_view kDelimiters = u" ,./\\<>?;:]+*}@[`{!\"#$%&'()=~|-^";
    return c.size() == 1 && kDelimiters.find(c.front()) != std::u16string_view::npos;
}

struct Selection {
    std::int64_t Start = 0;
    std::int64_t Length = 0;
};

// Where lines A and B, shown one above the other, first part: the word of
// line A from the first differing character on, or the tail of the longer
// line when one begins the other. Offsets are bytes of the whole text, the
// line break counting 2.
Selection FirstDifferingWord(std::string_view lineA, std::string_view lineB)
{
    const SjisChars a = SplitCharacters(lineA);
    const SjisChars b = SplitCharacters(lineB);
    const int n = std::min(a.Count(), b.Count());
    int i = 0;
    while (i < n && a.Char(i) == b.Char(i)) ++i;
    if (i < n) {
        int end = i + 1;
        while (end < n && a.Char(end) != b.Char(end) && !IsDelimiter(a.Char(end))) ++end;
        return {a.Offsets[i], a.Offsets[end] - a.Offsets[i]};
    }
    const auto bytesA = static_cast<std::int64_t>(lineA.size());
    const auto bytesB = static_cast<std::int64_t>(lineB.size());
    if (bytesA > bytesB) return {bytesB, bytesA - bytesB};
    if (bytesB > bytesA) return {2 * bytesA + 2, bytesB - bytesA};
    return {};
}

QString Description(const DiffEntry& entry, bool sideA)
{
    const QString own = sideA ? QStringLiteral("[TextA]") : QStringLiteral("[TextB]");
    const QString other = sideA ? QStringLiteral("TextB") : QStringLiteral("TextA");
    // Counted in 64 bits: a damaged result file may hold the largest 32-bit
    // line number, whose successor does not fit.
    const QString partner =
        other + QLatin1Char('=') + QString::number(std::int64_t{entry.PartnerLineNo} + 1) + QStringLiteral("行");
    switch (entry.Kind) {
    case tovali::kDiffAdded: return own + QStringLiteral(" 追加行です。");
    case tovali::kDiffChanged: return own + QStringLiteral(" 変更行です。") + partner;
    case tovali::kDiffMoved: return own + QStringLiteral(" 移動行です。") + partner;
    default: return QString();
    }
}

bool IsLineOf(const TEditor* pane, int line) { return line >= 0 && line < pane->Lines().Count(); }

}  // namespace

void TForm1::connectDetailsEvents()
{
    for (TEditor* pane : {MemoA, MemoB}) pane->OnCaretMoved = [this](QObject* sender) { MemoACaretMoved(sender); };
    InfoMemo->OnKeyDown = [this](QObject* sender, tovali::WORD& key, tovali::TShiftState shift) {
        InfoMemoKeyDown(sender, key, shift);
    };
    ConnectClick(PopAUpdShow, &TForm1::PopAUpdShowClick);
    ConnectClick(PopBUpdShow, &TForm1::PopAUpdShowClick);
    ConnectClick(BtnUpdClose, &TForm1::BtnUpdCloseClick);
    ConnectClick(PopInfoCopy, &TForm1::PopInfoCopyClick);
}

bool TForm1::DetailsShown() const { return !PnlUpdate->isHidden(); }

void TForm1::MemoACaretMoved(QObject* Sender)
{
    auto* pane = qobject_cast<TEditor*>(Sender);
    if (!pane) return;
    const bool sideA = pane->Tag() == 1;
    const int row = pane->Row();
    const DiffEntry* entry = tovali::FindDiffAtLine(row, sideA ? DiffsA : DiffsB);
    // One row serves both panes: the same row in the other pane is not
    // described anew until the caret reaches another row.
    if (row == LastInfoRow) return;
    LastInfoRow = row;
    if (DetailsShown()) InfoMemo->Lines().Clear();
    if (!entry) {
        Status->SetPanelText(kPanelCaretLine, QString());
        return;
    }
    Status->SetPanelText(kPanelCaretLine, Description(*entry, sideA));
    if (DetailsShown() && entry->Kind == tovali::kDiffChanged) ShowChangedPair(sideA, *entry);
}

// Line A over line B. A line that the texts no longer hold (they were edited
// since the comparison) leaves the pane empty.
void TForm1::ShowChangedPair(bool sideA, const DiffEntry& entry)
{
    const int lineA = sideA ? entry.LineNo : entry.PartnerLineNo;
    const int lineB = sideA ? entry.PartnerLineNo : entry.LineNo;
    if (!IsLineOf(MemoA, lineA) || !IsLineOf(MemoB, lineB)) return;
    const std::string a = MemoA->Lines().Strings(lineA);
    const std::string b = MemoB->Lines().Strings(lineB);
    InfoMemo->Lines().SetText(a + "\r\n" + b);
    const Selection word = FirstDifferingWord(a, b);
    InfoMemo->SetSelStart(word.Start);
    InfoMemo->SetSelLength(word.Length);
}

void TForm1::SetDetailsShown(bool shown)
{
    PnlUpdate->setVisible(shown);
    PopAUpdShow->setChecked(shown);
    PopBUpdShow->setChecked(shown);
}

// The details pane sits between the panes and the status bar in the window's
// layout, so showing it puts it directly above the status bar.
void TForm1::PopAUpdShowClick(QObject* Sender)
{
    if (DetailsShown()) {
        SetDetailsShown(false);
    } else {
        SetDetailsShown(true);
        LastInfoRow = -1;
        MemoACaretMoved(TagOf(Sender) == 2 ? MemoB : MemoA);
    }
    PnlErrResize(nullptr);
}

void TForm1::BtnUpdCloseClick(QObject*)
{
    SetDetailsShown(false);
    PnlErrResize(nullptr);
}

void TForm1::PopInfoCopyClick(QObject*)
{
    InfoMemo->SelectAll();
    InfoMemo->CopyToClipboard();
    InfoMemo->SetSelLength(0);
}

// The key goes on to the pane's own handling afterwards.
void TForm1::InfoMemoKeyDown(QObject*, tovali::WORD& Key, tovali::TShiftState Shift)
{
    if (Key == 'C' && Shift == tovali::ssCtrl) PopInfoCopyClick(nullptr);
}
