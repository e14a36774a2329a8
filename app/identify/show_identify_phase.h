#pragma once

#include "app/identify/identify_run.h"

#include <QStringList>

#include <functional>

namespace vlx {

// Hands missed show names to the routing of misses to Home media.
using ShowMissRouting = std::function<void(const QStringList& showNames)>;

// The "shows" phase of the identification run: the episode rows without a
// series are matched per show name, in pages of 150 names. A name of which an
// episode already has a series passes it to its other episodes without a
// search; the rest are searched three at a time, the agreeing results
// compared with the local seasons, titles and running times, and the best
// series taken. A page's matches and misses are written in one transaction
// after its look-ups; a failed search is neither, and the name is tried again
// by the next run. Blocking; runs on the run's thread.
void identifyShows(const LookupPhaseServices& services, const ShowMissRouting& routeMisses, IdentifyRun& run);

}  // namespace vlx
