/*
 * Finds or makes the small pictures that gallery tiles draw, and keeps them on disk under hashed
 * names. Formats Qt is asked to read directly get a thumbnail once the file is large; TIFF, AVIF
 * and HEIF get a JPEG rendition made by FFmpeg or the HEIF decoder. tilePicture asks tileSource
 * for a file, decodes it, and replaces a thumbnail that turns out broken. Names depend on the
 * picture's size and time, so a changed picture misses the old file, which prune later drops by
 * age. Work for one name goes through making_, which also holds the failures.
 */
#include "app/media/photos/picture_caches.h"

#include "app/core/background_work_gate.h"
#include "app/core/file_name_split.h"
#include "app/core/media_tool_input.h"
#include "app/db/library_database.h"
#include "app/media/photos/heif_decoder.h"
#include "app/platform/file_ops/file_removal.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace vlx {
namespace {

// Up to 256 KiB the original is drawn as it is and no thumbnail is made.
constexpr qint64 kThumbnailAbove = 262144;
// Limits the shorter side, so a tile that crops to a square still has enough pixels.
constexpr int kThumbnailSide = 480;
// Limits the longer side of very long panoramas, where the shorter side alone would allow a huge
// image.
constexpr int kLargestThumbnailSide = 4096;
// Counted for each of the two folders on its own.
constexpr int kKeptFiles = 20000;
// A younger unfinished file may belong to a write still going on, so the prune leaves it.
constexpr auto kPartialAge = std::chrono::minutes(10);
constexpr int kWritesBetweenPrunes = 250;

// Formats that tiles decode from the picture itself or from its thumbnail.
const QStringList& directExtensions() {
    static const QStringList list{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                  QStringLiteral("gif"), QStringLiteral("bmp"),  QStringLiteral("webp"),
                                  QStringLiteral("ico")};
    return list;
}

// Formats that need a rendition first; there is no falling back to the original.
// backfillRenditions names the same extensions in its query, so a change here belongs there too.
const QStringList& renderedExtensions() {
    static const QStringList list{QStringLiteral("tif"), QStringLiteral("tiff"), QStringLiteral("avif"),
                                  QStringLiteral("heic"), QStringLiteral("heif")};
    return list;
}

QString lowerSuffix(const QString& path) {
    return pathExtensionOf(path).toLower();
}

// Everything but JPEG counts as possibly see-through. For JPEG this saves the pixel scan and the
// lookup of a .png thumbnail.
bool alphaCapable(const QString& path) {
    const QString suffix = lowerSuffix(path);
    return suffix != QStringLiteral("jpg") && suffix != QStringLiteral("jpeg");
}

// The prune keeps what was read last; access times are not kept up to date
// on this platform (relatime, noatime), so a read moves the modification time.
void markRead(const QString& path) {
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        file.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
}

// Deletes one of the caches' own files (a thumbnail or rendition they wrote
// under a hashed name in their folder; never a user's picture, never through
// a link). The one place the caches delete anything.
bool removeCachedPicture(const QFileInfo& entry) {
    return removeCacheFile(entry.absoluteFilePath()).outcome == RemovalOutcome::Removed;
}

// An empty file counts as missing, so it is made again instead of being handed to a decoder.
std::optional<QString> usableFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile() || info.size() <= 0) return std::nullopt;
    return path;
}

// Part of both file names and failure ids; another word would leave existing renditions unfound.
QString renditionWord(PictureCaches::Rendition rendition) {
    return rendition == PictureCaches::Rendition::thumb ? QStringLiteral("thumb") : QStringLiteral("full");
}

// QSaveFile writes beside the target and renames on commit, so a reader sees no half-written
// picture. Returning before the commit discards the partial file.
bool writeCacheFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return false;
    return file.commit();
}

// A negative quality leaves the writer's default. Failure gives empty bytes, which callers must
// check before writing.
QByteArray encodeImage(const QImage& image, const char* format, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality >= 0) writer.setQuality(quality);
    if (!writer.write(image)) return {};
    return bytes;
}

// Many pictures carry an alpha channel that is opaque throughout; scanning for a real see-through
// pixel lets those be stored as smaller JPEGs. Converting first puts alpha in the fourth byte of
// each pixel, whatever the source format.
bool hasSeeThroughPixel(const QImage& image) {
    if (!image.hasAlphaChannel()) return false;
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    for (int y = 0; y < rgba.height(); ++y) {
        const uchar* line = rgba.constScanLine(y);
        for (int x = 0; x < rgba.width(); ++x) {
            if (line[4 * x + 3] != 255) return true;
        }
    }
    return false;
}

}  // namespace

