#pragma once

#include "app/subtitles/generation/generation_engine.h"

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

}  // namespace vlx::test
