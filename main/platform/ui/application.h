// The application object of the main program: an error that leaves an event
// handler is shown in an error box and the program goes on; the title, the
// help file and the request to end that the windows share.
#pragma once

#include <exception>

#include <QApplication>
#include <QString>

namespace tovali {

class Application : public QApplication {
    Q_OBJECT

public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The title captions the application's own boxes. It is the Qt
    // application name, so it also names the program's user folders.
    static QString Title();
    static void SetTitle(const QString& title);

    static QString HelpFile();
    static void SetHelpFile(const QString& path);

    // The error box of an error that left a handler: its message, captioned
    // with the title. Usable whatever the QApplication is (tests run under a
    // plain one).
    static void ShowException(const std::exception& error);
    static void ShowException(const QString& message);

    // Asks the program to end with the given exit status. A request made
    // before the message loop runs (the unattended check ends inside the main
    // window's creation) makes Run return at once.
    static void Terminate(int exitStatus = 0);
    static bool Terminated();
    // Forgets a request to end; for a process that runs several windows one
    // after the other, as the tests do.
    static void ResetTermination();

    // Runs the message loop unless the program has been asked to end; the
    // program's exit status.
    static int Run();

    // Lets the waiting events be handled, as a window does while it works.
    static void ProcessMessages();
};

// Gives the Windows face names the settings file may hold a Linux face that
// keeps the same cell grid, when the named faces are missing. Lets the
// settings file keep the names the user chose.
void InstallFontSubstitutes();

// Loads Qt's own Japanese texts, so that the standard dialogs and buttons
// (the file dialogs, the colour dialog) speak the language of the rest of
// the program. Does nothing when the translations are not installed, and
// nothing the second time. True when they are in use.
bool InstallQtTranslations();

// A message for an exception of unknown type, as the error box shows it.
QString DescribeException(std::exception_ptr error);

}  // namespace tovali
