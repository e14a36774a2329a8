/*
 * Captures JPEG stills of library videos with FFmpeg and keeps them in one folder under the cache
 * folder, named by the cache key of the video's path. Poster and hover requests run through
 * making_ under separate keys, look for usable files first, and take their seek positions from the
 * duration ffprobe reports. grabFrame does the capture for both. The backfill sends home videos
 * from the database through the same poster request.
 */
#include "app/media/photos/video_thumbnails.h"

#include "app/catalog/scan/file_kinds.h"
#include "app/core/background_work_gate.h"
#include "app/core/media_tool_input.h"
#include "app/db/library_database.h"
#include "app/media/photos/picture_caches.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cmath>

namespace vlx {
namespace {

// A poster frame smaller than this counts as blank, and the next position is tried; the last
// position is exempt.
constexpr qint64 kBlankFrameBytes = 2200;
constexpr int kBackfillLimit = 20000;

QString secondsText(qint64 ms) { return QString::number(double(ms) / 1000.0, 'f', 3); }

// An empty file counts as missing, so a later request makes it again instead of handing it out.
std::optional<QString> usable(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.size() > 0 ? std::optional(path) : std::nullopt;
}

}  // namespace

// Positions are in the order of trying: a quarter in but at most 10 seconds, a tenth in, then the
// start. A video of 20 seconds gives 5.000, 2.000 and 0; one of 60 seconds gives 10.000, 6.000 and
// 0. Without a known duration, 10 seconds is a guess that a short video may not reach, so the
// start follows.
QStringList posterSeekPositions(std::optional<qint64> durationMs) {
    if (!durationMs || *durationMs < 1) return {QStringLiteral("10"), QStringLiteral("0")};
    const qint64 quarter = std::min<qint64>(std::llround(0.25 * double(*durationMs)), 10000);
    const qint64 tenth = std::llround(0.1 * double(*durationMs));
    return {secondsText(quarter), secondsText(tenth), QStringLiteral("0")};
}

VideoThumbnails::VideoThumbnails(QString cacheFolder, FfmpegLocator locator, ProcessRunner runner)
    : cacheFolder_(std::move(cacheFolder)), locator_(std::move(locator)), runner_(std::move(runner)) {}

QString VideoThumbnails::folder() const { return QDir(cacheFolder_).filePath(QStringLiteral("video_thumbs")); }

std::optional<QString> VideoThumbnails::existingPoster(const QString& path) const {
    if (!isLibraryVideoFile(path)) return std::nullopt;
    return usable(QDir(folder()).filePath(pictureCacheKey(path) + QStringLiteral(".jpg")));
}

// ffprobe is asked for the bare number of seconds, so "12.345" becomes 12345. Text that is no
// number, such as the "N/A" of an unknown duration, gives no value, and neither do zero, negative
// or infinite ones.
std::optional<qint64> VideoThumbnails::readDurationMs(const QString& path, std::stop_token stop) const {
    const std::optional<QString> ffprobe = locator_.ffprobePath();
    if (!ffprobe) return std::nullopt;
    ProcessRequest request(
        *ffprobe,
        QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                    QStringLiteral("format=duration"), QStringLiteral("-of"), QStringLiteral("csv=p=0")} +
            localInput(path),
        std::chrono::seconds(15));
    request.stopToken = stop;
    request.tracked = true;
    const ProcessResult result = runner_.run(request);
    if (!result.succeeded()) return std::nullopt;
    bool ok = false;
    const double seconds = QString::fromUtf8(result.standardOutput).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(seconds) || seconds <= 0) return std::nullopt;
    return std::llround(seconds * 1000);
}

