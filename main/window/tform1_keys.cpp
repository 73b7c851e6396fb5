// The keys of the two text panes, the search word, the double click and the
// edit items of the panes' menus.
#include <string>

#include <QAction>
#include <QToolButton>

#include "platform/editor/teditor.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/sjisqstring.h"
#include "window/tform1.h"

using tovali::TEditor;
using tovali::TShiftState;
using tovali::WORD;

namespace {

constexpr TShiftState kNone = 0;
constexpr TShiftState kShift = tovali::ssShift;
constexpr TShiftState kCtrl = tovali::ssCtrl;

const char* const kSearchCaption = "検索";
const char* const kSearchPrompt = "検索文字列";

// The search word lives in both panes' highlighted-word lists; they are
// always changed together, so either one tells it.
bool HasSearchWord(const TEditor* pane) { return pane->ReserveWords().Count() > 0; }

}  // namespace

// One command of the key table, run for the pane the key was pressed in.
struct TForm1::KeyCommand {
    WORD Key;
    TShiftState Shift;
    void (TForm1::*Run)(TEditor* Pane);
};

// Shift must be exactly the set given: a key with any other modifiers
// (Ctrl+Shift, Alt, Ctrl+Alt) does nothing here.
const TForm1::KeyCommand TForm1::KeyTable[] = {
    {tovali::VK_ESCAPE, kNone, &TForm1::KeyRemoveSearchWord},
    {tovali::VK_F1, kNone, &TForm1::KeyHelp},
    {tovali::VK_F3, kNone, &TForm1::KeyFindForward},
    {tovali::VK_F3, kShift, &TForm1::KeyFindBackward},
    {tovali::VK_F4, kNone, &TForm1::KeyNextDifference},
    {tovali::VK_F4, kShift, &TForm1::KeyPreviousDifference},
    {tovali::VK_DOWN, kCtrl, &TForm1::KeyNextDifference},
    {tovali::VK_UP, kCtrl, &TForm1::KeyPreviousDifference},
    {tovali::VK_TAB, kCtrl, &TForm1::KeyOtherPane},
    {'A', kCtrl, &TForm1::KeySelectAll},
    {'C', kCtrl, &TForm1::KeyCopy},
    {'D', kCtrl, &TForm1::KeySelectWord},
    {'E', kCtrl, &TForm1::KeyNoColouring},
    {'F', kCtrl, &TForm1::KeySearchDialog},
    {'K', kCtrl, &TForm1::KeyCompare},
    {'N', kCtrl, &TForm1::KeyNew},
    {'O', kCtrl, &TForm1::KeyOpen},
    {'Q', kCtrl, &TForm1::KeyDetails},
    {'R', kCtrl, &TForm1::KeyHideIdentical},
    {'S', kCtrl, &TForm1::KeySave},
    {'V', kCtrl, &TForm1::KeyPaste},
    {'W', kCtrl, &TForm1::KeyLayout},
    {'X', kCtrl, &TForm1::KeyCut},
    {'Y', kCtrl, &TForm1::KeyRedo},
    {'Z', kCtrl, &TForm1::KeyUndo},
};

void TForm1::connectKeyEvents()
{
    for (TEditor* pane : {MemoA, MemoB}) {
        pane->OnKeyDown = [this](QObject* sender, WORD& key, TShiftState shift) { MemoAKeyDown(sender, key, shift); };
        pane->OnDblClick = [this](QObject* sender) { MemoADblClick(sender); };
    }
    const struct {
        QAction* Item;
        Handler Run;
    } items[] = {
        {PopAAllSet, &TForm1::PopAAllSetClick}, {PopBAllSet, &TForm1::PopBAllSetClick},
        {PopACopy, &TForm1::PopACopyClick},     {PopBCopy, &TForm1::PopBCopyClick},
        {PopACut, &TForm1::PopACutClick},       {PopBCut, &TForm1::PopBCutClick},
        {PopAPaste, &TForm1::PopAPasteClick},   {PopBPaste, &TForm1::PopBPasteClick},
        {PopAUndo, &TForm1::PopAUndoClick},     {PopBUndo, &TForm1::PopBUndoClick},
    };
    for (const auto& item : items) ConnectClick(item.Item, item.Run);
}

// The key is never consumed: the pane's own handling gets it afterwards,
// and adds nothing to the keys of the table.
void TForm1::MemoAKeyDown(QObject* Sender, WORD& Key, TShiftState Shift)
{
    auto* pane = qobject_cast<TEditor*>(Sender);
    if (!pane) return;
    for (const KeyCommand& command : KeyTable) {
        if (command.Key == Key && command.Shift == Shift) {
            (this->*command.Run)(pane);
            return;
        }
    }
}

void TForm1::MemoADblClick(QObject* Sender)
{
    if (auto* pane = qobject_cast<TEditor*>(Sender)) pane->SelectWordFromCaret();
}

// ---------------------------------------------------------------------------
// The search word

void TForm1::KeyRemoveSearchWord(TEditor*)
{
    for (TEditor* pane : {MemoA, MemoB}) {
        if (!HasSearchWord(pane)) continue;
        pane->ReserveWords().Delete(0);
        pane->Invalidate();
    }
}

