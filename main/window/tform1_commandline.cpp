// The command line: files to load and compare, or the unattended check.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QLabel>

#include "options/commandline.h"
#include "options/unattendedcheck.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/pathparts_qt.h"
#include "window/tform1.h"

using tovali::Application;
using tovali::Dialogs;

bool TForm1::ReadCommandLine(const std::vector<std::string>& Args)
{
    const tovali::CommandValues values = tovali::ExistingCommandFiles(tovali::ParseCommandArguments(Args));
    if (tovali::IsUnattendedCheck(values)) {
        RunUnattendedCheck(values.TextA, values.TextB, values.Ret);
        return true;
    }

    // A file that cannot be read is told and keeps no other from loading;
    // only the files loaded count below.
    const auto load = [&](tovali::TEditor* pane, QLabel* label, const std::string& file) {
        if (file.empty()) return false;
        try {
            LoadFromCommandLine(pane, label, file);
            return true;
        } catch (...) {
            Application::ShowException(tovali::DescribeException(std::current_exception()));
            return false;
        }
    };
    const bool loadA = load(MemoA, LblAFile, values.TextA);
    const bool loadB = load(MemoB, LblBFile, values.TextB);
    if (loadA || loadB) {
        show();
        Application::ProcessMessages();
        PnlErrResize(nullptr);
    }
    if (loadA && loadB) BtnChkClick(nullptr);
    return false;
}

// Nobody is there to read a box, and one would keep the process from ending:
// from here on every box goes to the error output, also the one a settings
// file that cannot be written raises when the window goes. The program ends
// whatever happens.
void TForm1::RunUnattendedCheck(const std::string& TextA, const std::string& TextB, const std::string& Ret)
{
    Dialogs::SetUnattended(true);
    int status = ExitReportFailed;
    try {
        const tovali::CheckReportResult result = Session.WriteCheckReport(TextA, TextB, Ret);
        if (!result.reason.empty()) std::fprintf(stderr, "TovaliDiff: %s\n", result.reason.c_str());
        status = tovali::ExitStatusOf(result.outcome);
    } catch (...) {
        const QString why = tovali::DescribeException(std::current_exception());
        std::fprintf(stderr, "TovaliDiff: %s\n", why.toLocal8Bit().constData());
    }
    Application::Terminate(status);
}

// The loader labels the pane with the code it used; a command-line load shows
// the bare name, the whole path as the hint.
void TForm1::LoadFromCommandLine(tovali::TEditor* Pane, QLabel* Label, const std::string& File)
{
    LoadEditorFile(CodeType, Pane, File, Label);
    const QString shown = QFile::decodeName(QByteArray::fromStdString(File));
    Label->setText(tovali::NamePart(shown));
    Label->setToolTip(shown);
}
