#pragma once

#include "app/core/json.h"
#include "app/base/result.h"
#include "app/subtitles/speech/installed_models.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace vlx {

class LibraryDatabase;

enum class ModelDownloadStatus { starting, downloading, verifying, done, cancelled, errored };
// Starting, downloading or verifying: the download has not ended.
bool isRunningDownloadStatus(ModelDownloadStatus status);

// Bytes of a model download so far and the bytes expected (0 while unknown).
using ModelDownloadProgress = std::function<void(qint64 received, qint64 total)>;

// One step of a model download, as the views follow it.
struct ModelDownloadEvent {
    QString profileId;
    ModelDownloadStatus status = ModelDownloadStatus::starting;
    qint64 received = 0;
    qint64 total = 0;  // 0 until a size is known
    QString error;     // errored only
};

enum class ModelDownloadErrorKind {
    busy,
    termsNotAccepted,
    notReady,
    blockedAddress,
    httpStatus,
    stalled,
    network,
    diskSpace,
    checksum,
    cancelled,
    file,
};

struct ModelDownloadError {
    ModelDownloadErrorKind kind = ModelDownloadErrorKind::network;
    QString text;
    int osError = 0;  // the system's error code of a failed file write, else 0
};

// The main file of the profile once every file is in place and proved.
using ModelDownloadResult = Result<QString, ModelDownloadError>;

// What a download needs of the application; tests give their own.
struct ModelDownloadEnvironment {
    ModelStore store;
    // Every address connected to, on every redirect hop (default: public
    // addresses only).
    std::function<bool(const QString& numericAddress)> allowAddress;
    // The address rule on the URL text (default: isBlockedDownloadUrl).
    std::function<bool(const QString& url)> urlBlocked;
    // Free bytes on the drive of a folder; none when the drive does not say.
    std::function<std::optional<qint64>(const QString& folder)> freeBytes;
    // Whether the terms of a model under terms were accepted; without it such
    // a model is refused.
    std::function<bool(const ModelProfile& profile)> termsAccepted;
    // Audit entries ("model_download_complete", "model_download_hash_mismatch").
    std::function<void(const QString& operation, const QString& target, const Json& details)> audit;
    std::function<void(const ModelProfile& profile)> completed;
    std::chrono::milliseconds stallLimit{60000};
};

// The environment of the application: public addresses only, the drive's
// free space, terms from the settings, audit entries in the library (none
// once it has closed) and the "modelDownloadComplete" notification.
ModelDownloadEnvironment applicationDownloadEnvironment(ModelStore store, std::weak_ptr<LibraryDatabase> database);

}  // namespace vlx
