#pragma once

#include "app/subtitles/speech/whisper_engine.h"

#include <QFuture>

#include <memory>
#include <optional>
#include <vector>

namespace vlx {

// What a load needs besides the profile and its file; worked out on the
// worker before each load (guard preparation may count a crash, the probe
// may start child processes).
struct InferenceEnvironment {
    std::function<std::optional<QString>()> prepareGuardFile = [] { return prepareGuard(); };
    std::function<WhisperBackendSet()> probeVerdicts;
    std::function<QString()> gpuFingerprint;
    std::function<WhisperBackendSet()> available = &availableWhisperBackends;
    BindingsSource bindings = &bindingsForBackend;
};

// The application's: the guard file in the application-data folder, probes
// in child processes of the program cached per graphics stack, the
// libraries beside the program.
InferenceEnvironment applicationInferenceEnvironment();

// Speech recognition on one dedicated thread, "vlx-inference", that owns the
// loaded engine. Requests are handled one at a time in arrival order and each
// gets exactly one answer through its future, except one whose future was
// cancelled before its turn: it is skipped. The samples are copied into the
// request. Nothing on the worker waits for the UI thread.
class InferenceWorker {
public:
    explicit InferenceWorker(InferenceEnvironment environment = {});
    // Unloads and stops the thread. A native call in progress cannot be
    // interrupted: the thread then ends on its own when it returns, and the
    // destructor does not wait for it longer than a few seconds.
    ~InferenceWorker();
    InferenceWorker(const InferenceWorker&) = delete;
    InferenceWorker& operator=(const InferenceWorker&) = delete;

    // Loads the model unless the same one (same file, profile, GPU and probe
    // verdicts) is already loaded.
    QFuture<Result<void>> loadModel(const ModelProfile& profile, const QString& modelPath);
    QFuture<Result<std::vector<GeneratedSegment>>> transcribe(std::vector<float> samples, TranscribeOptions options);
    // Never fails: any error gives none.
    QFuture<std::optional<LoadOutlook>> loadOutlook(const ModelProfile& profile);
    QFuture<void> unload();

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace vlx
