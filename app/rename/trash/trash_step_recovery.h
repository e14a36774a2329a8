#pragma once

#include "app/db/db_error.h"
#include "app/db/tables/file_op_journal.h"

#include <optional>

namespace vlx {

class LibraryDatabase;

// At start-up, settles a step of the trash, or of the services that move
// files through it (preserved-originals restores, duplicates' subtitle
// rescues), that a kill cut off once the disk shows it done: a file moved
// into the trash gets the note and the "trash" entry its step journalled
// (or goes back when the step holds no origin); a file moved back loses its
// note and gets its "trash_restore" entry and its library row. The records
// and the step's closing land together. Nothing for a step of another kind.
// Blocking.
std::optional<DbResult<void>> recordRecoveredTrashStep(LibraryDatabase& database, const FileOpJournalEntry& step);

}  // namespace vlx
