// The box-drawing characters of the code page (row 8: light and heavy lines,
// corners, tees and crosses), drawn as strokes instead of glyphs. The faces a
// pane may use draw them narrow, or short of the row's top and bottom, so
// that a table drawn with them falls apart; drawn here, every arm reaches the
// edge of the character's two cells or of the row, and tables join across
// characters and rows as they do in a Japanese fixed-pitch face.
#pragma once

#include <QColor>
#include <QRect>

class QPainter;

namespace tovali::editor {

bool IsBoxDrawing(char16_t c);

// Draws c over box, the character's cells across the whole row; its
// horizontal strokes lie in the middle of the first textHeight pixels, where
// the face's own middle is. Bold thickens every stroke by a pixel.
void DrawBoxCharacter(QPainter& painter, char16_t c, const QRect& box, int textHeight, const QColor& color, bool bold);

}  // namespace tovali::editor
