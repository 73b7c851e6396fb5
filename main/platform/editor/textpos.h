// Places and pieces of a pane's text, and where its caret and selection stand:
// the small values the document, its undo and the pane hand each other.
#pragma once

#include <compare>
#include <string>
#include <vector>

namespace tovali::editor {

// A place in the text: a row and a byte offset in it (a character boundary).
struct TextPos {
    int row = 0;
    int byte = 0;
    auto operator<=>(const TextPos&) const = default;
};

// A piece of text split at its line breaks; {""} is no text.
using TextLines = std::vector<std::string>;

// Where the caret and the selection's anchor stand, in cell columns: the
// pane's caret, handed to every edit, and what undo and redo put back.
struct CaretState {
    int row = 0;
    int col = 0;
    int anchorRow = 0;
    int anchorCol = 0;
    bool box = false;
};

enum class EditKind {
    Other,
    Typing,
    DeleteBack,
    DeleteForward
};

}  // namespace tovali::editor
