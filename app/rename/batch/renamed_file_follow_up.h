#pragma once

#include "app/db/tables/media_items.h"
#include "app/rename/batch/rename_run_context.h"

#include <QString>

namespace vlx {

// What follows the rename of one item's file from `oldPath` to `newPath`,
// whose own journal step is `journalId`: its subtitles (when the settings say
// so) and its other sidecars follow it, each step journalled first; then one
// transaction closes the journal steps, writes the Track Record entries (the
// video first, subtitles {"subtitleOf": ...}, other sidecars {"sidecarOf":
// ...}, all with the run's batch id), lets the library rows follow and removes
// the item from the Yard. When that transaction fails the file stays renamed:
// its new name is listed as unrecorded, its journal steps stay open for the
// start-up recovery, and the library rows and the item's removal are tried on
// their own. Then the review decision moves, the audit log, the usage count,
// the embedded metadata and the NFO file follow. Every step catches and logs
// its own failure; nothing here undoes the rename. Blocking.
void followRenamedFile(RenameRunContext& run, const MediaItem& item, const QString& oldPath, const QString& newPath,
                       qint64 journalId);

}  // namespace vlx
