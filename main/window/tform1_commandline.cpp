// The command line: files to load and compare.
#include <exception>
#include <string>
#include <vector>

#include <QLabel>

#include "options/commandline.h"
#include "platform/ui/application.h"
#include "platform/ui/filenamebytes.h"
#include "platform/ui/pathparts_qt.h"
#include "window/tform1.h"

using tovali::Application;

void TForm1::ReadCommandLine(const std::vector<std::string>& Args)
{
    const tovali::CommandValues values = tovali::ExistingCommandFiles(tovali::ParseCommandArguments(Args));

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
}

// The loader labels the pane with the code it used; a command-line load shows
// the bare name, the whole path as the hint.
void TForm1::LoadFromCommandLine(tovali::TEditor* Pane, QLabel* Label, const std::string& File)
{
    LoadEditorFile(CodeType, Pane, File, Label);
    const QString shown = tovali::ReadablePath(File);
    Label->setText(tovali::NamePart(shown));
    Label->setToolTip(shown);
}
