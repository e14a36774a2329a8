#pragma once

#include "app/subtitles/speech/model_download_types.h"

#include <atomic>
#include <functional>

namespace vlx {

// One profile's download, run start to end on a worker thread: every file in
// list order into "<name>.partial" in the model folder, resumed from what is
// already there, proved by SHA-256 and only then renamed to its name, so a
// partial file never stands under the final name. Stalls resume up to three
// times; a checksum mismatch deletes the partial file. `report` gets every
// event (from the worker thread); `cancel` stops the transfer as soon as it
// can, keeping what arrived.
class ModelDownloadJob {
public:
    ModelDownloadJob(ModelProfile profile, const ModelDownloadEnvironment& environment,
                     std::function<void(const ModelDownloadEvent&)> report, const std::atomic_bool& cancel);

    ModelDownloadResult run();
    // Bytes received and expected so far for the whole profile; once `run`
    // has succeeded, both are what arrived.
    qint64 received() const { return received_; }
    qint64 total() const { return total_; }

private:
    struct Transfer {
        QString name;
        QString url;
        QString sha256;
        qint64 base = 0;
    };

    Result<QString, ModelDownloadError> transferFile(const Transfer& file, const QString& folder);
    Result<QString, ModelDownloadError> verify(const Transfer& file, const QString& folder, const QString& partial);
    std::optional<ModelDownloadError> checkSpace(const QString& folder, qint64 bytes) const;
    void emitEvent(ModelDownloadStatus status, const QString& error = {});

    ModelProfile profile_;
    const ModelDownloadEnvironment& environment_;
    std::function<void(const ModelDownloadEvent&)> report_;
    const std::atomic_bool& cancel_;
    qint64 received_ = 0;
    qint64 total_ = 0;
    int stalls_ = 0;
};

}  // namespace vlx
