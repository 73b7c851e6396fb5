// The application object: an error leaving a handler is shown and the
// program goes on; the request to end; the font substitutes.
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "support/modal_helpers.h"

namespace {

const char* const kChildVariable = "TOVALI_APPLICATION_CHILD";

// Records each box on standard output.
class PrintingDialogs : public tovali::DialogBackend {
public:
    tovali::DialogReply Show(const tovali::DialogRequest& request) override
    {
        std::printf("box %d|%s|%s\n", static_cast<int>(request.kind), request.caption.toUtf8().constData(),
                    request.text.toUtf8().constData());
        return {};
    }
};

// The child's scenario: a click whose handler throws, then a second click.
// The test binary's own QApplication is a plain one, so the real application
// object runs in a process of its own.
int RunThrowingClicks()
{
    static int argc = 1;
    static char name[] = "child";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    tovali::Application app(argc, argv);
    tovali::Application::SetTitle(QStringLiteral("TovaliDiff"));
    PrintingDialogs dialogs;
    tovali::Dialogs::SetBackend(&dialogs);
    QPushButton button(QStringLiteral("go"));
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&clicks] {
        if (++clicks == 1) throw std::runtime_error("/tmp/a.txt を開けません");
    });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    std::printf("clicks %d\n", clicks);
    tovali::Dialogs::SetBackend(nullptr);
    return 0;
}

[[maybe_unused]] const int kChildRun = std::getenv(kChildVariable) ? (std::exit(RunThrowingClicks()), 0) : 0;

TEST(ApplicationTest, ErrorLeavingAHandlerIsShownAndTheProgramGoesOn)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    ASSERT_TRUE(child.waitForFinished(30000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    const std::string out = QString::fromUtf8(child.readAllStandardOutput()).toStdString();
    const std::string box = "box " + std::to_string(static_cast<int>(tovali::DialogKind::ApplicationError)) +
                            "|TovaliDiff|/tmp/a.txt を開けません\n";
    EXPECT_EQ(out, box + "clicks 2\n");
}

// A request to end made before the loop runs makes Run return at once; a
// box shown after it must still come up and wait where a user is there to
// answer it (boxes of the unattended check go to the error output instead).
TEST(ApplicationTest, RequestToEndBeforeTheLoopMakesRunReturnAtOnce)
{
    tovali::Application::Terminate(3);
    EXPECT_TRUE(tovali::Application::Terminated());
    bool shown = false;
    tovali::test::WhenModalShows([&shown](QWidget* box) {
        shown = true;
        QPushButton* ok = tovali::test::ButtonWithText(box, QStringLiteral("OK"));
        ASSERT_NE(ok, nullptr);
        ok->click();
    });
    tovali::Dialogs::ApplicationError(QStringLiteral("x に書き込めません"));
    EXPECT_TRUE(shown);
    EXPECT_EQ(tovali::Application::Run(), 3);
    tovali::Application::ResetTermination();
    EXPECT_FALSE(tovali::Application::Terminated());
}

TEST(ApplicationTest, WindowsFacesGetFacesThatKeepTheCellGrid)
{
    tovali::InstallFontSubstitutes();
    QFont mono(QStringLiteral("ＭＳ ゴシック"));
    mono.setPointSize(10);
    EXPECT_EQ(QFontInfo(mono).family().toStdString(), "Noto Sans Mono CJK JP");
    const QFontMetricsF metrics(mono);
    EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QStringLiteral("あ")), 2 * metrics.horizontalAdvance(QLatin1Char('A')));
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("ＭＳ Ｐゴシック"))).family().toStdString(), "Noto Sans CJK JP");
}

// The file dialogs are Qt's own: their labels and buttons come from Qt's
// translations, which the program loads in Japanese.
TEST(QtTranslationsTest, TheStandardDialogsSpeakJapanese)
{
    ASSERT_TRUE(tovali::InstallQtTranslations());
    EXPECT_TRUE(tovali::InstallQtTranslations());  // once is enough
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    const auto japanese = [](const QString& text) {
        return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x3000; });
    };
    for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
        auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_TRUE(japanese(label->text())) << name << ": " << label->text().toStdString();
    }
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    for (QAbstractButton* b : buttons->buttons()) EXPECT_TRUE(japanese(b->text())) << b->text().toStdString();
    const QString notFound = QCoreApplication::translate(
        "QFileDialog", "%1\nFile not found.\nPlease verify the correct file name was given.");
    EXPECT_TRUE(japanese(notFound)) << notFound.toStdString();
}

}  // namespace
