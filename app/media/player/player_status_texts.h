#pragma once

#include "app/db/tables/media_item_segments.h"

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

class PlayerLoadTracker;

// What the status over a picture says, derived from its tracker.
enum class VlxPlayerLoadPhase { loading, showing, soundOnly, notFound, failed, slow };

VlxPlayerLoadPhase playerLoadPhase(const PlayerLoadTracker& tracker);
QString playerLoadPhaseText(VlxPlayerLoadPhase phase);  // "VlxPlayerLoadPhase.failed"

QString playerStatusTitle(const PlayerLoadTracker& tracker);
// "File: …", the reason lines and the player's messages. A stream address is
// shown without its query, where media servers put their tokens.
QString playerStatusDetails(const PlayerLoadTracker& tracker);
// What the user can do about a missing, unplayable or slow file; nothing otherwise.
std::optional<QString> playerStatusHint(const PlayerLoadTracker& tracker);

// The segment the Skip button acts on at `positionMs`: the first confident
// one (0.75 or more) that holds the position (start included, end not).
std::optional<MediaItemSegment> activeSkipSegment(const std::vector<MediaItemSegment>& segments, qint64 positionMs);
// "Skip intro", "Skip ad break", …, "Skip" for a kind it does not know.
QString skipSegmentLabel(const QString& kind);

// A path as the status may show it: a stream address keeps its scheme, host
// and path and loses its query and credentials.
QString shownSourcePath(const QString& path);

}  // namespace vlx
