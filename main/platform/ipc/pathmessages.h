// What the main program and the launcher agree on: the caption by which the
// launcher finds the main window, and the message that carries a path to it
// one byte at a time (wParam 0 with lParam 0 begins, wParam 0 with a byte
// appends it, wParam 1 or 2 ends with the side).
#pragma once

#include <cstdint>

namespace tovali::ipc {

inline constexpr const char* kMainWindowCaption = "TovaliDiff";
inline constexpr std::uint32_t kPathCharMessage = 1124;

}  // namespace tovali::ipc
