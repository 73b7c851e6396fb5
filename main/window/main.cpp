// The main program: the application, its four windows, the message loop.
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <QtGlobal>

#include "batch/tform2.h"
#include "platform/ui/application.h"
#include "settings/tform3.h"
#include "settings/tform4.h"
#include "window/commandline.h"
#include "window/tform1.h"

int main(int argc, char** argv)
{
    // The program's own arguments, taken before Qt sees them and as the bytes
    // they are: Qt would take "-platform", "-style" and the like for its own
    // options (and their values with them) and decode file names that are
    // not valid UTF-8 into other ones. Qt gets the program's name alone; its
    // platform is still chosen through QT_QPA_PLATFORM.
    TForm1::StartOptions options;
    options.Arguments.assign(argv + (argc > 0 ? 1 : 0), argv + argc);
    int qtArgc = 1;
    char* qtArgv[] = {argc > 0 ? argv[0] : const_cast<char*>("TovaliDiff"), nullptr};

    // A report written into a pipe whose reader has gone fails with a reason
    // and a status, instead of ending the program unannounced.
    std::signal(SIGPIPE, SIG_IGN);

    // Without any display, as for a program that runs the unattended check
    // on a server, the window system cannot start; the offscreen platform
    // needs none. A window shown there would wait for a user who cannot see
    // it, for ever: only the unattended check runs without a display.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        if (!tovali::IsUnattendedCheck(
                tovali::ExistingCommandFiles(tovali::ParseCommandArguments(options.Arguments)))) {
            std::fputs("TovaliDiff: there is no display to show the window on; without one only the unattended "
                       "check runs, for which texta=, textb= and ret= name three existing files (the report "
                       "file is created by the caller beforehand)\n",
                       stderr);
            return TForm1::ExitReportFailed;
        }
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    tovali::Application app(qtArgc, qtArgv);
    tovali::Application::SetTitle(QStringLiteral("TovaliDiff"));
    tovali::Application::SetHelpFile(QStringLiteral("TovaliDiff.HLP"));

    // The main window's creation runs before the other windows exist. They
    // all live until the loop ends, and go in the reverse order. After the
    // unattended check the program ends without showing any of them, so it
    // does not build the others: a calling program waits for it.
    auto form1 = std::make_unique<TForm1>(options);
    if (tovali::Application::Terminated()) return tovali::Application::Run();
    auto form3 = std::make_unique<TForm3>();
    auto form2 = std::make_unique<TForm2>();
    auto form4 = std::make_unique<TForm4>();
    form1->show();
    return tovali::Application::Run();
}
