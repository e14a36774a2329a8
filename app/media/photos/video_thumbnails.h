#pragma once

#include "app/catalog/scan/ffmpeg_tools.h"
#include "app/core/process_runner.h"
#include "app/media/photos/keyed_once.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stop_token>

namespace vlx {

class LibraryDatabase;

// Where ffmpeg seeks for a poster: a quarter of the way in but never past
// 10 s, then a tenth of the way in, then the start ("10" and "0" without a
// length), in seconds with three decimals.
QStringList posterSeekPositions(std::optional<qint64> durationMs);

// The still pictures of video tiles, in the "video_thumbs" folder of the cache
// folder: one poster per video (a frame that is not nearly blank, from the
// first position that gives one) and four hover frames at 20, 40, 60 and 80 %
// of the running time. Each is written by ffmpeg into a private temporary
// folder and takes its cache name only after ffmpeg ended well, so a run
// killed at its time limit never leaves a picture that counts. A video whose
// every poster attempt failed is not tried again in this run (until it
// changes). Thread-safe;
// the same video asked twice at once is made once (its poster and its hover
// frames alike). Blocking.
class VideoThumbnails {
public:
    explicit VideoThumbnails(QString cacheFolder, FfmpegLocator locator = FfmpegLocator(),
                             ProcessRunner runner = ProcessRunner());

    std::optional<QString> existingPoster(const QString& path) const;
    // `inBackground`: behind the background-work gate as "video thumbnail".
    std::optional<QString> requestPoster(const QString& path, bool inBackground = true, std::stop_token stop = {});
    QStringList requestHoverFrames(const QString& path, std::stop_token stop = {});
    std::optional<qint64> readDurationMs(const QString& path, std::stop_token stop = {}) const;

    // The identification run's thumbnails phase: a poster for every home
    // video without one (at most 20,000), waiting at the gate before each;
    // `progress` hears "<n> pictures" after every 25th. The number made.
    int backfillPosters(LibraryDatabase& database, const std::function<bool()>& waitAtGate,
                        const std::function<void(const QString&)>& progress, std::stop_token stop);

    QString folder() const;

private:
    std::optional<QString> grabFrame(const QString& path, const QString& position, const QString& quality,
                                     const QString& target, std::chrono::seconds limit, std::stop_token stop,
                                     qint64 smallestBytes);

    QString cacheFolder_;
    FfmpegLocator locator_;
    ProcessRunner runner_;
    KeyedOnce making_;
};

}  // namespace vlx
