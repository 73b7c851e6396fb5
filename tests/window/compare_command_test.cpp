// The compare command: the engine on the panes' own lines, the message boxes
// by outcome, the return to line 1, the progress bar and the no-colouring view.
#include <stdexcept>

#include <QAction>
#include <QProgressBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "support/window_fixture.h"

using tovali::test::Numbered;
using tovali::test::WindowTest;
using Lines = std::vector<std::string>;

namespace {

using CompareCommandTest = WindowTest;

void SetLines(tovali::TEditor* pane, const Lines& lines) { pane->Lines().Assign(lines); }

TEST_F(CompareCommandTest, SaysWhatCameOutByTheTwoLists)
{
    struct Case {
        const char* name;
        Lines a;
        Lines b;
        std::vector<std::string> boxes;
        bool diffsA;
        bool diffsB;
    } const cases[] = {
        {"equal texts", {"a", "b"}, {"a", "b"}, {"違いはありませんでした"}, false, false},
        {"only TextA differs", {"a", "x", "b"}, {"a", "b"}, {"TextA のみエラーがあります"}, true, false},
        {"only TextB differs", {"a", "b"}, {"a", "b", "y"}, {"TextB のみエラーがあります"}, false, true},
        {"both differ", {"a", "b"}, {"a", "c"}, {}, true, true},
        {"TextA empty", {}, {"a"}, {"データがありませんTextA"}, false, false},
        {"TextA blank only", {"", ""}, {"a"}, {"データがありませんTextA"}, false, false},
        {"TextB empty", {"a"}, {}, {"データがありませんTextB"}, false, false},
        {"both empty", {}, {}, {"データがありませんTextA"}, false, false},
    };
    for (const Case& c : cases) {
        ResetForRow();
        TForm1& w = Start();
        SetLines(w.MemoA, c.a);
        SetLines(w.MemoB, c.b);
        dialogs.Clear();
        w.BtnChk->click();
        EXPECT_EQ(dialogs.Texts(), c.boxes) << c.name;
        for (const tovali::DialogRequest& r : dialogs.Shown()) {
            EXPECT_EQ(r.kind, tovali::DialogKind::Message) << c.name;
            EXPECT_EQ(r.caption.toStdString(), "TovaliDiff") << c.name;
        }
        EXPECT_EQ(!w.DiffsA.empty(), c.diffsA) << c.name;
        EXPECT_EQ(!w.DiffsB.empty(), c.diffsB) << c.name;
        EXPECT_EQ(w.Progress->value(), 0) << c.name;
    }
}

// The lists are those of the panes themselves, as they stand when pressed.
TEST_F(CompareCommandTest, ComparesThePanesCurrentLines)
{
    TForm1& w = Start();
    SetLines(w.MemoA, {"one", "two", "three"});
    SetLines(w.MemoB, {"one", "2", "three", "four"});
    w.BtnChk->click();
    ASSERT_EQ(w.DiffsA.size(), 1u);
    EXPECT_EQ(w.DiffsA[0].LineNo, 1);
    EXPECT_EQ(w.DiffsA[0].Kind, tovali::kDiffChanged);
    ASSERT_EQ(w.DiffsB.size(), 2u);
    EXPECT_EQ(w.DiffsB[1].LineNo, 3);
    EXPECT_EQ(w.DiffsB[1].Kind, tovali::kDiffAdded);
}

TEST_F(CompareCommandTest, ReturnsBothPanesToTheirFirstLineOnlyWithFMove)
{
    for (const bool fmove : {true, false}) {
        TForm1& w = Start();
        w.resize(700, 400);
        w.show();
        QApplication::processEvents();
        w.FMove = fmove;
        SetLines(w.MemoA, Numbered(200, "a"));
        SetLines(w.MemoB, Numbered(200, "b"));
        w.MemoA->SetTopRow(120);
        w.MemoA->SetRow(130);
        w.MemoB->SetTopRow(60);
        w.MemoB->SetRow(70);
        w.BtnChk->click();
        if (fmove) {
            EXPECT_EQ(w.MemoA->Row(), 0);
            EXPECT_EQ(w.MemoA->TopRow(), 0);
            EXPECT_EQ(w.MemoB->Row(), 0);
            EXPECT_EQ(w.MemoB->TopRow(), 0);
        } else {
            EXPECT_EQ(w.MemoA->Row(), 130);
            EXPECT_EQ(w.MemoA->TopRow(), 120);
            EXPECT_EQ(w.MemoB->Row(), 70);
            EXPECT_EQ(w.MemoB->TopRow(), 60);
        }
    }
}

// An engine message also ends with both panes at line 1 and the bar reset.
TEST_F(CompareCommandTest, AfterAnEngineMessageStillResetsPanesAndProgress)
{
    TForm1& w = Start();
    w.resize(700, 400);
    w.show();
    SetLines(w.MemoA, Lines(100, ""));
    SetLines(w.MemoB, Numbered(100, "b"));
    w.MemoB->SetTopRow(50);
    w.MemoB->SetRow(55);
    w.Progress->setValue(70);
    w.BtnChk->click();
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"データがありませんTextA"});
    EXPECT_EQ(w.MemoB->TopRow(), 0);
    EXPECT_EQ(w.MemoB->Row(), 0);
    EXPECT_EQ(w.Progress->value(), 0);
}

