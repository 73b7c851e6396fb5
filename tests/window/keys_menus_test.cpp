// The key table of the two text panes, the search word, the double click
// and the edit items of the panes' menus.
#include <functional>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/ui/statusbar.h"
#include "support/scripted_file_dialogs.h"
#include "support/window_fixture.h"

using tovali::DialogButton;
using tovali::DialogKind;
using tovali::kDiffChanged;
using tovali::TEditor;
using tovali::test::ScriptedFileDialogs;
using tovali::test::ShownWindowTest;
using Lines = std::vector<std::string>;

using tovali::test::LinesOf;

namespace {

Lines PaneText(char side)
{
    const std::string s(1, side);
    return {"alpha " + s + "0", s + "1", "alpha " + s + "2", s + "3", "alpha " + s + "4"};
}

// Copies the pane's word list into a vector so that both panes' lists compare with a single
// EXPECT_EQ.
std::vector<std::string> WordsOf(const TEditor* pane)
{
    std::vector<std::string> words;
    for (int i = 0; i < pane->ReserveWords().Count(); ++i) words.push_back(pane->ReserveWords().Strings(i));
    return words;
}

// Built on the shown-window fixture because key clicks and the focus checks need a visible, active
// window.
class KeysTest : public ShownWindowTest {
protected:
    // Both panes hold five lines, "alpha" in lines 0, 2 and 4; TextA's one
    // difference is line 2, TextB's line 3; the search word is "alpha".
    TForm1& StartPanes()
    {
        TForm1& w = StartShown();
        // The key clicks and Focused() depend on the window being active, so the setup waits until
        // it really is.
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        w.MemoA->Lines().Assign(PaneText('a'));
        w.MemoB->Lines().Assign(PaneText('b'));
        w.MemoA->SetModified(false);
        w.MemoB->SetModified(false);
        w.DiffsA = {{2, 3, kDiffChanged}};
        w.DiffsB = {{3, 2, kDiffChanged}};
        for (TEditor* pane : {w.MemoA, w.MemoB}) {
            pane->ReserveWords().Add("alpha");
            pane->SetRowCol(0, 0);
        }
        // A cleared clipboard keeps the copy and cut checks from passing on leftover text, and
        // gives WindowState a known start value.
        QApplication::clipboard()->clear();
        return w;
    }

public:
    // Public because the free function KeyTable calls IsA through its fixture reference.
    TEditor* Other(TEditor* pane) const { return pane == form->MemoA ? form->MemoB : form->MemoA; }
    bool IsA(TEditor* pane) const { return pane == form->MemoA; }

protected:
    // Scripted replies for the open and save dialogs of Ctrl+O and Ctrl+S; every test checks that
    // none is left unused.
    ScriptedFileDialogs fileDialogs;
};

// What a key may have changed anywhere in the window.
struct WindowState {
    Lines linesA, linesB;
    int rowA, colA, rowB, colB;
    std::string selA, selB;
    std::vector<std::string> wordsA, wordsB;
    bool showErr, noErr, details, sideBySide, focusA, focusB;
    // Counts of message and file dialogs shown, so a key that opens any dialog shows up as a
    // change.
    std::size_t dialogs, fileDialogs;
    QString clipboard;
    friend bool operator==(const WindowState&, const WindowState&) = default;
};

using Check = std::function<void(TForm1&, TEditor* pane, TEditor* other)>;

struct KeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    Check prepare;  // may be empty
    // Called with the window, the pane that got the key and the other pane.
    Check check;
};

