// The open and save dialogs. Each is one object of its window, run as often
// as needed; it keeps its file name and filter choice between runs. A control
// of the window (its bottom control) is shown inside the dialog below the
// dialog's own controls while it runs. When the dialog closes it hides that
// control and then raises OnClose, whose handler takes the control back.
//
// Windows run the dialogs only through Execute, so a test can put a scripted
// backend in place of the real dialog, answer with a path (and work the
// bottom control, as the user would), and see what the dialog was given.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;

namespace tovali {

enum class FileDialogKind {
    Open,
    Save
};

struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::Open;
    QString title;
    // Descriptions and patterns alternate, separated by "|"; the patterns of
    // one filter are separated by ";".
    QString filter;
    int filterIndex = 1;       // 1-based: the filter selected when the dialog opens
    QString defaultExt;        // added to a chosen name that has no extension
    std::string path;          // the file the dialog starts at, as its bytes; may be empty
    QString fileName;          // the same path as shown
    bool multiSelect = false;  // an open dialog that takes several existing files
    QWidget* bottomControl = nullptr;
    QWidget* owner = nullptr;  // the window the dialog stands above; null: the active one
};

struct FileDialogReply {
    bool accepted = false;
    // The chosen file as its bytes, full path. A name is a file's bytes,
    // which need not be UTF-8; a reply without them gives the shown paths
    // below, which then stand for the file system's encoding of themselves.
    std::string path;
    // Every chosen file's bytes in the dialog's order, when several could be
    // chosen; empty means path alone.
    std::vector<std::string> paths;
    QString fileName;       // full path, as shown
    QStringList fileNames;  // every chosen file, as shown
    int filterIndex = 0;    // the filter in use at the end; 0 leaves the dialog's choice alone
};

class FileDialogBackend {
public:
    virtual ~FileDialogBackend() = default;
    // Runs one dialog. closed() must be called when the dialog closes, while
    // the bottom control is still alive; the dialog calls it again itself
    // after Run returns, which then does nothing.
    virtual FileDialogReply Run(const FileDialogRequest& request, const std::function<void()>& closed) = 0;
};

class FileDialog : public QObject {
    Q_OBJECT

public:
    QString Title;
    QString Filter;  // as FileDialogRequest::filter
    int FilterIndex = 1;
    QString DefaultExt;
    // The file the dialog starts at, as its bytes, set before a run; the
    // chosen file's bytes after a confirmed one (the first when several).
    std::string FilePath;
    // Every chosen file's bytes after a confirmed run, in the dialog's order.
    std::vector<std::string> FilePaths;
    // The same paths as shown, in the readable form of a name that is not
    // UTF-8 (filenamebytes.h). A FileName set since the last run is where
    // the next run starts, in place of FilePath.
    QString FileName;
    // An open dialog that takes several files; FilePaths then holds them all
    // and FilePath the first.
    bool AllowMultiSelect = false;
    QStringList Files;  // the chosen paths as shown, after a confirmed run
    QWidget* BottomControl = nullptr;
    std::function<void(QObject* Sender)> OnClose;

    // True when the user confirmed a file; FilePath, FilePaths, FileName,
    // Files and FilterIndex are then the user's choice. A cancelled dialog
    // changes none of them.
    bool Execute();

    FileDialogKind Kind() const { return kind_; }

    // Installs a backend (nullptr: the real dialogs again) and returns the
    // one it replaces. The caller keeps ownership.
    static FileDialogBackend* SetBackend(FileDialogBackend* backend);

    // The filter string as Qt name filters, "description (patterns)", one per
    // filter; "*.*" becomes "*", which is what it means.
    static QStringList NameFilters(const QString& filter);

protected:
    FileDialog(FileDialogKind kind, QObject* parent);

private:
    // Where the run starts: FilePath, unless FileName was set since.
    std::string StartPath() const;
    void TakeChoice(const FileDialogReply& reply);

    FileDialogKind kind_;
    QString shownName_;  // FileName as the last run left it
};

// A single existing file.
class TOtOpenDialog : public FileDialog {
    Q_OBJECT

public:
    explicit TOtOpenDialog(QObject* parent = nullptr) : FileDialog(FileDialogKind::Open, parent) {}
};

// Any file name; an existing file is replaced without a question.
class TOtSaveDialog : public FileDialog {
    Q_OBJECT

public:
    explicit TOtSaveDialog(QObject* parent = nullptr) : FileDialog(FileDialogKind::Save, parent) {}
};

}  // namespace tovali
