// The line-end and end-of-file marks of a pane (Marks).
#pragma once

#include <functional>
#include <utility>

namespace tovali {

// A property group: it belongs to one pane and repaints it when changed.
class TEditorMarks {
public:
    bool RetMarkVisible() const { return retMark_; }  // a mark at the end of every line
    void SetRetMarkVisible(bool on);
    bool EofMarkVisible() const { return eofMark_; }  // "[EOF]" after the last line
    void SetEofMarkVisible(bool on);

private:
    friend class TEditor;
    explicit TEditorMarks(std::function<void()> changed) : changed_(std::move(changed)) {}
    std::function<void()> changed_;  // the pane repaints
    bool retMark_ = false;
    bool eofMark_ = false;
};

}  // namespace tovali
