#pragma once

#include "app/db/db_error.h"

#include <QString>

#include <nlohmann/json.hpp>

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

// Before a rejection takes the subtitle at `subtitlePath` away: when the
// video's library row names it, `details` (those of the trash entry) keep the
// row's video and language, so that undoing the rejection can name it again.
DbResult<void> noteRowNamingRejected(LibraryDatabase& database, const QString& videoPath,
                                     const QString& subtitlePath, nlohmann::ordered_json& details);

// After the Track Record's undo brought a rejected subtitle back to
// `restoredPath`: a row that named it before the rejection (as `details`
// kept) names it again; any other row stays as it is.
DbResult<void> relinkAfterRejectionUndone(LibraryDatabase& database, const QString& details,
                                          const QString& restoredPath);

}  // namespace vlx
