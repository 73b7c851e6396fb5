// The comparison options (settings section "Check"): how lines are made
// alike before they are compared.
#pragma once

namespace tovali {

struct CheckOptions {
    bool TrimLR = false;  // compare lines without leading and trailing blanks
    bool TrimR = true;    // compare lines without trailing blanks
    bool Blank = true;    // leave blank lines out
    bool Text = false;    // ignore letter case

    friend bool operator==(const CheckOptions&, const CheckOptions&) = default;
};

}  // namespace tovali
