#pragma once

#include <QObject>
#include <QString>
#include <QThreadPool>

#include <memory>
#include <optional>
#include <stop_token>

namespace vlx {

class BackgroundWorkGate;
class LibraryDatabase;
class PhotoConvertJob;
class PictureCaches;
class ProcessingCenter;
class SettingsStore;
class VideoThumbnails;

// The photos area's services for the whole run: the one photo conversion,
// the picture caches and video posters under "<app data>/cache", the
// analysis's picture estimates and the identification run's thumbnails phase
// (it fills `pictureEstimateHook` and the two phase hooks while it lives). Made by start-up
// after the providers it uses, and gone before them: going away stops the
// conversion and every cache request under way.
class PhotosProvider : public QObject {
    Q_OBJECT
public:
    struct Services {
        LibraryDatabase& database;
        ProcessingCenter& center;
        SettingsStore& settings;
        BackgroundWorkGate& gate;
        QString appDataFolder;
    };
    explicit PhotosProvider(Services services, QObject* parent = nullptr);
    ~PhotosProvider() override;

    PhotoConvertJob& conversion() { return *conversion_; }
    PictureCaches& caches() { return *caches_; }
    VideoThumbnails& videoThumbnails() { return *videos_; }
    // Where picture tiles decode: six at a time, apart from the application's
    // shared pool, so a gallery scrolled through never holds up other work.
    QThreadPool& tileDecoding() { return tileDecoding_; }
    // Stops when the provider goes, or asks its work to stop: hand it to
    // cache requests.
    std::stop_token stopToken() const { return stop_.get_token(); }
    void requestStop() { stop_.request_stop(); }

    // The "photo_dates" post-index job's body (blocking, on the job's worker).
    void runPhotoDates(std::stop_token stop);

private:
    Services services_;
    std::stop_source stop_;
    std::unique_ptr<PictureCaches> caches_;
    std::unique_ptr<VideoThumbnails> videos_;
    std::unique_ptr<PhotoConvertJob> conversion_;
    // After the caches, so that it waits for the decodes that use them.
    QThreadPool tileDecoding_;
};

}  // namespace vlx
