// Files from outside: dropped on a pane or on a candidate list of the batch
// window, and paths sent by the launcher as runs of window messages.
#include <climits>
#include <exception>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QUrl>

#include "batch/tform2.h"
#include "engine/fileio.h"
#include "platform/editor/teditor.h"
#include "platform/ipc/windowmessages.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/messagehost.h"
#include "platform/ui/pathparts_qt.h"
#include "window/tform1.h"

using tovali::Application;
using tovali::Dialogs;
using tovali::SideId;
using tovali::TEditor;

namespace {

const char* const kNotAFile = "ファイルではありません。";
// After the side's name.
const char* const kDropQuestion = "変更されています。ファイルを開きますか？";

// The hook sees every event of the application before its receiver does.
class ApplicationHook : public QObject {
public:
    explicit ApplicationHook(TForm1* form) : QObject(form), form_(form) {}
    // The window's destructor clears Form1 before its children go; their
    // events still pass the application's filters then, and must not reach
    // the window that is half destroyed.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        return Form1 == form_ && form_->ApplicationMessage(watched, event);
    }

private:
    TForm1* form_;
};

// The local files of a drop in the order the source gave them; other items
// (web addresses) are no files the program could take.
QStringList DroppedPaths(const QMimeData* data)
{
    QStringList paths;
    if (!data || !data->hasUrls()) return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) paths.append(url.toLocalFile());
    return paths;
}

// The same as the file system's bytes, which need not be UTF-8: a file URL
// keeps such bytes percent-encoded, and decoding them to text would lose them.
std::vector<std::string> DroppedFiles(const QMimeData* data)
{
    std::vector<std::string> files;
    if (!data || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files.push_back(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString());
    return files;
}

bool IsExistingFile(const QString& path)
{
    return tovali::fileio::IsExistingFile(QFile::encodeName(path).toStdString());
}

bool IsDropEvent(QEvent::Type type)
{
    return type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop;
}

}  // namespace

void TForm1::InstallDropHook()
{
    qApp->installEventFilter(new ApplicationHook(this));
    setAcceptDrops(true);
}

void TForm1::ListenForPathMessages()
{
    if (PathMessages) return;
    auto* host = new tovali::WindowMessageHost(
        [this](const tovali::ipc::Message& message, std::string& senderBytes) -> std::int64_t {
            if (message.number == PathCharMessage) ReceivePathMessage(message, senderBytes);
            return 0;
        },
        this);
    // Without the name (another main window has it, or the user has no
    // runtime folder) the window works on unseen by the launcher, which
    // then talks to the other window.
    if (!host->Listen(QString::fromLatin1(tovali::ipc::kMainWindowCaption))) {
        delete host;
        return;
    }
    PathMessages = host;
}

// Drops reach only the windows that take them, the main and the batch
// window; a box of text in another window keeps its own handling.
bool TForm1::ApplicationMessage(QObject* Receiver, QEvent* Msg)
{
    if (!IsDropEvent(Msg->type())) return false;
    auto* receiver = qobject_cast<QWidget*>(Receiver);
    if (!receiver || (receiver->window() != this && (!Form2 || receiver->window() != Form2))) return false;
    auto* drop = static_cast<QDropEvent*>(Msg);
    const QStringList paths = DroppedPaths(drop->mimeData());
    if (paths.isEmpty()) return false;
    drop->acceptProposedAction();
    if (Msg->type() != QEvent::Drop) return true;

    // The widget under the cursor decides, not the one the drop was
    // addressed to.
    QWidget* target = DropTargetAt(receiver->mapToGlobal(drop->position().toPoint()));
    try {
        if (target == MemoA || target == MemoB)
            DropOnPane(SideIdOf(static_cast<TEditor*>(target)), DroppedFiles(drop->mimeData()));
        else if (target)
            DropOnCandidates(target == Form2->ListBoxL, paths);
    } catch (...) {
        // The drop is over either way; the error is shown as one that left
        // any other handler.
        Application::ShowException(tovali::DescribeException(std::current_exception()));
    }
    return true;
}

