#pragma once

#include "app/db/db_error.h"

#include <QString>

#include <optional>

namespace vlx {

class LibraryDatabase;

// The library row of an approved subtitle's video (the episode whose file is
// exactly `videoPath`, else the film) records the subtitle: has one, its
// language (none allowed) and path.
DbResult<void> linkApprovedSubtitle(LibraryDatabase& database, const QString& videoPath,
                                    const std::optional<QString>& language, const QString& subtitlePath);

// The same, only while the row records no subtitle: what the sidecar sweep
// would find, told at once for a subtitle just saved beside the video.
DbResult<void> linkSubtitleWhereNone(LibraryDatabase& database, const QString& videoPath,
                                     const std::optional<QString>& language, const QString& subtitlePath);

// After a rejected subtitle went to the trash: when the video's library row
// named it, the row names the first other subtitle beside the video instead,
// or none (`listSidecarsSync`). A folder that cannot be listed counts as
// holding no other.
DbResult<void> relinkAfterReject(LibraryDatabase& database, const QString& videoPath, const QString& removedPath);

// After the Track Record's undo took a subtitle the program saved to the
// trash: every video whose library row named it is relinked as after a
// rejection. The undo knows the file, not its video, so the rows are found by
// the path they name.
DbResult<void> relinkAfterUndo(LibraryDatabase& database, const QString& removedPath);

}  // namespace vlx
