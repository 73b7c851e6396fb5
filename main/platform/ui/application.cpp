#include "platform/ui/application.h"

#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include "platform/ui/dialogs.h"

namespace tovali {

namespace {

QString g_helpFile;
bool g_terminated = false;
int g_exitStatus = 0;
bool g_loopRunning = false;

struct FaceSubstitute {
    const char* windowsFace;
    const char* linuxFace;
};

// The monospaced face must give half-width glyphs exactly half the width of
// full-width ones: the panes' cell grid depends on it.
constexpr FaceSubstitute kFaceSubstitutes[] = {
    {"ＭＳ ゴシック", "Noto Sans Mono CJK JP"},
    {"ＭＳ Ｐゴシック", "Noto Sans CJK JP"},
};

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    InstallFontSubstitutes();
    InstallQtTranslations();
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowException(DescribeException(std::current_exception()));
    }
    return false;
}

QString Application::Title() { return QCoreApplication::applicationName(); }

void Application::SetTitle(const QString& title) { QCoreApplication::setApplicationName(title); }

QString Application::HelpFile() { return g_helpFile; }

void Application::SetHelpFile(const QString& path) { g_helpFile = path; }

void Application::ShowException(const std::exception& error) { ShowException(QString::fromUtf8(error.what())); }

void Application::ShowException(const QString& message) { Dialogs::ApplicationError(message); }

void Application::Terminate(int exitStatus)
{
    g_terminated = true;
    g_exitStatus = exitStatus;
    // Outside the main loop Qt would keep the request and end every later
    // modal loop at once: no message box could show until the program ends.
    if (g_loopRunning) QCoreApplication::exit(exitStatus);
}

bool Application::Terminated() { return g_terminated; }

void Application::ResetTermination()
{
    g_terminated = false;
    g_exitStatus = 0;
}

int Application::Run()
{
    if (g_terminated) return g_exitStatus;
    g_loopRunning = true;
    const int status = QCoreApplication::exec();
    g_loopRunning = false;
    return g_terminated ? g_exitStatus : status;
}

void Application::ProcessMessages() { QCoreApplication::processEvents(); }

void InstallFontSubstitutes()
{
    const QStringList families = QFontDatabase::families();
    for (const FaceSubstitute& face : kFaceSubstitutes) {
        const QString windowsFace = QString::fromUtf8(face.windowsFace);
        if (!families.contains(windowsFace, Qt::CaseInsensitive))
            QFont::insertSubstitution(windowsFace, QString::fromUtf8(face.linuxFace));
    }
}

bool InstallQtTranslations()
{
    // Whatever the user's locale, the program's own texts are Japanese. The
    // translator goes with the application object.
    static QPointer<QTranslator> installed;
    if (installed) return true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    installed = translator;
    return true;
}

QString DescribeException(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("不明なエラーが発生しました。");
    }
}

}  // namespace tovali
