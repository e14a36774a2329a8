#pragma once

#include "app/db/tables/media_items.h"
#include "app/rename/batch/rename_run_context.h"

#include <QString>

namespace vlx {

enum class ItemRenameOutcome { Renamed, Conflict, Error, NoAction };

// "A file with this name is already in the folder, so this one was not renamed. Nothing was overwritten."
QString nameTakenInFolderMessage();

// The name refresh just before a rename, in memory: a TV item is named again
// from its file name's season and episode, a film from its chosen name. An item
// the user named, or matched or numbered by hand, keeps its stored proposal.
void refreshProposalBeforeRename(MediaItem& item, const RenameRunContext& run);

// Renames one "Ready" item's file and runs its follow-ups, or leaves it with
// the status and message that say why not ("Conflict", "Error", "No Action"),
// saved. A target is reserved from its free-name check until its record is
// written, the rename never replaces a file, and its journal step is written
// before the disk is touched. A failure to save the item's row is thrown.
// Blocking.
ItemRenameOutcome renameOneItem(RenameRunContext& run, MediaItem& item, bool clashes);

}  // namespace vlx