// The lambdas capture the fixture, the dialog scripts and the folder by reference, so the returned
// table must not outlive them; each test builds its own.
std::vector<KeyCase> KeyTable(KeysTest& t, tovali::test::ScriptedDialogs& dialogs, ScriptedFileDialogs& files,
                              tovali::test::ProgramFolder& folder)
{
    const auto none = Qt::NoModifier;
    const auto shift = Qt::ShiftModifier;
    const auto ctrl = Qt::ControlModifier;
    const auto caretAt1 = [](TForm1&, TEditor* p, TEditor*) { p->SetRowCol(1, 0); };
    const auto caretAt4 = [](TForm1&, TEditor* p, TEditor*) { p->SetRowCol(4, 0); };
    const auto selectAlpha = [](TForm1&, TEditor* p, TEditor*) {
        p->SetSelStart(0);
        p->SetSelLength(5);
    };
    // TextA's difference is its line 2, TextB's its line 3; the partner
    // comes to the other pane.
    const Check atOwnDifference = [&t](TForm1&, TEditor* p, TEditor* o) {
        EXPECT_EQ(p->Row(), t.IsA(p) ? 2 : 3);
        EXPECT_EQ(o->Row(), t.IsA(p) ? 3 : 2);
    };
    return {
        {"Esc", Qt::Key_Escape, none, nullptr,
         [](TForm1& w, TEditor*, TEditor*) {
             // Esc empties the search word of both panes, not only the focused one.
             EXPECT_EQ(w.MemoA->ReserveWords().Count(), 0);
             EXPECT_EQ(w.MemoB->ReserveWords().Count(), 0);
         }},
        {"F1", Qt::Key_F1, none, nullptr,
         [&dialogs](TForm1&, TEditor*, TEditor*) {
             ASSERT_EQ(dialogs.Shown().size(), 1u);
             EXPECT_EQ(dialogs.Shown()[0].kind, DialogKind::Message);
             EXPECT_TRUE(dialogs.Shown()[0].text.startsWith(QStringLiteral("ヘルプファイル")));
         }},
        {"F3", Qt::Key_F3, none, caretAt1,
         [](TForm1&, TEditor* p, TEditor* o) {
             // Searching starts from row 1 and selects the next hit; the other pane stays
             // unselected.
             EXPECT_EQ(p->Row(), 2);
             EXPECT_EQ(p->SelText(), "alpha");
             EXPECT_EQ(o->SelLength(), 0);
         }},
        {"Shift+F3", Qt::Key_F3, shift, caretAt1,
         [](TForm1&, TEditor* p, TEditor* o) {
             EXPECT_EQ(p->Row(), 0);
             EXPECT_EQ(p->SelText(), "alpha");
             EXPECT_EQ(o->SelLength(), 0);
         }},
        {"F4", Qt::Key_F4, none, nullptr, atOwnDifference},
        {"Shift+F4", Qt::Key_F4, shift, caretAt4, atOwnDifference},
        {"Ctrl+Down", Qt::Key_Down, ctrl, nullptr, atOwnDifference},
        {"Ctrl+Up", Qt::Key_Up, ctrl, caretAt4, atOwnDifference},
        {"Ctrl+Tab", Qt::Key_Tab, ctrl, selectAlpha,
         [](TForm1&, TEditor* p, TEditor* o) {
             // Ctrl+Tab hands the focus to the other pane, which keeps its caret at row 0, while
             // the first pane keeps its selection.
             EXPECT_TRUE(o->Focused());
             EXPECT_EQ(p->SelText(), "alpha");
             EXPECT_EQ(o->SelLength(), 0);
             EXPECT_EQ(o->Row(), 0);
         }},
        {"Ctrl+A", Qt::Key_A, ctrl, nullptr,
         [](TForm1&, TEditor* p, TEditor* o) {
             // The selection covers everything but the final line break, so adding "\r\n" gives
             // the whole text.
             EXPECT_EQ(p->SelText() + "\r\n", p->Lines().Text());
             EXPECT_EQ(o->SelLength(), 0);
         }},
        {"Ctrl+C", Qt::Key_C, ctrl, selectAlpha,
         [](TForm1&, TEditor*, TEditor*) { EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("alpha")); }},
        {"Ctrl+D", Qt::Key_D, ctrl, [](TForm1&, TEditor* p, TEditor*) { p->SetRowCol(2, 2); },
         [](TForm1&, TEditor* p, TEditor*) { EXPECT_EQ(p->SelText(), "alpha"); }},
        {"Ctrl+E", Qt::Key_E, ctrl, nullptr,
         [](TForm1& w, TEditor*, TEditor*) {
             // One key checks the item in both panes' menus.
             EXPECT_TRUE(w.PopANoErrShow->isChecked());
             EXPECT_TRUE(w.PopBNoErrShow->isChecked());
         }},
        {"Ctrl+F", Qt::Key_F, ctrl,
         [&dialogs](TForm1&, TEditor* p, TEditor*) {
             // The dialog is answered before the key, and the search then runs forward from row 1
             // to the hit at row 2.
             p->SetRowCol(1, 0);
             dialogs.Answer(DialogButton::Ok, QStringLiteral("alpha"));
         },
         [&dialogs](TForm1& w, TEditor* p, TEditor* o) {
             ASSERT_EQ(dialogs.Shown().size(), 1u);
             EXPECT_EQ(dialogs.Shown()[0].kind, DialogKind::Input);
             EXPECT_EQ(dialogs.Shown()[0].caption, QStringLiteral("検索"));
             EXPECT_EQ(dialogs.Shown()[0].text, QStringLiteral("検索文字列"));
             EXPECT_EQ(dialogs.Shown()[0].value, QStringLiteral("alpha"));
             EXPECT_EQ(WordsOf(w.MemoA), std::vector<std::string>{"alpha"});
             EXPECT_EQ(WordsOf(w.MemoB), std::vector<std::string>{"alpha"});
             EXPECT_EQ(p->Row(), 2);
             EXPECT_EQ(p->SelText(), "alpha");
             EXPECT_EQ(o->SelLength(), 0);
         }},
        {"Ctrl+K", Qt::Key_K, ctrl, nullptr,
         [](TForm1& w, TEditor*, TEditor*) {
             // Ctrl+K runs the comparison again, replacing the one-entry lists set by hand; as
             // every line carries its side's letter, all five lines differ.
             EXPECT_EQ(w.DiffsA.size(), 5u);  // every line differs
             EXPECT_EQ(w.DiffsB.size(), 5u);
         }},
        {"Ctrl+N", Qt::Key_N, ctrl, nullptr,
         [](TForm1&, TEditor* p, TEditor* o) {
             // Only the focused pane is emptied.
             EXPECT_EQ(p->Lines().Count(), 0);
             EXPECT_EQ(o->Lines().Count(), 5);
         }},
        {"Ctrl+O", Qt::Key_O, ctrl,
         [&files, &folder](TForm1&, TEditor*, TEditor*) {
             // The file is written and the open dialog scripted before the key; its lines go into
             // the focused pane only.
             folder.WriteFile(QStringLiteral("opened.txt"), "k1\r\nk2\r\n");
             files.Accept(folder.File(QStringLiteral("opened.txt")), 1);
         },
         [](TForm1&, TEditor* p, TEditor* o) {
             EXPECT_EQ(LinesOf(p), (Lines{"k1", "k2"}));
             EXPECT_EQ(o->Lines().Count(), 5);
         }},
        {"Ctrl+Q", Qt::Key_Q, ctrl, [&t](TForm1&, TEditor* p, TEditor*) { p->SetRow(t.IsA(p) ? 2 : 3); },
         [&t](TForm1& w, TEditor* p, TEditor*) {
             EXPECT_TRUE(w.DetailsShown());
             EXPECT_EQ(w.Status->PanelText(6), t.IsA(p) ? QStringLiteral("[TextA] 変更行です。TextB=4行")
                                                        : QStringLiteral("[TextB] 変更行です。TextA=3行"));
             // The details pane shows TextA's line before TextB's whatever pane had the key.
             EXPECT_EQ(w.InfoMemo->Lines().Text(), "alpha a2\r\nb3");
         }},
        {"Ctrl+R", Qt::Key_R, ctrl, nullptr,
         [](TForm1& w, TEditor* p, TEditor*) {
             // Only the pane's one difference line stays shown.
             EXPECT_TRUE(w.PopAShowErr->isChecked());
             EXPECT_EQ(p->Lines().Count(), 1);
         }},
        {"Ctrl+S", Qt::Key_S, ctrl,
         [&files, &folder](TForm1&, TEditor*, TEditor*) { files.Accept(folder.File(QStringLiteral("saved.txt")), 1); },
         [&folder, &t](TForm1&, TEditor* p, TEditor*) {
             // The focused pane's five lines are saved, each ending in "\r\n".
             const std::string s = t.IsA(p) ? "a" : "b";
             EXPECT_EQ(folder.ReadFile(QStringLiteral("saved.txt")),
                       "alpha " + s + "0\r\n" + s + "1\r\nalpha " + s + "2\r\n" + s + "3\r\nalpha " + s + "4\r\n");
         }},
        {"Ctrl+V", Qt::Key_V, ctrl, [](TForm1&, TEditor*, TEditor*) { QApplication::clipboard()->setText("PASTE"); },
         [&t](TForm1&, TEditor* p, TEditor* o) {
             // The caret is at row 0, column 0, so the paste lands at the start of the first line.
             EXPECT_EQ(p->Lines().Strings(0), std::string("PASTEalpha ") + (t.IsA(p) ? "a0" : "b0"));
             EXPECT_EQ(LinesOf(o), PaneText(t.IsA(p) ? 'b' : 'a'));
         }},
        {"Ctrl+W", Qt::Key_W, ctrl, nullptr, [](TForm1& w, TEditor*, TEditor*) { EXPECT_FALSE(w.SideBySide); }},
        {"Ctrl+X", Qt::Key_X, ctrl, selectAlpha,
         [&t](TForm1&, TEditor* p, TEditor*) {
             // Cutting the selected "alpha" leaves the space after it and puts the word on the
             // clipboard.
             EXPECT_EQ(p->Lines().Strings(0), t.IsA(p) ? " a0" : " b0");
             EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("alpha"));
         }},
        {"Ctrl+Y", Qt::Key_Y, ctrl,
         [](TForm1&, TEditor* p, TEditor*) {
             // Typing and then undoing gives Ctrl+Y something to redo, bringing "typed" back.
             p->SetSelText("typed");
             p->Undo();
         },
         [&t](TForm1&, TEditor* p, TEditor*) {
             EXPECT_EQ(p->Lines().Strings(0), std::string("typedalpha ") + (t.IsA(p) ? "a0" : "b0"));
         }},
        {"Ctrl+Z", Qt::Key_Z, ctrl, [](TForm1&, TEditor* p, TEditor*) { p->SetSelText("typed"); },
         [&t](TForm1&, TEditor* p, TEditor*) { EXPECT_EQ(LinesOf(p), PaneText(t.IsA(p) ? 'a' : 'b')); }},
    };
}

