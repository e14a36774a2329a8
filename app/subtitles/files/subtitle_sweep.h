#pragma once

#include "app/core/maintenance_scheduler.h"
#include "app/db/db_error.h"

#include <functional>
#include <optional>
#include <stop_token>

namespace vlx {

class LibraryDatabase;
class SettingsStore;

struct SubtitleSweepResult {
    qint64 scanned = 0;  // library rows looked at
    qint64 marked = 0;   // rows given a subtitle
};

// Records a subtitle for the episodes and films that have none yet: each row's
// folder is listed (once per run, on the calling thread, never on the
// database's), `chooseSweepSubtitle` picks the file, and the rows of a page of
// 250 that found one are updated in one transaction, only while the row still
// has that path and no subtitle. Without a budget every row is looked at,
// episodes then films, and the progress settings stay as they are. With one,
// the run goes on from "vlx_subtitle_sweep_phase" and
// "vlx_subtitle_sweep_after_id" for at most that many rows, moving on to the
// films (and, after them, back to the episodes for the next run) when a table
// is done, and stores where it stopped at its end. A stop request ends the
// run after its current page, progress stored as far as it got. A database
// failure ends the run with the progress settings as they were. Blocking.
DbResult<SubtitleSweepResult> runSubtitleSweep(LibraryDatabase& database, SettingsStore& settings,
                                               std::optional<int> budget, std::stop_token stop = {});

// The housekeeping job's work: one sweep of 1000 rows, reporting no count. A
// database failure is thrown for the scheduler to log.
MaintenanceJob::Body subtitleSweepJobBody(std::function<LibraryDatabase&()> database, SettingsStore& settings);

}  // namespace vlx
