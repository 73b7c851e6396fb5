// What the settings window edits, without knowing which window holds it:
// the settings as one value to read when the window is shown, and each change
// written at once, named by the control group that made it. The main window
// implements it over its panes and option fields.
#pragma once

#include <string>

#include "options/settingsfile.h"

namespace tovali::options {

// The values one control group of the settings window writes, and what the
// holder does besides taking them.
enum class SettingsChange {
    Colours,        // InsColor, UpdColor, MovColor, FontColor, BackColor, FindColor;
                    // the panes repaint and the overview bar is laid out again
    Marks,          // TabShow, DSpcShow, RetShow (line-end and end-of-file marks); the panes repaint
    ScrollBars,     // VScroll, HScroll
    Ruler,          // RulerShow
    LineNumbers,    // RowNumShow
    TabWidth,       // TabIndent, of both panes and the details pane
    FreeCaret,      // FreeCur
    FontName,       // FontName, exactly as given (never a substitute face)
    FontSize,       // FontSize
    CodeType,       // CodeType only: the texts keep their own codes
    CheckOptions,   // TrimLR, TrimR, Blank, Text, FMove; nothing is compared again
    SaveQuestion,   // UpdateDlg
    ExportContext,  // AddRow
};

class SettingsTarget {
public:
    virtual ~SettingsTarget() = default;
    // Every value as it is now (both panes hold the same; TextA's is read).
    virtual Settings CurrentSettings() const = 0;
    // Takes the values that the change names from Settings, into both panes
    // (TextA's first) or the option fields; the other values are not read.
    virtual void ApplySettingsChange(const Settings& Settings, SettingsChange Change) = 0;
    // The program's folder, ending in '/': the launcher the Send To entries
    // start lives there.
    virtual std::string ProgramFolder() const = 0;
};

}  // namespace tovali::options
