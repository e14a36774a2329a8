#pragma once

#include "app/media/transcode/originals/original_outcome.h"
#include "app/media/transcode/queue/transcode_job.h"

#include <QString>

#include <optional>

namespace vlx {

class LibraryDatabase;
class SettingsStore;

// An original set aside for a replacing conversion whose converted file has
// taken its place.
struct SetAsideOriginal {
    QString original;  // where it was, and what its records name
    QString aside;     // where it is now
};

// Deletes or trashes the set-aside original as `job.originalHandling` asks,
// each through the journalled file operation, and writes the entry that says
// so ("transcode-delete-original", or the trash's own "trash" entry naming
// the original's path). A trash that cannot take it sends it to the
// "_originals" folder beside it instead (archived and registered). Where the
// original went: deleted, in the trash, archived, or still aside when
// nothing could move it (a failed delete too); none when the file was no
// longer there. Blocking.
std::optional<OriginalOutcome> disposeOfSetAside(LibraryDatabase& database, const SettingsStore& settings,
                                                 const TranscodeJob& job, const SetAsideOriginal& file);

}  // namespace vlx
