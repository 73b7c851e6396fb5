// A scripted stand-in for the message boxes: while it lives, every box is
// recorded instead of shown, and each question takes the next scripted answer.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/dialogs.h"

namespace tovali::test {

class ScriptedDialogs : public DialogBackend {
public:
    ScriptedDialogs() : previous_(Dialogs::SetBackend(this)) {}
    ~ScriptedDialogs() override { Dialogs::SetBackend(previous_); }
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    // The answer to the next question (warning, information or input box).
    // Plain, error and application boxes have only OK and take no answer.
    ScriptedDialogs& Answer(DialogButton button, const QString& value = QString())
    {
        answers_.push_back({button, value});
        return *this;
    }

    DialogReply Show(const DialogRequest& request) override
    {
        shown_.push_back(request);
        if (!IsQuestion(request.kind)) return {DialogButton::Ok, QString()};
        if (answers_.empty()) {
            ADD_FAILURE() << "unscripted question: " << request.text.toStdString();
            return {request.kind == DialogKind::Warning ? DialogButton::No : DialogButton::Cancel, QString()};
        }
        DialogReply reply = answers_.front();
        answers_.pop_front();
        return reply;
    }

    const std::vector<DialogRequest>& Shown() const { return shown_; }
    // The texts shown, in UTF-8, for readable test failures.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const DialogRequest& r : shown_) texts.push_back(r.text.toStdString());
        return texts;
    }
    std::size_t UnusedAnswers() const { return answers_.size(); }
    void Clear()
    {
        shown_.clear();
        answers_.clear();
    }

private:
    static bool IsQuestion(DialogKind kind)
    {
        return kind == DialogKind::Warning || kind == DialogKind::Information || kind == DialogKind::Input;
    }

    DialogBackend* previous_;
    std::vector<DialogRequest> shown_;
    std::deque<DialogReply> answers_;
};

}  // namespace tovali::test