bool isDirectPicture(const QString& path) { return directExtensions().contains(lowerSuffix(path)); }
bool isRenderedPicture(const QString& path) { return renderedExtensions().contains(lowerSuffix(path)); }

// Hashes path, size and modification time, then the extra text, as in
// "/p/a.png|5000:1700000000000|480". Changing this layout makes every cached file unfindable. A
// missing file still gets a key, made of the path and the extra text alone.
QString pictureCacheKey(const QString& path, const QString& extra) {
    const QFileInfo info(path);
    QString text = path + u'|';
    if (info.exists()) {
        text += QString::number(info.size()) + u':' + QString::number(info.lastModified().toMSecsSinceEpoch());
    }
    text += extra;
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex());
}

QSize thumbnailDecodeSize(QSize picture) {
    const int w = picture.width();
    const int h = picture.height();
    if (w <= 0 || h <= 0) return picture;
    // The stricter limit wins. 6000x4000 takes 480/4000 = 0.12 and becomes 720x480; 20000x1000
    // would take 0.48 but is held to 4096/20000 and becomes 4096x205.
    const double s = std::min(double(kThumbnailSide) / std::min(w, h), double(kLargestThumbnailSide) / std::max(w, h));
    // Small pictures are not enlarged.
    if (s >= 1) return picture;
    return QSize(std::max(1, int(std::lround(w * s))), std::max(1, int(std::lround(h * s))));
}

PictureCaches::PictureCaches(QString cacheFolder, FfmpegLocator locator, ProcessRunner runner, FreeSpaceProbe freeSpace)
    : cacheFolder_(std::move(cacheFolder)), locator_(std::move(locator)), runner_(std::move(runner)),
      freeSpace_(std::move(freeSpace)) {}

// The answer is kept for 30 seconds, so a fast scroll does not query the drive for each tile. The
// steady clock keeps that interval right when the system time is changed. The lock covers the
// answer, its time and the warning flag, as tiles ask from several threads.
bool PictureCaches::roomForThumbnails() {
    std::lock_guard lock(roomMutex_);
    const auto now = std::chrono::steady_clock::now();
    if (!roomCheckedAt_ || now - *roomCheckedAt_ >= std::chrono::seconds(30)) {
        roomCheckedAt_ = now;
        room_ = checkFreeSpace(cacheFolder_, 131072, freeSpace_).fits;
    }
    // Warned once for the life of this object, even if space comes back and runs out again.
    if (!room_ && !roomWarned_) {
        roomWarned_ = true;
        qWarning().noquote() << QStringLiteral("ThumbnailService: not keeping thumbnails: the drive holding %1 is "
                                               "within %2 bytes of full. Tiles draw from the originals.")
                                    .arg(thumbnailFolder())
                                    .arg(kArtFreeSpaceReserveBytes);
    }
    return room_;
}

QString PictureCaches::thumbnailFolder() const { return QDir(cacheFolder_).filePath(QStringLiteral("picture_thumbs")); }
QString PictureCaches::renditionFolder() const { return QDir(cacheFolder_).filePath(QStringLiteral("picture_renders")); }

// Looks under both endings, because which one was written depended on the pixels. The "|480" must
// match the key used by makeThumbnail.
std::optional<QString> PictureCaches::cachedThumbnail(const QString& path) const {
    const QString key = pictureCacheKey(path, QStringLiteral("|480"));
    const QDir folder(thumbnailFolder());
    if (auto jpeg = usableFile(folder.filePath(key + QStringLiteral(".jpg")))) return jpeg;
    if (alphaCapable(path)) return usableFile(folder.filePath(key + QStringLiteral(".png")));
    return std::nullopt;
}

