#pragma once

#include "app/subtitles/speech/transcribe_options.h"
#include "app/base/result.h"
#include "app/db/tables/subtitle_gen_jobs_chunks.h"
#include "app/subtitles/speech/backend_guard.h"
#include "app/subtitles/speech/model_catalog.h"
#include "app/subtitles/speech/whisper_bindings.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vlx {

// Turns 16 kHz mono samples into timed segments.
class SpeechEngine {
public:
    virtual ~SpeechEngine() = default;
    virtual Result<std::vector<GeneratedSegment>> transcribe(const std::vector<float>& samples,
                                                             const TranscribeOptions& options) = 0;
    virtual void dispose() = 0;
};

// Where an engine gets a backend's library functions; tests give their own.
using BindingsSource = std::function<Result<WhisperBindings>(WhisperBackend)>;

// What a load needs to know besides the model: the crash guard (none: no
// crash protection), the backends the prober found working (empty: probing
// was not available), the graphics stack's fingerprint and the backends
// whose library is present.
struct WhisperEngineSetup {
    std::optional<WhisperBackendGuard> guard;
    WhisperBackendSet probeVerdicts;
    QString gpuFingerprint;
    WhisperBackendSet available;
    std::optional<WhisperBackend> preferred;
    BindingsSource bindings = &bindingsForBackend;
    // A word that ends a running transcription once it is set to non-zero
    // (with std::atomic_ref); none: a transcription always runs to its end.
    const int32_t* abortFlag = nullptr;
};

// The backend a load uses: guard blocks and backends the probe found not
// working are excluded.
WhisperBackend resolveWhisperBackend(const WhisperBackendSet& available, const WhisperBackendSet& probeVerdicts,
                                     const std::optional<BackendGuardState>& guardState);

// The thread count of a transcription: the option when it is 1 or more,
// else half the logical processors, 4 to 16.
int transcriptionThreads(int option, int logicalProcessors);

// The real engine over the speech library. Lives on the inference worker.
class WhisperEngine final : public SpeechEngine {
public:
    explicit WhisperEngine(WhisperEngineSetup setup);
    ~WhisperEngine() override;

    Result<void> load(const QString& modelPath);
    Result<std::vector<GeneratedSegment>> transcribe(const std::vector<float>& samples,
                                                     const TranscribeOptions& options) override;
    void dispose() override;
    WhisperBackend resolvedBackend() const { return backend_; }

private:
    WhisperEngineSetup setup_;
    std::optional<WhisperBindings> bindings_;
    void* context_ = nullptr;
    WhisperBackend backend_ = WhisperBackend::cpu;
};

// The placeholder engine used when no real one can run: one segment per
// started 3 s saying "[mock:<profile id>] cue <j> (<language or auto>)".
class MockTranscriber final : public SpeechEngine {
public:
    explicit MockTranscriber(ModelProfile profile) : profile_(std::move(profile)) {}
    Result<std::vector<GeneratedSegment>> transcribe(const std::vector<float>& samples,
                                                     const TranscribeOptions& options) override;
    void dispose() override {}

private:
    ModelProfile profile_;
};

// The engine for a profile, loaded with the model: the real one for a
// Whisper-family ASR profile when a speech library is present, else the
// placeholder; other roles have no engine.
Result<std::unique_ptr<SpeechEngine>> createSpeechEngine(const ModelProfile& profile, const QString& modelPath,
                                                         WhisperEngineSetup setup);

// Why a profile cannot run on the real engine, or none.
std::optional<QString> engineUnavailableReason(const ModelProfile& profile, bool nativesAvailable);

// Whether the next load runs on the GPU and has to prepare it first.
struct LoadOutlook {
    bool usesGpu = false;
    bool needsGpuWarmup = false;
};
std::optional<LoadOutlook> computeLoadOutlook(const ModelProfile& profile, const WhisperEngineSetup& setup);
QString loadOutlookText(const std::optional<LoadOutlook>& outlook);

}  // namespace vlx