void TForm1::FindSearchWord(TEditor* Pane, unsigned Options)
{
    if (HasSearchWord(Pane)) Pane->Search(Pane->ReserveWords().Strings(0), Options);
}

void TForm1::KeyFindForward(TEditor* Pane) { FindSearchWord(Pane, tovali::sfrDown); }
void TForm1::KeyFindBackward(TEditor* Pane) { FindSearchWord(Pane, 0); }

// Offers the pane's selection, else the search word. OK makes the text the
// search word, also an empty one, highlighted in both panes; Cancel changes
// nothing.
void TForm1::KeySearchDialog(TEditor* Pane)
{
    std::string initial;
    if (Pane->SelLength() > 0)
        initial = Pane->SelText();
    else if (HasSearchWord(MemoA))
        initial = MemoA->ReserveWords().Strings(0);
    else if (HasSearchWord(MemoB))
        initial = MemoB->ReserveWords().Strings(0);
    QString value = tovali::SjisToQString(initial);
    if (!tovali::Dialogs::InputQuery(QString::fromUtf8(kSearchCaption), QString::fromUtf8(kSearchPrompt), value))
        return;
    const std::string word = tovali::QStringToSjis(value);
    for (TEditor* pane : {MemoA, MemoB}) {
        pane->ReserveWords().Clear();
        pane->ReserveWords().Add(word);
    }
    RepaintPanes();
    Pane->Search(word, tovali::sfrDown);
}

// ---------------------------------------------------------------------------
// Commands of the other concerns, with the pane's side

TEditor* TForm1::OtherPane(const TEditor* Pane) const { return PaneOf(tovali::OtherSide(SideIdOf(Pane))); }

void TForm1::KeyHelp(TEditor*) { BtnHelpClick(nullptr); }
void TForm1::KeyNextDifference(TEditor* Pane) { BtnADnClick(Pane->Tag() == 1 ? BtnADn : BtnBDn); }
void TForm1::KeyPreviousDifference(TEditor* Pane) { BtnADnClick(Pane->Tag() == 1 ? BtnAUp : BtnBUp); }
void TForm1::KeyOtherPane(TEditor* Pane) { OtherPane(Pane)->SetFocus(); }
void TForm1::KeyNoColouring(TEditor*) { PopANoErrShowClick(nullptr); }
void TForm1::KeyCompare(TEditor*) { BtnChkClick(nullptr); }
void TForm1::KeyHideIdentical(TEditor*) { PopAShowErrClick(nullptr); }
void TForm1::KeyLayout(TEditor*) { BtnFormClick(nullptr); }

void TForm1::KeyNew(TEditor* Pane)
{
    if (Pane->Tag() == 1)
        BtnANewClick(nullptr);
    else
        BtnBNewClick(nullptr);
}

void TForm1::KeyOpen(TEditor* Pane)
{
    if (Pane->Tag() == 1)
        BtnALoadClick(nullptr);
    else
        BtnBLoadClick(nullptr);
}

void TForm1::KeySave(TEditor* Pane)
{
    if (Pane->Tag() == 1)
        BtnASaveClick(nullptr);
    else
        BtnBSaveClick(nullptr);
}

// Opened as by this pane's own menu item, so that this pane's caret line is
// the one described.
void TForm1::KeyDetails(TEditor* Pane)
{
    if (DetailsShown())
        BtnUpdCloseClick(nullptr);
    else
        PopAUpdShowClick(Pane->Tag() == 1 ? PopAUpdShow : PopBUpdShow);
}

// ---------------------------------------------------------------------------
// Editing, by key in the pane that has it and by menu in the menu's own pane

void TForm1::KeySelectAll(TEditor* Pane) { Pane->SelectAll(); }
void TForm1::KeyCopy(TEditor* Pane) { Pane->CopyToClipboard(); }
void TForm1::KeySelectWord(TEditor* Pane) { Pane->SelectWordFromCaret(); }
void TForm1::KeyPaste(TEditor* Pane) { Pane->PasteFromClipboard(); }
void TForm1::KeyCut(TEditor* Pane) { Pane->CutToClipboard(); }
void TForm1::KeyRedo(TEditor* Pane) { Pane->Redo(); }
void TForm1::KeyUndo(TEditor* Pane) { Pane->Undo(); }

void TForm1::PopAAllSetClick(QObject*) { KeySelectAll(MemoA); }
void TForm1::PopBAllSetClick(QObject*) { KeySelectAll(MemoB); }
void TForm1::PopACopyClick(QObject*) { KeyCopy(MemoA); }
void TForm1::PopBCopyClick(QObject*) { KeyCopy(MemoB); }
void TForm1::PopACutClick(QObject*) { KeyCut(MemoA); }
void TForm1::PopBCutClick(QObject*) { KeyCut(MemoB); }
void TForm1::PopAPasteClick(QObject*) { KeyPaste(MemoA); }
void TForm1::PopBPasteClick(QObject*) { KeyPaste(MemoB); }
void TForm1::PopAUndoClick(QObject*) { KeyUndo(MemoA); }
void TForm1::PopBUndoClick(QObject*) { KeyUndo(MemoB); }
