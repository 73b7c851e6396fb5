// A scripted stand-in for the open and save dialogs: while it lives, every
// dialog run is recorded instead of shown and takes the next scripted reply.
// A reply may choose an item of the code box that the dialog carries, as the
// user would while the dialog is open.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include <QComboBox>
#include <QFile>
#include <QWidget>

#include <gtest/gtest.h>

#include "platform/ui/filedialogs.h"

namespace tovali::test {

class ScriptedFileDialogs : public FileDialogBackend {
public:
    // What one run was given, and how its bottom control stood.
    struct DialogRun {
        FileDialogRequest request;
        int codeAtStart = -1;  // the code box's item when the dialog came up
    };

    ScriptedFileDialogs() : previous_(FileDialog::SetBackend(this)) {}
    ~ScriptedFileDialogs() override { FileDialog::SetBackend(previous_); }
    ScriptedFileDialogs(const ScriptedFileDialogs&) = delete;
    ScriptedFileDialogs& operator=(const ScriptedFileDialogs&) = delete;

    // Confirms path; code >= 0 picks that item of the code box first.
    ScriptedFileDialogs& Accept(const QString& path, int code = -1)
    {
        return AcceptPath(QFile::encodeName(path).toStdString(), code);
    }
    // Confirms several files at once, as a dialog that takes several does.
    ScriptedFileDialogs& AcceptFiles(const QStringList& paths)
    {
        std::vector<std::string> bytes;
        for (const QString& path : paths) bytes.push_back(QFile::encodeName(path).toStdString());
        return AcceptPaths(bytes);
    }
    // The same with the files' bytes, which need not be UTF-8.
    ScriptedFileDialogs& AcceptPath(const std::string& path, int code = -1)
    {
        replies_.push_back({true, code, {path}});
        return *this;
    }
    ScriptedFileDialogs& AcceptPaths(const std::vector<std::string>& paths)
    {
        replies_.push_back({true, -1, paths});
        return *this;
    }
    ScriptedFileDialogs& Cancel(int code = -1)
    {
        replies_.push_back({false, code, {}});
        return *this;
    }

    FileDialogReply Run(const FileDialogRequest& request, const std::function<void()>& closed) override
    {
        DialogRun run{request, -1};
        QComboBox* box = request.bottomControl ? request.bottomControl->findChild<QComboBox*>() : nullptr;
        if (box) run.codeAtStart = box->currentIndex();
        runs_.push_back(run);
        if (replies_.empty()) {
            ADD_FAILURE() << "unscripted dialog: " << request.title.toStdString();
            closed();
            return {};
        }
        const Reply reply = replies_.front();
        replies_.pop_front();
        if (box && reply.code >= 0) box->setCurrentIndex(reply.code);
        closed();
        FileDialogReply result;
        result.accepted = reply.accept;
        result.paths = reply.paths;
        if (!reply.paths.empty()) result.path = reply.paths.front();
        return result;
    }

    const std::vector<DialogRun>& Runs() const { return runs_; }
    std::size_t UnusedReplies() const { return replies_.size(); }

private:
    struct Reply {
        bool accept;
        int code;
        std::vector<std::string> paths;
    };
    FileDialogBackend* previous_;
    std::vector<DialogRun> runs_;
    std::deque<Reply> replies_;
};

}  // namespace tovali::test
