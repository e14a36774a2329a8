#pragma once

#include "app/catalog/scan/ffmpeg_tools.h"
#include "app/core/process_runner.h"
#include "app/db/sql_value.h"
#include "app/identify/metadata/poster_art_cache.h"
#include "app/media/photos/keyed_once.h"

#include <QImage>
#include <QString>

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

namespace vlx {

class LibraryDatabase;

// The first column of each row the query gives (file paths of the library);
// none when the database could not be read (logged). Blocking.
std::optional<QStringList> libraryMediaPaths(LibraryDatabase& database, const QByteArray& sql, const SqlParams& params);

// Pictures the UI's own decoder reads (.jpg .jpeg .png .gif .bmp .webp .ico)
// and those that get a JPEG rendition instead (.tif .tiff .avif .heic .heif).
bool isDirectPicture(const QString& path);
bool isRenderedPicture(const QString& path);

// The cache name of a picture: the SHA-1, in lower-case hexadecimal, of
// "<path>|<size>:<mtime ms>" and the extra text (so a changed picture gets
// new cache files); "<path>|" when the file cannot be read.
QString pictureCacheKey(const QString& path, const QString& extra = {});

// The thumbnail decode rule: a thumbnail's shorter side becomes 480 unless
// the longer would pass 4096 (a tile asks for its cap on the shorter side,
// capShorterSide). Never enlarged. The full size when the picture's size is
// not known.
QSize thumbnailDecodeSize(QSize picture);

// The small copies tiles draw from, in the "picture_thumbs" and
// "picture_renders" folders of the cache folder: a thumbnail for each direct
// picture over 256 KiB (JPEG quality 80, or PNG when it has see-through
// pixels), a JPEG rendition ("thumb", shorter side 480; "full", within
// 4096 × 4096) for each picture the UI cannot decode, made by FFmpeg (HEIF
// through libheif). Files are written under a partial name and then take
// their own; a failed picture is not tried again in this run. Thread-safe:
// the tiles' workers call it; the same picture asked twice at once is made
// once. Blocking.
class PictureCaches {
public:
    enum class Rendition { thumb, full };
    // Whether a rendition waits for a run slot of the background-work gate
    // (the tiles) or is made at once (the viewer, which the user waits on,
    // and the backfill, whose run already holds a slot).
    enum class Pace { throughGate, atOnce };

    // `freeSpace` reads the cache drive's free bytes: thumbnails are written
    // only while it keeps 128 KiB above the 2 GiB reserve (looked at again
    // after 30 s at the earliest; an unreadable drive counts as roomy).
    explicit PictureCaches(QString cacheFolder, FfmpegLocator locator = FfmpegLocator(),
                           ProcessRunner runner = ProcessRunner(), FreeSpaceProbe freeSpace = freeSpaceOf);

    // The file a tile of `path` draws from: its cached thumbnail or rendition,
    // made now when missing; the picture itself for a small direct picture or
    // when no thumbnail can be kept; none when nothing can be shown.
    std::optional<QString> tileSource(const QString& path, std::stop_token stop = {});

    // What a tile shows of `path`: `decode` (the tile's own size and crop)
    // applied to the file tileSource names. A cached thumbnail that no longer
    // decodes is deleted, the picture itself drawn instead and a new
    // thumbnail made. A null image when nothing can be shown. `tileGone`
    // calls off a rendition still waiting at the gate once the tile has left
    // the screen, without marking it failed.
    QImage tilePicture(const QString& path, const std::function<QImage(const QString&)>& decode,
                       std::stop_token tileGone = {}, std::stop_token stop = {});

    std::optional<QString> cachedThumbnail(const QString& path) const;
    std::optional<QString> makeThumbnail(const QString& path);
    std::optional<QString> existingRendition(const QString& path, Rendition rendition) const;
    std::optional<QString> renderPicture(const QString& path, Rendition rendition, Pace pace,
                                         std::stop_token stop = {});
    bool renditionFailed(const QString& path, Rendition rendition) const;

    // The identification run's thumbnails phase: the "thumb" rendition of
    // every TIFF, AVIF and HEIF photo of the library (at most 20,000) that
    // has none, waiting at the gate before each, then a prune. The number made.
    int backfillRenditions(LibraryDatabase& database, const std::function<bool()>& waitAtGate, std::stop_token stop);

    // Drops leftover partial files older than 10 minutes and, past 20,000
    // files, the least recently read (a cached file served to a tile or the
    // viewer takes the time it was read as its modification time, the only
    // time this platform keeps up to date). The number removed. Also started
    // on a thread of its own after every 250 thumbnails written.
    int prune();

    QString thumbnailFolder() const;
    QString renditionFolder() const;

private:
    std::optional<QString> renderWithFfmpeg(const QString& path, Rendition rendition, const QString& part,
                                            std::stop_token stop);

    QString cacheFolder_;
    FfmpegLocator locator_;
    ProcessRunner runner_;
    bool roomForThumbnails();
    void noteThumbnailWritten();

    KeyedOnce making_;
    FreeSpaceProbe freeSpace_;
    std::mutex roomMutex_;
    std::optional<std::chrono::steady_clock::time_point> roomCheckedAt_;
    bool room_ = true;
    bool roomWarned_ = false;
    std::mutex pruneMutex_;
    int writesSincePrune_ = 0;
    // Last, so that a prune under way ends before the rest goes.
    std::jthread pruning_;
};

}  // namespace vlx