// The values follow the field order of WindowState, which the aggregate initialisation depends on.
WindowState StateOf(const TForm1& w, const ScriptedFileDialogs& files, const tovali::test::ScriptedDialogs& dialogs)
{
    return {LinesOf(w.MemoA),
            LinesOf(w.MemoB),
            w.MemoA->Row(),
            w.MemoA->Col(),
            w.MemoB->Row(),
            w.MemoB->Col(),
            w.MemoA->SelText(),
            w.MemoB->SelText(),
            WordsOf(w.MemoA),
            WordsOf(w.MemoB),
            w.PopAShowErr->isChecked(),
            w.PopANoErrShow->isChecked(),
            w.DetailsShown(),
            w.SideBySide,
            w.MemoA->Focused(),
            w.MemoB->Focused(),
            dialogs.Shown().size(),
            files.Runs().size(),
            QApplication::clipboard()->text()};
}

TEST_F(KeysTest, EveryKeyOfTheTableRunsItsCommandInBothPanes)
{
    // Each key runs in both panes, each time on a freshly started window, so one key's effects
    // never reach the next case.
    for (const KeyCase& c : KeyTable(*this, dialogs, fileDialogs, folder)) {
        for (bool sideA : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (sideA ? " in TextA" : " in TextB"));
            TForm1& w = StartPanes();
            TEditor* pane = sideA ? w.MemoA : w.MemoB;
            pane->SetFocus();
            // Cleared after the start, so the checks see only the dialogs that the preparation and
            // the key themselves bring.
            dialogs.Clear();
            if (c.prepare) c.prepare(w, pane, Other(pane));
            QTest::keyClick(pane, static_cast<Qt::Key>(c.key), c.modifiers);
            c.check(w, pane, Other(pane));
            // An answer left over means the key never opened the dialog it was scripted for.
            EXPECT_EQ(dialogs.UnusedAnswers(), 0u);
            EXPECT_EQ(fileDialogs.UnusedReplies(), 0u);
        }
    }
    // Clears the clipboard so that later tests start from an empty one.
    QApplication::clipboard()->clear();
}

