#include "platform/ui/filedialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QPointer>
#include <QWidget>

namespace tovali {

namespace {

// Qt's dialog shows only what precedes the patterns' parentheses, so the
// descriptions keep their own wording, parentheses and all.
QString NameFilter(const QString& description, const QString& patterns)
{
    QStringList list = patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& pattern : list) {
        pattern = pattern.trimmed();
        if (pattern == QLatin1String("*.*")) pattern = QStringLiteral("*");
    }
    return description + QStringLiteral(" (") + list.join(QLatin1Char(' ')) + QLatin1Char(')');
}

void Configure(QFileDialog& dialog, const FileDialogRequest& request, const QStringList& filters)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setWindowTitle(request.title);
    if (request.kind == FileDialogKind::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(request.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    }
    // A dialog without filters shows every file under the dialog's own
    // filter rather than an empty choice of types.
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
        dialog.selectNameFilter(filters[request.filterIndex - 1]);
    dialog.setDefaultSuffix(request.defaultExt);
    if (!request.fileName.isEmpty()) {
        const QFileInfo start(request.fileName);
        dialog.setDirectory(start.absolutePath());
        dialog.selectFile(start.fileName());
    }
}

// Below everything the dialog lays out itself, across its whole width.
void PlaceBottomControl(QFileDialog& dialog, QWidget* control)
{
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (grid) {
        grid->addWidget(control, grid->rowCount(), 0, 1, std::max(1, grid->columnCount()), Qt::AlignLeft);
    } else {
        control->setParent(&dialog);
        control->move(0, dialog.height());
    }
    control->show();
}

class QtFileDialogBackend : public FileDialogBackend {
public:
    FileDialogReply Run(const FileDialogRequest& request, const std::function<void()>& closed) override
    {
        QFileDialog dialog(QApplication::activeWindow());
        const QStringList filters = FileDialog::NameFilters(request.filter);
        Configure(dialog, request, filters);

        QPointer<QWidget> control = request.bottomControl;
        QPointer<QWidget> home = control ? control->parentWidget() : nullptr;
        if (control) PlaceBottomControl(dialog, control);
        QObject::connect(&dialog, &QDialog::finished, &dialog, [&closed] { closed(); });

        FileDialogReply reply;
        reply.accepted = dialog.exec() == QDialog::Accepted;
        closed();
        // A close handler that left the control in the dialog would see it
        // destroyed with the dialog.
        if (control && control->window() == &dialog) {
            control->hide();
            control->setParent(home);
        }
        if (reply.accepted) {
            reply.fileNames = dialog.selectedFiles();
            reply.fileName = reply.fileNames.value(0);
        }
        reply.filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
        return reply;
    }
};

QtFileDialogBackend g_qtBackend;
FileDialogBackend* g_backend = &g_qtBackend;

}  // namespace

FileDialog::FileDialog(FileDialogKind kind, QObject* parent) : QObject(parent), kind_(kind) {}

QStringList FileDialog::NameFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) filters.append(NameFilter(parts[i], parts[i + 1]));
    return filters;
}

bool FileDialog::Execute()
{
    FileDialogRequest request;
    request.kind = kind_;
    request.title = Title;
    request.filter = Filter;
    request.filterIndex = FilterIndex;
    request.defaultExt = DefaultExt;
    request.fileName = FileName;
    request.multiSelect = AllowMultiSelect && kind_ == FileDialogKind::Open;
    request.bottomControl = BottomControl;

    bool closedOnce = false;
    const std::function<void()> closed = [this, &closedOnce] {
        if (closedOnce) return;
        closedOnce = true;
        if (BottomControl) BottomControl->hide();
        if (OnClose) OnClose(this);
    };
    const FileDialogReply reply = g_backend->Run(request, closed);
    closed();
    if (!reply.accepted) return false;
    Files = reply.fileNames;
    if (Files.isEmpty() && !reply.fileName.isEmpty()) Files.append(reply.fileName);
    FileName = Files.value(0);
    if (reply.filterIndex > 0) FilterIndex = reply.filterIndex;
    return true;
}

FileDialogBackend* FileDialog::SetBackend(FileDialogBackend* backend)
{
    FileDialogBackend* previous = g_backend == &g_qtBackend ? nullptr : g_backend;
    g_backend = backend ? backend : &g_qtBackend;
    return previous;
}

}  // namespace tovali
