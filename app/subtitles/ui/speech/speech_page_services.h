#pragma once

#include "app/core/guarded_continuation.h"
#include "app/subtitles/speech/installed_models.h"
#include "app/subtitles/speech/speech_models_overview.h"

#include <functional>

namespace vlx {

class AddModelDownloads;
class AuditLog;
class CuratedModels;
class ModelDownloader;
class SettingsStore;

// What the AI Models and Lumaquill pages use of the application.
struct SpeechPageServices {
    SettingsStore* settings = nullptr;
    BackgroundRunner runInBackground;
    ModelDownloader* downloader = nullptr;
    // The application's add-a-model state over `downloader`.
    AddModelDownloads* addModels = nullptr;
    ModelStore store;
    const CuratedModels* catalogue = nullptr;
    // Where a model's removal is recorded; none records nothing.
    AuditLog* audit = nullptr;
    // Whether the GPU capability report names a GPU vendor (may be empty: no GPU
    // without known video memory).
    GpuVendorCheck gpuVendorNamed;
    // The speech engine's crash guard, whose notice the pages show.
    QString guardPath = backendGuardFilePath();
    // Shows the AI Models page (from the Lumaquill page); none: "Open AI
    // Models" is shown disabled with the reason.
    std::function<void()> openAiModels = {};
};

}  // namespace vlx
