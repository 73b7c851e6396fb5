// The comparison options (settings section "Check").
#pragma once

namespace tovali {

struct CheckOptions {
    bool TrimLR = false;  // compare lines without leading and trailing blanks
    bool TrimR = true;    // compare lines without trailing blanks
    bool Blank = true;    // leave blank lines out
    bool Text = false;    // ignore letter case
    bool FMove = true;    // the compare command returns both panes to line 1
};

}  // namespace tovali
