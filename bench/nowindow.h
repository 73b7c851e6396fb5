// A window that ignores every operation the engine asks of it, so that the
// benchmarks time the comparison alone.
#pragma once

#include <string>

#include "engine/windowoperations.h"

class NoWindow : public tovali::WindowOperations {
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
