// Colours as the system holds them: 0x00BBGGRR, red in the low byte.
#pragma once

#include <cstdint>

class QColor;

namespace tovali {

// Colours: 0x00BBGGRR, red in the low byte, as every colour of the system.
using TColor = std::int32_t;
inline constexpr TColor clNone = 0x1FFFFFFF;  // "no colour": leaves the background as it is
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clGray = 0x808080;
QColor TColorToQColor(TColor color);
TColor QColorToTColor(const QColor& color);

}  // namespace tovali
