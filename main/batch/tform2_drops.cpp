// Files dropped on the candidate lists.
#include <exception>

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMimeData>
#include <QUrl>

#include "batch/tform2.h"
#include "engine/fileio.h"
#include "platform/text/pathparts.h"
#include "platform/ui/application.h"

namespace {

// The hook sees every event of the application before its receiver does.
class DropHook : public QObject {
public:
    explicit DropHook(TForm2* form) : QObject(form), form_(form) {}
    bool eventFilter(QObject* watched, QEvent* event) override { return form_->DropMessage(watched, event); }

private:
    TForm2* form_;
};

// The local files of a drop in the order the source gave them; other items
// (web addresses) are no files the lists could take. The lists hold names as
// text, so the paths are text from here on.
QStringList DroppedPaths(const QMimeData* data)
{
    QStringList paths;
    if (!data || !data->hasUrls()) return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) paths.append(url.toLocalFile());
    return paths;
}

bool IsExistingFile(const QString& path)
{
    return tovali::fileio::IsExistingFile(QFile::encodeName(path).toStdString());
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
    const QStringList paths = DroppedPaths(drop->mimeData());
    if (paths.isEmpty()) return false;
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
void TForm2::DropOnCandidates(bool SideA, const QStringList& Paths)
{
    if (Paths.isEmpty()) return;
    QListWidget* list = SideA ? ListBoxL : ListBoxR;
    QString& dir = SideA ? DirA : DirB;
    const QString& first = Paths.front();
    if (QFileInfo(first).isDir()) {
        list->clear();
        dir = first.endsWith(QLatin1Char('/')) ? first : first + QLatin1Char('/');
        // Without Hidden and System: no dot files, devices, pipes or
        // sockets. By name, as the desktop lists a folder.
        const QStringList names = QDir(dir).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
        for (const QString& name : names) AddCandidate(dir + name, SideA);
        return;
    }
    const QString folder = QString::fromStdString(tovali::FolderPart(first.toStdString()));
    if (folder != dir) {
        list->clear();
        dir = folder;
    }
    AddCandidate(first, SideA);
    for (qsizetype i = 1; i < Paths.size(); ++i)
        if (IsExistingFile(Paths[i])) AddCandidate(Paths[i], SideA);
}
