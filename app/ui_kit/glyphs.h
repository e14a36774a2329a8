#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace vlx {

// The few glyphs the kit draws itself, in any colour, so that icons follow the
// palette and need no icon theme.
enum class Glyph { Close, Copy, Info, Warning, Error, Success, Check, ArrowRight, Tip };

QPixmap glyphPixmap(Glyph glyph, const QColor& colour, int size, qreal devicePixelRatio = 1.0);
QIcon glyphIcon(Glyph glyph, const QColor& colour, int size);

// Any icon recoloured: its shape in one colour.
QPixmap tintedPixmap(const QIcon& icon, const QColor& colour, int size, qreal devicePixelRatio = 1.0);

}  // namespace vlx
