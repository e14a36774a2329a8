#pragma once

#include "app/subtitles/speech/model_download_types.h"

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>

namespace vlx {

// The application's model downloads: each profile's files travel on a worker
// thread of its own ("model-download"), and every step comes back as an
// `event` on the thread that owns the downloader. One download per profile
// at a time; different profiles may download side by side.
class ModelDownloader : public QObject {
    Q_OBJECT
public:
    explicit ModelDownloader(ModelDownloadEnvironment environment, QObject* parent = nullptr);
    // Cancels every download still running; never waits on a transfer.
    ~ModelDownloader() override;

    // Starts the profile's download. Refusals (already running, terms not
    // accepted, not pinned to a checksum) come back at once without an
    // event; `whenDone` gets the main file or the failure.
    void download(const ModelProfile& profile, std::function<void(const ModelDownloadResult&)> whenDone = {});
    // `whenDone` also gets the outcome of the profile's running download;
    // false (and nothing is kept) when none runs.
    bool joinDownload(const QString& profileId, std::function<void(const ModelDownloadResult&)> whenDone);
    // Stops the profile's download, keeping what arrived.
    void cancel(const QString& profileId);
    bool isDownloading(const QString& profileId) const;

Q_SIGNALS:
    void event(const vlx::ModelDownloadEvent& event);

private:
    struct Active;
    // `total`: the bytes the job counted for the whole profile.
    void finish(const ModelProfile& profile, const ModelDownloadResult& result, qint64 total);

    ModelDownloadEnvironment environment_;
    std::map<QString, std::shared_ptr<Active>> active_;
};

}  // namespace vlx
