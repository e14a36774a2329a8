#pragma once

#include "app/base/result.h"
#include "app/subtitles/speech/inference_worker.h"

#include <QString>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>

namespace vlx {

// The speech engine as generation jobs use it. Every transcription names the
// model it is for, so jobs of different models running side by side never
// transcribe with each other's model. Blocking; safe from any thread.
class GenerationEngine {
public:
    virtual ~GenerationEngine() = default;
    // Whether the next load first prepares the GPU; none when not known.
    virtual std::optional<LoadOutlook> loadOutlook(const ModelProfile& profile, std::stop_token stop) = 0;
    virtual Result<void> load(const ModelProfile& profile, const QString& modelPath, std::stop_token stop) = 0;
    virtual Result<std::vector<GeneratedSegment>> transcribe(const ModelProfile& profile, const QString& modelPath,
                                                             const std::vector<float>& samples,
                                                             const TranscribeOptions& options,
                                                             std::stop_token stop) = 0;
};

// The engine on the "vlx-inference" worker. One model is loaded at a time:
// a transcription holds the worker from the load of its model to its answer.
// A stop gives up waiting at once (the worker finishes the call on its own);
// a load is waited for 10 minutes at most, a transcription 5 minutes and
// the load outlook 1 minute.
class InferenceGenerationEngine final : public GenerationEngine {
public:
    explicit InferenceGenerationEngine(InferenceEnvironment environment);

    std::optional<LoadOutlook> loadOutlook(const ModelProfile& profile, std::stop_token stop) override;
    Result<void> load(const ModelProfile& profile, const QString& modelPath, std::stop_token stop) override;
    Result<std::vector<GeneratedSegment>> transcribe(const ModelProfile& profile, const QString& modelPath,
                                                     const std::vector<float>& samples,
                                                     const TranscribeOptions& options, std::stop_token stop) override;

private:
    Result<void> loadHeld(const ModelProfile& profile, const QString& modelPath, std::stop_token stop);

    std::function<WhisperBackendSet()> available_;
    std::mutex lease_;
    InferenceWorker worker_;
    QString loadedKey_;  // under lease_
};

}  // namespace vlx