// Captures one frame into a temporary folder and copies it to the target only if it has at least
// smallestBytes bytes. Gives the target's path, or nothing on any failure, in which case the
// target is left as it was.
std::optional<QString> VideoThumbnails::grabFrame(const QString& path, const QString& position, const QString& quality,
                                                  const QString& target, std::chrono::seconds limit,
                                                  std::stop_token stop, qint64 smallestBytes) {
    const std::optional<QString> ffmpeg = locator_.ffmpegPath();
    if (!ffmpeg) return std::nullopt;
    const QTemporaryDir work(QDir(QDir::tempPath()).filePath(QStringLiteral("vlx-frame-XXXXXX")));
    if (!work.isValid()) return std::nullopt;
    const QString frame = work.filePath(QStringLiteral("frame.jpg"));
    // The seek stands before the input, so FFmpeg jumps near the position instead of decoding
    // everything up to it. The filter fits the frame into 480 × 480 and keeps its shape: 1920 ×
    // 1080 becomes 480 × 270. For the quality, a lower number means a better and larger JPEG.
    ProcessRequest request(*ffmpeg,
                           QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                                       QStringLiteral("error"), QStringLiteral("-ss"), position} +
                               localInput(path) +
                               QStringList{QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-vf"),
                                           QStringLiteral("scale=480:480:force_original_aspect_ratio=decrease"),
                                           QStringLiteral("-q:v"), quality, QStringLiteral("-y"), frame},
                           limit);
    request.stopToken = stop;
    request.tracked = true;
    const ProcessResult result = runner_.run(request);
    if (!result.succeeded()) {
        // A cancelled run is an expected end and is not logged.
        if (result.status != ProcessStatus::Cancelled) {
            qWarning().noquote() << QStringLiteral("VideoThumbnailService: %1: %2")
                                        .arg(path, result.status == ProcessStatus::TimedOut
                                                       ? QStringLiteral("timed out")
                                                       : QString::fromUtf8(result.standardError).trimmed());
        }
        return std::nullopt;
    }
    QFile grabbed(frame);
    // FFmpeg can report success without writing a frame, for instance after a seek past the end;
    // opening the file then fails.
    if (!grabbed.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = grabbed.readAll();
    if (bytes.isEmpty() || bytes.size() < smallestBytes) return std::nullopt;
    // The target is replaced only on commit. A partly written file must not appear under that
    // name, because existingPoster accepts any file that is not empty.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) return std::nullopt;
    return target;
}

std::optional<QString> VideoThumbnails::requestPoster(const QString& path, bool inBackground, std::stop_token stop) {
    if (!isLibraryVideoFile(path)) return std::nullopt;
    const QString key = pictureCacheKey(path);
    return making_.run(key, [&]() -> std::optional<QString> {
        // The look-up happens inside the run, so a caller that waited for the same video picks up
        // the poster just made.
        if (auto existing = existingPoster(path)) return existing;
        if (!QFileInfo::exists(path)) {
            making_.markFailed(key);
            return std::nullopt;
        }
        // A missing FFmpeg or folder is not marked as a failure of this video, unlike a missing
        // file above or attempts that give nothing below.
        if (!locator_.ffmpegPath() || !QDir().mkpath(folder())) return std::nullopt;
        const QString target = QDir(folder()).filePath(key + QStringLiteral(".jpg"));
        const auto attempts = [&]() -> std::optional<QString> {
            const QStringList positions = posterSeekPositions(readDurationMs(path, stop));
            for (qsizetype i = 0; i < positions.size() && !stop.stop_requested(); ++i) {
                // Earlier positions reject small frames, while the last takes any frame that is
                // not empty, so a video that is dark throughout still gets a poster. A frame of
                // 1800 bytes is refused at the first position but kept at the start.
                const bool last = i + 1 == positions.size();
                if (auto made = grabFrame(path, positions[i], QStringLiteral("4"), target, std::chrono::seconds(30),
                                          stop, last ? 1 : kBlankFrameBytes))
                    return made;
            }
            return std::nullopt;
        };
        std::optional<QString> made;
        try {
            made = inBackground ? BackgroundWorkGate::instance().runBackgroundJob(
                                      attempts, QStringLiteral("video thumbnail"), stop)
                                : attempts();
        } catch (const BackgroundJobCancelled&) {
            // A job cancelled at the gate leaves no failure mark, in line with the stop check
            // below.
            return std::nullopt;
        }
        if (!made && !stop.stop_requested()) making_.markFailed(key);
        return made;
    });
}

