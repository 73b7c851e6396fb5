#include "platform/ui/filedialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QScreen>
#include <QSplitter>
#include <QTreeView>
#include <QWidget>

#include "platform/ui/dialogowner.h"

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
    if (!request.path.empty()) {
        const QFileInfo start(QFile::decodeName(QByteArray::fromStdString(request.path)));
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

// A name column wider than this many average characters is left to elide
// its longest names, so that one long name does not push the dialog off the
// screen.
constexpr int kNameColumnChars = 64;
// ... and never narrower than this, however narrow the screen.
constexpr int kLeastNameChars = 16;

// Widens the sidebar to its longest entry and the detail view's columns to
// their contents (size, type and date in full, the name up to its limit),
// and the dialog so that they fit beside each other; the dialog never grows
// past the screen and never shrinks.
void FitColumns(QFileDialog& dialog)
{
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view || !view->model()) return;
    QHeaderView* header = view->header();
    int wanted = 0;
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column)) continue;
        // QTreeView hides the measure that every item view offers.
        const QAbstractItemView* items = view;
        int width = std::max(items->sizeHintForColumn(column), header->sectionSizeHint(column));
        if (column == 0) width = std::min(width, kNameColumnChars * view->fontMetrics().averageCharWidth());
        // A stretched last column takes whatever room is left; the others
        // keep a width they already have beyond their contents.
        const bool stretched = header->stretchLastSection() && column == header->count() - 1;
        if (!stretched) width = std::max(width, header->sectionSize(column));
        header->resizeSection(column, width);
        wanted += width;
    }
    int grow = wanted - view->viewport()->width();
    if (auto* sidebar = dialog.findChild<QListView*>(QStringLiteral("sidebar"))) {
        auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
        const int needed = sidebar->sizeHintForColumn(0) + 2 * sidebar->frameWidth() + 4;
        if (splitter && splitter->count() == 2 && needed > sidebar->width()) {
            const int more = needed - sidebar->width();
            QList<int> sizes = splitter->sizes();
            sizes[0] += more;
            splitter->setSizes(sizes);
            grow += more;
        }
    }
    if (grow <= 0) return;
    const QScreen* screen = dialog.screen();
    const int most = screen ? screen->availableGeometry().width() : dialog.width() + grow;
    const int widened = std::min(dialog.width() + grow, std::max(most, dialog.width()));
    // On a screen too narrow for every column the name column gives up what
    // is missing and elides its longest names: size, type and date stay whole.
    const int missing = grow - (widened - dialog.width());
    if (missing > 0) {
        const int least = kLeastNameChars * view->fontMetrics().averageCharWidth();
        header->resizeSection(0, std::max(least, header->sectionSize(0) - missing));
    }
    dialog.resize(widened, dialog.height());
}

// Every folder the dialog shows is fitted once its entries are read.
void FitColumnsWhenLoaded(QFileDialog& dialog)
{
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!model) return;
    QObject::connect(model, &QFileSystemModel::directoryLoaded, &dialog, [&dialog] { FitColumns(dialog); });
}

// Qt adds its default suffix to every typed name without one, so an open
// dialog showing all files turned "readme" into "readme.txt" and refused it.
// The extension belongs to the filter that names it: it is added only while
// that filter is chosen, and in an open dialog only to a name that does not
// exist as typed.
class ExtensionDialog : public QFileDialog {
public:
    ExtensionDialog(QWidget* parent, const QString& extension, const QStringList& filters)
        : QFileDialog(parent), extension_(extension), filters_(filters)
    {
        connect(this, &QFileDialog::filterSelected, this, [this] { setDefaultSuffix(SuffixForFilter()); });
    }

    void StartSuffix() { setDefaultSuffix(SuffixForFilter()); }

    // The filter chosen, as an index into the filters given. The dialog
    // names its filters without their patterns, which is not how they were
    // given, so its type box tells.
    int SelectedFilter() const
    {
        if (const auto* types = findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) return types->currentIndex();
        return static_cast<int>(filters_.indexOf(selectedNameFilter()));
    }

    void accept() override
    {
        QString suffix = SuffixForFilter();
        if (!suffix.isEmpty() && acceptMode() == QFileDialog::AcceptOpen && TypedNameExists()) suffix.clear();
        setDefaultSuffix(suffix);
        QFileDialog::accept();
    }

private:
    QString SuffixForFilter() const
    {
        const int chosen = SelectedFilter();
        if (extension_.isEmpty() || chosen < 0 || chosen >= filters_.size()) return QString();
        // A filter reads "description (patterns)"; the description may have
        // parentheses of its own.
        const QString& filter = filters_[chosen];
        const qsizetype open = filter.lastIndexOf(QStringLiteral(" ("));
        if (open < 0 || !filter.endsWith(QLatin1Char(')'))) return QString();
        const QString pattern = QStringLiteral("*.") + extension_;
        for (const QString& shown : filter.mid(open + 2).chopped(1).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (shown.compare(pattern, Qt::CaseInsensitive) == 0) return extension_;
        return QString();
    }

    bool TypedNameExists() const
    {
        const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        const QString typed = edit ? edit->text().trimmed() : QString();
        return !typed.isEmpty() && QFileInfo(directory(), typed).exists();
    }

    QString extension_;
    QStringList filters_;
};

class QtFileDialogBackend : public FileDialogBackend {
public:
    FileDialogReply Run(const FileDialogRequest& request, const std::function<void()>& closed) override
    {
        const QStringList filters = FileDialog::NameFilters(request.filter);
        ExtensionDialog dialog(request.owner ? request.owner : DialogOwner(), request.defaultExt, filters);
        StandAboveOwner(dialog);
        Configure(dialog, request, filters);
        dialog.StartSuffix();

        QPointer<QWidget> control = request.bottomControl;
        QPointer<QWidget> home = control ? control->parentWidget() : nullptr;
        if (control) PlaceBottomControl(dialog, control);
        FitColumnsWhenLoaded(dialog);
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
        reply.filterIndex = dialog.SelectedFilter() + 1;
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
    request.path = StartPath();
    request.fileName = QFile::decodeName(QByteArray::fromStdString(request.path));
    request.multiSelect = AllowMultiSelect && kind_ == FileDialogKind::Open;
    request.bottomControl = BottomControl;
    request.owner = DialogOwner(parent());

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
    TakeChoice(reply);
    if (reply.filterIndex > 0) FilterIndex = reply.filterIndex;
    return true;
}

std::string FileDialog::StartPath() const
{
    return FileName != shownName_ ? QFile::encodeName(FileName).toStdString() : FilePath;
}

void FileDialog::TakeChoice(const FileDialogReply& reply)
{
    FilePaths = reply.paths;
    if (FilePaths.empty() && !reply.path.empty()) FilePaths.push_back(reply.path);
    if (FilePaths.empty()) {
        QStringList shown = reply.fileNames;
        if (shown.isEmpty() && !reply.fileName.isEmpty()) shown.append(reply.fileName);
        for (const QString& path : shown) FilePaths.push_back(QFile::encodeName(path).toStdString());
    }
    FilePath = FilePaths.empty() ? std::string() : FilePaths.front();
    Files.clear();
    for (const std::string& path : FilePaths) Files.append(QFile::decodeName(QByteArray::fromStdString(path)));
    FileName = Files.value(0);
    shownName_ = FileName;
}

FileDialogBackend* FileDialog::SetBackend(FileDialogBackend* backend)
{
    FileDialogBackend* previous = g_backend == &g_qtBackend ? nullptr : g_backend;
    g_backend = backend ? backend : &g_qtBackend;
    return previous;
}

}  // namespace tovali
