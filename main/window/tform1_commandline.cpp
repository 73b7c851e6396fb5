// The command line: files to load and compare, or the unattended check.
#include <cstdio>
#include <string>

#include <QFileInfo>
#include <QLabel>

#include "engine/fileio.h"
#include "platform/ui/application.h"
#include "textcodes/common.h"
#include "window/tform1.h"

using tovali::Application;

namespace {

// The four values the arguments can set; each starts empty.
struct CommandValues {
    QString TextA;
    QString TextB;
    QString Ret;
    QString Path;
};

// Only A to Z: a key is matched byte for byte otherwise, as callers have
// always written it.
QString LowerAsciiLetters(const QString& key)
{
    QString lowered = key;
    for (QChar& c : lowered)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + ('a' - 'A'));
    return lowered;
}

// key=value, split at the first "="; a later argument with the same key wins,
// also with an empty value. Keys are not trimmed.
CommandValues ParseArguments(const QStringList& args)
{
    CommandValues values;
    for (const QString& arg : args) {
        const qsizetype eq = arg.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        const QString key = LowerAsciiLetters(arg.left(eq));
        const QString value = arg.mid(eq + 1);
        if (key == QLatin1String("texta"))
            values.TextA = value;
        else if (key == QLatin1String("textb"))
            values.TextB = value;
        else if (key == QLatin1String("ret"))
            values.Ret = value;
        else if (key == QLatin1String("path"))
            values.Path = value;
    }
    return values;
}

// The folder in front, unchanged even before an absolute value, then the long
// form; empty unless that names an existing file (a folder does not count).
QString ExistingFile(const QString& path, const QString& value)
{
    if (value.isEmpty()) return {};
    const std::string full = tovali::ExpandLongPath((path + value).toStdString());
    return tovali::fileio::IsExistingFile(full) ? QString::fromStdString(full) : QString();
}

}  // namespace

bool TForm1::ReadCommandLine(const QStringList& Args)
{
    CommandValues values = ParseArguments(Args);
    if (!values.Path.isEmpty() && !values.Path.endsWith(QLatin1Char('/'))) values.Path += QLatin1Char('/');
    values.TextA = ExistingFile(values.Path, values.TextA);
    values.TextB = ExistingFile(values.Path, values.TextB);
    values.Ret = ExistingFile(values.Path, values.Ret);

    if (!values.TextA.isEmpty() && !values.TextB.isEmpty() && !values.Ret.isEmpty()) {
        RunUnattendedCheck(values.TextA, values.TextB, values.Ret);
        return true;
    }
    const bool loadA = !values.TextA.isEmpty();
    const bool loadB = !values.TextB.isEmpty();
    if (loadA) LoadFromCommandLine(MemoA, LblAFile, values.TextA);
    if (loadB) LoadFromCommandLine(MemoB, LblBFile, values.TextB);
    if (loadA || loadB) {
        show();
        Application::ProcessMessages();
        PnlErrResize(nullptr);
    }
    if (loadA && loadB) BtnChkClick(nullptr);
    return false;
}

// The calling program learns the outcome from the exit status alone: there is
// no user to read a box, and one would keep the process from ending.
void TForm1::RunUnattendedCheck(const QString& TextA, const QString& TextB, const QString& Ret)
{
    std::string failure;
    const bool written = Engine.WriteCheckReport(TextA.toStdString(), TextB.toStdString(), Ret.toStdString(), &failure);
    if (!written) std::fprintf(stderr, "TovaliDiff: %s\n", failure.c_str());
    Application::Terminate(written ? 0 : 1);
}

// The loader labels the pane with the code it used; a command-line load shows
// the bare name, the whole path as the hint.
void TForm1::LoadFromCommandLine(tovali::TEditor* Pane, QLabel* Label, const QString& File)
{
    LoadEditorFile(CodeType, Pane, File, Label);
    Label->setText(QFileInfo(File).fileName());
    Label->setToolTip(File);
}