// A pane or a candidate list counts with everything inside it (scroll bars,
// the list's viewport); any other widget is no target.
QWidget* TForm1::DropTargetAt(QPoint GlobalPos) const
{
    for (QWidget* w = QApplication::widgetAt(GlobalPos); w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (w == MemoA || w == MemoB) return w;
        if (Form2 && (w == Form2->ListBoxL || w == Form2->ListBoxR)) return w;
    }
    return nullptr;
}

// Only the first item counts; a folder is no file to show. The question asks
// about edits never saved, also those whose modified flag a clearing reset,
// as the open button's does.
void TForm1::DropOnPane(SideId Id, const std::vector<std::string>& files)
{
    if (files.empty() || !tovali::fileio::IsExistingFile(files.front())) {
        Dialogs::Message(QString::fromUtf8(kNotAFile));
        return;
    }
    if (!MayReplaceText(Id, kDropQuestion)) return;
    LoadEditorFile(CodeType, PaneOf(Id), files.front(), FileLabelOf(Id));
    PnlErrResize(nullptr);
}

// A folder offers each of its visible plain files; files set the folder of
// the first one, emptying the list when that is another folder, and what the
// batch window takes of them is its own rule.
void TForm1::DropOnCandidates(bool SideA, const QStringList& paths)
{
    QListWidget* list = SideA ? Form2->ListBoxL : Form2->ListBoxR;
    QString& dir = SideA ? Form2->DirA : Form2->DirB;
    const QString& first = paths.front();
    if (QFileInfo(first).isDir()) {
        list->clear();
        dir = first.endsWith(QLatin1Char('/')) ? first : first + QLatin1Char('/');
        // Without Hidden and System: no dot files, devices, pipes or
        // sockets. By name, as the desktop lists a folder.
        const QStringList names = QDir(dir).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
        for (const QString& name : names) Form2->AddCandidate(dir + name, SideA);
        return;
    }
    const QString folder = tovali::FolderPart(first);
    if (folder != dir) {
        list->clear();
        dir = folder;
    }
    Form2->AddCandidate(first, SideA);
    for (qsizetype i = 1; i < paths.size(); ++i)
        if (IsExistingFile(paths[i])) Form2->AddCandidate(paths[i], SideA);
}

// A path longer than any the system opens names no file, and is kept no
// longer: a sender that never ends its path costs the window nothing more.
void TForm1::ReceivePathMessage(const tovali::ipc::Message& Msg, std::string& PathBuffer)
{
    switch (Msg.wParam) {
    case 0:
        if (Msg.lParam == 0)
            PathBuffer.clear();
        else if (PathBuffer.size() < PATH_MAX)
            PathBuffer.push_back(static_cast<char>(Msg.lParam & 0xFF));
        break;
    case 1: LoadReceivedPath(PathBuffer, SideId::A); break;
    case 2: LoadReceivedPath(PathBuffer, SideId::B); break;
    default: break;
    }
}

// The sender learns nothing of the outcome: a path that names no file (gone
// meanwhile, or holding a byte 0, which no path can) is passed over silently.
// Edits never saved are asked about as for a drop (the sender waits for the
// answer); a "no" leaves the pane as it is and compares nothing. The path
// goes to the loader as the bytes received, and its code is detected.
void TForm1::LoadReceivedPath(const std::string& PathBuffer, SideId Id)
{
    if (PathBuffer.find('\0') != std::string::npos || !tovali::fileio::IsExistingFile(PathBuffer)) return;
    if (!MayReplaceText(Id, kDropQuestion)) return;
    LoadEditorFile(tovali::kCodeAuto, PaneOf(Id), PathBuffer, FileLabelOf(Id));
    PnlErrResize(nullptr);
    if (PaneOf(tovali::OtherSide(Id))->Lines().Count() > 0) BtnChkClick(nullptr);
    if (windowState() & Qt::WindowMinimized) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
        show();
    }
}
