#pragma once

#include "app/catalog/storage/drive_facts.h"
#include "app/core/clock.h"
#include "app/core/maintenance_scheduler.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <mutex>
#include <optional>

namespace vlx {

// The cache keeps at most 200 MiB of pictures, none older than 150 days, and
// leaves 2 GiB of its volume free.
inline constexpr qint64 kArtCacheCapacityBytes = 209'715'200;
inline constexpr qint64 kArtStaleSeconds = 12'960'000;
inline constexpr qint64 kArtFreeSpaceReserveBytes = 2'147'483'648;

// The free bytes of the volume that holds `folder` (or its nearest existing
// parent); nothing when unknown.
using FreeSpaceProbe = std::function<std::optional<qint64>(const QString& folder)>;

// Whether `size` bytes can be written to the volume of `folder` and still
// leave the 2 GiB reserve free; an unknown free space fits.
SpaceCheck checkFreeSpace(const QString& folder, qint64 size, const FreeSpaceProbe& probe = freeSpaceOf);

// What storing a picture gave: the cache file, and whether the caller should
// stop trying further candidates (the volume or the cache has no room).
struct ArtStoreResult {
    std::optional<QString> file;
    bool stop = false;
};

// Fetched pictures on disk: one file per address in "<base>/cache/poster_art",
// named by the SHA-1 of the address and ".jpg" whatever the format. A file's
// last-modified time is its age. Only pictures are stored, each written under
// a temporary name and renamed into place, so a failed or refused download
// leaves nothing behind. Safe to use from any thread: stores run one at a time,
// so the size limit holds however many fetches finish together.
class PosterArtCache {
public:
    struct Options {
        // The application-data folder when absent.
        std::optional<QString> baseFolder;
        const Clock* clock = &SystemClock::instance();
        FreeSpaceProbe freeSpace = &freeSpaceOf;
    };

    PosterArtCache();
    explicit PosterArtCache(Options options);

    // The cache folder, created with its parents on first use and kept;
    // nothing while it cannot be created.
    std::optional<QString> posterArtDirectory();
    static QString artCacheFileName(const QString& address);

    // The address's cache file when it exists and is not stale; a stale one is
    // deleted.
    std::optional<QString> cachedArtFile(const QString& address);
    bool isArtFileStale(const QString& file) const;
    ArtStoreResult storeArt(const QString& address, const QByteArray& bytes);
    // Deletes stale files, then the oldest ones, until `size` more bytes fit
    // within the capacity; false when they cannot.
    bool makeRoomInArtCache(qint64 size);

    const Clock& clock() const { return *options_.clock; }

private:
    bool makeRoomLocked(qint64 size);

    Options options_;
    std::mutex folderMutex_;
    std::optional<QString> folder_;
    std::mutex storeMutex_;
    bool warned_ = false;
};

// Deletes every plain file of the cache folder older than 150 days; yields
// how many went (0 when the folder cannot be listed).
int purgeAgedArtwork(PosterArtCache& cache);

// The body of the daily "art_cache_purge" job: purges the cache of the
// application-data folder (or of `baseFolder`) and yields the number purged.
MaintenanceJob::Body artCachePurgeJobBody(std::optional<QString> baseFolder = std::nullopt);

}  // namespace vlx