// Only the exact modifier sets of the table count: the same keys with any
// other set do nothing, here or in the pane's own handling.
TEST_F(KeysTest, KeysWithOtherModifiersDoNothing)
{
    // The table only uses no modifier, Shift or Ctrl on their own; these are the sets it never
    // uses.
    const Qt::KeyboardModifiers others[] = {
        Qt::ControlModifier | Qt::ShiftModifier,
        Qt::AltModifier,
        Qt::ControlModifier | Qt::AltModifier,
    };
    // One window serves every key: each click is compared with the state just before it, and no
    // preparation runs, so no dialog has an answer waiting and any dialog that appears changes the
    // counts.
    TForm1& w = StartPanes();
    for (TEditor* pane : {w.MemoA, w.MemoB}) {
        pane->SetFocus();
        for (const KeyCase& c : KeyTable(*this, dialogs, fileDialogs, folder)) {
            for (Qt::KeyboardModifiers modifiers : others) {
                SCOPED_TRACE(std::string(c.name) + " with other modifiers " + std::to_string(modifiers.toInt()) +
                             (pane == w.MemoA ? " in TextA" : " in TextB"));
                const WindowState before = StateOf(w, fileDialogs, dialogs);
                QTest::keyClick(pane, static_cast<Qt::Key>(c.key), modifiers);
                EXPECT_TRUE(StateOf(w, fileDialogs, dialogs) == before);
            }
        }
    }
}

