// The settings file TovaliDiff.INI as one table: every key with its section,
// type, default and normaliser, read into and written from a plain Settings
// value. The session holds the one Settings the windows show and edit; the
// unattended check reads and writes one without any window.
#pragma once

#include <cstdint>
#include <string>

#include "engine/checkoptions.h"
#include "textcodes/textcode.h"

namespace tovali::options {

// 0x00BBGGRR, red in the low byte, as every colour of the system.
using Colour = std::int32_t;

inline constexpr const char* kSettingsFileName = "TovaliDiff.INI";

// The screen the default place of the window is worked out on (its middle).
struct Screen {
    int Width = 0;
    int Height = 0;
};

// Where no screen can be asked (the unattended check builds no window): the
// screen Qt's offscreen platform reports, on which the check placed its
// hidden window as long as it built one, so a file without Top or Left is
// written as it always was there.
inline constexpr Screen kScreenWithoutDisplay{800, 800};

// The main window cannot be made smaller than this (its controls' least
// size, which the window raises a smaller stored size to), nor a side larger
// than the largest size Qt gives a widget.
inline constexpr int kSmallestWindowWidth = 234;
inline constexpr int kSmallestWindowHeight = 173;
inline constexpr int kLargestWindowSide = 16777215;

// The font sizes the panes take, in points: those the settings window
// offers. A smaller size is no size; a larger one (a hand-written 2147483647)
// leaves no row of text on the pane.
inline constexpr int kSmallestFontSize = 1;
inline constexpr int kLargestFontSize = 99;

// The part of a screen a window may take (without the desktop's panels).
struct ScreenArea {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

// The panes' scroll bars, with the values of the editor control's own.
enum class ScrollBars : int {
    None = 0,
    Horizontal = 1,
    Vertical = 2,
    Both = 3,
};

// The one rule for the two boxes or keys: both give both bars, one its bar,
// neither none. (Reading the file on a pane that has none yet, as it always
// is, "left as they are" is none as well.)
ScrollBars ScrollBarsOf(bool vertical, bool horizontal);
bool HasVertical(ScrollBars bars);
bool HasHorizontal(ScrollBars bars);

// Every value of the file. The defaults are those of a missing key: for the
// pane keys the values the panes have before the file is read (the form's),
// for Top and Left the middle of the screen (ReadSettings sets them).
struct Settings {
    // [Editor]: the panes' settings (both panes hold the same) and the
    // editor options.
    std::string FontName = "ＭＳ ゴシック";  // UTF-8; the file holds it in Shift_JIS
    int FontSize = 10;                       // points
    Colour FontColor = 0;
    Colour BackColor = 16777215;
    Colour InsColor = 16768477;   // light blue
    Colour MovColor = 14548957;   // light green
    Colour UpdColor = 14540287;   // light red
    Colour FindColor = 16711680;  // blue; read, never written
    int TabIndent = 2;
    bool TabShow = true;
    bool DSpcShow = true;
    bool RetShow = false;  // line-end marks and the end-of-file mark
    bool VScroll = false;
    bool HScroll = false;
    bool RulerShow = true;
    bool RowNumShow = true;
    bool FreeCur = true;
    TextCode CodeType = kCodeSjis;
    bool UpdateDlg = false;
    // [Check]: the comparison's options, and FMove, which only the compare
    // command reads (both panes go back to line 1).
    CheckOptions Check;
    bool FMove = true;
    // [Excel]
    int AddRow = 5;
    // [Form]: the normal window's place; not written while it is maximized.
    bool Maximized = false;
    int H = 500;
    int W = 600;
    int Top = 0;
    int Left = 0;
    bool EditTate = true;  // 0 stacks the panes at start; read, never written

    friend bool operator==(const Settings&, const Settings&) = default;
};

// The defaults of a file without any key, on that screen.
Settings DefaultSettings(Screen screen);

// Reads the file (a missing file, section or key, or a value that is no
// number, gives the default) and normalises each value as its key says.
Settings ReadSettings(const std::string& path, Screen screen);

// Writes every stored key in the file's order: the program's keys replace
// their values where they stand, missing ones are added, every other line
// stays. Throws ProfileWriteError when the file refuses the write; the file
// then keeps its previous contents.
void WriteSettings(const std::string& path, const Settings& settings);

// The window's stored size and place made to fit whole on the area, as the
// window is shown: a side larger than the area becomes the area's (never
// less than the window's least size), and a window that stands off the area,
// wholly or in part, is moved onto it. A file that says 40000 x 40000 would
// otherwise freeze the start building a huge window, and a place off the
// screen would keep the window out of sight at every start.
void FitWindowOnScreen(Settings& settings, ScreenArea area);

// The normalisers of the keys that have one.
int NormalisedTabWidth(int width);      // 2 and 8 stay, anything else is 4
TextCode NormalisedCodeType(int code);  // 0, 2 and 3 stay, anything else is Shift_JIS
int NormalisedFontSize(int points);     // within the sizes the panes take
int NormalisedWindowWidth(int width);   // within the window's least and largest size
int NormalisedWindowHeight(int height);

}  // namespace tovali::options
