#pragma once

#include "app/identify/identify_run.h"

#include <functional>
#include <vector>

namespace vlx {

// Hands the ids of missed film rows to the routing of misses to Home media.
using MovieMissRouting = std::function<void(const std::vector<qint64>& rowIds)>;

// The "movies" phase of the identification run: every film row without a
// TheTVDB id is looked up by itself, in pages of 150 by id, three look-ups at
// a time; a page's matches (id, poster, overview, running time, "Matched" and
// a confidence) and misses (back-off and "Unidentified") are written in one
// transaction after its look-ups. A failed search is neither: the row is tried
// again by the next run. Blocking; runs on the run's thread.
void identifyMovies(const LookupPhaseServices& services, const MovieMissRouting& routeMisses, IdentifyRun& run);

}  // namespace vlx