std::optional<QString> PictureCaches::makeThumbnail(const QString& path) {
    const QString key = pictureCacheKey(path, QStringLiteral("|480"));
    return making_.run(key, [&]() -> std::optional<QString> {
        // Looked up again here, since another caller may have written the thumbnail after
        // tileSource found none.
        if (auto cached = cachedThumbnail(path)) return cached;
        if (!roomForThumbnails() || !QDir().mkpath(thumbnailFolder())) return std::nullopt;
        QImageReader reader(path);
        reader.setAutoTransform(true);
        const QSize size = reader.size();
        // Set before reading, so the decoder can produce the small size directly instead of a full
        // image. The reader's size is the one before rotation, which does no harm: the limits
        // treat width and height alike, and the turn follows the scaling.
        if (size.isValid()) reader.setScaledSize(thumbnailDecodeSize(size));
        const QImage image = reader.read();
        if (image.isNull()) {
            qWarning().noquote() << QStringLiteral("ThumbnailService: could not decode %1: %2").arg(path, reader.errorString());
            // Only a failed decode is marked. A full drive or a failed write can pass while the
            // picture stays the same, so those return without a mark. An edited picture has a new
            // key and so starts without one.
            making_.markFailed(key);
            return std::nullopt;
        }
        const bool png = alphaCapable(path) && hasSeeThroughPixel(image);
        // JPEG has no alpha, so an opaque picture is reduced to plain RGB first.
        const QByteArray bytes = png ? encodeImage(image, "png", -1)
                                     : encodeImage(image.convertToFormat(QImage::Format_RGB888), "jpeg", 80);
        const QString target = QDir(thumbnailFolder()).filePath(key + (png ? QStringLiteral(".png") : QStringLiteral(".jpg")));
        if (bytes.isEmpty() || !writeCacheFile(target, bytes)) {
            qWarning().noquote() << QStringLiteral("ThumbnailService: %1: could not write %2").arg(path, target);
            return std::nullopt;
        }
        noteThumbnailWritten();
        return target;
    });
}

std::optional<QString> PictureCaches::existingRendition(const QString& path, Rendition rendition) const {
    if (!isRenderedPicture(path)) return std::nullopt;
    return usableFile(QDir(renditionFolder()).filePath(pictureCacheKey(path) + u'_' + renditionWord(rendition) +
                                                       QStringLiteral(".jpg")));
}

bool PictureCaches::renditionFailed(const QString& path, Rendition rendition) const {
    // Has to build the same id as renderPicture, or failures marked there would not be found.
    return making_.failed(pictureCacheKey(path) + u'_' + renditionWord(rendition));
}

// Writes into the caller's temporary file, not into the cache, so a run cut short leaves nothing
// there under a finished name.
std::optional<QString> PictureCaches::renderWithFfmpeg(const QString& path, Rendition rendition, const QString& part,
                                                       std::stop_token stop) {
    const std::optional<QString> ffmpeg = locator_.ffmpegPath();
    if (!ffmpeg) return std::nullopt;
    const bool thumb = rendition == Rendition::thumb;
    // The thumb rule limits the shorter side to 480 and -2 derives the other as an even number:
    // 3000x2000 becomes 720x480. The full rule fits the picture into 4096x4096. The min() calls
    // keep both from enlarging.
    const QString filter = thumb ? QStringLiteral("scale='if(gte(iw,ih),-2,min(480,iw))':'if(gte(iw,ih),min(480,ih),-2)'")
                                 : QStringLiteral("scale='min(4096,iw)':'min(4096,ih)':force_original_aspect_ratio=decrease");
    ProcessRequest request(
        *ffmpeg,
        QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error")} +
            localInput(path) +
            QStringList{QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-vf"), filter,
                        QStringLiteral("-q:v"), thumb ? QStringLiteral("4") : QStringLiteral("3"),
                        QStringLiteral("-update"), QStringLiteral("1"), QStringLiteral("-y"), part},
        thumb ? std::chrono::seconds(60) : std::chrono::seconds(120));
    request.tracked = true;
    request.stopToken = stop;
    const ProcessResult result = runner_.run(request);
    if (result.status == ProcessStatus::TimedOut) {
        qWarning().noquote() << QStringLiteral("PictureRenderService: %1: timed out").arg(path);
    } else if (!result.succeeded()) {
        qWarning().noquote() << QStringLiteral("PictureRenderService: %1: %2").arg(path, QString::fromUtf8(result.standardError).trimmed());
    }
    // A successful exit is not enough: the output must exist and hold bytes.
    return result.succeeded() ? usableFile(part) : std::nullopt;
}

