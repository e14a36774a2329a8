#pragma once

#include "app/catalog/scan/scan_rows.h"
#include "app/core/area_hook.h"
#include "app/db/db_error.h"
#include "app/db/tables/library_media_items.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace vlx {

class DbSession;

inline const QString kInHomeMediaFolderNote = QStringLiteral("In a Home media folder.");
inline const QString kCameraNamedNote = QStringLiteral("Named like a phone or camera recording.");

// The file name without its extension, every run of dots and underscores read
// as one blank, trimmed; the plain stem when nothing would be left.
QString prettyFileStem(const QString& fileName);

// "Image" for images, "Music" for audio, "HomeVideo" for videos, else "Other".
QString homeMediaTypeFor(const QString& path);

// A new Home media row for a file (canonical path, display path, size, date).
struct HomeMediaFile {
    QString canonicalPath;
    QString displayPath;
    std::optional<qint64> size;
    std::optional<QDateTime> date;
};
LibraryMediaItem buildHomeMediaItem(const HomeMediaFile& file, const std::optional<QString>& note,
                                    const QDateTime& now);

// The EXIF date of a photo, from the photos area, which sits above this one
// and fills the hook while it lives. Any thread; blocking.
using PhotoExifDate = std::optional<QDateTime>(const QString& path);
AreaHook<PhotoExifDate>& photoExifDateHook();

// The recording date among a video's own container tags, from the rename
// area (which reads them with ffprobe) while it lives. Any thread; blocking.
using VideoTagDate = std::optional<QDateTime>(const QString& path);
AreaHook<VideoTagDate>& videoTagDateHook();

// When the file of a new Home media row was taken, so that the row is dated
// right when it first appears: a photo's EXIF date, else a date stamp in the
// file name, else `modified`; a video's name stamp, else its container's
// recording date, else `modified`. Blocking (the file's details are read).
std::optional<QDateTime> homeMediaTakenDate(const QString& path, const QString& mediaType,
                                            const std::optional<QDateTime>& modified);

// Whose time a Home video row made from a library row takes as its added
// time: the library row's (a root's move, put back as a whole later) or the move's.
enum class HomeItemAddedAt { rowsOwn, now };

// Moves episode or film rows into Home media inside the caller's transaction:
// each row is kept as a Home-move snapshot (so that the move can be undone),
// its Home video row is written (size and resolution copied, the date taken
// from a stamp in the file name), and only then is the row deleted. Yields
// the number of rows moved.
DbResult<int> moveRowsToHomeMedia(DbSession& session, LibraryRowKind kind, const std::vector<qint64>& ids,
                                  const std::optional<QString>& note, const QDateTime& now,
                                  HomeItemAddedAt addedAt = HomeItemAddedAt::rowsOwn);

// Writes a Home media row for a file whose path still has episode or film
// rows, then deletes those rows (manual matches excepted), in one
// transaction; with `recordSnapshots` the rows are first kept as Home-move
// snapshots. Yields the rows deleted.
DbResult<int> replaceLibraryRowsWithHomeItem(DbSession& session, LibraryMediaItem item, bool recordSnapshots,
                                             const QDateTime& now);

// Moves every episode and film row under the folder that is not a manual
// match into Home media, in one transaction, with the audit entry
// "move_root_to_home". Yields (episodes moved, films moved).
DbResult<std::pair<int, int>> moveRootRowsToHome(DbSession& session, const QString& rootPath, const QDateTime& now);

}  // namespace vlx
