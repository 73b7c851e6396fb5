/*
 * Keeps each line as a 12-byte reference of one of three kinds, told apart by its length field: a
 * slice of the arena, a line of the adopted list (kBase, with the list index as position), or a
 * string of its own (kOwned, with the slot in owned_ as position). Every reference that goes away
 * is passed to Release, which lowers the live byte counts. CompactIfWasteful compares those counts
 * with the bytes held. When the dead bytes grow too large, it copies all non-owned lines into a
 * fresh arena. Freed owned slots are reused through freeOwned_.
 */
#include "platform/editor/linestore.h"

#include "platform/editor/celllayout.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace tovali::editor {

namespace {

// The arena and the adopted list are rebuilt once dead bytes (deleted or
// edited lines) outweigh the live ones by this much, so that repeated edits
// cannot grow them without bound.
constexpr std::size_t kCompactSlack = 1 << 20;

}  // namespace

std::string_view LineStore::Line(std::size_t index) const
{
    // The length field picks the kind of line; any real arena length is below both tags.
    const Ref& ref = refs_[index];
    if (ref.length == kOwned) return Owned(ref);
    if (ref.length == kBase) return base_.Line(PosOf(ref));
    return std::string_view(arena_.data() + PosOf(ref), ref.length);
}

void LineStore::Clear()
{
    arena_.Release();
    arenaLive_ = 0;
    base_ = StringList();
    baseBytes_ = baseLive_ = 0;
    // Swapping with empty vectors gives back their capacity, which clear() would keep.
    std::vector<Ref>().swap(refs_);
    std::vector<std::string>().swap(owned_);
    std::vector<std::uint32_t>().swap(freeOwned_);
}

void LineStore::Reserve(std::size_t lines, std::size_t bytes)
{
    refs_.reserve(lines);
    // Room is asked for the bytes on top of what the arena already holds, so appends after
    // existing lines do not reallocate.
    arena_.Reserve(arena_.size() + bytes);
}

// The bytes are copied to the end of the arena; a line of kBase bytes or more becomes an owned
// string instead.
void LineStore::Append(std::string_view line) { refs_.push_back(ArenaRef(line)); }

bool LineStore::AssignText(detail::ByteBlock text)
{
    Clear();
    arena_ = std::move(text);
    const char* data = arena_.data();
    const std::size_t size = arena_.size();
    // One reference per LF plus one is enough for LF and CR LF text; text broken only by CR grows
    // the vector as it goes.
    refs_.reserve(CountByte(data, data + size, '\n') + 1);
    const char* end = data + size;
    const char* start = data;
    while (start < end) {
        // Example: "a\r\nb\n" gives slices (0,1) and (3,1), then start reaches the end and false
        // is returned. "a\nb" ends with brk == end and returns true. An empty text adds no line
        // and returns false.
        const char* brk = FindEither(start, end, '\r', '\n');
        refs_.push_back(ArenaSlice(std::size_t(start - data), std::size_t(brk - start)));
        if (brk == end) return true;
        // CR LF counts as one break only when the LF lies within the text.
        start = brk + (*brk == '\r' && brk + 1 < end && brk[1] == '\n' ? 2 : 1);
    }
    return false;
}

void LineStore::AdoptList(StringList&& list)
{
    Clear();
    base_ = std::move(list);
    list = StringList();  // a moved-from list keeps its count
    refs_.reserve(base_.LineCount());
    for (std::size_t i = 0; i < base_.LineCount(); ++i) {
        std::size_t length = base_.Line(i).size();
        baseBytes_ += length;
        refs_.push_back(MakeRef(kBase, i));
    }
    // Right after adoption every byte of the list is referenced.
    baseLive_ = baseBytes_;
}

void LineStore::Reorder(const std::vector<std::uint32_t>& order)
{
    // Both checks run before anything changes, so an order that throws leaves the lines as they
    // were.
    if (order.size() != refs_.size()) throw std::invalid_argument("an order of the wrong length");
    // A line named twice would have its own string freed twice.
    std::vector<bool> named(order.size());
    for (std::uint32_t line : order) {
        if (line >= named.size() || named[line]) throw std::invalid_argument("an order that is no reordering");
        named[line] = true;
    }
    constexpr std::size_t kAhead = 16;  // references asked for ahead, from all over the list
    std::vector<Ref> refs(refs_.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        // The references are read in random order, so the one 16 steps ahead is prefetched;
        // __builtin_prefetch is a GCC/Clang builtin.
        if (i + kAhead < order.size()) __builtin_prefetch(&refs_[order[i + kAhead]]);
        refs[i] = refs_[order[i]];
    }
    refs_ = std::move(refs);
}

void LineStore::Splice(std::size_t first, std::size_t count, const std::vector<std::string>& lines)
{
    // Example: count 3 with one new line overwrites one reference and erases two; count 1 with
    // four new lines overwrites one and inserts three in a single insert, so the tail shifts only
    // once.
    for (std::size_t i = first; i < first + count; ++i) Release(refs_[i]);
    std::size_t common = std::min(count, lines.size());
    for (std::size_t i = 0; i < common; ++i) refs_[first + i] = ArenaRef(lines[i]);
    if (lines.size() < count) {
        refs_.erase(refs_.begin() + std::ptrdiff_t(first + common), refs_.begin() + std::ptrdiff_t(first + count));
    } else if (lines.size() > count) {
        std::vector<Ref> added;
        added.reserve(lines.size() - common);
        for (std::size_t i = common; i < lines.size(); ++i) added.push_back(ArenaRef(lines[i]));
        refs_.insert(refs_.begin() + std::ptrdiff_t(first + common), added.begin(), added.end());
    }
    // An empty store drops the arena and list outright instead of weighing their waste.
    if (refs_.empty())
        Clear();
    else
        CompactIfWasteful();
}

