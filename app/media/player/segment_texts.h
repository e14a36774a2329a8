#pragma once

#include "app/db/tables/media_item_segments.h"

#include <QString>
#include <QtGlobal>

namespace vlx {

// What the player's segment strip shows of one skippable segment.

// The colour of the segment's block as 0xRRGGBB: the theme's accent
// (`accentRgb`) for "intro" and "recap", amber for "outro" and "credits", red
// for any other kind. Kinds compare exactly, case included.
quint32 segmentKindColor(const MediaItemSegment& segment, bool darkTheme, quint32 accentRgb);

// "<kind>  ·  <start> → <end>  ·  <percent>% confidence".
QString segmentTooltipText(const MediaItemSegment& segment);

// "m:ss" under an hour, else "h:mm:ss". A negative time reads as 0:00.
QString formatSegmentTime(qint64 ms);

}  // namespace vlx
