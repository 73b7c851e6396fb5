// The settings file's scroll-bar value as the editor control's own: the two
// enums share their values, so the one rule of options/settingsfile.h serves
// the main window and the settings window alike.
#pragma once

#include "options/settingsfile.h"
#include "platform/editor/teditor.h"

namespace tovali {

static_assert(static_cast<int>(TScrollStyle::ssNone) == static_cast<int>(options::ScrollBars::None));
static_assert(static_cast<int>(TScrollStyle::ssHorizontal) == static_cast<int>(options::ScrollBars::Horizontal));
static_assert(static_cast<int>(TScrollStyle::ssVertical) == static_cast<int>(options::ScrollBars::Vertical));
static_assert(static_cast<int>(TScrollStyle::ssBoth) == static_cast<int>(options::ScrollBars::Both));

inline TScrollStyle ScrollStyleOf(options::ScrollBars bars) { return static_cast<TScrollStyle>(bars); }

inline options::ScrollBars ScrollBarsOf(TScrollStyle style) { return static_cast<options::ScrollBars>(style); }

}  // namespace tovali