// Makes the rendition in a temporary folder, then copies it into the cache. Pace says who waits
// for the background gate: throughGate waits here, while atOnce is for a caller that has waited
// already, such as backfillRenditions.
std::optional<QString> PictureCaches::renderPicture(const QString& path, Rendition rendition, Pace pace,
                                                   std::stop_token stop) {
    if (!isRenderedPicture(path)) return std::nullopt;
    const QString id = pictureCacheKey(path) + u'_' + renditionWord(rendition);
    return making_.run(id, [&]() -> std::optional<QString> {
        if (auto existing = existingRendition(path, rendition)) {
            // Counts as a use, so the prune treats this rendition as recent.
            markRead(*existing);
            return existing;
        }
        if (!QFileInfo::exists(path) || !QDir().mkpath(renditionFolder())) return std::nullopt;
        // Removed with everything in it on each way out, including timeouts and stops.
        const QTemporaryDir work(QDir(QDir::tempPath()).filePath(QStringLiteral("vlx-render-XXXXXX")));
        if (!work.isValid()) return std::nullopt;
        const QString part = work.filePath(QStringLiteral("rendition.jpg"));
        std::optional<QString> made;
        const QString suffix = lowerSuffix(path);
        if (suffix == QStringLiteral("heic") || suffix == QStringLiteral("heif")) {
            // This FFmpeg cannot read HEIF.
            QImage image = decodeHeifPicture(path);
            if (!image.isNull()) {
                // Full size limits each side on its own and the aspect-keeping scale below does
                // the rest: 6000x4000 is bounded to 4096x4096 and comes out about 4096x2730.
                const QSize size = rendition == Rendition::thumb ? thumbnailDecodeSize(image.size())
                                                                 : image.size().boundedTo(QSize(4096, 4096));
                image = image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
                const QByteArray bytes = encodeImage(image.convertToFormat(QImage::Format_RGB888), "jpeg",
                                                     rendition == Rendition::thumb ? 86 : 90);
                if (!bytes.isEmpty() && writeCacheFile(part, bytes)) made = part;
            } else {
                qWarning().noquote() << QStringLiteral("PictureRenderService: %1: not a readable HEIF picture").arg(path);
            }
        } else {
            // Tried again once ffmpeg is there.
            if (!locator_.ffmpegPath()) return std::nullopt;
            const auto render = [&] { return renderWithFfmpeg(path, rendition, part, stop); };
            try {
                made = pace == Pace::throughGate ? BackgroundWorkGate::instance().runBackgroundJob(
                                                       render, QStringLiteral("picture thumbnail"), stop)
                                                 : render();
            } catch (const BackgroundJobCancelled&) {
                return std::nullopt;
            }
        }
        // Must come before the failure mark: a stopped run also yields no file, and a tile
        // scrolled out of view would otherwise mark a good picture as failed.
        if (stop.stop_requested()) return std::nullopt;
        const QString target = QDir(renditionFolder()).filePath(id + QStringLiteral(".jpg"));
        QFile rendered(part);
        // Copied by content, not renamed, so it also works when the temporary folder is on another
        // drive.
        if (!made || !rendered.open(QIODevice::ReadOnly) || !writeCacheFile(target, rendered.readAll())) {
            making_.markFailed(id);
            return std::nullopt;
        }
        return target;
    });
}

// Picks the file a tile should decode: a rendition, the original, or a thumbnail. None means there
// is nothing to draw; for a direct format that happens only when the file is gone.
std::optional<QString> PictureCaches::tileSource(const QString& path, std::stop_token stop) {
    if (isRenderedPicture(path)) return renderPicture(path, Rendition::thumb, Pace::throughGate, stop);
    if (!isDirectPicture(path)) return std::nullopt;
    const QFileInfo info(path);
    if (!info.exists()) return std::nullopt;
    if (info.size() <= kThumbnailAbove) return path;
    if (auto cached = cachedThumbnail(path)) {
        markRead(*cached);
        return cached;
    }
    if (auto made = makeThumbnail(path)) return made;
    // Without room or a working thumbnail, the tile still draws from the original, only more
    // slowly.
    return path;
}

// Either token ends the rendering: the tile leaving view or the wider stop. The decoding is left
// to the caller's function, which may run twice, first on the cached file and then on the picture.
QImage PictureCaches::tilePicture(const QString& path, const std::function<QImage(const QString&)>& decode,
                                  std::stop_token tileGone, std::stop_token stop) {
    std::stop_source either;
    const std::stop_callback gone(tileGone, [&either] { either.request_stop(); });
    const std::stop_callback ended(stop, [&either] { either.request_stop(); });
    const std::optional<QString> source = tileSource(path, either.get_token());
    if (!source) return {};
    QImage image = decode(*source);
    // Only a broken thumbnail is repaired. A null image from an original or a rendition is
    // returned as it is.
    if (!image.isNull() || !source->startsWith(thumbnailFolder() + u'/')) return image;
    qWarning().noquote() << QStringLiteral(
                                "ThumbnailService: %1: the thumbnail %2 does not decode; drawn from the picture")
                                .arg(path, *source);
    // Must go first: makeThumbnail would find the broken file, which is not empty, and return it
    // as cached.
    removeCachedPicture(QFileInfo(*source));
    image = decode(path);
    // Remade only when the original decodes, since a broken original would just fail again.
    if (!image.isNull()) makeThumbnail(path);
    return image;
}

