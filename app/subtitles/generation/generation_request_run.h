#pragma once

#include "app/subtitles/generation/generated_subtitle_saver.h"
#include "app/subtitles/generation/generation_defaults.h"
#include "app/subtitles/generation/subtitle_gen_service.h"
#include "app/subtitles/speech/model_download_types.h"

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace vlx {

// What running one request needs of the application.
struct GenerationContext {
    std::shared_ptr<SubtitleGenService> service;
    // The catalogue's speech-recognition profiles, in catalogue order.
    std::function<std::vector<ModelProfile>()> asrProfiles;
    // Where the profile's model file is, or why it cannot be used; a future
    // still running is a download of the model, whose reports go to the
    // progress sink on the downloader's thread until it ends (called on the
    // run's worker).
    std::function<QFuture<Result<QString>>(const ModelProfile&, ModelDownloadProgress)> modelPath;
    std::function<GenerationDefaults()> defaults;
    SubtitleRegistration registration;
};

enum class GenerationRunStatus { completed, failed, cancelled, stopped };

struct GenerationRunOutcome {
    GenerationRunStatus status = GenerationRunStatus::failed;
    QString detail;  // the failure's words
    std::optional<QString> savedPath;
    std::optional<qint64> jobId;
    // The engine finished, but what it made was refused or could not be kept.
    bool sidecarRefused = false;
};

// The settings a request runs with: the profile, the request's language
// and translate choice, the default chunk plan and the cue timing of the
// defaults read now.
SubtitleGenSettings settingsForRequest(const ModelProfile& profile, const SubtitleGenRequest& request,
                                       const GenerationDefaults& defaults);

// The stored job becomes "cancelled" when it is still unfinished; errors are
// only logged.
void markJobCancelled(const SubtitleGenJobStore& store, qint64 jobId);

// One request from its model to a saved, registered subtitle: the road's
// events go to `onEvent` as they come (the completed one too, only once the
// subtitle is saved and the job marked completed). `cancelRequested` is asked
// at every step of the road and before every sub chunk; a cancel that arrives
// before the completed event keeps the subtitle from being saved. A model
// that downloads first is waited for (only the shutdown stops that wait; a
// cancel is seen once it ended), told by a modelDownloading event; its byte
// reports go to `downloadProgress`, which may hear them on another thread
// and after the run has returned. Blocking: call it on a worker.
GenerationRunOutcome runGenerationRequest(const GenerationContext& context, const SubtitleGenRequest& request,
                                          std::optional<qint64> jobId,
                                          const std::function<void(const SubtitleGenEvent&)>& onEvent,
                                          ModelDownloadProgress downloadProgress,
                                          const std::function<bool()>& cancelRequested, std::stop_token shutdown);

}  // namespace vlx
