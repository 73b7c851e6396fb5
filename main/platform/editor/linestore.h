// The byte lines of a pane. A text of millions of lines stays in the block it
// was read into (or in the line list it was taken over from), with a small
// reference per line; a line the user edits moves into a string of its own,
// so an edit never shifts the text's bytes. Only the references of the lines
// after an inserted or removed line move.
#pragma once

#include "platform/text/stringlist.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tovali::editor {

// Replaces the lines of a store or a line list by count lines, lineAt(i)
// giving each, room for all of them reserved first.
template <typename Target, typename LineAt> void RefillLines(Target& target, std::size_t count, LineAt lineAt)
{
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < count; ++i) bytes += lineAt(i).size();
    target.Clear();
    target.Reserve(count, bytes);
    for (std::size_t i = 0; i < count; ++i) target.Append(lineAt(i));
}

class LineStore {
public:
    std::size_t Count() const { return refs_.size(); }
    std::string_view Line(std::size_t index) const;

    void Clear();
    void Reserve(std::size_t lines, std::size_t bytes);
    void Append(std::string_view line);
    // Takes a whole text as the arena without copying it: lines end at CR LF,
    // a lone CR or a lone LF, and a break at the very end adds no line.
    // Returns whether the text ends without a line break.
    bool AssignText(detail::ByteBlock text);
    // Takes the lines of a list without copying their bytes.
    void AdoptList(StringList&& list);
    // Puts the lines in a new order, moving only their references: the i-th
    // line becomes the line that was at order[i]. The order must name every
    // line once.
    void Reorder(const std::vector<std::uint32_t>& order);
    // Replaces lines [first, first + count) by the given lines.
    void Splice(std::size_t first, std::size_t count, const std::vector<std::string>& lines);
    void Set(std::size_t index, std::string_view line);
    // In-place edits of one line, for typing and deleting within it.
    void InsertBytes(std::size_t index, std::size_t pos, std::string_view bytes);
    void EraseBytes(std::size_t index, std::size_t pos, std::size_t length);

private:
    // 12 bytes: a slice of the arena, a line of the adopted list (kBase), or
    // an edited line of its own (kOwned).
    struct Ref {
        std::uint32_t length;
        std::uint32_t posLow;
        std::uint32_t posHigh;
    };
    static constexpr std::uint32_t kOwned = 0xFFFFFFFFu;
    static constexpr std::uint32_t kBase = 0xFFFFFFFEu;

    static Ref MakeRef(std::uint32_t length, std::size_t pos);
    static std::size_t PosOf(const Ref& ref) { return (std::size_t(ref.posHigh) << 32) | ref.posLow; }
    Ref ArenaRef(std::string_view line);
    Ref ArenaSlice(std::size_t pos, std::size_t length);
    Ref OwnedRef(std::string line);
    void MakeOwned(std::size_t index);
    std::string& Owned(const Ref& ref) { return owned_[ref.posLow]; }
    const std::string& Owned(const Ref& ref) const { return owned_[ref.posLow]; }
    void Release(const Ref& ref);
    void CompactIfWasteful();

    detail::ByteBlock arena_;
    std::size_t arenaLive_ = 0;  // arena bytes still referenced
    StringList base_;
    std::size_t baseBytes_ = 0;
    std::size_t baseLive_ = 0;
    std::vector<Ref> refs_;
    std::vector<std::string> owned_;
    std::vector<std::uint32_t> freeOwned_;
};

}  // namespace tovali::editor
