#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

#include <functional>

class QPainter;

namespace vlx {

// The few glyphs the kit draws itself, in any colour, so that icons follow the
// palette and need no icon theme.
enum class Glyph { Close, Copy, Info, Warning, Error, Success, Check, ArrowRight, Tip, Keyboard };

QPixmap glyphPixmap(Glyph glyph, const QColor& colour, int size, qreal devicePixelRatio = 1.0);
QIcon glyphIcon(Glyph glyph, const QColor& colour, int size);

// A square pixmap `size` wide in which `paint` draws, antialiased, on a
// 24 x 24 grid, as the glyphs above are drawn; for an area's own glyphs.
QPixmap gridGlyphPixmap(int size, qreal devicePixelRatio, const std::function<void(QPainter&)>& paint);

// Any icon recoloured: its shape in one colour.
QPixmap tintedPixmap(const QIcon& icon, const QColor& colour, int size, qreal devicePixelRatio = 1.0);

}  // namespace vlx
