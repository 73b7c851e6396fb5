// What the settings window edits, without knowing which window holds it: the
// one Settings the program runs with, read when the window is shown and at
// every change, and handed back whole once a control edited a copy. The main
// window implements it over the session, whose views apply what comes back.
#pragma once

#include <string>

#include "options/settingsfile.h"

namespace tovali::options {

class SettingsTarget {
public:
    virtual ~SettingsTarget() = default;
    // The settings as they are now.
    virtual const Settings& CurrentSettings() const = 0;
    // Takes an edited copy in their place; the holder shows it at once (both
    // panes, TextA's first, and the details pane's tab width) and the next
    // comparison runs under it. Nothing is compared again.
    virtual void ChangeSettings(const Settings& Edited) = 0;
    // The program's folder, ending in '/': the launcher the Send To entries
    // start lives there.
    virtual std::string ProgramFolder() const = 0;
};

}  // namespace tovali::options
