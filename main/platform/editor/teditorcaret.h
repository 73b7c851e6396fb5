// The caret settings of a pane (Caret): tab width and the free caret.
#pragma once

namespace tovali {

class TEditor;

// A property group: it belongs to one pane and repaints it when changed.
class TEditorCaret {
public:
    int TabSpaceCount() const { return tabSpaceCount_; }  // tab width in cells
    void SetTabSpaceCount(int cells);                     // taken into 1 .. 64
    // With the free caret the caret may stand past the end of a line; typing
    // there pads the line with blanks up to the caret.
    bool FreeCaret() const { return freeCaret_; }
    void SetFreeCaret(bool on);

private:
    friend class TEditor;
    explicit TEditorCaret(TEditor& owner) : owner_(owner) {}
    TEditor& owner_;
    int tabSpaceCount_ = 8;
    bool freeCaret_ = false;
};

}  // namespace tovali
