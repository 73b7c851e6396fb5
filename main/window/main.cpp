// The main program: the application, its four windows, the message loop.
#include <memory>

#include <QtGlobal>

#include "batch/tform2.h"
#include "platform/ui/application.h"
#include "settings/tform3.h"
#include "settings/tform4.h"
#include "window/tform1.h"

int main(int argc, char** argv)
{
    // Without any display, as for a program that runs the unattended check
    // on a server, the window system cannot start; the offscreen platform
    // needs none.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    tovali::Application app(argc, argv);
    tovali::Application::SetTitle(QStringLiteral("TovaliDiff"));
    tovali::Application::SetHelpFile(QStringLiteral("TovaliDiff.HLP"));

    TForm1::StartOptions options;
    options.Arguments = QCoreApplication::arguments().mid(1);
    // The main window's creation runs before the other windows exist. They
    // all live until the loop ends, and go in the reverse order.
    auto form1 = std::make_unique<TForm1>(options);
    auto form3 = std::make_unique<TForm3>();
    auto form2 = std::make_unique<TForm2>();
    auto form4 = std::make_unique<TForm4>();
    if (!tovali::Application::Terminated()) form1->show();
    return tovali::Application::Run();
}
