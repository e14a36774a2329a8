#pragma once

#include "app/storage_hub/hub_opening_routine.h"

#include <QString>

#include <functional>
#include <vector>

namespace vlx {

class AppProviders;

// The routine maintenance each opening of the Corvanta hub starts, in order:
// the scheduled purge, the daily statistics snapshot, the integrity scan on
// its schedule, the duplicate-path clean-up, the episode-title, file-date and
// file-hash backfills, and the automatic Smart Purge and last the automatic
// clean-up of expired originals and subtitles (both unlabelled: the user
// never started them by name).
// Each job decides by its own settings and last-run time whether it does
// anything, so a second opening within a day finds nothing due. Made on the
// UI thread, which also makes the services the jobs need that have their own
// thread; the work runs on workers. Nothing without a library.
// `warn` shows a warning notice (title, text) for each clean-up step that
// removed something; it is called on a worker and decides itself whether the
// hub is still there to show it.
using HubWarning = std::function<void(const QString& title, const QString& text)>;
std::vector<HubRoutineJob> hubRoutineJobs(AppProviders& providers, HubWarning warn = {});

}  // namespace vlx
