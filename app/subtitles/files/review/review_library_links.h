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

// After a rejected subtitle went to the trash: when the video's library row
// named it, the row names the first other subtitle beside the video instead,
// or none (`listSidecarsSync`). A folder that cannot be listed counts as
// holding no other.
DbResult<void> relinkAfterReject(LibraryDatabase& database, const QString& videoPath, const QString& removedPath);

}  // namespace vlx
