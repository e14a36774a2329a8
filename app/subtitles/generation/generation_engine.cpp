#include "app/subtitles/generation/generation_engine.h"

#include <condition_variable>

namespace vlx {
namespace {

constexpr auto kLoadLimit = std::chrono::minutes(10);
constexpr auto kTranscribeLimit = std::chrono::minutes(5);

// The future's answer, or none after a stop or the limit; a request given up
// on is withdrawn, so the worker never runs it for nobody. Polls: the answer
// comes from the worker's thread, which must never wait for this one.
template <typename T>
std::optional<T> awaitAnswer(QFuture<T> future, std::stop_token stop, std::chrono::milliseconds limit) {
    std::mutex mutex;
    std::condition_variable_any wake;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::unique_lock lock(mutex);
    while (!future.isFinished()) {
        if (stop.stop_requested() || std::chrono::steady_clock::now() >= deadline) {
            future.cancel();
            return std::nullopt;
        }
        wake.wait_for(lock, stop, std::chrono::milliseconds(10), [] { return false; });
    }
    return future.result();
}

QString loadKeyOf(const ModelProfile& profile, const QString& modelPath) {
    return profile.profileId + u'|' + modelPath;
}

}  // namespace

InferenceGenerationEngine::InferenceGenerationEngine(InferenceEnvironment environment)
    : available_(environment.available), worker_(std::move(environment)) {}

std::optional<LoadOutlook> InferenceGenerationEngine::loadOutlook(const ModelProfile& profile, std::stop_token stop) {
    const std::optional<std::optional<LoadOutlook>> answer =
        awaitAnswer(worker_.loadOutlook(profile), stop, std::chrono::seconds(60));
    if (!answer && !stop.stop_requested())
        qWarning().noquote() << "[inference] load outlook unavailable (no answer in time)";
    return answer.value_or(std::nullopt);
}

Result<void> InferenceGenerationEngine::load(const ModelProfile& profile, const QString& modelPath,
                                             std::stop_token stop) {
    if (const std::optional<QString> reason = engineUnavailableReason(profile, available_ && !available_().empty()))
        return tl::make_unexpected(*reason);
    const std::lock_guard lease(lease_);
    return loadHeld(profile, modelPath, stop);
}

Result<void> InferenceGenerationEngine::loadHeld(const ModelProfile& profile, const QString& modelPath,
                                                 std::stop_token stop) {
    const QString key = loadKeyOf(profile, modelPath);
    if (loadedKey_ == key) return {};
    loadedKey_.clear();
    const std::optional<Result<void>> loaded = awaitAnswer(worker_.loadModel(profile, modelPath), stop, kLoadLimit);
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
    const std::lock_guard lease(lease_);
    if (Result<void> loaded = loadHeld(profile, modelPath, stop); !loaded) return tl::make_unexpected(loaded.error());
    auto answer = awaitAnswer(worker_.transcribe(samples, options), stop, kTranscribeLimit);
    if (!answer) {
        // The worker still answers the call; the next one must not assume the model.
        loadedKey_.clear();
        return tl::make_unexpected(QStringLiteral("transcribe failed"));
    }
    if (!*answer && answer->error().isEmpty()) return tl::make_unexpected(QStringLiteral("transcribe failed"));
    return std::move(*answer);
}

}  // namespace vlx
