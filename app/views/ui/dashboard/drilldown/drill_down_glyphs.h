#pragma once

#include <QColor>
#include <QPixmap>

namespace vlx {

// The drill-down list's own small glyphs, drawn in any colour.
enum class DrillDownGlyph { FolderWithSubfolders, Folder, ChevronRight, ChevronDown };

QPixmap drillDownGlyphPixmap(DrillDownGlyph glyph, const QColor& colour, int size, qreal devicePixelRatio = 1.0);

}  // namespace vlx
