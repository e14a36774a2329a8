#pragma once

#include <QColor>
#include <QIcon>

namespace vlx {

// The glyphs of the rule pipeline that the kit's set lacks, drawn in any
// colour so they follow the palette.
enum class PipelineGlyph { Plus, ArrowUp, ArrowDown, SwitchOn, SwitchOff, ChevronUp, ChevronDown, Pipeline };

QIcon pipelineGlyphIcon(PipelineGlyph glyph, const QColor& colour, int size);

}  // namespace vlx
