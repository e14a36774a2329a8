#pragma once

#include "app/db/db_error.h"
#include "app/db/tables/file_op_journal.h"

#include <optional>

namespace vlx {

class LibraryDatabase;

// What the disk says of a cut-off step that removes a file for good: Removed
// when the name no longer leads to the journalled file, its identity and
// size (then the records are written), NotRemoved when it does or nothing
// was there (the step never happened). Nothing for a step of another kind.
// Blocking.
enum class RemovalStepFate { Removed, NotRemoved };
std::optional<RemovalStepFate> removalStepFate(const FileOpJournalEntry& step);

// A trash move or a delete that a recorded change waits for (its details
// say "finishAfterKill"), cut off before its disk step while its file is
// still the journalled one (identity and size), is taken now, through the
// file layer and never replacing anything, so the step settles as done
// with its records; any other step is left as it is. Blocking.
void finishCutOffDisposal(const FileOpJournalEntry& step);

// At start-up, settles a step of the trash, or of the services that move
// files through it (preserved-originals restores, duplicates' subtitle
// rescues), that a kill cut off once the disk shows it done: a file moved
// into the trash gets the note and the "trash" entry its step journalled
// (or goes back when the step holds no origin) and its library row leaves;
// a file moved back loses its note and gets its "trash_restore" entry and
// its library row; a file removed for good loses its note and the row its
// step named. A step whose caller's own records tell the change gets no
// entry. The records and the step's closing land together. Nothing for a
// step of another kind. Blocking.
std::optional<DbResult<void>> recordRecoveredTrashStep(LibraryDatabase& database, const FileOpJournalEntry& step);

// Writes the note of a file a cut-off trash step moved into the trash, from
// what the step journalled, unless a note is there already.
DbResult<void> writeMissingTrashNote(const FileOpJournalEntry& step);

}  // namespace vlx