void LineStore::Set(std::size_t index, std::string_view line)
{
    Ref& ref = refs_[index];
    // An owned line is edited in place: there is nothing to release and no compaction check.
    if (ref.length == kOwned) {
        Owned(ref).assign(line);
        return;
    }
    Release(ref);
    ref = ArenaRef(line);
    CompactIfWasteful();
}

void LineStore::InsertBytes(std::size_t index, std::size_t pos, std::string_view bytes)
{
    // Editing always goes through an owned string, so the arena and the list are never written.
    MakeOwned(index);
    Owned(refs_[index]).insert(pos, bytes);
}

void LineStore::EraseBytes(std::size_t index, std::size_t pos, std::size_t length)
{
    MakeOwned(index);
    Owned(refs_[index]).erase(pos, length);
}

LineStore::Ref LineStore::MakeRef(std::uint32_t length, std::size_t pos)
{
    // The 64-bit position is split over two 32-bit fields; for kBase it is a list index rather
    // than a byte offset.
    return Ref{length, static_cast<std::uint32_t>(pos), static_cast<std::uint32_t>(std::uint64_t(pos) >> 32)};
}

LineStore::Ref LineStore::ArenaRef(std::string_view line)
{
    // A length this large would clash with the two tags.
    if (line.size() >= kBase) return OwnedRef(std::string(line));
    // Growing the arena may move it: a line taken from the arena itself is
    // copied out first.
    if (!line.empty() && line.data() >= arena_.data() && line.data() < arena_.data() + arena_.size())
        return ArenaRef(std::string(line));
    // Appended bytes count as live through ArenaSlice.
    std::size_t pos = arena_.size();
    arena_.Resize(pos + line.size());
    if (!line.empty()) std::memcpy(arena_.data() + pos, line.data(), line.size());
    return ArenaSlice(pos, line.size());
}

LineStore::Ref LineStore::ArenaSlice(std::size_t pos, std::size_t length)
{
    // For a slice found by AssignText the bytes stay in the arena as dead bytes, and only the
    // owned copy is live.
    if (length >= kBase) return OwnedRef(std::string(arena_.data() + pos, length));
    arenaLive_ += length;
    return MakeRef(static_cast<std::uint32_t>(length), pos);
}

LineStore::Ref LineStore::OwnedRef(std::string line)
{
    std::uint32_t slot;
    // A freed slot is reused before owned_ grows; slots move only when Clear empties owned_.
    if (!freeOwned_.empty()) {
        slot = freeOwned_.back();
        freeOwned_.pop_back();
        owned_[slot] = std::move(line);
    } else {
        slot = static_cast<std::uint32_t>(owned_.size());
        owned_.push_back(std::move(line));
    }
    return Ref{kOwned, slot, 0};
}

void LineStore::MakeOwned(std::size_t index)
{
    if (refs_[index].length == kOwned) return;
    // The text is copied before its reference is released and replaced.
    std::string text(Line(index));
    Release(refs_[index]);
    refs_[index] = OwnedRef(std::move(text));
}

void LineStore::Release(const Ref& ref)
{
    if (ref.length == kOwned) {
        // The string's memory is freed but its slot stays in owned_, queued for reuse.
        std::string().swap(owned_[ref.posLow]);
        freeOwned_.push_back(ref.posLow);
    } else if (ref.length == kBase) {
        baseLive_ -= base_.Line(PosOf(ref)).size();
    } else {
        arenaLive_ -= ref.length;
    }
}

void LineStore::CompactIfWasteful()
{
    // Example: with 1 MiB live, the arena is rebuilt only once it holds more than 3 MiB.
    bool arenaWaste = arena_.size() > 2 * arenaLive_ + kCompactSlack;
    bool baseWaste = baseBytes_ > 2 * baseLive_ + kCompactSlack;
    if (!arenaWaste && !baseWaste) return;
    detail::ByteBlock compact;
    compact.Reserve(arenaLive_ + baseLive_);
    // Lines are copied in reference order, so the new arena holds them in line order; owned lines
    // keep their strings.
    for (Ref& ref : refs_) {
        if (ref.length == kOwned) continue;
        std::string_view line =
            ref.length == kBase ? base_.Line(PosOf(ref)) : std::string_view(arena_.data() + PosOf(ref), ref.length);
        std::size_t pos = compact.size();
        compact.Resize(pos + line.size());
        if (!line.empty()) std::memcpy(compact.data() + pos, line.data(), line.size());
        ref = MakeRef(static_cast<std::uint32_t>(line.size()), pos);
    }
    arena_ = std::move(compact);
    // The new arena holds exactly the old live arena and list bytes, and the list is dropped.
    arenaLive_ += baseLive_;
    base_ = StringList();
    baseBytes_ = baseLive_ = 0;
}

}  // namespace tovali::editor
