#pragma once

#include "app/core/clock.h"
#include "app/subtitles/generation/generation_engine.h"
#include "app/subtitles/generation/subtitle_generation_queue.h"

#include <memory>

namespace vlx::test {

// A speech engine that loads anything and hears nothing, for screens whose
// rows never need a transcript.
class SilentGenerationEngine final : public GenerationEngine {
public:
    std::optional<LoadOutlook> loadOutlook(const ModelProfile&, std::stop_token) override { return std::nullopt; }
    Result<void> load(const ModelProfile&, const QString&, std::stop_token) override { return {}; }
    Result<std::vector<GeneratedSegment>> transcribe(const ModelProfile&, const QString&, const std::vector<float>&,
                                                     const TranscribeOptions&, std::stop_token) override {
        return std::vector<GeneratedSegment>{};
    }
};

// A queue whose rows end at once (no model file), for dialogs whose tests are
// about what they queue.
inline std::unique_ptr<SubtitleGenerationQueue> queueThatOnlyQueues(LibraryDatabase& database,
                                                                   const ModelProfile& profile) {
    GenerationContext context;
    context.service = std::make_shared<SubtitleGenService>(database, SystemClock::instance(),
                                                           FfmpegLocator(std::nullopt),
                                                           std::make_shared<SilentGenerationEngine>());
    context.asrProfiles = [profile] { return std::vector{profile}; };
    context.modelPath = [](const ModelProfile&, ModelDownloadProgress) {
        return QtFuture::makeReadyFuture(Result<QString>(tl::make_unexpected(QStringLiteral("No model in this test."))));
    };
    context.defaults = [] { return GenerationDefaults{}; };
    return std::make_unique<SubtitleGenerationQueue>(std::move(context));
}

}  // namespace vlx::test
