// The message boxes every window calls: captions and answers, through the
// scripted backend and through the real Qt boxes.
#include <QApplication>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "support/modal_helpers.h"
#include "support/scripted_dialogs.h"

using tovali::DialogButton;
using tovali::DialogKind;
using tovali::Dialogs;
using tovali::test::ButtonWithText;
using tovali::test::ScriptedDialogs;
using tovali::test::WhenModalShows;

namespace {

// Fixture that runs each test with the application title set to "TovaliDiff" and puts back the
// title found before it afterwards. The Message and ApplicationError boxes are expected to carry
// this title as their caption.
class DialogsTest : public ::testing::Test {
protected:
    // The old title is read before the new one is set, so that TearDown restores what other tests
    // had and not this fixture's own title.
    void SetUp() override
    {
        savedTitle_ = tovali::Application::Title();
        tovali::Application::SetTitle(QStringLiteral("TovaliDiff"));
    }
    void TearDown() override { tovali::Application::SetTitle(savedTitle_); }

private:
    // Holds the title that was in place before SetUp, from SetUp until TearDown.
    QString savedTitle_;
};

// Six boxes are shown but only three answers are queued. Shown() records every box in call order,
// whether or not it took an answer from the script.
TEST_F(DialogsTest, EachKindHasItsCaption)
{
    ScriptedDialogs dialogs;
    dialogs.Answer(DialogButton::Yes).Answer(DialogButton::Ok).Answer(DialogButton::Ok, QStringLiteral("x"));
    Dialogs::Message(QStringLiteral("違いはありませんでした"));
    Dialogs::WarningYesNo(QStringLiteral("TextAが変更されています。"));
    Dialogs::InformationOkCancel(QStringLiteral("戻しても宜しいでしょうか？"));
    Dialogs::ErrorOk(QStringLiteral("作成できません"));
    Dialogs::ApplicationError(QStringLiteral("/x に書き込めません"));
    QString value = QStringLiteral("abc");
    Dialogs::InputQuery(QStringLiteral("検索"), QStringLiteral("検索文字列"), value);

    struct Expected {
        DialogKind kind;
        const char* caption;
        const char* text;
    } expected[] = {
        {DialogKind::Message, "TovaliDiff", "違いはありませんでした"},
        {DialogKind::Warning, "警告", "TextAが変更されています。"},
        {DialogKind::Information, "情報", "戻しても宜しいでしょうか？"},
        {DialogKind::Error, "エラー", "作成できません"},
        {DialogKind::ApplicationError, "TovaliDiff", "/x に書き込めません"},
        {DialogKind::Input, "検索", "検索文字列"},
    };
    // ASSERT rather than EXPECT, so the loop below never indexes past the end of Shown().
    ASSERT_EQ(dialogs.Shown().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(dialogs.Shown()[i].kind, expected[i].kind) << i;
        EXPECT_EQ(dialogs.Shown()[i].caption.toStdString(), expected[i].caption) << i;
        EXPECT_EQ(dialogs.Shown()[i].text.toStdString(), expected[i].text) << i;
    }
    // The recorded value is the text handed to the input box, "abc", not the "x" carried by the
    // scripted answer.
    EXPECT_EQ(dialogs.Shown()[5].value.toStdString(), "abc");  // the input's initial text
    // Zero left over means every queued answer was used by some box; a leftover would mean one of
    // the questions never asked.
    EXPECT_EQ(dialogs.UnusedAnswers(), 0u);
}

// Each case queues its answer twice, once for WarningYesNo and once for InformationOkCancel. Only
// Yes makes the warning true and only Ok makes the information true. For example, Ok gives false
// then true, and Cancel gives false twice.
TEST_F(DialogsTest, AnswersMapToTheQuestionsResults)
{
    ScriptedDialogs dialogs;
    struct Case {
        DialogButton answer;
        bool warning;
        bool information;
    } cases[] = {
        {DialogButton::Yes, true, false},
        {DialogButton::No, false, false},
        {DialogButton::Ok, false, true},
        {DialogButton::Cancel, false, false},
    };
    for (const Case& c : cases) {
        dialogs.Answer(c.answer).Answer(c.answer);
        EXPECT_EQ(Dialogs::WarningYesNo(QStringLiteral("q")), c.warning);
        EXPECT_EQ(Dialogs::InformationOkCancel(QStringLiteral("q")), c.information);
    }

    QString value = QStringLiteral("before");
    // Cancel returns false and leaves value as "before", even though the answer carries "edited".
    dialogs.Answer(DialogButton::Cancel, QStringLiteral("edited"));
    EXPECT_FALSE(Dialogs::InputQuery(QStringLiteral("検索"), QStringLiteral("検索文字列"), value));
    EXPECT_EQ(value.toStdString(), "before");
    // Ok with an empty text returns true and writes that empty text into value, so an empty entry
    // counts as an answer, not as a cancel.
    dialogs.Answer(DialogButton::Ok, QString());
    EXPECT_TRUE(Dialogs::InputQuery(QStringLiteral("検索"), QStringLiteral("検索文字列"), value));
    EXPECT_TRUE(value.isEmpty());
}

// Constructing a ScriptedDialogs takes over the boxes, and destroying it hands them back to the
// script before. While inner lives outer records nothing, and after inner is gone outer records
// "outer".
TEST_F(DialogsTest, ScriptsNestAndRestoreTheOneBefore)
{
    ScriptedDialogs outer;
    {
        ScriptedDialogs inner;
        Dialogs::Message(QStringLiteral("inner"));
        EXPECT_EQ(inner.Texts(), std::vector<std::string>{"inner"});
    }
    Dialogs::Message(QStringLiteral("outer"));
    EXPECT_EQ(outer.Texts(), std::vector<std::string>{"outer"});
}

// The hook clicks the real box's button by its Japanese label, including the "(&Y)" or "(&N)"
// mnemonic, and reads the caption while the box is up.
TEST_F(DialogsTest, RealBoxesAnswerWithTheirJapaneseButtons)
{
    struct Case {
        const char* click;
        bool isWarning;
        bool expected;
    } cases[] = {
        {"はい(&Y)", true, true},
        {"いいえ(&N)", true, false},
        {"OK", false, true},
        {"キャンセル", false, false},
    };
    for (const Case& c : cases) {
        QString caption;
        WhenModalShows([&caption, &c](QWidget* box) {
            caption = box->windowTitle();
            QPushButton* button = ButtonWithText(box, QString::fromUtf8(c.click));
            ASSERT_NE(button, nullptr) << c.click;
            button->click();
        });
        const bool answer = c.isWarning ? Dialogs::WarningYesNo(QStringLiteral("q"))
                                        : Dialogs::InformationOkCancel(QStringLiteral("q"));
        EXPECT_EQ(answer, c.expected) << c.click;
        EXPECT_EQ(caption.toStdString(), c.isWarning ? "警告" : "情報");
    }
}

// Even the one-letter text "x" must give a box as wide as the caption "TovaliDiff" plus 3 × 24 =
// 72 pixels.
TEST_F(DialogsTest, RealBoxesAreAtLeastAsWideAsTheirCaption)
{
    const char* texts[] = {"終了しました", "違いはありませんでした", "x"};
    for (const char* text : texts) {
        int width = 0;
        QString caption;
        WhenModalShows([&width, &caption](QWidget* box) {
            width = box->width();
            caption = box->windowTitle();
            ButtonWithText(box, QStringLiteral("OK"))->click();
        });
        Dialogs::Message(QString::fromUtf8(text));
        // The width was read inside the hook while the box was shown; the caption is measured here
        // with the application font.
        const int captionWidth = QFontMetrics(QApplication::font()).horizontalAdvance(caption);
        // Room for the caption and at least three title-bar buttons beside it.
        EXPECT_GE(width, captionWidth + 3 * 24) << text;
    }
}

// The hook checks that the dialog opened with "old", replaces the text and accepts; InputQuery
// then returns true and writes the new text into value.
TEST_F(DialogsTest, RealInputDialogGivesTheEditedText)
{
    WhenModalShows([](QWidget* dialog) {
        auto* input = qobject_cast<QInputDialog*>(dialog);
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->textValue().toStdString(), "old");
        input->setTextValue(QStringLiteral("新しい"));
        input->accept();
    });
    QString value = QStringLiteral("old");
    EXPECT_TRUE(Dialogs::InputQuery(QStringLiteral("検索"), QStringLiteral("検索文字列"), value));
    EXPECT_EQ(value.toStdString(), "新しい");
}

}  // namespace

