// Files dropped on the candidate lists.
#include <algorithm>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <QApplication>
#include <QDropEvent>
#include <QListWidget>

#include "batch/tform2.h"
#include "engine/fileio.h"
#include "platform/text/pathparts.h"
#include "platform/ui/application.h"
#include "platform/ui/droppedfiles.h"

namespace {

namespace fs = std::filesystem;

// The hook sees every event of the application before its receiver does.
class DropHook : public QObject {
public:
    explicit DropHook(TForm2* form) : QObject(form), form_(form) {}
    bool eventFilter(QObject* watched, QEvent* event) override { return form_->DropMessage(watched, event); }

private:
    TForm2* form_;
};

// The visible plain files of a folder (no dot files, subfolders, devices,
// pipes or sockets), by name as the desktop lists a folder.
std::vector<std::string> FilesIn(const std::string& dir)
{
    std::vector<tovali::Candidate> found;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(dir), error)) {
        const std::string name = entry.path().filename().native();
        if (name.empty() || name.front() == '.' || !entry.is_regular_file(error)) continue;
        found.push_back(tovali::NewCandidate(name));
    }
    std::sort(found.begin(), found.end(), tovali::CandidateBefore);
    std::vector<std::string> names;
    for (const tovali::Candidate& c : found) names.push_back(c.Name);
    return names;
}

bool IsFolder(const std::string& path)
{
    std::error_code error;
    return fs::is_directory(fs::path(path), error);
}

}  // namespace

void TForm2::InstallDropHook()
{
    if (!DropHook) {
        DropHook = new ::DropHook(this);
        qApp->installEventFilter(DropHook);
    }
    setAcceptDrops(true);
}

bool TForm2::DropMessage(QObject* Receiver, QEvent* Msg)
{
    const QEvent::Type type = Msg->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
    auto* receiver = qobject_cast<QWidget*>(Receiver);
    if (!receiver || receiver->window() != this) return false;
    auto* drop = static_cast<QDropEvent*>(Msg);
    const std::vector<std::string> paths = tovali::DroppedFiles(drop->mimeData());
    if (paths.empty()) return false;
    drop->acceptProposedAction();
    if (type != QEvent::Drop) return true;

    // The widget under the cursor decides, not the one the drop was
    // addressed to.
    QListWidget* target = CandidateListAt(receiver->mapToGlobal(drop->position().toPoint()));
    try {
        if (target) DropOnCandidates(target == ListBoxL, paths);
    } catch (...) {
        // The drop is over either way; the error is shown as one that left
        // any other handler.
        tovali::Application::ShowException(tovali::DescribeException(std::current_exception()));
    }
    return true;
}

// A list counts with everything inside it (its viewport, its scroll bars).
QListWidget* TForm2::CandidateListAt(QPoint GlobalPos) const
{
    for (QWidget* w = QApplication::widgetAt(GlobalPos); w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (w == ListBoxL || w == ListBoxR) return static_cast<QListWidget*>(w);
    return nullptr;
}

// Files set the folder of the first one, emptying the list when that is
// another folder; what the list takes of them is AddCandidate's rule.
void TForm2::DropOnCandidates(bool SideA, const std::vector<std::string>& Paths)
{
    if (Paths.empty()) return;
    std::string& dir = List.DirOf(SideA);
    const std::string& first = Paths.front();
    if (IsFolder(first)) {
        ClearCandidates(SideA);
        dir = first.back() == '/' ? first : first + '/';
        for (const std::string& name : FilesIn(dir)) AddCandidate(dir + name, SideA);
        return;
    }
    const std::string folder = tovali::FolderPart(first);
    if (folder != dir) {
        ClearCandidates(SideA);
        dir = folder;
    }
    AddCandidate(first, SideA);
    for (std::size_t i = 1; i < Paths.size(); ++i)
        if (tovali::fileio::IsExistingFile(Paths[i])) AddCandidate(Paths[i], SideA);
}
