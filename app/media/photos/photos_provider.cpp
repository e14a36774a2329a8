/*
 * Builds the picture caches, video posters and conversion job, and fills the hooks through which
 * library analysis and identification reach them. The two phase hooks pass the run's gate,
 * progress and stop token on to the back-fills, so those pause and end with the run. Destruction
 * goes the other way: stop first, then the hooks, then the conversion.
 */
#include "app/media/photos/photos_provider.h"

#include "app/catalog/scan/home_media_rows.h"
#include "app/identify/identify_run.h"
#include "app/identify/library_identify.h"
#include "app/media/photos/photo_convert_job.h"
#include "app/media/photos/photo_shrink_estimate.h"
#include "app/media/photos/photo_taken_dates.h"
#include "app/media/photos/picture_caches.h"
#include "app/media/photos/video_thumbnails.h"
#include "app/media/transcode/transcode_analysis_service.h"

#include <QDir>

#include <stop_token>

namespace vlx {

// services_ is declared first, so the initialisers after it read the member and not the moved-from
// parameter.
PhotosProvider::PhotosProvider(Services services, QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      caches_(std::make_unique<PictureCaches>(QDir(services_.appDataFolder).filePath(QStringLiteral("cache")))),
      videos_(std::make_unique<VideoThumbnails>(QDir(services_.appDataFolder).filePath(QStringLiteral("cache")))),
      conversion_(std::make_unique<PhotoConvertJob>(services_.database, services_.center)) {
    tileDecoding_.setMaxThreadCount(6);
    photoExifDateHook().fill([](const QString& path) { return exifTakenDate(path); });
    pictureEstimateHook().fill(
        [](const QString& path, const QString& extension, const std::optional<QString>& fileName,
           std::optional<qint64> size) { return estimatePictureFile(extension, fileName, path, size); });
    // Captures this, so the hook must be cleared before videos_ goes.
    videoThumbnailPhaseHook().fill([this](IdentifyRun& run) {
        videos_->backfillPosters(
            services_.database, [&run] { return run.waitAtGate(); },
            [&run](const QString& text) { run.setProgress(text); }, run.stopToken());
    });
    pictureThumbnailPhaseHook().fill([this](IdentifyRun& run) {
        caches_->backfillRenditions(
            services_.database, [&run] { return run.waitAtGate(); }, run.stopToken());
    });
}

// Members go in reverse order afterwards: the tile pool waits for its decodes while the caches
// still exist.
PhotosProvider::~PhotosProvider() {
    stop_.request_stop();
    photoExifDateHook().clear();
    pictureEstimateHook().clear();
    videoThumbnailPhaseHook().clear();
    pictureThumbnailPhaseHook().clear();
    conversion_.reset();
}

void PhotosProvider::runPhotoDates(std::stop_token stop) {
    // Either stop ends it: the job's own, or this provider going away.
    std::stop_source both;
    // A callback runs at once if its token is already stopped, so a late start ends early too.
    const std::stop_callback fromJob(stop, [&] { both.request_stop(); });
    const std::stop_callback fromProvider(stop_.get_token(), [&] { both.request_stop(); });
    PhotoDateBackfill(services_.database, services_.settings, services_.gate).runPhotoDateBackfill(both.get_token());
}

}  // namespace vlx
