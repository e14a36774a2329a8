#pragma once

#include <QDateTime>
#include <QMetaObject>

#include <optional>

namespace vlx {

class PhotosProvider;
class TranscodeAnalysisController;

// While one lives, the screens of areas built before the photos area reach
// it: picture thumbnails draw from its caches (TIFF, AVIF and HEIC pictures
// included), Home media shows its tiles, picture viewer and photo comparison,
// and the photo rows of Shrink & Convert open the Convert photos dialog; once
// a conversion replaced pictures, their rows there take the new files'
// estimates. Made by start-up with the provider; gone before it. Going away stops
// the cache requests under way, so the hooks clear without waiting on them.
class PhotoScreenHooks {
public:
    explicit PhotoScreenHooks(PhotosProvider& photos, TranscodeAnalysisController* analysis = nullptr);
    ~PhotoScreenHooks();
    PhotoScreenHooks(const PhotoScreenHooks&) = delete;
    PhotoScreenHooks& operator=(const PhotoScreenHooks&) = delete;

private:
    void conversionChanged();

    PhotosProvider& photos_;
    TranscodeAnalysisController* analysis_;
    QMetaObject::Connection followed_;
    std::optional<QDateTime> lastFinished_;
};

}  // namespace vlx
