#pragma once

#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/views/dashboard/drilldown/drill_down_request.h"

#include <QString>

namespace vlx {

// Whether a row is one of the files behind a breakdown entry: `field` names
// the breakdown ("resolution", "videoCodec", "audioCodec", "audioChannels",
// "hdrFormat", "qualityVerdict", "matchStatus", "integrityStatus") and
// `value` its label. The label "Unknown" stands for rows without a value,
// except for the match and integrity statuses, whose rows always have one.
// Exact, case-sensitive; an unknown field matches nothing.
bool matchesBreakdownFilter(const LibraryEpisode& row, const QString& field, const QString& value);
bool matchesBreakdownFilter(const LibraryMovie& row, const QString& field, const QString& value);

// The drill-down over the rows of both lists behind one breakdown entry.
DrillDownRequest breakdownDrillDownRequest(const QString& title, const QString& field, const QString& value,
                                           EpisodeRows episodes, FilmRows films);

}  // namespace vlx
