/*
 * Keeps fetched pictures as files in one folder and holds that folder to its age and size limits.
 * A store checks the bytes, then the free space of the volume, then deletes stale and oldest files
 * to make room, and only then writes. A look-up turns the address into a file name by hash and
 * reads the age from the disk, so there is no index to keep in step. Stores and room-making share
 * storeMutex_; the folder path has its own folderMutex_, which may be taken while storeMutex_ is
 * held but never the other way round.
 */
#include "app/identify/metadata/poster_art_cache.h"

#include "app/core/app_paths.h"
#include "app/identify/metadata/poster_art_picture.h"
#include "app/platform/file_ops/file_removal.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <vector>

namespace vlx {
namespace {

// Past the limit by any amount, to the millisecond: a picture exactly 150 days
// old stays, one a moment older goes.
bool olderThanLimit(const QFileInfo& info, const QDateTime& now) {
    // The limit is 12,960,000 s, which is 12,960,000,000 ms, so the sum needs 64 bits. A file
    // dated in the future has a negative age and counts as fresh.
    return info.lastModified().msecsTo(now) > kArtStaleSeconds * 1000;
}

// The files this cache wrote itself: only they are ever deleted, so a file
// someone else put in the folder stays whatever its age.
QFileInfoList cacheEntriesOf(const QString& folder) {
    // The pattern mirrors artCacheFileName: 20 hash bytes give 40 lower-case hex digits. If that
    // naming changes, this must change with it, or the cache no longer counts or purges its own
    // files.
    static const QRegularExpression entryName(QStringLiteral("^[0-9a-f]{40}\\.jpg$"));
    QFileInfoList entries;
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot)) {
        if (entryName.match(info.fileName()).hasMatch()) entries.append(info);
    }
    return entries;
}

// Deletes one of the cache's own files (a picture it wrote under its hashed
// name in the application's cache folder; never a user's file, never through
// a link). The one place the cache deletes anything.
bool removeCacheEntry(const QFileInfo& entry) {
    return removeCacheFile(entry.absoluteFilePath()).outcome == RemovalOutcome::Removed;
}

}  // namespace

SpaceCheck checkFreeSpace(const QString& folder, qint64 size, const FreeSpaceProbe& probe) {
    SpaceCheck check;
    // A 5 MiB picture needs 5,242,880 + 2,147,483,648 = 2,152,726,528 free bytes; exactly that
    // many still fits.
    check.needed = size + kArtFreeSpaceReserveBytes;
    check.available = probe ? probe(folder) : std::nullopt;
    check.fits = !check.available || *check.available >= check.needed;
    return check;
}

PosterArtCache::PosterArtCache() : PosterArtCache(Options{}) {}

PosterArtCache::PosterArtCache(Options options) : options_(std::move(options)) {
    if (!options_.clock) options_.clock = &SystemClock::instance();
}

std::optional<QString> PosterArtCache::posterArtDirectory() {
    std::lock_guard lock(folderMutex_);
    if (folder_) return folder_;
    const QString base = options_.baseFolder ? *options_.baseFolder : appDataDirectory();
    if (base.isEmpty()) return std::nullopt;
    const QString folder = QDir(base).absoluteFilePath(QStringLiteral("cache/poster_art"));
    // The folder must exist before the link check below, because canonicalFilePath gives an empty
    // string for a missing path.
    if (!QDir().mkpath(folder)) return std::nullopt;
    // A cache folder that a link sends elsewhere is not the application's own:
    // nothing is stored in it and nothing deleted from it.
    const QString baseFolder = QFileInfo(base).canonicalFilePath();
    const QString resolved = QFileInfo(folder).canonicalFilePath();
    // The added slash keeps a sibling out: with the base /data/app, the path /data/app2/cache does
    // not pass as inside it.
    if (baseFolder.isEmpty() || !resolved.startsWith(baseFolder + QLatin1Char('/'))) {
        qWarning().noquote()
            << QStringLiteral("[PosterArtCache] %1 leads outside %2; artwork is not cached").arg(folder, base);
        return std::nullopt;
    }
    // Only a success is remembered, so a folder that could not be made is tried again on the next
    // call.
    folder_ = QDir::cleanPath(folder);
    return folder_;
}

QString PosterArtCache::artCacheFileName(const QString& address) {
    return QString::fromLatin1(QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Sha1).toHex()) +
           QStringLiteral(".jpg");
}

