// The margins and spacing of a pane (Margin).
#pragma once

#include <functional>
#include <utility>

namespace tovali {

// A property group: it belongs to one pane and repaints it when changed.
class TEditorMargin {
public:
    int Left() const { return left_; }  // pixels between the line-number bar and the text
    void SetLeft(int pixels);
    int Top() const { return top_; }  // pixels between the ruler and the first row
    void SetTop(int pixels);
    int Character() const { return character_; }  // pixels added to every cell (character spacing)
    void SetCharacter(int pixels);
    int Line() const { return line_; }  // pixels added below every row (line spacing)
    void SetLine(int pixels);

private:
    friend class TEditor;
    explicit TEditorMargin(std::function<void(bool metrics)> changed) : changed_(std::move(changed)) {}
    std::function<void(bool metrics)> changed_;  // metrics: the cells or rows change size
    int left_ = 4;
    int top_ = 0;
    int character_ = 0;
    int line_ = 2;
};

}  // namespace tovali
