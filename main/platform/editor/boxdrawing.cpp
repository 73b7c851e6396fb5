/*
 * Draws the box-drawing characters listed in kArms as filled rectangles instead of font glyphs.
 * ArmsOf maps a character to the weight of each of its four arms, and IsBoxDrawing only asks
 * whether such an entry exists. DrawBoxCharacter turns the weights into stroke thicknesses scaled
 * from the text height, then fills one rectangle per arm, running from the box's edge through its
 * middle. The painter's state is saved and restored around the fills, so antialiasing is off only
 * for these strokes.
 */
#include "platform/editor/boxdrawing.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tovali::editor {

namespace {

// The weight of one arm: none, light or heavy.
enum Weight : unsigned char {
    // Zero, so that an absent arm maps to thickness 0 and the `if (int t = ...)` tests in
    // DrawBoxCharacter skip it.
    kNone = 0,
    kLight = 1,
    kHeavy = 2
};

// One table entry: a character code and the weight of each of its four arms.
struct Arms {
    char16_t c;
    Weight left, right, up, down;
};

// Every box-drawing character that Shift_JIS holds, with its arms.
constexpr Arms kArms[] = {
    {0x2500, kLight, kLight, kNone, kNone},   {0x2501, kHeavy, kHeavy, kNone, kNone},    // ─ ━
    {0x2502, kNone, kNone, kLight, kLight},   {0x2503, kNone, kNone, kHeavy, kHeavy},    // │ ┃
    {0x250C, kNone, kLight, kNone, kLight},   {0x250F, kNone, kHeavy, kNone, kHeavy},    // ┌ ┏
    {0x2510, kLight, kNone, kNone, kLight},   {0x2513, kHeavy, kNone, kNone, kHeavy},    // ┐ ┓
    {0x2514, kNone, kLight, kLight, kNone},   {0x2517, kNone, kHeavy, kHeavy, kNone},    // └ ┗
    {0x2518, kLight, kNone, kLight, kNone},   {0x251B, kHeavy, kNone, kHeavy, kNone},    // ┘ ┛
    {0x251C, kNone, kLight, kLight, kLight},  {0x251D, kNone, kHeavy, kLight, kLight},   // ├ ┝
    {0x2520, kNone, kLight, kHeavy, kHeavy},  {0x2523, kNone, kHeavy, kHeavy, kHeavy},   // ┠ ┣
    {0x2524, kLight, kNone, kLight, kLight},  {0x2525, kHeavy, kNone, kLight, kLight},   // ┤ ┥
    {0x2528, kLight, kNone, kHeavy, kHeavy},  {0x252B, kHeavy, kNone, kHeavy, kHeavy},   // ┨ ┫
    {0x252C, kLight, kLight, kNone, kLight},  {0x252F, kHeavy, kHeavy, kNone, kLight},   // ┬ ┯
    {0x2530, kLight, kLight, kNone, kHeavy},  {0x2533, kHeavy, kHeavy, kNone, kHeavy},   // ┰ ┳
    {0x2534, kLight, kLight, kLight, kNone},  {0x2537, kHeavy, kHeavy, kLight, kNone},   // ┴ ┷
    {0x2538, kLight, kLight, kHeavy, kNone},  {0x253B, kHeavy, kHeavy, kHeavy, kNone},   // ┸ ┻
    {0x253C, kLight, kLight, kLight, kLight}, {0x253F, kHeavy, kHeavy, kLight, kLight},  // ┼ ┿
    {0x2542, kLight, kLight, kHeavy, kHeavy}, {0x254B, kHeavy, kHeavy, kHeavy, kHeavy},  // ╂ ╋
};

// The range test turns most characters away before the linear search; a code inside the range that
// the table lacks, such as 0x2504, still gives null.
const Arms* ArmsOf(char16_t c)
{
    if (c < 0x2500 || c > 0x254B) return nullptr;
    const auto* found = std::find_if(std::begin(kArms), std::end(kArms), [c](const Arms& a) { return a.c == c; });
    return found == std::end(kArms) ? nullptr : found;
}

}  // namespace

bool IsBoxDrawing(char16_t c) { return ArmsOf(c) != nullptr; }

void DrawBoxCharacter(QPainter& painter, char16_t c, const QRect& box, int textHeight, const QColor& color, bool bold)
{
    const Arms* arms = ArmsOf(c);
    if (arms == nullptr || box.isEmpty()) return;
    // A light line as thick as the face's own strokes at this size, a heavy
    // one about twice that.
    const int light = std::max(1, static_cast<int>(std::lround(textHeight / 16.0))) + (bold ? 1 : 0);
    // With textHeight 16, light is 1 and heavy is 2; at 24, lround(1.5) gives light 2 and heavy 4;
    // with bold at 16, light is 2 and heavy is 4. The max keeps heavy at least a pixel thicker
    // than light.
    const int heavy = std::max(light + 1, 2 * light);
    const auto thickness = [light, heavy](Weight w) { return w == kHeavy ? heavy : w == kLight ? light : 0; };
    const int middleX = box.left() + box.width() / 2;
    // Horizontal strokes are centred on the text, not on the whole row. With top 0, height 20 and
    // textHeight 16, middleY is 8, while vertical arms still run the full 20 pixels into the row's
    // spacing.
    const int middleY = box.top() + std::min(textHeight, box.height()) / 2;
    // Each stroke is centred on the middle line, and every arm runs through
    // the middle so that the arms of a corner or a cross meet without a notch.
    const auto across = [](int middle, int t) { return middle - t / 2; };
    // The join square is as wide as the thickest vertical arm, and never narrower than a light
    // stroke, so a horizontal arm crosses the whole vertical stroke.
    const int vertical = std::max(thickness(arms->up), thickness(arms->down));
    const int horizontal = std::max(thickness(arms->left), thickness(arms->right));
    // across(8, 2) is 7, so a two-pixel stroke covers pixels 7 and 8. The left arm ends at
    // joinRight and the right arm starts at joinLeft, so both cover the join square.
    const int joinLeft = across(middleX, std::max(vertical, light));
    const int joinRight = joinLeft + std::max(vertical, light);
    const int joinTop = across(middleY, std::max(horizontal, light));
    const int joinBottom = joinTop + std::max(horizontal, light);

    painter.save();
    // The rectangles are integer rectangles filled without blending, so the strokes of
    // neighbouring characters meet on the same pixel rows and columns.
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (int t = thickness(arms->left))
        painter.fillRect(QRect(box.left(), across(middleY, t), joinRight - box.left(), t), color);
    if (int t = thickness(arms->right))
        painter.fillRect(QRect(joinLeft, across(middleY, t), box.right() + 1 - joinLeft, t), color);
    if (int t = thickness(arms->up))
        painter.fillRect(QRect(across(middleX, t), box.top(), t, joinBottom - box.top()), color);
    if (int t = thickness(arms->down))
        painter.fillRect(QRect(across(middleX, t), joinTop, t, box.bottom() + 1 - joinTop), color);
    painter.restore();
}

}  // namespace tovali::editor