// F3 and Shift+F3 step from hit to hit in their own pane and stop at the
// ends of the text; without a search word they do nothing.
TEST_F(KeysTest, FindsTheSearchWordToTheEndsWithoutWrapping)
{
    TForm1& w = StartPanes();
    for (TEditor* pane : {w.MemoB, w.MemoA}) {
        SCOPED_TRACE(pane == w.MemoA ? "TextA" : "TextB");
        pane->SetRowCol(0, 0);
        std::vector<int> rows;
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(pane, Qt::Key_F3);
            rows.push_back(pane->Row());
        }
        // The first F3 from row 0, column 0 finds the hit at the caret itself, then rows 2 and 4;
        // a fourth F3 stays at row 4 since there is no wrapping.
        EXPECT_EQ(rows, (std::vector<int>{0, 2, 4, 4}));
        EXPECT_EQ(pane->SelText(), "alpha");
        rows.clear();
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(pane, Qt::Key_F3, Qt::ShiftModifier);
            rows.push_back(pane->Row());
        }
        // Going back from the hit on row 4 gives rows 2 and 0, then stays at 0.
        EXPECT_EQ(rows, (std::vector<int>{2, 0, 0}));
        EXPECT_EQ(Other(pane)->SelLength(), 0);
        // The next round's other pane is this one, and the check above expects the other pane to
        // have no selection.
        pane->ClearSelection();
    }
    // Esc in TextA's pane empties TextB's word too.
    QTest::keyClick(w.MemoA, Qt::Key_Escape);
    EXPECT_EQ(w.MemoB->ReserveWords().Count(), 0);
    // With no search word, neither direction moves the caret from row 1 or selects anything.
    w.MemoA->SetRowCol(1, 0);
    QTest::keyClick(w.MemoA, Qt::Key_F3);
    QTest::keyClick(w.MemoA, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(w.MemoA->Row(), 1);
    EXPECT_EQ(w.MemoA->SelLength(), 0);
    QTest::keyClick(w.MemoA, Qt::Key_Escape);  // nothing to remove
    EXPECT_EQ(w.MemoA->ReserveWords().Count(), 0);
}

