// The window program: the application, its four windows, the message loop.
// The main program becomes it when a window is wanted; started by itself it
// behaves as the main program does.
#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "batch/tform2.h"
#include "options/commandline.h"
#include "options/unattendedcheck.h"
#include "platform/ipc/pathmessages.h"
#include "platform/ipc/windowmessages.h"
#include "platform/ui/application.h"
#include "settings/tform3.h"
#include "settings/tform4.h"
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

    std::signal(SIGPIPE, SIG_IGN);
    // A save beyond the user's file-size limit fails with its message and
    // keeps the old file; the signal would end the window and lose the edits.
    std::signal(SIGXFSZ, SIG_IGN);
    const tovali::CommandValues files = tovali::ExistingCommandFiles(tovali::ParseCommandArguments(options.Arguments));
    if (tovali::IsUnattendedCheck(files)) return tovali::RunUnattendedCheck(tovali::OwnFolder(), files);
    // The name before the window system loads, which takes a while: a
    // launcher meanwhile waits for this window's socket.
    tovali::ipc::HoldWindowName(tovali::ipc::kMainWindowCaption);
    if (tovali::DisplayMissing()) return tovali::RefuseWithoutDisplay();

    tovali::Application app(qtArgc, qtArgv);
    tovali::Application::SetTitle(QStringLiteral("TovaliDiff"));
    tovali::Application::SetHelpFile(QStringLiteral("TovaliDiff.HLP"));

    // The main window's creation runs before the other windows exist. They
    // all live until the loop ends, and go in the reverse order.
    auto form1 = std::make_unique<TForm1>(options);
    auto form3 = std::make_unique<TForm3>();
    auto form2 = std::make_unique<TForm2>(form1->Session, *form1);
    auto form4 = std::make_unique<TForm4>(form1.get());
    form1->SetCompanionWindows({form2.get(), form3.get(), form4.get()});
    form1->show();
    return tovali::Application::Run();
}
