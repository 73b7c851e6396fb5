#include "options/settingsfile.h"

#include <algorithm>
#include <string_view>
#include <type_traits>
#include <variant>

#include "platform/text/codepage.h"
#include "platform/text/profilefile.h"

namespace tovali::options {

namespace {

// Where a key's value goes in Settings; colours are integers. The
// comparison's options are a part of Settings of their own.
using Field = std::variant<bool Settings::*, int Settings::*, TextCode Settings::*, std::string Settings::*,
                           bool CheckOptions::*>;

enum class Stored {
    Always,
    UnlessMaximized,  // the normal window's place and size stay while it is maximized
    Never,            // set by hand only: every start applies the file's value again
};

struct Key {
    const char* section;
    const char* name;
    Field field;
    int (*normalise)(int) = nullptr;  // integers, on reading
    Stored stored = Stored::Always;
};

constexpr const char* kEditor = "Editor";
constexpr const char* kCheck = "Check";
constexpr const char* kExcel = "Excel";
constexpr const char* kForm = "Form";

// In the order written, which is also the order of a file the program makes.
const Key kKeys[] = {
    {kEditor, "FontName", &Settings::FontName},
    {kEditor, "FontSize", &Settings::FontSize, NormalisedFontSize},
    {kEditor, "FontColor", &Settings::FontColor},
    {kEditor, "BackColor", &Settings::BackColor},
    {kEditor, "TabIndent", &Settings::TabIndent, NormalisedTabWidth},
    {kEditor, "TabShow", &Settings::TabShow},
    {kEditor, "DSpcShow", &Settings::DSpcShow},
    {kEditor, "RetShow", &Settings::RetShow},
    {kEditor, "VScroll", &Settings::VScroll},
    {kEditor, "HScroll", &Settings::HScroll},
    {kEditor, "RulerShow", &Settings::RulerShow},
    {kEditor, "RowNumShow", &Settings::RowNumShow},
    {kEditor, "FreeCur", &Settings::FreeCur},
    {kEditor, "InsColor", &Settings::InsColor},
    {kEditor, "MovColor", &Settings::MovColor},
    {kEditor, "UpdColor", &Settings::UpdColor},
    {kEditor, "CodeType", &Settings::CodeType},
    {kEditor, "UpdateDlg", &Settings::UpdateDlg},
    {kEditor, "FindColor", &Settings::FindColor, nullptr, Stored::Never},
    {kCheck, "TrimLR", &CheckOptions::TrimLR},
    {kCheck, "TrimR", &CheckOptions::TrimR},
    {kCheck, "Blank", &CheckOptions::Blank},
    {kCheck, "Text", &CheckOptions::Text},
    {kCheck, "FMove", &Settings::FMove},
    {kExcel, "AddRow", &Settings::AddRow},
    {kForm, "Maximized", &Settings::Maximized},
    {kForm, "Top", &Settings::Top, nullptr, Stored::UnlessMaximized},
    {kForm, "Left", &Settings::Left, nullptr, Stored::UnlessMaximized},
    {kForm, "W", &Settings::W, NormalisedWindowWidth, Stored::UnlessMaximized},
    {kForm, "H", &Settings::H, NormalisedWindowHeight, Stored::UnlessMaximized},
    {kForm, "EditTate", &Settings::EditTate, nullptr, Stored::Never},
};

// The file holds Shift_JIS text; a name goes through the same conversions
// as the window's font name, which holds it in Unicode.
std::string FromFile(std::string_view bytes) { return codepage::SjisToUtf8(bytes); }

std::string ToFile(std::string_view utf8) { return codepage::Utf8ToSjis(utf8); }

// The value a key's field names in s, a Settings or a const one.
template <typename S, typename Value> auto& ValueOf(S& s, Value Settings::*member) { return s.*member; }
template <typename S> auto& ValueOf(S& s, bool CheckOptions::*member) { return s.Check.*member; }

void ReadKey(const ProfileFile& ini, const Key& key, const Settings& defaults, Settings& s)
{
    const auto normalised = [&key](int value) { return key.normalise ? key.normalise(value) : value; };
    std::visit(
        [&](auto member) {
            auto& value = ValueOf(s, member);
            const auto& fallback = ValueOf(defaults, member);
            using Value = std::remove_cvref_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, bool>)
                value = ini.ReadBool(key.section, key.name, fallback);
            else if constexpr (std::is_same_v<Value, int>)
                value = normalised(ini.ReadInteger(key.section, key.name, fallback));
            else if constexpr (std::is_same_v<Value, TextCode>)
                value = NormalisedCodeType(ini.ReadInteger(key.section, key.name, fallback));
            else
                value = FromFile(ini.ReadString(key.section, key.name, ToFile(fallback)));
        },
        key.field);
}

void WriteKey(ProfileFile& ini, const Key& key, const Settings& s)
{
    std::visit(
        [&](auto member) {
            const auto& value = ValueOf(s, member);
            using Value = std::remove_cvref_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, bool>)
                ini.WriteBool(key.section, key.name, value);
            else if constexpr (std::is_same_v<Value, int>)
                ini.WriteInteger(key.section, key.name, value);
            else if constexpr (std::is_same_v<Value, TextCode>)
                ini.WriteInteger(key.section, key.name, static_cast<int>(value));
            else
                // Quoted, so that blanks around a name survive the reading.
                ini.WriteString(key.section, key.name, "\"" + ToFile(value) + "\"");
        },
        key.field);
}

}  // namespace

