/*
 * Turns the inference worker's futures into blocking calls with a time limit and remembers which
 * model the worker holds. Both load and transcribe take lease_ and then go through loadHeld, which
 * skips the load when the wanted model is already there. loadOutlook takes no lease, so asking it
 * does not wait for another job's transcription to release the mutex.
 */
#include "app/subtitles/generation/generation_engine.h"

#include "app/subtitles/generation/future_wait.h"

namespace vlx {
namespace {

constexpr auto kLoadLimit = std::chrono::minutes(10);
constexpr auto kTranscribeLimit = std::chrono::minutes(5);

// The path is part of the key, so the same profile with another model file is loaded again.
QString loadKeyOf(const ModelProfile& profile, const QString& modelPath) {
    return profile.profileId + u'|' + modelPath;
}

}  // namespace

// available_ is declared before worker_ and therefore copied first; the environment is moved into
// the worker only afterwards.
InferenceGenerationEngine::InferenceGenerationEngine(InferenceEnvironment environment)
    : available_(environment.available), worker_(std::move(environment)) {}

std::optional<LoadOutlook> InferenceGenerationEngine::loadOutlook(const ModelProfile& profile, std::stop_token stop) {
    // A model the engine cannot run has nothing to prepare: the worker (and
    // the guard and probes it would run first) is left alone.
    if (engineUnavailableReason(profile, available_ && !available_().empty())) return std::nullopt;
    // The outer optional is empty when no answer came, the inner one when the worker answered that
    // it does not know. Callers get none for both.
    const std::optional<std::optional<LoadOutlook>> answer =
        awaitFuture(worker_.loadOutlook(profile), stop, std::chrono::seconds(60));
    if (!answer && !stop.stop_requested())
        qWarning().noquote() << "[inference] load outlook unavailable (no answer in time)";
    return answer.value_or(std::nullopt);
}

Result<void> InferenceGenerationEngine::load(const ModelProfile& profile, const QString& modelPath,
                                             std::stop_token stop) {
    // Checked before the lease is taken, so a model that cannot run is refused at once instead of
    // after another job's transcription.
    if (const std::optional<QString> reason = engineUnavailableReason(profile, available_ && !available_().empty()))
        return tl::make_unexpected(*reason);
    const std::lock_guard lease(lease_);
    return loadHeld(profile, modelPath, stop);
}

// The caller must hold lease_. It is not taken here because transcribe already has it, and a
// std::mutex cannot be locked twice by one thread.
Result<void> InferenceGenerationEngine::loadHeld(const ModelProfile& profile, const QString& modelPath,
                                                 std::stop_token stop) {
    const QString key = loadKeyOf(profile, modelPath);
    if (loadedKey_ == key) return {};
    // Forgotten before the worker is asked, so a failed, stopped or late load leaves no key behind
    // and the next call loads again.
    loadedKey_.clear();
    const std::optional<Result<void>> loaded = awaitFuture(worker_.loadModel(profile, modelPath), stop, kLoadLimit);
    if (!loaded) return tl::make_unexpected(QStringLiteral("the speech model did not load in time"));
    if (!*loaded) return tl::make_unexpected(loaded->error().isEmpty() ? QStringLiteral("load failed") : loaded->error());
    loadedKey_ = key;
    return {};
}

Result<std::vector<GeneratedSegment>> InferenceGenerationEngine::transcribe(const ModelProfile& profile,
                                                                            const QString& modelPath,
                                                                            const std::vector<float>& samples,
                                                                            const TranscribeOptions& options,
                                                                            std::stop_token stop) {
    // Held until this returns, so no other job can swap the model between the load and the answer.
    const std::lock_guard lease(lease_);
    if (Result<void> loaded = loadHeld(profile, modelPath, stop); !loaded) return tl::make_unexpected(loaded.error());
    auto answer = awaitFuture(worker_.transcribe(samples, options), stop, kTranscribeLimit);
    if (!answer) {
        // The worker still answers the call; the next one must not assume the model.
        loadedKey_.clear();
        return tl::make_unexpected(QStringLiteral("transcribe failed"));
    }
    // An error without words gets a text of its own. The key stays, because here the worker did
    // answer and no call is left pending.
    if (!*answer && answer->error().isEmpty()) return tl::make_unexpected(QStringLiteral("transcribe failed"));
    return std::move(*answer);
}

}  // namespace vlx
