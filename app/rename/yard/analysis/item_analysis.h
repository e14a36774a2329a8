#pragma once

#include "app/db/tables/media_items.h"
#include "app/rename/settings/naming_settings.h"
#include "app/rename/yard/analysis/analysis_progress.h"

namespace vlx {

class LibraryDatabase;
class VlxProxy;

// Decides whether a Switching Yard video is an episode or a film (unless the
// user chose the type), hands it to that analysis, and appends the scoring
// log to `match_debug_log`. The item changes in memory only; the caller saves
// it. Blocking: run it on a worker thread. Without a client nothing is
// looked up and the confidence stays at most 0.45.
void analyzeItem(LibraryDatabase& database, MediaItem& item, const NamingSettingsSnapshot& settings,
                 const AnalysisProgress& progress, VlxProxy* client);

}  // namespace vlx
