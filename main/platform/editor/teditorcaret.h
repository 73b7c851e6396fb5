// The caret settings of a pane (Caret): tab width and the free caret.
#pragma once

namespace tovali {

class TEditor;
namespace editor {
class TextDocument;
}

// A property group of one pane. The rules are the document's, which tells
// the pane when they change.
class TEditorCaret {
public:
    int TabSpaceCount() const;         // tab width in cells
    void SetTabSpaceCount(int cells);  // taken into 1 .. 64
    // With the free caret the caret may stand past the end of a line; typing
    // there pads the line with blanks up to the caret.
    bool FreeCaret() const;
    void SetFreeCaret(bool on);

private:
    friend class TEditor;
    explicit TEditorCaret(editor::TextDocument& doc) : doc_(doc) {}
    editor::TextDocument& doc_;
};

}  // namespace tovali
