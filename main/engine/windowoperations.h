// What the engine needs of the main window. The window implements this; so
// does any object that stands in for it before the window exists (tests).
#pragma once

#include <string>

namespace tovali {

class WindowOperations {
public:
    virtual ~WindowOperations() = default;

    // Clears the modified flag of both panes directly, without any change
    // notification.
    virtual void ClearModifiedFlags() = 0;
    // Whether the hide-identical view is on (PopAShowErr is checked).
    virtual bool IsHideIdenticalOn() const = 0;
    // Leaves the hide-identical view: PopAShowErrClick with no sender. It puts
    // the saved entries back into the engine's DiffsA and DiffsB.
    virtual void LeaveHideIdentical() = 0;
    // Unchecks PopANoErrShow and PopBNoErrShow, without repainting.
    virtual void UncheckNoColouring() = 0;
    // LastInfoRow := -1.
    virtual void ForgetDescribedLine() = 0;
    // Sets the text (UTF-8) of a status-bar panel; the engine uses panel 3
    // (the count of TextA) and panel 5 (the count of TextB).
    virtual void SetStatusText(int panel, const std::string& text) = 0;
    // Advances the progress bar by one step (10 of its maximum 110).
    virtual void StepProgress() = 0;
    // Repaints both panes.
    virtual void RepaintPanes() = 0;
};

// Where there is no window (the unattended check, benchmarks): every
// operation does nothing.
class NoWindowOperations : public WindowOperations {
public:
    void ClearModifiedFlags() override {}
    bool IsHideIdenticalOn() const override { return false; }
    void LeaveHideIdentical() override {}
    void UncheckNoColouring() override {}
    void ForgetDescribedLine() override {}
    void SetStatusText(int, const std::string&) override {}
    void StepProgress() override {}
    void RepaintPanes() override {}
};

// Status-bar panels that show the two counts.
inline constexpr int kPanelCountA = 3;
inline constexpr int kPanelCountB = 5;

}  // namespace tovali