std::optional<QString> PosterArtCache::cachedArtFile(const QString& address) {
    const auto folder = posterArtDirectory();
    if (!folder) return std::nullopt;
    const QString path = QDir(*folder).filePath(artCacheFileName(address));
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile()) return std::nullopt;
    if (olderThanLimit(info, options_.clock->now())) {
        removeCacheEntry(info);
        return std::nullopt;
    }
    return path;
}

bool PosterArtCache::isArtFileStale(const QString& file) const {
    const QFileInfo info(file);
    return info.exists() && olderThanLimit(info, options_.clock->now());
}

ArtStoreResult PosterArtCache::storeArt(const QString& address, const QByteArray& bytes) {
    if (bytes.isEmpty() || bytes.size() > kArtPictureLimitBytes) return {};
    // A server's error page or any other text never becomes a cached picture.
    if (!pictureFormatOf(bytes)) return {};
    const auto folder = posterArtDirectory();
    if (!folder) return {};

    // Held from the space check through the commit, so two stores cannot both count on the same
    // room. It also guards warned_.
    std::lock_guard lock(storeMutex_);
    if (!checkFreeSpace(*folder, bytes.size(), options_.freeSpace).fits) {
        if (!warned_) {
            warned_ = true;
            qWarning().noquote() << QStringLiteral(
                                        "[PosterArtCache] not caching art: the volume at %1 is within %2 bytes of "
                                        "full. Posters will be fetched each time they are shown.")
                                        .arg(*folder)
                                        .arg(kArtFreeSpaceReserveBytes);
        }
        return {std::nullopt, true};
    }
    if (!makeRoomLocked(bytes.size())) return {std::nullopt, true};

    const QString path = QDir(*folder).filePath(artCacheFileName(address));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    // QSaveFile puts the file in place only at commit, so a short write leaves an earlier copy of
    // this picture as it was.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return {};
    }
    if (!file.commit()) return {};
    return {path, false};
}

bool PosterArtCache::makeRoomInArtCache(qint64 size) {
    std::lock_guard lock(storeMutex_);
    return makeRoomLocked(size);
}

bool PosterArtCache::makeRoomLocked(qint64 size) {
    // Refused before anything is deleted, since even an empty cache could not hold it.
    if (size > kArtCacheCapacityBytes) return false;
    const auto folder = posterArtDirectory();
    if (!folder) return false;
    const QDateTime now = options_.clock->now();
    struct Kept {
        QFileInfo entry;
        QDateTime modified;
        qint64 size;
    };
    std::vector<Kept> kept;
    qint64 total = 0;
    for (const QFileInfo& info : cacheEntriesOf(*folder)) {
        if (olderThanLimit(info, now)) {
            removeCacheEntry(info);
            continue;
        }
        kept.push_back({info, info.lastModified(), info.size()});
        total += info.size();
    }
    if (size + total <= kArtCacheCapacityBytes) return true;
    std::stable_sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.modified < b.modified; });
    // With 209,000,000 bytes kept and 1,000,000 to come, the sum is 284,800 over the capacity of
    // 209,715,200. Deleting an oldest file of 300,000 bytes brings it to 209,700,000, and the loop
    // ends.
    for (const Kept& file : kept) {
        if (size + total <= kArtCacheCapacityBytes) break;
        // A file that cannot be removed still takes up its space, so the total stays and the next
        // oldest is tried.
        if (removeCacheEntry(file.entry)) total -= file.size;
    }
    return size + total <= kArtCacheCapacityBytes;
}

int purgeAgedArtwork(PosterArtCache& cache) {
    const auto folder = cache.posterArtDirectory();
    if (!folder || !QFileInfo(*folder).isReadable()) return 0;
    const QDateTime now = cache.clock().now();
    int purged = 0;
    for (const QFileInfo& info : cacheEntriesOf(*folder)) {
        // The removal is part of the condition, so a stale file that could not be deleted is not
        // counted.
        if (olderThanLimit(info, now) && removeCacheEntry(info)) ++purged;
    }
    return purged;
}

MaintenanceJob::Body artCachePurgeJobBody(std::optional<QString> baseFolder) {
    return [baseFolder = std::move(baseFolder)](std::stop_token) -> std::optional<qint64> {
        PosterArtCache cache(PosterArtCache::Options{baseFolder});
        const int purged = purgeAgedArtwork(cache);
        if (purged > 0)
            qInfo().noquote() << QStringLiteral("Artwork cache: purged %1 image(s) past the 150-day limit").arg(purged);
        return purged;
    };
}

}  // namespace vlx
