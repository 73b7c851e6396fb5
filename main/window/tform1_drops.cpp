// Files from outside: dropped on a pane, and paths sent by the launcher as
// runs of window messages. The batch window takes the drops on its own
// lists itself.
#include <climits>
#include <exception>
#include <string>
#include <vector>

#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QTimer>

#include "engine/fileio.h"
#include "platform/editor/teditor.h"
#include "platform/ipc/pathmessages.h"
#include "platform/ipc/windowmessages.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/droppedfiles.h"
#include "platform/ui/messagehost.h"
#include "window/tform1.h"

using tovali::Application;
using tovali::Dialogs;
using tovali::DroppedFiles;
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
    bool eventFilter(QObject* watched, QEvent* event) override { return form_->ApplicationMessage(watched, event); }

private:
    TForm1* form_;
};

bool IsDropEvent(QEvent::Type type)
{
    return type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop;
}

}  // namespace

void TForm1::InstallDropHook()
{
    DropHook = new ApplicationHook(this);
    qApp->installEventFilter(DropHook);
    setAcceptDrops(true);
}

void TForm1::ListenForPathMessages()
{
    if (PathMessages) return;
    auto* host = new tovali::WindowMessageHost(
        [this](const tovali::ipc::Message& message, std::string& senderBytes) -> std::int64_t {
            return message.number == PathCharMessage ? ReceivePathMessage(message, senderBytes) : 0;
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

// Only the drops addressed to this window; a box of text in another window
// keeps its own handling, and the batch window takes its own.
bool TForm1::ApplicationMessage(QObject* Receiver, QEvent* Msg)
{
    if (!IsDropEvent(Msg->type())) return false;
    auto* receiver = qobject_cast<QWidget*>(Receiver);
    if (!receiver || receiver->window() != this) return false;
    auto* drop = static_cast<QDropEvent*>(Msg);
    const std::vector<std::string> files = DroppedFiles(drop->mimeData());
    if (files.empty()) return false;
    drop->acceptProposedAction();
    if (Msg->type() != QEvent::Drop) return true;

    // The widget under the cursor decides, not the one the drop was
    // addressed to.
    QWidget* target = DropTargetAt(receiver->mapToGlobal(drop->position().toPoint()));
    try {
        if (target) DropOnPane(SideIdOf(static_cast<TEditor*>(target)), files);
    } catch (...) {
        // The drop is over either way; the error is shown as one that left
        // any other handler.
        Application::ShowException(tovali::DescribeException(std::current_exception()));
    }
    return true;
}

// A pane counts with everything inside it (its scroll bars); any other
// widget is no target.
QWidget* TForm1::DropTargetAt(QPoint GlobalPos) const
{
    for (QWidget* w = QApplication::widgetAt(GlobalPos); w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (w == MemoA || w == MemoB) return w;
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

// A path longer than any the system opens names no file, and is kept no
// longer: a sender that never ends its path costs the window nothing more.
std::int64_t TForm1::ReceivePathMessage(const tovali::ipc::Message& Msg, std::string& PathBuffer)
{
    switch (Msg.wParam) {
    case 0:
        if (Msg.lParam == 0)
            PathBuffer.clear();
        else if (PathBuffer.size() < PATH_MAX)
            PathBuffer.push_back(static_cast<char>(Msg.lParam & 0xFF));
        return 0;
    case 1:
    case 2: break;
    default: return 0;
    }
    // The sender waits for this answer: what only tells the user (a file
    // that cannot be read, the comparison's outcome) waits for it instead.
    const tovali::Dialogs::Later later;
    bool taken = false;
    try {
        taken = LoadReceivedPath(PathBuffer, Msg.wParam == 1 ? SideId::A : SideId::B);
    } catch (...) {
        Application::ShowException(tovali::DescribeException(std::current_exception()));
    }
    return taken ? tovali::ipc::kPathTaken : tovali::ipc::kPathNotTaken;
}

// A path that names no file (gone meanwhile, or holding a byte 0, which no
// path can) is passed over silently. Edits never saved are asked about as
// for a drop, within a time the sender can wait; a "no" leaves the pane as
// it is and compares nothing. The path goes to the loader as the bytes
// received, and its code is detected. A comparison's box that is up speaks
// of the pair the path replaces: it goes.
bool TForm1::LoadReceivedPath(const std::string& PathBuffer, SideId Id)
{
    if (PathBuffer.find('\0') != std::string::npos || !tovali::fileio::IsExistingFile(PathBuffer)) return false;
    if (!MayReplaceText(Id, kDropQuestion, tovali::ipc::kPathQuestionLimit)) return false;
    Dialogs::WithdrawPassing();
    const bool held = LoadEditorFile(tovali::kCodeAuto, PaneOf(Id), PathBuffer, FileLabelOf(Id));
    PnlErrResize(nullptr);
    if (PaneOf(tovali::OtherSide(Id))->Lines().Count() > 0 && !ReceivedCompareQueued) {
        ReceivedCompareQueued = true;
        QTimer::singleShot(0, this, &TForm1::CompareReceivedPair);
    }
    if (windowState() & Qt::WindowMinimized) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
        show();
    }
    return held;
}

// The pair as it is when the senders have their answers; an error is shown
// as one that left any other handler.
void TForm1::CompareReceivedPair()
{
    ReceivedCompareQueued = false;
    try {
        BtnChkClick(nullptr);
    } catch (...) {
        Application::ShowException(tovali::DescribeException(std::current_exception()));
    }
}
