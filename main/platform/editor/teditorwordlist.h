// The highlighted-word list of a pane (ReserveWords).
#pragma once

#include <functional>
#include <utility>

#include <string>
#include <string_view>
#include <vector>

namespace tovali {

// The highlighted-word list: every token of the text equal to an entry
// (letter case ignored) is drawn in the Reserve colours.
class TEditorWordList {
public:
    int Count() const { return static_cast<int>(words_.size()); }
    const std::string& Strings(int index) const;  // Shift_JIS; throws std::out_of_range
    void Add(std::string word);
    void Delete(int index);  // throws std::out_of_range
    void Clear();
    bool Matches(std::string_view token) const;

private:
    friend class TEditor;
    explicit TEditorWordList(std::function<void()> changed) : changed_(std::move(changed)) {}
    std::function<void()> changed_;  // the pane repaints
    std::vector<std::string> words_;
};

}  // namespace tovali
