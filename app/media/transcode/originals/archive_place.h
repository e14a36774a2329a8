#pragma once

#include "app/trash/originals/original_handling.h"

#include <QString>

namespace vlx {

class LibraryDatabase;

// Where a replacing conversion archives its original before the converted
// file takes the original's place.
enum class ArchiveKind { originalsFolder, tier, remoteSource, customFolder };

struct ArchivePlace {
    ArchiveKind kind = ArchiveKind::originalsFolder;
    QString folder;  // the folder the original goes into; empty for the "_originals" folder beside it
};

// The place the choice names for the original at `original`: the tier's or
// remote storage's mount folder, or the chosen folder, with the original's two
// innermost folder names below it while `keepFolders` is set. A choice that
// names no usable place (no id, an id no row has, an empty or relative
// folder) falls back to the "_originals" folder beside the original; an id
// without a row is logged. Reads the database and resolves the original's
// path: blocking.
ArchivePlace archivePlaceFor(LibraryDatabase& database, const OriginalHandlingChoice& choice, const QString& original);

// `destination` joined with the last two folder names of the folder that
// holds `originalCanonical`; `destination` itself when that folder has fewer
// than two names (the root never counts as one).
QString mirroredFolder(const QString& destination, const QString& originalCanonical);

}  // namespace vlx
