/*
 * Plugs the photo tiles, viewer, comparison, preview and conversion into hooks that other screens
 * call. The constructor fills the hooks with callbacks that refer to the PhotosProvider, and the
 * destructor clears them, so the provider must outlive this object. If an analysis controller is
 * given, the object also follows the conversion job and tells the controller which pictures a
 * finished run has replaced.
 */
#include "app/media/photos/ui/photo_screen_hooks.h"

#include "app/home_media/ui/home_media_model.h"
#include "app/home_media/ui/home_media_thumbnails.h"
#include "app/home_media/ui/home_media_viewers.h"
#include "app/media/photos/photo_convert_form.h"
#include "app/media/photos/photo_convert_job.h"
#include "app/media/photos/photos_provider.h"
#include "app/media/photos/picture_caches.h"
#include "app/media/photos/ui/compare_photos_dialog.h"
#include "app/media/photos/ui/media_tiles.h"
#include "app/media/photos/ui/photo_convert_dialog.h"
#include "app/media/photos/ui/picture_preview.h"
#include "app/media/photos/ui/picture_viewer.h"
#include "app/media/transcode/transcode_analysis_controller.h"
#include "app/media/ui/transcode/library_conversion_overview.h"
#include "app/ui_kit/picture_thumbnail.h"

#include <QFileInfo>

namespace vlx {
namespace {

// The name shown is the last part of the path: /photos/a.jpg gives a.jpg.
PhotoRow rowOf(const TranscodeEstimate& estimate) {
    return PhotoRow{estimate.filePath, QFileInfo(estimate.filePath).fileName(), estimate.recommendation};
}

// Home media's tiles, viewer and comparison are this area's.
void fillHomeMediaHooks(PhotosProvider& photos) {
    homeMediaTileHook().fill([&photos](const QString& mediaType, const QString& path, double side,
                                       std::function<void()> changed) {
        // The tile is made without a parent, so the caller has to place it in a widget or delete
        // it.
        QWidget* tile = makeMediaTile(mediaType, path, homeMediaKindIcon(mediaType), side, photos);
        // The two kinds of tile report differently. A picture calls changed after success and
        // failure alike, a video only once it has a poster to show. Any other tile gets no
        // connection.
        if (auto* picture = qobject_cast<PictureTile*>(tile))
            QObject::connect(picture, &PictureTile::settled, picture, [changed](bool) { changed(); });
        else if (auto* video = qobject_cast<VideoTile*>(tile))
            QObject::connect(video, &VideoTile::posterShown, video, changed);
        return tile;
    });
    homeMediaViewerHook().fill([&photos](QWidget* page, const QStringList& paths, const QMap<QString, QString>& names,
                                         int first) -> QDialog* {
        // Callers must expect a null dialog for an empty list.
        if (paths.isEmpty()) return nullptr;
        auto* viewer = new PictureViewer(photos.caches(), paths, names, first, photos.stopToken(), page);
        // The viewer deletes itself on closing, so the returned pointer is good only until then.
        viewer->setAttribute(Qt::WA_DeleteOnClose);
        viewer->open();
        return viewer;
    });
    homeMediaComparisonHook().fill([&photos](QWidget* page, const LibraryMediaItem& a, const LibraryMediaItem& b,
                                             std::function<void(const LibraryMediaItem&)> chosen) -> QDialog* {
        auto* comparison = new ComparePhotosDialog(photos.caches(), a, b, photos.stopToken(), page);
        comparison->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(comparison, &QDialog::accepted, comparison, [comparison, chosen = std::move(chosen)] {
            // Accepting without a chosen item calls nothing.
            if (comparison->chosen()) chosen(*comparison->chosen());
        });
        comparison->open();
        return comparison;
    });
    homeMediaPreviewHook().fill([&photos](QWidget* parent, const QString& mediaType, const QString& path,
                                          std::function<void(bool)> settled) -> QWidget* {
        auto* preview = new PicturePreview(photos.caches(), photos.stopToken(), parent);
        // Connected before showPreview(), so a result that is already known during that call is
        // not missed.
        QObject::connect(preview, &PicturePreview::settled, preview, [preview, settled = std::move(settled)] {
            settled(preview->showing() == PicturePreview::Showing::picture);
        });
        preview->showPreview(mediaType, path);
        return preview;
    });
}

void clearHomeMediaHooks() {
    homeMediaPreviewHook().clear();
    homeMediaComparisonHook().clear();
    homeMediaViewerHook().clear();
    homeMediaTileHook().clear();
}

}  // namespace

PhotoScreenHooks::PhotoScreenHooks(PhotosProvider& photos, TranscodeAnalysisController* analysis)
    : photos_(photos), analysis_(analysis) {
    fillHomeMediaHooks(photos);
    PictureCaches& caches = photos.caches();
    thumbnailPictureHook().fill(
        [&caches, stop = photos.stopToken()](const QString& path, int pixels, std::stop_token shown) {
            return caches.tilePicture(
                path, [pixels](const QString& source) { return decodeSquareThumbnail(source, pixels); }, shown, stop);
        });
    photoUnconvertibleHook().fill([](const TranscodeEstimate& row) { return unconvertibleReason(rowOf(row)); });
    convertPhotosHook().fill([&photos](QWidget* over, const std::vector<TranscodeEstimate>& rows) {
        std::vector<PhotoRow> photoRows;
        for (const TranscodeEstimate& row : rows) photoRows.push_back(rowOf(row));
        openPhotoConversion(over, photoRows, photos.conversion());
    });
    if (analysis_) {
        // Starts from the finish time already there, so a run that ended before this object
        // existed is not reported at the next change.
        lastFinished_ = photos.conversion().state().finishedAt;
        // The context object is the job and not this object, so the connection does not end by
        // itself here; the destructor has to cut it.
        followed_ = QObject::connect(&photos.conversion(), &PhotoConvertJob::changed, &photos.conversion(),
                                     [this] { conversionChanged(); });
    }
}

void PhotoScreenHooks::conversionChanged() {
    const PhotoConvertState& state = photos_.conversion().state();
    // The signal can come many times for one run. Only a finished run with a new finish time
    // passes: if the last one seen ended at 10:00, one that ends at 10:05 is handled once, and
    // later signals with 10:05 leave here.
    if (state.running || !state.finishedAt || state.finishedAt == lastFinished_) return;
    // Noted before the next test, so a run that only made copies also counts as seen.
    lastFinished_ = state.finishedAt;
    if (!state.lastRun || !state.spec || !state.spec->replaceOriginal) return;
    std::vector<TranscodeAnalysisController::ReplacedPicture> replaced;
    for (const PhotoConvertResult& result : state.lastRun->results) {
        // Pictures that were not converted are left out, since they have no new file to look at.
        if (result.converted()) replaced.push_back({result.sourcePath, *result.outputPath});
    }
    analysis_->refreshReplacedPictures(std::move(replaced));
}

PhotoScreenHooks::~PhotoScreenHooks() {
    // Cut first, so that a change of the job during the stop below cannot reach an object that is
    // being destroyed.
    QObject::disconnect(followed_);
    photos_.requestStop();
    convertPhotosHook().clear();
    photoUnconvertibleHook().clear();
    thumbnailPictureHook().clear();
    clearHomeMediaHooks();
}

}  // namespace vlx
