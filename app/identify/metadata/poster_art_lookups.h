#pragma once

#include "app/identify/metadata/poster_art_service.h"

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QThreadPool;

namespace vlx {

// The picture look-ups that screens make. Each runs on the look-ups' own
// worker threads and hands back a future that a screen continues on its own
// thread (`continueOnThreadOf(widget, future, ...)`), so the UI thread never
// waits for the disk, the database or the network. A picture file found for a film address
// or a series is given at once afterwards, for as long as that file is there;
// requests for the same picture while one is under way share it.
class PosterArtLookups {
public:
    static constexpr int kThreads = 6;

    explicit PosterArtLookups(std::shared_ptr<PosterArtService> service);
    // Abandons the service's fetches and waits for the look-ups under way;
    // the futures of look-ups that had not begun end cancelled.
    ~PosterArtLookups();
    PosterArtLookups(const PosterArtLookups&) = delete;
    PosterArtLookups& operator=(const PosterArtLookups&) = delete;

    // The file of one "file://" or web address (trimmed); nothing for any
    // other address.
    QFuture<std::optional<QString>> posterFileFor(const QString& address);
    // A show's poster by its show key and series ids, remembered under
    // "tv|<TheTVDB id>|<TMDB id>|<show key in lower case>" (a missing id is 0).
    QFuture<std::optional<QString>> showPosterImage(const QString& showName, std::optional<qint64> tmdbId,
                                                        std::optional<qint64> tvdbId);
    // The picture's bytes (a local picture, a cached copy or a fetch), without
    // writing the cache.
    QFuture<std::optional<QByteArray>> artBytesFor(const QString& address);

    PosterArtService& service() { return *service_; }

private:
    QFuture<std::optional<QString>> remembered(const QString& key, std::function<std::optional<QString>()> work);

    std::shared_ptr<PosterArtService> service_;
    std::unique_ptr<QThreadPool> threads_;
    std::mutex mutex_;
    QHash<QString, QString> found_;
    QHash<QString, QFuture<std::optional<QString>>> pending_;
};

}  // namespace vlx
