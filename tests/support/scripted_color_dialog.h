// A scripted stand-in for the colour dialog: while it lives, every run is
// recorded with the colour it started at and takes the next scripted answer.
#pragma once

#include <deque>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/colordialog.h"

namespace tovali::test {

class ScriptedColorDialog : public ColorDialogBackend {
public:
    ScriptedColorDialog() : previous_(ColorDialog::SetBackend(this)) {}
    ~ScriptedColorDialog() override { ColorDialog::SetBackend(previous_); }
    ScriptedColorDialog(const ScriptedColorDialog&) = delete;
    ScriptedColorDialog& operator=(const ScriptedColorDialog&) = delete;

    ScriptedColorDialog& Choose(const QColor& colour)
    {
        answers_.push_back(colour);
        return *this;
    }
    ScriptedColorDialog& Cancel()
    {
        answers_.push_back(std::nullopt);
        return *this;
    }

    bool Run(const QColor& start, QWidget*, QColor& chosen) override
    {
        starts_.push_back(start);
        if (answers_.empty()) {
            ADD_FAILURE() << "unscripted colour dialog";
            return false;
        }
        const std::optional<QColor> answer = answers_.front();
        answers_.pop_front();
        if (!answer) return false;
        chosen = *answer;
        return true;
    }

    // The colour each run started at.
    const std::vector<QColor>& Starts() const { return starts_; }
    std::size_t UnusedAnswers() const { return answers_.size(); }

private:
    ColorDialogBackend* previous_;
    std::deque<std::optional<QColor>> answers_;
    std::vector<QColor> starts_;
};

}  // namespace tovali::test
