#include "platform/ui/filedialogs.h"

#include <sys/stat.h>

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTreeView>
#include <QWidget>

#include "platform/text/pathparts.h"
#include "platform/ui/bytenamesmodel.h"
#include "platform/ui/dialogowner.h"
#include "platform/ui/filenamebytes.h"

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

// Qt's dialog with what it lacks for the choice of a file:
//
// Qt adds its default suffix to every typed name without one, so an open
// dialog showing all files turned "readme" into "readme.txt" and refused it.
// The extension belongs to the filter that names it: it is added only while
// that filter is chosen, and in an open dialog only to a name that does not
// exist as typed.
//
// The name box holds the choice: Qt takes the files selected in the view
// first, and typing selects on the way whatever the typed text with the
// suffix names ("noext.txt" while "noext" is typed), so the view's selection
// goes before a typed name is taken.
//
// Qt lists no file whose name is not UTF-8; the files of the folder shown
// are listed by their bytes as well (ByteNamesModel), and a choice is turned
// back into bytes by the one rule of ChosenPathBytes.
class FileChoiceDialog : public QFileDialog {
public:
    FileChoiceDialog(QWidget* parent, const QString& extension, const QStringList& filters)
        : QFileDialog(parent), extension_(extension), filters_(filters)
    {
        // The views exist only without the native dialog.
        setOption(QFileDialog::DontUseNativeDialog);
        names_ = new ByteNamesModel(this);
        setProxyModel(names_);
        connect(this, &QFileDialog::filterSelected, this, [this] {
            setDefaultSuffix(SuffixForFilter());
            ListByteNames();
        });
        ConnectByteNames();
    }

    void StartSuffix() { setDefaultSuffix(SuffixForFilter()); }

    // Opens the folder of path and names the file, by its bytes.
    void StartAt(const std::string& path)
    {
        if (path.empty()) return;
        const std::string name = NamePart(path);
        const QFileInfo folder(QFile::decodeName(QByteArray::fromStdString(path)));
        setDirectory(folder.absolutePath());
        ListByteNames();
        if (IsUtf8(name)) {
            selectFile(QFile::decodeName(QByteArray::fromStdString(name)));
            return;
        }
        const auto& entries = names_->Files().Entries();
        const auto entry = std::find_if(entries.begin(), entries.end(),
                                        [&name](const ByteNamedFiles::Entry& e) { return e.name == name; });
        // A file that is not there (yet) is named readably all the same; a
        // save then creates the name the user reads.
        selectFile(entry != entries.end() ? entry->shown : ReadableName(name));
        if (entry != entries.end()) SelectRow(names_->IndexOf(entry->shown));
    }

    // The filter chosen, as an index into the filters given. The dialog
    // names its filters without their patterns, which is not how they were
    // given, so its type box tells.
    int SelectedFilter() const
    {
        if (const auto* types = findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) return types->currentIndex();
        return static_cast<int>(filters_.indexOf(selectedNameFilter()));
    }

    // The chosen files' bytes, once the dialog was accepted.
    std::vector<std::string> ChosenPaths() const
    {
        if (!chosen_.empty()) return chosen_;
        std::vector<std::string> paths;
        for (const QString& file : selectedFiles()) paths.push_back(ChosenPathBytes(names_->Files(), file));
        return paths;
    }

    void accept() override
    {
        const QStringList typed = TypedPaths();
        if (!typed.isEmpty() && View()) View()->selectionModel()->clearSelection();
        if (TakeByteNamed(typed)) return;
        QString suffix = SuffixForFilter();
        if (!suffix.isEmpty() && acceptMode() == QFileDialog::AcceptOpen && TypedNameExists()) suffix.clear();
        setDefaultSuffix(suffix);
        QFileDialog::accept();
    }

protected:
    // The filter in force is only settled once the dialog is shown.
    void showEvent(QShowEvent* event) override
    {
        QFileDialog::showEvent(event);
        ListByteNames();
    }

private:
    struct Choice {
        std::string path;
        bool byteNamed;  // a file listed by its bytes
    };

    QListView* View() const { return findChild<QListView*>(QStringLiteral("listView")); }
    QLineEdit* NameBox() const { return findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }
    QFileSystemModel* FileSystem() const { return qobject_cast<QFileSystemModel*>(names_->sourceModel()); }

