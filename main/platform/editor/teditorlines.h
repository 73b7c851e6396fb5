// The line list of a pane (Lines) as the program sees it.
#pragma once

#include "platform/text/stringlist.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tovali {

class TEditor;
namespace editor {
class TextDocument;
}

// The pane's line list. Every change raises the pane's OnChange (once at
// EndUpdate while an update is open) and marks the pane modified, except a
// load from a file, which leaves it unmodified. Changes made here are not
// undoable and empty the pane's undo history. Indices out of range throw
// std::out_of_range. Views handed out (Line) stay valid until the next change.
class TEditorLines : public LineSource {
public:
    std::size_t LineCount() const override;
    std::string_view Line(std::size_t index) const override;

    int Count() const { return static_cast<int>(LineCount()); }
    std::string Strings(int index) const;
    std::string Get(int index) const { return Strings(index); }
    void Put(int index, std::string_view line);
    void Add(std::string_view line);
    void Insert(int index, std::string_view line);  // index may be Count()
    void Delete(int index);
    void Clear();  // emptying a pane that holds lines is a change
    void Assign(const LineSource& lines);
    void Assign(const std::vector<std::string>& lines);
    // Replaces every line by those of the list and empties the list, so that
    // its memory is given back at once.
    void TakeOver(StringList&& lines);
    // Puts the lines in a new order without copying their bytes: the i-th
    // line becomes the line that was at order[i]. The order names every line
    // once (else std::invalid_argument, and the lines stay); whether the text
    // ends without a line break stays as it was.
    void Reorder(const std::vector<std::uint32_t>& order);
    void CopyTo(StringList& target) const;

    void BeginUpdate();  // nests; no repaint and no OnChange until the last EndUpdate
    void EndUpdate();

    // The whole text: lines joined by CR LF, and a last line without a line
    // break when the text was set or read without one.
    std::string Text() const;
    // Splits at CR LF, a lone CR or a lone LF; a break at the very end adds no line.
    void SetText(std::string_view text);

    // The pane's own reader: splits at CR, LF and CR LF, stops at the first
    // byte 1A and remembers whether the last line had no line break. Every
    // other byte is kept. On a failure FileError is thrown and the lines stay.
    void LoadFromFile(const std::string& path);
    // The pane's own writer: CR LF after every line but a last line read
    // without one. Throws FileError when the file cannot be created or written.
    void SaveToFile(const std::string& path) const;
    // Whether the text ends without a line break after its last line.
    bool LastLineWithoutBreak() const;
    void SetLastLineWithoutBreak(bool on);

private:
    friend class TEditor;
    explicit TEditorLines(editor::TextDocument& doc) : doc_(doc) {}
    editor::TextDocument& doc_;  // which tells the pane of every change
};

}  // namespace tovali
