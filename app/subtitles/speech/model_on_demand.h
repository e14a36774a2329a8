#pragma once

#include "app/base/result.h"
#include "app/subtitles/speech/installed_models.h"
#include "app/subtitles/speech/model_download_types.h"

#include <QFuture>
#include <QString>

namespace vlx {

class FfmpegLocator;
class ModelDownloader;
class SettingsStore;

// Whether subtitle generation can run now.
struct GenerationReadiness {
    bool toolsReady = false;      // both FFmpeg programs were found
    bool modelInstalled = false;  // the chosen speech model's file is on disk
    bool online = false;          // use_online_mode

    // A missing model can still be downloaded while online.
    bool canGenerate() const { return toolsReady && (modelInstalled || online); }
};

// The chosen model is the default ASR model (`asr_default_model`) when it is
// a profile of the catalogue, else its first ASR profile. Never fails: any
// error counts as not installed. Blocks on the disk: call it off the UI
// thread.
GenerationReadiness readGenerationReadiness(const ModelStore& store, const CuratedModels& catalogue,
                                            const SettingsStore& settings, const FfmpegLocator& tools);

// The profile's main file for a generation job: the file on disk, else a
// download of it while online (joining the profile's download when one
// already runs). Fails with the reason the user can act on.
// Checks the disk on the calling thread (call it off the UI thread); a
// download runs on the downloader's own thread, and `progress` hears its
// reports there until it ends. The future ends without a result when the
// downloader goes first.
QFuture<Result<QString>> ensureModelFile(ModelDownloader* downloader, const ModelStore& store,
                                         const ModelProfile& profile, bool online,
                                         ModelDownloadProgress progress = {});

}  // namespace vlx