// A window whose comparison fails part-way, as when memory runs out.
class FailingForm : public TForm1 {
public:
    using TForm1::TForm1;
    int FailAtStep = 0;
    void ProgressStepped() override
    {
        TForm1::ProgressStepped();
        if (++steps_ == FailAtStep) throw std::runtime_error("メモリが不足しています");
    }

private:
    int steps_ = 0;
};

// Records where TextA's caret stood when each box came up.
class RowAtBox : public tovali::DialogBackend {
public:
    explicit RowAtBox(const tovali::TEditor* pane) : pane_(pane), previous_(tovali::Dialogs::SetBackend(this)) {}
    ~RowAtBox() override { tovali::Dialogs::SetBackend(previous_); }
    tovali::DialogReply Show(const tovali::DialogRequest& request) override
    {
        texts.push_back(request.text.toStdString());
        rows.push_back(pane_->Row());
        return {};
    }
    std::vector<std::string> texts;
    std::vector<int> rows;

private:
    const tovali::TEditor* pane_;
    tovali::DialogBackend* previous_;
};

// The exception's message in a box, which waits before the panes go back to
// line 1; no result message follows, and nothing escapes the command.
TEST_F(CompareCommandTest, ShowsAnExceptionsMessageAndEndsAsAfterAnEngineMessage)
{
    for (const bool fmove : {true, false}) {
        TForm1::StartOptions options;
        options.ProgramDir = folder.Path();
        FailingForm w(options);
        w.resize(700, 400);
        w.show();
        w.FMove = fmove;
        SetLines(w.MemoA, Numbered(100, "a"));
        SetLines(w.MemoB, Numbered(100, "b"));
        w.MemoA->SetTopRow(50);
        w.MemoA->SetRow(55);
        w.FailAtStep = 6;
        RowAtBox boxes(w.MemoA);
        w.BtnChk->click();
        EXPECT_EQ(boxes.texts, std::vector<std::string>{"メモリが不足しています"}) << fmove;
        EXPECT_EQ(boxes.rows, std::vector<int>{55}) << "the box comes before the return to line 1";
        EXPECT_EQ(w.MemoA->Row(), fmove ? 0 : 55);
        EXPECT_EQ(w.MemoA->TopRow(), fmove ? 0 : 50);
        EXPECT_EQ(w.Progress->value(), 0);
    }
}

TEST_F(CompareCommandTest, SwitchesTheNoColouringViewOff)
{
    TForm1& w = Start();
    SetLines(w.MemoA, {"a", "b"});
    SetLines(w.MemoB, {"a", "c"});
    w.PopANoErrShow->setChecked(true);
    w.PopBNoErrShow->setChecked(true);
    w.BtnChk->click();
    EXPECT_FALSE(w.PopANoErrShow->isChecked());
    EXPECT_FALSE(w.PopBNoErrShow->isChecked());
    EXPECT_FALSE(w.DiffsA.empty());
}

// The engine steps the bar during the run; the command puts it at 0 before
// (so a bar left full by anything else starts from nothing) and after.
TEST_F(CompareCommandTest, StepsTheProgressBarFromZeroAndResetsIt)
{
    TForm1& w = Start();
    SetLines(w.MemoA, {"a", "b"});
    SetLines(w.MemoB, {"a", "c"});
    std::vector<int> seen;
    QObject::connect(w.Progress, &QProgressBar::valueChanged, [&seen](int v) { seen.push_back(v); });
    w.Progress->setValue(110);
    seen.clear();
    w.BtnChk->click();
    const std::vector<int> expected = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 0};
    EXPECT_EQ(seen, expected);
}

// The compare command with no sender is what the keys and the command line
// run; it behaves as the button.
TEST_F(CompareCommandTest, RunsTheSameWithoutASender)
{
    TForm1& w = Start();
    SetLines(w.MemoA, {"a"});
    SetLines(w.MemoB, {"a"});
    w.BtnChkClick(nullptr);
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"違いはありませんでした"});
}

}  // namespace
