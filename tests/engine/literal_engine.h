// A second comparison engine for the tests: every step done as plainly as it
// can be said (sorts by text, runs, walks that count by stepping), with no
// care for speed, to check the real engine against.
#pragma once

#include <string>
#include <vector>

#include "engine/checkoptions.h"
#include "engine/diffentry.h"

namespace tovali::literal {

struct Outcome {
    std::string msg;
    DiffList diffsA;
    DiffList diffsB;
    int progressSteps = 0;
};

Outcome Compare(const std::vector<std::string>& linesA, const std::vector<std::string>& linesB,
                const CheckOptions& options, const std::string& nameA, const std::string& nameB);

}  // namespace tovali::literal