ScrollBars ScrollBarsOf(bool vertical, bool horizontal)
{
    if (vertical && horizontal) return ScrollBars::Both;
    if (vertical) return ScrollBars::Vertical;
    if (horizontal) return ScrollBars::Horizontal;
    return ScrollBars::None;
}

bool HasVertical(ScrollBars bars) { return bars == ScrollBars::Vertical || bars == ScrollBars::Both; }

bool HasHorizontal(ScrollBars bars) { return bars == ScrollBars::Horizontal || bars == ScrollBars::Both; }

int NormalisedTabWidth(int width) { return (width == 2 || width == 8) ? width : 4; }

TextCode NormalisedCodeType(int code)
{
    switch (code) {
    case kCodeAuto: return kCodeAuto;
    case kCodeEuc: return kCodeEuc;
    case kCodeUtf8: return kCodeUtf8;
    default: return kCodeSjis;
    }
}

int NormalisedFontSize(int points) { return std::clamp(points, kSmallestFontSize, kLargestFontSize); }

int NormalisedWindowWidth(int width) { return std::clamp(width, kSmallestWindowWidth, kLargestWindowSide); }

int NormalisedWindowHeight(int height) { return std::clamp(height, kSmallestWindowHeight, kLargestWindowSide); }

namespace {

// One side: its length within [least, room] (least wins on a tiny area), its
// start so that start + length stays within the area. In 64 bits: a stored
// place may be any 32-bit number.
void FitSide(int& start, int& length, int least, int areaStart, int room)
{
    length = std::clamp(length, least, std::max(least, room));
    const std::int64_t last = std::max<std::int64_t>(areaStart, std::int64_t{areaStart} + room - length);
    start = static_cast<int>(std::clamp<std::int64_t>(start, areaStart, last));
}

}  // namespace

void FitWindowOnScreen(Settings& s, ScreenArea area)
{
    FitSide(s.Left, s.W, kSmallestWindowWidth, area.Left, area.Width);
    FitSide(s.Top, s.H, kSmallestWindowHeight, area.Top, area.Height);
}

Settings DefaultSettings(Screen screen)
{
    Settings s;
    s.Top = screen.Height / 2 - 250;
    s.Left = screen.Width / 2 - 300;
    return s;
}

Settings ReadSettings(const std::string& path, Screen screen)
{
    ProfileFile ini(path);
    ini.ReadOnce();
    const Settings defaults = DefaultSettings(screen);
    Settings s = defaults;
    for (const Key& key : kKeys) ReadKey(ini, key, defaults, s);
    return s;
}

void WriteSettings(const std::string& path, const Settings& s)
{
    ProfileFile ini(path);
    // Every key goes into the file in one replacement at the end.
    ini.DeferWrites();
    for (const Key& key : kKeys) {
        if (key.stored == Stored::Never || (key.stored == Stored::UnlessMaximized && s.Maximized)) continue;
        WriteKey(ini, key, s);
    }
    ini.Flush();
}

}  // namespace tovali::options
