#pragma once

#include "app/db/queries/dashboard_rows.h"
#include "app/views/dashboard/drilldown/drill_down_request.h"

#include <QString>

namespace vlx {

// Whether a row is one of the files behind a breakdown entry: `field` names
// the breakdown ("resolution", "videoCodec", "audioCodec", "audioChannels",
// "hdrFormat", "qualityVerdict", "matchStatus", "integrityStatus") and
// `value` its label. The label "Unknown" stands for rows without a value,
// except for the match and integrity statuses, whose rows always have one.
// Exact, case-sensitive; an unknown field matches nothing.
bool matchesBreakdownFilter(const DashboardEpisode& row, const QString& field, const QString& value);
bool matchesBreakdownFilter(const DashboardFilm& row, const QString& field, const QString& value);

// The drill-down over the rows of both lists behind one breakdown entry.
DrillDownRequest breakdownDrillDownRequest(const QString& title, const QString& field, const QString& value,
                                           EpisodeRows episodes, FilmRows films);

}  // namespace vlx
