// Reading a text file into Shift_JIS lines: for a comparison by path, and for
// a pane (whose own reader handles Shift_JIS itself); writing lines back in
// another code.
#pragma once

#include <string>

#include "platform/text/stringlist.h"
#include "textcodes/textcode.h"

namespace tovali {

// Loads the file into the list (replacing its contents) and converts every
// line to Shift_JIS from the given code, or from the detected one when code is
// kCodeAuto. A UTF-8 byte-order mark is detected as UTF-8, and read as UTF-8
// (detected or told) it is not part of the first line. A failed conversion
// leaves the lines as read. Returns the code used (1, 2 or 3). Throws
// FileError when the file cannot be opened or read. A regular file is
// mapped, not copied, and split once: Shift_JIS lines stay in the mapping,
// for a comparison, which asks CheckNotShortened when it is done; lines in
// another code are converted out of it into memory of their own (a file
// shortened meanwhile throws FileError here). A pipe is refused, or read to
// its end as pipes says.
TextCode LoadTextLines(int code, StringList& lines, const std::string& path, Pipes pipes = Pipes::Refused);

// Throws FileError when the file that LoadTextLines mapped into the list was
// shortened since: what was read of it then is not what the file held.
void CheckNotShortened(const StringList& lines, const std::string& path);

// A pane's file read in a code: the code used and, when every line converted,
// the lines in Shift_JIS.
struct PaneText {
    TextCode used = kCodeSjis;
    bool converted = true;  // false: a line did not convert, and lines is empty
    StringList lines;
};

// Reads the file as a line list and converts it from code (kCodeAuto: the
// detected one; a code no loader knows: Shift_JIS, unconverted), a UTF-8
// byte-order mark as LoadTextLines takes it. Throws FileError when the file
// cannot be opened or read; a pipe is refused, as a pane must never wait for
// a writer.
PaneText LoadPaneText(int code, const std::string& path);

// The lines in EUC-JP (kCodeEuc) or UTF-8 (any other code), one LF after every
// line, no byte-order mark. False when a line does not convert; bytes then
// holds the lines before it.
bool EncodeLines(const LineSource& lines, TextCode code, std::string& bytes);

}  // namespace tovali
