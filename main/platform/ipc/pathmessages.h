// What the main program and the launcher agree on: the caption by which the
// launcher finds the main window, and the message that carries a path to it
// one byte at a time (wParam 0 with lParam 0 begins, wParam 0 with a byte
// appends it, wParam 1 or 2 ends with the side).
#pragma once

#include <chrono>
#include <cstdint>

namespace tovali::ipc {

inline constexpr const char* kMainWindowCaption = "TovaliDiff";
inline constexpr std::uint32_t kPathCharMessage = 1124;

// The window's reply to an end: the pane holds the file now, or it does not
// (no such file there, it could not be read, or the user kept the pane's
// unsaved edits). Every other message is answered 0.
inline constexpr std::int64_t kPathTaken = 1;
inline constexpr std::int64_t kPathNotTaken = 0;

// A path that finds edits never saved in its pane asks the user, and the
// sender waits for the answer: this long at most, then the edits stay and
// the path is not taken.
inline constexpr std::chrono::seconds kPathQuestionLimit{60};
// Any reply comes within this; the window's own question is the longest a
// reply waits for, and loading the file the rest.
inline constexpr std::chrono::seconds kPathReplyLimit{120};

}  // namespace tovali::ipc