TEST_F(KeysTest, TheSearchDialogOffersTheSelectionOrTheWordAndCancelChangesNothing)
{
    // offered is what the dialog shows before the user types; a selection is offered in place of
    // the search word.
    struct Case {
        const char* name;
        bool select;   // "a1" selected in TextB's pane
        bool hasWord;  // "alpha" the search word
        DialogButton answer;
        QString entered;
        const char* offered;
        std::vector<std::string> words;  // afterwards, in both panes
    } const cases[] = {
        {"selection offered", true, true, DialogButton::Ok, QStringLiteral("b3"), "b1", {"b3"}},
        {"word offered", false, true, DialogButton::Ok, QStringLiteral("b3"), "alpha", {"b3"}},
        {"nothing offered", false, false, DialogButton::Ok, QStringLiteral("b3"), "", {"b3"}},
        {"empty word", false, true, DialogButton::Ok, QString(), "alpha", {""}},
        {"cancel keeps the word", false, true, DialogButton::Cancel, QStringLiteral("b3"), "alpha", {"alpha"}},
        {"japanese word", false, false, DialogButton::Ok, QStringLiteral("検索"), "", {"\x8C\x9F\x8D\xF5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TForm1& w = StartPanes();
        if (!c.hasWord) {
            for (TEditor* pane : {w.MemoA, w.MemoB}) pane->ReserveWords().Clear();
        }
        if (c.select) {
            // Offset 10 is past the 8 characters of "alpha b0" and its two-character line break,
            // so the 2 selected characters are "b1".
            w.MemoB->SetSelStart(10);
            w.MemoB->SetSelLength(2);
        }
        dialogs.Clear();
        dialogs.Answer(c.answer, c.entered);
        QTest::keyClick(w.MemoB, Qt::Key_F, Qt::ControlModifier);
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown()[0].value.toStdString(), c.offered);
        EXPECT_EQ(WordsOf(w.MemoA), c.words);
        EXPECT_EQ(WordsOf(w.MemoB), c.words);
        if (c.answer == DialogButton::Ok && c.entered == QStringLiteral("b3")) {
            EXPECT_EQ(w.MemoB->SelText(), "b3");
        }
        // An accepted empty word is stored as one empty entry, and nothing is selected.
        if (c.answer == DialogButton::Ok && c.entered.isEmpty()) {
            EXPECT_EQ(w.MemoB->SelLength(), 0);
        }
    }
}

TEST_F(KeysTest, CtrlQOpensTheDetailsPaneForItsPaneAndClosesItAgain)
{
    TForm1& w = StartPanes();
    w.MemoA->SetRow(2);
    w.MemoB->SetRow(3);
    QTest::keyClick(w.MemoB, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(w.DetailsShown());
    EXPECT_TRUE(w.PopBUpdShow->isChecked());
    EXPECT_EQ(w.Status->PanelText(6), QStringLiteral("[TextB] 変更行です。TextA=3行"));
    // A second press closes the pane, and the details items of both menus end up unchecked.
    QTest::keyClick(w.MemoB, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(w.DetailsShown());
    EXPECT_FALSE(w.PopAUpdShow->isChecked());
}

TEST_F(KeysTest, DoubleClickSelectsTheWordUnderThePointer)
{
    TForm1& w = StartPanes();
    for (TEditor* pane : {w.MemoA, w.MemoB}) {
        // Two cell widths from the left edge plus one pixel falls in the third character of row 2,
        // and RowTop(2) + 2 falls inside that row, so the point lies within "alpha".
        const QPoint word(pane->TextLeft() + pane->CellWidth() * 2 + 1, pane->RowTop(2) + 2);
        QTest::mouseDClick(pane->viewport(), Qt::LeftButton, Qt::NoModifier, word);
        EXPECT_EQ(pane->Row(), 2);
        EXPECT_EQ(pane->SelText(), "alpha");
    }
}

// Each edit item works on its own menu's pane while the other pane has the
// focus.
TEST_F(KeysTest, MenuItemsActOnTheirOwnPane)
{
    struct Case {
        const char* name;
        // A pointer to TForm1's QAction member, so one table can name a menu item of either side.
        QAction* TForm1::*item;
        bool sideA;
        std::function<void(TEditor*)> prepare;
        std::function<void(TEditor*)> check;
    };
    const auto selectAlpha = [](TEditor* p) {
        p->SetSelStart(0);
        p->SetSelLength(5);
    };
    const Case cases[] = {
        {"select all A", &TForm1::PopAAllSet, true, nullptr,
         [](TEditor* p) { EXPECT_EQ(p->SelText() + "\r\n", p->Lines().Text()); }},
        {"select all B", &TForm1::PopBAllSet, false, nullptr,
         [](TEditor* p) { EXPECT_EQ(p->SelText() + "\r\n", p->Lines().Text()); }},
        {"copy A", &TForm1::PopACopy, true, selectAlpha,
         [](TEditor*) { EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("alpha")); }},
        {"copy B", &TForm1::PopBCopy, false, selectAlpha,
         [](TEditor*) { EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("alpha")); }},
        {"cut A", &TForm1::PopACut, true, selectAlpha, [](TEditor* p) { EXPECT_EQ(p->Lines().Strings(0), " a0"); }},
        {"cut B", &TForm1::PopBCut, false, selectAlpha, [](TEditor* p) { EXPECT_EQ(p->Lines().Strings(0), " b0"); }},
        {"paste A", &TForm1::PopAPaste, true, [](TEditor*) { QApplication::clipboard()->setText("P"); },
         [](TEditor* p) { EXPECT_EQ(p->Lines().Strings(0), "Palpha a0"); }},
        {"paste B", &TForm1::PopBPaste, false, [](TEditor*) { QApplication::clipboard()->setText("P"); },
         [](TEditor* p) { EXPECT_EQ(p->Lines().Strings(0), "Palpha b0"); }},
        {"undo A", &TForm1::PopAUndo, true, [](TEditor* p) { p->SetSelText("t"); },
         [](TEditor* p) { EXPECT_EQ(LinesOf(p), PaneText('a')); }},
        {"undo B", &TForm1::PopBUndo, false, [](TEditor* p) { p->SetSelText("t"); },
         [](TEditor* p) { EXPECT_EQ(LinesOf(p), PaneText('b')); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetForRow();
        TForm1& w = StartPanes();
        TEditor* own = c.sideA ? w.MemoA : w.MemoB;
        TEditor* other = Other(own);
        if (c.prepare) c.prepare(own);
        // The focus moves to the other pane after the preparation, so the item has to act on its
        // own menu's pane and not on the focused one.
        other->SetFocus();
        const Lines otherLines = LinesOf(other);
        (w.*c.item)->trigger();
        c.check(own);
        // The other pane keeps its text, has no selection and still has the focus.
        EXPECT_EQ(LinesOf(other), otherLines);
        EXPECT_EQ(other->SelLength(), 0);
        EXPECT_TRUE(other->Focused());
    }
    // Clears the clipboard so that later tests start from an empty one.
    QApplication::clipboard()->clear();
}

}  // namespace