    void ConnectByteNames()
    {
        if (QFileSystemModel* files = FileSystem())
            connect(files, &QFileSystemModel::rootPathChanged, this, [this] { ListByteNames(); });
        // An added row is no folder for Qt to enter: it is a file to take.
        for (auto* view : {static_cast<QAbstractItemView*>(View()),
                           static_cast<QAbstractItemView*>(findChild<QTreeView*>(QStringLiteral("treeView")))}) {
            if (view && disconnect(view, SIGNAL(activated(QModelIndex)), this, SLOT(_q_enterDirectory(QModelIndex))))
                connect(view, &QAbstractItemView::activated, this,
                        [this](const QModelIndex& index) { Activate(index); });
        }
        // Connected after Qt's own handlers, so these have the last word.
        if (View())
            connect(View()->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
                NameSelectedRows();
                EnableAccept();
            });
        if (QLineEdit* box = NameBox()) connect(box, &QLineEdit::textChanged, this, [this] { EnableAccept(); });
    }

    void ListByteNames()
    {
        QFileSystemModel* files = FileSystem();
        if (!files) return;
        const QString root = files->rootPath();
        names_->ShowFolder(root.isEmpty() ? QModelIndex() : files->index(root), files->nameFilters(),
                           files->filter().testFlag(QDir::Hidden));
    }

    void SelectRow(const QModelIndex& index)
    {
        if (!index.isValid() || !View()) return;
        View()->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        View()->scrollTo(index);
    }

    void Activate(const QModelIndex& index)
    {
        if (const ByteNamedFiles::Entry* entry = names_->EntryAt(index)) {
            if (NameBox()) NameBox()->setText(entry->shown);
            accept();
            return;
        }
        QMetaObject::invokeMethod(this, "_q_enterDirectory", Q_ARG(QModelIndex, index));
    }

    // Qt names only the rows it knows in the name box; with an added row
    // among the selected the box names them all, as Qt does its own.
    void NameSelectedRows()
    {
        QLineEdit* box = NameBox();
        if (!box || box->hasFocus() || !View()) return;
        bool added = false;
        QStringList names;
        for (const QModelIndex& row : View()->selectionModel()->selectedRows()) {
            if (names_->EntryAt(row))
                added = true;
            else if (FileSystem()->isDir(names_->mapToSource(row)))
                continue;
            names.append(row.data().toString());
        }
        if (!added) return;
        if (names.size() > 1)
            for (QString& name : names) name = QLatin1Char('"') + name + QLatin1Char('"');
        box->setText(names.join(QLatin1Char(' ')));
    }

    // Qt finds no file for a name it cannot list and so disables the open
    // button for one.
    void EnableAccept()
    {
        if (acceptMode() != QFileDialog::AcceptOpen) return;
        auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QPushButton* open = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
        if (!open || open->isEnabled()) return;
        const std::vector<Choice> choices = Resolve(TypedPaths());
        if (!choices.empty() && AnyByteNamed(choices) && AllFiles(choices)) open->setEnabled(true);
    }

    // The names in the name box as full paths: one name, or several in
    // quotes as Qt writes them.
    QStringList TypedPaths() const
    {
        const QString text = NameBox() ? NameBox()->text() : QString();
        QStringList names;
        if (!text.contains(QLatin1Char('"'))) {
            if (!text.isEmpty()) names.append(text);
        } else {
            const QStringList parts = text.split(QLatin1Char('"'));
            for (qsizetype i = 1; i < parts.size(); i += 2)
                if (!parts[i].isEmpty()) names.append(parts[i]);
        }
        for (QString& name : names) name = directory().absoluteFilePath(name);
        return names;
    }

    // Each typed name as a file: one listed by its bytes under its name, or
    // in an open dialog with the filter's extension added when that is how
    // it is listed and the name as typed is no file; any other as it spells.
    std::vector<Choice> Resolve(const QStringList& typed) const
    {
        const QString suffix = acceptMode() == QFileDialog::AcceptOpen ? SuffixForFilter() : QString();
        std::vector<Choice> choices;
        for (const QString& name : typed) {
            Choice choice = ByteChoice(name);
            if (!choice.byteNamed && !suffix.isEmpty() && !QFileInfo::exists(name)) {
                const Choice suffixed = ByteChoice(name + QLatin1Char('.') + suffix);
                if (suffixed.byteNamed) choice = suffixed;
            }
            choices.push_back(choice);
        }
        return choices;
    }

    Choice ByteChoice(const QString& path) const
    {
        std::string bytes = ChosenPathBytes(names_->Files(), path);
        const bool byteNamed = bytes != QFile::encodeName(path).toStdString();
        return {std::move(bytes), byteNamed};
    }

    static bool AnyByteNamed(const std::vector<Choice>& choices)
    {
        return std::any_of(choices.begin(), choices.end(), [](const Choice& c) { return c.byteNamed; });
    }

    static bool AllFiles(const std::vector<Choice>& choices)
    {
        return std::all_of(choices.begin(), choices.end(), [](const Choice& c) {
            struct stat st {};
            return ::stat(c.path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
        });
    }

    // A choice that names a file listed by its bytes is taken here, as Qt
    // would look for it under its readable name and not find it. An open
    // dialog takes only existing files; anything else is left to Qt, which
    // says what is missing.
    bool TakeByteNamed(const QStringList& typed)
    {
        const std::vector<Choice> choices = Resolve(typed);
        if (!AnyByteNamed(choices)) return false;
        if (acceptMode() == QFileDialog::AcceptOpen && !AllFiles(choices)) return false;
        chosen_.clear();
        for (const Choice& choice : choices) chosen_.push_back(choice.path);
        QDialog::accept();
        return true;
    }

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
    ByteNamesModel* names_ = nullptr;
    std::vector<std::string> chosen_;
};

class QtFileDialogBackend : public FileDialogBackend {
public:
    FileDialogReply Run(const FileDialogRequest& request, const std::function<void()>& closed) override
    {
        const QStringList filters = FileDialog::NameFilters(request.filter);
        FileChoiceDialog dialog(request.owner ? request.owner : DialogOwner(), request.defaultExt, filters);
        StandAboveOwner(dialog);
        Configure(dialog, request, filters);
        dialog.StartSuffix();
        dialog.StartAt(request.path);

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
            reply.paths = dialog.ChosenPaths();
            reply.path = reply.paths.empty() ? std::string() : reply.paths.front();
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
    request.fileName = ReadablePath(request.path);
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
    for (const std::string& path : FilePaths) Files.append(ReadablePath(path));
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
