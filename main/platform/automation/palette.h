// The spreadsheet application's palette of 56 colours, which cell interiors
// are coloured from by index.
#pragma once

#include <array>
#include <cstdint>

namespace tovali::automation {

struct PaletteColour {
    std::uint8_t Red;
    std::uint8_t Green;
    std::uint8_t Blue;
};

inline constexpr int kPaletteSize = 56;

// Index 1 is at [0]. Some entries repeat earlier ones (25 to 32, 34, 54).
extern const std::array<PaletteColour, kPaletteSize> kPalette;

// The colour of index 1 .. 56.
inline const PaletteColour& PaletteEntry(int index) { return kPalette[static_cast<std::size_t>(index - 1)]; }

}  // namespace tovali::automation
