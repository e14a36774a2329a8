#pragma once

#include "app/subtitles/speech/backend_guard.h"
#include "app/subtitles/speech/backend_prober.h"
#include "app/subtitles/speech/gpu_facts.h"
#include "app/subtitles/speech/installed_models.h"
#include "app/subtitles/speech/model_catalog.h"

#include <QDateTime>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stop_token>
#include <vector>

namespace vlx {

class ProcessRunner;

// What the AI Models and Lumaquill pages show, read in one go off the UI
// thread: opening the speech library and checking files never happen there.
struct SpeechModelsOverview {
    std::vector<ModelProfile> asrProfiles;  // role asr, catalogue order
    std::set<QString> installed;
    std::optional<QString> installedError;  // why the installed set could not be read
    std::set<QString> packaged;  // installed by a distribution package: read only
    std::map<QString, QDateTime> installDates;
    WhisperBackendSet available;  // speech libraries that open
    BackendGuardState guard;
    std::optional<ProbeVerdicts> verdicts;  // of the current graphics stack only
    GpuSummary gpu;

    bool nativesAvailable() const { return !available.empty(); }
};

// Whether the GPU capability report names a vendor other than none; false
// when it names none, or cannot be had before `stop`. Blocks.
using GpuVendorCheck = std::function<bool(std::stop_token stop)>;

// Where the crash guard and the backend probe keep what they learned.
struct GpuFactFiles {
    QString guard = backendGuardFilePath();
    QString probe = backendProbeFilePath();
};

// The graphics facts alone (guard, verdicts of the current graphics stack,
// GPU summary): with the video memory known there is a GPU, else only when
// `vendorNamed` (may be empty: none) says so. Blocks: reads files.
SpeechModelsOverview readGpuFacts(std::optional<int> videoMemoryMb, const GpuVendorCheck& vendorNamed,
                                  std::stop_token stop, const GpuFactFiles& files = {});

// Blocks: reads files, opens the speech libraries, asks nvidia-smi and the
// GPU capability report.
SpeechModelsOverview readSpeechModelsOverview(const ModelStore& store, const CuratedModels& catalogue,
                                              const ProcessRunner& runner, const GpuVendorCheck& vendorNamed,
                                              std::stop_token stop);

// The tier a profile is listed under: its declared tier, raised by its size
// and video memory.
ModelTier displayTier(const ModelProfile& profile);
// "5.00 B", "1.00 KB", "300 MB", "1.50 GB".
QString formatModelSize(qint64 bytes);
// The profile's total size, and " (estimated)" when only an estimate is known.
QString modelSizeText(const ModelProfile& profile);
// "runs on CPU (1 GB+ RAM)", "needs a GPU with 4 GB+ VRAM", ...
QString modelNeedsText(const ModelProfile& profile);
// How a licence is named: the AI Models rows tidy "apache-" away, the Add a
// model cards only capitalise.
enum class LicenceWording { modelRow, addModelCard };
// "MIT", "Apache-2.0", "see model page".
QString licenceName(const QString& license, LicenceWording wording = LicenceWording::modelRow);
// The working GPU backends the guard does not block, in probe order.
WhisperBackendSet usableGpuBackends(const WhisperBackendSet& working, const WhisperBackendSet& blocked);
// Where transcription will run, in words.
QString engineStatusText(const SpeechModelsOverview& overview);

}  // namespace vlx