// Makes the missing frames at four points of the video and returns those that exist afterwards, so
// the list can hold fewer than four, or none.
QStringList VideoThumbnails::requestHoverFrames(const QString& path, std::stop_token stop) {
    if (!isLibraryVideoFile(path)) return {};
    const QString key = pictureCacheKey(path);
    const auto frameAt = [&](int percent) {
        return QDir(folder()).filePath(QStringLiteral("%1_%2.jpg").arg(key).arg(percent));
    };
    const QList<int> percentages{20, 40, 60, 80};
    // Tiles of one video asking at once share one run: the later caller
    // finds the frames the first one made.
    making_.run(key + QStringLiteral("_hover"), [&]() -> std::optional<QString> {
        QList<int> missing;
        for (const int percent : percentages) {
            if (!usable(frameAt(percent))) missing << percent;
        }
        if (missing.isEmpty() || !QFileInfo::exists(path) || !QDir().mkpath(folder())) return std::nullopt;
        // Hover positions are shares of the duration, so there is no fallback as there is for
        // posters: without a duration no new frame is made.
        const std::optional<qint64> duration = readDurationMs(path, stop);
        if (!duration) return std::nullopt;
        for (const int percent : missing) {
            // For a video of 90500 ms, 20 percent is 18100 ms, passed on as "18.100".
            const qint64 at = std::llround(double(*duration) * percent / 100.0);
            // The result is not checked: one failed frame does not keep the others from being
            // made, and a later request finds only that one missing.
            grabFrame(path, secondsText(at), QStringLiteral("5"), frameAt(percent), std::chrono::seconds(20), stop, 1);
        }
        return std::nullopt;
    });
    // Frames are read from the folder and not from the run's result, which is empty on every path.
    // Frames from earlier requests are thereby included.
    QStringList frames;
    for (const int percent : percentages) {
        if (auto frame = usable(frameAt(percent))) frames << *frame;
    }
    // The names differ only in the percentage, and with two digits each, text order is also time
    // order. A 5 would sort after 40.
    frames.sort();
    return frames;
}

// Returns the number of posters newly made. A failed database query also gives 0, with a warning
// in the log.
int VideoThumbnails::backfillPosters(LibraryDatabase& database, const std::function<bool()>& waitAtGate,
                                     const std::function<void(const QString&)>& progress, std::stop_token stop) {
    const std::optional<QStringList> paths = libraryMediaPaths(
        database, "SELECT file_path FROM library_media_items WHERE media_type = ? ORDER BY id LIMIT ?",
        {QStringLiteral("HomeVideo"), qint64(kBackfillLimit)});
    if (!paths) {
        qWarning().noquote() << QStringLiteral("[LibraryIdentify] video thumbnail backfill failed");
        return 0;
    }
    int made = 0;
    for (const QString& path : *paths) {
        // The stop is checked first, so a stopped run does not wait at the gate again; a false
        // answer from the gate ends the whole run.
        if (stop.stop_requested() || !waitAtGate()) break;
        if (existingPoster(path)) continue;
        // The loop has already waited at the gate, so the request runs directly and not as a
        // background job. A video that gives no poster is passed over and not counted.
        if (!requestPoster(path, false, stop)) continue;
        ++made;
        // Progress is reported at every 25th new poster: 60 made means reports at 25 and 50, and
        // the return value tells the rest.
        if (made % 25 == 0 && !stop.stop_requested()) progress(QStringLiteral("%1 pictures").arg(made));
    }
    return made;
}

}  // namespace vlx
