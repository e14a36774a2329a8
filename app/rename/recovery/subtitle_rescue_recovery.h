#pragma once

#include "app/db/db_error.h"
#include "app/db/tables/file_op_journal.h"

#include <optional>

namespace vlx {

class LibraryDatabase;

// At start-up, records a rescued subtitle track whose rename a kill cut off
// once it holds its name, as the rescue would have: a "subtitle_rescue"
// Track Record entry (source "Duplicates") naming the copy the track came
// from, so that an undo can take it away. Nothing for a step of another
// kind. Blocking.
std::optional<DbResult<void>> recordRecoveredSubtitleRescue(LibraryDatabase& database, const FileOpJournalEntry& step);

}  // namespace vlx
