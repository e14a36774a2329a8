#include "app/media/photos/ui/photo_screen_hooks.h"

#include "app/media/photos/photo_convert_form.h"
#include "app/media/photos/photo_convert_job.h"
#include "app/media/photos/photos_provider.h"
#include "app/media/photos/picture_caches.h"
#include "app/media/photos/ui/photo_convert_dialog.h"
#include "app/media/transcode/transcode_analysis_controller.h"
#include "app/media/ui/transcode/library_conversion_overview.h"
#include "app/ui_kit/picture_thumbnail.h"

#include <QFileInfo>

namespace vlx {
namespace {

PhotoRow rowOf(const TranscodeEstimate& estimate) {
    return PhotoRow{estimate.filePath, QFileInfo(estimate.filePath).fileName(), estimate.recommendation};
}

}  // namespace

PhotoScreenHooks::PhotoScreenHooks(PhotosProvider& photos, TranscodeAnalysisController* analysis)
    : photos_(photos), analysis_(analysis) {
    PictureCaches& caches = photos.caches();
    thumbnailSourceHook().fill(
        [&caches, stop = photos.stopToken()](const QString& path) { return caches.tileSource(path, stop); });
    photoUnconvertibleHook().fill([](const TranscodeEstimate& row) { return unconvertibleReason(rowOf(row)); });
    convertPhotosHook().fill([&photos](QWidget* over, const std::vector<TranscodeEstimate>& rows) {
        std::vector<PhotoRow> photoRows;
        for (const TranscodeEstimate& row : rows) photoRows.push_back(rowOf(row));
        openPhotoConversion(over, photoRows, photos.conversion());
    });
    if (analysis_) {
        lastFinished_ = photos.conversion().state().finishedAt;
        followed_ = QObject::connect(&photos.conversion(), &PhotoConvertJob::changed, &photos.conversion(),
                                     [this] { conversionChanged(); });
    }
}

void PhotoScreenHooks::conversionChanged() {
    const PhotoConvertState& state = photos_.conversion().state();
    if (state.running || !state.finishedAt || state.finishedAt == lastFinished_) return;
    lastFinished_ = state.finishedAt;
    if (!state.lastRun || !state.spec || !state.spec->replaceOriginal) return;
    std::vector<TranscodeAnalysisController::ReplacedPicture> replaced;
    for (const PhotoConvertResult& result : state.lastRun->results) {
        if (result.converted()) replaced.push_back({result.sourcePath, *result.outputPath});
    }
    analysis_->refreshReplacedPictures(std::move(replaced));
}

PhotoScreenHooks::~PhotoScreenHooks() {
    QObject::disconnect(followed_);
    photos_.requestStop();
    convertPhotosHook().clear();
    photoUnconvertibleHook().clear();
    thumbnailSourceHook().clear();
}

}  // namespace vlx