// Counts writes from all threads under the lock and starts a prune at every 250th. Replacing the
// thread joins the previous one while the lock is held, so prune must not take pruneMutex_ itself.
void PictureCaches::noteThumbnailWritten() {
    std::lock_guard lock(pruneMutex_);
    if (++writesSincePrune_ < kWritesBetweenPrunes) return;
    writesSincePrune_ = 0;
    // A new thread waits for the one before it, long finished after 250 writes.
    pruning_ = std::jthread([this] { prune(); });
}

// None means the read failed, an empty list that nothing matched; the back-fill reports only the
// first as a failure.
std::optional<QStringList> libraryMediaPaths(LibraryDatabase& database, const QByteArray& sql, const SqlParams& params) {
    QStringList paths;
    auto read = database.run([&](DbSession& session) {
        return session.query(sql, params, [&](const ResultRow& row) {
            paths << row.text(0);
            return true;
        });
    });
    if (!read) {
        qWarning().noquote() << QStringLiteral("PictureRenderService: library read failed: ") + read.error().message;
        return std::nullopt;
    }
    return paths;
}

// Makes the missing thumb renditions ahead of time and returns how many calls gave one. A picture
// that fails is passed over and the rest go on.
int PictureCaches::backfillRenditions(LibraryDatabase& database, const std::function<bool()>& waitAtGate,
                                      std::stop_token stop) {
    // Stored extensions carry a leading dot, unlike the lists above. At most 20000 rows are taken,
    // lowest ids first.
    const std::optional<QStringList> paths = libraryMediaPaths(
        database,
        "SELECT file_path FROM library_media_items WHERE media_type = ? AND lower(extension) IN (?, ?, ?, ?, ?) "
        "ORDER BY id LIMIT ?",
        {QStringLiteral("Image"), QStringLiteral(".tif"), QStringLiteral(".tiff"), QStringLiteral(".avif"),
         QStringLiteral(".heic"), QStringLiteral(".heif"), qint64(20000)});
    if (!paths) {
        qWarning().noquote() << QStringLiteral("[LibraryIdentify] picture thumbnail backfill failed");
        return 0;
    }
    int made = 0;
    for (const QString& path : *paths) {
        if (stop.stop_requested()) break;
        // Checked before the gate, so pictures already done cost no waiting.
        if (!isRenderedPicture(path) || existingRendition(path, Rendition::thumb)) continue;
        // A refusal ends the loop but not the method: the prune below still runs.
        if (!waitAtGate()) break;
        if (renderPicture(path, Rendition::thumb, Pace::atOnce, stop)) ++made;
    }
    prune();
    return made;
}

// Clears old partial files, then trims each folder to its newest 20000 pictures, and returns how
// many files went. A missing folder simply lists nothing.
int PictureCaches::prune() {
    int removed = 0;
    const QDateTime threshold = QDateTime::currentDateTime().addSecs(-std::chrono::seconds(kPartialAge).count());
    for (const QString& folder : {thumbnailFolder(), renditionFolder()}) {
        std::vector<QFileInfo> kept;
        QDirIterator it(folder, QDir::Files | QDir::Hidden);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            // QSaveFile's temporary names end in random letters after the real name, so the ending
            // tells a finished picture from a partial one.
            const bool finished = info.fileName().endsWith(QStringLiteral(".jpg")) ||
                                  info.fileName().endsWith(QStringLiteral(".png"));
            if (finished) {
                kept.push_back(info);
            } else if (info.lastModified() < threshold && removeCachedPicture(info)) {
                ++removed;
            }
        }
        if (kept.size() <= std::size_t(kKeptFiles)) continue;
        // Oldest first by modification time, which markRead moves forward on use, so the least
        // recently used go first.
        std::sort(kept.begin(), kept.end(),
                  [](const QFileInfo& a, const QFileInfo& b) { return a.lastModified() < b.lastModified(); });
        // With 20003 files the condition holds for 0, 1 and 2, so the three oldest are removed.
        for (std::size_t i = 0; i + kKeptFiles < kept.size(); ++i) {
            if (removeCachedPicture(kept[i])) ++removed;
        }
    }
    return removed;
}

}  // namespace vlx