namespace {

// A run without a user: no box reaches the backend, each says its caption
// and text on the error output and is answered as a box closed unanswered.
TEST_F(DialogsTest, UnattendedBoxesGoToTheErrorOutputAndWaitForNobody)
{
    // A script is installed so that any box that reached the backend would show in Shown(), which
    // must stay empty.
    ScriptedDialogs dialogs;
    Dialogs::SetUnattended(true);
    testing::internal::CaptureStderr();
    QString value = QStringLiteral("kept");
    Dialogs::ApplicationError(QStringLiteral("設定に書き込めません"));
    const bool yes = Dialogs::WarningYesNo(QStringLiteral("終了しますか？"));
    const bool ok = Dialogs::InformationOkCancel(QStringLiteral("続けますか？"));
    const bool entered = Dialogs::InputQuery(QStringLiteral("入力"), QStringLiteral("名前"), value);
    // The capture ends before SetUnattended(false) and before the checks, so the test's own output
    // never lands in errors.
    const std::string errors = testing::internal::GetCapturedStderr();
    // Unattended mode is switched back before any check, so later tests in the suite run with
    // boxes shown.
    Dialogs::SetUnattended(false);
    EXPECT_FALSE(yes);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(entered);
    EXPECT_EQ(value, QStringLiteral("kept"));
    EXPECT_TRUE(dialogs.Shown().empty());
    // Each box gives one line of caption, ": " and text. The ApplicationError line carries the
    // title set in SetUp.
    EXPECT_EQ(errors, "TovaliDiff: 設定に書き込めません\n警告: 終了しますか？\n情報: 続けますか？\n入力: 名前\n");
}

}  // namespace
